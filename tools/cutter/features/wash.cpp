// Dry washes: a plain's, winding across it toward the eye between banks that widen, narrow and
// split round bars; the valley's, winding down its floor; the arches' sandy gully. Too narrow for
// the grid, each is cut wherever the ground is sampled.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

// The course's own bends, without the wander of its banks; where asked, how fast its x changes
// over the logarithm of the distance, and how fast that changes.
float washBend(const plainWash& w, float z, float* slope, float* curve) {
  const auto& c = w.course;
  size_t i = 1;
  while (i + 2 < c.size() && c[i + 1].first < z) i++;
  float span = std::log(c[i + 1].first / c[i].first);
  float t = clamp01(std::log(z / c[i].first) / span);
  float p0 = c[i - 1].second, p1 = c[i].second, p2 = c[i + 1].second, p3 = c[i + 2].second;
  if (slope) {
    float a = p2 - p0, b = 2 * p0 - 5 * p1 + 4 * p2 - p3, k = 3 * (p1 - p2) + p3 - p0;
    *slope = 0.5f * (a + t * (2 * b + 3 * k * t)) / span;
    *curve = (b + 3 * k * t) / (span * span);
  }
  return catmullRom(p0, p1, p2, p3, t);
}


// A wash's usual half width at distance z, m (three times that in the middle of its fan), and
// the most its banks spread beyond that.
float washUsual(const plainWash& w, float z) {
  float fan = 0;
  if (w.fanFar > 0) {
    float mid = 0.5f * (w.fanNear + w.fanFar);
    fan = smooth01(w.fanNear, mid, z) * smooth01(w.fanFar, mid, z);
  }
  float narrow = w.narrowNear > 0 ? 0.4f + 0.6f * smooth01(0.25f * w.narrowNear, w.narrowNear, z) : 1;
  return w.width * (3.5f + 0.006f * z) * (1 + 2 * fan) * narrow;
}

namespace {

constexpr int WASH_PLACES = 4096;               // steps of a wash's table
constexpr int PLACE_FIELDS = sizeof(washPlace) / sizeof(float);

washPlace workOutCourse(const scene& s, const plainWash& w, float z);

}  // namespace

// Where a wash runs at distance z, from its table where it has one (the ground is sampled
// millions of times a view, and the course's noise and bends change slowly along it).
washPlace washCourse(const scene& s, const plainWash& w, float z) {
  if (w.places.empty()) return workOutCourse(s, w, z);
  float nearest = w.course[1].first, farthest = w.course[w.course.size() - 2].first;
  float u = std::clamp(std::log(z / nearest) / std::log(farthest / nearest), 0.0f, 1.0f) * (WASH_PLACES - 1);
  int k = std::min(static_cast<int>(u), WASH_PLACES - 2);
  float t = u - k;
  const float* a = &w.places[static_cast<size_t>(k) * PLACE_FIELDS];
  washPlace p;
  float* out = &p.x;
  for (int f = 0; f < PLACE_FIELDS; f++) out[f] = a[f] + (a[f + PLACE_FIELDS] - a[f]) * t;
  return p;
}

// Tabulates each of the scene's washes (see washCourse).
void tabulateWashes(scene& s) {
  for (plainWash& w : s.wash.plains) {
    float nearest = w.course[1].first, farthest = w.course[w.course.size() - 2].first;
    std::vector<float> places(static_cast<size_t>(WASH_PLACES) * PLACE_FIELDS);
    for (int k = 0; k < WASH_PLACES; k++) {
      float z = nearest * std::pow(farthest / nearest, static_cast<float>(k) / (WASH_PLACES - 1));
      washPlace p = workOutCourse(s, w, z);
      std::copy(&p.x, &p.x + PLACE_FIELDS, &places[static_cast<size_t>(k) * PLACE_FIELDS]);
    }
    w.places = std::move(places);
  }
}

