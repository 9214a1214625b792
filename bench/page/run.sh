#!/usr/bin/env bash
# Print page benchmark in headless Chromium. Serves the page with the development server
# (build/linux/divoz-serve, the shipped series) when it is built and its tree holds the views;
# otherwise with the page tests' node server, over web/data/views when the series is there and
# over the tests' fixture when not, and says which.
#
#   bash bench/page/run.sh [view] [parts]   (every view and every part when none is given;
#                                            parts e.g. first,cost,cycle,idle,picture)
#
# profile.mjs (where a held frame's cost lies) and printres.mjs (the picture of layers printed
# once, by resolution) take the same page address; see their headers.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund

out=$(mktemp); pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -f "$out"; }
trap cleanup EXIT

start() { "$@" >"$out" 2>&1 & pid=$!; for _ in $(seq 50); do grep -q '^http' "$out" && return 0; sleep 0.1; done; return 1; }

url=; view=${1:-all}
if [ -x build/linux/divoz-serve ] && start build/linux/divoz-serve; then
  url=$(grep -m1 '^http' "$out")
  if curl -sf -o /dev/null "${url%/*}/data/views/views.json"; then
    echo "server: build/linux/divoz-serve (the shipped series)"
  else
    kill "$pid"; pid=; url=
  fi
fi
if [ -z "$url" ] && [ -f web/data/views/views.json ]; then
  start node tests/page/serve.mjs --views web/data/views
  url=$(grep -m1 '^http' "$out")
  echo "server: tests/page/serve.mjs over web/data/views (the series; no development server built)"
fi
if [ -z "$url" ]; then
  start node tests/page/serve.mjs
  url=$(grep -m1 '^http' "$out")
  echo "server: tests/page/serve.mjs over the test fixture (no development server with the series)"
  view=${1:-all}
fi
# Niced: the machine is often shared with builds and tests.
nice -n 10 node bench/page/bench.mjs "$url" "$view" "${@:2}"
