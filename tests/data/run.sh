#!/usr/bin/env bash
# The committed data against its format: the validator must pass web/data/views (or, where no
# data has been committed yet, a small example that follows the format), and must fail on copies
# broken in one way each, naming the fault. Then the still picture's format.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD_DIR:-build/linux}
[ -f "$build/build.ninja" ] || cmake --preset linux -B "$build" >/dev/null
cmake --build "$build" --target divoz-validate divoz-fixture -j2 >/dev/null
validate=$PWD/$build/tools/validate/divoz-validate
fixture=$PWD/$build/tools/validate/divoz-fixture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # name, then the command and its arguments
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}

if [ -f web/data/views/views.json ]; then
  base=web/data/views
else
  echo "no committed views yet: checking a generated example"
  base=$work/example
  mkdir -p "$base" && "$fixture" example "$base"
fi
check "the data in $base is valid" "$validate" "$base"

# Helpers for breaking a copy. JavaScript expressions see the document as d.
edit() { node -e 'const fs=require("fs"),f=process.argv[1],d=JSON.parse(fs.readFileSync(f));'"$2"';fs.writeFileSync(f,JSON.stringify(d))' "$1/views.json"; }
ask() { node -e 'const d=JSON.parse(require("fs").readFileSync(process.argv[1]));console.log('"$2"')' "$1/views.json"; }
# After an image changed: its view's bytes follow, so that the copy has only the one fault.
rebytes() { edit "$1" 'for(const s of [d.wide,d.up])for(const v of s.views)v.bytes=["a","b","c","d"].reduce((n,k)=>n+fs.statSync(process.argv[1].replace(/views.json$/,v.id+"/"+k+".webp")).size,0)'; }
poke() { local dir=$1; shift; "$fixture" poke "$dir/$1" "${@:2}" && rebytes "$dir"; }
# The middle pixel of band row r of layer k of wide view i, in its atlas: "x y"
bandPixel() { ask "$1" "(l=>[(l.ox||0)+d.wide.size[0]/2,l.oy+$4].join(' '))(d.wide.views[$2].layers[$3])"; }
lastLayer() { ask "$1" "d.wide.views[$2].layers.length-1"; }
id() { ask "$1" "d.wide.views[$2].id"; }

break_palette()  { edit "$1" 'd.inks.alpine.dawn.flat[2]="#7C7EA7"'; }
break_stars()    { edit "$1" 'd.inks.canyon.night.stars=0'; }
break_hour()     { edit "$1" 'd.wide.views[0].hour="midday"'; }
break_title()    { edit "$1" 'delete d.up.views[2].title'; }
break_water()    { edit "$1" 'd.wide.views[5].layers[0].water=0'; }
break_bytes()    { edit "$1" 'd.wide.views[1].bytes+=1'; }
break_overlap()  { edit "$1" 'const l=d.wide.views[1].layers;l[1].oy=l[0].oy+1'; }
break_pad()      { # a's green (tau) takes any value, so only the pad row is wrong
  local l; l=$(ask "$1" 'd.wide.views[1].layers[0].h')
  poke "$1" "$(id "$1" 1)/a.webp" $(bandPixel "$1" 1 0 "$l") g 1; }
break_level()    { poke "$1" "$(id "$1" 1)/b.webp" $(bandPixel "$1" 1 1 0) r 1; }
break_dblue()    { poke "$1" "$(id "$1" 1)/d.webp" $(bandPixel "$1" 1 1 0) b 4; }
break_tau()      { # solid ground as far as can be, on the nearest layer
  local f; f="$(id "$1" 0)/a.webp"; local at; at=$(bandPixel "$1" 0 "$(lastLayer "$1" 0)" 0)
  "$fixture" poke "$1/$f" $at r 255 && poke "$1" "$f" $at g 255; }
break_cut()      { poke "$1" "$(id "$1" 1)/a.webp" $(bandPixel "$1" 1 1 0) r 252; }
# A layer's band with no ground at all: its coverage cleared, pad rows included.
clear_band()     { # view index, layer index
  local w; w=$(ask "$1" 'd.wide.size[0]')
  local at; at=$(ask "$1" "(l=>[l.ox||0,l.oy,l.h+2].join(' '))(d.wide.views[$2].layers[$3])")
  set -- "$1" "$2" $at
  poke "$1" "$(id "$1" "$2")/a.webp" "$3" "$4" r 0 "$w" "$5"; }
