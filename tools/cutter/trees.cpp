// Trees as a cutter shapes them: firs on the high ground, junipers on the slickrock, planted
// over a layer's ground far to near and drawn as silhouettes that grow simpler with distance.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "layers.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float JUNIPER_MOST = 140;  // tallest a juniper may stand in block pixels, at the eye's feet
constexpr float JUNIPER_LEAST = 20;  // and the least, farther away
constexpr float SAGE_LEAST = 13;     // a sage clump's least, in the same measure: smaller, a row of dots
constexpr float NEAR_FIR_PX = 30;     // a fir this many block pixels tall stands in the foreground
constexpr int FRAMING_FIR_TIERS = 10;  // tiers of boughs on a framing fir, its spire included
// how much of the key block a living framing tree's trunk leaves unprinted along its lit edge
constexpr float TRUNK_LIT = 0.45f;
// Firs of many forms (see scene::firForms): the share of spires and of broken tops among them,
// how narrow a spire stands and how much of a broken top is gone, as fractions
constexpr float SPIRE_SHARE = 0.3f, BROKEN_SHARE = 0.14f;
constexpr float SPIRE_WIDTH = 0.68f, BROKEN_OFF = 0.22f;
// a grove's firs grow to their grove's own age: the breadth of the ground over which the age
// changes, m, and the least and most height against the usual
constexpr float GROVE_AGES = 420, YOUNGEST_GROVE = 0.5f, OLDEST_GROVE = 1.5f;
// and along a grove's edge they stand younger than in its heart: the least height there
constexpr float GROVE_EDGE = 0.6f;
// from this distance to the next, m, a fir out in the meadow, away from its grove, thins away;
// past it firs stand only in the forest's masses and along their edges, where the field of the
// forest's gaps lies between these values (the masses' edges lie about 0.12)
constexpr float LONE_NEAR = 700, LONE_FAR = 1800;
constexpr float FRINGE_FROM = 0.0f, FRINGE_TO = 0.1f;

// One tree's silhouette, in pixels from the middle of its foot. Near trees show their build (a
// fir's uneven tiers over a bare foot of trunk, a juniper's lumps of foliage on a leaning
// trunk); the farther they stand, the fewer the parts, down to a plain spire or a round blob.
struct treeShape {
  bool juniper;
  float hpx, half;
  int tiers;                 // a fir's tiers; 0 for a plain spire
  float broken;              // the fraction of a fir's height snapped off its top, a dead spike left (0: whole)
  float left[6], right[6];   // a fir's tier widths on either hand, as fractions
  int lumps;                 // a juniper's lumps of foliage
  float lx[4], ly[4], lr[4]; // their middles (x in halves, y in heights) and radii (in halves)
  float lean;                // the juniper trunk's lean, in halves over its height
  bool trunk;                // whether its lumps stand on a trunk
};

treeShape shapeTree(bool juniper, float hpx, float half, uint32_t seed, bool forms = false) {
  treeShape t{};
  t.juniper = juniper;
  t.hpx = hpx;
  t.half = half;
  auto rnd = [&](int k) { return hash01(k, 0, seed); };
  if (!juniper) {
    if (forms && hpx >= 14) {
      // a narrow spire, or an old fir whose top the wind snapped, among the full crowns
      float form = rnd(60);
      if (form < SPIRE_SHARE) t.half *= SPIRE_WIDTH;
      else if (form < SPIRE_SHARE + BROKEN_SHARE) t.broken = BROKEN_OFF * (0.6f + 0.8f * rnd(61));
    }
    t.tiers = hpx < 14 ? 0 : (hpx < 30 ? 3 : (hpx < 70 ? 4 : 6));
    for (int k = 0; k < 6; k++) {
      t.left[k] = 0.8f + 0.35f * rnd(k);
      t.right[k] = 0.8f + 0.35f * rnd(k + 10);
    }
    return t;
  }
  // a juniper is broader than it is tall: a spread of uneven lumps low on a short, leaning trunk,
  // never one ball on a stick
  t.lumps = hpx < 40 ? 3 : 4;
  t.trunk = true;
  t.lean = 0.6f * (rnd(20) - 0.5f);
  for (int k = 0; k < t.lumps; k++) {
    float across = (k + 0.5f) / t.lumps - 0.5f;
    t.lx[k] = 1.1f * across + 0.2f * (rnd(30 + k) - 0.5f) + t.lean * 0.6f;
    t.ly[k] = 0.5f + 0.3f * rnd(40 + k) - 0.25f * std::fabs(across);
    t.lr[k] = 0.32f + 0.22f * rnd(50 + k);
  }
  return t;
}

// A clump of sage: a few low lumps side by side on the ground, wider than high, no trunk.
treeShape shapeSage(float hpx, float half, uint32_t seed) {
  treeShape t{};
  t.juniper = true;
  t.hpx = hpx;
  t.half = half;
  auto rnd = [&](int k) { return hash01(k, 0, seed); };
  t.lumps = hpx < 8 ? 2 : (rnd(1) < 0.5f ? 3 : 4);
  for (int k = 0; k < t.lumps; k++) {
    float across = (k + 0.5f) / t.lumps - 0.5f;
    t.lx[k] = 1.2f * across + 0.25f * (rnd(30 + k) - 0.5f);
    t.ly[k] = 0.35f + 0.2f * rnd(40 + k) - 0.2f * std::fabs(across);
    t.lr[k] = (0.5f + 0.3f * rnd(50 + k)) / t.lumps * 2;
  }
  return t;
}

