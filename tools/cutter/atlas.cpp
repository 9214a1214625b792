// Packing layer bands into the four block images of a view, and writing them as lossless WebP.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <webp/encode.h>

#include "cutter.h"

namespace {
constexpr int MAX_ROWS = 4096;  // one column holds bands up to this many rows
constexpr int PAD = 2;          // rows after each band that repeat its last row
}  // namespace

// The 65 levels a block channel may hold: multiples of 4 from 0 to 252, and 255; the nearest.
uint8_t level65(float v) {
  v = std::min(std::max(v, 0.0f), 1.0f) * 255;
  if (v >= 253.5f) return 255;
  return static_cast<uint8_t>(std::min(252L, std::lround(v / 4) * 4));
}

// Bands stack in document order in one column; where that would pass MAX_ROWS, two columns,
// each band going to the shorter one (the first on a tie).
void packAtlas(cutView& cv, int W) {
  int single = 0;
  for (const band& b : cv.layers) single += b.h + PAD;
  int column[2] = {0, 0};
  bool two = single > MAX_ROWS;
  for (band& b : cv.layers) {
    int c = two && column[1] < column[0] ? 1 : 0;
    b.ox = c * W;
    b.oy = column[c];
    column[c] += b.h + PAD;
  }
  cv.atlasW = two ? 2 * W : W;
  cv.atlasH = std::max(column[0], column[1]);
}

std::vector<uint8_t> atlasImage(const cutView& cv, int W, int which) {
  std::vector<uint8_t> rgb(static_cast<size_t>(cv.atlasW) * cv.atlasH * 3, 0);
  const size_t rowBytes = static_cast<size_t>(W) * 3;
  for (const band& b : cv.layers) {
    for (int r = 0; r < b.h + PAD; r++) {
      int src = std::min(r, b.h - 1);
      uint8_t* dst = &rgb[(static_cast<size_t>(b.oy + r) * cv.atlasW + b.ox) * 3];
      std::memcpy(dst, &b.img[which][static_cast<size_t>(src) * rowBytes], rowBytes);
    }
  }
  return rgb;
}

// VP8L with every RGB value kept exactly; an opaque picture carries no alpha.
std::vector<uint8_t> encodeLossless(const std::vector<uint8_t>& rgb, int w, int h) {
  WebPConfig config;
  WebPConfigInit(&config);
  WebPConfigLosslessPreset(&config, 5);
  config.exact = 1;
  config.thread_level = 0;
  WebPPicture pic;
  WebPPictureInit(&pic);
  pic.use_argb = 1;
  pic.width = w;
  pic.height = h;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  pic.writer = WebPMemoryWrite;
  pic.custom_ptr = &writer;
  std::vector<uint8_t> out;
  if (WebPPictureImportRGB(&pic, rgb.data(), w * 3) && WebPEncode(&config, &pic))
    out.assign(writer.mem, writer.mem + writer.size);
  WebPPictureFree(&pic);
  WebPMemoryWriterClear(&writer);
  return out;
}
