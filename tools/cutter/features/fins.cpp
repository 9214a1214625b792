// The fins among the arches: rows of sandstone blades standing in groups on the slickrock.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {

// The draws a fin's row (by its index k) and blade (by bk) are made with, each the second
// argument of hash01(..., seed + FIN_DRAWS) (its salt in salts.h), each for one purpose. Two
// pairs share a value so that the prints stay as they are: a blade's flare is drawn with its
// pinnacle's draw (a pinnacle stands on the widest foot of its row), and the rock beneath a
// joint runs as deep as the draw that opens the joint's gap at the blade that starts there.
using salt::FIN_DRAWS;
enum finDraw : int {
  ROW_PLACE = 1, ROW_WIDTH = 2, ROW_BUILD = 3, RUN_LENGTH = 4, RUN_WHOLE = 5, BLADE_LENGTH = 6, BLADE_THICK = 7,
  ROW_HEIGHT = 8, BLADE_HEIGHT = 9, BLADE_CAP = 10, JOINT_GAP = 11, JOINT_GAP_SHARE = 12, PINNACLE = 13,
  BLADE_LENGTH_SHARE = 14, SETBACK = 15, SETBACK_AT = 17, SETBACK_REACH = 19, SETBACK_DEPTH = 21,
  // the same values as two draws above, each for a purpose of its own (see above)
  FLARE = PINNACLE, ROOT_DEPTH = JOINT_GAP_SHARE,
};

constexpr float FLARE_MOST = 12;        // m: the highest a fin's foot flares
constexpr float FLARE_WIDTH = 0.7f;     // how far out it flares, for each metre of its height
constexpr float FIN_HUMPS = 0.12f;      // how far a fin's top rises and falls along it, of its height
constexpr float FIN_NOTCHED = 0.2f;     // the share of blades with a notch worn into their top
constexpr float FIN_NOSED = 0.65f;      // the share of blade ends weathered to a rounded nose
constexpr float FIN_STEPPED = 0.2f;     // the share broken off in steps; the rest stand sheer
// a blade's rounded cap, at least this many times its half thickness high: a blade's top
// weathers to a loaf, not the square edge of a wall
constexpr float FIN_CAP_LEAST = 1.6f;
constexpr float FIN_PINNACLES = 0.05f;  // the share of blades, in rows not low, standing as pinnacles
constexpr float FIN_GROUP_ACROSS = 420; // m: the scale of the fins' groups across the view
constexpr float FIN_GROUP_DEPTH = 700;  // m: and in depth
constexpr float FIN_GROUPS_SHARE = 0.14f;  // the more, the more of the ground the groups cover
// The rows run across the view at a slant (x and z of a unit step across them), so that the eye
// sees the long sheer sides of row behind row, the slots between them dark
constexpr float FIN_ROW_X = 0.82f, FIN_ROW_Z = 0.572f;
constexpr float FIN_ROW_APART = 44;     // m from one row to the next
constexpr float FIN_STUBBY = 0.12f;     // the share of rows that stand low and stubby
constexpr float FIN_WHOLE = 0.2f;       // the more, the longer a row runs unbroken

// How free of fins the ground at (x, z) must stay for the arches to show: 0 on the lines of
// sight to each arch (from the wide and the upright eye) and through its opening, and around
// its feet; 1 elsewhere.
float archClearing(const scene& s, float x, float z) {
  float keep = 1;
  for (const arch& a : s.arches) {
    float dxa = x - a.x, dza = z - a.z;
    float around = std::sqrt(dxa * dxa + 0.5f * dza * dza) - 0.6f * a.span;
    keep = std::min(keep, smooth01(0, 40, around));
    if (z > a.z + 8 * a.height) continue;
    for (float eye : s.sightX) {
      // the sight line from the eye through the arch's middle, as wide as the arch at its
      // distance, and beyond it as wide as its opening
      float line = eye + (a.x - eye) * z / a.z;
      float half = (z < a.z ? 0.55f * a.span : 0.9f * a.openW) * z / a.z;
      keep = std::min(keep, smooth01(half, half * 1.25f + 15, std::fabs(x - line)));
    }
  }
  return keep;
}


