/*
 * Computes the polynomials behind the Chebyshev-type designs. The Chebyshev recurrence runs in
 * polyi and turns to long double only at its last step, while the equiripple numerator expands a
 * product of factors and regroups its even powers. The mirrorProduct overloads share one template
 * and overwrite their argument.
 */
#include "prototype/chebyshev.h"

#include <cstdint>

#include "numeric/capacity.h"
#include "prototype/polyi.h"

void MakeChebyshevPolynomial(int n, polyl& out) {
  if (n < 0) return;
  if (n == 0) {
    out.clear();
    out.c[0] = 1.0L;
    return;
  }
  if (n == 1) {
    out = polyl(1.0L, 0.0L);
    return;
  }
  if (n == 2) {
    out = polyl(2.0L, 0.0L, 1.0L);
    return;
  }
  polyi a;
  a.degree = 1;
  a.c[1] = 1;
  polyi b;
  b.degree = 2;
  b.c[0] = 1;
  b.c[2] = 2;
  for (int i = 3; i <= n; ++i) {
    // C_i = 2s C_(i-1) + C_(i-2): the doubling supplies the 2, the shift the s. For i = 3 this is
    // 2s(2s^2 + 1) + s = 4s^3 + 3s.
    polyi next = b;
    next *= 2;
    next <<= 1;
    next += a;
    if (i == n) {
      for (int k = 0; k <= n && k <= polyl::capacity; ++k) out.c[k] = static_cast<long double>(next.c[k]);
      out.degree = n < polyl::capacity ? n : polyl::capacity;
      return;
    }
    a = b;
    b = next;
  }
}

polyl ChebyshevPolynomial(int n) {
  polyl out;
  MakeChebyshevPolynomial(n, out);
  return out;
}

void MapEvenPartToNumerator(const polyl& w, polyl& t, polyl& out) {
  constexpr int longest = 44;
  const int n = w.degree;
  if (!morvane::withinCapacity(n, longest, "equiripple numerator list")) return;
  ProductOfSumFactors(w, t);
  out.clear();
  out.degree = n;
  // Coefficient n - 2m is the sum over even j >= 2m of t_j binomial(j/2, m); the binomial
  // weights are exact integers (at most binomial(22, 11) here).
  std::int64_t binomial[longest / 2 + 2][longest / 2 + 2] = {};
  for (int r = 0; r <= longest / 2 + 1; ++r) {
    binomial[r][0] = 1;
    for (int m = 1; m <= r; ++m) binomial[r][m] = binomial[r - 1][m - 1] + (m <= r - 1 ? binomial[r - 1][m] : 0);
  }
  // Values 1, 1 give t = s^2 + 2s + 1; m = 0 sums 1 + 1 and m = 1 gives 1, so out = 2s^2 + 1,
  // which is C_2.
  for (int m = 0; n - 2 * m >= 0; ++m) {
    long double sum = 0.0L;
    for (int j = 2 * m; j <= n; j += 2) sum += t.c[j] * static_cast<long double>(binomial[j / 2][m]);
    out.c[n - 2 * m] = sum;
  }
}

namespace {

template <class Poly, class Negate, class Zero>
void mirrorInPlace(Poly& p, Negate negate, Zero zero) {
  Poly q = p;
  for (int i = 1; i <= q.degree; i += 2) q.c[i] = negate(q.c[i]);
  p *= q;
  // The odd terms cancel in theory; writing zero removes any rounding residue.
  for (int i = 1; i <= p.degree; i += 2) p.c[i] = zero;
}

}  // namespace

void mirrorProduct(polyl& p) {
  mirrorInPlace(p, [](long double x) { return -x; }, 0.0L);
}

void mirrorProduct(poly2l& h) {
  mirrorProduct(h.numerator);
  mirrorProduct(h.denominator);
}

void mirrorProduct(polyp& p) {
  mirrorInPlace(p, [](const precise& x) { return -x; }, precise{});
}
