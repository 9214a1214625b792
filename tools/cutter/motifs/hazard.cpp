// "The Granite Face at Noon": a steep granite face close by, one wall over a dark forested
// valley that opens into meadow and groves toward the eye, a crag at the right hand.
#include <cmath>

#include "motifs/motifs.h"

namespace {

// A wooded rise in the middle distance at the left, between the crag we stand by and the meadow
// hill under the face: a plane of its own as the eye moves
constexpr float RISE_X = -600, RISE_Z = 1500;   // m: the middle of its foot
constexpr float RISE_HIGH = 170;                // m over the meadow
constexpr float RISE_ACROSS = 700, RISE_DEEP = 300;  // m: its half breadth and half depth

float woodedRise(float x, float z, float base) {
  float u = (x - RISE_X) / RISE_ACROSS, v = (z - RISE_Z) / RISE_DEEP;
  return base + RISE_HIGH * std::exp(-(u * u + v * v));
}

scene build(uint32_t seed) {
  range r;
  r.massifs = {{-4300, 9500, 1300, 2200}, {3800, 8600, 1200, 2000}, {6500, 14000, 1900, 3500},
               {-8000, 16000, 1600, 3400}, {-500, 11000, 900, 2600}};
  // the ground stays low up to near the face's foot, so that the wall rises clear of the hills
  // before it and takes the upper half of the print
  r.lowFrom = 2600;
  r.lowTo = 6200;
  r.near = woodedRise;
  scene s = rangeScene(seed, r);
  // the granite face stands on its own, sheer above the forest: a wall the grid, settled to
  // the angle of repose, could not hold, so it is added wherever the ground is sampled
  s.face.x = -500;
  s.face.z = 6400;
  s.face.half = 1900;
  s.face.top = 1550;
  s.face.noonShadows = true;
  // the forest below the face opens into meadow in groves, old firs standing tall near the eye
  s.alpine.groves = 160;
  s.alpine.nearFirs = 2.8f;
  // its meadow in a few flat tones, from the near ground to the far slopes, its firs in groves
  // of their own ages and forms with open meadow between
  s.alpine.meadowBands = true;
  s.alpine.firForms = true;
  settleRange(s, 360, 1550, 850);
  s.horizon = 0.69f;
  s.upHorizon = 0.47f;
  // a crag at either hand, the left one the lower and nearer, so that the near plane frames the
  // view and moves well more than the face as the eye moves
  s.ledges = {framingLedge(s, RIGHT, 0.27f, 0.5f, -0.3f, -0.045f, 220, 500),
              framingLedge(s, LEFT, 0.36f, 0.5f, -0.4f, -0.13f, 160, 380)};
  s.upLedges = {framingLedge(s, RIGHT, 0.2f, 0.33f, -0.7f, -0.32f, 220, 500)};
  s.upEyeX = -500;
  s.upFocal = 1500;
  // a near crag's tilted slabs would print as squares of meadow scattered over its rock
  s.bareLedges = true;
  return s;
}

}  // namespace

extern const motifDef hazardMotif{motif::hazard, build, {29, 31}};
