// The granite face: a sheer wall standing where its plan says (the joints and streaks cut on it
// find it there), turning in and out of the light in buttresses and bays of their own widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "features/features.h"

namespace {

TEST(CutterFace, StandsSheerAtTheFootItsPlanGives) {
  const scene s = makeScene(motif::hazard);
  ASSERT_GT(s.face.top, 0);
  for (float u = -0.95f; u <= 0.95f; u += 0.05f) {
    float x = s.face.x + u * s.face.half, front = faceFront(s, x), crest = faceCrest(s, x);
    ASSERT_GT(crest, 0.3f * s.face.top) << "at u " << u;
    // 40 m before the foot lies the ground; 40 m behind it, most of the wall's height over it
    float before = coarseGroundAt(s, x, front - 40), behind = coarseGroundAt(s, x, front + 40);
    EXPECT_GT(behind - before, 0.8f * crest) << "at u " << u;
    EXPECT_LT(before - formAt(s, x, front - 40), 1) << "at u " << u;
  }
  // and nowhere else: a view without a face has none
  EXPECT_EQ(faceCrest(makeScene(motif::high), 0), 0);
}

TEST(CutterFace, TurnsInAndOutInWallsOfTheirOwnWidths) {
  const scene s = makeScene(motif::hazard);
  // runs of wall turning the same way across the face (toward the eye's left, or its right),
  // from the slope of its foot; the fine wander of the foot is left out by a coarse step
  std::vector<float> widths;
  float step = 20, runStart = s.face.x - s.face.half, lastSign = 0;
  for (float x = runStart; x <= s.face.x + s.face.half; x += step) {
    float slope = (faceFront(s, x + step) - faceFront(s, x - step)) / (2 * step);
    float sign = slope > 0.05f ? 1 : (slope < -0.05f ? -1 : lastSign);
    if (sign != lastSign && lastSign != 0) {
      widths.push_back(x - runStart);
      runStart = x;
    }
    lastSign = sign;
  }
  // several buttresses and bays, not two walls meeting in one prow
  ASSERT_GE(widths.size(), 5u);
  // of irregular widths, never a ruled screen of ribs, and none narrower than the light can show
  auto [least, most] = std::minmax_element(widths.begin(), widths.end());
  EXPECT_GT(*most, 1.6f * *least);
  EXPECT_GT(*least, 150);
}

}  // namespace
