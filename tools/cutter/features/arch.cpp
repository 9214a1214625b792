// A sandstone arch: its rock as a signed distance, a thin span over its opening on buttress legs.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float ARCH_CROWN = 0.5f;      // an arch's crown, against the height left over its opening
constexpr float ARCH_BUTTRESS = 0.22f;  // how much wider an arch's legs stand at their feet
constexpr float ARCH_FACET = 20;        // m along an arch's span from one facet of its face to the next
constexpr float ARCH_CHAMFER = 0.3f;    // the chamfer along an arch's edges, of its thickness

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
  float soffit = a.openH * (1 + 0.06f * gradientNoise(w / 16 + k, 5.3f, salt::ARCH_SOFFIT) + 0.03f * gradientNoise(w / 5 + k, 6.1f, salt::ARCH_SOFFIT_FINE) -
                            0.06f * smooth01(-0.05f, 0.05f, gradientNoise(w / 30 + k, 8.2f, salt::ARCH_SOFFIT_STEPS)));
  float ou = w / a.openW + 0.05f * gradientNoise(h / 18 + k, 2.6f, salt::ARCH_OPENING), oh = h / soffit;
  float opening = (std::sqrt(ou * ou + oh * oh) - 1) * std::min(a.openW, a.openH);
  // the span and its legs: the left leg the heavier, both flaring out to their feet; a
  // squarish outline, so that the rock is thick at the shoulders and thin at the crown, which
  // is ragged
  float leg = (a.span * 0.5f - a.openW) * (w < 0 ? 1.0f : 0.6f);
  float lintel = (a.height - a.openH) * (ARCH_CROWN + 0.35f * gradientNoise(w / 22 + k, 3.4f, salt::ARCH_LINTEL) +
                                         0.12f * gradientNoise(w / 9 + k, 3.9f, salt::ARCH_LINTEL_FINE));
  float ew = a.openW + leg, eh = a.openH + lintel;
  float foot = 1 - clamp01(h / (0.45f * eh));
  ew *= 1 + ARCH_BUTTRESS * foot * foot;
  float eu = std::fabs(w) / ew, ev = std::fabs(h) / eh;
  // (raised to the power 2.5: 2 an ellipse, the higher the squarer its shoulders)
  float band = (std::pow(eu * eu * std::sqrt(eu) + ev * ev * std::sqrt(ev), 0.4f) - 1) * std::min(ew, eh) * 0.8f;
  float plane = std::max({band, -opening, -h - 30});
  // the fin it was cut from, running on beyond the lighter leg
  float tailFrom = a.openW + 0.5f * leg, tailTo = a.span * 0.5f + 0.2f * a.height;
  float tailTop = a.height * (0.5f + 0.08f * gradientNoise(u / 9 + k, 1.1f, salt::ARCH_TAIL) - 0.25f * smooth01(tailFrom, tailTo, u));
  float tail = std::max({tailFrom - u, u - tailTo, h - tailTop, -h - 30});
  plane = std::min(plane, tail);
  // its section: thinner aloft and at the crown, its faces in facets along the span
  float aloft = clamp01(h / a.height);
  float t = a.thick * (0.85f + 0.2f * facets(w, ARCH_FACET, k, salt::ARCH_THICKNESS)) * (1 - 0.35f * aloft) *
            (1 - 0.3f * smooth01(0.6f, 1.0f, aloft) * smooth01(a.openW, 0.4f * a.openW, std::fabs(w)));
  t = std::max(t, 0.3f * a.thick);
  float side = std::fabs(v - 0.12f * a.thick * facets(w, ARCH_FACET, k + 0.5f, salt::ARCH_SIDES)) - 0.5f * t;
  // a chamfer along each edge, a plane of its own between the face and the span's top or soffit
  float chamfer = 0.7071f * (plane + side + ARCH_CHAMFER * t);
  return 0.85f * std::max({plane, side, chamfer});
}
