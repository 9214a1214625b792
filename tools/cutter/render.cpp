// Cutting a view into layers: every layer is rendered on its own, column by column, with its
// near clip pulled in front of its cut so that the ground a nearer layer hides is there when
// the eye moves. Then each layer's ground becomes the channels of its block images. The trees
// planted on a layer are in trees.cpp.
#include <algorithm>
#include <cmath>

#include "cutter.h"
#include "layers.h"
#include "noise.h"

namespace {

constexpr float STEP = 0.0022f;        // march step as a fraction of the distance
constexpr float NEAR_MARGIN = 0.8f;    // a layer starts this fraction of the way to its cut
constexpr float EDGE_JUMP = 1.18f;     // a depth jump this large behind a crest is an outline
constexpr double NEAR_SHARE = 0.11;    // the nearest layer's aim: this share of the set's area at rest
constexpr double MIN_SHARE = 0.035;    // every other layer's aim
constexpr float SHADOW_REACH = 9000;   // metres of ground, toward the sun, that may cast a shadow

// Where the ray through set point (px, py) meets an arch between distances z0 and z1: the
// distance, or 0 for no hit.
float hitArch(const scene& s, const camera& cam, const arch& a, float px, float py, float z0, float z1) {
  float dx = (px - cam.vpx) / cam.f, dy = -(py - cam.vpy) / cam.f;
  float stretch = std::sqrt(dx * dx + dy * dy + 1);
  float reach = a.span + a.height;
  float z = std::max(z0, a.z - reach), end = std::min(z1, a.z + reach);
  for (int i = 0; i < 96 && z < end; i++) {
    float d = archDistance(a, s.eyeX + dx * z, s.eyeH + dy * z, z);
    if (d < 0.002f * z) return z;
    z += std::max(d / stretch, 0.01f);
  }
  return 0;
}

// Arches drawn into a layer's hits: a ray-marched shape where a heightfield has no room for
// the opening. Sampled four times a pixel for clean outlines.
void placeArches(const scene& s, const camera& cam, layerHits& L, float z0, float z1) {
  const int W = cam.W;
  L.rock.assign(static_cast<size_t>(W) * cam.H, 0);
  L.rockNormal.assign(static_cast<size_t>(W) * cam.H * 3, 0);
  for (const arch& a : s.arches) {
    float reach = a.span + a.height;
    if (a.z + reach < z0 || a.z - reach > z1) continue;
    float zNear = std::max(z0, a.z - reach);
    float sx = cam.vpx + cam.f * (a.x - s.eyeX) / a.z;
    float half = cam.f * reach / zNear;
    int xa = std::max(0, static_cast<int>(sx - half)), xb = std::min(W - 1, static_cast<int>(sx + half));
    int ya = std::max(0, static_cast<int>(rowOf(s, cam, a.base + a.height + 2, zNear))) - 1;
    int yb = std::min(cam.H - 1, static_cast<int>(rowOf(s, cam, a.base - 2, a.z + reach)) + 1);
    ya = std::max(ya, 0);
    for (int y = ya; y <= yb; y++)
      for (int x = xa; x <= xb; x++) {
        size_t k = static_cast<size_t>(y) * W + x;
        float hits = 0, centreZ = 0;
        for (int q = 0; q < 4; q++) {
          float z = hitArch(s, cam, a, x + 0.25f + 0.5f * (q & 1), y + 0.25f + 0.5f * (q >> 1), z0, z1);
          if (z > 0 && !(L.filled[k] && L.z[k] < z)) {
            hits += 0.25f;
            centreZ = centreZ > 0 ? std::min(centreZ, z) : z;
          }
        }
        if (hits <= L.rock[k]) continue;
        L.rock[k] = hits;
        float z = centreZ;
        float dx = (x + 0.5f - cam.vpx) / cam.f, dy = -(y + 0.5f - cam.vpy) / cam.f;
        float px = s.eyeX + dx * z, py = s.eyeH + dy * z;
        const float e = 0.4f;
        float nx = archDistance(a, px + e, py, z) - archDistance(a, px - e, py, z);
        float ny = archDistance(a, px, py + e, z) - archDistance(a, px, py - e, z);
        float nz = archDistance(a, px, py, z + e) - archDistance(a, px, py, z - e);
        float n = std::sqrt(nx * nx + ny * ny + nz * nz) + 1e-6f;
        L.rockNormal[k * 3] = nx / n;
        L.rockNormal[k * 3 + 1] = ny / n;
        L.rockNormal[k * 3 + 2] = nz / n;
        L.z[k] = z;
        L.x[k] = px;
        L.h[k] = py;
        L.wet[k] = 0;
        L.filled[k] = 1;
      }
  }
}

layerHits marchLayer(const scene& s, const camera& cam, float z0, float z1, bool farthest) {
  layerHits L;
  L.W = cam.W;
  L.H = cam.H;
  size_t count = static_cast<size_t>(cam.W) * cam.H;
  L.z.assign(count, 0);
  L.x.assign(count, 0);
  L.h.assign(count, 0);
  L.wet.assign(count, 0);
  L.filled.assign(count, 0);
  for (auto& t : L.top) t.assign(cam.W, static_cast<float>(cam.H));
  L.cutTop.assign(cam.W, 0);
  for (int c = 0; c < cam.W; c++)
    for (int sc = 0; sc < SUB; sc++) {
      bool centre = sc == SUB / 2;
      float ux = (c + (sc + 0.5f) / SUB - cam.vpx) / cam.f;
      float ybuf = static_cast<float>(cam.H) + 1;
      float z = z0, lastVisibleZ = z0, crestY = 0, crestZ = 0;
      float prevY = 1e9f, prevZ = z0, prevH = 0;
      bool hidden = false;
      while (z <= z1) {
        float foot = z / cam.f;
        bool wet = false;
        float wx = s.eyeX + ux * z;
        float h = groundAt(s, wx, z, foot, &wet);
        float y = rowOf(s, cam, h, z);
        if (y < ybuf) {
          if (centre) {
            int rTop = std::max(0, static_cast<int>(std::ceil(y - 0.5f)));
            int rEnd = std::min(cam.H, static_cast<int>(std::ceil(ybuf - 0.5f)));
            // rows between two samples see the ground between them
            bool between = prevY < 1e8f && prevY > y;
            for (int r = rTop; r < rEnd; r++) {
              size_t k = static_cast<size_t>(r) * cam.W + c;
              float t = between ? clamp01((prevY - (r + 0.5f)) / (prevY - y)) : 1;
              L.z[k] = mixf(prevZ, z, t);
              L.x[k] = s.eyeX + ux * L.z[k];
              L.h[k] = mixf(prevH, h, t);
              L.wet[k] = wet;
              L.filled[k] = 1;
            }
            if (hidden && z / crestZ > EDGE_JUMP && crestY > 0 && crestY < cam.H)
              L.edges.push_back({c, crestY, crestZ});
          }
          ybuf = y;
          hidden = false;
          lastVisibleZ = z;
        } else if (!hidden) {
          hidden = true;
          crestY = ybuf;
          crestZ = lastVisibleZ;
        }
        prevY = y;
        prevZ = z;
        prevH = h;
        if (ybuf < 0 || rowOf(s, cam, s.maxH, z) >= ybuf) break;
        z += std::max(0.25f, z * STEP);
      }
      L.top[sc][c] = ybuf;
      if (centre && !farthest) {
        // does the ground just beyond the cut rise above this layer's top?
        for (float e : {1.01f, 1.03f, 1.07f, 1.15f, 1.3f}) {
          float zz = z1 * e;
          float h = groundAt(s, s.eyeX + ux * zz, zz, zz / cam.f);
          if (rowOf(s, cam, h, zz) < ybuf + 0.3f) {
            L.cutTop[c] = 1;
            break;
          }
        }
      }
    }
  placeArches(s, cam, L, z0, z1);
  return L;
}

// Cuts between layers. The ground the eye sees at rest is measured as area per bin of log
// distance; each cut then lies near an even step of a measure that is half that area and half
// log distance, so that every layer carries ground that shows and none is a sliver, and the
// nearest layer holds a foreground. Within its reach a cut moves to where the least ground
// shows right behind it: just behind crests, so that layer tops are real outlines.
std::vector<float> chooseCuts(const scene& s, const camera& cam, int count, float* farOut, float* firstOut) {
  constexpr int BINS = 480;
  const float lnNear = std::log(s.zNear), lnFar = std::log(s.zFar);
  std::vector<double> area(BINS, 0);
  float farthestSeen = s.zNear * 4;
  int probes = 0;
  auto binOf = [&](float z) {
    return std::clamp(static_cast<int>((std::log(z) - lnNear) / (lnFar - lnNear) * BINS), 0, BINS - 1);
  };
  std::vector<float> rowZ(s.arches.empty() ? 0 : cam.H);  // the ground's distance at every row
  for (int c = 4; c < cam.W; c += 12, probes++) {
    float ux = (c - cam.vpx) / cam.f;
    float ybuf = static_cast<float>(cam.H);
    std::fill(rowZ.begin(), rowZ.end(), 0.0f);
    for (float z = s.zNear; z <= s.zFar; z += std::max(0.5f, z * STEP * 2)) {
      float y = rowOf(s, cam, groundAt(s, s.eyeX + ux * z, z, z / cam.f), z);
      if (y < ybuf) {
        area[binOf(z)] += ybuf - std::max(y, 0.0f);
        if (!rowZ.empty())
          for (int r = static_cast<int>(std::max(y, 0.0f)); r < std::min(cam.H, static_cast<int>(ybuf)); r++) rowZ[r] = z;
        ybuf = std::max(y, 0.0f);
        farthestSeen = std::max(farthestSeen, z);
      }
      if (ybuf <= 0 || rowOf(s, cam, s.maxH, z) >= ybuf) break;
    }
    // an arch hides what lies behind it as any ground would: its rows count at its distance
    for (int r = 0; r < static_cast<int>(rowZ.size()); r++) {
      float behind = rowZ[r] > 0 ? rowZ[r] : s.zFar, nearest = behind;
      for (const arch& a : s.arches) {
        float hit = hitArch(s, cam, a, c + 0.5f, r + 0.5f, s.zNear, nearest);
        if (hit > 0) nearest = hit;
      }
      if (nearest >= behind) continue;
      if (rowZ[r] > 0) area[binOf(rowZ[r])] -= 1;
      area[binOf(nearest)] += 1;
    }
  }
  // cumulative share of the set's area shown by ground nearer than each bin's far edge
  std::vector<double> nearer(BINS, 0);
  double total = 0;
  int first = -1;
  for (int b = 0; b < BINS; b++) {
    area[b] /= static_cast<double>(probes) * cam.H;
    total += area[b];
    nearer[b] = total;
    if (first < 0 && area[b] > 0) first = b;
  }
  auto lnAt = [&](int b) { return lnNear + (lnFar - lnNear) * (b + 1.0f) / BINS; };
  float lnFirst = first < 0 ? lnNear : lnAt(first), lnSeen = std::log(std::min(s.zFar, farthestSeen));
  auto measure = [&](int b) {
    double byArea = total > 0 ? nearer[b] / total : 0;
    double byDistance = clamp01((lnAt(b) - lnFirst) / std::max(1e-3f, lnSeen - lnFirst));
    return 0.5 * byArea + 0.5 * byDistance;
  };
  const int layers = count + 1;
  const double reach = 0.4 / layers;
  const double meanBin = total / BINS + 1e-9;
  // a cut through an arch would tear it in two as the eye moves: cuts keep clear of the
  // distances that any arch spans, its spreading feet included
  auto throughArch = [&](int b) {
    float z = std::exp(lnAt(b));
    for (const arch& a : s.arches) {
      float half = a.span * 0.5f + 0.25f * a.height;
      float deep = std::fabs(std::sin(a.angle)) * half + std::fabs(std::cos(a.angle)) * a.thick * 0.5f + 4;
      if (z > a.z - deep && z < a.z + deep) return true;
    }
    return false;
  };
  // can the cuts still to come after a cut at bin b each give their layer its share? Taking
  // every later cut as early as it may lie leaves the most for those after it, so this looks
  // ahead past ground that cannot be split, such as an arch, which takes a whole layer
  auto canFinish = [&](int b, int later) {
    float ln = lnAt(b);
    double share = nearer[b];
    for (int k = 0; k < later; k++) {
      int c = b + 1;
      while (c < BINS && (lnAt(c) <= ln + 0.1f || nearer[c] < share + MIN_SHARE || throughArch(c))) c++;
      if (c >= BINS || lnAt(c) >= lnSeen) return false;
      b = c;
      ln = lnAt(c);
      share = nearer[c];
    }
    return total - share >= MIN_SHARE;
  };
  std::vector<float> cuts;
  float lastLn = lnNear;
  double lastShare = 0;
  for (int i = 0; i < count; i++) {
    double target = (i + 1.0) / layers;
    double least = lastShare + (i == 0 ? NEAR_SHARE : MIN_SHARE), most = total - (count - i) * MIN_SHARE;
    int best = -1, fallback = -1;
    double bestCost = 1e18, fallbackMiss = 1e18;
    for (int b = 0; b < BINS; b++) {
      if (lnAt(b) <= lastLn + 0.1f || lnAt(b) >= lnSeen || throughArch(b)) continue;
      double miss = std::fabs(measure(b) - target);
      bool room = nearer[b] >= least && nearer[b] <= most && canFinish(b, count - 1 - i);
      if (!room) {
        // no cut gives every layer its share: keep the one that misses least
        double short_ = std::max(least - nearer[b], nearer[b] - most);
        if (best < 0 && short_ < fallbackMiss) fallbackMiss = short_, fallback = b;
        continue;
      }
      double cost = miss > reach ? 10 + miss : 0.25 * std::min(4.0, area[b] / meanBin) + miss / reach;
      if (cost < bestCost) bestCost = cost, best = b;
    }
    if (best < 0) best = fallback;
    float ln = best < 0 ? lastLn + 0.1f : lnAt(best);
    cuts.push_back(std::exp(ln));
    lastLn = ln;
    lastShare = best < 0 ? lastShare : nearer[best];
  }
  *farOut = std::min(s.zFar, farthestSeen * 1.02f);
  *firstOut = std::exp(lnFirst);
  return cuts;
}

float tauOf(float z, const float tone[5]) {
  return clamp01(std::log(z / tone[0]) / std::log(tone[4] / tone[0]));
}

// Draws an antialiased line of the given width into a float image, taking the larger value.
void strokeSegment(std::vector<float>& img, int W, int y0, int rows, float ax, float ay, float bx, float by,
                   float width) {
  float r = width * 0.5f + 1;
  int xmin = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - r)));
  int xmax = std::min(W - 1, static_cast<int>(std::ceil(std::max(ax, bx) + r)));
  int ymin = std::max(y0, static_cast<int>(std::floor(std::min(ay, by) - r)));
  int ymax = std::min(y0 + rows - 1, static_cast<int>(std::ceil(std::max(ay, by) + r)));
  float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  for (int y = ymin; y <= ymax; y++)
    for (int x = xmin; x <= xmax; x++) {
      float px = x + 0.5f - ax, py = y + 0.5f - ay;
      float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
      float ex = px - t * dx, ey = py - t * dy;
      float d = std::sqrt(ex * ex + ey * ey);
      float v = clamp01(width * 0.5f + 0.5f - d);
      float& o = img[static_cast<size_t>(y - y0) * W + x];
      o = std::max(o, v);
    }
}

