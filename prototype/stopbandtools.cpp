/*
 * Supplies the numeric steps that the stop-band designs share, mostly as functions of their
 * arguments. RunStopBandPasses alternates a caller's settle step with the even-order mappings;
 * StartAsymmetricIteration sets up a parameter list of the kind PlaceAsymmetricParameters refills
 * in place. SetStopBandFrequencyFromRatio instead reads and writes process-wide design values.
 */
#include "prototype/stopbandtools.h"

#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "prototype/chebyshev1.h"

// The decimal factor is 1/1.1, so a ratio of 1.1 leaves just b times the root.
long double ZigZagSpread(long double b, long double ratio, long double relativeBandwidth) {
  return b * SqrtL(MaxLL(0.1L, relativeBandwidth)) * PowIntL(ratio * 0.9090909090909091L, 3);
}

void SpreadZeros(rootl& r, long double v, bool keyIsRealPart) {
  // An empty list has no root[1] to start the minimum from, and v is a divisor below.
  if (r.count == 0 || v == 0.0L) return;
  auto key = [keyIsRealPart](complexl z) { return AbsL(keyIsRealPart ? z.re : z.im); };
  long double m = key(r.root[1]);
  for (int i = 2; i <= r.count; ++i) m = MinLL(m, key(r.root[i]));
  // With keys 1 and 2 and v = 4, the second root is multiplied by 1.25.
  for (int i = 1; i <= r.count; ++i) r.root[i] = r.root[i] * (1.0L + (key(r.root[i]) - m) / v);
}

// The limits sit just under 0.05, 0.15, 0.3 and 1, so a bandwidth of exactly 0.05 at order 6 does
// not count as narrow.
bool ZigZagNeedsPrecise(int n, long double b) {
  return (n >= 6 && b < 0.04999L) || (n >= 8 && b < 0.14999L) || (n >= 10 && b < 0.29999L) ||
         (n >= 12 && b < 0.99999L) || n >= 14;
}

void SetStopBandFrequencyFromRatio(long double ratio) {
  const long double f = passBandFrequency;
  const long double w = passBandWidth;
  if (lowPassClass) {
    stopBandFrequency = static_cast<double>(ratio * f);
  } else if (highPassClass) {
    stopBandFrequency = static_cast<double>(f / MaxLL(1e-100L, ratio));
  } else if (bandPassClass) {
    stopBandFrequency = static_cast<double>(ratio * w);
  } else if (bandStopClass) {
    stopBandFrequency = static_cast<double>(w / MaxLL(1e-100L, ratio));
  }
}

void PlaceAsymmetricParameters(polyl& w, const rootl& r, long double lo, long double x) {
  const int t = w.degree;
  int bottom = 1;
  int top = t - 1;
  for (int i = 1; i <= r.count; i += 2) {
    const long double tau = AbsL(r.root[i].im) / lo;
    // For lo = 0.8 and x = 1.5625, a zero at 1.6 has tau = 2 and nu = 0.721, so it fills from the
    // bottom. A nu from 1 to x leaves the list as it was.
    const long double nu = SqrtL(AbsL((tau * tau - x * x) / (1.0L - tau * tau)));
    if (nu < 1.0L && bottom + 1 <= t) {
      w.c[bottom] = w.c[bottom + 1] = nu;
      bottom += 2;
    } else if (nu > x && top >= 1) {
      w.c[top] = w.c[top + 1] = nu;
      top -= 2;
    }
  }
}

void RunStopBandPasses(const ClassicalInputs& in, long double ratio, const StopBandPassOptions& options,
                       const std::function<long double(long double rho)>& settle, poly2l& k,
                       EvenOrderMapping& mapping) {
  const int n = in.filterOrder;
  const bool diplexer = in.diplexerClass;
  long double rho = ratio;
  mapping.mapConstant = -rho * rho;
  for (int pass = 0; pass <= 1; ++pass) {
    rho = settle(rho);
    rootl poles;
    bool polesKnown = false;
    if (in.evenOrderModification && (in.evenPass || in.zigZag) && !diplexer) {
      evenOrderPassBandTransform(k, poles, mapping);
      polesKnown = true;
    }
    if (!((in.evenOrderModification && !diplexer) || (n % 2 == 0 && diplexer))) break;
    if (!(in.evenStop || diplexer || in.zigZag)) break;
    long double x = rho;
    if (options.mapFromEnteredEdge) mapping.mapConstant = -ratio * ratio;
    if (options.rootsFromFunction) {
      evenOrderTransform(k, x, false, 0.0L, 0.0L, mapping);
    } else {
      rootl zeros(k.numerator);
      if (!polesKnown) poles = rootl(k.denominator);
      evenOrderTransformRoots(k, zeros, poles, x, false, 0.0L, 0.0L, mapping);
    }
    // A second pass runs only for an entered ratio; it settles K again at that ratio times the
    // factor the mapping left in x.
    if (pass != 0 || in.stopBandByAtten) break;
    rho = ratio * x;
    mapping.mapConstant = -rho * rho;
  }
  // Until here the constant is minus a squared edge, so -2.25 becomes 1.5. The loop is left by
  // break, not return, so that this is reached.
  mapping.mapConstant = SqrtL(AbsL(mapping.mapConstant));
}

AsymmetricStart StartAsymmetricIteration(const ClassicalInputs& in, long double ratio, ClassicalResult& r) {
  AsymmetricStart a;
  const int n = in.filterOrder;
  const int t = n + in.filterOrderHi;
  a.relativeBandwidth = in.relativeBandwidth();
  a.lo = static_cast<long double>(in.lowerBandEdge) / static_cast<long double>(in.passBandFrequency);
  a.hi = static_cast<long double>(in.upperBandEdge) / static_cast<long double>(in.passBandFrequency);
  a.x = a.hi / a.lo;
  ClassicalInputs first = in;
  first.stopBandRatio = ratio;
  first.start = &r.function;
  // first.start points at r.function, which therefore receives the new function only after this
  // call.
  const ClassicalResult start = ChebyshevIPrototypeFunction(first);
  r.take(start);
  r.function = start.function;
  a.w.degree = t;
  for (int i = 1; i <= t; ++i) a.w.c[i] = i <= n ? 1.0L : a.x;
  return a;
}
