// The key block: outlines along each layer's top, along crests with far ground behind them and
// around arches, and the hairlines of bare paper where a canyon's cliff meets its flats.
#include <algorithm>
#include <cmath>

#include "blocks.h"
#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"
#include "salts.h"

// Draws an antialiased line of the given width and strength into a float image, taking the
// larger value.
void strokeSegment(std::vector<float>& img, int W, int y0, int rows, float ax, float ay, float bx, float by,
                   float width, float strength) {
  float r = width * 0.5f + 1;
  int xmin = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - r)));
  int xmax = std::min(W - 1, static_cast<int>(std::ceil(std::max(ax, bx) + r)));
  int ymin = std::max(y0, static_cast<int>(std::floor(std::min(ay, by) - r)));
  int ymax = std::min(y0 + rows - 1, static_cast<int>(std::ceil(std::max(ay, by) + r)));
  float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  for (int y = ymin; y <= ymax; y++)
    for (int x = xmin; x <= xmax; x++) {
      float px = x + 0.5f - ax, py = y + 0.5f - ay;
      float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
      float ex = px - t * dx, ey = py - t * dy;
      float d = std::sqrt(ex * ex + ey * ey);
      float v = strength * clamp01(width * 0.5f + 0.5f - d);
      float& o = img[static_cast<size_t>(y - y0) * W + x];
      o = std::max(o, v);
    }
}

float keyWidth(float tau) { return mixf(2.6f, 1.3f, tau); }

// How a knife's line swells and thins along its length: a factor around 1 at column c.
float swell(float c, float along) { return 0.75f + 0.5f * clamp01(0.5f + 0.9f * gradientNoise(c / 46.0f, along, salt::KEY_SWELL)); }

// The key block: the layer's silhouette cut strong, swelling and thinning as a knife leaves it;
// inside the layer, crests with farther ground behind them cut lighter the less they stand
// out, and broken where they do not stand out much.
void cutKeyLines(const layerHits& L, const float tone[5], int y0, int rows, std::vector<float>& key) {
  const int W = L.W;
  const std::vector<float>& top = L.top[SUB / 2];
  for (int c = 0; c + 1 < W; c++) {
    if (L.cutTop[c] || L.cutTop[c + 1]) continue;
    if (top[c] >= L.H || top[c + 1] >= L.H) continue;
    int r = std::clamp(static_cast<int>(top[c]) + 1, 0, L.H - 1);
    float tau = tauOf(std::max(L.z[static_cast<size_t>(r) * W + c], tone[0]), tone);
    float w = keyWidth(tau) * 1.3f * swell(c + 0.5f, 0.3f);
    strokeSegment(key, W, y0, rows, c + 0.5f, top[c] + w * 0.3f, c + 1.5f, top[c + 1] + w * 0.3f, w);
  }
  // link crest points of neighbouring columns into lines; single specks are dropped
  std::vector<std::vector<int>> byColumn(W);
  for (int i = 0; i < static_cast<int>(L.edges.size()); i++) byColumn[L.edges[i].c].push_back(i);
  std::vector<int> next(L.edges.size(), -1), length(L.edges.size(), 1);
  for (int c = W - 2; c >= 0; c--)
    for (int i : byColumn[c]) {
      int best = -1;
      float bestDy = 3.5f;
      for (int j : byColumn[c + 1]) {
        float dy = std::fabs(L.edges[i].y - L.edges[j].y);
        if (dy < bestDy && std::fabs(std::log(L.edges[i].z / L.edges[j].z)) < 0.12f) {
          bestDy = dy;
          best = j;
        }
      }
      if (best >= 0) {
        next[i] = best;
        length[i] = length[best] + 1;
      }
    }
  std::vector<int> run(L.edges.size(), 0);  // the length of the whole line each point is on
  for (int c = 0; c < W; c++)
    for (int i : byColumn[c]) {
      if (run[i]) continue;
      int total = length[i];
      for (int k = i; k >= 0; k = next[k]) run[k] = std::max(run[k], total);
    }
  for (size_t i = 0; i < L.edges.size(); i++) {
    if (next[i] < 0 || run[i] < 8) continue;
    const auto& a = L.edges[i];
    const auto& b = L.edges[next[i]];
    float standsOut = smooth01(1.25f, 2.2f, a.jump);
    // a slight crest's line breaks off and starts again along its length
    if (standsOut < 0.5f && gradientNoise(a.c / 30.0f, a.y / 60.0f, salt::KEY_BREAKS) < -0.15f) continue;
    float w = keyWidth(tauOf(std::max(a.z, tone[0]), tone)) * mixf(0.6f, 1.05f, standsOut) * swell(a.c + 0.5f, 7.1f);
    strokeSegment(key, W, y0, rows, a.c + 0.5f, a.y + w * 0.3f, b.c + 0.5f, b.y + w * 0.3f, w, mixf(0.5f, 1, standsOut));
  }
}

