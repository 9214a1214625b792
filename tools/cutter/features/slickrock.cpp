// Slickrock: low humps of it out on a plain, cut in their beds, and the near floor among the
// arches in long ledges.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

namespace {

constexpr float ARCH_SWELL = 14;        // m: the highest slickrock swell among the arches
constexpr float FLOOR_LEDGE = 70;       // m from one of the near slickrock's ledges to the next
constexpr float FLOOR_LEDGE_STEP = 0.35f; // how far a tread may lie below the swell's top, of its height
// how slowly a tread's step dies out along its ledge, in the noise it is drawn from: a step
// that dies out in a few metres leaves its riser a shaded box with sheer ends
constexpr float FLOOR_STEP_FADE = 0.55f;
constexpr float FLOOR_RISER = 5;        // m: how far a ledge's riser reaches from its foot to its lip
constexpr float CRACKS_END = 200;       // m: the slickrock's joint cracks reach no farther
constexpr float FLOOR_JOINTS_APART = 9; // m between the floor's joints
// rounded walls, and thin ones between them that weather into small ledges. Never an even stair.
// The near slickrock's beds from its foot up, m: massive cross-bedded ones that stand as
// rounded walls, and thin ones between them that weather into small ledges. Never an even stair.
constexpr float SLICK_BEDS[] = {15, 3, 20, 2.5f, 11, 4, 19, 3, 14};
constexpr int SLICK_COUNT = sizeof(SLICK_BEDS) / sizeof(SLICK_BEDS[0]);
constexpr float SLICK_THIN = 5;  // a bed thinner than this weathers into a ledge, not a wall

}  // namespace


float humpField(const scene& s, float x, float z) {
  float b = s.humps.breadth;
  return fbm(x / (b * s.humps.stretch), z / b, 3, s.seed + salt::HUMP_FIELD);
}

// The height of the low humps of slickrock at (x, z), m, before their beds are cut; they stand
// clear of a plain's washes.
float slickrockHump(const scene& s, float x, float z) {
  if (s.humps.height <= 0 || z >= s.humps.far) return 0;  // none beyond: spare the noise
  float nearEye = s.humps.near > 0 ? smooth01(0.5f * s.humps.near, s.humps.near, z) : 1;
  if (nearEye <= 0) return 0;
  float b = s.humps.breadth;
  float h = 0;
  if (s.humps.vary > 0) {
    // each hump its own height, its top a dome rather than a level table
    float tall = 1 + s.humps.vary * fbm(x / (2.5f * b), z / (2.5f * b), 2, s.seed + salt::HUMP_HEIGHTS);
    h = s.humps.height * tall * std::sqrt(smooth01(0.0f, 0.6f, humpField(s, x, z))) * smooth01(s.humps.far, 300, z) * nearEye;
  } else {
    h = s.humps.height * smooth01(0.0f, 0.35f, humpField(s, x, z)) * smooth01(s.humps.far, 300, z) * nearEye;
  }
  for (const plainWash& w : s.wash.plains) {
    if (h <= 0) break;
    // (most of a hump lies well clear of the course, and need not find its banks)
    float clear = 30 + 0.03f * z;
    if (std::fabs(x - washBend(w, z)) > WASH_WANDER + WASH_SPREAD * washUsual(w, z) + clear) continue;
    washPlace p = washCourse(s, w, z);
    h *= smooth01(p.half + 10, p.half + clear, std::fabs(x - p.x));
  }
  return h;
}


