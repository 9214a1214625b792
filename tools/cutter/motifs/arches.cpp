// "Arches and Fins at Evening": the great arch among its fins on the slickrock, two lesser
// arches behind, a sandy gully with its pools leading in; a fin's end at the right.
#include <algorithm>

#include "features/features.h"
#include "motifs/motifs.h"
#include "noise.h"
#include "salts.h"

namespace {

// slickrock, domes behind; the fins, too thin for the grid, are cut where it is sampled
float height(uint32_t seed, float x, float z) {
  float slick = 40 + 6 * fbm(x / 120, z / 120, 2, seed + salt::ARCHES_SLICKROCK);
  float dome = smooth01(0.25f, 0.35f, fbm(x / 2500, z / 2500, 3, seed + salt::ARCHES_DOMES)) * smooth01(3000, 6000, z);
  return std::max(slick, 300 * dome);
}

// the rock too fine for the grid: the fins and the near floor's ledges
float rock(const scene& s, float x, float z) {
  return std::max({humpRock(s, x, z), finAt(s, x, z), archFloorAt(s, x, z)});
}

scene build(uint32_t seed) {
  scene s = canyonScene(seed, 34, 300, height);
  s.beds = canyonBeds;
  s.pools.size = 16;
  s.pools.depth = 1.6f;
  s.wash.gully = true;
  s.fins = true;
  // before the great arch, a little wider than the upright set's own angle, so that the
  // upright print holds all of it with room to either side as the eye drifts
  s.upEyeX = -150;
  s.upFocal = 2150;
  // the great arch's thin span drawn against the sky with a strong key line
  s.rockKeyReach = 3;
  settleCanyon(s);
  // arches stand on the slickrock among the fins: a great one, two lesser ones behind
  // tall openings, their tops above the eye, so that sky or far ground shows through them;
  // each a thin span over its opening, on legs of unequal weight
  s.arches = {{-150, 560, 0, 0.1f, 170, 105, 12, 56, 94},
              {280, 1250, 0, -0.25f, 110, 68, 9, 36, 60},
              {-560, 2200, 0, 0.3f, 150, 90, 11, 50, 80}};
  // the fins keep clear of the arches (finAt reads where they stand), so their feet are
  // found once the arches are placed
  s.sculpted = true;
  s.sculpt = rock;
  s.sightX[0] = s.eyeX;
  s.sightX[1] = s.upEyeX;
  for (arch& a : s.arches) {
    a.base = groundAt(s, a.x, a.z, 0.05f) - 2;
    s.maxH = std::max(s.maxH, a.base + a.height);
  }
  s.maxH = std::max(s.maxH, 40 + 6 + FIN_TALLEST);
  s.sculptTop = std::max(s.sculptTop, 1.2f * FIN_TALLEST);  // (with room to spare)
  standEye(s, 34);
  s.ledges = {framingLedge(s, RIGHT, 0.3f, 0.5f, -0.4f, -0.06f, 55, 110)};
  s.upLedges = {framingLedge(s, RIGHT, 0.12f, 0.22f, -0.5f, -0.216f, 55, 110)};
  // the horizon a little high, so that the fins and the floor between them fill the
  // print rather than the sky
  s.horizon = 0.5f;
  s.upHorizon = 0.45f;
  return s;
}

}  // namespace

extern const motifDef archesMotif{motif::arches, build, {110, 64}};