float keyWidth(float tau) { return mixf(2.6f, 1.3f, tau); }

// The key block: outlines along the layer's top and along crests with far ground behind.
void cutKeyLines(const layerHits& L, const float tone[5], int y0, int rows, std::vector<float>& key) {
  const int W = L.W;
  const std::vector<float>& top = L.top[SUB / 2];
  for (int c = 0; c + 1 < W; c++) {
    if (L.cutTop[c] || L.cutTop[c + 1]) continue;
    if (top[c] >= L.H || top[c + 1] >= L.H) continue;
    int r = std::clamp(static_cast<int>(top[c]) + 1, 0, L.H - 1);
    float tau = tauOf(std::max(L.z[static_cast<size_t>(r) * W + c], tone[0]), tone);
    float w = keyWidth(tau);
    strokeSegment(key, W, y0, rows, c + 0.5f, top[c] + w * 0.3f, c + 1.5f, top[c + 1] + w * 0.3f, w);
  }
  // link crest points of neighbouring columns into lines; single specks are dropped
  std::vector<std::vector<int>> byColumn(W);
  for (int i = 0; i < static_cast<int>(L.edges.size()); i++) byColumn[L.edges[i].c].push_back(i);
  std::vector<int> next(L.edges.size(), -1), length(L.edges.size(), 1);
  for (int c = W - 2; c >= 0; c--)
    for (int i : byColumn[c]) {
      int best = -1;
      float bestDy = 3.5f;
      for (int j : byColumn[c + 1]) {
        float dy = std::fabs(L.edges[i].y - L.edges[j].y);
        if (dy < bestDy && std::fabs(std::log(L.edges[i].z / L.edges[j].z)) < 0.12f) {
          bestDy = dy;
          best = j;
        }
      }
      if (best >= 0) {
        next[i] = best;
        length[i] = length[best] + 1;
      }
    }
  std::vector<int> run(L.edges.size(), 0);  // the length of the whole line each point is on
  for (int c = 0; c < W; c++)
    for (int i : byColumn[c]) {
      if (run[i]) continue;
      int total = length[i];
      for (int k = i; k >= 0; k = next[k]) run[k] = std::max(run[k], total);
    }
  for (size_t i = 0; i < L.edges.size(); i++) {
    if (next[i] < 0 || run[i] < 8) continue;
    const auto& a = L.edges[i];
    const auto& b = L.edges[next[i]];
    float w = keyWidth(tauOf(std::max(a.z, tone[0]), tone)) * 0.8f;
    strokeSegment(key, W, y0, rows, a.c + 0.5f, a.y + w * 0.3f, b.c + 0.5f, b.y + w * 0.3f, w);
  }
}

