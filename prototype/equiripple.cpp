/*
 * Designs all-pass and all-pole functions with equiripple group delay. EquirippleDelayFactors
 * supplies the second-order factors and, for odd orders, the real one, either from a table or by
 * matching the delay at target frequencies that RefineDelayTargets then shifts. The two result
 * functions build their polynomials from these factors and rescale them by 2 pi. The Build
 * functions read the controls, and store puts the outcome into protoFunction, equalizerZeros and
 * groupDelayRollOff.
 */
#include "prototype/equiripple.h"

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "app/plainnumbers.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/objects.h"
#include "prototype/poletables.h"

namespace {

struct TargetAdjustment {
  long double alphaLow, alphaHigh, beta;
};

TargetAdjustment adjustmentFor(int n) {
  // Indexed by the order itself; the rows below 3 change nothing.
  static constexpr TargetAdjustment rows[21] = {
      {1, 1, 1},           {1, 1, 1},           {1, 1, 1},           {1, 1, 1.3L},
      {0.9L, 0.925L, 1.1L}, {0.9L, 0.9L, 1.075L}, {0.9L, 0.925L, 1.06L}, {0.9L, 0.925L, 1.05L},
      {0.92L, 0.94L, 1.05L}, {0.92L, 0.935L, 1.05L}, {0.92L, 0.945L, 1.05L}, {0.92L, 0.945L, 1.05L},
      {0.93L, 0.95L, 1.05L}, {0.93L, 0.95L, 1.05L}, {0.94L, 0.95L, 1.05L}, {0.94L, 0.95L, 1.05L},
      {0.945L, 0.955L, 1.05L}, {0.945L, 0.955L, 1.05L}, {0.945L, 0.96L, 1.05L}, {0.95L, 0.96L, 1.05L},
      {0.95L, 0.96L, 1.05L}};
  return rows[MaxInt(0, MinInt(n, 20))];
}

// The match at the targets; `solves` (or null) raised by its Newton solves.
void fit(DelayFactors& f, long double* T, int n, int* solves) {
  const int ran = MatchDelayAtFrequencies(f, T, twoPi, n);
  if (solves != nullptr) *solves += ran;
}

}  // namespace

// Moves one inner target at a time, keeping whichever factors gave the smallest spread. T is left
// at the last trial, which need not belong to the factors returned. A pass makes up to two matches
// per inner target, so order 10 can take 2 * 8 * 20 = 320.
long double RefineDelayTargets(DelayFactors& f, long double* T, int n, long double P, int* passes, int* solves) {
  long double e = DelayExtremaSpread(f, n, P);
  long double best = e;
  long double previousBest = e;
  DelayFactors snapshot = f;
  int pass = 0;
  int stall = 0;
  // The stall count is never reset: four passes without a better spread end the search even if
  // others between them succeeded.
  while (best > 1e-5L && pass < 20 && (stall < 4 || pass == 0)) {
    ++pass;
    for (int i = 2; i <= n - 1; ++i) {
      T[i] += 0.01L;
      fit(f, T, n, solves);
      T[i] -= 0.01L;
      const long double probe = DelayExtremaSpread(f, n, P);
      // The fall of the spread per unit of target shift. The step divides the mean of the two
      // spreads by it, aiming at zero: e = 0.010 and probe = 0.009 give q = 0.1 and t = 0.095. The
      // limit of 0.15 holds back the long steps that a small q would cause.
      const long double q = (e - probe) / 0.01L;
      if (q == 0.0L) continue;
      const long double t = MaxLL(-0.15L, MinLL(0.15L, (e + probe) / (2.0L * q)));
      T[i] += t;
      fit(f, T, n, solves);
      // The next target goes on from this spread even if it is worse than the best one, so the
      // search can pass through a poorer state.
      e = DelayExtremaSpread(f, n, P);
      if (e < best) {
        best = e;
        snapshot = f;
      }
    }
    if (best == previousBest) {
      ++stall;
    } else if (best < previousBest) {
      previousBest = best;
    }
  }
  f = snapshot;
  if (passes != nullptr) *passes = pass;
  return best;
}

