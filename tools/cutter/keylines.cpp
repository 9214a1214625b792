// The key block: the drawing of each layer, cut as a printer's key. Its silhouette in a line that
// swells and thins with the form, heavier on the near planes and over shade, finer far off and
// never broken; inside the layer, lighter lines broken along their length: crests with farther
// ground behind them, the brows of cliffs and ledges, the outlines of near trees; and the
// outlines of arches and near ledges' rock, as silhouettes. Every line is cut as a knife cuts
// it, in short straight runs with the odd nick, never as a smooth curve. Also the hairlines of
// bare paper where a canyon's cliff meets its flats.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "blocks.h"
#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"
#include "salts.h"

namespace {

// A line's widths, in block pixels.
constexpr float NEAR_WIDTH = 6.0f;       // a silhouette's line on the view's nearest ground
constexpr float FAR_WIDTH = 2.0f;        // on its farthest
constexpr float FINEST = 1.3f;           // no silhouette's line is cut thinner, so that none breaks
constexpr float SHADED_SWELL = 0.35f;    // how much wider a line runs where the ground under it is in shade
constexpr float SWELL = 0.22f;           // how far a line swells and thins along its length, either way
constexpr float SWELL_SIZE = 45;         // block pixels: how long a swell is
constexpr float INSIDE = 0.45f;          // a line inside a form, against its silhouette's at the same depth
constexpr float TREE = 0.5f;             // a tree's outline, against a silhouette's at its depth
constexpr float FAR_LIGHTER = 0.35f;     // how much lighter a line inside a form prints at the farthest depth

// The knife.
constexpr float RUN_SHORTEST = 5;        // block pixels: the shortest straight run of a cut line
constexpr float RUN_LONGEST = 13;        // the longest
constexpr float RUN_STRAY = 0.6f;        // block pixels: how far a run may stray from the form it follows
constexpr float NICK_SHARE = 0.1f;       // the share of a line's corners where the knife slipped and nicked it
constexpr float NICK_DEPTH = 0.4f;       // how much of the line's width a nick bites away
constexpr float END_POINT = 0.3f;        // a line's width where it ends, against its width nearby

// Broken lines inside forms.
constexpr float GAP_SIZE = 60;           // block pixels: the scale of the stretches a broken line keeps and loses
constexpr float GAP_BELOW = -0.22f;      // the noise under which a broken line's run is left uncut (about a third)
constexpr float SHORTEST_PIECE = 22;     // block pixels: a piece of a broken line shorter than this would read as a dash
constexpr float SHORTEST_LINE = 18;      // block pixels: a crest's line shorter than this is not cut at all
constexpr float SHORTEST_BROW = 40;      // a cliff's brow this short is a ledge too small to draw
constexpr int NORMAL_REACH = 3;          // block pixels: how far either side an edge's lie is read from its block
constexpr float SHORTEST_TREE = 28;      // a tree's outline this short is a far tree, printed as its mass alone
constexpr float TREE_FARTHEST = 0.35f;   // the depth past which trees print as their mass alone, unoutlined

// Crests with farther ground behind them (see marchLayer's edges).
constexpr float CREST_LINK = 3.5f;       // block pixels: the most a crest point moves between neighbouring columns
constexpr float CREST_SAME = 0.12f;      // the most two linked points' distances differ, as a logarithm

struct point {
  float x, y;
};

// How a line's run is cut where it is: its width in block pixels and how strongly it prints (0:
// not at all, a gap).
struct cut {
  float width, strength;
};

// A line's width at depth tau over shade `shade` (0 lit, 1 in full shade), and how it swells
// at (x, y).
float lineWidth(float tau, float shade, float x, float y, uint32_t seed) {
  float swell = 1 + SWELL * std::clamp(1.6f * gradientNoise(x / SWELL_SIZE, y / SWELL_SIZE, seed + salt::LINE_SWELL), -1.0f, 1.0f);
  return mixf(NEAR_WIDTH, FAR_WIDTH, tau) * (1 + SHADED_SWELL * shade) * swell;
}

// Draws an antialiased run from a to b into a float image, its width and strength going from
// the first end's to the second's, taking the larger value.
void strokeRun(std::vector<float>& img, int W, int y0, int rows, point a, point b, cut ca, cut cb) {
  float r = std::max(ca.width, cb.width) * 0.5f + 1;
  int xmin = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r)));
  int xmax = std::min(W - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + r)));
  int ymin = std::max(y0, static_cast<int>(std::floor(std::min(a.y, b.y) - r)));
  int ymax = std::min(y0 + rows - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r)));
  float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  for (int y = ymin; y <= ymax; y++)
    for (int x = xmin; x <= xmax; x++) {
      float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
      float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
      float ex = px - t * dx, ey = py - t * dy;
      float d = std::sqrt(ex * ex + ey * ey);
      float v = mixf(ca.strength, cb.strength, t) * clamp01(mixf(ca.width, cb.width, t) * 0.5f + 0.5f - d);
      float& o = img[static_cast<size_t>(y - y0) * W + x];
      o = std::max(o, v);
    }
}

