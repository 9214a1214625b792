// "Dawn in the High Cirque": a cirque's horseshoe wall behind a forested basin, its head the
// highest summit, wooded knolls close by on either hand and a granite crag at the left.
#include <cmath>

#include "motifs/motifs.h"
#include "noise.h"
#include "salts.h"

namespace {

// the cirque's wall and the basin's floor
float cirque(uint32_t seed, float x, float z, float base) {
  float dx = x - 200, dz = z - 9300;
  float ring = std::sqrt(dx * dx + dz * dz);
  float wall = std::exp(-std::pow((ring - 3200) / 1100, 2.0f)) * smooth01(-2500, 500, dz);
  base += 1100 * wall * (0.7f + 0.5f * ridged(x / 1500, z / 1500, 4, seed + salt::CIRQUE_WALL));
  base -= 350 * std::exp(-std::pow(ring / 2200, 2.0f));  // the basin's floor
  return base;
}

// wooded knolls close by on either hand frame the view, their firs dark against the range
float knolls(float x, float z, float base) {
  auto knoll = [&](float kx, float kz, float h, float rx, float rz) {
    float u = (x - kx) / rx, v = (z - kz) / rz;
    return h * std::exp(-(u * u + v * v));
  };
  base += knoll(-420, 430, 330, 320, 230) + knoll(520, 650, 260, 300, 260);
  return base;
}

scene build(uint32_t seed) {
  range r;
  // the head's summit and the walls either side, the ranges behind
  r.massifs = {{400, 11500, 2300, 2600}, {-3600, 9500, 1600, 2000}, {4300, 9000, 1500, 1900},
               {-7500, 15000, 1700, 3000}, {8000, 16000, 1800, 3200}, {-1500, 20000, 1400, 4000}};
  r.lowFrom = 600;
  r.lowTo = 6500;
  r.shape = cirque;
  r.near = knolls;
  scene s = rangeScene(seed, r);
  // the basin's forest clothes its ridges whole up to the treeline, a few large meadows in it:
  // left to open on every steeper rib, it would print as a patchwork of islands
  s.alpine.forestSteep = 50;
  s.alpine.forestGaps = -0.6f;
  // nearer, it opens into groves with meadow between, old firs standing tall near the eye
  s.alpine.groves = 160;
  s.alpine.nearFirs = 1.8f;
  // the big peaks' rock runs down their flanks to the forest, rather than a pale skirt of
  // scree and meadow between them
  s.alpine.meadowRock = 3;
  // (the treeline up on the cirque's walls, over the low knobs of its basin)
  settleRange(s, 240, 1550, 850);
  // the horizon a little low, so that no summit reaches the frame's top as the eye drifts
  s.horizon = 0.65f;
  s.upHorizon = 0.63f;
  s.ledges = {framingLedge(s, LEFT, 0.28f, 0.5f, -0.35f, -0.06f, 260, 600)};
  s.upLedges = {framingLedge(s, LEFT, 0.1f, 0.2f, -0.35f, -0.056f, 260, 600)};
  return s;
}

}  // namespace

extern const motifDef highMotif{motif::high, build, {22, 21}};
