#pragma once
// Small pieces that the three stop-band families (Chebyshev II, Hourglass, elliptic) share:
// the zig-zag spreading of the transmission zeros, the choice of precision of the zig-zag
// numerator, and the stop-band frequency that belongs to a solved stop-band ratio.

#include "app/designparam.h"
#include "poly/polyl.h"
#include "poly/rootl.h"

// passBandWidth / passBandFrequency.
long double RelativeBandwidth();

// The zig-zag spreading constant b sqrt(max(0.1, B)) (0.9090909090909091 ratio)^3.
long double ZigZagSpread(long double b, long double ratio);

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

// The builder shape of the stop-band families: the symmetric design (h = 0) or the
// asymmetric one, then classicalProto valid.
void BuildSymmetricOrAsymmetric(void (*symmetric)(const DesignControlState&), void (*asymmetric)());

// stopBandFrequency from a stop-band ratio, by class (low and high pass, band pass and
// band stop); the diplexer classes keep theirs.
void SetStopBandFrequencyFromRatio(long double ratio);
