// "Castle Butte in Alpenglow": one great butte with towers alone on a level desert, humps of
// slickrock and boulders on the plain, a wash leading the eye in; a ledge at the right.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "motifs/motifs.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float APRON_HIGH = 130;     // m: how far up the butte's walls its talus apron banks
constexpr float APRON_REACH = 650;    // m: the most the apron runs out from the walls' foot
constexpr float APRON_CONCAVE = 1.7f; // how much steeper the apron stands under the walls than at its toe
constexpr float CONE_WARP = 260;      // m: how far the apron's cones wander from an even spacing along the walls

float height(uint32_t seed, float x, float z) {
  float n1 = fbm(x / 900, z / 900, 3, seed + salt::CANYON_SWELLS);
  // a level desert; one great butte with towers, mesas far off
  float dx = x - 150, dz = (z - 2700) * 1.5f;
  float d = std::sqrt(dx * dx + dz * dz) + 220 * n1;
  float butte = smooth01(1100, 1000, d);
  float towers = smooth01(0.55f, 0.7f, ridged(x / 220, z / 160, 3, seed + salt::CASTLE_TOWERS)) * smooth01(1000, 850, d);
  float plain = 22 + 10 * fbm(x / 400, z / 400, 2, seed + salt::CASTLE_PLAIN);
  // the butte stands on an apron of its own rubble: talus cones under its gullies and aprons
  // between them, their toes running out onto the plain at uneven reaches
  // (the cones uneven in size and spacing: stretches of big ones, stretches of few, so that the
  // walls' foot never reads as a row of like lozenges)
  float warp = CONE_WARP * fbm(x / 600, z / 600, 2, seed + salt::CASTLE_CONE_WARP);
  float coneSize = smooth01(-0.3f, 0.35f, fbm(x / 420, z / 300, 2, seed + salt::CASTLE_CONE_SIZES));
  float cones = (0.5f + 0.5f * ridged((x + warp) / 160, z / 110, 2, seed + salt::CASTLE_APRON)) * (0.35f + 0.65f * coneSize);
  float toe = APRON_REACH * (0.55f + 0.45f * cones);
  float apron = APRON_HIGH * std::pow(smooth01(1000 + toe, 1000, d), APRON_CONCAVE) * (0.7f + 0.3f * cones);
  // (slickrock swells out on the plain in humps, too finely bedded for the grid: see rock);
  // near us low slabs of it, their edges catching the light
  float slab = fbm(x / 70, z / 45, 3, seed + salt::CASTLE_SLABS);
  plain += (4 * smooth01(-0.02f, 0.02f, slab) + 4 * smooth01(0.22f, 0.26f, slab)) * smooth01(900, 300, z);
  float far = smooth01(0.2f, 0.28f, fbm(x / 3000, z / 3000, 3, seed + salt::CASTLE_FAR)) * smooth01(7000, 10000, z);
  float lake = smooth01(0.05f, 0.2f, fbm(x / 2500, z / 2500, 3, seed + salt::CASTLE_LAKE)) * smooth01(8000, 11000, z);
  return std::max({plain - 30 * lake, plain + apron, 300 * butte + 160 * towers, 420 * far});
}

// the plain's rock too fine for the grid: the humps in their beds, the swells and boulders near
// the eye, the slabs broken along their joints
float rock(const scene& s, float x, float z) {
  float floor = std::max(humpRock(s, x, z), floorAt(s, x, z));
  if (s.joints.reach > 0 && z <= s.joints.reach) floor += jointsAt(s, x, z).height;
  return floor;
}

scene build(uint32_t seed) {
  scene s = canyonScene(seed, 34, 300, height);
  s.beds = canyonBeds;
  s.water = -6;
  // sage and blackbrush on the plain between the humps, near us in clumps
  s.scrub.cover = 0.6f;
  s.scrub.below = 40;
  s.scrub.sage = true;
  // the alpenglow's palette prints the dusk's shade channel alone
  s.onlyLight = 2;
  s.tree = framingForm::split;
  s.sculpted = true;  // boulders on the plain below the eye
  s.sculpt = rock;
  // humps of slickrock out on the plain, none right under the eye, where one would fill
  // the print
  s.humps.height = 24;
  s.humps.breadth = 200;
  s.humps.near = 450;
  s.humps.far = 900;
  // each domed and of its own height, its massive beds' faces breaking into rounded slope,
  // so that none stands as a box of level beds
  s.humps.vary = 0.35f;
  // and each a long low bench across the view, the edge of a bed, not a round swell
  s.humps.stretch = 2.5f;
  s.humps.breaks = 0.3f;
  // (under the eye the plain's slickrock lies in the low slabs and benches of its height, not
  // broken block by block along its joints, which from above would tile the foot like cracked mud)
  // boulders gather at the feet of the swells and humps, of unlike sizes
  s.boulders.sizes = true;
  fillRockFall(s);
  // a wash winds out from the butte's foot between the humps and passes below the eye at
  // the left, leading the eye in to the butte
  s.wash.plains = {washOf({{25, -40}, {60, -30}, {120, -18}, {220, 45}, {400, 85}, {750, 25}, {1300, 70}, {1900, 150}, {2700, 150}}, 1)};
  // out of the butte's foot it spreads in a fan of sand before it gathers into its bed
  s.wash.plains[0].fanNear = 900;
  s.wash.plains[0].fanFar = 2100;
  // and a narrower one comes down to join it from under the upright print's eye
  s.wash.plains.push_back(washOf({{15, 175}, {25, 168}, {45, 182}, {75, 160}, {110, 172}, {160, 138}, {230, 124}, {330, 92}, {520, 60}}, 0.5f));
  // shallow, so that the low sun lights their sand rather than the banks
  s.wash.depth = 0.7f;
  s.wash.glow = 0.55f;
  tabulateWashes(s);
  settleCanyon(s);
  standEye(s, 60);
  s.horizon = 0.56f;
  // at the right hand, so that its shadow in the low sun from the left falls out of the print
  s.ledges = {framingLedge(s, RIGHT, 0.3f, 0.5f, -0.35f, -0.05f, 80, 220)};
  // the upright print stands back far enough to hold the whole butte
  s.upLedges = {framingLedge(s, RIGHT, 0.2f, 0.36f, -0.8f, -0.36f, 80, 220)};
  s.upHorizon = 0.42f;
  s.upEyeX = 150;
  s.upFocal = 1050;
  // and a little higher, so that the plain behind the butte still shows as a band of its own
  s.upEyeLift = 40;
  return s;
}

}  // namespace

extern const motifDef castleMotif{motif::castle, build, {23, 21}};
