#include "prototype/elliptic.h"

#include <cstring>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/transform.h"
#include "prototype/asymmetric.h"
#include "prototype/chebyshev.h"
#include "prototype/chebyshev1.h"
#include "prototype/evenorder.h"
#include "prototype/objects.h"
#include "prototype/stopbandtools.h"

namespace {

// The counters of one fixed-point iteration: it runs while the change is at least
// `settled`, fewer than 6 growths of the change and fewer than 200 passes.
struct Settling {
  long double settled;
  long double previousValue = 0.0L;
  long double change = 99.0L;
  long double previousChange = 100.0L;
  int growths = 0;
  int passes = 0;

  bool goOn() const { return change >= settled && growths < 6 && passes < 200; }
  void record(long double v) {
    ++passes;
    previousChange = change;
    change = AbsL(v - previousValue);
    if (change > previousChange) ++growths;
    previousValue = v;
  }
};

// The even coefficients of p as a polynomial in u = s^2, and back.
polyl halved(const polyl& p) {
  polyl u;
  u.degree = p.degree / 2;
  for (int i = 0; i <= u.degree; ++i) u.c[i] = p.c[2 * i];
  return u;
}

polyl doubled(const polyl& u) {
  polyl p;
  p.degree = MinInt(2 * u.degree, polyl::capacity);
  for (int i = 0; 2 * i <= p.degree; ++i) p.c[2 * i] = u.c[i];
  return p;
}

// One pass of the symmetric iteration: D from the reflection zeros of N, then N from the
// transmission zeros of D. Returns |N(j)|.
long double symmetricPass(long double rho, bool spread, polyl& w, polyl& work) {
  const int n = filterOrder;
  polyl& num = classicalProto.numerator;
  polyl& den = classicalProto.denominator;
  highPassInto(num, rho, den);
  den = halved(den);
  rootl u;
  FindRootsScaledInto(den, u);
  if (spread) {
    const long double b = n == 5 ? 3.84L : n == 7 ? 6.8L : 12.0L;
    SpreadZeros(u, ZigZagSpread(b, stopBandRatio), true);
    den = PolylOfRoots(u);
  }
  for (int i = 1; i <= n - 1; i += 2) {
    const int k = (i + 1) / 2;
    const long double x = k <= u.count ? MaxLL(1.0L, AbsL(u.root[k].re)) : 1.0L;
    w.c[i] = w.c[i + 1] = SqrtL((x - 1.0L) / x);
  }
  if (n % 2 == 1) w.c[n] = 1.0L;
  MapEvenPartToNumerator(w, work, num);
  return Abs(valueAt(num, complexJ));
}

// The zig-zag numerator of odd orders: the even/odd ratio of the poles mapped about
// -1, divided by s^2 - 1, composed back and times (B/2) s + 1 (s + 2/B in extended
// precision; the two differ by the constant that the conversion normalises away).
void zigZagNumerator(int n, const DesignControlState&) {
  const long double b = RelativeBandwidth();
  classicalProto.design.filterOrder = n;
  classicalProto.design.filterOrderHi = 0;
  if (ZigZagNeedsPrecise(n, b)) {
    preciseProto = ConvertPoly2lToPoly2p(classicalProto);
    const poly2p t = EvenOddRatioFromRootsPrecise(preciseProto, vectorp(-preciseInt[1]), preciseInt[0], preciseInt[1]);
    preciseProto.numerator = t.numerator;
    preciseProto.numerator =
        DividePolynomials(preciseProto.numerator, MakePolyp(preciseInt[1], preciseInt[0], -preciseInt[1])).numerator;
    preciseProto.numerator = ComposeEvenPartPrecise(preciseProto.numerator, preciseInt[0], preciseInt[1]);
    preciseProtoGain = precise(b);
    preciseProto.numerator *= MakePolyp(preciseProtoGain / preciseInt[2], preciseInt[1]);
    classicalProto.numerator = ToPolyl(preciseProto.numerator);
  } else {
    polyl minusOne;
    minusOne.degree = 1;
    minusOne.c[1] = -1.0L;
    const poly2l t = EvenOddRatioFromRoots(classicalProto, minusOne, 0.0L, 1.0L);
    const polyl m = DividePolynomials(t.numerator, polyl(1.0L, 0.0L, -1.0L)).numerator;
    classicalProto.numerator = ComposeEvenPart(m, 0.0L, 1.0L) * polyl(1.0L, 2.0L / b);
  }
}

void symmetricDesign(const DesignControlState& controls) {
  const int n = filterOrder;
  const bool diplexer = diplexer1Class || diplexer2Class;
  const bool zigZagOdd = controls.zigZag.on() && classicalProto.design.filterOrder % 2 == 1;
  long double rho = stopBandRatio;
  evenOrderMapConstant = -rho * rho;
  polyl w;
  w.degree = n;
  w.c[n] = 1.0L;
  polyl work;
  for (int pass = 0; pass <= 1; ++pass) {
    MakeChebyshevPolynomial(n, classicalProto.numerator);
    Settling settling{1e-21L};
    while (settling.goOn()) settling.record(symmetricPass(rho, zigZagOdd && n > 3, w, work));
    classicalProto.denominator = doubled(classicalProto.denominator);
    rootl poles;
    bool polesKnown = false;
    if (evenOrderModification && (controls.evenPass.on() || controls.zigZag.on()) && !diplexer) {
      evenOrderPassBandTransform(classicalProto, poles);
      polesKnown = true;
    }
    if (!((evenOrderModification && !diplexer) || (n % 2 == 0 && diplexer))) break;
    long double r = rho;
    bool mapped = false;
    if (controls.evenStop.on() || diplexer || controls.zigZag.on()) {
      if (controls.zigZag.on()) {
        rootl zeros(classicalProto.numerator);
        if (!polesKnown) poles = rootl(classicalProto.denominator);
        evenOrderTransformRoots(classicalProto, zeros, poles, r, false);
      } else {
        evenOrderTransform(classicalProto, r, false);
      }
      mapped = true;
    }
    if (!mapped || pass != 0 || stopBandByAtten) break;
    rho = stopBandRatio * r;
    evenOrderMapConstant = -rho * rho;
  }
  evenOrderMapConstant = SqrtL(AbsL(evenOrderMapConstant));
  if (stopBandByAtten) {
    stopBandRatio = evenOrderMapConstant;
    SetStopBandFrequencyFromRatio(stopBandRatio);
  }
  if (n % 2 == 1 && controls.zigZag.on()) zigZagNumerator(n, controls);
  if (n % 2 == 0 && controls.zigZag.on() && ZigZagNeedsPrecise(n, RelativeBandwidth())) {
    preciseProtoGain = precise(RelativeBandwidth());
  }
}

void asymmetricDesign() {
  evenOrderMapConstant = stopBandRatio;
  const int n = filterOrder;
  const int h = filterOrderHi;
  const int t = n + h;
  const long double lo = static_cast<long double>(lowerBandEdge) / static_cast<long double>(passBandFrequency);
  const long double hi = static_cast<long double>(upperBandEdge) / static_cast<long double>(passBandFrequency);
  const long double b = RelativeBandwidth();
  const long double x = hi / lo;
  BuildChebyshevIPrototype();
  polyl w;
  w.degree = t;
  for (int i = 0; i <= t; ++i) w.c[i] = i <= n ? 1.0L : x;
  Settling settling{1e-19L};
  rootl r;
  while (settling.goOn()) {
    double scale = classicalProto.design.frequencyScale;
    classicalProto.denominator = MapAsymmetricZeros(classicalProto.numerator, b, h, static_cast<double>(stopBandRatio),
                                                    static_cast<double>(stopBandRatio), scale, r);
    classicalProto.design.frequencyScale = scale;
    PlaceAsymmetricParameters(w, r, lo, x);
    BuildAsymmetricNumerator(w, x, classicalProto);
    settling.record(Abs(valueAt(classicalProto.numerator, complexl(0.0L, lo))));
  }
  const long double edge = Abs(classicalProto.valueAt(complexl(0.0L, lo)));
  if (edge != 0.0L) classicalProto.numerator /= edge;
  // The Chebyshev I start wrote its own edge; this path leaves the ratio itself.
  evenOrderMapConstant = stopBandRatio;
}

}  // namespace

