#pragma once
// Zero shifting: the steps by which the ladder synthesis realises finite transmission
// zeros. Each call takes the next zero (or two) from the working zero list `ladderRoots`
// (app/designobjects.h), whose slots 1..k hold the zeros not yet extracted and whose tags
// say where a zero must go: 0 anywhere, otherwise the element index less one at which it
// is due.
//
// ExtractTransmissionZero removes part of F's pole at infinity as one series element so
// that the rest vanishes at the zero, then the resulting pole pair of 1/F as a resonant
// branch. ExtractTransmissionZeroPair removes a series L-C arm that makes the rest vanish
// at two zeros, then both pole pairs as two resonant branches. The series value(s) go to
// `value` of elements elementCount + 1 (and + 2), the branches' two values to pairValue1..4
// of the record; the caller places them. After a true result F is the rest of the ladder,
// of the same kind (impedance or admittance) as before.
//
// x bounds the series value: below x or above 1/x (1e9 when x is 0) the routine looks for
// another zero to take first. Not re-entrant: the zero list is process-wide.

#include "poly/poly2l.h"
#include "records/circuit.h"

bool ExtractTransmissionZero(int& k, poly2l& f, circuit& c, int element, double x);
bool ExtractTransmissionZeroPair(int& k, poly2l& f, circuit& c, int element, double x);

// The coupled-resonator forms of a finished ladder: none are built; false.
bool BuildResonatorVariants(circuit& ladder, circuit& first, circuit& second, circuit& third,
                            circuit& fourth, double value, int endCoupled);