// A nick: a small V bitten out of one side of a line of width w at p, across the run's
// direction (ux, uy), leaving the line narrower there but never thinner than FINEST.
void nick(std::vector<float>& img, int W, int y0, int rows, point p, float ux, float uy, float side, float w) {
  float depth = std::min(NICK_DEPTH * w, w - FINEST);
  if (depth <= 0) return;
  // the V's point lies inside the line, its mouth on the line's edge
  float nx = -uy * side, ny = ux * side;
  point tip{p.x + nx * (0.5f * w - depth), p.y + ny * (0.5f * w - depth)};
  int reach = static_cast<int>(std::ceil(depth)) + 2;
  for (int y = std::max(y0, static_cast<int>(tip.y) - reach); y <= std::min(y0 + rows - 1, static_cast<int>(tip.y) + reach); y++)
    for (int x = std::max(0, static_cast<int>(tip.x) - reach); x <= std::min(W - 1, static_cast<int>(tip.x) + reach); x++) {
      float px = x + 0.5f - tip.x, py = y + 0.5f - tip.y;
      float across = px * nx + py * ny, along = std::fabs(px * ux + py * uy);
      // inside the V: past its point, within its opening as it widens, short of its mouth
      float inside = clamp01(0.5f + across - along) * clamp01(across + 0.5f) * clamp01(depth + 0.5f - across);
      float& o = img[static_cast<size_t>(y - y0) * W + x];
      o *= 1 - inside;
    }
}

// Where along a traced path (points about a pixel apart or more) the knife turns: straight runs
// of RUN_SHORTEST to RUN_LONGEST pixels, shorter where the form bends more than RUN_STRAY from a
// run. Indices into the path, its first and last among them.
std::vector<size_t> knifeCorners(const std::vector<point>& path, uint32_t seed) {
  std::vector<size_t> corners{0};
  auto strays = [&](size_t i, size_t j) {
    float dx = path[j].x - path[i].x, dy = path[j].y - path[i].y;
    float len = std::sqrt(dx * dx + dy * dy);
    float most = 0;
    for (size_t k = i + 1; k < j; k++) {
      float ex = path[k].x - path[i].x, ey = path[k].y - path[i].y;
      most = std::max(most, len > 0 ? std::fabs(ex * dy - ey * dx) / len : std::sqrt(ex * ex + ey * ey));
    }
    return most;
  };
  for (size_t i = 0; i + 1 < path.size();) {
    float want = mixf(RUN_SHORTEST, RUN_LONGEST, hash01(static_cast<int>(path[i].x), static_cast<int>(path[i].y), seed + salt::LINE_RUNS));
    size_t end = i + 1;
    float along = 0;
    for (size_t j = i + 1; j < path.size(); j++) {
      along += std::hypot(path[j].x - path[j - 1].x, path[j].y - path[j - 1].y);
      if (j > i + 1 && strays(i, j) > RUN_STRAY) break;
      end = j;
      if (along >= want) break;
    }
    corners.push_back(end);
    i = end;
  }
  return corners;
}

