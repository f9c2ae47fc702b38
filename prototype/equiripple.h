#pragma once
// The equiripple group-delay prototypes: a denominator D whose all-pole function 1/D has
// a delay that ripples equally about its DC value, from the pole table (ripple 0.5 to 10
// per cent of the DC delay) or, for the ripple choice "Per.", fitted to a ripple period P
// and refined until the extremes are equal.
//
//   EquirippleDelayAllPass   H = D(-2 pi s)/D(2 pi s): delay 2 pi at DC, |H(jw)| = 1, and
//                            the right-half-plane zeros for the equaliser (the real one
//                            first, then one per pair, upper half plane)
//   EquirippleDelayAllPole   H = D(0)/D(s), scaled to unit geometric mean of the pole
//                            magnitudes and optionally to a cut-off magnitude
//
// The roll-off is the normalised frequency up to which the delay keeps its ripple: F/2 pi
// on the table path, (n - 1) P/2 pi on the period path, divided by every later frequency
// scaling.

#include "poly/poly2l.h"
#include "poly/rootl.h"
#include "prototype/bessel.h"
#include "prototype/delaymeasures.h"

struct EquirippleDelayChoice {
  int order = 1;
  int ripple = 0;             // 0 "Per.", 1..5 the table of 0.5, 1, 2, 5, 10 %
  long double period = 0.0L;  // the ripple period of choice 0 (0: maximally flat)
};

// The factors in table units (delay of 1/D at DC 1/2) and the roll-off F (not yet over
// 2 pi). Period path: the fit, then for n > 2 and P > 2 the refinement of the inner
// targets, which returns the factors of the smallest spread it met. `solves` (or null) is
// raised by the Newton solves of the delay match the path ran.
DelayFactors EquirippleDelayFactors(const EquirippleDelayChoice& choice, long double& bandEdge, int* solves = nullptr);

// The period path's refinement alone, from targets T[0..n] and the fitted factors f:
// returns the best spread seen and leaves its factors in f; `passes` receives the passes run,
// `solves` is raised by the Newton solves of its fits.
long double RefineDelayTargets(DelayFactors& f, long double* T, int n, long double P, int* passes = nullptr,
                               int* solves = nullptr);

// The ripple period path shows the hourglass for its long refinements.
bool EquirippleDelayNeedsHourglass(const EquirippleDelayChoice& choice);

// The right-half-plane zeros of the all-pass, over 2 pi: d/2 pi; per factor
// (b + j sqrt(4c - b^2))/4 pi, or the two real zeros (b +- sqrt(b^2 - 4c))/4 pi of a
// real-pole pair.
rootl EqualizerZerosOf(const DelayFactors& f, int n);

struct EquirippleDelayResult {
  poly2l function;
  rootl equalizerZeros;
  long double rollOff = 0.0L;
  int delayMatchSolves = 0;  // the Newton solves of the delay match the build ran
};

EquirippleDelayResult EquirippleDelayAllPass(const EquirippleDelayChoice& choice);
EquirippleDelayResult EquirippleDelayAllPole(const EquirippleDelayChoice& choice, const CutOffPlacement& cut);

// The builders as the driver runs them (controls, design values in; protoFunction,
// equalizerZeros and groupDelayRollOff out; the hourglass while the refinement runs).
void BuildBesselEquirippleDelay(const DesignControlState& controls);
void BuildDelayAllPass(const DesignControlState& controls);
