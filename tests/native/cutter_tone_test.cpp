// The depth the cutter prints for a distance (tau), against the distance the page reads back
// from it with its shader's own decoding (distance.glsl, cut out of the page at configure time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "layers.h"

namespace page {

// What the shader's decoding calls on, as GLSL defines it.
float clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
float mix(float a, float b, float t) { return a * (1 - t) + b * t; }
using std::exp;
using std::floor;
float uTone[5];  // the logarithms of the view's tone stops, as the page sets them

#include "distance.glsl"

float distanceFor(float tau, const float tone[5]) {
  for (int i = 0; i < 5; i++) uTone[i] = std::log(tone[i]);
  return distanceOf(tau);
}

}  // namespace page

namespace {

TEST(CutterTone, EveryDistanceReadsBackFromItsTau) {
  const float stops[][5] = {
      {361, 916, 2326, 5903, 14984},   // one even step in the logarithm
      {198, 1361, 3060, 6470, 28000},  // crowded into the middle reach, as across a canyon
      {66, 70, 645, 2010, 6263},       // a first step far shorter than the rest
  };
  for (const auto& tone : stops)
    for (float z = tone[0]; z < tone[4]; z *= 1.07f) {
      float tau = tauOf(z, tone);
      EXPECT_NEAR(page::distanceFor(tau, tone), z, z * 2e-3f) << "at " << z << " m, tau " << tau;
      // as the block image's byte holds it: within half a step of the byte either side
      float stored = tauByte(tau) / 255.0f;
      float step = 0.5f / 255;
      EXPECT_LE(page::distanceFor(stored - step, tone), z * 1.0001f) << "at " << z << " m";
      EXPECT_GE(page::distanceFor(stored + step, tone), z * 0.9999f) << "at " << z << " m";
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
