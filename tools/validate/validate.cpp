// divoz-validate: checks a views folder (views.json and <id>/a.webp .. d.webp) against the
// format the print page reads and against the series we ship. Prints one line per fault, naming
// the file, the view, the layer and the pixel, and exits 1 if there was any; 0 and a summary
// line otherwise.
//
//   divoz-validate web/data/views
//   divoz-validate --still still/still.jpg    the still picture: a baseline JPEG, 1600 x 1000,
//                                             three components, chroma subsampled 2 x 2
//   divoz-validate --shares web/data/views    prints the table of what each layer shows
//   divoz-validate --tones web/data/views     prints the table of graded (airbrushed) shade
//   divoz-validate --grain web/data/views     prints the table of the wood's grain in the flats
//
// What it does not judge: how the prints look. That is for the eye, through the page.
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "shipped.h"

using json = nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Reporting. Pixel faults repeat by the million when something is wrong, so each kind of fault
// in each file is printed a few times and then only counted.

static int faults = 0;
static std::map<std::string, int> repeats;  // "file: kind" -> faults seen
const int shownPerKind = 4;

static std::string say(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

static void fault(const std::string& where, const std::string& what) {
  faults++;
  std::printf("%s: %s\n", where.c_str(), what.c_str());
}

static void repeatedFault(const std::string& where, const std::string& kind, const std::string& what) {
  int seen = ++repeats[where + ": " + kind];
  if (seen <= shownPerKind) fault(where, what);
  else faults++;
}

static void summariseRepeats() {
  for (auto& [kind, seen] : repeats)
    if (seen > shownPerKind) std::printf("%s: %d more like this\n", kind.c_str(), seen - shownPerKind);
}

// ---------------------------------------------------------------------------------------------
// Keys and types.

enum kind { integer, number, string, boolean, object, array };
static const char* kindNames[] = {"an integer", "a number", "a string", "a boolean", "an object", "an array"};

static bool isKind(const json& v, kind k) {
  switch (k) {
    case integer: return v.is_number_integer();
    case number: return v.is_number();
    case string: return v.is_string();
    case boolean: return v.is_boolean();
    case object: return v.is_object();
    case array: return v.is_array();
  }
  return false;
}

struct keySpec {
  const char* key;
  kind k;
  bool required;
};

// Checks that obj holds every required key, only known keys, each of its kind. Returns false if
// anything is missing or of the wrong kind, so that the caller can stop before reading it.
static bool checkKeys(const json& obj, const std::string& where, std::initializer_list<keySpec> specs) {
  if (!obj.is_object()) {
    fault(where, "is not an object");
    return false;
  }
  bool ok = true;
  for (auto& s : specs) {
    if (!obj.contains(s.key)) {
      if (s.required) {
        fault(where, say("no key \"%s\"", s.key));
        ok = false;
      }
    } else if (!isKind(obj[s.key], s.k)) {
      fault(where, say("\"%s\" is %s, should be %s", s.key, std::string(obj[s.key].type_name()).c_str(), kindNames[s.k]));
      ok = false;
    }
  }
  for (auto& [key, value] : obj.items()) {
    bool known = false;
    for (auto& s : specs) known = known || key == s.key;
    if (!known) fault(where, say("unknown key \"%s\"", key.c_str()));
  }
  return ok;
}

// An array of n values of one kind.
static bool checkTuple(const json& v, const std::string& where, size_t n, kind k) {
  bool ok = v.is_array() && v.size() == n;
  for (size_t i = 0; ok && i < n; i++) ok = isKind(v[i], k);
  if (!ok) fault(where, say("should be %zu values, each %s", n, kindNames[k]));
  return ok;
}

static bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// ---------------------------------------------------------------------------------------------
// Palettes, compared value for value with the cutter's.

static std::string upper(std::string s) {
  for (auto& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

static bool isColour(const json& v) {
  if (!v.is_string()) return false;
  auto s = v.get<std::string>();
  return s.size() == 7 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

static void checkColour(const json& v, const std::string& where, const char* expected) {
  if (!isColour(v)) fault(where, say("%s is not a colour #RRGGBB", v.dump().c_str()));
  else if (upper(v.get<std::string>()) != expected) fault(where, say("is %s, should be %s", v.get<std::string>().c_str(), expected));
}

static void checkNumber(const json& v, const std::string& where, double expected) {
  if (!v.is_number()) fault(where, say("%s is not a number", v.dump().c_str()));
  else if (!same(v.get<double>(), expected)) fault(where, say("is %s, should be %g", v.dump().c_str(), expected));
}

// One value of a palette against the cutter's: colours alike in either case, numbers to within
// rounding, arrays value by value.
static void checkInkValue(const json& got, const std::string& where, const json& want) {
  if (want.is_array()) {
    if (!got.is_array() || got.size() != want.size()) {
      fault(where, say("should hold %zu values", want.size()));
      return;
    }
    for (size_t i = 0; i < want.size(); i++) checkInkValue(got[i], where + say("[%zu]", i), want[i]);
  } else if (want.is_number()) {
    checkNumber(got, where, want.get<double>());
  } else if (isColour(want)) {
    checkColour(got, where, upper(want.get<std::string>()).c_str());
  } else if (got != want) {
    fault(where, say("is %s, should be %s", got.dump().c_str(), want.dump().c_str()));
  }
}

static void checkPalette(const json& p, const std::string& where, const json& want) {
  if (!checkKeys(p, where, {{"sky", array, true},      {"flat", array, true},   {"talus", array, true},
                            {"cliff", array, true},    {"shade", array, true},  {"veg", array, true},
                            {"key", array, true},      {"snow", string, true},  {"snowshade", string, true},
                            {"water", string, true},   {"mist", string, true},  {"deep", string, true},
                            {"mistO", number, true},   {"deepO", number, true}, {"cut", string, true},
                            {"stars", number, true},   {"paper", string, true}, {"shadeO", number, true}}))
    return;
  for (auto& [key, value] : want.items()) checkInkValue(p[key], where + "." + key, value);
}

// The palettes must be the cutter's own (palettes.cpp, linked in), every family at every hour.
static void checkInks(const json& inks) {
  if (!inks.is_object()) return;
  const json want = json::parse(palettes().dump());
  for (auto& [family, hours] : inks.items())
    if (!want.contains(family)) fault("views.json inks", say("unknown family \"%s\"", family.c_str()));
  for (auto& [family, hours] : want.items()) {
    auto where = "views.json inks." + family;
    if (!checkKeys(inks.contains(family) ? inks[family] : json(), where,
                   {{"dawn", object, true}, {"midday", object, true}, {"alpenglow", object, true}, {"night", object, true}}))
      continue;
    for (auto& [hour, palette] : hours.items()) checkPalette(inks[family][hour], where + "." + hour, palette);
  }
}

// ---------------------------------------------------------------------------------------------
// Block images.

struct image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;  // w * h * 3
  long long bytes = 0;       // file size
  uint8_t at(int x, int y, int channel) const { return rgb[((size_t)y * w + x) * 3 + channel]; }
};

static std::vector<uint8_t> readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = (bool)in;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

static uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// Loads a block image, which must be a plain lossless WebP file: the RIFF header and one VP8L
// chunk, no extended header (which could carry alpha, a colour profile or other chunks).
// The checks below read a layer's coverage and depth from one image, block image a.
static_assert(block::COVERAGE.image == block::TAU.image, "coverage and tau share an image");

// A layer's coverage at (x, y) of block image a.
static int coverage(const image& a, int x, int y) { return a.at(x, y, block::COVERAGE.rgb); }

static bool loadImage(const std::string& path, const std::string& name, image& img) {
  bool ok;
  auto file = readFile(path, ok);
  if (!ok) {
    fault(name, "cannot be read");
    return false;
  }
  img.bytes = (long long)file.size();
  const uint8_t* p = file.data();
  if (file.size() < 20 || std::string((const char*)p, 4) != "RIFF" || std::string((const char*)p + 8, 4) != "WEBP") {
    fault(name, "is not a WebP file");
    return false;
  }
  if (le32(p + 4) + 8 != file.size()) fault(name, say("RIFF size %u does not match the file's %zu bytes", le32(p + 4) + 8, file.size()));
  std::string chunk((const char*)p + 12, 4);
  if (chunk != "VP8L") {
    fault(name, say("holds a \"%s\" chunk, should be a lone lossless \"VP8L\" chunk", chunk.c_str()));
    return false;
  }
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(p, file.size(), &features) != VP8_STATUS_OK) {
    fault(name, "has a broken WebP header");
    return false;
  }
  if (features.has_alpha) fault(name, "has an alpha channel");
  img.w = features.width;
  img.h = features.height;
  img.rgb.resize((size_t)img.w * img.h * 3);
  if (!WebPDecodeRGBInto(p, file.size(), img.rgb.data(), img.rgb.size(), img.w * 3)) {
    fault(name, "cannot be decoded");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Band layout.

struct band {
  int y0, h, ox, oy;
};

// Where the layout rule puts each band: stacked in document order in one column; where that
// would pass 4096 rows, in two columns, each band going to the shorter one (the first on a tie).
// Every band is followed by its two pad rows.
struct layout {
  std::vector<std::pair<int, int>> at;  // ox, oy per band
  int w, h;
};
const int maxRows = 4096;

static layout layOut(const std::vector<band>& bands, int W) {
  layout out;
  int stack = 0;
  for (auto& b : bands) stack += b.h + 2;
  int columns = stack > maxRows ? 2 : 1;
  int height[2] = {0, 0};
  for (auto& b : bands) {
    int c = columns == 2 && height[1] < height[0] ? 1 : 0;
    out.at.push_back({c * W, height[c]});
    height[c] += b.h + 2;
  }
  out.w = columns * W;
  out.h = std::max(height[0], height[1]);
  return out;
}

// What each atlas pixel belongs to: a layer's band, a layer's pad row, or nothing.
struct owners {
  int W, w, h;
  std::vector<int> of;  // per atlas pixel: layer index, or -1-(layer index) in a pad row, or nobody
  static constexpr int nobody = 1 << 30;
  int at(int x, int y) const { return of[(size_t)y * w + x]; }
};

static owners mapOwners(const std::vector<band>& bands, int W, int w, int h) {
  owners o{W, w, h, std::vector<int>((size_t)w * h, owners::nobody)};
  for (int k = 0; k < (int)bands.size(); k++)
    for (int r = 0; r < bands[k].h + 2; r++)
      for (int c = 0; c < W; c++) {
        int x = bands[k].ox + c, y = bands[k].oy + r;
        if (x < w && y < h) o.of[(size_t)y * w + x] = r < bands[k].h ? k : -1 - k;
      }
  return o;
}

static std::string pixelName(const owners& o, const std::vector<band>& bands, int x, int y) {
  int k = o.at(x, y);
  if (k == owners::nobody) return say("unused pixel (%d, %d)", x, y);
  if (k < 0) return say("layer %d pad row, pixel (%d, %d)", -1 - k, x, y);
  return say("layer %d at set (%d, %d), pixel (%d, %d)", k, x - bands[k].ox, bands[k].y0 + y - bands[k].oy, x, y);
}

// ---------------------------------------------------------------------------------------------
// The pixel checks of one view.

static bool isLevel(int v) { return v == 255 || v % 4 == 0; }

static const char* channelNames[] = {"red", "green", "blue"};

static void checkPixels(const std::string& id, const image imgs[4], const std::vector<band>& bands, const owners& o,
                        const std::vector<bool>& cloud, const shipped::setShape& shape) {
  const char* letters = "abcd";
  for (int i = 0; i < 4; i++) {
    const image& img = imgs[i];
    auto name = id + say("/%c.webp", letters[i]);
    for (int y = 0; y < img.h; y++)
      for (int x = 0; x < img.w; x++) {
        int k = o.at(x, y);
        for (int ch = 0; ch < 3; ch++) {
          int v = img.at(x, y, ch);
          if (k == owners::nobody && v != 0)
            repeatedFault(name, "unused", say("%s: %s is %d, should be 0", pixelName(o, bands, x, y).c_str(), channelNames[ch], v));
          else if (!(i == block::TAU.image && ch == block::TAU.rgb) && !isLevel(v))
            repeatedFault(name, say("level %d", ch),
                          say("%s: %s %d is not one of the 65 levels", pixelName(o, bands, x, y).c_str(), channelNames[ch], v));
          if (i == block::UNUSED.image && ch == block::UNUSED.rgb && v != 0)
            repeatedFault(name, "d blue", say("%s: blue is %d, should be 0", pixelName(o, bands, x, y).c_str(), v));
        }
      }
    // Pad rows repeat the band's last row.
    for (int k = 0; k < (int)bands.size(); k++) {
      auto& b = bands[k];
      int last = b.oy + b.h - 1;
      for (int pad = 1; pad <= 2; pad++)
        for (int c = 0; c < o.W; c++)
          for (int ch = 0; ch < 3; ch++)
            if (img.at(b.ox + c, last + pad, ch) != img.at(b.ox + c, last, ch))
              repeatedFault(name, say("pad %d", k),
                            say("layer %d pad row %d, pixel (%d, %d): %s %d differs from the band's last row (%d)", k, pad, b.ox + c,
                                last + pad, channelNames[ch], img.at(b.ox + c, last + pad, ch), img.at(b.ox + c, last, ch)));
    }
  }

  // tau: the cloud band is 1 throughout; elsewhere the ground of a farther layer is never nearer
  // than any covered ground of a nearer one.
  const image& a = imgs[block::TAU.image];
  auto name = id + "/a.webp";
  struct span {
    int lo = 256, hi = -1, loX = 0, loY = 0, hiX = 0, hiY = 0;
  };
  std::vector<span> spans(bands.size());
  for (int k = 0; k < (int)bands.size(); k++) {
    auto& b = bands[k];
    for (int r = 0; r < b.h; r++)
      for (int c = 0; c < o.W; c++) {
        int x = b.ox + c, y = b.oy + r, tau = a.at(x, y, block::TAU.rgb);
        if (cloud[k] && tau != 255)
          repeatedFault(name, "cloud tau", say("%s: tau %d in the cloud band, should be 255", pixelName(o, bands, x, y).c_str(), tau));
        if (coverage(a, x, y) == 0) continue;
        auto& s = spans[k];
        if (tau < s.lo) s.lo = tau, s.loX = x, s.loY = y;
        if (tau > s.hi) s.hi = tau, s.hiX = x, s.hiY = y;
      }
  }
  // Above y0 a layer has nothing, so ground on a band's first row ends in a straight cut. It
  // shows where the eye can reach: the print, widened by the default slide (30 block pixels),
  // which is more than the rise and the growth toward the vanishing point carry the view.
  const int reach = 30;
  int left = (shape.w - shape.vw) / 2 - reach, right = (shape.w + shape.vw) / 2 + reach;
  int top = (shape.h - shape.vh) / 2 - reach, bottom = (shape.h + shape.vh) / 2 + reach;
  for (int k = 0; k < (int)bands.size(); k++) {
    auto& b = bands[k];
    if (cloud[k] || b.y0 < top || b.y0 >= bottom) continue;
    for (int c = std::max(0, left); c < std::min(o.W, right); c++)
      if (coverage(a, b.ox + c, b.oy) != 0)
        repeatedFault(name, say("top %d", k), say("%s: coverage %d on the band's first row: the ground is cut off there",
                                                  pixelName(o, bands, b.ox + c, b.oy).c_str(), coverage(a, b.ox + c, b.oy)));
  }

  // Walking from the farthest layer to the nearest, keep the least tau of any farther ground.
  span farther;
  for (int k = 0; k < (int)bands.size(); k++) {
    auto& s = spans[k];
    if (s.hi < 0) {
      std::printf("%s: note: layer %d covers nothing\n", name.c_str(), k);
      continue;
    }
    if (farther.hi >= 0 && s.hi > farther.lo)
      fault(name, say("tau falls from the nearer layer to the farther: %d at %s is below %d at %s", farther.lo,
                      pixelName(o, bands, farther.loX, farther.loY).c_str(), s.hi, pixelName(o, bands, s.hiX, s.hiY).c_str()));
    if (farther.hi < 0 || s.lo < farther.lo) farther = s;
  }
}

// ---------------------------------------------------------------------------------------------
// What each layer shows. Laid nearest first over the set's area with the eye at rest, a layer
// shows the coverage that nearer layers leave over (below its band, its last row stands for
// every set row). A layer that shows next to nothing gives the eye's drift nothing to move, and
// the nearest layer, which moves most, must carry a foreground that frames the print.

const double minShare = 2, minNearest = 8;  // % of the set's area

// Per layer in document order, the % of the set's area it shows; *sky gets what none covers.
static std::vector<double> layerShares(const image& a, const std::vector<band>& bands, int W, int H, double* sky) {
  std::vector<double> shown(bands.size(), 0);
  double open = 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      double left = 1;
      for (int k = (int)bands.size() - 1; k >= 0 && left > 0; k--) {
        const band& b = bands[k];
        if (y < b.y0) continue;
        int row = std::min(y - b.y0, b.h - 1);
        double cov = coverage(a, b.ox + x, b.oy + row) / 255.0;
        shown[k] += left * cov;
        left *= 1 - cov;
      }
      open += left;
    }
  double area = (double)W * H / 100;
  for (double& s : shown) s /= area;
  if (sky) *sky = open / area;
  return shown;
}

static void checkShares(const std::string& id, const std::vector<double>& shares, const std::vector<bool>& cloud) {
  for (size_t k = 0; k < shares.size(); k++)
    if (shares[k] < minShare)
      fault(id, say("layer %zu shows %.1f %% of the set's area once nearer layers are laid; every layer needs %g %%", k,
                    shares[k], minShare));
  if (!shares.empty() && !cloud.back() && shares.back() < minNearest)
    fault(id, say("the nearest layer shows %.1f %% of the set's area; it needs %g %% as a foreground", shares.back(),
                  minNearest));
}

// ---------------------------------------------------------------------------------------------
// Cut tones or airbrush. A cutter shades each plane in a few flat tones: away from a layer's
// edges every pixel of the shade channels (block image c) holds one of the handful of levels the
// layer uses, and a value between them only where one tone's edge is antialiased into the next,
// a pixel or two wide, so that its 3 x 3 neighbourhood spans most of the step between the tones.
// Airbrushed shade fades from one level to another over many pixels: there a pixel between tones
// sits in a gentle ramp. So of the pixels fully inside a layer that hold none of its tones (no
// shade, full shade, and the few most common levels, each taking at least minToneShare of the
// layer's inside), the graded share is those whose neighbourhood spans less than edgeSpan.

const double minToneShare = 0.005;  // a level this common in a layer may be one of its tones,
const size_t mostTones = 4;         // and a plane is cut in at most this many between none and full
const int toneSlack = 4;            // one quantisation step either side of a tone is that tone
const int edgeSpan = 100;           // a cut edge's neighbourhood spans this much or more
const double maxGraded = 20;        // % of a view's between-tone shade pixels that may be graded

struct toneCount {
  long long between = 0, graded = 0;
  double share() const { return between ? 100.0 * graded / between : 0; }
};

// The between-tone and graded pixels of one layer's band, over the three shade channels.
static toneCount gradedShade(const image& a, const image& c, const band& b, int W) {
  toneCount n;
  auto inside = [&](int x, int y) {
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        if (coverage(a, b.ox + x + dx, b.oy + y + dy) != 255) return false;
    return true;
  };
  for (int ch = 0; ch < 3; ch++) {
    long long histogram[256] = {}, total = 0;
    for (int y = 1; y + 1 < b.h; y++)
      for (int x = 1; x + 1 < W; x++)
        if (inside(x, y)) histogram[c.at(b.ox + x, b.oy + y, ch)]++, total++;
    if (!total) continue;
    // the tones: no shade, full shade, and the few most common levels between them
    std::vector<int> common;
    for (int v = toneSlack + 1; v < 255 - toneSlack; v++)
      if (histogram[v] >= minToneShare * total) common.push_back(v);
    std::stable_sort(common.begin(), common.end(), [&](int p, int q) { return histogram[p] > histogram[q]; });
    if (common.size() > mostTones) common.resize(mostTones);
    common.push_back(0);
    common.push_back(255);
    bool tone[256] = {};
    for (int v : common)
      for (int d = -toneSlack; d <= toneSlack; d++) tone[std::clamp(v + d, 0, 255)] = true;
    for (int y = 1; y + 1 < b.h; y++)
      for (int x = 1; x + 1 < W; x++) {
        if (tone[c.at(b.ox + x, b.oy + y, ch)] || !inside(x, y)) continue;
        n.between++;
        int lo = 255, hi = 0;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) {
            int u = c.at(b.ox + x + dx, b.oy + y + dy, ch);
            lo = std::min(lo, u), hi = std::max(hi, u);
          }
        if (hi - lo < edgeSpan) n.graded++;
      }
  }
  return n;
}

// The view's graded share: its layers' graded pixels over their between-tone pixels.
static toneCount gradedShade(const image& a, const image& c, const std::vector<band>& bands, int W) {
  toneCount sum;
  for (const band& b : bands) {
    toneCount n = gradedShade(a, c, b, W);
    sum.between += n.between;
    sum.graded += n.graded;
  }
  return sum;
}

// ---------------------------------------------------------------------------------------------
// The grain of the wood. A printed flat shows the grain of its block: fine streaks a few depth
// levels deep, running one way, so that the depth's second difference across the grain is large
// and along it small. Measured in every layer's large flats (pixels whose neighbourhood holds
// one block only: full coverage, no key line, one ink on top, one flat tone of depth, that is no
// step between neighbours larger than a grain's) of the pale inks (the flat, talus
// and cliff blocks; shade, forest and the nearest ground are dark and show their grain little;
// on snow and water the depth does not print, and the overprint carries the grain), block by
// block, in sixteen directions over a step of about 4 px (half a streak's spacing): the largest
// is across the grain, the smallest along it.
//
// The thresholds: a flat cut clean has a second difference of a few tenths of a level at most
// (the rounding of its depth, a ramp's steps), a woodgrain's streaks of a few levels every
// 5 to 12 px give well over one across; so a view under minAcross has no grain, or an airbrush's
// broad ramp. Noise (every pixel on its own) is as rough along as across, a grain's streaks at
// least twice as rough across; so a view under minDirection is speckled, not grained.

const int flatReach = 8;          // px around a large flat's pixel that hold its block alone
const int toneStep = 5;           // depth levels between neighbours that part two flat tones: more than a grain's
const long long leastFlat = 4000; // px: a block's flats are measured from this size
const double minAcross = 0.6;     // depth levels across the grain, at least
const double minDirection = 1.3;  // how many times rougher across the grain than along it, at least

struct grainSummary {
  double across = 0, along = 0;  // depth levels, weighted by each block's large flats
  long long pixels = 0;
  void add(double a, double b, long long n) {
    across = (across * pixels + a * n) / (pixels + n);
    along = (along * pixels + b * n) / (pixels + n);
    pixels += n;
  }
  double ratio() const { return along > 0 ? across / along : (across > 0 ? 99 : 0); }
};

// The shade channel a view's hour prints: its palette's cut.
static int printedLight(const std::string& inks, const std::string& hour) {
  const json pal = json::parse(palettes().dump());
  std::string cut = pal[inks][hour]["cut"];
  return cut == "dawn" ? 0 : cut == "noon" ? 1 : 2;
}

// Which block prints on top at an atlas pixel (0 for none, 6 for snow or water), in the order
// the page lays the inks: flat, talus, cliff, forest, then snow or water and the shade.
static int topBlock(const image imgs[4], int x, int y, int light) {
  auto inked = [&](block::channel c) { return imgs[c.image].at(x, y, c.rgb) >= 128; };
  if (coverage(imgs[0], x, y) != 255 || imgs[block::KEY.image].at(x, y, block::KEY.rgb) != block::KEY_NEUTRAL) return 0;
  if (inked(block::SNOW_WATER)) return 6;
  if (inked(block::SHADE[light])) return 5;
  if (inked(block::VEG)) return 4;
  if (inked(block::CLIFF)) return 3;
  if (inked(block::TALUS)) return 2;
  return 1;
}

static grainSummary grainOf(const image imgs[4], const band& b, int W, int light) {
  grainSummary out;
  const int h = b.h;
  std::vector<uint8_t> kind((size_t)W * h);
  const image& a = imgs[block::TAU.image];
  auto depth = [&](int x, int y) { return (int)a.at(b.ox + x, b.oy + y, block::TAU.rgb); };
  for (int y = 0; y < h; y++)
    for (int x = 0; x < W; x++) kind[(size_t)y * W + x] = (uint8_t)topBlock(imgs, b.ox + x, b.oy + y, light);
  // an integral image of the pixels where blocks meet, or where the depth steps from one flat
  // tone to the next, to find the large flats' pixels at once
  std::vector<int> apart((size_t)(W + 1) * (h + 1), 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < W; x++) {
      size_t o = (size_t)y * W + x;
      bool edge = kind[o] == 0 || (x + 1 < W && (kind[o + 1] != kind[o] || std::abs(depth(x + 1, y) - depth(x, y)) > toneStep)) ||
                  (y + 1 < h && (kind[o + W] != kind[o] || std::abs(depth(x, y + 1) - depth(x, y)) > toneStep));
      apart[(size_t)(y + 1) * (W + 1) + x + 1] = edge + apart[(size_t)y * (W + 1) + x + 1] + apart[(size_t)(y + 1) * (W + 1) + x] -
                                                 apart[(size_t)y * (W + 1) + x];
    }
  auto apartIn = [&](int x0, int y0, int x1, int y1) {  // [x0, x1) x [y0, y1)
    return apart[(size_t)y1 * (W + 1) + x1] - apart[(size_t)y0 * (W + 1) + x1] - apart[(size_t)y1 * (W + 1) + x0] +
           apart[(size_t)y0 * (W + 1) + x0];
  };
  // sixteen directions about 11 degrees apart, each step about 4 px
  const int dirs[16][2] = {{4, 0},  {4, 1},  {4, 2},  {3, 2},  {3, 3},   {2, 3},   {2, 4},   {1, 4},
                           {0, 4}, {-1, 4}, {-2, 4}, {-2, 3}, {-3, 3}, {-3, 2}, {-4, 2}, {-4, 1}};
  double sum[4][16] = {};
  long long count[4] = {};
  for (int y = flatReach; y + flatReach < h; y++)
    for (int x = flatReach; x + flatReach < W; x++) {
      int k = kind[(size_t)y * W + x];
      if (k == 0 || k > 3 || apartIn(x - flatReach, y - flatReach, x + flatReach + 1, y + flatReach + 1)) continue;
      int tau = a.at(b.ox + x, b.oy + y, block::TAU.rgb);
      if (tau < block::NEAREST_TAU) continue;
      for (int d = 0; d < 16; d++) {
        int dx = dirs[d][0], dy = dirs[d][1];
        int before = a.at(b.ox + x - dx, b.oy + y - dy, block::TAU.rgb), after = a.at(b.ox + x + dx, b.oy + y + dy, block::TAU.rgb);
        sum[k][d] += std::abs(before - 2 * tau + after);
      }
      count[k]++;
    }
  for (int k = 1; k <= 3; k++) {
    if (count[k] < leastFlat) continue;
    double across = *std::max_element(sum[k], sum[k] + 16), along = *std::min_element(sum[k], sum[k] + 16);
    out.add(across / count[k], along / count[k], count[k]);
  }
  return out;
}

static grainSummary grainOf(const image imgs[4], const std::vector<band>& bands, int W, int light) {
  grainSummary all;
  for (const band& b : bands) {
    grainSummary g = grainOf(imgs, b, W, light);
    if (g.pixels) all.add(g.across, g.along, g.pixels);
  }
  return all;
}

static void checkGrain(const std::string& id, const grainSummary& g) {
  if (!g.pixels) return;
  if (g.across < minAcross)
    fault(id, say("its large flats show %.2f levels of grain across, under %g: a print shows its blocks' grain", g.across, minAcross));
  else if (g.ratio() < minDirection)
    fault(id, say("its large flats are %.2f times as rough across their grain as along it, under %g: speckled, not grained",
                  g.ratio(), minDirection));
}

// ---------------------------------------------------------------------------------------------
// The frame. Judged on the screens a set is made for (16:9 for the wide set, 9:16 for the
// upright one), whose view rectangle cuts the print's top and foot: the nearest layer must stand
// up along one of the frame's sides, so that the drift has a near silhouette to move against,
// and no layer's ground may come within a margin of the frame's top at either end of the drift,
// where a summit would touch or be cut by the frame.

const double minEdge = 20;        // % of the frame's height the nearest layer covers along one side
const double topMargin = 0.02;    // of the frame's height: the least gap over the highest ground
const double slide = 30, rise = 5, push = 0.05, zoom = 0.02;  // the page's drift when a view sets none

struct frameRect { double x0, y0, x1, y1; };

static frameRect screenFrame(const shipped::setShape& shape, double anchor) {
  double screen = shape.w > shape.h ? 16.0 / 9 : 9.0 / 16, print = (double)shape.vw / shape.vh;
  double vw = screen > print ? shape.vw : shape.vh * screen, vh = screen > print ? shape.vw / screen : shape.vh;
  double x0 = (shape.w - shape.vw) / 2.0 + (shape.vw - vw) / 2, y0 = (shape.h - shape.vh) / 2.0 + (shape.vh - vh) * anchor;
  return {x0, y0, x0 + vw, y0 + vh};
}

struct layerPlace {
  double depth;
  bool fixed;
};

struct frameMeasure {
  double edge = 0;      // % of the frame's height the nearest layer covers along its better side, at rest
  double topGap = 1e9;  // the least rows between the frame's top and any moving layer's ground, at either drift end
  double sky = 0;       // % of the frame that no layer covers, at rest
};

static double coverAt(const image& a, const band& b, int x, int y) {
  if (y < b.y0) return 0;
  return coverage(a, b.ox + x, b.oy + std::min(y - b.y0, b.h - 1)) / 255.0;
}

static frameMeasure measureFrame(const image& a, const std::vector<band>& bands, const std::vector<layerPlace>& places,
                                 const shipped::setShape& shape, double vpx, double vpy, double anchor) {
  frameMeasure m;
  if (bands.empty()) return m;
  frameRect fr = screenFrame(shape, anchor);
  const band& nearest = bands.back();
  int rows = 0;
  for (int side = 0; side < 2; side++) {
    int x = side ? (int)fr.x1 - 2 : (int)fr.x0 + 1, run = 0;
    for (int y = (int)fr.y0; y < (int)fr.y1; y++) run += coverAt(a, nearest, x, y) >= 0.5;
    rows = std::max(rows, run);
  }
  m.edge = 100.0 * rows / (fr.y1 - fr.y0);
  double open = 0;
  for (int y = (int)fr.y0; y < (int)fr.y1; y++)
    for (int x = (int)fr.x0; x < (int)fr.x1; x++) {
      double left = 1;
      for (size_t k = bands.size(); k-- > 0 && left > 0;) left *= 1 - coverAt(a, bands[k], x, y);
      open += left;
    }
  m.sky = 100 * open / ((fr.x1 - fr.x0) * (fr.y1 - fr.y0));
  double near = places.back().depth;
  for (size_t k = 0; k < bands.size(); k++) {
    if (places[k].fixed) continue;
    const band& b = bands[k];
    double z = places[k].depth;
    for (int x = 0; x < shape.w; x++) {
      int y = b.y0;
      while (y < b.y0 + b.h && coverAt(a, b, x, y) < 0.5) y++;
      if (y >= b.y0 + b.h) continue;
      for (double ph : {0.0, 1.0}) {
        // the layer's scale about the vanishing point and its shift, as the page works them out
        double ez = near * (1 - 1 / (1 + push * ph));
        double scale = z / (z - ez) * (1 + zoom * ph);
        double sx = -(2 * ph - 1) * slide * near / z, sy = (2 * ph - 1) * rise * near / z;
        double px = vpx + (x + 0.5 - vpx) * scale + sx, py = vpy + (y - vpy) * scale + sy;
        if (px >= fr.x0 && px < fr.x1) m.topGap = std::min(m.topGap, py - fr.y0);
      }
    }
  }
  return m;
}

static void checkFrame(const std::string& id, const frameMeasure& m, const shipped::setShape& shape) {
  frameRect fr = screenFrame(shape, 0.5);
  if (m.edge < minEdge)
    fault(id, say("the nearest layer stands along %.1f %% of the frame's side; a framing foreground needs %g %%", m.edge,
                  minEdge));
  if (m.topGap < topMargin * (fr.y1 - fr.y0))
    fault(id, say("ground comes within %.0f rows of the frame's top as the eye drifts; it must keep %.0f clear", m.topGap,
                  topMargin * (fr.y1 - fr.y0)));
}

static std::vector<layerPlace> layerPlaces(const json& layers) {
  std::vector<layerPlace> out;
  for (const json& l : layers) out.push_back({l["depth"].get<double>(), l["fixed"].get<bool>()});
  return out;
}

static frameMeasure frameOf(const json& v, const image& a, const std::vector<band>& bands, const shipped::setShape& shape) {
  return measureFrame(a, bands, layerPlaces(v["layers"]), shape, v["vp"][0].get<double>(), v["vp"][1].get<double>(),
                      v.value("anchor", 0.5));
}

// ---------------------------------------------------------------------------------------------
// One view.

struct viewSummary {
  bool ok = false;
  std::string id;
  json tone, mist, fx;
  long long bytes = 0;
};

static void checkPeaks(const json& peaks, const std::string& where, const shipped::setShape& shape, int expected) {
  if ((int)peaks.size() != expected) fault(where + ".peaks", say("holds %zu peaks, the series has %d", peaks.size(), expected));
  for (size_t i = 0; i < peaks.size(); i++) {
    auto w = where + say(".peaks[%zu]", i);
    const json& p = peaks[i];
    if (!checkKeys(p, w, {{"name", string, true}, {"kind", string, true}, {"ft", integer, true},
                          {"x", number, true}, {"y", number, true}, {"km", number, false}}))
      continue;
    if (p["name"].get<std::string>().empty()) fault(w, "has an empty name");
    double x = p["x"], y = p["y"];
    if (x < 0 || x > shape.w || y < 0 || y > shape.h) fault(w, say("stands at (%g, %g), outside the set's area", x, y));
    if (p.contains("km") && p["km"].get<double>() < 0) fault(w, "has a negative km");
  }
}

static bool checkLayers(const json& layers, const std::string& where, const shipped::setShape& shape, const shipped::seriesView& row,
                        bool up, std::vector<band>& bands, std::vector<bool>& cloud) {
  const char* water = up ? row.waterUp : row.waterWide;
  if ((int)layers.size() != row.layers) fault(where + ".layers", say("holds %zu layers, the series has %d", layers.size(), row.layers));
  if (layers.empty() || layers.size() > 8) return false;
  bool ok = true;
  double lastDepth = INFINITY;
  for (size_t k = 0; k < layers.size(); k++) {
    auto w = where + say(".layers[%zu]", k);
    const json& l = layers[k];
    if (!checkKeys(l, w, {{"y0", integer, true}, {"h", integer, true}, {"ox", integer, false}, {"oy", integer, true},
                          {"depth", number, true}, {"water", integer, true}, {"fixed", boolean, true}, {"drift", number, false}})) {
      ok = false;
      continue;
    }
    band b{l["y0"], l["h"], l.value("ox", 0), l["oy"]};
    if (b.y0 < 0 || b.h < 1 || b.y0 + b.h > shape.h) {
      fault(w, say("band rows %d..%d do not lie within the set's %d rows", b.y0, b.y0 + b.h - 1, shape.h));
      ok = false;
    }
    if (b.ox != 0 && b.ox != shape.w) {
      fault(w, say("ox is %d, should be 0 or %d", b.ox, shape.w));
      ok = false;
    }
    if (b.oy < 0) {
      fault(w, "oy is negative");
      ok = false;
    }
    bands.push_back(b);

    double depth = l["depth"];
    if (!(depth > 0 && depth < lastDepth)) fault(w, say("depth %g does not fall from the layer before (%g)", depth, lastDepth));
    lastDepth = depth;
    int code = l["water"];
    if (k < (size_t)row.layers && code != water[k] - '0')
      fault(w, say("water code is %d, the series has %c (far to near: %s)", code, water[k], water));

    bool isCloud = k == 0 && std::string(row.id) == shipped::cloudView;
    cloud.push_back(isCloud);
    if (isCloud) {
      double drift = up ? shipped::cloudDriftUp : shipped::cloudDriftWide;
      if (l["fixed"] != true) fault(w, "the cloud band should be fixed");
      if (!same(depth, shipped::cloudDepth)) fault(w, say("the cloud band's depth is %g, should be %g", depth, shipped::cloudDepth));
      if (!l.contains("drift") || !same(l["drift"], drift)) fault(w, say("the cloud band's drift should be %g", drift));
    } else {
      if (l["fixed"] != false) fault(w, "only the cloud band of the valley is fixed");
      if (l.contains("drift") && l["drift"] != 0) fault(w, "only the cloud band of the valley drifts");
    }
  }
  return ok;
}

// Checks bands against each other, the atlas and the layout rule.
static bool checkLayout(const std::vector<band>& bands, const std::string& where, int W, int atlasW, int atlasH) {
  bool ok = true;
  for (size_t k = 0; k < bands.size(); k++) {
    auto& b = bands[k];
    if (b.ox + W > atlasW || b.oy + b.h + 2 > atlasH) {
      fault(where, say("layer %zu: band with pad rows (%d, %d) to (%d, %d) passes the atlas %d x %d", k, b.ox, b.oy, b.ox + W - 1,
                       b.oy + b.h + 1, atlasW, atlasH));
      ok = false;
    }
    for (size_t j = 0; j < k; j++)
      if (bands[j].ox == b.ox && bands[j].oy < b.oy + b.h + 2 && b.oy < bands[j].oy + bands[j].h + 2) {
        fault(where, say("layer %zu: band with pad rows overlaps layer %zu", k, j));
        ok = false;
      }
  }
  auto want = layOut(bands, W);
  for (size_t k = 0; k < bands.size(); k++)
    if (want.at[k] != std::make_pair(bands[k].ox, bands[k].oy))
      fault(where, say("layer %zu: band at ox %d, oy %d; the layout rule puts it at ox %d, oy %d", k, bands[k].ox, bands[k].oy,
                       want.at[k].first, want.at[k].second));
  if (want.w != atlasW || want.h != atlasH)
    fault(where, say("atlas is %d x %d; its bands with pad rows make %d x %d", atlasW, atlasH, want.w, want.h));
  if (atlasW > maxRows || atlasH > maxRows) fault(where, say("atlas %d x %d is larger than %d on a side", atlasW, atlasH, maxRows));
  return ok;
}

static viewSummary checkView(const json& v, const std::string& folder, const std::string& setName, size_t index,
                             const shipped::setShape& shape) {
  viewSummary sum;
  const auto& row = shipped::series[index];
  bool up = setName == "up";
  std::string expectedId = std::string(row.id) + (up ? "-up" : "");
  auto where = say("views.json %s.views[%zu]", setName.c_str(), index);
  if (v.is_object() && v.contains("id") && v["id"].is_string()) where += " (" + v["id"].get<std::string>() + ")";
  if (!checkKeys(v, where,
                 {{"id", string, true}, {"n", integer, true}, {"title", string, true}, {"hour", string, true},
                  {"inks", string, true}, {"f", number, true}, {"vp", array, true}, {"tone", array, true},
                  {"mist", array, true}, {"atlas", array, true}, {"layers", array, true}, {"peaks", array, true},
                  {"anchor", number, false}, {"drift", object, true}, {"fx", object, false}, {"bytes", integer, true},
                  {"place", string, false}, {"source", string, false}}))
    return sum;

  // The series table.
  sum.id = v["id"];
  if (sum.id != expectedId) fault(where, say("id is \"%s\", the series has \"%s\" here", sum.id.c_str(), expectedId.c_str()));
  if (v["n"] != row.n) fault(where, say("n is %s, should be %d", v["n"].dump().c_str(), row.n));
  if (v["hour"] != row.hour) fault(where, say("hour is %s, should be \"%s\"", v["hour"].dump().c_str(), row.hour));
  if (v["inks"] != row.inks) fault(where, say("inks is %s, should be \"%s\"", v["inks"].dump().c_str(), row.inks));
  if (v["title"].get<std::string>().empty()) fault(where, "has an empty title");
  if (v.contains("place") && v["place"] != "") fault(where, "place should be empty");
  if (v.contains("anchor")) fault(where, "no shipped view has an anchor");
  if (!v["drift"].empty()) fault(where, say("drift is %s, should be an empty object", v["drift"].dump().c_str()));
  sum.fx = v.value("fx", json::object());
  if (checkKeys(sum.fx, where + ".fx", {{"water", number, false}, {"cloud", number, false}, {"snow", number, false}})) {
    double want[3] = {row.fxWater, row.fxCloud, row.fxSnow};
    const char* keys[3] = {"water", "cloud", "snow"};
    for (int i = 0; i < 3; i++)
      if (!same(sum.fx.value(keys[i], 0.0), want[i])) fault(where + ".fx", say("%s should be %g", keys[i], want[i]));
  }

  // Camera and tone.
  if (v["f"].get<double>() <= 0) fault(where, "f should be above 0");
  if (checkTuple(v["vp"], where + ".vp", 2, number) && !same(v["vp"][0], shape.w / 2.0))
    fault(where + ".vp", say("x is %s, should be W / 2 = %g", v["vp"][0].dump().c_str(), shape.w / 2.0));
  sum.tone = v["tone"];
  if (checkTuple(v["tone"], where + ".tone", 5, number))
    for (int i = 0; i < 5; i++)
      if (v["tone"][i].get<double>() <= (i ? v["tone"][i - 1].get<double>() : 0))
        fault(where + ".tone", say("%s does not rise", v["tone"].dump().c_str()));
  sum.mist = v["mist"];
  if (checkTuple(v["mist"], where + ".mist", 3, number))
    for (int i = 0; i < 3; i++)
      if (!same(v["mist"][i], shipped::mist[i])) fault(where + ".mist", say("is %s, should be [.16, .02, .6]", v["mist"].dump().c_str()));

  checkPeaks(v["peaks"], where, shape, up ? row.peaksUp : row.peaksWide);
  std::vector<band> bands;
  std::vector<bool> cloud;
  bool layersOk = checkLayers(v["layers"], where, shape, row, up, bands, cloud);
  if (!checkTuple(v["atlas"], where + ".atlas", 2, integer) || !layersOk) return sum;
  int atlasW = v["atlas"][0], atlasH = v["atlas"][1];
  bool layoutOk = checkLayout(bands, where, shape.w, atlasW, atlasH);

  // The images.
  image imgs[4];
  bool imagesOk = true;
  for (int i = 0; i < 4; i++) {
    auto name = sum.id + say("/%c.webp", "abcd"[i]);
    imagesOk = loadImage(folder + "/" + name, name, imgs[i]) && imagesOk;
    sum.bytes += imgs[i].bytes;
    if (imgs[i].w && (imgs[i].w != atlasW || imgs[i].h != atlasH)) {
      fault(name, say("is %d x %d, the atlas is %d x %d", imgs[i].w, imgs[i].h, atlasW, atlasH));
      imagesOk = false;
    }
  }
  if (v["bytes"].get<long long>() != sum.bytes)
    fault(where, say("bytes is %lld, the four images hold %lld", v["bytes"].get<long long>(), sum.bytes));
  if (imagesOk && layoutOk) {
    checkPixels(sum.id, imgs, bands, mapOwners(bands, shape.w, atlasW, atlasH), cloud, shape);
    checkShares(sum.id, layerShares(imgs[block::COVERAGE.image], bands, shape.w, shape.h, nullptr), cloud);
    checkFrame(sum.id, frameOf(v, imgs[block::COVERAGE.image], bands, shape), shape);
    toneCount graded = gradedShade(imgs[block::COVERAGE.image], imgs[block::SHADE_DAWN.image], bands, shape.w);
    if (graded.share() > maxGraded)
      fault(sum.id, say("%.1f %% of its shade is graded like airbrush, more than %g %%: shade is cut in flat tones",
                        graded.share(), maxGraded));
    checkGrain(sum.id, grainOf(imgs, bands, shape.w, printedLight(v["inks"], v["hour"])));
  }
  sum.ok = true;
  return sum;
}

// ---------------------------------------------------------------------------------------------
// Sets and the document.

static std::vector<viewSummary> checkSet(const json& set, const std::string& folder, const shipped::setShape& shape) {
  std::vector<viewSummary> out;
  auto where = say("views.json %s", shape.name);
  if (!checkKeys(set, where, {{"size", array, true}, {"print", array, true}, {"views", array, true}})) return out;
  if (checkTuple(set["size"], where + ".size", 2, integer) && (set["size"][0] != shape.w || set["size"][1] != shape.h))
    fault(where + ".size", say("is %s, should be [%d, %d]", set["size"].dump().c_str(), shape.w, shape.h));
  if (checkTuple(set["print"], where + ".print", 2, integer) && (set["print"][0] != shape.vw || set["print"][1] != shape.vh))
    fault(where + ".print", say("is %s, should be [%d, %d]", set["print"].dump().c_str(), shape.vw, shape.vh));
  const json& views = set["views"];
  if (views.size() != 8) fault(where + ".views", say("holds %zu views, the series has 8", views.size()));
  for (size_t i = 0; i < views.size() && i < 8; i++) out.push_back(checkView(views[i], folder, shape.name, i, shape));
  return out;
}

// Every up view shares its wide twin's tone, mist and effects (the series table already fixes
// its number, hour, inks and layer count).
static void checkTwins(const std::vector<viewSummary>& wide, const std::vector<viewSummary>& up) {
  for (size_t i = 0; i < wide.size() && i < up.size(); i++) {
    auto &w = wide[i], &u = up[i];
    if (!w.ok || !u.ok) continue;
    auto where = "views.json up.views[" + std::to_string(i) + "] (" + u.id + ")";
    const char* rule = "an up view shares its wide twin's tone, mist and fx";
    if (w.tone != u.tone)
      fault(where, say("tone %s differs from %s's %s (%s)", u.tone.dump().c_str(), w.id.c_str(), w.tone.dump().c_str(), rule));
    if (w.mist != u.mist) fault(where, say("mist differs from %s's (%s)", w.id.c_str(), rule));
    if (w.fx != u.fx) fault(where, say("fx %s differs from %s's %s (%s)", u.fx.dump().c_str(), w.id.c_str(), w.fx.dump().c_str(), rule));
  }
}

// ---------------------------------------------------------------------------------------------
// The still picture: read the JPEG markers up to the frame header.

static int checkStill(const std::string& path) {
  bool ok;
  auto f = readFile(path, ok);
  if (!ok || f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) {
    std::printf("%s: not a JPEG file\n", path.c_str());
    return 1;
  }
  size_t i = 2;
  while (i + 4 <= f.size() && f[i] == 0xFF) {
    int marker = f[i + 1];
    size_t length = f[i + 2] << 8 | f[i + 3];
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 2 + length > f.size() || length < 8) break;
      const uint8_t* p = &f[i + 4];
      int bits = p[0], h = p[1] << 8 | p[2], w = p[3] << 8 | p[4], n = p[5];
      if (marker != 0xC0) fault(path, say("frame type %#x, should be baseline (0xc0)", marker));
      if (bits != 8) fault(path, say("%d bits per sample, should be 8", bits));
      if (w != 1600 || h != 1000) fault(path, say("is %d x %d, should be 1600 x 1000", w, h));
      if (n != 3 || length != 8 + 3 * 3u) fault(path, say("has %d components, should be 3", n));
      else if (p[7] != 0x22 || p[10] != 0x11 || p[13] != 0x11)
        fault(path, say("sampling %dx%d, %dx%d, %dx%d; should be 2x2, 1x1, 1x1 (4:2:0)", p[7] >> 4, p[7] & 15, p[10] >> 4, p[10] & 15,
                        p[13] >> 4, p[13] & 15));
      if (faults) return 1;
      std::printf("valid: %s, baseline 1600 x 1000, 4:2:0, %zu bytes\n", path.c_str(), f.size());
      return 0;
    }
    i += 2 + length;
  }
  std::printf("%s: no frame header found\n", path.c_str());
  return 1;
}

