#include "prototype/conversion.h"

#include "app/filtertype.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/chebyshev.h"
#include "prototype/halfplane.h"
#include "prototype/objects.h"

namespace {

void closeClosedForm(ConversionResult& r) {
  r.prototype.design.frequencyScale = r.function.design.frequencyScale;
  normalize(r.function.numerator);
}

void butterworthClosedForm(const ClassicalInputs& in, ConversionResult& r) {
  const int n = in.filterOrder;
  // The radius of the pole circle, eps^(-1/n): eps = 0.5 and n = 2 give 1.414.
  const long double k = SignedPowLL(in.rippleFactor, -1.0L / static_cast<long double>(n));
  polyl d(1.0L);
  if (n % 2 == 1) {
    d = polyl(1.0L, 1.0L);
    if (!in.standardCutOff) d.c[0] *= k;
  }
  // Pole angles start at pi/(2n) and step by pi/n, one quadratic for each conjugate pair. For n =
  // 3 with k = 1 the only angle is pi/6, so b = 1 and D = (s + 1)(s^2 + s + 1).
  long double theta = pi / (2.0L * n);
  for (int i = 1; i <= n / 2; ++i) {
    const long double b = 2.0L * SinL(theta) * k;
    theta += pi / n;
    d *= polyl(1.0L, b, in.standardCutOff ? 1.0L : k * k);
  }
  r.prototype.denominator = d;
  // H(0) = 1, as on every other path: the numerator is D(0).
  r.prototype.numerator = polyl(d.c[0]);
  closeClosedForm(r);
}

void chebyshevIClosedForm(const ClassicalInputs& in, ConversionResult& r) {
  const int n = in.filterOrder;
  const long double eps = SqrtL(Pow10L(AbsL(in.passBandRipple) / 10.0L) - 1.0L);
  const long double a = AsinhL(1.0L / eps) / n;
  const long double sh = SinhL(a);
  const long double ch = CoshL(a);
  polyl d(1.0L);
  if (n % 2 == 1) {
    d = polyl(1.0L, sh);
    if (!in.standardCutOff) d.c[0] /= in.cutOffScale;
  }
  long double theta = pi / (2.0L * n);
  for (int i = 1; i <= n / 2; ++i) {
    // p is a pole with its sign reversed, so the quadratic below has the positive middle term 2 Re
    // p.
    complexl p(sh * SinL(theta), ch * CosL(theta));
    theta += pi / n;
    if (!in.standardCutOff) p = p / in.cutOffScale;
    // Follows the cut-off scaling because the build found the shift on the scaled function. With a
    // shift of 0.25, p = 0.5j goes to 0 while p = j stays where it is.
    if (in.evenOrderModification) p = Sqrt((p * p + in.evenOrderShift) / (1.0L - in.evenOrderShift));
    d *= polyl(1.0L, 2.0L * p.re, p.re * p.re + p.im * p.im);
  }
  r.prototype.denominator = d;
  r.prototype.numerator = polyl(d.c[0]);
  closeClosedForm(r);
}

long double magnitudeAt(const poly2l& h, long double w) { return Abs(h.valueAt(complexl(0.0L, w))); }

// |T(jr)| for T = D(s)D(-s) / (lambda^2 N(s)N(-s) + D(s)D(-s)).
long double squaredMagnitudeAt(const polyl& nn, const polyl& dd, long double lambda, long double r) {
  const poly2l t(dd, lambda * lambda * nn + dd);
  return magnitudeAt(t, r);
}

long double hourglassRippleFactor(const ClassicalInputs& in, const polyl& nn, const polyl& dd, long double lo,
                                  long double up) {
  const int n = in.filterOrder;
  const int h = in.filterOrderHi;
  // The attenuation is matched at one edge only: the lower one if h is the larger order, else the
  // upper one.
  const long double r = h > n ? lo : up;
  const long double target = Pow10L(-0.1L * AbsL(static_cast<long double>(in.passBandAtten)));
  long double lambda = 1.0L;
  int count = 0;
  long double v = squaredMagnitudeAt(nn, dd, lambda, r);
  // A larger lambda lowers v, so it grows by 2 % a step until v is no longer above the target,
  // which is 0.5 for 3.01 dB. The second loop runs only if no step was taken here; otherwise it
  // would walk back over the overshoot. The result lies within one step of the match unless the
  // limit ends the search.
  while (target < v && count < hourglassRippleStepLimit) {
    ++count;
    lambda *= 1.02L;
    v = squaredMagnitudeAt(nn, dd, lambda, r);
  }
  if (count == 0) {
    while (target > v && count < hourglassRippleStepLimit) {
      ++count;
      lambda *= 1.0L / 1.02L;
      v = squaredMagnitudeAt(nn, dd, lambda, r);
    }
  }
  return lambda;
}

void asymmetricReferenceNormalisation(const ClassicalInputs& in, long double lo, long double up, ConversionResult& r) {
  const int n = in.filterOrder;
  const int h = in.filterOrderHi;
  poly2l& k = r.function;
  poly2l& proto = r.prototype;
  // Moves the reference frequency by 0.05 % of the relative bandwidth a step, upwards for h > n
  // and else downwards, for as long as |H| falls. It ends one step past the minimum. The two huge
  // start values only let the first test pass.
  if (h % 2 == 0 && h != n) {
    const long double b = in.relativeBandwidth();
    const long double f = h > n ? 1.0L + 0.0005L * b : 1.0L - 0.0005L * b;
    long double w = k.design.frequencyScale;
    long double previous = 1e300L;
    long double current = 1e299L;
    for (int count = 0; current < previous && count < 2000; ++count) {
      previous = current;
      w *= f;
      current = magnitudeAt(proto, w);
    }
    k.design.frequencyScale = static_cast<double>(w);
  }
  const long double g = magnitudeAt(proto, k.design.frequencyScale);
  if (g != 0.0L) proto.numerator /= g;
  if (in.filterType == filterTypeCode(FilterType::Hourglass)) {
    // 500 steps of this ratio span the band. The first sample lies one step above lo, the 500th on
    // up and the last one step beyond it. Dividing by the largest sample replaces the
    // normalisation just made.
    const long double m = SignedPowLL(up / lo, 0.002L);
    long double point = lo;
    long double largest = 0.0L;
    for (int j = 1; j <= 501; ++j) {
      point *= m;
      largest = MaxLL(largest, magnitudeAt(proto, point));
    }
    if (largest > 0.0L) proto.numerator /= largest;
  }
}

void generalConversion(const ClassicalInputs& in, ConversionResult& r) {
  const int h = in.filterOrderHi;
  const long double lo = static_cast<long double>(in.lowerBandEdge) / static_cast<long double>(in.passBandFrequency);
  const long double up = static_cast<long double>(in.upperBandEdge) / static_cast<long double>(in.passBandFrequency);
  poly2l& k = r.function;
  poly2l& proto = r.prototype;
  const long double v = magnitudeAt(k, 1.0L);
  // Has to come before the copies nn and dd, which must carry the same scale as K. For h != 0, K
  // keeps the scale its build gave it.
  if (AbsL(v) > 1e-40L && v != 1.0L && h == 0) k.numerator /= v;
  polyl nn = k.numerator;
  polyl dd = k.denominator;
  mirrorProduct(nn);
  mirrorProduct(dd);
  // nn still contains this leading coefficient squared, so it goes into the divisor of H's
  // numerator while K's own numerator becomes monic.
  const long double lambda0 = k.numerator.c[k.numerator.degree];
  k.numerator /= lambda0;
  proto.numerator = k.denominator / (lambda0 * in.rippleFactor);
  polyl p;
  if (in.filterType == filterTypeCode(FilterType::Hourglass) && h != 0) {
    const long double lambda = hourglassRippleFactor(in, nn, dd, lo, up);
    p = lambda * lambda * nn + dd;
  } else if (in.filterType == filterTypeCode(FilterType::Hourglass)) {
    p = nn + dd;
  } else {
    p = in.rippleFactor * in.rippleFactor * nn + dd;
  }
  proto.denominator = ExtractHurwitzFactor(p);
  const long double n0 = proto.numerator.c[0];
  // Makes H(0) = 1. A numerator with a zero at s = 0 has no such level and keeps its scale.
  if (n0 != 0.0L) proto.numerator *= proto.denominator.c[0] / n0;
  if (h != 0 && (in.filterType == filterTypeCode(FilterType::ChebyshevI) || in.filterType == filterTypeCode(FilterType::Hourglass) || in.filterType == filterTypeCode(FilterType::Elliptic))) {
    asymmetricReferenceNormalisation(in, lo, up, r);
  }
  proto.design.frequencyScale = k.design.frequencyScale;
}

}  // namespace

ConversionResult ClassicalConversionFunction(const poly2l& k, const ClassicalInputs& in) {
  ConversionResult r(k);
  // The closed forms know neither stop-band zeros nor a second order, so either one leads to the
  // general path.
  const bool symmetricPlain = in.filterOrderHi == 0 && in.stopBandZeroCount == 0;
  if (in.filterType == filterTypeCode(FilterType::Butterworth) && symmetricPlain) {
    butterworthClosedForm(in, r);
  } else if (in.filterType == filterTypeCode(FilterType::ChebyshevI) && symmetricPlain) {
    chebyshevIClosedForm(in, r);
  } else {
    generalConversion(in, r);
  }
  return r;
}

void ConvertClassicalPrototype() {
  const ConversionResult r = ClassicalConversionFunction(classicalProto, CurrentClassicalInputs());
  classicalProto = r.function;
  // Only the two polynomials and the frequency scale are replaced; the rest of protoFunction's
  // record stays.
  protoFunction.numerator = r.prototype.numerator;
  protoFunction.denominator = r.prototype.denominator;
  protoFunction.design.frequencyScale = r.prototype.design.frequencyScale;
}
