#pragma once
// Two root-level routines of the prototypes and the network functions:
//
// ExtractHurwitzFactor splits an even polynomial P(s) = E(s) E(-s) (a squared-magnitude
// denominator) into its monic left-half-plane factor E(s). Roots of P on the imaginary
// axis are moved just inside the left half plane (real part -1e-10 |Im|), so that the
// factor is strictly stable.
//
// displaceNarrowBand pulls every root in the upper half plane towards j and every root in
// the lower half plane towards -j, its distance from that point divided by
// d = k passBandFrequency / passBandWidth (k = 0.2 up to a total order of 13, 0.25 to 17,
// else 0.4); real roots are divided by d. An asymmetric band pass narrower than k is
// built on the band of relative width k and displaced back with it.

#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/rootl.h"

// Odd coefficients of p are ignored; the result is monic of degree floor(deg p / 2).
polyl ExtractHurwitzFactor(polyl p);

// The reference band of narrow asymmetric designs, from the total order n + h.
long double NarrowBandReference(int totalOrder);

void displaceNarrowBand(rootl& r);
// The polynomial becomes the monic polynomial of its displaced roots.
void displaceNarrowBand(polyl& p);
// Numerator, then denominator; the rest of the record is left alone.
void displaceNarrowBand(poly2l& h);
