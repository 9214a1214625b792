// The cutter: makes the series of views, their terrain, layers and block images, offline.
// Everything is seeded and single-threaded per view, so a run gives the same bytes every time.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "palettes.h"

// A grid of ground heights in metres, x to the right and z away from the eye.
struct field {
  int n = 0;
  float x0 = 0, z0 = 0, cell = 1;
  std::vector<float> h;
};

enum class motif { high, hazard, rim, valley, river, castle, arches, night };

// The form of the tree a canyon view grows on its near ledge (see trees.cpp), each view its own:
// a juniper spreading low over the rock, one split into two stems, one the wind has flagged out
// over the drop, a round-crowned pinyon pine, a tall ponderosa with its boughs in tiers.
enum class framingForm { spreading, split, windswept, pinyon, ponderosa };

// A sandstone arch: a fin of rock with an opening through it, standing on the ground.
struct arch {
  float x, z, base;     // foot of the arch's middle, m
  float angle;          // direction of its span, radians from the x axis
  float span, height;   // outer length and height of the fin, m
  float thick;          // the fin's thickness, m
  float openW, openH;   // half width and height of the opening, m
};

// A near ledge of rock at one side of the frame, laid out in angles from the eye (x over
// distance, growing toward its side): its outline comes up from the ground at `inner` and stands
// `crest` above the eye line (negative: below) at `outer`, out to the frame's side and beyond.
struct ledge {
  float side = 0;             // -1 the left, 1 the right, 0 none
  float inner = 0, outer = 0;
  float foot = 0, crest = 0;  // angles above the eye line where it meets the ground, and at its crest
  float zFront = 60, zBack = 160;  // its face toward the eye and its back, m
  float fall = 0.3f;          // how steeply its top falls away behind the crest
};

// A dry wash across a plain: points of its course, each a distance out and the x it passes
// there, nearest first (the first and last only steer its ends); its width against the usual;
// the least and most x of its points.
struct plainWash {
  std::vector<std::pair<float, float>> course;
  float width = 1;
  float least = 1e9f, most = -1e9f;
  // between these distances it spreads over the plain in a fan of sand, widest between them, m
  // (0: nowhere)
  float fanNear = 0, fanFar = 0;
  // nearer than this it narrows toward the eye, to under half its width at its near end, m
  // (0: it keeps its width)
  float narrowNear = 0;
  // its course and banks worked out once, at even steps of the logarithm of the distance from
  // its nearest point to its farthest (empty: worked out wherever asked)
  std::vector<float> places;
};

struct scene;

// A dry wash winding down a valley's floor toward the eye, with the valley's meander (see
// valleyMeander): how far the valley's bends are turned along it, how its course wanders off
// them at distance z (null: no such wash), whether a lesser wash joins it from the left, and its
// half width at the eye and how much it widens for each metre out, m.
struct windingWash {
  float phase = 0;
  float (*wander)(float z, float valley) = nullptr;
  bool sideJoins = false;
  float half = 0, widens = 0;
};

// High country's snow, forest and meadow.
struct alpineParts {
  float snowline = 1e9f, treeline = -1e9f;
  // firs near the eye gather in groves about this many metres across, with meadow between
  // (0: scattered evenly), and stand up to this many times taller there than far off
  float groves = 0, nearFirs = 1;
  // the firs stand in groves each of its own age, younger along their edges, of several forms
  // (spires, broken tops), and farther off only in the groves, none scattered over the meadow
  bool firForms = false;
  // the steepest slope, in degrees, on which the forest still stands as a mass (past it the ground
  // lies open), and how far its meadows shrink (0: the usual; below 0, fewer and smaller)
  float forestSteep = 34, forestGaps = 0;
  // the near ground prints in a few flat tones of the meadow, stepped by distance along edges
  // that wander with the ground (see meadowPlace), not in a ramp graded over every metre
  bool meadowBands = false;
  // the ground's key lines are hidden where a tree stands over them (the firs of high country
  // stand in front of the crest and crag outlines they are planted by)
  bool treesHideKeys = false;
  // how many degrees steeper than on the bare heights high country's ground must stand to break
  // out as rock below the snow, among meadow and krummholz
  float meadowRock = 9;
  // how thickly the near firs stand in the print's middle against its sides (1: alike; less
  // keeps the middle open onto the motif)
  float nearMiddle = 1;
  // the breadth of the forms the ground is shaded by: no less than this many metres, nor than
  // this share of its distance (walls built in planes take finer forms without marbling)
  float formLeast = 40, formShare = 0.035f;
};

