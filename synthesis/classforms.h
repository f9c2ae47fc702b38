#pragma once
// The class steps of the working-function build (synthesis/working.h). Each runs on the
// normalised working function (cut-off or band centre at 1 rad/s) after workingCascade
// and, when it exists, workingParallel have been made, and before the clean-up and the
// scaling to rad/s.
//
//   high-pass form        High Pass, and designs whose two orders were exchanged
//   low-pass normalisation every other class but band pass and band stop: |H(0)| = 1
//   wide-band approximation after the low-pass normalisation of a wide band pass: the
//                          product of a low pass (cut-off at the upper edge) and a high
//                          pass (cut-off at the lower edge) of the prototype's order
//   band-pass form        |H| = 1 at the centre s = j fs (fs the prototype's scale)
//   band-stop form        |H(0)| = 1
//
// The parallel form exists while workingParallel's repeatedPoles byte is clear; every step
// on it is skipped otherwise. The band forms split every fourth-order section into two
// second-order ones; a parallel term whose numerator has the degree of its denominator is
// split into its constant, gathered into section 0 and the overall constant, and proper
// partial fractions over the poles of the matching cascade sections.

#include "poly/polyml.h"

struct ResultKeeps;  // poly/resultkeeps.h

void HighPassForm();
void LowPassNormalisation();
// Its parallel form split with the parallel-form keep of `keeps`.
void WideBandApproximation(const ResultKeeps& keeps);
void BandPassForm();
void BandStopForm();

// workingFunction as sign x monic numerator over monic denominator, the sign making the
// product of the leading coefficients positive; a fresh function (default trailer).
void MakeWorkingFunctionMonic();

// Pole frequency sqrt|d0/d2| and Q = w d2/d1 of a second-order denominator (Q 0 when w,
// d1 or d2 is 0); both 0 for any other degree.
void SecondOrderPoleData(const polysl& d, long double& w, long double& q);

// True when a partial-fraction split of p came back lost: a section 1..count whose
// numerator is 0 in every coefficient (the poles of two sections coincide).
bool ParallelSplitLost(const polyml& p);
// workingParallel := the parallel form of workingCascade and workingFunction, the split
// given the parallel-form keep of `keeps`; a lost split sets the repeatedPoles byte of both
// sets instead.
void FormWorkingParallel(const ResultKeeps& keeps);