// The key outlines an arch wherever what lies beside it is not the same rock.
void outlineRock(const layerHits& L, int y0, int rows, std::vector<float>& key) {
  if (L.rock.empty()) return;
  const int W = L.W;
  for (int y = std::max(y0, 2); y < std::min(y0 + rows, L.H - 2); y++)
    for (int x = 2; x < W - 2; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (L.rock[k] < 0.5f) continue;
      float strength = 0;
      for (int d = 1; d <= 2; d++) {
        const size_t near[4] = {k - d, k + d, k - static_cast<size_t>(d) * W, k + static_cast<size_t>(d) * W};
        for (size_t n : near)
          if (L.rock[n] < 0.5f && (!L.filled[n] || L.z[n] > L.z[k] * 1.1f)) strength = std::max(strength, d == 1 ? 1.0f : 0.55f);
      }
      float& o = key[static_cast<size_t>(y - y0) * W + x];
      o = std::max(o, strength);
    }
}

struct lights {
  float dir[3][3];  // towards the sun at dawn, noon and dusk
};

lights sunLights() {
  // dawn and dusk light comes low from either side, so that what stands throws long shadows
  // across the ground beside it
  lights l{{{0.85f, 0.2f, -0.38f}, {-0.28f, 0.88f, -0.38f}, {-0.85f, 0.2f, -0.32f}}};
  for (auto& d : l.dir) {
    float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& v : d) v /= n;
  }
  return l;
}

