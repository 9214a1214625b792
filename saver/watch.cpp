// One poll of the input watcher, free of Windows (see watch.h).
#include "saver/watch.h"

namespace {

// The watcher's arithmetic is 32-bit signed and wraps, as the system's own would; done through
// unsigned values so that a wrap is defined rather than undefined behaviour.
int32_t wrappingDifference(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t wrappingSquare(int32_t a) { return int32_t(uint32_t(a) * uint32_t(a)); }

int32_t squaredDistance(point a, point b) {
  int32_t dx = wrappingDifference(a.x, b.x);
  int32_t dy = wrappingDifference(a.y, b.y);
  return int32_t(uint32_t(wrappingSquare(dx)) + uint32_t(wrappingSquare(dy)));
}

}  // namespace

watchState startWatching(uint32_t tick, point cursor) { return {tick, cursor, cursor}; }

bool pollEnds(watchState& state, uint32_t tick, point (*readCursor)()) {
  // Equality only: the tick count wrapping to zero after 49.7 days is just another change.
  if (tick == state.lastTick) return false;
  point cursor = readCursor();
  bool still = cursor.x == state.last.x && cursor.y == state.last.y;
  if (still || squaredDistance(cursor, state.anchor) > watchRadiusSquared) return true;
  state.lastTick = tick;
  state.last = cursor;
  return false;
}
