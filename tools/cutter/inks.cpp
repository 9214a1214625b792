// Ground to ink: light and shade under the sun of each hour, cast shadows, and which blocks
// (cliff, talus, snow or water, strata) print at each point of the ground.
#include <algorithm>
#include <cmath>

#include "features/features.h"
#include "cutter.h"
#include "layers.h"
#include "noise.h"

namespace {

constexpr float SHADOW_REACH = 9000;   // metres of ground, toward the sun, that may cast a shadow
constexpr float CAST_FAR = 40;         // metres past which a cast shadow's field is not refined
constexpr float FACE_RISE = 2.5f;      // how many times steeper than its large form a gorge wall's face stands
// The tones a plane is cut in, by how squarely it faces the sun: lit, a half tone where the
// light turns, and shade.
constexpr float HALF_BELOW = 0.34f;    // facing the sun less than this: the half tone
constexpr float SHADE_BELOW = 0.12f;   // less than this: in shade
constexpr float HALF_TONE = 0.5f;

// How far into the shadow of other ground a point lies under the sun in direction L, in metres
// that the ground toward the sun stands above the ray (less the slack its fine relief is
// allowed): above 0 is in shadow. Walks toward the sun in growing steps over the ground without
// its fine relief. The answer is a field, not a yes or no, so that the shadow's edge can be cut
// clean and antialiased where it crosses 0.
float castShadow(const scene& s, float x, float z, float h, const float* L, float foot) {
  const float slack = s.detail * 1.2f + 8;
  const float horizontal = std::sqrt(L[0] * L[0] + L[2] * L[2]);
  float deepest = -CAST_FAR;
  for (float t = std::max(6.0f, foot * 6); t < SHADOW_REACH && deepest < CAST_FAR; t = t * 1.08f + 2) {
    float ray = h + L[1] / horizontal * t;
    if (ray > s.maxH) break;
    // (ground that cannot rise past the deepest so far changes nothing)
    float ground = coarseGroundOver(s, x + L[0] / horizontal * t, z + L[2] / horizontal * t, ray + slack + deepest);
    deepest = std::max(deepest, ground - ray - slack);
  }
  return deepest;
}

// Streaks of varnish down a fin's faces, as a cutter cuts them: a few dark lines hanging from
// the fin's top, each at its own place along the row, of its own length and weight, broken
// where the rock weathers; a few metres apart, so that a long lit face reads as rock of a size
// and not as one flat screen. Cut in shade, like the granite's joints.
float finStreaks(const scene& s, const camera& cam, float x, float z, float h) {
  float fin = finAt(s, x, z);
  if (fin < 6) return 0;
  const float apart = 7;  // m along the row
  float along = finRowAlong(x, z);
  float fromTop = clamp01((coarseGroundAt(s, x, z) - h) / fin);  // 0 at the fin's top, 1 at its foot
  int k0 = static_cast<int>(std::floor(along / apart));
  float line = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    if (hash01(k, 31, s.seed + 91) > 0.5f) continue;
    float place = (k + 0.15f + 0.7f * hash01(k, 32, s.seed + 91)) * apart;
    float reach = 0.25f + 0.55f * hash01(k, 33, s.seed + 91);  // down the face, from its top
    float half = 0.45f + 0.6f * hash01(k, 34, s.seed + 91);    // half width in block pixels
    float off = std::fabs(along - place) * cam.f / z;
    float down = smooth01(0.02f, 0.08f, fromTop) * smooth01(reach, reach - 0.12f, fromTop);
    float broken = smooth01(-0.35f, -0.1f, gradientNoise(h / 12, k * 1.7f, s.seed + 92));
    line = std::max(line, (1 - smooth01(half, half + 0.8f, off)) * down * broken);
  }
  return line;
}

// The bedding planes of the sandstone as a cutter cuts them: each plane at its own place in its
// bed and of its own weight, some beds showing none, wandering a little with the rock and
// broken where the face weathers; only where they stand far enough apart on the block to read
// as lines, never as a ruled screen.
float strataLines(const scene& s, const camera& cam, float x, float z, float h) {
  const float sub = s.bed / 3;
  const float px = sub * cam.f / z;  // block rows from one bed to the next
  float apart = smooth01(14.0f, 22.0f, px);
  if (apart <= 0) return 0;
  float u = (h + 0.16f * s.bed * fbm(x / 700, z / 700, 2, s.seed + 23)) / sub;
  int k0 = static_cast<int>(std::floor(u));
  float line = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    if (hash01(k, 5, s.seed + 25) > 0.62f) continue;
    float place = k + 0.2f + 0.6f * hash01(k, 3, s.seed + 24);
    float half = 0.35f + 0.75f * hash01(k, 7, s.seed + 26);  // half width in block pixels
    float off = std::fabs(u - place) * px;
    float broken = smooth01(-0.3f, -0.1f, gradientNoise((x + z) / 80, k * 1.7f, s.seed + 27));
    line = std::max(line, (1 - smooth01(half, half + 0.8f, off)) * broken);
  }
  return line * apart;
}