// The key outlines an arch wherever what lies beside it is not the same rock, `reach` block
// pixels wide.
void outlineRock(const layerHits& L, int y0, int rows, int reach, std::vector<float>& key) {
  if (L.rock.empty()) return;
  const int W = L.W;
  for (int y = std::max(y0, reach); y < std::min(y0 + rows, L.H - reach); y++)
    for (int x = reach; x < W - reach; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (L.rock[k] < 0.5f) continue;
      float strength = 0;
      for (int d = 1; d <= reach; d++) {
        const size_t near[4] = {k - d, k + d, k - static_cast<size_t>(d) * W, k + static_cast<size_t>(d) * W};
        for (size_t n : near)
          if (L.rock[n] < 0.5f && (!L.filled[n] || L.z[n] > L.z[k] * 1.1f)) strength = std::max(strength, d < reach ? 1.0f : 0.55f);
      }
      float& o = key[static_cast<size_t>(y - y0) * W + x];
      o = std::max(o, strength);
    }
}

// A hairline of bare paper where the cliff block meets the flat below or above it, as where
// two blocks of a white-line print do not quite meet; never across a key line, never on the
// nearest ground, and only along a run long enough to read as a line, not as a row of dashes.
void cutHairlines(band& b, int W) {
  using namespace block;
  constexpr uint8_t HAIRLINE = 48;
  constexpr int SHORTEST = 14;  // block pixels
  constexpr uint8_t NEAREST_TAU = 40;  // the tone channel's value below which ground is nearest
  std::vector<uint8_t> mark(static_cast<size_t>(W) * b.h, 0);
  for (int r = 1; r < b.h; r++)
    for (int c = 1; c + 1 < W; c++) {
      size_t o = static_cast<size_t>(r) * W + c, up = o - W;
      if (byteOf(b.img, KEY, o) != KEY_NEUTRAL || byteOf(b.img, COVERAGE, o) < 252) continue;
      // not on the nearest ground, printed darkest: there bare paper reads as a scratch
      if (byteOf(b.img, TAU, o) < NEAREST_TAU) continue;
      auto cliff = [&](size_t p) { return byteOf(b.img, CLIFF, p) >= 128; };
      bool edge = cliff(o) != cliff(up);
      bool along = cliff(o - 1) != cliff(up - 1) || cliff(o + 1) != cliff(up + 1);
      mark[o] = edge && along;
    }
  // a run may step a row up or down as the edge slopes
  for (int r = 1; r + 1 < b.h; r++)
    for (int c = 1; c + 1 < W;) {
      if (!mark[static_cast<size_t>(r) * W + c]) {
        c++;
        continue;
      }
      int end = c, row = r;
      while (end + 1 < W) {
        int next = -1;
        for (int d : {0, -1, 1})
          if (row + d >= 0 && row + d < b.h && mark[static_cast<size_t>(row + d) * W + end + 1]) {
            next = row + d;
            break;
          }
        if (next < 0) break;
        row = next;
        end++;
      }
      if (end - c + 1 >= SHORTEST) {
        row = r;
        for (int x = c; x <= end; x++) {
          for (int d : {0, -1, 1})
            if (row + d >= 0 && row + d < b.h && mark[static_cast<size_t>(row + d) * W + x]) {
              row += d;
              break;
            }
          byteOf(b.img, KEY, static_cast<size_t>(row) * W + x) = HAIRLINE;
        }
      }
      c = end + 1;
    }
}
