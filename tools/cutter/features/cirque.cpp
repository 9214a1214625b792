// A cirque: a bowl of walls that a glacier scooped out of the range, its headwall the highest,
// its two arms falling toward the eye, the floor level and snow-filled under them. The walls are
// ribbed into arêtes with couloirs between them, snow lying down the couloirs.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float RIB_STEP = 0.24f;     // radians round the bowl from one arête to the next
constexpr float RIB_WANDER = 0.6f;    // how far the arêtes wander from even steps, in steps
constexpr float GULLY_CUT = 0.58f;    // how far a couloir cuts back into the wall at its foot, in the bowl's radii
constexpr float GULLY_CUT_SPREAD = 0.8f;  // how much that differs from couloir to couloir, as a share of it: the
                                          // arêtes beside the deepest stand out as the wall's great buttresses
constexpr float NOTCH = 0.14f;        // share of the crest's height lost where a couloir tops out
constexpr float NOTCHED_SHARE = 0.4f; // share of the couloirs that top out in a notch
constexpr float RIGHT_ARM_LOWER = 0.3f;  // how much lower the right arm's crest stands than the left's
constexpr float ARMS_LOW = 0.42f;     // the arms' crest at their near ends, against the headwall's
constexpr float OPEN_FROM = 2.25f, OPEN_TO = 2.7f;  // radians from the headwall: the bowl's open mouth
// the wall's profile in two planes, each taking the light in one tone: an apron of scree up to
// this share of the way from foot to crest, rising to this share of the crest's height, then the
// sheer wall
constexpr float APRON_T = 0.3f, APRON_RISE = 0.12f;
constexpr float CONE_REACH = 0.29f;  // how far a couloir's cone of snow fans out over the floor, in radii
constexpr float OPEN_MARGIN = 0.28f;  // how far in front of the floor's snowfield no fir stands, in radii
constexpr float SNOWY_COULOIRS = 0.8f;   // share of the couloirs holding a tongue of snow
constexpr float BACK_FALL = 2.5f;     // how far behind the crest its back slope falls to the ground, in radii
constexpr float SNOW_BREAKS = 0.22f;  // how far the rock breaking through a tongue's upper reach narrows it, in
                                      // shares of a rib: the snow there lies in patches on the gully's steps
constexpr float SNOW_THREAD = 0.4f;   // the most of a tongue's width the rock breaking through it takes
constexpr float FLANK_TURN = 0.9f;    // how far a couloir's flank turns across the wall, against its facing out
constexpr float TONGUES_TO = 1.15f;   // radians round the bowl past which no couloir holds a tongue: on the
                                      // arm seen end on, a nearer rib would hide its foot and leave it floating

struct wallPlace {
  float theta = 0;  // radians round the bowl, 0 at the headwall, growing to the right
  float d = 0;      // m from the bowl's middle
  float rib = 0;    // 1 on an arête, 0 down a couloir's middle
  float across = 0; // 0 to 1 across a couloir from the arête at its left to the one at its right
  float t = 0;      // 0 at the wall's foot, 1 at its crest
  float open = 0;   // 1 where the wall stands, 0 in the bowl's open mouth
  float foot = 0;   // m from the bowl's middle to the wall's foot here
  int gullyIndex = 0;    // which couloir of the bowl's this is
  bool notched = false;  // the couloir here tops out in a notch of the crest
};

wallPlace placeOnWall(const scene& s, float x, float z) {
  const cirqueParts& c = s.cirque;
  wallPlace p;
  float dx = x - c.x, dz = z - c.z;
  p.theta = std::atan2(dx, dz);
  p.d = std::sqrt(dx * dx + dz * dz);
  float phase = p.theta / RIB_STEP + RIB_WANDER * gradientNoise(p.theta * 2.2f, 0.5f, s.seed + salt::CIRQUE_RIBS);
  float f = phase - std::floor(phase);
  p.across = f;
  p.rib = std::fabs(2 * f - 1);  // a triangle wave: sharp arêtes, V couloirs
  float gully = 1 - p.rib;  // (a V in plan: each flank of a couloir one plane)
  p.gullyIndex = static_cast<int>(std::floor(phase));
  p.notched = hash01(p.gullyIndex, 3, s.seed + salt::CIRQUE_CREST) < NOTCHED_SHARE;
  float cut = GULLY_CUT * (1 + GULLY_CUT_SPREAD * (hash01(p.gullyIndex, 4, s.seed + salt::CIRQUE_CREST) - 0.5f));
  p.foot = c.radius * (1 + cut * gully);
  float crest = c.radius + c.depth;
  p.t = clamp01((p.d - p.foot) / (crest - p.foot));
  p.open = smooth01(OPEN_TO, OPEN_FROM, std::fabs(p.theta));
  return p;
}

// The crest's height over the floor at theta: highest at the headwall, falling along the arms,
// towers and notches along it.
float crestAt(const scene& s, const wallPlace& p) {
  float c = std::cos(0.5f * p.theta);
  float along = ARMS_LOW + (1 - ARMS_LOW) * c * c;
  // towers and horns along the crest, sharp-topped
  float towers = 0.88f + 0.22f * ridged(p.theta * 3.2f, 1.7f, 3, s.seed + salt::CIRQUE_CREST);
  // the arm on the sun's side of dawn stands lower, so that the low sun reaches the headwall
  float sunward = 1 - RIGHT_ARM_LOWER * smooth01(0.4f, 1.8f, p.theta);
  float gully = std::pow(1 - p.rib, 6.0f);
  return s.cirque.top * along * towers * sunward * (1 - (p.notched ? NOTCH * gully : 0));
}

}  // namespace

