// The parts a view's ground is made of, one file of features/ each: what the motifs compose
// (see motifs/) and what the ground, the inks and the trees read back. Each part owns its
// settings in the scene and its height; where it needs them, its inks and its tree rule.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "cutter.h"
#include "layers.h"
#include "noise.h"
#include "salts.h"

// ---- The ground grid, the large forms (grid.cpp) ----

constexpr int GRID = 768;  // cells on each side of the ground grid

// One cell's height, clamped to the grid's edge.
float fieldCell(const field& g, int i, int j);
inline float catmullRom(float p0, float p1, float p2, float p3, float t) {
  return p1 + 0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}
float sampleField(const field& g, float x, float z);
void carveValleys(field& g, float strength);
void settleTalus(field& g);
template <typename F>
void fillField(field& g, float x0, float z0, float size, F&& height) {
  g.n = GRID;
  g.x0 = x0;
  g.z0 = z0;
  g.cell = size / GRID;
  g.h.assign(static_cast<size_t>(GRID) * GRID, 0);
  for (int j = 0; j < GRID; j++)
    for (int i = 0; i < GRID; i++)
      g.h[static_cast<size_t>(j) * GRID + i] = height(x0 + i * g.cell, z0 + j * g.cell);
}

// ---- The canyon's beds (strata.cpp) ----


// How each unit of the canyon's rock weathers: a hard bed stands as a sheer face with a bench
// on its top where the soft rock above has worn back; a soft one lies as a slope of its own
// rubble; thin beds of both, interleaved, as a ledgy slope of small steps; the soft rock over a
// hard one as a broad platform; the basement of the inner gorge steepening to its top, with room
// at its foot for a river; a massive bed standing as a sheer wall over a broad bench.
enum class weathers { cliff, slope, ledges, platform, gorge, wall };

struct unit {
  float share;  // of the column's height
  weathers how;
};

float weather(weathers how, float t, uint32_t k);

// Ground beds: the smooth form's height re-shaped unit by unit through the column of beds, which
// repeats above its top with each unit a little thicker or thinner.
template <size_t UNITS>
float terrace(float h, float column, uint32_t seed, const unit (&units)[UNITS], float swell = 0) {
  if (column <= 0 || h <= 0) return h;
  float c = std::floor(h / column);
  int cycle = static_cast<int>(c);
  float shares[UNITS], total = 0;
  for (size_t i = 0; i < UNITS; i++) {
    shares[i] = units[i].share * (cycle == 0 ? 1.0f : 0.7f + 0.6f * hash01(cycle, static_cast<int>(i), seed + salt::BED_SHARES));
    // each unit thickens here and thins there, its own way, as the beds pinch and swell
    if (swell != 0) shares[i] *= 1 + swell * (2 * hash01(cycle, static_cast<int>(i), seed + salt::BED_SWELLS) - 1);
    total += shares[i];
  }
  float u = (h / column - c) * total, foot = 0;
  for (size_t i = 0; i < UNITS; i++) {
    if (u <= foot + shares[i] || i == UNITS - 1) {
      float t = std::clamp((u - foot) / shares[i], 0.0f, 1.0f);
      float at = foot + shares[i] * weather(units[i].how, t, static_cast<uint32_t>(cycle * UNITS + i));
      return mixf(h, (c + at / total) * column, 0.92f);
    }
    foot += shares[i];
  }
  return h;
}

// The column a canyon's walls stand in (castle, valley, arches), and the great canyon's, of few
// great cliff bands with slopes between (night): the ground at (x, z) cut in it from the height
// `raw` of its smooth form.
float canyonBeds(const scene& s, float x, float z, float raw);
float greatBeds(const scene& s, float x, float z, float raw);
// A height h cut in the great canyon's column, its units pinching and swelling by `swell`.
float greatColumn(float h, float column, uint32_t seed, float swell);
// The bedding planes of the sandstone as a cutter cuts them, a few lines a bed where they stand
// far enough apart to read as lines, as the strata block's coverage at (x, z), height h.
float strataLines(const scene& s, const camera& cam, float x, float z, float h);