struct channels {
  float cov, tau, key, cliff, talus, snowWater, shade[3], veg, strata;
};

void putPixel(band& b, size_t o, const channels& ch) {
  uint8_t* a = &b.img[0][o * 3];
  a[0] = level65(ch.cov);
  a[1] = static_cast<uint8_t>(std::lround(clamp01(ch.tau) * 255));
  a[2] = level65(ch.key >= 0 ? 0.502f + ch.key * 0.498f : 0.502f + ch.key * 0.502f);
  uint8_t* bb = &b.img[1][o * 3];
  bb[0] = level65(ch.cliff);
  bb[1] = level65(ch.talus);
  bb[2] = level65(ch.snowWater);
  uint8_t* c = &b.img[2][o * 3];
  for (int i = 0; i < 3; i++) c[i] = level65(ch.shade[i]);
  uint8_t* d = &b.img[3][o * 3];
  d[0] = level65(ch.veg);
  d[1] = level65(ch.strata);
  d[2] = 0;
}

// A hairline of bare paper where the cliff block meets the flat below or above it, as where
// two blocks of a white-line print do not quite meet; never across a key line.
void cutHairlines(band& b, int W) {
  constexpr uint8_t NEUTRAL = 128, HAIRLINE = 48;
  for (int r = 1; r < b.h; r++)
    for (int c = 1; c + 1 < W; c++) {
      size_t o = static_cast<size_t>(r) * W + c, up = o - W;
      uint8_t* key = &b.img[0][o * 3 + 2];
      if (*key != NEUTRAL || b.img[0][o * 3] < 252) continue;
      int here = b.img[1][o * 3], above = b.img[1][up * 3];
      bool edge = (here >= 128) != (above >= 128);
      bool along = (b.img[1][(o - 1) * 3] >= 128) != (b.img[1][(up - 1) * 3] >= 128) ||
                   (b.img[1][(o + 1) * 3] >= 128) != (b.img[1][(up + 1) * 3] >= 128);
      if (edge && along) *key = HAIRLINE;
    }
}

