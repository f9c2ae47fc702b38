#pragma once
// The Bessel and Gaussian all-pole prototypes, H(s) = D(0)/D(s) with D monic, and the
// solve that places a prototype's cut-off at a given magnitude.
//
// The cut-off placement substitutes s -> x s and looks for the x at which |H(j)| equals
// the target, relative to |H(0)|. |H(j x)| falls monotonically with x below the first
// transmission zero, so the solve brackets x on ln x and closes the bracket by a
// safeguarded regula falsi: about twenty evaluations at any attenuation, where a damped
// fixed-point iteration needs hundreds of passes at 3 dB and ten times more for every
// decade closer to 0 dB, and can no longer tell the target from 0 above 200 dB.

#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/rootl.h"

struct CutOffScaling {
  long double factor = 1.0L;  // the x of s -> x s (the poles divided by x)
  int evaluations = 0;
  bool reached = false;       // |H(j)| / |H(0)| within 1e-10 relative of the target
};

// The factor x with |h(j x)| = target |h(0)|, without changing h.
CutOffScaling SolveCutOffFactor(const poly2l& h, long double target);
// The solve, then s -> x s in numerator and denominator, each divided by its constant
// coefficient (so H(0) = 1 where both constants are non-zero).
CutOffScaling ScaleToCutOff(poly2l& h, long double target);

// Where a builder places the cut-off: left as the polynomial has it, or at |H(j)| =
// magnitude.
struct CutOffPlacement {
  bool scaled = false;
  long double magnitude = 0.0L;
};

// 1/theta_n (unit geometric mean of the pole magnitudes), optionally scaled.
poly2l BesselPrototypeFunction(int n, const CutOffPlacement& cut);
// The transitional row of `level` (1 "3 dB" ... 5 "15 dB") for orders 3 to 20, unscaled
// whatever `cut` says; otherwise the Gaussian polynomial, optionally scaled.
poly2l GaussianPrototypeFunction(int n, int level, const CutOffPlacement& cut);
// The n poles of a table row of ceil(n/2) entries (the real pole first for odd n), each
// complex entry followed by its conjugate.
struct PoleEntry;
struct DesignControlState;
rootl PolesOfTableRow(const PoleEntry* entries, int n);
// The denominator of a transitional row (monic, roots from the table); false where the
// table has no row for level and n.
bool TransitionalGaussianDenominator(int n, int level, polyl& d);

// The Bessel "Stop Band" form of an all-pole denominator D: H = (D(s) - D(-s))/(s D(s)),
// an even numerator, H(0) = 1, scaled so that |H(j)| = target. `scaling` receives the
// solve's record.
poly2l BesselStopBandForm(const polyl& d, long double target, CutOffScaling* scaling = nullptr);

// The all-pole finish: D monic, N the constant D(0) (H(0) = 1), frequency scale 1.
void FinishAllPole(poly2l& h);

// The builders as the driver runs them: the design values and the controls in,
// protoFunction out.
void BuildBesselPrototype(const DesignControlState& controls);
void BuildGaussianPrototype(const DesignControlState& controls);
