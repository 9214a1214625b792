// The printed surface of a layer's blocks: what a real impression shows of its making. Each
// block's wood grain and the uneven take of its ink in the flats, the printer's register where
// two blocks meet, and outlines recut as a knife leaves them. A pass over a band's finished
// channels (see putPixel in inks.cpp for what each holds), carried by the block images alone.
#pragma once
#include <cstdint>

#include "cutter.h"

// The band's depth range in bytes of the tone channel: its grain and take stay within it, so
// that no layer prints nearer or farther than its neighbours.
struct tauRange {
  uint8_t low, high;
};

// Grain, ink take, register and knife edges over band b (W columns). `seed` makes every block of
// the band its own (the caller folds the view's seed and the layer's place into it); `light` is
// the shade channel the view's hour prints (0 dawn, 1 noon, 2 dusk).
void printSurface(band& b, int W, uint32_t seed, int light, tauRange range);
