// divoz-fixture: small data for testing the validator.
//
//   divoz-fixture example <folder>      writes a tiny views folder that follows the format and the
//                                       shipped series: every view, a few rows per layer band
//   divoz-fixture poke <file.webp> <x> <y> <r|g|b> <value> [<w> <h>]
//                                       rewrites one pixel (or a w x h rectangle from it) of a
//                                       block image, kept lossless RGB
//   divoz-fixture ramp <c.webp> <a.webp> <x> <y> <w> <h>
//                                       paints a rectangle of the shade image with a gentle
//                                       ramp through the levels, as an airbrush lays shade,
//                                       where image a shows full coverage
//   divoz-fixture grain <views folder> <view id> smooth|speckle
//                                       rewrites the depth of every layer of one view where it
//                                       is fully covered: smoothed twice over 25 x 25 px, a flat
//                                       without grain (smooth), or that with noise of a few levels
//                                       at every pixel on its own (speckle); within each layer's
//                                       own range of depth, pad rows following
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "shipped.h"

using json = nlohmann::json;

static bool writeWebp(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
  WebPConfig config;
  WebPPicture picture;
  WebPMemoryWriter writer;
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 0) || !WebPPictureInit(&picture)) return false;
  picture.use_argb = 1;
  picture.width = w;
  picture.height = h;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  bool ok = WebPPictureImportRGB(&picture, rgb.data(), w * 3) && WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  if (ok) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)writer.mem, (std::streamsize)writer.size);
    ok = (bool)out;
  }
  WebPMemoryWriterClear(&writer);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// The example folder.

const int bandRows = 6;

// Fills band row r of layer k (of n) in the four images: ground in the lower rows under an
// antialiased edge, tau falling towards the nearest layer, a key line on the edge.
static void paintRow(std::vector<uint8_t> img[4], int w, int y, int W, int r, int k, int n, bool cloud) {
  for (int c = 0; c < W; c++) {
    uint8_t* px[4];
    for (int i = 0; i < 4; i++) px[i] = &img[i][((size_t)y * w + c) * 3];
    bool ground = r >= 3, edge = r == 2;
    px[0][0] = ground ? 255 : edge ? 128 : 0;
    px[0][1] = cloud ? 255 : (uint8_t)(255 * (n - 1 - k) / (n - 1));
    px[0][2] = edge ? 200 : 128;
    px[1][0] = ground && c < W / 2 ? 64 : 0;
    px[1][1] = ground ? 32 : 0;
    px[1][2] = ground && c % 7 == 0 ? 252 : 0;
    px[2][0] = 16, px[2][1] = 32, px[2][2] = 48;
    px[3][0] = ground ? 8 : 0, px[3][1] = ground && c % 5 == 0 ? 4 : 0;
  }
}

static json exampleView(const shipped::seriesView& row, const shipped::setShape& shape, bool up, const std::string& folder) {
  std::string id = std::string(row.id) + (up ? "-up" : "");
  const char* water = up ? row.waterUp : row.waterWide;
  int W = shape.w, n = row.layers, h = n * (bandRows + 2);
  json v = {{"id", id}, {"n", row.n}, {"title", "Example " + id}, {"hour", row.hour}, {"inks", row.inks},
            {"f", 1000}, {"vp", {W / 2, shape.h * 0.45}}, {"tone", {500, 1000, 2000, 4000, 8000}},
            {"mist", shipped::mist}, {"atlas", {W, h}}, {"layers", json::array()}, {"peaks", json::array()},
            {"drift", json::object()}, {"fx", json::object()}, {"place", ""}};
  if (row.fxWater) v["fx"]["water"] = row.fxWater;
  if (row.fxCloud) v["fx"]["cloud"] = row.fxCloud;
  for (int p = 0; p < (up ? row.peaksUp : row.peaksWide); p++)
    v["peaks"].push_back({{"name", "Mount Example " + std::to_string(p + 1)}, {"kind", "peak"}, {"ft", 10000 + p},
                          {"x", W / 2}, {"y", shape.h / 2}, {"km", 12}});

  std::vector<uint8_t> img[4];
  for (auto& i : img) i.assign((size_t)W * h * 3, 0);
  for (int k = 0; k < n; k++) {
    bool cloud = k == 0 && std::string(row.id) == shipped::cloudView;
    int oy = k * (bandRows + 2);
    // each layer's ground starts a twentieth of the set lower than the farther one's, so that
    // every layer shows enough of itself
    json layer = {{"y0", shape.h / 5 + shape.h / 20 * k}, {"h", bandRows}, {"oy", oy}, {"depth", 50000.0 / (k + 1)},
                  {"water", water[k] - '0'}, {"fixed", cloud}};
    if (cloud) layer["depth"] = shipped::cloudDepth, layer["drift"] = up ? shipped::cloudDriftUp : shipped::cloudDriftWide;
    v["layers"].push_back(layer);
    for (int r = 0; r < bandRows + 2; r++) paintRow(img, W, oy + r, W, std::min(r, bandRows - 1), k, n, cloud);
  }

  std::filesystem::create_directories(folder + "/" + id);
  long long bytes = 0;
  for (int i = 0; i < 4; i++) {
    auto path = folder + "/" + id + "/" + "abcd"[i] + ".webp";
    if (!writeWebp(path, img[i], W, h)) std::fprintf(stderr, "cannot write %s\n", path.c_str()), std::exit(1);
    bytes += (long long)std::filesystem::file_size(path);
  }
  v["bytes"] = bytes;
  return v;
}

