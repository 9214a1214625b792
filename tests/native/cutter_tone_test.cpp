// The depth the cutter prints for a distance (tau), against the distance the page reads back
// from it: between two tone stops the page runs the distance geometrically.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "layers.h"

namespace {

float pageDistance(float tau, const float tone[5]) {
  float x = std::clamp(tau, 0.0f, 0.9999f) * 4;
  int j = static_cast<int>(std::floor(x));
  float f = x - static_cast<float>(j);
  return std::exp(std::log(tone[j]) * (1 - f) + std::log(tone[j + 1]) * f);
}

TEST(CutterTone, EveryDistanceReadsBackFromItsTau) {
  const float stops[][5] = {
      {361, 916, 2326, 5903, 14984},   // one even step in the logarithm
      {198, 1361, 3060, 6470, 28000},  // crowded into the middle reach, as across a canyon
      {66, 70, 645, 2010, 6263},       // a first step far shorter than the rest
  };
  for (const auto& tone : stops)
    for (float z = tone[0]; z < tone[4]; z *= 1.07f) {
      float tau = tauOf(z, tone);
      EXPECT_NEAR(pageDistance(tau, tone), z, z * 2e-3f) << "at " << z << " m, tau " << tau;
    }
}

TEST(CutterTone, NearerThanTheFirstStopOrBeyondTheLast) {
  const float tone[5] = {198, 1361, 3060, 6470, 28000};
  EXPECT_EQ(tauOf(50, tone), 0);
  EXPECT_EQ(tauOf(198, tone), 0);
  EXPECT_EQ(tauOf(28000, tone), 1);
  EXPECT_EQ(tauOf(90000, tone), 1);
}

}  // namespace
