#!/usr/bin/env bash
# Makes still/still.jpg, the picture the saver paints where no web view can run: one print of the
# series, fully laid, rendered by the print page itself in headless Chromium and encoded as a
# baseline JPEG of 1600 x 1000 with 4:2:0 chroma. The same data gives the same bytes on every run.
#
#   bash tools/still/make.sh [view id, default hazard] [views folder, default web/data/views]
set -euo pipefail
cd "$(dirname "$0")/../.."
view=${1:-hazard}
views=$(realpath "${2:-web/data/views}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The page draws the whole print at its own block resolution (1760 x 1100) on any window up to that
# size; the picture is that canvas scaled down, so the scaling is ours and the same every run.
node --input-type=module -e "
  import { shoot } from './tools/shots/shoot.mjs';
  await shoot([{ query: 'view=$view', viewport: { width: 1600, height: 1000 }, file: '$work/canvas.png' }], { views: '$views' });
"
convert "$work/canvas.png" -filter Lanczos -resize '1600x1000!' -depth 8 -strip ppm:"$work/still.ppm"
mkdir -p still
cjpeg -baseline -sample 2x2,1x1,1x1 -quality 90 -optimize "$work/still.ppm" > still/still.jpg.new
mv still/still.jpg.new still/still.jpg
echo "still/still.jpg: $view, $(stat -c %s still/still.jpg) bytes, sha256 $(sha256sum still/still.jpg | cut -c1-16)"