// How much of pixel (dx right of the foot's middle, v up from foot 0 to tip 1) the tree covers.
float treeCover(const treeShape& t, float dx, float v) {
  const float hpx = t.hpx, half = t.half;
  float y = v * hpx;  // pixels above the foot
  if (!t.juniper) {
    float crownFoot = t.tiers >= 4 ? 0.1f : 0.0f;
    // the bare foot of the trunk, under the lowest tier: carried up the crown it would stand out
    // as a post over the narrow tiers of a tall fir's spire
    float trunk = crownFoot > 0 ? clamp01(std::max(0.8f, 0.04f * hpx) - std::fabs(dx) + 0.5f) * clamp01(y + 0.8f) *
                                      clamp01((crownFoot + 0.15f - v) * hpx + 0.5f)
                                : 0;
    float c = (v - crownFoot) / (1 - crownFoot);
    if (t.broken > 0 && v > 1 - t.broken) {
      // above the break only the dead spike of its leader, bare and thin
      float spike = clamp01(std::max(0.6f, 0.02f * hpx) * (1 - c) - std::fabs(dx) + 0.5f) *
                    clamp01((1 - 0.4f * t.broken - v) * hpx + 0.5f);
      return std::max(trunk, spike);
    }
    if (c < 0) return trunk;
    float w;
    if (t.tiers == 0) {
      w = half * (1 - c);
    } else {
      float at = c * t.tiers;
      int k = std::min(static_cast<int>(at), t.tiers - 1);
      float tier = at - k;  // 0 at a tier's lowest, widest row
      float side = dx < 0 ? t.left[k] : t.right[k];
      w = half * (1 - c) * side * (0.68f + 0.38f * (1 - tier) * (1 - tier));
    }
    float crown = clamp01(w - std::fabs(dx) + 0.5f) * clamp01((1 - v) * hpx + 0.5f) * clamp01(y + 0.8f);
    return std::max(crown, trunk);
  }
  float best = -1e9f;
  for (int k = 0; k < t.lumps; k++) {
    float ex = dx - t.lx[k] * half, ey = (v - t.ly[k]) * hpx;
    float r = t.lr[k] * half;
    float ry = t.lumps == 1 ? 0.5f * hpx : r * 0.8f;  // lumps a little flattened
    float d = (1 - std::sqrt((ex / r) * (ex / r) + (ey / ry) * (ey / ry))) * std::min(r, ry);
    best = std::max(best, d);
  }
  float cover = clamp01(best + 0.5f);
  if (t.trunk && t.lumps > 1 && v < 0.5f) {
    float mid = t.lean * half * v * 2;
    cover = std::max(cover, clamp01(std::max(0.8f, 0.05f * hpx) - std::fabs(dx - mid) + 0.5f) * clamp01(y + 0.8f));
  }
  return cover;
}

// The big tree that grows from a near ledge into the sky, framing the print as the twisted
// junipers on slickrock and the firs on a granite crag do in a printmaker's foreground: drawn
// as limbs (tapered strokes) and masses of foliage, in block pixels up from its root.
struct limb {
  float ax, ay, bx, by, ra, rb;  // from (a) to (b), its radius at either end
};
struct foliage {
  float x, y, rx, ry;  // a mass of foliage: its middle and half sizes
  uint32_t seed;
};
struct framingTree {
  std::vector<limb> limbs;
  std::vector<foliage> masses;
  bool bare = false;  // dead wood, no foliage: it prints in the ground's own ink, not the trees'
};

// A limb that sets out from (x, y) at angle `turn` from upright (toward +x), in `parts`
// segments that wander as a wind-worn trunk does; returns where it ends.
void growLimb(framingTree& t, float& x, float& y, float& turn, float length, float r0, float r1, int parts,
              float wander, uint32_t seed) {
  for (int k = 0; k < parts; k++) {
    // the limb twists one way then back, as a juniper's does, never straight
    turn += wander * (hash01(k, 1, seed) - 0.5f) + (k % 2 ? 0.5f : -0.5f) * wander * 0.6f;
    float seg = length / parts * (0.8f + 0.4f * hash01(k, 2, seed));
    float nx = x + seg * std::sin(turn), ny = y + seg * std::cos(turn);
    t.limbs.push_back({x, y, nx, ny, mixf(r0, r1, static_cast<float>(k) / parts), mixf(r0, r1, (k + 1.0f) / parts)});
    x = nx;
    y = ny;
  }
}

