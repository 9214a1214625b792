// The key block: it prints in a dark, cool ink at every depth and hour; a layer's silhouette is
// cut as one unbroken line, heavier near than far; a cliff's brow is drawn and its foot is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "blocks.h"
#include "layers.h"

namespace {

float luminance(const std::string& hex) {
  float v[3];
  for (int i = 0; i < 3; i++) v[i] = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f;
  return 0.2126f * v[0] + 0.7152f * v[1] + 0.0722f * v[2];
}

int channel(const std::string& hex, int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); }

TEST(CutterKey, PrintsDarkerThanEveryGroundInkAndNeverWarm) {
  const auto inks = palettes();
  for (const auto& [family, hours] : inks.items())
    for (const auto& [hour, p] : hours.items())
      for (int i = 0; i < 5; i++) {
        const std::string key = p["key"][i];
        const std::string where = family + " " + hour + " stop " + std::to_string(i);
        // a red or maroon line over green or violet ground reads as a mistake: indigo or sumi only
        EXPECT_LE(channel(key, 0), channel(key, 2) + 8) << where << " " << key;
        for (const char* ramp : {"flat", "talus", "cliff", "veg"})
          EXPECT_LT(luminance(key), luminance(p[ramp][i])) << where << ": key " << key << " against " << ramp;
      }
}

// A layer filling a band below a wavy top, every pixel of it at depth tau and shade `shade`;
// `cliff` its cliff block (empty: none).
struct layer {
  layerHits L;
  band b;
  scene s;
  std::vector<float> cliff;
  treeMarks trees;
};

constexpr int W = 400, H = 200;

layer flatLayer(float tau, float shade) {
  layer l;
  l.L.W = W;
  l.L.H = H;
  for (auto& t : l.L.top) {
    t.resize(W);
    for (int c = 0; c < W; c++) t[c] = 60 + 25 * std::sin(c / 37.0f) + 8 * std::sin(c / 5.3f);
  }
  l.L.cutTop.assign(W, 0);
  l.b.y0 = 0;
  l.b.h = H;
  for (auto& img : l.b.img) img.assign(static_cast<size_t>(W) * H * 3, 0);
  for (size_t o = 0; o < static_cast<size_t>(W) * H; o++) {
    int y = static_cast<int>(o / W), x = static_cast<int>(o % W);
    block::byteOf(l.b.img, block::COVERAGE, o) = y + 1 > l.L.top[SUB / 2][x] ? 255 : 0;
    block::byteOf(l.b.img, block::TAU, o) = tauByte(tau);
    block::byteOf(l.b.img, block::KEY, o) = block::KEY_NEUTRAL;
    for (const auto& c : block::SHADE) block::byteOf(l.b.img, c, o) = static_cast<uint8_t>(shade * 255);
  }
  l.cliff.assign(static_cast<size_t>(W) * H, 0);
  return l;
}

// How many pixels of column c the key prints in, at least half strength.
int keyPixels(const band& b, int c) {
  int n = 0;
  for (int y = 0; y < b.h; y++) n += block::byteOf(b.img, block::KEY, static_cast<size_t>(y) * W + c) >= 192;
  return n;
}

TEST(CutterKey, ASilhouetteIsOneUnbrokenLineHeavierNearThanFar) {
  struct plane {
    float tau, shade;
  };
  const plane planes[] = {{0, 0}, {0, 1}, {0.5f, 0}, {1, 0}, {1, 1}};
  float meanWidth[5] = {};
  for (int i = 0; i < 5; i++) {
    layer l = flatLayer(planes[i].tau, planes[i].shade);
    cutKeyBlock(l.b, l.s, l.L, l.cliff, l.trees);
    int total = 0;
    // every column carries the line, just under the outline, nick or no nick
    for (int c = 2; c < W - 2; c++) {
      int n = keyPixels(l.b, c);
      EXPECT_GE(n, 1) << "tau " << planes[i].tau << " shade " << planes[i].shade << ": the line breaks at column " << c;
      int under = static_cast<int>(l.L.top[SUB / 2][c]);
      uint8_t strongest = 0;
      for (int y = under; y <= under + 2; y++)
        strongest = std::max(strongest, block::byteOf(l.b.img, block::KEY, static_cast<size_t>(y) * W + c));
      EXPECT_GE(strongest, 192) << "tau " << planes[i].tau << ": no line under the outline at column " << c;
      total += n;
    }
    meanWidth[i] = static_cast<float>(total) / (W - 4);
  }
  EXPECT_GT(meanWidth[0], 1.8f * meanWidth[3]) << "near against far";
  EXPECT_GT(meanWidth[1], 1.15f * meanWidth[0]) << "over shade against lit";
  EXPECT_GT(meanWidth[2], meanWidth[3]);
}

TEST(CutterKey, ALayerCutShortOfGroundRisingBehindItHasNoLineThere) {
  layer l = flatLayer(0.3f, 0);
  for (int c = 100; c < 200; c++) l.L.cutTop[c] = 1;
  cutKeyBlock(l.b, l.s, l.L, l.cliff, l.trees);
  for (int c = 110; c < 190; c++) EXPECT_EQ(keyPixels(l.b, c), 0) << "column " << c;
  EXPECT_GT(keyPixels(l.b, 50), 0);
}

TEST(CutterKey, ACliffsBrowIsDrawnBrokenAndItsFootIsNot) {
  layer l = flatLayer(0.2f, 0);
  // a band of cliff from row 120 to row 160, ground above and below it
  for (int y = 120; y < 160; y++)
    for (int x = 0; x < W; x++) l.cliff[static_cast<size_t>(y) * W + x] = 1;
  cutKeyBlock(l.b, l.s, l.L, l.cliff, l.trees);
  auto drawn = [&](int row) {
    int columns = 0;
    for (int c = 0; c < W; c++)
      for (int y = row - 3; y <= row + 3; y++)
        if (block::byteOf(l.b.img, block::KEY, static_cast<size_t>(y) * W + c) >= 192) {
          columns++;
          break;
        }
    return columns;
  };
  int brow = drawn(120), foot = drawn(160);
  EXPECT_GT(brow, W / 3) << "the brow is drawn along most of its length";
  EXPECT_LT(brow, W - 10) << "and broken, as a line inside a form";
  EXPECT_EQ(foot, 0);
}

}  // namespace
