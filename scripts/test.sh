#!/usr/bin/env bash
# Every test: native unit tests through CTest, then the real .scr under Wine in Xvfb, then the
# page in headless Chromium, then the committed data against its format, then the release and its
# installer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

failed=()
stage() {
  local name=$1; shift
  echo "=== $name"
  if "$@"; then echo "=== $name: ok"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}
stage "native unit tests" ctest --preset linux
# The native tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer, then with
# ThreadSanitizer (test programs only), and a short run of every fuzz target.
sanitized() {
  [ -f "build/$1/CMakeCache.txt" ] || cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" && ctest --preset "$1"
}
stage "native unit tests under asan" sanitized asan
stage "native unit tests under tsan" sanitized tsan
stage "fuzz targets, short run" bash tests/fuzz/run.sh
for suite in tests/wine/run.sh tests/page/run.sh tests/data/run.sh tests/release/run.sh; do
  [ -f "$suite" ] && stage "$suite" bash "$suite"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed stages: ${failed[*]}"
  exit 1
fi
echo "all stages passed"
