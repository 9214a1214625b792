// The clouds' block: far banks in the sky, a layer of their own that the page drifts.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"
#include "salts.h"

// Clouds in the sky, cut as a printer cuts them: banks of different sizes, each heaped of
// billows over an almost level underside, white above and in shade along their foot. They stand
// inside the print and clear of the ground beneath them wherever the eye drifts, and are not
// stacked evenly. One block of their own. groundTop: per column, the highest ground of any layer.
band cutCloudLayer(const camera& cam, uint32_t seed, const std::vector<float>& groundTop) {
  band b;
  const int W = cam.W;
  struct billow { float x, y, r; bool row; };  // a billow's middle and radius, in block pixels; in the lowest row
  struct bank { float cx, base, half, thick; std::vector<billow> billows; };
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
    if (c.base < 0) continue;
    // heaped of billows: a row of broad ones along the level underside, low toward the bank's
    // ends so that each end rounds off; a tier of smaller ones heaped on them; a head, or two,
    // standing above the rest off the bank's middle. Each billow its own size, so that the
    // outline is a cumulus's and no two banks alike.
    auto put = [&](float x, float y, float r, bool row) {
      r = std::min(r, c.half - std::fabs(x - c.cx) - 2);  // inside the bank's ends
      r = std::min(r, y - (c.base - 1.9f * c.thick));      // and under its top
      if (r > 4) c.billows.push_back({x, y, r, row});
    };
    // (so close that they swell out of one body, never standing apart as balls)
    int row = std::clamp(static_cast<int>(c.half / (0.45f * c.thick) + 1.5f * rnd(6)), 4, 12);
    for (int j = 0; j < row; j++) {
      float u = -0.78f + 1.56f * (j + 0.5f) / row + 0.5f / row * (hash01(k, 20 + j, seed) - 0.5f);
      float r = c.thick * (0.3f + 0.35f * (1 - u * u)) * (0.8f + 0.4f * hash01(k, 40 + j, seed));
      put(c.cx + u * c.half, c.base - 0.3f * r, r, true);
    }
    float crown = 0.5f * (rnd(7) - 0.5f);
    int tier = std::max(3, row - 2 - static_cast<int>(rnd(8) * 1.99f));
    for (int j = 0; j < tier; j++) {
      float u = crown + 0.6f * (-0.8f + 1.6f * (j + 0.5f) / tier) + 0.4f / tier * (hash01(k, 60 + j, seed) - 0.5f);
      float lift = 1 - 1.6f * (u - crown) * (u - crown);
      float r = c.thick * (0.25f + 0.2f * lift) * (0.8f + 0.4f * hash01(k, 80 + j, seed));
      put(c.cx + u * c.half, c.base - c.thick * (0.55f + 0.3f * lift), r, false);
    }
    for (int h = 0; h < (rnd(9) < 0.45f ? 2 : 1); h++) {
      float u = crown + (h == 0 ? 0 : 0.3f * (rnd(10) < 0.5f ? -1 : 1));
      float r = c.thick * (h == 0 ? 0.42f + 0.15f * rnd(11) : 0.3f + 0.1f * rnd(12));
      float top = c.base - c.thick * (h == 0 ? 1.5f + 0.35f * rnd(13) : 1.2f + 0.2f * rnd(14));
      put(c.cx + u * c.half, top + r, r, false);
    }
    banks.push_back(c);
  }
  // the signed distance from (px, py) to bank c's outline, in block pixels (below 0 inside),
  // and how much of the point lies in shade. The billows heaped on top stand in the light as one
  // white mass; the row along the underside is in shade below its crests, so that the shade's
  // edge swells over each billow of the row and hangs in the rounded bottoms of those above
  // it, as a printer cuts a cumulus: never one level band, never a shaded ball to every billow
  auto bankAt = [&](const bank& c, float px, float py, float* shade) {
    float u = (px - c.cx) / c.half;
    if (std::fabs(u) >= 1) return 1e9f;
    float taper = std::sqrt(1 - u * u);
    float under = c.base + 0.08f * c.thick * taper * (0.6f + 0.4f * gradientNoise(u * 2.2f, c.cx * 0.01f, seed + salt::CLOUD_BASES));
    float d = 1e9f, heaped = 1e9f, rowShade = 0;
    for (const billow& o : c.billows) {
      float dx = px - o.x, dy = py - o.y;
      // its outline a string of small swells, as a cutter's gouge leaves them
      float around = std::atan2(dy, dx);
      float r = o.r * (1 + 0.04f * std::fabs(std::sin(around * (5 + o.r / c.thick * 4) + o.x * 0.1f)));
      float e = std::sqrt(dx * dx + dy * dy) - r;
      d = std::min(d, e);
      if (!o.row) {
        heaped = std::min(heaped, e);
      } else if (e < 0) {
        // (in shade where, moved up toward the light, the point would still lie inside)
        float up = dy - 0.45f * o.r;
        rowShade = std::max(rowShade, clamp01(0.5f + o.r - std::sqrt(dx * dx + up * up)));
      }
    }
    d = std::max(d, py - under);
    *shade = rowShade * clamp01(heaped + 0.5f);
    return d;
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
      float sdf = 1e9f, shade = 0;
      for (const bank& k : banks) {
        float inShade = 0, d = bankAt(k, px, py, &inShade);
        if (d < sdf) sdf = d, shade = inShade;
      }
      channels ch{};
      ch.cov = r == b.h - 1 ? 0 : clamp01(0.5f - sdf);
      ch.tau = 1;
      ch.snowWater = 1;
      for (float& v : ch.shade) v = shade;
      ch.key = 0.55f * (1 - smooth01(0.4f, 1.3f, std::fabs(sdf + 1.0f)));
      putPixel(b, static_cast<size_t>(r) * W + c, ch);
    }
  }
  return b;
}
