#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, preset "fuzz") and runs each for a fixed number of
# executions, starting from the seeds in tests/fuzz/seeds/ in a corpus folder of its own. A
# finding stops its target: the input that caused it is written to the corpus folder's parent
# as crash-*, and the run fails.
#
#   bash tests/fuzz/run.sh                          # the short run of the test command
#   RUNS=10000000 nice -n 19 bash tests/fuzz/run.sh handler   # a long run of one target
#   CORPUS=/tmp/divoz-corpus bash tests/fuzz/run.sh # keep the corpora for the next run
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${RUNS:-20000}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(handler ranges clean args)

[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target "${targets[@]/#/fuzz_}" >/dev/null

work=${CORPUS:-$(mktemp -d /tmp/divoz-fuzz.XXXXXX)}
failed=0
for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  options=(-runs="$runs" -print_final_stats=1 -artifact_prefix="$work/")
  [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
  seeds=()
  [ -d "tests/fuzz/seeds/$target" ] && seeds=("tests/fuzz/seeds/$target")
  start=$(date +%s)
  if build/fuzz/fuzz_"$target" "${options[@]}" "$corpus" "${seeds[@]}" > "$work/$target.log" 2>&1; then
    stats=$(grep -E '^#[0-9]+\s+DONE' "$work/$target.log" | tail -1 | sed -E 's/\s+/ /g' || true)
    echo "fuzz_$target: $runs runs in $(($(date +%s) - start)) s without a finding ($stats)"
  else
    echo "fuzz_$target: FINDING, see $work/$target.log and $work/crash-*"
    tail -40 "$work/$target.log"
    failed=1
  fi
done
[ -n "${CORPUS:-}" ] || [ $failed -ne 0 ] || rm -rf "$work"
exit $failed
