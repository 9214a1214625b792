// The printed surface of a layer's blocks. A real impression shows its making at arm's length:
// the grain of each block in its flats, strongest in large pale ones; ink that took a little
// unevenly under the baren; now and then a hairline of paper or of overlap where two blocks do
// not quite meet. The page prints each ramp's colour from the depth channel, so a fine change of
// depth within a flat prints as a change of that ink's tone; where the depth cannot show (snow,
// water) the grain goes into the overprint channel, which the page lays in the cliff ink.
//
// Every block is one ink of one layer: the flat, talus, cliff, forest, shade and snow or water
// inks each have a grain of their own, by the view's seed and the layer's place.
#include "surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "blocks.h"
#include "noise.h"
#include "salts.h"

namespace {

// The grain of the wood.
constexpr float GRAIN_LEVELS = 7.0f;     // depth levels nearer that a grain line prints a large pale flat
constexpr float LARGE_FLAT = 40;         // px from its edge at which a flat is large enough to take its full grain
constexpr float SMALL_FLAT_KEEP = 0.45f; // the share of the grain a flat keeps a few px inside its edge
constexpr float MEAN_SPACING = 9;        // px between the fine streaks' places, on average
constexpr float SPACING_JITTER = 7;      // px a fine streak's place wanders: spacings of 2 to 16 px
constexpr float STREAK_ODDS = 0.7f;      // the share of the fine streaks' places that hold one: the rest leave gaps
constexpr float FIGURE_SPACING = 38;     // px between the wide soft lines of the figure, on average
constexpr float FIGURE_JITTER = 22;      // px such a line's place wanders
constexpr float FIGURE_THIN = 4, FIGURE_WIDE = 9;  // px: the width of a figure line
constexpr float FIGURE_BEND = 2.2f;      // how much more than the fine streaks the figure bends
constexpr float MAX_TILT = 0.3f;         // radians a block's grain may lie off the horizontal
constexpr float BEND = 12;               // px the streaks bend as they run, as a plank's grain does
constexpr float BEND_ALONG = 130;        // px along the grain over which a streak bends once
constexpr float BEND_ACROSS = 50;        // px across it over which the bending changes
constexpr float KNOT_CELL = 220;         // px: the grain holds at most one knot in a cell this wide
constexpr float KNOT_ODDS = 0.35f;       // the share of cells that hold one
constexpr float KNOT_MIN = 9, KNOT_MAX = 20;  // px: a knot's radius
constexpr float KNOT_RING = 4.5f;        // px between the rings of a knot's heart
constexpr float THINNEST_LINE = 1, THICKEST_LINE = 3;  // px: the width of a fine late-wood line
constexpr float LINE_SHARE = 0.4f;       // the share of a knot's ring that is line
constexpr float DARK_KEEP = 0.2f;        // the share of the grain a dark flat (shade, forest, the nearest ground) keeps
constexpr float EDGE_FADE = 10;          // px from a flat's edge over which its grain comes up
constexpr float KEY_FADE = 16;           // px from a key line over which it does
constexpr int OVERPRINT_STEPS = 2;       // overprint levels (of 65) the grain adds on snow and water at most
constexpr float OVERPRINT_FAINTEST = 0.5f;  // the strength (of 1) a grain line needs to show in the overprint at all

// The take of the ink.
constexpr float TAKE_PATCH = 70;         // px across a patch where the ink took less
constexpr float TAKE_LEVELS = 8.0f;      // depth levels such a patch prints paler at most
constexpr float TAKE_FROM = 0.1f, TAKE_FULL = 0.45f;  // the take's noise where a patch begins and is palest

// The knife.
constexpr float KNIFE_RUN = 7;           // px: the knife recuts an outline in straight runs about this long
constexpr float KNIFE_REACH = 3;         // px from an outline that the recut reaches
constexpr float KNIFE_TOLERANCE = 1.6f;  // px a recut may move an outline; where it would move more (a thin
                                         // line, a sharp corner) the outline stays as it was cut
constexpr float NICK_ODDS = 0.05f;       // the share of the runs' corners where the knife slipped
constexpr float NICK_DEPTH = 1.4f;       // px the nick bites into the shape

// The register.
constexpr float REGISTER_CLEAR = 4;      // px from a key line that the register never shows within
constexpr float REGISTER_RUN = 60;       // px along an edge over which the register drifts
constexpr float REGISTER_SLIP = 0.25f;   // how far it must drift (of the noise's range) to show
constexpr uint8_t PAPER_GAP = 56;        // key byte of a hairline of paper between two blocks (over half the paper)
constexpr uint8_t OVERLAP = 148;         // key byte of a seam where two inks overlap, a little darker

// The block whose ink shows at a pixel: the last of the inks laid there that prints its colour.
enum blockKind : uint8_t { NONE, FLAT_BLOCK, TALUS_BLOCK, CLIFF_BLOCK, VEG_BLOCK, SHADE_BLOCK, SNOW_WATER_BLOCK, KINDS };

blockKind kindAt(const band& b, size_t o, int light) {
  using namespace block;
  auto inked = [&](channel c) { return byteOf(b.img, c, o) >= 128; };
  if (byteOf(b.img, COVERAGE, o) < 255) return NONE;
  if (inked(SNOW_WATER)) return SNOW_WATER_BLOCK;
  if (inked(SHADE[light])) return SHADE_BLOCK;
  if (inked(VEG)) return VEG_BLOCK;
  if (inked(CLIFF)) return CLIFF_BLOCK;
  if (inked(TALUS)) return TALUS_BLOCK;
  return FLAT_BLOCK;
}

// Distances in px (3-4 chamfer, capped) from every pixel to the nearest marked one.
std::vector<float> distanceTo(const std::vector<uint8_t>& marked, int W, int H, float cap) {
  const int far = static_cast<int>(cap * 3) + 4;
  std::vector<int> d(marked.size());
  for (size_t o = 0; o < d.size(); o++) d[o] = marked[o] ? 0 : far;
  auto relax = [&](int x, int y, int dx, int dy, int cost) {
    int nx = x + dx, ny = y + dy;
    if (nx < 0 || ny < 0 || nx >= W || ny >= H) return;
    int& here = d[static_cast<size_t>(y) * W + x];
    here = std::min(here, d[static_cast<size_t>(ny) * W + nx] + cost);
  };
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3), relax(x, y, -1, -1, 4), relax(x, y, 1, -1, 4);
    }
  for (int y = H - 1; y >= 0; y--)
    for (int x = W - 1; x >= 0; x--) {
      relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3), relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
    }
  std::vector<float> out(d.size());
  for (size_t o = 0; o < d.size(); o++) out[o] = std::min(cap, d[o] / 3.0f);
  return out;
}

