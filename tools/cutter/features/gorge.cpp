// The goosenecks' gorge: the river's winding course, its walls broken into buttresses and
// recesses, cut in their own column of beds with cones of rubble at their feet, and inked bed by
// bed.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "noise.h"
#include "salts.h"

// The goosenecks' river: where its course lies at distance z, m.
float gorgeBend(float z) { return 650 * std::sin(z / 1300) + 220 * std::sin(z / 470); }

riverCourse riverCourseAt(float z) {
  float across = 650 / 1300.0f * std::cos(z / 1300) + 220 / 470.0f * std::cos(z / 470);
  float curve = -650 / (1300.0f * 1300) * std::sin(z / 1300) - 220 / (470.0f * 470) * std::sin(z / 470);
  return {gorgeBend(z), across, curve};
}

namespace {

// The gorge's walls in plan are no even curve: each is broken along its length into buttresses
// standing out into the gorge and recesses biting back into it, with straight walls between
// their corners, so that each face and flank is one plane and takes the light in one flat tone.
// The corners lie at irregular distances along the gorge, each wall (side 0 the left, 1 the
// right) its own.
constexpr float CORNERS_APART = 230;  // m along the gorge, on average
constexpr float BUTTRESS_JUT = 120;   // m: the most a buttress stands out, or a recess bites in

struct gorgeCorner {
  float z;      // where along the gorge
  float out;    // how far the wall stands out there, m (negative: a recess)
  bool recess;
};

gorgeCorner cornerOf(int k, int side, uint32_t seed) {
  gorgeCorner c;
  c.z = (k + 0.7f * hash01(k, side, seed + salt::CORNER_PLACE)) * CORNERS_APART;
  // a buttress's face runs between two corners standing out, a recess's back between two
  // biting in: the corners come in runs
  c.recess = hash01(k / 2 + side * 7919, 3, seed + salt::CORNER_RECESS) < 0.45f;
  float size = hash01(k, side + 4, seed + salt::CORNER_SIZE);
  c.out = c.recess ? -BUTTRESS_JUT * (0.25f + 0.5f * size) : BUTTRESS_JUT * (0.45f + 0.55f * size);
  return c;
}

}  // namespace

// How far the wall on one side stands out of its even curve at z, m.
float buttressAt(float z, int side, uint32_t seed) {
  int k = static_cast<int>(std::floor(z / CORNERS_APART));
  gorgeCorner a = cornerOf(k, side, seed), b = cornerOf(k + 1, side, seed);
  if (z < a.z) b = a, a = cornerOf(k - 1, side, seed);
  return mixf(a.out, b.out, clamp01((z - a.z) / (b.z - a.z)));
}