bool EllipticRatioFromAttenuation(int n, long double rp, long double a, long double& ratio, bool forceRoots) {
  const long double ep = Pow10L(rp / 10.0L) - 1.0L;
  const long double es = Pow10L(a / 10.0L) - 1.0L;
  const long double q = SignedPowLL(ep / (16.0L * es), 1.0L / static_cast<long double>(n));
  long double x = 1.0L;
  int iterations = 0;
  bool failed = forceRoots;
  while (!failed && iterations < 50) {
    const long double x4 = x * x * x * x;
    const long double f = x + 2.0L * x4 * x + 15.0L * x4 * x4 * x + 150.0L * x4 * x4 * x4 * x - q;
    if (f <= 1e-18L) break;
    const long double df = 1.0L + 10.0L * x4 + 135.0L * x4 * x4 + 1950.0L * x4 * x4 * x4;
    if (df == 0.0L) {
      failed = true;
      break;
    }
    x -= f / df;
    ++iterations;
  }
  long double t = 0.0L;
  bool solved = !failed && iterations < 50 && x > 0.0L && x < 1.0L;
  if (solved) {
    t = 2.0L * x;
  } else {
    polyl series;
    series.degree = 13;
    series.c[0] = -q;
    series.c[1] = 1.0L;
    series.c[5] = 2.0L;
    series.c[9] = 15.0L;
    series.c[13] = 150.0L;
    const rootl roots = FindRootsScaled(series);
    for (int i = 1; i <= roots.count && !solved; ++i) {
      if (roots.root[i].im == 0.0L && roots.root[i].re > 0.0L && roots.root[i].re < 1.0L) {
        t = 2.0L * roots.root[i].re;
        solved = true;
      }
    }
  }
  if (!solved) return false;
  const long double u = (1.0L - t) / (1.0L + t);
  const long double u2 = u * u;
  ratio = 1.0L / SqrtL(1.0L - u2 * u2);
  return true;
}

