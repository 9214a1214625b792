#!/usr/bin/env bash
# The main job: build the saver and the development server, then serve the page on loopback
# (without screensaver=1, so the page shows its margin) until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
echo "saver: build/windows/OrvalenDivoz.scr"
exec build/linux/divoz-serve "$@"
