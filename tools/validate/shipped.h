// What the shipped views document must hold: the series of eight views in both sets, written
// out by hand as a plain table apart from the cutter that writes the document, so that the two
// check each other. What the cutter and the page share with the validator has one home in the
// cutter, included or linked here: the sets' shapes (sets.h), the block images' channels
// (blocks.h) and the palettes (palettes.cpp).
#pragma once

#include "blocks.h"
#include "palettes.h"
#include "sets.h"

namespace shipped {

using ::setShape;
inline constexpr setShape sets[] = {WIDE_SET, UP_SET};

// One view of the series, both sets. Water codes run far to near, one digit a layer.
struct seriesView {
  int n;
  const char* id;  // the wide id; the up twin adds "-up"
  const char* hour;
  const char* inks;
  double fxWater, fxCloud, fxSnow;
  int layers;
  const char* waterWide;
  const char* waterUp;
  int peaksWide, peaksUp;
};
inline constexpr seriesView series[] = {
    {1, "high", "dawn", "alpine", 0, 0, 0, 5, "00000", "00000", 1, 0},
    {2, "hazard", "midday", "alpine", 0, 0, 0, 5, "00000", "00000", 1, 0},
    {3, "rim", "midday", "canyon", 0, 0, 0, 6, "000000", "000000", 2, 1},
    {4, "valley", "midday", "canyon", 0, 0, 0, 7, "2000000", "2000000", 2, 2},
    {5, "river", "midday", "canyon", 1, 0, 0, 6, "111111", "111111", 0, 0},
    {6, "castle", "alpenglow", "canyon", 0, 0, 0, 6, "100000", "000000", 0, 0},
    {7, "arches", "alpenglow", "canyon", 0, 0, 0, 7, "0001110", "0001100", 7, 4},
    {8, "night", "night", "canyon", 0, 0, 0, 6, "000000", "000000", 3, 2},
};

// The cloud band: the farthest layer of `valley` in both sets.
inline constexpr const char* cloudView = "valley";
inline constexpr double cloudDepth = 400000;
inline constexpr double cloudDriftWide = 0, cloudDriftUp = 0;

inline constexpr double mist[3] = {.16, .02, .6};

// Every stored image together stays within the size of the tree the series first shipped in.
inline constexpr long long blockBudget = 11030859;

}  // namespace shipped
