// A wide valley floor between mesas, buttes standing out of it, mesas far off (the valley's and
// the night's canyon country).
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

float mesaValley(uint32_t seed, float x, float z, float phase) {
  float n1 = fbm(x / 900, z / 900, 3, seed + salt::CANYON_SWELLS);
  float meander = valleyMeander(z, phase);
  float d = std::fabs(x - meander) - 0.1f * z;
  float mesa = smooth01(1500, 1800, d + 500 * n1);
  float butte = smooth01(0.3f, 0.36f, fbm(x / 1400, z / 1400, 3, seed + salt::VALLEY_BUTTES)) * smooth01(2500, 4500, z);
  float far = smooth01(0.15f, 0.22f, fbm(x / 4000, z / 4000, 3, seed + salt::VALLEY_FAR)) * smooth01(9000, 13000, z);
  float h = 20 + 12 * fbm(x / 300, z / 300, 2, seed + salt::VALLEY_FLOOR);
  // low ledges of slickrock near us, a dry wash winding off between them (they stand in
  // beds too fine for the grid: see the motif's sculpt)
  h = std::max(h, 420 * mesa + 60 * mesa * n1);
  h = std::max(h, (260 + 120 * n1) * butte);
  return std::max(h, 480 * far);
}
