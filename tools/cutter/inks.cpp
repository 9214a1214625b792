// Ground to ink: light and shade under the sun of each hour, cast shadows, and which blocks
// (cliff, talus, snow or water, strata) print at each point of the ground.
#include <algorithm>
#include <cmath>

#include "blocks.h"
#include "cutter.h"
#include "features/features.h"
#include "layers.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float SHADOW_REACH = 9000;   // metres of ground, toward the sun, that may cast a shadow
constexpr float CAST_FAR = 40;         // metres past which a cast shadow's field is not refined
constexpr float FACE_RISE = 4.0f;      // how many times steeper than its large form a gorge wall's face stands
// The tones a plane is cut in, by how squarely it faces the sun: lit, a half tone where the
// light turns, and shade.
constexpr float HALF_BELOW = 0.34f;    // facing the sun less than this: the half tone
constexpr float SHADE_BELOW = 0.12f;   // less than this: in shade
constexpr float CLOUD_LIT = 0.22f;     // how squarely ground under a cloud's shadow faces the sun: the half tone
// of a near ledge's facet normal's upward part: from here its top starts to print pale, full there
constexpr float LEDGE_TOP_FROM = 0.8f, LEDGE_TOP_FULL = 0.92f;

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
    // (ground that cannot rise past the deepest so far changes nothing)
    float ground = coarseGroundOver(s, x + L[0] / horizontal * t, z + L[2] / horizontal * t, ray + slack + deepest);
    deepest = std::max(deepest, ground - ray - slack);
  }
  return deepest;
}

// Water as a printer cuts it: the sky's light lying on the open water in broken streaks across
// the flow, and the banks' dark reflected along the shore; flat tones, not a gradient. Where
// the water ink prints thin, the block under it shows: its lit flat tone in the streaks, its
// shade along the banks.
void waterLight(const scene& s, float x, float z, channels& ch) {
  float open = clamp01((s.water - formAt(s, x, z)) / 4);  // 0 at the shore, 1 on open water
  // long streaks, more of them far off, where the water mirrors more of the sky
  float streak = fbm(x / 170, z / (6 + 0.006f * z), 2, s.seed + salt::WATER_STREAKS) + 0.5f * (open - 0.6f);
  // far off, where it mirrors the bright sky at a glancing angle, the water is mostly light
  float from = 0.32f - 0.7f * smooth01(500, 2800, z);
  float glint = smooth01(from, from + 0.04f, streak) * smooth01(0.45f, 0.55f, open);
  float bank = smooth01(0.3f, 0.24f, open + 0.15f * fbm(x / 30, z / 30, 2, s.seed + salt::WATER_BANKS));
  ch.snowWater = 1 - 0.55f * glint - 0.4f * bank;
  for (float& shade : ch.shade) shade = bank;
}


}  // namespace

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

uint8_t tauByte(float tau) { return static_cast<uint8_t>(std::lround(clamp01(tau) * 255)); }

uint8_t keyByte(float key) { return level65(key >= 0 ? 0.502f + key * 0.498f : 0.502f + key * 0.502f); }

void putPixel(band& b, size_t o, const channels& ch) {
  using namespace block;
  byteOf(b.img, COVERAGE, o) = level65(ch.cov);
  byteOf(b.img, TAU, o) = tauByte(ch.tau);
  byteOf(b.img, KEY, o) = keyByte(ch.key);
  byteOf(b.img, CLIFF, o) = level65(ch.cliff);
  byteOf(b.img, TALUS, o) = level65(ch.talus);
  byteOf(b.img, SNOW_WATER, o) = level65(ch.snowWater);
  for (int i = 0; i < 3; i++) byteOf(b.img, SHADE[i], o) = level65(ch.shade[i]);
  byteOf(b.img, VEG, o) = level65(ch.veg);
  byteOf(b.img, STRATA, o) = level65(ch.strata);
  byteOf(b.img, UNUSED, o) = 0;
}

