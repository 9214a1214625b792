// The canyon seen from its rim: the ground below it (walls, platform, gorge, temples and buttes,
// each butte cut in its own profile) and the rim we stand on, its sheer edge and its ledges.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"


// How far out the point of the rim we stand on falls away into the canyon at x.
constexpr float RIM_NEAR = 140;
float nearRimAt(uint32_t seed, float x) { return RIM_NEAR + 0.12f * std::fabs(x) + 40 * fbm(x / 110, 0.5f, 3, seed + salt::NEAR_RIM); }

// The temples standing in the canyon: their least and greatest height, as fractions of the
// rim's, and where on the field that places them their foot and their summit lie
constexpr float TEMPLE_LOWEST = 0.6f, TEMPLE_HIGHEST = 0.95f;
constexpr float TEMPLE_FOOT = -0.15f, TEMPLE_SUMMIT = 0.3f;
constexpr float TEMPLES_APART = 850;  // m, about how far apart the temples stand

rimHeights rimGround(uint32_t seed, float x, float z) {
  float n1 = fbm(x / 900, z / 900, 3, seed + salt::CANYON_SWELLS);
  // we stand on a point of the rim, its edge a stone's throw ahead, broken into points and
  // bays; the canyon opens below, its far rim level with us
  const float top = 640;
  // (its sheer edge, too sharp for the grid, is cut where the ground is sampled: rimEdgeCut)
  float nearRim = nearRimAt(seed, x);
  // the far wall's rim is no even line: side canyons bite deep into the plateau, and the
  // spurs between them stand out into the canyon as buttresses
  float notch = smooth01(0.5f, 0.85f, ridged(x / 1300 + 0.4f * fbm(x / 2500, 3, 2, seed + salt::RIM_NOTCH_WARP), 7.7f, 3, seed + salt::RIM_NOTCHES));
  float spur = smooth01(0.05f, 0.35f, fbm(x / 700, 9.1f, 2, seed + salt::RIM_SPURS)) * (1 - notch);
  float farRim = 5200 + 900 * fbm(x / 3000, 5, 3, seed + salt::FAR_RIM) + 1700 * notch - 900 * spur;
  float inside = std::min(z - nearRim, farRim - z);
  // the walls come down to a broad platform, and the inner gorge winds through it
  // spurs run out from both walls between the side canyons, stepping down bed by bed
  float ridge = smooth01(0.55f, 0.92f, ridged(x / 700 + 0.25f * fbm(x / 900, z / 900, 2, seed + salt::RIDGE_WARP), 3.3f, 2, seed + salt::RIDGES));
  float wall = std::pow(smooth01(0, 1100 + 1900 * ridge, inside + 60 * n1 * smooth01(0, 300, inside)), 0.5f);
  float platform = 175 + 25 * fbm(x / 400, z / 400, 2, seed + salt::PLATFORM);
  // the rim's cap breaks off sheer at its edge, on both sides of the canyon
  const float cap = 45;
  float h = top - cap * smooth01(-3, 3, inside) - (top - cap - platform) * wall;
  float gorgeZ = 0.5f * (nearRim + farRim) + 500 * std::sin(x / 1100 + 0.7f) + 200 * fbm(x / 600, 2.2f, 2, seed + salt::INNER_GORGE);
  float gorge = smooth01(320, 90, std::fabs(z - gorgeZ) + 60 * n1);
  h -= (platform - 30) * std::sqrt(gorge) * smooth01(300, 700, inside);
  // temples and buttes standing inside the canyon, each of its own height
  rimHeights r;
  r.top = top * (TEMPLE_LOWEST + (TEMPLE_HIGHEST - TEMPLE_LOWEST) * smooth01(0.2f, 0.55f, n1));
  // (their outlines broken into spurs and bays, so that none stands as a drum)
  float lobes = 0.16f * fbm(x / 170, z / 170, 2, seed + salt::BUTTE_LOBES);
  // (their smooth form rising over a broad foot to a narrow summit, so that each steps up
  // in its strata to a small top rather than standing as a drum with a broad level one)
  r.temple = r.top * smooth01(TEMPLE_FOOT, TEMPLE_SUMMIT, fbm(x / TEMPLES_APART, z / TEMPLES_APART, 3, seed + salt::BUTTES) + lobes) * smooth01(450, 1000, inside);
  // side canyons cut into the far plateau; mesas on it far off
  float side = smooth01(0.72f, 0.86f, ridged(x / 2600, z / 2600, 3, seed + salt::SIDE_CANYONS, 1.2f)) * smooth01(-200, 200, -inside);
  h -= 260 * side * smooth01(5000, 6000, z);
  float mesa = smooth01(0.22f, 0.3f, fbm(x / 3500, z / 3500, 3, seed + salt::FAR_MESAS)) * smooth01(9000, 12000, z);
  // (the slickrock ledges on the rim we stand on are too fine for the grid: see rimLedgesAt)
  r.beneath = h + 330 * mesa;
  return r;
}