// Where (x, z), height h, lies on the granite face: across it (u, in half widths from its
// middle) and up it (0 at its foot, 1 at its crest); false off the wall.
bool onFace(const scene& s, float x, float z, float h, float& u, float& up) {
  if (s.faceTop <= 0) return false;
  u = (x - s.faceX) / s.faceHalf;
  if (std::fabs(u) > 1.2f) return false;
  float front = faceFront(s, x);
  if (z < front - 120 || z > front + 400) return false;
  float crest = faceCrest(s, x);
  if (crest <= 0) return false;
  up = (h - formAt(s, x, z)) / crest;
  return true;
}

// The joints of the granite face as a cutter cuts them: a few long cracks down the wall, each at
// its own place, of its own length and weight, wandering a little and broken; far apart, so
// that they read as the rock's own lines and never as a screen of stripes. Cut in shade, they
// show on the wall the sun lights and are lost in the one it leaves.
float graniteJoints(const scene& s, const camera& cam, float x, float z, float h) {
  float u, up;
  if (!onFace(s, x, z, h, u, up)) return 0;
  const float spacing = 260;
  float wx = x + 30 * fbm(h / 260, x / 900, 2, s.seed + 46);
  int k0 = static_cast<int>(std::floor(wx / spacing));
  float line = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    if (hash01(k, 11, s.seed + 47) > 0.6f) continue;
    float place = (k + 0.15f + 0.7f * hash01(k, 12, s.seed + 48)) * spacing;
    float from = 0.05f + 0.45f * hash01(k, 13, s.seed + 49), to = from + 0.3f + 0.5f * hash01(k, 14, s.seed + 50);
    float half = 0.45f + 0.7f * hash01(k, 15, s.seed + 51);  // half width in block pixels
    float off = std::fabs(wx - place) * cam.f / z;
    float along = smooth01(from, from + 0.06f, up) * smooth01(to, to - 0.1f, up);
    float broken = smooth01(-0.35f, -0.1f, gradientNoise(h / 90, k * 2.3f, s.seed + 52));
    line = std::max(line, (1 - smooth01(half, half + 0.8f, off)) * along * broken);
  }
  return line;
}

// The dark streaks that seeping water leaves down a granite wall: a few, each hanging from
// under the crest at its own place, of its own width and length, narrowing as it falls and
// ragged at its edges; cut in the half tone, so that they stain the lit walls.
struct faceStreak {
  float u, width, to;  // across the wall, its width at the top (m), how far down it reaches (up)
};
constexpr faceStreak FACE_STREAKS[] = {{-0.71f, 70, 0.45f}, {-0.24f, 55, 0.3f}, {0.21f, 90, 0.5f}, {0.62f, 45, 0.6f}};

float faceStreaks(const scene& s, float x, float z, float h) {
  float u, up;
  if (!onFace(s, x, z, h, u, up)) return 0;
  float stain = 0;
  for (const faceStreak& k : FACE_STREAKS) {
    float along = smooth01(k.to, k.to + 0.12f, up) * smooth01(0.99f, 0.93f, up);
    if (along <= 0) continue;
    float half = 0.5f * k.width * (0.35f + 0.65f * smooth01(k.to, 0.95f, up));
    float off = std::fabs(x - s.faceX - k.u * s.faceHalf + 10 * fbm(h / 120, k.u * 7, 2, s.seed + 53));
    stain = std::max(stain, smooth01(half + 6, half - 6, off) * along);
  }
  return HALF_TONE * smooth01(0.4f, 0.6f, stain);
}

// The snowfield lying on the shoulder under the granite face, which its walls keep in shade
// through the spring: its lower edge follows the ground's contours, clean and a little wavy.
float shoulderSnow(const scene& s, float x, float z, float formH, float slope) {
  if (s.faceTop <= 0) return 0;
  float u = (x - s.faceX) / s.faceHalf, before = faceFront(s, x) - z;
  if (std::fabs(u) > 1.2f || before < 0 || before > 3200) return 0;
  float line = s.eyeH + 690 + 90 * fbm(x / 700, z / 700, 2, s.seed + 55) + 250 * smooth01(0.7f, 1.2f, std::fabs(u));
  return smooth01(line - 15, line + 15, formH) * smooth01(36, 30, slope);
}