// A pad of juniper or pine foliage as a cutter cuts it: two or three flat slabs stacked one
// over another, each smaller and set a little downwind of the one under it, flat beneath and
// tufted along its top, so that the pad reads as layered needles rather than one round puff.
constexpr float PAD_FLAT = 0.42f;  // a slab's height against its breadth
constexpr float PAD_LOBES = 3.5f;  // half the number of lobes round a slab's outline
// how far above the sun's side the light on a canyon tree's pads comes from (of the lit edge's
// reach): the top of each slab lit as a plane, its underside in shade
constexpr float PAD_TOP_LIT = 1.1f;
// how far above a pad (of the same reach) the high sun stands: the slabs under it in its shade
constexpr float PAD_UNDER_SHADE = 3.0f;
// (stretch: how much broader than the usual its slabs are drawn out, a wind-flagged crown's long)
void addPad(framingTree& t, float x, float y, float size, float wind, uint32_t seed, float stretch = 1) {
  int slabs = 3 + static_cast<int>(hash01(0, 1, seed) * 1.99f);
  for (int k = 0; k < slabs; k++) {
    float f = static_cast<float>(k) / slabs;
    float rx = size * stretch * (1.25f - 0.45f * f) * (0.65f + 0.7f * hash01(k, 2, seed));
    // (staggered: each slab to one side of the one under it, in turn, drifting downwind)
    float ox = wind * size * stretch * 0.5f * f + size * (k % 2 ? 0.45f : -0.35f) * (0.5f + hash01(k, 3, seed)) * (k > 0);
    t.masses.push_back({x + ox, y + size * 0.42f * f, rx, rx * PAD_FLAT, seed + salt::PAD_SLABS + 7 * k});
  }
}

// How each form of tree grows (see framingForm), as fractions of its height H and angles in
// radians from upright, toward the view where positive.
struct habit {
  float lean;            // the trunk's lean out over the view
  float trunk;           // the trunk's length before it forks
  float girth;           // the trunk's radius at its root
  float wander;          // how far it twists as it grows
  int stems;             // 1, or 2 for a trunk split from its root
  float stemsApart;      // the angle between two stems
  int limbsLeast, limbsMost;
  float spreadBack, spreadOut;  // the angles its limbs set out at, back over the rock and out over the view
  float limbLength;      // the longest limb's length
  float pad;             // a pad's half breadth
  float wind;            // how far its pads are swept toward the view (negative: back over the rock)
  int tiers;             // boughs in tiers up the trunk's upper part rather than limbs from its fork (0: none)
  bool deadLimb;         // a bare, silvered limb among the living ones
  float tiersFrom;       // of a tiered trunk, how high its lowest boughs stand
  float stretch;         // how far its pads are drawn out along the wind, against a round pad's breadth
  float tufts;           // the share of its limbs that bear lesser pads along them as well as at their ends
};

habit habitOf(framingForm form) {
  switch (form) {
    case framingForm::spreading:  // low and broad, wider than tall: a short leaning trunk, long limbs fanned flat
      return {0.5f, 0.16f, 0.09f, 0.9f, 1, 0, 5, 6, -1.5f, 1.65f, 0.55f, 0.08f, 0.4f, 0, true, 0, 1.5f, 0.6f};
    case framingForm::split:  // two heavy stems forked from the root in a V, a torn crown of many small tufts
      return {0.15f, 0.5f, 0.085f, 0.8f, 2, 1.0f, 6, 7, -1.0f, 1.2f, 0.3f, 0.075f, 0.2f, 0, true, 0, 0.9f, 1.0f};
    case framingForm::windswept:  // a thick twisted trunk leaning far out, its crown one long mass flagged to the drop
      return {0.7f, 0.42f, 0.085f, 0.9f, 1, 0, 4, 5, 1.0f, 1.7f, 0.42f, 0.06f, 1.4f, 0, false, 0, 1.9f, 0};
    case framingForm::pinyon:  // a dense rounded dome of crown close over a short trunk
      return {0.08f, 0.2f, 0.08f, 0.4f, 1, 0, 6, 7, -1.2f, 1.2f, 0.15f, 0.13f, 0.05f, 0, false, 0, 1.0f, 0.5f};
    case framingForm::ponderosa:  // a tall straight trunk, sparse tiers of boughs high up it
      return {0.04f, 0.95f, 0.045f, 0.15f, 1, 0, 0, 0, 0, 0, 0, 0.09f, 0.1f, 4, false, 0.62f, 1.2f, 0};
  }
  return habitOf(framingForm::spreading);
}

// The draws a canyon tree's stem is shaped with, each the second argument of hash01 at the stem's
// own seed, one purpose each (first by its tier k, then by its limb b). Where a stem forks
// back over the rock (hand -1) or out over the view (hand +1), each hand draws apart.
enum canyonTreeDraw : int {
  TIER_REACH = 1, TIER_BROKEN_BACK = 2, TIER_BROKEN_OUT = 3, BOUGH_TURN_BACK = 4, BOUGH_TURN_OUT = 5,
  BOUGH_LENGTH_BACK = 6, BOUGH_LENGTH_OUT = 7, TRUNK_PAD = 8,
  LIMB_COUNT = 9, LIMB_ALONG = 10, LIMB_LENGTH = 11, PAD_SIZE = 12, LESSER_PAD = 13,
};