namespace {

// where the field of a wall's bench (-1..1) lies under this, the bench opens out broad; over
// it the face stands sheer to a narrow lip
constexpr float BENCH_OPENS = -0.45f;
constexpr float CONE_TALLEST = 0.45f;  // of the wall's height, the most a cone banks up its face
// m of fall for each m of the large form's own fall that the cone runs out: the slope under a
// wall stands about as steep as rubble lies, so a cone on it must fall a little faster to meet
// it in a clean toe rather than run on down it
constexpr float TALUS_GRADE = 1.4f;

// How the cones under one wall differ: some stand tall and narrow, most are small, a few are
// broad aprons that run into their neighbours; along stretches where the wall drops sheer to the
// slope below there are none at all.
constexpr float CONE_SMALLEST = 0.25f;  // of the tallest, the least a cone banks up the face
constexpr float APRON_SHARE = 0.2f;     // of the cones, how many spread out into aprons
// m along the wall's foot, the most an apron spreads, merging with the cones beside it
constexpr float APRON_REACH = 1.6f * CORNERS_APART;
constexpr float SHEER_SPAN = 700;    // m along the gorge, about how long a stretch of sheer wall runs
constexpr float SHEER_SHARE = 0.3f;  // above this of the stretch noise (-1..1) the wall drops sheer
constexpr float CONE_SHIFT = 0.6f;   // of the corners' spacing, how far a cone stands off its corner

// Rubble fans out in cones at the feet of the gorge's walls, where it comes down the recesses
// between their buttresses: how high the cones against one wall (side) stand over its foot at z,
// `out` m out from the foot (in the large form's height; negative: up its face), m (below the
// slope under the wall off them). Each is a true cone, its apex against the face, falling away
// alike in every direction, so that it meets the slope below in an arc, not a pyramid's point.
float talusCone(float z, float out, int side, int wallIndex, float tallest, uint32_t seed) {
  int k = static_cast<int>(std::floor(z / CORNERS_APART));
  float cone = -1e9f;
  // (an apron reaches from corners further off than a cone)
  const int around = static_cast<int>(std::ceil(APRON_REACH / CORNERS_APART)) + 1;
  for (int j = k - around; j <= k + around; j++) {
    gorgeCorner c = cornerOf(j, side, seed);
    int which = side * 5 + wallIndex;
    // under most recesses, and under a few of the buttresses' flanks
    float pick = hash01(j, which, seed + salt::CONE_PICK);
    if (pick > (c.recess ? 0.7f : 0.15f)) continue;
    float at = c.z + CONE_SHIFT * CORNERS_APART * (hash01(j, which, seed + salt::CONE_OFFSET) - 0.5f);
    // none where the wall stands sheer: a whole cone is there or not, never cut off
    if (gradientNoise(at / SHEER_SPAN, which * 2.3f, seed + salt::SHEER_STRETCHES) > SHEER_SHARE) continue;
    // sizes unlike: most small, a few tall
    float size = hash01(j, which, seed + salt::CONE_SIZE);
    float apex = tallest * (CONE_SMALLEST + (1 - CONE_SMALLEST) * size * size);
    // how far along the wall's foot it spreads, m: an apron far further than a cone
    float spread = hash01(j, which, seed + salt::CONE_SPREAD);
    float reach = spread < APRON_SHARE ? APRON_REACH * (0.7f + 0.3f * spread / APRON_SHARE)
                                       : CORNERS_APART * (0.25f + 0.45f * spread);
    float along = (z - at) * (apex / TALUS_GRADE) / reach;
    float away = std::sqrt(along * along + std::max(out, 0.0f) * std::max(out, 0.0f));
    cone = std::max(cone, apex - TALUS_GRADE * (away + std::min(out, 0.0f)));
  }
  return cone;
}

// The goosenecks' column, from the river up: a deep inner gorge under the hard bed of its own
// rim, a long slope, one massive sheer wall, a slope, and a lesser wall up to the rim.
// Few units, of very unequal thickness, hard cliffs over soft slopes, so that the walls read as
// cliff bands and not as contour lines.
constexpr unit GOOSENECK_COLUMN[] = {{0.12f, weathers::gorge}, {0.07f, weathers::cliff}, {0.15f, weathers::slope},
                                     {0.36f, weathers::wall},  {0.16f, weathers::slope}, {0.14f, weathers::wall}};

}  // namespace

// The goosenecks' ground in its beds: the column's units as they weather, except that the thin
// ledgy units break off along their length and run on as slope, the walls' benches narrow and
// end, and cones of rubble bank up against the walls' feet. The large form, in raw heights, stands about as far out from the river
// as it is high, so a metre of raw height is about a metre across the ground.
float gorgeBeds(const scene& s, float x, float z, float raw, bool cones) {
  float h = terrace(raw, s.column, s.seed, GOOSENECK_COLUMN);
  if (raw <= 0 || raw >= s.column) return h;  // the far mesas stand in beds of their own
  // (which wall the point is on is known only where it counts: the ground is sampled millions
  // of times a view)
  int side = -1;
  auto sideOf = [&] {
    if (side < 0) side = x > gorgeBend(z) ? 1 : 0;
    return side;
  };
  float foot = 0;
  int wallIndex = 0;
  for (const unit& u : GOOSENECK_COLUMN) {
    float from = foot * s.column, to = (foot + u.share) * s.column;
    foot += u.share;
    if (u.how == weathers::ledges && raw >= from && raw < to) {
      // the ledges end here and there, the slope running on where they have broken away
      float broken = smooth01(-0.05f, 0.2f, gradientNoise(z / 340, sideOf() * 3.7f + from / 50, s.seed + salt::LEDGE_BREAKS));
      return mixf(h, raw, broken);
    }
    if (u.how != weathers::wall) continue;
    if (raw >= from && raw < to) {
      // nor does a wall's bench run the whole length: along most of it the face stands sheer,
      // nearly to the foot of the slope above, the bench narrowed to a lip; here and there it
      // opens out broad
      float narrow = smooth01(BENCH_OPENS, BENCH_OPENS + 0.25f, -gradientNoise(z / 420, sideOf() * 5.3f + from / 40, s.seed + salt::BENCH_NARROWS));
      if (narrow > 0) {
        float steep = mixf(raw, from + (to - from) * weather(weathers::cliff, (raw - from) / (to - from), 0), 0.92f);
        h = mixf(h, steep, narrow);
      }
    }
    // a cone spreads out over the slope below the wall and banks up its face's lower part
    const float face = 0.35f * (to - from), tallest = CONE_TALLEST * (to - from);
    if (cones && raw > from - tallest / (TALUS_GRADE - 1) && raw < from + face) {
      h = std::max(h, from + talusCone(z, from - raw, sideOf(), wallIndex, tallest, s.seed));
    }
    wallIndex++;
  }
  return h;
}

