// The two sets every view is cut in: their areas and the prints centred in them, in block
// pixels. The cutter frames its cameras by them and writes them into the views document, where
// the page reads them (it holds no size of its own); the validator checks the document against
// them. One home for all three, so that a changed shape is caught by the data checks until the
// views are cut again.
#pragma once

struct setShape {
  const char* name;
  int w, h;    // the set's area
  int vw, vh;  // the print inside it
};

inline constexpr setShape WIDE_SET{"wide", 1920, 1200, 1760, 1100};
inline constexpr setShape UP_SET{"up", 1160, 2200, 1040, 2080};