// The near slickrock at (x, z), from the height `raw` of its smooth hump: each massive bed a
// steep face rounding over into the bench on its top, each thin one a low step that breaks off
// and runs on along its length, the benches as wide as the hump's slope leaves them.
// Where `breaks` is above 0, a massive bed's face here and there dies away, and the rock runs on
// over it as one rounded slope.
float slickrockBeds(uint32_t seed, float x, float z, float raw, float breaks) {
  // (the warp dies away at the hump's foot, which meets the valley floor)
  float u = raw + 4 * fbm(x / 160, z / 160, 2, seed + salt::SLICK_WARP) * smooth01(0, 8, raw);
  // the beds dip and swell, each contact its own way, so that a thin bed pinches out here and
  // there between its neighbours: two fields of swell, mixed at each contact in its own measure
  float swellA = gradientNoise(x / 70, z / 70, seed + salt::SLICK_SWELL_A), swellB = gradientNoise(x / 45, z / 45, seed + salt::SLICK_SWELL_B);
  float bottom = 0, top = 0, level = 0;
  int i = 0;
  for (; i < SLICK_COUNT; i++) {
    level += SLICK_BEDS[i];
    float contact = 2.5f * ((2 * hash01(i, 8, seed + salt::SLICK_BED_DRAWS) - 1) * swellA + (2 * hash01(i, 9, seed + salt::SLICK_BED_DRAWS) - 1) * swellB);
    top = std::max(bottom + 0.3f, level + contact);
    if (u < top || i == SLICK_COUNT - 1) break;
    bottom = top;
  }
  float t = clamp01((u - bottom) / (top - bottom));
  // where in the bed its face stands
  float riser = 0.2f + 0.45f * hash01(i, 7, seed + salt::SLICK_BED_DRAWS);
  float rise, hold = 0.85f;
  if (SLICK_BEDS[i] < SLICK_THIN) {
    rise = smooth01(riser, riser + 0.2f, t);
    // a thin ledge breaks off along its length: there the rock runs on as one slope
    hold *= smooth01(-0.3f, 0.1f, gradientNoise(x / 55 + 1.7f * i, z / 55, seed + salt::SLICK_LEDGE_BREAKS));
  } else {
    // a sheer foot, its brow rounded over
    float f = clamp01((t - riser) / 0.32f);
    rise = 1 - std::pow(1 - f, 2.2f);
    if (breaks > 0) hold *= 1 - breaks * smooth01(-0.2f, 0.25f, gradientNoise(x / 90 + 2.3f * i, z / 90, seed + salt::SLICK_FACE_BREAKS));
  }
  return std::max(0.0f, mixf(u, bottom + (top - bottom) * rise, hold));
}

// How near the foot of the castle plain's swells and humps (mx, mz) lies: 1 right at the foot,
// where a swell's or a hump's field comes up through its edge, in one of the groups that rock

// Among the arches, the near floor: low swells of slickrock standing in their beds, the sand
// lying level between them; a swell breaks off sheer at the wash's banks.
float archFloorAt(const scene& s, float x, float z) {
  if (z < 30 || z > 1100) return 0;
  // more of it near us, where the floor would otherwise lie open and dark
  // (near us wholly: a hollow in it would print as a crater ringed by its beds' faces)
  float swell = smooth01(0.08f, 0.5f, fbm(x / 140, z / 110, 2, s.seed + salt::FLOOR_SWELLS) + 0.9f * smooth01(400, 220, z));
  if (swell <= 0) return 0;
  // in long ledges, each a level tread on its own height with a steep riser rounding over at its
  // lip up or down to the next, that run on across the view and die out rather than closing in
  // rings (a tilted tread would print as a ramp of shade, and a sheer riser as a comb of teeth)
  float across = (z + 0.3f * x + 15 * gradientNoise(x / 220, z / 220, s.seed + salt::FLOOR_LEDGES)) / FLOOR_LEDGE;
  float fk = std::floor(across);
  int band = static_cast<int>(fk);
  auto tread = [&](int k) {
    return 1 - FLOOR_LEDGE_STEP * hash01(k, 1, s.seed + salt::FLOOR_TREADS) *
                   smooth01(-FLOOR_STEP_FADE, FLOOR_STEP_FADE, gradientNoise(x / 160, k * 1.7f, s.seed + salt::FLOOR_TREADS));
  };
  float ledges = mixf(tread(band), tread(band + 1), smooth01(1 - FLOOR_RISER / FLOOR_LEDGE, 1, across - fk));
  float raw = ARCH_SWELL * swell * ledges * smooth01(20, 45, z) * smooth01(1100, 700, z) * (1 - gullyAt(s, x, z));
  if (raw <= 0) return 0;
  // the valley's beds, at a third of their thickness: swells a few metres high, not humps
  float rock = slickrockBeds(s.seed, x, z, raw * 3) / 3;
  if (z > CRACKS_END || rock < 0.5f) return rock;
  // near us the rock is split along the joints the fins stand between: long straight cracks a
  // few metres apart, running on across the floor in one direction, some dying out along their
  // length; each cut as a groove whose far wall turns from the light (farther off they are too
  // fine to hold a tone, and the cutter leaves them out)
  float at = (finRowAcross(x, z) + 3 * gradientNoise(x / 80, z / 80, s.seed + salt::FLOOR_JOINTS)) / FLOOR_JOINTS_APART;
  int joint = static_cast<int>(std::floor(at + 0.5f));
  float edge = std::fabs(at - joint) * FLOOR_JOINTS_APART;  // m to the nearest joint
  if (edge > 0.45f || hash01(joint, 1, s.seed + salt::FLOOR_CRACK_PICK) > 0.7f) return rock;
  float crack = smooth01(0.45f, 0.2f, edge) *
                smooth01(-0.5f, -0.2f, gradientNoise(finRowAlong(x, z) / 70, joint * 1.3f, s.seed + salt::FLOOR_CRACK_BREAKS)) *
                smooth01(CRACKS_END, 0.5f * CRACKS_END, z) * smooth01(0.5f, 1.5f, rock);
  return rock - 0.6f * crack;
}