// A granite monolith whose front stands sheer: the middle of its foot, its half width, and its
// height over the ground (0 for none).
struct graniteFace {
  float x = 0, z = 0, half = 0, top = 0;
  // the noon sun's shadows are worked out too: high as it stands, the face's ribs throw them
  // across the bays beside them
  bool noonShadows = false;
};

// A cirque's bowl of walls (see features/cirque.cpp): the middle of its floor, the floor's
// radius to the walls' foot, how far the walls reach from foot to crest, the headwall's crest
// over the floor, and how broad a band of snow lies on the floor along the walls' foot, m
// (0 top: none).
struct cirqueParts {
  float x = 0, z = 0, radius = 0, depth = 0, top = 0, snowfield = 0;
};

// The canyon seen from its rim.
struct rimParts {
  // below the rim, the buttes apart from the ground they stand on, so that each is cut in its
  // own profile: the ground without them, their heights and their tops
  field beneath, butte, butteTop;
  float planesEnd = 0;  // m: nearer than this the walls and temples are cut in planes (see planesAt)
  float ledges = 0;     // the height of each ledge of the rim the eye stands on, m (0: none)
};

// Low humps of slickrock, cut in their beds.
struct humpParts {
  // how high they rise, how broad they are, and the distances over which they rise from the
  // ground near the eye and sink into it far off, m (0 high: none)
  float height = 0, breadth = 260, near = 0, far = 1800;
  // how far they differ in height, each domed rather than level-topped (0: alike, level tops);
  // and how much of a massive bed's face breaks off into rounded slope (0: none)
  float vary = 0, breaks = 0;
  // how many times longer across the view than deep they lie (1: round), benches rather than domes
  float stretch = 1;
  // under the moon each is lit as the dome it is rather than bed by bed: its crown and the
  // shoulder toward the moon pale, its flank away from the moon in shade, its beds' faces in the
  // rock's middle tone (false: lit bed by bed, their faces in the cliff's dark)
  bool moonDomes = false;
};

// Near the eye the slickrock broken along its joints into blocks (see jointsAt).
struct jointParts {
  float reach = 0;        // out to this many metres (0: none)
  bool boulders = true;   // here and there a boulder fallen from a higher bed lies on a block
  bool outcrops = false;  // the blocks stand in outcrops, open plain between (false: everywhere)
  bool brows = true;      // a block's brow toward the light catches it in a pale strip
  float boulderMoon = 0.55f;  // how much of the pale block a boulder's cap takes under the moon
};

// Dry washes.
struct washParts {
  // winding across a plain toward the eye, their sand roads of light
  std::vector<plainWash> plains;
  // or one winding down a valley's floor
  windingWash winding;
  // among the arches, a narrow sandy gully winding toward the great arch, a chain of pools in it
  bool gully = false;
  float depth = 2.5f;  // how deep a wash's bed lies under its banks, m
  // how much of the pale block a wash's sand takes: a road of light by day; less where the
  // plain lies in the dusk's shadow, whose sand would otherwise print as a paved road
  float glow = 1;
  // how much more of a plain wash's sand lies in pale bars than in dim gravel (0: the usual)
  float bars = 0;
  // how much dimmer a plain wash's sand prints nearest the eye, where it would otherwise lie
  // across the print's foot as a white road, with more dark gravel between its bars (0: evenly)
  float nearDim = 0;
  // how far out a long bar first splits a plain wash in two channels, m (0: wherever it runs wide)
  float barsFrom = 0;
};