// Cuts one line along a traced path as a knife does: straight runs between its corners, each
// at the cut its ends are given (`at` of a point: its width and strength; a run whose middle
// has no strength is a gap). A broken line also loses runs where noise says, and every piece
// comes to a point where it ends. `side` is the side of the path a nick is bitten from (1 its
// right, -1 its left, as the path runs with y down): an outline's line is nicked on the side of
// the ground under it, never on the outline.
template <class CutAt>
void cutLine(std::vector<float>& img, int W, int y0, int rows, const std::vector<point>& path, bool broken,
             float side, uint32_t seed, CutAt&& at) {
  if (path.size() < 2) return;
  std::vector<size_t> corners = knifeCorners(path, seed);
  const size_t runs = corners.size() - 1;
  std::vector<cut> ends(corners.size());
  for (size_t k = 0; k < corners.size(); k++) ends[k] = at(path[corners[k]]);
  std::vector<uint8_t> kept(runs);
  for (size_t k = 0; k < runs; k++) {
    const point &a = path[corners[k]], &b = path[corners[k + 1]];
    point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    bool gap = broken && gradientNoise(mid.x / GAP_SIZE, mid.y / GAP_SIZE, seed + salt::LINE_GAPS) < GAP_BELOW;
    kept[k] = !gap && at(mid).strength > 0.05f;
  }
  // pieces too short to read as lines are not cut
  for (size_t k = 0; k < runs;) {
    if (!kept[k]) {
      k++;
      continue;
    }
    size_t end = k;
    float along = 0;
    for (; end < runs && kept[end]; end++)
      along += std::hypot(path[corners[end + 1]].x - path[corners[end]].x, path[corners[end + 1]].y - path[corners[end]].y);
    if (along < SHORTEST_PIECE)
      for (size_t j = k; j < end; j++) kept[j] = 0;
    k = end;
  }
  for (size_t k = 0; k < runs; k++) {
    if (!kept[k]) continue;
    cut ca = ends[k], cb = ends[k + 1];
    // a piece ends in a point, as the knife comes out of the wood
    if (k == 0 || !kept[k - 1]) ca.width *= END_POINT;
    if (k + 1 == runs || !kept[k + 1]) cb.width *= END_POINT;
    strokeRun(img, W, y0, rows, path[corners[k]], path[corners[k + 1]], ca, cb);
  }
  for (size_t k = 1; k < runs; k++) {
    if (!kept[k - 1] || !kept[k]) continue;
    const point& p = path[corners[k]];
    if (hash01(static_cast<int>(p.x * 3), static_cast<int>(p.y * 3), seed + salt::LINE_NICKS) >= NICK_SHARE) continue;
    const point& q = path[corners[k + 1]];
    float ux = q.x - p.x, uy = q.y - p.y, len = std::hypot(ux, uy);
    if (len > 0) nick(img, W, y0, rows, p, ux / len, uy / len, side, ends[k].width);
  }
}

