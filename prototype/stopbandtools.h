#pragma once
// Small pieces that the three stop-band families (Chebyshev II, Hourglass, elliptic) share:
// the zig-zag spreading of the transmission zeros, the choice of precision of the zig-zag
// numerator, the design loops of the elliptic and Hourglass types, and the stop-band
// frequency that belongs to a solved stop-band ratio.

#include <functional>

#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/rootl.h"
#include "prototype/classical.h"
#include "prototype/evenorder.h"

// The zig-zag spreading constant b sqrt(max(0.1, B)) (0.9090909090909091 ratio)^3, B the
// relative bandwidth.
long double ZigZagSpread(long double b, long double ratio, long double relativeBandwidth);

// Every root r becomes r (1 + (|key(r)| - m)/v), m the smallest |key| in the list, where
// key is the imaginary part (roots in s) or the real part (roots in s^2). The lowest
// zero stays; the others move up in proportion to their distance from it.
void SpreadZeros(rootl& r, long double v, bool keyIsRealPart);

// The narrow-band and high-order zig-zag designs whose numerator needs multi-precision
// arithmetic (extended precision loses it there).
bool ZigZagNeedsPrecise(int order, long double relativeBandwidth);

// The asymmetric iteration's parameter list w (degree t, edge ratio x) from the
// transmission zeros r (one of each conjugate pair at the odd indices): a zero above the
// band (nu < 1) fills the next two free entries from the bottom, one below the band
// (nu > x) the next two from the top, nu = sqrt|(tau^2 - x^2)/(1 - tau^2)|, tau = |Im|/lo.
void PlaceAsymmetricParameters(polyl& w, const rootl& r, long double lo, long double x);

// The symmetric design loop of the elliptic and Hourglass types. `settle` builds the
// settled K for a ratio into k and returns the ratio it worked with. Then, with the
// even-order modification ("Mod Pass" or "Zig Zag"), the pass-band mapping; with the
// modification or an even diplexer, the stop-band mapping ("Mod Stop", "Zig Zag" or a
// diplexer), and with the ratio given (not its attenuation) a second pass at the ratio
// times the mapping's pre-distortion factor, so that the modified edge lands near the
// asked one. The map constant starts at -ratio^2 and ends as the stop-band edge of the
// final function.
struct StopBandPassOptions {
  // The stop-band mapping starts again from the entered edge, -ratio^2, not from the
  // image the pass-band mapping gave it.
  bool mapFromEnteredEdge = false;
  // The stop-band mapping finds K's zeros and poles afresh, rather than taking the
  // transmission zeros the pass-band mapping returned.
  bool rootsFromFunction = false;
};
void RunStopBandPasses(const ClassicalInputs& in, long double ratio, const StopBandPassOptions& options,
                       const std::function<long double(long double rho)>& settle, poly2l& k,
                       EvenOrderMapping& mapping);

// The start of the asymmetric elliptic and Hourglass iterations: the Chebyshev I function
// of the ratio (its refusals and map constant taken into r, its K into r.function), the
// edges relative to the centre, their ratio x and the parameter list (degree n + h,
// 1 for the first n entries and x for the others).
struct AsymmetricStart {
  long double relativeBandwidth;
  long double lo;
  long double hi;
  long double x;
  polyl w;
};
AsymmetricStart StartAsymmetricIteration(const ClassicalInputs& in, long double ratio, ClassicalResult& r);

// stopBandFrequency from a stop-band ratio, by class (low and high pass, band pass and
// band stop); the diplexer classes keep theirs.
void SetStopBandFrequencyFromRatio(long double ratio);
