// The castle's plain: its dry washes are sand between banks that widen, narrow and split, not a
// road of one width, and no rock stands in their sand; the butte stands on an apron of talus
// that runs out onto the plain at uneven reaches, not on a ruled line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "features/features.h"

namespace {

// The runs of sand met crossing the plain at distance z from x0 to x1, as their widths in m.
std::vector<float> sandRuns(const scene& s, float z, float x0, float x1) {
  std::vector<float> runs;
  const float step = 0.1f;
  float start = 0;
  bool in = false;
  for (float x = x0; x <= x1; x += step) {
    bool sand = washAt(s, x, z) > 0.5f;
    if (sand && !in) start = x;
    if (!sand && in) runs.push_back(x - start);
    in = sand;
  }
  return runs;
}

TEST(CutterPlain, WashWidensNarrowsAndSplitsRoundBars) {
  const scene s = makeScene(motif::castle);
  ASSERT_FALSE(s.wash.plains.empty());
  // beyond the lesser wash's head, and short of where the main one fades out under the butte,
  // only the main one crosses the plain: its width against the usual at each distance, and
  // where it runs in two channels
  std::vector<float> widths;
  int split = 0;
  for (float z = 600; z < 1600; z *= 1.02f) {
    std::vector<float> runs = sandRuns(s, z, -150, 300);
    ASSERT_FALSE(runs.empty()) << "at z " << z;
    float total = 0;
    for (float r : runs) total += r;
    // against the wash's usual width there (its fan included), so that only its banks' own
    // wander counts
    widths.push_back(total / (2 * washUsual(s.wash.plains[0], z)));
    split += runs.size() > 1;
  }
  auto [least, most] = std::minmax_element(widths.begin(), widths.end());
  EXPECT_GT(*most, 1.8f * *least);
  EXPECT_GT(split, 0);
  EXPECT_LT(split, static_cast<int>(widths.size()) / 2);
}

TEST(CutterPlain, NoRockStandsInAWashsSand) {
  const scene s = makeScene(motif::castle);
  int sand = 0;
  for (float z = 40; z < 500; z *= 1.01f)
    for (float x = -100; x < 250; x += 0.25f) {
      // (at its very edge a swell may begin to rise)
      if (plainWashSpot(s, x, z).in < 1) continue;
      sand++;
      ASSERT_EQ(sculptAt(s, x, z), 0) << "at " << x << ", " << z;
    }
  EXPECT_GT(sand, 1000);
}

TEST(CutterPlain, ButteStandsOnAnApronOfUnevenReach) {
  const scene s = makeScene(motif::castle);
  // along lines out from the butte's middle across the side it shows the eye: where its walls
  // come down (its large form under 150 m), the ground a stone's throw out still stands well over
  // the plain, and the apron's toe, where the plain is met, lies nearer on some lines than others
  const float cx = 150, cz = 2700, foot = 150, plainReach = 2400;
  std::vector<float> toes;
  for (float a = -2.6f; a <= -0.5f; a += 0.15f) {
    SCOPED_TRACE(a);
    float dx = std::cos(a), dz = std::sin(a);
    float r = 0;
    while (formAt(s, cx + r * dx, cz + r * dz) > foot) r += 5;
    float plain = formAt(s, cx + plainReach * dx, cz + plainReach * dz);
    EXPECT_GT(formAt(s, cx + (r + 120) * dx, cz + (r + 120) * dz), plain + 25) << "the walls meet the plain in a ruled line";
    float toe = r;
    while (formAt(s, cx + toe * dx, cz + toe * dz) > plain + 6 && toe < plainReach) toe += 5;
    toes.push_back(toe - r);
  }
  auto [least, most] = std::minmax_element(toes.begin(), toes.end());
  EXPECT_GT(*most, 1.3f * *least) << "the apron runs out the same way all round, a ruled skirt";
}

}  // namespace
