// The ground among the arches: whatever the fins and the slickrock do, each arch stays in view,
// from the wide print's eye and from the upright one's, and its opening shows what lies behind;
// and each arch's span is shaped as weathered rock is, thin at its crown.
#include <gtest/gtest.h>

#include <cmath>

#include "features/features.h"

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

// An arch's span is thin at its crown and thick where it springs from its legs, not a ring of
// even width: the rock over the opening's top, measured upward through the crown, against the
// heavier leg's breadth near its foot, both in the plane of the span: under a third of it.
TEST(CutterArches, ASpanThinsToItsCrownOverMassiveLegs) {
  const scene s = makeScene(motif::arches);
  for (const arch& a : s.arches) {
    const float c = std::cos(a.angle), sn = std::sin(a.angle);
    auto rockAt = [&](float u, float h) { return archDistance(a, a.x + c * u, a.base + h, a.z + sn * u) < 0; };
    const float crownU = 0.1f * a.openW;  // the crown stands a little off the middle
    float crown = 0, leg = 0;
    for (float h = 0.5f * a.openH; h < 1.5f * a.height; h += 0.25f) crown += rockAt(crownU, h) ? 0.25f : 0;
    for (float u = -a.span; u < crownU; u += 0.25f) leg += rockAt(u, 0.1f * a.height) ? 0.25f : 0;
    EXPECT_GT(crown, 0) << "arch at " << a.z << " m: no span over its opening";
    EXPECT_LT(crown, leg / 3) << "arch at " << a.z << " m: crown " << crown << " m, leg " << leg << " m";
  }
}

}  // namespace