// The contours of a field at `level` over a W x rows grid of pixel centres (marching squares),
// each as a path of points in the grid's own pixels, a row at y0 added. Only cells whose four
// corners `use` marks are traced.
template <class Use>
std::vector<std::vector<point>> traceContours(const std::vector<float>& f, int W, int rows, int y0, float level, Use&& use) {
  // a crossing lies on a cell edge: edge 2k runs right from pixel k, edge 2k + 1 down from it
  auto crossing = [&](int64_t e) {
    size_t k = static_cast<size_t>(e / 2);
    size_t n = e % 2 ? k + W : k + 1;
    float t = std::clamp((level - f[k]) / (f[n] - f[k]), 0.0f, 1.0f);
    float x = static_cast<float>(k % W) + 0.5f, y = static_cast<float>(k / W) + 0.5f + y0;
    return e % 2 ? point{x, y + t} : point{x + t, y};
  };
  std::vector<std::pair<int64_t, int64_t>> segments;
  for (int y = 0; y + 1 < rows; y++)
    for (int x = 0; x + 1 < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      const size_t c[4] = {k, k + 1, k + W + 1, k + W};  // clockwise from the top left
      if (!use(c[0]) || !use(c[1]) || !use(c[2]) || !use(c[3])) continue;
      int code = 0;
      for (int i = 0; i < 4; i++) code |= (f[c[i]] > level) << i;
      if (code == 0 || code == 15) continue;
      const int64_t top = 2 * static_cast<int64_t>(k), left = top + 1, right = 2 * static_cast<int64_t>(k + 1) + 1,
                    bottom = 2 * static_cast<int64_t>(k + W);
      const int64_t side[4] = {top, right, bottom, left};  // the edge after each corner, clockwise
      // each side whose two corners differ is crossed; pair the crossings around the cell, a
      // saddle by its centre's value
      std::vector<int64_t> crossed;
      for (int i = 0; i < 4; i++)
        if (((code >> i) & 1) != ((code >> ((i + 1) % 4)) & 1)) crossed.push_back(side[i]);
      if (crossed.size() == 2) {
        segments.push_back({crossed[0], crossed[1]});
      } else {
        float centre = (f[c[0]] + f[c[1]] + f[c[2]] + f[c[3]]) / 4;
        bool joinFirst = (centre > level) == ((code & 1) != 0);
        // crossed holds top, right, bottom, left in order
        if (joinFirst) {
          segments.push_back({crossed[0], crossed[1]});
          segments.push_back({crossed[2], crossed[3]});
        } else {
          segments.push_back({crossed[3], crossed[0]});
          segments.push_back({crossed[1], crossed[2]});
        }
      }
    }
  // join the segments end to end through the crossings they share
  std::unordered_map<int64_t, std::pair<int, int>> at;
  for (int i = 0; i < static_cast<int>(segments.size()); i++)
    for (int64_t e : {segments[i].first, segments[i].second}) {
      auto [it, fresh] = at.try_emplace(e, i, -1);
      if (!fresh) it->second.second = i;
    }
  auto other = [&](int64_t e, int i) {
    auto& p = at[e];
    return p.first == i ? p.second : p.first;
  };
  std::vector<uint8_t> done(segments.size(), 0);
  std::vector<std::vector<point>> paths;
  for (int start = 0; start < static_cast<int>(segments.size()); start++) {
    if (done[start]) continue;
    done[start] = 1;
    // walk one way from the segment, then the other
    auto walk = [&](int64_t from, std::vector<int64_t>& out) {
      for (int i = start;;) {
        int j = other(from, i);
        if (j < 0 || done[j]) return;
        done[j] = 1;
        from = segments[j].first == from ? segments[j].second : segments[j].first;
        out.push_back(from);
        i = j;
      }
    };
    std::vector<int64_t> forward{segments[start].first, segments[start].second}, back;
    walk(segments[start].second, forward);
    walk(segments[start].first, back);
    std::vector<point> path;
    for (size_t k = back.size(); k-- > 0;) path.push_back(crossing(back[k]));
    for (int64_t e : forward) path.push_back(crossing(e));
    paths.push_back(std::move(path));
  }
  return paths;
}

float pathLength(const std::vector<point>& path) {
  float len = 0;
  for (size_t k = 1; k < path.size(); k++) len += std::hypot(path[k].x - path[k - 1].x, path[k].y - path[k - 1].y);
  return len;
}

// The band's printed depth and shade at a point of the set, read back from its block images.
struct bandReader {
  const band& b;
  int W;
  int onlyLight;
  size_t at(point p) const {
    int x = std::clamp(static_cast<int>(p.x), 0, W - 1), y = std::clamp(static_cast<int>(p.y) - b.y0, 0, b.h - 1);
    return static_cast<size_t>(y) * W + x;
  }
  float tau(point p) const { return block::byteOf(b.img, block::TAU, at(p)) / 255.0f; }
  float shade(point p) const {
    size_t o = at(p);
    if (onlyLight >= 0) return block::byteOf(b.img, block::SHADE[onlyLight], o) / 255.0f;
    float sum = 0;
    for (const auto& c : block::SHADE) sum += block::byteOf(b.img, c, o);
    return sum / (3 * 255.0f);
  }
};

// The layer's silhouette: its top wherever that is a real outline, not where the layer is cut
// off short of ground that rises on behind it. Strong, never broken; laid just inside the
// layer, its upper edge on the outline.
void cutSilhouettes(const layerHits& L, const bandReader& band, std::vector<float>& key, uint32_t seed) {
  const int W = L.W;
  const std::vector<float>& top = L.top[SUB / 2];
  auto outline = [&](int c) { return !L.cutTop[c] && top[c] < L.H; };
  auto at = [&](point p) {
    point under{p.x, p.y + 2};
    float w = std::max(FINEST, lineWidth(band.tau(under), band.shade(under), p.x, p.y, seed));
    return cut{w, 1};
  };
  for (int c = 0; c < W;) {
    if (!outline(c)) {
      c++;
      continue;
    }
    std::vector<point> path;
    for (; c < W && outline(c); c++) path.push_back({c + 0.5f, top[c]});
    for (point& p : path) p.y += 0.4f * at(p).width;
    cutLine(key, W, band.b.y0, band.b.h, path, false, 1, seed, at);
  }
}

