#include "synthesis/discrete.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "numeric/complexp.h"
#include "numeric/precise.h"
#include "os/host.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "poly/resultkeeps.h"
#include "poly/rootl.h"
#include "prototype/objects.h"
#include "records/changedbytes.h"
#include "synthesis/bilinear.h"
#include "synthesis/customroads.h"
#include "synthesis/fir.h"
#include "synthesis/invariance.h"
#include "synthesis/matchedz.h"
#include "synthesis/recompute.h"
#include "synthesis/validate.h"

namespace {

constexpr const char* functionName = "Discrete Transfer Function";
constexpr int tapLimit = 204;  // taps discreteFunction can hold (degree 203)

void StampDate(poly2l& h) { morvane::os::copyBounded(h.date, poly2l::dateLength, morvane::os::dateStampNow().c_str()); }

// The sin(x)/x correction filters of orders 1 to 3, unit gain at z = 1, ascending in z.
poly2l IirCorrection(int order) {
  switch (order) {
    case 2:
      return poly2l(polyl::fromAscending({0, 0, 1.15L}), polyl::fromAscending({-0.02L, 0.17L, 1}));
    case 3:
      return poly2l(polyl::fromAscending({0, 0, 0, 1.15L}), polyl::fromAscending({0.006L, -0.028L, 0.172L, 1}));
    default:
      return poly2l(polyl::fromAscending({0, 1.16L}), polyl::fromAscending({0.16L, 1}));
  }
}

polyl FirCorrection(int order) {
  switch (order) {
    case 2:
      return polyl::fromAscending({0.05L, -0.2L, 1.15L});
    case 3:
      return polyl::fromAscending({-0.02L, 0.067L, -0.2L, 1.153L});
    default:
      return polyl::fromAscending({-0.16L, 1.16L});
  }
}

// Numerator terms below 1e-12 of the coefficient sum are rounding residue.
void CleanNumerator(polyl& n) {
  long double sum = 0.0L;
  for (int i = 0; i <= n.degree; ++i) sum += fabsl(n.c[i]);
  for (int i = 0; i <= n.degree; ++i)
    if (fabsl(n.c[i]) < 1e-12L * sum) n.c[i] = 0.0L;
}

void TrimTop(polyl& n) {
  if (n.degree > 0 && n.c[n.degree] == 0.0L) --n.degree;
}

// A set this build does not make: no sections, not valid, its coincident mark kept.
void Empty(polyml& m) {
  m.count = 0;
  m.valid = 0;
}

poly2l ProductOf(const polyml& m) {
  poly2l h(1.0L);
  for (int i = 0; i <= m.count; ++i) h *= poly2l(m.section[i]);
  return h;
}

polyl Magnitudes(polyl p) {
  for (int i = 0; i <= p.degree; ++i) p.c[i] = fabsl(p.c[i]);
  return p;
}

// A section polynomial in the variable w of z = centre + scale w.
polyl Shifted(const polysl& p, long double centre, long double scale) {
  const polyl q = ToPolyl(p);
  polyl r(0.0L);
  polyl power(1.0L);  // (centre + scale w)^i
  const polyl step = polyl::fromAscending({centre, scale});
  for (int i = 0; i <= q.degree; ++i) {
    polyl term = power;
    term *= q.c[i];
    r += term;
    power *= step;
  }
  return r;
}

// The numerator of an invariant image's parallel set over its common denominator: each
// term's numerator times the other denominators, summed, in the variable of z = centre +
// scale w. A term within rounding of the products it sums is none (the top ones are the
// image's vanishing initial samples); a small one that is not stays.
polyl ParallelNumerator(const polyml& m, long double centre, long double scale) {
  polyl numerator(0.0L), bound(0.0L);
  for (int k = 0; k <= m.count; ++k) {
    polyl term = Shifted(m.section[k].numerator, centre, scale), size = Magnitudes(term);
    for (int j = 0; j <= m.count; ++j) {
      if (j == k) continue;
      const polyl d = Shifted(m.section[j].denominator, centre, scale);
      term *= d;
      size *= Magnitudes(d);
    }
    numerator += term;
    bound += size;
  }
  const long double rounding = 64.0L * (m.count + 1) * LDBL_EPSILON;
  for (int i = 0; i <= numerator.degree; ++i)
    if (fabsl(numerator.c[i]) <= rounding * (i <= bound.degree ? bound.c[i] : 0.0L)) numerator.c[i] = 0.0L;
  while (numerator.degree > 0 && numerator.c[numerator.degree] == 0.0L) --numerator.degree;
  return numerator;
}

// The function of an invariant image's parallel set as one ratio. The sum of rational
// functions drops a numerator top below 1e-10 of its operands' tops, and the cleaning of
// the other transforms drops terms below 1e-12 of the coefficient sum: the first samples of
// a high-order band pass are powers of the period small and real, and dropping them took
// the whole numerator (the cascade of order 20 factored from it was 1e14 times the design
// a decade below its band).
poly2l ParallelSumOf(const polyml& m) {
  polyl denominator(1.0L);
  for (int k = 0; k <= m.count; ++k) denominator *= ToPolyl(m.section[k].denominator);
  return MakePoly2l(ParallelNumerator(m, 0.0L, 1.0L), denominator);
}

// A section polynomial's value and slope at z in multi-precision.
void PreciseValueAndSlope(const polysl& p, const complexp& z, complexp& value, complexp& slope) {
  value = complexp(precise(p.c[p.degree]));
  slope = complexp(precise(0.0L));
  for (int i = p.degree - 1; i >= 0; --i) {
    slope = slope * z + value;
    value = value * z + complexp(precise(p.c[i]));
  }
}

// The parallel set's numerator over its common denominator (each term's numerator times the
// other denominators, summed) and its slope at z, term by term in multi-precision: the
// expanded sum of a high order nearly cancels, and its zeros from extended coefficients
// keep too few digits for the cascade to be the set it is factored from.
void PreciseParallelNumeratorAt(const polyml& m, const complexp& z, complexp& value, complexp& slope) {
  const int n = m.count + 1;
  std::vector<complexp> num(n), numSlope(n), den(n), denSlope(n);
  for (int k = 0; k < n; ++k) {
    PreciseValueAndSlope(m.section[k].numerator, z, num[k], numSlope[k]);
    PreciseValueAndSlope(m.section[k].denominator, z, den[k], denSlope[k]);
  }
  value = complexp(precise(0.0L));
  slope = complexp(precise(0.0L));
  for (int k = 0; k < n; ++k) {
    complexp v = num[k], dv = numSlope[k];
    for (int j = 0; j < n; ++j) {
      if (j == k) continue;
      dv = dv * den[j] + v * denSlope[j];
      v = v * den[j];
    }
    value += v;
    slope += dv;
  }
}

// Newton steps on each zero against the sum itself; a step that does not shrink the sum's
// value there, or that goes a third of the way to another zero (where it would take that
// zero's place and lose its own), is not taken, so a zero the steps cannot improve stays as
// found.
void PolishAgainstSum(rootl& zeros, const polyml& m) {
  const rootl found = zeros;
  for (int i = 1; i <= zeros.count; ++i) {
    long double reach = LDBL_MAX;
    for (int j = 1; j <= found.count; ++j)
      if (j != i) reach = fminl(reach, Abs(found.root[j] - found.root[i]) / 3.0L);
    complexp z(zeros.root[i]), value, slope;
    PreciseParallelNumeratorAt(m, z, value, slope);
    precise size = Abs(value);
    for (int step = 0; step < 12 && !size.isZero() && !Abs(slope).isZero(); ++step) {
      const complexp next = z - value / slope;
      if (!(Abs(ToComplexl(next) - found.root[i]) < reach)) break;
      complexp nextValue, nextSlope;
      PreciseParallelNumeratorAt(m, next, nextValue, nextSlope);
      const precise nextSize = Abs(nextValue);
      if (!(nextSize < size)) break;
      z = next, value = nextValue, slope = nextSlope, size = nextSize;
    }
    zeros.root[i] = ToComplexl(z);
  }
}

// The zeros of an invariant image's parallel set. Its poles crowd near z = 1 at a high
// switch rate, where the expanded numerator is the difference of products up to 1e5 and
// keeps 1e-5 of itself: taken about the poles' centre, in units of their spread, the
// products are of the size of the sum and its zeros keep their digits.
rootl ParallelZeros(const polyml& m) {
  long double centre = 0.0L, scale = 0.0L;
  int n = 0;
  std::vector<complexl> poles;
  for (int k = 1; k <= m.count; ++k) {
    const rootl r(m.section[k].denominator);
    for (int i = 1; i <= r.count; ++i) poles.push_back(r.root[i]), centre += r.root[i].re, ++n;
  }
  if (n > 0) centre /= n;
  for (const complexl& p : poles) scale = fmaxl(scale, Abs(p - complexl(centre, 0.0L)));
  if (!(scale > 0.0L) || !std::isfinite(scale)) scale = 1.0L;
  rootl zeros(ParallelNumerator(m, centre, scale));
  for (int i = 1; i <= zeros.count; ++i)
    zeros.root[i] = complexl(centre, 0.0L) + complexl(scale, 0.0L) * zeros.root[i];
  return zeros;
}

// The cascade's constant matched to the parallel set's own sum at a real point where
// neither vanishes nor has a pole: the expanded function there is the difference of large
// terms.
void MatchConstantToSum(polyml& cascade, const polyml& parallel) {
  for (long double x : {1.5L, 2.5L, -1.5L, 0.5L, 4.0L}) {
    long double sum = 0.0L;
    for (int k = 0; k <= parallel.count; ++k) sum += parallel.section[k].valueAt(x);
    const long double product = cascade.valueAt(x);
    if (!(std::isfinite(sum) && std::isfinite(product)) || sum == 0.0L || product == 0.0L) continue;
    const long double g = cascade.overallConstant * (sum / product);
    cascade.overallConstant = g;
    cascade.section[0].numerator = polysl();
    cascade.section[0].numerator.c[0] = g;
    return;
  }
}

// The worst miss of a cascade against the parallel set's own sum on the unit circle,
// relative to the sum there (floored at 1e-9 of the sum's peak).
long double MissAgainstSum(const polyml& cascade, const polyml& parallel) {
  constexpr int points = 96;
  std::vector<complexl> sums(points), products(points);
  long double peak = 0.0L;
  for (int i = 0; i < points; ++i) {
    const long double theta = std::numbers::pi_v<long double> * (i + 0.5L) / points;
    const complexl z(cosl(theta), sinl(theta));
    complexl sum(0.0L, 0.0L);
    for (int k = 0; k <= parallel.count; ++k) sum += parallel.section[k].valueAt(z);
    sums[i] = sum, products[i] = cascade.valueAt(z);
    peak = fmaxl(peak, Abs(sum));
  }
  long double worst = 0.0L;
  for (int i = 0; i < points; ++i) {
    const long double e = Abs(products[i] - sums[i]) / fmaxl(Abs(sums[i]), 1e-9L * peak);
    worst = std::isfinite(e) ? fmaxl(worst, e) : LDBL_MAX;
  }
  return worst;
}

// The cascade of an invariant image's parallel set, from its zeros as found and as
// polished against the sum itself: the polished ones are kept where they make the cascade
// nearer the sum (near a cluster of zeros the steps can move one onto another's place).
polyml CascadeOfParallel(const poly2l& function, const polyml& parallel) {
  const rootl found = ParallelZeros(parallel);
  polyml cascade = FactorLikeCascade(found, function, parallel);
  MatchConstantToSum(cascade, parallel);
  rootl polished = found;
  PolishAgainstSum(polished, parallel);
  polyml refined = FactorLikeCascade(polished, function, parallel);
  MatchConstantToSum(refined, parallel);
  return MissAgainstSum(refined, parallel) < MissAgainstSum(cascade, parallel) ? refined : cascade;
}

void Refuse(const std::string& heading, const std::string& line1, const char* line2 = nullptr) {
  discreteFunction.valid = 0;
  if (line2)
    morvane::ShowNotice(heading, line1, std::string(line2));
  else
    morvane::ShowNotice(heading, line1);
}

bool StepInvarianceRefused() {
  const polyl& d = workingFunction.denominator;
  if (d.c[0] != 0.0L || d.degree <= 1) return false;
  Refuse("Error", "Step Invarient Transformation", "Does Not Support This Tranfser Function");
  return true;
}

// The cascade of a modified invariant brought to unit gain at the reference point of its
// class.
void MatchModifiedGain(double t) {
  const param& p = workingCascade.factored.design;
  const polyl& n = workingFunction.numerator;
  const polyl& d = workingFunction.denominator;
  const auto at = [](long double w, long double period) { return complexl(cosl(w * period), sinl(w * period)); };
  long double g = 1.0L;
  if (p.lowPass || p.bandStop || (!p.bandPass && n.c[0] != 0.0L && d.c[0] != 0.0L))
    g = Abs(discreteCascade.valueAt(complexl(1.0L, 0.0L)));
  else if (p.highPass)
    g = Abs(discreteCascade.valueAt(complexl(-1.0L, 0.0L)));
  else if (p.bandPass)
    g = Abs(discreteCascade.valueAt(at(p.referenceFrequency, t)));
  else if (p.filterType == filterTypeCode(FilterType::Custom))
    g = Abs(discreteCascade.valueAt(at(p.referenceFrequency, p.samplePeriod)));
  if (g != 0.0L) discreteCascade /= g;
}

// ToParallelForm(c) written straight into l (another set than c), without the set of 250 kB
// it returns to be copied once more; the split given the parallel-form keep of `keeps`.
void ParallelFormOfCascade(const polyml& c, polyml& l, const ResultKeeps& keeps) {
  poly2l h(1.0L);
  for (int k = 0; k <= c.count; ++k) h *= poly2l(c.section[k]);
  MakeParallelFormInto(c, h, l, keeps.parallelForms);
}

void ParallelOfCascadeUnless(bool coincident, const ResultKeeps& keeps) {
  if (coincident)
    Empty(discreteParallel);
  else
    ParallelFormOfCascade(discreteCascade, discreteParallel, keeps);
}

// The invariant images on the parallel set (codes 2 and 3).
void InvariantOnParallel(bool step, double t, const poly2l* c) {
  if (step)
    DiscretizeStepInvariantInto(workingParallel, discreteParallel, t);
  else
    DiscretizeImpulseInvariantInto(workingParallel, discreteParallel, t);
  discreteFunction = ParallelSumOf(discreteParallel);
  if (c) discreteFunction *= *c;
  if (c) {
    discreteCascade.factor(discreteFunction);
    discreteParallel = ToParallelForm(discreteCascade);
  } else {
    discreteCascade = CascadeOfParallel(discreteFunction, discreteParallel);
  }
}

// The invariant images on the cascade with gain matching (codes 5 and 6).
void InvariantOnCascade(bool step, double t, const poly2l* c, const ResultKeeps& keeps) {
  discreteCascade = step ? DiscretizeStepInvariant(workingCascade, t) : DiscretizeImpulseInvariant(workingCascade, t);
  MatchModifiedGain(t);
  if (c) discreteCascade *= *c;
  discreteFunction = ProductOf(discreteCascade);
  CleanNumerator(discreteFunction.numerator);
  TrimTop(discreteFunction.numerator);
  ParallelOfCascadeUnless(workingParallel.repeatedPoles != 0, keeps);
}

// The cascade images (codes 0 and 1).
void OnCascade(const poly2l* c, bool coincident, const ResultKeeps& keeps) {
  if (c) discreteCascade *= *c;
  ParallelOfCascadeUnless(coincident, keeps);
  discreteFunction = ProductOf(discreteCascade);
  CleanNumerator(discreteFunction.numerator);
}

bool BuildIir(const DesignControlState& controls, const param& snapshot, const ContinuousBuildRequest& continuous) {
  sfuncRefreshRequested = 0;
  RecomputeTransferFunction(controls, continuous);
  if (!workingFunction.valid) {
    discreteFunction.valid = 0;
    return false;
  }
  poly2l correction;
  const poly2l* c = nullptr;
  if (snapshot.sincCorrection) {
    correction = IirCorrection(snapshot.sincCorrectionOrder);
    c = &correction;
  }
  const int code = digitalTransform;
  if ((code == 2 || code == 3) && workingParallel.repeatedPoles) {
    Refuse("Error", "Impulse and Step Invariant Transformations", "Do Not Support Repeated Poles");
    return false;
  }
  const double t = samplePeriod;
  const param kept = discreteFunction.design;
  const ResultKeeps keeps = KeepsOf(continuous.handOn);
  switch (code) {
    case 0:
      DiscretizeBilinearInto(workingCascade, discreteCascade, t, prewarpOn != 0, &controls, continuous.handOn);
      OnCascade(c, discreteCascade.repeatedPoles != 0, keeps);
      break;
    case 1:
      DiscretizeMatchedZ(workingCascade, discreteCascade, t);
      OnCascade(c, workingCascade.repeatedPoles != 0, keeps);
      break;
    case 2:
      InvariantOnParallel(false, t, c);
      break;
    case 3:
      if (StepInvarianceRefused()) return false;
      InvariantOnParallel(true, t, c);
      break;
    case 5:
      InvariantOnCascade(false, t, c, keeps);
      break;
    case 6:
      if (StepInvarianceRefused()) return false;
      InvariantOnCascade(true, t, c, keeps);
      break;
    default:
      discreteFunction.valid = 0;
      return false;
  }
  discreteFunction.design = kept;
  discreteCascade.parallel = 0;
  discreteParallel.parallel = 1;
  discreteCascade.repeatedPoles = discreteParallel.repeatedPoles = workingCascade.repeatedPoles;
  discreteCascade.valid = 1;
  discreteParallel.valid = discreteParallel.count > 0 ? 1 : 0;
  return true;
}

// The truncated, gain-matched impulse response of the continuous function as taps.
// The tap count is read from the build's snapshot: the continuous rebuild before it runs in
// the digital mode, where it changes no control.
bool ApproximateByTaps(const DesignControlState& controls, const ContinuousBuildRequest& continuous) {
  sfuncRefreshRequested = 0;
  RecomputeTransferFunction(controls, continuous);
  if (!workingFunction.valid) return false;
  if (workingFunction.denominator.c[0] == 0.0L) {
    morvane::ShowNotice("Error", "FIR Approximation", std::string("Does Not Support This Tranfser Function"));
    return false;
  }
  // Section sets of 250 kB each, too large for the stack.
  const auto scaled = std::make_unique<polyml>(workingParallel);
  const long double wp = passBandFrequency;
  scaled->scaleFrequency(wp);
  const std::string& text = controls.firTapsText;
  int n = static_cast<int>(ParseEngValue(text)) - 1;
  if (n < 0) n = 0;
  if (n > polyL::capacity) {
    morvane::capacityOverflow("FIR approximation taps", n, polyL::capacity);
    n = polyL::capacity;
  }
  const auto d = std::make_unique<polyml>();
  DiscretizeImpulseInvariantInto(*scaled, *d, static_cast<double>(wp * samplePeriod));
  firTaps.degree = n;
  for (int i = 0; i <= n; ++i) firTaps.c[n - i] = d->processSample(i == 0 ? 1.0L : 0.0L, 2, i == 0);
  long double g = 1.0L;
  const auto at = [&](long double w) { return valueAt(firTaps, complexl(cosl(w), sinl(w))); };
  if (lowPassClass || bandStopClass)
    g = Abs(at(0.0L));
  else if (highPassClass)
    g = Abs(at(std::numbers::pi_v<long double>));
  else if (bandPassClass)
    g = Abs(at(wp * samplePeriod));
  if (g != 0.0L)
    for (int i = 0; i <= n; ++i) firTaps.c[i] /= g;
  firTaps.flag = 1;
  return true;
}

bool BuildFir(const DesignControlState& controls, const ContinuousBuildRequest& continuous) {
  discreteFunction.design.discrete = true;
  CaptureDesignParam(discreteFunction.design);
  const param& snapshot = discreteFunction.design;
  if (snapshot.firApproximation) {
    if (!ApproximateByTaps(controls, continuous)) {
      discreteFunction.valid = 0;
      return false;
    }
  } else {
    // The taps as designed stay in their own record: the correction below multiplies a
    // copy, so taps that are still valid at a rebuild are not corrected a second time.
    if (!firTaps.flag) firTapsAsDesigned.flag = 0;
    DesignFirFilter(firTapsAsDesigned, controls);
    firTaps = firTapsAsDesigned;
  }
  if (!firTaps.flag) {
    discreteFunction.valid = 0;
    return false;
  }
  if (snapshot.sincCorrection) {
    const polyl k = FirCorrection(snapshot.sincCorrectionOrder);
    const int n = firTaps.degree;
    const int top = n + k.degree <= polyL::capacity ? n + k.degree : polyL::capacity;
    if (n + k.degree > polyL::capacity) morvane::capacityOverflow("corrected taps", n + k.degree, polyL::capacity);
    for (int m = top; m >= 0; --m) {
      long double sum = 0.0L;
      for (int j = 0; j <= k.degree; ++j)
        if (m - j >= 0 && m - j <= n) sum += k.c[j] * firTaps.c[m - j];
      firTaps.c[m] = sum;
    }
    firTaps.degree = top;
  }
  if (firTaps.degree < tapLimit) {
    discreteFunction.numerator.degree = firTaps.degree;
    for (int i = 0; i <= firTaps.degree; ++i) discreteFunction.numerator.c[i] = firTaps.c[i];
    discreteFunction.denominator = polyl::monomial(1.0L, firTaps.degree);
  } else {
    // Longer tap sets live in firTaps alone; no earlier design may stay in the function.
    discreteFunction.numerator = polylZero;
    discreteFunction.denominator = polylOne;
  }
  // The section sets are not made from taps: none of an earlier design may remain.
  Empty(discreteCascade);
  Empty(discreteParallel);
  return true;
}

struct DisplayFields {
  int digits;
  unsigned char fit;
  unsigned char reservedByte;
};

void FillDisplayCopies(bool parallelAlways) {
  // The copies mostly hold the last build's sets of the same design: only the blocks that
  // differ are written.
  using morvane::AssignChangedBytes;
  zfuncStandard = MakeSingleSectionSet(discreteFunction);
  AssignChangedBytes(zfuncFunction, discreteFunction);
  AssignChangedBytes(zfuncFunction2, discreteFunction);
  AssignChangedBytes(zfuncCascade2, discreteCascade);
  AssignChangedBytes(zfuncCascade, zfuncCascade2);
  if (parallelAlways || !discreteParallel.repeatedPoles) {
    AssignChangedBytes(zfuncParallel2, discreteParallel);
    AssignChangedBytes(zfuncParallel, zfuncParallel2);
  } else {
    zfuncParallel2.repeatedPoles = zfuncParallel.repeatedPoles = 0;
  }
  for (polyml* m : {&zfuncCascade2, &zfuncParallel2}) {
    poly2l& f = m->factored;
    morvane::os::copyBounded(f.name, poly2l::nameLength, discreteFunction.name);
    morvane::os::copyBounded(f.date, poly2l::dateLength, discreteFunction.date);
    f.design = discreteFunction.design;
    f.valid = discreteFunction.valid;
  }
}

void Recapture(const DisplayFields& kept) {
  discreteFunction.digits = kept.digits;
  discreteFunction.fit = kept.fit;
  discreteFunction.reservedByte = kept.reservedByte;
  discreteFunction.design.discrete = true;
  CaptureDesignParam(discreteFunction.design);
  discreteFunction.design.discrete = true;
  discreteFunction.design.digits = kept.digits;
}

void Finish(const DisplayFields& kept) {
  morvane::os::copyBounded(discreteFunction.name, poly2l::nameLength, functionName);
  Recapture(kept);
  StampDate(discreteFunction);
  discreteFunction.valid = 1;
  discreteCascade.factored.design = discreteFunction.design;
  discreteParallel.factored.design = discreteFunction.design;
  if (zfuncRefreshRequested) FillDisplayCopies(false);
}

}  // namespace

