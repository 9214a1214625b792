// The clouds' block: far banks in the sky, a layer of their own that the page drifts.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"
#include "salts.h"

namespace {

// The clouds in the sky, as fractions of a bank's height
constexpr float CLOUD_SHADE = 0.8f;        // the shade's depth along a bank's foot (1: the full shade)
constexpr float CLOUD_HALF_RISE = 0.38f;   // how far up the bank its half tone reaches
constexpr float CLOUD_DEEP_RISE = 0.08f;   // and its deeper tone along the foot (inside its fade, where its step is no cut edge)
constexpr float CLOUD_FOOT_FADE = 0.12f;   // the bank thins into the sky over this much either side of its foot
constexpr float CLOUD_FOOT_WAVER = 0.03f;  // how far the foot wavers up and down along the bank
// each billow of the underside hangs its own lobe: its lowest point this share of its radius
// below the bank's base line (a share drawn for each bank, up to twice this)
constexpr float CLOUD_LOBE = 0.35f;
constexpr float CLOUD_TILT = 0.12f;        // the most the underside leans, end to end, in bank heights
// a billow's lit cap: a circle raised this share of its radius, of this share of its radius, so
// that the lower crescent of each billow, wherever no other billow's cap covers it, lies in shade
constexpr float CLOUD_CAP_LIFT = 0.5f;
constexpr float CLOUD_CAP_SIZE = 0.62f;
constexpr float CLOUD_SHADE_REACH = 0.42f;  // no billow is shaded higher than this above the underside
// The clouds stand farther than any ground: moving with the eye they would shift by less than a
// pixel, so they keep still while the land's layers slide across them, the nearest most (only the
// page's slow zoom, which a still layer does not take, spreads the land at the print's sides)
constexpr float CLOUD_DRIFT = 0;

}  // namespace

