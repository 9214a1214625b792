// Cutting a view into layers: every layer is marched on its own (march.cpp), then its ground
// becomes the channels of its block images: inks and shade (inks.cpp), key lines
// (keylines.cpp), the trees planted on it (trees.cpp). The camera, the cuts and the named
// summits are in framing.cpp, the clouds' block in clouds.cpp.
#include <algorithm>
#include <cmath>

#include "blocks.h"
#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"
#include "palettes.h"
#include "salts.h"
#include "surface.h"

namespace {

constexpr float NEAR_MARGIN = 0.8f;  // a layer starts this fraction of the way to its cut
constexpr float FAR_WALLS = 2500;    // m: canyon ground beyond this is cut in large planes only
constexpr float FAR_STEP = 0.04f;    // the steps of tau the far walls' distance is cut in
constexpr int FAR_SOFTEN = 4;        // pixels: how far their depth is softened before it is cut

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

// The far walls' depth in flat steps (see cutDistanceTones): graded over every gully and
// buttress, the distance ramp printed them as soft upright strips, which a printer would cut as
// planes. The ground's pixels only; the sky's stay as they are.
void cutFarDistance(band& b, const shadeFields& fields, float tauLow, float tauHigh) {
  const size_t pixels = fields.z.size();
  std::vector<float> tau(pixels);
  std::vector<uint8_t> ground(pixels);
  for (size_t o = 0; o < pixels; o++) {
    tau[o] = block::byteOf(b.img, block::TAU, o) / 255.0f;
    ground[o] = fields.z[o] < 1e9f;
  }
  cutDistanceTones(tau, fields.z, ground, static_cast<int>(pixels / b.h), b.h, FAR_SOFTEN, FAR_STEP, tauLow, tauHigh);
  for (size_t o = 0; o < pixels; o++)
    if (ground[o]) block::byteOf(b.img, block::TAU, o) = tauByte(tau[o]);
}

// The sage's bands on a plain cut as one flat tone of the veg block with clean edges.
void cutSageBands(std::vector<float>& veg, const shadeFields& f, int W, int rows, float tone) {
  for (float& v : veg) v /= tone;
  cutCleanShapes(veg, f.z, f.toned, W, rows, 1, 0);
  for (float& v : veg) v *= tone;
}

// The shade channel a view's hour prints: its palette's cut, as 0 dawn, 1 noon, 2 dusk.
int printedLight(const seriesView& v) {
  const std::string cut = palettes()[v.inks][v.hour]["cut"];
  return cut == "dawn" ? 0 : cut == "noon" ? 1 : 2;
}

band cutGroundLayer(const scene& s, const camera& cam, const layerHits& L, float zA, float zB, const float tone[5],
                    int waterCode, int yEnd, const lights& sun, int light) {
  band b;
  const int W = cam.W;
  float highest = cam.H;
  for (const auto& t : L.top)
    for (float y : t) highest = std::min(highest, y);
  for (size_t k = 0; k < L.rock.size(); k++)
    if (L.rock[k] > 0) highest = std::min(highest, static_cast<float>(k / W));
  const bool planted = waterCode != 1 || s.canyon;
  // Tree tips stand above the ground's outline; the band starts above the highest of them, or
  // the tips would be cut off flat along the band's first row. They are planted once over all
  // the rows the band may hold, and kept for the band's own rows.
  const int plantedRows = yEnd;
  treeMarks trees = emptyTreeMarks(planted ? static_cast<size_t>(W) * plantedRows : 0);
  if (planted) {
    plantTrees(s, cam, L, 0, plantedRows, zA, zB, trees);
    highest = std::min(highest, static_cast<float>(firstTreeRow(trees, W)));
  }
  b.y0 = std::clamp(static_cast<int>(std::floor(highest)) - 2, 0, cam.H - 2);
  yEnd = std::max(yEnd, b.y0 + 2);
  b.h = yEnd - b.y0;
  b.water = waterCode;
  for (auto& img : b.img) img.assign(static_cast<size_t>(W) * b.h * 3, 0);
  std::vector<float> key(static_cast<size_t>(W) * b.h, 0);
  outlineRock(L, b.y0, b.h, s.rockKeyReach, key);
  for (size_t o = 0; o < key.size(); o++) key[o] = std::max(key[o], L.crack[static_cast<size_t>(b.y0) * W + o]);
  if (planted && yEnd == plantedRows) {
    keepTreeRows(trees, W, b.y0, b.h);
  } else {
    // a band pushed below the rows planted (a sliver at the set's foot) plants its own
    trees = emptyTreeMarks(key.size());
    if (planted) plantTrees(s, cam, L, b.y0, b.h, zA, zB, trees);
  }
  float tauLow = tauOf(std::max(zA, tone[0]), tone), tauHigh = tauOf(zB, tone);
  const size_t pixels = key.size();
  shadeFields fields;
  std::vector<float> shade[3], cracks(pixels, 0);
  for (int i = 0; i < 3; i++) {
    fields.lit[i].assign(pixels, 1);
    fields.cast[i].assign(pixels, -1e9f);
    shade[i].assign(pixels, 0);
  }
  fields.z.assign(pixels, 1e9f);
  fields.toned.assign(pixels, 0);
  std::vector<float> blocks[4];  // cliff, talus, snow or water, forest: before the trees stand over them
  for (auto& v : blocks) v.assign(pixels, 0);
  // the ground's own tau and its place among the meadow's tones, where it prints in them
  std::vector<float> meadowTau, meadowAt;
  std::vector<uint8_t> inMeadow;
  if (s.alpine.meadowBands) {
    meadowTau.assign(pixels, 0);
    meadowAt.assign(pixels, 0);
    inMeadow.assign(pixels, 0);
  }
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
    float cachedPlace = 0;
    int cachedRow = -1, lastFilled = firstFilled;
    for (int r = b.y0; r < yEnd; r++) {
      size_t o = static_cast<size_t>(r - b.y0) * W + c;
      if (r >= firstFilled && firstFilled >= 0 && L.filled[static_cast<size_t>(r) * W + c]) lastFilled = r;
      int src = firstFilled < 0 ? -1 : (r < firstFilled ? firstFilled : lastFilled);
      channels ch{};
      // a pixel that only a neighbouring sub-column's outline reaches has no ground of its own:
      // it takes the layer's nearest tone, never one outside the layer's range
      ch.tau = tauLow;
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
          // (a bedding line would cross an arch's leg as a straight seam, as if the leg were cut through)
          if (isRock && L.ledgeZ[k] <= 0) cached.strata = 0;
          // a near ledge's rock prints at its one distance, in flat tones
          float toneZ = L.ledgeZ[k] > 0 ? L.ledgeZ[k] : z;
          cached.tau = std::clamp(tauOf(std::max(toneZ, tone[0]), tone), tauLow, tauHigh);
          if (s.alpine.meadowBands) cachedPlace = L.ledgeZ[k] > 0 || isRock ? -1 : meadowPlace(s, L.x[k], z);
          if (!L.wet[k]) {
            float treePx = 15 * cam.f / z;
            // forest too small to plant tree by tree is a mass whose edge follows the large
            // forms: on the fine ground its treeline would marble into blotches
            float vegH = treePx < 10 ? coarseGroundAt(s, L.x[k], z) : L.h[k];
            // nearer, the firs are planted one by one; where they stand close, in a grove's
            // heart, the ground between them prints as forest too, so that the grove reads as one
            // dark mass with single trees along its edges, not a carpet of trees on meadow
            float far = smooth01(10, 8, treePx);
            float heart = forestCover(s, L.x[k], z, vegH, slope, 0.22f) * smooth01(900, 2000, z);
            cached.veg = std::max(mixf(heart, forestCover(s, L.x[k], z, vegH, slope), far), scrubCover(s, L.x[k], z, slope));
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
        size_t ks = static_cast<size_t>(src) * W + c;
        // under the moon the brow of each far wall catches the light: a pale rim a few pixels
        // deep under the layer's outline, below its key line
        if (s.moonlit && !L.wet[ks] && r >= firstFilled)
          ch.snowWater = std::max(ch.snowWater, 0.7f * smooth01(7, 4, static_cast<float>(r - firstFilled)) *
                                                    std::max(ch.cliff, ch.talus) * smooth01(1000, 2000, L.z[ks]));
        fields.z[o] = L.ledgeZ[ks] > 0 ? L.ledgeZ[ks] : L.z[ks];
        blocks[0][o] = ch.cliff;
        blocks[1][o] = ch.talus;
        blocks[2][o] = ch.snowWater;
        blocks[3][o] = ch.veg;
        fields.toned[o] = ch.toned;
        cracks[o] = ch.crack;
        for (int i = 0; i < 3; i++) {
          fields.lit[i][o] = ch.lit[i];
          fields.cast[i][o] = ch.cast[i];
          shade[i][o] = ch.shade[i];
        }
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
        // a tree prints at its own distance over the sky and over ground behind it
        if (src < 0 || r < firstFilled || trees.z[o] < fields.z[o])
          ch.tau = std::clamp(tauOf(std::max(trees.z[o], tone[0]), tone), tauLow, tauHigh);
      }
      if (s.alpine.meadowBands && src >= 0 && cachedPlace >= 0 && !(tree > 0 && ch.tau != cached.tau)) {
        inMeadow[o] = 1;
        meadowAt[o] = cachedPlace;
        meadowTau[o] = ch.tau;
      }
      ch.cov = cov;
      // a tree standing over an outline hides it, where the scene asks for that; the ground's
      // own lines (a wash's cut bank) always
      ch.key = std::max({s.alpine.treesHideKeys ? key[o] * (1 - tree) : key[o], trees.key[o], ch.key * (1 - tree)});
      putPixel(b, o, ch);
    }
  }
  // the shade in flat tones, then the trees' own shade laid over it
  // high country's shade, snowfields, rock bands and distant forest simplified into clean
  // shapes, not a marbling of every hollow of the ground: no patch smaller than a set share of
  // the print survives
  int island = s.canyon ? 0 : cam.W * cam.H / 700;
  int simplify = s.canyon ? 2 : 6;
  // far canyon walls are cut as a few large planes of shade and rock, not every gully and
  // ledge of them: at that distance their small shapes read as a busy, hazy texture
  bool farWalls = s.canyon && zA > FAR_WALLS;
  if (farWalls) {
    island = cam.W * cam.H / 2500;
    simplify = 4;
    cutFarDistance(b, fields, tauLow, tauHigh);
  } else if (s.canyon && s.steppedFrom > 0 && zA > s.steppedFrom) {
    cutFarDistance(b, fields, tauLow, tauHigh);
  }
  cutShadeTones(fields, W, b.h, simplify, island, shade);
  // nearer, the canyon's cliff and talus blocks too are cut with a clean edge where the rock
  // steepens, not graded over every riser; the wash's sand keeps its own weight
  if (!s.canyon)
    for (int i = 0; i < 4; i++) cutCleanShapes(blocks[i], fields.z, fields.toned, W, b.h, 8, island / 2, i == 3 ? 0.3f : 0, s.seed + salt::FOREST_TIPS);
  else
    for (int i = 0; i < (farWalls ? 3 : 2); i++) cutCleanShapes(blocks[i], fields.z, fields.toned, W, b.h, 1, island / 4);
  if (s.scrub.sage) cutSageBands(blocks[3], fields, W, b.h, s.scrub.cover * SAGE_TONE);
  if (s.alpine.meadowBands) {
    cutMeadowTones(meadowTau, meadowAt, fields.z, inMeadow, W, b.h, std::max(zA, tone[0]), zB, tauLow, tauHigh);
    for (size_t o = 0; o < pixels; o++)
      if (inMeadow[o]) block::byteOf(b.img, block::TAU, o) = tauByte(meadowTau[o]);
  }
  constexpr block::channel inked[3] = {block::CLIFF, block::TALUS, block::SNOW_WATER};  // blocks[0 .. 2]
  for (size_t o = 0; o < pixels; o++) {
    float tree = trees.cover[o];
    for (int i = 0; i < 3; i++) block::byteOf(b.img, inked[i], o) = level65(blocks[i][o] * (1 - tree));
    block::byteOf(b.img, block::VEG, o) = level65(tree > 0 ? std::max(blocks[3][o] * (1 - trees.wood[o]), trees.veg[o]) : blocks[3][o]);
    const float treeShade[3] = {trees.shadeLeft[o], trees.shadeTop[o], trees.shadeRight[o]};
    // (a shade channel the view's palette never prints is left blank)
    for (int i = 0; i < 3; i++)
      block::byteOf(b.img, block::SHADE[i], o) = s.onlyLight >= 0 && i != s.onlyLight ? 0 : level65(mixf(std::max(shade[i][o], cracks[o]), treeShade[i], tree));
  }
  cutKeyBlock(b, s, L, blocks[0], trees);
  // every layer's blocks their own: by the view's seed and the distances the layer is cut at
  uint32_t layerSeed = hashInts(static_cast<int32_t>(zA), static_cast<int32_t>(zB), s.seed + salt::SURFACE);
  printSurface(b, W, layerSeed, light, {tauByte(tauLow), tauByte(tauHigh)});
  if (s.canyon) cutHairlines(b, W);
  return b;
}

}  // namespace

