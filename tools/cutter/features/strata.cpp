// The canyon's beds: the column of sandstone units and how each weathers (a cliff, a slope, a
// ledgy slope...), which shapes the smooth form into cliff bands, benches and mesas.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {

// The column from the river up, as the walls of a great canyon stand: the inner gorge, a thin
// cliff under a broad platform, a ledgy slope, the thick cliff, a long ledgy red slope, a red
// slope, the pale cliff, a ledgy slope and the rim's cap. A few thick cliffs with thin ledges
// and slopes between them, never an even stair.
constexpr unit COLUMN[] = {{0.13f, weathers::gorge},  {0.05f, weathers::cliff}, {0.09f, weathers::platform},
                           {0.05f, weathers::ledges}, {0.16f, weathers::cliff}, {0.15f, weathers::ledges},
                           {0.09f, weathers::slope},  {0.13f, weathers::cliff}, {0.06f, weathers::ledges},
                           {0.09f, weathers::cliff}};

// The great canyon's column, from the river up: the inner gorge, a thin cliff under a broad
// platform, a talus slope, one massive sheer wall, a long slope of its rubble with a few ledges,
// a lesser sheer wall, a slope and the rim's cap. Few great cliff bands, each of its own
// height, with slopes between them: never an even stair.
constexpr unit GREAT_COLUMN[] = {{0.13f, weathers::gorge}, {0.05f, weathers::cliff}, {0.09f, weathers::platform},
                                 {0.06f, weathers::slope}, {0.2f, weathers::wall},   {0.14f, weathers::slope},
                                 {0.05f, weathers::ledges}, {0.13f, weathers::wall}, {0.06f, weathers::slope},
                                 {0.09f, weathers::cliff}};

}  // namespace

// Where the ground stands within one unit, from how far up it lies in the smooth form (both 0 at
// the unit's foot, 1 at its top); `k` picks a ledgy unit's own steps.
float weather(weathers how, float t, uint32_t k) {
  switch (how) {
    case weathers::cliff: {
      // the face over four fifths of the rise, the bench above it
      float f = std::min(t / 0.8f, 1.0f);
      return 1 - std::pow(1 - f, 3.0f) * 0.97f - 0.03f * (1 - t);
    }
    case weathers::slope: return t;
    case weathers::ledges: {
      // three to five small steps, each its own height
      int n = 3 + static_cast<int>(hash01(static_cast<int>(k), 11, salt::LEDGE_STEPS) * 2.99f);
      float u = t * n;
      float i = std::min(std::floor(u), static_cast<float>(n - 1));
      float step = u - i;
      return (i + mixf(step, 1 - std::pow(1 - step, 3.0f), 0.75f)) / n;
    }
    case weathers::platform: return 1 - std::pow(1 - t, 2.2f);
    case weathers::wall: {
      // the face over the first third of the rise, its brow a little rounded, the bench
      // beyond it broad
      float f = std::min(t / 0.35f, 1.0f);
      return 1 - std::pow(1 - f, 1.6f) * 0.98f - 0.02f * (1 - t);
    }
    case weathers::gorge: return std::pow(t, 1.3f);
  }
  return t;
}

// Ground beds: the smooth form's height re-shaped unit by unit through the column of beds, which

// The column of beds that weathers into the walls of a canyon (castle, valley, arches).
float canyonBeds(const scene& s, float /*x*/, float /*z*/, float raw) { return terrace(raw, s.column, s.seed, COLUMN); }

// The great canyon's column, few great cliff bands with slopes between them (night).
float greatBeds(const scene& s, float /*x*/, float /*z*/, float raw) { return terrace(raw, s.column, s.seed, GREAT_COLUMN); }

float greatColumn(float h, float column, uint32_t seed, float swell) { return terrace(h, column, seed, GREAT_COLUMN, swell); }

// The bedding planes of the sandstone as a cutter cuts them: each plane at its own place in its
// bed and of its own weight, some beds showing none, wandering a little with the rock and
// broken where the face weathers; only where they stand far enough apart on the block to read
// as lines, never as a ruled screen.
float strataLines(const scene& s, const camera& cam, float x, float z, float h) {
  const float sub = s.bed / 3;
  const float px = sub * cam.f / z;  // block rows from one bed to the next
  float apart = smooth01(14.0f, 22.0f, px);
  if (apart <= 0) return 0;
  float u = (h + 0.16f * s.bed * fbm(x / 700, z / 700, 2, s.seed + salt::BEDDING_WARP)) / sub;
  int k0 = static_cast<int>(std::floor(u));
  float line = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    if (hash01(k, 5, s.seed + salt::BEDDING_PICK) > 0.62f) continue;
    float place = k + 0.2f + 0.6f * hash01(k, 3, s.seed + salt::BEDDING_PLACE);
    float half = 0.35f + 0.75f * hash01(k, 7, s.seed + salt::BEDDING_WIDTH);  // half width in block pixels
    float off = std::fabs(u - place) * px;
    float broken = smooth01(-0.3f, -0.1f, gradientNoise((x + z) / 80, k * 1.7f, s.seed + salt::BEDDING_BREAKS));
    line = std::max(line, (1 - smooth01(half, half + 0.8f, off)) * broken);
  }
  return line * apart;
}

