// The printed surface: the grain and take laid into a flat's depth, kept off key lines and
// within the layer's range, each block its own, the same bytes on every run; the register never
// near a key line; outlines recut without losing the shapes they bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "blocks.h"
#include "surface.h"

namespace {

constexpr int W = 400, H = 300;
constexpr int LIGHT = 1;  // the view prints its noon shade
constexpr tauRange RANGE{100, 160};

// A band wholly covered, its depth at 130; the left half printed in the flat ink, the right in
// the cliff's; a key line down column `keyAt` (none if negative).
band flatBand(int keyAt) {
  using namespace block;
  band b;
  b.y0 = 200;
  b.h = H;
  for (auto& img : b.img) img.assign(static_cast<size_t>(W) * H * 3, 0);
  for (size_t o = 0; o < static_cast<size_t>(W) * H; o++) {
    int x = static_cast<int>(o % W);
    byteOf(b.img, COVERAGE, o) = 255;
    byteOf(b.img, TAU, o) = 130;
    byteOf(b.img, KEY, o) = x == keyAt ? 255 : KEY_NEUTRAL;
    byteOf(b.img, CLIFF, o) = x >= W / 2 ? 255 : 0;
  }
  return b;
}

uint8_t tauAt(const band& b, int x, int y) { return block::byteOf(b.img, block::TAU, static_cast<size_t>(y) * W + x); }

// How many pixels of a rectangle the pass moved off the depth 130.
int grained(const band& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) n += tauAt(b, x, y) != 130;
  return n;
}

TEST(CutterSurface, TheSameBytesForOneSeedAndAnotherGrainForAnother) {
  band a = flatBand(-1), again = flatBand(-1), other = flatBand(-1);
  printSurface(a, W, 7, LIGHT, RANGE);
  printSurface(again, W, 7, LIGHT, RANGE);
  printSurface(other, W, 8, LIGHT, RANGE);
  for (int i = 0; i < 4; i++) EXPECT_EQ(a.img[i], again.img[i]) << "image " << i;
  EXPECT_NE(a.img[block::TAU.image], other.img[block::TAU.image]);
}

TEST(CutterSurface, GrainsLargeFlatsWithinTheLayersRangeButNotNearAKeyLine) {
  const int key = 100;
  band b = flatBand(key);
  printSurface(b, W, 7, LIGHT, RANGE);
  // the flat's interior, well clear of the key line, its edges and the cliff's, takes the grain
  EXPECT_GT(grained(b, 130, 20, 180, 280), 50 * 260 / 10);
  // the pixels beside the key line keep their depth
  EXPECT_EQ(grained(b, key - 2, 0, key + 3, H), 0);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      ASSERT_GE(tauAt(b, x, y), RANGE.low);
      ASSERT_LE(tauAt(b, x, y), RANGE.high);
    }
}

// Down the columns of a large flat, the grain's streaks print several levels deep and lie at
// uneven spacings: an even ruling of hairlines reads as scanlines, not wood.
TEST(CutterSurface, TheGrainOfALargeFlatIsDeepAndUnevenlySpaced) {
  band b = flatBand(-1);
  printSurface(b, W, 7, LIGHT, RANGE);
  int deepest = 0;
  double n = 0, sum = 0, sum2 = 0;
  for (int x = 250; x < 350; x += 5) {
    int last = -1;
    for (int y = 40; y < H - 40; y++) {
      deepest = std::max(deepest, 130 - tauAt(b, x, y));
      if (tauAt(b, x, y) + 2 > tauAt(b, x, y - 1)) continue;  // a streak starts where the depth steps down
      if (last >= 0) n++, sum += y - last, sum2 += (y - last) * (y - last);
      last = y;
    }
  }
  ASSERT_GT(n, 50);
  double mean = sum / n, spread = std::sqrt(sum2 / n - mean * mean);
  EXPECT_GE(deepest, 5);
  EXPECT_GT(spread / mean, 0.5) << "spacing " << mean << " +- " << spread;
}

TEST(CutterSurface, EveryBlockItsOwnGrain) {
  band b = flatBand(-1);
  printSurface(b, W, 7, LIGHT, RANGE);
  // the flat's grain and the cliff's, compared over squares at the same place in each half,
  // differ pixel by pixel
  int differ = 0, both = 0;
  for (int y = 30; y < 270; y++)
    for (int x = 30; x < 170; x++) {
      uint8_t flat = tauAt(b, x, y), cliff = tauAt(b, x + W / 2, y);
      both += flat != 130 || cliff != 130;
      differ += flat != cliff;
    }
  EXPECT_GT(both, 0);
  EXPECT_GT(differ, both / 3);
}

TEST(CutterSurface, TheRegisterSlipsWhereBlocksMeetButNeverWithinFourPixelsOfAKeyLine) {
  using namespace block;
  // where the flat meets the cliff (column W / 2), over many seeds: with no key line the
  // register shows there now and then; with a key line 3 px off the edge, never
  int slipped = 0, nearKey = 0;
  for (uint32_t seed = 0; seed < 20; seed++) {
    band open = flatBand(-1), keyed = flatBand(W / 2 + 3);
    printSurface(open, W, seed, LIGHT, RANGE);
    printSurface(keyed, W, seed, LIGHT, RANGE);
    for (int y = 0; y < H; y++) {
      size_t o = static_cast<size_t>(y) * W + W / 2;
      slipped += byteOf(open.img, KEY, o) != KEY_NEUTRAL;
      nearKey += byteOf(keyed.img, KEY, o) != KEY_NEUTRAL;
    }
  }
  EXPECT_GT(slipped, 0);
  EXPECT_LT(slipped, 20 * H / 2);  // now and then, not all along
  EXPECT_EQ(nearKey, 0);
}

TEST(CutterSurface, TheKnifeKeepsTheShapesItRecuts) {
  using namespace block;
  // a disc of snow 60 px across and a line of it 2 px wide: recut, the disc's outline moves a
  // little, and the line survives whole
  band b = flatBand(-1);
  auto snow = [&](int x, int y) -> uint8_t& { return byteOf(b.img, SNOW_WATER, static_cast<size_t>(y) * W + x); };
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      float r = std::hypot(x - 100.0f, y - 150.0f);
      snow(x, y) = level65(std::clamp(30.5f - r, 0.0f, 1.0f));
      if (y == 40 || y == 41) snow(x, y) = 255;
    }
  std::vector<uint8_t> before = b.img[SNOW_WATER.image];
  printSurface(b, W, 7, LIGHT, RANGE);
  int moved = 0, inside = 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      size_t at = SNOW_WATER.at(static_cast<size_t>(y) * W + x);
      moved += b.img[SNOW_WATER.image][at] != before[at];
      float r = std::hypot(x - 100.0f, y - 150.0f);
      if (r < 28) inside += snow(x, y) == 255;
      if (r > 33 && y != 40 && y != 41) {
        ASSERT_EQ(snow(x, y), 0) << x << ", " << y;
      }
    }
  EXPECT_GT(moved, 20);  // the outline was recut
  int disc = 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) disc += std::hypot(x - 100.0f, y - 150.0f) < 28;
  EXPECT_EQ(inside, disc);
  for (int x = 10; x < W - 10; x++) EXPECT_EQ(snow(x, 40) >= 128 || snow(x, 41) >= 128, true) << x;
}

}  // namespace
