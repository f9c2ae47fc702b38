#pragma once
// The small routines of the stage values: the check that refuses a section set the chosen
// topology cannot realise, raising a section's degree, the sign split of a switched-capacitor
// section into signed coupling values, and the closed-form solution of the coupled design
// equations of the single-amplifier stages.

#include "active/actcir.h"
#include "poly/poly2l.h"
#include "poly/polyml.h"

// True, after one notice, when a section of the set cannot be realised by the
// implementation `code`: an undamped or origin pole pair (Neg SAB, Leap Frog, Parallel,
// GIC), a third-order denominator with a zero coefficient, a pole at the origin under a
// numerator of degree 1 or more; or coincident poles in a parallel set. A section whose
// numerator degree exceeds its denominator's passes.
bool CheckImplementable(const polyml& sections, int code);

// The numerator and denominator multiplied by s^k (or z^k) in place; returns a copy.
polys2l MultiplySectionByPowerOfS(polys2l& section, int k);

// The signed coupling values of a switched-capacitor stage from its section (in z) into
// R1, R2, C1, C2 of stage `k` (the first-order branch halves the numerator, recorded in
// C3 and C4, until a split is found; the second-degree branch reads its scale from R7).
// True when an acceptable split was written.
bool SplitSectionCoefficients(polys2l& section, Actcir& circuit, int k);

// x, y, z with x y z = a, b x + c y + d z = -1 and e/x + f/y + g/z = -1, by elimination to
// one polynomial in x: its smallest positive real root (its largest non-zero real root when
// `largest` is set, or when there is no positive one). False, with x = y = z = 0, when no
// root serves, when y comes out 0, or when an elimination divisor is 0.
bool SolveStageDesignPolynomial(long double a, long double b, long double c, long double d, long double e,
                                long double f, long double g, long double& x, long double& y, long double& z,
                                bool largest);
