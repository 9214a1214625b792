// The near slickrock broken along its joints into blocks, with boulders lying on some.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

// Near the eye the slickrock lies broken along its joints: long blocks between joints that run
// at a slant across the view, each a slab of its own, stepped up or down from its neighbours and
// its top tilted its own way, so that the moon takes some tops and leaves others; most joints
// open as cracks. Here and there a boulder fallen from a higher bed lies on a block, its rounded
// top catching the moon. Beyond `jointed` m the rock runs on whole.
jointedRock jointsAt(const scene& s, float x, float z) {
  jointedRock out;
  if (s.joints.reach <= 0 || z < 20 || z > s.joints.reach) return out;
  // none in a wash, whose sand lies level between its banks, nor where its sand fades in at
  // its near end (it prints there with a clean edge all the same: see washAt)
  float sand = smooth01(0.25f, 0.45f, plainWashAt(s, x, z, 6));
  if (sand >= 1) return out;
  const uint32_t seed = s.seed + salt::JOINTS;
  // where the light the view prints under stands over the ground: the moon the noon light's
  // way across it, the setting sun the dusk's (see sunLights)
  const float moonX = s.onlyLight == 2 ? -0.85f : -0.28f, moonZ = s.onlyLight == 2 ? -0.32f : -0.38f;
  const float alongM = 26, acrossM = 12;  // a block's length along the joints and its width, m
  float u = (0.6f * x + 0.8f * z) / alongM, v = (0.8f * x - 0.6f * z) / acrossM;
  cellPair c = nearestCells(u, v, seed);
  float edge = c.edge * std::sqrt(alongM * acrossM);  // m, roughly
  int own = c.i1 * 131 + c.j1, next = c.i2 * 131 + c.j2;
  // a block stands on one of a few levels, not a ramp of them
  auto step = [&](int id) { return 0.9f * std::floor(4 * hash01(id, 1, seed)); };
  float du = (u - cellPointU(c.i1, c.j1, seed)) * alongM, dv = (v - cellPointV(c.i1, c.j1, seed)) * acrossM;
  float tilt = 0.07f * (hash01(own, 2, seed) - 0.5f) * du + 0.12f * (hash01(own, 3, seed) - 0.5f) * dv;
  // where the scene leaves open plain between outcrops, only the blocks whose middles lie in
  // one stand, in groups; the rest lie buried under the plain, and a standing block breaks off
  // at its joint with a buried one
  auto standing = [&](int i, int j) {
    if (!s.joints.outcrops) return true;
    float pu = cellPointU(i, j, seed) * alongM, pv = cellPointV(i, j, seed) * acrossM;
    return fbm((0.6f * pu + 0.8f * pv) / 70, (0.8f * pu - 0.6f * pv) / 50, 2, seed + salt::JOINT_OUTCROPS) > 0;
  };
  if (!standing(c.i1, c.j1)) return out;
  float ownTop = step(own) + tilt, nextTop = standing(c.i2, c.j2) ? step(next) : -0.4f;
  // at the joint the two blocks meet halfway, the higher breaking down to it over a metre
  float fade = smooth01(s.joints.reach, 0.75f * s.joints.reach, z) * smooth01(20, 45, z) * (1 - sand);
  float h = mixf(0.5f * (ownTop + nextTop), ownTop, smooth01(0, 1.0f, edge));
  int lo = std::min(own, next), hi = std::max(own, next);
  if (hash01(lo, hi, seed + salt::JOINT_CRACKS) < 0.75f) {
    out.crack = edge;
    h -= 1.0f * smooth01(0.9f, 0.25f, edge);
  }
  // the brow of a block standing well over its neighbour on the side toward the moon
  float ex = 0.6f * alongM * (cellPointU(c.i2, c.j2, seed) - cellPointU(c.i1, c.j1, seed)) +
             0.8f * acrossM * (cellPointV(c.i2, c.j2, seed) - cellPointV(c.i1, c.j1, seed));
  float ez = 0.8f * alongM * (cellPointU(c.i2, c.j2, seed) - cellPointU(c.i1, c.j1, seed)) -
             0.6f * acrossM * (cellPointV(c.i2, c.j2, seed) - cellPointV(c.i1, c.j1, seed));
  float toMoon = (moonX * ex + moonZ * ez) / (std::sqrt(ex * ex + ez * ez) + 1e-6f);
  // (only near: farther off a brow would print as a pale dash)
  if (ownTop > nextTop + 1.5f && toMoon > 0.2f)
    out.moon = 0.4f * smooth01(1.15f, 1.3f, edge) * smooth01(2.5f, 2.35f, edge) * smooth01(330, 260, z);
  // a boulder on one block in five, squared off and rounded over, turned its own way; fewer
  // farther off, where they would print as dots
  if (s.joints.boulders && hash01(own, 5, seed) < 0.2f * smooth01(400, 260, z)) {
    float r = 1.6f + 2.6f * hash01(own, 6, seed);
    float turn = 1.57f * hash01(own, 7, seed), ct = std::cos(turn), st = std::sin(turn);
    float bx = 0.6f * du + 0.8f * dv, bz = 0.8f * du - 0.6f * dv;  // from the block's middle, m
    float ax = (ct * bx + st * bz) / r, az = (-st * bx + ct * bz) / (0.75f * r);
    float q = std::pow(ax * ax * ax * ax + az * az * az * az, 0.25f);
    if (q < 1) {
      float tall = r * (0.75f + 0.4f * hash01(own, 8, seed));
      h = std::max(h, ownTop + tall * std::sqrt(1 - q * q * q));
      // its top under the moon: the cap, and its shoulder toward the moon
      float lean = (moonX * (ct * ax * r - st * az * 0.75f * r) + moonZ * (st * ax * r + ct * az * 0.75f * r)) / r;
      out.moon = std::max(out.moon, 0.55f * smooth01(0.7f, 0.64f, q - 0.3f * lean) * smooth01(320, 240, z));
    }
  }
  out.height = h * fade;
  out.moon *= fade;
  if (fade < 1) out.crack = 1e9f;
  return out;
}

// Rock too fine for the grid, added to the ground wherever it is sampled: the ledges of the rim
// the eye stands on, the slickrock humps in their beds, the arches' fins and the slickrock