// How deep in the shadow of other ground a point lies under the sun in direction L: walks
// toward the sun in growing steps over the ground without its fine relief, which may stand
// that much above the ray before it counts.
float castShadow(const scene& s, float x, float z, float h, const float* L, float foot) {
  const float slack = s.detail * 1.2f + 2;
  const float horizontal = std::sqrt(L[0] * L[0] + L[2] * L[2]);
  float dark = 0;
  for (float t = std::max(6.0f, foot * 6); t < SHADOW_REACH && dark < 1; t = t * 1.12f + 3) {
    float ray = h + L[1] / horizontal * t;
    if (ray > s.maxH) break;
    float ground = coarseGroundAt(s, x + L[0] / horizontal * t, z + L[2] / horizontal * t);
    dark = std::max(dark, smooth01(slack, slack + 12, ground - ray));
  }
  return dark;
}

// Ground to ink: which blocks print at each pixel of a land or water layer.
channels groundInks(const scene& s, const camera& cam, float z, float x, float h, bool wet, const lights& sun,
                    float* slopeOut, const float* rockNormal = nullptr) {
  channels ch{};
  // normals of the ground a little smoothed: a cutter simplifies the facets of the rock
  float foot = z / cam.f;
  float e = std::max(1.5f, foot * 3.5f);
  float nx = 0, ny = 1, nz = 0, slope = 0;
  if (rockNormal) {
    nx = rockNormal[0];
    ny = rockNormal[1];
    nz = rockNormal[2];
    slope = std::acos(std::clamp(ny, -1.0f, 1.0f)) * DEG;
  } else if (!wet) {
    float gx = (groundAt(s, x + e, z, foot) - groundAt(s, x - e, z, foot)) / (2 * e);
    float gz = (groundAt(s, x, z + e, foot) - groundAt(s, x, z - e, foot)) / (2 * e);
    float n = std::sqrt(gx * gx + gz * gz + 1);
    nx = -gx / n;
    ny = 1 / n;
    nz = -gz / n;
    slope = std::acos(ny) * DEG;
  }
  *slopeOut = slope;
  if (s.canyon && !rockNormal && !wet) {
    // canyon walls are shaded by their whole form, not bed by bed: the steps of the beds
    // would cut the shade into sawteeth
    float ef = std::max(s.ground.cell, foot * 4);  // no finer than the grid, whose cells would ripple the shade
    float gx = (formAt(s, x + ef, z) - formAt(s, x - ef, z)) / (2 * ef);
    float gz = (formAt(s, x, z + ef) - formAt(s, x, z - ef)) / (2 * ef);
    float n = std::sqrt(gx * gx + gz * gz + 1);
    nx = -gx / n;
    ny = 1 / n;
    nz = -gz / n;
  }
  for (int i = 0; i < 3; i++) {
    const float* L = sun.dir[i];
    float lit = nx * L[0] + ny * L[1] + nz * L[2];
    float sh = smooth01(0.18f, 0.12f, lit);
    // the low sun of dawn and dusk throws the shadows of ridges, walls and buttes
    if (i != 1 && sh < 1) sh = std::max(sh, castShadow(s, x, z, h, L, foot));
    ch.shade[i] = wet ? 0 : sh;
  }
  if (wet) {
    ch.snowWater = 1;
    return ch;
  }
  if (s.canyon) {
    float jag = 4 * fbm(x / 120, z / 120, 2, s.seed + 20);
    ch.cliff = smooth01(44, 52, slope + jag);
    ch.talus = smooth01(16, 24, slope + jag) * (1 - ch.cliff);
    float sub = s.bed / 3;
    float px = sub * cam.f / z;  // screen rows between strata lines
    float off = std::fabs(h - std::round(h / sub) * sub) * cam.f / z;
    ch.strata = (1 - smooth01(0.4f, 1.1f, off)) * smooth01(6.0f, 9.0f, px) * std::max(ch.cliff, ch.talus * 0.7f);
  } else {
    float jag = 6 * fbm(x / 260, z / 260, 3, s.seed + 21);
    ch.cliff = smooth01(37, 43, slope + jag);
    float line = s.snowline + 220 * fbm(x / 1400, z / 1400, 3, s.seed + 22);
    ch.snowWater = smooth01(line - 25, line + 25, h) * smooth01(47, 41, slope + jag);
    float treeline = s.treeline + 120 * fbm(x / 600, z / 600, 3, s.seed + 4);
    ch.talus = smooth01(24, 29, slope + jag) * (1 - ch.cliff) * smooth01(treeline - 40, treeline + 60, h);
  }
  return ch;
}

// The rows a layer must hold: from its highest ground to below where nearer layers always
// cover it, wherever the eye drifts or is dragged.
int bandEnd(const camera& cam, const std::vector<float>& nearerTop) {
  if (nearerTop.empty()) return cam.H;
  int end = 0;
  for (int c = 0; c < cam.W; c++) {
    float low = 0;
    for (int d = -SHIFT_REACH; d <= SHIFT_REACH; d++) {
      int cc = std::clamp(c + d, 0, cam.W - 1);
      low = std::max(low, nearerTop[cc]);
    }
    float margin = 30 + 0.08f * std::max(0.0f, low - cam.vpy);
    end = std::max(end, static_cast<int>(std::ceil(low + margin)));
  }
  return std::min(end, cam.H);
}

