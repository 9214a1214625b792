#!/usr/bin/env bash
# The release (scripts/release.sh) as a user gets it:
#   versions       anything but X.Y.Z is refused before anything is built;
#   the files      the stripped saver, README.txt in CRLF, SHA256SUMS that check; the saver,
#                  the installer and the uninstaller wearing the page's mark as their icon;
#   reproducible   a second build from a copy of the tree in another folder, later, gives the
#                  same SHA256SUMS (it runs in the background while the installer is tried);
#   the installer  under Wine, a table of cases, each in a fresh prefix copied from one template:
#                  install, upgrade, move, previous saver given back or left alone, a folder with
#                  spaces, all users; after every uninstall nothing of ours is left;
#   signed         with a throw-away self-signed code-signing certificate made here: the saver,
#                  the installer and the uninstaller it writes verify against it, and one changed
#                  byte fails.
# Everything started here is stopped on exit, and every prefix deleted.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

work=$(mktemp -d /tmp/divoz-release.XXXXXX)
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset SIGN_PKCS12 SIGN_PASS_FILE SIGN_TSA   # a signer of the caller's would make the builds differ
started=()   # background processes of this run, stopped on exit

cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for prefix in "$work"/prefix*; do [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source tests/checks.sh

# ---------------------------------------------------------------------------------------------
echo "release: versions that are not X.Y.Z are refused"
for bad in 1.2 1.2.3.4 v1.2.3 1.2.3-rc1 01.2.3 1.2.03 1.65536.0 1.2.65536 "1.2.3 " ""; do
  out=$(RELEASE_DIR=$work/refused bash scripts/release.sh "$bad" 2>&1)
  rc=$?
  check "'$bad' refused with a message (exit code $rc)" \
    test "$rc" = 2 -a ! -e "$work/refused/SHA256SUMS" -a -n "$(grep -F "'$bad' is not a version" <<<"$out")"
done

# ---------------------------------------------------------------------------------------------
echo "release: building it"
version=$(tr -d ' \t\r\n' <VERSION)
epoch=$(git log -1 --format=%ct)
release=$work/release
setup=$release/OrvalenDivoz-$version-setup.exe
start=$SECONDS
nice -n 10 env RELEASE_DIR="$release" bash scripts/release.sh \
  >"$work/release.out" 2>&1 || { cat "$work/release.out"; echo "release: the build failed"; exit 1; }
echo "  built in $((SECONDS - start)) s"

# The second build: the tree's files (tracked and new, as they stand) copied to a folder with a
# space in its name, built from nothing there, at another time, with the commit's date.
other="$work/other tree"
mkdir -p "$other"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' path; do [ -e "$path" ] && printf '%s\0' "$path"; done |
  tar --null -T - -cf - | tar -xf - -C "$other"
(cd "$other" && SOURCE_DATE_EPOCH=$epoch RELEASE_DIR="$work/again" nice -n 15 bash scripts/release.sh) \
  >"$work/again.out" 2>&1 &
again=$!
started+=("$again")
again_start=$SECONDS

check "SHA256SUMS names the saver, the installer and README.txt" \
  test "$(awk '{ print $2 }' "$release/SHA256SUMS" | sort | tr '\n' ' ')" = \
       "OrvalenDivoz-$version-setup.exe OrvalenDivoz.scr README.txt "
check "SHA256SUMS checks" bash -c "cd '$release' && sha256sum --quiet -c SHA256SUMS"
check "the saver is stripped" \
  grep -q 'no symbols' <(x86_64-w64-mingw32-nm "$release/OrvalenDivoz.scr" 2>&1)
check "README.txt ends every line with CR LF" \
  test "$(grep -c $'\r$' "$release/README.txt")" = "$(wc -l <"$release/README.txt")"
check "README.txt names the version's installer" grep -qF "OrvalenDivoz-$version-setup.exe /ALLUSERS" "$release/README.txt"
check "README.txt tells how to check the files" grep -q "Get-FileHash" "$release/README.txt"

# The icon that Explorer, the installer and Settings > Apps show: one icon group holding the
# page's mark (web/mark.svg) at every size Windows asks for, each image pixel for pixel the mark
# as librsvg draws it at that size. Read back with icoutils, as any .ico or .exe would be.
mark_sizes="16 20 24 32 40 48 64 256"
wears_mark() {  # wears_mark FILE
  local dir size images
  dir=$(mktemp -d "$work/icon.XXXXXX")
  wrestool --extract --type=group_icon --output="$dir" "$1" 2>/dev/null
  images=$(ls "$dir")
  [ "$(wc -w <<<"$images")" = 1 ] || { echo "  $1: icon groups: ${images:-none}"; return 1; }
  icotool --extract --output="$dir" "$dir/$images"
  for size in $mark_sizes; do
    rsvg-convert --width "$size" --height "$size" --output "$dir/mark.png" web/mark.svg
    [ -f "$dir/${images%.ico}_"*"_${size}x${size}x32.png" ] || { echo "  $1: no 32-bit ${size} px image"; return 1; }
    [ "$(compare -metric AE "$dir/${images%.ico}_"*"_${size}x${size}x32.png" "$dir/mark.png" null: 2>&1)" = 0 ] ||
      { echo "  $1: its $size px image is not the mark"; return 1; }
  done
  [ "$(ls "$dir"/*x32.png | wc -l)" = "$(wc -w <<<"$mark_sizes")" ] || { echo "  $1: other images"; return 1; }
}
check "the saver's icon is the page's mark at $mark_sizes px" wears_mark "$release/OrvalenDivoz.scr"
check "the installer's icon is the same" wears_mark "$setup"

# ---------------------------------------------------------------------------------------------
echo "installer: a template prefix"
start_display() {
  local file=$work/display i
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$file" 2>/dev/null &
  started+=("$!")
  for ((i = 0; i < 100; i++)); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || { echo "release: Xvfb did not start"; return 1; }
  export DISPLAY=:$(cat "$file")
}
start_display || exit 1
export WINEPREFIX=$work/prefix-template
for attempt in 1 2; do  # a first boot sometimes stalls; a second try settles it
  timeout 120 wineboot --init >/dev/null 2>&1 && break
  wineserver -k 2>/dev/null
done
wineserver -w
user_dir=$(cd "$WINEPREFIX/drive_c/users" && ls -d */ | grep -vx 'Public/' | head -n 1)
user_dir=${user_dir%/}
# The savers the user picks in the cases are files on the disk, as a real user's are (a saver
# named by a missing file could never be taken for ours).
touch "$WINEPREFIX/drive_c/windows/system32/Other Saver.scr" "$WINEPREFIX/drive_c/windows/system32/Picked Later.scr"

desktop='HKCU\Control Panel\Desktop'
entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvalenDivoz'
default_folder="C:\\users\\$user_dir\\AppData\\Local\\Programs\\Orvalen Divoz"
other_saver='C:\windows\system32\Other Saver.scr'

# The values of one registry key into the array `key` (name -> data); false when it is missing.
declare -A key
read_key() {
  key=()
  local out name type data
  out=$(wine reg query "$1" 2>/dev/null | tr -d '\r') || return 1
  while IFS= read -r line; do
    [[ $line =~ ^\ {4}([^ ].*)\ {4}(REG_[A-Z_]+)\ {4}(.*)$ ]] || continue
    key[${BASH_REMATCH[1]}]=${BASH_REMATCH[3]}
  done <<<"$out"
}
value() { read_key "$1" && [ -n "${key[$2]+set}" ] && printf '%s' "${key[$2]}"; }
unix_path() { wine_path -u "$1"; }

# Files and folders of the prefix's drive C, without the temporary folders that Wine and NSIS
# use (the uninstaller's copy of itself there goes at the next reboot, as on Windows).
tree() {
  (cd "$WINEPREFIX/drive_c" && find . -path "./users/$user_dir/Temp" -prune -o -path ./windows/temp -prune -o -print | sort)
}

# The quiet uninstall command of our Add/Remove entry under HKCU or HKLM, run; the uninstaller
# copies itself to %TEMP% and returns at once, so this waits for the prefix's processes.
uninstall() {
  local command=$(value "$1\\$entry" QuietUninstallString)
  [[ $command =~ ^\"([^\"]+)\"\ /S$ ]] || { fail "the $1 entry has a quiet uninstall command ($command)"; return; }
  wine "${BASH_REMATCH[1]}" /S
  local rc=$?
  wineserver -w
  check "the uninstaller ends with exit code 0 (got $rc)" test "$rc" = 0
}

# Runs the installer with the command line as a user types it (/D= takes the rest, spaces and all).
install() {  # install SETUP [ARGS...]
  local program rc
  program=$(wine_path -w "$1") || { fail "the installer ${*:2} has a Windows path"; return; }
  wine cmd /c "$program ${*:2}"
  rc=$?
  wineserver -w
  check "the installer ${*:2} ends with exit code 0 (got $rc)" test "$rc" = 0
}

# Checks a per-user install into FOLDER (a Windows path) from SETUP (default: the release's).
check_user_install() {
  local folder=$1 files
  files=$(unix_path "$folder")
  check "the saver is installed as built" cmp -s "$files/OrvalenDivoz.scr" "$release/OrvalenDivoz.scr"
  check "the uninstaller is beside it" test -f "$files/Uninstall.exe"
  check "nothing else is in the folder" \
    test "$(ls "$files" | tr '\n' ' ')" = "OrvalenDivoz.scr Uninstall.exe "
  read_key "HKCU\\$entry"
  local size=$(( ($(stat -c %s "$files/OrvalenDivoz.scr") + 1023) / 1024 + ($(stat -c %s "$files/Uninstall.exe") + 1023) / 1024 ))
  local want got name
  for want in "DisplayName=Orvalen Divoz" "DisplayVersion=$version" "Publisher=Orvalen Divoz" \
              "DisplayIcon=$folder\\Uninstall.exe,0" "InstallLocation=$folder" \
              "UninstallString=\"$folder\\Uninstall.exe\"" \
              "QuietUninstallString=\"$folder\\Uninstall.exe\" /S" \
              "EstimatedSize=$(printf '0x%x' "$size")"; do
    name=${want%%=*}
    got=${key[$name]-(missing)}
    check "Add/Remove $name is '${want#*=}'" test "$got" = "${want#*=}"
  done
  check "no Add/Remove entry for the machine" bash -c "! wine reg query 'HKLM\\$entry' >/dev/null 2>&1"
  local saver=$(value "$desktop" SCRNSAVE.EXE)
  check "SCRNSAVE.EXE ($saver) is the installed saver" test "$(unix_path "$saver")" -ef "$files/OrvalenDivoz.scr"
  check "SCRNSAVE.EXE has no space in it" test "$saver" = "${saver// /}"
  check "ScreenSaveActive is 1" test "$(value "$desktop" ScreenSaveActive)" = 1
}

# Starts the saver exactly as Windows would, by SCRNSAVE.EXE and /s, until it arms; a key ends it.
check_saver_starts() {
  local saver=$(value "$desktop" SCRNSAVE.EXE) log=$work/saver.log i pid
  rm -f "$log"
  RORIDUZUZURO_RAD=$log wine "$saver" /s >/dev/null 2>&1 &
  pid=$!
  started+=("$pid")
  for ((i = 0; i < 1200; i++)); do grep -q ' armed' "$log" 2>/dev/null && break; sleep 0.05; done
  check "the saver started by SCRNSAVE.EXE and /s arms" grep -q ' armed' "$log"
  xdotool key b
  for ((i = 0; i < 300; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill "$pid" 2>/dev/null
  wineserver -w
}

# Nothing of ours is left: the tree is as it was before the install, and no registry file names us.
check_clean() {
  check "no file or folder is left" diff <(printf '%s\n' "$before") <(tree)
  check "no registry key or value names the saver" \
    bash -c "! grep -qil 'orvalen' '$WINEPREFIX'/*.reg"
}

select_saver() {  # select_saver PATH ACTIVE: the user's own choice in Screen Saver Settings
  wine reg add "$desktop" /v SCRNSAVE.EXE /t REG_SZ /d "$1" /f >/dev/null 2>&1
  wine reg add "$desktop" /v ScreenSaveActive /t REG_SZ /d "$2" /f >/dev/null 2>&1
}

# ---------------------------------------------------------------------------------------------
# The cases: each starts from a copy of the template, with `before` the tree as it stood.

case_fresh() {
  install "$setup" /S
  check_user_install "$default_folder"
  check "the uninstaller, which Settings > Apps shows, wears the mark too" \
    wears_mark "$(unix_path "$default_folder")/Uninstall.exe"
  check_saver_starts
  # What the runtime keeps for the saver (%LOCALAPPDATA%\Orvalen Divoz), which uninstall removes.
  local cache="$WINEPREFIX/drive_c/users/$user_dir/AppData/Local/Orvalen Divoz/WebView2/EBWebView/Default/Cache"
  mkdir -p "$cache" && echo cached >"$cache/data_0"
  uninstall HKCU
  check "SCRNSAVE.EXE is gone again" bash -c "! wine reg query '$desktop' /v SCRNSAVE.EXE >/dev/null 2>&1"
  check_clean
}

case_previous_saver() {
  select_saver "$other_saver" 0
  install "$setup" /S
  check_user_install "$default_folder"
  uninstall HKCU
  check "the previous saver is back" test "$(value "$desktop" SCRNSAVE.EXE)" = "$other_saver"
  check "ScreenSaveActive is back to 0" test "$(value "$desktop" ScreenSaveActive)" = 0
  check_clean
}

case_installed_twice() {
  select_saver "$other_saver" 1
  install "$setup" /S
  install "$setup" /S
  check_user_install "$default_folder"
  check "one copy of the saver on the disk" \
    test "$(find "$WINEPREFIX/drive_c" -iname 'OrvalenDivoz.scr' | wc -l)" = 1
  uninstall HKCU
  check "the saver before the first install is back" test "$(value "$desktop" SCRNSAVE.EXE)" = "$other_saver"
  check_clean
}

case_moved() {
  select_saver "$other_saver" 1
  install "$setup" /S '/D=C:\Savers\First'
  install "$setup" /S '/D=C:\Savers\Second'
  check_user_install 'C:\Savers\Second'
  check "the first folder is gone" test ! -e "$WINEPREFIX/drive_c/Savers/First"
  uninstall HKCU
  check "the saver before the first install is back" test "$(value "$desktop" SCRNSAVE.EXE)" = "$other_saver"
  check_clean
}

case_upgraded_where_it_stands() {
  select_saver "$other_saver" 1
  install "$setup" /S '/D=C:\Savers\Mine'
  install "$setup" /S
  check_user_install 'C:\Savers\Mine'
  local default
  default=$(unix_path "$default_folder") || { fail "the default folder has a Unix path"; return; }
  check "nothing went into the default folder" test ! -e "$default"
  uninstall HKCU
  check "the saver before the first install is back" test "$(value "$desktop" SCRNSAVE.EXE)" = "$other_saver"
  check_clean
}

case_user_picked_another() {
  select_saver "$other_saver" 1
  install "$setup" /S
  select_saver 'C:\windows\system32\Picked Later.scr' 1
  uninstall HKCU
  check "the saver the user picked later stays" \
    test "$(value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\Picked Later.scr'
  check_clean
}

case_folder_with_spaces() {
  install "$setup" /S '/D=C:\Program Files\My Screen Savers\Orvalen Divoz'
  check_user_install 'C:\Program Files\My Screen Savers\Orvalen Divoz'
  check_saver_starts
  uninstall HKCU
  check_clean
}

case_all_users() {
  select_saver "$other_saver" 1
  install "$setup" /S /ALLUSERS
  local system32=$WINEPREFIX/drive_c/windows/system32
  check "the saver is in the 64-bit System32 as built" cmp -s "$system32/OrvalenDivoz.scr" "$release/OrvalenDivoz.scr"
  check "and not in SysWOW64" test ! -e "$WINEPREFIX/drive_c/windows/syswow64/OrvalenDivoz.scr"
  check "the uninstaller is in Program Files" test -f "$WINEPREFIX/drive_c/Program Files/Orvalen Divoz/Uninstall.exe"
  check "the Add/Remove entry is the machine's" \
    test "$(value "HKLM\\$entry" UninstallString)" = '"C:\Program Files\Orvalen Divoz\Uninstall.exe"'
  check "no Add/Remove entry for the user" bash -c "! wine reg query 'HKCU\\$entry' >/dev/null 2>&1"
  check "the user's saver is left alone" test "$(value "$desktop" SCRNSAVE.EXE)" = "$other_saver"
  uninstall HKLM
  check "the user's saver is still left alone" test "$(value "$desktop" SCRNSAVE.EXE)" = "$other_saver"
  check_clean
}

case_signed() {
  install "$signed/OrvalenDivoz-$version-setup.exe" /S
  local uninstaller=$(unix_path "$default_folder")/Uninstall.exe
  cp "$uninstaller" "$work/Uninstall.exe"
  check "the saver it installed is the signed one" cmp -s "$(unix_path "$default_folder")/OrvalenDivoz.scr" "$signed/OrvalenDivoz.scr"
  uninstall HKCU
  check_clean
}

cases=(
  "fresh                 a fresh install: files, Add/Remove, the saver selected and starting" case_fresh
  "previous saver        the user's saver before it comes back on uninstall" case_previous_saver
  "installed twice       the second install upgrades the first" case_installed_twice
  "moved                 a second install into another folder moves it" case_moved
  "upgraded in place     a second install without /D= upgrades the first where it stands" case_upgraded_where_it_stands
  "user picked another   a saver picked after the install stays on uninstall" case_user_picked_another
  "folder with spaces    /D= with spaces; the saver starts by its short name" case_folder_with_spaces
  "all users             /ALLUSERS: System32 and the machine's entry; the user's choice untouched" case_all_users
)
run_case() {  # run_case DESCRIPTION FUNCTION
  echo "installer: $1"
  export WINEPREFIX=$work/prefix-case
  cp -a "$work/prefix-template" "$WINEPREFIX"
  before=$(tree)
  "$2"
  wineserver -k 2>/dev/null
  wineserver -w
  rm -rf "$WINEPREFIX"
}
for ((c = 0; c < ${#cases[@]}; c += 2)); do run_case "${cases[c]}" "${cases[c + 1]}"; done

# ---------------------------------------------------------------------------------------------
echo "signed: a throw-away code-signing certificate"
keys=$work/keys
mkdir -p "$keys"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Orvalen Divoz test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null
head -c 24 /dev/urandom | base64 >"$keys/password"
openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -out "$keys/sign.p12" \
  -passout "file:$keys/password"
signed=$work/signed
SIGN_PKCS12=$keys/sign.p12 SIGN_PASS_FILE=$keys/password RELEASE_DIR=$signed \
  nice -n 10 bash scripts/release.sh >"$work/signed.out" 2>&1 || { cat "$work/signed.out"; fail "the signed release builds"; }
check "the release says it is signed" grep -q "^signed with " "$work/signed.out"

run_case "signed                the signed installer writes its uninstaller" case_signed
verify() { osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" >"$work/verify.out" 2>&1; }
for file in "$signed/OrvalenDivoz.scr" "$signed/OrvalenDivoz-$version-setup.exe" "$work/Uninstall.exe"; do
  name=$(basename "$file")
  check "$name verifies against the certificate" verify "$file"
  # One byte in the middle of the signed content, turned over.
  size=$(stat -c %s "$file")
  cp "$file" "$work/changed"
  printf "\\x$(printf '%02x' $(( 0xff ^ $(od -An -tu1 -j $((size / 2)) -N1 "$file") )))" |
    dd of="$work/changed" bs=1 seek=$((size / 2)) conv=notrunc status=none
  check "$name with one byte changed fails" bash -c "! osslsigncode verify -CAfile '$keys/cert.pem' -in '$work/changed' >/dev/null 2>&1"
done
check "the unsigned release says so" grep -q "^not signed" "$work/release.out"

# ---------------------------------------------------------------------------------------------
echo "reproducible: the second build"
wait "$again"
rc=$?
echo "  built in $((SECONDS - again_start)) s, beside the cases"
check "the second build succeeds (exit code $rc)" test "$rc" = 0 || tail -n 20 "$work/again.out"
check "both builds give the same SHA256SUMS" diff "$release/SHA256SUMS" "$work/again/SHA256SUMS"

if [ "$failures" -gt 0 ]; then
  echo "release: $failures check(s) failed"
  exit 1
fi
echo "release: all checks passed"