# The nearest layer of wide view i cleared in a strip w columns wide at either side of the set,
# pad rows included: ground that no longer stands up along the frame's sides.
clear_sides()    { # view index, strip width
  local W; W=$(ask "$1" 'd.wide.size[0]')
  local at; at=$(ask "$1" "(l=>[l.ox||0,l.oy,l.h+2].join(' '))(d.wide.views[$2].layers.at(-1))")
  set -- "$1" "$2" "$3" $at
  "$fixture" poke "$1/$(id "$1" "$2")/a.webp" "$4" "$5" r 0 "$3" "$6" &&
    poke "$1" "$(id "$1" "$2")/a.webp" $(($4 + W - $3)) "$5" r 0 "$3" "$6"; }
break_thin()     { clear_band "$1" 2 1; }
break_edge()     { clear_sides "$1" 0 240; }
# the farthest layer's band, ground and all, lifted to the set's top
break_top()      { edit "$1" 'd.wide.views[0].layers[0].y0=0'; }
break_fore()     { clear_band "$1" 0 "$(lastLayer "$1" 0)"; }
break_airbrush() { # the nearest layer's shade airbrushed across its whole band
  local l; l=$(lastLayer "$1" 0)
  local at; at=$(ask "$1" "(l=>[l.ox||0,l.oy,d.wide.size[0],l.h].join(' '))(d.wide.views[0].layers[$l])")
  local dir; dir="$1/$(id "$1" 0)"
  "$fixture" ramp "$dir/c.webp" "$dir/a.webp" $at && rebytes "$1"; }
# the first wide view's depth smoothed where it is fully covered (no grain), or speckled
break_grainless() { "$fixture" grain "$1" "$(id "$1" 0)" smooth && rebytes "$1"; }
break_speckled()  { "$fixture" grain "$1" "$(id "$1" 0)" speckle && rebytes "$1"; }
break_stray()    { mkdir -p "$1/old-view" && touch "$1/old-view/a.webp"; }
break_lossy()    { local f; f="$1/$(id "$1" 2)/c.webp"
  dwebp -quiet "$f" -ppm -o "$work/c.ppm" && cwebp -quiet -q 90 "$work/c.ppm" -o "$f" && rebytes "$1"; }

cases=(
  # name         what the validator must say
  "palette|inks.alpine.dawn.flat[2]: is #7C7EA7, should be #7C7EA6"
  "stars|inks.canyon.night.stars: is 0, should be 1"
  "hour|hour is \"midday\", should be \"dawn\""
  "title|no key \"title\""
  "water|water code is 0, the series has 1"
  "bytes|bytes is"
  "overlap|layer 1: band with pad rows overlaps layer 0"
  "pad|pad row 1"
  "level|red 1 is not one of the 65 levels"
  "dblue|blue is 4, should be 0"
  "tau|tau falls from the nearer layer to the farther"
  "lossy|should be a lone lossless \"VP8L\" chunk"
  "cut|coverage 252 on the band's first row: the ground is cut off there"
  "thin|layer 1 shows 0.0 % of the set's area once nearer layers are laid"
  "fore|the nearest layer shows 0.0 % of the set's area"
  "airbrush|of its shade is graded like airbrush"
  "edge|the nearest layer stands along 0.0 % of the frame's side"
  "top|of the frame's top as the eye drifts"
  "grainless|levels of grain across, under 0.6"
  "speckled|speckled, not grained"
  "stray|old-view: is not part of the series"
)
for row in "${cases[@]}"; do
  name=${row%%|*} expected=${row#*|}
  copy=$work/broken-$name
  cp -r "$base" "$copy"
  "break_$name" "$copy"
  if out=$("$validate" "$copy"); then
    echo "FAIL broken $name: the validator passed it"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL broken $name: expected \"$expected\" in:"; head -5 <<<"$out"; failures=$((failures + 1))
  else
    echo "ok   broken $name: $(grep -F -- "$expected" <<<"$out" | head -1)"
  fi
  rm -rf "$copy"
done

if [ -f still/still.jpg ]; then
  check "the still picture's format" "$validate" --still still/still.jpg
  cjpeg -progressive -sample 1x1 -quality 50 <(djpeg -pnm still/still.jpg) > "$work/progressive.jpg"
  check "a progressive full-colour JPEG is refused" bash -c "! '$validate' --still '$work/progressive.jpg' >/dev/null"
else
  echo "no still/still.jpg yet"
fi

[ "$failures" -eq 0 ] && echo "data checks passed" || { echo "$failures data checks failed"; exit 1; }
