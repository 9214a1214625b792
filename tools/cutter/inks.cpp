// Ground to ink: light and shade under the sun of each hour, cast shadows, and which blocks
// (cliff, talus, snow or water, strata) print at each point of the ground.
#include <algorithm>
#include <cmath>

#include "cutter.h"
#include "layers.h"
#include "noise.h"

namespace {

constexpr float SHADOW_REACH = 9000;   // metres of ground, toward the sun, that may cast a shadow
constexpr float CAST_FAR = 40;         // metres past which a cast shadow's field is not refined
// The tones a plane is cut in, by how squarely it faces the sun: lit, a half tone where the
// light turns, and shade.
constexpr float HALF_BELOW = 0.34f;    // facing the sun less than this: the half tone
constexpr float SHADE_BELOW = 0.12f;   // less than this: in shade
constexpr float HALF_TONE = 0.5f;

// How far into the shadow of other ground a point lies under the sun in direction L, in metres
// that the ground toward the sun stands above the ray (less the slack its fine relief is
// allowed): above 0 is in shadow. Walks toward the sun in growing steps over the ground without
// its fine relief. The answer is a field, not a yes or no, so that the shadow's edge can be cut
// clean and antialiased where it crosses 0.
float castShadow(const scene& s, float x, float z, float h, const float* L, float foot) {
  const float slack = s.detail * 1.2f + 8;
  const float horizontal = std::sqrt(L[0] * L[0] + L[2] * L[2]);
  float deepest = -CAST_FAR;
  for (float t = std::max(6.0f, foot * 6); t < SHADOW_REACH && deepest < CAST_FAR; t = t * 1.08f + 2) {
    float ray = h + L[1] / horizontal * t;
    if (ray > s.maxH) break;
    float ground = coarseGroundAt(s, x + L[0] / horizontal * t, z + L[2] / horizontal * t);
    deepest = std::max(deepest, ground - ray - slack);
  }
  return deepest;
}

// The bedding planes of the sandstone as a cutter cuts them: each plane at its own place in its
// bed and of its own weight, some beds showing none, wandering a little with the rock and
// broken where the face weathers; only where they stand far enough apart on the block to read
// as lines, never as a ruled screen.
float strataLines(const scene& s, const camera& cam, float x, float z, float h) {
  const float sub = s.bed / 3;
  const float px = sub * cam.f / z;  // block rows from one bed to the next
  float apart = smooth01(14.0f, 22.0f, px);
  if (apart <= 0) return 0;
  float u = (h + 0.16f * s.bed * fbm(x / 700, z / 700, 2, s.seed + 23)) / sub;
  int k0 = static_cast<int>(std::floor(u));
  float line = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    if (hash01(k, 5, s.seed + 25) > 0.62f) continue;
    float place = k + 0.2f + 0.6f * hash01(k, 3, s.seed + 24);
    float half = 0.35f + 0.75f * hash01(k, 7, s.seed + 26);  // half width in block pixels
    float off = std::fabs(u - place) * px;
    float broken = smooth01(-0.3f, -0.1f, gradientNoise((x + z) / 80, k * 1.7f, s.seed + 27));
    line = std::max(line, (1 - smooth01(half, half + 0.8f, off)) * broken);
  }
  return line * apart;
}

