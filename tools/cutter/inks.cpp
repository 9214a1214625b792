// Ground to ink: light and shade under the sun of each hour, cast shadows, and which blocks
// (cliff, talus, snow or water, strata) print at each point of the ground.
#include <algorithm>
#include <cmath>

#include "cutter.h"
#include "layers.h"
#include "noise.h"

namespace {

constexpr float SHADOW_REACH = 9000;   // metres of ground, toward the sun, that may cast a shadow

// How deep in the shadow of other ground a point lies under the sun in direction L: walks
// toward the sun in growing steps over the ground without its fine relief, which may stand
// that much above the ray before it counts.
float castShadow(const scene& s, float x, float z, float h, const float* L, float foot) {
  const float slack = s.detail * 1.2f + 2;
  const float horizontal = std::sqrt(L[0] * L[0] + L[2] * L[2]);
  float dark = 0;
  for (float t = std::max(6.0f, foot * 6); t < SHADOW_REACH && dark < 1; t = t * 1.12f + 3) {
    float ray = h + L[1] / horizontal * t;
    if (ray > s.maxH) break;
    float ground = coarseGroundAt(s, x + L[0] / horizontal * t, z + L[2] / horizontal * t);
    dark = std::max(dark, smooth01(slack, slack + 12, ground - ray));
  }
  return dark;
}

}  // namespace

float tauOf(float z, const float tone[5]) {
  return clamp01(std::log(z / tone[0]) / std::log(tone[4] / tone[0]));
}

lights sunLights() {
  // dawn and dusk light comes low from either side, so that what stands throws long shadows
  // across the ground beside it
  lights l{{{0.85f, 0.2f, -0.38f}, {-0.28f, 0.88f, -0.38f}, {-0.85f, 0.2f, -0.32f}}};
  for (auto& d : l.dir) {
    float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& v : d) v /= n;
  }
  return l;
}

void putPixel(band& b, size_t o, const channels& ch) {
  uint8_t* a = &b.img[0][o * 3];
  a[0] = level65(ch.cov);
  a[1] = static_cast<uint8_t>(std::lround(clamp01(ch.tau) * 255));
  a[2] = level65(ch.key >= 0 ? 0.502f + ch.key * 0.498f : 0.502f + ch.key * 0.502f);
  uint8_t* bb = &b.img[1][o * 3];
  bb[0] = level65(ch.cliff);
  bb[1] = level65(ch.talus);
  bb[2] = level65(ch.snowWater);
  uint8_t* c = &b.img[2][o * 3];
  for (int i = 0; i < 3; i++) c[i] = level65(ch.shade[i]);
  uint8_t* d = &b.img[3][o * 3];
  d[0] = level65(ch.veg);
  d[1] = level65(ch.strata);
  d[2] = 0;
}

// Ground to ink: which blocks print at each pixel of a land or water layer.
channels groundInks(const scene& s, const camera& cam, float z, float x, float h, bool wet, const lights& sun,
                    float* slopeOut, const float* rockNormal) {
  channels ch{};
  // normals of the ground a little smoothed: a cutter simplifies the facets of the rock
  float foot = z / cam.f;
  float e = std::max(1.5f, foot * 3.5f);
  float nx = 0, ny = 1, nz = 0, slope = 0;
  if (rockNormal) {
    nx = rockNormal[0];
    ny = rockNormal[1];
    nz = rockNormal[2];
    slope = std::acos(std::clamp(ny, -1.0f, 1.0f)) * DEG;
  } else if (!wet) {
    float gx = (groundAt(s, x + e, z, foot) - groundAt(s, x - e, z, foot)) / (2 * e);
    float gz = (groundAt(s, x, z + e, foot) - groundAt(s, x, z - e, foot)) / (2 * e);
    float n = std::sqrt(gx * gx + gz * gz + 1);
    nx = -gx / n;
    ny = 1 / n;
    nz = -gz / n;
    slope = std::acos(ny) * DEG;
  }
  *slopeOut = slope;
  if (s.canyon && !rockNormal && !wet) {
    // canyon walls are shaded by their whole form, not bed by bed: the steps of the beds
    // would cut the shade into sawteeth
    float ef = std::max(s.ground.cell, foot * 4);  // no finer than the grid, whose cells would ripple the shade
    float gx = (formAt(s, x + ef, z) - formAt(s, x - ef, z)) / (2 * ef);
    float gz = (formAt(s, x, z + ef) - formAt(s, x, z - ef)) / (2 * ef);
    float n = std::sqrt(gx * gx + gz * gz + 1);
    nx = -gx / n;
    ny = 1 / n;
    nz = -gz / n;
  }
  for (int i = 0; i < 3; i++) {
    const float* L = sun.dir[i];
    float lit = nx * L[0] + ny * L[1] + nz * L[2];
    float sh = smooth01(0.18f, 0.12f, lit);
    // the low sun of dawn and dusk throws the shadows of ridges, walls and buttes
    if (i != 1 && sh < 1) sh = std::max(sh, castShadow(s, x, z, h, L, foot));
    ch.shade[i] = wet ? 0 : sh;
  }
  if (wet) {
    ch.snowWater = 1;
    return ch;
  }
  if (s.canyon) {
    float jag = 4 * fbm(x / 120, z / 120, 2, s.seed + 20);
    ch.cliff = smooth01(44, 52, slope + jag);
    ch.talus = smooth01(16, 24, slope + jag) * (1 - ch.cliff);
    float sub = s.bed / 3;
    float px = sub * cam.f / z;  // screen rows between strata lines
    float off = std::fabs(h - std::round(h / sub) * sub) * cam.f / z;
    ch.strata = (1 - smooth01(0.4f, 1.1f, off)) * smooth01(6.0f, 9.0f, px) * std::max(ch.cliff, ch.talus * 0.7f);
  } else {
    float jag = 6 * fbm(x / 260, z / 260, 3, s.seed + 21);
    ch.cliff = smooth01(37, 43, slope + jag);
    float line = s.snowline + 220 * fbm(x / 1400, z / 1400, 3, s.seed + 22);
    ch.snowWater = smooth01(line - 25, line + 25, h) * smooth01(47, 41, slope + jag);
    float treeline = s.treeline + 120 * fbm(x / 600, z / 600, 3, s.seed + 4);
    ch.talus = smooth01(24, 29, slope + jag) * (1 - ch.cliff) * smooth01(treeline - 40, treeline + 60, h);
  }
  return ch;
}
