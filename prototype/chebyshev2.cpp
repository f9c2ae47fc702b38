#include "prototype/chebyshev2.h"

#include "app/designparam.h"
#include "app/designvalues.h"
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
#include "prototype/objects.h"
#include "prototype/stopbandtools.h"

namespace {

// N = s^(n-1) (s + 2/B), in multi-precision arithmetic where the design needs it (the
// product is exact either way).
void zigZagNumerator(int n) {
  const long double b = RelativeBandwidth();
  classicalProto.design.filterOrder = n;
  classicalProto.design.filterOrderHi = 0;
  polyl& num = classicalProto.numerator;
  num >>= 1;
  if (ZigZagNeedsPrecise(n, b)) {
    preciseProto.numerator = num;
    preciseProtoGain = precise(b);
    const polyp factor = MakePolyp(preciseInt[1], preciseInt[2] / preciseProtoGain);
    preciseProto.numerator *= factor;
    num = ToPolyl(preciseProto.numerator);
  } else {
    num *= polyl(1.0L, 2.0L / b);
  }
}

void symmetricDesign(const DesignControlState& controls) {
  const int n = filterOrder;
  const bool zigZagOdd = controls.zigZag.on() && n % 2 == 1;
  const bool diplexer = diplexer1Class || diplexer2Class;
  const bool evenStep = (evenOrderModification && !diplexer) || (n % 2 == 0 && diplexer);
  long double rho = stopBandRatio;
  evenOrderMapConstant = -rho * rho;
  for (int pass = 0; pass <= 1; ++pass) {
    stopBandSearchActive = 0;
    if (pass == 0 && stopBandByAtten && !zigZagOdd) {
      const long double a = SqrtL(Pow10L(AbsL(static_cast<long double>(stopBandAtten)) / 10.0L) - 1.0L);
      rho = Cosh(Acosh(complexl(a / rippleFactor, 0.0L)) / static_cast<long double>(n)).re;
      stopBandRatio = rho;
      evenOrderMapConstant = -rho * rho;
    }
    classicalProto.numerator = polyl::monomial(1.0L, n);
    highPassInto(ChebyshevPolynomial(n), rho, classicalProto.denominator);
    rootl poles(classicalProto.denominator);
    if (zigZagOdd && n > 3) {
      const long double b = n == 5 ? 7.5L : n == 7 ? 12.0L : 15.0L;
      SpreadZeros(poles, ZigZagSpread(b, stopBandRatio), false);
      classicalProto.denominator = PolylOfRoots(poles);
    }
    if (!evenStep) break;
    rootl zeros(classicalProto.numerator);
    long double r = rho;
    evenOrderTransformRoots(classicalProto, zeros, poles, r, false);
    if (pass != 0 || stopBandByAtten) break;
    rho = stopBandRatio * r;
    evenOrderMapConstant = -rho * rho;
  }
  evenOrderMapConstant = SqrtL(AbsL(evenOrderMapConstant));
  if (zigZagOdd) zigZagNumerator(n);
}

void asymmetricDesign() {
  BuildChebyshevIPrototype();
  const int n = filterOrder;
  const int h = filterOrderHi;
  const int t = n + h;
  const long double b = RelativeBandwidth();
  const long double lo = static_cast<long double>(lowerBandEdge) / static_cast<long double>(passBandFrequency);
  const long double hi = static_cast<long double>(upperBandEdge) / static_cast<long double>(passBandFrequency);
  double scale = classicalProto.design.frequencyScale;
  rootl scratch;
  polyl d = MapAsymmetricZeros(classicalProto.numerator, b, h, static_cast<double>(stopBandRatio),
                               static_cast<double>(stopBandRatio), scale, scratch);
  classicalProto.design.frequencyScale = scale;
  classicalProto.numerator = polyl(1.0L, 0.0L, 1.0L) ^ (t / 2);
  normalize(d);
  long double middle = t / 2 <= d.degree ? d.c[t / 2] : 0.0L;
  if (middle == 0.0L && (t - 1) / 2 <= d.degree) middle = d.c[(t - 1) / 2];
  if (middle != 0.0L) d /= middle;
  const long double atOne = Abs(valueAt(d, complexJ));
  if (atOne != 0.0L) d /= atOne;
  d *= PowIntL(b, t / 2);
  classicalProto.denominator = d;
  long double fitted = 1.0L;
  PlaceStopBandZeros(classicalProto, lo, hi, n, h, fitted);
  classicalProto.design.frequencyScale = static_cast<double>(fitted);
}

}  // namespace

void BuildChebyshevIIPrototype() { BuildSymmetricOrAsymmetric(symmetricDesign, asymmetricDesign); }
