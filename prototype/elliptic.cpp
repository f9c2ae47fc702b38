/*
 * Finds the elliptic characteristic function by letting numerator and denominator determine each
 * other in turn until a watched magnitude stops changing. EllipticPrototypeFunction settles the
 * stop-band ratio, in closed form if the attenuation is given, and hands over to symmetricDesign
 * or asymmetricDesign. These write the function and the values to hand back into a
 * ClassicalResult. Design globals are read and written only around that calculation, in
 * BuildEllipticPrototype.
 */
#include "prototype/elliptic.h"

#include <cstring>

#include "app/designparam.h"
#include "app/designvalues.h"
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
  // Lies above both limits in use, so the first pass runs. That pass is compared with 0, which
  // makes its change the value itself.
  long double change = 99.0L;
  long double previousChange = 100.0L;
  int growths = 0;
  int passes = 0;

  // Where long double has a 64-bit mantissa, values near 1 lie about 1e-19 apart, so a limit of
  // 1e-21 is met there only by an exact repeat. Rounding can keep the value wavering instead; the
  // growth count, which is never reset, then ends the loop.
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
  // Odd coefficients are dropped: 1 + 3 s^2 + 2 s^4 becomes 1 + 3u + 2u^2.
  for (int i = 0; i <= u.degree; ++i) u.c[i] = p.c[2 * i];
  return u;
}

polyl doubled(const polyl& u) {
  polyl p;
  // Limits the degree to what polyl holds; coefficients of higher powers are lost.
  p.degree = MinInt(2 * u.degree, polyl::capacity);
  for (int i = 0; 2 * i <= p.degree; ++i) p.c[2 * i] = u.c[i];
  return p;
}

// One pass of the symmetric iteration: D from the reflection zeros of N, then N from the
// transmission zeros of D. Returns |N(j)|.
long double symmetricPass(const ClassicalInputs& in, long double ratio, long double rho, bool spread, polyl& w,
                          polyl& work, poly2l& k) {
  // Works through references into k, so each pass starts from the numerator the last one left. On
  // return the denominator is still a polynomial in u = s^2, and settle has to convert it back
  // once the loop ends.
  const int n = in.filterOrder;
  polyl& num = k.numerator;
  polyl& den = k.denominator;
  highPassInto(num, rho, den);
  den = halved(den);
  rootl u;
  FindRootsScaledInto(den, u);
  if (spread) {
    // SpreadZeros moves the roots, so the denominator is rebuilt from them; otherwise it would
    // disagree with the parameters computed below from the same roots.
    const long double b = n == 5 ? 3.84L : n == 7 ? 6.8L : 12.0L;
    SpreadZeros(u, ZigZagSpread(b, ratio, in.relativeBandwidth()), true);
    den = PolylOfRoots(u);
  }
  for (int i = 1; i <= n - 1; i += 2) {
    const int j = (i + 1) / 2;
    // A transmission zero at frequency w0 is the root u = -w0^2, so x is w0^2: a zero at 2 gives x
    // = 4 and the parameter sqrt(3/4) = 0.866. The lower limit of 1 keeps the square root real.
    // Both parameters of a pair get the same value.
    const long double x = j <= u.count ? MaxLL(1.0L, AbsL(u.root[j].re)) : 1.0L;
    w.c[i] = w.c[i + 1] = SqrtL((x - 1.0L) / x);
  }
  // The limit of sqrt((x - 1)/x) for growing x, which stands for the odd order's zero at infinity.
  if (n % 2 == 1) w.c[n] = 1.0L;
  MapEvenPartToNumerator(w, work, num);
  return Abs(valueAt(num, complexJ));
}

