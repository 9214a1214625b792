// A quick look at a cut view without the page: the layers composited at rest with the
// view's own palette, written as a PPM. Only for judging the cut while working on it.
#include <cmath>
#include <cstdio>

#include "blocks.h"
#include "cutter.h"

namespace {

struct rgb { float r, g, b; };

// Skips the first character and reads the rest as one hexadecimal number, so "#ff8000" gives 1,
// 0.502, 0.
rgb hex(const std::string& s) {
  unsigned v = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

rgb mixc(rgb a, rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

rgb rampAt(const nlohmann::ordered_json& ramp, float u) {
  float x = std::fmin(std::fmax(u, 0.0f), 1.0f) * 4;  // nearest first: the document lists far first
  // Capping j at 3 keeps u = 1 on the last segment, where ramp[3 - j] would otherwise be asked for
  // index -1. At u = 0.6, x is 2.4 and the ink lies 0.4 of the way from ramp[2] to ramp[1].
  int j = std::min(static_cast<int>(x), 3);
  return mixc(hex(ramp[4 - j]), hex(ramp[3 - j]), x - j);
}

}  // namespace

// The view must be cut with this same camera: band pixels are indexed by its width and band rows
// counted from its top.
void writePreview(const cutView& cv, const camera& cam, const nlohmann::ordered_json& pal, const std::string& path) {
  const int W = cam.W, H = cam.H;
  std::vector<uint8_t> out(static_cast<size_t>(W) * H * 3);
  int cut = pal["cut"] == "dawn" ? 0 : (pal["cut"] == "noon" ? 1 : 2);
  rgb bare{243 / 255.0f, 238 / 255.0f, 228 / 255.0f};
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      float sy = std::fmin(1.0f, (y - (H - cam.VH) * 0.5f) / (cam.vpy - (H - cam.VH) * 0.5f));
      rgb sky = hex(pal["sky"][0][1]);
      for (int k = 0; k < 3; k++) {
        float a = pal["sky"][k][0], b = pal["sky"][k + 1][0];
        // A stop placed at 0.82 lands where sy reaches 1. Before its segment t is 0 and leaves the
        // sky alone; past it t is 1 and the stop's colour replaces it.
        float t = std::fmin(std::fmax((sy - a / 0.82f) / ((b - a) / 0.82f), 0.0f), 1.0f);
        sky = mixc(sky, hex(pal["sky"][k + 1][1]), t * t * (3 - 2 * t));
      }
      rgb acc{0, 0, 0};
      float A = 0;
      // cutLayers stores the farthest layer first, so counting down goes nearest first and can
      // stop once almost nothing behind would show.
      for (size_t li = cv.layers.size(); li-- > 0 && A < 0.996f;) {
        const band& b = cv.layers[li];
        if (y < b.y0) continue;
        // Below its last row a band repeats that row.
        int row = std::min(y - b.y0, b.h - 1);
        size_t o = static_cast<size_t>(row) * W + x;
        auto at = [&](block::channel ch) { return block::byteOf(b.img, ch, o) / 255.0f; };
        float al = at(block::COVERAGE);
        if (al < 0.004f) continue;
        float tau = at(block::TAU);
        rgb col = rampAt(pal["flat"], tau);
        col = mixc(col, rampAt(pal["talus"], tau), at(block::TALUS));
        col = mixc(col, rampAt(pal["cliff"], tau), at(block::CLIFF));
        col = mixc(col, rampAt(pal["veg"], tau), at(block::VEG));
        // Snow and water share one channel, and the band's water code says which it holds.
        float sn = b.water == 1 ? 0 : at(block::SNOW_WATER), wa = b.water == 1 ? at(block::SNOW_WATER) : 0;
        col = mixc(col, hex(pal["snow"]), sn);
        float s = at(block::SHADE[cut]);
        rgb shade = rampAt(pal["shade"], tau);
        // The floor avoids dividing by zero on black. The ground's strongest channel keeps the
        // shade whole; one half as strong scales it by 0.81.
        float m = std::fmax(0.001f, std::fmax(col.r, std::fmax(col.g, col.b)));
        shade = {shade.r * (0.62f + 0.38f * col.r / m), shade.g * (0.62f + 0.38f * col.g / m),
                 shade.b * (0.62f + 0.38f * col.b / m)};
        shade = mixc(shade, hex(pal["snowshade"]), sn);
        col = mixc(col, shade, s);
        // Water goes on after the shade, so full water hides it.
        col = mixc(col, hex(pal["water"]), wa);
        col = mixc(col, rampAt(pal["cliff"], tau - 0.22f), at(block::STRATA) * 0.6f);
        // Key is signed around byte 128: above it a line in key ink, below it bare paper at up to
        // half strength.
        float k = at(block::KEY);
        col = mixc(col, rampAt(pal["key"], tau), std::fmin(std::fmax((k - 0.502f) * 2.01f, 0.0f), 1.0f));
        col = mixc(col, bare, std::fmin(std::fmax((0.502f - k) * 1.99f, 0.0f), 1.0f) * 0.5f);
        acc = {acc.r + (1 - A) * al * col.r, acc.g + (1 - A) * al * col.g, acc.b + (1 - A) * al * col.b};
        // Must follow the colour sum, which needs the coverage of nearer layers alone.
        A += (1 - A) * al;
      }
      rgb px{acc.r + (1 - A) * sky.r, acc.g + (1 - A) * sky.g, acc.b + (1 - A) * sky.b};
      uint8_t* p = &out[(static_cast<size_t>(y) * W + x) * 3];
      p[0] = static_cast<uint8_t>(std::lround(std::fmin(px.r, 1.0f) * 255));
      p[1] = static_cast<uint8_t>(std::lround(std::fmin(px.g, 1.0f) * 255));
      p[2] = static_cast<uint8_t>(std::lround(std::fmin(px.b, 1.0f) * 255));
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", W, H);
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
}
