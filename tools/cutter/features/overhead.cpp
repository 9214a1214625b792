// The shadows of clouds passing overhead, lying across the ground under each hour's sun.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float SHADOW_CELL = 2.2f;    // clouds overhead stand in cells this many breadths apart, each clear of the next
// a cloud lies this many times longer along the wind than across it; the wind blows from behind
// the eye, so that each shadow, foreshortened on the floor, still shows its heaped shape
constexpr float SHADOW_LONG = 1.8f;
constexpr float SHADOW_EDGE = 0.06f;   // a shadow's edge fades over this many breadths

// The signed distance, m, from a point on the clouds' bases, a metres along the wind and b
// across it, to the outline of the cloud of cell (i, j) (below 0 inside; far off where the cell
// holds none): heaped of billows along the wind, broad in its middle and rounding off at its
// ends, its edge swelling billow by billow.
float cloudFootprint(const cloudShadowParts& c, uint32_t seed, int i, int j, float pa, float pb) {
  if (hash01(i, j, seed + salt::OVERHEAD_PICK) >= c.cover) return 1e9f;
  const float along = SHADOW_CELL * SHADOW_LONG * c.breadth, across = SHADOW_CELL * c.breadth;
  float ca = (i + 0.25f + 0.5f * hash01(i, j, seed + salt::OVERHEAD_ALONG)) * along;
  float cb = (j + 0.25f + 0.5f * hash01(i, j, seed + salt::OVERHEAD_ACROSS)) * across;
  float length = c.breadth * SHADOW_LONG * (0.7f + 0.6f * hash01(i, j, seed + salt::OVERHEAD_LENGTH));
  int billows = 5 + static_cast<int>(hash01(i, j, seed + salt::OVERHEAD_BILLOWS) * 3.99f);
  float d = 1e9f;
  for (int k = 0; k < billows; k++) {
    float a = (k + 0.5f) / billows - 0.5f;
    float oa = a * length * 0.85f + 0.1f * length / billows * (hash01(i * 16 + k, j, seed + salt::BILLOW_ALONG) - 0.5f);
    float ob = 0.35f * c.breadth * (hash01(i * 16 + k, j, seed + salt::BILLOW_ACROSS) - 0.5f);
    float r = c.breadth * (0.24f + 0.22f * (1 - 4 * a * a)) * (0.8f + 0.4f * hash01(i * 16 + k, j, seed + salt::BILLOW_SIZE));
    float da = pa - ca - oa, db = pb - cb - ob;
    d = std::min(d, std::sqrt(da * da + db * db) - r);
  }
  return d;
}

}  // namespace

float cloudShadowAt(const scene& s, float x, float z, float h, const float* L) {
  const cloudShadowParts& c = s.cloudShadows;
  if (c.breadth <= 0 || z < 0.8f * c.near || z > c.far || L[1] < 0.05f) return 0;
  // where the ray from the point toward the sun meets the clouds' bases
  float t = (c.base - h) / L[1];
  float px = x + t * L[0], pz = z + t * L[2];
  const uint32_t seed = s.seed + salt::CLOUD_SHADOWS;
  const float along = SHADOW_CELL * SHADOW_LONG * c.breadth, across = SHADOW_CELL * c.breadth;
  int i0 = static_cast<int>(std::floor(pz / along)), j0 = static_cast<int>(std::floor(px / across));
  float d = 1e9f;
  for (int j = j0 - 1; j <= j0 + 1; j++)
    for (int i = i0 - 1; i <= i0 + 1; i++) d = std::min(d, cloudFootprint(c, seed, i, j, pz, px));
  // (the edge swells and dips a little between the billows, as a gouge leaves it)
  d += 0.04f * c.breadth * gradientNoise(px / (0.2f * c.breadth), pz / (0.2f * c.breadth), seed + salt::OVERHEAD_EDGE);
  float inside = clamp01(0.5f - d / (SHADOW_EDGE * c.breadth));
  return inside * smooth01(0.8f * c.near, c.near, z) * smooth01(c.far, 0.75f * c.far, z);
}

