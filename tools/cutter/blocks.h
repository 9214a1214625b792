// The block images' channels: which of the four images a, b, c and d (0 to 3), and which of its
// red, green and blue (0 to 2), holds each value a layer prints. The cutter writes them, its
// preview and the validator read them, and the page's shader reads them by the same names (its
// BLOCK table, a #define BLOCK_<NAME> each); tests/page/contracts.test.mjs reads this table and
// the page and fails where the two differ, so neither side can move a channel alone. A header of
// its own, free of the cutter's types, so that the validator includes it too.
#pragma once
#include <cstddef>
#include <cstdint>

namespace block {

struct channel {
  int image, rgb;
  // where its byte lies for pixel o of an image of interleaved red, green and blue
  constexpr size_t at(size_t o) const { return o * 3 + static_cast<size_t>(rgb); }
};

// Channel c's byte at pixel o of a layer's four images (img[4], each interleaved RGB).
template <class Images>
auto& byteOf(Images& img, channel c, size_t o) { return img[c.image][c.at(o)]; }

inline constexpr channel COVERAGE{0, 0};    // how much of the pixel the layer covers
inline constexpr channel TAU{0, 1};         // the depth, 0 the view's nearest ground, 1 its farthest
inline constexpr channel KEY{0, 2};         // the key line above KEY_NEUTRAL, a hairline of paper below
inline constexpr channel CLIFF{1, 0};
inline constexpr channel TALUS{1, 1};
inline constexpr channel SNOW_WATER{1, 2};  // snow, or on a water layer water
inline constexpr channel SHADE_DAWN{2, 0};  // the shade under each of the three lights
inline constexpr channel SHADE_NOON{2, 1};
inline constexpr channel SHADE_DUSK{2, 2};
inline constexpr channel VEG{3, 0};
inline constexpr channel STRATA{3, 1};
inline constexpr channel UNUSED{3, 2};      // 0 in every image, and never read

// The shade channels by light, in the order of a palette's cuts: dawn, noon, dusk.
inline constexpr channel SHADE[3] = {SHADE_DAWN, SHADE_NOON, SHADE_DUSK};

// The key byte that is neither key line nor hairline: the key channel is centred on it.
inline constexpr uint8_t KEY_NEUTRAL = 128;

// The depth byte below which ground is the view's nearest, printed in its darkest inks.
inline constexpr uint8_t NEAREST_TAU = 40;

}  // namespace block
