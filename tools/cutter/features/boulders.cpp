// The castle plain's near ground: low swells of slickrock and the boulders fallen at the feet of
// the swells and humps, in groups of unlike sizes.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {

// The near plain's swells lie in the slickrock's beds as long low benches across the view, the
// edge of one bed after another, rather than as round mounds: their field, stretched across.
constexpr float SWELL_ACROSS = 260;  // m: about how far a bench runs across the view
constexpr float SWELL_DEEP = 55;     // m: about how deep one lies, from its riser back
float swellField(const scene& s, float x, float z) { return fbm(x / SWELL_ACROSS, z / SWELL_DEEP, 2, s.seed + salt::CASTLE_SWELLS); }

// How near the foot of the castle plain's swells and humps (mx, mz) lies: 1 right at the foot,
// where a swell's or a hump's field comes up through its edge, in one of the groups that rock
// gathers in along it; 0 on the rest of the foot, out on the open plain or up on the rock.
float rockFoot(const scene& s, float mx, float mz) {
  float group = smooth01(0.05f, 0.3f, gradientNoise(mx / 38, mz / 30, s.seed + salt::ROCK_GROUPS));
  if (group <= 0) return 0;
  float swells = swellField(s, mx, mz) + 0.2f * smooth01(250, 80, mz);
  float foot = smooth01(-0.15f, -0.06f, swells) * smooth01(0.04f, 0.0f, swells) * smooth01(35, 60, mz);
  if (s.humps.height > 0 && mz > 0.5f * s.humps.near) {
    float humps = humpField(s, mx, mz);
    foot = std::max(foot, smooth01(-0.1f, -0.04f, humps) * smooth01(0.04f, 0.0f, humps) * smooth01(0.5f * s.humps.near, s.humps.near, mz));
  }
  return group * foot;
}

// The boulders' cells on the castle's plain, m, and how far out they lie.
constexpr float ROCK_CELL = 7;
constexpr float ROCKS_FAR = 450;

// How near the foot of the rock cell (i, j) of the castle's plain lies (rockFoot at its middle),
// from the table made once for the scene: the ground is sampled many times over in each cell.
float rockFallAt(const scene& s, int i, int j) {
  const field& g = s.boulders.fall;
  if (g.n == 0) return 0;
  int u = i - static_cast<int>(std::lround(g.x0 / g.cell)), rows = static_cast<int>(g.h.size()) / g.n;
  if (u < 0 || u >= g.n || j < 0 || j >= rows) return 0;
  return g.h[static_cast<size_t>(j) * g.n + u];
}

}  // namespace

// Makes the table of rockFallAt: every cell out to ROCKS_FAR and well past either side of the
// widest view.
void fillRockFall(scene& s) {
  field& g = s.boulders.fall;
  g.cell = ROCK_CELL;
  g.n = 400;
  g.x0 = -0.5f * g.n * g.cell;
  g.z0 = 0;
  int rows = static_cast<int>(std::ceil(ROCKS_FAR / g.cell)) + 1;
  g.h.assign(static_cast<size_t>(g.n) * rows, 0);
  for (int j = 0; j < rows; j++)
    for (int u = 0; u < g.n; u++) g.h[static_cast<size_t>(j) * g.n + u] = rockFoot(s, g.x0 + (u + 0.5f) * g.cell, (j + 0.5f) * g.cell);
}

// On the castle's plain near the eye, low swells of the ground and boulders fallen from the
// rock at their feet, in groups of many small and a few big; none in a wash.
float floorAt(const scene& s, float x, float z) {
  if (z > ROCKS_FAR) return 0;
  // (clear of the washes by a little, more here and less there, so that no swell breaks off
  // sheer at a bank and none lines it as an even shoulder)
  const float clearest = 17;
  float wash = plainWashAt(s, x, z, clearest);
  if (wash > 0) wash = plainWashAt(s, x, z, 3 + (clearest - 3) * smooth01(-0.3f, 0.4f, gradientNoise(x / 70, z / 50, s.seed + salt::WASH_CLEARING)));
  float swellZ = smooth01(35, 70, z) * smooth01(450, 300, z);
  // more and higher near us, where the plain would otherwise lie open and dark
  float nearUs = smooth01(250, 80, z);
  float swell = swellZ <= 0 ? 0
                            : (5 + 4 * nearUs) * smooth01(0.0f, 0.6f, swellField(s, x, z) + 0.2f * nearUs) * swellZ * (1 - wash);
  // each swell a low bed or two of slickrock: a lit riser under a level top, not a rounded
  // mound whose flank the low sun would print as a pale oval
  if (swell > 0) swell = slickrockBeds(s.seed, x, z, 3 * swell) / 3;
  const float cellM = ROCK_CELL;
  float fx = std::floor(x / cellM), fz = std::floor(z / cellM);
  int i = static_cast<int>(fx), j = static_cast<int>(fz);
  float boulder = 0;
  // rock lies where it fell, at the foot of the swells and the humps, in groups, and the open
  // plain between stays open (far off they would print as stray dots)
  float pick = hash01(i, j, s.seed + salt::ROCK_PICK);
  const float most = 0.42f;
  if (pick < most && wash <= 0) {
    float mx = (fx + 0.5f) * cellM, mz = (fz + 0.5f) * cellM;
    float foot = rockFallAt(s, i, j);
    if (pick < most * foot * smooth01(ROCKS_FAR, 250, z)) {
      // many small, a few big, the big ones nearest the rock they fell from; none so small that
      // it would print as a dot
      // (or, where the scene asks, sizes as unlike as fallen rock's: in each group a few blocks
      // several times the size of the stones around them)
      float grown = s.boulders.sizes ? 0.45f + 2.9f * std::pow(hash01(i, j, s.seed + salt::ROCK_SIZE), 3.0f) * (0.5f + 0.5f * foot) + 0.002f * z
                                : 0.7f + 3.0f * std::pow(hash01(i, j, s.seed + salt::ROCK_SIZE), 4.0f) * foot + 0.003f * z;
      float r = std::min(grown, 0.5f * cellM - 0.3f);
      float room = 0.5f * cellM - r - 0.1f;
      float cx = mx + room * (2 * hash01(i, j, s.seed + salt::ROCK_AT_X) - 1);
      float cz = mz + room * (2 * hash01(i, j, s.seed + salt::ROCK_AT_Z) - 1);
      // a rounded block, broader than high, each turned its own way and lumpy in outline, so that
      // the low sun lights a crescent of it and leaves the rest in shade: not a squared block
      // whose lit top and sheer sides would print as a little house
      float turn = 1.57f * hash01(i, j, s.seed + salt::ROCK_TURN), c = std::cos(turn), sn = std::sin(turn);
      float dx = x - cx, dz = z - cz;
      float ax = (c * dx + sn * dz) / r, az = (-sn * dx + c * dz) / (r * (0.6f + 0.4f * hash01(i, j, s.seed + salt::ROCK_SQUASH)));
      float q2 = ax * ax + az * az;
      if (q2 < 1.6f) {
        q2 *= 1 + 0.25f * gradientNoise(1.3f * ax + 7 * hash01(i, j, s.seed + salt::ROCK_LUMPS_AT), 1.3f * az, s.seed + salt::ROCK_LUMPS);
        if (q2 < 1) boulder = r * (0.5f + 0.3f * hash01(i, j, s.seed + salt::ROCK_HEIGHT)) * std::pow(1 - q2, 0.45f);
      }
    }
  }
  return swell + boulder;
}