// Clouds in the sky, cut as a printer cuts them: banks of different sizes, each heaped of
// billows over a lobed, leaning underside, white above, each billow shaded on its lower crescent,
// a deeper tone along the foot, thinning into the sky there, with no outline. They stand
// inside the print and clear of the ground beneath them wherever the eye drifts, and are not
// stacked evenly. One block of their own. groundTop: per column, the highest ground of any layer.
band cutCloudLayer(const camera& cam, uint32_t seed, const std::vector<float>& groundTop) {
  band b;
  const int W = cam.W;
  struct billow { float x, y, r; bool row; };  // a billow's middle and radius, in block pixels; in the lowest row
  struct bank { float cx, base, half, thick, lobe, tilt, rise; std::vector<billow> billows; };
  std::vector<bank> banks;
  const int count = cam.H > cam.W ? 3 : 5;  // the upright print's narrow sky takes fewer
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
    c.thick = (45 + 170 * size) * (0.85f + 0.3f * rnd(3)) * (cam.H > cam.W ? 0.8f : 1.0f);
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
    float low = lowest - 0.5f * c.thick - 40, high = skyTop + 1.9f * c.thick;
    c.base = low <= high || c.thick < 25 ? -1e9f : high + (low - high) * (0.15f + 0.8f * rnd(4));
    // a bank does not hide behind another: each stands clear of those before it
    for (const bank& o : banks)
      if (std::fabs(o.cx - c.cx) < 0.6f * (o.half + c.half)) c.base = -1e9f;
    if (c.base < 0) continue;
    // the underside's own shape: how deep its lobes hang and which way it leans
    c.lobe = CLOUD_LOBE * (0.5f + 1.5f * rnd(15));
    c.tilt = CLOUD_TILT * (2 * rnd(16) - 1);
    c.rise = CLOUD_HALF_RISE * (0.6f + 0.8f * rnd(17));  // and how far up its shade climbs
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
  // and how much of the point lies in shade. The underside is cut as a shape of its own: each
  // billow of the lowest row hangs a lobe, the line leaning a little, and the bank thins into
  // the sky across it, wiped on as a bokashi, never along a ruled line. Each billow is lit on
  // its cap and shaded on its lower crescent, in a flat half tone, wherever no other billow's
  // cap covers it; the deeper tone follows the lobes along the foot.
  auto bankAt = [&](const bank& c, float px, float py, float* shade, float* fade) {
    float u = (px - c.cx) / c.half;
    if (std::fabs(u) >= 1) return 1e9f;
    float under = -1e9f;
    for (const billow& o : c.billows) {
      float dx = px - o.x;
      if (o.row && std::fabs(dx) < o.r)
        under = std::max(under, o.y + (0.3f + c.lobe) * std::sqrt(o.r * o.r - dx * dx));
    }
    if (under < -1e8f) under = c.base;
    under += c.tilt * u * c.thick;
    under += CLOUD_FOOT_WAVER * c.thick * gradientNoise(u * 3.1f, c.cx * 0.01f, seed + salt::CLOUD_BASES);
    float d = 1e9f;
    bool lit = false;
    for (const billow& o : c.billows) {
      float dx = px - o.x, dy = py - o.y;
      // its outline a string of small swells, as a cutter's gouge leaves them
      float around = std::atan2(dy, dx);
      float r = o.r * (1 + 0.04f * std::fabs(std::sin(around * (5 + o.r / c.thick * 4) + o.x * 0.1f)));
      d = std::min(d, std::sqrt(dx * dx + dy * dy) - r);
      float cy = dy + CLOUD_CAP_LIFT * o.r;
      lit = lit || dx * dx + cy * cy < CLOUD_CAP_SIZE * CLOUD_CAP_SIZE * o.r * o.r;
    }
    float wave = 1.6f * CLOUD_FOOT_WAVER * c.thick * gradientNoise(u * 7.1f, c.cx * 0.01f + 3, seed + salt::CLOUD_SHADE_EDGES);
    bool low = py > under - CLOUD_SHADE_REACH * c.thick;
    float half = !lit && low ? 1.0f : clamp01(py - (under - c.rise * c.thick + wave) + 0.5f);
    float deep = clamp01(py - (under - CLOUD_DEEP_RISE * c.thick - wave) + 0.5f);
    *shade = HALF_TONE * half + (CLOUD_SHADE - HALF_TONE) * deep;
    *fade = smooth01(under + CLOUD_FOOT_FADE * c.thick, under - CLOUD_FOOT_FADE * c.thick, py);
    return d;
  };
  float topMost = cam.H, bottomMost = 0;
  for (const bank& c : banks) {
    topMost = std::min(topMost, c.base - c.thick * 1.9f);
    bottomMost = std::max(bottomMost, c.base + c.thick * (0.25f + c.lobe + CLOUD_TILT));
  }
  if (banks.empty()) topMost = skyTop, bottomMost = skyTop + 4;
  b.y0 = std::max(0, static_cast<int>(topMost) - 3);
  b.h = std::min(cam.H, static_cast<int>(bottomMost) + 4) - b.y0;
  b.water = 2;
  b.fixed = true;
  b.depth = 400000;
  b.drift = CLOUD_DRIFT;
  for (auto& img : b.img) img.assign(static_cast<size_t>(W) * b.h * 3, 0);
  for (int c = 0; c < W; c++) {
    float px = c + 0.5f;
    for (int r = 0; r < b.h; r++) {
      float py = b.y0 + r + 0.5f;
      float sdf = 1e9f, shade = 0, fade = 1;
      for (const bank& k : banks) {
        float inShade = 0, thins = 1, d = bankAt(k, px, py, &inShade, &thins);
        if (d < sdf) sdf = d, shade = inShade, fade = thins;
      }
      channels ch{};
      ch.cov = r == b.h - 1 ? 0 : clamp01(0.5f - sdf) * fade;
      ch.tau = 1;
      ch.snowWater = 1;
      for (float& v : ch.shade) v = shade;
      putPixel(b, static_cast<size_t>(r) * W + c, ch);
    }
  }
  return b;
}