namespace {

// Where a set is cut into layers, nearest first, how far its farthest layer reaches, and the
// print's tone stops.
struct layerPlan {
  int groundLayers = 0;
  bool clouds = false;
  std::vector<float> cuts;
  float zFar = 0;
  float tone[5] = {};
};

layerPlan planLayers(const scene& s, const camera& cam, const seriesView& v, bool upright) {
  layerPlan p;
  const std::vector<int>& codes = upright ? v.waterUp : v.waterWide;
  p.clouds = !codes.empty() && codes[0] == 2;
  p.groundLayers = v.layers - (p.clouds ? 1 : 0);
  float zFar = s.zFar, zFirst = s.zNear, quartiles[3];
  p.cuts = chooseCuts(s, cam, p.groundLayers - 1, &zFar, &zFirst, quartiles);
  p.zFar = zFar;
  // distances of the tone stops: tau 0 at the nearest ground the eye sees behind the ledges
  // that frame the print (they print in the nearest ink), 1 at the farthest,
  // so that the foreground deepens toward the print's foot rather than printing as one dark
  // mass (the upright twin prints with the same tone as the wide view). Without a ledge the
  // nearest layer is all foreground, and its tone starts inside it.
  if (s.ledges.empty()) zFirst = std::min(zFirst, p.cuts[0] * 0.8f);
  placeToneStops(zFirst, zFar, quartiles, p.tone);
  return p;
}

}  // namespace