// A framing tree of canyon country, its form from its view (see habit), its details from its
// seed: a dark trunk twisting out over the view (dir: +1 toward +x), a bare root clinging along
// the rock, limbs forking from its top or boughs in tiers up it, each bearing a layered pad.
framingTree shapeCanyonTree(float H, float dir, uint32_t seed, framingForm form) {
  const habit h = habitOf(form);
  framingTree t;
  auto rnd = [&](int k) { return hash01(k, 17, seed); };  // the tree's own draws (its lean, its dead limb)
  float wind = dir * h.wind;
  // a bare root clinging along the rock
  float rx = 0, ry = 0, rt = -dir * 1.5f;
  growLimb(t, rx, ry, rt, H * 0.13f, H * h.girth * 0.6f, H * 0.012f, 2, 0.5f, seed + salt::ROOT);
  for (int stem = 0; stem < h.stems; stem++) {
    float x = 0, y = 0;
    float turn = dir * (h.lean + 0.2f * (rnd(0) - 0.5f)) + (h.stems > 1 ? (stem - 0.5f) * h.stemsApart : 0);
    uint32_t own = seed + salt::STEMS_APART * stem;
    // this stem's draws, one purpose each (what), by the tier or limb it is drawn for
    auto draw = [&](canyonTreeDraw what, int index) { return hash01(index, what, own); };
    float length = H * h.trunk * (stem ? 0.8f : 1.0f);
    const size_t trunkFrom = t.limbs.size();
    growLimb(t, x, y, turn, length, H * h.girth * (stem ? 0.8f : 1.0f), H * h.girth * 0.55f, 4, h.wander, own);
    // boughs in tiers up the trunk's upper part, each short and drooping a little, with its pad
    for (int k = 0; k < h.tiers; k++) {
      float v = h.tiersFrom + (1 - h.tiersFrom) * (k + 0.5f) / h.tiers;
      // (where along the trunk's four segments the tier stands)
      float seg = std::min(v * 4, 3.999f);
      const limb at = t.limbs[trunkFrom + static_cast<int>(seg)];
      float bx = mixf(at.ax, at.bx, seg - std::floor(seg)), by = mixf(at.ay, at.by, seg - std::floor(seg));
      float reach = H * (0.14f + 0.1f * draw(TIER_REACH, k)) * (1.2f - 0.6f * v);
      for (int hand = -1; hand <= 1; hand += 2) {
        if (draw(hand < 0 ? TIER_BROKEN_BACK : TIER_BROKEN_OUT, k) < 0.2f) continue;  // a tier broken on one hand
        float px = bx, py = by, pt = hand * (1.35f + 0.3f * draw(hand < 0 ? BOUGH_TURN_BACK : BOUGH_TURN_OUT, k));
        float bough = reach * (0.7f + 0.5f * draw(hand < 0 ? BOUGH_LENGTH_BACK : BOUGH_LENGTH_OUT, k));
        growLimb(t, px, py, pt, bough, H * 0.018f, H * 0.008f, 2, 0.4f,
                 own + salt::TIER_BOUGHS + 2 * k + hand);
        addPad(t, px - hand * reach * 0.2f, py, H * h.pad * (1.1f - 0.4f * v), wind, own + salt::TIER_PADS + 5 * k + hand,
               h.stretch);
      }
      // and now and then a pad over the trunk itself, the crown open between them, its boughs
      // and trunk showing through
      if (draw(TRUNK_PAD, k) < 0.45f) addPad(t, bx, by + H * 0.02f, H * h.pad * 0.7f, wind, own + salt::TRUNK_PADS + k, h.stretch);
    }
    // limbs forking from the trunk's top, each its own length, each ending in a pad
    int limbs = h.limbsLeast + static_cast<int>(draw(LIMB_COUNT, 0) * (h.limbsMost - h.limbsLeast + 0.99f));
    for (int b = 0; b < limbs; b++) {
      float along = (b + 0.2f + 0.6f * draw(LIMB_ALONG, b)) / limbs;
      float bx = x, by = y, bt = dir * mixf(h.spreadBack, h.spreadOut, along);
      float len = H * h.limbLength * (0.45f + 0.55f * draw(LIMB_LENGTH, b));
      growLimb(t, bx, by, bt, len, H * h.girth * 0.5f, H * 0.012f, 3, 0.8f, own + salt::STEM_LIMBS + b);
      addPad(t, bx, by, H * h.pad * (0.75f + 0.5f * draw(PAD_SIZE, b)), wind, own + salt::LIMB_PADS + 9 * b, h.stretch);
      if (draw(LESSER_PAD, b) < h.tufts) {
        // a lesser pad part way along the limb
        const limb mid = t.limbs[t.limbs.size() - 2];
        addPad(t, mid.ax, mid.ay, H * h.pad * 0.6f, wind, own + salt::LESSER_PADS + b, h.stretch);
      }
    }
    // a crown over the trunk's top
    addPad(t, x, y + H * 0.03f, H * h.pad * (h.tiers ? 0.7f : 0.9f), wind, own + salt::CROWN_PAD, h.stretch);
  }
  if (h.deadLimb) {
    // a dead limb, bare and silvered, from low on the trunk
    const limb from = t.limbs[3];
    float sx = from.bx, sy = from.by, st = -dir * (0.3f + 0.6f * rnd(5));
    growLimb(t, sx, sy, st, H * (0.2f + 0.15f * rnd(6)), H * 0.02f, H * 0.004f, 3, 0.7f, seed + salt::DEAD_SNAG);
  }
  return t;
}

