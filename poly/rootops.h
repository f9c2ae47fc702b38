#pragma once
// Root-list operations: appending, rescaling and frequency scaling of root lists, the
// zeros and poles of a section set, and (declared with poly2l) the cancellation of
// coinciding zeros and poles of a rational function.

#include "poly/polyml.h"
#include "poly/rootl.h"

// Appends the other list's roots (and their tags); past the capacity the rest is dropped
// and reported.
rootl operator+=(rootl& a, const rootl& b);
// Every root divided by x: unchanged for exactly 1, negated for exactly -1.
rootl operator/=(rootl& r, long double x);
// Every root divided (or multiplied) by x, without shortcuts.
rootl operator/=(rootl& r, double x);
rootl operator*=(rootl& r, double x);
// Frequency scaling: slots 0..count divided by x (1 and -1 exactly); an empty list is
// left alone.
void ScaleFrequency(rootl& r, long double x);

// The zeros (poles) of sections 1..count, in section order; tags 0.
rootl CascadeZeros(const polyml& c);
rootl CascadePoles(const polyml& c);
