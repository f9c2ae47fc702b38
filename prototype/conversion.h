#pragma once
// The classical conversion: classicalProto's characteristic function K = N/D becomes the
// prototype H in protoFunction, |H(jw)|^2 = 1/(1 + eps^2 |K(jw)|^2).
//
// Plain symmetric Butterworth and Chebyshev I designs (no stop-band zeros) take their
// poles in closed form; every other design goes through the squared magnitude
// D(s)D(-s) / (eps^2 N(s)N(-s) + D(s)D(-s)) and its left-half-plane factor. Every path
// leaves H(0) = 1 where H has no zero at the origin (so an even-order Chebyshev I peaks
// at +ripple), classicalProto's numerator monic, and protoFunction's frequency scale equal
// to classicalProto's. Asymmetric Chebyshev I, Hourglass and elliptic designs are
// normalised at a reference frequency in the band.

#include "prototype/classical.h"

// The Hourglass ripple search's two walks are capped at this many steps of 2 per cent;
// a walk that cannot reach its target (|K| = 0 at the edge) keeps the factor it reached.
inline constexpr int hourglassRippleStepLimit = 5000;

// H of the characteristic function k for the inputs' type, orders, ripple, ripple factor,
// cut-off and even-order shift (their start is not read), and k as the conversion leaves it.
ConversionResult ClassicalConversionFunction(const poly2l& k, const ClassicalInputs& in);
// classicalProto into protoFunction's numerator, denominator and frequency scale.
void ConvertClassicalPrototype();