poly2p ConvertPoly2lToPoly2p(poly2l h) {
  poly2p p(h);
  std::memcpy(p.name, h.name, sizeof p.name < sizeof h.name ? sizeof p.name : sizeof h.name);
  p.name[sizeof p.name - 1] = '\0';
  return p;
}

void BuildEllipticPrototype() {
  if (stopBandRatio <= 1.0L) stopBandRatio = 1.2L;
  evenOrderMapConstant = -stopBandRatio * stopBandRatio;
  if (passBandRipple == 0.0L) {
    morvane::ShowNotice("ERROR!", "Passband Ripple Cannot be Zero");
    classicalProto.valid = 0;
    return;
  }
  stopBandRatioSolved = 0;
  CaptureDesignParam(classicalProto.design);
  const DesignControlState controls = CurrentDesignControls();
  const int n = filterOrder;
  if (stopBandByAtten && !stopBandSearchActive && !(controls.zigZag.on() && n % 2 == 1)) {
    long double a = AbsL(static_cast<long double>(stopBandAtten));
    const bool diplexer = diplexer1Class || diplexer2Class;
    if (diplexer || (n % 2 == 0 && !(evenOrderModification && controls.evenPass.on()))) a += AbsL(passBandRipple);
    long double ratio = stopBandRatio;
    if (EllipticRatioFromAttenuation(n, AbsL(passBandRipple), a, ratio)) {
      stopBandRatioSolved = 1;
      stopBandRatio = stopBandRatioFound = stopBandRatioEntered = ratio;
      SetStopBandFrequencyFromRatio(ratio);
    }
  }
  if (filterOrderHi == 0) {
    symmetricDesign(controls);
  } else {
    asymmetricDesign();
  }
  classicalProto.valid = 1;
}
