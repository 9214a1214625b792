// "Canyon Country by Night": the canyon under the stars, slickrock humps lit as domes by the
// moon, its sandy wash a road of moonlight leading in; a dead juniper on the ledge at the left.
#include "features/features.h"
#include "motifs/motifs.h"
#include "noise.h"

namespace {

float height(uint32_t seed, float x, float z) { return mesaValley(seed, x, z, 2); }

// the near slickrock: humps in their beds, under the eye broken in blocks along its joints
// (none on the mesas)
float rock(const scene& s, float x, float z) {
  float beds = humpRock(s, x, z);
  if (s.joints.reach > 0 && z <= s.joints.reach) beds += smooth01(90, 60, sampleField(s.ground, x, z)) * jointsAt(s, x, z).height;
  return beds;
}

scene build(uint32_t seed) {
  scene s = canyonScene(seed, 34, 440, height);
  s.beds = greatBeds;
  s.moonlit = true;
  // on the ledge a dead juniper's snag, its bare limbs black against the stars
  s.snag = true;
  // the night's palette prints the high light's shade channel alone: the moon's
  s.onlyLight = 1;
  s.sculpted = true;  // the near slickrock in ledges
  s.sculpt = rock;
  s.humps.height = 46;
  // and under the eye broken in blocks along its joints, so that the dark near ground
  // carries shapes: slabs, cracks, a boulder catching the moon
  s.joints.reach = 430;
  // their brows catch no moon (pale strips along the joints would print as brackets), and the
  // boulders' caps only a little, grey rather than chips of white
  s.joints.brows = false;
  s.joints.boulderMoon = 0.15f;
  // humps each of its own height, domed, their beds' faces breaking off here and there
  // into rounded shoulders: not a stack of level plates
  s.humps.vary = 0.8f;
  s.humps.breaks = 0.85f;
  // and each lit as a dome by the moon, not bed by bed
  s.humps.moonDomes = true;
  // a broad dry wash winds in from under the eye between the humps and out across the
  // floor to the far butte's foot: its sand, catching the moon, is the road of light that
  // leads the eye in
  // (it runs on past the far butte's foot and behind it, rather than stopping there)
  s.wash.plains = {washOf({{40, 0}, {80, 6}, {130, 14}, {200, 30}, {320, 12}, {500, -35}, {800, -25}, {1300, 50},
                      {2200, 110}, {3400, 200}, {4600, 280}, {5400, 320}, {6600, 300}, {8200, 380}}, 2.3f)};
  // narrowing toward the eye, so that it leads in from the print's foot rather than
  // spreading across it
  s.wash.plains[0].narrowNear = 300;
  // its sand in a few bright bars glinting like water under the moon, with long dark reaches
  // of gravel between them (no lamp lights the night: a wash lit whole glows like a road of
  // snow); nearest the eye dimmer, broken into bars across dark gravel
  s.wash.glow = 0.8f;
  s.wash.bars = -0.32f;
  s.wash.nearDim = 1;
  // no bar splits it near the eye, where one, small and ringed by its banks' lines, printed
  // as a dark dart in the sand
  s.wash.barsFrom = 400;
  settleCanyon(s);
  standEye(s, 70);
  s.horizon = 0.52f;
  // the snag's ledge at the left and a lower rock at the right, at one distance, so that the
  // pieces framing the print stand in one near plane and move together as the eye drifts
  s.ledges = {framingLedge(s, LEFT, 0.28f, 0.5f, -0.45f, -0.1f, 110, 300),
              framingLedge(s, RIGHT, 0.14f, 0.3f, -0.45f, -0.2f, 110, 300)};
  s.upLedges = {framingLedge(s, LEFT, 0.1f, 0.2f, -0.6f, -0.22f, 110, 300),
                framingLedge(s, RIGHT, 0.05f, 0.12f, -0.6f, -0.32f, 110, 300)};
  // high, so that the canyon and its moonlit wash fill the print rather than the sky
  s.upHorizon = 0.37f;
  return s;
}

}  // namespace

extern const motifDef nightMotif{motif::night, build, {13, 10}};
