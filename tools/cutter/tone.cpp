// The tone stops of a view (the distances its ramp of depth stands for) and the depth printed
// for a distance.
#include <algorithm>
#include <cmath>

#include "layers.h"
#include "noise.h"

// The tone stops between the first and the farthest stand halfway between an even step in
// the distance's logarithm and the quartiles of the ground's area: where the print's ground
// crowds into a short reach of distance (a canyon seen across from its rim), the ramp of tone
// spreads over that reach, and its nearer walls print in the strong inks rather than all in
// the pale ones of the far distance.
void placeToneStops(float zFirst, float zFar, const float quartiles[3], float tone[5]) {
  float span = std::log(zFar / zFirst);
  for (int i = 0; i < 5; i++) {
    float even = i / 4.0f;
    float byArea = i == 0 || i == 4 ? even : clamp01(std::log(quartiles[i - 1] / zFirst) / span);
    tone[i] = std::round(zFirst * std::exp(span * 0.5f * (even + byArea)));
    if (i > 0) tone[i] = std::max(tone[i], tone[i - 1] + 1);
  }
}

// Between two tone stops the distance runs geometrically, as the page reads it.
float tauOf(float z, const float tone[5]) {
  if (z <= tone[0]) return 0;
  int j = 0;
  while (j < 3 && z > tone[j + 1]) j++;
  return std::min(1.0f, (j + std::log(z / tone[j]) / std::log(tone[j + 1] / tone[j])) / 4);
}
