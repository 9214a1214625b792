#!/usr/bin/env bash
# The main job: build the saver and the development server, then serve the page on loopback
# (without screensaver=1, so the page shows its margin) until Ctrl+C. Also prints where the
# screenshots of every view are, and the addresses that show each view again as a still print.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
echo "saver: build/windows/OrvalenDivoz.scr"

out=$(mktemp)
trap 'kill "$server" 2>/dev/null; rm -f "$out"' EXIT INT TERM
build/linux/divoz-serve "$@" > "$out" &
server=$!
until [ -s "$out" ] || ! kill -0 "$server" 2>/dev/null; do sleep 0.1; done
page=$(head -n 1 "$out")
[ -n "$page" ] || { wait "$server"; exit 1; }

echo "screenshots of every view, fully laid at its own hour: docs/shots/"
echo "each view again, as a still print:"
for id in $(node -e 'for (const v of require("./web/data/views/views.json").wide.views) console.log(v.id)'); do
  echo "  $page?view=$id&still=1"
done
echo
echo "the page: $page   (Ctrl+C stops)"
wait "$server"
