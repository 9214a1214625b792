// The input watcher: after arming, any input on the desktop that comes without a cursor move,
// or a cursor move of more than 12 pixels from where the cursor stood at arming, ends the
// saver. It polls the system's last-input time every 50 ms on a thread of its own.
//
// One poll's decision is the plain function pollEnds, free of Windows, so that it is tested
// natively; watchInput (Windows only) is the thread around it.
#pragma once

#include <cstdint>

#include "base/log.h"  // point

// What the watcher remembers between polls.
struct watchState {
  uint32_t lastTick;  // the last-input time of the last accepted input
  point anchor;       // the cursor where comparing started; never moves
  point last;         // the cursor at the last accepted input
};

// A move is tolerated while its squared distance from the anchor is at most this (12 pixels).
const int32_t watchRadiusSquared = 144;

// The state when comparing starts: the last-input time and the cursor read just after arming.
watchState startWatching(uint32_t tick, point cursor);

// One poll, given the last-input time just read and a way to read the cursor, which is called
// only when that time changed. Returns true when the input ends the saver; otherwise any new
// input is accepted into state.
bool pollEnds(watchState& state, uint32_t tick, point (*readCursor)());

// The watcher's thread body: waits for the armed flag, then polls until input ends the process
// with "input: ending". Never returns. Windows only.
[[noreturn]] void watchInput();
