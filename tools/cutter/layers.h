// What the renderer's parts share: a layer's ray hits and the trees planted on it.
#pragma once
#include <cstdint>
#include <vector>

#include "cutter.h"

constexpr int SUB = 3;                 // sub-columns per pixel column, for antialiased edges
constexpr int SHIFT_REACH = 72;        // most block pixels a layer moves sideways (drift + drag)
constexpr float DEG = 57.29578f;

// Where a ray from the eye meets the ground, for every pixel of a layer.
struct layerHits {
  int W = 0, H = 0;
  std::vector<float> z, x, h;
  std::vector<uint8_t> wet, filled;
  std::vector<float> rock;             // coverage by an arch standing in front of the ground
  std::vector<float> rockNormal;       // the arch's surface normal where it shows, 3 a pixel
  std::vector<float> top[SUB];        // continuous top of the ground per sub-column
  std::vector<uint8_t> cutTop;        // the top is the layer's far cut, not a crest
  struct edge { int c; float y, z; };
  std::vector<edge> edges;             // crests with much farther ground right behind them
};

inline float rowOf(const scene& s, const camera& cam, float h, float z) { return cam.vpy - cam.f * (h - s.eyeH) / z; }

// Fir trees and junipers as a cutter shapes them: stylised and shrinking with distance.
struct treeMarks {
  std::vector<float> veg, cover, z, shadeLeft, shadeRight;
};

treeMarks emptyTreeMarks(size_t pixels);
void plantTrees(const scene& s, const camera& cam, const layerHits& L, int y0, int rows, float zA, float zB,
                treeMarks& t);
int highestTreeRow(const scene& s, const camera& cam, const layerHits& L, float zA, float zB, int yEnd);
float forestCover(const scene& s, float x, float z, float h, float slopeDeg);