// One block's grain: the way it runs and the seed of its streaks and knots.
struct grainBlock {
  float c, s;
  uint32_t seed;
};

grainBlock grainOf(uint32_t seed, blockKind kind) {
  uint32_t own = hashInts(kind, 0, seed + salt::GRAIN);
  float tilt = (hash01(kind, 1, own) * 2 - 1) * MAX_TILT;
  return {std::cos(tilt), std::sin(tilt), own};
}

// One family of streaks: their mean spacing, how far each wanders from its place, the share of
// places that hold one, and their widths.
struct streaks {
  float spacing, jitter, odds, thin, wide;
  int salt;
};
constexpr streaks FINE{MEAN_SPACING, SPACING_JITTER, STREAK_ODDS, THINNEST_LINE, THICKEST_LINE, 0};
constexpr streaks FIGURE{FIGURE_SPACING, FIGURE_JITTER, 1, FIGURE_THIN, FIGURE_WIDE, 10};

// Where a family's k-th streak lies across the grain, in px.
float streakAt(const streaks& f, int k, uint32_t seed) { return k * f.spacing + f.jitter * (hash01(k, 3 + f.salt, seed) - 0.5f); }

// The strength (0 .. 1) of the family's streak at w across the grain: the streak nearest below
// w (one of the two or three places whose wandering can reach it) if w lies within its width.
// Fine streaks are hard lines; a figure line comes up softly from its edges to its middle.
float streakStrength(const streaks& f, float w, uint32_t seed, bool soft) {
  int k0 = static_cast<int>(std::floor(w / f.spacing));
  float best = 0;
  for (int k = k0 - 1; k <= k0 + 2; k++) {
    if (hash01(k, 4 + f.salt, seed) >= f.odds) continue;
    float width = mixf(f.thin, f.wide, hash01(k, 5 + f.salt, seed));
    float into = streakAt(f, k, seed) - w;  // a streak lies below its place, `width` deep
    if (into < 0 || into >= width) continue;
    float strength = 0.55f + 0.45f * hash01(k, 7 + f.salt, seed);
    float profile = soft ? 1 - std::fabs(2 * into / width - 1) : 1;
    best = std::max(best, strength * std::sqrt(profile));
  }
  return best;
}