float cirqueWalls(const scene& s, float x, float z) {
  const cirqueParts& c = s.cirque;
  if (c.top <= 0) return 0;
  // (the floor and the ground past the walls' back first: they are the cheapest to know)
  float dx = x - c.x, dz = z - c.z, d2 = dx * dx + dz * dz;
  float outer = c.radius * (1 + BACK_FALL) + c.depth;
  if (d2 < c.radius * c.radius || d2 > outer * outer) return 0;
  if (std::fabs(std::atan2(dx, dz)) >= OPEN_TO) return 0;  // in the bowl's open mouth
  wallPlace p = placeOnWall(s, x, z);
  float rise = p.t < APRON_T ? APRON_RISE * p.t / APRON_T
                             : APRON_RISE + (1 - APRON_RISE) * (p.t - APRON_T) / (1 - APRON_T);
  float behind = p.d - (c.radius + c.depth);
  if (behind > 0) rise = 1 - std::pow(smooth01(0, BACK_FALL * c.radius, behind), 0.8f);
  return crestAt(s, p) * rise * p.open;
}

float cirqueSnow(const scene& s, float x, float z, float slope) {
  const cirqueParts& c = s.cirque;
  if (c.top <= 0) return 0;
  wallPlace p = placeOnWall(s, x, z);
  float wander = 0.07f * c.radius * fbm(x / 300, z / 300, 2, s.seed + salt::CIRQUE_SNOW_EDGE);
  // the snowfield on the floor, banked against the headwall and the arms' feet: its near edge a
  // clean curve a little way in front of the walls
  float floorEdge = c.radius - c.snowfield + wander;
  float field = smooth01(floorEdge - 20, floorEdge + 20, p.d) * smooth01(36, 28, slope) * smooth01(0.2f, 0, p.t);
  // the couloirs: in some, a tongue of snow down the middle, narrowing toward its top, reaching
  // its own way up, fanning into a cone at its foot
  float draw = hash01(p.gullyIndex, 5, s.seed + salt::CIRQUE_COULOIRS);
  float reach = 0.5f + 0.45f * hash01(p.gullyIndex, 6, s.seed + salt::CIRQUE_COULOIRS);
  // (its edges ragged where the rock breaks through, wider toward its foot, a thread near its top)
  float ragged = 0.04f * gradientNoise(p.t * 9, p.gullyIndex * 1.7f, s.seed + salt::CIRQUE_COULOIRS);
  float width = (0.15f + 0.12f * draw) * (0.35f + 0.65f * std::pow(clamp01(1 - p.t / reach), 0.6f)) +
                0.25f * smooth01(0.4f, 0, p.t) + ragged;
  float cone = p.foot - CONE_REACH * c.radius * (1 - p.rib / (width + 0.04f));
  // (high up, the rock breaks through it, narrowing it to a thread between patches lying on the
  // gully's steps, never cutting it through, which would leave a patch floating; low down it
  // lies whole)
  float breaks = SNOW_BREAKS * smooth01(0.2f, 0.5f, p.t) *
                 smooth01(0.1f, 0.35f, gradientNoise(p.t * 12, p.gullyIndex * 2.9f, s.seed + salt::CIRQUE_COULOIRS));
  float couloir = smooth01(width + 0.04f, width - 0.04f, p.rib + std::min(breaks, SNOW_THREAD * width)) * smooth01(reach, reach - 0.08f, p.t) *
                  smooth01(cone - 10, cone + 10, p.d) * (draw < SNOWY_COULOIRS ? 1 : 0) *
                  smooth01(TONGUES_TO + 0.03f, TONGUES_TO, std::fabs(p.theta));
  return std::max(field, couloir) * p.open;
}

bool cirqueFlankFacing(const scene& s, float x, float z, float& fx, float& fz) {
  const cirqueParts& c = s.cirque;
  if (c.top <= 0) return false;
  wallPlace p = placeOnWall(s, x, z);
  if (p.t <= 0 || p.t >= 1 || p.d <= 0) return false;
  // the wall faces into the bowl; the couloir's left flank turns to the right across it (the
  // way round the bowl theta grows), its right flank to the left
  float inX = -(x - c.x) / p.d, inZ = -(z - c.z) / p.d;
  float side = p.across < 0.5f ? 1 : -1;
  fx = inX + FLANK_TURN * side * -inZ;
  fz = inZ + FLANK_TURN * side * inX;
  float n = std::sqrt(fx * fx + fz * fz);
  fx /= n, fz /= n;
  return true;
}

float cirqueOpen(const scene& s, float x, float z) {
  const cirqueParts& c = s.cirque;
  if (c.top <= 0) return 0;
  wallPlace p = placeOnWall(s, x, z);
  // the floor lies open from a little inside its snowfield to the walls: avalanches and the
  // snow's late melt keep the firs to the bowl's mouth
  float edge = c.radius * (1 - OPEN_MARGIN) - c.snowfield;
  return smooth01(edge - 60, edge + 60, p.d) * p.open;
}
