// The near silhouettes that frame each view: a ledge of rock standing up at one side of the
// print, close to the eye, so that the drift of the eye has something dark and near to move
// against. A ledge is laid out by how it shows, in angles seen from the eye (x over distance),
// because it must frame a print of a known width: where its outline leaves the frame's side,
// how high it stands there, and where it comes down to the ground. In metres it is then a
// block with a sheer, buttressed face toward the eye and a top that falls away behind.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "features/features.h"
#include "cutter.h"
#include "noise.h"
#include "salts.h"

namespace {

// The angle above the eye line at which the ledge's crest stands, at angle a toward its side:
// rising from the ground's line at `inner` to `crest` at `outer`, its top broken into blocks.
float crestAngle(const ledge& l, float a, uint32_t seed) {
  float t = smooth01(l.inner, l.outer, a);
  // a convex shoulder rather than a straight ramp: ledges break off, they do not taper
  float shoulder = 1 - (1 - t) * (1 - t);
  float blocks = 0.6f * gradientNoise(a * 7, 1.3f, seed) + 0.25f * gradientNoise(a * 19, 2.9f, seed + salt::LEDGE_CREST_BLOCKS);
  float span = l.crest - l.foot;
  // inside its inner end the outline dives on down to the ground rather than ending in a cut
  float dive = std::max(0.0f, l.inner - a) * 8;
  return l.foot + span * shoulder + std::fabs(span) * 0.12f * blocks * t - dive;
}

}  // namespace

namespace {

// A ledge's plan at one angle from the eye: how far back it reaches, where its face stands and
// the angle of its crest, all of which depend on the angle alone. A ray through the ledge meets
// it at the same angle step after step, so the last angle's plan is kept (one a side, on each
// thread) and reused when the angle is bit for bit the same; each part is worked out only when
// first asked for.
struct ledgePlan {
  ledge l;  // the ledge it was worked out for
  uint32_t seed = 0, angleBits = 0;
  bool known = false, faceKnown = false, crestKnown = false;
  float back = 0, front = 0, crest = 0;
};

ledgePlan& planAt(const ledge& l, uint32_t seed, float a) {
  thread_local ledgePlan plans[2];
  ledgePlan& p = plans[l.side > 0 ? 1 : 0];
  const uint32_t bits = std::bit_cast<uint32_t>(a);
  if (!p.known || p.angleBits != bits || p.seed != seed || std::memcmp(&p.l, &l, sizeof(ledge)) != 0) {
    p = ledgePlan{l, seed, bits, true, false, false, 0, 0, 0};
    p.back = l.zBack * (1 + 0.15f * fbm(a * 5, 8.3f, 2, seed + salt::LEDGE_BACK));
  }
  return p;
}

}  // namespace

float ledgeAt(const ledge& l, const scene& s, float x, float z) {
  // fbm stays within [-2, 2], so the face stands at 0.8 zFront or beyond and the back at
  // 1.3 zBack or nearer (a little to spare for rounding): the ground is sampled far more
  // often outside those than inside
  if (l.side == 0 || z < l.zFront * 0.79f - 1.5f || z > l.zBack * 1.31f) return -1e9f;
  float a = l.side * (x - s.eyeX) / std::max(z, 1.0f);
  if (a < l.inner - 0.2f) return -1e9f;
  uint32_t seed = s.seed + (l.side > 0 ? salt::LEDGE_RIGHT : salt::LEDGE_LEFT);  // a ledge on either hand, each its own
  ledgePlan& plan = planAt(l, seed, a);
  const float back = plan.back;
  if (z > back) return -1e9f;
  if (!plan.faceKnown) {
    // the face toward the eye is broken into buttresses, each a plane turned its own way, so
    // that the light takes some and leaves others: a few flat tones across the rock, not one
    float u = a * 7 + 0.6f * fbm(a * 3, 0.7f, 2, seed + salt::LEDGE_FACE_WARP);
    float facet = std::fabs(u - std::floor(u) - 0.5f) * 2;
    plan.front = l.zFront * (1 + 0.12f * facet + 0.1f * fbm(a * 4, 3.7f, 2, seed + salt::LEDGE_FRONT));
    plan.faceKnown = true;
  }
  const float front = plan.front;
  if (z < front - 1.5f) return -1e9f;
  if (!plan.crestKnown) {
    plan.crest = crestAngle(l, a, seed);
    plan.crestKnown = true;
  }
  float top = s.eyeH + plan.crest * front;
  // behind its crest the top falls away, so that the crest is the outline the eye sees
  float fall = (z - front) * l.fall;
  float wall = smooth01(front - 1.5f, front + 1.5f, z) * smooth01(back, back - 4, z);
  return top - fall - (1 - wall) * 400;
}

float ledgesAt(const scene& s, float x, float z) {
  float h = -1e9f;
  for (const ledge& l : s.ledges) h = std::max(h, ledgeAt(l, s, x, z));
  return h;
}