// The grain at (x, y), 0 .. 1: the hard lines of the late wood, of uneven spacing, width and
// strength, running along the block, bending as they go and parting around the odd knot, whose
// heart is cut in rings. Hard lines, not a wave: they print as a printer's grain does, and cost
// the lossless images a few edges rather than a slope at every pixel.
float grainAt(const grainBlock& g, float x, float y) {
  float u = x * g.c + y * g.s, v = y * g.c - x * g.s;
  float w = v + BEND * fbm(u / BEND_ALONG, v / BEND_ACROSS, 2, g.seed);
  // the knot of this cell, if it has one: the streaks part around it
  int ki = static_cast<int>(std::floor(u / KNOT_CELL)), kj = static_cast<int>(std::floor(v / KNOT_CELL));
  if (hash01(ki, kj, g.seed + salt::KNOT_PICK) < KNOT_ODDS) {
    float ku = (ki + 0.3f + 0.4f * hash01(ki, kj, g.seed + salt::KNOT_AT_U)) * KNOT_CELL;
    float kv = (kj + 0.3f + 0.4f * hash01(ki, kj, g.seed + salt::KNOT_AT_V)) * KNOT_CELL;
    float R = mixf(KNOT_MIN, KNOT_MAX, hash01(ki, kj, g.seed + salt::KNOT_SIZE));
    float du = u - ku, dv = v - kv, r2 = du * du + dv * dv, r = std::sqrt(r2);
    if (r < R) return r / KNOT_RING - std::floor(r / KNOT_RING) < LINE_SHARE ? 1.0f : 0.0f;
    w -= dv * R * R / (r2 + R * R) * smooth01(4 * R, 2 * R, r);
  }
  // the figure bends more than the fine streaks, so that the two cross now and then
  float wf = w + (FIGURE_BEND - 1) * BEND * fbm(u / BEND_ALONG, v / BEND_ACROSS, 2, g.seed + salt::FIGURE_WAVER);
  return std::max(streakStrength(FINE, w, g.seed, false), streakStrength(FIGURE, wf, g.seed, true));
}

// How much less ink a block took at (x, y), 0 .. 1: patches tens of px across, none on most of it.
float lessInkAt(uint32_t seed, float x, float y) {
  return smooth01(TAKE_FROM, TAKE_FULL, fbm(x / TAKE_PATCH, y / TAKE_PATCH, 2, seed));
}

// The dark inks: the shade and the forest.
bool isDark(blockKind kind) { return kind == SHADE_BLOCK || kind == VEG_BLOCK; }

// How much of its grain a block keeps: dark inks and the nearest ground show little of it.
float grainKept(blockKind kind, int tau) {
  float keep = isDark(kind) ? DARK_KEEP : 1;
  return keep * mixf(DARK_KEEP, 1, smooth01(block::NEAREST_TAU - 16.0f, block::NEAREST_TAU + 16.0f, static_cast<float>(tau)));
}

// The grain and the take laid into the depth of a flat (or its grain into the overprint on snow
// and water), kept within the band's range of depth.
void grainFlats(band& b, int W, const std::vector<uint8_t>& kind, const std::vector<float>& edge,
                const std::vector<float>& key, uint32_t seed, tauRange range) {
  using namespace block;
  grainBlock grains[KINDS];
  for (int k = 0; k < KINDS; k++) grains[k] = grainOf(seed, static_cast<blockKind>(k));
  const float span = static_cast<float>(range.high - range.low);
  const float room = std::min(1.0f, span / (GRAIN_LEVELS + TAKE_LEVELS));  // a thin band's range scales both down
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < W; x++) {
      size_t o = static_cast<size_t>(y) * W + x;
      blockKind k = static_cast<blockKind>(kind[o]);
      if (k == NONE) continue;
      float fade = smooth01(1, EDGE_FADE, edge[o]) * smooth01(2, KEY_FADE, key[o]);
      // a large flat takes its full grain, a narrow one less
      fade *= mixf(SMALL_FLAT_KEEP, 1, smooth01(EDGE_FADE, LARGE_FLAT, edge[o]));
      const float px = static_cast<float>(x), py = static_cast<float>(b.y0 + y);
      if (k == SNOW_WATER_BLOCK) {
        if (fade <= 0) continue;
        // only the stronger lines: on snow's even white every line would rule it like a hatching
        float line = std::max(0.0f, grainAt(grains[k], px, py) - OVERPRINT_FAINTEST) / (1 - OVERPRINT_FAINTEST);
        int steps = static_cast<int>(std::lround(OVERPRINT_STEPS * line * fade));
        uint8_t& over = byteOf(b.img, STRATA, o);
        over = static_cast<uint8_t>(std::min(252, over + 4 * steps));
        continue;
      }
      uint8_t& tau = byteOf(b.img, TAU, o);
      // dark inks show the grain and the take little, as the eye reads them
      const float kept = grainKept(k, tau);
      float grain = room * GRAIN_LEVELS * kept;
      float take = room * TAKE_LEVELS * kept;
      // the whole flat is moved off its range's ends by what it may print, so that its grain
      // is never clipped flat on one side
      float lowest = tau - grain, highest = tau + take, shift = 0;
      if (lowest < range.low) shift = range.low - lowest;
      else if (highest > range.high) shift = range.high - highest;
      float moved = tau + shift - std::round(grain * fade * grainAt(grains[k], px, py)) + take * fade * lessInkAt(seed + salt::INK_TAKE + k, px, py);
      tau = static_cast<uint8_t>(std::clamp(std::lround(moved), static_cast<long>(range.low), static_cast<long>(range.high)));
    }
}