// Crests inside the layer with much farther ground behind them: crest points of neighbouring
// columns linked into lines, cut lighter the less they stand out and broken where they stand out
// little; single specks and short lines are dropped.
void cutCrests(const layerHits& L, const bandReader& band, std::vector<float>& key, uint32_t seed) {
  const int W = L.W;
  std::vector<std::vector<int>> byColumn(W);
  for (int i = 0; i < static_cast<int>(L.edges.size()); i++) byColumn[L.edges[i].c].push_back(i);
  std::vector<int> next(L.edges.size(), -1), prev(L.edges.size(), -1);
  for (int c = 0; c + 1 < W; c++)
    for (int i : byColumn[c]) {
      int best = -1;
      float bestDy = CREST_LINK;
      for (int j : byColumn[c + 1]) {
        float dy = std::fabs(L.edges[i].y - L.edges[j].y);
        if (prev[j] < 0 && dy < bestDy && std::fabs(std::log(L.edges[i].z / L.edges[j].z)) < CREST_SAME) {
          bestDy = dy;
          best = j;
        }
      }
      if (best >= 0) {
        next[i] = best;
        prev[best] = i;
      }
    }
  for (size_t start = 0; start < L.edges.size(); start++) {
    if (prev[start] >= 0 || next[start] < 0) continue;
    std::vector<point> path;
    std::vector<float> jump;
    for (int k = static_cast<int>(start); k >= 0; k = next[k]) {
      path.push_back({L.edges[k].c + 0.5f, L.edges[k].y});
      jump.push_back(L.edges[k].jump);
    }
    if (pathLength(path) < SHORTEST_LINE) continue;
    float standsOut = smooth01(1.25f, 2.2f, jump[jump.size() / 2]);
    auto at = [&](point p) {
      point under{p.x, p.y + 2};
      float tau = band.tau(under), w = lineWidth(tau, band.shade(under), p.x, p.y, seed) * mixf(INSIDE, 1, standsOut);
      return cut{std::max(w, FINEST * mixf(0.7f, 1, standsOut)), mixf(0.6f, 1, standsOut) * (1 - FAR_LIGHTER * tau)};
    };
    for (point& p : path) p.y += 0.4f * at(p).width;
    // a crest that stands out well is a silhouette against what lies behind, and never breaks
    cutLine(key, W, band.b.y0, band.b.h, path, standsOut < 0.5f, 1, seed, at);
  }
}

// How much of a band's field f lies below point p rather than above it: from 1, where f rises
// straight down the print from p, to -1 where it rises straight up; 0 across its slope or where
// it is level. Read NORMAL_REACH pixels either side.
float below(const std::vector<float>& f, const bandReader& band, point p) {
  const int R = NORMAL_REACH, W = band.W;
  int x = std::clamp(static_cast<int>(p.x), R, W - 1 - R), y = std::clamp(static_cast<int>(p.y) - band.b.y0, R, band.b.h - 1 - R);
  size_t o = static_cast<size_t>(y) * W + x, down = static_cast<size_t>(R) * W;
  float gx = f[o + R] - f[o - R], gy = f[o + down] - f[o - down];
  float g = std::hypot(gx, gy);
  return g > 0 ? gy / g : 0;
}

// The brows of cliffs and ledges: where the cliff block starts below a line of lesser slope,
// the edge a printer draws; lighter where the edge runs upright, none where the cliff ends at its
// foot. Lines inside forms: fine and broken.
void cutBrows(const std::vector<float>& cliff, const std::vector<float>& cover, const bandReader& band,
              std::vector<float>& key, uint32_t seed) {
  const int W = band.W, rows = band.b.h, y0 = band.b.y0;
  auto ground = [&](size_t o) { return cover[o] > 0.99f; };
  for (const auto& path : traceContours(cliff, W, rows, y0, 0.5f, ground)) {
    if (pathLength(path) < SHORTEST_BROW) continue;
    auto at = [&](point p) {
      // the cliff lies below the edge: its brow
      float brow = smooth01(-0.3f, 0.6f, below(cliff, band, p)), tau = band.tau(p);
      return cut{std::max(1.0f, lineWidth(tau, band.shade(p), p.x, p.y, seed) * INSIDE), brow * (1 - FAR_LIGHTER * tau)};
    };
    cutLine(key, W, y0, rows, path, true, 1, seed, at);
  }
}

