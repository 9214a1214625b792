#!/usr/bin/env bash
# The real OrvalenDivoz.scr under Wine in Xvfb, with the diagnostic log on:
#   saver mode     the log's lines in order, input swallowed before arming and ending it after,
#                  WM_CLOSE ending it before arming, the windows showing the still picture;
#   settings mode  the message box's owner and text, with and without a runtime registered;
#   preview mode   a child window of the parent's client size, gone with the parent;
#   a runtime registered in Wine's registry: found, but a file that is not a DLL fails to load;
#   two monitors (Xinerama): one saver window covering each;
#   then the cases of tests/wine/cases/, one file a subject.
# One fresh Wine prefix per run, shared by the cases; everything started here is stopped on exit.
#
# Environment: DIVOZ_SCR (default build/windows/OrvalenDivoz.scr); DIVOZ_SHOTS, a folder that
# keeps the screenshots (by default they go with the temporary folder).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
scr_built=${DIVOZ_SCR:-build/windows/OrvalenDivoz.scr}
[ -f "$scr_built" ] || { echo "wine: $scr_built is missing; build the windows preset first"; exit 1; }

work=$(mktemp -d /tmp/divoz-wine.XXXXXX)
shots=${DIVOZ_SHOTS:-$work}
mkdir -p "$shots"
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
started=()   # background processes of this run, stopped on exit

cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  wineserver -k 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source tests/checks.sh

# The messages of a log, without their time prefix and CR LF; a line of any other form comes
# out marked, so that it fails every comparison.
messages() {
  perl -ne 'if (/^\d\d:\d\d:\d\d\.\d\d\d (.*)\r\n\z/) { print "$1\n" } else { print "malformed: $_" }' "$1"
}

# wait_for FILE PATTERN SECONDS: until the file holds a line matching the pattern.
wait_for() {
  local i
  for ((i = 0; i < $3 * 20; i++)); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# wait_exit PID SECONDS: waits for a background process and sets $rc to its exit code (to
# "timeout", after killing it, when it outlives the limit).
wait_exit() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      rc=$?
      return
    fi
    sleep 0.05
  done
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  rc=timeout
}

