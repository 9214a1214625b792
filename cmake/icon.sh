#!/usr/bin/env bash
# Makes the saver's and the installer's icon from the page's mark (web/mark.svg): the mark drawn
# by librsvg at each size Windows asks for, from Explorer's 16 px list rows to its 256 px tiles,
# put together by icotool, the largest stored as a PNG inside the icon (as Windows reads it
# since Vista; as a bitmap it would be 256 KiB).
#
#   bash cmake/icon.sh MARK.svg OUT.ico
#
# The same SVG and tools give the same bytes: neither tool writes a time or a path.
set -euo pipefail
mark=$1 out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bitmaps=()
for size in 16 20 24 32 40 48 64; do
  rsvg-convert --width "$size" --height "$size" --output "$work/$size.png" "$mark"
  bitmaps+=("$work/$size.png")
done
rsvg-convert --width 256 --height 256 --output "$work/256.png" "$mark"
icotool --create --output "$work/icon.ico" "${bitmaps[@]}" --raw="$work/256.png"
mv "$work/icon.ico" "$out"
