// The ground of a view wherever a ray samples it: the large form of the grid, cut in the beds
// its scene picks, its washes, the rock too fine for the grid, the near ledges and fine relief.
// Each part is its scene's own (see features/); this file only lays them together.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

// Rock too fine for the grid, added to the ground wherever it is sampled (see scene::sculpt).
float sculptAt(const scene& s, float x, float z) { return s.sculpt ? s.sculpt(s, x, z) : 0; }

// The large form of the ground alone, without its beds or fine relief.
float formAt(const scene& s, float x, float z) { return sampleField(s.ground, x, z); }

namespace {

// The large form, its beds and the granite monolith: the ground without its fine relief, the
// near ledges or the rock too fine for the grid.
float bareGroundAt(const scene& s, float x, float z) {
  const float raw = sampleField(s.ground, x, z);
  float h = raw;
  // the beds are cut first, so that fine relief does not fray their cliffs
  if (s.beds) h = s.beds(s, x, z, h);
  h -= s.wash.depth * washBed(s, x, z, raw) + 2.5f * gullyAt(s, x, z);
  return std::min(h, rimEdgeCut(s, x, z)) + monolith(s, x, z);
}

// The ground without its fine relief or the near ledges.
float formedGroundAt(const scene& s, float x, float z) { return bareGroundAt(s, x, z) + sculptAt(s, x, z); }

}  // namespace

// The ground without its fine relief: the large form, its beds, the monolith and the ledges.
float coarseGroundAt(const scene& s, float x, float z) {
  return std::max(formedGroundAt(s, x, z), ledgesAt(s, x, z));
}

float coarseGroundOver(const scene& s, float x, float z, float least) {
  float h = bareGroundAt(s, x, z);
  if (h + s.sculptTop >= least) h += sculptAt(s, x, z);
  return std::max(h, ledgesAt(s, x, z));
}

namespace {

// How far into a pothole (x, z) lies: 0 outside, 1 at its deepest. Potholes are worn only
// into level rock, on the treads of the beds: never on a slope, a fin or a cliff.
float potholeAt(const scene& s, float x, float z) {
  if (s.pools.size <= 0 || !s.canyon) return 0;
  // the tread first: it is the cheapest to know, and most ground lies off one
  float raw = sampleField(s.ground, x, z);
  float tread = smooth01(0.35f, 0.2f, raw / s.bed - std::floor(raw / s.bed));
  if (tread <= 0) return 0;
  // a warped field of blobs gives outlines as uneven as weathering leaves them
  float wx = x + 0.5f * s.pools.size * gradientNoise(x / (1.7f * s.pools.size), z / (1.7f * s.pools.size), s.seed + salt::POOL_WARP_X);
  float wz = z + 0.5f * s.pools.size * gradientNoise(x / (1.7f * s.pools.size) + 7.3f, z / (1.7f * s.pools.size), s.seed + salt::POOL_WARP_Z);
  float blob = smooth01(0.3f, 0.62f, fbm(wx / s.pools.size, wz / s.pools.size, 2, s.seed + salt::POOL_BLOBS));
  // a wash holds a chain of pools along its bed
  if (s.wash.gully) blob = std::max(blob, gullyAt(s, x, z) * smooth01(0.15f, 0.4f, gradientNoise(z / 28, x / 28, s.seed + salt::GULLY_POOLS)));
  if (blob <= 0) return 0;
  // nor on a fin, whose faces share their ground with the floor at their foot
  if (finAt(s, x, z) > 0) return 0;
  float e = s.ground.cell;
  float gx = sampleField(s.ground, x + e, z) - sampleField(s.ground, x - e, z);
  float gz = sampleField(s.ground, x, z + e) - sampleField(s.ground, x, z - e);
  float level = smooth01(0.12f, 0.05f, std::sqrt(gx * gx + gz * gz) / (2 * e));
  return blob * tread * level;
}

}  // namespace

float groundAt(const scene& s, float x, float z, float foot, bool* wet) {
  // a near ledge takes only a little relief of its own: the ground's, metres high, would
  // break the outline that frames the print into noise
  float ledge = ledgesAt(s, x, z);
  if (ledge > -1e8f)
    ledge += 0.8f * gradientNoise(x / 3, z / 3, s.seed + salt::LEDGE_RELIEF) +
             0.4f * gradientNoise(x / 1.2f, z / 1.2f, s.seed + salt::LEDGE_RELIEF_FINE);
  float h = formedGroundAt(s, x, z);
  if (ledge > h + s.detail) {
    if (wet) *wet = false;
    return ledge;
  }
  // a pothole's pool lies level, a little below the rock around it; its bowl dips under that
  float pothole = potholeAt(s, x, z);
  if (pothole > 0.5f && ledge <= h) {
    if (wet) *wet = true;
    return std::max(h - 0.5f * s.pools.depth, s.water);
  }
  h -= s.pools.depth * pothole;
  float wl = 420, amp = s.detail;
  for (int i = 0; i < 7; i++) {
    float fadeIn = smooth01(3.0f * foot, 6.0f * foot, wl);
    if (fadeIn <= 0) break;
    h += amp * fadeIn * gradientNoise(x / wl, z / wl, s.seed + salt::FINE_RELIEF_OCTAVE * i);
    wl *= 0.45f;
    amp *= 0.5f;
  }
  if (ledge > h) {
    if (wet) *wet = false;
    return ledge;
  }
  bool isWet = h < s.water;
  if (wet) *wet = isWet;
  return isWet ? s.water : h;
}