// Water as a printer cuts it: the sky's light lying on the open water in broken streaks across
// the flow, and the banks' dark reflected along the shore; flat tones, not a gradient. Where
// the water ink prints thin, the block under it shows: its lit flat tone in the streaks, its
// shade along the banks.
void waterLight(const scene& s, float x, float z, channels& ch) {
  float open = clamp01((s.water - formAt(s, x, z)) / 4);  // 0 at the shore, 1 on open water
  // long streaks, more of them far off, where the water mirrors more of the sky
  float streak = fbm(x / 170, z / (6 + 0.006f * z), 2, s.seed + 29) + 0.5f * (open - 0.6f);
  // far off, where it mirrors the bright sky at a glancing angle, the water is mostly light
  float from = 0.32f - 0.7f * smooth01(500, 2800, z);
  float glint = smooth01(from, from + 0.04f, streak) * smooth01(0.45f, 0.55f, open);
  float bank = smooth01(0.3f, 0.24f, open + 0.15f * fbm(x / 30, z / 30, 2, s.seed + 30));
  ch.snowWater = 1 - 0.55f * glint - 0.4f * bank;
  for (float& shade : ch.shade) shade = bank;
}

// How much of a pixel lies on the low side of threshold t of a field, from the field's value
// there and its change per pixel: a clean edge, antialiased over one pixel.
float below(float value, float t, float perPixel) {
  return clamp01(0.5f + (t - value) / std::max(perPixel, 1e-4f));
}

// The river's near reach, m from the eye: where it starts and where it is wholly near.
constexpr float NEAR_REACH_END = 1500, NEAR_REACH_FULL = 700;
constexpr float NEAR_MIRROR = 40;  // m: how much wider the walls' mirrored bands lie on the near reach
constexpr float NEAR_SLICK = 0.45f;  // how much more the sky's slicks open on the near reach
constexpr float NEAR_LENSES = 0.3f;       // how strongly the near slicks break up along the stream
constexpr float NEAR_LENS_LENGTH = 110;   // m along the stream, about how long a near slick's lens runs
constexpr float NEAR_SLICK_SHIFT = 60;    // m: how far toward the inside of the bend the near slicks lie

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
  float bar = insideness > 0.25f ? below(fromShore, 8 + 30 * smooth01(0.25f, 0.9f, insideness), foot) : 0;
  float jut = std::max(0.0f, gorgeButtress(s, z, side));
  // on the near reach, seen from above and close, the walls stand mirrored along both banks in
  // broad bands whose edge wanders as the walls' rims do
  float near = smooth01(NEAR_REACH_END, NEAR_REACH_FULL, z);
  float mirrored = NEAR_MIRROR * near * (0.65f + 0.35f * gradientNoise(z / 160, 4.3f + side, s.seed + 74));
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
  float middle = across - toInside + 15 * gradientNoise(z / 240, 6.1f, s.seed + 68);
  // (on the near reach they break up more often, into a few long lenses one after another)
  float lenses = NEAR_LENSES * near * gradientNoise(z / NEAR_LENS_LENGTH, 7.3f, s.seed + 75);
  float slick = open - std::fabs(middle) / stream + 0.3f * gradientNoise(z / 330, 2.9f, s.seed + 67) + lenses;
  float sky = (1 - below(slick, 0.4f, foot / stream + 0.01f)) * (1 - below(fromShore, reflectTo + 6, foot)) * (1 - bar);
  // where the water ink prints thin, the block under it shows: its pale flat tone in the sky's
  // light and the sand, its shade in the walls' dark
  ch.snowWater = 1 - 0.5f * sky - 0.85f * bar - 0.45f * reflect;
  for (int i = 0; i < 3; i++) {
    int shadeSide = sun.dir[i][0] > 0 ? 1 : 0;
    ch.shade[i] = side == shadeSide ? reflect : 0;
  }
}

