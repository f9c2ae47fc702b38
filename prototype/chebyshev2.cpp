#include "prototype/chebyshev2.h"

#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/polyp.h"
#include "poly/transform.h"
#include "prototype/asymmetric.h"
#include "prototype/butterworth.h"
#include "prototype/chebyshev.h"
#include "prototype/chebyshev1.h"
#include "prototype/evenorder.h"
#include "prototype/stopbandtools.h"

namespace {

// N = s^(n-1) (s + 2/B), in multi-precision arithmetic where the design needs it (the
// product is exact either way).
void zigZagNumerator(const ClassicalInputs& in, int n, ClassicalResult& r) {
  const long double b = in.relativeBandwidth();
  poly2l& k = r.function;
  k.design.filterOrder = n;
  k.design.filterOrderHi = 0;
  polyl& num = k.numerator;
  // Takes one s out of the numerator, which the factor s + 2/B then replaces; B = 0.5 gives s + 4.
  num >>= 1;
  if (ZigZagNeedsPrecise(n, b)) {
    polyp numerator;
    numerator = num;
    const precise gain(b);
    const polyp factor = MakePolyp(preciseInt[1], preciseInt[2] / gain);
    numerator *= factor;
    num = ToPolyl(numerator);
    r.preciseNumerator = numerator;
    r.preciseGain = gain;
  } else {
    num *= polyl(1.0L, 2.0L / b);
  }
}

void symmetricDesign(const ClassicalInputs& in, ClassicalResult& r) {
  const int n = in.filterOrder;
  const bool zigZagOdd = in.zigZag && n % 2 == 1;
  const bool diplexer = in.diplexerClass;
  // A diplexer takes the even-order step by its order alone, whatever the modification option
  // says.
  const bool evenStep = (in.evenOrderModification && !diplexer) || (n % 2 == 0 && diplexer);
  poly2l& k = r.function;
  long double ratio = in.stopBandRatio;
  long double rho = ratio;
  EvenOrderMapping mapping;
  mapping.mapConstant = -rho * rho;
  for (int pass = 0; pass <= 1; ++pass) {
    r.stopBandSearchEnded = true;
    if (pass == 0 && in.stopBandByAtten && !zigZagOdd) {
      // Solves T_n(rho) = a / rippleFactor. For 40 dB, a ripple factor of 1 and n = 3, a is 99.995
      // and rho about 3.01.
      const long double a = SqrtL(Pow10L(AbsL(static_cast<long double>(in.stopBandAtten)) / 10.0L) - 1.0L);
      rho = Cosh(Acosh(complexl(a / in.rippleFactor, 0.0L)) / static_cast<long double>(n)).re;
      ratio = rho;
      r.stopBandRatio = ratio;
      mapping.mapConstant = -rho * rho;
    }
    k.numerator = polyl::monomial(1.0L, n);
    highPassInto(ChebyshevPolynomial(n), rho, k.denominator);
    rootl poles(k.denominator);
    if (zigZagOdd && n > 3) {
      const long double b = n == 5 ? 7.5L : n == 7 ? 12.0L : 15.0L;
      // The roots are spread in place, so the rebuilt denominator and the even-order step below
      // both work from the moved ones.
      SpreadZeros(poles, ZigZagSpread(b, ratio, in.relativeBandwidth()), false);
      k.denominator = PolylOfRoots(poles);
    }
    if (!evenStep) break;
    rootl zeros(k.numerator);
    long double x = rho;
    evenOrderTransformRoots(k, zeros, poles, x, false, 0.0L, 0.0L, mapping);
    if (pass != 0 || in.stopBandByAtten) break;
    // The second pass rebuilds K from this corrected rho, so the even-order step is not applied
    // twice to one function.
    rho = ratio * x;
    mapping.mapConstant = -rho * rho;
  }
  // Hands back a positive edge and not the signed square: without an even-order step, rho = 1.5 is
  // stored as -2.25 and returned as 1.5.
  r.evenOrderMapConstant = SqrtL(AbsL(mapping.mapConstant));
  if (zigZagOdd) zigZagNumerator(in, n, r);
}

void asymmetricDesign(const ClassicalInputs& in, ClassicalResult& r) {
  // The Chebyshev I start, refused or not.
  ClassicalInputs first = in;
  first.start = &r.function;
  const ClassicalResult start = ChebyshevIPrototypeFunction(first);
  r.take(start);
  // take() merges refusals and values but leaves the function alone, so it is copied separately.
  r.function = start.function;
  poly2l& k = r.function;
  const int n = in.filterOrder;
  const int h = in.filterOrderHi;
  const int t = n + h;
  const long double b = in.relativeBandwidth();
  const long double lo = static_cast<long double>(in.lowerBandEdge) / static_cast<long double>(in.passBandFrequency);
  const long double hi = static_cast<long double>(in.upperBandEdge) / static_cast<long double>(in.passBandFrequency);
  double scale = k.design.frequencyScale;
  rootl scratch;
  polyl d = MapAsymmetricZeros(k.numerator, b, h, static_cast<double>(in.stopBandRatio),
                               static_cast<double>(in.stopBandRatio), scale, scratch);
  k.design.frequencyScale = scale;
  k.numerator = polyl(1.0L, 0.0L, 1.0L) ^ (t / 2);
  normalize(d);
  // Dividing by a middle coefficient settles the sign of d; the division by |d(j)| then settles
  // its size.
  long double middle = t / 2 <= d.degree ? d.c[t / 2] : 0.0L;
  if (middle == 0.0L && (t - 1) / 2 <= d.degree) middle = d.c[(t - 1) / 2];
  if (middle != 0.0L) d /= middle;
  const long double atOne = Abs(valueAt(d, complexJ));
  if (atOne != 0.0L) d /= atOne;
  // At a band edge, about B/2 from the centre, |s^2 + 1| is roughly B. With this factor |K|
  // therefore starts near 1 at the edges of a narrow band, before the fit below.
  d *= PowIntL(b, t / 2);
  k.denominator = d;
  long double fitted = 1.0L;
  PlaceStopBandZeros(k, lo, hi, n, h, fitted);
  k.design.frequencyScale = static_cast<double>(fitted);
}

}  // namespace

ClassicalResult ChebyshevIIPrototypeFunction(const ClassicalInputs& in) {
  ClassicalResult r = StartClassicalResult(in);
  if (in.filterOrderHi == 0) {
    symmetricDesign(in, r);
  } else {
    asymmetricDesign(in, r);
  }
  r.function.valid = 1;
  return r;
}

void BuildChebyshevIIPrototype(const DesignControlState& controls) {
  WriteClassicalResult(ChebyshevIIPrototypeFunction(CurrentClassicalInputs(controls)));
}
