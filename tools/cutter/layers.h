// What the renderer's parts share: a layer's ray hits and the trees planted on it.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cutter.h"
#include "noise.h"

constexpr int SUB = 3;                 // sub-columns per pixel column, for antialiased edges
constexpr int SHIFT_REACH = 72;        // most block pixels a layer moves sideways (drift + drag)
constexpr float DEG = 57.29578f;
constexpr float STEP = 0.0022f;        // march step as a fraction of the distance

// Where a ray from the eye meets the ground, for every pixel of a layer.
struct layerHits {
  int W = 0, H = 0;
  std::vector<float> z, x, h;
  std::vector<uint8_t> wet, filled;
  std::vector<float> rock;             // coverage by an arch standing in front of the ground
  std::vector<float> rockNormal;       // the arch's or ledge's surface normal where it shows, 3 a pixel
  std::vector<float> ledgeZ;           // on a near ledge's rock: the one distance its tones take (else 0)
  std::vector<float> crack;            // the ledge's cracks, as key
  std::vector<float> top[SUB];        // continuous top of the ground per sub-column
  std::vector<uint8_t> cutTop;        // the top is the layer's far cut, not a crest
  struct edge { int c; float y, z, jump; };  // jump: how many times farther the ground behind is
  std::vector<edge> edges;             // crests with much farther ground right behind them
};

// Where along the tone stops a distance lies: 0 at the nearest ground the eye sees, 1 at the farthest.
float tauOf(float z, const float tone[5]);
void placeToneStops(float zFirst, float zFar, const float quartiles[3], float tone[5]);

inline float rowOf(const scene& s, const camera& cam, float h, float z) { return cam.vpy - cam.f * (h - s.eyeH) / z; }

// Fir trees and junipers as a cutter shapes them: stylised and shrinking with distance.
struct treeMarks {
  std::vector<float> veg, cover, z, shadeLeft, shadeRight;
  // under the high sun of midday, a canyon framing tree's pads shaded beneath their lit tops
  std::vector<float> shadeTop;
  std::vector<float> key;   // the outline of a framing tree, cut as key
  std::vector<float> wood;  // a framing snag's bare wood, where the ground's scrub behind it must not print
};

treeMarks emptyTreeMarks(size_t pixels);
void plantTrees(const scene& s, const camera& cam, const layerHits& L, int y0, int rows, float zA, float zB,
                treeMarks& t);
int firstTreeRow(const treeMarks& t, int W);
void keepTreeRows(treeMarks& t, int W, int from, int rows);

// Ray marching (march.cpp).
layerHits marchLayer(const scene& s, const camera& cam, float z0, float z1, bool farthest, float owns);
float hitArch(const scene& s, const camera& cam, const arch& a, float px, float py, float z0, float z1);

// Framing (framing.cpp): where a view is cut into layers, and its named summits.
std::vector<float> chooseCuts(const scene& s, const camera& cam, int count, float* farOut, float* firstOut,
                              float quartilesOut[3]);
std::vector<peakMark> findPeaks(const scene& s, const camera& cam, int want, int R, bool strict);

// Inks, light and shade (inks.cpp).
struct lights {
  float dir[3][3];  // towards the sun at dawn, noon and dusk
};

// What one pixel of a layer prints, before it is quantised into the block images' channels.
struct channels {
  float cov, tau, key, cliff, talus, snowWater, shade[3], veg, strata;
  float crack;  // a crack in the rock, cut into the shade block at every hour
  // before the shade is cut into tones: how squarely the ground faces each sun, and how far it
  // lies inside another form's shadow (above 0: in it); toned is false where shade is set outright
  float lit[3], cast[3];
  bool toned;
};

// A band's shade fields, one value a pixel, for cutting its shade into flat tones.
struct shadeFields {
  std::vector<float> lit[3], cast[3], z;
  std::vector<uint8_t> toned;
};
void cutShadeTones(shadeFields& f, int W, int rows, int simplify, int minArea, std::vector<float> shade[3]);
// Where the meadow's flat tones lie: a place along the ground, growing with distance, whose
// steps are the tones' edges; it wanders with the ground, so that the edges do too.
float meadowPlace(const scene& s, float x, float z);
// The meadow's distance in flat tones, as a cutter gives each layer of hills two: over the
// pixels marked in use, the layer's nearest tau (tauLow) nearer than the middle of its distances
// zNear .. zFar, its farthest (tauHigh) beyond, the edge between them wandering with the
// ground (meadowPlace) and antialiased over one pixel. So the tones of neighbouring layers meet
// alike over their crests, and no layer prints a tone outside its own range. Past the meadow's
// far edge tau is left as it was.
void cutMeadowTones(std::vector<float>& tau, const std::vector<float>& place, const std::vector<float>& z,
                    const std::vector<uint8_t>& use, int W, int rows, float zNear, float zFar, float tauLow,
                    float tauHigh);
void cutCleanShapes(std::vector<float>& f, const std::vector<float>& z, const std::vector<uint8_t>& use, int W,
                    int rows, int r, int minArea, float tips = 0, uint32_t seed = 0);

void cutDistanceTones(std::vector<float>& tau, const std::vector<float>& z, const std::vector<uint8_t>& use, int W,
                      int rows, int r, float step, float lo, float hi);

lights sunLights();
// The tones a plane's shade is cut in: a half tone where it turns from the light.
constexpr float HALF_TONE = 0.5f;
// How much of a pixel lies on the low side of threshold t of a field, from the field's value
// there and its change per pixel: a clean edge, antialiased over one pixel.
inline float below(float value, float t, float perPixel) {
  return clamp01(0.5f + (t - value) / std::max(perPixel, 1e-4f));
}

// The upward normal of a height function, from its slopes measured e metres either side.
template <class Height>
void normalOf(Height&& height, float x, float z, float e, float& nx, float& ny, float& nz) {
  float gx = (height(x + e, z) - height(x - e, z)) / (2 * e);
  float gz = (height(x, z + e) - height(x, z - e)) / (2 * e);
  float n = std::sqrt(gx * gx + gz * gz + 1);
  nx = -gx / n;
  ny = 1 / n;
  nz = -gz / n;
}


channels groundInks(const scene& s, const camera& cam, float z, float x, float h, bool wet, const lights& sun,
                    float* slopeOut, const float* rockNormal = nullptr);
// The depth as block image a's green byte: any of its 256 values.
uint8_t tauByte(float tau);
// The key channel's byte for a key line's strength (0 to 1), or a hairline of paper's (below 0).
uint8_t keyByte(float key);
void putPixel(band& b, size_t o, const channels& ch);

// Key lines (keylines.cpp).
// The layer's drawing (its silhouette, crests, the brows of its cliffs, its trees' outlines) cut
// into its band's key channel, once its depth and shade are cut; `cliff` is its cliff block
// before the trees stand over it.
void cutKeyBlock(band& b, const scene& s, const layerHits& L, const std::vector<float>& cliff, const treeMarks& trees);
void outlineRock(const layerHits& L, int y0, int rows, int reach, std::vector<float>& key);
void cutHairlines(band& b, int W);

// The clouds' block (clouds.cpp).
band cutCloudLayer(const camera& cam, uint32_t seed, const std::vector<float>& groundTop);
