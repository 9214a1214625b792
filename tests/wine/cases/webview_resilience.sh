# The web view host against a runtime and a page that misbehave as real machines do: answers
# that never come in time, a transient failure, slow scripts, a user's request that pages wait
# for a script debugger, a browser process that exits, a page whose process dies, a navigation
# that never completes, a page that never draws or has no WebGL 2. Sourced by tests/wine/run.sh after cases/webview.sh, whose
# stand-in runtime (registered and built there) this steers, and after cases/still_input.sh,
# whose comparison with the still picture it uses.
#
# Every row shows the log's lines, what the screen shows (the still picture, compared with the
# JPEG, or the page: the stand-in draws nothing, so the window keeps its paper colour), that the
# saver armed within the bound, and that one key press then ends it with exit status 0.

echo "web view host: a runtime and a page that misbehave"
cp "$work/dlls/standin.dll" "$standin"
clock=$work/standin.clock

# ms_at PATTERN: the time of the log's first line matching PATTERN, in ms since midnight.
ms_at() {
  grep -m 1 -E "^.{13}$1" "$log" | awk '{ split($1, t, /[:.]/); print ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 + t[4] }'
}

# This machine's monotonic clock in ms (10 ms steps). The log's times are wall-clock times, and
# the wall clock here has been seen to step by seconds during a run: long waits are timed with this.
uptime_ms() {
  awk '{ printf "%d", $1 * 1000 }' /proc/uptime
}

# tick_at PATTERN: the monotonic time (ms) at which the stand-in traced its first line matching
# PATTERN (its index included, "0 Navigate"). The bounds of 30 s are timed between two such calls.
tick_at() {
  awk -v p="^$1" '{ line = $0; sub(/^[0-9]+ /, "", line) } line ~ p { print $1; exit }' "$clock"
}

# How late a bound may be met on a machine busy with other work; a wrong bound is off by more.
late_ms=2500
# The saver arms at the latest 900 ms after its creations end: 10 s for one screen, 1 s more for
# a second.
one_screen_bound=10900
two_screens_bound=11900

# within NAME FROM TO BOUND SLACK: TO - FROM (ms) is at least BOUND and less than BOUND + SLACK.
within() {
  local took=never met=no
  if [ -n "$2" ] && [ -n "$3" ]; then
    took=$(($3 - $2))
    ((took >= $4 - 20 && took < $4 + $5)) && met=yes
  fi
  check "$1: $took ms (bound $4 ms)" test "$met" = yes
}

# misbehave NAME UNTIL ENV...: saver mode with the stand-in steered by ENV and Wine's GDI trace
# in $work/gdi.trace. Waits for arming, then (for up to 40 s) for a log line matching UNTIL,
# takes the screenshot NAME, presses one key and waits for the end. Sets $rc (the exit status,
# or "not armed"), $got (the log's messages), $armed_ms (from the first creation's start, logged
# as the server's address just before it, to "armed") and $until_ms (from seeing "armed" to
# seeing UNTIL, on the monotonic clock). The stand-in's calls go to $trace and, timed, to $clock.
misbehave() {
  local name=$1 until=$2
  shift 2
  rm -f "$trace" "$clock" "$log"
  env STANDIN_TRACE="$trace" STANDIN_CLOCK="$clock" RORIDUZUZURO_RAD="$log" WINEDEBUG=trace+bitmap "$@" \
    wine "$scr" /s >/dev/null 2>"$work/gdi.trace" &
  pid=$!
  started+=("$pid")
  rc="not armed"
  armed_ms=""
  until_ms=""
  if wait_for "$log" ' armed' 60; then
    local seen_armed
    seen_armed=$(uptime_ms)
    armed_ms=$(($(ms_at armed) - $(ms_at serving)))
    [ -z "$until" ] || { wait_for "$log" "$until" 40 && until_ms=$(($(uptime_ms) - seen_armed)); }
    sleep 1  # the window's repaint after a dropped web view
    import -display "$DISPLAY" -window root "$shots/$name.png" 2>/dev/null
    xdotool key b
    wait_exit "$pid" 15
  else
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  cat "$trace" >>"$work/standin.all" 2>/dev/null
  got=$(messages "$log")
  wineserver -w
}

