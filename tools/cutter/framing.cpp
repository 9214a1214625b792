// Framing a view: the camera of each set, the distances at which the view is cut into layers,
// and the summits worth naming.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"
#include "sets.h"

namespace {

constexpr double NEAR_SHARE = 0.11;    // the nearest layer's aim: this share of the set's area at rest
constexpr double MIN_SHARE = 0.035;    // every other layer's aim

const char* const alpineNames[] = {"Mount Orvalen", "Divoz Peak",   "Mount Sarvik", "Keldhorn",
                                   "Mount Ilse",    "Varren Spire", "Tolm Pass",    "Mount Brask"};
const char* const canyonNames[] = {"Orvalen Mesa", "Keld Butte",  "Mount Arda",   "Sarvik Tower",
                                   "Divoz Point",  "Ilse Fin",    "Tolm Arch",    "Varren Butte",
                                   "Brask Dome",   "Mount Hesk",  "Lantern Rock", "The Sentinel"};

}  // namespace

camera makeCamera(const scene& s, bool upright) {
  camera cam;
  if (upright) {
    cam.W = UP_SET.w, cam.H = UP_SET.h, cam.VW = UP_SET.vw, cam.VH = UP_SET.vh;
    cam.f = s.upFocal > 0 ? s.upFocal : 2400;
    cam.vpy = cam.H * s.upHorizon;
  } else {
    cam.W = WIDE_SET.w, cam.H = WIDE_SET.h, cam.VW = WIDE_SET.vw, cam.VH = WIDE_SET.vh;
    cam.f = 1650;
    cam.vpy = cam.H * s.horizon;
  }
  cam.vpx = cam.W * 0.5f;
  return cam;
}

// Cuts between layers. The ground the eye sees at rest is measured as area per bin of log
// distance; each cut then lies near an even step of a measure that is half that area and half
// log distance, so that every layer carries ground that shows and none is a sliver, and the
// nearest layer holds a foreground. Within its reach a cut moves to where the least ground
// shows right behind it: just behind crests, so that layer tops are real outlines.
std::vector<float> chooseCuts(const scene& s, const camera& cam, int count, float* farOut, float* firstOut,
                              float quartilesOut[3]) {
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
  int first = -1, firstBeyond = -1;
  auto lnAt = [&](int b) { return lnNear + (lnFar - lnNear) * (b + 1.0f) / BINS; };
  float ledgesBack = 0;
  for (const ledge& l : s.ledges) ledgesBack = std::max(ledgesBack, l.zBack * 1.2f);
  for (int b = 0; b < BINS; b++) {
    area[b] /= static_cast<double>(probes) * cam.H;
    total += area[b];
    nearer[b] = total;
    if (first < 0 && area[b] > 0) first = b;
    if (firstBeyond < 0 && area[b] > 0 && std::exp(lnAt(b)) > ledgesBack) firstBeyond = b;
  }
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
  // distances that any arch spans, its spreading feet included. The near ledges that frame the
  // print stay whole in the nearest layer: no cut lies before their backs
  auto throughArch = [&](int b) {
    float z = std::exp(lnAt(b));
    for (const ledge& l : s.ledges)
      if (z < l.zBack * 1.2f) return true;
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
  // the tone stops start a little before the nearest ground behind the ledges that frame the
  // print: the ledges print in the nearest ink, and the view's own ground keeps the ramp of
  // tone, its nearest ground a step into it rather than one dark mass
  *firstOut = firstBeyond < 0 ? std::exp(lnFirst) : 0.5f * std::exp(lnAt(firstBeyond));
  // the distances within which a quarter, half and three quarters of the ground behind the
  // ledges lie, by the area the print shows of it
  double before = firstBeyond > 0 ? nearer[firstBeyond - 1] : 0;
  for (int q = 0, b = std::max(firstBeyond, 0); q < 3; q++) {
    while (b < BINS - 1 && nearer[b] - before < (q + 1) / 4.0 * (total - before)) b++;
    quartilesOut[q] = std::exp(lnAt(b));
  }
  return cuts;
}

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
