# The saver as Windows starts a secure one: on a desktop of its own. Windows runs a saver whose
# "On resume, display logon screen" is ticked on the window station's ScreenSaver desktop, not
# on Default, and web views are known to fail there. The helper does what Windows does: makes
# that desktop, switches to it and starts the saver on it (STARTUPINFOW.lpDesktop), with the
# stand-in runtime that cases/webview.sh registered. The saver's window must be made on that
# desktop, its log must name it, its web view must show the page, and it must arm and end on one
# key press with exit status 0. Sourced by tests/wine/run.sh after the web view cases, whose
# stand-in and functions it uses.

echo "when Windows starts the saver: on the ScreenSaver desktop"
start_display -screen 0 1280x800x24 || return
cp "$work/dlls/standin.dll" "$standin"
rm -f "$log" "$trace"
STANDIN_TRACE=$trace RORIDUZUZURO_RAD=$log \
  wine "$helper" desktop ScreenSaver "$(wine_path -w "$scr")" /s >"$work/desktop.out" 2>/dev/null &
launcher=$!
started+=("$launcher")
if wait_for "$log" ' armed' 60; then
  check "ScreenSaver desktop: the helper made it and switched to it" \
    grep -qx 'switched 1' <(tr -d '\r' <"$work/desktop.out")
  check "ScreenSaver desktop: the saver's topmost window covers the screen there" \
    test "$(wine "$helper" screens-on ScreenSaver 2>/dev/null | tr -d '\r')" = "0 0 1280 800 topmost"
  check "ScreenSaver desktop: no saver window is on Default" \
    test -z "$(wine "$helper" screens-on Default 2>/dev/null | tr -d '\r')"
  sleep 0.5
  xdotool key b
  wait_exit "$launcher" 20
  check "ScreenSaver desktop: one key press ends the saver with exit status 0" \
    grep -qx 'exit 0' <(tr -d '\r' <"$work/desktop.out")
else
  fail "the saver arms on the ScreenSaver desktop"
  kill "$launcher" 2>/dev/null
fi
got=$(messages "$log")
echo "$got" | sed 's/^/    /'
check "ScreenSaver desktop: the log names the desktop" \
  grep -qxF "desktop \"ScreenSaver\", $secure_unknown" <<<"$got"
check "ScreenSaver desktop: the web view showed the page there, then the saver armed" \
  in_order 'web view 0 ready
page 0: navigation completed
page 0: first frame
armed'
wineserver -w
