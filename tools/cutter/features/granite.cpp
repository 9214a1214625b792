// The granite face: a monolith standing sheer over the forest, its front laid out in planes.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {


// The granite face's plan and profile, drawn as a cutter would lay them out rather than left to
// noise: points across the wall (in half widths from its middle), each with how far its foot
// lies behind the prow (in half widths) and how high its crest stands (a share of its height).
// Straight walls between the points, so that each buttress and bay is one flat plane that
// takes the noon light in one tone: the face is ribbed, each rib's broad flank coming forward
// from its bay to its prow, turned left to the sun and lit, then falling sheer back into the next
// bay, turned away in shade; the sun, high at the left, throws each rib's shadow across the foot
// of the bay beside it. Of irregular widths. The crest rises to a dome above the
// prow, steps down over a shoulder and a notch at the left, and is broken by a gully at the
// right. Each bay's crest lies well below the prows on either hand, so that the crest above a
// sheer side slopes down across it into the bay's notch and the side's shade ends in a slant,
// never in the level lintel of a doorway.
struct facePoint {
  float u, back, crest;
};
constexpr facePoint FACE_PLAN[] = {
    {-1.3f, 0.62f, 0.22f}, {-1.05f, 0.55f, 0.48f}, {-0.9f, 0.44f, 0.56f}, {-0.8f, 0.6f, 0.48f},
    {-0.62f, 0.46f, 0.68f}, {-0.53f, 0.6f, 0.58f},
    // the dominant buttress: one broad flank from the bay at its left up to the prow, under the
    // summit block, then its great sheer side falling back into the recessed bay
    {-0.1f, 0.0f, 0.99f},   {0.1f, 0.5f, 0.78f},
    {0.42f, 0.3f, 0.84f},    {0.52f, 0.42f, 0.72f}, {0.7f, 0.3f, 0.76f},   {0.84f, 0.46f, 0.62f},
    {1.0f, 0.4f, 0.52f},    {1.3f, 0.7f, 0.2f}};
constexpr int FACE_POINTS = sizeof(FACE_PLAN) / sizeof(FACE_PLAN[0]);

// The segment of the plan that u lies in, and how far along it.
int faceSegment(float u, float& t) {
  int i = 0;
  while (i + 2 < FACE_POINTS && u > FACE_PLAN[i + 1].u) i++;
  t = std::clamp((u - FACE_PLAN[i].u) / (FACE_PLAN[i + 1].u - FACE_PLAN[i].u), 0.0f, 1.0f);
  return i;
}


}  // namespace

float faceFront(const scene& s, float x) {
  float u = (x - s.face.x) / s.face.half, t;
  int i = faceSegment(u, t);
  float back = mixf(FACE_PLAN[i].back, FACE_PLAN[i + 1].back, t);
  return s.face.z + s.face.half * back + 12 * fbm(x / 700, 3.1f, 2, s.seed + salt::FACE_FRONT);
}

float faceCrest(const scene& s, float x) {
  if (s.face.top <= 0) return 0;
  float u = (x - s.face.x) / s.face.half, t;
  int i = faceSegment(u, t);
  auto at = [](int k) { return FACE_PLAN[std::clamp(k, 0, FACE_POINTS - 1)].crest; };
  float crest = catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t);
  float sides = smooth01(1.25f, 1.05f, std::fabs(u));
  return s.face.top * crest * sides * (1 + 0.025f * ridged(x / 260, 2.3f, 3, s.seed + salt::FACE_CREST));
}

// How far the granite monolith stands above the ground at (x, z): its front sheer, in the
// planes of its plan; its crown falling away behind.
float monolith(const scene& s, float x, float z) {
  if (s.face.top <= 0) return 0;
  float u = (x - s.face.x) / s.face.half;
  if (std::fabs(u) > 1.25f) return 0;
  float back = z - faceFront(s, x);
  if (back < -20) return 0;
  float fall = 1 - 0.7f * std::pow(smooth01(0, 3200, back), 1.4f);
  return faceCrest(s, x) * fall * smooth01(-10, 10, back);
}

