// The input watcher's thread: waits for arming without reading any input, then polls the
// last-input time every 50 ms, and the cursor only when that time changed.
#include <chrono>
#include <thread>

#include "saver/saver.h"
#include "saver/watch.h"

namespace {

const auto pollPeriod = std::chrono::milliseconds(50);

// Fresh records on every call: a failed call leaves zeros, used as read.
uint32_t lastInputTime() {
  lastInputInfo info{sizeof(lastInputInfo), 0};
  sys::GetLastInputInfo(&info);
  return info.time;
}

point cursorPosition() {
  point position{};
  sys::GetCursorPos(&position);
  return position;
}

}  // namespace

void watchInput() {
  while (!armed.load()) std::this_thread::sleep_for(pollPeriod);
  // Read only now, so that input before arming never counts.
  uint32_t tick = lastInputTime();
  watchState state = startWatching(tick, cursorPosition());
  for (;;) {
    std::this_thread::sleep_for(pollPeriod);
    if (pollEnds(state, lastInputTime(), cursorPosition)) end("input: ending");
  }
}