band cutGroundLayer(const scene& s, const camera& cam, const layerHits& L, float zA, float zB, const float tone[5],
                    int waterCode, int yEnd, const lights& sun) {
  band b;
  const int W = cam.W;
  float highest = cam.H;
  for (const auto& t : L.top)
    for (float y : t) highest = std::min(highest, y);
  for (size_t k = 0; k < L.rock.size(); k++)
    if (L.rock[k] > 0) highest = std::min(highest, static_cast<float>(k / W));
  const bool planted = waterCode != 1 || s.canyon;
  // Tree tips stand above the ground's outline; the band starts above the highest of them, or
  // the tips would be cut off flat along the band's first row.
  if (planted) highest = std::min(highest, static_cast<float>(highestTreeRow(s, cam, L, zA, zB, yEnd)));
  b.y0 = std::clamp(static_cast<int>(std::floor(highest)) - 2, 0, cam.H - 2);
  yEnd = std::max(yEnd, b.y0 + 2);
  b.h = yEnd - b.y0;
  b.water = waterCode;
  for (auto& img : b.img) img.assign(static_cast<size_t>(W) * b.h * 3, 0);
  std::vector<float> key(static_cast<size_t>(W) * b.h, 0);
  cutKeyLines(L, tone, b.y0, b.h, key);
  outlineRock(L, b.y0, b.h, key);
  treeMarks trees = emptyTreeMarks(key.size());
  if (planted) plantTrees(s, cam, L, b.y0, b.h, zA, zB, trees);
  float tauLow = tauOf(std::max(zA, tone[0]), tone), tauHigh = tauOf(zB, tone);
  for (int c = 0; c < W; c++) {
    // rows above the ground repeat the top ground row, so that filtering at the outline
    // blends like with like
    int firstFilled = -1;
    for (int r = 0; r < cam.H; r++)
      if (L.filled[static_cast<size_t>(r) * W + c]) {
        firstFilled = r;
        break;
      }
    channels cached{};
    int cachedRow = -1, lastFilled = firstFilled;
    for (int r = b.y0; r < yEnd; r++) {
      size_t o = static_cast<size_t>(r - b.y0) * W + c;
      if (r >= firstFilled && firstFilled >= 0 && L.filled[static_cast<size_t>(r) * W + c]) lastFilled = r;
      int src = firstFilled < 0 ? -1 : (r < firstFilled ? firstFilled : lastFilled);
      channels ch{};
      float cov = 0;
      for (const auto& t : L.top) cov += clamp01(r + 1 - t[c]);
      cov /= SUB;
      if (!L.rock.empty()) cov = std::max(cov, L.rock[static_cast<size_t>(r) * W + c]);
      if (src >= 0) {
        if (src != cachedRow) {
          size_t k = static_cast<size_t>(src) * W + c;
          float z = L.z[k], slope = 0;
          bool isRock = !L.rock.empty() && L.rock[k] > 0;
          cached = groundInks(s, cam, z, L.x[k], L.h[k], L.wet[k], sun, &slope, isRock ? &L.rockNormal[k * 3] : nullptr);
          cached.tau = std::clamp(tauOf(std::max(z, tone[0]), tone), tauLow, tauHigh);
          if (!L.wet[k]) {
            float treePx = 15 * cam.f / z;
            cached.veg = forestCover(s, L.x[k], z, L.h[k], slope) * smooth01(10, 8, treePx);
          }
          if (waterCode != 1 && L.wet[k]) {
            // a layer that prints no water shows a pool as the hollow it fills, in shade at
            // every hour: a dark sliver along the ground, not a disc of the ground's own ink
            cached.snowWater = 0;
            for (float& v : cached.shade) v = 1;
          }
          if (waterCode == 1 && !L.wet[k]) cached.snowWater = 0;
          cachedRow = src;
        }
        ch = cached;
      }
      float tree = trees.cover[o];
      if (tree > 0) {
        cov = std::max(cov, tree);
        ch.veg = std::max(ch.veg, trees.veg[o]);
        float keep = 1 - tree;
        ch.cliff *= keep;
        ch.talus *= keep;
        ch.snowWater *= keep;
        ch.strata *= keep;
        ch.shade[0] = mixf(ch.shade[0], trees.shadeLeft[o], tree);
        ch.shade[1] = mixf(ch.shade[1], 0, tree);
        ch.shade[2] = mixf(ch.shade[2], trees.shadeRight[o], tree);
        if (src < 0 || r < firstFilled) ch.tau = std::clamp(tauOf(std::max(trees.z[o], tone[0]), tone), tauLow, tauHigh);
      }
      ch.cov = cov;
      ch.key = key[o];
      putPixel(b, o, ch);
    }
  }
  if (s.canyon) cutHairlines(b, W);
  return b;
}

