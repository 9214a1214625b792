// What the motifs start from: high country's ranges and canyon country's beds, and the near
// ledges that frame a print.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "motifs/motifs.h"
#include "noise.h"
#include "salts.h"

namespace {

float peakShape(float x, float z, float px, float pz, float height, float radius, uint32_t seed) {
  float dx = x - px, dz = z - pz;
  float d = std::sqrt(dx * dx + dz * dz) / radius;
  float arete = ridged(x / (radius * 0.7f), z / (radius * 0.7f), 4, seed);
  return height * std::exp(-std::pow(d, 1.4f)) * (0.65f + 0.5f * arete);
}

}  // namespace

scene rangeScene(uint32_t seed, const range& r) {
  scene s;
  s.seed = seed;
  s.canyon = false;
  s.alpine.treesHideKeys = true;
  s.zNear = 120;
  s.zFar = 30000;
  s.detail = 26;
  s.datum = 2350;
  fillField(s.ground, -16000, 0, 32000, [&](float x, float z) {
    float base = 1500 * std::pow(ridged(x / 7000 + 3, z / 7000 + 1, 7, seed), 1.2f);
    base += 500 * smooth01(0, 14000, z);
    for (const massif& m : r.massifs) base += peakShape(x, z, m.x, m.z, m.h, m.r, seed + salt::MASSIF_PEAKS);
    if (r.shape) base = r.shape(seed, x, z, base);
    float nearLow = smooth01(r.lowFrom, r.lowTo, z + 0.3f * std::fabs(x));
    base *= 0.12f + 0.88f * nearLow;
    if (r.near) base = r.near(x, z, base);
    return base;
  });
  carveValleys(s.ground, 1.0f);
  settleTalus(s.ground);
  return s;
}

void settleRange(scene& s, float eyeAbove, float snowAbove, float treesAbove) {
  float eyeGround = sampleField(s.ground, 0, s.zNear);
  s.eyeH = eyeGround + eyeAbove;
  s.alpine.snowline = s.eyeH + snowAbove;
  s.alpine.treeline = s.eyeH + treesAbove;
  s.maxH = *std::max_element(s.ground.h.begin(), s.ground.h.end()) + s.detail * 2 + s.face.top;
}

scene canyonScene(uint32_t seed, float bed, float column, float (*height)(uint32_t seed, float x, float z)) {
  scene s;
  s.seed = seed;
  s.canyon = true;
  s.zNear = 40;
  s.zFar = 28000;
  s.detail = 1.0f;
  s.bed = bed;
  // the column of beds tops out at the rim or mesa top that the view's walls rise to
  s.column = column;
  s.datum = 1500;
  fillField(s.ground, -16000, 0, 32000, [&](float x, float z) { return height(seed, x, z); });
  return s;
}

void settleCanyon(scene& s) {
  s.maxH = *std::max_element(s.ground.h.begin(), s.ground.h.end()) + s.bed + 20;
  // a slickrock hump's beds stand up to 20 m over its smooth form (the warp of its beds, a
  // bed's face standing to its top); the floor's swells and boulders to 11 m
  if (s.sculpted) s.sculptTop = std::max(s.humps.height * (1 + s.humps.vary) + 20, 12.0f);
  // (a jointed block stands up to 2.7 m over the beds, a boulder on it up to 5 m more)
  if (s.joints.reach > 0) s.sculptTop += 8;
  s.sculptTop = std::max(s.sculptTop, 2 * s.rim.ledges);
}

void standEye(scene& s, float eyeAbove) { s.eyeH = groundAt(s, s.eyeX, s.zNear, 0.05f) + eyeAbove; }

ledge framingLedge(const scene& s, float side, float inner, float outer, float foot, float crest, float zFront,
                   float zBack) {
  ledge l;
  l.side = side;
  l.inner = inner;
  l.outer = outer;
  l.foot = foot;
  l.crest = crest;
  l.zFront = zFront;
  l.zBack = zBack;
  // alpine ledges are nearly level on top, so that the firs planted there stand against the range
  l.fall = s.canyon ? 0.04f : 0.0f;
  return l;
}
