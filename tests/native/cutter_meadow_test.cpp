// The meadow cut in flat tones: each layer's ground prints its nearest tone short of the middle
// of its distances and its farthest beyond, never a ramp between them nor a tone outside them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layers.h"

namespace {

// A band of level ground running away from the eye up its rows, each pixel's place the
// logarithm of its distance (no wander), its tau graded as the page would read it.
struct meadowBand {
  int W = 4, rows = 0;
  std::vector<float> z, place, tau;
  std::vector<uint8_t> use;
};

meadowBand rising(float zNear, float zFar, int rows, float tauLow, float tauHigh) {
  meadowBand b;
  b.rows = rows;
  for (int y = 0; y < rows; y++) {
    float f = 1 - (y + 0.5f) / rows;  // the first row farthest
    float z = zNear * std::pow(zFar / zNear, f);
    for (int x = 0; x < b.W; x++) {
      b.z.push_back(z);
      b.place.push_back(std::log(z));
      b.tau.push_back(tauLow + (tauHigh - tauLow) * f);
      b.use.push_back(1);
    }
  }
  return b;
}

TEST(CutterMeadow, EachLayerPrintsTwoFlatTonesSplitAtTheMiddleOfItsDistances) {
  struct layer {
    float zNear, zFar, tauLow, tauHigh;
  };
  const layer layers[] = {
      {522, 600, 0.0f, 0.03f},    // the nearest, a narrow reach
      {600, 1300, 0.03f, 0.19f},  // a layer of the near meadow
      {1300, 2900, 0.19f, 0.5f},  // the far meadow, short of where it grades
  };
  for (const layer& l : layers) {
    meadowBand b = rising(l.zNear, l.zFar, 200, l.tauLow, l.tauHigh);
    cutMeadowTones(b.tau, b.place, b.z, b.use, b.W, b.rows, l.zNear, l.zFar, l.tauLow, l.tauHigh);
    const float middle = std::sqrt(l.zNear * l.zFar);
    int lows = 0, highs = 0;
    for (size_t k = 0; k < b.tau.size(); k++) {
      ASSERT_GE(b.tau[k], l.tauLow - 1e-6f);
      ASSERT_LE(b.tau[k], l.tauHigh + 1e-6f);
      // one pixel either side of the edge is its antialiasing; elsewhere one of the two tones
      float rowsOff = std::fabs(std::log(b.z[k] / middle)) / (std::log(l.zFar / l.zNear) / b.rows);
      if (rowsOff < 1.5f) continue;
      float want = b.z[k] < middle ? l.tauLow : l.tauHigh;
      EXPECT_NEAR(b.tau[k], want, 1e-5f) << "at " << b.z[k] << " m in the layer " << l.zNear << " .. " << l.zFar;
      (b.z[k] < middle ? lows : highs)++;
    }
    EXPECT_GT(lows, 0);
    EXPECT_GT(highs, 0);
  }
}

TEST(CutterMeadow, FarGroundAndPixelsNotInUseKeepTheirTau) {
  // far past the meadow the distance grades as before; trees and rock are not marked in use
  meadowBand far = rising(6000, 12000, 40, 0.6f, 0.85f);
  std::vector<float> before = far.tau;
  cutMeadowTones(far.tau, far.place, far.z, far.use, far.W, far.rows, 6000, 12000, 0.6f, 0.85f);
  EXPECT_EQ(far.tau, before);

  meadowBand near = rising(600, 1300, 40, 0.03f, 0.19f);
  for (auto& u : near.use) u = 0;
  before = near.tau;
  cutMeadowTones(near.tau, near.place, near.z, near.use, near.W, near.rows, 600, 1300, 0.03f, 0.19f);
  EXPECT_EQ(near.tau, before);
}

}  // namespace
