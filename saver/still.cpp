// The still picture, painted where no web view can run and always in the preview: the JPEG built
// into the program (still/still.jpg), scaled to cover the whole client area and cropped equally
// on both sides of the dimension that is too long.
//
// The picture is decoded once per process, on the first paint that succeeds; the crop for a
// client size is cut once into a ready-to-blit buffer, rebuilt only when a paint comes for
// another size. GDI's halftone stretching scales it at every paint. UI thread only, no lock.
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "saver/saver.h"
#include "saver/still.h"
#include "divoz_still.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

// The decoded picture, RGBA, rows top to bottom; empty until a decoding succeeds.
struct stillPicture {
  std::unique_ptr<uint8_t, decltype(&stbi_image_free)> rgba{nullptr, stbi_image_free};
  int32_t width = 0, height = 0;
};

// The crop for the last client size painted; the key 0 by 0 makes the first paint build it.
struct cropBuffer {
  int32_t width = 0, height = 0;  // the client size it was made for
  stillCrop crop{};
  std::vector<uint8_t> pixels;    // blue, green, red, 255
};

stillPicture picture;
cropBuffer cropped;

std::string_view pictureBytes() {
  for (const embeddedFile& file : divoz_still_files())
    if (file.path == "still.jpg") return file.bytes;
  return {};
}

// Decodes the built-in picture unless that has been done; false when it cannot be decoded (the
// next paint tries again).
bool decodePicture() {
  if (picture.rgba) return true;
  std::string_view bytes = pictureBytes();
  int width = 0, height = 0, components = 0;
  // Asked for four components, the decoder fills every pixel, alpha included, itself.
  uint8_t* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                        int(bytes.size()), &width, &height, &components, 4);
  if (!rgba) return false;
  picture.rgba.reset(rgba);
  picture.width = width;
  picture.height = height;
  return true;
}

void cutCrop(int32_t width, int32_t height) {
  if (width == cropped.width && height == cropped.height) return;
  cropped.crop = cropFor(width, height, picture.width, picture.height);
  cropped.pixels = cropPixels(picture.rgba.get(), picture.width, cropped.crop);
  cropped.width = width;
  cropped.height = height;
}

void blitCrop(HDC dc, int32_t width, int32_t height) {
  bitmapInfoHeader header{};
  header.size = sizeof header;
  header.width = cropped.crop.width;
  header.height = -cropped.crop.height;  // top-down: the first row in memory is the top one
  header.planes = 1;
  header.bits = 32;
  header.compression = BI_RGB;
  sys::SetStretchBltMode(dc, HALFTONE);
  sys::SetBrushOrgEx(dc, 0, 0, nullptr);  // halftoning wants its brush origin reset
  sys::StretchDIBits(dc, 0, 0, width, height, 0, 0, cropped.crop.width, cropped.crop.height,
                     cropped.pixels.data(), &header, DIB_RGB_COLORS, SRCCOPY);
}

// Everything between BeginPaint and EndPaint; returning early draws nothing.
void paintInside(HWND hwnd, HDC dc) {
  rect client{};
  sys::GetClientRect(hwnd, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  if (!decodePicture()) return;
  cutCrop(client.right, client.bottom);
  if (cropped.crop.width <= 0 || cropped.crop.height <= 0) return;
  blitCrop(dc, client.right, client.bottom);
}

}  // namespace

void paintStill(HWND hwnd) {
  paintStruct paint{};
  HDC dc = sys::BeginPaint(hwnd, &paint);
  paintInside(hwnd, dc);
  sys::EndPaint(hwnd, &paint);
}
