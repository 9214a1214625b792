// "From the Canyon Rim": the canyon from the rim at our feet, its edge breaking away at the left,
// temples and buttes standing below, the far rim level with us.
#include <algorithm>

#include "features/features.h"
#include "motifs/motifs.h"

namespace {

float height(uint32_t seed, float x, float z) {
  rimHeights r = rimGround(seed, x, z);
  return std::max(r.beneath, r.temple);
}

scene build(uint32_t seed) {
  scene s = canyonScene(seed, 55, 640, height);
  // below the rim, the buttes apart from the ground they stand on, each cut in its own profile
  fillField(s.rim.beneath, -16000, 0, 32000, [&](float x, float z) { return rimGround(seed, x, z).beneath; });
  fillField(s.rim.butte, -16000, 0, 32000, [&](float x, float z) { return rimGround(seed, x, z).temple; });
  fillField(s.rim.butteTop, -16000, 0, 32000, [&](float x, float z) { return rimGround(seed, x, z).top; });
  s.beds = rimBeds;
  s.rim.ledges = 3;
  s.sculpt = rimLedgesAt;
  s.rim.planesEnd = 2600;
  // beyond the temples nearest us the canyon recedes in planes of tone, one to a layer
  s.steppedFrom = 1500;
  s.tree = framingForm::pinyon;
  s.ledgeTopPale = 0.3f;
  // blackbrush on the broad platform below the walls, grey-green against their red
  s.scrub.cover = 0.15f;
  s.scrub.below = 240;
  settleCanyon(s);
  standEye(s, 30);
  s.horizon = 0.38f;
  s.ledges = {framingLedge(s, LEFT, 0.18f, 0.45f, -0.5f, -0.16f, 50, 140),
              framingLedge(s, RIGHT, 0.3f, 0.5f, -0.45f, -0.1f, 45, 120)};
  s.upLedges = {framingLedge(s, LEFT, 0.08f, 0.19f, -0.7f, -0.32f, 50, 140),
                framingLedge(s, RIGHT, 0.1f, 0.2f, -0.8f, -0.55f, 45, 120)};
  s.upHorizon = 0.34f;
  // the upright print looks down on the rim's edge from a little higher, so that its cap
  // frames the canyon from below rather than filling the lower half
  s.upEyeLift = 14;
  return s;
}

}  // namespace

extern const motifDef rimMotif{motif::rim, build, {49, 48}};
