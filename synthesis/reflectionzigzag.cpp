/*
 * Moves one reflection zero of a band pass, both in the numerator of reflectionFunction and in one
 * section of reflectionCascade. A scan collects the real zeros and the leftmost zero;
 * TreatNumerator changes the numerator from it and records a reference zero, which TreatSections
 * then looks for in the cascade. The scan comes from Extended or Multi, which share the same
 * templates and so follow the same rules at two precisions. Multi reads the low pass in
 * reflectionWork, so that global may be overwritten only afterwards.
 */
#include "synthesis/reflectionzigzag.h"

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/polyp.h"
#include "poly/rootp.h"
#include "prototype/stopbandtools.h"

namespace {

long double Magnitude(long double x) { return AbsL(x); }
precise Magnitude(const precise& x) { return Abs(x); }
long double Root(long double x) { return SqrtL(x); }
precise Root(const precise& x) { return Sqrt(x); }

// What the scan of the numerator's zeros found. best: the zero with the most negative
// real part; v: the reference zero of the section treatment.
template <typename T>
struct Scan {
  // Set once a real zero off the origin has been seen. Until then maxReal and minReal hold their
  // starting values and nearest() has no meaning.
  bool found = false;
  T maxReal = T(-1e300L);
  T minReal = T(1e300L);
  T bestRe = T(0.0L);
  T bestIm = T(0.0L);
  T v = T(0.0L);