// The zig-zag numerator of odd orders: the even/odd ratio of the poles mapped about
// -1, divided by s^2 - 1, composed back and times (B/2) s + 1 (s + 2/B in extended
// precision; the two differ by the constant that the conversion normalises away).
void zigZagNumerator(const ClassicalInputs& in, int n, ClassicalResult& r) {
  const long double b = in.relativeBandwidth();
  poly2l& k = r.function;
  k.design.filterOrder = n;
  k.design.filterOrderHi = 0;
  // Both branches take the same steps. The precise one also keeps its unrounded function and the
  // gain in the result, while k receives the numerator rounded to long double. With B = 0.2 its
  // last factor is 0.1 s + 1 and the other branch's is s + 10, ten times as much.
  if (ZigZagNeedsPrecise(n, b)) {
    poly2p p = ConvertPoly2lToPoly2p(k);
    const poly2p t = EvenOddRatioFromRootsPrecise(p, vectorp(-preciseInt[1]), preciseInt[0], preciseInt[1]);
    p.numerator = t.numerator;
    p.numerator = DividePolynomials(p.numerator, MakePolyp(preciseInt[1], preciseInt[0], -preciseInt[1])).numerator;
    p.numerator = ComposeEvenPartPrecise(p.numerator, preciseInt[0], preciseInt[1]);
    const precise gain(b);
    p.numerator *= MakePolyp(gain / preciseInt[2], preciseInt[1]);
    k.numerator = ToPolyl(p.numerator);
    r.preciseFunction = p;
    r.preciseGain = gain;
  } else {
    polyl minusOne;
    minusOne.degree = 1;
    minusOne.c[1] = -1.0L;
    const poly2l t = EvenOddRatioFromRoots(k, minusOne, 0.0L, 1.0L);
    const polyl m = DividePolynomials(t.numerator, polyl(1.0L, 0.0L, -1.0L)).numerator;
    k.numerator = ComposeEvenPart(m, 0.0L, 1.0L) * polyl(1.0L, 2.0L / b);
  }
}

void symmetricDesign(const ClassicalInputs& in, long double ratio, ClassicalResult& r) {
  const int n = in.filterOrder;
  const bool zigZagOdd = in.zigZag && n % 2 == 1;
  poly2l& k = r.function;
  polyl w;
  w.degree = n;
  w.c[n] = 1.0L;
  polyl work;
  // Handed to RunStopBandPasses to solve for a given rho. Each call starts again from the
  // Chebyshev polynomial, so its result does not depend on the rho tried before.
  auto settle = [&](long double rho) {
    MakeChebyshevPolynomial(n, k.numerator);
    Settling settling{1e-21L};
    while (settling.goOn()) settling.record(symmetricPass(in, ratio, rho, zigZagOdd && n > 3, w, work, k));
    k.denominator = doubled(k.denominator);
    return rho;
  };
  StopBandPassOptions options;
  options.rootsFromFunction = !in.zigZag;
  EvenOrderMapping mapping;
  RunStopBandPasses(in, ratio, options, settle, k, mapping);
  r.evenOrderMapConstant = mapping.mapConstant;
  if (mapping.shift) r.evenOrderShift = mapping.shift;
  if (in.stopBandByAtten) {
    r.stopBandRatio = mapping.mapConstant;
    r.stopBandFrequencyRatio = mapping.mapConstant;
  }
  // Comes after the passes because it derives the numerator from the finished function, replacing
  // the settled one.
  if (n % 2 == 1 && in.zigZag) zigZagNumerator(in, n, r);
  if (n % 2 == 0 && in.zigZag && ZigZagNeedsPrecise(n, in.relativeBandwidth())) {
    r.preciseGain = precise(in.relativeBandwidth());
  }
}

void asymmetricDesign(const ClassicalInputs& in, long double ratio, ClassicalResult& r) {
  AsymmetricStart a = StartAsymmetricIteration(in, ratio, r);
  poly2l& k = r.function;
  Settling settling{1e-19L};
  rootl transmission;
  // Each pass derives the denominator from the numerator, places the parameters from its zeros and
  // rebuilds the numerator. The numerator's magnitude at the lower edge a.lo shows when this has
  // settled.
  while (settling.goOn()) {
    double scale = k.design.frequencyScale;
    k.denominator = MapAsymmetricZeros(k.numerator, a.relativeBandwidth, in.filterOrderHi,
                                       static_cast<double>(ratio), static_cast<double>(ratio), scale, transmission);
    k.design.frequencyScale = scale;
    PlaceAsymmetricParameters(a.w, transmission, a.lo, a.x);
    BuildAsymmetricNumerator(a.w, a.x, k);
    settling.record(Abs(valueAt(k.numerator, complexl(0.0L, a.lo))));
  }
  // Scales the function to magnitude 1 at the lower edge; a magnitude of 0 there is left
  // undivided.
  const long double edge = Abs(k.valueAt(complexl(0.0L, a.lo)));
  if (edge != 0.0L) k.numerator /= edge;
  // The Chebyshev I start wrote its own edge; this path leaves the ratio itself.
  r.evenOrderMapConstant = ratio;
}

}  // namespace

