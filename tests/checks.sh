# The checks of the shell suites, sourced by them: each check prints one line, and $failures
# counts the failed ones for the suite's exit code.
failures=0
pass() { echo "  ok: $1"; }
fail() { echo "  FAIL: $1"; failures=$((failures + 1)); }
check() {  # check NAME COMMAND...: passes when the command succeeds
  local name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
