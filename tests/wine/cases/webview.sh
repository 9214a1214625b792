# The web view host under Wine, against a stand-in runtime of our own (tests/wine/standin): it
# traces every call it receives, delivers completions and events through the saver's message
# queue, and fails wherever its environment tells it to. Sourced by tests/wine/run.sh after its
# own cases, with their functions, helper and prefix.
#
#   one screen and two: the trace per screen and in order, the scripts' very text, the log's
#     lines, "armed" after the last web view, the asset server answering at the logged address;
#   the failure table: each step made to fail, with its log line and its outcome;
#   web messages and the other events.

echo "web view host: building the stand-in runtime"
runtime_version=120.0.2210.91
standin=$WINEPREFIX/drive_c/standin/$runtime_version/EBWebView/x64/EmbeddedBrowserWebView.dll
mkdir -p "$(dirname "$standin")" "$work/dlls"
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -shared -static \
  -o "$work/dlls/standin.dll" tests/wine/standin/standin.cpp -lole32 -ladvapi32 || exit 1
echo 'int unused;' >"$work/dlls/empty.c"
x86_64-w64-mingw32-gcc-posix -shared -o "$work/dlls/noexport.dll" "$work/dlls/empty.c" || exit 1
: >"$work/dlls/empty.dll"  # a file that is not a DLL
cp "$work/dlls/standin.dll" "$standin"
stable_key='HKLM\Software\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
wine reg add "$stable_key" /v EBWebView /t REG_SZ /d "C:\\standin\\$runtime_version" /f /reg:32 >/dev/null 2>&1
# Xinerama's screens count as monitors only without RandR (one screen is one monitor either way).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
trace=$work/standin.trace
log=$work/webview.log
data_folder="C:\\users\\$(id -un)\\AppData\\Local\\Orvalen Divoz\\WebView2"

# run_standin WITH-LOG ENV...: runs saver mode with the stand-in steered by ENV. Sets $rc to
# "running" when the saver armed (it is then closed with WM_CLOSE, which must end it with 0),
# else to its exit code; $got holds the log's messages (with WITH-LOG 1) and the trace is $trace.
run_standin() {
  local with_log=$1; shift
  rm -f "$trace" "$trace".* "$log"
  if [ "$with_log" = 1 ]; then
    env STANDIN_TRACE="$trace" "$@" RORIDUZUZURO_RAD="$log" wine "$scr" /s >/dev/null 2>&1 &
  else
    env STANDIN_TRACE="$trace" "$@" wine "$scr" /s >/dev/null 2>&1 &
  fi
  pid=$!
  started+=("$pid")
  local i
  for ((i = 0; i < 600; i++)); do  # up to 60 s for arming, or an end
    kill -0 "$pid" 2>/dev/null || break
    if [ "$with_log" = 1 ] && grep -q ' armed' "$log" 2>/dev/null; then break; fi
    if [ "$with_log" = 0 ] && grep -q ' Navigate ' "$trace" 2>/dev/null; then sleep 1.5; break; fi
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    wine "$helper" close >/dev/null 2>&1
    wait_exit "$pid" 20
    [ "$rc" = 0 ] && rc=running || rc="not closed ($rc)"
  else
    wait "$pid"
    rc=$?
  fi
  cat "$trace" >>"$work/standin.all" 2>/dev/null
  got=""
  [ "$with_log" = 1 ] && got=$(messages "$log" | grep -v '^closed: ending$')
  wineserver -w
}

lacks() { ! grep -qE "$1" <<<"$2"; }

# The calls one screen's creation makes, in order (INDEX, bounds right and bottom, scripts).
expected_creation() {
  local index=$1 right=$2 bottom=$3 scripts=$4 n
  cat <<EOF
$index CreateWebViewEnvironmentWithOptionsInternal 1 0 $data_folder
$index options: target 86.0.616.0, arguments "", language "", single sign-on 0
$index CreateCoreWebView2Controller parent a window
$index controller QueryInterface ICoreWebView2Controller3: yes
$index put_BoundsMode 0
$index put_ShouldDetectMonitorScaleChanges 0
$index get_CoreWebView2
$index add_WebMessageReceived
$index add_PermissionRequested
$index add_WebResourceRequested
$index add_NavigationCompleted
$index add_ProcessFailed
$index add_ContainsFullScreenElementChanged
$index add_AcceleratorKeyPressed
$index AddScriptToExecuteOnDocumentCreated 1 with a handler
$index controller QueryInterface ICoreWebView2Controller2: yes
$index put_DefaultBackgroundColor 243 238 228 255
$index put_Bounds 0 0 $right $bottom
$index AddScriptToExecuteOnDocumentCreated 2 with a handler
EOF
  [ "$scripts" = 3 ] && echo "$index AddScriptToExecuteOnDocumentCreated 3 with a handler"
  for ((n = 1; n <= scripts; n++)); do echo "$index script $n completed"; done
}

