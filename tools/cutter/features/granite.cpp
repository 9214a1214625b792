// The granite face: a monolith standing sheer over the forest, its front laid out in planes.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"

namespace {


// The granite face's plan and profile, drawn as a cutter would lay them out rather than left to
// noise: points across the wall (in half widths from its middle), each with how far its foot
// lies behind the prow (in half widths) and how high its crest stands (a share of its height).
// Straight walls between the points, so that each buttress and bay is one flat plane that
// takes the noon light in one tone: the buttresses facing left of the eye lit, the walls that
// turn right in half tone or shade, of irregular widths. The crest rises to a dome above the
// prow, steps down over a shoulder and a notch at the left, and is broken by a gully at the
// right.
struct facePoint {
  float u, back, crest;
};
constexpr facePoint FACE_PLAN[] = {
    {-1.3f, 0.56f, 0.22f}, {-1.0f, 0.37f, 0.5f},   {-0.79f, 0.295f, 0.66f}, {-0.6f, 0.37f, 0.74f},
    {-0.47f, 0.33f, 0.68f}, {-0.42f, 0.295f, 0.8f}, {-0.13f, 0.0f, 0.95f},   {0.08f, 0.063f, 0.98f},
    {0.3f, 0.22f, 0.95f},   {0.37f, 0.25f, 0.9f},   {0.45f, 0.22f, 0.78f},   {0.53f, 0.2f, 0.84f},
    {0.76f, 0.43f, 0.76f},  {1.0f, 0.47f, 0.55f},   {1.3f, 0.7f, 0.2f}};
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
  float u = (x - s.faceX) / s.faceHalf, t;
  int i = faceSegment(u, t);
  float back = mixf(FACE_PLAN[i].back, FACE_PLAN[i + 1].back, t);
  return s.faceZ + s.faceHalf * back + 12 * fbm(x / 700, 3.1f, 2, s.seed + 41);
}

float faceCrest(const scene& s, float x) {
  if (s.faceTop <= 0) return 0;
  float u = (x - s.faceX) / s.faceHalf, t;
  int i = faceSegment(u, t);
  auto at = [](int k) { return FACE_PLAN[std::clamp(k, 0, FACE_POINTS - 1)].crest; };
  float crest = catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t);
  float sides = smooth01(1.25f, 1.05f, std::fabs(u));
  return s.faceTop * crest * sides * (1 + 0.025f * ridged(x / 260, 2.3f, 3, s.seed + 43));
}

// How far the granite monolith stands above the ground at (x, z): its front sheer, in the
// planes of its plan; its crown falling away behind.
float monolith(const scene& s, float x, float z) {
  if (s.faceTop <= 0) return 0;
  float u = (x - s.faceX) / s.faceHalf;
  if (std::fabs(u) > 1.25f) return 0;
  float back = z - faceFront(s, x);
  if (back < -20) return 0;
  float fall = 1 - 0.7f * std::pow(smooth01(0, 3200, back), 1.4f);
  return faceCrest(s, x) * fall * smooth01(-10, 10, back);
}