// A plain's dry wash in the dusk's shadow, as a cutter cuts it: its sand a dim tone, pale only
// in the bars a flood leaves, most of them on the inside of a bend; and along the bank whose
// wall turns from the evening light, a dark line, broken where the bank slopes down into the
// bed rather than standing cut.
void plainWashInks(const scene& s, const camera& cam, float x, float z, float h, const lights& sun, channels& ch) {
  washSpot at = plainWashSpot(s, x, z);
  if (at.fromLeft < -4 * z / cam.f || at.fromRight < -4 * z / cam.f) return;
  // (its sand cut with a clean edge, not the bank's soft slope)
  float wash = smooth01(0.45f, 0.55f, at.in) * (1 - ch.cliff) * (1 - ch.talus);
  float bends = smooth01(0.006f, 0.03f, std::fabs(at.turn));
  float fromInner = at.turn > 0 ? at.fromRight : at.fromLeft;
  float nearInner = smooth01(0.6f, 0.15f, fromInner / std::max(at.fromLeft + at.fromRight, 0.1f)) * bends;
  // where the scene dims the sand near the eye, its bars run along the bed between its banks,
  // long lenses with dark gravel between, and nearest the eye break into short bars across it
  float nearUs = s.washNearDim * smooth01(280, 90, z);
  float bed = std::max(at.fromLeft + at.fromRight, 0.1f);
  auto lens = [&](float px, float pz, float across) {
    float bars = s.washBars + 0.35f * nearInner - 0.05f;
    if (s.washNearDim <= 0) return fbm(px / 24, pz / (50 + 0.04f * pz), 2, s.seed + 37) + bars;
    float along = fbm(across / 9, pz / (45 + 0.05f * pz), 2, s.seed + 37) + bars;
    float riffle = gradientNoise(pz / (7 + 0.04f * pz), 1.6f * across / bed, s.seed + 38) - 0.1f;
    return mixf(along, riffle, nearUs);
  };
  float here = lens(x, z, at.fromLeft);
  // each bar cut with a clean edge a pixel wide: the lens field changes slowly near the eye,
  // where a fixed ramp would spread its edge into a soft smudge many pixels across
  float foot = z / cam.f, rowDepth = z * foot / std::max(s.eyeH - h, 5.0f);
  float perPixel = std::max(std::fabs(lens(x + foot, z, at.fromLeft + foot) - here), std::fabs(lens(x, z + rowDepth, at.fromLeft) - here));
  float pale = 1 - below(here, 0, std::max(perPixel, 0.004f));
  ch.snowWater = (0.22f + 0.5f * pale) * s.washGlow * (1 - 0.35f * nearUs) * wash;
  // the evening light, low from the side the sun has set
  const float* L = sun.dir[2];
  float sunward = (L[0] - at.run * L[2]) / (std::sqrt(1 + at.run * at.run) * std::hypot(L[0], L[2]));  // the left bank's wall
  float q = 3 * std::log(z);
  // a wall about as high as the bed lies deep, drawn no finer than a knife cuts
  float width = std::clamp(0.5f * s.washDepth / foot, 1.1f, 3.0f) * (0.8f + 0.4f * clamp01(0.5f + gradientNoise(2 * q, 1.9f, s.seed + 45)));
  float line = 0;
  for (int side = 0; side < 2; side++) {
    float sign = side == 0 ? 1.0f : -1.0f;
    float shaded = smooth01(0.05f, 0.3f, -sign * sunward);
    if (shaded <= 0) continue;
    // the outside of a bend is cut; elsewhere the bank stands cut in stretches
    bool outside = (side == 0) == (at.turn > 0);
    float cut = clamp01(smooth01(-0.15f, 0.15f, gradientNoise(2.4f * q, 7.7f + 3 * side, s.seed + 44)) + (outside ? bends : 0));
    float from = side == 0 ? at.fromLeft : at.fromRight;
    float off = std::fabs((from - 0.75f) / foot - 0.3f * width);
    line = std::max(line, shaded * cut * clamp01(0.5f * width + 0.5f - off));
  }
  ch.snowWater *= 1 - line;
  ch.key = std::max(ch.key, 0.85f * line);
}

}  // namespace

lights sunLights() {
  // dawn and dusk light comes low from either side, so that what stands throws long shadows
  // across the ground beside it
  lights l{{{0.85f, 0.2f, -0.38f}, {-0.28f, 0.88f, -0.38f}, {-0.85f, 0.2f, -0.32f}}};
  for (auto& d : l.dir) {
    float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& v : d) v /= n;
  }
  return l;
}

uint8_t tauByte(float tau) { return static_cast<uint8_t>(std::lround(clamp01(tau) * 255)); }

void putPixel(band& b, size_t o, const channels& ch) {
  uint8_t* a = &b.img[0][o * 3];
  a[0] = level65(ch.cov);
  a[1] = tauByte(ch.tau);
  a[2] = level65(ch.key >= 0 ? 0.502f + ch.key * 0.498f : 0.502f + ch.key * 0.502f);
  uint8_t* bb = &b.img[1][o * 3];
  bb[0] = level65(ch.cliff);
  bb[1] = level65(ch.talus);
  bb[2] = level65(ch.snowWater);
  uint8_t* c = &b.img[2][o * 3];
  for (int i = 0; i < 3; i++) c[i] = level65(ch.shade[i]);
  uint8_t* d = &b.img[3][o * 3];
  d[0] = level65(ch.veg);
  d[1] = level65(ch.strata);
  d[2] = 0;
}

