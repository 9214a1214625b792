// The far walls' distance cut in flat steps: a wall whose distance grades across it (the side of
// a gully) prints in a few flat tones of the distance ramp, each step's edge one pixel wide,
// never a ramp, never a tone outside the layer's range, and nothing changes where not asked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layers.h"

namespace {

constexpr float STEP = 0.04f;

// One wall W pixels across and a few rows high, its tau rising evenly from lo to hi across it.
struct wall {
  int W = 240, rows = 4;
  std::vector<float> tau, z;
  std::vector<uint8_t> use;
};

wall gradedWall(float lo, float hi) {
  wall w;
  for (int y = 0; y < w.rows; y++)
    for (int x = 0; x < w.W; x++) {
      w.tau.push_back(lo + (hi - lo) * (x + 0.5f) / w.W);
      w.z.push_back(9000);
      w.use.push_back(1);
    }
  return w;
}

TEST(CutterDistance, AGradedWallPrintsInFlatStepsWithinItsLayer) {
  struct range {
    float lo, hi;
  };
  for (range r : {range{0.80f, 0.95f}, range{0.61f, 0.66f}, range{0.5f, 1.0f}}) {
    wall w = gradedWall(r.lo, r.hi);
    const std::vector<float> before = w.tau;
    cutDistanceTones(w.tau, w.z, w.use, w.W, w.rows, 4, STEP, r.lo, r.hi);
    int between = 0;
    for (size_t k = 0; k < w.tau.size(); k++) {
      ASSERT_GE(w.tau[k], r.lo - 1e-6f);
      ASSERT_LE(w.tau[k], r.hi + 1e-6f);
      // each pixel keeps to the step its distance lies in, or blends with the next at an edge
      EXPECT_LE(std::fabs(w.tau[k] - before[k]), STEP + 1e-4f) << "pixel " << k;
      float middle = STEP * (std::floor(w.tau[k] / STEP) + 0.5f);
      bool flat = std::fabs(w.tau[k] - std::clamp(middle, r.lo, r.hi)) < 1e-5f;
      if (!flat) between++;
    }
    // the steps the ramp crosses, each a one-pixel edge down every row (the ramp climbs about
    // a fifth of a step a pixel at most, so an edge takes at most two pixels a row)
    int edges = static_cast<int>(std::floor(r.hi / STEP) - std::floor(r.lo / STEP));
    EXPECT_LE(between, 2 * edges * w.rows) << "tau " << r.lo << " .. " << r.hi;
  }
}

TEST(CutterDistance, PixelsNotInUseKeepTheirTau) {
  wall w = gradedWall(0.7f, 0.9f);
  for (auto& u : w.use) u = 0;
  const std::vector<float> before = w.tau;
  cutDistanceTones(w.tau, w.z, w.use, w.W, w.rows, 4, STEP, 0.7f, 0.9f);
  EXPECT_EQ(w.tau, before);
}

}  // namespace
