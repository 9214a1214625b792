// Sage and scrub on a canyon's level floors, in flat patches between the washes, or on the
// castle's plain in long bands; the clumps themselves are planted by trees.cpp.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

// Where the castle plain's sage grows thick: a field laid in long bands across the line of
// sight, deeper far off, above about 0.08 in a band.
float sageBands(const scene& s, float x, float z) { return fbm(x / 320, z / (90 + 0.05f * z), 2, s.seed + salt::SAGE_BANDS); }

float scrubCover(const scene& s, float x, float z, float slopeDeg) {
  if (s.scrub.cover <= 0 || slopeDeg > 12) return 0;
  // on the floor only, not the treads above it
  float floor = smooth01(s.scrub.below, 0.6f * s.scrub.below, formAt(s, x, z));
  if (floor <= 0) return 0;
  // patches drawn out across the line of sight, as the flats lie, smaller and thinner near the
  // eye, where one would fill the print; none in a wash
  float size = 60 + 0.07f * z;
  // (sage lies in long bands across the plain, where its clumps stand thick)
  float patch = s.scrub.sage ? smooth01(0.08f, 0.1f, sageBands(s, x, z) + 0.08f * fbm(x / size, 2 * z / size, 2, s.seed + salt::SAGE_PATCHES))
                       : smooth01(0.03f, 0.05f, fbm(x / size, 2 * z / size, 3, s.seed + salt::SAGE_PATCHES));
  if (patch <= 0) return 0;
  // (sage prints in one flat tone, its bands' edges cut clean where the layer is cut, not
  // thinning away over the plain's rises in a wash of tint)
  float thin = s.scrub.sage ? SAGE_TONE : 0.55f + 0.45f * smooth01(300, 1500, z);
  return s.scrub.cover * thin * floor * patch * smooth01(12, 8, slopeDeg) * (1 - washAt(s, x, z));
}