float gorgeButtress(const scene& s, float z, int side) {
  return buttressAt(z, side, s.seed) * smooth01(500, 1300, z);
}

namespace {

// How steeply the gorge's beds rise against its large form at (x, z), raw its height there:
// about 0 on a hard bed's bench, 1 on a soft bed's slope, which lies as the form does, and
// several times that on a hard bed's face. Measured over a few metres of the form's height, no
// finer than the pixel's foot.
float gorgeRise(const scene& s, float x, float z, float raw, float foot) {
  float d = std::max(1.5f, 1.5f * foot);
  return (gorgeBeds(s, x, z, raw + d) - gorgeBeds(s, x, z, raw - d)) / (2 * d);
}

}  // namespace

// The gorge's walls inked bed by bed, as a cutter gives each its own flat tone: a hard bed's
// face in the cliff block and its bench left pale, so that it stands as a pale ledge over a
// dark face; a soft bed's slope in the talus block; the inner gorge's basement a dark face.
// Where a bench narrows to nothing, the face runs on up.
bedInks gorgeBedInks(const scene& s, float x, float z, float foot) {
  float raw = sampleField(s.ground, x, z);
  if (raw <= 0 || raw >= s.column) return {-1, -1, 1};
  float u = raw / s.column, from = 0;
  weathers how = weathers::slope;
  for (const unit& b : GOOSENECK_COLUMN) {
    how = b.how;
    if (u < from + b.share) break;
    from += b.share;
  }
  // (a ledgy unit's steps, seen from the rim, are too fine to cut one by one)
  if (how == weathers::slope || how == weathers::ledges) return {0, 1, 1};
  float rise = gorgeRise(s, x, z, raw, foot);
  if (how == weathers::gorge) return {1, 0, rise};
  // the rubble banked against a face's foot in the talus block
  float banked = gorgeBeds(s, x, z, raw) - gorgeBeds(s, x, z, raw, false);
  float talus = smooth01(0.3f, 1.0f, banked);
  float face = smooth01(0.55f, 0.75f, rise) * (1 - talus);
  return {face, talus, rise};
}

float gorgeGround(const scene& s, float x, float z, float raw) { return gorgeBeds(s, x, z, raw); }

namespace {

constexpr float NEAR_REACH_END = 1500, NEAR_REACH_FULL = 700;
constexpr float NEAR_MIRROR = 40;  // m: how much wider the walls' mirrored bands lie on the near reach
constexpr float NEAR_SLICK = 0.45f;  // how much more the sky's slicks open on the near reach
constexpr float NEAR_LENSES = 0.3f;       // how strongly the near slicks break up along the stream
constexpr float NEAR_LENS_LENGTH = 110;   // m along the stream, about how long a near slick's lens runs
constexpr float NEAR_SLICK_SHIFT = 60;    // m: how far toward the inside of the bend the near slicks lie
constexpr float BAR_BROADEST = 38;        // m out from the shore that a sand bar reaches at a sharp bend
constexpr float BAR_CLEAR_MIDDLE = 55;    // m either side of the stream's middle that no bar reaches into


}  // namespace