float ledgesTop(const scene& s) {
  float top = -1e9f;
  for (const ledge& l : s.ledges) top = std::max(top, s.eyeH + std::fabs(l.crest) * 1.5f * l.zFront * 1.3f + 30);
  return top;
}

const ledge* ledgeHit(const scene& s, float x, float z, float h) {
  const ledge* best = nullptr;
  float top = -1e8f;
  for (const ledge& l : s.ledges) {
    float lh = ledgeAt(l, s, x, z);
    if (lh > top) top = lh, best = &l;
  }
  // the ground's fine relief may stand a little over the ledge, and the ledge its own above it
  if (!best || h > top + 2 || top < coarseGroundAt(s, x, z) - 0.01f) return nullptr;
  return best;
}

constexpr float TREAD_WIDTH = 0.03f;  // radians seen from the eye: about how deep a ledge's tread shows
constexpr float TREAD_DROP = 0.45f;   // of the face's height, how far under the lip the lower tread runs

// The rock of a near ledge as a cutter cuts it, at angles (a toward the ledge's side, e above the
// eye line) from the eye: the face below its lip and the top above it, each split into facets,
// flat planes turned their own way so that each hour's light takes some and leaves others (a few
// flat tones with crisp edges, never a grading); a few of the facets' edges and stretches of the
// lip cut as broken key lines, the cracks of the rock. f is the set's focal length, for the
// lines' width in block pixels.
ledgeFace ledgeFacet(const ledge& l, const scene& s, float a, float e, float f) {
  uint32_t seed = s.seed + (l.side > 0 ? salt::LEDGE_RIGHT : salt::LEDGE_LEFT);
  float lip = crestAngle(l, a, seed);
  // a sandstone ledge steps back in treads: one under its lip, one lower down its face, each
  // of a width that wanders along it, seen from above as a lit plane over the face's shade
  bool tread = false;
  if (s.ledgeTopPale > 0) {
    for (int k = 0; k < 2; k++) {
      float under = lip - (k == 0 ? 0 : TREAD_DROP * (lip - l.foot));
      float wide = TREAD_WIDTH * (0.5f + gradientNoise(a * 9, 4.1f + k, seed + salt::LEDGE_TREADS));
      if (e <= under && e > under - wide) tread = true;
    }
  }
  bool top = e > lip || tread;
  // facets a little wider than tall, the top's flatter still, as bedded rock breaks
  const float across = 0.13f, up = top ? 0.045f : 0.1f;
  uint32_t cells = seed + (top ? salt::LEDGE_TOP_FACETS : salt::LEDGE_FACE_FACETS);
  cellPair c = nearestCells(a / across, e / up, cells);
  auto rnd = [&](int k) { return hash01(c.i1 * 7 + k, c.j1, cells + salt::FACET_TILT); };
  float n[3];
  if (top && s.canyon) {
    // slickrock lies in level beds: its top a few nearly flat planes
    n[0] = 0.7f * (rnd(0) - 0.5f), n[1] = 1, n[2] = -0.15f - 0.4f * rnd(1);
  } else if (top) {
    // a granite crag's top is slabs tilted toward the eye, bare rock rather than meadow
    n[0] = 1.1f * (rnd(0) - 0.5f), n[1] = 0.8f, n[2] = -0.8f - 0.4f * rnd(1);
  } else {
    n[0] = 1.7f * (rnd(0) - 0.5f), n[1] = 0.45f * rnd(1) - 0.1f, n[2] = -1;
  }
  float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  ledgeFace out{};
  for (int i = 0; i < 3; i++) out.normal[i] = n[i] / len;
  // a crack along some of the facets' edges, broken along its length
  const float width = 2.2f;  // block pixels
  float edgePx = c.edge * std::sqrt(across * up) * f;
  int lo = std::min(c.i1 * 131 + c.j1, c.i2 * 131 + c.j2), hi = std::max(c.i1 * 131 + c.j1, c.i2 * 131 + c.j2);
  bool cracked = hash01(lo, hi, cells + salt::FACET_CRACK_PICK) < 0.35f;
  float broken = smooth01(-0.25f, -0.05f, gradientNoise(a * 40, e * 40, cells + salt::FACET_CRACK_BREAKS));
  if (cracked) out.crack = clamp01(width * 0.5f + 0.5f - edgePx) * broken * 0.85f;
  // the lip, where the face turns to the top, cut lighter and broken more
  float lipPx = std::fabs(e - lip) * f;
  float lipBroken = smooth01(-0.1f, 0.15f, gradientNoise(a * 25, 3.7f, seed + salt::LEDGE_LIP_BREAKS));
  out.crack = std::max(out.crack, clamp01(width * 0.5f + 0.5f - lipPx) * lipBroken * 0.7f);
  return out;
}
