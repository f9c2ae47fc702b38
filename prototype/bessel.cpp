/*
 * Builds all-pole low-pass functions from a polynomial or a pole table and moves their cut-off to
 * a wanted magnitude. A builder makes the denominator, ScaleToCutOff optionally stretches the
 * frequency axis by the factor SolveCutOffFactor finds, and FinishAllPole then restores the monic
 * form. The Build routines read the global design values and controls and store the outcome in
 * protoFunction; the functions beneath them work on their arguments.
 */
#include "prototype/bessel.h"

#include <cmath>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"
#include "prototype/besselpoly.h"
#include "prototype/objects.h"
#include "prototype/poletables.h"

namespace {

constexpr long double cutOffTolerance = 1e-10L;
constexpr int cutOffEvaluations = 300;

// ln(|h(j e^u)| / |h(0)|) - ln target.
struct CutOffEquation {
  const poly2l& h;
  long double logTarget;
  long double reference;
  int evaluations = 0;

  // The unknown is u = ln x, which keeps x positive. A magnitude of 0 returns minus infinity, so
  // it still counts as below the target.
  long double operator()(long double u) {
    ++evaluations;
    const long double m = Abs(h.valueAt(complexl(0.0L, ExpL(u)))) / reference;
    return m > 0.0L ? LnL(m) - logTarget : -INFINITY;
  }
};

// Gives p(x s): with x = 2, 1 + s + s^2 becomes 1 + 2s + 4s^2.
void scaleCoefficients(polyl& p, long double x) {
  long double power = 1.0L;
  for (int i = 0; i <= p.degree; ++i) {
    p.c[i] *= power;
    power *= x;
  }
}

}  // namespace

CutOffScaling SolveCutOffFactor(const poly2l& h, long double target) {
  CutOffScaling result;
  const long double reference = Abs(h.valueAt(complexl(0.0L, 0.0L)));
  // The negated comparisons also reject NaN. The caller then gets factor 1 with reached false.
  if (!(target > 0.0L) || !(reference > 0.0L) || !std::isfinite(static_cast<double>(LnL(target)))) return result;
  CutOffEquation f{h, LnL(target), reference};
  // Bracket: walk ln x away from 0 in widening steps towards the sign change.
  long double a = 0.0L;
  long double fa = f(a);
  if (AbsL(fa) <= cutOffTolerance) {
    result.evaluations = f.evaluations;
    result.reached = true;
    return result;
  }
  // A positive error means too much magnitude at the edge, so x has to grow; this relies on the
  // magnitude falling as x rises.
  const long double direction = fa > 0.0L ? 1.0L : -1.0L;
  long double step = 0.25L;
  long double b = a;
  long double fb = fa;
  bool bracketed = false;
  while (f.evaluations < cutOffEvaluations) {
    b = a + direction * step;
    fb = f(b);
    if ((fb > 0.0L) != (fa > 0.0L)) {
      bracketed = true;
      break;
    }
    // The interval moves along with the walk, so the final bracket is just the last step, at most
    // 1 wide in ln x.
    a = b;
    fa = fb;
    step = MinLL(step * 1.25L, 1.0L);
  }
  if (!bracketed) {
    // Without a sign change the last point tried is still returned, with reached false.
    result.factor = ExpL(b);
    result.evaluations = f.evaluations;
    return result;
  }
  // Illinois regula falsi on [a, b], with a bisection whenever the secant stalls.
  long double u = b;
  long double fu = fb;
  int side = 0;
  while (f.evaluations < cutOffEvaluations && AbsL(fu) > cutOffTolerance && AbsL(b - a) > 1e-18L) {
    // The secant needs two finite errors; an infinite one calls for the midpoint. With a = 0, fa =
    // 1, b = 1, fb = -3 the next point is 0.25.
    long double next = (std::isfinite(static_cast<double>(fa)) && std::isfinite(static_cast<double>(fb)))
                           ? b - fb * (b - a) / (fb - fa)
                           : 0.5L * (a + b);
    if (!(next > MinLL(a, b) && next < MaxLL(a, b))) next = 0.5L * (a + b);
    u = next;
    fu = f(u);
    if ((fu > 0.0L) == (fb > 0.0L)) {
      b = u;
      fb = fu;
      // When the new point falls on b's side twice running, halving the error kept at a pulls the
      // next secant point towards a, so that end cannot stay stuck.
      if (side == -1) fa *= 0.5L;
      side = -1;
    } else {
      a = b;
      fa = fb;
      b = u;
      fb = fu;
      side = 1;
    }
  }
  result.factor = ExpL(u);
  result.evaluations = f.evaluations;
  // Judged by the error, not by how the loop ended, so running out of evaluations or interval
  // width is reported as not reached.
  result.reached = AbsL(fu) <= cutOffTolerance;
  return result;
}