# The lines of $got in this order, each matched whole (extended regular expressions, one a line),
# with any others between them.
in_order() {
  local pattern
  local rest=$got
  while IFS= read -r pattern; do
    rest=$(awk -v p="^$pattern\$" 'found { print; next } $0 ~ p { found = 1 }
                                   END { exit !found }' <<<"$rest") || { echo "  missing: $pattern"; return 1; }
  done <<<"$1"
}

# The checks every row makes: armed within BOUND ms of the first creation's start (and a second
# for a busy machine), ended by the key with 0.
armed_and_ended() {
  check "$1: armed ${armed_ms:-never} ms after the first creation began (bound $2)" \
    test -n "$armed_ms" -a "${armed_ms:-0}" -le "$(($2 + 1000))"
  check "$1: one key press ends it with exit status 0 (got $rc)" test "$rc" = 0
  check "$1: it logs its lines in order" in_order "$3"
}

# ---------------------------------------------------------------------------------------------
echo "  two screens, one whose runtime does not answer in time"
start_display +xinerama -screen 0 1280x800x24 -screen 1 1024x768x24 || return
# Both screens stand at the origin, so the pictures are read from Wine's GDI trace, as in
# cases/webview.sh.
misbehave late-environment 'answered late' STANDIN_FAIL=environment-late STANDIN_FAIL_AT=0
name="environment answering after 12 s on screen 0 of 2"
armed_and_ended "$name" "$two_screens_bound" 'web view 0 failed: the runtime did not answer within 10 s
web view 1 ready
page 1: first frame
armed
web view 0 answered late: its environment ignored'
check "$name: the late environment is never used" \
  test "$(grep -c '^0 ' "$trace")" = "$(grep -cE '^0 (CreateWebView|options|environment completed late)' "$trace")"
check "$name: screen 0 paints the still picture, screen 1 does not" \
  test "$(grep -c 'StretchDIBits 0 0 1280 800 <- ' "$work/gdi.trace")" -gt 0 \
       -a "$(grep -c 'StretchDIBits 0 0 1024 768 <- ' "$work/gdi.trace")" = 0

misbehave late-controller 'answered late' STANDIN_FAIL=controller-late STANDIN_FAIL_AT=1
name="controller answering after 12 s on screen 1 of 2"
armed_and_ended "$name" "$two_screens_bound" 'web view 0 ready
page 0: first frame
web view 1 failed: the runtime did not answer within 10 s
armed
web view 1 answered late: its controller closed'
check "$name: the late controller is closed and nothing else is asked of it" \
  test "$(sed -n '/^1 CreateCoreWebView2Controller/,$p' "$trace" | grep '^1 ')" = \
       "$(printf '1 CreateCoreWebView2Controller parent a window\n1 Close\n1 controller completed late: 0')"
check "$name: screen 1 paints the still picture, screen 0 does not" \
  test "$(grep -c 'StretchDIBits 0 0 1024 768 <- ' "$work/gdi.trace")" -gt 0 \
       -a "$(grep -c 'StretchDIBits 0 0 1280 800 <- ' "$work/gdi.trace")" = 0

# Neither screen's runtime answers: the first gives up after 10 s, the second 1 s after that, both
# counted from the first creation's start.
misbehave late-both 'answered late' STANDIN_FAIL=environment-late STANDIN_LATE_MS=14000
name="environment never answering on either of 2 screens"
armed_and_ended "$name" "$two_screens_bound" 'web view 0 failed: the runtime did not answer within 10 s
web view 1 failed: the runtime did not answer within 10 s
armed
web view 0 answered late: its environment ignored'
# The slack here is under the second's 1 s: each further screen adds 1 s, not more.
within "$name: the second screen gives up 11 s after the first began" \
  "$(ms_at serving)" "$(ms_at 'web view 1 failed')" 11000 1000

# ---------------------------------------------------------------------------------------------
echo "  one screen: the runtime and the page misbehaving, one row a way"
start_display -screen 0 1280x800x24 || return
# name | until | stand-in steering | shows (still or page) | the log's lines in order, ";" between
while IFS='|' read -r name until steering shows lines; do
  name=$(xargs <<<"$name"); until=$(sed -E 's/^ +| +$//g' <<<"$until")
  shows=$(xargs <<<"$shows"); lines=$(sed -E 's/^ +| +$//g; s/ *; */\n/g' <<<"$lines")
  # shellcheck disable=SC2086  # the steering is a list of words
  misbehave "misbehave-${name// /-}" "$until" $steering
  armed_and_ended "$name" "$one_screen_bound" "$(printf '%b' "$lines")"
  if [ "$shows" = still ]; then
    shows_still "misbehave-${name// /-}" 1280 800 1280x800+0+0
  else
    check "$name: the page's screen paints no still picture" \
      lacks 'StretchDIBits 0 0 1280 800 <- ' "$(cat "$work/gdi.trace")"
  fi
  case $name in
    "debugger wait asked by the user")
      check "$name: the variable never reaches the runtime" lacks WAIT_FOR_SCRIPT_DEBUGGER "$(cat "$trace")" ;;
    "scripts completing late")
      check "$name: the navigation waits for every script's completion" \
        grep -qzP '0 script 3 completed\n0 Navigate ' "$trace" ;;
    "browser process exiting")
      check "$name: the display change after it asks nothing of the closed control" \
        grep -qzP '0 Close\n0 process-failed handled: 0\n0 closed\n0 sending WM_SIZE 1280 800\n(?!0 put_Bounds)' "$trace" ;;
    "control closing unannounced")
      check "$name: the display change's put_Bounds failed, and the control was let go" \
        grep -qzP '0 closed\n0 sending WM_SIZE 1280 800\n0 put_Bounds 0 0 1280 800\n0 Close\n' "$trace" ;;
    "page process exiting"* | "page hanging once")
      check "$name: one reload" test "$(grep -c '^0 Reload$' "$trace")" = 1 ;;
    "page never drawing")
      within "$name: given up 30 s after its navigation began" \
        "$(tick_at '0 Navigate ')" "$(tick_at '0 Close')" 30000 "$late_ms" ;;
    "navigation never completing")
      within "$name: given up 10 s after its navigation began" \
        "$(tick_at '0 Navigate ')" "$(tick_at '0 Close')" 10000 "$late_ms"
      check "$name: it never completed, and the first-frame bound did not speak first" \
        lacks 'navigation completed|no first frame' "$got" ;;
    "page reloaded, never drawing again")
      within "$name: given up 30 s after the reload" \
        "$(tick_at '0 Reload')" "$(tick_at '0 Close')" 30000 "$late_ms" ;;
    "environment failing twice")
      check "$name: tried twice, no more" \
        test "$(grep -c '^web view 0 retrying' <<<"$got")" = 1 \
             -a "$(grep -c '^[0-9]* CreateWebViewEnvironmentWithOptionsInternal' "$trace")" = 2
      # The second failure ends creation at once: the 900 ms to arming follow it.
      within "$name: armed 900 ms after the second failure" \
        "$(ms_at 'web view 0: failed')" "$(ms_at armed)" 900 "$late_ms" ;;
  esac