// Everything in the folder is built into the saver, so nothing may lie there beside the
// document and the four images of each view.
static void checkStrays(const std::string& folder, const std::vector<viewSummary>& wide, const std::vector<viewSummary>& up) {
  std::set<std::string> ids;
  for (auto* set : {&wide, &up})
    for (auto& v : *set) ids.insert(v.id);
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    auto name = entry.path().filename().string();
    if (name == "views.json") continue;
    if (!entry.is_directory() || !ids.count(name)) {
      fault(name, "is not part of the series");
      continue;
    }
    for (auto& file : std::filesystem::directory_iterator(entry.path())) {
      auto leaf = file.path().filename().string();
      if (leaf != "a.webp" && leaf != "b.webp" && leaf != "c.webp" && leaf != "d.webp") fault(name + "/" + leaf, "is not a block image");
    }
  }
}

// Reads a views folder's document and, for each set it holds, calls head(set) and then
// each(set, view, id, bands) for every view. Returns 1 where the document cannot be read.
template <class Head, class Each>
static int eachView(const std::string& folder, Head head, Each each) {
  bool ok;
  auto text = readFile(folder + "/views.json", ok);
  json doc = ok ? json::parse(text.begin(), text.end(), nullptr, false) : json();
  if (!doc.is_object()) {
    std::printf("views.json: cannot be read in %s\n", folder.c_str());
    return 1;
  }
  for (const auto& shape : shipped::sets) {
    if (!doc.contains(shape.name)) continue;
    head(shape);
    for (const json& v : doc[shape.name]["views"]) {
      std::vector<band> bands;
      for (const json& l : v["layers"]) bands.push_back({l["y0"], l["h"], l.value("ox", 0), l["oy"]});
      each(shape, v, v["id"].get<std::string>(), bands);
    }
  }
  return faults ? 1 : 0;
}

