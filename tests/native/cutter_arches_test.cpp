// The ground among the arches: whatever the fins and the slickrock do, each arch stays in view,
// from the wide print's eye and from the upright one's, and its opening shows what lies behind.
#include <gtest/gtest.h>

#include "cutter.h"

namespace {

TEST(CutterArches, NothingStandsBetweenTheEyeAndAnOpening) {
  const scene s = makeScene(motif::arches);
  ASSERT_FALSE(s.arches.empty());
  for (const arch& a : s.arches)
    for (float eyeX : s.sightX) {
      // aimed low through the opening, where a fin or a swell in the way would hide it first
      const float aimH = a.base + 0.3f * a.openH;
      for (float z = s.zNear; z < a.z - 0.6f * a.span; z += 2) {
        float t = z / a.z;
        float x = eyeX + (a.x - eyeX) * t, sight = s.eyeH + (aimH - s.eyeH) * t;
        EXPECT_LT(groundAt(s, x, z, 0.05f), sight) << "arch at " << a.z << " m, eye at x " << eyeX << ", ground at " << z << " m";
      }
      // and through it, the ground behind stays low for as far as the opening frames it
      for (float z = a.z + 0.6f * a.span; z < a.z + 8 * a.height; z += 4) {
        float t = z / a.z;
        float x = eyeX + (a.x - eyeX) * t, sight = s.eyeH + (aimH - s.eyeH) * t;
        EXPECT_LT(groundAt(s, x, z, 0.05f), sight) << "behind the arch at " << a.z << " m, eye at x " << eyeX << ", ground at " << z << " m";
      }
    }
}

}  // namespace