// Far clouds in the sky, cut as a printer cuts them: long banks tapering to points at either
// end, a gently swelling top over an almost level underside, the lower part of each bank in
// its own shade. One block of their own.
band cutCloudLayer(const camera& cam, uint32_t seed) {
  band b;
  const int W = cam.W;
  struct bank { float cx, base, half, thick, phase; };
  std::vector<bank> banks;
  int count = cam.H > cam.W ? 5 : 4;
  float skyTop = (cam.H - cam.VH) * 0.5f + 40, skyLow = cam.vpy - 0.12f * cam.VH;
  for (int k = 0; k < count; k++) {
    float scale = 0.55f + 0.45f * (k + 1) / count;  // nearer the horizon, farther and flatter
    bank c;
    c.base = skyTop + (skyLow - skyTop) * (k + 0.7f) / count;
    c.cx = (hash01(k, 1, seed) * 1.2f - 0.1f) * W;
    c.half = (0.14f + 0.14f * hash01(k, 2, seed)) * W;
    c.thick = (70 + 50 * hash01(k, 3, seed)) * scale;
    c.phase = 10 * hash01(k, 4, seed);
    banks.push_back(c);
  }
  // the top and underside of bank c at column x, as rows; both meet at the ends
  auto edges = [&](const bank& c, float x, float* top, float* under, float* shadeLine) {
    float u = (x - c.cx) / c.half;
    if (std::fabs(u) >= 1) return false;
    float taper = std::pow(1 - u * u, 0.7f);
    float swell = 0.55f + 0.45f * fbm(u * 1.6f + c.phase, c.phase, 2, seed + 7);
    *top = c.base - c.thick * taper * swell;
    *under = c.base + 0.1f * c.thick * taper * (0.5f + 0.5f * gradientNoise(u * 2.2f, c.phase, seed + 8));
    *shadeLine = c.base - 0.32f * c.thick * taper * (0.8f + 0.4f * gradientNoise(u * 3.1f + 4, c.phase, seed + 9));
    return true;
  };
  float topMost = cam.H, bottomMost = 0;
  for (const bank& c : banks) {
    topMost = std::min(topMost, c.base - c.thick * 1.1f);
    bottomMost = std::max(bottomMost, c.base + c.thick * 0.25f);
  }
  b.y0 = std::max(0, static_cast<int>(topMost) - 3);
  b.h = std::min(cam.H, static_cast<int>(bottomMost) + 4) - b.y0;
  b.water = 2;
  b.fixed = true;
  b.depth = 400000;
  b.drift = cam.H > cam.W ? 10 : 16;
  for (auto& img : b.img) img.assign(static_cast<size_t>(W) * b.h * 3, 0);
  for (int c = 0; c < W; c++) {
    float px = c + 0.5f;
    for (int r = 0; r < b.h; r++) {
      float py = b.y0 + r + 0.5f;
      float sdf = 1e9f, under = 0;
      for (const bank& k : banks) {
        float top, low, line, top2 = 0, low2 = 0, line2 = 0;
        if (!edges(k, px, &top, &low, &line)) continue;
        // distances across the outline, taking its slope into account at the pointed ends
        if (!edges(k, px + 1, &top2, &low2, &line2)) top2 = top, low2 = low;
        float d = std::max((top - py) / std::sqrt(1 + (top2 - top) * (top2 - top)),
                           (py - low) / std::sqrt(1 + (low2 - low) * (low2 - low)));
        if (d < sdf) {
          sdf = d;
          under = clamp01(py - line + 0.5f);
        }
      }
      channels ch{};
      ch.cov = r == b.h - 1 ? 0 : clamp01(0.5f - sdf);
      ch.tau = 1;
      ch.snowWater = 1;
      for (float& v : ch.shade) v = under;
      ch.key = 0.55f * (1 - smooth01(0.4f, 1.3f, std::fabs(sdf + 1.0f)));
      putPixel(b, static_cast<size_t>(r) * W + c, ch);
    }
  }
  return b;
}

const char* const alpineNames[] = {"Mount Orvalen", "Divoz Peak",   "Mount Sarvik", "Keldhorn",
                                   "Mount Ilse",    "Varren Spire", "Tolm Pass",    "Mount Brask"};
const char* const canyonNames[] = {"Orvalen Mesa", "Keld Butte",  "Mount Arda",   "Sarvik Tower",
                                   "Divoz Point",  "Ilse Fin",    "Tolm Arch",    "Varren Butte",
                                   "Brask Dome",   "Mount Hesk",  "Lantern Rock", "The Sentinel"};

// Summits worth naming: local highs of the ground that the eye really sees.
std::vector<peakMark> findPeaks(const scene& s, const camera& cam, int want, int R, bool strict) {
  struct candidate { float x, z, h; };
  std::vector<candidate> found;
  const field& g = s.ground;
  for (int j = R; j < g.n - R; j += 2)
    for (int i = R; i < g.n - R; i += 2) {
      float h = g.h[static_cast<size_t>(j) * g.n + i];
      bool top = true;
      for (int dj = -R; dj <= R && top; dj++)
        for (int di = -R; di <= R; di++)
          if (g.h[static_cast<size_t>(j + dj) * g.n + i + di] > h) {
            top = false;
            break;
          }
      if (top) found.push_back({g.x0 + i * g.cell, g.z0 + j * g.cell, h});
    }
  std::stable_sort(found.begin(), found.end(), [](const candidate& a, const candidate& b) { return a.h > b.h; });
  std::vector<peakMark> out;
  float printL = (cam.W - cam.VW) * 0.5f + 60, printR = (cam.W + cam.VW) * 0.5f - 60;
  float printT = (cam.H - cam.VH) * 0.5f + 60;
  for (const candidate& p : found) {
    if (static_cast<int>(out.size()) >= want) break;
    if (p.z < (strict ? 800 : 200) || p.z > s.zFar) continue;
    float h = groundAt(s, p.x, p.z, p.z / cam.f);
    float sx = cam.vpx + cam.f * (p.x - s.eyeX) / p.z, sy = rowOf(s, cam, h, p.z);
    if (sx < printL || sx > printR || sy < printT || (strict && sy > cam.vpy)) continue;
    // the summit must stand above everything nearer along its line of sight
    float ux = (p.x - s.eyeX) / p.z;
    bool seen = true;
    for (float z = s.zNear; z < p.z * 0.97f; z += std::max(0.5f, z * STEP * 2))
      if (rowOf(s, cam, groundAt(s, s.eyeX + ux * z, z, z / cam.f), z) < sy + 1) {
        seen = false;
        break;
      }
    bool apart = true;
    for (const peakMark& m : out)
      if (std::fabs(m.x - sx) < (strict ? 160 : (R > 2 ? 110 : 70))) apart = false;
    if (!seen || !apart) continue;
    peakMark m;
    int index = static_cast<int>(out.size());
    m.name = s.canyon ? canyonNames[index % 12] : alpineNames[index % 8];
    m.kind = m.name.find("Pass") != std::string::npos ? "pass" : "peak";
    m.ft = static_cast<int>(std::lround((h + s.datum) * 3.28084f));
    m.x = std::round(sx * 10) / 10;
    m.y = std::round(sy * 10) / 10;
    m.km = std::round(std::sqrt(p.z * p.z + (p.x - s.eyeX) * (p.x - s.eyeX)) / 100) / 10;
    out.push_back(m);
  }
  return out;
}

}  // namespace


