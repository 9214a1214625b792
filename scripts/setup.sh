#!/usr/bin/env bash
# Installs what the build and the tests need, idempotently: the Debian packages listed in
# scripts/packages/*.txt (one name a line, # starts a comment) and the npm packages of package.json.
# With list names (`setup.sh build release`), only the Debian packages of those lists.
set -euo pipefail
cd "$(dirname "$0")/.."

lists=(scripts/packages/*.txt)
if [ $# -gt 0 ]; then
  lists=()
  for name in "$@"; do lists+=("scripts/packages/$name.txt"); done
fi
wanted=$(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [ $# -eq 0 ] && [ -f package.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ] || [ package.json -nt node_modules ]; then
    echo "setup: npm ci"
    npm ci --no-audit --no-fund --loglevel=error
    touch node_modules
  fi
fi