done <<'EOF'
debugger wait asked by the user | | WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER=1 | page | web view 0 ready ; page 0: first frame ; armed
environment failing once | | STANDIN_FAIL=environment STANDIN_FAIL_AT=0 | page | web view 0 retrying: failed to create WebView2 environment: .+ ; web view 0 ready ; page 0: first frame ; armed
environment failing twice | | STANDIN_FAIL=environment | still | web view 0 retrying: failed to create WebView2 environment: .+ ; web view 0: failed to create WebView2 environment: .+ ; armed
scripts completing late | | STANDIN_SCRIPT_MS=2000 | page | web view 0 ready ; page 0: navigation completed ; page 0: first frame ; armed
browser process exiting | dropped | STANDIN_EVENTS=browser-exited | still | web view 0 ready ; page 0: first frame ; web view 0 dropped: the browser process exited
control closing unannounced | dropped | STANDIN_EVENTS=closed | still | web view 0 ready ; page 0: first frame ; web view 0 dropped: its control is closed
page process exiting once | | STANDIN_EVENTS=page-exited | page | web view 0 ready ; web view 0 reloading: the page's process exited ; page 0: first frame ; armed
page hanging once | | STANDIN_EVENTS=page-hung | page | web view 0 ready ; web view 0 reloading: the page's process stopped answering ; page 0: first frame ; armed
page process exiting twice | dropped | STANDIN_EVENTS=page-exited,page-exited | still | web view 0 reloading: the page's process exited ; web view 0 dropped: the page's process exited again after a reload
navigation never completing | dropped | STANDIN_PAGE=never-loads | still | web view 0 ready ; armed ; web view 0 dropped: the page did not load within 10 s
page never drawing | dropped | STANDIN_PAGE=silent | still | web view 0 ready ; page 0: navigation completed ; armed ; web view 0 dropped: no first frame within 30 s
page reloaded, never drawing again | dropped | STANDIN_PAGE=once STANDIN_EVENTS=page-exited | still | web view 0 ready ; page 0: first frame ; web view 0 reloading: the page's process exited ; web view 0 dropped: no first frame within 30 s
page drawing, kept past 30 s | page 0: hello | STANDIN_EVENTS=wait-31000,message | page | web view 0 ready ; page 0: first frame ; armed ; page 0: hello from the page
page without WebGL 2 | dropped | STANDIN_PAGE=no-webgl2 | still | web view 0 ready ; page 0: This print needs WebGL 2. ; web view 0 dropped: the page has no WebGL 2
EOF

check "no misbehaving runtime led the saver to a slot it should not call" \
  lacks 'not expected' "$(cat "$work/standin.all")"
