// What the shipped views document must hold: the series of eight views in both sets and the
// palettes of both ink families at the four hours. Written out by hand as plain tables, apart
// from the cutter that writes the document, so that the two can check each other.
#pragma once

namespace shipped {

// The set areas and prints, in block pixels.
struct setShape {
  const char* name;
  int w, h;    // size
  int vw, vh;  // print
};
inline constexpr setShape sets[] = {
    {"wide", 1920, 1200, 1760, 1100},
    {"up", 1160, 2200, 1040, 2080},
};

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
    {4, "valley", "midday", "canyon", 0, .8, 0, 7, "2000000", "2000000", 2, 2},
    {5, "river", "midday", "canyon", 1, 0, 0, 6, "111111", "111111", 0, 0},
    {6, "castle", "alpenglow", "canyon", 0, 0, 0, 6, "100000", "000000", 0, 0},
    {7, "arches", "alpenglow", "canyon", 0, 0, 0, 7, "0001110", "0001100", 7, 4},
    {8, "night", "night", "canyon", 0, 0, 0, 6, "000000", "000000", 3, 2},
};

// The cloud band: the farthest layer of `valley` in both sets.
inline constexpr const char* cloudView = "valley";
inline constexpr double cloudDepth = 400000;
inline constexpr double cloudDriftWide = 16, cloudDriftUp = 10;

inline constexpr double mist[3] = {.16, .02, .6};

// Every stored image together stays within the size of the tree the series first shipped in.
inline constexpr long long blockBudget = 11030859;

inline constexpr const char* families[] = {"canyon", "alpine"};
inline constexpr const char* hours[] = {"dawn", "midday", "alpenglow", "night"};

// The single inks and numbers of an hour, shared by both families (but `deep` at midday).
struct skyStop {
  double at;
  const char* colour;
};
struct hourInks {
  const char* hour;
  skyStop sky[4];
  const char *snow, *snowshade, *water, *mist;
  double mistO;
  const char *deepCanyon, *deepAlpine;
  double deepO;
  const char* cut;
  double stars;
  const char* paper;
};
inline constexpr hourInks hourTable[] = {
    {"dawn",
     {{0, "#A8BBC7"}, {.3, "#E3E1CC"}, {.62, "#F8E0B2"}, {.82, "#F3B27C"}},
     "#F3DFC8", "#ABADCD", "#8FA6A8", "#F8DBAE", .6, "#140F22", "#140F22", .55, "dawn", 0, "#F5E6C6"},
    {"midday",
     {{0, "#A9C0C8"}, {.3, "#DDE4DA"}, {.62, "#F4EDDD"}, {.82, "#EDD9CF"}},
     "#F8F3E9", "#B9C8DF", "#6E9C8C", "#F4EDDD", .45, "#1C1822", "#141C1A", .5, "noon", 0, "#F4EDDD"},
    {"alpenglow",
     {{0, "#A9A5C4"}, {.3, "#F3DCCF"}, {.62, "#F5BCA6"}, {.82, "#A7ABC8"}},
     "#FFF1E4", "#BDBBDD", "#7FA08E", "#F5C4B2", .5, "#1E1026", "#1E1026", .55, "dusk", 0, "#F8E4D4"},
    {"night",
     {{0, "#0D1830"}, {.34, "#162645"}, {.64, "#22375C"}, {.82, "#3D577C"}},
     "#CFDBEB", "#7E93B9", "#35507A", "#4A6590", .4, "#06070F", "#06070F", .55, "noon", 1, "#3A5378"},
};

inline constexpr double shadeO = 1;