// A dead juniper's snag, weathered bare: a short, thick trunk twisting up from its split root
// into three or four heavy limbs that wander as the wind bent them, each forking once into short
// tines with blunt, broken ends; one limb snapped off short. Against the sky it is all outline,
// so its limbs spread wide and unevenly, leaning out over the view (dir).
framingTree shapeSnag(float H, float dir, uint32_t seed) {
  framingTree t;
  t.bare = true;
  auto rnd = [&](int k) { return hash01(k, 23, seed); };
  float x = 0, y = 0, turn = dir * (0.25f + 0.35f * rnd(0));
  growLimb(t, x, y, turn, H * (0.25f + 0.1f * rnd(1)), H * 0.06f, H * 0.04f, 4, 1.0f, seed);
  // its root splits over the rock, one strand of it peeled back and dead
  float rx = 0, ry = 0, rt = -dir * 1.4f;
  growLimb(t, rx, ry, rt, H * 0.18f, H * 0.04f, H * 0.012f, 2, 0.4f, seed + salt::ROOT);
  const int limbs = 3 + static_cast<int>(rnd(2) * 1.99f);
  const int snapped = static_cast<int>(rnd(5) * limbs);
  for (int b = 0; b < limbs; b++) {
    float along = (b + 0.3f + 0.4f * rnd(10 + b)) / limbs;
    float bx = x, by = y, bt = dir * mixf(-1.0f, 1.6f, along);
    uint32_t own = seed + salt::SNAG_LIMBS + static_cast<uint32_t>(b) * 7;
    float length = H * (0.35f + 0.25f * rnd(20 + b)) * (b == snapped ? 0.35f : 1.0f);
    growLimb(t, bx, by, bt, length, H * 0.035f, H * 0.018f, 4, 1.3f, own);
    if (b == snapped) continue;  // its end stays blunt
    // the tines: two or three short, thin ends, none drawn to a point
    int tines = 2 + static_cast<int>(hash01(b, 3, own) * 1.99f);
    for (int k = 0; k < tines; k++) {
      float tx = bx, ty = by, tt = bt + (k - 0.5f * (tines - 1)) * (0.6f + 0.3f * hash01(b, 4 + k, own));
      growLimb(t, tx, ty, tt, length * (0.3f + 0.3f * hash01(b, 8 + k, own)), H * 0.014f, H * 0.006f, 2, 0.8f,
               own + salt::TINES + k);
    }
  }
  return t;
}

// A fir of the high crags: a trunk standing nearly upright, its boughs in tiers that stand
// apart, each a broad drooping skirt wider on one hand or the other, the trunk showing between
// them, shortening to a narrow spire; a smaller one beside it.
framingTree shapeFirs(float H, float dir, uint32_t seed) {
  framingTree t;
  for (int tree = 0; tree < 2; tree++) {
    float h = tree == 0 ? H : H * 0.55f;
    float x0 = tree == 0 ? 0 : -dir * H * 0.22f;
    float x = x0, y = 0, turn = dir * 0.06f;
    growLimb(t, x, y, turn, h, h * 0.025f, h * 0.007f, 4, 0.12f, seed + salt::FIR_TRUNKS + tree);
    const int tiers = tree == 0 ? FRAMING_FIR_TIERS : FRAMING_FIR_TIERS - 3;
    for (int k = 0; k < tiers; k++) {
      // the tiers closer together toward the spire, as a fir's whorls are
      float v = 0.16f + 0.8f * std::pow(static_cast<float>(k) / (tiers - 1), 0.8f);
      float spread = h * 0.2f * std::pow(1 - v, 0.9f) + h * 0.012f;
      // along the trunk as it grew, the last tier at its tip
      float tx = x0 + (x - x0) * v, ty = y * v;
      // the tier's own depth: thin on the old fir, so that gaps show; the young one beside it
      // stands dense, its tiers overlapping, never a pole hung with discs
      float gap = (1 - v) * h * (tree == 0 ? 0.8f : 1.5f) / tiers;
      for (int hand = -1; hand <= 1; hand += 2) {
        float grown = hash01(k, hand + tree * 5, seed + salt::FIR_BOUGHS);
        float reach = spread * (grown < 0.15f ? 0.5f : 0.75f + 0.5f * grown);
        // a bough droops from the trunk to its tip: a mass by the trunk, and a thinner one lower
        // out along it
        uint32_t own = seed + salt::FIR_BOUGH_OWN + 3 * k + hand + 17 * tree;
        t.masses.push_back({tx + hand * reach * 0.3f, ty - gap * 0.15f, reach * 0.38f, h * 0.01f + gap * 0.42f, own});
        t.masses.push_back({tx + hand * reach * 0.72f, ty - gap * 0.3f - reach * 0.22f, reach * 0.34f,
                            h * 0.008f + gap * 0.26f, own + salt::FIR_OUTER_BOUGH});
      }
    }
  }
  return t;
}

// Signed distance in block pixels from (px, py) to a tree's wood, its limbs and trunk:
// negative inside.
float woodDistance(const framingTree& t, float px, float py) {
  float d = 1e9f;
  for (const limb& l : t.limbs) {
    float dx = l.bx - l.ax, dy = l.by - l.ay, len2 = dx * dx + dy * dy + 1e-6f;
    float u = std::clamp(((px - l.ax) * dx + (py - l.ay) * dy) / len2, 0.0f, 1.0f);
    float ex = px - l.ax - u * dx, ey = py - l.ay - u * dy;
    d = std::min(d, std::sqrt(ex * ex + ey * ey) - mixf(l.ra, l.rb, u));
  }
  return d;
}

