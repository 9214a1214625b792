#!/usr/bin/env bash
# Crops of one large flat of every view, enlarged four times with nearest-neighbour filtering,
# so that the printed surface (the wood's grain, the ink's take, the cut edges) can be seen pixel
# by pixel: from a folder of full-size shots (node tools/shots/shoot.mjs --out DIR) into
# docs/crops/<view>-<suffix>.png.
#   bash tools/shots/crops.sh <shots folder> <suffix, e.g. before or after> [<out folder>]
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -lt 2 ]; then
  echo "usage: bash tools/shots/crops.sh <shots folder> <suffix> [<out folder>]" >&2
  exit 2
fi
shots=$1 suffix=$2 out=${3:-docs/crops}
scale=4  # how many times each crop is enlarged

# The flat each view is cropped at, in the full-size shot's pixels: view, x, y, width, height.
crops=(
  "high 620 330 180 120"     # the lit snowfield under the summits
  "hazard 360 740 180 120"   # the meadow
  "rim 820 680 180 120"      # a butte's face in the canyon
  "valley 1380 640 180 120"  # the near canyon wall
  "river 560 640 180 120"    # the canyon wall above the river
  "castle 620 480 180 120"   # the castle's lit face
  "arches 100 760 180 120"   # the slickrock floor
  "night 1160 640 180 120"   # the moonlit floor
)

mkdir -p "$out"
for row in "${crops[@]}"; do
  read -r view x y w h <<<"$row"
  convert "$shots/$view.png" -crop "${w}x${h}+${x}+${y}" +repage -filter point -resize "$((scale * 100))%" "$out/$view-$suffix.png"
  echo "$out/$view-$suffix.png: $view at ${w} x ${h} from (${x}, ${y}), ${scale} times"
done