// The near slickrock in its beds, its humps cut bed by bed; none on the mesas.
float humpRock(const scene& s, float x, float z) {
  float beds = slickrockHump(s, x, z);
  if (beds > 0) beds *= smooth01(90, 60, sampleField(s.ground, x, z));
  if (beds > 0) beds = slickrockBeds(s.seed, x, z, beds, s.humps.breaks);
  return beds;
}

namespace {

// the walls, so that each dome turns a flank from the light instead of standing lit all over
constexpr float DOME_MOON[3] = {-0.5f, 0.75f, -0.45f};
constexpr float DOME_PALE_ABOVE = 0.6f;  // a dome facing that moon more than this: its crown and shoulder pale
constexpr float DOME_GLOW = 0.2f;        // how much of the pale block the lit crown takes (the wash's sand more)
// m: the domes are lit so from this far out on, fading in over the next stretch; the rock
// nearer is the dark ground that frames the print, and lies as it did
constexpr float DOME_NEAREST = 320, DOME_FADE_IN = 160;
// m: past this the crowns dim over the next stretch, so that far off only the wash catches the moon
constexpr float DOME_DIM = 900, DOME_DIM_OVER = 600;
constexpr float DOME_ACROSS = 6;         // m: the least a dome's turn is measured over, so its beds' steps don't count

// How squarely the smooth dome of a hump at (x, z) faces the printer's moon over it.
float domeFacing(const scene& s, float x, float z, float e) {
  float nx, ny, nz;
  normalOf([&](float px, float pz) { return slickrockHump(s, px, pz); }, x, z, e, nx, ny, nz);
  float length = std::sqrt(DOME_MOON[0] * DOME_MOON[0] + DOME_MOON[1] * DOME_MOON[1] + DOME_MOON[2] * DOME_MOON[2]);
  return (nx * DOME_MOON[0] + ny * DOME_MOON[1] + nz * DOME_MOON[2]) / length;
}


}  // namespace

// shoulder toward it in the pale block, its flank away from the moon falls into shade (cut in
// flat tones with the rest), and its beds' faces print in the rock's middle tone rather than the
// cliff's dark, which under a pale brow made each hump read as a hollow dish.
void moonDomeInks(const scene& s, const camera& cam, float x, float z, float h, channels& ch) {
  if (z <= DOME_NEAREST) return;
  float dome = slickrockHump(s, x, z);
  if (dome <= 0) return;
  float on = smooth01(0.3f, 1.5f, dome) * smooth01(DOME_NEAREST, DOME_NEAREST + DOME_FADE_IN, z);
  float foot = z / cam.f, rowDepth = z * foot / std::max(s.eyeH - h, 5.0f);
  float e = std::max(DOME_ACROSS, 2 * foot);
  float facing = domeFacing(s, x, z, e);
  int light = s.onlyLight >= 0 ? s.onlyLight : 1;
  ch.lit[light] = mixf(ch.lit[light], facing, on);
  ch.talus = mixf(ch.talus, std::max(ch.talus, ch.cliff), on);
  ch.cliff *= 1 - on;
  float perPixel = std::max(std::fabs(domeFacing(s, x + foot, z, e) - facing), std::fabs(domeFacing(s, x, z + rowDepth, e) - facing));
  float pale = 1 - below(facing, DOME_PALE_ABOVE, std::max(perPixel, 0.004f));
  ch.snowWater = std::max(ch.snowWater, DOME_GLOW * pale * on * smooth01(DOME_DIM + DOME_DIM_OVER, DOME_DIM, z));
}

