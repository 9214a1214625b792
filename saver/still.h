// The still picture's crop: the part of the picture that covers a client area of a given size
// when scaled, cut equally from both sides of the dimension that is too long (never
// letterboxed), and its pixels made ready for a 32-bit top-down bitmap. Free of Windows, so
// that it is tested natively; painting is paintStill (saver.h).
#pragma once

#include <cstdint>
#include <vector>

// Where the crop lies in the picture, in picture pixels.
struct stillCrop {
  int32_t x0, y0, width, height;
};

// The crop for a client area of width by height out of a picture of pictureWidth by
// pictureHeight. The arithmetic truncates, so an odd cut leaves one pixel more cut at the right
// or the bottom. A client area without width or height, or one so extreme that the crop rounds
// to nothing (3201 by 1 out of 1600 by 1000), gives a crop of zero width or height.
stillCrop cropFor(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight);

// The crop's pixels out of an RGBA picture (rows top to bottom, 4 bytes a pixel), as rows top to
// bottom without gaps of blue, green, red, 255: the picture's own alpha is not used.
std::vector<uint8_t> cropPixels(const uint8_t* rgba, int32_t pictureWidth, stillCrop crop);
