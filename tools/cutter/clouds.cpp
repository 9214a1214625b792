// The clouds' block: far banks in the sky, a layer of their own that the page drifts.
#include <algorithm>
#include <cmath>

#include "cutter.h"
#include "layers.h"
#include "noise.h"

// Far clouds in the sky, cut as a printer cuts them: long banks tapering to points at either
// end, a gently swelling top over an almost level underside, the lower part of each bank in
// its own shade. One block of their own.
band cutCloudLayer(const camera& cam, uint32_t seed) {
  band b;
  const int W = cam.W;
  struct bank { float cx, base, half, thick, phase; };
  std::vector<bank> banks;
  int count = cam.H > cam.W ? 5 : 4;
  float skyTop = (cam.H - cam.VH) * 0.5f + 40, skyLow = cam.vpy - 0.12f * cam.VH;
  for (int k = 0; k < count; k++) {
    float scale = 0.55f + 0.45f * (k + 1) / count;  // nearer the horizon, farther and flatter
    bank c;
    c.base = skyTop + (skyLow - skyTop) * (k + 0.7f) / count;
    c.cx = (hash01(k, 1, seed) * 1.2f - 0.1f) * W;
    c.half = (0.14f + 0.14f * hash01(k, 2, seed)) * W;
    c.thick = (70 + 50 * hash01(k, 3, seed)) * scale;
    c.phase = 10 * hash01(k, 4, seed);
    banks.push_back(c);
  }
  // the top and underside of bank c at column x, as rows; both meet at the ends
  auto edges = [&](const bank& c, float x, float* top, float* under, float* shadeLine) {
    float u = (x - c.cx) / c.half;
    if (std::fabs(u) >= 1) return false;
    float taper = std::pow(1 - u * u, 0.7f);
    float swell = 0.55f + 0.45f * fbm(u * 1.6f + c.phase, c.phase, 2, seed + 7);
    *top = c.base - c.thick * taper * swell;
    *under = c.base + 0.1f * c.thick * taper * (0.5f + 0.5f * gradientNoise(u * 2.2f, c.phase, seed + 8));
    *shadeLine = c.base - 0.32f * c.thick * taper * (0.8f + 0.4f * gradientNoise(u * 3.1f + 4, c.phase, seed + 9));
    return true;
  };
  float topMost = cam.H, bottomMost = 0;
  for (const bank& c : banks) {
    topMost = std::min(topMost, c.base - c.thick * 1.1f);
    bottomMost = std::max(bottomMost, c.base + c.thick * 0.25f);
  }
  b.y0 = std::max(0, static_cast<int>(topMost) - 3);
  b.h = std::min(cam.H, static_cast<int>(bottomMost) + 4) - b.y0;
  b.water = 2;
  b.fixed = true;
  b.depth = 400000;
  b.drift = cam.H > cam.W ? 10 : 16;
  for (auto& img : b.img) img.assign(static_cast<size_t>(W) * b.h * 3, 0);
  for (int c = 0; c < W; c++) {
    float px = c + 0.5f;
    for (int r = 0; r < b.h; r++) {
      float py = b.y0 + r + 0.5f;
      float sdf = 1e9f, under = 0;
      for (const bank& k : banks) {
        float top, low, line, top2 = 0, low2 = 0, line2 = 0;
        if (!edges(k, px, &top, &low, &line)) continue;
        // distances across the outline, taking its slope into account at the pointed ends
        if (!edges(k, px + 1, &top2, &low2, &line2)) top2 = top, low2 = low;
        float d = std::max((top - py) / std::sqrt(1 + (top2 - top) * (top2 - top)),
                           (py - low) / std::sqrt(1 + (low2 - low) * (low2 - low)));
        if (d < sdf) {
          sdf = d;
          under = clamp01(py - line + 0.5f);
        }
      }
      channels ch{};
      ch.cov = r == b.h - 1 ? 0 : clamp01(0.5f - sdf);
      ch.tau = 1;
      ch.snowWater = 1;
      for (float& v : ch.shade) v = under;
      ch.key = 0.55f * (1 - smooth01(0.4f, 1.3f, std::fabs(sdf + 1.0f)));
      putPixel(b, static_cast<size_t>(r) * W + c, ch);
    }
  }
  return b;
}
