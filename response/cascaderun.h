#pragma once
// The step, ramp and impulse responses of a cascade in double precision, where the time
// curves are doubles. The cascade runs once, on the impulse, every section's difference
// equation over the whole block of samples (four sections at a time, each a sample behind
// the one before it, so that their recursions overlap); the step response is the running
// sum of the impulse response and the ramp response the running sum of the step response
// times T, both summed with compensation, so that a small sum of large terms (the ramp
// through a band pass) keeps its digits. The extended-precision run through processSample
// stays the reference.

#include "poly/polyml.h"

// Samples 0..count-1 of a cascade's responses at the sample period t: to the unit step,
// to the ramp k t, and to the impulse 1/t at k = 0, as processSample gives them. False,
// writing nothing useful, where the double run cannot be sure of 1e-12 of the curves'
// largest values: a set that is not a cascade of sections of second order at most (the
// numerator not above the denominator), a pole within 0.02 of z = 1 or within 1e-6 of the
// unit circle (the direct form's rounding grows with the inverse of that distance), a state
// beyond processSample's bound of 1e300, a value that is not finite. The caller then takes
// the extended-precision run.
bool CascadeTimeResponsesDouble(const polyml& set, long long count, long double t, double* step, double* ramp,
                                double* impulse);
