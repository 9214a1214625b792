#!/usr/bin/env bash
# Configures and builds both presets: the native tree (tests, divoz-serve, tools) and the .scr.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in linux windows; do
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