# The scripts a screen's control received are the files' bytes, in the order shim, limiter,
# reporter.
scripts_are() {
  local index=$1; shift
  local n=1 file
  for file in "$@"; do
    cmp -s "$trace.$index-$n.js" "webview/scripts/$file" || return 1
    n=$((n + 1))
  done
  [ ! -e "$trace.$index-$n.js" ]
}

# The program imports system DLLs only: the runtime's DLL is loaded by its full path at run time.
imports=$(x86_64-w64-mingw32-objdump -p "$scr" | sed -nE 's/^\s*DLL Name: (.*)$/\1/p' | tr 'A-Z' 'a-z' | sort -u)
check "the .scr imports only system DLLs ($(echo $imports))" \
  test -z "$(grep -vxE 'kernel32\.dll|msvcrt\.dll|ws2_32\.dll|mswsock\.dll|user32\.dll|gdi32\.dll|ole32\.dll|advapi32\.dll' <<<"$imports")" -a -n "$imports"

# ---------------------------------------------------------------------------------------------
echo "web view host: one screen"
start_display -screen 0 1280x800x24 || exit 1
# The page stays silent in the runs that compare whole traces, so that they hold the host's
# calls only; the WEBVIEW2_ variables of a user's environment (set for another program) must not
# reach the runtime.
run_standin 1 STANDIN_PAGE=silent WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER=1 \
  WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=--remote-debugging-port=9222 \
  'WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=C:\elsewhere' 'WEBVIEW2_USER_DATA_FOLDER=C:\elsewhere' \
  WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER=debugger
url=$(grep -oE 'http://127\.0\.0\.1:[0-9]+/[^ ]+' <<<"$got" | head -n 1)
check "one screen: armed, then closed (got $rc)" test "$rc" = running
check "one screen: the trace holds the creation's calls in order, the scripts' completions before the navigation" \
  test "$(cat "$trace")" = "$(expected_creation 0 1280 800 3; echo "0 Navigate $url")"
check "one screen: the user's WEBVIEW2_ variables do not reach the runtime" \
  lacks WEBVIEW2_ "$(cat "$trace")"
check "one screen: the three scripts are the shim, limiter and reporter, byte for byte" \
  scripts_are 0 shim.js limiter.js reporter.js
expected="args [\"/s\"] -> mode s, hwnd 0x0
$where
monitors [{0 0 1280 800}]
WebView2 \"$runtime_version\"
serving $url (<nil>)
web view 0 ready
page 0: navigation completed
armed"
check "one screen: the log's lines, armed after the web view" test "$got" = "$expected"

# The asset server behind a web view that runs: the page at the logged address.
start_saver "$log" /s
if wait_for "$log" ' armed' 60; then
  url=$(messages "$log" | sed -nE 's/^serving ([^ ]+) .*/\1/p')
  status=$(curl -sS -o "$work/page.html" -D "$work/headers" -w '%{http_code}' "$url")
  check "curl gets the page from the logged address (status $status)" \
    test "$status" = 200 -a -s "$work/page.html"
  check "the page is the one in web/" cmp -s "$work/page.html" web/woodblock-series.html
  check "the page is served with no-store" grep -qi '^cache-control:.*no-store' "$work/headers"
  # The page's icon, the mark the saver's own icon is drawn from.
  status=$(curl -sS -o "$work/mark.svg" -D "$work/headers" -w '%{http_code}' "${url%/*}/mark.svg")
  check "the page's icon mark.svg is served as image/svg+xml (status $status)" \
    test "$status" = 200 -a -n "$(grep -i '^content-type: image/svg+xml' "$work/headers")"
  check "the icon is the one in web/" cmp -s "$work/mark.svg" web/mark.svg
else
  fail "the saver arms with a web view"
fi
wine "$helper" close >/dev/null 2>&1
wait_exit "$pid" 20
wineserver -w

run_standin 0 STANDIN_PAGE=silent
check "without the log: armed, then closed (got $rc)" test "$rc" = running
check "without the log: shim and limiter only, then the navigation" \
  test "$(grep -v ' Navigate ' "$trace")" = "$(expected_creation 0 1280 800 2)"
check "without the log: the two scripts are the shim and the limiter" \
  scripts_are 0 shim.js limiter.js

