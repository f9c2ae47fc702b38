#include "prototype/hourglass.h"

#include "app/designparam.h"
#include "app/designvalues.h"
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
#include "prototype/objects.h"
#include "prototype/stopbandtools.h"

namespace {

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
long double symmetricPass(long double rho, long double rhoEntered, bool spread, polyl& w, polyl& work) {
  const int n = filterOrder;
  const int m = n / 2;
  polyl& num = classicalProto.numerator;
  polyl& den = classicalProto.denominator;
  polyl mirror;
  highPassInto(num, 1.0L, mirror);
  polyl u;
  u.degree = num.degree / 2;
  for (int i = 0; i <= u.degree; ++i) u.c[i] = num.c[2 * i];
  rootl roots;
  FindRootsScaledInto(u, roots);
  w.c[0] = 0.0L;
  for (int i = 1; i <= m; ++i) {
    const long double re = i <= roots.count ? roots.root[i].re : 0.0L;
    w.c[i] = w.c[m + i] = SqrtL(MaxLL(1e-16L, 1.0L + re / (rho * rho)));
  }
  polyl mapped;
  MapEvenPartToNumerator(w, work, mapped);
  highPassInto(mapped, rho, den);
  if (spread) {
    const long double b = n == 5 ? 5.5L : n == 7 ? 8.5L : 12.0L;
    rootl zeros(den);
    SpreadZeros(zeros, ZigZagSpread(b, rhoEntered), false);
    den = PolylOfRoots(zeros);
  }
  if (den.c[0] != 0.0L) den /= den.c[0];
  const polyl mean = (mirror + den) / 2.0L;
  highPassInto(mean, 1.0L, num);
  return Abs(valueAt(num, complexJ));
}

void zigZagCompletion(int n, long double rhoEntered) {
  const long double b = RelativeBandwidth();
  if (zigZagRetry) {
    classicalProto.design.filterOrder = n;
    classicalProto.design.filterOrderHi = 0;
    classicalProto.numerator >>= 1;
    classicalProto.numerator *= polyl(1.0L, 2.0L / b);
  }
  classicalProto.scaleFrequency(1.0L / rhoEntered);
  classicalProto.design.filterOrder = n;
  classicalProto.design.filterOrderHi = 0;
  if (ZigZagNeedsPrecise(n, b)) {
    preciseProto = ConvertPoly2lToPoly2p(classicalProto);
    const poly2p t = EvenOddRatioFromRootsPrecise(preciseProto, vectorp(-preciseInt[1]), preciseInt[0], preciseInt[1]);
    polyp numerator =
        DividePolynomials(t.numerator, MakePolyp(-preciseInt[1], preciseInt[0], preciseInt[1])).numerator;
    numerator = ComposeEvenPartPrecise(numerator, preciseInt[0], preciseInt[1]);
    preciseProtoGain = precise(b);
    const precise rs(rhoEntered);
    numerator *= MakePolyp(preciseInt[1], preciseInt[2] * rs / preciseProtoGain);
    preciseProto.numerator = numerator;
    preciseProto.scaleFrequency(rs);
    classicalProto.numerator = ToPolyl(preciseProto.numerator);
    scaleFrequency(classicalProto.denominator, rhoEntered);
    normalize(classicalProto.denominator);
    classicalProto.design.frequencyScale = static_cast<double>(classicalProto.design.frequencyScale / rhoEntered);
  } else {
    polyl minusOne;
    minusOne.degree = 1;
    minusOne.c[1] = -1.0L;
    const poly2l t = EvenOddRatioFromRoots(classicalProto, minusOne, 0.0L, 1.0L);
    const polyl m = DividePolynomials(t.numerator, polyl(-1.0L, 0.0L, 1.0L)).numerator;
    classicalProto.numerator = ComposeEvenPart(m, 0.0L, 1.0L) * polyl(1.0L, 2.0L * rhoEntered / b);
    classicalProto.scaleFrequency(rhoEntered);
  }
}

void symmetricDesign(const DesignControlState& controls) {
  const int n = filterOrder;
  const bool diplexer = diplexer1Class || diplexer2Class;
  const long double rhoEntered = stopBandRatio;
  long double rho = rhoEntered;
  evenOrderMapConstant = -rho * rho;
  polyl w;
  w.degree = n;
  w.c[n] = 1.0L;
  polyl work;
  for (int pass = 0; pass <= 1; ++pass) {
    if (rho <= 1.0L) rho = 1.2L;
    classicalProto.numerator = polyl(1.0L, 0.0L, 0.25L) ^ (n / 2);
    Settling settling;
    const bool spread = controls.zigZag.on() && n % 2 == 1 && n > 3;
    while (settling.goOn()) settling.record(symmetricPass(rho, rhoEntered, spread, w, work));
    if (n % 2 == 1) classicalProto.numerator <<= 1;
    rootl poles(classicalProto.denominator);
    if (evenOrderModification && (controls.evenPass.on() || controls.zigZag.on()) && !diplexer) {
      // The stop-band mapping below works on the mapped transmission zeros.
      evenOrderPassBandTransform(classicalProto, poles);
    }
    if (!((evenOrderModification && !diplexer) || (n % 2 == 0 && diplexer))) break;
    long double r = rho;
    if (!(controls.evenStop.on() || diplexer || controls.zigZag.on())) break;
    rootl zeros(classicalProto.numerator);
    evenOrderMapConstant = -rhoEntered * rhoEntered;
    evenOrderTransformRoots(classicalProto, zeros, poles, r, false);
    if (pass != 0 || stopBandByAtten) break;
    rho = rhoEntered * r;
    evenOrderMapConstant = -rho * rho;
  }
  evenOrderMapConstant = SqrtL(AbsL(evenOrderMapConstant));
  if (n % 2 == 1 && controls.zigZag.on()) zigZagCompletion(n, rhoEntered);
}

void asymmetricDesign() {
  if (stopBandRatio <= 1.0L) stopBandRatio = 1.2L;
  const int n = filterOrder;
  const int h = filterOrderHi;
  const int t = n + h;
  const long double b = RelativeBandwidth();
  const long double lo = static_cast<long double>(lowerBandEdge) / static_cast<long double>(passBandFrequency);
  const long double hi = static_cast<long double>(upperBandEdge) / static_cast<long double>(passBandFrequency);
  const long double x = hi / lo;
  const double rs = static_cast<double>(stopBandRatio);
  BuildChebyshevIPrototype();
  polyl w;
  w.degree = t;
  for (int i = 1; i <= t; ++i) w.c[i] = i <= n ? 1.0L : x;
  Settling settling;
  rootl r;
  rootl scratch;
  polyl& num = classicalProto.numerator;
  while (settling.goOn()) {
    double ignored = 1.0;
    polyl d1 = MapAsymmetricZeros(num, b, h, 1.0, 1.0, ignored, scratch);
    num = MapAsymmetricZeros(num, b, h, rs, rs, ignored, r);
    PlaceAsymmetricParameters(w, r, lo, x);
    BuildAsymmetricNumerator(w, x, classicalProto);
    double scale = classicalProto.design.frequencyScale;
    polyl d = MapAsymmetricZeros(num, b, h, rs, rs, scale, scratch);
    classicalProto.design.frequencyScale = scale;
    classicalProto.denominator = d;
    normalize(d);
    normalize(d1);
    const polyl mean = (d1 + d) / 2.0L;
    num = MapAsymmetricZeros(mean, b, h, 1.0, 1.0, ignored, scratch);
    settling.record(Abs(valueAt(num, complexl(0.0L, lo))));
  }
  const long double atHi = Abs(classicalProto.valueAt(complexl(0.0L, hi)));
  if (atHi != 0.0L) num /= atHi;
  const long double mean =
      (Abs(classicalProto.valueAt(complexl(0.0L, hi))) + Abs(classicalProto.valueAt(complexl(0.0L, lo)))) / 2.0L;
  if (mean != 0.0L) num /= mean;
}

}  // namespace

void BuildHourglassPrototype() { BuildSymmetricOrAsymmetric(symmetricDesign, asymmetricDesign); }