namespace {

washPlace workOutCourse(const scene& s, const plainWash& w, float z) {
  washPlace p{};
  float slope, curve;
  p.x = washBend(w, z, &slope, &curve) + 0.5f * WASH_WANDER * fbm(z / 90, 1.3f, 2, s.seed + salt::WASH_COURSE);
  p.run = slope / z;
  // how sharply the course bends: how far it swings off its line over about a sixth of the
  // distance either way, against the distance
  p.turn = 0.022f * curve / z;
  // the width changes a few times between bends, and its banks wander apart and together
  float q = 3 * std::log(z);
  float usual = washUsual(w, z);
  float base = usual * std::exp(0.55f * gradientNoise(q, 4.4f, s.seed + salt::WASH_WIDTH) +
                                0.25f * gradientNoise(2.7f * q, 2.2f, s.seed + salt::WASH_WIDTH));
  float inside = smooth01(0.006f, 0.03f, std::fabs(p.turn));
  p.left = base * (0.8f + 0.35f * gradientNoise(2.1f * q, 6.7f, s.seed + salt::WASH_BANKS) + (p.turn < 0 ? 0.9f * inside : 0));
  p.right = base * (0.8f + 0.35f * gradientNoise(2.1f * q, 9.1f, s.seed + salt::WASH_BANKS) + (p.turn > 0 ? 0.9f * inside : 0));
  p.left = std::min(p.left, WASH_SPREAD * usual);
  p.right = std::min(p.right, WASH_SPREAD * usual);
  p.half = std::max(p.left, p.right);
  // where it runs wide, a long bar splits it in two channels, its ends pointed with the flow
  float wide = (p.left + p.right) / (2 * usual);
  float bar = smooth01(1.05f, 1.5f, wide);
  if (s.wash.barsFrom > 0) bar *= smooth01(0.75f * s.wash.barsFrom, s.wash.barsFrom, z);
  if (bar > 0) bar *= smooth01(0.05f, 0.35f, gradientNoise(1.8f * q, 3.3f, s.seed + salt::WASH_BARS));
  p.barX = p.x + 0.5f * (p.right - p.left);
  if (bar <= 0) return p;
  p.barHalf = 0.3f * (p.left + p.right) * 0.5f * bar;
  p.barX += 0.12f * (p.left + p.right) * gradientNoise(2.5f * q, 5.5f, s.seed + salt::WASH_BARS);
  return p;
}


}  // namespace

plainWash washOf(std::vector<std::pair<float, float>> course, float width) {
  plainWash w;
  w.course = std::move(course);
  w.width = width;
  for (auto [z, x] : w.course) w.least = std::min(w.least, x), w.most = std::max(w.most, x);
  return w;
}


// How far (x, z) lies in one of a plain's washes: each along its course between its first point
// and its last, fading in and out at its ends, and out over `bank` m across its banks; where
// `spot` is given, where the point lies across the wash it is deepest in.
float plainWashAt(const scene& s, float x, float z, float bank, washSpot* spot) {
  float in = 0;
  for (const plainWash& w : s.wash.plains) {
    float nearest = w.course[1].first, farthest = w.course[w.course.size() - 2].first;
    if (z <= nearest || z >= farthest) continue;
    // (the bends need a logarithm and the wander noise: most ground lies well off the
    // course, and needs neither)
    float reach = WASH_WANDER + 2 + bank;
    if (x < w.least - reach - WASH_SPREAD * washUsual(w, farthest) || x > w.most + reach + WASH_SPREAD * washUsual(w, farthest))
      continue;
    if (std::fabs(x - washBend(w, z)) > reach + WASH_SPREAD * washUsual(w, z)) continue;
    washPlace p = washCourse(s, w, z);
    float fromLeft = x - (p.x - p.left), fromRight = p.x + p.right - x;
    float inside = std::min(fromLeft, fromRight);
    if (p.barHalf > 0) inside = std::min(inside, std::fabs(x - p.barX) - p.barHalf);
    float here = smooth01(1.5f - bank, 1.5f, inside) * smooth01(nearest, 1.5f * nearest, z) * smooth01(farthest, 0.85f * farthest, z);
    if (here > in && spot) *spot = {fromLeft, fromRight, p.run, p.turn, here};
    in = std::max(in, here);
  }
  return in;
}

float valleyMeander(float z, float phase) { return 500 * std::sin(z / 3100 + phase); }