// Tells the callers beforehand that the matching may take long. A ripple choice read from the
// table never counts, whatever its order.
bool EquirippleDelayNeedsHourglass(const EquirippleDelayChoice& choice) {
  return choice.ripple == 0 && choice.order > 6 && choice.period > 2.5501L;
}

DelayFactors EquirippleDelayFactors(const EquirippleDelayChoice& choice, long double& bandEdge, int* solves) {
  const int n = MaxInt(1, MinInt(choice.order, 20));
  DelayFactors f;
  bandEdge = 0.0L;
  if (choice.ripple >= 1 && choice.ripple <= 5) {
    const EquirippleDelayRow& row = equirippleDelayRows[choice.ripple - 1][n - 1];
    bandEdge = row.bandEdge;
    for (int k = 1; k <= n / 2; ++k) {
      // The table holds a pole pair as s and w, and (p + s)^2 + w^2 gives the factor: s = 1, w = 2
      // becomes b = 2, c = 5. For odd orders the real pole follows the pairs, so order 5 has it in
      // entry 2.
      const long double s = row.entry[k - 1].re, w = row.entry[k - 1].im;
      f.b[k] = 2.0L * s;
      f.c[k] = s * s + w * w;
    }
    if (n % 2 == 1) f.d = row.entry[(n + 1) / 2 - 1].re;
    return f;
  }
  const long double P = choice.period;
  long double T[22] = {};
  for (int i = 1; i <= n; ++i) T[i] = static_cast<long double>(i - 1) * P;
  if (P > 1.75L && n > 2) {
    const TargetAdjustment a = adjustmentFor(n);
    const long double alpha = P <= 2.71L ? a.alphaLow : a.alphaHigh;
    // Pulls the inner targets towards T[n], then stretches them by beta; the first and last stay
    // put. For n = 4 and P = 2 the targets 2 and 4 become 2.4 and 4.2, then 2.64 and 4.62.
    for (int i = 2; i <= n - 1; ++i) T[i] = T[n] - alpha * (T[n] - T[i]);
    for (int i = 2; i <= n - 1; ++i) T[i] = a.beta * T[i];
  }
  bandEdge = static_cast<long double>(n - 1) * P;
  fit(f, T, n, solves);
  // Below order 3 there is no inner target to move.
  if (n > 2 && P > 2.0L) RefineDelayTargets(f, T, n, P, nullptr, solves);
  return f;
}

// The zeros are the poles mirrored into the right half plane and divided by 2 pi. A complex pair
// gives one entry, the member with positive imaginary part: b = 2, c = 5 gives 0.159 + 0.318j. A
// negative disc means two separate real zeros, each entered by itself.
rootl EqualizerZerosOf(const DelayFactors& f, int n) {
  rootl z;
  if (n % 2 == 1) z.root[++z.count] = complexl(f.d / twoPi, 0.0L);
  for (int k = 1; k <= n / 2; ++k) {
    const long double disc = 4.0L * f.c[k] - f.b[k] * f.b[k];
    if (disc >= 0.0L) {
      z.root[++z.count] = complexl(f.b[k] / fourPi, SqrtL(disc) / fourPi);
    } else {
      const long double r = SqrtL(-disc);
      z.root[++z.count] = complexl((f.b[k] + r) / fourPi, 0.0L);
      z.root[++z.count] = complexl((f.b[k] - r) / fourPi, 0.0L);
    }
  }
  return z;
}

namespace {

// The numerator is the denominator with s replaced by -s, which gives magnitude 1 along the
// imaginary axis. The real factor is written as d - s, so the value at DC is +1.
poly2l allPassOf(const DelayFactors& f, int n) {
  polyl num(1.0L), den(1.0L);
  if (n % 2 == 1) {
    den *= polyl(1.0L, f.d);
    num *= polyl(-1.0L, f.d);
  }
  for (int k = 1; k <= n / 2; ++k) {
    den *= polyl(1.0L, f.b[k], f.c[k]);
    num *= polyl(1.0L, -f.b[k], f.c[k]);
  }
  return MakePoly2l(num, den);
}

}  // namespace

