// The clouds' block: far banks in the sky, a layer of their own that the page drifts.
#include <algorithm>
#include <cmath>

#include "cutter.h"
#include "layers.h"
#include "noise.h"

// Clouds in the sky, cut as a printer cuts them: banks of different sizes, each a row of rounded
// lobes over an almost level underside, the lower part of each in its own shade. They stand
// inside the print and clear of the ground beneath them wherever the eye drifts, and are not
// stacked evenly. One block of their own. groundTop: per column, the highest ground of any layer.
band cutCloudLayer(const camera& cam, uint32_t seed, const std::vector<float>& groundTop) {
  constexpr float LOBE_WIDTH = 1.25f;  // a lobe's half width over its height
  band b;
  const int W = cam.W;
  struct lobe { float u, r; };  // along the bank in halves, radius in thicknesses
  struct bank { float cx, base, half, thick, phase; std::vector<lobe> lobes; };
  std::vector<bank> banks;
  const int count = cam.H > cam.W ? 4 : 5;
  const float printL = (cam.W - cam.VW) * 0.5f, printT = (cam.H - cam.VH) * 0.5f;
  const float skyTop = printT + 0.06f * cam.VH;
  const float reach = SHIFT_REACH + 24;  // the bank's clearance sideways, for the drift
  for (int k = 0; k < count; k++) {
    bank c;
    auto rnd = [&](int n) { return hash01(k, n, seed); };
    // one large bank, the others smaller and of different sizes
    float size = k == 0 ? 0.75f + 0.25f * rnd(1) : 0.25f + 0.45f * rnd(1);
    c.half = size * 0.28f * cam.VW;
    // heaped, not drawn out: a large bank stands about a third as high as it is long
    c.thick = (45 + 170 * size) * (0.85f + 0.3f * rnd(3)) * (cam.H > cam.W ? 1.3f : 1.0f);
    // spread across the print in shuffled slots, each bank wholly inside the print
    int slot = (k * 3 + static_cast<int>(seed % 5)) % count;
    float room = cam.VW - 2 * (c.half + 30);
    c.cx = printL + c.half + 30 + room * (slot + 0.2f + 0.6f * rnd(2)) / count;
    // the underside stands well clear of the highest ground beneath the bank
    float lowest = cam.vpy;
    for (int x = static_cast<int>(c.cx - c.half - reach); x <= static_cast<int>(c.cx + c.half + reach); x++)
      lowest = std::min(lowest, groundTop[std::clamp(x, 0, W - 1)]);
    // a low sky takes lower banks, still heaped: never much longer than twice their height
    c.thick = std::min(c.thick, (lowest - 40 - skyTop) / 2.5f);
    c.half = std::min(c.half, 2.6f * c.thick);
    float low = lowest - 0.45f * c.thick - 40, high = skyTop + 1.9f * c.thick;
    c.base = low <= high || c.thick < 25 ? -1e9f : high + (low - high) * (0.15f + 0.8f * rnd(4));
    // a bank does not hide behind another: each stands clear of those before it
    for (const bank& o : banks)
      if (std::fabs(o.cx - c.cx) < 0.6f * (o.half + c.half)) c.base = -1e9f;
    c.phase = 10 * rnd(5);
    // a few lobes of very different sizes, the largest a little to one side of the bank's middle
    // as many as the bank's length holds side by side, so that each shows as its own swell
    int lobes = std::clamp(static_cast<int>(1.6f * c.half / c.thick + 1.5f * rnd(6)), 3, 7);
    float crown = 0.3f * (rnd(7) - 0.5f);
    for (int j = 0; j < lobes; j++) {
      float u = -0.75f + 1.5f * (j + 0.5f) / lobes + 0.6f / lobes * (hash01(k, 20 + j, seed) - 0.5f);
      // heaped toward the crown, falling away to low shoulders at either end
      float r = (0.5f + 0.6f * hash01(k, 40 + j, seed) * hash01(k, 60 + j, seed)) *
                std::max(0.3f, 1.4f - 1.5f * (u - crown) * (u - crown));
      c.lobes.push_back({u, r});
    }
    // and one lobe, the nearest the crown, heaped above the rest: a cumulus's head
    auto head = std::min_element(c.lobes.begin(), c.lobes.end(), [&](const lobe& a, const lobe& b) {
      return std::fabs(a.u - crown) < std::fabs(b.u - crown);
    });
    head->r = std::max(head->r, 1.1f + 0.35f * rnd(9));
    // no lobe reaches past the bank's end, so that each end is rounded off by its last lobe
    for (lobe& l : c.lobes) l.r = std::min(l.r, 0.95f * (1 - std::fabs(l.u)) * c.half / (LOBE_WIDTH * c.thick));
    if (c.base > 0) banks.push_back(c);
  }
  // the top and underside of bank c at column x, as rows; both meet at the ends
  auto edges = [&](const bank& c, float x, float* top, float* under, float* shadeLine) {
    float u = (x - c.cx) / c.half;
    if (std::fabs(u) >= 1) return false;
    float rise = 0;
    for (const lobe& l : c.lobes) {
      // across the lobe, in thicknesses: each lobe a swell wider than it is high, so that
      // neighbours merge in scallops
      float d = (u - l.u) * c.half / (LOBE_WIDTH * c.thick);
      if (std::fabs(d) >= l.r) continue;
      // its outline a string of small billows, as a cutter's gouge leaves them
      float around = std::acos(d / l.r);
      float billow = 1 + 0.06f * std::fabs(std::sin(around * (4 + 3 * l.r) + 7 * l.u));
      rise = std::max(rise, std::sqrt(l.r * l.r - d * d) * billow);
    }
    // the lobes swell from one body, never parting into separate domes
    float taper = std::sqrt(std::max(0.0f, 1 - u * u));
    rise = std::min(std::max(rise, 0.3f * taper * taper * taper * taper), 1.9f * taper);
    *top = c.base - c.thick * rise;
    *under = c.base + 0.08f * c.thick * taper * (0.6f + 0.4f * gradientNoise(u * 2.2f, c.phase, seed + 8));
    *shadeLine = c.base - 0.3f * c.thick * taper * (0.8f + 0.4f * gradientNoise(u * 3.1f + 4, c.phase, seed + 9));
    return rise > 0;
  };
  float topMost = cam.H, bottomMost = 0;
  for (const bank& c : banks) {
    topMost = std::min(topMost, c.base - c.thick * 1.9f);
    bottomMost = std::max(bottomMost, c.base + c.thick * 0.25f);
  }
  if (banks.empty()) topMost = skyTop, bottomMost = skyTop + 4;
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
