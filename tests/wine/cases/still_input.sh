# The still picture and the input watcher, sourced by tests/wine/run.sh (its prefix, helper and
# functions):
#   still mode (no runtime registered) on screens of two shapes: the screenshot is the built-in
#   picture cropped by the saver's rule and scaled, and neither the stretched picture nor a crop
#   taken from the corner would pass the same comparison;
#   two windows of different sizes painted in turn both keep their own crop;
#   the preview paints the crop for its size (read from Wine's GDI trace, as its pixels are not
#   on the screen);
#   mouse moves before arming count for nothing; after it, 5 px are tolerated and 30 px end
#   the saver with "input: ending"; the armed watcher's CPU time over 10 s without input.

echo "still picture and input watcher"

# No runtime may be found: drop whatever earlier cases registered.
for hive in HKLM HKCU; do
  wine reg delete "$hive\\Software\\Microsoft\\EdgeUpdate" /f /reg:32 >/dev/null 2>&1
done
wineserver -w

read -r still_width still_height < <(identify -format '%w %h\n' still/still.jpg)

# still_crop W H: "x0 y0 width height" of the part of the picture a W x H client area shows.
still_crop() {
  local width=$still_width height=$still_height h
  h=$(($2 * still_width / $1))
  if ((h <= still_height)); then height=$h; else width=$(($1 * still_height / $2)); fi
  echo "$(((still_width - width) / 2)) $(((still_height - height) / 2)) $width $height"
}

# still_scaled NAME W H X0 Y0 WIDTH HEIGHT: that part of the picture scaled to W x H.
still_scaled() {
  convert still/still.jpg -crop "${6}x${7}+$4+$5" +repage -resize "$2x$3!" "$work/$1.png"
}

# difference A B GEOMETRY: the root mean square difference of one region of two images, in
# thousandths of full scale.
difference() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 |
    sed -E 's/.*\(([0-9.e+-]+)\).*/\1/' | awk '{ printf "%d", $1 * 1000 }'
}

# shows_still NAME W H GEOMETRY: the screenshot NAME, in the region GEOMETRY of a W x H window
# at the origin, shows the picture as the rule crops it and not as the wrong rules would.
shows_still() {
  local name=$1 width=$2 height=$3 region=$4 x0 y0 cw ch right wrong
  read -r x0 y0 cw ch < <(still_crop "$width" "$height")
  still_scaled right "$width" "$height" "$x0" "$y0" "$cw" "$ch"
  right=$(difference "$shots/$name.png" "$work/right.png" "$region")
  check "$name: the picture's ${cw}x$ch at $x0,$y0 covers the ${width}x$height window (difference $right/1000)" \
    test "$right" -le "$still_tolerance"
  if ((cw != still_width || ch != still_height)); then
    still_scaled stretched "$width" "$height" 0 0 "$still_width" "$still_height"
    wrong=$(difference "$shots/$name.png" "$work/stretched.png" "$region")
    check "$name: the whole picture stretched would not pass ($wrong/1000)" \
      test "$wrong" -gt "$still_tolerance"
  fi
  if ((x0 != 0 || y0 != 0)); then
    still_scaled corner "$width" "$height" 0 0 "$cw" "$ch"
    wrong=$(difference "$shots/$name.png" "$work/corner.png" "$region")
    check "$name: the crop taken from the corner would not pass ($wrong/1000)" \
      test "$wrong" -gt "$still_tolerance"
  fi
}
still_tolerance=40  # halftone stretching against ImageMagick's filter, and two JPEG decoders

