#!/usr/bin/env bash
# Builds a release a Windows user can install, into build/release/ (or $RELEASE_DIR):
#   OrvalenDivoz.scr                 the saver, stripped
#   OrvalenDivoz-VERSION-setup.exe   its installer (NSIS, 64-bit, per user or /ALLUSERS)
#   README.txt                       what it is and how to install, check and remove it (CRLF)
#   SHA256SUMS                       the three files' SHA-256
#
#   bash scripts/release.sh [VERSION]      VERSION is X.Y.Z; by default the VERSION file's
#
# Reproducible: one commit gives the same bytes whatever the folder or the clock (the linker
# writes no time stamp, the installer stores no file times). Signing is optional: with
# SIGN_PKCS12 (a PKCS#12 file with an RSA key and its code-signing certificate) and
# SIGN_PASS_FILE (a file holding its password), and optionally SIGN_TSA (an RFC 3161 time-stamp
# server's URL), the saver, the installer and the uninstaller are signed with osslsigncode.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -gt 0 ]; then version=$1; else version=$(tr -d ' \t\r\n' <VERSION); fi
number='(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])'
if ! [[ $version =~ ^$number\.$number\.$number$ ]]; then
  echo "release: '$version' is not a version: give three numbers X.Y.Z, each 0 to 65535 without leading zeros (for example 1.0.0)" >&2
  exit 2
fi
out=${RELEASE_DIR:-$root/build/release}
mkdir -p "$out"
out=$(cd "$out" && pwd)

signing=0
if [ -n "${SIGN_PKCS12:-}" ] || [ -n "${SIGN_PASS_FILE:-}" ]; then
  [ -f "${SIGN_PKCS12:-}" ] && [ -f "${SIGN_PASS_FILE:-}" ] ||
    { echo "release: signing needs both SIGN_PKCS12 and SIGN_PASS_FILE, naming files" >&2; exit 2; }
  signing=1
fi

bash scripts/setup.sh build release

# The commit's time is the release's date, wherever a tool would take the clock's (a date given
# in SOURCE_DATE_EPOCH wins, for a tree outside git).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  git diff --quiet HEAD || echo "release: the working tree differs from its commit; this release is not the commit's"
fi
export SOURCE_DATE_EPOCH

start=$SECONDS
# The saver's file properties carry the release's version.
cmake --preset windows -DDIVOZ_VERSION="$version" >/dev/null
cmake --build --preset windows --target OrvalenDivoz

rm -f "$out"/OrvalenDivoz.scr "$out"/OrvalenDivoz-*-setup.exe "$out"/README.txt "$out"/SHA256SUMS
x86_64-w64-mingw32-strip -o "$out/OrvalenDivoz.scr" build/windows/OrvalenDivoz.scr
setup=OrvalenDivoz-$version-setup.exe
sed "s/@VERSION@/$version/g; s/$/\r/" installer/README.txt >"$out/README.txt"

nsis_args=(-V2 "-DVERSION=$version" "-DSCR=$out/OrvalenDivoz.scr"
           "-DICON=$root/build/windows/saver/OrvalenDivoz.ico" "-DOUTFILE=$out/$setup")
if [ "$signing" = 1 ]; then
  bash scripts/sign.sh "$out/OrvalenDivoz.scr"
  nsis_args+=(-DSIGN "-DSIGNER=$root/scripts/sign.sh")
fi
makensis "${nsis_args[@]}" installer/OrvalenDivoz.nsi

(cd "$out" && sha256sum OrvalenDivoz.scr "$setup" README.txt >SHA256SUMS)
echo "release $version in $out ($((SECONDS - start)) s):"
(cd "$out" && ls -l OrvalenDivoz.scr "$setup" README.txt SHA256SUMS | awk '{ printf "  %-36s %10d bytes\n", $9, $5 }')
if [ "$signing" = 1 ]; then
  echo "signed with $SIGN_PKCS12${SIGN_TSA:+, time-stamped by $SIGN_TSA}"
else
  echo "not signed (set SIGN_PKCS12 and SIGN_PASS_FILE to sign)"
fi