// And to its foliage: each mass flat beneath, tufted along its top.
float foliageDistance(const framingTree& t, float px, float py) {
  float d = 1e9f;
  for (const foliage& m : t.masses) {
    float ex = (px - m.x) / m.rx, ey = (py - m.y) / m.ry;
    // (its underside nearly straight: a slab of needles, not a puff)
    if (ey < 0) ey *= 1.6f;
    float r = std::sqrt(ex * ex + ey * ey);
    // its outline in rounded lobes, as a knife scallops a clump of needles: bold along the top,
    // shallow beneath
    float ang = std::atan2(ey, ex);
    float lobes = std::fabs(std::sin(ang * PAD_LOBES + static_cast<float>(m.seed % 7)));
    float ragged = 1 + 0.1f * gradientNoise(std::cos(ang) * 1.6f, std::sin(ang) * 1.6f, m.seed) +
                   (ey > 0 ? 0.16f : 0.05f) * (lobes - 0.5f);
    d = std::min(d, (r - ragged) * std::min(m.rx, m.ry));
  }
  return d;
}

float treeDistance(const framingTree& t, float px, float py) { return std::min(woodDistance(t, px, py), foliageDistance(t, px, py)); }

// Draws the framing tree of the print's first near ledge, where that lies in distances
// zA .. zB: rooted on the ledge's outline where it stands high, leaning out over the view, dark
// and key-lined.
void plantFramingTrees(const scene& s, const camera& cam, const layerHits& L, int y0, int rows, float zA, float zB,
                       treeMarks& t) {
  const int W = cam.W;
  const float frameTop = (cam.H - cam.VH) * 0.5f, sideAngle = cam.VW * 0.5f / cam.f;
  // one tree to a print, on its first ledge: two would stand as a pair of props
  if (s.ledges.empty()) return;
  const ledge& l = s.ledges[0];
  if (l.zFront < zA || l.zFront > zB) return;
  float outer = std::min(l.outer, sideAngle * 0.92f);
  float a = l.inner + 0.55f * (outer - l.inner);
  int col = std::clamp(static_cast<int>(cam.vpx + l.side * a * cam.f), 0, W - 1);
  float rootY = L.top[SUB / 2][col];
  if (rootY >= cam.H - 1) return;
  uint32_t seed = s.seed + (l.side > 0 ? salt::FRAMING_TREE_RIGHT : salt::FRAMING_TREE_LEFT);
  bool upright = cam.H > cam.W;
  // each view's tree its own height
  float H = cam.VH * (upright ? 0.24f : 0.42f) * (0.8f + 0.35f * hash01(3, 3, seed)) * s.treeSize;
  H = std::min(H, rootY - frameTop - 0.1f * cam.VH);  // its crown well clear of the frame's top
  if (H < 40) return;
  rootY += 0.04f * H;  // rooted in a crack below the outline, not balanced on it
  framingTree tree = !s.canyon ? shapeFirs(H, -l.side, seed)
                     : s.snag  ? shapeSnag(H, -l.side, seed)
                               : shapeCanyonTree(H, -l.side, seed, s.tree);
  float x0 = 1e9f, x1 = -1e9f, yTop = 0;
  for (const limb& b : tree.limbs) {
    x0 = std::min({x0, b.ax - b.ra, b.bx - b.rb});
    x1 = std::max({x1, b.ax + b.ra, b.bx + b.rb});
    yTop = std::max({yTop, b.ay + b.ra, b.by + b.rb});
  }
  for (const foliage& m : tree.masses) {
    x0 = std::min(x0, m.x - 1.3f * m.rx);
    x1 = std::max(x1, m.x + 1.3f * m.rx);
    yTop = std::max(yTop, m.y + 1.3f * m.ry);
  }
  const float keyW = 2.8f;
  int xa = std::max(0, static_cast<int>(col + x0) - 2), xb = std::min(W - 1, static_cast<int>(col + x1) + 2);
  int ya = std::max(y0, static_cast<int>(rootY - yTop) - 2), yb = std::min(y0 + rows - 1, static_cast<int>(rootY + 0.3f * H));
  for (int y = ya; y <= yb; y++)
    for (int x = xa; x <= xb; x++) {
      float px = x + 0.5f - col, py = rootY - (y + 0.5f);
      float dWood = woodDistance(tree, px, py), dLeaves = foliageDistance(tree, px, py);
      float d = std::min(dWood, dLeaves);
      float inside = clamp01(0.5f - d);
      if (inside <= 0) continue;
      size_t o = static_cast<size_t>(y - y0) * W + x;
      // a crescent lit along the edge toward the low sun (from +x at dawn, -x at dusk), the
      // rest of the tree in shade
      // (a canyon tree's pads take the light more from above: each slab's top a lit plane
      // where the slab over it leaves it open to the sky)
      const float reach = 0.05f * H, rise = s.canyon ? PAD_TOP_LIT : 0.4f;
      float litDawn = clamp01(0.5f + treeDistance(tree, px + reach, py + rise * reach));
      float litDusk = clamp01(0.5f + treeDistance(tree, px - reach, py + rise * reach));
      t.z[o] = std::min(t.z[o], l.zFront);
      t.cover[o] = std::max(t.cover[o], inside);
      // the wood where it stands in front of the foliage or clear of it: a living tree's trunk
      // and limbs are cut in the key block, dark through, a thin edge lit toward the sun
      float wood = tree.bare ? inside : clamp01(0.5f - dWood) * clamp01(dLeaves + 1.5f);
      float leaves = tree.bare ? 0 : clamp01(0.5f - dLeaves) * (1 - wood);
      t.wood[o] = std::max(t.wood[o], wood);
      t.veg[o] = std::max(t.veg[o], leaves);
      t.shadeLeft[o] = 1 - litDawn;
      t.shadeRight[o] = 1 - litDusk;
      if (s.canyon && !tree.bare) t.shadeTop[o] = leaves * (1 - clamp01(0.5f + treeDistance(tree, px, py + PAD_UNDER_SHADE * reach)));
      float outline = inside * clamp01(d + keyW + 0.5f);
      float trunk = tree.bare ? 0 : wood * (1 - TRUNK_LIT * std::max(litDawn, litDusk));
      t.key[o] = std::max({t.key[o], outline, trunk});
    }
}

}  // namespace

