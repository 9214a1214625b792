// The ground grid: large forms on a grid of heights, carved by running water and settled to the
// angle of repose, and sampled smoothly between its points.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"

namespace {

constexpr float STREAM_K = 0.0035f;     // stream-power incision per step, for A^0.5 / dx
constexpr int STREAM_STEPS = 24;        // steps of valley carving
constexpr float REPOSE = 0.65f;         // tan of about 33 degrees: loose rock settles below it
constexpr int TALUS_PASSES = 6;

}  // namespace

float fieldCell(const field& g, int i, int j) {
  i = std::clamp(i, 0, g.n - 1);
  j = std::clamp(j, 0, g.n - 1);
  return g.h[static_cast<size_t>(j) * g.n + i];
}


// Smooth (C1) interpolation of the grid, so that slopes have no creases along cell edges.
float sampleField(const field& g, float x, float z) {
  float u = (x - g.x0) / g.cell, v = (z - g.z0) / g.cell;
  float fu = std::floor(u), fv = std::floor(v);
  int i = static_cast<int>(fu), j = static_cast<int>(fv);
  float tu = u - fu, tv = v - fv;
  float rows[4];
  if (i >= 1 && j >= 1 && i + 2 < g.n && j + 2 < g.n) {
    // inside the grid, where no neighbour needs clamping to its edge: the cells straight from
    // memory (the ground is sampled millions of times a view)
    const float* p = g.h.data() + static_cast<size_t>(j - 1) * g.n + (i - 1);
    for (int k = 0; k < 4; k++, p += g.n) rows[k] = catmullRom(p[0], p[1], p[2], p[3], tu);
  } else {
    for (int k = 0; k < 4; k++)
      rows[k] = catmullRom(fieldCell(g, i - 1, j - 1 + k), fieldCell(g, i, j - 1 + k), fieldCell(g, i + 1, j - 1 + k),
                           fieldCell(g, i + 2, j - 1 + k), tu);
  }
  return catmullRom(rows[0], rows[1], rows[2], rows[3], tv);
}

// Valley networks: each cell drains to its steepest lower neighbour; the implicit
// stream-power step, taken from the outlets upward, stays stable at any step size.
void carveValleys(field& g, float strength) {
  const int n = g.n;
  const size_t count = static_cast<size_t>(n) * n;
  std::vector<int> order(count), receiver(count);
  std::vector<float> area(count), dist(count);
  struct cellHeight {
    float h;
    int k;
  };
  std::vector<cellHeight> byHeight(count);
  const int di[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dj[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  for (int step = 0; step < STREAM_STEPS; step++) {
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) {
        size_t k = static_cast<size_t>(j) * n + i;
        receiver[k] = -1;
        float best = 0;
        for (int d = 0; d < 8; d++) {
          int a = i + di[d], b = j + dj[d];
          if (a < 0 || b < 0 || a >= n || b >= n) continue;
          float len = g.cell * (d < 4 ? 1.0f : 1.41421356f);
          float drop = (g.h[k] - g.h[static_cast<size_t>(b) * n + a]) / len;
          if (drop > best) {
            best = drop;
            receiver[k] = b * n + a;
            dist[k] = len;
          }
        }
      }
    // cells lowest first, ties in grid order; sorted with their heights beside them, which is
    // much faster than looking each height up in the grid
    for (size_t k = 0; k < count; k++) byHeight[k] = {g.h[k], static_cast<int>(k)};
    std::sort(byHeight.begin(), byHeight.end(), [](const cellHeight& a, const cellHeight& b) {
      return a.h < b.h || (!(b.h < a.h) && a.k < b.k);
    });
    for (size_t k = 0; k < count; k++) order[k] = byHeight[k].k;
    std::fill(area.begin(), area.end(), g.cell * g.cell);
    for (size_t q = count; q-- > 0;) {
      int k = order[q];
      if (receiver[k] >= 0) area[receiver[k]] += area[k];
    }
    for (size_t q = 0; q < count; q++) {
      int k = order[q];
      int r = receiver[k];
      if (r < 0) continue;
      float f = strength * STREAM_K * std::sqrt(area[k]) / dist[k];
      g.h[k] = (g.h[k] + f * g.h[r]) / (1 + f);
    }
  }
}

// Loose rock slides until no slope is steeper than its angle of repose.
void settleTalus(field& g) {
  const int n = g.n;
  const float limit = REPOSE * g.cell * 1.6f;  // grid slopes are smoothed: allow a bit more
  for (int pass = 0; pass < TALUS_PASSES; pass++)
    for (int j = 1; j < n - 1; j++)
      for (int i = 1; i < n - 1; i++) {
        float& h = g.h[static_cast<size_t>(j) * n + i];
        const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; d++) {
          float& o = g.h[static_cast<size_t>(j + dj[d]) * n + i + di[d]];
          float excess = h - o - limit;
          if (excess > 0) {
            h -= excess * 0.25f;
            o += excess * 0.25f;
          }
        }
      }
}