# ---------------------------------------------------------------------------------------------
echo "web view host: two screens"
start_display +xinerama -screen 0 1280x800x24 -screen 1 1024x768x24 || exit 1
run_standin 1 STANDIN_PAGE=silent
url=$(grep -oE 'http://127\.0\.0\.1:[0-9]+/[^ ]+' <<<"$got" | head -n 1)
check "two screens: armed, then closed (got $rc)" test "$rc" = running
check "two screens: each screen's calls in order, the first navigating before the second begins" \
  test "$(cat "$trace")" = "$(expected_creation 0 1280 800 3; echo "0 Navigate $url"
                             expected_creation 1 1024 768 3; echo "1 Navigate $url")"
check "two screens: the second control got the three scripts too" \
  scripts_are 1 shim.js limiter.js reporter.js
expected="args [\"/s\"] -> mode s, hwnd 0x0
$where
monitors [{0 0 1280 800} {0 0 1024 768}]
WebView2 \"$runtime_version\"
serving $url (<nil>)
web view 0 ready
page 0: navigation completed
web view 1 ready
page 1: navigation completed
armed"
check "two screens: the log's lines, armed after the last web view" test "$got" = "$expected"

# ---------------------------------------------------------------------------------------------
echo "web view host: failures, one row a step (on two screens, a row with FAIL_AT fails the second only)"
# fail step | fail at | dll | events | the log line it leaves (an extended regular expression) |
# outcome: "exit 1" at once; "runs": the saver arms and runs on; "still": it runs on, and the
# failed screen has no web view.
while IFS='|' read -r step at dll events line outcome; do
  step=$(xargs <<<"$step"); at=$(xargs <<<"$at"); dll=$(xargs <<<"$dll"); events=$(xargs <<<"$events")
  line=$(sed -E 's/^ +| +$//g' <<<"$line"); outcome=$(xargs <<<"$outcome")
  cp "$work/dlls/$dll.dll" "$standin"
  run_standin 1 STANDIN_FAIL="$step" STANDIN_FAIL_AT="$at" STANDIN_EVENTS="$events"
  if [ "$step" = version ]; then  # the stand-in spoiled the registration: mend it
    wine reg add "$stable_key" /v EBWebView /t REG_SZ /d "C:\\standin\\$runtime_version" /f /reg:32 >/dev/null 2>&1
    wineserver -w
  fi
  name="$step${at:+ on screen $at} ($dll${events:+, $events})"
  if [ "$outcome" = "exit 1" ]; then
    check "$name: exit status 1 (got $rc)" test "$rc" = 1
    check "$name: ends on its line" grep -qE "^$line\$" <(tail -n 1 <<<"$got")
  else
    check "$name: runs on and arms (got $rc)" test "$rc" = running
    check "$name: logs its line" grep -qE "^$line\$" <<<"$got"
    check "$name: arms last" test "$(tail -n 1 <<<"$got")" = armed
    if [ "$outcome" = runs ]; then
      :
    elif [ -z "$at" ]; then
      check "$name: no web view is ready" lacks '^web view [0-9]+ ready$' "$got"
    else
      check "$name: the first screen keeps its web view" grep -q '^web view 0 ready$' <<<"$got"
      check "$name: the first screen navigates" grep -q '^0 Navigate ' "$trace"
    fi
  fi
done <<'EOF'
               |   | empty    |         | web view 0: error calling Webview2Loader: .+                      | exit 1
               |   | noexport |         | web view 0: error calling Webview2Loader: .+                      | exit 1
loader         |   | standin  |         | web view 0: error calling Webview2Loader: .+                      | exit 1
version        |   | standin  |         | web view 0: error getting Webview2 runtime version: .+            | exit 1
environment    |   | standin  |         | web view 0: failed to create WebView2 environment: .+             | still
quit           |   | standin  |         | web view 0 failed: the message loop ended before the web view was ready | still
create-controller | | standin |         | web view 0: .+                                                    | exit 1
controller     |   | standin  |         | web view 0: error creating controller with 80004005: .+           | exit 1
no-controller2 |   | standin  |         | web view 0 failed: the controller lacks ICoreWebView2Controller2 | still
script         |   | standin  |         | web view 0: .+                                                    | exit 1
bounds         |   | standin  |         | web view 0: .+                                                    | exit 1
bounds-closed  |   | standin  |         | web view 0 failed: its control is closed                          | still
navigate       |   | standin  |         | web view 0: .+                                                    | exit 1
post           |   | standin  | message | web view 0: .+                                                    | exit 1
post-pending   |   | standin  | message | page 0: hello from the page                                       | runs
environment    | 1 | standin  |         | web view 1 retrying: failed to create WebView2 environment: .+    | runs
no-controller2 | 1 | standin  |         | web view 1 failed: the controller lacks ICoreWebView2Controller2 | still
EOF
cp "$work/dlls/standin.dll" "$standin"