namespace {

// Snow in a couloir takes the light as the flank under it does, shaded where that flank turns from
// the sun, so that each tongue prints with a shadow side in the snow's second tone (shaded by the
// large forms alone, the whole tongue would take the light of the gully's floor).
void couloirSnowShade(const scene& s, float x, float z, float snow, const lights& sun, channels& ch) {
  float fx, fz;
  if (snow < 0.5f || !cirqueFlankFacing(s, x, z, fx, fz)) return;
  for (int i = 0; i < 3; i++) {
    const float* L = sun.dir[i];
    if (fx * L[0] + fz * L[2] < 0) ch.lit[i] = std::min(ch.lit[i], SHADE_BELOW - 0.05f);
  }
}

}  // namespace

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
    normalOf([&](float px, float pz) { return coarseGroundAt(s, px, pz); }, x, z,
             std::max({e, s.alpine.formLeast, s.alpine.formShare * z}), nx, ny, nz);
    slope = std::acos(ny) * DEG;  // its rock and snow follow the same forms
  }
  bedInks bed{-1, -1, 1};  // the gorge's walls, bed by bed
  // far off, a bed's edge would follow every cell of the ground's grid in a row of teeth: the
  // far walls print by their slope alone
  const float nearBeds = smooth01(4000, 3000, z);
  if (s.canyon && !rockNormal && !wet) {
    // canyon walls are shaded by their whole form, not bed by bed: the steps of the beds
    // would cut the shade into sawteeth
    float ef = std::max(s.ground.cell, foot * 4);  // no finer than the grid, whose cells would ripple the shade
    normalOf([&](float px, float pz) { return formAt(s, px, pz); }, x, z, ef, nx, ny, nz);
    if (s.sculpt) {
      // rock too fine for the grid (fins, swells, boulders) turns the light by its own form:
      // its slope adds to the large form's
      float sx, sy, sz;
      normalOf([&](float px, float pz) { return sculptAt(s, px, pz); }, x, z, std::max(0.4f, foot * 2), sx, sy, sz);
      float gx = nx / ny + sx / sy, gz = nz / ny + sz / sy;
      float n = std::sqrt(gx * gx + gz * gz + 1);
      nx = gx / n, ny = 1 / n, nz = gz / n;
    }
    if (s.river.bedLight && nearBeds > 0) {
      // each bed turns the light its own way: the form's fall, steepened on a face and laid
      // level on a bench, so that faces, benches and slopes print as bands of their own tone
      bed = gorgeBedInks(s, x, z, foot);
      // (the rubble's cones lie on a soft bed's slope in its tone, not as blots of shade)
      float rise = bed.talus >= 1 ? 1 : std::clamp(bed.rise, 0.0f, 6.0f);
      // a face stands at one steepness from its foot to its bench, so that it takes the light
      // as one plane: steepening as it rises, a recess's flank turned from the sun would go into
      // shade only near its top and print as a hole in the wall
      rise = mixf(rise, FACE_RISE, bed.cliff);
      rise = mixf(1, rise, nearBeds);
      float gx = -rise * nx / ny, gz = -rise * nz / ny;
      float n = std::sqrt(gx * gx + gz * gz + 1);
      nx = -gx / n, ny = 1 / n, nz = -gz / n;
    }
  }
  for (int i = 0; i < 3; i++) {
    const float* L = sun.dir[i];
    ch.lit[i] = nx * L[0] + ny * L[1] + nz * L[2];
    // the shadows of the clouds overhead lie across the dry ground in the half tone
    if (!wet) ch.lit[i] = std::min(ch.lit[i], mixf(ch.lit[i], CLOUD_LIT, cloudShadowAt(s, x, z, h, L)));
    // the low sun of dawn and dusk throws the shadows of ridges, walls and buttes (none for a
    // light the view is never printed under)
    bool printed = s.onlyLight < 0 || s.onlyLight == i;
    ch.cast[i] = (i != 1 || s.face.noonShadows) && printed && ch.lit[i] > SHADE_BELOW - 0.05f && !wet ? castShadow(s, x, z, h, L, foot) : -CAST_FAR;
    ch.shade[i] = 0;
  }
  ch.toned = !wet;
  if (wet) {
    if (s.river.light)
      riverLight(s, x, z, foot, sun, ch);
    else
      waterLight(s, x, z, ch);
    return ch;
  }
  if (s.canyon) {
    float jag = 4 * fbm(x / 120, z / 120, 2, s.seed + salt::CANYON_ROCK_JAG);
    ch.cliff = smooth01(44, 52, slope + jag);
    ch.talus = smooth01(16, 24, slope + jag) * (1 - ch.cliff);
    if (bed.cliff >= 0) {
      float rock = ch.cliff + ch.talus;
      ch.cliff = mixf(ch.cliff, rock * bed.cliff, nearBeds);
      ch.talus = mixf(ch.talus, rock * bed.talus, nearBeds);
    }
    // (where the walls take the light bed by bed, the beds' own lines run only across faces:
    // on the slopes they would read as contour lines)
    if (s.humps.moonDomes && !rockNormal) moonDomeInks(s, cam, x, z, h, ch);
    // (nor on ground lying near level, a ledge's top, where a lone one reads as a ruled dash)
    ch.strata = strataLines(s, cam, x, z, h) * (s.river.bedLight ? ch.cliff : std::max(ch.cliff, ch.talus * 0.7f)) *
                smooth01(14, 24, slope);
    ch.crack = finStreaks(s, cam, x, z, h) * ch.cliff;
    // a near ledge's level top faces the sky: a pale plane over its face, each facet as it tilts
    if (rockNormal && s.ledgeTopPale > 0) ch.snowWater = s.ledgeTopPale * smooth01(LEDGE_TOP_FROM, LEDGE_TOP_FULL, ny);
    // a dry wash's sand prints in the pale block: a road of light down the valley, broken
    // into bars of bright sand with stretches of darker gravel between them, each bar a long
    // lens laid along the flow, as the last flood left it
    float wash = s.wash.plains.empty() ? washAt(s, x, z) : 0;
    // (a near ledge's rock standing over a wash's course takes none of its sand)
    if (!s.wash.plains.empty() && !rockNormal) plainWashInks(s, cam, x, z, h, sun, ch);
    if (wash > 0) {
      float bar = smooth01(-0.06f, -0.04f, fbm(x / 24, z / (50 + 0.04f * z), 2, s.seed + salt::WASH_SAND_BARS));
      ch.snowWater = (0.28f + 0.42f * bar) * s.wash.glow * wash * (1 - ch.cliff) * (1 - ch.talus);
    }
    if (s.joints.reach > 0 && !rockNormal) {
      // the near slickrock's blocks: the moon on a boulder's top or a block's brow, and the
      // open joints between them cut as cracks, in the full shade (a tone a shade short of it
      // printed their walls, seen face on near the eye, as patches of a tone of their own)
      jointedRock j = jointsAt(s, x, z);
      ch.snowWater = std::max(ch.snowWater, j.moon * (1 - ch.cliff));
      ch.crack = std::max(ch.crack, 1 - smooth01(1.1f, 1.9f, j.crack * cam.f / z));
    }
  } else {
    float jag = 6 * fbm(x / 260, z / 260, 3, s.seed + salt::ALPINE_ROCK_JAG);
    // below the snow, among meadow and krummholz, only the steepest ground breaks out as rock:
    // a knoll's steeper flanks would print as shapeless blots of the face's ink
    float meadowy = s.alpine.meadowRock * smooth01(s.alpine.snowline, s.alpine.treeline + 200, h);
    ch.cliff = smooth01(37 + meadowy, 43 + meadowy, slope + jag);
    // a near crag's tilted slabs would print as squares of meadow scattered over its rock
    if (rockNormal && s.bareLedges) ch.cliff = 1;
    ch.crack = std::max(graniteJoints(s, cam, x, z, h), faceStreaks(s, x, z, h)) * ch.cliff;
    // snow lies by the large form: tested on the fine ground, the snowline would break into a
    // marbling of patches over every hummock of a plateau that stands near it
    float line = s.alpine.snowline + 220 * fbm(x / 1400, z / 1400, 3, s.seed + salt::SNOWLINE);
    float formH = coarseGroundAt(s, x, z);
    float couloirSnow = cirqueSnow(s, x, z, slope);
    ch.snowWater = std::max(smooth01(line - 25, line + 25, formH) * smooth01(47, 41, slope + jag), couloirSnow);
    couloirSnowShade(s, x, z, couloirSnow, sun, ch);
    float treeline = s.alpine.treeline + 120 * fbm(x / 600, z / 600, 3, s.seed + salt::TREELINE);
    ch.talus = smooth01(24, 29, slope + jag) * (1 - ch.cliff) * smooth01(treeline - 40, treeline + 60, h);
  }
  return ch;
}