// The outlines of trees near enough to be drawn tree by tree: their crowns, trunks and limbs
// against what stands behind them, unbroken; not where a tree meets the ground it stands on
// (nor a tier's level underside), which would draw it as a cut-out.
void cutTreeOutlines(const treeMarks& trees, const bandReader& band, std::vector<float>& key, uint32_t seed) {
  const int W = band.W, rows = band.b.h, y0 = band.b.y0;
  auto any = [](size_t) { return true; };
  for (const auto& path : traceContours(trees.cover, W, rows, y0, 0.5f, any)) {
    if (pathLength(path) < SHORTEST_TREE) continue;
    auto at = [&](point p) {
      float tau = band.tau(p), foot = smooth01(-0.95f, -0.8f, below(trees.cover, band, p));
      return cut{std::max(1.0f, lineWidth(tau, 0.5f, p.x, p.y, seed) * TREE), 0.9f * smooth01(TREE_FARTHEST, 0.6f * TREE_FARTHEST, tau) * foot};
    };
    cutLine(key, W, y0, rows, path, false, 1, seed, at);
  }
}

// The outlines of arches and near ledges' rock where what lies beside it is sky or farther
// ground: silhouettes, cut as the layer's own are, unbroken and laid just inside the rock (over
// the even hairline outlineRock gives them).
void cutRockOutlines(const layerHits& L, const bandReader& band, std::vector<float>& key, uint32_t seed) {
  const int W = L.W, rows = band.b.h, y0 = band.b.y0;
  const size_t first = static_cast<size_t>(y0) * W;
  std::vector<float> rock(L.rock.begin() + first, L.rock.begin() + first + static_cast<size_t>(W) * rows);
  auto any = [](size_t) { return true; };
  // the point d pixels from p along the rock's rise, as the set's pixel index
  auto step = [&](point p, float d) {
    int x = std::clamp(static_cast<int>(p.x), 1, W - 2), y = std::clamp(static_cast<int>(p.y), y0 + 1, y0 + rows - 2);
    size_t o = static_cast<size_t>(y) * W + x;
    float gx = L.rock[o + 1] - L.rock[o - 1], gy = L.rock[o + W] - L.rock[o - W], g = std::hypot(gx, gy);
    if (g <= 0) return o;
    int sx = std::clamp(static_cast<int>(p.x + d * gx / g), 0, W - 1), sy = std::clamp(static_cast<int>(p.y + d * gy / g), 0, L.H - 1);
    return static_cast<size_t>(sy) * W + sx;
  };
  for (auto path : traceContours(rock, W, rows, y0, 0.5f, any)) {
    if (pathLength(path) < SHORTEST_LINE) continue;
    auto at = [&](point p) {
      size_t inside = step(p, 2), outside = step(p, -2);
      bool apart = !L.filled[outside] || (L.rock[outside] < 0.5f && L.z[outside] > L.z[inside] * 1.1f);
      float w = std::max(FINEST, lineWidth(band.tau(p), band.shade(p), p.x, p.y, seed));
      return cut{w, apart ? 1.0f : 0.0f};
    };
    for (point& p : path) {
      size_t in = step(p, 0.4f * at(p).width);
      p = {static_cast<float>(in % W) + 0.5f, static_cast<float>(in / W) + 0.5f};
    }
    cutLine(key, W, y0, rows, path, false, 1, seed, at);
  }
}

}  // namespace