# The colour of one screen pixel, as "r,g,b", from a screenshot saved under NAME.
pixel() {
  import -display "$DISPLAY" -window root "$shots/$1.png" 2>/dev/null
  convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
paper="243,238,228"

# The line that says where the saver runs, on Wine's Default desktop. Wine 8 does not know
# SPI_GETSCREENSAVESECURE, so the saver logs why it cannot tell whether it is secure.
secure_unknown='secure unknown (Invalid SPI parameter.)'
where="desktop \"Default\", $secure_unknown"

# start_display XVFB-ARGS...: starts another Xvfb on a free display with these screens and makes
# it the display of what follows (Wine's windows go to whichever display the saver starts on).
start_display() {
  local file i
  file=$(mktemp "$work/display.XXXXXX")
  Xvfb -displayfd 3 "$@" -nolisten tcp 3>"$file" 2>/dev/null &
  started+=("$!")
  for ((i = 0; i < 100; i++)); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || { echo "wine: Xvfb did not start"; return 1; }
  export DISPLAY=:$(cat "$file")
}

# Starts the saver in the background with its own log; sets $pid.
start_saver() {
  local log=$1; shift
  rm -f "$log"
  RORIDUZUZURO_RAD=$log wine "$scr" "$@" >/dev/null 2>&1 &
  pid=$!
  started+=("$pid")
}

# Runs settings mode with the given arguments while the helper reads and closes its box.
# Sets $box (the helper's output) and $rc.
settings_box() {
  wine "$helper" box >"$work/box.out" 2>/dev/null &
  local reader=$!
  started+=("$reader")
  start_saver "$work/settings.log" "$@"
  wait_exit "$reader" 60
  wait_exit "$pid" 30
  box=$(tr -d '\r' <"$work/box.out")
}

# Starts the helper's top-level window, which stands in for the Settings dialog and is destroyed
# once $work/signal exists. Sets $parent_pid, $parent (its handle) and its client size
# $parent_width and $parent_height.
start_parent() {
  rm -f "$work/signal"
  wine "$helper" parent "$work/signal" >"$work/parent.out" 2>/dev/null &
  parent_pid=$!
  started+=("$parent_pid")
  wait_for "$work/parent.out" '^[0-9]+ ' 30
  read -r parent parent_width parent_height < <(tr -d '\r' <"$work/parent.out")
}

# ---------------------------------------------------------------------------------------------
echo "wine: building the helper, starting Xvfb and a fresh prefix"
helper=$work/helper.exe
x86_64-w64-mingw32-gcc-posix -O2 -Wall -Wextra -o "$helper" tests/wine/helper.c -lgdi32 || exit 1
scr=$work/OrvalenDivoz.scr
cp "$scr_built" "$scr"

start_display -screen 0 1280x800x24 || exit 1

for attempt in 1 2; do  # a first boot sometimes stalls; a second try settles it
  timeout 120 wineboot --init >/dev/null 2>&1 && break
  wineserver -k 2>/dev/null
done
wineserver -w

# ---------------------------------------------------------------------------------------------
echo "saver mode: arming, input before and after it"
log=$work/saver.log
for attempt in 1 2 3 4 5; do
  start_saver "$log" /s
  wait_for "$log" '^.{13}WebView2 ' 60 || { fail "saver mode logs its runtime line"; break; }
  xdotool key alt+F4                 # before arming: swallowed, so it closes nothing
  if grep -q ' armed' "$log"; then
    echo "  (arming came before the early key; trying again)"
  # Wine reads X input only once the window's first paint (the still picture) is done; on a
  # loaded machine that can be after arming, and then the early key rightly ends the saver.
  elif wait_for "$log" ' armed' 10 && sleep 0.5 && kill -0 "$pid" 2>/dev/null; then
    break
  else
    echo "  (the early key reached the saver only after arming; trying again)"
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; wineserver -w
done
check "arming is logged" grep -q ' armed' "$log"
check "Alt+F4 before arming changes nothing" kill -0 "$pid"
check "saver window shows the still picture, not the paper colour" \
  test "$(pixel saver 640 400)" != "$paper"
# The arrow a desktop shows before the saver starts, then a move of a pixel (12 are let go).
wine "$helper" arrow >/dev/null 2>&1
xdotool mousemove_relative 1 0
sleep 0.5
check "the mouse pointer is hidden over the armed saver window" \
  test "$(wine "$helper" cursor 2>/dev/null | tr -d '\r')" = "cursor hidden"
xdotool key b
wait_exit "$pid" 15
check "a key after arming ends the saver with exit code 0 (got $rc)" test "$rc" = 0
expected='args ["/s"] -> mode s, hwnd 0x0
'$where'
monitors [{0 0 1280 800}]
WebView2 ""
armed
input in the window: ending'
# The key reaches the window and the input watcher at once: either may end the saver, both may log.
got=$(messages "$log" | sed 's/^input: ending$/input in the window: ending/' | uniq)
check "the log holds its lines in order" test "$got" = "$expected" || echo "$got"
wineserver -w

echo "saver mode: WM_CLOSE before arming"
wine "$helper" close >"$work/close.out" 2>/dev/null &
closer=$!
started+=("$closer")
sleep 1   # the helper is watching for the window before the saver starts
start_saver "$log" /s
wait_exit "$pid" 30

check "WM_CLOSE ends the saver with exit code 0 (got $rc)" test "$rc" = 0
check "WM_CLOSE is logged as closed: ending" grep -q ' closed: ending' "$log"
check "WM_CLOSE came before arming" bash -c "! grep -q ' armed' '$log'"
wineserver -w

# ---------------------------------------------------------------------------------------------
echo "settings mode without a runtime"
start_parent

not_found='text Orvalen Divoz has no settings.\n\nMicrosoft Edge WebView2 was not found on this PC, so the saver will show a still picture. WebView2 comes with Windows 11 and can be installed on Windows 10 from Microsoft (search for "WebView2 Runtime").'
for args in "" "/c" "/c:$parent" "/c:1234"; do  # 1234: no such window, shown without owner
  settings_box $args
  owner=0
  [ "$args" = "/c:$parent" ] && owner=$parent
  check "settings '$args': the box names no runtime, owner $owner, exit code 0 (got $rc)" \
    test "$rc" = 0 -a "$box" = "owner $owner
$not_found"
done

# ---------------------------------------------------------------------------------------------
echo "preview mode"
# Wine shows no window of one process inside a window of another (the child paints into a
# surface nobody displays), so the preview's painting is read from Wine's GDI trace instead:
# the still picture stretched over the whole client area. The saver windows' pixels above come
# from the very same painting code.
rm -f "$work/preview.log"
RORIDUZUZURO_RAD=$work/preview.log WINEDEBUG=trace+bitmap wine "$scr" /p "$parent" \
  >/dev/null 2>"$work/preview.trace" &
preview=$!
started+=("$preview")
for ((i = 0; i < 60; i++)); do
  children=$(wine "$helper" children "$parent" 2>/dev/null | tr -d '\r')
  [ -n "$children" ] && break
  sleep 0.5
done
check "a child window of the parent's client size ($parent_width x $parent_height)" \
  test "$children" = "OrvalenViewsSaver $parent_width $parent_height"
check "the preview paints the still picture over its whole client area" \
  wait_for "$work/preview.trace" "StretchDIBits 0 0 $parent_width $parent_height <- " 10
check "preview mode keeps running while the parent lives" kill -0 "$preview"
touch "$work/signal"
wait_exit "$preview" 20
check "destroying the parent ends preview mode with exit code 0 (got $rc)" test "$rc" = 0
check "preview mode logs only its args line and where it runs" \
  test "$(messages "$work/preview.log")" = "args [\"/p\" \"$parent\"] -> mode p, hwnd $(printf '%#x' "$parent")
$where"
wait_exit "$parent_pid" 10

for args in "/p" "/p 0"; do
  start_saver "$work/preview.log" $args
  wait_exit "$pid" 20
  check "'$args' ends at once with exit code 0 (got $rc)" test "$rc" = 0
done
wineserver -w

# ---------------------------------------------------------------------------------------------
echo "a stand-in runtime registered for the machine"
version=120.0.2210.91
folder=$WINEPREFIX/drive_c/standin/$version/EBWebView/x64
mkdir -p "$folder"
echo "stand-in" >"$folder/EmbeddedBrowserWebView.dll"
wine reg add 'HKLM\Software\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' \
  /v EBWebView /t REG_SZ /d "C:\\standin\\$version" /f /reg:32 >/dev/null 2>&1
wineserver -w

settings_box /c
check "settings names the runtime (exit code $rc)" test "$rc" = 0 -a "$box" = "owner 0
text Orvalen Divoz has no settings.\n\nIt will run using Microsoft Edge WebView2 $version."

# A file that is not a DLL: the runtime is found, but its environment cannot be started.
# (The asset server's answers are checked in cases/webview.sh, with a stand-in that runs.)
start_saver "$log" /s
if wait_for "$log" ' serving ' 60; then
  serving=$(messages "$log" | grep '^serving ')
  check "the runtime's version is logged" grep -q "WebView2 \"$version\"" "$log"
  check "the asset server's address is logged with <nil>" \
    grep -qE '^serving http://127\.0\.0\.1:[0-9]+/woodblock-series\.html\?screensaver=1 \(<nil>\)$' <<<"$serving"
else
  fail "the asset server's address is logged"
fi
wait_exit "$pid" 20
check "a runtime that is not a DLL ends the saver with exit status 1 (got $rc)" test "$rc" = 1
check "its loader's failure is logged for screen 0" \
  grep -qE '^web view 0: error calling Webview2Loader: .+$' <(messages "$log" | tail -n 1)

echo "a runtime for the user, behind a machine value of the wrong type"
stable='Software\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
mkdir -p "$WINEPREFIX/drive_c/user/121.0.1.0/EBWebView/x64"
echo "stand-in" >"$WINEPREFIX/drive_c/user/121.0.1.0/EBWebView/x64/EmbeddedBrowserWebView.dll"
wine reg add "HKCU\\$stable" /v EBWebView /t REG_SZ /d 'C:\user\121.0.1.0' /f /reg:32 >/dev/null 2>&1
wine reg add "HKLM\\$stable" /v EBWebView /t REG_DWORD /d 1 /f /reg:32 >/dev/null 2>&1
wineserver -w
settings_box /c
check "a value of the wrong type stops the search: no runtime named" \
  test "$rc" = 0 -a "$box" = "owner 0
$not_found"
wine reg delete "HKLM\\$stable" /v EBWebView /f /reg:32 >/dev/null 2>&1
wineserver -w
settings_box /c
check "without it, the runtime registered for the user is named" test "$rc" = 0 -a "$box" = "owner 0
text Orvalen Divoz has no settings.\n\nIt will run using Microsoft Edge WebView2 121.0.1.0."
# Unregistered again: that runtime is an empty file, which would end saver mode below.
wine reg delete "HKCU\\$stable" /v EBWebView /f /reg:32 >/dev/null 2>&1

wineserver -w

# ---------------------------------------------------------------------------------------------
echo "two monitors"
# Wine reports Xinerama's screens as monitors only without RandR; in this setup both screens
# stand at the origin.
start_display +xinerama -screen 0 1280x800x24 -screen 1 1024x768x24 || exit 1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
start_saver "$log" /s
if wait_for "$log" ' armed' 60; then
  # On a busy machine the helper's first run after the display change now and then prints nothing.
  for attempt in 1 2 3; do
    windows=$(wine "$helper" screens 2>/dev/null | tr -d '\r' | sort)
    [ -n "$windows" ] && break
    sleep 1
  done
  check "one topmost window per monitor, each covering it" \
    test "$windows" = "$(printf '0 0 1024 768 topmost\n0 0 1280 800 topmost')"
  check "both monitors are logged in enumeration order" \
    grep -q ' monitors \[{0 0 1280 800} {0 0 1024 768}\]' "$log"
else
  fail "saver mode arms with two monitors"
fi
wine "$helper" close >/dev/null 2>&1
wait_exit "$pid" 20
check "WM_CLOSE ends the saver on two monitors (got $rc)" test "$rc" = 0

# ---------------------------------------------------------------------------------------------
# Further cases, one file a subject, sourced in name order into this run: they share its prefix,
# its helper and its functions, and start a display of their own with start_display.
for part in tests/wine/cases/*.sh; do
  [ -f "$part" ] || continue
  wineserver -w
  source "$part"
done

# ---------------------------------------------------------------------------------------------
if [ "$failures" -gt 0 ]; then
  echo "wine: $failures check(s) failed"
  exit 1
fi
echo "wine: all checks passed"
