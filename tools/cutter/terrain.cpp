// The ground of every view: large forms on a grid, carved by running water and settled to
// the angle of repose, with fine relief added wherever a ray samples it. Canyon ground is
// cut into beds of hard caprock over soft slope-formers, which gives cliff bands and mesas.
#include <algorithm>
#include <cmath>

#include "cutter.h"
#include "noise.h"

namespace {

constexpr int GRID = 768;               // cells on each side of the ground grid
constexpr float STREAM_K = 0.0035f;     // stream-power incision per step, for A^0.5 / dx
constexpr int STREAM_STEPS = 24;        // steps of valley carving
constexpr float REPOSE = 0.65f;         // tan of about 33 degrees: loose rock settles below it
constexpr int TALUS_PASSES = 6;
constexpr float FIN_TALLEST = 125;      // m over the slickrock
constexpr float ARCH_SWELL = 14;        // m: the highest slickrock swell among the arches
constexpr float FLOOR_LEDGE = 70;       // m from one of the near slickrock's ledges to the next
constexpr float FLOOR_LEDGE_STEP = 0.35f; // how far a tread may lie below the swell's top, of its height
constexpr float FLOOR_RISER = 5;        // m: how far a ledge's riser reaches from its foot to its lip
constexpr float CRACKS_END = 200;       // m: the slickrock's joint cracks reach no farther
constexpr float FLARE_MOST = 12;        // m: the highest a fin's foot flares
constexpr float FLARE_WIDTH = 0.7f;     // how far out it flares, for each metre of its height
constexpr float ARCH_CROWN = 0.5f;      // an arch's crown, against the height left over its opening
constexpr float ARCH_BUTTRESS = 0.22f;  // how much wider an arch's legs stand at their feet
constexpr float ARCH_FACET = 20;        // m along an arch's span from one facet of its face to the next
constexpr float ARCH_CHAMFER = 0.3f;    // the chamfer along an arch's edges, of its thickness
constexpr float FIN_HUMPS = 0.12f;      // how far a fin's top rises and falls along it, of its height
constexpr float FIN_NOTCHED = 0.4f;     // the share of blades with a notch worn into their top
constexpr float FIN_PINNACLES = 0.05f;  // the share of blades, in rows not low, standing as pinnacles
constexpr float FIN_GROUP_ACROSS = 260; // m: the scale of the fins' groups across the view
constexpr float FIN_GROUP_DEPTH = 700;  // m: and in depth
constexpr float FIN_GROUPS_SHARE = 0.05f;  // the more, the more of the ground the groups cover

float cell(const field& g, int i, int j) {
  i = std::clamp(i, 0, g.n - 1);
  j = std::clamp(j, 0, g.n - 1);
  return g.h[static_cast<size_t>(j) * g.n + i];
}

float catmullRom(float p0, float p1, float p2, float p3, float t) {
  return p1 + 0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}

// Smooth (C1) interpolation of the grid, so that slopes have no creases along cell edges.
float sampleField(const field& g, float x, float z) {
  float u = (x - g.x0) / g.cell, v = (z - g.z0) / g.cell;
  float fu = std::floor(u), fv = std::floor(v);
  int i = static_cast<int>(fu), j = static_cast<int>(fv);
  float tu = u - fu, tv = v - fv;
  float rows[4];
  if (i >= 1 && j >= 1 && i + 2 < g.n && j + 2 < g.n) {
    // inside the grid, where no neighbour needs clamping to its edge: the cells straight from
    // memory (the ground is sampled millions of times a view)
    const float* p = g.h.data() + static_cast<size_t>(j - 1) * g.n + (i - 1);
    for (int k = 0; k < 4; k++, p += g.n) rows[k] = catmullRom(p[0], p[1], p[2], p[3], tu);
  } else {
    for (int k = 0; k < 4; k++)
      rows[k] = catmullRom(cell(g, i - 1, j - 1 + k), cell(g, i, j - 1 + k), cell(g, i + 1, j - 1 + k),
                           cell(g, i + 2, j - 1 + k), tu);
  }
  return catmullRom(rows[0], rows[1], rows[2], rows[3], tv);
}

// Valley networks: each cell drains to its steepest lower neighbour; the implicit
// stream-power step, taken from the outlets upward, stays stable at any step size.
void carveValleys(field& g, float strength) {
  const int n = g.n;
  const size_t count = static_cast<size_t>(n) * n;
  std::vector<int> order(count), receiver(count);
  std::vector<float> area(count), dist(count);
  struct cellHeight {
    float h;
    int k;
  };
  std::vector<cellHeight> byHeight(count);
  const int di[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dj[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  for (int step = 0; step < STREAM_STEPS; step++) {
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) {
        size_t k = static_cast<size_t>(j) * n + i;
        receiver[k] = -1;
        float best = 0;
        for (int d = 0; d < 8; d++) {
          int a = i + di[d], b = j + dj[d];
          if (a < 0 || b < 0 || a >= n || b >= n) continue;
          float len = g.cell * (d < 4 ? 1.0f : 1.41421356f);
          float drop = (g.h[k] - g.h[static_cast<size_t>(b) * n + a]) / len;
          if (drop > best) {
            best = drop;
            receiver[k] = b * n + a;
            dist[k] = len;
          }
        }
      }
    // cells lowest first, ties in grid order; sorted with their heights beside them, which is
    // much faster than looking each height up in the grid
    for (size_t k = 0; k < count; k++) byHeight[k] = {g.h[k], static_cast<int>(k)};
    std::sort(byHeight.begin(), byHeight.end(), [](const cellHeight& a, const cellHeight& b) {
      return a.h < b.h || (!(b.h < a.h) && a.k < b.k);
    });
    for (size_t k = 0; k < count; k++) order[k] = byHeight[k].k;
    std::fill(area.begin(), area.end(), g.cell * g.cell);
    for (size_t q = count; q-- > 0;) {
      int k = order[q];
      if (receiver[k] >= 0) area[receiver[k]] += area[k];
    }
    for (size_t q = 0; q < count; q++) {
      int k = order[q];
      int r = receiver[k];
      if (r < 0) continue;
      float f = strength * STREAM_K * std::sqrt(area[k]) / dist[k];
      g.h[k] = (g.h[k] + f * g.h[r]) / (1 + f);
    }
  }
}

// Loose rock slides until no slope is steeper than its angle of repose.
void settleTalus(field& g) {
  const int n = g.n;
  const float limit = REPOSE * g.cell * 1.6f;  // grid slopes are smoothed: allow a bit more
  for (int pass = 0; pass < TALUS_PASSES; pass++)
    for (int j = 1; j < n - 1; j++)
      for (int i = 1; i < n - 1; i++) {
        float& h = g.h[static_cast<size_t>(j) * n + i];
        const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; d++) {
          float& o = g.h[static_cast<size_t>(j + dj[d]) * n + i + di[d]];
          float excess = h - o - limit;
          if (excess > 0) {
            h -= excess * 0.25f;
            o += excess * 0.25f;
          }
        }
      }
}

template <typename F>
void fillField(field& g, float x0, float z0, float size, F&& height) {
  g.n = GRID;
  g.x0 = x0;
  g.z0 = z0;
  g.cell = size / GRID;
  g.h.assign(static_cast<size_t>(GRID) * GRID, 0);
  for (int j = 0; j < GRID; j++)
    for (int i = 0; i < GRID; i++)
      g.h[static_cast<size_t>(j) * GRID + i] = height(x0 + i * g.cell, z0 + j * g.cell);
}

float peakShape(float x, float z, float px, float pz, float height, float radius, uint32_t seed) {
  float dx = x - px, dz = z - pz;
  float d = std::sqrt(dx * dx + dz * dz) / radius;
  float arete = ridged(x / (radius * 0.7f), z / (radius * 0.7f), 4, seed);
  return height * std::exp(-std::pow(d, 1.4f)) * (0.65f + 0.5f * arete);
}

// High country: ridged ranges rising with distance, a few named massifs, low ground near the eye.
scene alpineScene(motif kind, uint32_t seed) {
  scene s;
  s.kind = kind;
  s.seed = seed;
  s.canyon = false;
  s.treesHideKeys = true;
  s.zNear = 120;
  s.zFar = 30000;
  s.detail = 26;
  s.datum = 2350;
  struct massif { float x, z, h, r; };
  std::vector<massif> massifs;
  // (the treeline up on the cirque's walls, over the low knobs of its basin)
  float snow = 1550, trees = 850;
  if (kind == motif::high) {
    // a cirque: a horseshoe wall behind a basin, its head the highest summit
    massifs = {{400, 11500, 2300, 2600}, {-3600, 9500, 1600, 2000}, {4300, 9000, 1500, 1900},
               {-7500, 15000, 1700, 3000}, {8000, 16000, 1800, 3200}, {-1500, 20000, 1400, 4000}};
  } else {
    // a steep granite face close by, with a dark forested valley before it
    massifs = {{-4300, 9500, 1300, 2200}, {3800, 8600, 1200, 2000}, {6500, 14000, 1900, 3500},
               {-8000, 16000, 1600, 3400}, {-500, 11000, 900, 2600}};
    snow = 1650;
    trees = 950;
  }
  fillField(s.ground, -16000, 0, 32000, [&](float x, float z) {
    float base = 1500 * std::pow(ridged(x / 7000 + 3, z / 7000 + 1, 7, seed), 1.2f);
    base += 500 * smooth01(0, 14000, z);
    for (const massif& m : massifs) base += peakShape(x, z, m.x, m.z, m.h, m.r, seed + 7);
    if (kind == motif::high) {
      float dx = x - 200, dz = z - 9300;
      float ring = std::sqrt(dx * dx + dz * dz);
      float wall = std::exp(-std::pow((ring - 3200) / 1100, 2.0f)) * smooth01(-2500, 500, dz);
      base += 1100 * wall * (0.7f + 0.5f * ridged(x / 1500, z / 1500, 4, seed + 3));
      base -= 350 * std::exp(-std::pow(ring / 2200, 2.0f));  // the basin's floor
    }
    float nearLow = kind == motif::high ? smooth01(600, 6500, z + 0.3f * std::fabs(x)) : smooth01(1500, 5200, z + 0.3f * std::fabs(x));
    base *= 0.12f + 0.88f * nearLow;
    if (kind == motif::high) {
      // wooded knolls close by on either hand frame the view, their firs dark against the range
      auto knoll = [&](float kx, float kz, float h, float rx, float rz) {
        float u = (x - kx) / rx, v = (z - kz) / rz;
        return h * std::exp(-(u * u + v * v));
      };
      base += knoll(-420, 430, 330, 320, 230) + knoll(520, 650, 260, 300, 260);
    }
    return base;
  });
  carveValleys(s.ground, 1.0f);
  settleTalus(s.ground);
  if (kind == motif::hazard) {
    // the granite face stands on its own, sheer above the forest: a wall the grid, settled to
    // the angle of repose, could not hold, so it is added wherever the ground is sampled
    s.faceX = -500;
    s.faceZ = 6400;
    s.faceHalf = 1900;
    s.faceTop = 1250;
    // the forest below the face opens into meadow in groves, old firs standing tall near the eye
    s.groves = 160;
    s.nearFirs = 2.8f;
    // its meadow in a few flat tones, from the near ground to the far slopes, its firs in groves
    // of their own ages and forms with open meadow between
    s.meadowBands = true;
    s.firForms = true;
  }
  if (kind == motif::high) {
    // the basin's forest clothes its ridges whole up to the treeline, a few large meadows in it:
    // left to open on every steeper rib, it would print as a patchwork of islands
    s.forestSteep = 50;
    s.forestGaps = -0.6f;
    // nearer, it opens into groves with meadow between, old firs standing tall near the eye
    s.groves = 160;
    s.nearFirs = 1.8f;
    // the big peaks' rock runs down their flanks to the forest, rather than a pale skirt of
    // scree and meadow between them
    s.meadowRock = 3;
  }
  float eyeGround = sampleField(s.ground, 0, s.zNear);
  s.eyeH = eyeGround + (kind == motif::high ? 240 : 260);
  s.snowline = s.eyeH + snow;
  s.treeline = s.eyeH + trees;
  s.maxH = *std::max_element(s.ground.h.begin(), s.ground.h.end()) + s.detail * 2 + s.faceTop;
  return s;
}

// Where a plain's wash runs at distance z: the x of its course (interpolated smoothly between
// its points over the logarithm of the distance, so that its bends print evenly up the plain)
// and its banks. Its bed widens and narrows, each bank wandering on its own, spreads on the
// inside of each bend, where a flood drops its sand, and here and there splits round a bar.
struct washPlace {
  float x, half;       // the middle of its course, and the farthest either bank lies from it, m
  float left, right;   // how far its left and its right bank lie from the middle, m
  float run, turn;     // dx / dz of its course, and how sharply it bends (above 0 toward +x)
  float barX, barHalf; // a bar of gravel and brush splitting the bed: its middle and half width, m
};

// The course's own bends, without the wander of its banks; where asked, how fast its x changes
// over the logarithm of the distance, and how fast that changes.
float washBend(const plainWash& w, float z, float* slope = nullptr, float* curve = nullptr) {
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

constexpr float WASH_WANDER = 12;  // m either way of its bends, at most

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
constexpr float WASH_SPREAD = 3.4f;

constexpr int WASH_PLACES = 4096;               // steps of a wash's table
constexpr int PLACE_FIELDS = sizeof(washPlace) / sizeof(float);

washPlace workOutCourse(const scene& s, const plainWash& w, float z);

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
  for (plainWash& w : s.washes) {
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

washPlace workOutCourse(const scene& s, const plainWash& w, float z) {
  washPlace p{};
  float slope, curve;
  p.x = washBend(w, z, &slope, &curve) + 0.5f * WASH_WANDER * fbm(z / 90, 1.3f, 2, s.seed + 35);
  p.run = slope / z;
  // how sharply the course bends: how far it swings off its line over about a sixth of the
  // distance either way, against the distance
  p.turn = 0.022f * curve / z;
  // the width changes a few times between bends, and its banks wander apart and together
  float q = 3 * std::log(z);
  float usual = washUsual(w, z);
  float base = usual * std::exp(0.55f * gradientNoise(q, 4.4f, s.seed + 36) + 0.25f * gradientNoise(2.7f * q, 2.2f, s.seed + 36));
  float inside = smooth01(0.006f, 0.03f, std::fabs(p.turn));
  p.left = base * (0.8f + 0.35f * gradientNoise(2.1f * q, 6.7f, s.seed + 42) + (p.turn < 0 ? 0.9f * inside : 0));
  p.right = base * (0.8f + 0.35f * gradientNoise(2.1f * q, 9.1f, s.seed + 42) + (p.turn > 0 ? 0.9f * inside : 0));
  p.left = std::min(p.left, WASH_SPREAD * usual);
  p.right = std::min(p.right, WASH_SPREAD * usual);
  p.half = std::max(p.left, p.right);
  // where it runs wide, a long bar splits it in two channels, its ends pointed with the flow
  float wide = (p.left + p.right) / (2 * usual);
  float bar = smooth01(1.05f, 1.5f, wide);
  if (s.barsFrom > 0) bar *= smooth01(0.75f * s.barsFrom, s.barsFrom, z);
  if (bar > 0) bar *= smooth01(0.05f, 0.35f, gradientNoise(1.8f * q, 3.3f, s.seed + 43));
  p.barX = p.x + 0.5f * (p.right - p.left);
  if (bar <= 0) return p;
  p.barHalf = 0.3f * (p.left + p.right) * 0.5f * bar;
  p.barX += 0.12f * (p.left + p.right) * gradientNoise(2.5f * q, 5.5f, s.seed + 43);
  return p;
}

}  // namespace

// The height of the low humps of slickrock at (x, z), m, before their beds are cut; they stand
// clear of a plain's washes.
float slickrockHump(const scene& s, float x, float z) {
  if (s.humps <= 0 || z >= s.humpFar) return 0;  // none beyond: spare the noise
  float nearEye = s.humpNear > 0 ? smooth01(0.5f * s.humpNear, s.humpNear, z) : 1;
  if (nearEye <= 0) return 0;
  float b = s.humpBreadth;
  float h = 0;
  if (s.humpVary > 0) {
    // each hump its own height, its top a dome rather than a level table
    float tall = 1 + s.humpVary * fbm(x / (2.5f * b), z / (2.5f * b), 2, s.seed + 43);
    h = s.humps * tall * std::sqrt(smooth01(0.0f, 0.6f, fbm(x / b, z / b, 3, s.seed + 20))) * smooth01(s.humpFar, 300, z) * nearEye;
  } else {
    h = s.humps * smooth01(0.0f, 0.35f, fbm(x / b, z / b, 3, s.seed + 20)) * smooth01(s.humpFar, 300, z) * nearEye;
  }
  for (const plainWash& w : s.washes) {
    if (h <= 0) break;
    // (most of a hump lies well clear of the course, and need not find its banks)
    float clear = 30 + 0.03f * z;
    if (std::fabs(x - washBend(w, z)) > WASH_WANDER + WASH_SPREAD * washUsual(w, z) + clear) continue;
    washPlace p = washCourse(s, w, z);
    h *= smooth01(p.half + 10, p.half + clear, std::fabs(x - p.x));
  }
  return h;
}

namespace {

// The canyon below the rim, in two parts: the ground of its walls, platform and gorge, and the
// temples and buttes standing on it, each with its own top (0 where none stands), so that a
// butte can be cut in its own profile rather than in the walls' beds.
struct rimParts {
  float beneath = 0, temple = 0, top = 0;
};

// How far out the point of the rim we stand on falls away into the canyon at x.
constexpr float RIM_NEAR = 140;
float nearRimAt(uint32_t seed, float x) { return RIM_NEAR + 0.12f * std::fabs(x) + 40 * fbm(x / 110, 0.5f, 3, seed + 2); }

rimParts rimGround(uint32_t seed, float x, float z) {
  float n1 = fbm(x / 900, z / 900, 3, seed + 1);
  // we stand on a point of the rim, its edge a stone's throw ahead, broken into points and
  // bays; the canyon opens below, its far rim level with us
  const float top = 640;
  // (its sheer edge, too sharp for the grid, is cut where the ground is sampled: rimEdgeCut)
  float nearRim = nearRimAt(seed, x);
  // the far wall's rim is no even line: side canyons bite deep into the plateau, and the
  // spurs between them stand out into the canyon as buttresses
  float notch = smooth01(0.5f, 0.85f, ridged(x / 1300 + 0.4f * fbm(x / 2500, 3, 2, seed + 24), 7.7f, 3, seed + 25));
  float spur = smooth01(0.05f, 0.35f, fbm(x / 700, 9.1f, 2, seed + 26)) * (1 - notch);
  float farRim = 5200 + 900 * fbm(x / 3000, 5, 3, seed + 3) + 1700 * notch - 900 * spur;
  float inside = std::min(z - nearRim, farRim - z);
  // the walls come down to a broad platform, and the inner gorge winds through it
  // spurs run out from both walls between the side canyons, stepping down bed by bed
  float ridge = smooth01(0.55f, 0.92f, ridged(x / 700 + 0.25f * fbm(x / 900, z / 900, 2, seed + 30), 3.3f, 2, seed + 31));
  float wall = std::pow(smooth01(0, 1100 + 1900 * ridge, inside + 60 * n1 * smooth01(0, 300, inside)), 0.5f);
  float platform = 175 + 25 * fbm(x / 400, z / 400, 2, seed + 4);
  // the rim's cap breaks off sheer at its edge, on both sides of the canyon
  const float cap = 45;
  float h = top - cap * smooth01(-3, 3, inside) - (top - cap - platform) * wall;
  float gorgeZ = 0.5f * (nearRim + farRim) + 500 * std::sin(x / 1100 + 0.7f) + 200 * fbm(x / 600, 2.2f, 2, seed + 28);
  float gorge = smooth01(320, 90, std::fabs(z - gorgeZ) + 60 * n1);
  h -= (platform - 30) * std::sqrt(gorge) * smooth01(300, 700, inside);
  // temples and buttes standing inside the canyon, each of its own height
  rimParts r;
  r.top = top * (0.5f + 0.38f * smooth01(0.2f, 0.55f, n1));
  // (their outlines broken into spurs and bays, so that none stands as a drum)
  float lobes = 0.16f * fbm(x / 170, z / 170, 2, seed + 11);
  r.temple = r.top * smooth01(-0.12f, 0.33f, fbm(x / 1100, z / 1100, 3, seed + 5) + lobes) * smooth01(450, 1000, inside);
  // side canyons cut into the far plateau; mesas on it far off
  float side = smooth01(0.72f, 0.86f, ridged(x / 2600, z / 2600, 3, seed + 6, 1.2f)) * smooth01(-200, 200, -inside);
  h -= 260 * side * smooth01(5000, 6000, z);
  float mesa = smooth01(0.22f, 0.3f, fbm(x / 3500, z / 3500, 3, seed + 7)) * smooth01(9000, 12000, z);
  // (the slickrock ledges on the rim we stand on are too fine for the grid: see rimLedgesAt)
  r.beneath = h + 330 * mesa;
  return r;
}

// The goosenecks' river: where its course lies at distance z, m.
float gorgeBend(float z) { return 650 * std::sin(z / 1300) + 220 * std::sin(z / 470); }

}  // namespace

riverCourse riverCourseAt(float z) {
  float across = 650 / 1300.0f * std::cos(z / 1300) + 220 / 470.0f * std::cos(z / 470);
  float curve = -650 / (1300.0f * 1300) * std::sin(z / 1300) - 220 / (470.0f * 470) * std::sin(z / 470);
  return {gorgeBend(z), across, curve};
}

namespace {

// The gorge's walls in plan are no even curve: each is broken along its length into buttresses
// standing out into the gorge and recesses biting back into it, with straight walls between
// their corners, so that each face and flank is one plane and takes the light in one flat tone.
// The corners lie at irregular distances along the gorge, each wall (side 0 the left, 1 the
// right) its own.
constexpr float CORNERS_APART = 230;  // m along the gorge, on average
constexpr float BUTTRESS_JUT = 120;   // m: the most a buttress stands out, or a recess bites in

struct gorgeCorner {
  float z;      // where along the gorge
  float out;    // how far the wall stands out there, m (negative: a recess)
  bool recess;
};

gorgeCorner cornerOf(int k, int side, uint32_t seed) {
  gorgeCorner c;
  c.z = (k + 0.7f * hash01(k, side, seed + 61)) * CORNERS_APART;
  // a buttress's face runs between two corners standing out, a recess's back between two
  // biting in: the corners come in runs
  c.recess = hash01(k / 2 + side * 7919, 3, seed + 62) < 0.45f;
  float size = hash01(k, side + 4, seed + 63);
  c.out = c.recess ? -BUTTRESS_JUT * (0.25f + 0.5f * size) : BUTTRESS_JUT * (0.45f + 0.55f * size);
  return c;
}

// How far the wall on one side stands out of its even curve at z, m.
float buttressAt(float z, int side, uint32_t seed) {
  int k = static_cast<int>(std::floor(z / CORNERS_APART));
  gorgeCorner a = cornerOf(k, side, seed), b = cornerOf(k + 1, side, seed);
  if (z < a.z) b = a, a = cornerOf(k - 1, side, seed);
  return mixf(a.out, b.out, clamp01((z - a.z) / (b.z - a.z)));
}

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
    float lobes = 0.22f * fbm(x / 260, z / 260, 2, seed + 69);
    h = std::max(h, b.height * smooth01(1.0f, 0.7f, d + lobes));
  }
  return h;
}

// Canyon country: level beds of sandstone, cut by canyons whose walls step down bed by bed;
// what stands between the canyons becomes mesas and buttes.
float canyonHeight(motif kind, uint32_t seed, float x, float z) {
  float n1 = fbm(x / 900, z / 900, 3, seed + 1);
  switch (kind) {
    case motif::rim: {
      rimParts r = rimGround(seed, x, z);
      return std::max(r.beneath, r.temple);
    }
    case motif::valley:
    case motif::night: {
      // a wide valley floor between mesas, buttes standing out of it
      float meander = 500 * std::sin(z / 3100 + (kind == motif::night ? 2.0f : 0.0f));
      float d = std::fabs(x - meander) - 0.1f * z;
      float mesa = smooth01(1500, 1800, d + 500 * n1);
      float butte = smooth01(0.3f, 0.36f, fbm(x / 1400, z / 1400, 3, seed + 8)) * smooth01(2500, 4500, z);
      float far = smooth01(0.15f, 0.22f, fbm(x / 4000, z / 4000, 3, seed + 9)) * smooth01(9000, 13000, z);
      float h = 20 + 12 * fbm(x / 300, z / 300, 2, seed + 10);
      // low ledges of slickrock near us, a dry wash winding off between them (they stand in
      // beds too fine for the grid: see sculptAt)
      h = std::max(h, 420 * mesa + 60 * mesa * n1);
      h = std::max(h, (260 + 120 * n1) * butte);
      return std::max(h, 480 * far);
    }
    case motif::river: {
      // goosenecks: seen from above the gorge, the river winds away deep below the plateau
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
      float wall = smooth01((520 + 0.02f * z) * (1 + 0.35f * inside), 70, d - jut + 30 * n1);
      float h = top - (top - 4) * wall;
      float mesa = smooth01(0.2f, 0.28f, fbm(x / 3000, z / 3000, 3, seed + 11)) * smooth01(7000, 10000, z);
      float butte = farButtes(seed, x, z);
      return std::max(h + 260 * mesa, butte > 0 ? top + butte : 0);
    }
    case motif::castle: {
      // a level desert; one great butte with towers, mesas far off
      float dx = x - 150, dz = (z - 2700) * 1.5f;
      float d = std::sqrt(dx * dx + dz * dz) + 220 * n1;
      float butte = smooth01(1100, 1000, d);
      float towers = smooth01(0.55f, 0.7f, ridged(x / 220, z / 160, 3, seed + 12)) * smooth01(1000, 850, d);
      float plain = 22 + 10 * fbm(x / 400, z / 400, 2, seed + 13);
      // (slickrock swells out on the plain in humps, too finely bedded for the grid: see
      // sculptAt); near us low slabs of it, their edges catching the light
      float slab = fbm(x / 70, z / 45, 3, seed + 22);
      plain += (4 * smooth01(-0.02f, 0.02f, slab) + 4 * smooth01(0.22f, 0.26f, slab)) * smooth01(900, 300, z);
      float far = smooth01(0.2f, 0.28f, fbm(x / 3000, z / 3000, 3, seed + 14)) * smooth01(7000, 10000, z);
      float lake = smooth01(0.05f, 0.2f, fbm(x / 2500, z / 2500, 3, seed + 23)) * smooth01(8000, 11000, z);
      return std::max({plain - 30 * lake, 300 * butte + 160 * towers, 420 * far});
    }
    case motif::arches: {
      // slickrock, domes behind; the fins, too thin for the grid, are cut where it is sampled
      float slick = 40 + 6 * fbm(x / 120, z / 120, 2, seed + 17);
      float dome = smooth01(0.25f, 0.35f, fbm(x / 2500, z / 2500, 3, seed + 18)) * smooth01(3000, 6000, z);
      return std::max(slick, 300 * dome);
    }
    default:
      return 0;
  }
}

void fillRockFall(scene& s);

plainWash washOf(std::vector<std::pair<float, float>> course, float width) {
  plainWash w;
  w.course = std::move(course);
  w.width = width;
  for (auto [z, x] : w.course) w.least = std::min(w.least, x), w.most = std::max(w.most, x);
  return w;
}

scene canyonScene(motif kind, uint32_t seed) {
  scene s;
  s.kind = kind;
  s.seed = seed;
  s.canyon = true;
  s.zNear = 40;
  s.zFar = 28000;
  s.detail = 1.0f;
  s.bed = kind == motif::rim ? 55 : 34;
  // the column of beds tops out at the rim or mesa top that each view's walls rise to
  switch (kind) {
    case motif::rim: s.column = 640; break;
    case motif::river: s.column = 430; break;
    case motif::valley:
    case motif::night: s.column = 440; break;
    default: s.column = 300; break;
  }
  s.datum = 1500;
  fillField(s.ground, -16000, 0, 32000, [&](float x, float z) { return canyonHeight(kind, seed, x, z); });
  if (kind == motif::rim) {
    fillField(s.beneath, -16000, 0, 32000, [&](float x, float z) { return rimGround(seed, x, z).beneath; });
    fillField(s.butte, -16000, 0, 32000, [&](float x, float z) { return rimGround(seed, x, z).temple; });
    fillField(s.butteTop, -16000, 0, 32000, [&](float x, float z) { return rimGround(seed, x, z).top; });
  }
  float eyeAbove = 30;
  switch (kind) {
    case motif::rim:
      eyeAbove = 30;
      s.rimLedges = 3;
      s.planesEnd = 2600;
      // blackbrush on the broad platform below the walls, grey-green against their red
      s.scrub = 0.6f;
      s.scrubBelow = 240;
      break;
    case motif::valley:
      eyeAbove = 45;
      // sage flats between the washes
      s.scrub = 0.6f;
      s.scrubBelow = 88;
      s.sculpted = true;  // the near slickrock in ledges
      s.humps = 46;
      // the tree on the ledge low, against the valley rather than in the clouds' sky
      s.treeSize = 0.7f;
      break;
    case motif::night:
      eyeAbove = 70;
      s.moonlit = true;
      // on the ledge a dead juniper's snag, its bare limbs black against the stars
      s.snag = true;
      // the night's palette prints the high light's shade channel alone: the moon's
      s.onlyLight = 1;
      s.sculpted = true;  // the near slickrock in ledges
      s.humps = 46;
      // and under the eye broken in blocks along its joints, so that the dark near ground
      // carries shapes: slabs, cracks, a boulder catching the moon
      s.jointed = 430;
      // humps each of its own height, domed, their beds' faces breaking off here and there
      // into rounded shoulders: not a stack of level plates
      s.humpVary = 0.8f;
      s.bedsBreak = 0.85f;
      // and each lit as a dome by the moon, not bed by bed
      s.moonDomes = true;
      // a broad dry wash winds in from under the eye between the humps and out across the
      // floor to the far butte's foot: its sand, catching the moon, is the road of light that
      // leads the eye in
      s.washes = {washOf({{40, 0}, {80, 6}, {130, 14}, {200, 30}, {320, 12}, {500, -35}, {800, -25}, {1300, 50},
                          {2200, 110}, {3400, 200}, {4600, 280}, {5400, 320}}, 2.3f)};
      // narrowing toward the eye, so that it leads in from the print's foot rather than
      // spreading across it
      s.washes[0].narrowNear = 300;
      // its sand mostly in bright bars, a few patches of darker gravel between them; nearest
      // the eye dimmer, broken into bars across dark gravel
      s.washGlow = 1.3f;
      s.washBars = 0.1f;
      s.washNearDim = 1;
      // no bar splits it near the eye, where one, small and ringed by its banks' lines, printed
      // as a dark dart in the sand
      s.barsFrom = 400;
      break;
    case motif::river:
      s.water = 9;
      s.riverLight = true;
      s.bedLight = true;
      // the long right wall in planes of tone from the first bend out
      s.steppedFrom = 900;
      eyeAbove = 0;
      // over the bend two kilometres out, so that the print looks down the river
      s.eyeX = 450;
      // the upright print's eye out over the gorge, so that its foot holds the wall under
      // the ledge and the river's reach below rather than a sheet of water
      s.upEyeX = 350;
      break;
    case motif::castle:
      s.water = -6;
      // sage and blackbrush on the plain between the humps, near us in clumps
      s.scrub = 0.6f;
      s.scrubBelow = 40;
      s.sage = true;
      // the alpenglow's palette prints the dusk's shade channel alone
      s.onlyLight = 2;
      eyeAbove = 60;
      s.sculpted = true;  // boulders on the plain below the eye
      // humps of slickrock out on the plain, none right under the eye, where one would fill
      // the print
      s.humps = 24;
      s.humpBreadth = 200;
      s.humpNear = 100;
      s.humpFar = 520;
      // under the eye the plain's slickrock lies in slabs broken along its joints, the last
      // light catching the lips of those that stand over their neighbours toward the sun
      s.jointed = 180;
      // (its boulders lie in groups at the swells' feet, not one on each block, where the low
      // sun would whiten their tops)
      s.jointBoulders = false;
      // in outcrops, the open plain between them
      s.jointOutcrops = true;
      // boulders gather at the feet of the swells and humps, of unlike sizes
      s.rockSizes = true;
      fillRockFall(s);
      // a wash winds out from the butte's foot between the humps and passes below the eye at
      // the left, leading the eye in to the butte
      s.washes = {washOf({{25, -40}, {60, -30}, {120, -18}, {220, 45}, {400, 85}, {750, 25}, {1300, 70}, {1900, 150}, {2700, 150}}, 1)};
      // out of the butte's foot it spreads in a fan of sand before it gathers into its bed
      s.washes[0].fanNear = 900;
      s.washes[0].fanFar = 2100;
      // and a narrower one comes down to join it from under the upright print's eye
      s.washes.push_back(washOf({{15, 175}, {25, 168}, {45, 182}, {75, 160}, {110, 172}, {160, 138}, {230, 124}, {330, 92}, {520, 60}}, 0.5f));
      // shallow, so that the low sun lights their sand rather than the banks
      s.washDepth = 0.7f;
      s.washGlow = 0.55f;
      tabulateWashes(s);
      break;
    case motif::arches:
      s.pools = 16;
      s.poolDepth = 1.6f;
      eyeAbove = 34;
      // before the great arch, a little wider than the upright set's own angle, so that the
      // upright print holds all of it with room to either side as the eye drifts
      s.upEyeX = -150;
      s.upFocal = 2150;
      // the great arch's thin span drawn against the sky with a strong key line
      s.rockKeyReach = 3;
      break;
    default: break;
  }
  s.maxH = *std::max_element(s.ground.h.begin(), s.ground.h.end()) + s.bed + 20;
  // a slickrock hump's beds stand up to 20 m over its smooth form (the warp of its beds, a
  // bed's face standing to its top); the floor's swells and boulders to 11 m
  if (s.sculpted) s.sculptTop = std::max(s.humps * (1 + s.humpVary) + 20, 12.0f);
  // (a jointed block stands up to 2.7 m over the beds, a boulder on it up to 5 m more)
  if (s.jointed > 0) s.sculptTop += 8;
  s.sculptTop = std::max(s.sculptTop, 2 * s.rimLedges);
  if (kind == motif::arches) {
    // arches stand on the slickrock among the fins: a great one, two lesser ones behind
    // tall openings, their tops above the eye, so that sky or far ground shows through them;
    // each a thin span over its opening, on legs of unequal weight
    s.arches = {{-150, 560, 0, 0.1f, 170, 105, 12, 56, 94},
                {280, 1250, 0, -0.25f, 110, 68, 9, 36, 60},
                {-560, 2200, 0, 0.3f, 150, 90, 11, 50, 80}};
    // the fins keep clear of the arches (sculptAt reads where they stand), so their feet are
    // found once the arches are placed
    s.sculpted = true;
    s.sightX[0] = s.eyeX;
    s.sightX[1] = s.upEyeX;
    for (arch& a : s.arches) {
      a.base = groundAt(s, a.x, a.z, 0.05f) - 2;
      s.maxH = std::max(s.maxH, a.base + a.height);
    }
    s.maxH = std::max(s.maxH, 40 + 6 + FIN_TALLEST);
    s.sculptTop = std::max(s.sculptTop, 1.2f * FIN_TALLEST);  // (with room to spare)
  }
  float eyeGround = groundAt(s, s.eyeX, s.zNear, 0.05f);
  if (kind == motif::river) eyeGround = 430 + 30;  // above the gorge, at the height of its rims
  s.eyeH = eyeGround + eyeAbove;
  return s;
}

// How each unit of the canyon's rock weathers: a hard bed stands as a sheer face with a bench
// on its top where the soft rock above has worn back; a soft one lies as a slope of its own
// rubble; thin beds of both, interleaved, as a ledgy slope of small steps; the soft rock over a
// hard one as a broad platform; the basement of the inner gorge steepening to its top, with room
// at its foot for a river; a massive bed standing as a sheer wall over a broad bench.
enum class weathers { cliff, slope, ledges, platform, gorge, wall };

struct unit {
  float share;  // of the column's height
  weathers how;
};

// The column from the river up, as the walls of a great canyon stand: the inner gorge, a thin
// cliff under a broad platform, a ledgy slope, the thick cliff, a long ledgy red slope, a red
// slope, the pale cliff, a ledgy slope and the rim's cap. A few thick cliffs with thin ledges
// and slopes between them, never an even stair.
constexpr unit COLUMN[] = {{0.13f, weathers::gorge},  {0.05f, weathers::cliff}, {0.09f, weathers::platform},
                           {0.05f, weathers::ledges}, {0.16f, weathers::cliff}, {0.15f, weathers::ledges},
                           {0.09f, weathers::slope},  {0.13f, weathers::cliff}, {0.06f, weathers::ledges},
                           {0.09f, weathers::cliff}};

// The great canyon's column, from the river up: the inner gorge, a thin cliff under a broad
// platform, a talus slope, one massive sheer wall, a long slope of its rubble with a few ledges,
// a lesser sheer wall, a slope and the rim's cap. Few great cliff bands, each of its own
// height, with slopes between them: never an even stair.
constexpr unit GREAT_COLUMN[] = {{0.13f, weathers::gorge}, {0.05f, weathers::cliff}, {0.09f, weathers::platform},
                                 {0.06f, weathers::slope}, {0.2f, weathers::wall},   {0.14f, weathers::slope},
                                 {0.05f, weathers::ledges}, {0.13f, weathers::wall}, {0.06f, weathers::slope},
                                 {0.09f, weathers::cliff}};

// The goosenecks' column, from the river up: a deep inner gorge under the hard bed of its own
// rim, one massive sheer wall over thin ledges and long slopes, a lesser wall, the rim's cap.
// Few units, of very unequal thickness, so that the walls read as rock and not as contour lines.
constexpr unit GOOSENECK_COLUMN[] = {{0.12f, weathers::gorge}, {0.08f, weathers::cliff}, {0.05f, weathers::ledges},
                                     {0.1f, weathers::slope},  {0.22f, weathers::wall},  {0.07f, weathers::slope},
                                     {0.04f, weathers::ledges}, {0.09f, weathers::wall}, {0.13f, weathers::slope},
                                     {0.1f, weathers::cliff}};

// Where the ground stands within one unit, from how far up it lies in the smooth form (both 0 at
// the unit's foot, 1 at its top); `k` picks a ledgy unit's own steps.
float weather(weathers how, float t, uint32_t k) {
  switch (how) {
    case weathers::cliff: {
      // the face over four fifths of the rise, the bench above it
      float f = std::min(t / 0.8f, 1.0f);
      return 1 - std::pow(1 - f, 3.0f) * 0.97f - 0.03f * (1 - t);
    }
    case weathers::slope: return t;
    case weathers::ledges: {
      // three to five small steps, each its own height
      int n = 3 + static_cast<int>(hash01(static_cast<int>(k), 11, 0x1ED6E5u) * 2.99f);
      float u = t * n;
      float i = std::min(std::floor(u), static_cast<float>(n - 1));
      float step = u - i;
      return (i + mixf(step, 1 - std::pow(1 - step, 3.0f), 0.75f)) / n;
    }
    case weathers::platform: return 1 - std::pow(1 - t, 2.2f);
    case weathers::wall: {
      // the face over the first third of the rise, its brow a little rounded, the bench
      // beyond it broad
      float f = std::min(t / 0.35f, 1.0f);
      return 1 - std::pow(1 - f, 1.6f) * 0.98f - 0.02f * (1 - t);
    }
    case weathers::gorge: return std::pow(t, 1.3f);
  }
  return t;
}

// Ground beds: the smooth form's height re-shaped unit by unit through the column of beds, which
// repeats above its top with each unit a little thicker or thinner.
template <size_t UNITS>
float terrace(float h, float column, uint32_t seed, const unit (&units)[UNITS], float swell = 0) {
  if (column <= 0 || h <= 0) return h;
  float c = std::floor(h / column);
  int cycle = static_cast<int>(c);
  float shares[UNITS], total = 0;
  for (size_t i = 0; i < UNITS; i++) {
    shares[i] = units[i].share * (cycle == 0 ? 1.0f : 0.7f + 0.6f * hash01(cycle, static_cast<int>(i), seed + 71));
    // each unit thickens here and thins there, its own way, as the beds pinch and swell
    if (swell != 0) shares[i] *= 1 + swell * (2 * hash01(cycle, static_cast<int>(i), seed + 72) - 1);
    total += shares[i];
  }
  float u = (h / column - c) * total, foot = 0;
  for (size_t i = 0; i < UNITS; i++) {
    if (u <= foot + shares[i] || i == UNITS - 1) {
      float t = std::clamp((u - foot) / shares[i], 0.0f, 1.0f);
      float at = foot + shares[i] * weather(units[i].how, t, static_cast<uint32_t>(cycle * UNITS + i));
      return mixf(h, (c + at / total) * column, 0.92f);
    }
    foot += shares[i];
  }
  return h;
}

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

namespace {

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

// The rim at our feet, whose edge breaks off sheer a stone's throw ahead in points and bays:
// the highest the ground may stand at (x, z), from the rim's top over the edge and down the cap
// cliff to the slope below it. The grid is too coarse to hold so sharp an edge.
// How far out the sheer edge of the rim we stand on lies at x; fbm stays within [-2, 2], so it
// lies within RIM_EDGE_REACH of its mean line, 78 + 0.1 |x|.
constexpr float RIM_EDGE_REACH = 128;
float rimEdge(const scene& s, float x) {
  return 78 + 0.1f * std::fabs(x) + 40 * fbm(x / 70, 0.5f, 3, s.seed + 32) + 18 * fbm(x / 20, 1.5f, 2, s.seed + 33) +
         6 * fbm(x / 6, 2.5f, 2, s.seed + 34);
}

float rimEdgeCut(const scene& s, float x, float z) {
  if (s.kind != motif::rim) return 1e9f;
  // beyond the edge's reach and the 160 m the cut reaches past it (10 m to spare for
  // rounding), no cut
  if (z > 78 + 0.1f * std::fabs(x) + RIM_EDGE_REACH + 160 + 10) return 1e9f;
  float edge = rimEdge(s, x);
  const float top = 640 + 20, cap = 70;
  if (z > edge + 160) return 1e9f;
  // a little beyond the edge, hidden under it, the cut gives way to the canyon's own walls
  return top - cap * smooth01(edge - 1, edge + 1, z) - 0.9f * std::max(0.0f, z - edge) + 3000 * smooth01(edge + 60, edge + 140, z);
}

// How many steps of the cap rock stand at (x, z) on the rim we stand on (0 to 2): the cap
// breaks along its joints, so each step's edge runs straight from joint to joint, a block
// at a time, rather than winding like a contour. Across a joint the step rises over a metre
// or so, which the light catches as a riser.
float capSteps(uint32_t seed, float x, float z) {
  const float blockX = 14, blockZ = 10;  // m
  const uint32_t cells = seed + 19;
  cellPair c = nearestCells(x / blockX, z / blockZ, cells);
  // each block takes the height the cap's slabs have at its middle
  auto steps = [&](int i, int j) {
    float cx = cellPointU(i, j, cells) * blockX, cz = cellPointV(i, j, cells) * blockZ;
    float slab = fbm(cx / 30, cz / 22, 3, seed + 19);
    return smooth01(-0.05f, 0.0f, slab) + smooth01(0.3f, 0.35f, slab);
  };
  float own = steps(c.i1, c.j1), next = steps(c.i2, c.j2);
  return mixf(0.5f * (own + next), own, smooth01(0, 0.8f, c.edge * std::sqrt(blockX * blockZ)));
}

// The slickrock ledges of the rim we stand on: low steps of its cap rock, each breaking off in
// a riser that takes or loses the light, out to where its point falls away into the canyon;
// beyond, the benches of the walls just below, which the grid leaves as smooth domes, broken in
// broader ledges out to BENCH_LEDGES_FAR.
constexpr float BENCH_LEDGES_FAR = 1100;
float rimLedgesAt(const scene& s, float x, float z) {
  if (z > BENCH_LEDGES_FAR) return 0;
  float onRim = 0, rimTop = 0;
  if (z < RIM_NEAR + 0.12f * std::fabs(x) + 80) {  // (fbm stays within [-2, 2])
    rimTop = smooth01(0, -20, z - nearRimAt(s.seed, x));
    onRim = capSteps(s.seed, x, z) * rimTop;
    if (rimTop >= 1) return s.rimLedges * onRim;
  }
  // below the rim the benches of the walls break in broader ledges of their own
  float slab = fbm(x / 110, z / 55, 2, s.seed + 18);
  float bench = (smooth01(-0.1f, -0.05f, slab) + smooth01(0.35f, 0.4f, slab)) * smooth01(BENCH_LEDGES_FAR, 800, z);
  return s.rimLedges * std::max(onRim, 1.5f * bench * (1 - rimTop));
}

}  // namespace

namespace {

// How far (x, z) lies in one of a plain's washes: each along its course between its first point
// and its last, fading in and out at its ends, and out over `bank` m across its banks; where
// `spot` is given, where the point lies across the wash it is deepest in.
float plainWashAt(const scene& s, float x, float z, float bank = 1.5f, washSpot* spot = nullptr) {
  float in = 0;
  for (const plainWash& w : s.washes) {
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

// washAt, for a point whose grid height `raw` is known already.
float washBed(const scene& s, float x, float z, float raw) {
  if (!s.washes.empty()) return plainWashAt(s, x, z);
  if (s.kind != motif::valley && s.kind != motif::night) return 0;
  // the bed starts 60 m out
  if (z <= 60) return 0;
  float valley = 500 * std::sin(z / 3100 + (s.kind == motif::night ? 2.0f : 0.0f));
  float wander = 0;  // the bend's course before its fbm's 25 m either way
  if (s.kind == motif::valley) {
    // near us it winds down the middle of the print, between the slickrock humps; far off it
    // follows the valley's own bends
    float far = smooth01(1500, 5000, z);
    wander = (1 - far) * (0.08f * z * std::sin(z / 500) - 0.03f * z - valley);
  } else {
    // by night it swings in from the right through the ledges below the eye
    wander = 170 * std::sin(z / 900 + 1) + 60 * std::sin(z / 330 + 2);
  }
  // in the valley a lesser wash comes in from the left across the open floor and joins the
  // main one a little way out
  float side = 1e9f;
  if (s.kind == motif::valley && z > 240 && z < 2200)
    side = valley + wander - 0.45f * (z - 240) + 40 * std::sin(z / 170) * smooth01(240, 420, z);
  // fbm stays within [-2, 2]: a point farther from the bed's course than its widest half plus
  // the bend's widest wander (10 m to spare for rounding) lies on the banks, and most of the
  // ground does, so the noise is not worked out there
  // the valley's bed narrower near the eye, where it would spread across the upright print's foot
  const float course = s.kind == motif::valley ? 8 + 0.014f * z : 14 + 0.01f * z;
  const float reach = 50 + (course + 16) + 10;
  bool nearMain = std::fabs(x - (valley + wander)) <= reach, nearSide = std::fabs(x - side) <= reach;
  if (!nearMain && !nearSide) return 0;
  float wobble = 25 * fbm(x / 80, z / 80, 2, s.seed + 35);
  float half = course + 8 * fbm(z / 260, 4.4f, 2, s.seed + 36);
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
  if (s.kind != motif::arches || z < 30 || z > 720) return 0;
  // and a lesser one joining it, down the upright eye's line of sight
  float main = -0.2f * z + 22 * std::sin(z / 75 + 1), side = s.sightX[1] + 0.08f * z + 12 * std::sin(z / 55 + 2);
  float off = std::min(std::fabs(x - main), std::fabs(x - side));
  if (off > 20) return 0;
  float bend = std::fabs(x - main) < std::fabs(x - side) ? main : side;
  bend += 6 * fbm(x / 40, z / 40, 2, s.seed + 35);
  float half = 3.5f + 0.008f * z + 1.5f * gradientNoise(z / 90, 4.4f, s.seed + 36);
  return smooth01(half, half - 1.5f, std::fabs(x - bend)) * smooth01(30, 60, z) * smooth01(720, 580, z);
}

}  // namespace

// How far (x, z) lies in the sandy bed of a dry wash: a plain's, the valley's winding toward the
// eye, or the one among the arches: 1 in the bed, 0 on its banks and beyond; none on a mesa or a
// butte.
// Too narrow for the grid, it is cut where the ground is sampled.
float washAt(const scene& s, float x, float z) {
  // a plain's sand cut with a clean edge, not the bank's soft slope
  if (!s.washes.empty()) return smooth01(0.45f, 0.55f, plainWashAt(s, x, z));
  // the sand among the arches is darker than the valley's, a warm tone rather than a white road
  return std::max(washBed(s, x, z, sampleField(s.ground, x, z)), 0.4f * gullyAt(s, x, z));
}

washSpot plainWashSpot(const scene& s, float x, float z) {
  washSpot spot;
  plainWashAt(s, x, z, 1.5f, &spot);
  return spot;
}

namespace {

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

}  // namespace

float finRowAlong(float x, float z) { return -0.6f * x + 0.8f * z; }

namespace {

// The line of a blade's top along its length, as a share of its height, at `t` (-1 at one end,
// 1 at the other) of a blade `length` m long: rounded humps and saddles weathered along it, a
// notch worn down into it here and there, and each end its own way: tapering down in a rounded
// nose, breaking off in two or three steps, or standing sheer. Never the flat top of a slab.
float bladeProfile(uint32_t seed, int bk, float t, float length) {
  float humpM = 12 + 18 * hash01(bk, 23, seed);  // m from one hump to the next
  float top = 1 + FIN_HUMPS * gradientNoise(0.5f * t * length / humpM, bk * 0.37f, seed + 5);
  if (hash01(bk, 24, seed) < FIN_NOTCHED) {
    float at = 1.2f * hash01(bk, 25, seed) - 0.6f, half = (3 + 5 * hash01(bk, 26, seed)) * 2 / length;
    float q = (t - at) / half;
    if (std::fabs(q) < 1) top -= (0.15f + 0.3f * hash01(bk, 27, seed)) * (1 - q * q) * (1 - q * q);
  }
  for (int side = 0; side < 2; side++) {
    float fromEnd = 1 + (side == 0 ? t : -t);  // 0 at this end, 2 at the other
    float how = hash01(bk, 28 + side, seed), reach = 0.4f + 0.8f * hash01(bk, 30 + side, seed);
    float s = clamp01(fromEnd / reach);
    if (how < 0.4f) {
      top *= 0.15f + 0.85f * std::sqrt(s * (2 - s));  // a rounded nose
    } else if (how < 0.75f) {
      float steps = how < 0.6f ? 2 : 3;  // broken off in steps, each a sheer riser
      top *= 0.3f + 0.7f * std::ceil(s * steps - 0.01f) / steps;
    }
  }
  return std::max(top, 0.1f);
}

}  // namespace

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
  if (s.kind != motif::arches || z < 280 || z > 5000) return 0;
  // which row, and whether (x, z) lies on its fin at all, first: most ground lies between fins
  float wob = 180 * gradientNoise(x / 1500, z / 1500, s.seed + 15);
  float across = 0.8f * x + 0.6f * z + wob, along = finRowAlong(x, z);
  const float period = 58;
  int k = static_cast<int>(std::floor(across / period));
  float build = hash01(k, 3, s.seed + 81);
  float rowHalf = build < 0.3f ? 7 + 5 * hash01(k, 2, s.seed + 81)     // low and stubby
                  : build < 0.9f ? 4.5f + 4 * hash01(k, 2, s.seed + 81)  // middling
                                  : 3.5f + 1.5f * hash01(k, 2, s.seed + 81);  // tall and slender
  float mid = (k + 0.3f + 0.4f * hash01(k, 1, s.seed + 81)) * period;
  float d = std::fabs(across - mid);
  if (d >= 1.35f * rowHalf + FLARE_MOST * FLARE_WIDTH) return 0;
  // broken into runs, some rows nearly whole, others a few stubs
  float broken = gradientNoise(along / (70 + 90 * hash01(k, 4, s.seed + 81)), k * 1.9f, s.seed + 83) +
                 0.6f * hash01(k, 5, s.seed + 81) - 0.25f;
  if (broken <= 0) return 0;
  float fieldAt = fbm(x / 1100, z / 1100, 2, s.seed + 16);
  // the groups: long in depth and narrow across the view, so that open ground and the far
  // country show between them
  float group = 0.5f * gradientNoise(x / FIN_GROUP_ACROSS, z / FIN_GROUP_DEPTH, s.seed + 17) + FIN_GROUPS_SHARE;
  float end = std::min({broken / 0.06f, (fieldAt + 0.08f) / 0.05f, group / 0.04f});
  if (end <= 0) return 0;
  float clear = archClearing(s, x, z);
  end = std::min(end, (clear - 0.3f) / 0.3f);
  if (end <= 0) return 0;
  // the blade: joints a row's own distance apart, give or take
  float bladeLen = 20 + 80 * hash01(k, 6, s.seed + 81) * hash01(k, 14, s.seed + 81) + 2 * rowHalf;
  float a = along + 0.2f * bladeLen * gradientNoise(along / bladeLen, k * 1.3f, s.seed + 87);
  float fb = std::floor(a / bladeLen);
  int b = static_cast<int>(fb);
  float u = a - (fb + 0.5f) * bladeLen;  // from the blade's middle, m
  int bk = k * 977 + b;
  // each blade its own thickness and height, its sides bulging and pinching a little
  float half = rowHalf * (0.8f + 0.4f * hash01(bk, 7, s.seed + 81)) *
               (1 + 0.12f * gradientNoise(along / 14, k * 2.1f, s.seed + 82));
  // where the run breaks off, its blade narrows to a rounded end rather than stopping square
  half *= std::sqrt(clamp01(end));
  float tallRow = build < 0.3f ? 16 + 24 * hash01(k, 8, s.seed + 81)
                  : build < 0.9f ? 34 + 42 * hash01(k, 8, s.seed + 81)
                                  : 78 + (FIN_TALLEST - 78) * hash01(k, 8, s.seed + 81);
  // a fin stands lower near us, at the field's and its group's edges and far off, blade by blade
  float zq = z - 0.8f * u;  // the blade's middle
  float field = (0.7f + 0.3f * smooth01(-0.08f, 0.12f, fieldAt)) * (0.55f + 0.45f * smooth01(0, 0.3f, group)) *
                std::sqrt(smooth01(280, 480, zq)) * smooth01(5000, 3800, zq);
  if (field < 0.06f) return 0;
  float tall = tallRow * field * (0.5f + 0.5f * hash01(bk, 9, s.seed + 81));
  // the joints between blades open wide or barely, so that runs and lone blades stand apart
  float gap = 1.0f + 0.2f * bladeLen * hash01(bk, 11, s.seed + 81) * hash01(bk, 12, s.seed + 81);
  // a lone pinnacle: a short blade standing to its row's full height
  bool pinnacle = build >= 0.3f && hash01(bk, 13, s.seed + 81) < FIN_PINNACLES;
  if (pinnacle) {
    gap = std::max(gap, 0.5f * bladeLen - 1.6f * half);
    tall = std::max(tall, 0.9f * tallRow * field);
  }
  float spine = std::max(0.0f, 0.5f * bladeLen - gap - half);
  float pu = std::max(0.0f, std::fabs(u) - spine);
  tall *= bladeProfile(s.seed + 88, bk, clamp01(std::fabs(u) / (spine + half)) * (u < 0 ? -1 : 1), 2 * (spine + half));
  // its top a loaf: a rounded cap about as high as the blade is thick (a pinnacle's taller, a
  // knob), on near sheer sides
  float cap = std::min(0.6f * tall, half * (pinnacle ? 2.5f : 1.0f + 0.7f * hash01(bk, 10, s.seed + 81)));
  // a face is no flat screen: it stands out a little at a vertical joint or two, each a short
  // step toward the fin's near end (where the eye catches it in shade) with the face behind it
  // falling back gently
  float setback = 0;
  for (int j = 0; j < 2; j++) {
    if (hash01(bk, 15 + j, s.seed + 81) < 0.35f) continue;
    float at = spine * (1.6f * hash01(bk, 17 + j, s.seed + 81) - 0.8f), reach = 5 + 7 * hash01(bk, 19 + j, s.seed + 81);
    // (deep enough to hold a few pixels of shade: the tones are simplified over that much)
    float depth = std::min(0.6f * half, 1.6f + 1.6f * hash01(bk, 21 + j, s.seed + 81));
    if (u < at) setback = std::max(setback, depth * clamp01((u - at + reach) / reach));
  }
  float rho2 = ((d + setback) * (d + setback) + pu * pu) / (half * half);
  float blade = rho2 < 1 ? tall - cap + cap * std::sqrt(1 - rho2) : 0;
  // beneath the joint the rock runs on whole, to its own depth at each joint, a little narrower
  int joint = u > 0 ? b + 1 : b;
  float root = tall * (0.25f + 0.6f * hash01(k * 977 + joint, 12, s.seed + 81));
  float rootHalf = 0.75f * half, rootCap = std::min(0.5f * root, rootHalf);
  float r2 = (d * d) / (rootHalf * rootHalf);
  float whole = r2 < 1 ? root - rootCap + rootCap * std::sqrt(1 - r2) : 0;
  // its foot flares out into the floor, concave: steep under the face and easing out to the
  // floor, so that the side bulges out below and turns up through the light, its toe printing
  // as the ground and not as the face
  float flare = std::min(tall * (0.12f + 0.25f * hash01(bk, 13, s.seed + 81)), FLARE_MOST);
  float rho = std::sqrt(rho2);
  float out = clamp01((rho - 1) * half / (FLARE_WIDTH * flare));
  return std::max({blade, whole, rho > 1 ? flare * (1 - out) * (1 - out) : 0.0f});
}

namespace {

// The near slickrock's beds from its foot up, m: massive cross-bedded ones that stand as
// rounded walls, and thin ones between them that weather into small ledges. Never an even stair.
constexpr float SLICK_BEDS[] = {15, 3, 20, 2.5f, 11, 4, 19, 3, 14};
constexpr int SLICK_COUNT = sizeof(SLICK_BEDS) / sizeof(SLICK_BEDS[0]);
constexpr float SLICK_THIN = 5;  // a bed thinner than this weathers into a ledge, not a wall

// The near slickrock at (x, z), from the height `raw` of its smooth hump: each massive bed a
// steep face rounding over into the bench on its top, each thin one a low step that breaks off
// and runs on along its length, the benches as wide as the hump's slope leaves them.
// Where `breaks` is above 0, a massive bed's face here and there dies away, and the rock runs on
// over it as one rounded slope.
float slickrockBeds(uint32_t seed, float x, float z, float raw, float breaks = 0) {
  // (the warp dies away at the hump's foot, which meets the valley floor)
  float u = raw + 4 * fbm(x / 160, z / 160, 2, seed + 37) * smooth01(0, 8, raw);
  // the beds dip and swell, each contact its own way, so that a thin bed pinches out here and
  // there between its neighbours: two fields of swell, mixed at each contact in its own measure
  float swellA = gradientNoise(x / 70, z / 70, seed + 39), swellB = gradientNoise(x / 45, z / 45, seed + 40);
  float bottom = 0, top = 0, level = 0;
  int i = 0;
  for (; i < SLICK_COUNT; i++) {
    level += SLICK_BEDS[i];
    float contact = 2.5f * ((2 * hash01(i, 8, seed + 38) - 1) * swellA + (2 * hash01(i, 9, seed + 38) - 1) * swellB);
    top = std::max(bottom + 0.3f, level + contact);
    if (u < top || i == SLICK_COUNT - 1) break;
    bottom = top;
  }
  float t = clamp01((u - bottom) / (top - bottom));
  // where in the bed its face stands
  float riser = 0.2f + 0.45f * hash01(i, 7, seed + 38);
  float rise, hold = 0.85f;
  if (SLICK_BEDS[i] < SLICK_THIN) {
    rise = smooth01(riser, riser + 0.2f, t);
    // a thin ledge breaks off along its length: there the rock runs on as one slope
    hold *= smooth01(-0.3f, 0.1f, gradientNoise(x / 55 + 1.7f * i, z / 55, seed + 41));
  } else {
    // a sheer foot, its brow rounded over
    float f = clamp01((t - riser) / 0.32f);
    rise = 1 - std::pow(1 - f, 2.2f);
    if (breaks > 0) hold *= 1 - breaks * smooth01(-0.2f, 0.25f, gradientNoise(x / 90 + 2.3f * i, z / 90, seed + 44));
  }
  return std::max(0.0f, mixf(u, bottom + (top - bottom) * rise, hold));
}

// How near the foot of the castle plain's swells and humps (mx, mz) lies: 1 right at the foot,
// where a swell's or a hump's field comes up through its edge, in one of the groups that rock
// gathers in along it; 0 on the rest of the foot, out on the open plain or up on the rock.
float rockFoot(const scene& s, float mx, float mz) {
  float group = smooth01(0.05f, 0.3f, gradientNoise(mx / 38, mz / 30, s.seed + 98));
  if (group <= 0) return 0;
  float swellField = fbm(mx / 90, mz / 70, 2, s.seed + 86) + 0.2f * smooth01(250, 80, mz);
  float foot = smooth01(-0.15f, -0.06f, swellField) * smooth01(0.04f, 0.0f, swellField) * smooth01(35, 60, mz);
  if (s.humps > 0 && mz > 0.5f * s.humpNear) {
    float humpField = fbm(mx / s.humpBreadth, mz / s.humpBreadth, 3, s.seed + 20);
    foot = std::max(foot, smooth01(-0.1f, -0.04f, humpField) * smooth01(0.04f, 0.0f, humpField) * smooth01(0.5f * s.humpNear, s.humpNear, mz));
  }
  return group * foot;
}

// The boulders' cells on the castle's plain, m, and how far out they lie.
constexpr float ROCK_CELL = 7;
constexpr float ROCKS_FAR = 450;

// How near the foot of the rock cell (i, j) of the castle's plain lies (rockFoot at its middle),
// from the table made once for the scene: the ground is sampled many times over in each cell.
float rockFallAt(const scene& s, int i, int j) {
  const field& g = s.rockFall;
  if (g.n == 0) return 0;
  int u = i - static_cast<int>(std::lround(g.x0 / g.cell)), rows = static_cast<int>(g.h.size()) / g.n;
  if (u < 0 || u >= g.n || j < 0 || j >= rows) return 0;
  return g.h[static_cast<size_t>(j) * g.n + u];
}

// Makes the table of rockFallAt: every cell out to ROCKS_FAR and well past either side of the
// widest view.
void fillRockFall(scene& s) {
  field& g = s.rockFall;
  g.cell = ROCK_CELL;
  g.n = 400;
  g.x0 = -0.5f * g.n * g.cell;
  g.z0 = 0;
  int rows = static_cast<int>(std::ceil(ROCKS_FAR / g.cell)) + 1;
  g.h.assign(static_cast<size_t>(g.n) * rows, 0);
  for (int j = 0; j < rows; j++)
    for (int u = 0; u < g.n; u++) g.h[static_cast<size_t>(j) * g.n + u] = rockFoot(s, g.x0 + (u + 0.5f) * g.cell, (j + 0.5f) * g.cell);
}

// On the castle's plain near the eye, low swells of the ground and boulders fallen from the
// rock at their feet, in groups of many small and a few big; none in a wash.
float floorAt(const scene& s, float x, float z) {
  if (z > ROCKS_FAR) return 0;
  // (clear of the washes by a little, more here and less there, so that no swell breaks off
  // sheer at a bank and none lines it as an even shoulder)
  const float clearest = 17;
  float wash = plainWashAt(s, x, z, clearest);
  if (wash > 0) wash = plainWashAt(s, x, z, 3 + (clearest - 3) * smooth01(-0.3f, 0.4f, gradientNoise(x / 70, z / 50, s.seed + 97)));
  float swellZ = smooth01(35, 70, z) * smooth01(450, 300, z);
  // more and higher near us, where the plain would otherwise lie open and dark
  float nearUs = smooth01(250, 80, z);
  float swell = swellZ <= 0 ? 0
                            : (5 + 4 * nearUs) * smooth01(0.0f, 0.6f, fbm(x / 90, z / 70, 2, s.seed + 86) + 0.2f * nearUs) * swellZ * (1 - wash);
  // each swell a low bed or two of slickrock: a lit riser under a level top, not a rounded
  // mound whose flank the low sun would print as a pale oval
  if (swell > 0) swell = slickrockBeds(s.seed, x, z, 3 * swell) / 3;
  const float cellM = ROCK_CELL;
  float fx = std::floor(x / cellM), fz = std::floor(z / cellM);
  int i = static_cast<int>(fx), j = static_cast<int>(fz);
  float boulder = 0;
  // rock lies where it fell, at the foot of the swells and the humps, in groups, and the open
  // plain between stays open (far off they would print as stray dots)
  float pick = hash01(i, j, s.seed + 88);
  const float most = 0.42f;
  if (pick < most && wash <= 0) {
    float mx = (fx + 0.5f) * cellM, mz = (fz + 0.5f) * cellM;
    float foot = rockFallAt(s, i, j);
    if (pick < most * foot * smooth01(ROCKS_FAR, 250, z)) {
      // many small, a few big, the big ones nearest the rock they fell from; none so small that
      // it would print as a dot
      // (or, where the scene asks, sizes as unlike as fallen rock's: in each group a few blocks
      // several times the size of the stones around them)
      float grown = s.rockSizes ? 0.45f + 2.9f * std::pow(hash01(i, j, s.seed + 89), 3.0f) * (0.5f + 0.5f * foot) + 0.002f * z
                                : 0.7f + 3.0f * std::pow(hash01(i, j, s.seed + 89), 4.0f) * foot + 0.003f * z;
      float r = std::min(grown, 0.5f * cellM - 0.3f);
      float room = 0.5f * cellM - r - 0.1f;
      float cx = mx + room * (2 * hash01(i, j, s.seed + 90) - 1);
      float cz = mz + room * (2 * hash01(i, j, s.seed + 91) - 1);
      // a rounded block, broader than high, each turned its own way and lumpy in outline, so that
      // the low sun lights a crescent of it and leaves the rest in shade: not a squared block
      // whose lit top and sheer sides would print as a little house
      float turn = 1.57f * hash01(i, j, s.seed + 94), c = std::cos(turn), sn = std::sin(turn);
      float dx = x - cx, dz = z - cz;
      float ax = (c * dx + sn * dz) / r, az = (-sn * dx + c * dz) / (r * (0.6f + 0.4f * hash01(i, j, s.seed + 92)));
      float q2 = ax * ax + az * az;
      if (q2 < 1.6f) {
        q2 *= 1 + 0.25f * gradientNoise(1.3f * ax + 7 * hash01(i, j, s.seed + 95), 1.3f * az, s.seed + 96);
        if (q2 < 1) boulder = r * (0.5f + 0.3f * hash01(i, j, s.seed + 93)) * std::pow(1 - q2, 0.45f);
      }
    }
  }
  return swell + boulder;
}

// Among the arches, the near floor: low swells of slickrock standing in their beds, the sand
// lying level between them; a swell breaks off sheer at the wash's banks.
float archFloorAt(const scene& s, float x, float z) {
  if (z < 30 || z > 1100) return 0;
  // more of it near us, where the floor would otherwise lie open and dark
  // (near us wholly: a hollow in it would print as a crater ringed by its beds' faces)
  float swell = smooth01(0.08f, 0.5f, fbm(x / 140, z / 110, 2, s.seed + 86) + 0.9f * smooth01(400, 220, z));
  if (swell <= 0) return 0;
  // in long ledges, each a level tread on its own height with a steep riser rounding over at its
  // lip up or down to the next, that run on across the view and die out rather than closing in
  // rings (a tilted tread would print as a ramp of shade, and a sheer riser as a comb of teeth)
  float across = (z + 0.3f * x + 15 * gradientNoise(x / 220, z / 220, s.seed + 87)) / FLOOR_LEDGE;
  float fk = std::floor(across);
  int band = static_cast<int>(fk);
  auto tread = [&](int k) {
    return 1 - FLOOR_LEDGE_STEP * hash01(k, 1, s.seed + 88) *
                   smooth01(-0.2f, 0.2f, gradientNoise(x / 160, k * 1.7f, s.seed + 88));
  };
  float ledges = mixf(tread(band), tread(band + 1), smooth01(1 - FLOOR_RISER / FLOOR_LEDGE, 1, across - fk));
  float raw = ARCH_SWELL * swell * ledges * smooth01(20, 45, z) * smooth01(1100, 700, z) * (1 - gullyAt(s, x, z));
  if (raw <= 0) return 0;
  // the valley's beds, at a third of their thickness: swells a few metres high, not humps
  float rock = slickrockBeds(s.seed, x, z, raw * 3) / 3;
  if (z > CRACKS_END || rock < 0.5f) return rock;
  // near us the rock is split by joints: shallow cracks, straight between their meetings, in
  // a loose net of blocks, some edges left whole and the rest broken here and there; each cut
  // as a groove whose far wall turns from the light (farther off they are too fine to hold a
  // tone, and the cutter leaves them out)
  const float blockX = 19, blockZ = 14;  // m
  cellPair c = nearestCells(x / blockX, z / blockZ, s.seed + 94);
  float edge = c.edge * std::sqrt(blockX * blockZ);  // m, roughly
  if (edge > 0.45f) return rock;
  int lo = std::min(c.i1 * 131 + c.j1, c.i2 * 131 + c.j2), hi = std::max(c.i1 * 131 + c.j1, c.i2 * 131 + c.j2);
  if (hash01(lo, hi, s.seed + 96) > 0.6f) return rock;
  float crack = smooth01(0.45f, 0.2f, edge) * smooth01(-0.4f, -0.1f, gradientNoise(x / 45, z / 45, s.seed + 95)) *
                smooth01(CRACKS_END, 0.5f * CRACKS_END, z) * smooth01(0.5f, 1.5f, rock);
  return rock - 0.6f * crack;
}

}  // namespace

// Near the eye the slickrock lies broken along its joints: long blocks between joints that run
// at a slant across the view, each a slab of its own, stepped up or down from its neighbours and
// its top tilted its own way, so that the moon takes some tops and leaves others; most joints
// open as cracks. Here and there a boulder fallen from a higher bed lies on a block, its rounded
// top catching the moon. Beyond `jointed` m the rock runs on whole.
jointedRock jointsAt(const scene& s, float x, float z) {
  jointedRock out;
  if (s.jointed <= 0 || z < 20 || z > s.jointed) return out;
  // none in a wash, whose sand lies level between its banks, nor where its sand fades in at
  // its near end (it prints there with a clean edge all the same: see washAt)
  float sand = smooth01(0.25f, 0.45f, plainWashAt(s, x, z, 6));
  if (sand >= 1) return out;
  const uint32_t seed = s.seed + 120;
  // where the light the view prints under stands over the ground: the moon the noon light's
  // way across it, the setting sun the dusk's (see sunLights)
  const float moonX = s.onlyLight == 2 ? -0.85f : -0.28f, moonZ = s.onlyLight == 2 ? -0.32f : -0.38f;
  const float alongM = 26, acrossM = 12;  // a block's length along the joints and its width, m
  float u = (0.6f * x + 0.8f * z) / alongM, v = (0.8f * x - 0.6f * z) / acrossM;
  cellPair c = nearestCells(u, v, seed);
  float edge = c.edge * std::sqrt(alongM * acrossM);  // m, roughly
  int own = c.i1 * 131 + c.j1, next = c.i2 * 131 + c.j2;
  // a block stands on one of a few levels, not a ramp of them
  auto step = [&](int id) { return 0.9f * std::floor(4 * hash01(id, 1, seed)); };
  float du = (u - cellPointU(c.i1, c.j1, seed)) * alongM, dv = (v - cellPointV(c.i1, c.j1, seed)) * acrossM;
  float tilt = 0.07f * (hash01(own, 2, seed) - 0.5f) * du + 0.12f * (hash01(own, 3, seed) - 0.5f) * dv;
  // where the scene leaves open plain between outcrops, only the blocks whose middles lie in
  // one stand, in groups; the rest lie buried under the plain, and a standing block breaks off
  // at its joint with a buried one
  auto standing = [&](int i, int j) {
    if (!s.jointOutcrops) return true;
    float pu = cellPointU(i, j, seed) * alongM, pv = cellPointV(i, j, seed) * acrossM;
    return fbm((0.6f * pu + 0.8f * pv) / 70, (0.8f * pu - 0.6f * pv) / 50, 2, seed + 9) > 0;
  };
  if (!standing(c.i1, c.j1)) return out;
  float ownTop = step(own) + tilt, nextTop = standing(c.i2, c.j2) ? step(next) : -0.4f;
  // at the joint the two blocks meet halfway, the higher breaking down to it over a metre
  float fade = smooth01(s.jointed, 0.75f * s.jointed, z) * smooth01(20, 45, z) * (1 - sand);
  float h = mixf(0.5f * (ownTop + nextTop), ownTop, smooth01(0, 1.0f, edge));
  int lo = std::min(own, next), hi = std::max(own, next);
  if (hash01(lo, hi, seed + 4) < 0.75f) {
    out.crack = edge;
    h -= 1.0f * smooth01(0.9f, 0.25f, edge);
  }
  // the brow of a block standing well over its neighbour on the side toward the moon
  float ex = 0.6f * alongM * (cellPointU(c.i2, c.j2, seed) - cellPointU(c.i1, c.j1, seed)) +
             0.8f * acrossM * (cellPointV(c.i2, c.j2, seed) - cellPointV(c.i1, c.j1, seed));
  float ez = 0.8f * alongM * (cellPointU(c.i2, c.j2, seed) - cellPointU(c.i1, c.j1, seed)) -
             0.6f * acrossM * (cellPointV(c.i2, c.j2, seed) - cellPointV(c.i1, c.j1, seed));
  float toMoon = (moonX * ex + moonZ * ez) / (std::sqrt(ex * ex + ez * ez) + 1e-6f);
  // (only near: farther off a brow would print as a pale dash)
  if (ownTop > nextTop + 1.5f && toMoon > 0.2f)
    out.moon = 0.4f * smooth01(1.15f, 1.3f, edge) * smooth01(2.5f, 2.35f, edge) * smooth01(330, 260, z);
  // a boulder on one block in five, squared off and rounded over, turned its own way; fewer
  // farther off, where they would print as dots
  if (s.jointBoulders && hash01(own, 5, seed) < 0.2f * smooth01(400, 260, z)) {
    float r = 1.6f + 2.6f * hash01(own, 6, seed);
    float turn = 1.57f * hash01(own, 7, seed), ct = std::cos(turn), st = std::sin(turn);
    float bx = 0.6f * du + 0.8f * dv, bz = 0.8f * du - 0.6f * dv;  // from the block's middle, m
    float ax = (ct * bx + st * bz) / r, az = (-st * bx + ct * bz) / (0.75f * r);
    float q = std::pow(ax * ax * ax * ax + az * az * az * az, 0.25f);
    if (q < 1) {
      float tall = r * (0.75f + 0.4f * hash01(own, 8, seed));
      h = std::max(h, ownTop + tall * std::sqrt(1 - q * q * q));
      // its top under the moon: the cap, and its shoulder toward the moon
      float lean = (moonX * (ct * ax * r - st * az * 0.75f * r) + moonZ * (st * ax * r + ct * az * 0.75f * r)) / r;
      out.moon = std::max(out.moon, 0.55f * smooth01(0.7f, 0.64f, q - 0.3f * lean) * smooth01(320, 240, z));
    }
  }
  out.height = h * fade;
  out.moon *= fade;
  if (fade < 1) out.crack = 1e9f;
  return out;
}

// Rock too fine for the grid, added to the ground wherever it is sampled: the ledges of the rim
// the eye stands on, the slickrock humps in their beds, the arches' fins and the slickrock
// swells of their floor, the boulders of the castle's plain. 0 where a scene has none.
float sculptAt(const scene& s, float x, float z) {
  if (s.rimLedges > 0) return rimLedgesAt(s, x, z);
  if (!s.sculpted) return 0;
  // the near slickrock in its beds; none on the mesas
  float beds = slickrockHump(s, x, z);
  if (beds > 0) beds *= smooth01(90, 60, sampleField(s.ground, x, z));
  if (beds > 0) beds = slickrockBeds(s.seed, x, z, beds, s.bedsBreak);
  if (s.kind == motif::valley || s.kind == motif::night) {
    // (none on the mesas)
    if (s.jointed > 0 && z <= s.jointed) beds += smooth01(90, 60, sampleField(s.ground, x, z)) * jointsAt(s, x, z).height;
    return beds;
  }
  if (s.kind == motif::arches) return std::max({beds, finAt(s, x, z), archFloorAt(s, x, z)});
  float floor = std::max(beds, floorAt(s, x, z));
  if (s.jointed > 0 && z <= s.jointed) floor += jointsAt(s, x, z).height;
  return floor;
}

namespace {

// A butte's own profile, as a fraction of its top, from how far in it its smooth form lies (0 at
// its foot, 1 on its top): a long talus slope, steepening upward, under one sheer cap. How much
// of it is cap varies from butte to butte (`top` tells them apart).
float butteProfile(float m, float top) {
  float capFoot = 0.5f + 0.15f * (top / 23 - std::floor(top / 23));
  const float faceFoot = 0.84f, faceTop = 0.9f;
  if (m < faceFoot) return capFoot * std::pow(m / faceFoot, 1.6f);
  if (m < faceTop) return capFoot + (0.97f - capFoot) * (1 - std::pow(1 - (m - faceFoot) / (faceTop - faceFoot), 2.5f));
  return 0.97f + 0.03f * clamp01((m - faceTop) / (1 - faceTop));
}

constexpr float CONE_TALLEST = 0.45f;  // of the wall's height, the most a cone banks up its face
// m of fall for each m of the large form's own fall that the cone runs out: the slope under a
// wall stands about as steep as rubble lies, so a cone on it must fall a little faster to meet
// it in a clean toe rather than run on down it
constexpr float TALUS_GRADE = 1.4f;

// How the cones under one wall differ: some stand tall and narrow, most are small, a few are
// broad aprons that run into their neighbours; along stretches where the wall drops sheer to the
// slope below there are none at all.
constexpr float CONE_SMALLEST = 0.25f;  // of the tallest, the least a cone banks up the face
constexpr float APRON_SHARE = 0.2f;     // of the cones, how many spread out into aprons
// m along the wall's foot, the most an apron spreads, merging with the cones beside it
constexpr float APRON_REACH = 1.6f * CORNERS_APART;
constexpr float SHEER_SPAN = 700;    // m along the gorge, about how long a stretch of sheer wall runs
constexpr float SHEER_SHARE = 0.3f;  // above this of the stretch noise (-1..1) the wall drops sheer
constexpr float CONE_SHIFT = 0.6f;   // of the corners' spacing, how far a cone stands off its corner

// Rubble fans out in cones at the feet of the gorge's walls, where it comes down the recesses
// between their buttresses: how high the cones against one wall (side) stand over its foot at z,
// `out` m out from the foot (in the large form's height; negative: up its face), m (below the
// slope under the wall off them). Each is a true cone, its apex against the face, falling away
// alike in every direction, so that it meets the slope below in an arc, not a pyramid's point.
float talusCone(float z, float out, int side, int wallIndex, float tallest, uint32_t seed) {
  int k = static_cast<int>(std::floor(z / CORNERS_APART));
  float cone = -1e9f;
  // (an apron reaches from corners further off than a cone)
  const int around = static_cast<int>(std::ceil(APRON_REACH / CORNERS_APART)) + 1;
  for (int j = k - around; j <= k + around; j++) {
    gorgeCorner c = cornerOf(j, side, seed);
    int which = side * 5 + wallIndex;
    // under most recesses, and under a few of the buttresses' flanks
    float pick = hash01(j, which, seed + 64);
    if (pick > (c.recess ? 0.7f : 0.15f)) continue;
    float at = c.z + CONE_SHIFT * CORNERS_APART * (hash01(j, which, seed + 71) - 0.5f);
    // none where the wall stands sheer: a whole cone is there or not, never cut off
    if (gradientNoise(at / SHEER_SPAN, which * 2.3f, seed + 72) > SHEER_SHARE) continue;
    // sizes unlike: most small, a few tall
    float size = hash01(j, which, seed + 73);
    float apex = tallest * (CONE_SMALLEST + (1 - CONE_SMALLEST) * size * size);
    // how far along the wall's foot it spreads, m: an apron far further than a cone
    float spread = hash01(j, which, seed + 65);
    float reach = spread < APRON_SHARE ? APRON_REACH * (0.7f + 0.3f * spread / APRON_SHARE)
                                       : CORNERS_APART * (0.25f + 0.45f * spread);
    float along = (z - at) * (apex / TALUS_GRADE) / reach;
    float away = std::sqrt(along * along + std::max(out, 0.0f) * std::max(out, 0.0f));
    cone = std::max(cone, apex - TALUS_GRADE * (away + std::min(out, 0.0f)));
  }
  return cone;
}

// The goosenecks' ground in its beds: the column's units as they weather, except that the thin
// ledgy units break off along their length and run on as slope, the walls' benches narrow and
// end, and cones of rubble bank up against the walls' feet. The large form, in raw heights, stands about as far out from the river
// as it is high, so a metre of raw height is about a metre across the ground.
float gorgeBeds(const scene& s, float x, float z, float raw, bool cones = true) {
  float h = terrace(raw, s.column, s.seed, GOOSENECK_COLUMN);
  if (raw <= 0 || raw >= s.column) return h;  // the far mesas stand in beds of their own
  // (which wall the point is on is known only where it counts: the ground is sampled millions
  // of times a view)
  int side = -1;
  auto sideOf = [&] {
    if (side < 0) side = x > gorgeBend(z) ? 1 : 0;
    return side;
  };
  float foot = 0;
  int wallIndex = 0;
  for (const unit& u : GOOSENECK_COLUMN) {
    float from = foot * s.column, to = (foot + u.share) * s.column;
    foot += u.share;
    if (u.how == weathers::ledges && raw >= from && raw < to) {
      // the ledges end here and there, the slope running on where they have broken away
      float broken = smooth01(-0.05f, 0.2f, gradientNoise(z / 340, sideOf() * 3.7f + from / 50, s.seed + 66));
      return mixf(h, raw, broken);
    }
    if (u.how != weathers::wall) continue;
    if (raw >= from && raw < to) {
      // nor does a wall's bench run the whole length: here and there the face stands higher,
      // nearly to the foot of the slope above, and the bench narrows to a lip or ends
      float narrow = smooth01(-0.1f, 0.15f, gradientNoise(z / 420, sideOf() * 5.3f + from / 40, s.seed + 70));
      if (narrow > 0) {
        float steep = mixf(raw, from + (to - from) * weather(weathers::cliff, (raw - from) / (to - from), 0), 0.92f);
        h = mixf(h, steep, narrow);
      }
    }
    // a cone spreads out over the slope below the wall and banks up its face's lower part
    const float face = 0.35f * (to - from), tallest = CONE_TALLEST * (to - from);
    if (cones && raw > from - tallest / (TALUS_GRADE - 1) && raw < from + face) {
      h = std::max(h, from + talusCone(z, from - raw, sideOf(), wallIndex, tallest, s.seed));
    }
    wallIndex++;
  }
  return h;
}

// Near the eye the ground grid's cells span a hundred pixels and more, and would round walls,
// spurs and temples into smooth clay: within `planesEnd` a field is laid over triangles two cells
// across instead (their corners on the grid's own points), so that each wall and temple breaks
// into planes, each taking the light in one flat tone, and its beds run in straight reaches
// between corners.
float planesAt(const field& g, const scene& s, float x, float z) {
  float smooth = sampleField(g, x, z);
  if (z > s.planesEnd) return smooth;
  float planes = faceted(x - g.x0, z - g.z0, 2 * g.cell, s.seed + 76, [&](int i, int j) { return cell(g, 2 * i, 2 * j); });
  return mixf(planes, smooth, smooth01(0.77f * s.planesEnd, s.planesEnd, z));
}

// The ground cut in its beds at (x, z), from the height `raw` of its smooth form. Below the rim,
// the walls' beds pinch and swell along the canyon, and each butte keeps its own profile.
float bedsAt(const scene& s, float x, float z, float raw) {
  if (s.kind == motif::river) return gorgeBeds(s, x, z, raw);
  if (s.kind == motif::night) return terrace(raw, s.column, s.seed, GREAT_COLUMN);
  if (s.kind != motif::rim) return terrace(raw, s.column, s.seed, COLUMN);
  float swell = 0.35f * gradientNoise(x / 2200, z / 1500, s.seed + 73);
  float walls = terrace(planesAt(s.beneath, s, x, z), s.column, s.seed, GREAT_COLUMN, swell);
  float tb = planesAt(s.butte, s, x, z);
  if (tb <= 0) return walls;
  float top = std::max(sampleField(s.butteTop, x, z), tb);
  return std::max(walls, top * butteProfile(tb / top, top));
}

}  // namespace

// The large form of the ground alone, without its beds or fine relief.
float formAt(const scene& s, float x, float z) { return sampleField(s.ground, x, z); }

namespace {

// The large form, its beds and the granite monolith: the ground without its fine relief, the
// near ledges or the rock too fine for the grid.
float bareGroundAt(const scene& s, float x, float z) {
  const float raw = sampleField(s.ground, x, z);
  float h = raw;
  // the beds are cut first, so that fine relief does not fray their cliffs
  if (s.canyon) h = bedsAt(s, x, z, h);
  h -= s.washDepth * washBed(s, x, z, raw) + 2.5f * gullyAt(s, x, z);
  return std::min(h, rimEdgeCut(s, x, z)) + monolith(s, x, z);
}

// The ground without its fine relief or the near ledges.
float formedGroundAt(const scene& s, float x, float z) { return bareGroundAt(s, x, z) + sculptAt(s, x, z); }

}  // namespace

// The ground without its fine relief: the large form, its beds, the monolith and the ledges.
float coarseGroundAt(const scene& s, float x, float z) {
  return std::max(formedGroundAt(s, x, z), ledgesAt(s, x, z));
}

float coarseGroundOver(const scene& s, float x, float z, float least) {
  float h = bareGroundAt(s, x, z);
  if (h + s.sculptTop >= least) h += sculptAt(s, x, z);
  return std::max(h, ledgesAt(s, x, z));
}

namespace {

// How far into a pothole (x, z) lies: 0 outside, 1 at its deepest. Potholes are worn only
// into level rock, on the treads of the beds: never on a slope, a fin or a cliff.
float potholeAt(const scene& s, float x, float z) {
  if (s.pools <= 0 || !s.canyon) return 0;
  // the tread first: it is the cheapest to know, and most ground lies off one
  float raw = sampleField(s.ground, x, z);
  float tread = smooth01(0.35f, 0.2f, raw / s.bed - std::floor(raw / s.bed));
  if (tread <= 0) return 0;
  // a warped field of blobs gives outlines as uneven as weathering leaves them
  float wx = x + 0.5f * s.pools * gradientNoise(x / (1.7f * s.pools), z / (1.7f * s.pools), s.seed + 51);
  float wz = z + 0.5f * s.pools * gradientNoise(x / (1.7f * s.pools) + 7.3f, z / (1.7f * s.pools), s.seed + 52);
  float blob = smooth01(0.3f, 0.62f, fbm(wx / s.pools, wz / s.pools, 2, s.seed + 53));
  // a wash holds a chain of pools along its bed
  if (s.sculpted) blob = std::max(blob, gullyAt(s, x, z) * smooth01(0.15f, 0.4f, gradientNoise(z / 28, x / 28, s.seed + 54)));
  if (blob <= 0) return 0;
  // nor on a fin, whose faces share their ground with the floor at their foot
  if (finAt(s, x, z) > 0) return 0;
  float e = s.ground.cell;
  float gx = sampleField(s.ground, x + e, z) - sampleField(s.ground, x - e, z);
  float gz = sampleField(s.ground, x, z + e) - sampleField(s.ground, x, z - e);
  float level = smooth01(0.12f, 0.05f, std::sqrt(gx * gx + gz * gz) / (2 * e));
  return blob * tread * level;
}

}  // namespace

float groundAt(const scene& s, float x, float z, float foot, bool* wet) {
  // a near ledge takes only a little relief of its own: the ground's, metres high, would
  // break the outline that frames the print into noise
  float ledge = ledgesAt(s, x, z);
  if (ledge > -1e8f) ledge += 0.8f * gradientNoise(x / 3, z / 3, s.seed + 61) + 0.4f * gradientNoise(x / 1.2f, z / 1.2f, s.seed + 62);
  float h = formedGroundAt(s, x, z);
  if (ledge > h + s.detail) {
    if (wet) *wet = false;
    return ledge;
  }
  // a pothole's pool lies level, a little below the rock around it; its bowl dips under that
  float pothole = potholeAt(s, x, z);
  if (pothole > 0.5f && ledge <= h) {
    if (wet) *wet = true;
    return std::max(h - 0.5f * s.poolDepth, s.water);
  }
  h -= s.poolDepth * pothole;
  float wl = 420, amp = s.detail;
  for (int i = 0; i < 7; i++) {
    float fadeIn = smooth01(3.0f * foot, 6.0f * foot, wl);
    if (fadeIn <= 0) break;
    h += amp * fadeIn * gradientNoise(x / wl, z / wl, s.seed + 31u * i);
    wl *= 0.45f;
    amp *= 0.5f;
  }
  if (ledge > h) {
    if (wet) *wet = false;
    return ledge;
  }
  bool isWet = h < s.water;
  if (wet) *wet = isWet;
  return isWet ? s.water : h;
}

namespace {

// Piecewise linear in `w` between knots `apart` m apart, each at its own value in [-1, 1]: so
// that what it shapes turns in flat planes rather than a smooth swell.
float facets(float w, float apart, float k, uint32_t seed) {
  float q = w / apart + k, fq = std::floor(q);
  int i = static_cast<int>(fq);
  float a = 2 * hash01(i, 1, seed) - 1, b = 2 * hash01(i + 1, 1, seed) - 1;
  return a + (b - a) * (q - fq);
}

}  // namespace

// Signed distance in metres from a point to an arch: negative inside the rock. In the plane of
// its span the arch is a thin span over a vaulted opening, ragged along its crown and springing
// from two massive buttress legs of unequal weight that flare out to their feet, the fin it was
// cut from running on beyond one of them, lower and ragged; its soffit sags and steps where
// slabs have fallen. Across the span it is a fin of squared section with chamfered edges,
// thinner toward the top, its faces set in flat facets that turn a little each its own way, so
// that it takes the light in a few flat tones.
float archDistance(const arch& a, float x, float y, float z) {
  float dx = x - a.x, dz = z - a.z, h = y - a.base;
  float c = std::cos(a.angle), sn = std::sin(a.angle);
  float u = c * dx + sn * dz, v = -sn * dx + c * dz;
  float k = a.x * 0.013f + a.z * 0.007f;  // each arch its own, by where it stands
  const float lean = 0.1f * a.openW;      // the crown a little off the middle
  float w = u - lean;
  // the opening, its soffit uneven, stepped where slabs have fallen
  float soffit = a.openH * (1 + 0.06f * gradientNoise(w / 16 + k, 5.3f, 96) + 0.03f * gradientNoise(w / 5 + k, 6.1f, 97) -
                            0.06f * smooth01(-0.05f, 0.05f, gradientNoise(w / 30 + k, 8.2f, 98)));
  float ou = w / a.openW + 0.05f * gradientNoise(h / 18 + k, 2.6f, 95), oh = h / soffit;
  float opening = (std::sqrt(ou * ou + oh * oh) - 1) * std::min(a.openW, a.openH);
  // the span and its legs: the left leg the heavier, both flaring out to their feet; a
  // squarish outline, so that the rock is thick at the shoulders and thin at the crown, which
  // is ragged
  float leg = (a.span * 0.5f - a.openW) * (w < 0 ? 1.0f : 0.6f);
  float lintel = (a.height - a.openH) * (ARCH_CROWN + 0.35f * gradientNoise(w / 22 + k, 3.4f, 93) +
                                         0.12f * gradientNoise(w / 9 + k, 3.9f, 92));
  float ew = a.openW + leg, eh = a.openH + lintel;
  float foot = 1 - clamp01(h / (0.45f * eh));
  ew *= 1 + ARCH_BUTTRESS * foot * foot;
  float eu = std::fabs(w) / ew, ev = std::fabs(h) / eh;
  // (raised to the power 2.5: 2 an ellipse, the higher the squarer its shoulders)
  float band = (std::pow(eu * eu * std::sqrt(eu) + ev * ev * std::sqrt(ev), 0.4f) - 1) * std::min(ew, eh) * 0.8f;
  float plane = std::max({band, -opening, -h - 30});
  // the fin it was cut from, running on beyond the lighter leg
  float tailFrom = a.openW + 0.5f * leg, tailTo = a.span * 0.5f + 0.2f * a.height;
  float tailTop = a.height * (0.5f + 0.08f * gradientNoise(u / 9 + k, 1.1f, 99) - 0.25f * smooth01(tailFrom, tailTo, u));
  float tail = std::max({tailFrom - u, u - tailTo, h - tailTop, -h - 30});
  plane = std::min(plane, tail);
  // its section: thinner aloft and at the crown, its faces in facets along the span
  float aloft = clamp01(h / a.height);
  float t = a.thick * (0.85f + 0.2f * facets(w, ARCH_FACET, k, 94)) * (1 - 0.35f * aloft) *
            (1 - 0.3f * smooth01(0.6f, 1.0f, aloft) * smooth01(a.openW, 0.4f * a.openW, std::fabs(w)));
  t = std::max(t, 0.3f * a.thick);
  float side = std::fabs(v - 0.12f * a.thick * facets(w, ARCH_FACET, k + 0.5f, 91)) - 0.5f * t;
  // a chamfer along each edge, a plane of its own between the face and the span's top or soffit
  float chamfer = 0.7071f * (plane + side + ARCH_CHAMFER * t);
  return 0.85f * std::max({plane, side, chamfer});
}

namespace {

// The near ledge that frames each view, in the wide print and in the upright one, and the
// upright print's own horizon, so that it is composed for its shape rather than cropped: the
// motif whole, the ledge kept, little empty sky. The wide print's sides lie 0.53 from the eye
// line (x over distance); the upright one's 0.22 at its own focal length.
void frameView(scene& s) {
  // alpine ledges are nearly level on top, so that the firs planted there stand against the range
  const float fall = s.canyon ? 0.04f : 0.0f;
  auto at = [fall](float side, float inner, float outer, float foot, float crest, float zFront, float zBack) {
    ledge l;
    l.side = side;
    l.inner = inner;
    l.outer = outer;
    l.foot = foot;
    l.crest = crest;
    l.zFront = zFront;
    l.zBack = zBack;
    l.fall = fall;
    return l;
  };
  const float L = -1, R = 1;
  switch (s.kind) {
    case motif::high:  // the cirque's head over its basin, a granite crag at the left hand
      // the horizon a little low, so that no summit reaches the frame's top as the eye drifts
      s.horizon = 0.65f;
      s.ledges = {at(L, 0.28f, 0.5f, -0.35f, -0.06f, 260, 600)};
      s.upLedges = {at(L, 0.1f, 0.2f, -0.35f, -0.056f, 260, 600)};
      s.upHorizon = 0.63f;
      break;
    case motif::hazard:  // the granite face, one wall over the forest, a crag at the right hand
      s.horizon = 0.69f;
      s.ledges = {at(R, 0.27f, 0.5f, -0.3f, -0.045f, 220, 500)};
      s.upLedges = {at(R, 0.2f, 0.33f, -0.7f, -0.32f, 220, 500)};
      s.upHorizon = 0.47f;
      s.upEyeX = -500;
      s.upFocal = 1500;
      s.bareLedges = true;
      break;
    case motif::rim:  // the canyon from the rim at our feet, its edge breaking away at the left
      s.ledges = {at(L, 0.18f, 0.45f, -0.5f, -0.16f, 50, 140), at(R, 0.28f, 0.5f, -0.6f, -0.32f, 45, 120)};
      s.upLedges = {at(L, 0.08f, 0.19f, -0.7f, -0.32f, 50, 140), at(R, 0.1f, 0.2f, -0.8f, -0.55f, 45, 120)};
      s.upHorizon = 0.34f;
      // the upright print looks down on the rim's edge from a little higher, so that its cap
      // frames the canyon from below rather than filling the lower half
      s.upEyeLift = 14;
      break;
    case motif::valley:  // the valley floor under its cloud shadows, its pale wash winding off, from a ledge at the left
      s.ledges = {at(L, 0.3f, 0.5f, -0.4f, -0.07f, 70, 200)};
      s.upLedges = {at(L, 0.09f, 0.2f, -0.5f, -0.21f, 70, 200)};
      s.upHorizon = 0.46f;
      break;
    case motif::river:  // the river winding away below, from the rim at the left
      // the horizon high, so that the river's gorge rather than an empty sky fills the print
      s.horizon = 0.37f;
      s.ledges = {at(L, 0.25f, 0.48f, -0.4f, -0.12f, 60, 160)};
      // the upright print's horizon high, so that the gorge and a whole bend of its river
      // fill its upper part under a band of the far plateau, not an empty sky; its ledge where
      // it stood in the frame
      s.upLedges = {at(L, 0.1f, 0.2f, -0.9f, -0.55f, 60, 160)};
      s.upHorizon = 0.2f;
      break;
    case motif::castle:  // the castle butte alone on the plain, a ledge at the right
      // at the right hand, so that its shadow in the low sun from the left falls out of the print
      s.ledges = {at(R, 0.3f, 0.5f, -0.35f, -0.05f, 80, 220)};
      // the upright print stands back far enough to hold the whole butte
      s.upLedges = {at(R, 0.2f, 0.36f, -0.8f, -0.36f, 80, 220)};
      s.upHorizon = 0.42f;
      s.upEyeX = 150;
      s.upFocal = 1050;
      // and a little higher, so that the plain behind the butte still shows as a band of its own
      s.upEyeLift = 40;
      break;
    case motif::arches:  // the great arch among its fins, a fin's end at the right
      s.ledges = {at(R, 0.3f, 0.5f, -0.4f, -0.06f, 55, 110)};
      s.upLedges = {at(R, 0.12f, 0.22f, -0.5f, -0.216f, 55, 110)};
      // the horizon a little high, so that the fins and the floor between them fill the
      // print rather than the sky
      s.horizon = 0.5f;
      s.upHorizon = 0.45f;
      break;
    case motif::night:  // the canyon under the stars, its sandy wash a road of moonlight, a ledge at the left
      s.ledges = {at(L, 0.28f, 0.5f, -0.45f, -0.1f, 110, 300)};
      s.upLedges = {at(L, 0.1f, 0.2f, -0.6f, -0.22f, 110, 300)};
      // high, so that the canyon and its moonlit wash fill the print rather than the sky
      s.upHorizon = 0.37f;
      break;
  }
  // the ledges stand above the ground a column's march may stop at
  scene both = s;
  both.ledges.insert(both.ledges.end(), s.upLedges.begin(), s.upLedges.end());
  s.maxH = std::max(s.maxH, ledgesTop(both));
}

}  // namespace

scene makeScene(motif kind) {
  uint32_t seed = 0x0D17A5u + 977u * static_cast<uint32_t>(kind);
  scene s = kind == motif::high || kind == motif::hazard ? alpineScene(kind, seed) : canyonScene(kind, seed);
  frameView(s);
  return s;
}

float gorgeButtress(const scene& s, float z, int side) {
  return buttressAt(z, side, s.seed) * smooth01(500, 1300, z);
}

namespace {

// How steeply the gorge's beds rise against its large form at (x, z), raw its height there:
// about 0 on a hard bed's bench, 1 on a soft bed's slope, which lies as the form does, and
// several times that on a hard bed's face. Measured over a few metres of the form's height, no
// finer than the pixel's foot.
float gorgeRise(const scene& s, float x, float z, float raw, float foot) {
  float d = std::max(1.5f, 1.5f * foot);
  return (gorgeBeds(s, x, z, raw + d) - gorgeBeds(s, x, z, raw - d)) / (2 * d);
}

}  // namespace

// The gorge's walls inked bed by bed, as a cutter gives each its own flat tone: a hard bed's
// face in the cliff block and its bench left pale, so that it stands as a pale ledge over a
// dark face; a soft bed's slope in the talus block; the inner gorge's basement a dark face.
// Where a bench narrows to nothing, the face runs on up.
bedInks gorgeBedInks(const scene& s, float x, float z, float foot) {
  float raw = sampleField(s.ground, x, z);
  if (raw <= 0 || raw >= s.column) return {-1, -1, 1};
  float u = raw / s.column, from = 0;
  weathers how = weathers::slope;
  for (const unit& b : GOOSENECK_COLUMN) {
    how = b.how;
    if (u < from + b.share) break;
    from += b.share;
  }
  // (a ledgy unit's steps, seen from the rim, are too fine to cut one by one)
  if (how == weathers::slope || how == weathers::ledges) return {0, 1, 1};
  float rise = gorgeRise(s, x, z, raw, foot);
  if (how == weathers::gorge) return {1, 0, rise};
  // the rubble banked against a face's foot in the talus block
  float banked = gorgeBeds(s, x, z, raw) - gorgeBeds(s, x, z, raw, false);
  float talus = smooth01(0.3f, 1.0f, banked);
  float face = smooth01(0.55f, 0.75f, rise) * (1 - talus);
  return {face, talus, rise};
}