# cpu_ticks PID: the process's user and system time so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# start_armed X Y [EARLY-INPUT...]: puts the cursor at X, Y, starts the saver (which must find
# no runtime), runs the early input command, if any, before arming, and succeeds once the saver
# is armed and still running a second later; sets $pid. Wine handles the X events that come
# during a window's first paint only when that paint is done: its own report of the pointer
# entering the new window (a move to where the pointer already is) and our early input. On a
# loaded machine that paint can end after arming, and then the watcher rightly ends the saver on
# that input; so the start is tried again.
start_armed() {
  local x=$1 y=$2 attempt
  shift 2
  for attempt in 1 2 3 4 5; do
    xdotool mousemove "$x" "$y"
    start_saver "$log" /s
    wait_for "$log" '^.{13}WebView2 ""' 60 || { echo "  (a runtime was found)"; return 1; }
    [ $# -eq 0 ] || "$@"
    if grep -q ' armed' "$log"; then
      echo "  (arming came before the early input; trying again)"
    elif wait_for "$log" ' armed' 30 && sleep 1 && kill -0 "$pid" 2>/dev/null; then
      return 0
    else
      echo "  (input from before arming reached the saver after it: $(messages "$log" | tail -n 1); trying again)"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    wineserver -w
  done
  return 1
}

# ---------------------------------------------------------------------------------------------
echo "  a 1280x720 screen: input before and after arming, the idle watcher, the picture"
start_display -screen 0 1280x720x24 || return
log=$work/still.log
# Before arming: a small and a large move, which must both be forgotten.
if start_armed 640 360 xdotool mousemove_relative 5 0 sleep 0.1 mousemove_relative 30 0; then
  pass "moves before arming do not end the armed saver"
  ticks=$(cpu_ticks "$pid")
  sleep 10
  ms=$((($(cpu_ticks "$pid") - ticks) * 1000 / $(getconf CLK_TCK)))
  echo "  measured: the armed saver used $ms ms of CPU in 10 s without input"
  check "the armed saver idles (a spinning watcher would take seconds)" test "$ms" -lt 2000

  import -display "$DISPLAY" -window root "$shots/still-1280x720.png" 2>/dev/null
  shows_still still-1280x720 1280 720 1280x720+0+0

  xdotool mousemove_relative 5 0
  sleep 1
  check "a 5 px move after arming is tolerated" kill -0 "$pid"
  xdotool mousemove_relative 30 0
  wait_exit "$pid" 15
  check "a 30 px move after arming ends the saver with exit code 0 (got $rc)" test "$rc" = 0
  check "the watcher's line ends the log" test "$(messages "$log" | tail -n 1)" = "input: ending"
else
  fail "moves before arming do not end the armed saver"
fi
wineserver -w

# ---------------------------------------------------------------------------------------------
echo "  a 1280x1024 screen"
start_display -screen 0 1280x1024x24 || return
if start_armed 640 512; then
  import -display "$DISPLAY" -window root "$shots/still-1280x1024.png" 2>/dev/null
  shows_still still-1280x1024 1280 1024 1280x1024+0+0
else
  fail "still mode arms and stays on a 1280x1024 screen"
fi
wine "$helper" close >/dev/null 2>&1
wait_exit "$pid" 20
wineserver -w

# ---------------------------------------------------------------------------------------------
echo "  two windows of different sizes, painted in turn"
# Both monitors stand at the origin (see the two-monitor case, which already set UseXRandR; so
# it stays for the cases after this one): the smaller window is raised so that it shows whole and
# the larger one shows its right and bottom edges around it.
start_display +xinerama -screen 0 1280x800x24 -screen 1 1024x768x24 || return
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
if start_armed 1200 790; then
  wine "$helper" paint-in-turn 3 >/dev/null 2>&1
  sleep 0.5
  import -display "$DISPLAY" -window root "$shots/still-two.png" 2>/dev/null
  shows_still still-two 1024 768 1024x768+0+0
  shows_still still-two 1280 800 256x800+1024+0
  # Had the larger window kept the smaller one's crop, its edges would show this instead.
  read -r x0 y0 cw ch < <(still_crop 1024 768)
  still_scaled stale 1280 800 "$x0" "$y0" "$cw" "$ch"
  wrong=$(difference "$shots/still-two.png" "$work/stale.png" 256x800+1024+0)
  check "still-two: the smaller window's crop in the larger one would not pass ($wrong/1000)" \
    test "$wrong" -gt "$still_tolerance"
else
  fail "still mode arms and stays on two monitors"
fi
wine "$helper" close >/dev/null 2>&1
wait_exit "$pid" 20
wineserver -w

# ---------------------------------------------------------------------------------------------
echo "  the preview"
# Its pixels are not on the screen (see the preview case), so the trace of its StretchDIBits
# gives the source rectangle: the crop for the preview's size.
start_display -screen 0 1280x800x24 || return
start_parent
read -r x0 y0 cw ch < <(still_crop "$parent_width" "$parent_height")
WINEDEBUG=trace+bitmap wine "$scr" /p "$parent" >/dev/null 2>"$work/still-preview.trace" &
preview=$!
started+=("$preview")
check "the preview stretches the ${cw}x$ch crop over its ${parent_width}x$parent_height client area" \
  wait_for "$work/still-preview.trace" "StretchDIBits 0 0 $parent_width $parent_height <- 0 0 $cw $ch" 20
touch "$work/signal"
wait_exit "$preview" 20
wait_exit "$parent_pid" 10
wineserver -w