namespace {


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

// Shapes too small for a cutter to bother with, filled from what surrounds them: every patch of
// one surface lying on one side of threshold t of a field, smaller than minArea pixels and
// wholly ringed by the other side, takes the mean value of its ring. A distant plateau's
// hummocks then leave a few shapes of shade and snow, not a marbling of specks.
void fillSmallIslands(std::vector<float>& f, float t, const std::vector<float>& z, const std::vector<uint8_t>& use,
                      int W, int rows, int minArea) {
  if (minArea <= 0) return;
  std::vector<uint8_t> seen(f.size(), 0);
  std::vector<size_t> patch, stack;
  for (size_t start = 0; start < f.size(); start++) {
    if (seen[start] || !use[start]) continue;
    bool above = f[start] >= t;
    patch.clear();
    stack.assign(1, start);
    seen[start] = 1;
    double ring = 0;
    int ringCount = 0;
    bool open = false;  // touches the band's edge or an unused pixel of its own surface
    while (!stack.empty()) {
      size_t k = stack.back();
      stack.pop_back();
      patch.push_back(k);
      int x = static_cast<int>(k % W), y = static_cast<int>(k / W);
      const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
      for (int d = 0; d < 4; d++) {
        int xx = x + dx[d], yy = y + dy[d];
        if (xx < 0 || xx >= W || yy < 0 || yy >= rows) {
          open = true;
          continue;
        }
        size_t n = static_cast<size_t>(yy) * W + xx;
        if (std::fabs(z[n] - z[k]) >= 0.04f * z[k]) continue;  // other ground, across an outline
        if (!use[n]) {
          open = true;
        } else if ((f[n] >= t) != above) {
          ring += f[n];
          ringCount++;
        } else if (!seen[n]) {
          seen[n] = 1;
          stack.push_back(n);
        }
      }
    }
    if (open || ringCount == 0 || static_cast<int>(patch.size()) >= minArea) continue;
    float fill = static_cast<float>(ring / ringCount);
    for (size_t k : patch) f[k] = fill;
  }
}

// A row of fir tips along the top of a forest too far to plant tree by tree: 0 between tips,
// 1 at a tip's point; tips about six pixels apart, each of its own width and height, drawn
// from the view's seed.
float treeTip(float x, uint32_t seed) {
  constexpr float apart = 6;
  int k0 = static_cast<int>(std::floor(x / apart));
  float tip = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    float centre = (k + 0.2f + 0.6f * hash01(k, 21, seed)) * apart;
    float half = 2.2f + 1.2f * hash01(k, 22, seed), height = 0.5f + 0.5f * hash01(k, 23, seed);
    tip = std::max(tip, height * clamp01(1 - std::fabs(x - centre) / half));
  }
  return tip;
}

}  // namespace

