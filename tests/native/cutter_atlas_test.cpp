// Packing layer bands into block images, the 65 channel levels, and the lossless encoding.
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <cstring>

#include "cutter.h"

namespace {

// Builds one band per height, numbered k in list order. Each image in b.img is W pixels wide with
// three equal bytes per pixel, so a test can read a single channel. The byte is 1 + k * 50 + r cut
// to eight bits: layer 2 starts at 101, and its row 2999 holds 3100 mod 256 = 28.
cutView bandsOf(std::initializer_list<int> heights, int W) {
  cutView cv;
  int k = 0;
  for (int h : heights) {
    band b;
    b.h = h;
    for (auto& img : b.img) {
      img.assign(static_cast<size_t>(W) * h * 3, 0);
      for (int r = 0; r < h; r++)  // every row tells its layer and row apart
        for (int c = 0; c < W * 3; c++) img[static_cast<size_t>(r) * W * 3 + c] = static_cast<uint8_t>(1 + k * 50 + r);
    }
    cv.layers.push_back(b);
    k++;
  }
  return cv;
}

TEST(CutterLevels, NearestOfTheSixtyFiveLevels) {
  // The levels are the multiples of 4 up to 252, and 255. The cases straddle the midpoints: 2
  // between 0 and 4, and 253.5 between 252 and 255, where the last gap is only 3 wide. Inputs
  // outside 0 to 1 clamp to the ends.
  const struct { float in; int out; } cases[] = {
      {-1, 0}, {0, 0}, {1.9f / 255, 0}, {2.1f / 255, 4}, {0.5f, 128}, {250.0f / 255, 252},
      {253.4f / 255, 252}, {253.6f / 255, 255}, {1, 255}, {7, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(level65(c.in), c.out) << "in " << c.in;
  for (int i = 0; i <= 1000; i++) {
    int v = level65(i / 1000.0f);
    EXPECT_TRUE(v == 255 || (v % 4 == 0 && v <= 252)) << v;
  }
}

TEST(CutterAtlas, OneColumnUntilItWouldPass4096Rows) {
  cutView cv = bandsOf({1000, 1500, 1590}, 8);  // 4090 + 6 pad rows = 4096
  packAtlas(cv, 8);
  EXPECT_EQ(cv.atlasW, 8);
  EXPECT_EQ(cv.atlasH, 4096);
  // Each band starts after the one above it and its two pad rows: 1000 + 2 = 1002, then 1002 +
  // 1500 + 2 = 2504.
  EXPECT_EQ(cv.layers[1].oy, 1002);
  EXPECT_EQ(cv.layers[2].oy, 2504);
  for (const band& b : cv.layers) EXPECT_EQ(b.ox, 0);
}

TEST(CutterAtlas, TwoColumnsTakeEachBandOnTheShorterFirstOnATie) {
  cutView cv = bandsOf({1000, 1000, 1500, 600, 1000}, 8);
  packAtlas(cv, 8);
  // column heights after each band: (1002, 0), (1002, 1002), a tie: (2504, 1002), then the
  // second is shorter twice: (2504, 1604), (2504, 2606)
  const int ox[] = {0, 8, 0, 8, 8}, oy[] = {0, 0, 1002, 1002, 1604};
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(cv.layers[k].ox, ox[k]) << "layer " << k;
    EXPECT_EQ(cv.layers[k].oy, oy[k]) << "layer " << k;
  }
  EXPECT_EQ(cv.atlasW, 16);
  // The taller column sets the height: 2606 against 2504.
  EXPECT_EQ(cv.atlasH, 2606);
}

TEST(CutterAtlas, PadRowsRepeatTheLastRowAndUnusedPixelsAreZero) {
  const int W = 4;
  // Stacked in one column these would need 4205 + 8 = 4213 rows, past 4096, so they split into
  // two.
  cutView cv = bandsOf({3, 2, 3000, 1200}, W);
  packAtlas(cv, W);
  ASSERT_EQ(cv.atlasW, 2 * W);
  std::vector<uint8_t> rgb = atlasImage(cv, W, 2);
  auto at = [&](int x, int y) { return rgb[(static_cast<size_t>(y) * cv.atlasW + x) * 3]; };
  for (int k = 0; k < 4; k++) {
    const band& b = cv.layers[k];
    for (int pad = 0; pad < 2; pad++) EXPECT_EQ(at(b.ox, b.oy + b.h + pad), at(b.ox, b.oy + b.h - 1)) << "layer " << k;
    EXPECT_EQ(at(b.ox + W - 1, b.oy), 1 + k * 50);
  }
  // the first column ends after 1207 rows (bands 0 and 3), the second after 3006: the rest is 0
  EXPECT_EQ(cv.layers[3].ox, 0);
  EXPECT_EQ(cv.atlasH, 3006);
  EXPECT_EQ(at(0, 1207), 0);
  EXPECT_EQ(at(W - 1, cv.atlasH - 1), 0);
  // This is the last pad row under band 2, a copy of its row 2999.
  EXPECT_NE(at(W, cv.atlasH - 1), 0);
}

TEST(CutterAtlas, LosslessWebpKeepsEveryByteAndHasNoAlpha) {
  const int w = 37, h = 11;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<uint8_t>((i * 97) ^ (i >> 3));
  std::vector<uint8_t> file = encodeLossless(rgb, w, h);
  ASSERT_GT(file.size(), 20u);
  // A WebP file opens with a 12-byte RIFF header; the first chunk's tag follows, and VP8L marks
  // lossless data.
  EXPECT_EQ(std::memcmp(file.data() + 12, "VP8L", 4), 0);
  WebPBitstreamFeatures features;
  ASSERT_EQ(WebPGetFeatures(file.data(), file.size(), &features), VP8_STATUS_OK);
  EXPECT_FALSE(features.has_alpha);
  int dw = 0, dh = 0;
  // The decoder allocates this buffer, so it must go back through WebPFree.
  uint8_t* back = WebPDecodeRGB(file.data(), file.size(), &dw, &dh);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(dw, w);
  EXPECT_EQ(dh, h);
  EXPECT_EQ(std::memcmp(back, rgb.data(), rgb.size()), 0);
  WebPFree(back);
}

}  // namespace
