// Seeded noise for the terrain and the cut blocks. Pure functions of their arguments: the
// same seed gives the same ground on every run and every machine with IEEE floats.
#pragma once
#include <cmath>
#include <cstdint>

#include "salts.h"

inline uint32_t hashInts(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// A number in [0, 1) for a lattice point.
inline float hash01(int32_t x, int32_t y, uint32_t seed) {
  return static_cast<float>(hashInts(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

// 256 unit directions around the circle, looked up by a lattice point's hash.
struct gradientTable {
  float dir[256][2];
};

inline const gradientTable& gradients() {
  static const gradientTable table = [] {
    gradientTable t{};
    for (int i = 0; i < 256; i++) {
      double a = (i + 0.5) * 6.283185307179586 / 256;
      t.dir[i][0] = static_cast<float>(std::cos(a));
      t.dir[i][1] = static_cast<float>(std::sin(a));
    }
    return t;
  }();
  return table;
}

inline float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Gradient noise in about [-1, 1], zero on the lattice.
inline float gradientNoise(float x, float y, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  float dx = x - fx, dy = y - fy;
  auto corner = [&](int32_t cx, int32_t cy, float px, float py) {
    const float* g = gradients().dir[hashInts(cx, cy, seed) >> 24];
    return g[0] * px + g[1] * py;
  };
  float n00 = corner(ix, iy, dx, dy), n10 = corner(ix + 1, iy, dx - 1, dy);
  float n01 = corner(ix, iy + 1, dx, dy - 1), n11 = corner(ix + 1, iy + 1, dx - 1, dy - 1);
  float u = fade(dx), v = fade(dy);
  float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
  return 1.41f * (a + (b - a) * v);
}

// Value noise in [0, 1].
inline float valueNoise(float x, float y, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  float u = fade(x - fx), v = fade(y - fy);
  float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Plain fractal sum of gradient noise, about [-1, 1].
inline float fbm(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; i++) {
    sum += amp * gradientNoise(x, y, seed + salt::FBM_OCTAVE * i);
    norm += amp;
    x = x * 2.03f + 17.1f;
    y = y * 2.03f - 9.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

// Ridged multifractal, about [0, 1]: each octave is weighted by the one before, so crests
// come out sharp and rough while valleys between them stay smooth.
inline float ridged(float x, float y, int octaves, uint32_t seed, float gain = 2.0f) {
  float sum = 0, amp = 0.5f, weight = 1, norm = 0;
  for (int i = 0; i < octaves; i++) {
    float r = 1.0f - std::fabs(gradientNoise(x, y, seed + salt::RIDGED_OCTAVE * i));
    r *= r;
    r *= weight;
    weight = std::fmin(1.0f, std::fmax(0.0f, r * gain));
    sum += r * amp;
    norm += amp;
    x = x * 2.1f + 5.3f;
    y = y * 2.1f + 1.9f;
    amp *= 0.5f;
  }
  return sum / norm;
}

inline float smooth01(float e0, float e1, float x) {
  float t = (x - e0) / (e1 - e0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

inline float clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }

// A field laid linearly over the triangles of a grid of cells `size` across, each cell split
// along the diagonal its hash picks, from the field's values at the grid's corners (`at(i, j)`):
// its contour lines run straight across each triangle and turn only at their edges, so that an
// outline drawn from it runs in straight reaches between corners, as a cutter's does.
template <typename F>
float faceted(float x, float y, float size, uint32_t seed, F&& at) {
  float u = x / size, v = y / size;
  float fu = std::floor(u), fv = std::floor(v);
  int32_t i = static_cast<int32_t>(fu), j = static_cast<int32_t>(fv);
  float a = u - fu, b = v - fv;
  if (hash01(i, j, seed) < 0.5f) {
    float f00 = at(i, j), f11 = at(i + 1, j + 1);
    if (a > b) return f00 + a * (at(i + 1, j) - f00) + b * (f11 - at(i + 1, j));
    return f00 + b * (at(i, j + 1) - f00) + a * (f11 - at(i, j + 1));
  }
  float f10 = at(i + 1, j), f01 = at(i, j + 1);
  if (a + b < 1) {
    float f00 = at(i, j);
    return f00 + a * (f10 - f00) + b * (f01 - f00);
  }
  float f11 = at(i + 1, j + 1);
  return f11 + (1 - a) * (f01 - f11) + (1 - b) * (f10 - f11);
}

// The point of a jittered grid's cell (i, j), in grid units.
inline float cellPointU(int i, int j, uint32_t seed) { return i + 0.15f + 0.7f * hash01(i, j, seed); }
inline float cellPointV(int i, int j, uint32_t seed) { return j + 0.15f + 0.7f * hash01(i, j, seed + salt::CELL_POINT_V); }

// The nearest and next nearest points of a jittered grid to (u, v), for a facet pattern.
struct cellPair {
  int i1, j1, i2, j2;
  float edge;  // distance from (u, v) to the line between the two cells, in grid units
};

inline cellPair nearestCells(float u, float v, uint32_t seed) {
  int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
  float d1 = 1e9f, d2 = 1e9f;
  float p1[2] = {0, 0}, p2[2] = {0, 0};
  cellPair c{0, 0, 0, 0, 0};
  for (int j = iv - 1; j <= iv + 1; j++)
    for (int i = iu - 1; i <= iu + 1; i++) {
      float px = cellPointU(i, j, seed), py = cellPointV(i, j, seed);
      float d = (px - u) * (px - u) + (py - v) * (py - v);
      if (d < d1) {
        d2 = d1, p2[0] = p1[0], p2[1] = p1[1], c.i2 = c.i1, c.j2 = c.j1;
        d1 = d, p1[0] = px, p1[1] = py, c.i1 = i, c.j1 = j;
      } else if (d < d2) {
        d2 = d, p2[0] = px, p2[1] = py, c.i2 = i, c.j2 = j;
      }
    }
  float ex = p2[0] - p1[0], ey = p2[1] - p1[1];
  float len = std::sqrt(ex * ex + ey * ey) + 1e-6f;
  float mx = 0.5f * (p1[0] + p2[0]), my = 0.5f * (p1[1] + p2[1]);
  c.edge = std::fabs((mx - u) * ex + (my - v) * ey) / len;
  return c;
}