// One step between two of a block's tones (no ink, a half tone, full ink) that an outline
// divides.
struct toneStep {
  uint8_t lo, hi;
  bool isLo(uint8_t v) const { return std::abs(v - lo) <= 4; }
  bool isHi(uint8_t v) const { return std::abs(v - hi) <= 4; }
  float over(uint8_t v) const { return (v - 0.5f * (lo + hi)) / (hi - lo); }  // above 0: the higher tone
};
constexpr toneStep FULL_STEP{0, 255};
constexpr toneStep HALF_STEPS[] = {{0, 128}, {128, 255}};

// How far on the step's higher side (above 0) or its lower each pixel lies, in px, out to `cap`:
// half a pixel either side of the outline, read finer from the outline's antialiased value.
std::vector<float> sideOf(const std::vector<uint8_t>& shape, int W, int H, toneStep step, float cap) {
  std::vector<uint8_t> outline(shape.size(), 0);
  auto high = [&](size_t o) { return step.over(shape[o]) >= 0; };
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      size_t o = static_cast<size_t>(y) * W + x;
      bool in = high(o);
      if (x > 0) outline[o] |= high(o - 1) != in;
      if (y > 0) outline[o] |= high(o - W) != in;
      if (x + 1 < W) outline[o] |= high(o + 1) != in;
      if (y + 1 < H) outline[o] |= high(o + W) != in;
    }
  std::vector<float> d = distanceTo(outline, W, H, cap);
  for (size_t o = 0; o < d.size(); o++) d[o] = outline[o] ? step.over(shape[o]) : (high(o) ? 1 : -1) * (d[o] + 0.5f);
  return d;
}

// Whether the block around a pixel is cut clean in the step's two tones but for the outline's
// antialiased pixels: a third tone, or an ink printed part way, is left as it is.
bool cleanAround(const std::vector<uint8_t>& shape, int W, int H, int x, int y, toneStep step) {
  for (int dy = -2; dy <= 2; dy++)
    for (int dx = -2; dx <= 2; dx++) {
      int nx = std::clamp(x + dx, 0, W - 1), ny = std::clamp(y + dy, 0, H - 1);
      uint8_t v = shape[static_cast<size_t>(ny) * W + nx];
      if (step.isLo(v) || step.isHi(v)) continue;
      if (v < step.lo || v > step.hi) return false;
      // between: only as an outline's pixel, with both tones beside it
      bool lo = false, hi = false;
      for (int e = -1; e <= 1; e += 2)
        for (size_t n : {static_cast<size_t>(ny) * W + std::clamp(nx + e, 0, W - 1),
                         static_cast<size_t>(std::clamp(ny + e, 0, H - 1)) * W + nx}) {
          lo = lo || step.isLo(shape[n]);
          hi = hi || step.isHi(shape[n]);
        }
      if (!lo || !hi) return false;
    }
  return true;
}