// Where the horizon lies in each view, as a fraction of the set's height.
float horizon(motif kind) {
  switch (kind) {
    case motif::high: return 0.6f;
    case motif::hazard: return 0.66f;
    case motif::rim: return 0.38f;
    case motif::river: return 0.45f;
    case motif::castle: return 0.56f;
    default: return 0.52f;
  }
}

camera makeCamera(const scene& s, bool upright) {
  camera cam;
  if (upright) {
    cam.W = 1160, cam.H = 2200, cam.VW = 1040, cam.VH = 2080;
    cam.f = s.upFocal > 0 ? s.upFocal : 2400;
    cam.vpy = cam.H * (horizon(s.kind) + 0.03f);
  } else {
    cam.W = 1920, cam.H = 1200, cam.VW = 1760, cam.VH = 1100;
    cam.f = 1650;
    cam.vpy = cam.H * horizon(s.kind);
  }
  cam.vpx = cam.W * 0.5f;
  return cam;
}

cutView cutLayers(const scene& s, const camera& cam, const seriesView& v, bool upright, const float* sharedTone) {
  cutView out;
  const std::vector<int>& codes = upright ? v.waterUp : v.waterWide;
  bool clouds = !codes.empty() && codes[0] == 2;
  int groundLayers = v.layers - (clouds ? 1 : 0);
  float zFar = s.zFar, zFirst = s.zNear;
  std::vector<float> cuts = chooseCuts(s, cam, groundLayers - 1, &zFar, &zFirst);
  // distances of the tone stops: tau 0 at the nearest ground the eye sees, 1 at the farthest,
  // so that the foreground deepens toward the print's foot rather than printing as one dark
  // mass (the upright twin prints with the same tone as the wide view)
  zFirst = std::min(zFirst, cuts[0] * 0.8f);
  for (int i = 0; i < 5; i++) out.tone[i] = sharedTone ? sharedTone[i] : std::round(zFirst * std::pow(zFar / zFirst, i / 4.0f));
  lights sun = sunLights();
  std::vector<band> nearFirst;
  std::vector<float> nearerTop;
  // nearest first, so that each band knows where nearer layers always cover it
  for (int index = 0; index < groundLayers; index++) {
    // ranges: nearest layer [zNear, cuts[0]], then [cuts[i-1], cuts[i]], farthest [cuts.back(), zFar]
    float lo = index == 0 ? s.zNear : cuts[index - 1];
    float hi = index == groundLayers - 1 ? zFar : cuts[index];
    float start = index == 0 ? s.zNear : std::max(s.zNear, lo * NEAR_MARGIN);
    layerHits L = marchLayer(s, cam, start, hi, index == groundLayers - 1);
    int code = codes[codes.size() - 1 - index];
    band b = cutGroundLayer(s, cam, L, lo, hi, out.tone, code, bandEnd(cam, nearerTop), sun);
    // the layer moves as its outline does: the median distance of its top
    std::vector<float> topZ;
    for (int c = 0; c < cam.W; c += 4) {
      int r = std::clamp(static_cast<int>(L.top[SUB / 2][c]) + 2, 0, cam.H - 1);
      size_t kk = static_cast<size_t>(r) * cam.W + c;
      if (L.filled[kk]) topZ.push_back(L.z[kk]);
    }
    std::sort(topZ.begin(), topZ.end());
    b.depth = topZ.empty() ? std::sqrt(lo * hi) : topZ[topZ.size() / 2];
    b.depth = std::clamp(b.depth, lo, hi);
    if (!nearFirst.empty()) b.depth = std::max(b.depth, nearFirst.back().depth * 1.05f);
    b.depth = std::round(b.depth);
    if (nearerTop.empty()) nearerTop.assign(cam.W, static_cast<float>(cam.H));
    for (int c = 0; c < cam.W; c++) nearerTop[c] = std::min(nearerTop[c], L.top[SUB / 2][c]);
    nearFirst.push_back(std::move(b));
  }
  if (clouds) out.layers.push_back(cutCloudLayer(cam, s.seed + 500));
  for (size_t i = nearFirst.size(); i-- > 0;) out.layers.push_back(std::move(nearFirst[i]));
  int want = upright ? v.peaksUp : v.peaksWide;
  out.peaks = findPeaks(s, cam, want, 10, true);
  if (static_cast<int>(out.peaks.size()) < want) out.peaks = findPeaks(s, cam, want, 4, false);
  if (static_cast<int>(out.peaks.size()) < want) out.peaks = findPeaks(s, cam, want, 2, false);
  return out;
}