// washAt, for a point whose grid height `raw` is known already.
float washBed(const scene& s, float x, float z, float raw) {
  if (!s.wash.plains.empty()) return plainWashAt(s, x, z);
  const windingWash& w = s.wash.winding;
  if (!w.wander) return 0;
  // the bed starts 60 m out
  if (z <= 60) return 0;
  float valley = valleyMeander(z, w.phase);
  float wander = w.wander(z, valley);  // the bend's course before its fbm's 25 m either way
  // a lesser wash may come in from the left across the open floor and join the main one a
  // little way out
  float side = 1e9f;
  if (w.sideJoins && z > 240 && z < 2200)
    side = valley + wander - 0.45f * (z - 240) + 40 * std::sin(z / 170) * smooth01(240, 420, z);
  // fbm stays within [-2, 2]: a point farther from the bed's course than its widest half plus
  // the bend's widest wander (10 m to spare for rounding) lies on the banks, and most of the
  // ground does, so the noise is not worked out there
  const float course = w.half + w.widens * z;
  const float reach = 50 + (course + 16) + 10;
  bool nearMain = std::fabs(x - (valley + wander)) <= reach, nearSide = std::fabs(x - side) <= reach;
  if (!nearMain && !nearSide) return 0;
  float wobble = 25 * fbm(x / 80, z / 80, 2, s.seed + salt::WASH_COURSE);
  float half = course + 8 * fbm(z / 260, 4.4f, 2, s.seed + salt::WASH_WIDTH);
  float bend = valley + wobble;
  bend += wander;
  float across = smooth01(half, half - 2, std::fabs(x - bend));
  // the lesser wash is narrower, and narrows away from the join
  float sideHalf = 0.45f * half * smooth01(2200, 1200, z);
  if (nearSide) across = std::max(across, smooth01(sideHalf, sideHalf - 1.5f, std::fabs(x - side - 0.6f * wobble)));
  if (across == 0) return 0;
  float form = raw + slickrockHump(s, x, z);
  float low = smooth01(90, 60, form);
  return across * low * smooth01(60, 160, z);
}

// Among the arches, a narrow sandy wash winding from under the eye toward the great arch's
// foot, a chain of pools along its bed (potholeAt): 1 in its bed, 0 beyond its banks.
float gullyAt(const scene& s, float x, float z) {
  if (!s.wash.gully || z < 30 || z > 720) return 0;
  // and a lesser one joining it, down the upright eye's line of sight
  float main = -0.2f * z + 22 * std::sin(z / 75 + 1), side = s.sightX[1] + 0.08f * z + 12 * std::sin(z / 55 + 2);
  float off = std::min(std::fabs(x - main), std::fabs(x - side));
  if (off > 20) return 0;
  float bend = std::fabs(x - main) < std::fabs(x - side) ? main : side;
  bend += 6 * fbm(x / 40, z / 40, 2, s.seed + salt::WASH_COURSE);
  float half = 3.5f + 0.008f * z + 1.5f * gradientNoise(z / 90, 4.4f, s.seed + salt::WASH_WIDTH);
  return smooth01(half, half - 1.5f, std::fabs(x - bend)) * smooth01(30, 60, z) * smooth01(720, 580, z);
}

// How far (x, z) lies in the sandy bed of a dry wash: a plain's, the valley's winding toward the
// eye, or the one among the arches: 1 in the bed, 0 on its banks and beyond; none on a mesa or a
// butte.
// Too narrow for the grid, it is cut where the ground is sampled.
float washAt(const scene& s, float x, float z) {
  // a plain's sand cut with a clean edge, not the bank's soft slope
  if (!s.wash.plains.empty()) return smooth01(0.45f, 0.55f, plainWashAt(s, x, z));
  // the sand among the arches is darker than the valley's, a warm tone rather than a white road
  return std::max(washBed(s, x, z, sampleField(s.ground, x, z)), 0.4f * gullyAt(s, x, z));
}

washSpot plainWashSpot(const scene& s, float x, float z) {
  washSpot spot;
  plainWashAt(s, x, z, 1.5f, &spot);
  return spot;
}

