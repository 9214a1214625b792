// The printer's palettes: two ink families, each printed at four hours of light.
// The page reads every value here; the validator checks the document against this very table.
#include "palettes.h"

#include "cutter.h"

namespace {

using Json = nlohmann::ordered_json;

// One hour's inks that do not change with the family, apart from the two deep colours. The rows of
// sharedInks fill these fields by position, and many neighbours share a type, so swapping two
// fields here without swapping them in all four rows still compiles and prints the wrong colours.
struct hourInks {
  const char* hour;
  const char* skyColours[4];
  // Paired with skyColours by index and rising within each row: dawn's second stop comes out as
  // [0.3, "#E3E1CC"].
  double skyPlaces[4];
  const char* snow;
  const char* snowshade;
  const char* water;
  const char* mist;
  double mistO;
  // The family picks one of these two, and only midday's row gives them different colours; deepO
  // serves both.
  const char* deepCanyon;
  const char* deepAlpine;
  double deepO;
  // Not always the row's own hour: midday and night both hold "noon", and alpenglow holds "dusk",
  // so this is no key for hourIndex.
  const char* cut;
  double stars;
  const char* paper;
  const char* shade[5];
  const char* key[5];
};

// What both families share at each hour; ramps run farthest colour first. The key prints in
// indigo or sumi at every hour, greyer far off, never in a warm colour: a red or maroon line on
// green or violet ground reads as a mistake, not as the drawing.
const hourInks sharedInks[4] = {
    {"dawn", {"#A8BBC7", "#E3E1CC", "#F8E0B2", "#F3B27C"}, {0, .3, .62, .82},
     "#F3DFC8", "#ABADCD", "#8FA6A8", "#F8DBAE", .6, "#140F22", "#140F22", .55, "dawn", 0, "#F5E6C6",
     {"#7A7EA6", "#5A5E88", "#4E4A70", "#3A3050", "#161022"},
     {"#5E6090", "#44466E", "#3E2E50", "#221A36", "#0E0A18"}},
    {"midday", {"#A9C0C8", "#DDE4DA", "#F4EDDD", "#EDD9CF"}, {0, .3, .62, .82},
     "#F8F3E9", "#B9C8DF", "#6E9C8C", "#F4EDDD", .45, "#1C1822", "#141C1A", .5, "noon", 0, "#F4EDDD",
     {"#6F88AE", "#4F6185", "#6C5A7E", "#523A52", "#1E1A26"},
     {"#6E7890", "#525C78", "#3A4260", "#242A40", "#12141C"}},
    {"alpenglow", {"#A9A5C4", "#F3DCCF", "#F5BCA6", "#A7ABC8"}, {0, .3, .62, .82},
     "#FFF1E4", "#BDBBDD", "#7FA08E", "#F5C4B2", .5, "#1E1026", "#1E1026", .55, "dusk", 0, "#F8E4D4",
     {"#9D97C4", "#746C9F", "#6A4F86", "#4E3156", "#1E1228"},
     {"#86789E", "#62567E", "#463A60", "#2A2040", "#140E1E"}},
    {"night", {"#0D1830", "#162645", "#22375C", "#3D577C"}, {0, .34, .64, .82},
     "#CFDBEB", "#7E93B9", "#35507A", "#4A6590", .4, "#06070F", "#06070F", .55, "noon", 1, "#3A5378",
     {"#2B3D63", "#1E2B4A", "#18203A", "#141830", "#0A0A16"},
     {"#1A2743", "#131C33", "#0E1426", "#0A0E1C", "#05060C"}},
};

// The ramps that change with both hour and family. Each row must give all five colours, since a
// shorter one would leave null pointers that ramp() still reads.
struct familyRamps {
  const char* flat[5];
  const char* talus[5];
  const char* cliff[5];
  const char* veg[5];
};

// [hour][family]: family 0 canyon, 1 alpine. At night the families print alike.
const familyRamps familyInks[4][2] = {
    {{{"#A9A9C6", "#8C8EB0", "#B99A9C", "#A8807C", "#2E2238"},
      {"#9A9DBE", "#7C80A6", "#9C7E8C", "#8A6670", "#261C30"},
      {"#8B8EB2", "#6E7299", "#8A6A82", "#74506A", "#1E162A"},
      {"#7478A0", "#565A84", "#444A66", "#2E3448", "#12141E"}},
     {{"#A9A9C6", "#8C8EB0", "#7C7EA6", "#62648C", "#262238"},
      {"#C0BCD2", "#A9A8C6", "#9A9ABC", "#8284A8", "#3A3650"},
      {"#8B8EB2", "#6E7299", "#5E628A", "#4A4C72", "#1E162A"},
      {"#7478A0", "#565A84", "#444A70", "#2E3452", "#10121C"}}},
    {{{"#CBD3DA", "#B4BEC8", "#EDD2BE", "#E6B799", "#66524E"},
      {"#B4C0CE", "#99A7B8", "#DFB096", "#D49474", "#4E3C40"},
      {"#9DADC2", "#8291A6", "#D08E76", "#C2714F", "#382A32"},
      {"#7C92A6", "#5E7488", "#5A6E64", "#3C5046", "#18241E"}},
     {{"#CBD3DA", "#B4BEC8", "#D3CFA6", "#D9B45C", "#3E4A40"},
      {"#D9DCE0", "#C4CACF", "#D8D2C0", "#C9BFA2", "#3A3E34"},
      {"#9DADC2", "#8291A6", "#8E8F9A", "#6E6A70", "#2A2A30"},
      {"#7C92A6", "#5E7488", "#4E6A60", "#34503E", "#16241C"}}},
    {{{"#F7CDB7", "#EDBBA6", "#F3BD98", "#EBA677", "#5B3340"},
      {"#F1B8A2", "#DC9B8D", "#E59368", "#D67A4C", "#45222F"},
      {"#EC9F86", "#CF8377", "#D8693C", "#C4552E", "#33182A"},
      {"#9A86AE", "#7A6A98", "#5A5A72", "#3E4650", "#1A2226"}},
     {{"#F7CDB7", "#EDBBA6", "#E2A68C", "#C98A6C", "#3A2A36"},
      {"#F6D2C0", "#EFC2B0", "#EDBBA0", "#DDA283", "#4C3440"},
      {"#EC9F86", "#CF8377", "#B8695A", "#96504A", "#2A1826"},
      {"#8E86B4", "#6C6596", "#565078", "#3A3A56", "#16161F"}}},
    {{{"#566D96", "#44597F", "#40537A", "#374670", "#161A30"},
      {"#4C6289", "#3A4E74", "#344468", "#2C3858", "#111122"},
      {"#44597F", "#324467", "#263352", "#222744", "#0F0F1E"},
      {"#34486C", "#283858", "#1E2A44", "#182036", "#0A0C16"}},
     {{"#566D96", "#44597F", "#40537A", "#374670", "#161A30"},
      {"#4C6289", "#3A4E74", "#344468", "#2C3858", "#111122"},
      {"#44597F", "#324467", "#263352", "#222744", "#0F0F1E"},
      {"#34486C", "#283858", "#1E2A44", "#182036", "#0A0C16"}}},
};

// The 5 in the parameter is not enforced, as the array arrives as a plain pointer; the loop reads
// five entries whatever is passed, so the four sky colours cannot go through here.
Json ramp(const char* const colours[5]) {
  Json out = Json::array();
  for (int i = 0; i < 5; i++) out.push_back(colours[i]);
  return out;
}

// Joins an hour's shared inks with one family's ramps. An ordered_json object keeps its keys in
// the order they are first set, so moving a line here changes the written document.
Json palette(const hourInks& s, const familyRamps& r, bool alpine) {
  Json p;
  p["sky"] = Json::array();
  for (int i = 0; i < 4; i++) p["sky"].push_back(Json::array({s.skyPlaces[i], s.skyColours[i]}));
  p["flat"] = ramp(r.flat);
  p["talus"] = ramp(r.talus);
  p["cliff"] = ramp(r.cliff);
  p["shade"] = ramp(s.shade);
  p["veg"] = ramp(r.veg);
  p["key"] = ramp(s.key);
  p["snow"] = s.snow;
  p["snowshade"] = s.snowshade;
  p["water"] = s.water;
  p["mist"] = s.mist;
  p["deep"] = alpine ? s.deepAlpine : s.deepCanyon;
  p["mistO"] = s.mistO;
  p["deepO"] = s.deepO;
  p["cut"] = s.cut;
  p["stars"] = s.stars;
  p["paper"] = s.paper;
  // The same at every hour, so it has no field in the tables.
  p["shadeO"] = 1;
  return p;
}

}  // namespace

// Turns the tables' [hour][family] round into [family][hour]: inks["alpine"]["midday"] is made
// from sharedInks[1] and familyInks[1][1]. The hours must therefore stand in the same order in
// both tables, and the names in families must follow familyInks' second index.
nlohmann::ordered_json palettes() {
  Json inks;
  const char* families[2] = {"canyon", "alpine"};
  for (int f = 0; f < 2; f++)
    for (int h = 0; h < 4; h++)
      inks[families[f]][sharedInks[h].hour] = palette(sharedInks[h], familyInks[h][f], f == 1);
  return inks;
}

// The hour's row in sharedInks, which is its row in familyInks too, found by an exact match of the
// name: "night" gives 3.
int hourIndex(const std::string& hour) {
  for (int h = 0; h < 4; h++)
    if (hour == sharedInks[h].hour) return h;
  // A name that matches no row falls back to dawn, so a caller cannot tell it from "dawn" itself.
  return 0;
}