EquirippleDelayResult EquirippleDelayAllPass(const EquirippleDelayChoice& choice) {
  const int n = MaxInt(1, MinInt(choice.order, 20));
  long double edge = 0.0L;
  EquirippleDelayResult r;
  const DelayFactors f = EquirippleDelayFactors(choice, edge, &r.delayMatchSolves);
  r.rollOff = edge / twoPi;
  r.equalizerZeros = EqualizerZerosOf(f, n);
  r.function = allPassOf(f, n);
  r.function.design.groupDelayRollOff = static_cast<double>(r.rollOff);
  r.function.scaleFrequency(twoPi);
  // Set after the scaling, so the record reads 1 whatever that call left there.
  r.function.design.frequencyScale = 1.0;
  return r;
}

EquirippleDelayResult EquirippleDelayAllPole(const EquirippleDelayChoice& choice, const CutOffPlacement& cut) {
  const int n = MaxInt(1, MinInt(choice.order, 20));
  long double edge = 0.0L;
  EquirippleDelayResult r;
  const DelayFactors f = EquirippleDelayFactors(choice, edge, &r.delayMatchSolves);
  r.rollOff = edge / twoPi;
  poly2l allPass = allPassOf(f, n);
  allPass.design.groupDelayRollOff = static_cast<double>(r.rollOff);
  // The all-pass scaled to 2 pi s, then only its denominator kept.
  allPass.scaleFrequency(twoPi);
  r.function = MakePoly2l(polyl(1.0L), allPass.denominator);
  r.function.design = allPass.design;
  long double g = 1.0L;
  normalizeFrequency(r.function.denominator, g);
  // The roll-off is a frequency and has to follow each rescaling of the denominator, here and for
  // the cut-off below.
  r.rollOff /= g;
  if (cut.scaled) {
    const CutOffScaling s = ScaleToCutOff(r.function, cut.magnitude);
    r.rollOff /= s.factor;
  }
  FinishAllPole(r.function);
  return r;
}

namespace {

void store(const EquirippleDelayResult& r, bool withZeros) {
  // Only the polynomials and the roll-off are taken over; the rest of protoFunction's design
  // record is kept. Zeros of an earlier all-pass are cleared when an all-pole function is stored.
  // The valid mark is not set here.
  const param design = protoFunction.design;
  protoFunction.numerator = r.function.numerator;
  protoFunction.denominator = r.function.denominator;
  protoFunction.design = design;
  protoFunction.design.groupDelayRollOff = r.function.design.groupDelayRollOff;
  protoFunction.design.frequencyScale = 1.0;
  equalizerZeros = withZeros ? r.equalizerZeros : rootl{};
  groupDelayRollOff = static_cast<double>(r.rollOff);
}

}  // namespace

void BuildBesselEquirippleDelay(const DesignControlState& controls) {
  EquirippleDelayChoice choice;
  choice.order = filterOrder;
  choice.ripple = controls.delayRippleItem;
  // The period as the validation read it.
  choice.period = ReadPlainReal(controls.ripplePeriodText);
  CutOffPlacement cut;
  cut.scaled = !standardCutOff && !controls.linearStopBand.checked;
  // Decibels to a magnitude ratio: 3 gives 10^0.15, about 1.41.
  cut.magnitude = Pow10L(0.05L * static_cast<long double>(enteredCutOffAtten));
  const morvane::BusyCursor cursor(EquirippleDelayNeedsHourglass(choice));
  store(EquirippleDelayAllPole(choice, cut), false);
}

void BuildDelayAllPass(const DesignControlState& controls) {
  EquirippleDelayChoice choice;
  choice.order = filterOrder;
  // Without the check mark the choice keeps its default ripple and period.
  if (controls.delayEquiripple2Checked) {
    choice.ripple = controls.delayRipple2Item;
    choice.period = ReadPlainReal(controls.ripplePeriod2Text);
  }
  const morvane::BusyCursor cursor(EquirippleDelayNeedsHourglass(choice));
  store(EquirippleDelayAllPass(choice), true);
}