// The table of what each layer shows, per set and view: nearest layer first, then the sky.
static int printShares(const std::string& folder) {
  return eachView(
      folder,
      [](const shipped::setShape& shape) {
        std::printf("\n%s set, %d x %d: %% of the set's area each layer shows, nearest first; the frame of a %s screen\n\n",
                    shape.name, shape.w, shape.h, shape.w > shape.h ? "16:9" : "9:16");
        std::printf("| view | nearest -> farthest | sky %% | sky in the frame %% | nearest along a side %% | least gap under the top, rows |\n"
                    "|---|---|---|---|---|---|\n");
      },
      [&](const shipped::setShape& shape, const json& v, const std::string& id, const std::vector<band>& bands) {
        image a;
        if (!loadImage(folder + "/" + id + "/a.webp", id + "/a.webp", a)) return;
        double sky = 0;
        auto shares = layerShares(a, bands, shape.w, shape.h, &sky);
        std::string row;
        for (size_t k = shares.size(); k-- > 0;) row += say("%s%.1f", row.empty() ? "" : ", ", shares[k]);
        frameMeasure fm = frameOf(v, a, bands, shape);
        std::printf("| %s | %s | %.1f | %.1f | %.1f | %.0f |\n", id.c_str(), row.c_str(), sky, fm.sky, fm.edge, fm.topGap);
      });
}