// Boulders fallen on a plain.
struct boulderParts {
  // where they gather, cell by cell from (x0, 0): 1 at the foot of its rock, in a group, 0 out
  // on the open plain (empty: no boulders)
  field fall;
  // of unlike sizes, a few big among many small in each group, rather than most of one size
  bool sizes = false;
};

// Sage and scrub on the level floors.
struct scrubParts {
  // how thick it prints (0: none), and the height under which the floor lies, m
  float cover = 0, below = 0;
  // planted plant by plant it stands as low clumps of sage in bands, not as junipers
  bool sage = false;
};

// Potholes worn into the level treads of the beds, each holding a shallow pool: their size and
// depth in metres (0 for none).
struct poolParts {
  float size = 0, depth = 0;
  // on every level tread (false: only in a chain along a gully's bed, where a low eye would
  // otherwise see the treads' pools as a litter of dark dashes)
  bool scattered = true;
};

// A river winding down a gorge.
struct riverParts {
  // the water cut as it mirrors its walls and the sky (see riverCourseAt) rather than in streaks
  // over open water
  bool light = false;
  // the walls take the light bed by bed (see gorgeRise): a hard bed's face turned as a face, its
  // bench lying level, a soft bed's slope as the large form lies
  bool bedLight = false;
};

// The shadows of clouds passing overhead, cast on whatever ground they fall across by the sun of
// each hour: each cloud heaped of billows as the clouds in the sky are (0 breadth: none).
struct cloudShadowParts {
  float breadth = 0;    // a cloud's breadth across the wind, m
  float base = 2600;    // height of the clouds' flat bases over the ground's datum, m
  float cover = 0.5f;   // the share of the sky's cells that hold a cloud
  float near = 600;     // m: nearer than this none fall (the near ledges, the eye's own ground)
  float far = 14000;    // m: past this none fall, where they would thin into dashes
};

// The ground of one view: shared by its wide and its upright twin. Its motif (motifs/) builds it
// from the parts in features/; what every view has stands first, each part's settings after.
struct scene {
  uint32_t seed = 1;
  bool canyon = false;
  field ground;          // the large forms, eroded
  // the column of beds the ground's smooth form is cut in, at (x, z) from its height `raw`
  // there (null: none, as in high country)
  float (*beds)(const scene& s, float x, float z, float raw) = nullptr;
  float bed = 40;        // thickness of one sandstone bed, m
  float column = 0;      // height of the canyon's column of beds, from its river up, m (0: no beds)
  // rock too fine for the grid (the rim's ledges, slickrock humps, fins, boulders), added to the
  // ground wherever it is sampled, m (null: none)
  float (*sculpt)(const scene& s, float x, float z) = nullptr;
  float sculptTop = 0;   // the most that rock adds to the ground anywhere, m
  // the ground lies in slickrock (fins, swells, boulders: see sculpt), where junipers grow
  // thicker in their patches
  bool sculpted = false;
  float detail = 0;      // metres of fine relief added wherever the ground is sampled
  float water = -1e9f;   // height of still or running water, m
  float datum = 0;       // elevation of height 0 above the sea, m
  float maxH = 0;        // the highest ground anywhere, for ending column marches early
  float eyeX = 0, eyeH = 0;
  float upEyeX = 0;      // where the upright twin's eye stands instead, when its narrow angle would miss the motif
  float upEyeLift = 0;   // how much higher the upright twin's eye stands, m, where the ground under it would fill its lower part
  float upFocal = 0;     // the upright twin's focal length in block pixels, when the set's own would crop the motif (0: the set's)
  float zNear = 100, zFar = 30000;
  // where the horizon lies in the wide set and in the upright one, as a fraction of its height
  float horizon = 0, upHorizon = 0;
  // the near ledges that frame the wide print, and the upright one's instead
  std::vector<ledge> ledges, upLedges;
  // the near ledges print as bare rock all over, their slabs never as patches of meadow
  bool bareLedges = false;
  // how much of the pale block the near ledges' level tops print in, where they face the sky
  // (0: none), so that the sandstone's top plane stands lit over its dark face
  float ledgeTopPale = 0;
  // the tree on the near ledge is a dead juniper's snag, bare limbs against the sky, not a living
  // one; and how tall it stands against the usual
  bool snag = false;
  float treeSize = 1;
  framingForm tree = framingForm::spreading;
  // how many block pixels out from an arch's or a near ledge's rock its key line reaches: the
  // last at a little over half strength, the rest at full
  int rockKeyReach = 2;
  // the one light a view is ever printed under (0 dawn, 1 noon, 2 dusk), where its palette
  // prints only that one: the shadows the others cast are then not worked out, and their shade
  // channels are left blank (-1: all three)
  int onlyLight = -1;
  // m: the layers lying wholly beyond this have their distance cut in flat steps, as the far
  // walls' is, so that a long wall running away from the eye prints in planes of tone by
  // distance rather than one smooth fade (0: only the far walls')
  float steppedFrom = 0;
  // under the moon, the brow of each far wall catches the light as a pale rim
  bool moonlit = false;

