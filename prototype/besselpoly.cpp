/*
 * Generates Bessel denominators by a three-term recurrence and Gaussian ones by factoring a
 * truncated power series, then brings both to a common frequency normalisation.
 */
#include "prototype/besselpoly.h"

#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/halfplane.h"
#include "prototype/polyi.h"

namespace {

polyl frequencyNormalised(polyl p) {
  long double w = 1.0L;
  normalizeFrequency(p, w);
  return p;
}

}  // namespace

polyl MakeBesselPolynomial(int n) {
  if (n <= 0) return polyl(1.0L);
  if (n == 1) return polyl(1.0L, 1.0L);
  // theta_2 = 3 + 3s + s^2 with s replaced by sqrt(3) s and divided by 3.
  if (n == 2) return polyl(1.0L, SqrtL(3.0L), 1.0L);
  // theta_k = (2k - 1) theta_(k-1) + s^2 theta_(k-2), exact in integers through order 10
  // (theta_11's largest coefficient, 13749310575, would not fit 32 bits), then in
  // extended reals.
  polyi a;
  a.c[0] = 1;
  polyi b;
  b.degree = 1;
  b.c[0] = 1;
  b.c[1] = 1;
  constexpr int integerOrders = 10;
  for (int k = 2; k <= n && k <= integerOrders; ++k) {
    // Shifting by 2 multiplies by s^2; k = 2 gives s^2 + 3(1 + s).
    polyi next = a;
    next <<= 2;
    polyi t = b;
    t *= 2 * k - 1;
    next += t;
    if (k == n) return frequencyNormalised(ToPolyl(next));
    a = b;
    b = next;
  }
  // For n above 10 the integer loop leaves orders 9 and 10 in a and b, from which the recurrence
  // continues.
  polyl pa = ToPolyl(a);
  polyl pb = ToPolyl(b);
  for (int k = integerOrders + 1; k <= n; ++k) {
    polyl next = (pa << 2) + static_cast<long double>(2 * k - 1) * pb;
    if (k == n) return frequencyNormalised(next);
    pa = pb;
    pb = next;
  }
  return polyl(1.0L);
}

polyl MakeGaussianPolynomial(int n) {
  if (n <= 0) return polyl(1.0L);
  if (n == 1) return polyl(1.0L, 1.0L);
  polyl series;
  series.degree = 2 * n;
  series.c[0] = 1.0L;
  long double f = 1.0L;
  for (int i = 1; i <= n; ++i) {
    // f is (-1)^i i!, so the series runs 1 - s^2 + s^4/2 - ... On s = jw every term is positive,
    // hence no root lies on the imaginary axis and the roots split evenly between the half-planes.
    f *= -static_cast<long double>(i);
    series.c[2 * i] = 1.0L / f;
  }
  return frequencyNormalised(ExtractHurwitzFactor(series));
}
