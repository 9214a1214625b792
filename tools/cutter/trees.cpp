// Trees as a cutter shapes them: firs on the high ground, junipers on the slickrock, planted
// over a layer's ground far to near and drawn as silhouettes that grow simpler with distance.
#include <algorithm>
#include <cmath>

#include "layers.h"
#include "noise.h"

namespace {

constexpr float JUNIPER_MOST = 140;  // tallest a juniper may stand in block pixels, at the eye's feet
constexpr float JUNIPER_LEAST = 20;  // and the least, farther away


// One tree's silhouette, in pixels from the middle of its foot. Near trees show their build (a
// fir's uneven tiers over a bare foot of trunk, a juniper's lumps of foliage on a leaning
// trunk); the farther they stand, the fewer the parts, down to a plain spire or a round blob.
struct treeShape {
  bool juniper;
  float hpx, half;
  int tiers;                 // a fir's tiers; 0 for a plain spire
  float left[6], right[6];   // a fir's tier widths on either hand, as fractions
  int lumps;                 // a juniper's lumps of foliage
  float lx[4], ly[4], lr[4]; // their middles (x in halves, y in heights) and radii (in halves)
  float lean;                // the juniper trunk's lean, in halves over its height
};

treeShape shapeTree(bool juniper, float hpx, float half, uint32_t seed) {
  treeShape t{};
  t.juniper = juniper;
  t.hpx = hpx;
  t.half = half;
  auto rnd = [&](int k) { return hash01(k, 0, seed); };
  if (!juniper) {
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
  t.lean = 0.6f * (rnd(20) - 0.5f);
  for (int k = 0; k < t.lumps; k++) {
    float across = (k + 0.5f) / t.lumps - 0.5f;
    t.lx[k] = 1.1f * across + 0.2f * (rnd(30 + k) - 0.5f) + t.lean * 0.6f;
    t.ly[k] = 0.5f + 0.3f * rnd(40 + k) - 0.25f * std::fabs(across);
    t.lr[k] = 0.32f + 0.22f * rnd(50 + k);
  }
  return t;
}

// How much of pixel (dx right of the foot's middle, v up from foot 0 to tip 1) the tree covers.
float treeCover(const treeShape& t, float dx, float v) {
  const float hpx = t.hpx, half = t.half;
  float y = v * hpx;  // pixels above the foot
  if (!t.juniper) {
    float crownFoot = t.tiers >= 4 ? 0.1f : 0.0f;
    float trunk = crownFoot > 0 ? clamp01(std::max(0.8f, 0.04f * hpx) - std::fabs(dx) + 0.5f) * clamp01(y + 0.8f) : 0;
    float c = (v - crownFoot) / (1 - crownFoot);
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
  if (t.lumps > 1 && v < 0.5f) {
    float mid = t.lean * half * v * 2;
    cover = std::max(cover, clamp01(std::max(0.8f, 0.05f * hpx) - std::fabs(dx - mid) + 0.5f) * clamp01(y + 0.8f));
  }
  return cover;
}

}  // namespace

void plantTrees(const scene& s, const camera& cam, const layerHits& L, int y0, int rows, float zA, float zB,
                treeMarks& t) {
  const int W = cam.W;
  const float spacing = s.canyon ? 22.0f : 10.0f;
  const float tall = s.canyon ? 3.5f : 15.0f;
  // far to near, so nearer trees stand in front
  int jFirst = static_cast<int>(std::floor(zA / spacing)), jLast = static_cast<int>(std::ceil(zB / spacing));
  for (int j = jLast; j >= jFirst; j--) {
    float zc = j * spacing;
    if (zc < zA || zc > zB || zc < 1) continue;
    float px = tall * cam.f / zc;
    // far junipers would print as lone dots along the rims: a cutter leaves them out
    if (px < (s.canyon ? JUNIPER_LEAST : 8.0f) || (s.canyon && px > JUNIPER_MOST)) continue;
    float halfSpan = zc * (cam.W * 0.5f + SHIFT_REACH) / cam.f;
    int iFirst = static_cast<int>(std::floor((s.eyeX - halfSpan) / spacing));
    int iLast = static_cast<int>(std::ceil((s.eyeX + halfSpan) / spacing));
    for (int i = iFirst; i <= iLast; i++) {
      float tx = (i + hash01(i, j, s.seed + 71)) * spacing;
      float tz = (j + hash01(i, j, s.seed + 72)) * spacing;
      if (tz < zA || tz > zB) continue;
      float foot = tz / cam.f;
      bool wet = false;
      float th = groundAt(s, tx, tz, foot, &wet);
      if (wet) continue;
      float gx = groundAt(s, tx + 3, tz, foot) - groundAt(s, tx - 3, tz, foot);
      float gz = groundAt(s, tx, tz + 3, foot) - groundAt(s, tx, tz - 3, foot);
      float slope = std::atan(std::sqrt(gx * gx + gz * gz) / 6) * DEG;
      float density;
      if (s.canyon) {
        density = 0.22f * smooth01(14, 8, slope) * smooth01(0.0f, 0.3f, fbm(tx / 300, tz / 300, 2, s.seed + 5));
      } else {
        float line = s.treeline + 120 * fbm(tx / 600, tz / 600, 3, s.seed + 4);
        density = smooth01(line + 20, line - 60, th) * smooth01(46, 38, slope) *
                  smooth01(-0.25f, 0.05f, fbm(tx / 500, tz / 500, 3, s.seed + 6));
        // where the eye stands the forest opens into a meadow: a few firs at full size, the
        // lit ground between them
        density *= mixf(0.16f, 1, smooth01(500, 1600, tz));
      }
      float sx = cam.vpx + cam.f * (tx - s.eyeX) / tz;
      // junipers at foreground scale stand few and apart, and to the sides of the motif
      if (s.canyon && px > 18) density *= 0.5f * smooth01(0.12f, 0.3f, std::fabs(sx - cam.vpx) / cam.W);
      if (hash01(i, j, s.seed + 73) >= density) continue;
      // of several sizes: most middling, a few young and a few old and tall
      float grown = hash01(i, j, s.seed + 74);
      float height = tall * (0.5f + 0.75f * grown + 0.45f * grown * grown * grown);
      float base = rowOf(s, cam, th, tz) + 1;
      float hpx = height * cam.f / tz;
      float half = hpx * (s.canyon ? 0.55f : 0.26f);
      treeShape shape = shapeTree(s.canyon, hpx, half, hashInts(i, j, s.seed + 75));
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
}

float forestCover(const scene& s, float x, float z, float h, float slopeDeg) {
  if (s.canyon) return 0;
  float line = s.treeline + 120 * fbm(x / 600, z / 600, 3, s.seed + 4);
  return smooth01(line + 20, line - 60, h) * smooth01(38, 30, slopeDeg) *
         smooth01(-0.25f, 0.05f, fbm(x / 500, z / 500, 3, s.seed + 6));
}

treeMarks emptyTreeMarks(size_t pixels) {
  treeMarks t;
  for (auto* v : {&t.veg, &t.cover, &t.shadeLeft, &t.shadeRight}) v->assign(pixels, 0);
  t.z.assign(pixels, 1e9f);
  return t;
}

// The first set row that a planted tree of the layer reaches (rows above yEnd only), or yEnd.
int highestTreeRow(const scene& s, const camera& cam, const layerHits& L, float zA, float zB, int yEnd) {
  treeMarks probe = emptyTreeMarks(static_cast<size_t>(cam.W) * yEnd);
  plantTrees(s, cam, L, 0, yEnd, zA, zB, probe);
  for (size_t k = 0; k < probe.cover.size(); k++)
    if (probe.cover[k] > 0) return static_cast<int>(k / cam.W);
  return yEnd;
}
