#pragma once
// The parts of a line's response that the walk of one point (lines/lineanalysis.cpp) and
// the stub filter's sweep (lines/stubsweep.cpp) share: the number of positions a walk
// takes, the load and source impedances, the test for a line without marks, a lossless
// line's quotient of its tangent, and the end of a walk (the source's divider, then the
// factors the walk stacked).

#include <algorithm>

#include "lines/lineoperations.h"
#include "lines/transline.h"
#include "numeric/complexl.h"

namespace lineresponseparts {

inline int PositionsOf(const transline& t) { return std::clamp(t.positionCount, 0, transline::slotCount - 2); }

// The input impedance of a lossless line of tangent t (its phase's) loaded by zl.
inline complexl LosslessQuotient(long double z0, complexl zl, bool open, long double t) {
  if (open) return lineoperations::Quotient(complexl(z0, 0.0L), complexl(0.0L, t));
  return lineoperations::Quotient(z0 * (zl + complexl(0.0L, z0 * t)), complexl(z0, 0.0L) + complexJ * zl * t);
}

inline complexl LoadOf(const transline& t, long double w) {
  return t.load.last >= 0 ? LineLoadImpedanceAt(t, w) : complexl(t.loadOhms, 0.0L);
}
inline complexl SourceOf(const transline& t, long double w) {
  return t.source.last >= 0 ? LineSourceImpedanceAt(t, w)
                            : complexl(t.sourceOhms + (t.balanced ? t.balancedSourceOhms : 0.0), 0.0L);
}

// A line without the marks that make bridge sections or join positions: no equaliser,
// coupling or merged-pair mark in any slot.
inline bool Unmarked(const transline& t) {
  // every slot's marks or-ed together: one test, no branch a slot, an array at a time (so
  // that each loop runs on vector registers)
  int marks = 0;
  for (int k = 0; k < transline::slotCount; ++k) marks |= t.equalizerMember[k];
  for (int k = 0; k < transline::slotCount; ++k) marks |= t.coupling[k];
  unsigned char merged = 0;
  for (int k = 0; k < transline::slotCount; ++k) merged |= t.pairMerged[k];
  return marks == 0 && merged == 0;
}

// A factor of the response a walk stacks as it goes from the load (a segment's transfer, a
// series branch's ratio), multiplied in as it comes off the stack.
struct WalkFactor {
  long double re, im;
};

// The response from the input impedance z a walk reached: the source's divider (a current
// source's parallel over the load), then the factors stacked, the last one first.
[[gnu::always_inline]] inline complexl SourceDivider(const transline& t, complexl z, const complexl& zl,
                                                     const complexl& zs) {
  if (t.sourceKind == 'I') {
    if (!lineoperations::IsZero(zs)) z = z.parallel(zs);
    return lineoperations::Ratio(z, zl);
  }
  return lineoperations::IsZero(zs) ? complexOne : lineoperations::Ratio(z, z + zs);
}
inline complexl ResponseFromInput(const transline& t, complexl z, const complexl& zl, const complexl& zs,
                                  const WalkFactor* factors, int count) {
  complexl h = SourceDivider(t, z, zl, zs);
  while (count > 0) {
    const WalkFactor& x = factors[--count];
    h = lineoperations::Mul(h, complexl(x.re, x.im));
  }
  return h;
}

}  // namespace lineresponseparts