static int writeExample(const std::string& folder) {
  json doc = {{"stamp", 0}};
  doc["inks"] = json::parse(palettes().dump());
  for (auto& shape : shipped::sets) {
    bool up = std::string(shape.name) == "up";
    json set = {{"size", {shape.w, shape.h}}, {"print", {shape.vw, shape.vh}}, {"views", json::array()}};
    for (auto& row : shipped::series) set["views"].push_back(exampleView(row, shape, up, folder));
    doc[shape.name] = set;
  }
  std::ofstream(folder + "/views.json") << doc.dump(1) << "\n";
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Poking one pixel.

static int poke(const char* path, int x, int y, const char* channel, int value, int pw, int ph) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  int w, h;
  uint8_t* rgb = WebPDecodeRGB(file.data(), file.size(), &w, &h);
  int ch = std::strchr("rgb", channel[0]) ? (int)(std::strchr("rgb", channel[0]) - "rgb") : -1;
  if (!rgb || x < 0 || y < 0 || pw < 1 || ph < 1 || x + pw > w || y + ph > h || ch < 0 || value < 0 || value > 255) {
    std::fprintf(stderr, "poke: cannot set %s (%d, %d) %s to %d\n", path, x, y, channel, value);
    WebPFree(rgb);
    return 1;
  }
  std::vector<uint8_t> pixels(rgb, rgb + (size_t)w * h * 3);
  WebPFree(rgb);
  for (int r = y; r < y + ph; r++)
    for (int c = x; c < x + pw; c++) pixels[((size_t)r * w + c) * 3 + ch] = (uint8_t)value;
  return writeWebp(path, pixels, w, h) ? 0 : 1;
}

static std::vector<uint8_t> decode(const char* path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  uint8_t* rgb = WebPDecodeRGB(file.data(), file.size(), &w, &h);
  std::vector<uint8_t> pixels;
  if (rgb) pixels.assign(rgb, rgb + (size_t)w * h * 3);
  WebPFree(rgb);
  return pixels;
}