namespace {

// Where (x, z), height h, lies on the granite face: across it (u, in half widths from its
// middle) and up it (0 at its foot, 1 at its crest); false off the wall.
bool onFace(const scene& s, float x, float z, float h, float& u, float& up) {
  if (s.face.top <= 0) return false;
  u = (x - s.face.x) / s.face.half;
  if (std::fabs(u) > 1.2f) return false;
  float front = faceFront(s, x);
  if (z < front - 120 || z > front + 400) return false;
  float crest = faceCrest(s, x);
  if (crest <= 0) return false;
  up = (h - formAt(s, x, z)) / crest;
  return true;
}

// The face's ledges and horizontal joints: a few, each at its own height, running across its own
// stretch of the face and breaking off, so that the wall reads as jointed granite in tiers rather
// than as unbroken vertical strips. Cut in shade, of their own weights.
struct faceLedge {
  float up, from, to, half;  // its height (share of the face's full height), its stretch (half widths), half its width (block px)
};
constexpr faceLedge FACE_LEDGES[] = {{0.18f, -0.95f, -0.2f, 1.6f}, {0.27f, 0.15f, 0.95f, 1.3f},
                                     {0.41f, -0.7f, 0.05f, 1.0f},  {0.5f, 0.3f, 0.8f, 1.4f},
                                     {0.62f, -0.6f, -0.15f, 0.8f}, {0.72f, -0.05f, 0.45f, 0.9f}};

float faceLedges(const scene& s, const camera& cam, float x, float z, float u, float up) {
  // (levels taken on the face's full height, not on the crest's here: a ledge runs level, not
  // falling with the crest)
  float high = up * faceCrest(s, x) / s.face.top, line = 0;
  for (const faceLedge& k : FACE_LEDGES) {
    float along = smooth01(k.from, k.from + 0.04f, u) * smooth01(k.to, k.to - 0.04f, u);
    if (along <= 0) continue;
    // (each ledge wanders a little off the level, and breaks where the rock closes over it)
    float level = k.up + 0.015f * gradientNoise(x / 240, k.up * 11, s.seed + salt::FACE_LEDGE_BREAKS);
    float off = std::fabs(high - level) * s.face.top * cam.f / z;
    float broken = smooth01(-0.45f, -0.2f, gradientNoise(x / 160, k.up * 17, s.seed + salt::FACE_LEDGE_BREAKS));
    line = std::max(line, (1 - smooth01(k.half, k.half + 0.8f, off)) * along * broken);
  }
  return line;
}

}  // namespace

// The granite face's joints: a few vertical cracks and its ledges, each crack standing at
// its own place, of its own length and weight, wandering a little and broken; far apart, so
// that they read as the rock's own lines and never as a screen of stripes. Cut in shade, they
// show on the wall the sun lights and are lost in the one it leaves.
float graniteJoints(const scene& s, const camera& cam, float x, float z, float h) {
  float u, up;
  if (!onFace(s, x, z, h, u, up)) return 0;
  const float spacing = 260;
  float wx = x + 30 * fbm(h / 260, x / 900, 2, s.seed + salt::FACE_JOINT_WARP);
  int k0 = static_cast<int>(std::floor(wx / spacing));
  float line = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    if (hash01(k, 11, s.seed + salt::FACE_JOINT_PICK) > 0.6f) continue;
    float place = (k + 0.15f + 0.7f * hash01(k, 12, s.seed + salt::FACE_JOINT_PLACE)) * spacing;
    float from = 0.05f + 0.45f * hash01(k, 13, s.seed + salt::FACE_JOINT_FROM), to = from + 0.3f + 0.5f * hash01(k, 14, s.seed + salt::FACE_JOINT_TO);
    float half = 0.45f + 0.7f * hash01(k, 15, s.seed + salt::FACE_JOINT_WIDTH);  // half width in block pixels
    float off = std::fabs(wx - place) * cam.f / z;
    float along = smooth01(from, from + 0.06f, up) * smooth01(to, to - 0.1f, up);
    float broken = smooth01(-0.35f, -0.1f, gradientNoise(h / 90, k * 2.3f, s.seed + salt::FACE_JOINT_BREAKS));
    line = std::max(line, (1 - smooth01(half, half + 0.8f, off)) * along * broken);
  }
  return std::max(line, faceLedges(s, cam, x, z, u, up));
}

// The dark streaks that seeping water leaves down a granite wall: a few, each hanging from
// under the crest at its own place, of its own width and length, narrowing as it falls and
// ragged at its edges; cut in the half tone, so that they stain the lit walls.
struct faceStreak {
  float u, width, to;  // across the wall, its width at the top (m), how far down it reaches (up)
};
constexpr faceStreak FACE_STREAKS[] = {{-0.71f, 70, 0.45f}, {-0.24f, 55, 0.3f}, {0.21f, 90, 0.5f}, {0.62f, 45, 0.6f}};

float faceStreaks(const scene& s, float x, float z, float h) {
  float u, up;
  if (!onFace(s, x, z, h, u, up)) return 0;
  float stain = 0;
  for (const faceStreak& k : FACE_STREAKS) {
    float along = smooth01(k.to, k.to + 0.12f, up) * smooth01(0.99f, 0.93f, up);
    if (along <= 0) continue;
    float half = 0.5f * k.width * (0.35f + 0.65f * smooth01(k.to, 0.95f, up));
    float off = std::fabs(x - s.face.x - k.u * s.face.half + 10 * fbm(h / 120, k.u * 7, 2, s.seed + salt::FACE_STREAK_WANDER));
    stain = std::max(stain, smooth01(half + 6, half - 6, off) * along);
  }
  return HALF_TONE * smooth01(0.4f, 0.6f, stain);
}
