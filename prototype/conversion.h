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

// The Hourglass ripple search's two walks are capped at this many steps of 2 per cent;
// a walk that cannot reach its target (|K| = 0 at the edge) keeps the factor it reached.
inline constexpr int hourglassRippleStepLimit = 5000;

void ConvertClassicalPrototype();
