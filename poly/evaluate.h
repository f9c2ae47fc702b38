#pragma once
// Evaluation, normalisation and frequency scaling of polynomials, rational functions and
// sections.
//
// Polynomials are evaluated by running powers (a power of the point kept and multiplied
// once per coefficient), not by Horner's rule: the results depend on that order. A
// rational function is evaluated in one pass over numerator and denominator together and
// gives 0 where its denominator is below 1e-300 in magnitude (away from the point 0).
//
// The polyl and polysl forms are free functions taking the polynomial first; the
// poly2l and polys2l forms are members (declared in poly/poly2l.h).

#include "numeric/complexl.h"
#include "poly/poly2l.h"
#include "poly/polyl.h"

// ---- evaluation ---------------------------------------------------------------------

long double valueAt(const polyl& p, long double x);
complexl valueAt(const polyl& p, complexl s);
long double valueAt(const polysl& p, long double x);
complexl valueAt(const polysl& p, complexl s);
// A tap polynomial divided by the n-th power of the point (n its highest tap index).
long double valueAt(const polyL& p, long double x);
complexl valueAt(const polyL& p, complexl z);

// ---- normalisation ------------------------------------------------------------------

// Monic: leading exact zeros stripped, then divided by the top coefficient (a zero
// polynomial is left as it is). polysl multiplies by the reciprocal instead.
void normalize(polyl& p);
void normalize(polysl& p);
polyl Normalized(polyl p);
polysl Normalized(polysl p);
poly2l Normalized(poly2l h);
polys2l Normalized(polys2l h);

// Monic and frequency-normalised: p(w s)/w^n with the lowest non-zero coefficient of
// magnitude 1; w (1 for a constant) is written to the reference. The roots of the result
// times w are the roots of p.
void normalizeFrequency(polyl& p, long double& w);
void normalizeFrequency(polysl& p, long double& w);
polyl FrequencyNormalized(polyl p, long double& w);

// ---- frequency scaling s -> x s -------------------------------------------------------

void scaleFrequency(polyl& p, long double x);
void scaleFrequency(polysl& p, long double x);
polyl scaledFrequency(const polyl& p, long double x);

// ---- phase slope on the imaginary axis ----------------------------------------------

// d/dw arg P(jw) = (R I' - I R') / (R^2 + I^2) from the real and imaginary parts of P(jw)
// and their derivatives, summed in one pass with a running power of w; 0 where P(jw) is
// exactly 0. A rational function's group delay is its denominator's slope less its
// numerator's (poly2l::groupDelay).
long double PhaseSlope(const polysl& p, long double w);

// Product of (s - c[i]) for i = 1..degree of c (c[0] ignored); the constant 1 for degree 0.
polyl ProductOfRootFactors(const polyl& c);