void BuildDiscreteTransferFunction(const DesignControlState& controls) {
  BuildDiscreteTransferFunction(controls, ContinuousBuildRequest{});
}

void BuildDiscreteTransferFunction(const DesignControlState& controls, const ContinuousBuildRequest& asked) {
  ContinuousBuildRequest continuous = asked;
  continuous.handOn = HandOnFor(asked.handOn);
  const DisplayFields kept{discreteFunction.digits, discreteFunction.fit, discreteFunction.reservedByte};
  discreteFunction.note1[0] = discreteFunction.note2[0] = '\0';
  zfuncFunction.note1[0] = '\0';
  zfuncCascade2.factored.note1[0] = '\0';
  zfuncParallel2.factored.note1[0] = '\0';
  if (discreteFunction.valid) {
    Recapture(kept);
    StampDate(discreteFunction);
    if (zfuncRefreshRequested && !zfuncFunction.valid) FillDisplayCopies(true);
    return;
  }
  if (samplePeriod <= 0.0) {
    // A rate typed beyond every bound leaves a period of 0: the validation names the rate's
    // range then, and shows its box instead.
    if (!ValidateDesign(controls)) Refuse("ERROR!", "Sample Rate Cannot be Zero");
    return;
  }
  if (filterType == filterTypeCode(FilterType::Custom) && controls.customDefinitionItem == 2 && !firDesign) {
    // H(z) as the memos define it; a refusal leaves the function as it was, not valid.
    if (BuildCustomActualZ(controls)) Finish(kept);
    return;
  }
  param snapshot;
  snapshot.discrete = true;
  CaptureDesignParam(snapshot);
  const bool built = (firDesign || digitalTransform == 4) ? BuildFir(controls, continuous) : BuildIir(controls, snapshot, continuous);
  if (built) Finish(kept);
}
