// The input watcher's poll: which input after arming ends the saver, which moves it tolerates,
// and that the cursor is read only when there was new input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver/watch.h"

namespace {

// The cursor that the next read returns, and how many reads there were.
point cursorNow;
int cursorReads;

point readCursor() {
  cursorReads++;
  return cursorNow;
}

struct poll {
  uint32_t tick;  // the last-input time this poll reads
  point cursor;   // where the cursor is, if the poll reads it
  bool ends;
};

struct watchCase {
  std::string name;
  uint32_t tick;  // read when comparing starts
  point anchor;
  std::vector<poll> polls;  // an ending poll is the last
};

TEST(PollEnds, EndsOnInputWithoutMoveOrBeyondTwelvePixels) {
  const point a{500, 500};
  const watchCase cases[] = {
      {"12 px right, then quiet", 100, a, {{101, {512, 500}, false}, {101, {512, 500}, false}}},
      {"12 px down", 100, a, {{101, {500, 512}, false}}},
      {"(12, 1) away ends", 100, a, {{101, {512, 501}, true}}},
      {"(9, 8) away ends", 100, a, {{101, {491, 508}, true}}},
      {"(8, 8) away is tolerated", 100, a, {{101, {508, 492}, false}}},
      {"10 right, back, 10 left: the anchor does not follow",
       100,
       a,
       {{101, {505, 500}, false},
        {102, {510, 500}, false},
        {103, {505, 500}, false},
        {104, {500, 500}, false},
        {105, {495, 500}, false},
        {106, {490, 500}, false}}},
      {"a click without a move after tolerated moves ends",
       100,
       a,
       {{101, {504, 503}, false}, {102, {507, 506}, false}, {103, {507, 506}, true}}},
      {"a key with a tolerated move is accepted; the next input without a move ends",
       100,
       a,
       {{101, {506, 500}, false}, {102, {506, 500}, true}}},
      {"the first input after arming without a move ends", 100, a, {{101, a, true}}},
      {"back at the anchor after a move is still a move", 100, a,
       {{101, {503, 500}, false}, {102, a, false}}},
      {"an unchanged tick reads no cursor, however far it went",
       100,
       a,
       {{100, {2000, 2000}, false}, {100, a, false}, {101, {501, 500}, false}}},
      {"the tick wrapping to zero is new input like any other",
       0xFFFFFFF0u,
       a,
       {{5, {502, 500}, false}, {5, {900, 900}, false}, {6, {502, 500}, true}}},
      {"left of the main monitor", 100, {-1500, -20},
       {{101, {-1512, -20}, false}, {102, {-1512, -19}, true}}},
  };
  for (const watchCase& c : cases) {
    SCOPED_TRACE(c.name);
    watchState state = startWatching(c.tick, c.anchor);
    uint32_t lastTick = c.tick;
    for (size_t i = 0; i < c.polls.size(); i++) {
      SCOPED_TRACE(testing::Message() << "poll " << i);
      cursorNow = c.polls[i].cursor;
      cursorReads = 0;
      EXPECT_EQ(pollEnds(state, c.polls[i].tick, readCursor), c.polls[i].ends);
      EXPECT_EQ(cursorReads, c.polls[i].tick == lastTick ? 0 : 1);
      if (!c.polls[i].ends) lastTick = c.polls[i].tick;
    }
  }
}

}  // namespace