// The shade of a band cut in flat tones: for each sun, lit, a half tone where the plane turns
// from the light, and shade where it turns away or another form's shadow falls; each tone's edge
// clean and antialiased. Pixels whose shade was set outright (water, pools) keep it.
void cutShadeTones(shadeFields& f, int W, int rows, int simplify, int minArea, std::vector<float> shade[3]) {
  for (int i = 0; i < 3; i++) {
    simplifyField(f.lit[i], f.z, W, rows, simplify);
    fillSmallIslands(f.lit[i], SHADE_BELOW, f.z, f.toned, W, rows, minArea);
    fillSmallIslands(f.lit[i], HALF_BELOW, f.z, f.toned, W, rows, minArea);
    // (the noon sun's shadows are worked out only where a scene asks for them; elsewhere its
    // field lies at -CAST_FAR and changes nothing)
    fillSmallIslands(f.cast[i], 0, f.z, f.toned, W, rows, minArea);
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < W; x++) {
        size_t k = static_cast<size_t>(y) * W + x;
        if (!f.toned[k]) continue;
        float lit = f.lit[i][k], perPixel = changePerPixel(f.lit[i], f.z, W, rows, x, y);
        float tone = HALF_TONE * below(lit, HALF_BELOW, perPixel) + (1 - HALF_TONE) * below(lit, SHADE_BELOW, perPixel);
        {
          float cast = f.cast[i][k];
          if (cast > -CAST_FAR) tone = std::max(tone, 1 - below(cast, 0, changePerPixel(f.cast[i], f.z, W, rows, x, y)));
        }
        shade[i][k] = tone;
      }
  }
}

