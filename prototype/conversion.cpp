#include "prototype/conversion.h"

#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/chebyshev.h"
#include "prototype/halfplane.h"
#include "prototype/objects.h"

namespace {

void closeClosedForm() {
  protoFunction.design.frequencyScale = classicalProto.design.frequencyScale;
  normalize(classicalProto.numerator);
}

void butterworthClosedForm() {
  const int n = filterOrder;
  const long double k = SignedPowLL(rippleFactor, -1.0L / static_cast<long double>(n));
  polyl d(1.0L);
  if (n % 2 == 1) {
    d = polyl(1.0L, 1.0L);
    if (!standardCutOff) d.c[0] *= k;
  }
  long double theta = pi / (2.0L * n);
  for (int i = 1; i <= n / 2; ++i) {
    const long double b = 2.0L * SinL(theta) * k;
    theta += pi / n;
    d *= polyl(1.0L, b, standardCutOff ? 1.0L : k * k);
  }
  protoFunction.denominator = d;
  // H(0) = 1, as on every other path: the numerator is D(0).
  protoFunction.numerator = polyl(d.c[0]);
  closeClosedForm();
}

void chebyshevIClosedForm() {
  const int n = filterOrder;
  const long double eps = SqrtL(Pow10L(AbsL(passBandRipple) / 10.0L) - 1.0L);
  const long double a = AsinhL(1.0L / eps) / n;
  const long double sh = SinhL(a);
  const long double ch = CoshL(a);
  polyl d(1.0L);
  if (n % 2 == 1) {
    d = polyl(1.0L, sh);
    if (!standardCutOff) d.c[0] /= cutOffScale;
  }
  long double theta = pi / (2.0L * n);
  for (int i = 1; i <= n / 2; ++i) {
    complexl p(sh * SinL(theta), ch * CosL(theta));
    theta += pi / n;
    if (!standardCutOff) p = p / cutOffScale;
    if (evenOrderModification) p = Sqrt((p * p + evenOrderShift) / (1.0L - evenOrderShift));
    d *= polyl(1.0L, 2.0L * p.re, p.re * p.re + p.im * p.im);
  }
  protoFunction.denominator = d;
  protoFunction.numerator = polyl(d.c[0]);
  closeClosedForm();
}

long double magnitudeAt(const poly2l& h, long double w) { return Abs(h.valueAt(complexl(0.0L, w))); }

// |T(jr)| for T = D(s)D(-s) / (lambda^2 N(s)N(-s) + D(s)D(-s)).
long double squaredMagnitudeAt(const polyl& nn, const polyl& dd, long double lambda, long double r) {
  const poly2l t(dd, lambda * lambda * nn + dd);
  return magnitudeAt(t, r);
}

long double hourglassRippleFactor(const polyl& nn, const polyl& dd, long double lo, long double up) {
  const int n = filterOrder;
  const int h = filterOrderHi;
  const long double r = h > n ? lo : up;
  const long double target = Pow10L(-0.1L * AbsL(static_cast<long double>(passBandAtten)));
  long double lambda = 1.0L;
  int count = 0;
  long double v = squaredMagnitudeAt(nn, dd, lambda, r);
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

void asymmetricReferenceNormalisation(long double lo, long double up) {
  const int n = filterOrder;
  const int h = filterOrderHi;
  if (h % 2 == 0 && h != n) {
    const long double b = static_cast<long double>(passBandWidth) / static_cast<long double>(passBandFrequency);
    const long double f = h > n ? 1.0L + 0.0005L * b : 1.0L - 0.0005L * b;
    long double w = classicalProto.design.frequencyScale;
    long double previous = 1e300L;
    long double current = 1e299L;
    for (int count = 0; current < previous && count < 2000; ++count) {
      previous = current;
      w *= f;
      current = magnitudeAt(protoFunction, w);
    }
    classicalProto.design.frequencyScale = static_cast<double>(w);
  }
  const long double g = magnitudeAt(protoFunction, classicalProto.design.frequencyScale);
  if (g != 0.0L) protoFunction.numerator /= g;
  if (filterType == 5) {
    const long double m = SignedPowLL(up / lo, 0.002L);
    long double point = lo;
    long double largest = 0.0L;
    for (int k = 1; k <= 501; ++k) {
      point *= m;
      largest = MaxLL(largest, magnitudeAt(protoFunction, point));
    }
    if (largest > 0.0L) protoFunction.numerator /= largest;
  }
}

void generalConversion() {
  const int h = filterOrderHi;
  const long double lo = static_cast<long double>(lowerBandEdge) / static_cast<long double>(passBandFrequency);
  const long double up = static_cast<long double>(upperBandEdge) / static_cast<long double>(passBandFrequency);
  const long double v = magnitudeAt(classicalProto, 1.0L);
  if (AbsL(v) > 1e-40L && v != 1.0L && h == 0) classicalProto.numerator /= v;
  polyl nn = classicalProto.numerator;
  polyl dd = classicalProto.denominator;
  mirrorProduct(nn);
  mirrorProduct(dd);
  const long double lambda0 = classicalProto.numerator.c[classicalProto.numerator.degree];
  classicalProto.numerator /= lambda0;
  protoFunction.numerator = classicalProto.denominator / (lambda0 * rippleFactor);
  polyl p;
  if (filterType == 5 && h != 0) {
    const long double lambda = hourglassRippleFactor(nn, dd, lo, up);
    p = lambda * lambda * nn + dd;
  } else if (filterType == 5) {
    p = nn + dd;
  } else {
    p = rippleFactor * rippleFactor * nn + dd;
  }
  protoFunction.denominator = ExtractHurwitzFactor(p);
  const long double n0 = protoFunction.numerator.c[0];
  if (n0 != 0.0L) protoFunction.numerator *= protoFunction.denominator.c[0] / n0;
  if (h != 0 && (filterType == 3 || filterType == 5 || filterType == 6)) asymmetricReferenceNormalisation(lo, up);
  protoFunction.design.frequencyScale = classicalProto.design.frequencyScale;
}

}  // namespace

void ConvertClassicalPrototype() {
  const bool symmetricPlain = filterOrderHi == 0 && stopBandZeroCount == 0;
  if (filterType == 2 && symmetricPlain) {
    butterworthClosedForm();
  } else if (filterType == 3 && symmetricPlain) {
    chebyshevIClosedForm();
  } else {
    generalConversion();
  }
}