// The line of a blade's top along its length, as a share of its height, at `t` (-1 at one end,
// 1 at the other) of a blade `length` m long: rounded humps and saddles weathered along it, a
// notch worn down into it here and there, and each end its own way: tapering down in a rounded
// nose, breaking off in two or three steps, or standing sheer. Never the flat top of a slab.
float bladeProfile(uint32_t seed, int bk, float t, float length) {
  float humpM = 12 + 18 * hash01(bk, 23, seed);  // m from one hump to the next
  float top = 1 + FIN_HUMPS * gradientNoise(0.5f * t * length / humpM, bk * 0.37f, seed + salt::PROFILE_HUMPS);
  if (hash01(bk, 24, seed) < FIN_NOTCHED) {
    float at = 1.2f * hash01(bk, 25, seed) - 0.6f, half = (3 + 5 * hash01(bk, 26, seed)) * 2 / length;
    float q = (t - at) / half;
    if (std::fabs(q) < 1) top -= (0.15f + 0.3f * hash01(bk, 27, seed)) * (1 - q * q) * (1 - q * q);
  }
  for (int side = 0; side < 2; side++) {
    float fromEnd = 1 + (side == 0 ? t : -t);  // 0 at this end, 2 at the other
    float how = hash01(bk, 28 + side, seed), reach = 0.4f + 0.8f * hash01(bk, 30 + side, seed);
    float s = clamp01(fromEnd / reach);
    if (how < FIN_NOSED) {
      top *= 0.15f + 0.85f * std::sqrt(s * (2 - s));  // a rounded nose
    } else if (how < FIN_NOSED + FIN_STEPPED) {
      float steps = how < FIN_NOSED + 0.5f * FIN_STEPPED ? 2 : 3;  // broken off in steps, each a sheer riser
      top *= 0.3f + 0.7f * std::ceil(s * steps - 0.01f) / steps;
    }
  }
  return std::max(top, 0.1f);
}

}  // namespace

float finRowAlong(float x, float z) { return -FIN_ROW_X * x + FIN_ROW_Z * z; }
float finRowAcross(float x, float z) { return FIN_ROW_Z * x + FIN_ROW_X * z; }