void plantTrees(const scene& s, const camera& cam, const layerHits& L, int y0, int rows, float zA, float zB,
                treeMarks& t) {
  const int W = cam.W;
  // (sage stands thick, clump by clump)
  const float spacing = s.scrub.sage ? 7.0f : (s.canyon ? 22.0f : 10.0f);
  const float tall = s.canyon ? 3.5f : 15.0f;
  // far to near, so nearer trees stand in front
  int jFirst = static_cast<int>(std::floor(zA / spacing)), jLast = static_cast<int>(std::ceil(zB / spacing));
  for (int j = jLast; j >= jFirst; j--) {
    float zc = j * spacing;
    if (zc < zA || zc > zB || zc < 1) continue;
    float px = tall * cam.f / zc;
    // far junipers would print as lone dots along the rims: a cutter leaves them out
    if (px < (s.canyon ? (s.scrub.sage ? SAGE_LEAST : JUNIPER_LEAST) : 8.0f) || (s.canyon && px > JUNIPER_MOST)) continue;
    float halfSpan = zc * (cam.W * 0.5f + SHIFT_REACH) / cam.f;
    int iFirst = static_cast<int>(std::floor((s.eyeX - halfSpan) / spacing));
    int iLast = static_cast<int>(std::ceil((s.eyeX + halfSpan) / spacing));
    for (int i = iFirst; i <= iLast; i++) {
      float tx = (i + hash01(i, j, s.seed + salt::TREE_AT_X)) * spacing;
      float tz = (j + hash01(i, j, s.seed + salt::TREE_AT_Z)) * spacing;
      if (tz < zA || tz > zB) continue;
      float foot = tz / cam.f;
      bool wet = false;
      float th = groundAt(s, tx, tz, foot, &wet);
      if (wet) continue;
      float gx = groundAt(s, tx + 3, tz, foot) - groundAt(s, tx - 3, tz, foot);
      float gz = groundAt(s, tx, tz + 3, foot) - groundAt(s, tx, tz - 3, foot);
      float slope = std::atan(std::sqrt(gx * gx + gz * gz) / 6) * DEG;
      float density, grove = 1;
      if (s.canyon) {
        // where boulders lie, junipers grow among them a little thicker
        float patch = s.sculpted ? smooth01(-0.3f, 0.1f, fbm(tx / 300, tz / 300, 2, s.seed + salt::JUNIPER_PATCHES))
                                 : smooth01(0.0f, 0.3f, fbm(tx / 300, tz / 300, 2, s.seed + salt::JUNIPER_PATCHES));
        // sage grows in bands across the plain, thick in them and scarce between
        if (s.scrub.sage) patch = 1.8f * smooth01(-0.05f, 0.25f, sageBands(s, tx, tz));
        // and none in a wash's sandy bed, where the floods run
        density = (s.sculpted ? 0.32f : 0.22f) * smooth01(14, 8, slope) * patch * (1 - washAt(s, tx, tz));
      } else {
        float line = s.alpine.treeline + 120 * fbm(tx / 600, tz / 600, 3, s.seed + salt::TREELINE);
        // (the firs stand a little steeper than the forest's mass is drawn, and open into the
        // same meadows)
        float gaps = fbm(tx / 500, tz / 500, 3, s.seed + salt::FOREST_GAPS);
        density = smooth01(line + 20, line - 60, th) * smooth01(s.alpine.forestSteep + 12, s.alpine.forestSteep + 4, slope) *
                  smooth01(-0.25f + s.alpine.forestGaps, 0.05f + s.alpine.forestGaps, gaps);
        // where the eye stands the forest opens into a meadow: a few firs at full size, the
        // lit ground between them
        density *= mixf(0.16f, 1, smooth01(500, 1600, tz));
        // where groves gather near the eye, their firs stand close in them
        if (s.alpine.groves > 0) {
          grove = groveAt(s, tx, tz);
          density = std::min(1.0f, density * grove * mixf(4.5f, 1, smooth01(500, 1600, tz)));
        }
        // out in the meadow, away from the forest's masses, the farther firs thin away: far off
        // a fir stands in a grove or at its edge, never scattered over the meadow as a carpet
        if (s.alpine.firForms) density *= mixf(1, smooth01(FRINGE_FROM, FRINGE_TO, gaps), smooth01(LONE_NEAR, LONE_FAR, tz));
      }
      float sx = cam.vpx + cam.f * (tx - s.eyeX) / tz;
      float base = rowOf(s, cam, th, tz) + 1;
      // a small tree on a crest against what lies behind stands as a lollipop on the skyline:
      // a cutter leaves it out
      int col = std::clamp(static_cast<int>(sx), 0, W - 1);
      if (s.canyon && base - L.top[SUB / 2][col] < 0.6f * px + 4) continue;
      // junipers at foreground scale stand few and apart, and to the sides of the motif
      // (sage lies low, and may stand before the motif too)
      if (s.canyon && px > 18) density *= s.scrub.sage ? 0.6f : 0.5f * smooth01(0.12f, 0.3f, std::fabs(sx - cam.vpx) / cam.W);
      // near firs stand aside from the print's middle where the scene keeps it open onto its motif
      if (!s.canyon && px > NEAR_FIR_PX) density *= mixf(s.alpine.nearMiddle, 1, smooth01(0.1f, 0.3f, std::fabs(sx - cam.vpx) / cam.W));
      if (hash01(i, j, s.seed + salt::TREE_PICK) >= density) continue;
      // of several sizes: most middling, a few young and a few old and tall
      float grown = hash01(i, j, s.seed + salt::TREE_GROWN);
      float height = tall * (0.5f + 0.75f * grown + 0.45f * grown * grown * grown);
      if (!s.canyon) height *= mixf(s.alpine.nearFirs, 1, smooth01(300, 2000, tz));
      // each grove of its own age, its young firs along its edge
      if (s.alpine.firForms)
        height *= mixf(YOUNGEST_GROVE, OLDEST_GROVE, smooth01(-0.35f, 0.35f, fbm(tx / GROVE_AGES, tz / GROVE_AGES, 2, s.seed + salt::GROVE_AGE))) *
                  mixf(GROVE_EDGE, 1, grove);
      float hpx = height * cam.f / tz;
      float half = hpx * (s.canyon ? 0.55f : 0.26f);
      if (s.scrub.sage) hpx *= 0.4f, half = hpx * (1.1f + 0.6f * hash01(i, j, s.seed + salt::SAGE_SPREAD));
      treeShape shape = s.scrub.sage ? shapeSage(hpx, half, hashInts(i, j, s.seed + salt::TREE_SHAPE))
                                     : shapeTree(s.canyon, hpx, half, hashInts(i, j, s.seed + salt::TREE_SHAPE), s.alpine.firForms);
      int xa = std::max(0, static_cast<int>(sx - half - 2)), xb = std::min(W - 1, static_cast<int>(sx + half + 2));
      int ya = std::max(y0, static_cast<int>(base - hpx - 2)), yb = std::min(y0 + rows - 1, static_cast<int>(base + 1));
      for (int y = ya; y <= yb; y++)
        for (int x = xa; x <= xb; x++) {
          size_t k = static_cast<size_t>(y) * W + x;
          if (L.filled[k] && L.z[k] < tz * 0.985f) continue;  // nearer ground hides it
          float v = (base - (y + 0.5f)) / hpx;                  // 0 at the foot, 1 at the tip
          float dx = x + 0.5f - sx;
          float inside = treeCover(shape, dx, v);
          if (inside <= 0) continue;
          size_t o = static_cast<size_t>(y - y0) * W + x;
          if (inside > t.cover[o] || t.z[o] > tz) {
            t.z[o] = tz;
            t.shadeLeft[o] = dx < 0 ? 1.0f : 0.0f;
            t.shadeRight[o] = dx > 0 ? 1.0f : 0.0f;
          }
          t.cover[o] = std::max(t.cover[o], inside);
          t.veg[o] = std::max(t.veg[o], inside);
        }
    }
  }
  plantFramingTrees(s, cam, L, y0, rows, zA, zB, t);
}

treeMarks emptyTreeMarks(size_t pixels) {
  treeMarks t;
  for (auto* v : {&t.veg, &t.wood, &t.cover, &t.shadeLeft, &t.shadeRight, &t.shadeTop, &t.key}) v->assign(pixels, 0);
  t.z.assign(pixels, 1e9f);
  return t;
}

// The first row in which a tree covers a pixel, or the marks' row count.
int firstTreeRow(const treeMarks& t, int W) {
  for (size_t k = 0; k < t.cover.size(); k++)
    if (t.cover[k] > 0) return static_cast<int>(k / W);
  return static_cast<int>(t.cover.size() / W);
}

// Keeps rows from .. from + rows of the marks only, as if they had been planted into those alone.
void keepTreeRows(treeMarks& t, int W, int from, int rows) {
  const size_t skip = static_cast<size_t>(from) * W, keep = static_cast<size_t>(rows) * W;
  for (auto* v : {&t.veg, &t.wood, &t.cover, &t.z, &t.shadeLeft, &t.shadeRight, &t.shadeTop, &t.key}) {
    v->erase(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(skip));
    v->resize(keep);
  }
}