  // The real zero of smaller magnitude.
  T nearest() const { return Magnitude(minReal) >= Magnitude(maxReal) ? maxReal : minReal; }
  T bestMagnitude() const { return Root(bestRe * bestRe + bestIm * bestIm); }
};

// A zero at the origin does not count as a real one. As bestRe starts at 0 and the comparison is
// strict, zeros on the imaginary axis or to its right never become the best zero.
template <typename T, typename Roots>
void ScanZeros(const Roots& z, Scan<T>& s) {
  for (int i = 1; i <= z.count; ++i) {
    const T re = z.root[i].re, im = z.root[i].im;
    if (im == T(0.0L) && !(re == T(0.0L))) {
      s.found = true;
      if (re > s.maxReal) s.maxReal = re;
      if (re < s.minReal) s.minReal = re;
    }
    if (re < s.bestRe) {
      s.bestRe = re;
      s.bestIm = im;
    }
  }
}

// Steps 3 and 4 on the numerator: the mirrored zero or the real pair, then the sign and,
// with equal terminations, the even numerator.
template <typename T, typename Poly>
void TreatNumerator(Poly& num, Scan<T>& s, bool equalTerminations) {
  bool signRules = true;
  // A positive product means that the real zeros lie on one side. With zeros -0.5 and -2, v is
  // -0.5: dividing by s + 0.5 and multiplying by 0.5 - s moves that zero to +0.5 and keeps the
  // magnitude on the imaginary axis.
  if (s.found && s.maxReal * s.minReal > T(0.0L)) {
    s.v = s.nearest();
    num = DividePolynomials(num, Poly(T(1.0L), -s.v)).numerator;
    num *= Poly(T(-1.0L), -s.v);
  } else if (s.found) {
    // Real zeros already stand on both sides, so the numerator is left as it is, sign and odd
    // terms included.
    s.v = T(0.0L);
    signRules = false;
  } else if (Magnitude(s.bestIm) < T(0.1L)) {
    // For the pair -0.04 +- 0.03j, m is 0.05: s^2 + 0.08 s + 0.0025 gives way to s^2 - 0.0025,
    // with zeros at +-0.05.
    const T m = s.bestMagnitude();
    num = DividePolynomials(num, Poly(T(1.0L), T(-2.0L) * s.bestRe, m * m)).numerator;
    num *= Poly(T(1.0L), T(0.0L), -(m * m));
    s.v = -m;
  } else {
    s.v = T(0.0L);
  }
  if (!signRules) return;
  if (num.c[0] < T(0.0L)) num.negate();
  if (equalTerminations)
    for (int i = 1; i <= num.degree; i += 2) num.c[i] = T(0.0L);
}

// Step 6: the section whose numerator holds the reference zero takes the same change.
void TreatSections(const Scan<long double>& s) {
  polyml& set = reflectionCascade;
  auto near = [&](const complexl& z) { return z.im == 0.0L && AbsL(z.re - s.v) < 0.005L; };
  int taken = 0;
  bool anyQuadratic = false;
  for (int i = 1; i <= set.count && taken == 0; ++i) {
    const polysl& n = set.section[i].numerator;
    if (n.degree != 2) continue;
    anyQuadratic = true;
    if (near(rootl(n).root[1])) taken = i;
  }
  if (!anyQuadratic) {
    // Fourth-degree numerators are searched only when the cascade has no second-degree one.
    for (int i = 1; i <= set.count && taken == 0; ++i) {
      const polysl& n = set.section[i].numerator;
      if (n.degree != 4) continue;
      const rootl z(n);
      for (int k = 1; k <= z.count; ++k)
        if (near(z.root[k])) taken = i;
    }
  }
  if (taken == 0) return;
  polysl& n = set.section[taken].numerator;
  if (s.found) {
    const long double w = s.nearest();
    n = DividePolynomials(n, polysl(1.0L, -w)).numerator;
    n *= polysl(-1.0L, -w);
  } else if (AbsL(s.bestIm) < 0.1L) {
    const long double m = s.bestMagnitude();
    n = DividePolynomials(n, polysl(1.0L, -2.0L * s.bestRe, m * m)).numerator;
    n *= polysl(1.0L, 0.0L, -(m * m));
  }
  // The value at the origin is that of the whole cascade, so negating this one section corrects
  // the sign of the product.
  if (set.valueAt(complexZero).re < 0.0L) n.negate();
}

Scan<long double> Extended(bool equalTerminations) {
  Scan<long double> s;
  ScanZeros(rootl(reflectionFunction.numerator), s);
  TreatNumerator(reflectionFunction.numerator, s, equalTerminations);
  return s;
}

Scan<long double> Multi(bool fromCharacteristic, bool equalTerminations) {
  const precise b = precise(passBandWidth) / precise(passBandFrequency);
  poly2p& work = preciseProto;
  work.design = reflectionFunction.design;
  work.denominator = reflectionWork.denominator;
  Scan<precise> s;
  if (fromCharacteristic) {
    work.numerator.normalize();
    s.maxReal = s.minReal = s.bestRe = precise(-1.0L);
  } else {
    work.numerator = reflectionWork.numerator;
    work.numerator.normalize();
    // Each low-pass zero p gives the band-pass zeros (b p +- sqrt((b p)^2 - 4)) / 2.
    const rootp low(work.numerator);
    rootp z;
    z.count = 0;
    const complexp four(precise(4.0L));
    const precise halfP(0.5L);
    for (int i = 1; i <= low.count && z.count + 2 <= rootp::capacity; ++i) {
      // With p = -1 and b = 2.5, b p is -2.5 and the square root 1.5, which gives the zeros -0.5
      // and -2; their product is 1.
      const complexp bp = low.root[i] * b;
      const complexp root = Sqrt(bp * bp - four);
      z.root[++z.count] = (bp + root) * halfP;
      z.root[++z.count] = (bp - root) * halfP;
    }
    ScanZeros(z, s);
  }
  // The transform replaces the low-pass numerator, so the low-pass zeros have to be found before
  // it.
  work.bandPass(b);
  TreatNumerator(work.numerator, s, equalTerminations);
  reflectionFunction = ToPoly2l(work);
  Scan<long double> e;
  e.found = s.found;
  e.maxReal = ToLongDouble(s.maxReal);
  e.minReal = ToLongDouble(s.minReal);
  e.bestRe = ToLongDouble(s.bestRe);
  e.bestIm = ToLongDouble(s.bestIm);
  e.v = ToLongDouble(s.v);
  return e;
}

}  // namespace

void ApplyZigZag(bool fromCharacteristic, ZigZagPrecision precision) {
  ApplyZigZag(fromCharacteristic, sourceResistance == loadResistance, precision);
}

void ApplyZigZag(bool fromCharacteristic, bool equalTerminations, ZigZagPrecision precision) {
  const int n = filterOrder;
  if (n % 2 == 0) {
    if (equalTerminations)
      for (int i = 1; i <= reflectionFunction.numerator.degree; i += 2) reflectionFunction.numerator.c[i] = 0.0L;
    reflectionWork = reflectionFunction;
    return;
  }
  const long double b = passBandWidth / passBandFrequency;
  const bool multi = precision == ZigZagPrecision::multi ||
                     (precision == ZigZagPrecision::automatic && ZigZagNeedsPrecise(n, b));
  const Scan<long double> s = multi ? Multi(fromCharacteristic, equalTerminations) : Extended(equalTerminations);
  // This copy must follow Multi, which still needs the low-pass numerator and denominator held
  // here.
  reflectionWork = reflectionFunction;
  TreatSections(s);
}
