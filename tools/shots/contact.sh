#!/usr/bin/env bash
# Makes docs/contact-sheet.jpg, the whole series at a glance from the screenshots in docs/shots
# (node tools/shots/shoot.mjs makes them): the eight wide views in two rows of four, the eight
# upright ones in a row beneath.
#   bash tools/shots/contact.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
paper='#f3efe6'
wide=() up=()
for id in high hazard rim valley river castle arches night; do
  wide+=("docs/shots/$id.jpg")
  up+=("docs/shots/$id-up.jpg")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
montage "${wide[@]}" -tile 4x2 -geometry 480x270+6+6 -background "$paper" "$work/wide.png"
montage "${up[@]}" -tile 8x1 -geometry 240x427+6+6 -background "$paper" "$work/up.png"
convert "$work/wide.png" "$work/up.png" -background "$paper" -gravity center -append -quality 88 docs/contact-sheet.jpg
echo "docs/contact-sheet.jpg: $(identify -format '%w x %h' docs/contact-sheet.jpg)"