# Creation failing on the second of two screens only: the first keeps its web view and paints
# nothing itself; the second paints the still picture over its whole client area (read from
# Wine's GDI trace: both screens stand at the origin, so their pixels overlap).
rm -f "$log"
STANDIN_FAIL=no-controller2 STANDIN_FAIL_AT=1 STANDIN_TRACE=$trace RORIDUZUZURO_RAD=$log \
  WINEDEBUG=trace+bitmap wine "$scr" /s >/dev/null 2>"$work/still.trace" &
pid=$!
started+=("$pid")
if wait_for "$log" ' armed' 60; then
  check "second screen failing: it paints the still picture over 1024 x 768" \
    grep -q 'StretchDIBits 0 0 1024 768 <- ' "$work/still.trace"
  check "second screen failing: the first, with its web view, paints no still picture" \
    lacks 'StretchDIBits 0 0 1280 800 <- ' "$(cat "$work/still.trace")"
else
  fail "the saver arms when the second screen's web view fails"
fi
wine "$helper" close >/dev/null 2>&1
wait_exit "$pid" 20
wineserver -w

# Without ICoreWebView2Controller3 the bounds mode and scale detection are left alone.
start_display -screen 0 1280x800x24 || exit 1
run_standin 1 STANDIN_FAIL=no-controller3
check "no Controller3: armed, then closed (got $rc)" test "$rc" = running
check "no Controller3: ready all the same" grep -q '^web view 0 ready$' <<<"$got"
check "no Controller3: neither bounds mode nor scale detection is set" \
  test "$(grep -c 'put_BoundsMode\|put_ShouldDetect' "$trace")" = 0

# ---------------------------------------------------------------------------------------------
echo "web view host: web messages and the other events"
report='frames 0, title "Divoz", 1280x800 at 1x, body.saver idle'
run_standin 1 STANDIN_EVENTS=message STANDIN_MESSAGE="$report"
check "a string message: the saver runs on (got $rc)" test "$rc" = running
check "a string message is logged as page 0: ..." grep -qxF "page 0: $report" <<<"$got"
check "a string message is posted back unchanged" grep -qxF "0 PostWebMessageAsString $report" "$trace"
check "its additional objects are asked for (runtime $runtime_version) and released" \
  grep -qzP '0 get_AdditionalObjects\n0 additional objects released\n' "$trace"

# A runtime older than 113.0.1774.30 has no additional objects to ask for.
older=$WINEPREFIX/drive_c/standin/112.0.1722.64
mkdir -p "$older/EBWebView/x64"
cp "$work/dlls/standin.dll" "$older/EBWebView/x64/EmbeddedBrowserWebView.dll"
wine reg add "$stable_key" /v EBWebView /t REG_SZ /d 'C:\standin\112.0.1722.64' /f /reg:32 >/dev/null 2>&1
wineserver -w
run_standin 1 STANDIN_EVENTS=message STANDIN_MESSAGE="$report"
check "runtime 112: the message is logged and posted back (got $rc)" \
  test "$rc" = running -a "$(grep -cxF "0 PostWebMessageAsString $report" "$trace")" = 1
check "runtime 112: no additional objects are asked for" lacks 'AdditionalObjects' "$(cat "$trace")"
wine reg add "$stable_key" /v EBWebView /t REG_SZ /d "C:\\standin\\$runtime_version" /f /reg:32 >/dev/null 2>&1
wineserver -w

run_standin 1 STANDIN_EVENTS=object STANDIN_PAGE=silent
check "a message that is not a string ends the saver with exit status 1 (got $rc)" test "$rc" = 1
check "... after a web view 0 line" grep -qE '^web view 0: .+$' <(tail -n 1 <<<"$got")
check "... and nothing is posted back" lacks PostWebMessageAsString "$(cat "$trace")"

run_standin 1 STANDIN_EVENTS=permission,process-failed,full-screen
check "permission, process failure, full screen: the saver runs on (got $rc)" test "$rc" = running
check "a permission request is answered with the default state" \
  grep -qzP '0 get_PermissionKind\n0 put_State 0\n0 permission handled: 0\n' "$trace"
check "a GPU process failure and a full-screen change are taken as they come" \
  grep -qzP '0 get_ProcessFailedKind\n0 process-failed handled: 0\n0 raising full-screen\n0 full-screen handled: 0\n' "$trace"
check "the GPU process failure writes its one line; nothing stops the arming" \
  test "$(tail -n 4 <<<"$got")" = "$(printf 'page 0: navigation completed\npage 0: first frame\nweb view 0 process failed: the GPU process exited (kind 6)\narmed')"
check "no call of the saver, in any run, reached a slot it should not" \
  lacks 'not expected' "$(cat "$work/standin.all")"
