// The precise all-pole ladder values on functions made here from the closed-form roots:
// the values expand the given function (rebuilt from them by the continued fraction, the
// far termination read off the function at s = 0), equal terminations give the classical
// g-values, the given-D path agrees with the closed form, and a call's values do not
// depend on the calls before it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <tuple>
#include <vector>

#include "passive/preciseladder.h"
#include "poly/recentresults.h"
#include "tests/support/near_l.h"

namespace precise_ladder_test {
namespace {

using morvane::test::RelL;

constexpr int gaussian = 0, bessel = 1, butterworth = 2, chebyshev1 = 3;

// The monic polynomial of the n roots -a sin t_k + j b cos t_k, t_k = (2k - 1) pi / 2n,
// their real parts negated for the right half plane.
polyl ClosedForm(int n, long double a, long double b, bool right = false) {
  std::vector<std::complex<long double>> p{1.0L};
  for (int k = 1; k <= n; ++k) {
    const long double t = (2 * k - 1) * std::numbers::pi_v<long double> / (2 * n);
    const std::complex<long double> root((right ? 1.0L : -1.0L) * a * std::sin(t), b * std::cos(t));
    p.push_back(0.0L);
    for (int i = int(p.size()) - 1; i >= 1; --i) p[i] = p[i - 1] - root * p[i];
    p[0] = -root * p[0];
  }
  polyl out;
  out.degree = n;
  for (int i = 0; i <= n; ++i) out.c[i] = p[i].real();
  return out;
}

// The ladder function (D + F)/(D - F) over its constant term.
poly2l LadderFunction(const polyl& d, const polyl& f) {
  const int n = d.degree;
  poly2l h;
  h.numerator.degree = n;
  h.denominator.degree = n - 1;
  const long double c0 = d.c[0] + f.c[0];
  for (int i = 0; i <= n; ++i) h.numerator.c[i] = (d.c[i] + f.c[i]) / c0;
  for (int i = 0; i < n; ++i) h.denominator.c[i] = (d.c[i] - f.c[i]) / c0;
  return h;
}

// Butterworth: D's roots on the unit circle, F's on the circle of radius rho0^(1/n).
poly2l Butterworth(int n, long double rho0) {
  const long double a = std::pow(rho0, 1.0L / n);
  polyl f = ClosedForm(n, a, a);
  if (rho0 == 0.0L) f = polyl::monomial(1.0L, n);
  return LadderFunction(ClosedForm(n, 1.0L, 1.0L), f);
}

// Chebyshev I of the given ripple (dB), odd order: sinh and cosh of asinh(1/eps)/n for D,
// of asinh(rho0/eps)/n for F.
poly2l Chebyshev(int n, long double rippleDb, long double rho0) {
  const long double eps = std::sqrt(std::pow(10.0L, rippleDb / 10.0L) - 1.0L);
  const long double u = std::asinh(1.0L / eps) / n, v = std::asinh(rho0 / eps) / n;
  return LadderFunction(ClosedForm(n, std::sinh(u), std::cosh(u)), ClosedForm(n, std::sinh(v), std::cosh(v)));
}

// The function of the ladder values[n], ..., values[1] (values[n] the first quotient)
// ending in the constant t: N_k = v_k s N_(k-1) + N_(k-2), the ratio N_n/N_(n-1).
poly2l Expanded(const std::vector<long double>& values, int n, long double t) {
  polyl before(1.0L), now(t);
  for (int k = 1; k <= n; ++k) {
    polyl next = polyl::monomial(values[k], 1) * now + before;
    before = now;
    now = next;
  }
  poly2l h;
  h.numerator = now;
  h.denominator = before;
  const long double c0 = now.c[0];
  for (int i = 0; i <= now.degree; ++i) h.numerator.c[i] /= c0;
  for (int i = 0; i <= before.degree; ++i) h.denominator.c[i] /= c0;
  return h;
}

// Each coefficient of got within tolerance of the largest of want.
::testing::AssertionResult SamePolynomial(const polyl& got, const polyl& want, long double tolerance) {
  if (got.degree != want.degree) return ::testing::AssertionFailure() << "degree " << got.degree;
  long double largest = 0.0L;
  for (int i = 0; i <= want.degree; ++i) largest = std::max(largest, std::fabs(want.c[i]));
  for (int i = 0; i <= want.degree; ++i)
    if (!(std::fabs(got.c[i] - want.c[i]) <= tolerance * largest))
      return ::testing::AssertionFailure() << "s^" << i << ": " << double(got.c[i]) << " for " << double(want.c[i]);
  return ::testing::AssertionSuccess();
}

struct Case {
  const char* name;
  int responseType;
  poly2l function;
  long double terminationRatio;  // Rs/RL; rho0 = |1 - r|/(1 + r)
};

std::vector<Case> Cases() {
  const long double third = 1.0L / 3.0L;  // rho0 of Rs/RL = 0.5
  return {
      {"Butterworth n 5", butterworth, Butterworth(5, 0.0L), 1.0L},
      {"Butterworth n 20", butterworth, Butterworth(20, 0.0L), 1.0L},
      {"Butterworth n 17 at 1:2", butterworth, Butterworth(17, third), 0.5L},
      {"Butterworth n 20 at 1:2", butterworth, Butterworth(20, third), 0.5L},
      {"Chebyshev I n 7", chebyshev1, Chebyshev(7, 0.5L, 0.0L), 1.0L},
      {"Chebyshev I n 19", chebyshev1, Chebyshev(19, 0.1L, 0.0L), 1.0L},
      {"Chebyshev I n 15 at 1:2", chebyshev1, Chebyshev(15, 0.5L, third), 0.5L},
      {"Chebyshev I n 19 at 1:2", chebyshev1, Chebyshev(19, 0.1L, third), 0.5L},
      {"given D n 15 at 1:2", gaussian, Chebyshev(15, 0.5L, third), 0.5L},
  };
}

TEST(PreciseLadder, ValuesExpandTheGivenFunction) {
  for (const Case& c : Cases()) {
    const int n = c.function.numerator.degree;
    std::vector<long double> values(n + 1, 0.0L);
    ASSERT_TRUE(PreciseAllPoleValues(c.function, c.responseType, c.terminationRatio, values.data(), n)) << c.name;
    // The constant the expansion ends in is the far termination: h(0) for even orders,
    // 1/h(0) for odd ones.
    const long double h0 = c.function.numerator.c[0] / c.function.denominator.c[0];
    const poly2l back = Expanded(values, n, n % 2 == 0 ? h0 : 1.0L / h0);
    EXPECT_TRUE(SamePolynomial(back.numerator, c.function.numerator, 1e-15L)) << c.name;
    EXPECT_TRUE(SamePolynomial(back.denominator, c.function.denominator, 1e-15L)) << c.name;
    if (c.responseType == butterworth && c.terminationRatio == 1.0L) {
      for (int k = 1; k <= n; ++k)
        EXPECT_PRED3(RelL, values[n + 1 - k], 2.0L * std::sin((2 * k - 1) * std::numbers::pi_v<long double> / (2 * n)),
                     1e-16L)
            << c.name << " g" << k;
    }
  }
}

// The same D through the closed form and as given (F then from the multi-precision
// roots of D(s)D(-s) - 4r/(1 + r)^2 D(0)^2): two paths, one ladder, within what the
// extended rounding of the given D moves it (6e-15 at order 15).
TEST(PreciseLadder, TheGivenDPathAgreesWithTheClosedForm) {
  for (const auto& [function, type, ratio] : {std::tuple{Chebyshev(9, 0.1L, 1.0L / 3.0L), chebyshev1, 0.5L},
                                              std::tuple{Chebyshev(15, 0.5L, 1.0L / 3.0L), chebyshev1, 0.5L}}) {
    const int n = function.numerator.degree;
    std::vector<long double> closed(n + 1), given(n + 1);
    ASSERT_TRUE(PreciseAllPoleValues(function, type, ratio, closed.data(), n));
    ASSERT_TRUE(PreciseAllPoleValues(function, gaussian, ratio, given.data(), n));
    for (int k = 1; k <= n; ++k) EXPECT_PRED3(RelL, given[k], closed[k], 1e-13L) << "n " << n << " element " << k;
  }
}

// Values are left as they were where the design has no such form or the function is not
// the one the type names.
TEST(PreciseLadder, RefusedFunctionsLeaveTheValues) {
  const poly2l b = Butterworth(9, 0.0L);
  poly2l wrongDegree = b;
  wrongDegree.denominator.degree = 9;
  wrongDegree.denominator.c[9] = 1.0L;
  struct Refusal {
    const char* why;
    const poly2l& function;
    int responseType;
  };
  for (const Refusal& r : {Refusal{"no closed form", b, 4}, Refusal{"no response type", b, -1},
                           Refusal{"not a Bessel D", b, bessel}, Refusal{"not a Chebyshev D of odd order", Butterworth(8, 0.0L), chebyshev1},
                           Refusal{"denominator of degree n", wrongDegree, butterworth}}) {
    std::vector<long double> values(11, 7.0L);
    EXPECT_FALSE(PreciseAllPoleValues(r.function, r.responseType, 1.0L, values.data(), 9)) << r.why;
    for (long double v : values) EXPECT_EQ(v, 7.0L) << r.why;
  }
}

// A caller's keep hands out, over calls for other orders and designs in between, the bits
// a call without a keep finds; with result keeping off it is neither read nor filled.
TEST(PreciseLadder, AKeptResultIsTheResultOfItsOwnInputs) {
  const std::vector<Case> cases = Cases();
  std::vector<std::vector<long double>> alone;
  for (const Case& c : cases) {
    const int n = c.function.numerator.degree;
    alone.emplace_back(n + 1, 0.0L);
    ASSERT_TRUE(PreciseAllPoleValues(c.function, c.responseType, c.terminationRatio, alone.back().data(), n));
  }
  AllPoleLadderKeep keep;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t j = 0; j < cases.size(); ++j) {
      const std::size_t i = pass == 0 ? j : cases.size() - 1 - j;
      const Case& c = cases[i];
      const int n = c.function.numerator.degree;
      std::vector<long double> got(n + 1, 0.0L);
      ASSERT_TRUE(PreciseAllPoleValues(c.function, c.responseType, c.terminationRatio, got.data(), n, &keep));
      for (int k = 1; k <= n; ++k) EXPECT_EQ(got[k], alone[i][k]) << c.name << " pass " << pass << " element " << k;
    }

  // A keep holding a wrong answer for these inputs shows whether it is read.
  const Case& c = cases.front();
  const int n = c.function.numerator.degree;
  ValueKey key;
  key.add(c.responseType);
  key.add(c.terminationRatio);
  key.add(n);
  key.addPolynomial(c.function.numerator);
  key.addPolynomial(c.function.denominator);
  AllPoleLadderKeep planted;
  planted.keep(key, {true, std::vector<long double>(std::size_t(n) + 1, 5.0L)});
  std::vector<long double> got(n + 1, 0.0L);
  SetResultKeeping(false);
  const bool foundWithKeepingOff = PreciseAllPoleValues(c.function, c.responseType, c.terminationRatio, got.data(), n, &planted);
  SetResultKeeping(true);
  ASSERT_TRUE(foundWithKeepingOff);
  for (int k = 1; k <= n; ++k) EXPECT_EQ(got[k], alone[0][k]) << "keeping off, element " << k;
  ASSERT_TRUE(PreciseAllPoleValues(c.function, c.responseType, c.terminationRatio, got.data(), n, &planted));
  for (int k = 1; k <= n; ++k) EXPECT_EQ(got[k], 5.0L) << "keeping on, element " << k;
}

}  // namespace
}  // namespace precise_ladder_test
