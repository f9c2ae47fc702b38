/*
 * Iterates on N until its magnitude at the band edge settles, with separate loops for symmetric
 * and asymmetric designs. A symmetric pass turns the reflection zeros into transmission zeros,
 * builds D from them and averages it with the mirror image of N. The symmetric loop is handed as a
 * callback to the stop-band passes, which supply the ratio to work with; the zig-zag completion of
 * odd orders must come after them. The asymmetric loop works on the state set up by its start
 * routine and normalises K at both edges at the end.
 */
#include "prototype/hourglass.h"

#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootp.h"
#include "poly/transform.h"
#include "prototype/asymmetric.h"
#include "prototype/chebyshev.h"
#include "prototype/chebyshev1.h"
#include "prototype/elliptic.h"
#include "prototype/evenorder.h"
#include "prototype/stopbandtools.h"

namespace {

// Decides when a fixed-point iteration ends. The start values guarantee a first pass. Growths are
// counted in total, not in a row, and the first pass may use one up: a first value of 0.5 changes
// 10 by 9.5, more than the initial 1.
struct Settling {
  long double value = 10.0L;
  long double change = 1.0L;
  int growths = 0;
  int passes = 0;

  bool goOn() const { return change > 1e-21L && growths < 6 && passes < 200; }
  void record(long double v) {
    ++passes;
    const long double c = AbsL(v - value);
    if (c > change) ++growths;
    value = v;
    change = c;
  }
};

// One pass of the symmetric iteration; returns |N(j)|.
long double symmetricPass(const ClassicalInputs& in, long double rho, long double rhoEntered, bool spread, polyl& w,
                          polyl& work, poly2l& k) {
  const int n = in.filterOrder;
  const int m = n / 2;
  polyl& num = k.numerator;
  polyl& den = k.denominator;
  polyl mirror;
  // Taken before N is overwritten at the end of the pass, because the average below needs the
  // image of the old N.
  highPassInto(num, 1.0L, mirror);
  polyl u;
  u.degree = num.degree / 2;
  // The even coefficients form a polynomial in s^2, so a reflection zero at w_i appears as the
  // real root -w_i^2.
  for (int i = 0; i <= u.degree; ++i) u.c[i] = num.c[2 * i];
  rootl roots;
  FindRootsScaledInto(u, roots);
  w.c[0] = 0.0L;
  for (int i = 1; i <= m; ++i) {
    const long double re = i <= roots.count ? roots.root[i].re : 0.0L;
    // This is sqrt(1 - 1/z^2) for a transmission zero z = rho/w_i: w_i = 0.8 and rho = 1.6 give z
    // = 2 and sqrt(0.75) = 0.866. A missing root gives 1, a zero at infinity, and the floor keeps
    // the square root real. Each value is stored twice, once per zero of the pair.
    w.c[i] = w.c[m + i] = SqrtL(MaxLL(1e-16L, 1.0L + re / (rho * rho)));
  }
  polyl mapped;
  MapEvenPartToNumerator(w, work, mapped);
  highPassInto(mapped, rho, den);
  if (spread) {
    const long double b = n == 5 ? 5.5L : n == 7 ? 8.5L : 12.0L;
    rootl zeros(den);
    SpreadZeros(zeros, ZigZagSpread(b, rhoEntered, in.relativeBandwidth()), false);
    den = PolylOfRoots(zeros);
  }
  // Brings the constant term to 1, so that D enters the average at a fixed scale.
  if (den.c[0] != 0.0L) den /= den.c[0];
  const polyl mean = (mirror + den) / 2.0L;
  highPassInto(mean, 1.0L, num);
  return Abs(valueAt(num, complexJ));
}

void zigZagCompletion(const ClassicalInputs& in, int n, long double rhoEntered, ClassicalResult& r) {
  const long double b = in.relativeBandwidth();
  poly2l& k = r.function;
  if (in.zigZagRetry) {
    // The retry keeps the reflection zeros of the symmetric iteration and only moves the
    // one at DC to -2/B. The completion below forms N afresh from D's zeros alone, so
    // running it after this would hand back the first build's function unchanged.
    k.design.filterOrder = n;
    k.design.filterOrderHi = 0;
    // Drops the factor s that the iteration appended for odd orders, then multiplies in the
    // replacement.
    k.numerator >>= 1;
    k.numerator *= polyl(1.0L, 2.0L / b);
    return;
  }
  k.scaleFrequency(1.0L / rhoEntered);
  k.design.filterOrder = n;
  k.design.filterOrderHi = 0;
  if (ZigZagNeedsPrecise(n, b)) {
    poly2p p = ConvertPoly2lToPoly2p(k);
    const poly2p t = EvenOddRatioFromRootsPrecise(p, vectorp(-preciseInt[1]), preciseInt[0], preciseInt[1]);
    polyp numerator =
        DividePolynomials(t.numerator, MakePolyp(-preciseInt[1], preciseInt[0], preciseInt[1])).numerator;
    numerator = ComposeEvenPartPrecise(numerator, preciseInt[0], preciseInt[1]);
    const precise gain(b);
    const precise rs(rhoEntered);
    // The frequency is still scaled by 1/rho here, so the real zero is written with rho in it.
    numerator *= MakePolyp(preciseInt[1], preciseInt[2] * rs / gain);
    p.numerator = numerator;
    p.scaleFrequency(rs);
    k.numerator = ToPolyl(p.numerator);
    // The numerator was already scaled back in multi-precision, so only the denominator and the
    // frequency scale remain to be treated.
    scaleFrequency(k.denominator, rhoEntered);
    normalize(k.denominator);
    k.design.frequencyScale = static_cast<double>(k.design.frequencyScale / rhoEntered);
    r.preciseFunction = p;
    r.preciseGain = gain;
  } else {
    polyl minusOne;
    minusOne.degree = 1;
    minusOne.c[1] = -1.0L;
    const poly2l t = EvenOddRatioFromRoots(k, minusOne, 0.0L, 1.0L);
    const polyl m = DividePolynomials(t.numerator, polyl(-1.0L, 0.0L, 1.0L)).numerator;
    k.numerator = ComposeEvenPart(m, 0.0L, 1.0L) * polyl(1.0L, 2.0L * rhoEntered / b);
    k.scaleFrequency(rhoEntered);
  }
}

void symmetricDesign(const ClassicalInputs& in, ClassicalResult& r) {
  const int n = in.filterOrder;
  const long double rhoEntered = in.stopBandRatio;
  poly2l& k = r.function;
  polyl w;
  w.degree = n;
  // For odd n the passes write slots 1 to n - 1 only, so this one stays 1 and stands for the zero
  // at infinity. For even n they overwrite it.
  w.c[n] = 1.0L;
  polyl work;
  const bool spread = in.zigZag && n % 2 == 1 && n > 3;
  auto settle = [&](long double rho) {
    if (rho <= 1.0L) rho = 1.2L;
    // Every call starts afresh from n/2 zero pairs at +-j0.5, whatever the previous call left in
    // k.
    k.numerator = polyl(1.0L, 0.0L, 0.25L) ^ (n / 2);
    Settling settling;
    while (settling.goOn()) settling.record(symmetricPass(in, rho, rhoEntered, spread, w, work, k));
    // The passes work on the even polynomial of degree n - 1; the reflection zero at DC is
    // multiplied in only once they have settled.
    if (n % 2 == 1) k.numerator <<= 1;
    return rho;
  };
  StopBandPassOptions options;
  // The stop-band mapping works on the transmission zeros the pass-band mapping moved,
  // from the entered edge.
  options.mapFromEnteredEdge = true;
  EvenOrderMapping mapping;
  RunStopBandPasses(in, rhoEntered, options, settle, k, mapping);
  r.evenOrderMapConstant = mapping.mapConstant;
  if (mapping.shift) r.evenOrderShift = mapping.shift;
  if (n % 2 == 1 && in.zigZag) zigZagCompletion(in, n, rhoEntered, r);
}

void asymmetricDesign(const ClassicalInputs& in, ClassicalResult& r) {
  long double ratio = in.stopBandRatio;
  if (ratio <= 1.0L) {
    ratio = 1.2L;
    r.stopBandRatio = ratio;
  }
  const int h = in.filterOrderHi;
  const double rs = static_cast<double>(ratio);
  AsymmetricStart a = StartAsymmetricIteration(in, ratio, r);
  const long double b = a.relativeBandwidth;
  poly2l& k = r.function;
  Settling settling;
  rootl transmission;
  rootl scratch;
  polyl& num = k.numerator;
  while (settling.goOn()) {
    double ignored = 1.0;
    polyl d1 = MapAsymmetricZeros(num, b, h, 1.0, 1.0, ignored, scratch);
    num = MapAsymmetricZeros(num, b, h, rs, rs, ignored, transmission);
    PlaceAsymmetricParameters(a.w, transmission, a.lo, a.x);
    BuildAsymmetricNumerator(a.w, a.x, k);
    double scale = k.design.frequencyScale;
    // Only this mapping receives k's frequency scale; the others write to a throwaway variable, so
    // the scale follows D alone.
    polyl d = MapAsymmetricZeros(num, b, h, rs, rs, scale, scratch);
    k.design.frequencyScale = scale;
    k.denominator = d;
    // k already holds its copy of D, so normalising here affects only the average.
    normalize(d);
    normalize(d1);
    const polyl mean = (d1 + d) / 2.0L;
    num = MapAsymmetricZeros(mean, b, h, 1.0, 1.0, ignored, scratch);
    settling.record(Abs(valueAt(num, complexl(0.0L, a.lo))));
  }
  const long double atHi = Abs(k.valueAt(complexl(0.0L, a.hi)));
  if (atHi != 0.0L) num /= atHi;
  // |K| at hi is now 1, so this averages 1 with the value at lo: 1.2 there gives a divisor of 1.1.
  // Afterwards the two magnitudes average 1.
  const long double mean = (Abs(k.valueAt(complexl(0.0L, a.hi))) + Abs(k.valueAt(complexl(0.0L, a.lo)))) / 2.0L;
  if (mean != 0.0L) num /= mean;
}

}  // namespace

ClassicalResult HourglassPrototypeFunction(const ClassicalInputs& in) {
  ClassicalResult r = StartClassicalResult(in);
  if (in.filterOrderHi == 0) {
    symmetricDesign(in, r);
  } else {
    asymmetricDesign(in, r);
  }
  r.function.valid = 1;
  return r;
}

void BuildHourglassPrototype(const DesignControlState& controls) {
  WriteClassicalResult(HourglassPrototypeFunction(CurrentClassicalInputs(controls)));
}
