// The salts the cutter's random draws are made with. Every draw reads hash01, hashInts or a
// noise at some seed plus one of these, so that two fields drawn from one seed stay apart.
//
// They are grouped by the seed they are added to (most to the view's own seed), and within that
// by the part that draws with them. Where one part draws two things with one value, both names
// are here, the second set to the first. Values that two parts take off the view's seed are
// listed at the end of its group: such draws are alike only where both parts stand in one view,
// and all are kept so that the prints stay as they are. A new draw takes a value its seed's
// group does not hold yet, nor one a noise of several octaves or a jittered grid reads above
// another's (see the end of the view's group).
#pragma once
#include <cstdint>

namespace salt {

// ---- Each view's seed: the first, and how far apart the motifs' seeds lie by their place.
constexpr uint32_t VIEW_SEED_FIRST = 0x0D17A5;
constexpr uint32_t VIEW_SEED_APART = 977;

// ---- Added to the view's seed. (High country's ranges draw their broad relief off the view's
// seed itself, with no salt.)

// High country's ground: its ranges and the cirque.
constexpr uint32_t MASSIF_PEAKS = 7;  // each massif's peak and aretes
// (set well above the rest, clear of the octaves that the noises of small salts read)
constexpr uint32_t CIRQUE_RIBS = 740;       // how its arêtes wander from even steps
constexpr uint32_t CIRQUE_CREST = 741;      // its crest's towers, and which couloirs notch it
constexpr uint32_t CIRQUE_SNOW_EDGE = 742;  // how the floor's snowfield's edge wanders
constexpr uint32_t CIRQUE_COULOIRS = 744;   // which couloirs hold snow, how far up and how wide

// High country's forest and inks. The treeline and the forest's gaps are drawn alike wherever
// they are read: where the forest's ink prints, where the firs are planted, where the talus ends.
constexpr uint32_t TREELINE = 4;      // the treeline's rise and fall
constexpr uint32_t FOREST_GAPS = 6;   // the meadows the forest opens into
constexpr uint32_t FOREST_GROVES = 8; // the groves it breaks into near us
constexpr uint32_t ALPINE_ROCK_JAG = 21;  // how ragged the edge of bare rock runs
constexpr uint32_t SNOWLINE = 22;         // the snowline's rise and fall
constexpr uint32_t MEADOWS = 91;          // where the meadows' ink wanders

// The granite face.
constexpr uint32_t FACE_FRONT = 41;        // how its foot wanders in and out
constexpr uint32_t FACE_CREST = 43;        // the crest's notches
constexpr uint32_t FACE_JOINT_WARP = 46;   // how its joints wander across it
constexpr uint32_t FACE_JOINT_PICK = 47;   // which joints are cut
constexpr uint32_t FACE_JOINT_PLACE = 48;  // where each stands
constexpr uint32_t FACE_JOINT_FROM = 49;   // where each starts down the face
constexpr uint32_t FACE_JOINT_TO = 50;     // and where it ends
constexpr uint32_t FACE_JOINT_WIDTH = 51;  // how wide it is cut
constexpr uint32_t FACE_JOINT_BREAKS = 52; // where it breaks off
constexpr uint32_t FACE_STREAK_WANDER = 53;  // how its streaks wander
constexpr uint32_t FACE_LEDGE_BREAKS = 55;   // where its ledges break off

// Canyon country's ground, in every motif of it.
constexpr uint32_t CANYON_SWELLS = 1;     // the broad rise and fall under its forms
constexpr uint32_t CANYON_ROCK_JAG = 20;  // how ragged the edges of its cliff and talus inks run
constexpr uint32_t BED_SHARES = 71;       // each bed's thickness in each repeat of the column
constexpr uint32_t BED_SWELLS = 72;       // how each bed pinches and swells

// The bedding lines' ink.
constexpr uint32_t BEDDING_WARP = 23;    // how the lines wander off the level
constexpr uint32_t BEDDING_PLACE = 24;   // where each stands in its bed
constexpr uint32_t BEDDING_PICK = 25;    // which beds have one
constexpr uint32_t BEDDING_WIDTH = 26;   // how wide each is cut
constexpr uint32_t BEDDING_BREAKS = 27;  // where each breaks off

// Water's inks.
constexpr uint32_t WATER_STREAKS = 29;  // the long streaks of mirrored sky
constexpr uint32_t WATER_BANKS = 30;    // the shade along the banks

// The canyon below a rim and the rim we stand on.
constexpr uint32_t NEAR_RIM = 2;          // the near rim's points and bays
constexpr uint32_t FAR_RIM = 3;           // the far rim's line
constexpr uint32_t PLATFORM = 4;          // the platform the walls come down to
constexpr uint32_t BUTTES = 5;            // where the temples and buttes stand
constexpr uint32_t SIDE_CANYONS = 6;      // the side canyons in the far plateau
constexpr uint32_t FAR_MESAS = 7;         // the mesas far off on it
constexpr uint32_t BUTTE_LOBES = 11;      // the spurs and bays of a butte's outline
constexpr uint32_t BENCH_SLABS = 18;      // the benches' broad ledges below the rim
// the rim's cap in blocks: the blocks' points, and the slabs that set each block's height, share
// a value so that the prints stay as they are
constexpr uint32_t CAP_BLOCKS = 19;
constexpr uint32_t CAP_SLABS = CAP_BLOCKS;
constexpr uint32_t RIM_NOTCH_WARP = 24;   // how the far rim's notches wander
constexpr uint32_t RIM_NOTCHES = 25;      // the side canyons biting into the far rim
constexpr uint32_t RIM_SPURS = 26;        // the spurs between them
constexpr uint32_t INNER_GORGE = 28;      // the inner gorge's course
constexpr uint32_t RIDGE_WARP = 30;       // how the walls' spurs wander
constexpr uint32_t RIDGES = 31;           // the walls' spurs
constexpr uint32_t RIM_EDGE = 32;         // the edge at our feet, broad bays
constexpr uint32_t RIM_EDGE_POINTS = 33;  // its points
constexpr uint32_t RIM_EDGE_NICKS = 34;   // its nicks
constexpr uint32_t RIM_BEDS_SWELL = 73;   // how the walls' beds pinch and swell along the canyon
constexpr uint32_t RIM_PLANES = 76;       // which way each of the walls' planes is split

// A valley floor between mesas.
constexpr uint32_t VALLEY_BUTTES = 8;  // the buttes on the floor
constexpr uint32_t VALLEY_FAR = 9;     // the mesas far off
constexpr uint32_t VALLEY_FLOOR = 10;  // the floor's rise and fall

// The goosenecks.
constexpr uint32_t FAR_BUTTE_LOBES = 69;   // the spurs and bays of the far buttes
constexpr uint32_t RIVER_FAR_MESAS = 11;   // the mesas far off
constexpr uint32_t CORNER_PLACE = 61;      // where each corner of a wall stands along it
constexpr uint32_t CORNER_RECESS = 62;     // whether a run of corners stands out or bites in
constexpr uint32_t CORNER_SIZE = 63;       // how far
constexpr uint32_t CONE_PICK = 64;         // which corners have a talus cone
constexpr uint32_t CONE_SPREAD = 65;       // how far each spreads along the foot
constexpr uint32_t LEDGE_BREAKS = 66;      // where a slope's ledges break away
constexpr uint32_t RIVER_SLICKS = 67;      // the slicks of sky down the stream
constexpr uint32_t RIVER_MIDDLE = 68;      // how the slicks wander off its middle
constexpr uint32_t BENCH_NARROWS = 70;     // where a wall's bench narrows to a lip
constexpr uint32_t CONE_OFFSET = 71;       // how far a cone stands off its corner
constexpr uint32_t SHEER_STRETCHES = 72;   // the stretches of wall with no cones
constexpr uint32_t CONE_SIZE = 73;         // how tall each cone stands
constexpr uint32_t RIVER_MIRRORED = 74;    // how far the walls mirror out from the banks
constexpr uint32_t RIVER_LENSES = 75;      // the near slicks' breaks into lenses
constexpr uint32_t GORGE_RAVINES = 57;     // the ravines biting back into the walls
constexpr uint32_t LEDGE_TREADS = 142;     // how wide a near ledge's treads show along it

// The castle plain.
constexpr uint32_t CASTLE_TOWERS = 12;  // the towers and spires
constexpr uint32_t CASTLE_PLAIN = 13;   // the plain's rise and fall
constexpr uint32_t CASTLE_FAR = 14;     // the mesas far off
constexpr uint32_t CASTLE_SLABS = 22;   // the slabs of the castle's rock
constexpr uint32_t CASTLE_LAKE = 23;    // the far lake
constexpr uint32_t CASTLE_APRON = 56;   // the talus cones of the butte's apron
constexpr uint32_t CASTLE_CONE_SIZES = 143;  // which stretches of the apron bear big cones, which few
constexpr uint32_t CASTLE_CONE_WARP = 144;   // how the cones wander from an even spacing
// its swells, drawn alike where they rise and where rock falls at their feet
constexpr uint32_t CASTLE_SWELLS = 86;
constexpr uint32_t ROCK_PICK = 88;        // which cells hold a fallen boulder
constexpr uint32_t ROCK_SIZE = 89;        // its size
constexpr uint32_t ROCK_AT_X = 90;        // where it lies in its cell, across
constexpr uint32_t ROCK_AT_Z = 91;        // and in depth
constexpr uint32_t ROCK_SQUASH = 92;      // how much broader than deep
constexpr uint32_t ROCK_HEIGHT = 93;      // how high
constexpr uint32_t ROCK_TURN = 94;        // which way it is turned
constexpr uint32_t ROCK_LUMPS_AT = 95;    // where its outline's lumps start
constexpr uint32_t ROCK_LUMPS = 96;       // its outline's lumps
constexpr uint32_t WASH_CLEARING = 97;    // how far the swells keep clear of a wash
constexpr uint32_t ROCK_GROUPS = 98;      // the groups fallen rock gathers in

// The arches.
constexpr uint32_t ARCHES_SLICKROCK = 17;  // the slickrock's rise and fall
constexpr uint32_t ARCHES_DOMES = 18;      // the domes far off

// Slickrock humps in their beds, drawn alike where they rise and where rock falls at their feet.
constexpr uint32_t HUMP_FIELD = 20;
constexpr uint32_t HUMP_HEIGHTS = 43;  // how each hump's height differs

// Slickrock's beds, wherever they are cut.
constexpr uint32_t SLICK_WARP = 37;          // how the beds wander off the level
constexpr uint32_t SLICK_BED_DRAWS = 38;     // each bed's own draws: its contacts' swell, its riser
constexpr uint32_t SLICK_SWELL_A = 39;       // one field of the contacts' swell
constexpr uint32_t SLICK_SWELL_B = 40;       // the other
constexpr uint32_t SLICK_LEDGE_BREAKS = 41;  // where a thin ledge breaks off
constexpr uint32_t SLICK_FACE_BREAKS = 44;   // where a massive bed's face dies away

// The arches' near floor in ledges, and its joints.
constexpr uint32_t FLOOR_SWELLS = 86;        // where its swells rise
constexpr uint32_t FLOOR_LEDGES = 87;        // how its ledges wander across the view
constexpr uint32_t FLOOR_TREADS = 88;        // how high each tread steps
constexpr uint32_t FLOOR_JOINTS = 94;        // how its joints wander
constexpr uint32_t FLOOR_CRACK_BREAKS = 95;  // where a crack breaks along its length
constexpr uint32_t FLOOR_CRACK_PICK = 96;    // which edges are cracked

// The fins among the arches.
constexpr uint32_t FIN_WOBBLE = 15;         // how the rows wander
constexpr uint32_t FIN_FIELD = 16;          // where fins stand at all
constexpr uint32_t FIN_GROUPS = 17;         // the groups they stand in
constexpr uint32_t FIN_DRAWS = 81;          // each row's and blade's own draws (see fins.cpp)
constexpr uint32_t FIN_BULGES = 82;         // how a blade's sides bulge and pinch
constexpr uint32_t FIN_RUNS = 83;           // where a row breaks into runs
constexpr uint32_t FIN_JOINT_WANDER = 87;   // how far the joints between blades wander
constexpr uint32_t BLADE_PROFILE = 88;      // the seed of a blade's top line (see below)
constexpr uint32_t FIN_STREAK_DRAWS = 91;   // each varnish streak's own draws
constexpr uint32_t FIN_STREAK_BREAKS = 92;  // where a streak breaks off

// Dry washes. Every wash's course wanders and widens by the same two draws.
constexpr uint32_t WASH_COURSE = 35;      // how its course wanders
constexpr uint32_t WASH_WIDTH = 36;       // how its width changes
// the bars in its sand, drawn alike where the ground is sunk and where its ink prints
constexpr uint32_t WASH_SAND_BARS = 37;
constexpr uint32_t WASH_RIFFLES = 38;     // the riffles across it near us
constexpr uint32_t WASH_BANKS = 42;       // how its banks wander apart and together
constexpr uint32_t WASH_BARS = 43;        // where a long bar splits it and where the bar lies
constexpr uint32_t WASH_BANK_CUTS = 44;   // the stretches where a bank stands cut
constexpr uint32_t WASH_WALL_WIDTH = 45;  // how wide a bank's wall is drawn

// Sage and scrub.
constexpr uint32_t SAGE_BANDS = 5;     // the bands sage grows in across a plain
constexpr uint32_t SAGE_PATCHES = 81;  // the patches it grows in

// The near slickrock broken along its joints: the seed of its own draws (see below).
constexpr uint32_t JOINTS = 120;

// The ground, wherever it is sampled.
constexpr uint32_t POOL_WARP_X = 51;          // how the potholes' outlines are warped across
constexpr uint32_t POOL_WARP_Z = 52;          // and in depth
constexpr uint32_t POOL_BLOBS = 53;           // where the potholes lie
constexpr uint32_t GULLY_POOLS = 54;          // the chain of pools in a gully
constexpr uint32_t LEDGE_RELIEF = 61;         // a near ledge's own relief
constexpr uint32_t LEDGE_RELIEF_FINE = 62;    // and its finer relief
constexpr uint32_t FINE_RELIEF_OCTAVE = 31;   // between the octaves of the rock too fine for the grid

// Trees planted over a layer's ground.
constexpr uint32_t TREE_AT_X = 71;        // where in its cell a tree stands, across
constexpr uint32_t TREE_AT_Z = 72;        // and in depth
constexpr uint32_t TREE_PICK = 73;        // which cells hold one
constexpr uint32_t TREE_GROWN = 74;       // how tall it has grown
constexpr uint32_t TREE_SHAPE = 75;       // the seed of its shape
constexpr uint32_t SAGE_SPREAD = 76;      // how wide a sage clump spreads
constexpr uint32_t GROVE_AGE = 93;        // each grove's age
constexpr uint32_t JUNIPER_PATCHES = 5;   // the patches junipers grow thicker in
constexpr uint32_t FRAMING_TREE_RIGHT = 401;  // the seed of the tree on a ledge on the right
constexpr uint32_t FRAMING_TREE_LEFT = 402;   // and on the left

// The near ledges that frame a print: the seed of each one's own draws (see below).
constexpr uint32_t LEDGE_RIGHT = 88;
constexpr uint32_t LEDGE_LEFT = 71;

// The cut blocks.
constexpr uint32_t FOREST_TIPS = 77;  // the fir tips along a far forest's top edge
constexpr uint32_t CLOUDS = 500;      // the seed of the clouds' own draws (see below)
constexpr uint32_t CLOUD_SHADOWS = 660;  // the seed of the clouds overhead, whose shadows lie on the ground (see below)
constexpr uint32_t SURFACE = 700;     // the printed surface: each layer's seed, by the distances it is cut at (see below)

// The key block: the seed of each kind of line's own draws (see below), so that no two kinds
// swell, run or break alike.
constexpr uint32_t KEY_SILHOUETTES = 610;  // a layer's silhouette
constexpr uint32_t KEY_CRESTS = 620;       // crests with farther ground behind them
constexpr uint32_t KEY_BROWS = 630;        // the brows of cliffs and ledges
constexpr uint32_t KEY_TREES = 640;        // near trees' outlines
constexpr uint32_t KEY_ROCK = 650;         // arches' and near ledges' outlines

// Taken off the view's seed by two parts or more:
//   4 TREELINE PLATFORM; 5 BUTTES SAGE_BANDS JUNIPER_PATCHES;
//   6 FOREST_GAPS SIDE_CANYONS; 7 MASSIF_PEAKS FAR_MESAS; 8 FOREST_GROVES VALLEY_BUTTES;
//   11 BUTTE_LOBES RIVER_FAR_MESAS; 17 ARCHES_SLICKROCK FIN_GROUPS; 18 BENCH_SLABS ARCHES_DOMES;
//   20 CANYON_ROCK_JAG HUMP_FIELD; 22 SNOWLINE CASTLE_SLABS; 23 BEDDING_WARP CASTLE_LAKE;
//   24 BEDDING_PLACE RIM_NOTCH_WARP; 25 BEDDING_PICK RIM_NOTCHES; 26 BEDDING_WIDTH RIM_SPURS;
//   30 WATER_BANKS RIDGE_WARP; 37 SLICK_WARP WASH_SAND_BARS; 38 SLICK_BED_DRAWS WASH_RIFFLES;
//   41 FACE_FRONT SLICK_LEDGE_BREAKS; 43 FACE_CREST HUMP_HEIGHTS WASH_BARS;
//   44 SLICK_FACE_BREAKS WASH_BANK_CUTS; 51 FACE_JOINT_WIDTH POOL_WARP_X;
//   52 FACE_JOINT_BREAKS POOL_WARP_Z; 53 FACE_STREAK_WANDER POOL_BLOBS; 61 CORNER_PLACE LEDGE_RELIEF;
//   62 CORNER_RECESS LEDGE_RELIEF_FINE; 71 BED_SHARES CONE_OFFSET TREE_AT_X LEDGE_LEFT;
//   72 BED_SWELLS SHEER_STRETCHES TREE_AT_Z; 73 RIM_BEDS_SWELL CONE_SIZE TREE_PICK;
//   74 RIVER_MIRRORED TREE_GROWN; 75 RIVER_LENSES TREE_SHAPE; 76 RIM_PLANES SAGE_SPREAD;
//   81 FIN_DRAWS SAGE_PATCHES; 86 CASTLE_SWELLS FLOOR_SWELLS; 87 FLOOR_LEDGES FIN_JOINT_WANDER;
//   88 ROCK_PICK FLOOR_TREADS BLADE_PROFILE LEDGE_RIGHT; 91 MEADOWS ROCK_AT_Z
//   FIN_STREAK_DRAWS; 92 ROCK_SQUASH FIN_STREAK_BREAKS; 93 ROCK_HEIGHT GROVE_AGE;
//   94 ROCK_TURN FLOOR_JOINTS; 95 ROCK_LUMPS_AT FLOOR_CRACK_BREAKS; 96 ROCK_LUMPS FLOOR_CRACK_PICK.
// Read above their own: the fine relief's octaves every FINE_RELIEF_OCTAVE from 0 (31 RIDGES,
// 62, 93, 124, 155, 186); a noise of several octaves, FBM_OCTAVE or RIDGED_OCTAVE above its salt
// for each octave past the first; a jittered grid's points, CELL_POINT_V above its seed (so
// CAP_BLOCKS reads 20, JOINTS 121).

// ---- Added to a near ledge's seed.
constexpr uint32_t LEDGE_CREST_BLOCKS = 1;  // the finer of the blocks its crest breaks into
constexpr uint32_t LEDGE_FACE_WARP = 2;     // how its buttresses wander
constexpr uint32_t LEDGE_FRONT = 3;         // how far its face stands out
constexpr uint32_t LEDGE_BACK = 4;          // how far back its top runs
constexpr uint32_t LEDGE_LIP_BREAKS = 7;    // where the lip's line breaks
constexpr uint32_t LEDGE_FACE_FACETS = 200; // the seed of its face's facets
constexpr uint32_t LEDGE_TOP_FACETS = 300;  // the seed of its top's facets

// ---- Added to a ledge's facets' seed.
constexpr uint32_t FACET_TILT = 9;           // how each facet is tilted
constexpr uint32_t FACET_CRACK_PICK = 5;     // which edges are cracked
constexpr uint32_t FACET_CRACK_BREAKS = 6;   // where a crack breaks

// ---- Added to the joints' seed (JOINTS).
constexpr uint32_t JOINT_CRACKS = 4;    // which joints open as cracks
constexpr uint32_t JOINT_OUTCROPS = 9;  // where blocks stand out of the plain

// ---- Added to a blade's profile seed (BLADE_PROFILE).
constexpr uint32_t PROFILE_HUMPS = 5;  // the humps and saddles along its top

// ---- Added to a kind of key line's seed (KEY_SILHOUETTES, KEY_CRESTS, KEY_BROWS, KEY_TREES,
// KEY_ROCK).
constexpr uint32_t LINE_SWELL = 0;  // how the line swells and thins along its length
constexpr uint32_t LINE_GAPS = 1;   // where a broken line is left uncut
constexpr uint32_t LINE_NICKS = 2;  // which of its corners the knife nicks
constexpr uint32_t LINE_RUNS = 3;   // how long each straight run is

// ---- Added to the clouds' seed (CLOUDS).
constexpr uint32_t CLOUD_BASES = 8;  // how a bank's base rises and falls
constexpr uint32_t CLOUD_SHADE_EDGES = 9;  // how the edges of its shade's tones waver

// ---- Added to the clouds overhead's seed (CLOUD_SHADOWS).
constexpr uint32_t OVERHEAD_PICK = 0;       // which cells hold a cloud
constexpr uint32_t OVERHEAD_ALONG = 1;      // where it stands in its cell along the wind
constexpr uint32_t OVERHEAD_ACROSS = 2;     // and across it
constexpr uint32_t OVERHEAD_LENGTH = 3;     // how long it lies
constexpr uint32_t OVERHEAD_BILLOWS = 4;    // how many billows it is heaped of
constexpr uint32_t BILLOW_ALONG = 5;        // where each billow stands along the wind
constexpr uint32_t BILLOW_ACROSS = 6;       // and across it
constexpr uint32_t BILLOW_SIZE = 7;         // how broad it is
constexpr uint32_t OVERHEAD_EDGE = 9;       // how a shadow's edge swells and dips

// ---- Added to a layer's surface seed (SURFACE).
constexpr uint32_t GRAIN = 0;        // each block's grain, by its ink
constexpr uint32_t INK_TAKE = 1000;  // where each block's ink took less, by its ink
constexpr uint32_t REGISTER = 2000;  // where the register drifts
constexpr uint32_t KNIFE_RUNS = 3000;   // which way each of the knife's triangles is split
constexpr uint32_t KNIFE_NICKS = 3001;  // where the knife slipped

// ---- Added to a block's grain seed (GRAIN).
constexpr uint32_t KNOT_PICK = 1;    // which cells hold a knot
constexpr uint32_t KNOT_AT_U = 2;    // where it stands along the grain
constexpr uint32_t KNOT_AT_V = 3;    // and across it
constexpr uint32_t KNOT_SIZE = 4;    // how big it is
constexpr uint32_t FIGURE_WAVER = 5; // how the figure's wide lines bend apart from the fine streaks

// ---- Added to a framing tree's seed.
constexpr uint32_t ROOT = 1;          // a bare root along the rock
constexpr uint32_t DEAD_SNAG = 2;     // a juniper's dead limb
// a canyon tree's stems: each stem's own seed, the first the tree's own, the next this far on
constexpr uint32_t STEMS_APART = 31;
constexpr uint32_t SNAG_LIMBS = 100;      // each of a snag's limbs' own seed, 7 apart
constexpr uint32_t FIR_TRUNKS = 40;       // each fir's trunk, by its index
constexpr uint32_t FIR_BOUGHS = 50;       // how long each bough has grown
constexpr uint32_t FIR_BOUGH_OWN = 60;    // each bough's own, by its tier, hand and fir
constexpr uint32_t FIR_OUTER_BOUGH = 101; // a bough's outer mass, above the bough's own

// ---- Added to a snag's limb's own seed.
constexpr uint32_t TINES = 3;  // each tine's own, by its index

// ---- Added to a canyon tree's stem's seed (see STEMS_APART).
constexpr uint32_t STEM_LIMBS = 10;    // each limb forking from its top, by its index
constexpr uint32_t TIER_BOUGHS = 40;   // each bough of its tiers, by its tier (2 apart) and hand
constexpr uint32_t TIER_PADS = 80;     // each bough's pad, by its tier (5 apart) and hand
constexpr uint32_t TRUNK_PADS = 120;   // each pad over the trunk, by its tier
constexpr uint32_t LIMB_PADS = 200;    // each limb's pad, by its limb (9 apart)
constexpr uint32_t LESSER_PADS = 300;  // each lesser pad part way along a limb, by its limb
constexpr uint32_t CROWN_PAD = 400;    // the pad over its top

// ---- Added to a pad's seed.
constexpr uint32_t PAD_SLABS = 1;  // each of its slabs' own, 7 apart

// ---- Within the noises: between the seeds of one octave and the next, and the second
// coordinate of a jittered grid's points.
constexpr uint32_t FBM_OCTAVE = 101;
constexpr uint32_t RIDGED_OCTAVE = 131;
constexpr uint32_t CELL_POINT_V = 1;

// ---- Fixed seeds, the same in every view.
constexpr uint32_t LEDGE_STEPS = 0x1ED6E5;
constexpr uint32_t CIRQUE_FLOOR = 5;        // the hummocks of a cirque's floor
constexpr uint32_t MORAINE_BROW = 6;        // how the moraine at its lip rises and falls  // how many small steps a bed of ledges breaks into
// an arch's rock (each arch its own by where it stands, not by a seed)
constexpr uint32_t ARCH_SIDES = 91;         // how its sides turn in planes
constexpr uint32_t ARCH_LINTEL = 93;        // how thick its crown stands
constexpr uint32_t ARCH_THICKNESS = 94;     // how thick the rock is, in planes
constexpr uint32_t ARCH_OPENING = 95;       // how its opening's sides wander
constexpr uint32_t ARCH_SOFFIT = 96;        // its soffit's unevenness
constexpr uint32_t ARCH_TAIL = 99;          // the top of the fin it was cut from

}  // namespace salt