bool EllipticRatioFromAttenuation(int n, long double rp, long double a, long double& ratio, bool forceRoots) {
  const long double ep = Pow10L(rp / 10.0L) - 1.0L;
  const long double es = Pow10L(a / 10.0L) - 1.0L;
  // For n = 3, a ripple of 0.1 dB and 40 dB, ep is 0.0233 and es 9999, so q is about 0.00526. The
  // series adds almost nothing at that size: x is about 0.00526, t 0.0105, u 0.979, and the ratio
  // comes to about 3.52.
  const long double q = SignedPowLL(ep / (16.0L * es), 1.0L / static_cast<long double>(n));
  long double x = 1.0L;
  int iterations = 0;
  bool failed = forceRoots;
  while (!failed && iterations < 50) {
    const long double x4 = x * x * x * x;
    const long double f = x + 2.0L * x4 * x + 15.0L * x4 * x4 * x + 150.0L * x4 * x4 * x4 * x - q;
    // For positive x the series rises and is convex, so Newton's steps from 1 approach the root
    // from above and a one-sided test is enough. If q is too large for a root below 1, this ends
    // at x = 1, which the range check rejects.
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
    // The same equation as a polynomial in x, with -q as its constant term.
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
  // Inverts q0 = (1 - u)/(2 (1 + u)), where u is the square root of k'. The fourth power of u is
  // therefore k'^2, and the ratio is 1/k.
  const long double u = (1.0L - t) / (1.0L + t);
  const long double u2 = u * u;
  ratio = 1.0L / SqrtL(1.0L - u2 * u2);
  return true;
}

poly2p ConvertPoly2lToPoly2p(poly2l h) {
  poly2p p(h);
  // The two name arrays may differ in size, so the shorter length is copied and the end set
  // explicitly.
  std::memcpy(p.name, h.name, sizeof p.name < sizeof h.name ? sizeof p.name : sizeof h.name);
  p.name[sizeof p.name - 1] = '\0';
  return p;
}

ClassicalResult EllipticPrototypeFunction(const ClassicalInputs& in, const param& design) {
  ClassicalResult r = StartClassicalResult(in);
  long double ratio = in.stopBandRatio;
  if (ratio <= 1.0L) {
    ratio = 1.2L;
    r.stopBandRatio = ratio;
  }
  // Stands only if the ripple is refused below; both design paths write their own value.
  r.evenOrderMapConstant = -ratio * ratio;
  if (in.passBandRipple == 0.0L) {
    r.refuse("Passband Ripple Cannot be Zero");
    return r;
  }
  r.stopBandRatioSolved = false;
  r.function.design = design;
  const int n = in.filterOrder;
  // During a search, or for an odd zig-zag order, the ratio handed in is used as it is. If the
  // closed form finds no solution, that ratio also remains.
  if (in.stopBandByAtten && !in.stopBandSearchActive && !(in.zigZag && n % 2 == 1)) {
    long double a = AbsL(static_cast<long double>(in.stopBandAtten));
    if (in.diplexerClass || (n % 2 == 0 && !(in.evenOrderModification && in.evenPass))) a += AbsL(in.passBandRipple);
    long double solved = ratio;
    if (EllipticRatioFromAttenuation(n, AbsL(in.passBandRipple), a, solved)) {
      ratio = solved;
      r.stopBandRatioSolved = true;
      r.stopBandRatio = r.solvedRatio = r.stopBandFrequencyRatio = ratio;
    }
  }
  if (in.filterOrderHi == 0) {
    symmetricDesign(in, ratio, r);
  } else {
    asymmetricDesign(in, ratio, r);
  }
  r.function.valid = 1;
  return r;
}

void BuildEllipticPrototype(const DesignControlState& controls) {
  BuildEllipticPrototype(controls, GeneratorPair{sourceResistance, loadResistance});
}

void BuildEllipticPrototype(const DesignControlState& controls, const GeneratorPair& pair) {
  // The design record is taken with the ratio already brought into range, as the function
  // brings it.
  if (stopBandRatio <= 1.0L) stopBandRatio = 1.2L;
  param design = classicalProto.design;
  CaptureDesignParam(design, pair.load);
  WriteClassicalResult(EllipticPrototypeFunction(CurrentClassicalInputs(controls), design));
}
