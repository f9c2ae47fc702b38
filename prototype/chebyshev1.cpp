#include "prototype/chebyshev1.h"

#include <string>

#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/asymmetric.h"
#include "prototype/butterworth.h"
#include "prototype/chebyshev.h"
#include "prototype/evenorder.h"
#include "prototype/objects.h"

namespace {

void failWith(const std::string& line1, const std::string& line2 = std::string()) {
  if (line2.empty()) {
    morvane::ShowNotice("ERROR!", line1);
  } else {
    morvane::ShowNotice("ERROR!", line1, line2);
  }
  classicalProto.valid = 0;
}

// The zero list in ascending order of the signed ratios, from index 1.
polyl sortedZeros() {
  polyl w = stopBandZeroRatios;
  w.degree = stopBandZeroCount;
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

void symmetricPass(const polyl& w) {
  const int n = filterOrder;
  const int used = MinInt(stopBandZeroCount, n / 2);
  polyl& num = classicalProto.numerator;
  polyl& den = classicalProto.denominator;
  den = polyl(1.0L);
  if (stopBandZeroCount > 0) {
    polyl parameters;
    parameters.degree = n;
    for (int i = 1; i <= n; ++i) parameters.c[i] = 1.0L;
    for (int k = 1; k <= used; ++k) {
      const long double z = w.c[k];
      const long double v = z > 0.0L ? SqrtL(z * z - 1.0L) / z : -SqrtL(z * z + 1.0L) / z;
      parameters.c[2 * k - 1] = v;
      parameters.c[2 * k] = v;
      den *= polyl(1.0L, 0.0L, z < 0.0L ? -z * z : z * z);
    }
    polyl work;
    MapEvenPartToNumerator(parameters, work, num);
    return;
  }
  MakeChebyshevPolynomial(n, num);
  if (!standardCutOff) {
    const long double a = SqrtL(Pow10L(AbsL(static_cast<long double>(passBandAtten)) / 10.0L) - 1.0L);
    const long double w0 = Cosh(Acosh(complexl(a / rippleFactor, 0.0L)) / static_cast<long double>(n)).re;
    cutOffScale = w0;
    classicalProto.scaleFrequency(w0);
    const long double v = Abs(classicalProto.valueAt(complexJ));
    if (v != 0.0L) num /= v;
    rippleFactor = a;
  }
}

void symmetricDesign() {
  polyl w = sortedZeros();
  const polyl target = w;
  const bool modify = evenOrderModification && !diplexer1Class && !diplexer2Class;
  const long double mapConstant = evenOrderMapConstant;
  for (int pass = 1; pass <= chebyshevEvenOrderPassLimit; ++pass) {
    evenOrderMapConstant = mapConstant;
    symmetricPass(w);
    if (!modify) return;
    rootl mapped;
    evenOrderPassBandTransform(classicalProto, mapped);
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
    const int compared = MinInt(lifted.degree, target.degree);
    long double e = 0.0L;
    for (int i = 1; i <= compared; ++i) e += AbsL(lifted.c[i] - target.c[i]);
    if (e <= 1e-10L) return;
    for (int k = 1; k <= compared; ++k) w.c[k] -= lifted.c[k] - target.c[k];
  }
}

bool asymmetricZeroCountsFit() {
  const int n = filterOrder;
  const int h = filterOrderHi;
  int lo = 0;
  int hi = 0;
  for (int k = 1; k <= stopBandZeroCount; ++k) {
    const long double z = AbsL(stopBandZeroRatios.c[k]);
    if (z < 1.0L) lo += 2;
    if (z > 1.0L) hi += 2;
  }
  if ((lo > h && !highPassClass) || (lo > n && highPassClass)) {
    failWith("Number of Zeros Less Than Center Frequency", "Cannot Exceed Half the High Order.");
    return false;
  }
  if ((hi > n && !highPassClass) || (hi > h && highPassClass)) {
    failWith("Number of Zeros Greater Than Center Frequency", "Cannot Exceed Half the Low Order.");
    return false;
  }
  return true;
}

bool asymmetricDesign() {
  const int n = filterOrder;
  const int h = filterOrderHi;
  const int c = stopBandZeroCount;
  const bool ownZeros = filterType == 3;
  if (c > 0 && ownZeros && !asymmetricZeroCountsFit()) return false;
  const int t = n + h;
  const long double r = static_cast<long double>(upperBandEdge) / static_cast<long double>(lowerBandEdge);
  polyl parameters;
  parameters.degree = t;
  for (int i = 1; i <= t; ++i) parameters.c[i] = i <= n ? 1.0L : r;
  const bool exchanged = bandPassClass && highPassClass;
  if (ownZeros) {
    int bottom = 1;
    int top = t - 1;
    const long double lowerEdge = static_cast<long double>(lowerBandEdge) / static_cast<long double>(passBandFrequency);
    for (int k = 1; k <= c; ++k) {
      const long double z = stopBandZeroRatios.c[k];
      long double x = AbsL(z);
      if (exchanged && z != 0.0L) x = 1.0L / x;
      x /= lowerEdge;
      const long double q = SqrtL(AbsL((x * x - r * r) / (1.0L - x * x)));
      if (q < 1.0L && bottom + 1 <= t) {
        parameters.c[bottom] = parameters.c[bottom + 1] = q;
        bottom += 2;
      } else if (q > r && top >= 1) {
        parameters.c[top] = parameters.c[top + 1] = q;
        top -= 2;
      }
    }
  }
  polyl& num = classicalProto.numerator;
  polyl& den = classicalProto.denominator;
  den = polyl::monomial(1.0L, h);
  if (t % 2 == 1 && parameters.degree < polyl::capacity) parameters.c[++parameters.degree] = -SqrtL(r);
  if (c > 0) PlaceStopBandZeroFactors(den, MinInt(c, t / 2), true, exchanged);
  BuildAsymmetricNumerator(parameters, r, classicalProto);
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
    if (real.count > 0) {
      num = DividePolynomials(num, PolylOfRoots(real)).numerator;
      num *= polyl(1.0L, SqrtL(AbsL(product)));
    }
  }
  double scale = classicalProto.design.frequencyScale;
  rootl scratch;
  MapAsymmetricZeros(num, r, h, 1.0, 1.0, scale, scratch);
  classicalProto.design.frequencyScale = scale;
  const long double v = Abs(classicalProto.valueAt(
      complexl(0.0L, static_cast<long double>(upperBandEdge) / static_cast<long double>(passBandFrequency))));
  if (v != 0.0L) num /= v;
  return true;
}

}  // namespace

void BuildChebyshevIPrototype() {
  evenOrderMapConstant = -stopBandRatio * stopBandRatio;
  if (passBandRipple == 0.0L) {
    failWith("Passband Ripple Cannot be Zero");
    return;
  }
  if (filterOrder < 1) {
    failWith("Chebyshev Type I Filter Minimum Order Is 1.");
    return;
  }
  if (filterOrderHi == 0) {
    symmetricDesign();
  } else if (!asymmetricDesign()) {
    return;
  }
  classicalProto.valid = 1;
}