// The fins: walls of sandstone in rows between the joints that cut the rock, standing in groups
// with open slickrock between them, each row of its own build (most middling, some low and
// stubby, a few tall and slender) and broken along its length at cross joints into blades of
// very unlike lengths and heights, a few of them lone pinnacles. A blade's top rises and falls
// along it in humps and notches and its ends taper or break off in steps (bladeProfile); across
// it near sheer sides flare at their foot under a rounded top, so that its faces take the light
// in a few flat tones. A joint is a cleft between two blades' ends, down to where the rock runs
// on whole beneath it. The rows swing slowly across the ground, so that some fins show their
// sides and others their ends.
float finAt(const scene& s, float x, float z) {
  if (!s.fins || z < 280 || z > 5000) return 0;
  // which row, and whether (x, z) lies on its fin at all, first: most ground lies between fins
  float wob = 180 * gradientNoise(x / 1500, z / 1500, s.seed + salt::FIN_WOBBLE);
  float across = finRowAcross(x, z) + wob, along = finRowAlong(x, z);
  const float period = FIN_ROW_APART;
  int k = static_cast<int>(std::floor(across / period));
  float build = hash01(k, ROW_BUILD, s.seed + FIN_DRAWS);
  float rowHalf = build < FIN_STUBBY ? 7 + 5 * hash01(k, ROW_WIDTH, s.seed + FIN_DRAWS)     // low and stubby
                  : build < 0.9f ? 3.5f + 3 * hash01(k, ROW_WIDTH, s.seed + FIN_DRAWS)  // middling
                                  : 3.5f + 1.5f * hash01(k, ROW_WIDTH, s.seed + FIN_DRAWS);  // tall and slender
  float mid = (k + 0.3f + 0.4f * hash01(k, ROW_PLACE, s.seed + FIN_DRAWS)) * period;
  float d = std::fabs(across - mid);
  if (d >= 1.35f * rowHalf + FLARE_MOST * FLARE_WIDTH) return 0;
  // broken into runs, some rows nearly whole, others a few stubs
  float broken = gradientNoise(along / (70 + 90 * hash01(k, RUN_LENGTH, s.seed + FIN_DRAWS)), k * 1.9f, s.seed + salt::FIN_RUNS) +
                 0.6f * hash01(k, RUN_WHOLE, s.seed + FIN_DRAWS) + FIN_WHOLE;
  if (broken <= 0) return 0;
  float fieldAt = fbm(x / 1100, z / 1100, 2, s.seed + salt::FIN_FIELD);
  // the groups: long in depth and narrow across the view, so that open ground and the far
  // country show between them
  float group = 0.5f * gradientNoise(x / FIN_GROUP_ACROSS, z / FIN_GROUP_DEPTH, s.seed + salt::FIN_GROUPS) + FIN_GROUPS_SHARE;
  float end = std::min({broken / 0.06f, (fieldAt + 0.08f) / 0.05f, group / 0.04f});
  if (end <= 0) return 0;
  float clear = archClearing(s, x, z);
  end = std::min(end, (clear - 0.3f) / 0.3f);
  if (end <= 0) return 0;
  // the blade: joints a row's own distance apart, give or take
  float bladeLen = 40 + 100 * hash01(k, BLADE_LENGTH, s.seed + FIN_DRAWS) * hash01(k, BLADE_LENGTH_SHARE, s.seed + FIN_DRAWS) + 2 * rowHalf;
  float a = along + 0.2f * bladeLen * gradientNoise(along / bladeLen, k * 1.3f, s.seed + salt::FIN_JOINT_WANDER);
  float fb = std::floor(a / bladeLen);
  int b = static_cast<int>(fb);
  float u = a - (fb + 0.5f) * bladeLen;  // from the blade's middle, m
  int bk = k * 977 + b;
  // each blade its own thickness and height, its sides bulging and pinching a little
  float half = rowHalf * (0.8f + 0.4f * hash01(bk, BLADE_THICK, s.seed + FIN_DRAWS)) *
               (1 + 0.12f * gradientNoise(along / 14, k * 2.1f, s.seed + salt::FIN_BULGES));
  // where the run breaks off, its blade narrows to a rounded end rather than stopping square
  half *= std::sqrt(clamp01(end));
  float tallRow = build < FIN_STUBBY ? 16 + 24 * hash01(k, ROW_HEIGHT, s.seed + FIN_DRAWS)
                  : build < 0.9f ? 44 + 40 * hash01(k, ROW_HEIGHT, s.seed + FIN_DRAWS)
                                  : 78 + (FIN_TALLEST - 78) * hash01(k, ROW_HEIGHT, s.seed + FIN_DRAWS);
  // a fin stands lower near us, at the field's and its group's edges and far off, blade by blade
  float zq = z - 0.8f * u;  // the blade's middle
  float field = (0.7f + 0.3f * smooth01(-0.08f, 0.12f, fieldAt)) * (0.55f + 0.45f * smooth01(0, 0.3f, group)) *
                std::sqrt(smooth01(280, 480, zq)) * smooth01(5000, 3800, zq);
  if (field < 0.06f) return 0;
  float tall = tallRow * field * (0.5f + 0.5f * hash01(bk, BLADE_HEIGHT, s.seed + FIN_DRAWS));
  // the joints between blades open wide or barely, so that runs and lone blades stand apart
  float gap = 1.0f + 0.2f * bladeLen * hash01(bk, JOINT_GAP, s.seed + FIN_DRAWS) * hash01(bk, JOINT_GAP_SHARE, s.seed + FIN_DRAWS);
  // a lone pinnacle: a short blade standing to its row's full height
  bool pinnacle = build >= FIN_STUBBY && hash01(bk, PINNACLE, s.seed + FIN_DRAWS) < FIN_PINNACLES;
  if (pinnacle) {
    gap = std::max(gap, 0.5f * bladeLen - 1.6f * half);
    tall = std::max(tall, 0.9f * tallRow * field);
  }
  float spine = std::max(0.0f, 0.5f * bladeLen - gap - half);
  float pu = std::max(0.0f, std::fabs(u) - spine);
  tall *= bladeProfile(s.seed + salt::BLADE_PROFILE, bk, clamp01(std::fabs(u) / (spine + half)) * (u < 0 ? -1 : 1), 2 * (spine + half));
  // its top a loaf: a rounded cap about as high as the blade is thick (a pinnacle's taller, a
  // knob), on near sheer sides
  float cap = std::min(0.6f * tall, half * (pinnacle ? 2.5f : FIN_CAP_LEAST + 0.9f * hash01(bk, BLADE_CAP, s.seed + FIN_DRAWS)));
  // a face is no flat screen: it stands out a little at a vertical joint or two, each a short
  // step toward the fin's near end (where the eye catches it in shade) with the face behind it
  // falling back gently
  float setback = 0;
  for (int j = 0; j < 2; j++) {
    if (hash01(bk, SETBACK + j, s.seed + FIN_DRAWS) < 0.35f) continue;
    float at = spine * (1.6f * hash01(bk, SETBACK_AT + j, s.seed + FIN_DRAWS) - 0.8f), reach = 5 + 7 * hash01(bk, SETBACK_REACH + j, s.seed + FIN_DRAWS);
    // (deep enough to hold a few pixels of shade: the tones are simplified over that much)
    float depth = std::min(0.6f * half, 1.6f + 1.6f * hash01(bk, SETBACK_DEPTH + j, s.seed + FIN_DRAWS));
    if (u < at) setback = std::max(setback, depth * clamp01((u - at + reach) / reach));
  }
  float rho2 = ((d + setback) * (d + setback) + pu * pu) / (half * half);
  float blade = rho2 < 1 ? tall - cap + cap * std::sqrt(1 - rho2) : 0;
  // beneath the joint the rock runs on whole, to its own depth at each joint, a little narrower
  int joint = u > 0 ? b + 1 : b;
  float root = tall * (0.25f + 0.6f * hash01(k * 977 + joint, ROOT_DEPTH, s.seed + FIN_DRAWS));
  float rootHalf = 0.75f * half, rootCap = std::min(0.5f * root, rootHalf);
  float r2 = (d * d) / (rootHalf * rootHalf);
  float whole = r2 < 1 ? root - rootCap + rootCap * std::sqrt(1 - r2) : 0;
  // its foot flares out into the floor, concave: steep under the face and easing out to the
  // floor, so that the side bulges out below and turns up through the light, its toe printing
  // as the ground and not as the face
  float flare = std::min(tall * (0.12f + 0.25f * hash01(bk, FLARE, s.seed + FIN_DRAWS)), FLARE_MOST);
  float rho = std::sqrt(rho2);
  float out = clamp01((rho - 1) * half / (FLARE_WIDTH * flare));
  return std::max({blade, whole, rho > 1 ? flare * (1 - out) * (1 - out) : 0.0f});
}