// The upward normal of a height function, from its slopes measured e metres either side.
template <class Height>
void normalOf(Height&& height, float x, float z, float e, float& nx, float& ny, float& nz) {
  float gx = (height(x + e, z) - height(x - e, z)) / (2 * e);
  float gz = (height(x, z + e) - height(x, z - e)) / (2 * e);
  float n = std::sqrt(gx * gx + gz * gz + 1);
  nx = -gx / n;
  ny = 1 / n;
  nz = -gz / n;
}

namespace {

// The moon a printer lights the slickrock's domes by: lower and more to the left than the one over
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

// A slickrock hump under the moon, lit as the dome it is: the moon takes its crown and the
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

}  // namespace

// Ground to ink: which blocks print at each pixel of a land or water layer.
channels groundInks(const scene& s, const camera& cam, float z, float x, float h, bool wet, const lights& sun,
                    float* slopeOut, const float* rockNormal) {
  channels ch{};
  // normals of the ground a little smoothed: a cutter simplifies the facets of the rock
  float foot = z / cam.f;
  float e = std::max(1.5f, foot * 3.5f);
  float nx = 0, ny = 1, nz = 0, slope = 0;
  if (rockNormal) {
    nx = rockNormal[0];
    ny = rockNormal[1];
    nz = rockNormal[2];
    slope = std::acos(std::clamp(ny, -1.0f, 1.0f)) * DEG;
  } else if (!wet) {
    normalOf([&](float px, float pz) { return groundAt(s, px, pz, foot); }, x, z, e, nx, ny, nz);
    slope = std::acos(ny) * DEG;
  }
  *slopeOut = slope;
  if (!s.canyon && !wet && !rockNormal) {
    // high country is shaded by its forms at the scale of a ridge or a buttress, not by every
    // rib and hummock, which would stripe and marble the tones; and the farther, the simpler
    normalOf([&](float px, float pz) { return coarseGroundAt(s, px, pz); }, x, z, std::max({e, 40.0f, 0.035f * z}), nx, ny, nz);
    slope = std::acos(ny) * DEG;  // its rock and snow follow the same forms
  }
  bedInks bed{-1, -1, 1};  // the gorge's walls, bed by bed
  // far off, a bed's edge would follow every cell of the ground's grid in a row of teeth: the
  // far walls print by their slope alone
  const float nearBeds = smooth01(4000, 3000, z);
  if (s.canyon && !rockNormal && !wet) {
    // canyon walls are shaded by their whole form, not bed by bed: the steps of the beds
    // would cut the shade into sawteeth
    float ef = std::max(s.ground.cell, foot * 4);  // no finer than the grid, whose cells would ripple the shade
    normalOf([&](float px, float pz) { return formAt(s, px, pz); }, x, z, ef, nx, ny, nz);
    if (s.sculpt) {
      // rock too fine for the grid (fins, swells, boulders) turns the light by its own form:
      // its slope adds to the large form's
      float sx, sy, sz;
      normalOf([&](float px, float pz) { return sculptAt(s, px, pz); }, x, z, std::max(0.4f, foot * 2), sx, sy, sz);
      float gx = nx / ny + sx / sy, gz = nz / ny + sz / sy;
      float n = std::sqrt(gx * gx + gz * gz + 1);
      nx = gx / n, ny = 1 / n, nz = gz / n;
    }
    if (s.bedLight && nearBeds > 0) {
      // each bed turns the light its own way: the form's fall, steepened on a face and laid
      // level on a bench, so that faces, benches and slopes print as bands of their own tone
      bed = gorgeBedInks(s, x, z, foot);
      // (the rubble's cones lie on a soft bed's slope in its tone, not as blots of shade)
      float rise = bed.talus >= 1 ? 1 : std::clamp(bed.rise, 0.0f, 6.0f);
      // a face stands at one steepness from its foot to its bench, so that it takes the light
      // as one plane: steepening as it rises, a recess's flank turned from the sun would go into
      // shade only near its top and print as a hole in the wall
      rise = mixf(rise, FACE_RISE, bed.cliff);
      rise = mixf(1, rise, nearBeds);
      float gx = -rise * nx / ny, gz = -rise * nz / ny;
      float n = std::sqrt(gx * gx + gz * gz + 1);
      nx = -gx / n, ny = 1 / n, nz = -gz / n;
    }
  }
  for (int i = 0; i < 3; i++) {
    const float* L = sun.dir[i];
    ch.lit[i] = nx * L[0] + ny * L[1] + nz * L[2];
    // the low sun of dawn and dusk throws the shadows of ridges, walls and buttes (none for a
    // light the view is never printed under)
    bool printed = s.onlyLight < 0 || s.onlyLight == i;
    ch.cast[i] = i != 1 && printed && ch.lit[i] > SHADE_BELOW - 0.05f && !wet ? castShadow(s, x, z, h, L, foot) : -CAST_FAR;
    ch.shade[i] = 0;
  }
  ch.toned = !wet;
  if (wet) {
    if (s.riverLight)
      riverLight(s, x, z, foot, sun, ch);
    else
      waterLight(s, x, z, ch);
    return ch;
  }
  if (s.canyon) {
    float jag = 4 * fbm(x / 120, z / 120, 2, s.seed + 20);
    ch.cliff = smooth01(44, 52, slope + jag);
    ch.talus = smooth01(16, 24, slope + jag) * (1 - ch.cliff);
    if (bed.cliff >= 0) {
      float rock = ch.cliff + ch.talus;
      ch.cliff = mixf(ch.cliff, rock * bed.cliff, nearBeds);
      ch.talus = mixf(ch.talus, rock * bed.talus, nearBeds);
    }
    // (where the walls take the light bed by bed, the beds' own lines run only across faces:
    // on the slopes they would read as contour lines)
    if (s.moonDomes && !rockNormal) moonDomeInks(s, cam, x, z, h, ch);
    ch.strata = strataLines(s, cam, x, z, h) * (s.bedLight ? ch.cliff : std::max(ch.cliff, ch.talus * 0.7f));
    ch.crack = finStreaks(s, cam, x, z, h) * ch.cliff;
    // a dry wash's sand prints in the pale block: a road of light down the valley, broken
    // into bars of bright sand with stretches of darker gravel between them, each bar a long
    // lens laid along the flow, as the last flood left it
    float wash = s.washes.empty() ? washAt(s, x, z) : 0;
    if (!s.washes.empty()) plainWashInks(s, cam, x, z, h, sun, ch);
    if (wash > 0) {
      float bar = smooth01(-0.06f, -0.04f, fbm(x / 24, z / (50 + 0.04f * z), 2, s.seed + 37));
      ch.snowWater = (0.28f + 0.42f * bar) * s.washGlow * wash * (1 - ch.cliff) * (1 - ch.talus);
    }
    if (s.jointed > 0 && !rockNormal) {
      // the near slickrock's blocks: the moon on a boulder's top or a block's brow, and the
      // open joints between them cut as cracks, in the full shade (a tone a shade short of it
      // printed their walls, seen face on near the eye, as patches of a tone of their own)
      jointedRock j = jointsAt(s, x, z);
      ch.snowWater = std::max(ch.snowWater, j.moon * (1 - ch.cliff));
      ch.crack = std::max(ch.crack, 1 - smooth01(1.1f, 1.9f, j.crack * cam.f / z));
    }
  } else {
    float jag = 6 * fbm(x / 260, z / 260, 3, s.seed + 21);
    // below the snow, among meadow and krummholz, only the steepest ground breaks out as rock:
    // a knoll's steeper flanks would print as shapeless blots of the face's ink
    float meadowy = s.meadowRock * smooth01(s.snowline, s.treeline + 200, h);
    ch.cliff = smooth01(37 + meadowy, 43 + meadowy, slope + jag);
    // a near crag's tilted slabs would print as squares of meadow scattered over its rock
    if (rockNormal && s.bareLedges) ch.cliff = 1;
    ch.crack = std::max(graniteJoints(s, cam, x, z, h), faceStreaks(s, x, z, h)) * ch.cliff;
    // snow lies by the large form: tested on the fine ground, the snowline would break into a
    // marbling of patches over every hummock of a plateau that stands near it
    float line = s.snowline + 220 * fbm(x / 1400, z / 1400, 3, s.seed + 22);
    float formH = coarseGroundAt(s, x, z);
    ch.snowWater = std::max(smooth01(line - 25, line + 25, formH) * smooth01(47, 41, slope + jag), shoulderSnow(s, x, z, formH, slope));
    float treeline = s.treeline + 120 * fbm(x / 600, z / 600, 3, s.seed + 4);
    ch.talus = smooth01(24, 29, slope + jag) * (1 - ch.cliff) * smooth01(treeline - 40, treeline + 60, h);
  }
  return ch;
}