// The table of the graded share of the shade, per set and view: the view's, its worst layer's,
// and each layer's nearest first.
static int printTones(const std::string& folder) {
  return eachView(
      folder,
      [](const shipped::setShape& shape) {
        std::printf("\n%s set: %% of the shade's between-tone pixels that are graded like airbrush (refused above %g %%)\n\n",
                    shape.name, maxGraded);
        std::printf("| view | graded %% | worst layer %% | nearest -> farthest |\n|---|---|---|---|\n");
      },
      [&](const shipped::setShape& shape, const json&, const std::string& id, const std::vector<band>& bands) {
        image a, c;
        if (!loadImage(folder + "/" + id + "/a.webp", id + "/a.webp", a) || !loadImage(folder + "/" + id + "/c.webp", id + "/c.webp", c))
          return;
        toneCount all;
        double worst = 0;
        std::string row;
        for (size_t k = bands.size(); k-- > 0;) {
          toneCount n = gradedShade(a, c, bands[k], shape.w);
          all.between += n.between, all.graded += n.graded;
          worst = std::max(worst, n.share());
          row += say("%s%.1f", row.empty() ? "" : ", ", n.share());
        }
        std::printf("| %s | %.1f | %.1f | %s |\n", id.c_str(), all.share(), worst, row.c_str());
      });
}