namespace {

// Nearer than this, m, the meadow prints in flat tones; farther, its distance grades as it was
constexpr float MEADOW_FAR = 3400;
// How far the tones' edges wander, in the logarithm of the distance either way, and the breadth
// of the ground's swells they wander with, m
constexpr float MEADOW_WANDER = 0.35f;
constexpr float MEADOW_SWELLS = 700;

}  // namespace

float meadowPlace(const scene& s, float x, float z) {
  return std::log(z) + MEADOW_WANDER * fbm(x / MEADOW_SWELLS, z / MEADOW_SWELLS, 3, s.seed + salt::MEADOWS);
}

void cutMeadowTones(std::vector<float>& tau, const std::vector<float>& place, const std::vector<float>& z,
                    const std::vector<uint8_t>& use, int W, int rows, float zNear, float zFar, float tauLow,
                    float tauHigh) {
  const float edge = 0.5f * (std::log(zNear) + std::log(zFar)), far = std::log(MEADOW_FAR);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (!use[k]) continue;
      float perPixel = changePerPixel(place, z, W, rows, x, y);
      float flat = mixf(tauLow, tauHigh, 1 - below(place[k], edge, perPixel));
      tau[k] = mixf(flat, tau[k], 1 - below(place[k], far, perPixel));
    }
}

// A band's depth cut in flat steps of `step` in tau, as a printer lays the far walls in a few
// flat tones of the distance ramp rather than grading each across every gully and buttress:
// softened over radius r on each surface first, so that a step's edge follows the large forms,
// then each pixel takes the middle of its step, antialiased over one pixel where two steps
// meet, and never leaves [lo, hi]. Only pixels marked in use change.
void cutDistanceTones(std::vector<float>& tau, const std::vector<float>& z, const std::vector<uint8_t>& use, int W,
                      int rows, int r, float step, float lo, float hi) {
  std::vector<float> soft = tau;
  simplifyField(soft, z, W, rows, r);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (!use[k]) continue;
      float t = soft[k], perPixel = changePerPixel(soft, z, W, rows, x, y);
      float floorStep = std::floor(t / step);
      float v = step * (floorStep + 0.5f) + step * (1 - below(t, step * (floorStep + 1), perPixel)) -
                step * below(t, step * floorStep, perPixel);
      tau[k] = std::clamp(v, lo, hi);
    }
}

// A block's coverage simplified into clean shapes, as a cutter draws a snowfield or a cliff
// band: softened over radius r on each surface, patches under minArea pixels filled, then cut
// again at its middle with an edge antialiased over one pixel; a forest's top edge (tips above
// 0) cut into fir tips drawn from seed. Only pixels marked in use change.
void cutCleanShapes(std::vector<float>& f, const std::vector<float>& z, const std::vector<uint8_t>& use, int W,
                    int rows, int r, int minArea, float tips, uint32_t seed) {
  std::vector<float> soft = f;
  simplifyField(soft, z, W, rows, r);
  fillSmallIslands(soft, 0.5f, z, use, W, rows, minArea);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (!use[k]) continue;
      float t = 0.5f;
      if (tips > 0 && y > 0 && y + 1 < rows) t -= tips * treeTip(x + 0.5f, seed) * smooth01(0, 0.02f, soft[k + W] - soft[k - W]);
      f[k] = 1 - below(soft[k], t, changePerPixel(soft, z, W, rows, x, y));
    }
}

