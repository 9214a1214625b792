// The night's near slickrock: broken along its joints into blocks on a few levels, with open
// cracks and, where the view lets it, the light on a few tops, all clear of the wash's sand;
// and only where a view asks.
// Its humps out on the plain lit by the moon as domes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "features/features.h"
#include "layers.h"

namespace {

TEST(CutterNight, NearSlickrockBreaksIntoBlocksClearOfTheWash) {
  for (motif kind : {motif::night}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const scene s = makeScene(kind);
    ASSERT_GT(s.joints.reach, 0);
    std::set<int> levels;
    int points = 0, standing = 0, cracked = 0, moonlit = 0, inWash = 0, within = 0, standingWithin = 0;
    for (float z = 60; z <= 240; z += 1.5f)
      for (float x = -0.3f * z; x <= 0.3f * z; x += 1.5f) {
        jointedRock j = jointsAt(s, x, z);
        points++;
        if (washAt(s, x, z) >= 1) {
          // the sand lies level between its banks: no block or moonlit brow in it (where the
          // wash fades in at its near end, the blocks fade out: a few centimetres at most)
          inWash++;
          EXPECT_LT(std::fabs(j.height), 0.05f) << x << ", " << z;
          EXPECT_LT(j.moon, 0.02f) << x << ", " << z;
          continue;
        }
        levels.insert(static_cast<int>(std::lround(j.height / 0.9f)));
        standing += j.height != 0;
        // (well inside the blocks' reach, where they do not fade out)
        if (z < 0.75f * s.joints.reach) within++, standingWithin += j.height != 0;
        cracked += j.crack < 0.5f;
        moonlit += j.moon > 0.2f;
      }
    ASSERT_GT(inWash, 0) << "the wash runs out under the eye";
    // slabs stepped on several levels, not one even floor
    EXPECT_GE(levels.size(), 4u);
    // where the blocks stand in outcrops, the open plain lies between them; elsewhere they
    // stand everywhere out of the wash
    EXPECT_EQ(s.joints.outcrops, standingWithin < 0.8f * within);
    EXPECT_GT(standingWithin, within / 4);
    // the joints open as cracks, and where the view lets it, the light takes a few tops and
    // brows but not the floor (by night none: pale strips along the joints print as brackets)
    EXPECT_GT(cracked, standing / 100);
    if (s.joints.brows) {
      EXPECT_GT(moonlit, 0);
      EXPECT_LT(moonlit, points / 8);
    } else {
      EXPECT_EQ(moonlit, 0);
    }
    // beyond their reach the rock runs on whole
    EXPECT_EQ(jointsAt(s, 0, s.joints.reach + 10).height, 0);
  }
}

TEST(CutterNight, OtherViewsHaveNoJointedBlocks) {
  // (the castle's near plain lies in its low slabs, unbroken: seen from above, blocks there
  // tiled the print's foot like cracked mud)
  for (motif kind : {motif::valley, motif::arches, motif::castle}) {
    const scene s = makeScene(kind);
    for (float z = 60; z <= 400; z += 20) EXPECT_EQ(jointsAt(s, 10, z).height, 0) << static_cast<int>(kind);
  }
}

// The wash leads in from the print's foot narrowing toward the eye, not spreading across it as
// a road: its sand near the eye about half as wide, on the whole, as a few hundred metres out.
TEST(CutterNight, WashNarrowsTowardTheEye) {
  const scene s = makeScene(motif::night);
  auto sand = [&](float z0, float z1) {
    float across = 0;
    for (float z = z0; z < z1; z += 2)
      for (float x = -200; x < 250; x += 0.1f) across += washAt(s, x, z) > 0.5f ? 0.1f : 0;
    return across;
  };
  float nearEye = sand(110, 150), fartherOut = sand(320, 360);
  ASSERT_GT(nearEye, 0);
  EXPECT_LT(nearEye, 0.6f * fartherOut);
}

// Each hump out on the plain reads as a dome under the moon: its crown pale, the flank toward the
// moon lit and the flank away from it darker, often in shade; none of its beds' faces in the
// cliff's dark, which under a pale brow made a hump read as a hollow dish.
TEST(CutterNight, HumpsAreLitAsDomes) {
  const scene s = makeScene(motif::night);
  camera cam;  // (a wide print's, about: only its focal length counts here)
  cam.W = 1920, cam.H = 1080, cam.f = 1100;
  const lights sun = sunLights();
  // toward the moon, along the ground
  const float mx = sun.dir[1][0], mz = sun.dir[1][2];
  int onDome = 0, cliffs = 0, crowns = 0, paleCrowns = 0, away = 0, shadedAway = 0, paleAway = 0;
  float litToward = 0, litAway = 0;
  int toward = 0;
  for (float z = 520; z <= 1000; z += 5)
    for (float x = -500; x <= 500; x += 5) {
      if (slickrockHump(s, x, z) < 4) continue;
      const float e = 6;
      float gx = (slickrockHump(s, x + e, z) - slickrockHump(s, x - e, z)) / (2 * e);
      float gz = (slickrockHump(s, x, z + e) - slickrockHump(s, x, z - e)) / (2 * e);
      float steep = std::hypot(gx, gz), facing = -(gx * mx + gz * mz) / std::hypot(mx, mz);
      float slope;
      channels ch = groundInks(s, cam, z, x, groundAt(s, x, z, z / cam.f), false, sun, &slope);
      onDome++;
      cliffs += ch.cliff > 0.5f;
      if (steep < 0.05f) crowns++, paleCrowns += ch.snowWater > 0.1f;
      if (steep > 0.4f && facing > 0.6f * steep) toward++, litToward += ch.lit[1];
      if (steep > 0.4f && facing < -0.6f * steep) {
        away++, litAway += ch.lit[1];
        shadedAway += ch.lit[1] < 0.34f;
        paleAway += ch.snowWater > 0.1f;
      }
    }
  ASSERT_GT(onDome, 500);
  ASSERT_GT(crowns, 20);
  ASSERT_GT(toward, 20);
  ASSERT_GT(away, 20);
  EXPECT_LT(cliffs, onDome / 100) << "the beds' faces print in the cliff's dark";
  EXPECT_GT(paleCrowns, crowns / 2) << "the crowns do not catch the moon";
  EXPECT_GT(litToward / toward, litAway / away + 0.3f);
  EXPECT_GT(shadedAway, away / 3) << "the flanks away from the moon are not in shade";
  EXPECT_LT(paleAway, away / 10);
}

}  // namespace