namespace {

// The rim at our feet, whose edge breaks off sheer a stone's throw ahead in points and bays:
// the highest the ground may stand at (x, z), from the rim's top over the edge and down the cap
// cliff to the slope below it. The grid is too coarse to hold so sharp an edge.
// How far out the sheer edge of the rim we stand on lies at x; fbm stays within [-2, 2], so it
// lies within RIM_EDGE_REACH of its mean line, 78 + 0.1 |x|.
constexpr float RIM_EDGE_REACH = 128;
float rimEdge(const scene& s, float x) {
  return 78 + 0.1f * std::fabs(x) + 40 * fbm(x / 70, 0.5f, 3, s.seed + salt::RIM_EDGE) + 18 * fbm(x / 20, 1.5f, 2, s.seed + salt::RIM_EDGE_POINTS) +
         6 * fbm(x / 6, 2.5f, 2, s.seed + salt::RIM_EDGE_NICKS);
}

}  // namespace

float rimEdgeCut(const scene& s, float x, float z) {
  if (s.rim.ledges <= 0) return 1e9f;  // (only where the eye stands on a rim)
  // beyond the edge's reach and the 160 m the cut reaches past it (10 m to spare for
  // rounding), no cut
  if (z > 78 + 0.1f * std::fabs(x) + RIM_EDGE_REACH + 160 + 10) return 1e9f;
  float edge = rimEdge(s, x);
  const float top = 640 + 20, cap = 70;
  if (z > edge + 160) return 1e9f;
  // a little beyond the edge, hidden under it, the cut gives way to the canyon's own walls
  return top - cap * smooth01(edge - 1, edge + 1, z) - 0.9f * std::max(0.0f, z - edge) + 3000 * smooth01(edge + 60, edge + 140, z);
}

namespace {

// How many steps of the cap rock stand at (x, z) on the rim we stand on (0 to 2): the cap
// breaks along its joints, so each step's edge runs straight from joint to joint, a block
// at a time, rather than winding like a contour. Across a joint the step rises over a metre
// or so, which the light catches as a riser.
float capSteps(uint32_t seed, float x, float z) {
  const float blockX = 14, blockZ = 10;  // m
  const uint32_t cells = seed + salt::CAP_BLOCKS;
  cellPair c = nearestCells(x / blockX, z / blockZ, cells);
  // each block takes the height the cap's slabs have at its middle
  auto steps = [&](int i, int j) {
    float cx = cellPointU(i, j, cells) * blockX, cz = cellPointV(i, j, cells) * blockZ;
    float slab = fbm(cx / 30, cz / 22, 3, seed + salt::CAP_SLABS);
    return smooth01(-0.05f, 0.0f, slab) + smooth01(0.3f, 0.35f, slab);
  };
  float own = steps(c.i1, c.j1), next = steps(c.i2, c.j2);
  return mixf(0.5f * (own + next), own, smooth01(0, 0.8f, c.edge * std::sqrt(blockX * blockZ)));
}

}  // namespace

// The slickrock ledges of the rim we stand on: low steps of its cap rock, each breaking off in
// a riser that takes or loses the light, out to where its point falls away into the canyon;
// beyond, the benches of the walls just below, which the grid leaves as smooth domes, broken in
// broader ledges out to BENCH_LEDGES_FAR.
constexpr float BENCH_LEDGES_FAR = 1100;