void cutKeyBlock(band& b, const scene& s, const layerHits& L, const std::vector<float>& cliff, const treeMarks& trees) {
  const int W = L.W;
  const size_t pixels = static_cast<size_t>(W) * b.h;
  bandReader reader{b, W, s.onlyLight};
  std::vector<float> cover(pixels), ground(pixels, 0), trunks(pixels, 0);
  for (size_t o = 0; o < pixels; o++) cover[o] = block::byteOf(b.img, block::COVERAGE, o) / 255.0f;
  cutSilhouettes(L, reader, ground, s.seed + salt::KEY_SILHOUETTES);
  cutCrests(L, reader, ground, s.seed + salt::KEY_CRESTS);
  cutBrows(cliff, cover, reader, ground, s.seed + salt::KEY_BROWS);
  if (!L.rock.empty()) cutRockOutlines(L, reader, ground, s.seed + salt::KEY_ROCK);
  if (!trees.cover.empty()) cutTreeOutlines(trees, reader, trunks, s.seed + salt::KEY_TREES);
  for (size_t o = 0; o < pixels; o++) {
    float tree = trees.cover.empty() ? 0 : trees.cover[o];
    float line = std::max(s.alpine.treesHideKeys ? ground[o] * (1 - tree) : ground[o], trunks[o]);
    uint8_t& k = block::byteOf(b.img, block::KEY, o);
    k = std::max(k, keyByte(line));
  }
}

// The key outlines an arch wherever what lies beside it is not the same rock, `reach` block
// pixels wide.
void outlineRock(const layerHits& L, int y0, int rows, int reach, std::vector<float>& key) {
  if (L.rock.empty()) return;
  const int W = L.W;
  for (int y = std::max(y0, reach); y < std::min(y0 + rows, L.H - reach); y++)
    for (int x = reach; x < W - reach; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (L.rock[k] < 0.5f) continue;
      float strength = 0;
      for (int d = 1; d <= reach; d++) {
        const size_t near[4] = {k - d, k + d, k - static_cast<size_t>(d) * W, k + static_cast<size_t>(d) * W};
        for (size_t n : near)
          if (L.rock[n] < 0.5f && (!L.filled[n] || L.z[n] > L.z[k] * 1.1f)) strength = std::max(strength, d < reach ? 1.0f : 0.55f);
      }
      float& o = key[static_cast<size_t>(y - y0) * W + x];
      o = std::max(o, strength);
    }
}

// A hairline of bare paper where the cliff block meets the flat below or above it, as where
// two blocks of a white-line print do not quite meet; never across a key line, never on the
// nearest ground, and only along a run long enough to read as a line, not as a row of dashes.
void cutHairlines(band& b, int W) {
  using namespace block;
  constexpr uint8_t HAIRLINE = 48;
  constexpr int SHORTEST = 14;  // block pixels
  std::vector<uint8_t> mark(static_cast<size_t>(W) * b.h, 0);
  for (int r = 1; r < b.h; r++)
    for (int c = 1; c + 1 < W; c++) {
      size_t o = static_cast<size_t>(r) * W + c, up = o - W;
      if (byteOf(b.img, KEY, o) != KEY_NEUTRAL || byteOf(b.img, COVERAGE, o) < 252) continue;
      // not on the nearest ground, printed darkest: there bare paper reads as a scratch
      if (byteOf(b.img, TAU, o) < NEAREST_TAU) continue;
      auto cliff = [&](size_t p) { return byteOf(b.img, CLIFF, p) >= 128; };
      bool edge = cliff(o) != cliff(up);
      bool along = cliff(o - 1) != cliff(up - 1) || cliff(o + 1) != cliff(up + 1);
      mark[o] = edge && along;
    }
  // a run may step a row up or down as the edge slopes
  for (int r = 1; r + 1 < b.h; r++)
    for (int c = 1; c + 1 < W;) {
      if (!mark[static_cast<size_t>(r) * W + c]) {
        c++;
        continue;
      }
      int end = c, row = r;
      while (end + 1 < W) {
        int next = -1;
        for (int d : {0, -1, 1})
          if (row + d >= 0 && row + d < b.h && mark[static_cast<size_t>(row + d) * W + end + 1]) {
            next = row + d;
            break;
          }
        if (next < 0) break;
        row = next;
        end++;
      }
      if (end - c + 1 >= SHORTEST) {
        row = r;
        for (int x = c; x <= end; x++) {
          for (int d : {0, -1, 1})
            if (row + d >= 0 && row + d < b.h && mark[static_cast<size_t>(row + d) * W + x]) {
              row += d;
              break;
            }
          byteOf(b.img, KEY, static_cast<size_t>(row) * W + x) = HAIRLINE;
        }
      }
      c = end + 1;
    }
}