// Water as a printer cuts it: the sky's light lying on the open water in broken streaks across
// the flow, and the banks' dark reflected along the shore; flat tones, not a gradient. Where
// the water ink prints thin, the block under it shows: its lit flat tone in the streaks, its
// shade along the banks.
void waterLight(const scene& s, float x, float z, channels& ch) {
  float open = clamp01((s.water - formAt(s, x, z)) / 4);  // 0 at the shore, 1 on open water
  // long streaks, more of them far off, where the water mirrors more of the sky
  float streak = fbm(x / 170, z / (6 + 0.006f * z), 2, s.seed + 29) + 0.5f * (open - 0.6f);
  float from = 0.32f - 0.3f * smooth01(400, 3000, z);
  float glint = smooth01(from, from + 0.04f, streak) * smooth01(0.45f, 0.55f, open);
  float bank = smooth01(0.3f, 0.24f, open + 0.15f * fbm(x / 30, z / 30, 2, s.seed + 30));
  ch.snowWater = 1 - 0.55f * glint - 0.4f * bank;
  for (float& shade : ch.shade) shade = bank;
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

// The upward normal of a height function, from its slopes measured e metres either side.
template <class Height>
void normalOf(Height&& height, float x, float z, float e, float& nx, float& ny, float& nz) {
  float gx = (height(x + e, z) - height(x - e, z)) / (2 * e);
  float gz = (height(x, z + e) - height(x, z - e)) / (2 * e);
  float n = std::sqrt(gx * gx + gz * gz + 1);
  nx = -gx / n;
  ny = 1 / n;
  nz = -gz / n;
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
    normalOf([&](float px, float pz) { return groundAt(s, px, pz, foot); }, x, z, e, nx, ny, nz);
    slope = std::acos(ny) * DEG;
  }
  *slopeOut = slope;
  if (!s.canyon && !wet && !rockNormal) {
    // high country is shaded by its forms at the scale of a ridge or a buttress, not by every
    // rib and hummock, which would stripe and marble the tones; and the farther, the simpler
    normalOf([&](float px, float pz) { return coarseGroundAt(s, px, pz); }, x, z, std::max({e, 40.0f, 0.02f * z}), nx, ny, nz);
    slope = std::acos(ny) * DEG;  // its rock and snow follow the same forms
  }
  if (s.canyon && !rockNormal && !wet) {
    // canyon walls are shaded by their whole form, not bed by bed: the steps of the beds
    // would cut the shade into sawteeth
    float ef = std::max(s.ground.cell, foot * 4);  // no finer than the grid, whose cells would ripple the shade
    normalOf([&](float px, float pz) { return formAt(s, px, pz); }, x, z, ef, nx, ny, nz);
  }
  for (int i = 0; i < 3; i++) {
    const float* L = sun.dir[i];
    ch.lit[i] = nx * L[0] + ny * L[1] + nz * L[2];
    // the low sun of dawn and dusk throws the shadows of ridges, walls and buttes
    ch.cast[i] = i != 1 && ch.lit[i] > SHADE_BELOW - 0.05f && !wet ? castShadow(s, x, z, h, L, foot) : -CAST_FAR;
    ch.shade[i] = 0;
  }
  ch.toned = !wet;
  if (wet) {
    waterLight(s, x, z, ch);
    return ch;
  }
  if (s.canyon) {
    float jag = 4 * fbm(x / 120, z / 120, 2, s.seed + 20);
    ch.cliff = smooth01(44, 52, slope + jag);
    ch.talus = smooth01(16, 24, slope + jag) * (1 - ch.cliff);
    ch.strata = strataLines(s, cam, x, z, h) * std::max(ch.cliff, ch.talus * 0.7f);
    // a dry wash's sand prints in the pale block: a road of light down the valley
    ch.snowWater = 0.7f * washAt(s, x, z) * (1 - ch.cliff) * (1 - ch.talus);
  } else {
    float jag = 6 * fbm(x / 260, z / 260, 3, s.seed + 21);
    ch.cliff = smooth01(37, 43, slope + jag);
    // snow lies by the large form: tested on the fine ground, the snowline would break into a
    // marbling of patches over every hummock of a plateau that stands near it
    float line = s.snowline + 220 * fbm(x / 1400, z / 1400, 3, s.seed + 22);
    float formH = coarseGroundAt(s, x, z);
    ch.snowWater = smooth01(line - 25, line + 25, formH) * smooth01(47, 41, slope + jag);
    float treeline = s.treeline + 120 * fbm(x / 600, z / 600, 3, s.seed + 4);
    ch.talus = smooth01(24, 29, slope + jag) * (1 - ch.cliff) * smooth01(treeline - 40, treeline + 60, h);
  }
  return ch;
}