// A block's outlines between two of its tones recut as a knife leaves them: in straight runs
// between the corners of a grid of triangles about a run long, with the odd nick where the
// knife slipped; the same grid for every block of the layer, so that two blocks cut to one edge
// still meet along it.
void recutOutlines(band& b, int W, block::channel c, toneStep step, uint32_t seed) {
  using namespace block;
  const size_t pixels = static_cast<size_t>(W) * b.h;
  std::vector<uint8_t> shape(pixels);
  for (size_t o = 0; o < pixels; o++) shape[o] = byteOf(b.img, c, o);
  std::vector<float> side = sideOf(shape, W, b.h, step, KNIFE_RUN + KNIFE_REACH);
  auto corner = [&](int i, int j) {
    int x = std::clamp(static_cast<int>(std::lround(i * KNIFE_RUN)), 0, W - 1);
    int y = std::clamp(static_cast<int>(std::lround(j * KNIFE_RUN)), 0, b.h - 1);
    float nick = hash01(i, j, seed + salt::KNIFE_NICKS) < NICK_ODDS ? NICK_DEPTH : 0;
    return side[static_cast<size_t>(y) * W + x] - nick;
  };
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < W; x++) {
      size_t o = static_cast<size_t>(y) * W + x;
      if (std::fabs(side[o]) > KNIFE_REACH || !cleanAround(shape, W, b.h, x, y, step)) continue;
      auto cutAt = [&](float px, float py) { return faceted(px, py, KNIFE_RUN, seed + salt::KNIFE_RUNS, corner); };
      float cut = cutAt(x + 0.5f, y + 0.5f);
      if (std::fabs(cut - side[o]) > KNIFE_TOLERANCE) continue;
      // antialiased over one pixel whatever the slope of the facet
      float gx = cutAt(x + 1.0f, y + 0.5f) - cutAt(x, y + 0.5f), gy = cutAt(x + 0.5f, y + 1.0f) - cutAt(x + 0.5f, y);
      float across = std::max(std::sqrt(gx * gx + gy * gy), 0.05f);
      byteOf(b.img, c, o) = level65(mixf(step.lo, step.hi, clamp01(0.5f + cut / across)) / 255);
    }
}

// Now and then, where two blocks meet cleanly, a hairline of paper or a seam of overlap one
// pixel wide, as the register drifts along the edge; never near a key line, and no paper on the
// nearest ground nor beside a dark ink, where it would read as a scratch.
void slipRegister(band& b, int W, const std::vector<uint8_t>& kind, const std::vector<float>& key, uint32_t seed) {
  using namespace block;
  for (int y = 1; y < b.h; y++)
    for (int x = 1; x < W; x++) {
      size_t o = static_cast<size_t>(y) * W + x;
      if (kind[o] == NONE || key[o] < REGISTER_CLEAR || byteOf(b.img, KEY, o) != KEY_NEUTRAL) continue;
      bool meets = false, pale = !isDark(static_cast<blockKind>(kind[o]));
      for (size_t n : {o - 1, o - W})
        if (kind[n] != NONE && kind[n] != kind[o]) meets = true, pale = pale && !isDark(static_cast<blockKind>(kind[n]));
      if (!meets) continue;
      float drift = fbm(x / REGISTER_RUN, (b.y0 + y) / REGISTER_RUN, 2, seed + salt::REGISTER);
      // paper between two pale inks: beside a dark one it would flash like a scratch
      if (drift > REGISTER_SLIP && pale && byteOf(b.img, TAU, o) >= block::NEAREST_TAU) byteOf(b.img, KEY, o) = PAPER_GAP;
      else if (drift < -REGISTER_SLIP) byteOf(b.img, KEY, o) = OVERLAP;
    }
}

}  // namespace

void printSurface(band& b, int W, uint32_t seed, int light, tauRange range) {
  using namespace block;
  // the large shapes' outlines first: the grain and the register follow the blocks as recut
  for (channel c : {CLIFF, TALUS, SNOW_WATER}) recutOutlines(b, W, c, FULL_STEP, seed);
  // (the shade the view's hour prints: the others never show)
  recutOutlines(b, W, SHADE[light], FULL_STEP, seed);
  for (toneStep half : HALF_STEPS) recutOutlines(b, W, SHADE[light], half, seed);
  const size_t pixels = static_cast<size_t>(W) * b.h;
  std::vector<uint8_t> kind(pixels), edges(pixels, 0), keys(pixels, 0);
  for (size_t o = 0; o < pixels; o++) {
    kind[o] = kindAt(b, o, light);
    keys[o] = byteOf(b.img, KEY, o) != KEY_NEUTRAL;
  }
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < W; x++) {
      size_t o = static_cast<size_t>(y) * W + x;
      bool apart = kind[o] == NONE;
      if (x > 0) apart = apart || kind[o - 1] != kind[o];
      if (y > 0) apart = apart || kind[o - W] != kind[o];
      if (x + 1 < W) apart = apart || kind[o + 1] != kind[o];
      if (y + 1 < b.h) apart = apart || kind[o + W] != kind[o];
      edges[o] = apart;
    }
  std::vector<float> edge = distanceTo(edges, W, b.h, LARGE_FLAT), key = distanceTo(keys, W, b.h, KEY_FADE);
  grainFlats(b, W, kind, edge, key, seed, range);
  slipRegister(b, W, kind, key, seed);
}
