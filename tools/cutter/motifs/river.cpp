// "The River in the Gorge": goosenecks seen from above the gorge, the river winding away deep
// below the plateau, from the rim at the left; a few buttes far off on the plateau.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "motifs/motifs.h"
#include "noise.h"
#include "salts.h"

namespace {

// Beyond the goosenecks, a few buttes stand up off the far plateau and break its level line
// against the sky, each its own size, its outline lobed into spurs and bays: where each stands,
// how far its foot reaches and how high it stands over the plateau, m.
struct farButte {
  float x, z, reach, height;
};
constexpr farButte FAR_BUTTES[] = {{1650, 8600, 430, 470}, {-950, 11500, 520, 290}, {4700, 10400, 300, 250}};

float farButtes(uint32_t seed, float x, float z) {
  float h = 0;
  for (const farButte& b : FAR_BUTTES) {
    float dx = x - b.x, dz = z - b.z;
    float d = std::sqrt(dx * dx + dz * dz) / b.reach;
    if (d > 1.6f) continue;
    float lobes = 0.22f * fbm(x / 260, z / 260, 2, seed + salt::FAR_BUTTE_LOBES);
    h = std::max(h, b.height * smooth01(1.0f, 0.7f, d + lobes));
  }
  return h;
}

constexpr float RAVINE_BITE = 260;   // m: the most a ravine bites back into the wall
constexpr float RAVINE_APART = 340;  // m along the gorge, about how far apart the ravines lie
// how narrow a ravine's bite is beside the spurs it parts (a power of its ridge field)
constexpr float RAVINE_SHARPNESS = 1.5f;

float height(uint32_t seed, float x, float z) {
  float n1 = fbm(x / 900, z / 900, 3, seed + salt::CANYON_SWELLS);
  const float top = 430;
  float bend = gorgeBend(z);
  float d = std::fabs(x - bend);
  // the river cuts into the outside of each bend, where its wall stands steep, and leaves a
  // long slip-off slope on the inside, where the beds step back in broad benches
  float curve = riverCourseAt(z).curve;
  float inside = std::clamp((x > bend ? 1 : -1) * curve * 900, -1.0f, 1.0f);
  // (its buttresses die away toward the river, whose banks they leave as they are)
  // nor near the eye, where one would stand across the river's reach below us
  float jut = buttressAt(z, x > bend ? 1 : 0, seed) * smooth01(60, 220, d) * smooth01(500, 1300, z);
  // ravines bite back into the walls between their spurs, down across the beds, so that each
  // cliff band breaks at them into buttresses rather than running on as one smooth ribbon
  float ravine = RAVINE_BITE * std::pow(ridged(z / RAVINE_APART + (x > bend ? 17.0f : 0.0f), d / 900, 2, seed + salt::GORGE_RAVINES), RAVINE_SHARPNESS) *
                 smooth01(80, 200, d);
  float wall = smooth01((520 + 0.02f * z) * (1 + 0.35f * inside), 70, d - jut + 30 * n1 - ravine);
  float h = top - (top - 4) * wall;
  float mesa = smooth01(0.2f, 0.28f, fbm(x / 3000, z / 3000, 3, seed + salt::RIVER_FAR_MESAS)) * smooth01(7000, 10000, z);
  float butte = farButtes(seed, x, z);
  return std::max(h + 260 * mesa, butte > 0 ? top + butte : 0);
}

scene build(uint32_t seed) {
  scene s = canyonScene(seed, 34, 430, height);
  s.beds = gorgeGround;
  s.water = 9;
  s.river.light = true;
  s.river.bedLight = true;
  s.tree = framingForm::windswept;
  s.ledgeTopPale = 0.6f;
  // the long right wall in planes of tone from the first bend out
  s.steppedFrom = 900;
  // over the bend two kilometres out, so that the print looks down the river
  s.eyeX = 450;
  // the upright print's eye out over the gorge, so that its foot holds the wall under
  // the ledge and the river's reach below rather than a sheet of water
  s.upEyeX = 350;
  settleCanyon(s);
  s.eyeH = 430 + 30;  // above the gorge, at the height of its rims
  // the horizon high, so that the river's gorge rather than an empty sky fills the print
  s.horizon = 0.37f;
  // and a low shoulder of the plateau in the right corner, in the same near plane, where the
  // rim's top near us would otherwise grade off into the corner as a smudge
  s.ledges = {framingLedge(s, LEFT, 0.25f, 0.48f, -0.4f, -0.12f, 60, 160),
              framingLedge(s, RIGHT, 0.4f, 0.55f, -0.45f, -0.28f, 60, 160)};
  // the upright print's horizon high, so that the gorge and a whole bend of its river
  // fill its upper part under a band of the far plateau, not an empty sky; its ledge where
  // it stood in the frame
  s.upLedges = {framingLedge(s, LEFT, 0.1f, 0.2f, -0.9f, -0.55f, 60, 160)};
  s.upHorizon = 0.2f;
  return s;
}

}  // namespace

extern const motifDef riverMotif{motif::river, build, {45, 30}};
