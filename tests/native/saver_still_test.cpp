// The still picture's crop: which part of the picture covers a client area, and its pixels.
#include <gtest/gtest.h>

#include "saver/still.h"

namespace {

struct cropCase {
  int32_t width, height;                // client area
  int32_t pictureWidth, pictureHeight;
  stillCrop crop;                       // x0, y0, width, height
};

TEST(CropFor, CoversTheClientAreaCuttingTheCentre) {
  const cropCase cases[] = {
      // The shipped picture's proportions, 1600 by 1000, on the usual screens.
      {1920, 1080, 1600, 1000, {0, 50, 1600, 900}},     // top and bottom cut
      {1920, 1200, 1600, 1000, {0, 0, 1600, 1000}},     // the picture's own shape: nothing cut
      {1366, 768, 1600, 1000, {0, 50, 1600, 899}},      // 899.56 truncated; odd cut, more below
      {2560, 1080, 1600, 1000, {0, 162, 1600, 675}},
      {1280, 1024, 1600, 1000, {175, 0, 1250, 1000}},   // sides cut
      {1080, 1920, 1600, 1000, {519, 0, 562, 1000}},    // upright: a strip from the middle
      {152, 112, 1600, 1000, {121, 0, 1357, 1000}},     // the settings dialog's preview
      // Extreme shapes round the crop to nothing in one dimension.
      {3201, 1, 1600, 1000, {0, 500, 1600, 0}},
      {1, 3201, 1600, 1000, {800, 0, 0, 1000}},
      // No client area at all: no crop, and no division by zero.
      {0, 1000, 1600, 1000, {0, 0, 0, 0}},
      {1000, 0, 1600, 1000, {0, 0, 0, 0}},
      {-5, 100, 1600, 1000, {0, 0, 0, 0}},
      // An odd cut leaves the extra pixel at the right.
      {2, 2, 5, 2, {1, 0, 2, 2}},
      // Sizes whose products pass 32 bits still crop correctly.
      {30000, 30000, 100000, 50000, {25000, 0, 50000, 50000}},
  };
  for (const cropCase& c : cases) {
    stillCrop got = cropFor(c.width, c.height, c.pictureWidth, c.pictureHeight);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " of " << c.pictureWidth
                                    << " x " << c.pictureHeight);
    EXPECT_EQ(got.x0, c.crop.x0);
    EXPECT_EQ(got.y0, c.crop.y0);
    EXPECT_EQ(got.width, c.crop.width);
    EXPECT_EQ(got.height, c.crop.height);
  }
}

// Pixel (x, y) of the test picture: red x, green y, blue 7, alpha 9 (which must not show).
uint8_t channel(int32_t x, int32_t y, int c) {
  const uint8_t values[4] = {uint8_t(10 + x), uint8_t(20 + y), 7, 9};
  return values[c];
}

TEST(CropPixels, CopiesTheCropAsBlueGreenRedOpaqueRowsTopDown) {
  const int32_t width = 5, height = 3;
  std::vector<uint8_t> picture;
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      for (int c = 0; c < 4; c++) picture.push_back(channel(x, y, c));

  stillCrop crop{1, 1, 3, 2};
  std::vector<uint8_t> got = cropPixels(picture.data(), width, crop);
  ASSERT_EQ(got.size(), size_t(3 * 2 * 4));
  for (int32_t i = 0; i < crop.height; i++)
    for (int32_t j = 0; j < crop.width; j++) {
      const uint8_t* p = &got[size_t(i * crop.width + j) * 4];
      SCOPED_TRACE(testing::Message() << "row " << i << ", column " << j);
      EXPECT_EQ(p[0], 7);
      EXPECT_EQ(p[1], channel(crop.x0 + j, crop.y0 + i, 1));
      EXPECT_EQ(p[2], channel(crop.x0 + j, crop.y0 + i, 0));
      EXPECT_EQ(p[3], 255);
    }

  EXPECT_TRUE(cropPixels(picture.data(), width, {0, 1, 5, 0}).empty());
}

}  // namespace
