// The frame limiter, added by the web view host to every document before any of its scripts:
// animation-frame callbacks run at most about 30 times a second, whatever the display's rate.
// A callback is never dropped: one that comes too soon after the last admitted frame waits for a
// later frame. Every callback of one admitted frame runs in that frame with its time stamp.
// Everything sits inside one function, so that nothing of it can clash with a page's globals.
(() => {
  // 3 ms of slack, so that 60 Hz frames that arrive slightly early still count.
  const GAP = 1000 / 30 - 3;
  const browserFrame = window.requestAnimationFrame.bind(window);
  let admitted = -1e9; // the time stamp of the last admitted frame; the first frame always passes

  window.requestAnimationFrame = (callback) => {
    const wrapper = (t) => {
      if (t !== admitted && t - admitted < GAP) {
        browserFrame(wrapper); // too soon: wait for a later frame
        return;
      }
      admitted = t;
      callback(t);
    };
    // Only this first request can be cancelled: a refused wrapper asks again under a new id.
    return browserFrame(wrapper);
  };
})();