// The table of the grain in the large flats, per set and view.
static int printGrain(const std::string& folder) {
  return eachView(
      folder,
      [](const shipped::setShape& shape) {
        std::printf("\n%s set: the depth's second difference in the large flats, in levels (refused under %g across, or under "
                    "%g times across / along)\n\n", shape.name, minAcross, minDirection);
        std::printf("| view | across | along | across / along | large flats, px |\n|---|---|---|---|---|\n");
      },
      [&](const shipped::setShape& shape, const json& v, const std::string& id, const std::vector<band>& bands) {
        image imgs[4];
        for (int i = 0; i < 4; i++)
          if (!loadImage(folder + "/" + id + say("/%c.webp", "abcd"[i]), id + say("/%c.webp", "abcd"[i]), imgs[i])) return;
        grainSummary g = grainOf(imgs, bands, shape.w, printedLight(v["inks"], v["hour"]));
        std::printf("| %s | %.2f | %.2f | %.2f | %lld |\n", id.c_str(), g.across, g.along, g.ratio(), g.pixels);
      });
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--still") return checkStill(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--shares") return printShares(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--tones") return printTones(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--grain") return printGrain(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: divoz-validate <views folder holding views.json>\n       divoz-validate --still <picture.jpg>\n"
                         "       divoz-validate --shares <views folder>\n       divoz-validate --tones <views folder>\n"
                         "       divoz-validate --grain <views folder>\n");
    return 2;
  }
  std::string folder = argv[1];
  bool ok;
  auto text = readFile(folder + "/views.json", ok);
  if (!ok) {
    std::printf("views.json: cannot be read in %s\n", folder.c_str());
    return 1;
  }
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    std::printf("views.json: is not valid JSON\n");
    return 1;
  }
  if (checkKeys(doc, "views.json", {{"inks", object, true}, {"stamp", integer, false}, {"wide", object, true}, {"up", object, true}})) {
    if (doc.contains("stamp") && doc["stamp"].get<long long>() < 0) fault("views.json", "stamp is negative");
    checkInks(doc["inks"]);
    auto wide = checkSet(doc["wide"], folder, shipped::sets[0]);
    auto up = checkSet(doc["up"], folder, shipped::sets[1]);
    checkTwins(wide, up);
    checkStrays(folder, wide, up);
    long long total = 0;
    int views = 0;
    for (auto* set : {&wide, &up})
      for (auto& v : *set) total += v.bytes, views += v.ok;
    if (total > shipped::blockBudget)
      fault("views", say("the block images take %lld bytes, more than the %lld allowed", total, shipped::blockBudget));
    if (faults == 0) {
      std::printf("valid: %d views, block images %lld bytes of %lld allowed (%.1f %%)\n", views, total, shipped::blockBudget,
                  100.0 * total / shipped::blockBudget);
      return 0;
    }
  }
  summariseRepeats();
  std::printf("%d faults\n", faults);
  return 1;
}
