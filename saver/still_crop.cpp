// The still picture's crop (see still.h).
#include "saver/still.h"

#include <cstddef>

stillCrop cropFor(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  // First try the full picture width. The products are taken in 64 bits so that no client or
  // picture size can overflow them; every quotient used fits the 32-bit crop.
  int64_t h = int64_t(height) * pictureWidth / width;
  int32_t cropWidth = pictureWidth, cropHeight = pictureHeight;
  if (h <= pictureHeight)
    cropHeight = int32_t(h);  // the picture's top and bottom are cut
  else
    cropWidth = int32_t(int64_t(width) * pictureHeight / height);  // its sides are cut
  return {(pictureWidth - cropWidth) / 2, (pictureHeight - cropHeight) / 2, cropWidth, cropHeight};
}

std::vector<uint8_t> cropPixels(const uint8_t* rgba, int32_t pictureWidth, stillCrop crop) {
  if (crop.width <= 0 || crop.height <= 0) return {};
  std::vector<uint8_t> pixels(size_t(crop.width) * size_t(crop.height) * 4);
  uint8_t* out = pixels.data();
  for (int32_t i = 0; i < crop.height; i++) {
    const uint8_t* in = rgba + (size_t(crop.y0 + i) * size_t(pictureWidth) + size_t(crop.x0)) * 4;
    for (int32_t j = 0; j < crop.width; j++, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  }
  return pixels;
}