// Paints a w x h rectangle of a view's shade image, all three channels, with a gentle ramp from
// the level 0 at its left to 252 at its right through the 65 levels, as an airbrush lays shade;
// only where the view's image a shows full coverage.
static int ramp(const char* shadePath, const char* coveragePath, int x, int y, int pw, int ph) {
  int w = 0, h = 0, aw = 0, ah = 0;
  std::vector<uint8_t> pixels = decode(shadePath, w, h), cover = decode(coveragePath, aw, ah);
  if (pixels.empty() || aw != w || ah != h || x < 0 || y < 0 || pw < 2 || ph < 1 || x + pw > w || y + ph > h) {
    std::fprintf(stderr, "ramp: cannot paint %s (%d, %d) %d x %d\n", shadePath, x, y, pw, ph);
    return 1;
  }
  for (int r = y; r < y + ph; r++)
    for (int c = x; c < x + pw; c++)
      if (cover[((size_t)r * w + c) * 3] == 255)
        for (int ch = 0; ch < 3; ch++) pixels[((size_t)r * w + c) * 3 + ch] = (uint8_t)(4 * ((c - x) * 64 / pw));
  return writeWebp(shadePath, pixels, w, h) ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// A view's depth without grain, or speckled.

const int smoothReach = 12;  // px either side that the depth is averaged over, twice: no streak survives
const int speckleLevels = 2; // the noise's reach either way, in depth levels: no step between neighbours parts two flats

// Averages the depth of a band's fully covered pixels over a box 2 x smoothReach + 1 wide, among
// the band's fully covered pixels only; returns the range of depth they held.
static std::pair<int, int> smoothBand(std::vector<uint8_t>& px, int w, int W, int ox, int oy, int bh) {
  auto at = [&](int x, int y, int ch) -> uint8_t& { return px[((size_t)(oy + y) * w + ox + x) * 3 + ch]; };
  const int cov = block::COVERAGE.rgb, tau = block::TAU.rgb;
  std::vector<long long> sum((size_t)(W + 1) * (bh + 1), 0), count(sum.size(), 0);
  int lo = 255, hi = 0;
  for (int y = 0; y < bh; y++)
    for (int x = 0; x < W; x++) {
      bool full = at(x, y, cov) == 255;
      int t = at(x, y, tau);
      if (full) lo = std::min(lo, t), hi = std::max(hi, t);
      size_t o = (size_t)(y + 1) * (W + 1) + x + 1, up = o - (W + 1);
      sum[o] = (full ? t : 0) + sum[o - 1] + sum[up] - sum[up - 1];
      count[o] = full + count[o - 1] + count[up] - count[up - 1];
    }
  auto box = [&](const std::vector<long long>& s, int x0, int y0, int x1, int y1) {
    return s[(size_t)y1 * (W + 1) + x1] - s[(size_t)y0 * (W + 1) + x1] - s[(size_t)y1 * (W + 1) + x0] + s[(size_t)y0 * (W + 1) + x0];
  };
  for (int y = 0; y < bh; y++)
    for (int x = 0; x < W; x++) {
      if (at(x, y, cov) != 255) continue;
      int x0 = std::max(0, x - smoothReach), x1 = std::min(W, x + smoothReach + 1);
      int y0 = std::max(0, y - smoothReach), y1 = std::min(bh, y + smoothReach + 1);
      at(x, y, tau) = (uint8_t)std::lround((double)box(sum, x0, y0, x1, y1) / (double)box(count, x0, y0, x1, y1));
    }
  return {lo, hi};
}

static int regrain(const std::string& folder, const std::string& id, const std::string& how) {
  std::ifstream in(folder + "/views.json");
  json doc = json::parse(in, nullptr, false);
  const json* view = nullptr;
  int W = 0;
  for (const char* set : {"wide", "up"})
    if (doc.is_object() && doc.contains(set))
      for (const json& v : doc[set]["views"])
        if (v["id"] == id) view = &v, W = doc[set]["size"][0];
  if (!view || (how != "smooth" && how != "speckle")) {
    std::fprintf(stderr, "grain: no view %s in %s, or %s is neither smooth nor speckle\n", id.c_str(), folder.c_str(), how.c_str());
    return 1;
  }
  std::string path = folder + "/" + id + "/a.webp";
  int w = 0, h = 0;
  std::vector<uint8_t> px = decode(path.c_str(), w, h);
  const int cov = block::COVERAGE.rgb, tau = block::TAU.rgb;
  for (const json& l : (*view)["layers"]) {
    int ox = l.value("ox", 0), oy = l["oy"], bh = l["h"];
    auto at = [&](int x, int y, int ch) -> uint8_t& { return px[((size_t)(oy + y) * w + ox + x) * 3 + ch]; };
    auto [lo, hi] = smoothBand(px, w, W, ox, oy, bh);
    smoothBand(px, w, W, ox, oy, bh);
    if (how == "speckle")
      for (int y = 0; y < bh; y++)
        for (int x = 0; x < W; x++) {
          if (at(x, y, cov) != 255) continue;
          int noise = (int)(((uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u) % (2 * speckleLevels + 1)) - speckleLevels;
          at(x, y, tau) = (uint8_t)std::clamp(at(x, y, tau) + noise, lo, hi);
        }
    for (int pad = 1; pad <= 2; pad++)
      for (int x = 0; x < W; x++)
        for (int ch = 0; ch < 3; ch++) at(x, bh - 1 + pad, ch) = at(x, bh - 1, ch);
  }
  return writeWebp(path, px, w, h) ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "example") return writeExample(argv[2]);
  if ((argc == 7 || argc == 9) && std::string(argv[1]) == "poke")
    return poke(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5], std::atoi(argv[6]), argc == 9 ? std::atoi(argv[7]) : 1,
                argc == 9 ? std::atoi(argv[8]) : 1);
  if (argc == 8 && std::string(argv[1]) == "ramp")
    return ramp(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
  if (argc == 5 && std::string(argv[1]) == "grain") return regrain(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: divoz-fixture example <folder>\n       divoz-fixture poke <file.webp> <x> <y> <r|g|b> <value> [<w> <h>]\n"
                       "       divoz-fixture ramp <c.webp> <a.webp> <x> <y> <w> <h>\n"
                       "       divoz-fixture grain <views folder> <view id> smooth|speckle\n");
  return 2;
}
