#!/usr/bin/env bash
# Signs one Windows program in place with Authenticode (SHA-256), for scripts/release.sh and
# the installer's finalize hooks:  bash scripts/sign.sh FILE
# From the environment: SIGN_PKCS12 (the key and certificate), SIGN_PASS_FILE (its password,
# read from the file so that it never shows on a command line), SIGN_TSA (optional: an RFC 3161
# time-stamp server's URL).
set -euo pipefail
file=$1
args=(sign -pkcs12 "$SIGN_PKCS12" -readpass "$SIGN_PASS_FILE" -h sha256 -n "Orvalen Divoz")
[ -n "${SIGN_TSA:-}" ] && args+=(-ts "$SIGN_TSA")
osslsigncode "${args[@]}" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
