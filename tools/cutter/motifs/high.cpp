// "Dawn in the High Cirque": seen from the moraine at its lip, a cirque's bowl of walls, the
// headwall facing the eye and its two arms falling toward it on either hand, their arêtes and
// couloirs, the level floor under them banked with snow; firs on the moraine, a crag at the left.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "motifs/motifs.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float BOWL_Z = 1650;       // m out to the middle of the bowl's floor
constexpr float BOWL_RADIUS = 520;   // m from there to the walls' foot
constexpr float WALL_DEPTH = 420;    // m from the walls' foot to their crest
constexpr float HEADWALL = 820;      // m: the headwall's crest over the floor
constexpr float SNOWFIELD = 220;     // m: the floor's band of snow along the walls' foot
constexpr float FLOOR = 160;         // m: the floor's height on the ground's own scale
constexpr float LIP = 190;           // m: how high the moraine at the lip stands over the floor
constexpr float LIP_Z = 220;         // m out to the moraine's brow in front of the eye

// the floor levelled under the walls, and the moraine at its lip, curving back at either hand to
// meet the arms
float floorAndLip(float x, float z, float base) {
  float dx = x, dz = z - BOWL_Z;
  float d = std::sqrt(dx * dx + dz * dz);
  float level = smooth01(BOWL_RADIUS + WALL_DEPTH + 300, BOWL_RADIUS + WALL_DEPTH, d);
  base = mixf(base, FLOOR + 12 * gradientNoise(x / 400, z / 400, salt::CIRQUE_FLOOR), level);
  float brow = LIP_Z + 0.0005f * x * x;
  return base + LIP * smooth01(brow + 240, brow - 40, z) * (1 + 0.08f * gradientNoise(x / 300, 3.3f, salt::MORAINE_BROW));
}

scene build(uint32_t seed) {
  range r;
  // the range behind the headwall, its summits peering over it
  r.massifs = {{-2600, 9000, 1500, 2200}, {3200, 10500, 1700, 2400}, {-8000, 15000, 1700, 3000},
               {8000, 16000, 1800, 3200}, {300, 19000, 1400, 4000}};
  r.lowFrom = 3000;
  r.lowTo = 9000;
  r.near = floorAndLip;
  scene s = rangeScene(seed, r);
  s.cirque = {0, BOWL_Z, BOWL_RADIUS, WALL_DEPTH, HEADWALL, SNOWFIELD};
  // the walls stand too steep for the grid, settled to the angle of repose, to hold
  s.sculpt = cirqueWalls;
  s.sculptTop = HEADWALL * 1.1f;
  s.alpine.forestSteep = 40;
  s.alpine.forestGaps = -0.3f;
  // on the moraine the firs open into groves with meadow between, old firs tall near the eye
  s.alpine.groves = 160;
  s.alpine.nearFirs = 1.2f;
  s.alpine.firForms = true;
  s.alpine.meadowRock = 3;
  // the moraine's near firs stand aside, the bowl open between them
  s.alpine.nearMiddle = 0.15f;
  // the walls are built in planes: shaded by forms as fine as their flanks, each flank's tone
  // meets the next at a crease rather than grading across a broad blend
  s.alpine.formLeast = 15;
  s.alpine.formShare = 0.012f;
  // the eye on the moraine; snow on what lies level enough high on the walls, firs up to the lip
  settleRange(s, 30, 330, 120);
  // the walls stand on the levelled floor, not on the range's heights
  s.maxH = std::max(s.maxH, sampleField(s.ground, 0, BOWL_Z) + s.sculptTop + 2 * s.detail);
  s.horizon = 0.56f;
  s.upHorizon = 0.55f;
  s.upFocal = 2500;
  s.ledges = {framingLedge(s, LEFT, 0.3f, 0.5f, -0.3f, -0.05f, 200, 330)};
  s.upLedges = {framingLedge(s, LEFT, 0.12f, 0.2f, -0.35f, -0.06f, 200, 330)};
  return s;
}

}  // namespace

extern const motifDef highMotif{motif::high, build, {37, 29}};
