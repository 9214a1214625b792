// Ray marching a layer: where a ray from the eye meets the ground, or an arch standing on it,
// for every pixel of the layer, with the layer's near clip pulled in front of its cut so that
// the ground a nearer layer hides is there when the eye moves.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"

namespace {

constexpr float EDGE_JUMP = 1.08f;     // a depth jump this large behind a crest is an outline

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

// The near ledges' rock, marked over the layer's hits: cut as rock, not as ground, so its tones
// come from the facets of a designed face rather than the ground's relief, all at the ledge's
// one distance (no grading from its lip back to its crest), and outlined as the arches are.
void markLedges(const scene& s, const camera& cam, layerHits& L) {
  const int W = cam.W;
  L.ledgeZ.assign(static_cast<size_t>(W) * cam.H, 0);
  L.crack.assign(L.ledgeZ.size(), 0);
  if (s.ledges.empty()) return;
  for (int y = 0; y < cam.H; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (!L.filled[k] || L.rock[k] > 0) continue;
      const ledge* l = ledgeHit(s, L.x[k], L.z[k], L.h[k]);
      if (!l) continue;
      float a = l->side * (x + 0.5f - cam.vpx) / cam.f, e = (cam.vpy - (y + 0.5f)) / cam.f;
      ledgeFace face = ledgeFacet(*l, s, a, e, cam.f);
      float cover = 0;
      for (const auto& t : L.top) cover += clamp01(y + 1 - t[x]);
      L.rock[k] = std::max(cover / SUB, 0.01f);
      for (int i = 0; i < 3; i++) L.rockNormal[k * 3 + i] = face.normal[i];
      L.ledgeZ[k] = l->zFront;
      L.crack[k] = face.crack;
    }
}

}  // namespace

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
              L.edges.push_back({c, crestY, crestZ, z / crestZ});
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
        // does the ground just beyond the cut rise above this layer's top? Only close behind
        // it: a face standing farther off behind a crest leaves the crest its outline
        for (float e : {1.01f, 1.03f, 1.07f}) {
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
  markLedges(s, cam, L);
  return L;
}
