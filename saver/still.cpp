// The still picture, painted where no web view can run and always in the preview.
//
// For now the picture is a plain sheet of paper: one pixel of the paper colour stretched over
// the whole client area, drawn the way the picture itself will be (StretchDIBits inside
// BeginPaint and EndPaint).
#include "saver/saver.h"

void paintStill(HWND hwnd) {
  PAINTSTRUCT paint{};
  HDC dc = sys::BeginPaint(hwnd, &paint);
  rect client{};
  sys::GetClientRect(hwnd, &client);

  static const uint8_t paperPixel[4] = {0xE4, 0xEE, 0xF3, 0};  // blue, green, red, unused
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  sys::StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, 1, 1, paperPixel, &info,
                     DIB_RGB_COLORS, SRCCOPY);
  sys::EndPaint(hwnd, &paint);
}
