// Every view of the series has its motif in the table, and each motif frames both its prints:
// its own horizon in each set and its near ledges, the eye standing over the ground before it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "features/features.h"
#include "motifs/motifs.h"

namespace {

TEST(CutterMotifs, EveryViewsMotifFramesBothPrints) {
  for (const seriesView& v : series()) {
    SCOPED_TRACE(v.id);
    ASSERT_EQ(motifOf(v.kind).kind, v.kind);
    EXPECT_GT(motifOf(v.kind).cost[0], 0);
    EXPECT_GT(motifOf(v.kind).cost[1], 0);
    const scene s = makeScene(v.kind);
    for (float horizon : {s.horizon, s.upHorizon}) {
      EXPECT_GT(horizon, 0.1f);
      EXPECT_LT(horizon, 0.9f);
    }
    EXPECT_FALSE(s.ledges.empty());
    EXPECT_FALSE(s.upLedges.empty());
    EXPECT_GT(s.eyeH, groundAt(s, s.eyeX, s.zNear, 0.05f));
    EXPECT_GE(s.maxH, ledgesTop(s));
  }
}

// A tree on a near ledge frames most canyon views: each of its own form, never one tree
// repeated from view to view (the dead snag stands apart from the living forms).
TEST(CutterMotifs, NoTwoCanyonViewsFrameWithOneFormOfTree) {
  std::map<int, std::string> taken;
  for (const seriesView& v : series()) {
    const scene s = makeScene(v.kind);
    if (!s.canyon || s.snag) continue;
    auto [at, fresh] = taken.emplace(static_cast<int>(s.tree), v.id);
    EXPECT_TRUE(fresh) << v.id << " frames with the same form of tree as " << at->second;
  }
  EXPECT_GE(taken.size(), 4u);
}

}  // namespace
