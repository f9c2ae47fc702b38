#pragma once
// The Butterworth characteristic function into classicalProto, with the user's stop-band
// zeros and, for asymmetric band passes, unequal low and high orders:
//
//   symmetric     K = s^n / prod (s^2 + w_k), at most n div 2 zeros
//   asymmetric    K = (s^2 + 1)^((n+h) div 2) (s + 1 for odd n + h)
//                     / (B^h s^(h - 2L) prod (s^2 + w_k)),
//
// w_k = z_k^2 (negated for a zero pair on the real axis, z_k < 0; inverted in a design
// whose orders were exchanged), B the relative bandwidth and L the number of zeros that
// take the place of zeros at the origin. With unequal orders PlaceStopBandZeros then fits
// both band edges to half power.

#include "poly/poly2l.h"
#include "prototype/classical.h"

// K of the inputs' order, orders, band and zeros; refused below order 1 and where an
// asymmetric design has more zeros on one side of the centre than half its other order.
ClassicalResult ButterworthPrototypeFunction(const ClassicalInputs& in);
// The function of the design values into classicalProto, its refusals shown.
void BuildButterworthPrototype();

// The stop-band zero factors of an asymmetric or symmetric D, the zeros' ratios from
// zeros.c[1]: each of the first m zeros below the centre (above it when highPassClass marks
// an exchange) first takes the place of two zeros at the origin (D / s^2); then, unless
// that left D's degree below 0, D is multiplied by s^2 + w_k. Returns D's degree, negative
// when the zeros were too many.
int PlaceStopBandZeroFactors(polyl& d, const polyl& zeros, int m, bool asymmetric, bool exchanged,
                             bool highPassClass);

// Rescales k's numerator so that |H|^2 = 1/(1 + |K|^2) is one half at both band edges a
// and b (ratios to the centre): the level in closed form at the first edge (e1 = a, or b
// when h > n), and the numerator's frequency factor f by a bracketing search on the
// second, each within 1e-5 of one half. D is left as it is, so the transmission zeros stay
// where they were placed. `scale` receives 1/f, the frequency of the fitted reflection
// zeros; with h = 0 it is only inverted. Returns the number of function evaluations.
int PlaceStopBandZeros(poly2l& k, long double a, long double b, int n, int h, long double& scale);