// Streaks of varnish down a fin's faces, as a cutter cuts them: a few dark lines hanging from
// the fin's top, each at its own place along the row, of its own length and weight, broken
// where the rock weathers; a few metres apart, so that a long lit face reads as rock of a size
// and not as one flat screen. Cut in shade, like the granite's joints.
float finStreaks(const scene& s, const camera& cam, float x, float z, float h) {
  float fin = finAt(s, x, z);
  if (fin < 6) return 0;
  const float apart = 7;  // m along the row
  float along = finRowAlong(x, z);
  float fromTop = clamp01((coarseGroundAt(s, x, z) - h) / fin);  // 0 at the fin's top, 1 at its foot
  int k0 = static_cast<int>(std::floor(along / apart));
  float line = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    if (hash01(k, 31, s.seed + salt::FIN_STREAK_DRAWS) > 0.5f) continue;
    float place = (k + 0.15f + 0.7f * hash01(k, 32, s.seed + salt::FIN_STREAK_DRAWS)) * apart;
    float reach = 0.25f + 0.55f * hash01(k, 33, s.seed + salt::FIN_STREAK_DRAWS);  // down the face, from its top
    float half = 0.45f + 0.6f * hash01(k, 34, s.seed + salt::FIN_STREAK_DRAWS);    // half width in block pixels
    float off = std::fabs(along - place) * cam.f / z;
    float down = smooth01(0.02f, 0.08f, fromTop) * smooth01(reach, reach - 0.12f, fromTop);
    float broken = smooth01(-0.35f, -0.1f, gradientNoise(h / 12, k * 1.7f, s.seed + salt::FIN_STREAK_BREAKS));
    line = std::max(line, (1 - smooth01(half, half + 0.8f, off)) * down * broken);
  }
  return line;
}

