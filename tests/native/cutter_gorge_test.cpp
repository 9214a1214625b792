// The goosenecks' gorge: its walls broken along their length into buttresses and recesses, and
// cones of rubble banked up at a wall's foot here and there, not one even apron along it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "features/features.h"

namespace {

// Where the right-hand wall of the gorge reaches `height` (of its large form) at distance z: out
// from the river's bed, the lowest ground across the gorge there.
float rightWallAt(const scene& s, float z, float height) {
  float river = 0, lowest = 1e9f;
  for (float x = -1500; x <= 2000; x += 10) {
    float h = formAt(s, x, z);
    if (h < lowest) lowest = h, river = x;
  }
  float lo = river, hi = river;
  while (formAt(s, hi, z) < height) lo = hi, hi += 20;
  for (int i = 0; i < 20; i++) {
    float mid = 0.5f * (lo + hi);
    (formAt(s, mid, z) < height ? lo : hi) = mid;
  }
  return 0.5f * (lo + hi);
}

TEST(CutterGorge, WallsTurnAtCornersOfTheirOwnSpacing) {
  const scene s = makeScene(motif::river);
  // the wall's line in plan, half way up, from the middle distance out: where it turns
  // sharply its straight walls meet at a buttress's or a recess's corner (the river's own
  // bends turn it only slowly)
  const float step = 40;
  std::vector<float> line;
  for (float z = 1500; z <= 6000; z += step) line.push_back(rightWallAt(s, z, 200));
  std::vector<float> corners;
  for (size_t i = 1; i + 1 < line.size(); i++) {
    float turn = std::fabs((line[i + 1] - line[i]) - (line[i] - line[i - 1])) / step;
    if (turn > 0.35f && (corners.empty() || 1500 + i * step - corners.back() > 2 * step)) corners.push_back(1500 + i * step);
  }
  ASSERT_GE(corners.size(), 8u) << "the wall runs on as one even curve";
  std::vector<float> apart;
  for (size_t i = 1; i < corners.size(); i++) apart.push_back(corners[i] - corners[i - 1]);
  auto [least, most] = std::minmax_element(apart.begin(), apart.end());
  EXPECT_GT(*most, 1.8f * *least) << "the corners stand evenly, a ruled screen of ribs";
}

TEST(CutterGorge, RubbleBanksUpInConesAtAWallsFootWithSlopeBetween) {
  const scene s = makeScene(motif::river);
  // just under the foot of the great wall (a third of the way up the column), the cut ground
  // stands over its large form where a cone of rubble banks up, and nowhere near as much
  // between the cones
  const float under = 0.34f * s.column - 12;
  int banked = 0, bare = 0, samples = 0;
  for (float z = 1500; z <= 6000; z += 25, samples++) {
    float x = rightWallAt(s, z, under);
    float rise = coarseGroundAt(s, x, z) - formAt(s, x, z);
    if (rise > 5) banked++;
    if (rise < 1.5f) bare++;
  }
  EXPECT_GT(banked, samples / 10) << "no cones";
  EXPECT_GT(bare, samples / 4) << "one even apron along the wall, not cones";
}

TEST(CutterGorge, ConesStandOfUnlikeSizes) {
  const scene s = makeScene(motif::river);
  // just under the foot of the great wall, each cone's height where it stands tallest: some
  // small, some banked high up the face, not a row of even teeth
  const float under = 0.34f * s.column - 1;
  std::vector<float> peaks;
  float peak = 0;
  for (float z = 1500; z <= 9000; z += 10) {
    float x = rightWallAt(s, z, under);
    float rise = coarseGroundAt(s, x, z) - formAt(s, x, z);
    if (rise > 2) peak = std::max(peak, rise);
    else if (peak > 0) peaks.push_back(peak), peak = 0;
  }
  ASSERT_GE(peaks.size(), 4u) << "hardly any cones";
  auto [least, most] = std::minmax_element(peaks.begin(), peaks.end());
  EXPECT_GT(*most, 2.2f * *least) << "the cones stand as a row of even teeth";
}

// The walls print bed by bed, not as one slope: climbing the right wall from the river, the
// inner gorge's dark face, then soft slopes in the talus block, and each hard bed a dark face
// under a pale bench; the great wall's face stands taller than the lesser one's.
TEST(CutterGorge, WallsPrintAHardBedsFaceUnderAPaleBench) {
  const scene s = makeScene(motif::river);
  for (float z : {1800.0f, 2600.0f, 3700.0f}) {
    SCOPED_TRACE(z);
    std::string inks;  // one letter a metre up the form: f face, t talus, b bench
    for (float up = 2; up < s.column - 2; up += 1) {
      float x = rightWallAt(s, z, up);
      bedInks b = gorgeBedInks(s, x, z, 0.5f);
      ASSERT_GE(b.cliff, 0) << "off the walls at " << up;
      inks += b.cliff > 0.5f ? 'f' : b.talus > 0.5f ? 't' : 'b';
    }
    EXPECT_EQ(inks.front(), 'f') << "the inner gorge is no dark face";
    // runs of one ink, from the river up
    std::vector<std::pair<char, int>> runs;
    for (char c : inks)
      if (runs.empty() || runs.back().first != c) runs.push_back({c, 1});
      else runs.back().second++;
    std::vector<int> faces;  // the faces that stand under a bench
    for (size_t i = 0; i + 1 < runs.size(); i++)
      if (runs[i].first == 'f' && runs[i + 1].first == 'b') faces.push_back(runs[i].second);
    ASSERT_GE(faces.size(), 2u) << inks;
    EXPECT_GT(*std::max_element(faces.begin(), faces.end()), 2 * *std::min_element(faces.begin(), faces.end()))
        << "the hard beds stand as an even stair: " << inks;
    EXPECT_NE(inks.find('t'), std::string::npos) << "no soft slopes: " << inks;
  }
}

}  // namespace