// ---- Dry washes (wash.cpp) ----

// Where a plain's wash runs at distance z: the x of its course (interpolated smoothly between
// its points over the logarithm of the distance, so that its bends print evenly up the plain)
// and its banks. Its bed widens and narrows, each bank wandering on its own, spreads on the
// inside of each bend, where a flood drops its sand, and here and there splits round a bar.
struct washPlace {
  float x, half;       // the middle of its course, and the farthest either bank lies from it, m
  float left, right;   // how far its left and its right bank lie from the middle, m
  float run, turn;     // dx / dz of its course, and how sharply it bends (above 0 toward +x)
  float barX, barHalf; // a bar of gravel and brush splitting the bed: its middle and half width, m
};

// The course's own bends, without the wander of its banks; where asked, how fast its x changes
// over the logarithm of the distance, and how fast that changes.
float washBend(const plainWash& w, float z, float* slope = nullptr, float* curve = nullptr);
constexpr float WASH_WANDER = 12;  // m either way of its bends, at most
// A wash's usual half width at distance z, m (three times that in the middle of its fan), and
// the most its banks spread beyond that.
float washUsual(const plainWash& w, float z);
constexpr float WASH_SPREAD = 3.4f;
washPlace washCourse(const scene& s, const plainWash& w, float z);
// Works out each of the scene's washes once, into the table washCourse reads.
void tabulateWashes(scene& s);
// A wash along the points of its course (distance out, x there), nearest first, its width
// against the usual.
plainWash washOf(std::vector<std::pair<float, float>> course, float width);
// Where (x, z) lies across the plain's wash it is deepest in: how far inside its bed from its
// left and from its right bank, m (below 0 past that bank; both far below 0 off every wash), how
// its course runs there (dx / dz), how sharply it bends (above 0 toward +x), and how far into
// the bed it lies (0 on the banks, 1 in it).
struct washSpot {
  float fromLeft = -1e9f, fromRight = -1e9f, run = 0, turn = 0, in = 0;
};
washSpot plainWashSpot(const scene& s, float x, float z);
float plainWashAt(const scene& s, float x, float z, float bank = 1.5f, washSpot* spot = nullptr);
// The x of a valley floor's meander at distance z (see windingWash).
float valleyMeander(float z, float phase);
// How far (x, z) lies in the bed of the scene's plain washes or its winding wash, 1 in the bed:
// washAt for a point whose grid height `raw` is known already.
float washBed(const scene& s, float x, float z, float raw);
float gullyAt(const scene& s, float x, float z);
// A plain's dry wash in the dusk's shadow: its sand's tone and the dark line along the bank that
// turns from the evening light, laid into ch.
void plainWashInks(const scene& s, const camera& cam, float x, float z, float h, const lights& sun, channels& ch);

// ---- A valley floor between mesas (mesas.cpp) ----

// The ground's height at (x, z): the floor meandering by valleyMeander(z, phase), mesas either
// side, buttes out on it and mesas far off.
float mesaValley(uint32_t seed, float x, float z, float phase);

// ---- Slickrock (slickrock.cpp) ----

// The height of the slickrock humps out on a plain at (x, z), m: their smooth domes, before
// their beds are cut (0 off them).
// The field the slickrock humps rise through (above 0: a hump), stretched across the view as
// the scene's humps lie.
float humpField(const scene& s, float x, float z);
float slickrockHump(const scene& s, float x, float z);
// The near slickrock's beds at (x, z) from the height `raw` of its smooth form; where `breaks`
// is above 0, a massive bed's face here and there dies away into rounded slope.
float slickrockBeds(uint32_t seed, float x, float z, float raw, float breaks = 0);
// The humps out on the plain, cut in their beds (none on the mesas).
float humpRock(const scene& s, float x, float z);
// Among the arches, the near floor: swells of slickrock in long ledges, the sand level between.
float archFloorAt(const scene& s, float x, float z);
// A slickrock hump under the moon lit as the dome it is, laid into ch (see scene::moonDomes).
void moonDomeInks(const scene& s, const camera& cam, float x, float z, float h, channels& ch);