namespace {


// The field's change per pixel at pixel k of a band, from its neighbours on the same surface
// (a neighbour across an outline belongs to other ground; there the edge is a hard step).
float changePerPixel(const std::vector<float>& f, const std::vector<float>& z, int W, int rows, int x, int y) {
  size_t k = static_cast<size_t>(y) * W + x;
  auto same = [&](size_t n) { return std::fabs(z[n] - z[k]) < 0.04f * z[k]; };
  float gx = 0, gy = 0;
  int nx = 0, ny = 0;
  if (x > 0 && same(k - 1)) gx += f[k] - f[k - 1], nx++;
  if (x + 1 < W && same(k + 1)) gx += f[k + 1] - f[k], nx++;
  if (y > 0 && same(k - W)) gy += f[k] - f[k - W], ny++;
  if (y + 1 < rows && same(k + W)) gy += f[k + W] - f[k], ny++;
  if (nx == 0 && ny == 0) return 1e9f;
  gx = nx ? gx / nx : 0;
  gy = ny ? gy / ny : 0;
  return std::sqrt(gx * gx + gy * gy);
}

// Softens a field over the pixels of one surface, so that the shapes cut from it follow the
// large forms rather than every facet of the ground: a box of radius r, rows then columns.
void simplifyField(std::vector<float>& f, const std::vector<float>& z, int W, int rows, int r) {
  std::vector<float> out(f.size());
  for (int pass = 0; pass < 2; pass++) {
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < W; x++) {
        size_t k = static_cast<size_t>(y) * W + x;
        float sum = 0, weight = 0;
        for (int d = -r; d <= r; d++) {
          int xx = pass == 0 ? x + d : x, yy = pass == 0 ? y : y + d;
          if (xx < 0 || xx >= W || yy < 0 || yy >= rows) continue;
          size_t n = static_cast<size_t>(yy) * W + xx;
          if (std::fabs(z[n] - z[k]) >= 0.04f * z[k]) continue;
          sum += f[n];
          weight += 1;
        }
        out[k] = sum / weight;
      }
    f.swap(out);
  }
}

