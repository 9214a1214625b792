// The table of motifs, and each view's scene made from its motif.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "features/features.h"
#include "motifs/motifs.h"
#include "salts.h"

const motifDef& motifOf(motif kind) {
  static const motifDef* const table[] = {&highMotif,  &hazardMotif, &rimMotif,    &valleyMotif,
                                          &riverMotif, &castleMotif, &archesMotif, &nightMotif};
  for (const motifDef* m : table)
    if (m->kind == kind) return *m;
  // (a motif left out of the table would otherwise print as another view)
  std::fprintf(stderr, "cutter: motif %d is not in the table of motifs\n", static_cast<int>(kind));
  std::abort();
}

scene makeScene(motif kind) {
  // each view's own seed, by its place among the motifs
  uint32_t seed = salt::VIEW_SEED_FIRST + salt::VIEW_SEED_APART * static_cast<uint32_t>(kind);
  scene s = motifOf(kind).build(seed);
  // the ledges stand above the ground a column's march may stop at
  scene both = s;
  both.ledges.insert(both.ledges.end(), s.upLedges.begin(), s.upLedges.end());
  s.maxH = std::max(s.maxH, ledgesTop(both));
  return s;
}