  // the parts, each set by the motifs that have it
  alpineParts alpine;
  graniteFace face;
  cirqueParts cirque;
  rimParts rim;
  humpParts humps;
  jointParts joints;
  washParts wash;
  boulderParts boulders;
  scrubParts scrub;
  poolParts pools;
  riverParts river;
  cloudShadowParts cloudShadows;
  std::vector<arch> arches;
  float sightX[2] = {};  // where the wide and the upright eye stand, whose lines of sight to the arches stay clear
  bool fins = false;     // the fins of sandstone standing in groups among the arches
};

// One set's camera: the eye looks level along +z; y grows downward on the blocks.
struct camera {
  int W = 0, H = 0;       // the set's area
  int VW = 0, VH = 0;     // the print inside it
  float f = 1000, vpx = 0, vpy = 0;
};

struct peakMark {
  std::string name, kind;
  int ft = 0;
  float x = 0, y = 0, km = 0;
};

// One cut layer band: rows y0 .. y0 + h of the set, four RGB images W wide.
struct band {
  int y0 = 0, h = 0, ox = 0, oy = 0;
  float depth = 0;
  int water = 0;
  bool fixed = false;
  float drift = 0;
  std::vector<uint8_t> img[4];
};

struct cutView {
  std::vector<band> layers;  // farthest first
  float tone[5] = {};
  std::vector<peakMark> peaks;
  int atlasW = 0, atlasH = 0;
};

// The series' rows.
struct seriesView {
  const char* id;
  int n;
  const char* title;
  const char* hour;
  const char* inks;
  motif kind;
  double fxWater, fxCloud;
  int layers;
  std::vector<int> waterWide, waterUp;
  int peaksWide, peaksUp;
};

const std::vector<seriesView>& series();
int hourIndex(const std::string& hour);

// The ground of a view at (x, z): with its fine relief, no finer than `foot` m (wet: in water);
// its large form alone; how far it lies in a dry wash's sand; the rock too fine for the grid.
float groundAt(const scene& s, float x, float z, float foot, bool* wet = nullptr);
float formAt(const scene& s, float x, float z);
float washAt(const scene& s, float x, float z);
float sculptAt(const scene& s, float x, float z);
// The ground without its fine relief: the large form, its beds, the monolith and the ledges.
float coarseGroundAt(const scene& s, float x, float z);
// coarseGroundAt where that might reach `least` or higher; where it surely stands lower, a height
// below `least` instead (it spares the rock too fine for the grid, where the ground beneath lies
// too far down for it to reach).
float coarseGroundOver(const scene& s, float x, float z, float least);
scene makeScene(motif kind);
camera makeCamera(const scene& s, bool upright);
cutView cutLayers(const scene& s, const camera& cam, const seriesView& v, bool upright, const float* sharedTone);
// The wide print's tone stops, which its upright twin prints with too (scene as the wide print
// sees it).
void wideTone(const scene& s, const seriesView& v, float tone[5]);
void packAtlas(cutView& cv, int W);
std::vector<uint8_t> encodeLossless(const std::vector<uint8_t>& rgb, int w, int h);
std::vector<uint8_t> atlasImage(const cutView& cv, int W, int which);
uint8_t level65(float v);