namespace {

// How much of a pixel lies on the low side of threshold t of a field, from the field's value
// there and its change per pixel: a clean edge, antialiased over one pixel.
float below(float value, float t, float perPixel) {
  return clamp01(0.5f + (t - value) / std::max(perPixel, 1e-4f));
}

// The field's change per pixel at pixel k of a band, from its neighbours on the same surface
// (a neighbour across an outline belongs to other ground; there the edge is a hard step).
float changePerPixel(const std::vector<float>& f, const std::vector<float>& z, int W, int rows, int x, int y) {
  size_t k = static_cast<size_t>(y) * W + x;
  auto same = [&](size_t n) { return std::fabs(z[n] - z[k]) < 0.04f * z[k]; };
  float gx = 0, gy = 0;
  int nx = 0, ny = 0;
  if (x > 0 && same(k - 1)) gx += f[k] - f[k - 1], nx++;
  if (x + 1 < W && same(k + 1)) gx += f[k + 1] - f[k], nx++;
  if (y > 0 && same(k - W)) gy += f[k] - f[k - W], ny++;
  if (y + 1 < rows && same(k + W)) gy += f[k + W] - f[k], ny++;
  if (nx == 0 && ny == 0) return 1e9f;
  gx = nx ? gx / nx : 0;
  gy = ny ? gy / ny : 0;
  return std::sqrt(gx * gx + gy * gy);
}

// Softens a field over the pixels of one surface, so that the shapes cut from it follow the
// large forms rather than every facet of the ground: a box of radius r, rows then columns.
void simplifyField(std::vector<float>& f, const std::vector<float>& z, int W, int rows, int r) {
  std::vector<float> out(f.size());
  for (int pass = 0; pass < 2; pass++) {
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < W; x++) {
        size_t k = static_cast<size_t>(y) * W + x;
        float sum = 0, weight = 0;
        for (int d = -r; d <= r; d++) {
          int xx = pass == 0 ? x + d : x, yy = pass == 0 ? y : y + d;
          if (xx < 0 || xx >= W || yy < 0 || yy >= rows) continue;
          size_t n = static_cast<size_t>(yy) * W + xx;
          if (std::fabs(z[n] - z[k]) >= 0.04f * z[k]) continue;
          sum += f[n];
          weight += 1;
        }
        out[k] = sum / weight;
      }
    f.swap(out);
  }
}

}  // namespace

// The shade of a band cut in flat tones: for each sun, lit, a half tone where the plane turns
// from the light, and shade where it turns away or another form's shadow falls; each tone's edge
// clean and antialiased. Pixels whose shade was set outright (water, pools) keep it.
void cutShadeTones(shadeFields& f, int W, int rows, int simplify, std::vector<float> shade[3]) {
  for (int i = 0; i < 3; i++) {
    simplifyField(f.lit[i], f.z, W, rows, simplify);
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < W; x++) {
        size_t k = static_cast<size_t>(y) * W + x;
        if (!f.toned[k]) continue;
        float lit = f.lit[i][k], perPixel = changePerPixel(f.lit[i], f.z, W, rows, x, y);
        float tone = HALF_TONE * below(lit, HALF_BELOW, perPixel) + (1 - HALF_TONE) * below(lit, SHADE_BELOW, perPixel);
        if (i != 1) {
          float cast = f.cast[i][k];
          if (cast > -CAST_FAR) tone = std::max(tone, 1 - below(cast, 0, changePerPixel(f.cast[i], f.z, W, rows, x, y)));
        }
        shade[i][k] = tone;
      }
  }
}

// A block's coverage simplified into clean shapes, as a cutter draws a snowfield or a cliff
// band: softened over radius r on each surface, then cut again at its middle with an edge
// antialiased over one pixel. Only pixels marked in use change.
void cutCleanShapes(std::vector<float>& f, const std::vector<float>& z, const std::vector<uint8_t>& use, int W,
                    int rows, int r) {
  std::vector<float> soft = f;
  simplifyField(soft, z, W, rows, r);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (use[k]) f[k] = 1 - below(soft[k], 0.5f, changePerPixel(soft, z, W, rows, x, y));
    }
}
