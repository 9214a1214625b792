# The checks of the shell suites, sourced by them: each check prints one line, and $failures
# counts the failed ones for the suite's exit code.
failures=0
pass() { echo "  ok: $1"; }
fail() { echo "  FAIL: $1"; failures=$((failures + 1)); }
check() {  # check NAME COMMAND...: passes when the command succeeds
  local name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

# A path in Wine's terms: wine_path -w UNIX_PATH gives the Windows path, wine_path -u WINDOWS_PATH
# the Unix one. winepath is a Wine program of its own, and on a busy machine it sometimes prints
# nothing while a wineserver starts or stops; it is asked again, and a path it never gives is an
# error, never an empty string (an empty path would run the wrong command or pass a check of a
# missing file).
wine_path() {  # wine_path -w|-u PATH
  local out attempt
  for attempt in 1 2 3; do
    out=$(winepath "$1" "$2" 2>/dev/null) && [ -n "$out" ] && { printf '%s\n' "$out"; return 0; }
    sleep 1
  done
  echo "  winepath $1 '$2' gave no path" >&2
  return 1
}