// Shapes too small for a cutter to bother with, filled from what surrounds them: every patch of
// one surface lying on one side of threshold t of a field, smaller than minArea pixels and
// wholly ringed by the other side, takes the mean value of its ring. A distant plateau's
// hummocks then leave a few shapes of shade and snow, not a marbling of specks.
void fillSmallIslands(std::vector<float>& f, float t, const std::vector<float>& z, const std::vector<uint8_t>& use,
                      int W, int rows, int minArea) {
  if (minArea <= 0) return;
  std::vector<uint8_t> seen(f.size(), 0);
  std::vector<size_t> patch, stack;
  for (size_t start = 0; start < f.size(); start++) {
    if (seen[start] || !use[start]) continue;
    bool above = f[start] >= t;
    patch.clear();
    stack.assign(1, start);
    seen[start] = 1;
    double ring = 0;
    int ringCount = 0;
    bool open = false;  // touches the band's edge or an unused pixel of its own surface
    while (!stack.empty()) {
      size_t k = stack.back();
      stack.pop_back();
      patch.push_back(k);
      int x = static_cast<int>(k % W), y = static_cast<int>(k / W);
      const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
      for (int d = 0; d < 4; d++) {
        int xx = x + dx[d], yy = y + dy[d];
        if (xx < 0 || xx >= W || yy < 0 || yy >= rows) {
          open = true;
          continue;
        }
        size_t n = static_cast<size_t>(yy) * W + xx;
        if (std::fabs(z[n] - z[k]) >= 0.04f * z[k]) continue;  // other ground, across an outline
        if (!use[n]) {
          open = true;
        } else if ((f[n] >= t) != above) {
          ring += f[n];
          ringCount++;
        } else if (!seen[n]) {
          seen[n] = 1;
          stack.push_back(n);
        }
      }
    }
    if (open || ringCount == 0 || static_cast<int>(patch.size()) >= minArea) continue;
    float fill = static_cast<float>(ring / ringCount);
    for (size_t k : patch) f[k] = fill;
  }
}

// A row of fir tips along the top of a forest too far to plant tree by tree: 0 between tips,
// 1 at a tip's point; tips about six pixels apart, each of its own width and height, drawn
// from the view's seed.
float treeTip(float x, uint32_t seed) {
  constexpr float apart = 6;
  int k0 = static_cast<int>(std::floor(x / apart));
  float tip = 0;
  for (int k = k0 - 1; k <= k0 + 1; k++) {
    float centre = (k + 0.2f + 0.6f * hash01(k, 21, seed)) * apart;
    float half = 2.2f + 1.2f * hash01(k, 22, seed), height = 0.5f + 0.5f * hash01(k, 23, seed);
    tip = std::max(tip, height * clamp01(1 - std::fabs(x - centre) / half));
  }
  return tip;
}

}  // namespace

