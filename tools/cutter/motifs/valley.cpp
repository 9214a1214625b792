// "Cloud Shadows over the Valley": the valley floor under its cloud shadows between mesas, its
// pale wash winding off between slickrock humps, from a ledge at the left.
#include <cmath>

#include "features/features.h"
#include "motifs/motifs.h"
#include "noise.h"

namespace {

float height(uint32_t seed, float x, float z) { return mesaValley(seed, x, z, 0); }

// near us the wash winds down the middle of the print, between the slickrock humps; far off it
// follows the valley's own bends
float wander(float z, float valley) {
  float far = smooth01(1500, 5000, z);
  return (1 - far) * (0.08f * z * std::sin(z / 500) - 0.03f * z - valley);
}

scene build(uint32_t seed) {
  scene s = canyonScene(seed, 34, 440, height);
  s.beds = canyonBeds;
  // the near slickrock in ledges, its humps in their beds
  s.sculpted = true;
  s.sculpt = humpRock;
  s.humps.height = 46;
  // the tree on the ledge low, against the valley rather than in the clouds' sky
  s.treeSize = 0.7f;
  s.tree = framingForm::ponderosa;
  // its wash winds down the floor, a lesser one coming in from the left across the open floor
  // to join it a little way out; its bed narrower near the eye, where it would spread across
  // the upright print's foot
  s.wash.winding.wander = wander;
  s.wash.winding.sideJoins = true;
  s.wash.winding.half = 8;
  s.wash.winding.widens = 0.014f;
  // the clouds' shadows lie across the bare floor and the mesas (no sage there, whose patches
  // would read as a second pattern of shade): the shapes of the clouds overhead,
  // cut into the blocks where the print's clouds stand still (none on the ledge we stand on)
  s.cloudShadows.breadth = 220;
  s.cloudShadows.cover = 0.7f;
  s.cloudShadows.near = 230;
  settleCanyon(s);
  standEye(s, 45);
  s.horizon = 0.52f;
  s.ledges = {framingLedge(s, LEFT, 0.3f, 0.5f, -0.4f, -0.07f, 70, 200)};
  s.upLedges = {framingLedge(s, LEFT, 0.09f, 0.2f, -0.5f, -0.21f, 70, 200)};
  s.upHorizon = 0.46f;
  return s;
}

}  // namespace

extern const motifDef valleyMotif{motif::valley, build, {40, 36}};