// The depth ramps, farthest colour first; family "both" serves canyon and alpine alike.
struct rampRow {
  const char* hour;
  const char* ramp;
  const char* family;
  const char* colours[5];
};
inline constexpr rampRow ramps[] = {
    {"dawn", "shade", "both", {"#7A7EA6", "#5A5E88", "#4E4A70", "#3A3050", "#161022"}},
    {"dawn", "key", "both", {"#5E6090", "#44466E", "#3E2E50", "#221A36", "#0E0A18"}},
    {"dawn", "flat", "canyon", {"#A9A9C6", "#8C8EB0", "#B99A9C", "#A8807C", "#2E2238"}},
    {"dawn", "flat", "alpine", {"#A9A9C6", "#8C8EB0", "#7C7EA6", "#62648C", "#262238"}},
    {"dawn", "talus", "canyon", {"#9A9DBE", "#7C80A6", "#9C7E8C", "#8A6670", "#261C30"}},
    {"dawn", "talus", "alpine", {"#C0BCD2", "#A9A8C6", "#9A9ABC", "#8284A8", "#3A3650"}},
    {"dawn", "cliff", "canyon", {"#8B8EB2", "#6E7299", "#8A6A82", "#74506A", "#1E162A"}},
    {"dawn", "cliff", "alpine", {"#8B8EB2", "#6E7299", "#5E628A", "#4A4C72", "#1E162A"}},
    {"dawn", "veg", "canyon", {"#7478A0", "#565A84", "#444A66", "#2E3448", "#12141E"}},
    {"dawn", "veg", "alpine", {"#7478A0", "#565A84", "#444A70", "#2E3452", "#10121C"}},
    {"midday", "shade", "both", {"#6F88AE", "#4F6185", "#6C5A7E", "#523A52", "#1E1A26"}},
    {"midday", "key", "both", {"#8E7A90", "#6E6078", "#A8545A", "#5A2C38", "#141018"}},
    {"midday", "flat", "canyon", {"#CBD3DA", "#B4BEC8", "#EDD2BE", "#E6B799", "#66524E"}},
    {"midday", "flat", "alpine", {"#CBD3DA", "#B4BEC8", "#D3CFA6", "#D9B45C", "#3E4A40"}},
    {"midday", "talus", "canyon", {"#B4C0CE", "#99A7B8", "#DFB096", "#D49474", "#4E3C40"}},
    {"midday", "talus", "alpine", {"#D9DCE0", "#C4CACF", "#D8D2C0", "#C9BFA2", "#3A3E34"}},
    {"midday", "cliff", "canyon", {"#9DADC2", "#8291A6", "#D08E76", "#C2714F", "#382A32"}},
    {"midday", "cliff", "alpine", {"#9DADC2", "#8291A6", "#8E8F9A", "#6E6A70", "#2A2A30"}},
    {"midday", "veg", "canyon", {"#7C92A6", "#5E7488", "#5A6E64", "#3C5046", "#18241E"}},
    {"midday", "veg", "alpine", {"#7C92A6", "#5E7488", "#4E6A60", "#34503E", "#16241C"}},
    {"alpenglow", "shade", "both", {"#9D97C4", "#746C9F", "#6A4F86", "#4E3156", "#1E1228"}},
    {"alpenglow", "key", "both", {"#C0606C", "#9A4458", "#7A2F3A", "#4A1C2C", "#160C1A"}},
    {"alpenglow", "flat", "canyon", {"#F7CDB7", "#EDBBA6", "#F3BD98", "#EBA677", "#5B3340"}},
    {"alpenglow", "flat", "alpine", {"#F7CDB7", "#EDBBA6", "#E2A68C", "#C98A6C", "#3A2A36"}},
    {"alpenglow", "talus", "canyon", {"#F1B8A2", "#DC9B8D", "#E59368", "#D67A4C", "#45222F"}},
    {"alpenglow", "talus", "alpine", {"#F6D2C0", "#EFC2B0", "#EDBBA0", "#DDA283", "#4C3440"}},
    {"alpenglow", "cliff", "canyon", {"#EC9F86", "#CF8377", "#D8693C", "#C4552E", "#33182A"}},
    {"alpenglow", "cliff", "alpine", {"#EC9F86", "#CF8377", "#B8695A", "#96504A", "#2A1826"}},
    {"alpenglow", "veg", "canyon", {"#9A86AE", "#7A6A98", "#5A5A72", "#3E4650", "#1A2226"}},
    {"alpenglow", "veg", "alpine", {"#8E86B4", "#6C6596", "#565078", "#3A3A56", "#16161F"}},
    {"night", "shade", "both", {"#2B3D63", "#1E2B4A", "#18203A", "#141830", "#0A0A16"}},
    {"night", "key", "both", {"#1A2743", "#131C33", "#0E1426", "#0A0E1C", "#05060C"}},
    {"night", "flat", "both", {"#566D96", "#44597F", "#40537A", "#374670", "#161A30"}},
    {"night", "talus", "both", {"#4C6289", "#3A4E74", "#344468", "#2C3858", "#111122"}},
    {"night", "cliff", "both", {"#44597F", "#324467", "#263352", "#222744", "#0F0F1E"}},
    {"night", "veg", "both", {"#34486C", "#283858", "#1E2A44", "#182036", "#0A0C16"}},
};

inline constexpr const char* rampNames[] = {"flat", "talus", "cliff", "shade", "veg", "key"};

}  // namespace shipped
