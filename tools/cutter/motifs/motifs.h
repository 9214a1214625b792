// The table of motifs: each view's making in one module of its own, motifs/<id>.cpp, which
// builds its scene (the ground it composes from features/, its settings, its framing and
// horizon) and says what it costs to cut. The series' own row (title, hour, inks, layers) stays
// in series.cpp.
#pragma once
#include <cstdint>
#include <vector>

#include "cutter.h"

struct motifDef {
  motif kind;
  // the scene: its ground, settings and framing, from the view's seed
  scene (*build)(uint32_t seed);
  // about how long its wide and its upright print take to cut, in CPU seconds on an idle 2-core
  // machine: only the order the prints are cut in depends on it, never what they are
  double cost[2];
};

const motifDef& motifOf(motif kind);

extern const motifDef highMotif, hazardMotif, rimMotif, valleyMotif, riverMotif, castleMotif, archesMotif,
    nightMotif;

// ---- What the motifs start from (country.cpp) ----

// High country: ridged ranges rising with distance, a few named massifs, low ground near the eye.
struct massif {
  float x, z, h, r;
};
struct range {
  std::vector<massif> massifs;
  // the ground lies low near the eye, rising to its full height from lowFrom to lowTo m out
  float lowFrom, lowTo;
  // what the motif adds to the ground before it is laid low near the eye, and after (null: nothing)
  float (*shape)(uint32_t seed, float x, float z, float base) = nullptr;
  float (*near)(float x, float z, float base) = nullptr;
};
// The range's ground, carved by water and settled; the eye and the rest still to place.
scene rangeScene(uint32_t seed, const range& r);
// Stands the eye `eyeAbove` m over the ground in front of it, the snow and the trees at their
// lines over the eye, and works out the highest ground.
void settleRange(scene& s, float eyeAbove, float snowAbove, float treesAbove);

// Canyon country: level beds of sandstone, cut by canyons whose walls step down bed by bed;
// what stands between the canyons becomes mesas and buttes. The ground from `height`, its beds
// `bed` m thick in a column `column` m high.
scene canyonScene(uint32_t seed, float bed, float column, float (*height)(uint32_t seed, float x, float z));
// Once the motif has set its parts: the highest ground, and the most its fine rock adds.
void settleCanyon(scene& s);
// Stands the eye `eyeAbove` m over the ground at its feet.
void standEye(scene& s, float eyeAbove);

// A near ledge framing the print (see ledge), at `side` (-1 the left, 1 the right); its top
// falls a little behind its crest in canyon country, level in high country. A motif frames its
// wide print and its upright one each with its own, and gives the upright its own horizon, so
// that it is composed for its shape rather than cropped: the motif whole, the ledge kept, little
// empty sky. The wide print's sides lie 0.53 from the eye line (x over distance); the upright
// one's 0.22 at its own focal length.
constexpr float LEFT = -1, RIGHT = 1;
ledge framingLedge(const scene& s, float side, float inner, float outer, float foot, float crest, float zFront,
                   float zBack);
