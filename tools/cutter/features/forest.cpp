// High country's forest: where it stands as a mass and where it opens into groves with meadow
// between; the trees themselves are planted by trees.cpp.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

// Where firs near the eye gather: 1 in a grove, 0 in the meadow between, the groves the
// smaller and the meadows the wider the nearer, so that the forest opens toward the eye in
// clumps rather than thinning to an even scatter; far off, where the forest is one mass, 1.
float groveAt(const scene& s, float x, float z) {
  if (s.alpine.groves <= 0) return 1;
  float size = s.alpine.groves * (0.6f + 0.6f * smooth01(300, 2500, z));
  float g = fbm(x / size, z / size, 3, s.seed + salt::FOREST_GROVES);
  float open = 0.3f * smooth01(2600, 600, z) - 0.08f;  // how much of the ground lies in meadow
  return mixf(1, smooth01(open - 0.1f, open + 0.02f, g), smooth01(3200, 2000, z));
}

float forestCover(const scene& s, float x, float z, float h, float slopeDeg, float heart) {
  if (s.canyon) return 0;
  float line = s.alpine.treeline + 120 * fbm(x / 600, z / 600, 3, s.seed + salt::TREELINE);
  float gaps = s.alpine.forestGaps + heart;
  return smooth01(line + 20 - 150 * heart, line - 60 - 150 * heart, h) *
         smooth01(s.alpine.forestSteep + 4 - 10 * heart, s.alpine.forestSteep - 4 - 10 * heart, slopeDeg) *
         smooth01(-0.25f + gaps, 0.05f + gaps, fbm(x / 500, z / 500, 3, s.seed + salt::FOREST_GAPS)) * groveAt(s, x, z);
}
