// The series of eight views, in the order they print, with the settings of both sets.
#include "cutter.h"

// Builds the table once, on the first call, and hands every caller the same read-only rows. In
// each row the last number before the two braced lists equals the length of both, 5 for "high" and
// 7 for "arches", so a change to one means changing all three. The second field counts up from 1
// with the row's place.
const std::vector<seriesView>& series() {
  static const std::vector<seriesView> rows = {
      {"high", 1, "Dawn in the High Cirque", "dawn", "alpine", motif::high, 0, 0, 5,
       {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 1, 0},
      {"hazard", 2, "The Granite Face at Noon", "midday", "alpine", motif::hazard, 0, 0, 5,
       {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 1, 0},
      {"rim", 3, "From the Canyon Rim", "midday", "canyon", motif::rim, 0, 0, 6,
       {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, 1},
      {"valley", 4, "Cloud Shadows over the Valley", "midday", "canyon", motif::valley, 0, 0, 7,
       {2, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}, 2, 2},
      {"river", 5, "The River in the Gorge", "midday", "canyon", motif::river, 1, 0, 6,
       {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, 0, 0},
      {"castle", 6, "Castle Butte in Alpenglow", "alpenglow", "canyon", motif::castle, 0, 0, 6,
       {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 0},
      {"arches", 7, "Arches and Fins at Evening", "alpenglow", "canyon", motif::arches, 0, 0, 7,
       {0, 0, 0, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0}, 7, 4},
      {"night", 8, "Canyon Country by Night", "night", "canyon", motif::night, 0, 0, 6,
       {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 3, 2},
  };
  // Returning a reference is sound because the static rows outlive the call.
  return rows;
}