// A river down a gorge as a printer cuts it, in a few flat shapes: along each bank a band of
// its wall mirrored in it (dark under the wall the sun leaves in shade, the wall's own warm tone
// under the lit one), widest where a buttress stands over the water; instead, on the inside of
// each bend, a pale bar of sand and shallows; down the middle of the stream the sky's light, in
// long slicks that open out as the river winds away and mirrors the sky at a glancing angle,
// widest on the reaches that swing across the view; the full water ink elsewhere. `foot`: metres
// of ground across one pixel.
void riverLight(const scene& s, float x, float z, float foot, const lights& sun, channels& ch) {
  riverCourse course = riverCourseAt(z);
  float across = x - course.x;
  int side = across > 0 ? 1 : 0;
  // how far out from the shore: the water's depth over the slope of its bed
  float e = std::max(foot, 2.0f);
  float depth = s.water - formAt(s, x, z);
  float bedSlope = std::fabs(formAt(s, x + e, z) - formAt(s, x - e, z)) / (2 * e);
  float fromShore = depth / std::max(bedSlope, 0.03f);
  // the bar on the inside of a bend, the sharper the bend the broader
  float insideness = (side == 1 ? 1 : -1) * course.curve * 900;
  // (it grows out of the shore and back into it along the bend, tapering at either end, and
  // never reaches the stream's middle: a flat bed would otherwise lay it straight across)
  float barReach = BAR_BROADEST * smooth01(0.25f, 0.9f, insideness);
  float bar = barReach > 0 ? below(fromShore, barReach, foot) * smooth01(BAR_CLEAR_MIDDLE, BAR_CLEAR_MIDDLE + 20, std::fabs(across))
                           : 0;
  float jut = std::max(0.0f, gorgeButtress(s, z, side));
  // on the near reach, seen from above and close, the walls stand mirrored along both banks in
  // broad bands whose edge wanders as the walls' rims do
  float near = smooth01(NEAR_REACH_END, NEAR_REACH_FULL, z);
  float mirrored = NEAR_MIRROR * near * (0.65f + 0.35f * gradientNoise(z / 160, 4.3f + side, s.seed + salt::RIVER_MIRRORED));
  float reflectTo = 14 + 40 * smooth01(0, 110, jut) + mirrored;
  float reflect = below(fromShore, reflectTo, foot) * (1 - bar);
  // the sky's light down the middle of the stream: long slicks that end in points, few and
  // narrow near us, opening out far off into one sheet
  float reachAcross = std::fabs(course.across);
  float open = 0.1f + smooth01(500, 2600, z) * (0.55f + 0.45f * smooth01(0.3f, 0.8f, reachAcross)) + NEAR_SLICK * near;
  const float stream = 110;  // m: about the river's half width
  // (on the near reach they lie toward the inside of the bend, over the water the eye sees
  // under the wall at its feet, not off past the edge of the print)
  float toInside = NEAR_SLICK_SHIFT * near * (course.curve > 0 ? 1 : -1);
  float middle = across - toInside + 15 * gradientNoise(z / 240, 6.1f, s.seed + salt::RIVER_MIDDLE);
  // (on the near reach they break up more often, into a few long lenses one after another)
  float lenses = NEAR_LENSES * near * gradientNoise(z / NEAR_LENS_LENGTH, 7.3f, s.seed + salt::RIVER_LENSES);
  float slick = open - std::fabs(middle) / stream + 0.3f * gradientNoise(z / 330, 2.9f, s.seed + salt::RIVER_SLICKS) + lenses;
  float sky = (1 - below(slick, 0.4f, foot / stream + 0.01f)) * (1 - below(fromShore, reflectTo + 6, foot)) * (1 - bar);
  // where the water ink prints thin, the block under it shows: its pale flat tone in the sky's
  // light and the sand, its shade in the walls' dark
  ch.snowWater = 1 - 0.5f * sky - 0.85f * bar - 0.45f * reflect;
  for (int i = 0; i < 3; i++) {
    int shadeSide = sun.dir[i][0] > 0 ? 1 : 0;
    ch.shade[i] = side == shadeSide ? reflect : 0;
  }
}