float rimLedgesAt(const scene& s, float x, float z) {
  if (z > BENCH_LEDGES_FAR) return 0;
  float onRim = 0, rimTop = 0;
  if (z < RIM_NEAR + 0.12f * std::fabs(x) + 80) {  // (fbm stays within [-2, 2])
    rimTop = smooth01(0, -20, z - nearRimAt(s.seed, x));
    onRim = capSteps(s.seed, x, z) * rimTop;
    if (rimTop >= 1) return s.rim.ledges * onRim;
  }
  // below the rim the benches of the walls break in broader ledges of their own
  float slab = fbm(x / 110, z / 55, 2, s.seed + salt::BENCH_SLABS);
  float bench = (smooth01(-0.1f, -0.05f, slab) + smooth01(0.35f, 0.4f, slab)) * smooth01(BENCH_LEDGES_FAR, 800, z);
  return s.rim.ledges * std::max(onRim, 1.5f * bench * (1 - rimTop));
}

namespace {

// A temple's or butte's own profile, as a fraction of its top, from how far in it its smooth
// form lies (0 at its foot, 1 on its top): stepped strata as the canyon's walls stand, each hard
// bed a sheer cliff over the soft bed's slope below it, each cliff set back from the one under
// it, narrowing to the cap. From the foot: a long talus slope, the thick lower cliff, a slope of
// ledges, the middle cliff, a narrow bench, the cap's cliff and its top. Each corner is (how far
// in, how high), both as fractions; how far the lower cliff stands varies from temple to temple
// (`top` tells them apart), so that no two are one shape.
constexpr float TEMPLE_STEPS[][2] = {{0, 0},        {0.4f, 0.26f},  {0.43f, 0.54f}, {0.66f, 0.62f},
                                     {0.69f, 0.83f}, {0.86f, 0.87f}, {0.88f, 0.99f}, {1, 1}};
constexpr float TEMPLE_VARY = 0.08f;  // of the height, how far the lower cliff's top moves between temples

float butteProfile(float m, float top) {
  float vary = TEMPLE_VARY * (top / 23 - std::floor(top / 23) - 0.5f);
  constexpr int n = sizeof(TEMPLE_STEPS) / sizeof(TEMPLE_STEPS[0]);
  for (int k = 1; k < n; k++) {
    if (m > TEMPLE_STEPS[k][0] && k < n - 1) continue;
    float m0 = TEMPLE_STEPS[k - 1][0], m1 = TEMPLE_STEPS[k][0];
    float h0 = TEMPLE_STEPS[k - 1][1] + (k - 1 == 2 ? vary : 0), h1 = TEMPLE_STEPS[k][1] + (k == 2 ? vary : 0);
    return mixf(h0, h1, clamp01((m - m0) / (m1 - m0)));
  }
  return 1;
}

// Near the eye the ground grid's cells span a hundred pixels and more, and would round walls,
// spurs and temples into smooth clay: within `planesEnd` a field is laid over triangles two cells
// across instead (their corners on the grid's own points), so that each wall and temple breaks
// into planes, each taking the light in one flat tone, and its beds run in straight reaches
// between corners.
float planesAt(const field& g, const scene& s, float x, float z) {
  float smooth = sampleField(g, x, z);
  if (z > s.rim.planesEnd) return smooth;
  float planes = faceted(x - g.x0, z - g.z0, 2 * g.cell, s.seed + salt::RIM_PLANES, [&](int i, int j) { return fieldCell(g, 2 * i, 2 * j); });
  return mixf(planes, smooth, smooth01(0.77f * s.rim.planesEnd, s.rim.planesEnd, z));
}

}  // namespace

// The ground below the rim cut in its beds at (x, z), from the height `raw` of its smooth form:
// the walls' beds pinch and swell along the canyon, and each butte keeps its own profile.
float rimBeds(const scene& s, float x, float z, float /*raw: the walls and buttes are cut from their own fields*/) {
  float swell = 0.35f * gradientNoise(x / 2200, z / 1500, s.seed + salt::RIM_BEDS_SWELL);
  float walls = greatColumn(planesAt(s.rim.beneath, s, x, z), s.column, s.seed, swell);
  float tb = planesAt(s.rim.butte, s, x, z);
  if (tb <= 0) return walls;
  float top = std::max(sampleField(s.rim.butteTop, x, z), tb);
  return std::max(walls, top * butteProfile(tb / top, top));
}