// ---- Joints (joints.cpp) ----

// The near slickrock broken along its joints: how high its block (and any boulder lying on it)
// stands over the rock's smooth beds, m; how much of the pale block the moon lays on it there
// (a boulder's top, the brow of a block standing over its neighbour); and how far the point lies
// from the joint around its block, m, where that joint is open as a crack (1e9 where not).
struct jointedRock {
  float height = 0, moon = 0, crack = 1e9f;
};
jointedRock jointsAt(const scene& s, float x, float z);

// ---- The castle plain's swells and boulders (boulders.cpp) ----

// Makes the table of where boulders gather (scene::rockFall).
void fillRockFall(scene& s);
// Low swells of slickrock near the eye and the boulders at their feet, m over the plain.
float floorAt(const scene& s, float x, float z);

// ---- The canyon from its rim (rim.cpp) ----

// The canyon below the rim, in two parts: the ground of its walls, platform and gorge, and the
// temples and buttes standing on it, each with its own top (0 where none stands), so that a
// butte can be cut in its own profile rather than in the walls' beds.
struct rimHeights {
  float beneath = 0, temple = 0, top = 0;
};

// How far out the point of the rim we stand on falls away into the canyon at x.
float nearRimAt(uint32_t seed, float x);
rimHeights rimGround(uint32_t seed, float x, float z);
// The highest the ground may stand at (x, z) at the rim's sheer edge (1e9 off it).
float rimEdgeCut(const scene& s, float x, float z);
// The ledges of the rim we stand on, and the benches of the walls just below, m.
float rimLedgesAt(const scene& s, float x, float z);
float rimBeds(const scene& s, float x, float z, float raw);

// ---- The goosenecks' gorge (gorge.cpp) ----

// Where the river's course lies at distance z, m.
float gorgeBend(float z);
// How far the gorge's wall on one side stands out of its even curve at z, m, at full strength.
float buttressAt(float z, int side, uint32_t seed);
// The gorge's ground in its beds; with `cones` false, without the rubble at the walls' feet.
// The goosenecks' river at distance z: the x its course passes, how far it swings across for
// each metre out (dx / dz), and how sharply it bends there (1 / m; above 0 it turns toward +x,
// whose bank is then the inside of the bend).
struct riverCourse {
  float x, across, curve;
};
riverCourse riverCourseAt(float z);
// How far the gorge's wall on one side (0 the left, 1 the right) stands out of its even curve
// at distance z, as a buttress (above 0) or a recess, m.
float gorgeButtress(const scene& s, float z, int side);
// Which of the cliff and talus blocks a gorge's rock prints in at (x, z), each 0 to 1 (both
// below 0: not in the gorge's walls), and how steeply its beds rise there against the large
// form (about 0 on a hard bed's bench, 1 on a soft bed's slope, several on a hard bed's face).
struct bedInks {
  float cliff, talus, rise;
};
bedInks gorgeBedInks(const scene& s, float x, float z, float foot);
float gorgeBeds(const scene& s, float x, float z, float raw, bool cones = true);
float gorgeGround(const scene& s, float x, float z, float raw);
// The river down the gorge as a printer cuts it: the walls mirrored along its banks, a pale bar on
// the inside of each bend, the sky's light in long slicks down the stream, laid into ch.
void riverLight(const scene& s, float x, float z, float foot, const lights& sun, channels& ch);

// ---- Forest and sage (forest.cpp, sage.cpp) ----