// The shade of a band cut in flat tones: for each sun, lit, a half tone where the plane turns
// from the light, and shade where it turns away or another form's shadow falls; each tone's edge
// clean and antialiased. Pixels whose shade was set outright (water, pools) keep it.
void cutShadeTones(shadeFields& f, int W, int rows, int simplify, int minArea, std::vector<float> shade[3]) {
  for (int i = 0; i < 3; i++) {
    simplifyField(f.lit[i], f.z, W, rows, simplify);
    fillSmallIslands(f.lit[i], SHADE_BELOW, f.z, f.toned, W, rows, minArea);
    fillSmallIslands(f.lit[i], HALF_BELOW, f.z, f.toned, W, rows, minArea);
    if (i != 1) fillSmallIslands(f.cast[i], 0, f.z, f.toned, W, rows, minArea);
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < W; x++) {
        size_t k = static_cast<size_t>(y) * W + x;
        if (!f.toned[k]) continue;
        float lit = f.lit[i][k], perPixel = changePerPixel(f.lit[i], f.z, W, rows, x, y);
        float tone = HALF_TONE * below(lit, HALF_BELOW, perPixel) + (1 - HALF_TONE) * below(lit, SHADE_BELOW, perPixel);
        if (i != 1) {
          float cast = f.cast[i][k];
          if (cast > -CAST_FAR) tone = std::max(tone, 1 - below(cast, 0, changePerPixel(f.cast[i], f.z, W, rows, x, y)));
        }
        shade[i][k] = tone;
      }
  }
}

namespace {

// Nearer than this, m, the meadow prints in flat tones; farther, its distance grades as it was
constexpr float MEADOW_FAR = 3400;
// How far the tones' edges wander, in the logarithm of the distance either way, and the breadth
// of the ground's swells they wander with, m
constexpr float MEADOW_WANDER = 0.35f;
constexpr float MEADOW_SWELLS = 700;

}  // namespace

float meadowPlace(const scene& s, float x, float z) {
  return std::log(z) + MEADOW_WANDER * fbm(x / MEADOW_SWELLS, z / MEADOW_SWELLS, 3, s.seed + 91);
}

void cutMeadowTones(std::vector<float>& tau, const std::vector<float>& place, const std::vector<float>& z,
                    const std::vector<uint8_t>& use, int W, int rows, float zNear, float zFar, float tauLow,
                    float tauHigh) {
  const float edge = 0.5f * (std::log(zNear) + std::log(zFar)), far = std::log(MEADOW_FAR);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (!use[k]) continue;
      float perPixel = changePerPixel(place, z, W, rows, x, y);
      float flat = mixf(tauLow, tauHigh, 1 - below(place[k], edge, perPixel));
      tau[k] = mixf(flat, tau[k], 1 - below(place[k], far, perPixel));
    }
}

// A band's depth cut in flat steps of `step` in tau, as a printer lays the far walls in a few
// flat tones of the distance ramp rather than grading each across every gully and buttress:
// softened over radius r on each surface first, so that a step's edge follows the large forms,
// then each pixel takes the middle of its step, antialiased over one pixel where two steps
// meet, and never leaves [lo, hi]. Only pixels marked in use change.
void cutDistanceTones(std::vector<float>& tau, const std::vector<float>& z, const std::vector<uint8_t>& use, int W,
                      int rows, int r, float step, float lo, float hi) {
  std::vector<float> soft = tau;
  simplifyField(soft, z, W, rows, r);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (!use[k]) continue;
      float t = soft[k], perPixel = changePerPixel(soft, z, W, rows, x, y);
      float floorStep = std::floor(t / step);
      float v = step * (floorStep + 0.5f) + step * (1 - below(t, step * (floorStep + 1), perPixel)) -
                step * below(t, step * floorStep, perPixel);
      tau[k] = std::clamp(v, lo, hi);
    }
}

// A block's coverage simplified into clean shapes, as a cutter draws a snowfield or a cliff
// band: softened over radius r on each surface, patches under minArea pixels filled, then cut
// again at its middle with an edge antialiased over one pixel; a forest's top edge (tips above
// 0) cut into fir tips drawn from seed. Only pixels marked in use change.
void cutCleanShapes(std::vector<float>& f, const std::vector<float>& z, const std::vector<uint8_t>& use, int W,
                    int rows, int r, int minArea, float tips, uint32_t seed) {
  std::vector<float> soft = f;
  simplifyField(soft, z, W, rows, r);
  fillSmallIslands(soft, 0.5f, z, use, W, rows, minArea);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < W; x++) {
      size_t k = static_cast<size_t>(y) * W + x;
      if (!use[k]) continue;
      float t = 0.5f;
      if (tips > 0 && y > 0 && y + 1 < rows) t -= tips * treeTip(x + 0.5f, seed) * smooth01(0, 0.02f, soft[k + W] - soft[k - W]);
      f[k] = 1 - below(soft[k], t, changePerPixel(soft, z, W, rows, x, y));
    }
}
