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

// The same run a block of samples at a time, each block taking up the sections' states and
// the sums where the one before left them: the blocks' samples are the bits the whole run
// gives. start() declines what CascadeTimeResponsesDouble declines before its first sample;
// next() fills the next `count` samples of the three curves and returns false once a
// state or a value has left what the double run holds (everything from then on is
// useless: the caller takes the extended-precision run from the start).
class CascadeTimeRun {
 public:
  bool start(const polyml& set, long double t);
  bool next(long long count, double* step, double* ramp, double* impulse);

  struct Section {
    double a0 = 0.0, a1 = 0.0, inverse = 1.0, b0 = 0.0, b1 = 0.0, b2 = 1.0;
    double p = 0.0, q = 0.0;  // v one and two samples back
    double largest = 0.0;     // of |v|
  };

 private:
  Section sections_[polyml::capacity];
  int count_ = 0;
  double constant_ = 0.0;  // the overall constant, the impulse's first sample
  double period_ = 0.0, inverse_ = 0.0;
  long long done_ = 0;  // samples handed out
  double s1_ = 0.0, c1_ = 0.0, s2_ = 0.0, c2_ = 0.0;  // the step's and the ramp's sums and compensations
};