// in the bars a flood leaves, most of them on the inside of a bend; and along the bank whose
// wall turns from the evening light, a dark line, broken where the bank slopes down into the
// bed rather than standing cut.
void plainWashInks(const scene& s, const camera& cam, float x, float z, float h, const lights& sun, channels& ch) {
  washSpot at = plainWashSpot(s, x, z);
  if (at.fromLeft < -4 * z / cam.f || at.fromRight < -4 * z / cam.f) return;
  // (its sand cut with a clean edge, not the bank's soft slope)
  float wash = smooth01(0.45f, 0.55f, at.in) * (1 - ch.cliff) * (1 - ch.talus);
  float bends = smooth01(0.006f, 0.03f, std::fabs(at.turn));
  float fromInner = at.turn > 0 ? at.fromRight : at.fromLeft;
  float nearInner = smooth01(0.6f, 0.15f, fromInner / std::max(at.fromLeft + at.fromRight, 0.1f)) * bends;
  // where the scene dims the sand near the eye, its bars run along the bed between its banks,
  // long lenses with dark gravel between, and nearest the eye break into short bars across it
  float nearUs = s.wash.nearDim * smooth01(280, 90, z);
  float bed = std::max(at.fromLeft + at.fromRight, 0.1f);
  auto lens = [&](float px, float pz, float across) {
    float bars = s.wash.bars + 0.35f * nearInner - 0.05f;
    if (s.wash.nearDim <= 0) return fbm(px / 24, pz / (50 + 0.04f * pz), 2, s.seed + salt::WASH_SAND_BARS) + bars;
    float along = fbm(across / 9, pz / (45 + 0.05f * pz), 2, s.seed + salt::WASH_SAND_BARS) + bars;
    float riffle = gradientNoise(pz / (7 + 0.04f * pz), 1.6f * across / bed, s.seed + salt::WASH_RIFFLES) - 0.1f;
    return mixf(along, riffle, nearUs);
  };
  float here = lens(x, z, at.fromLeft);
  // each bar cut with a clean edge a pixel wide: the lens field changes slowly near the eye,
  // where a fixed ramp would spread its edge into a soft smudge many pixels across
  float foot = z / cam.f, rowDepth = z * foot / std::max(s.eyeH - h, 5.0f);
  float perPixel = std::max(std::fabs(lens(x + foot, z, at.fromLeft + foot) - here), std::fabs(lens(x, z + rowDepth, at.fromLeft) - here));
  float pale = 1 - below(here, 0, std::max(perPixel, 0.004f));
  ch.snowWater = (0.22f + 0.5f * pale) * s.wash.glow * (1 - 0.35f * nearUs) * wash;
  // the evening light, low from the side the sun has set
  const float* L = sun.dir[2];
  float sunward = (L[0] - at.run * L[2]) / (std::sqrt(1 + at.run * at.run) * std::hypot(L[0], L[2]));  // the left bank's wall
  float q = 3 * std::log(z);
  // a wall about as high as the bed lies deep, drawn no finer than a knife cuts
  float width = std::clamp(0.5f * s.wash.depth / foot, 1.1f, 3.0f) *
                (0.8f + 0.4f * clamp01(0.5f + gradientNoise(2 * q, 1.9f, s.seed + salt::WASH_WALL_WIDTH)));
  float line = 0;
  for (int side = 0; side < 2; side++) {
    float sign = side == 0 ? 1.0f : -1.0f;
    float shaded = smooth01(0.05f, 0.3f, -sign * sunward);
    if (shaded <= 0) continue;
    // the outside of a bend is cut; elsewhere the bank stands cut in stretches
    bool outside = (side == 0) == (at.turn > 0);
    float cut = clamp01(smooth01(-0.15f, 0.15f, gradientNoise(2.4f * q, 7.7f + 3 * side, s.seed + salt::WASH_BANK_CUTS)) + (outside ? bends : 0));
    float from = side == 0 ? at.fromLeft : at.fromRight;
    float off = std::fabs((from - 0.75f) / foot - 0.3f * width);
    line = std::max(line, shaded * cut * clamp01(0.5f * width + 0.5f - off));
  }
  ch.snowWater *= 1 - line;
  ch.key = std::max(ch.key, 0.85f * line);
}

