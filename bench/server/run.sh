#!/usr/bin/env bash
# The asset server (divoz-serve, the saver's own server code) against Debian's nginx, both
# serving the same files on loopback, measured with wrk in one run:
#   - requests per second and p99 latency for the page, a views.json-sized file and a 600 KB file,
#     over 4 keep-alive connections (one wrk thread each);
#   - four clients, each fetching the page, the document and four block images over and over, as
#     the web views of four monitors do. Goal: our time for it within 1.5x of nginx's;
#   - the same with 64 and 256 clients, to see how both hold up under a crowd.
#
# The tree served is a copy of web/; where the real views document or block images are not there
# yet, stand-ins of their sizes are generated (and said so). divoz-serve is built with that copy
# built in, in its own build folder (build/bench-server).
#
# Each measurement is run ROUNDS times, the two servers taking turns, and the best round of
# each is kept: the build machine is shared, and the best round is the one least disturbed.
#
#   bash bench/server/run.sh                     # 5 s per measurement, best of 2
#   SECONDS_EACH=10 ROUNDS=3 bash bench/server/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
each=${SECONDS_EACH:-5}
rounds=${ROUNDS:-2}

work=$(mktemp -d /tmp/divoz-bench.XXXXXX)
chmod 755 "$work"  # nginx's workers run as nobody
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  sleep 0.2
  rm -rf "$work"
}
trap cleanup EXIT

# --- the tree both servers serve
tree=$work/tree
cp -r web "$tree"
views=$tree/data/views
# size-exact random bytes as a stand-in for a missing file
standIn() {
  local path=$1 size=$2
  if [ ! -f "$path" ]; then
    mkdir -p "$(dirname "$path")"
    head -c "$size" /dev/urandom > "$path"
    echo "stand-in: ${path#"$tree"/} ($size bytes, generated: the real file is not in web/ yet)"
  fi
}
standIn "$views/views.json" 20259
standIn "$views/high/a.webp" 660494
standIn "$views/high/b.webp" 29270
standIn "$views/high/c.webp" 180000
standIn "$views/high/d.webp" 420000
chmod -R a+rX "$tree"

page=/woodblock-series.html
doc=/data/views/views.json
# the largest block image of the tree stands for the 600 KB file
big=/$(cd "$tree" && find data -name '*.webp' -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2)
images=()
for f in a b c d; do images+=("/data/views/high/$f.webp"); done

# --- divoz-serve with the tree built in
build=build/bench-server
cmake --preset linux -B "$build" -DDIVOZ_WEB_ROOT="$tree" >/dev/null
cmake --build "$build" --target divoz-serve -j2 >/dev/null
"$build/divoz-serve" > "$work/divoz.out" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/divoz.out" ] && break; sleep 0.1; done
divoz=$(sed -E 's#^(http://127\.0\.0\.1:[0-9]+)/.*#\1#' "$work/divoz.out")

# --- nginx configured as Debian ships it (worker_processes auto, sendfile), plus an open-file
# cache so that it, like us, does not open each file per request; over the same files
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/nginx.conf" <<EOF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx.err;
events { worker_connections 768; }
http {
  sendfile on;
  tcp_nopush on;
  keepalive_timeout 65;
  keepalive_requests 1000000;
  access_log off;
  open_file_cache max=200;
  types { text/html html; application/json json; image/webp webp; }
  server {
    listen 127.0.0.1:$port;
    root $tree;
    add_header Cache-Control no-store;
  }
}
EOF
nginx -c "$work/nginx.conf" -p "$work"
nginx=http://127.0.0.1:$port
for _ in $(seq 50); do curl -fso /dev/null "$nginx$page" && break; sleep 0.1; done

# Both must serve the same bytes before timing means anything.
for path in "$page" "$doc" "$big" "${images[@]}"; do
  cmp -s <(curl -fs "$divoz$path") <(curl -fs "$nginx$path") || { echo "servers differ on $path" >&2; exit 1; }
done

# --- wrk: requests/s and p99 (in ms) of one measurement
cat > "$work/cycle.lua" <<EOF
-- each thread holds one connection and fetches what a monitor's web view fetches, in order
local paths = {"$page", "$doc", "${images[0]}", "${images[1]}", "${images[2]}", "${images[3]}"}
local i = 0
request = function()
  i = i % #paths + 1
  return wrk.format("GET", paths[i])
end
EOF
measure() {  # url threads connections [script] -> "rps p99ms"
  local url=$1 threads=$2 conns=$3 script=${4:-}
  local out
  out=$(wrk -t"$threads" -c"$conns" -d"${each}s" --latency ${script:+-s "$script"} "$url")
  local rps p99
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {v=$2; u=v; gsub(/[0-9.]/, "", u); sub(/[a-z]+$/, "", v);
        f = (u == "us") ? 0.001 : (u == "ms") ? 1 : (u == "s") ? 1000 : (u == "m") ? 60000 : 1;
        printf "%.3f", v * f}' <<<"$out")
  echo "$rps $p99"
}

size() { stat -c %s "$tree$1"; }
printf '\n%-34s %12s %9s %12s %9s %8s\n' "best of $rounds x ${each} s" "divoz req/s" "p99 ms" "nginx req/s" "p99 ms" "time x"
better() {  # "rps p99" "rps p99" -> the one with more requests per second
  awk -v a="$1" -v b="$2" 'BEGIN {split(a, x, " "); split(b, y, " "); print (y[1] + 0 > x[1] + 0) ? b : a}'
}
row() {  # label path-or-empty threads conns [script]
  local label=$1 path=$2 threads=$3 conns=$4 script=${5:-}
  local d="0 0" n="0 0"
  for _ in $(seq "$rounds"); do
    d=$(better "$d" "$(measure "$divoz$path" "$threads" "$conns" "$script")")
    n=$(better "$n" "$(measure "$nginx$path" "$threads" "$conns" "$script")")
  done
  read -r drps dp99 <<<"$d"
  read -r nrps np99 <<<"$n"
  # time for the same work: ours over nginx's
  local ratio
  ratio=$(awk -v d="$drps" -v n="$nrps" 'BEGIN {printf "%.2f", n / d}')
  printf '%-34s %12s %9s %12s %9s %8s\n' "$label" "$drps" "$dp99" "$nrps" "$np99" "$ratio"
  last_ratio=$ratio
}
row "page ($(size "$page") B), 4 conns" "$page" 4 4
row "views.json ($(size "$doc") B), 4 conns" "$doc" 4 4
row "image ($(size "$big") B), 4 conns" "$big" 4 4
row "4 clients x page, doc, 4 images" "" 4 4 "$work/cycle.lua"
goal_ratio=$last_ratio
# Many more clients than monitors, as a crowd of local programs would be (two wrk threads).
row "64 clients x page, doc, 4 images" "" 2 64 "$work/cycle.lua"
row "256 clients x page, doc, 4 images" "" 2 256 "$work/cycle.lua"
echo
if awk -v r="$goal_ratio" 'BEGIN {exit !(r <= 1.5)}'; then
  echo "goal met: the 4-client scenario takes ${goal_ratio}x nginx's time (goal: within 1.5x)"
else
  echo "goal missed: the 4-client scenario takes ${goal_ratio}x nginx's time (goal: within 1.5x)"
fi
