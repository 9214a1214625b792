#!/usr/bin/env bash
# Regenerates web/data/views/ (the views document and every view's block images) and then the
# still picture, byte for byte the same on every run. Prints the time and peak memory it took
# and the total size of the block images against their budget.
#   bash tools/regenerate.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# what the cutter, the validator and the still picture's harness need (the last imports the npm
# packages of package.json), as the main and the test commands install it
bash scripts/setup.sh

BUDGET=11030859  # bytes all block images together may take
build=build/regenerate
out=web/data/views
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset linux -B "$build" >/dev/null
cmake --build "$build" --target cutter divoz-validate -j2 >/dev/null

echo "regenerate: cutting the views"
/usr/bin/time -v -o "$work/time.txt" "$build/tools/cutter/cutter" "$work/views"
rm -rf "$out"
mkdir -p "$(dirname "$out")"
mv "$work/views" "$out"

seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
total=$(find "$out" -name '*.webp' -printf '%s\n' | awk '{s += $1} END {print s}')
echo "regenerate: cutter took $seconds (h:mm:ss), peak memory $((peak_kb / 1024)) MiB"
echo "regenerate: block images $total bytes of $BUDGET ($((total * 100 / BUDGET)) %)"
if [ "$total" -gt "$BUDGET" ]; then
  echo "regenerate: block images over budget" >&2
  exit 1
fi
# what each layer shows once nearer layers are laid over it (the validator wants every layer at
# 2 % of the set's area or more, the nearest at 8 % or more)
"$build/tools/validate/divoz-validate" --shares "$out"
# how much of each view's shade is graded like airbrush (the validator refuses above 20 %)
"$build/tools/validate/divoz-validate" --tones "$out"

if [ -f tools/still/make.sh ]; then
  echo "regenerate: the still picture"
  bash tools/still/make.sh
fi
