// The near silhouettes that frame each view: a ledge of rock standing up at one side of the
// print, close to the eye, so that the drift of the eye has something dark and near to move
// against. A ledge is laid out by how it shows, in angles seen from the eye (x over distance),
// because it must frame a print of a known width: where its outline leaves the frame's side,
// how high it stands there, and where it comes down to the ground. In metres it is then a
// block with a sheer, buttressed face toward the eye and a top that falls away behind.
#include <algorithm>
#include <cmath>

#include "cutter.h"
#include "noise.h"

namespace {

// The angle above the eye line at which the ledge's crest stands, at angle a toward its side:
// rising from the ground's line at `inner` to `crest` at `outer`, its top broken into blocks.
float crestAngle(const ledge& l, float a, uint32_t seed) {
  float t = smooth01(l.inner, l.outer, a);
  // a convex shoulder rather than a straight ramp: ledges break off, they do not taper
  float shoulder = 1 - (1 - t) * (1 - t);
  float blocks = 0.6f * gradientNoise(a * 7, 1.3f, seed) + 0.25f * gradientNoise(a * 19, 2.9f, seed + 1);
  float span = l.crest - l.foot;
  // inside its inner end the outline dives on down to the ground rather than ending in a cut
  float dive = std::max(0.0f, l.inner - a) * 8;
  return l.foot + span * shoulder + std::fabs(span) * 0.12f * blocks * t - dive;
}

}  // namespace

float ledgeAt(const ledge& l, const scene& s, float x, float z) {
  if (l.side == 0 || z < l.zFront * 0.6f || z > l.zBack * 1.4f) return -1e9f;
  float a = l.side * (x - s.eyeX) / std::max(z, 1.0f);
  if (a < l.inner - 0.2f) return -1e9f;
  uint32_t seed = s.seed + (l.side > 0 ? 88 : 71);  // a ledge on either hand, each its own
  // the face toward the eye is broken into buttresses, each a plane turned its own way, so that
  // the light takes some and leaves others: a few flat tones across the rock, not one
  float u = a * 7 + 0.6f * fbm(a * 3, 0.7f, 2, seed + 2);
  float facet = std::fabs(u - std::floor(u) - 0.5f) * 2;
  float front = l.zFront * (1 + 0.12f * facet + 0.1f * fbm(a * 4, 3.7f, 2, seed + 3));
  float back = l.zBack * (1 + 0.15f * fbm(a * 5, 8.3f, 2, seed + 4));
  if (z < front - 1.5f || z > back) return -1e9f;
  float top = s.eyeH + crestAngle(l, a, seed) * front;
  // behind its crest the top falls away, so that the crest is the outline the eye sees
  float fall = (z - front) * l.fall;
  float wall = smooth01(front - 1.5f, front + 1.5f, z) * smooth01(back, back - 4, z);
  return top - fall - (1 - wall) * 400;
}

float ledgesAt(const scene& s, float x, float z) {
  float h = -1e9f;
  for (const ledge& l : s.ledges) h = std::max(h, ledgeAt(l, s, x, z));
  return h;
}

float ledgesTop(const scene& s) {
  float top = -1e9f;
  for (const ledge& l : s.ledges) top = std::max(top, s.eyeH + std::fabs(l.crest) * 1.5f * l.zFront * 1.3f + 30);
  return top;
}