void wideTone(const scene& s, const seriesView& v, float tone[5]) {
  layerPlan p = planLayers(s, makeCamera(s, false), v, false);
  std::copy(p.tone, p.tone + 5, tone);
}

cutView cutLayers(const scene& s, const camera& cam, const seriesView& v, bool upright, const float* sharedTone) {
  cutView out;
  const std::vector<int>& codes = upright ? v.waterUp : v.waterWide;
  layerPlan plan = planLayers(s, cam, v, upright);
  const bool clouds = plan.clouds;
  const int groundLayers = plan.groundLayers;
  const std::vector<float>& cuts = plan.cuts;
  const float zFar = plan.zFar;
  for (int i = 0; i < 5; i++) out.tone[i] = sharedTone ? sharedTone[i] : plan.tone[i];
  lights sun = sunLights();
  const int light = printedLight(v);
  std::vector<band> nearFirst;
  std::vector<float> nearerTop;
  // the near ledges stand whole in the nearest layer: a farther one starts a little short of its
  // cut, and would meet their backs again and print them as a sliver of rock along their edge
  // when the nearest layer slides; it marches the ground behind them instead
  scene behindLedges = s;
  behindLedges.ledges.clear();
  // nearest first, so that each band knows where nearer layers always cover it
  for (int index = 0; index < groundLayers; index++) {
    // ranges: nearest layer [zNear, cuts[0]], then [cuts[i-1], cuts[i]], farthest [cuts.back(), zFar]
    float lo = index == 0 ? s.zNear : cuts[index - 1];
    float hi = index == groundLayers - 1 ? zFar : cuts[index];
    float start = index == 0 ? s.zNear : std::max(s.zNear, lo * NEAR_MARGIN);
    layerHits L = marchLayer(index == 0 ? s : behindLedges, cam, start, hi, index == groundLayers - 1, lo);
    int code = codes[codes.size() - 1 - index];
    band b = cutGroundLayer(s, cam, L, lo, hi, out.tone, code, bandEnd(cam, nearerTop), sun, light);
    // the layer moves as its outline does: the median distance of its top, or of a near
    // ledge's where one stands in it, so that the framing rock moves against what lies behind
    std::vector<float> topZ, ledgeZ;
    for (int c = 0; c < cam.W; c += 4) {
      int r = std::clamp(static_cast<int>(L.top[SUB / 2][c]) + 2, 0, cam.H - 1);
      size_t kk = static_cast<size_t>(r) * cam.W + c;
      if (L.filled[kk]) topZ.push_back(L.z[kk]);
      if (L.ledgeZ[kk] > 0) ledgeZ.push_back(L.ledgeZ[kk]);
    }
    if (index == 0 && ledgeZ.size() >= 8) topZ.swap(ledgeZ);
    std::sort(topZ.begin(), topZ.end());
    b.depth = topZ.empty() ? std::sqrt(lo * hi) : topZ[topZ.size() / 2];
    b.depth = std::clamp(b.depth, lo, hi);
    if (!nearFirst.empty()) b.depth = std::max(b.depth, nearFirst.back().depth * 1.05f);
    b.depth = std::round(b.depth);
    if (nearerTop.empty()) nearerTop.assign(cam.W, static_cast<float>(cam.H));
    for (int c = 0; c < cam.W; c++) nearerTop[c] = std::min(nearerTop[c], L.top[SUB / 2][c]);
    nearFirst.push_back(std::move(b));
  }
  if (clouds) out.layers.push_back(cutCloudLayer(cam, s.seed + salt::CLOUDS, nearerTop));
  for (size_t i = nearFirst.size(); i-- > 0;) out.layers.push_back(std::move(nearFirst[i]));
  int want = upright ? v.peaksUp : v.peaksWide;
  // summits standing well apart first; where too few do, ever smaller reaches
  out.peaks = findPeaks(s, cam, want, 10, true);
  for (int reach : {4, 2, 1})
    if (static_cast<int>(out.peaks.size()) < want) out.peaks = findPeaks(s, cam, want, reach, false);
  return out;
}