// Where firs near the eye gather: 1 in a grove, 0 in the meadow between.
float groveAt(const scene& s, float x, float z);
// Where the castle plain's sage grows thick: above about 0.08 in a band.
float sageBands(const scene& s, float x, float z);
// How much of high country's ground at a point is forest, 0..1; with heart > 0, only the
// grove's heart, where the firs stand so close that their crowns merge into one mass.
float forestCover(const scene& s, float x, float z, float h, float slopeDeg, float heart = 0);
// Sage and scrub on a canyon's level floors, in flat patches between the washes: the coverage of
// its block at (x, z) (0 where a scene has none).
float scrubCover(const scene& s, float x, float z, float slopeDeg);
// The one flat tone the sage's bands print in, where a scene has sage (see scrubCover).
constexpr float SAGE_TONE = 0.6f;

// ---- A cirque (cirque.cpp) ----

// How far a cirque's walls stand over its floor at (x, z), m (the scene's rock too fine for the
// grid); and how much of the ground there lies under its snow: the floor's snowfield along the
// walls' foot, the couloirs' tongues and cones, 0..1.
float cirqueWalls(const scene& s, float x, float z);
float cirqueSnow(const scene& s, float x, float z, float slope);
// Which way, in plan, the couloir's flank at (x, z) turns (a unit vector, x then z): the snow
// lying in a couloir takes the light as the flank under it does. False off a couloir's walls.
bool cirqueFlankFacing(const scene& s, float x, float z, float& fx, float& fz);
// How far (x, z) lies on the cirque's open floor, where no fir stands: 0..1.
float cirqueOpen(const scene& s, float x, float z);

// ---- The granite face (granite.cpp) ----

// The granite face: how far away its foot lies at x, and how high its crest stands over the
// ground there (0 where it has none).
float faceFront(const scene& s, float x);
float faceCrest(const scene& s, float x);
// How far the granite monolith stands above the ground at (x, z), m.
float monolith(const scene& s, float x, float z);
// The granite face's joints (in shade) and the streaks seeping water leaves down it (in the half
// tone), as the shade block's cracks.
float graniteJoints(const scene& s, const camera& cam, float x, float z, float h);
float faceStreaks(const scene& s, float x, float z, float h);

// ---- The fins among the arches (fins.cpp) ----

constexpr float FIN_TALLEST = 125;  // m over the slickrock
// How high a fin of the arches stands over the slickrock at (x, z), m (0 off the fins).
float finAt(const scene& s, float x, float z);
// How far along the fins' rows (x, z) lies, m: the rows run this way, their joints across it.
float finRowAlong(float x, float z);
// How far across the fins' rows (x, z) lies, m: the direction the joints they stand between cut
// the rock in.
float finRowAcross(float x, float z);
// Streaks of varnish down a fin's faces, as the shade block's cracks.
float finStreaks(const scene& s, const camera& cam, float x, float z, float h);

// ---- An arch (arch.cpp) ----

// Signed distance in metres from a point to an arch: negative inside the rock.
float archDistance(const arch& a, float x, float y, float z);

// ---- The near ledges that frame a print (ledge.cpp) ----

float ledgeAt(const ledge& l, const scene& s, float x, float z);
float ledgesAt(const scene& s, float x, float z);
float ledgesTop(const scene& s);
// The ledge whose rock the ground at (x, z), height h, is, or null.
const ledge* ledgeHit(const scene& s, float x, float z, float h);
struct ledgeFace {
  float normal[3];  // the facet's plane, for its tone under each hour's light
  float crack;      // how much of a crack's key line covers the point
};
ledgeFace ledgeFacet(const ledge& l, const scene& s, float a, float e, float f);

// ---- The clouds overhead (overhead.cpp) ----

// How deep the point at (x, z), height h, lies in the shadow of the clouds overhead under the sun
// in direction L: 0 in the light, 1 in a cloud's shadow, a short ramp across its edge.
float cloudShadowAt(const scene& s, float x, float z, float h, const float* L);
