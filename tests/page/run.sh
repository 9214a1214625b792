#!/usr/bin/env bash
# The print page in headless Chromium: every tests/page/*.test.mjs, one file at a time.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund
exec node --test --test-concurrency=1 tests/page/*.test.mjs "$@"