CutOffScaling ScaleToCutOff(poly2l& h, long double target) {
  const CutOffScaling s = SolveCutOffFactor(h, target);
  // The factor is applied even when the solve missed the target; a caller that cares has to look
  // at reached.
  scaleCoefficients(h.numerator, s.factor);
  scaleCoefficients(h.denominator, s.factor);
  if (h.numerator.c[0] != 0.0L) h.numerator /= h.numerator.c[0];
  if (h.denominator.c[0] != 0.0L) h.denominator /= h.denominator.c[0];
  return s;
}

void FinishAllPole(poly2l& h) {
  h.normalize();
  // Has to follow normalize, because D(0) changes when D is made monic.
  h.numerator = polyl(h.denominator.c[0]);
  h.design.frequencyScale = 1.0;
}

poly2l BesselPrototypeFunction(int n, const CutOffPlacement& cut) {
  poly2l h(1.0L, MakeBesselPolynomial(n));
  if (cut.scaled) ScaleToCutOff(h, cut.magnitude);
  FinishAllPole(h);
  return h;
}

rootl PolesOfTableRow(const PoleEntry* entries, int n) {
  rootl poles(n);
  int slot = 1;
  for (int k = 0; k < (n + 1) / 2; ++k) {
    const PoleEntry& e = entries[k];
    // An odd order spends its first entry on a single real pole: n = 5 reads three entries for 1 +
    // 2 + 2 poles.
    if (n % 2 == 1 && k == 0) {
      poles.root[slot++] = complexl(e.re, 0.0L);
    } else {
      poles.root[slot++] = complexl(e.re, e.im);
      poles.root[slot++] = complexl(e.re, -static_cast<long double>(e.im));
    }
  }
  return poles;
}

bool TransitionalGaussianDenominator(int n, int level, polyl& d) {
  // Guards the table indices: levels 1 to 5 map to 0 to 4 and orders 3 to 20 to 0 to 17. On false
  // d is left alone, and GaussianPrototypeFunction falls back to the polynomial.
  if (level < 1 || level > 5 || n < 3 || n > 20) return false;
  const TransitionalGaussianRow& row = transitionalGaussianRows[level - 1][n - 3];
  d = PolylOfRoots(PolesOfTableRow(row.pole, n));
  return true;
}

poly2l GaussianPrototypeFunction(int n, int level, const CutOffPlacement& cut) {
  polyl d;
  if (TransitionalGaussianDenominator(n, level, d)) {
    poly2l h(d.c[0], d);
    FinishAllPole(h);
    return h;
  }
  poly2l h(1.0L, MakeGaussianPolynomial(n));
  if (cut.scaled) ScaleToCutOff(h, cut.magnitude);
  FinishAllPole(h);
  return h;
}

poly2l BesselStopBandForm(const polyl& d, long double target, CutOffScaling* scaling) {
  // D(s) - D(-s) keeps twice the odd part of D; divided by s it is even.
  polyl n;
  n.degree = d.degree > 0 ? d.degree - 1 : 0;
  // D = 15 + 15s + 6s^2 + s^3 gives n = 30 + 2s^2. For an even degree the top coefficient stays 0
  // and is trimmed next.
  for (int i = 1; i <= d.degree; i += 2) n.c[i - 1] = 2.0L * d.c[i];
  while (n.degree > 0 && n.c[n.degree] == 0.0L) --n.degree;
  poly2l h = MakePoly2l(n, d);
  if (h.numerator.c[0] != 0.0L) h.numerator /= h.numerator.c[0];
  if (h.denominator.c[0] != 0.0L) h.denominator /= h.denominator.c[0];
  const CutOffScaling s = ScaleToCutOff(h, target);
  if (scaling != nullptr) *scaling = s;
  return h;
}

namespace {

CutOffPlacement designCutOff(bool suppressed) {
  CutOffPlacement cut;
  cut.scaled = !standardCutOff && !suppressed;
  // Decibels to a magnitude ratio: -20 gives 0.1, so a cut-off below the level at 0 needs a
  // negative value.
  cut.magnitude = Pow10L(static_cast<long double>(enteredCutOffAtten) / 20.0L);
  return cut;
}

}  // namespace

void BuildBesselPrototype(const DesignControlState& controls) {
  const poly2l h = BesselPrototypeFunction(filterOrder, designCutOff(controls.linearStopBand.checked));
  // Copies the two polynomials and the frequency scale, so the other design fields of
  // protoFunction keep their values.
  protoFunction.numerator = h.numerator;
  protoFunction.denominator = h.denominator;
  protoFunction.design.frequencyScale = 1.0;
}

void BuildGaussianPrototype(const DesignControlState& controls) {
  // A hidden transition control counts as level 0, which has no table row and so selects the
  // Gaussian polynomial.
  const int level = controls.gaussianTransitionShown ? controls.gaussianTransitionItem : 0;
  const poly2l h = GaussianPrototypeFunction(filterOrder, level, designCutOff(false));
  protoFunction.numerator = h.numerator;
  protoFunction.denominator = h.denominator;
  protoFunction.design.frequencyScale = 1.0;
}
