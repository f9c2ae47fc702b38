/*
 * Designs an equal-ripple K in one of two ways, chosen by whether filterOrderHi is 0. The
 * symmetric way builds numerator and denominator directly and, under the even-order modification,
 * repeats the build with corrected zeros until the mapped zeros land where asked. The asymmetric
 * way turns orders, band edges and zeros into a parameter list, has the numerator built from it
 * and scales K at the upper edge. Both fill the same ClassicalResult, and a refusal ends the build
 * before K is marked valid.
 */
#include "prototype/chebyshev1.h"

#include "app/filtertype.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/asymmetric.h"
#include "prototype/butterworth.h"
#include "prototype/chebyshev.h"
#include "prototype/evenorder.h"

namespace {

// The zero list in ascending order of the signed ratios, from index 1.
polyl sortedZeros(const ClassicalInputs& in) {
  polyl w = in.stopBandZeroRatios;
  w.degree = in.stopBandZeroCount;
  // Negative ratios sort to the front, so they are the first to use up the n / 2 places
  // symmetricPass has.
  for (int i = 1; i < w.degree; ++i) {
    for (int j = i + 1; j <= w.degree; ++j) {
      if (w.c[i] > w.c[j]) {
        const long double t = w.c[i];
        w.c[i] = w.c[j];
        w.c[j] = t;
      }
    }
  }
  return w;
}

// One pass of the symmetric design: K into r.function, with the ripple factor and the
// cut-off scale of a cut-off other than the ripple.
void symmetricPass(const ClassicalInputs& in, const polyl& w, ClassicalResult& r) {
  const int n = in.filterOrder;
  const int used = MinInt(in.stopBandZeroCount, n / 2);
  poly2l& k = r.function;
  polyl& num = k.numerator;
  polyl& den = k.denominator;
  den = polyl(1.0L);
  if (in.stopBandZeroCount > 0) {
    polyl parameters;
    parameters.degree = n;
    for (int i = 1; i <= n; ++i) parameters.c[i] = 1.0L;
    for (int j = 1; j <= used; ++j) {
      // A positive ratio is a zero pair at +-jz, a negative one a real pair at +-|z|. z = 2 gives
      // v = sqrt(3)/2 = 0.866 and the factor s^2 + 4; z = -2 gives v = sqrt(5)/2 = 1.118 and s^2 -
      // 4. A pair fills two parameter places, and the places left over keep their 1.
      const long double z = w.c[j];
      const long double v = z > 0.0L ? SqrtL(z * z - 1.0L) / z : -SqrtL(z * z + 1.0L) / z;
      parameters.c[2 * j - 1] = v;
      parameters.c[2 * j] = v;
      den *= polyl(1.0L, 0.0L, z < 0.0L ? -z * z : z * z);
    }
    polyl work;
    MapEvenPartToNumerator(parameters, work, num);
    return;
  }
  MakeChebyshevPolynomial(n, num);
  if (!in.standardCutOff) {
    // a is the ripple factor that gives the cut-off attenuation at w = 1, and w0 is the point
    // where epsilon T_n(w0) = a. With a = 1, epsilon = 0.5 and n = 2, T_2(w0) = 2 gives w0 =
    // sqrt(1.5) = 1.225. Complex arithmetic covers a / epsilon below 1, where the inverse cosh is
    // imaginary.
    const long double a = SqrtL(Pow10L(AbsL(static_cast<long double>(in.passBandAtten)) / 10.0L) - 1.0L);
    const long double epsilon = r.rippleFactor.value_or(in.rippleFactor);
    const long double w0 = Cosh(Acosh(complexl(a / epsilon, 0.0L)) / static_cast<long double>(n)).re;
    r.cutOffScale = w0;
    k.scaleFrequency(w0);
    // K goes back to magnitude 1 at w = 1 after the rescaling; only with that does a become the
    // matching ripple factor.
    const long double v = Abs(k.valueAt(complexJ));
    if (v != 0.0L) num /= v;
    r.rippleFactor = a;
  }
}

void symmetricDesign(const ClassicalInputs& in, ClassicalResult& r) {
  polyl w = sortedZeros(in);
  // target keeps the places asked for, while w drifts away from them as the passes correct it.
  const polyl target = w;
  const bool modify = in.evenOrderModification && !in.diplexerClass;
  EvenOrderMapping mapping;
  mapping.mapConstant = *r.evenOrderMapConstant;
  const long double mapConstant = mapping.mapConstant;
  for (int pass = 1; pass <= chebyshevEvenOrderPassLimit; ++pass) {
    // The transform leaves its own constant in mapping, so each pass starts again from the first
    // one, with K rebuilt from w.
    mapping.mapConstant = mapConstant;
    symmetricPass(in, w, r);
    if (!modify) break;
    rootl mapped;
    evenOrderPassBandTransform(r.function, mapped, mapping);
    // The mapped transmission zeros on the positive imaginary axis, ascending.
    polyl lifted;
    for (int i = 1; i <= mapped.count; ++i) {
      if (mapped.root[i].im > 0.0L && lifted.degree < polyl::capacity) lifted.c[++lifted.degree] = mapped.root[i].im;
    }
    for (int i = 1; i < lifted.degree; ++i) {
      for (int j = i + 1; j <= lifted.degree; ++j) {
        if (lifted.c[i] > lifted.c[j]) {
          const long double t = lifted.c[i];
          lifted.c[i] = lifted.c[j];
          lifted.c[j] = t;
        }
      }
    }
    // Without entered zeros compared is 0, so e stays 0 and the first pass is also the last.
    const int compared = MinInt(lifted.degree, target.degree);
    long double e = 0.0L;
    for (int i = 1; i <= compared; ++i) e += AbsL(lifted.c[i] - target.c[i]);
    if (e <= 1e-10L) break;
    // Shifts each design zero by its miss: 2.00 wanted and 1.95 reached raises w by 0.05 for the
    // next pass.
    for (int j = 1; j <= compared; ++j) w.c[j] -= lifted.c[j] - target.c[j];
  }
  r.evenOrderMapConstant = mapping.mapConstant;
  if (mapping.shift) r.evenOrderShift = mapping.shift;
}

bool asymmetricZeroCountsFit(const ClassicalInputs& in, ClassicalResult& r) {
  const int n = in.filterOrder;
  const int h = in.filterOrderHi;
  int lo = 0;
  int hi = 0;
  // Each ratio takes two places, and one of exactly 1 counts on neither side. With h = 3 and
  // orders not exchanged, two zeros below the centre make lo = 4 and are refused.
  for (int j = 1; j <= in.stopBandZeroCount; ++j) {
    const long double z = AbsL(in.stopBandZeroRatios.c[j]);
    if (z < 1.0L) lo += 2;
    if (z > 1.0L) hi += 2;
  }
  if ((lo > h && !in.highPassClass) || (lo > n && in.highPassClass)) {
    r.refuse("Number of Zeros Less Than Center Frequency", "Cannot Exceed Half the High Order.");
    return false;
  }
  if ((hi > n && !in.highPassClass) || (hi > h && in.highPassClass)) {
    r.refuse("Number of Zeros Greater Than Center Frequency", "Cannot Exceed Half the Low Order.");
    return false;
  }
  return true;
}

bool asymmetricDesign(const ClassicalInputs& in, ClassicalResult& r) {
  const int n = in.filterOrder;
  const int h = in.filterOrderHi;
  const int c = in.stopBandZeroCount;
  const bool ownZeros = in.filterType == filterTypeCode(FilterType::ChebyshevI);
  if (c > 0 && ownZeros && !asymmetricZeroCountsFit(in, r)) return false;
  const int t = n + h;
  const long double x = static_cast<long double>(in.upperBandEdge) / static_cast<long double>(in.lowerBandEdge);
  polyl parameters;
  parameters.degree = t;
  for (int i = 1; i <= t; ++i) parameters.c[i] = i <= n ? 1.0L : x;
  const bool exchanged = in.bandPassClass && in.highPassClass;
  if (ownZeros) {
    int bottom = 1;
    int top = t - 1;
    const long double lowerEdge =
        static_cast<long double>(in.lowerBandEdge) / static_cast<long double>(in.passBandFrequency);
    for (int j = 1; j <= c; ++j) {
      const long double z = in.stopBandZeroRatios.c[j];
      long double v = AbsL(z);
      if (exchanged && z != 0.0L) v = 1.0L / v;
      v /= lowerEdge;
      // v is the zero's frequency over the lower edge, x the same for the upper edge. With x = 2,
      // a zero above the band at v = 3 gives q = sqrt(5/8) = 0.79, and one below it at v = 0.5
      // gives q = sqrt(5) = 2.24. The first kind replaces a pair of 1s from the bottom, the second
      // a pair of x from the top; a q from 1 to x is not placed.
      const long double q = SqrtL(AbsL((v * v - x * x) / (1.0L - v * v)));
      if (q < 1.0L && bottom + 1 <= t) {
        parameters.c[bottom] = parameters.c[bottom + 1] = q;
        bottom += 2;
      } else if (q > x && top >= 1) {
        parameters.c[top] = parameters.c[top + 1] = q;
        top -= 2;
      }
    }
  }
  poly2l& k = r.function;
  polyl& num = k.numerator;
  polyl& den = k.denominator;
  den = polyl::monomial(1.0L, h);
  // Brings an odd number of parameters to an even one; the merging of real roots below belongs to
  // this case.
  if (t % 2 == 1 && parameters.degree < polyl::capacity) parameters.c[++parameters.degree] = -SqrtL(x);
  if (c > 0) PlaceStopBandZeroFactors(den, in.stopBandZeroRatios, MinInt(c, t / 2), true, exchanged, in.highPassClass);
  BuildAsymmetricNumerator(parameters, x, k);
  if (t % 2 == 1) {
    // The real reflection roots merge into one factor s + sqrt|prod|.
    const rootl roots(num);
    rootl real;
    long double product = 1.0L;
    for (int i = 1; i <= roots.count; ++i) {
      if (roots.root[i].im == 0.0L && roots.root[i].re != 0.0L && real.count < rootl::capacity) {
        real.root[++real.count] = roots.root[i];
        product *= roots.root[i].re;
      }
    }
    // Real roots -4 and -9 have the product 36 and give way to the one factor s + 6. Roots at 0
    // are not collected and stay in num.
    if (real.count > 0) {
      num = DividePolynomials(num, PolylOfRoots(real)).numerator;
      num *= polyl(1.0L, SqrtL(AbsL(product)));
    }
  }
  double scale = k.design.frequencyScale;
  rootl scratch;
  MapAsymmetricZeros(num, x, h, 1.0, 1.0, scale, scratch);
  k.design.frequencyScale = scale;
  const long double v = Abs(k.valueAt(complexl(
      0.0L, static_cast<long double>(in.upperBandEdge) / static_cast<long double>(in.passBandFrequency))));
  // Has to follow the mapping, which changes num: it makes |K| = 1 at the upper band edge.
  if (v != 0.0L) num /= v;
  return true;
}

}  // namespace

ClassicalResult ChebyshevIPrototypeFunction(const ClassicalInputs& in) {
  ClassicalResult r = StartClassicalResult(in);
  // Set before the checks, so that a refused build hands it back too and symmetricDesign can
  // dereference it.
  r.evenOrderMapConstant = -in.stopBandRatio * in.stopBandRatio;
  if (in.passBandRipple == 0.0L) {
    r.refuse("Passband Ripple Cannot be Zero");
    return r;
  }
  if (in.filterOrder < 1) {
    r.refuse("Chebyshev Type I Filter Minimum Order Is 1.");
    return r;
  }
  if (in.filterOrderHi == 0) {
    symmetricDesign(in, r);
  } else if (!asymmetricDesign(in, r)) {
    return r;
  }
  r.function.valid = 1;
  return r;
}

void BuildChebyshevIPrototype() { WriteClassicalResult(ChebyshevIPrototypeFunction(CurrentClassicalInputs())); }
