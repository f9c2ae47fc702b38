// The root finder against mpmath roots of the classical prototypes and their band-pass
// images, and the closed forms, reductions and list products on small cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "tests/poly/builders.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"
#include "poly/rootl_internal.h"
#include "poly/rootp.h"
#include "tests/poly/reference.h"

namespace {

// Largest distance from a found root to its nearest unused reference root, relative to
// max(1, |r|); -1 when the counts differ.
long double WorstMatch(const rootl& found, const std::vector<complexl>& ref) {
  if (found.count != static_cast<int>(ref.size())) return -1.0L;
  std::vector<bool> used(ref.size(), false);
  long double worst = 0.0L;
  for (int k = 1; k <= found.count; ++k) {
    long double best = 1e300L;
    size_t at = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
      if (used[i]) continue;
      const long double d = Abs(found.root[k] - ref[i]);
      if (d < best) best = d, at = i;
    }
    used[at] = true;
    worst = std::max(worst, best / std::max(1.0L, Abs(ref[at])));
  }
  return worst;
}

// Complex roots come in adjacent, exactly conjugate slots; real roots have im exactly 0.
bool PairsAdjacentAndExact(const rootl& r) {
  for (int k = 1; k <= r.count; ++k) {
    if (r.root[k].im == 0.0L) continue;
    if (k == r.count || !(r.root[k + 1].re == r.root[k].re && r.root[k + 1].im == -r.root[k].im))
      return false;
    ++k;
  }
  return true;
}

TEST(RootFinder, PrototypeDenominatorsMatchMpmath) {
  const auto designs = polyref::ReadDesigns();
  ASSERT_EQ(designs.size(), 200u);
  for (const auto& d : designs) {
    const rootl r(polyref::ToPoly(d.den));
    const long double worst = WorstMatch(r, d.roots);
    const long double tol = d.roots.size() >= 40 ? 1e-12L : 1e-15L;
    EXPECT_GE(worst, 0.0L) << d.label << " count " << r.count;
    EXPECT_LE(worst, tol) << d.label;
    EXPECT_TRUE(PairsAdjacentAndExact(r)) << d.label;
    EXPECT_LT(r.residual, 1e-14L) << d.label;
    // the mpmath roots of these Hurwitz polynomials are real only where im is 0
    int realFound = 0, realRef = 0;
    for (int k = 1; k <= r.count; ++k) realFound += r.root[k].im == 0.0L;
    for (const auto& z : d.roots) realRef += z.im == 0.0L;
    EXPECT_EQ(realFound, realRef) << d.label;
  }
}

TEST(RootFinder, PrototypeNumeratorsMatchMpmathAndKeepAxisZerosOnTheAxis) {
  // the zeros of the inverse-Chebyshev and elliptic prototypes and of their band-pass
  // images: clusters near the band edge make these the worst-conditioned polynomials
  // of the set (rounding the coefficients even pushes some pairs off the axis, which
  // the reference roots show too)
  int checked = 0;
  for (const auto& d : polyref::ReadDesigns()) {
    // (all-pole band-pass images have only a multiple zero at the origin: found exactly,
    // and not what this table is for)
    if (d.zeros.size() < 2 || d.num[0] == 0.0L) continue;
    const rootl z(polyref::ToPoly(d.num));
    const long double worst = WorstMatch(z, d.zeros);
    EXPECT_GE(worst, 0.0L) << d.label << " count " << z.count;
    EXPECT_LE(worst, d.zeros.size() >= 40 ? 1e-12L : 1e-15L) << d.label;
    EXPECT_TRUE(PairsAdjacentAndExact(z)) << d.label;
    // where the exact zero lies on the axis, the found one has a real part of exactly 0
    int onAxisFound = 0, onAxisRef = 0;
    for (int k = 1; k <= z.count; ++k) onAxisFound += z.root[k].re == 0.0L;
    for (const auto& r : d.zeros) onAxisRef += r.re == 0.0L;
    EXPECT_EQ(onAxisFound, onAxisRef) << d.label;
    ++checked;
  }
  EXPECT_EQ(checked, 58);  // the designs of the table with finite zeros
  // a double pair on the axis
  polyl p(1.0L, 0.0L, 1.0L);
  p ^= 2;
  p *= polyl(1.0L, 3.0L);
  const rootl r(p);
  ASSERT_EQ(r.count, 5);
  // (in whatever slots: the order of the roots is not part of the result)
  int onAxis = 0, real = 0;
  for (int k = 1; k <= 5; ++k) {
    if (r.root[k].im == 0.0L) {
      EXPECT_EQ(r.root[k], complexl(-3, 0));
      ++real;
      continue;
    }
    EXPECT_EQ(r.root[k].re, 0.0L) << k;
    EXPECT_NEAR(std::fabs(static_cast<double>(r.root[k].im)), 1.0, 1e-9) << k;
    ++onAxis;
  }
  EXPECT_EQ(onAxis, 4);
  EXPECT_EQ(real, 1);
  EXPECT_TRUE(PairsAdjacentAndExact(r));
}

}  // namespace

namespace {

struct RootCase {
  const char* what;
  polyl p;
  std::vector<complexl> expected;  // in slot order
};

TEST(RootFinder, ClosedFormsOriginsAndEvenReductionGiveExactSlots) {
  const long double r = std::sqrt(2.0L) / 2.0L;
  const RootCase cases[] = {
      {"s^2 + 1", P({1, 0, 1}), {complexl(0, 1), complexl(0, -1)}},
      {"s^2 + 2s + 1", P({1, 2, 1}), {complexl(-1, 0), complexl(-1, 0)}},
      {"s + 2", P({1, 2}), {complexl(-2, 0)}},
      {"constant", P({3}), {}},
      {"zero", P({0}), {}},
      {"zero top terms", P({0, 0, 1, 2}), {complexl(-2, 0)}},
      {"s^3", P({1, 0, 0, 0}), {complexZero, complexZero, complexZero}},
      {"s^2 (s + 3)", P({1, 3, 0, 0}), {complexl(-3, 0), complexZero, complexZero}},
      {"s^4 + 1", P({1, 0, 0, 0, 1}),
       {complexl(-r, -r), complexl(-r, r), complexl(r, -r), complexl(r, r)}},
  };
  for (const auto& c : cases) {
    const rootl found(c.p);
    ASSERT_EQ(found.count, static_cast<int>(c.expected.size())) << c.what;
    // in long double: a conversion to double would round away the differences looked for
    for (int k = 1; k <= found.count; ++k) {
      EXPECT_LE(AbsL(found.root[k].re - c.expected[k - 1].re), 1e-18L) << c.what << " slot " << k;
      EXPECT_LE(AbsL(found.root[k].im - c.expected[k - 1].im), 1e-18L) << c.what << " slot " << k;
    }
  }
}

TEST(RootFinder, ConditioningTurnsANegligibleRootIntoTheOrigin) {
  const polyl p = P({1, 1, 1e-10L});
  const rootl conditioned(p);
  ASSERT_EQ(conditioned.count, 2);
  EXPECT_EQ(conditioned.root[1], complexl(-1, 0));
  EXPECT_EQ(conditioned.root[2], complexZero);

  const rootl raw = [&] {
    const ConditioningOff off;
    return rootl(p);
  }();
  ASSERT_EQ(raw.count, 2);
  // (-1 +- sqrt(1 - 4e-10)) / 2
  const long double q = std::sqrt(1.0L - 4e-10L);
  EXPECT_NEAR(static_cast<double>(raw.root[1].re / ((q - 1.0L) / 2.0L)), 1.0, 1e-9);
  EXPECT_EQ(raw.root[1].im, 0.0L);
  EXPECT_NEAR(static_cast<double>(raw.root[2].re), static_cast<double>((-1.0L - q) / 2.0L), 1e-18);
}

// The transmission zeros of the inverse-Chebyshev numerator of order n at stop-band ratio
// rho, j rho / cos((2k - 1) pi / (2n)), come from a polynomial in the form the prototype
// gives (constant term 1): at rho = 3 its top coefficient falls to 1e-11 of the constant
// at n = 14 and to 1e-16 at n = 20, yet the zeros it carries are as real as the others.
// Both finders keep every term and find every zero on the axis.
TEST(RootFinder, ConditioningKeepsTheFarZerosOfHighOrderInverseChebyshevNumerators) {
  const long double pi = 3.14159265358979323846264338327950288L;
  for (int n : {12, 14, 16, 20}) {
    const long double rho = 3.0L;
    std::vector<long double> zeros;
    polyl p = P({1});
    for (int k = 1; k <= n / 2; ++k) {
      const long double z = rho / cosl((2 * k - 1) * pi / (2 * n));
      zeros.push_back(z);
      p *= P({1.0L / (z * z), 0, 1});
    }
    const rootl r(p);
    ASSERT_EQ(r.count, n) << n;
    std::vector<long double> found;
    for (int k = 1; k <= r.count; ++k) {
      EXPECT_EQ(r.root[k].re, 0.0L) << n << " slot " << k;
      if (r.root[k].im > 0.0L) found.push_back(r.root[k].im);
    }
    ASSERT_EQ(found.size(), zeros.size()) << n;
    std::sort(found.begin(), found.end());
    for (size_t k = 0; k < zeros.size(); ++k)
      EXPECT_LE(AbsL(found[k] - zeros[k]) / zeros[k], 5e-15L) << n << " zero " << k;
    EXPECT_LT(r.residual, 1e-17L) << n;

    polyp q;
    q = p;
    const rootp rp(q);
    ASSERT_EQ(rp.count, n) << n;
    std::vector<long double> foundP;
    for (int k = 1; k <= rp.count; ++k)
      if (ToLongDouble(rp.root[k].im) > 0.0L) foundP.push_back(ToLongDouble(rp.root[k].im));
    ASSERT_EQ(foundP.size(), zeros.size()) << n;
    std::sort(foundP.begin(), foundP.end());
    for (size_t k = 0; k < zeros.size(); ++k)
      EXPECT_LE(AbsL(foundP[k] - zeros[k]) / zeros[k], 5e-15L) << n << " zero " << k;
  }
  // Rounding left in a top coefficient is still dropped: 1e-25 s^4 over roots near 1.
  const rootl noisy(P({1e-25L, 1, 6, 11, 6}));
  ASSERT_EQ(noisy.count, 3);
}

TEST(RootFinder, CleaningRatioDiffersBetweenTheTwoFinders) {
  const polyl p = P({1, 1e-6L, 1});
  const long double im = std::sqrt(4.0L - 1e-12L) / 2.0L;
  const rootl cleaned(p);  // |im / re| = 2e6 is past 1e5: the real part goes
  EXPECT_EQ(cleaned.root[1].re, 0.0L);
  EXPECT_EQ(cleaned.root[2].re, 0.0L);
  EXPECT_EQ(cleaned.root[1].im, im);
  EXPECT_EQ(cleaned.root[2].im, -im);
  const rootl scaled = FindRootsScaled(p);
  ASSERT_EQ(scaled.count, 2);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_NEAR(static_cast<double>(scaled.root[k].re), -5e-7, 1e-20);
    EXPECT_NEAR(std::fabs(static_cast<double>(scaled.root[k].im)), static_cast<double>(im), 1e-18);
  }
  EXPECT_EQ(scaled.root[1].im, -scaled.root[2].im);
}

TEST(RootFinder, IterationAcceptsAnExactDoubleRootAtTheStartPoint) {
  polyl p = P({1, 4, 5, 2});  // (s + 1)^2 (s + 2)
  rootl r;
  IterateRoots(p, r);
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.root[3], complexl(-1, 0));
  EXPECT_EQ(r.root[1], complexl(-1, 0));
  EXPECT_EQ(r.root[2], complexl(-2, 0));
}

TEST(RootFinder, ScaledFinderAndProductRoundTrip) {
  // the roots of a Bessel-like polynomial with widely spread coefficients, multiplied
  // out again, give back the monic polynomial
  const polyl p = P({1, 21, 210, 1260, 4725, 10395, 10395});  // reverse Bessel, order 6
  for (const rootl& r : {rootl(p), FindRootsScaled(p)}) {
    ASSERT_EQ(r.count, 6);
    EXPECT_LT(r.residual, 1e-17L);
    polyl back;
    r.multiplyOut(back);
    ASSERT_EQ(back.degree, 6);
    for (int i = 0; i <= 6; ++i) EXPECT_NEAR(static_cast<double>(back.c[i] / p.c[i]), 1.0, 1e-16) << i;
  }
  const polyl origin = P({2, 6, 0});
  const rootl o = FindRootsScaled(origin);
  ASSERT_EQ(o.count, 2);
  EXPECT_EQ(o.root[1], complexl(-3, 0));
  EXPECT_EQ(o.root[2], complexZero);
}

TEST(RootList, ConstructorsAndProductsOfShortLists) {
  const rootl three(3);
  EXPECT_EQ(three.count, 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(three.root[k], complexZero);

  polyl p;
  rootl one(1);
  one.root[1] = complexl(-2, 5);
  one.multiplyOut(p);
  EXPECT_EQ(p.degree, 1);  // the imaginary part is dropped
  EXPECT_EQ(p.c[1], 1.0L);
  EXPECT_EQ(p.c[0], 2.0L);

  const rootl pair(complexl(-1, 2), complexl(-1, -2));
  polysl q;
  pair.multiplyOut(q);
  EXPECT_EQ(q.degree, 2);
  EXPECT_EQ(q.c[1], 2.0L);
  EXPECT_EQ(q.c[0], 5.0L);

  rootl four(4);
  four.root[1] = complexl(-1, 1);
  four.root[2] = complexl(-1, -1);
  four.root[3] = complexl(-3, 0);
  four.root[4] = complexl(0.5L, 0);
  const polyl m = PolylOfRoots(four);  // (s^2 + 2s + 2)(s + 3)(s - 0.5)
  const long double expected[] = {-3, 2, 5.5, 4.5, 1};
  ASSERT_EQ(m.degree, 4);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(m.c[i], expected[i]) << i;
}

TEST(RootList, HighPassMapsEveryFiniteRootAndMovesTagsWithRoots) {
  rootl r(5);
  const complexl roots[] = {complexl(0, 1), complexl(0, -1), complexZero, complexZero, complexl(-1, 0)};
  for (int k = 1; k <= 5; ++k) {
    r.root[k] = roots[k - 1];
    r.tag[k] = 10 * k;
  }
  r.highPass(2.0L);
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.root[1], complexl(0, -2));
  EXPECT_EQ(r.root[2], complexl(0, 2));
  EXPECT_EQ(r.root[3], complexl(-2, 0));  // a real root has the real image x/r
  EXPECT_EQ(r.tag[1], 10);
  EXPECT_EQ(r.tag[2], 20);
  EXPECT_EQ(r.tag[3], 50);  // the tag came along with its root

  // complex pairs stay exact conjugates
  rootl c(complexl(-0.3L, 0.7L), complexl(-0.3L, -0.7L));
  c.highPass(3.0L);
  EXPECT_EQ(c.root[1], Conj(c.root[2]));
  EXPECT_NEAR(static_cast<double>(Abs(c.root[1] * complexl(-0.3L, 0.7L))), 3.0, 1e-18);
}

}  // namespace

namespace {

// ---- inputs the finders must refuse or flag -----------------------------------------

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// True when no root is NaN while the residual claims the list is good.
bool FlagsBadRoots(const rootl& r) {
  for (int k = 1; k <= r.count; ++k)
    if (!(Abs(r.root[k]) <= std::numeric_limits<long double>::max())) return r.residual == kInf;
  return true;
}

TEST(RootFinder, NonFiniteCoefficientsAndImpossibleDegreesGiveAnInfiniteResidual) {
  polyl tooHigh = P({1, 2, 3});
  tooHigh.degree = polyl::capacity + 1;
  polyl negative = P({1, 2, 3});
  negative.degree = -1;
  const struct {
    const char* what;
    polyl p;
  } cases[] = {
      {"NaN in a cubic", P({1, kNaN, 2, 3})},
      {"NaN on top of a quintic", P({kNaN, 1, 2, 3, 4, 5})},
      {"infinity in a quartic", P({1, 2, kInf, 4, 5})},
      {"NaN in a quadratic", P({1, kNaN, 1})},
      {"infinity in a linear term", P({kInf, 1})},
      {"degree past the capacity", tooHigh},
      {"negative degree", negative},
  };
  for (const auto& c : cases) {
    for (const rootl& r : {rootl(c.p), FindRootsScaled(c.p)}) {
      EXPECT_EQ(r.residual, kInf) << c.what;
      EXPECT_TRUE(FlagsBadRoots(r)) << c.what;
      if (c.p.degree < 0 || c.p.degree > polyl::capacity) {
        EXPECT_EQ(r.count, 0) << c.what;
      }
    }
  }
  // roots that overflow are flagged too: the root of 1e-4000 s + 1e4000 is -1e8000
  const rootl far = FindRootsScaled(P({1e-4000L, 1e4000L}));
  EXPECT_EQ(far.residual, kInf);
}

TEST(RootFinder, QuadraticsWithExtremeCoefficientsMatchTheClosedForm) {
  // (s + 1)(s + 2), (s + 1)^2 + 1 and (s - 3)(s + 1) times huge and tiny factors, and
  // with the roots themselves moved far out or far in (s -> s / freq): each squares a
  // coefficient past the range of an extended real
  const struct {
    const char* what;
    long double scale, freq;
    long double c2, c1, c0;
    complexl r1, r2;  // unscaled roots, either order
  } cases[] = {
      {"1e2500 (s+1)(s+2)", 1e2500L, 1, 1, 3, 2, complexl(-1, 0), complexl(-2, 0)},
      {"1e-2500 (s+1)(s+2)", 1e-2500L, 1, 1, 3, 2, complexl(-1, 0), complexl(-2, 0)},
      {"1e2500 ((s+1)^2+1)", 1e2500L, 1, 1, 2, 2, complexl(-1, 1), complexl(-1, -1)},
      {"roots at 1e2400", 1, 1e2400L, 1, 3, 2, complexl(-1, 0), complexl(-2, 0)},
      {"huge scale, roots far out", 1e1000L, 1e1900L, 1, -2, -3, complexl(3, 0), complexl(-1, 0)},
  };
  for (const auto& c : cases) {
    // the polynomial with roots freq * r: c2 s^2 + c1 freq s + c0 freq^2, times scale
    const polyl p = P({c.scale * c.c2, (c.scale * c.c1) * c.freq, (c.scale * c.c0) * c.freq * c.freq});
    for (const rootl& r : {rootl(p), FindRootsScaled(p)}) {
      ASSERT_EQ(r.count, 2) << c.what;
      const complexl a = r.root[1] / c.freq, b = r.root[2] / c.freq;
      const long double direct = MaxLL(Abs(a - c.r1) / Abs(c.r1), Abs(b - c.r2) / Abs(c.r2));
      const long double swapped = MaxLL(Abs(a - c.r2) / Abs(c.r2), Abs(b - c.r1) / Abs(c.r1));
      EXPECT_LE(MinLL(direct, swapped), 1e-17L) << c.what;
      EXPECT_LT(r.residual, 1e-17L) << c.what;
    }
  }
}

// ---- hard cases against mpmath (tests/poly/gen_rootl_hard_reference.py) -------------

struct HardCase {
  std::vector<long double> den;
  std::vector<complexl> roots;
};

HardCase ReadHardCase(const std::string& name) {
  std::ifstream file(MORVANE_TEST_DATA "/rootl_hard.txt");
  std::string line;
  HardCase c;
  bool inside = false;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "case") {
      std::string label;
      in >> label;
      inside = label == name;
    } else if (inside && key == "den") {
      c.den = polyref::ReadList(in);
    } else if (inside && key == "root") {
      std::string re, im;
      in >> re >> im;
      c.roots.push_back(complexl(polyref::ReadLongDouble(re), polyref::ReadLongDouble(im)));
    }
  }
  return c;
}

TEST(RootFinderHardCases, ExactIntegerCoefficientsOfTwentyRealRootsGiveTwentyRealRoots) {
  const HardCase c = ReadHardCase("integers20");
  ASSERT_EQ(c.den.size(), 21u);
  ASSERT_EQ(c.roots.size(), 20u);
  const rootl r(polyref::ToPoly(c.den));
  ASSERT_EQ(r.count, 20);
  std::vector<long double> found;
  for (int k = 1; k <= r.count; ++k) {
    EXPECT_EQ(r.root[k].im, 0.0L) << r.root[k].re;
    found.push_back(r.root[k].re);
  }
  std::sort(found.begin(), found.end());
  long double worst = 0.0L;
  for (int k = 1; k <= 20; ++k) worst = MaxLL(worst, AbsL(found[20 - k] + k) / k);
  // the exact integer coefficients pin the roots far better than the 1e-6 asked for
  EXPECT_LE(worst, 1e-6L);
  RecordProperty("worst_relative_error", std::to_string(static_cast<double>(worst)));
  std::printf("worst relative error of -1..-20: %.3Lg\n", worst);
}

TEST(RootFinderHardCases, TightClusterWithRootsOverFourDecadesMatchesMpmath) {
  const HardCase c = ReadHardCase("cluster40");
  ASSERT_EQ(c.den.size(), 41u);
  ASSERT_EQ(c.roots.size(), 40u);
  const rootl r(polyref::ToPoly(c.den));
  EXPECT_LE(WorstMatch(r, c.roots), 1e-12L);
  EXPECT_GE(WorstMatch(r, c.roots), 0.0L) << "count " << r.count;
  EXPECT_TRUE(PairsAdjacentAndExact(r));
  EXPECT_LT(r.residual, 1e-14L);
  for (int k = 1; k <= r.count; ++k) EXPECT_NE(r.root[k], complexZero) << k;
}

// Twenty roots within 0.2 of j (and their conjugates): the rounding of an extended
// evaluation blurs them by 1e-2, so only the evaluation about the cluster's centre and
// the last doubled step place them; they come out as well as the coefficients allow.
TEST(RootFinderHardCases, BandPassImageOfButterworthTwentyMatchesMpmathToTheLastDigits) {
  const HardCase c = ReadHardCase("butterworth20bp");
  ASSERT_EQ(c.den.size(), 41u);
  ASSERT_EQ(c.roots.size(), 40u);
  const rootl r(polyref::ToPoly(c.den));
  const long double worst = WorstMatch(r, c.roots);
  EXPECT_GE(worst, 0.0L) << "count " << r.count;
  EXPECT_LE(worst, 1e-18L);
  EXPECT_TRUE(PairsAdjacentAndExact(r));
  EXPECT_LT(r.residual, 1e-17L);
  RecordProperty("worst_error", std::to_string(static_cast<double>(worst)));
}

// The same cluster with every root scaled by 2^30, 2^100, 2^300 and 2^400 (the coefficients
// scaled exactly, up to 2^1200, 2^4000, 2^12000 and 2^16000, beyond a double's range and,
// the last two, beyond the range in which their squares and those of the polynomial's
// values stay extended reals): the quotients about the cluster's centre cannot be taken in
// double there, and the roots come out as well as at unit scale.
TEST(RootFinderHardCases, BandPassImageScaledBeyondADoublesRangeMatchesMpmath) {
  const HardCase c = ReadHardCase("butterworth20bp");
  ASSERT_EQ(c.den.size(), 41u);
  for (const int power : {30, 100, 300, 400}) {
    std::vector<long double> den = c.den;
    for (std::size_t k = 0; k < den.size(); ++k) den[k] = std::ldexp(den[k], power * (40 - static_cast<int>(k)));
    rootl r(polyref::ToPoly(den));
    for (int k = 1; k <= r.count; ++k)
      r.root[k] = complexl(std::ldexp(r.root[k].re, -power), std::ldexp(r.root[k].im, -power));
    const long double worst = WorstMatch(r, c.roots);
    EXPECT_GE(worst, 0.0L) << "2^" << power << ": count " << r.count;
    EXPECT_LE(worst, 1e-18L) << "2^" << power;
    EXPECT_TRUE(PairsAdjacentAndExact(r)) << "2^" << power;
    EXPECT_LT(r.residual, 1e-17L) << "2^" << power;
  }
}

}  // namespace

namespace {

// ---- joint refinement of a given root list ------------------------------------------

bool AllReal(const rootl& r) {
  for (int k = 1; k <= r.count; ++k)
    if (r.root[k].im != 0.0L) return false;
  return true;
}

TEST(RootRefinement, NearRealPairsLeftByDeflationBecomeTwoRealRoots) {
  // (s + 1)(s + 2)...(s + 20) with its exact integer coefficients, and the list the
  // root-by-root iteration leaves for it on the frequency-normalised copy: three of the
  // six roots in -10..-16 as complex pairs, the middle one only 2e-9 off the axis
  rootl exact(20);
  for (int k = 1; k <= 20; ++k) exact.root[k] = complexl(-k, 0);
  const polyl p = PolylOfRoots(exact);
  const long double deflated[][2] = {
      {-19.0304706951L, 0}, {-19.9972679025L, 0}, {-0.999880962484L, 0},
      {-15.5643723697L, 0.696248561936L}, {-15.5643723697L, -0.696248561936L},
      {-17.7022954241L, 0}, {-2.00088996802L, 0}, {-17.5225100756L, 0}, {-12.9166601636L, 0},
      {-2.99757920094L, 0}, {-10.3873970867L, -0.39686853245L}, {-10.3873970867L, 0.39686853245L},
      {-8.92643858623L, 0}, {-4.00246859007L, 0}, {-12.9999997454L, -2.22343435782e-9L},
      {-12.9999997454L, 2.22343435782e-9L}, {-8.00000003268L, 0}, {-4.99999999995L, 0},
      {-6.99999999453L, 0}, {-6.00000000063L, 0}};
  rootl r(20);
  for (int k = 1; k <= 20; ++k) r.root[k] = complexl(deflated[k - 1][0], deflated[k - 1][1]);
  ASSERT_TRUE(PairsAdjacentAndExact(r));
  RefineRoots(p, r);
  ASSERT_EQ(r.count, 20);
  EXPECT_TRUE(AllReal(r));
  std::vector<long double> found;
  for (int k = 1; k <= 20; ++k) found.push_back(r.root[k].re);
  std::sort(found.begin(), found.end());
  // the exact coefficients pin every root to the rounding of an extended real
  for (int k = 1; k <= 20; ++k) EXPECT_LE(AbsL(found[20 - k] + k) / k, 1e-18L) << -k;
  EXPECT_LT(r.residual, 1e-18L);
}

TEST(RootRefinement, GenuinePairsNearTheAxisStayPairs) {
  // true pairs close to the real axis, among real roots close to them: refining must
  // keep them pairs (exactly conjugate, adjacent) and bring every root to the truth
  const struct {
    const char* what;
    std::vector<complexl> truth;  // pairs as leader only
    std::vector<complexl> start;  // slot order, pairs as both members
    long double tol;              // what the rounded coefficients leave of the roots
  } cases[] = {
      {"a pair 1e-3 off the axis between two real roots",
       {complexl(-3, 0), complexl(-2, 1e-3L), complexl(-1, 0)},
       {complexl(-3.01L, 0), complexl(-2.002L, 2e-3L), complexl(-2.002L, -2e-3L), complexl(-0.99L, 0)},
       1e-13L},
      {"a lightly damped pair and a double real root",
       {complexl(-5, 0.1L), complexl(-5, 0), complexl(-5, 0), complexl(-0.5L, 0)},
       {complexl(-5.01L, 0.11L), complexl(-5.01L, -0.11L), complexl(-5.05L, 0), complexl(-4.95L, 0),
        complexl(-0.49L, 0)},
       1e-5L},  // a double root moves with the square root of the rounding
  };
  for (const auto& c : cases) {
    rootl truth(0);
    for (const complexl& z : c.truth) {
      truth.root[++truth.count] = z;
      if (z.im != 0.0L) truth.root[++truth.count] = Conj(z);
    }
    const polyl p = PolylOfRoots(truth);
    rootl r(static_cast<int>(c.start.size()));
    for (int k = 1; k <= r.count; ++k) r.root[k] = c.start[k - 1];
    RefineRoots(p, r);
    EXPECT_TRUE(PairsAdjacentAndExact(r)) << c.what;
    std::vector<complexl> expected(truth.root + 1, truth.root + truth.count + 1);
    EXPECT_LE(WorstMatch(r, expected), c.tol) << c.what;
    EXPECT_GE(WorstMatch(r, expected), 0.0L) << c.what;
    int pairs = 0;
    for (int k = 1; k <= r.count; ++k) pairs += r.root[k].im != 0.0L;
    EXPECT_EQ(pairs, 2) << c.what;
  }
}

}  // namespace

TEST(RootRefinement, MultipleRootsKeepTheCoefficients) {
  // Near a multiple root every estimate within the cluster has a negligible residual, so
  // splitting its pairs into real roots must not be taken for an improvement: the roots
  // found must still multiply out to the polynomial they came from.
  const struct {
    const char* what;
    polyl p;
  } cases[] = {
      {"(s + 1)^6", P({1, 1}) ^ 6},
      {"(s + 1)^7", P({1, 1}) ^ 7},
      {"(s + 2)^4 (s - 0.5)^3", (P({1, 2}) ^ 4) * (P({1, -0.5L}) ^ 3)},
      {"(s^2 + s + 1)^3 (s + 1)^2", (P({1, 1, 1}) ^ 3) * (P({1, 1}) ^ 2)},
  };
  for (const auto& c : cases) {
    const rootl r(c.p);
    ASSERT_EQ(r.count, c.p.degree) << c.what;
    EXPECT_TRUE(PairsAdjacentAndExact(r)) << c.what;
    const polyl back = PolylOfRoots(r);
    long double off = 0.0L, size = 0.0L;
    for (int i = 0; i <= c.p.degree; ++i) {
      off += fabsl(back.c[i] * c.p.c[c.p.degree] - c.p.c[i]);
      size += fabsl(c.p.c[i]);
    }
    EXPECT_LE(off / size, 1e-17L) << c.what;
  }
}

TEST(RootRefinement, DoubleRealRootsStartedAsAPairComeOutAsOneRealRoot) {
  // The companion matrix's eigenvalues can give a double real root as a pair a rounding
  // off the axis, and the sweeps keep a pair a pair. When the pair and the double root
  // reproduce the (exact) coefficients equally well, the root found is the double root:
  // a repeated pole is recognised by two equal roots.
  const struct {
    const char* what;
    polyl p;
    long double twice;
  } cases[] = {
      {"(s + 0.5)^2 (s + 2)", P({1, 3, 2.25L, 0.5L}), -0.5L},
      {"(s + 1)^2 (s + 4)", P({1, 6, 9, 4}), -1.0L},
      {"(s + 2)^2 (s + 10)", P({1, 14, 44, 40}), -2.0L},
      {"(s + 1.5)^2 (s + 0.5)", P({1, 3.5L, 3.75L, 1.125L}), -1.5L},
      {"(s + 7)^2 (s + 0.5)", P({1, 14.5L, 56, 24.5L}), -7.0L},
  };
  for (const auto& c : cases) {
    const rootl r(c.p);
    ASSERT_EQ(r.count, 3) << c.what;
    int atTwice = 0;
    for (int k = 1; k <= r.count; ++k) {
      EXPECT_EQ(r.root[k].im, 0.0L) << c.what << " root " << k;
      if (fabsl(r.root[k].re - c.twice) <= 1e-18L * fabsl(c.twice)) ++atTwice;
    }
    EXPECT_EQ(atTwice, 2) << c.what;
    EXPECT_LE(r.residual, 1e-18L) << c.what;
  }
}

// A polynomial whose coefficients read the same both ways has its roots in pairs r, 1/r
// (Butterworth polynomials and band images about their centre are such): its starting
// points come from the half-degree polynomial in x = s + 1/s, whose real roots inside
// (-2, 2) give pairs on the unit circle, real roots outside it real pairs r, 1/r, and
// complex ones a quadruple. Every kind must come out as starting points of its own kind
// close to the roots (a start of the wrong kind would leave the finder to the whole
// companion matrix, unseen in the roots), and then as the roots.
TEST(RootFinder, PalindromicPolynomialsGiveEachKindOfReciprocalPair) {
  const complexl unit(-0.5L, std::sqrt(3.0L) / 2.0L), far(2.0L, 1.0L), near(0.4L, -0.2L);  // near = 1/far
  const struct {
    const char* what;
    std::vector<complexl> roots;
  } cases[] = {
      {"real 2 and 1/2, a pair on the unit circle", {2.0L, 0.5L, unit, Conj(unit)}},
      {"a quadruple 2 + j, its conjugate and their reciprocals", {far, Conj(far), near, Conj(near)}},
      {"every kind, with -4 and -1/4", {-4.0L, -0.25L, far, Conj(far), near, Conj(near), unit, Conj(unit), 2.0L, 0.5L}},
  };
  const auto realCount = [](const rootl& r) {
    int real = 0;
    for (int k = 1; k <= r.count; ++k) real += r.root[k].im == 0.0L;
    return real;
  };
  for (const auto& c : cases) {
    rootl list(static_cast<int>(c.roots.size()));
    for (size_t k = 0; k < c.roots.size(); ++k) list.root[k + 1] = c.roots[k];
    const polyl p = PolylOfRoots(list);
    // (palindromic to a rounding: 0.4 - 0.2j is 1/(2 + j) rounded)
    for (int i = 0; i <= p.degree; ++i)
      ASSERT_LE(AbsL(p.c[i] - p.c[p.degree - i]), 1e-17L * AbsL(p.c[i])) << c.what << " coefficient " << i;
    rootl start;
    ASSERT_TRUE(rootfinding::ReciprocalRoots(p, start)) << c.what;
    const long double startOff = WorstMatch(start, c.roots);
    EXPECT_GE(startOff, 0.0L) << c.what << " count " << start.count;
    // (the QR iteration splits its matrix at 1e-6: starting points, not roots)
    EXPECT_LE(startOff, 1e-5L) << c.what;
    EXPECT_TRUE(PairsAdjacentAndExact(start)) << c.what;
    EXPECT_EQ(realCount(start), realCount(list)) << c.what;

    const rootl r(p);
    const long double worst = WorstMatch(r, c.roots);
    EXPECT_GE(worst, 0.0L) << c.what << " count " << r.count;
    EXPECT_LE(worst, 1e-18L) << c.what;
    EXPECT_TRUE(PairsAdjacentAndExact(r)) << c.what;
    EXPECT_EQ(realCount(r), realCount(list)) << c.what;
  }
  // coefficients that do not read the same both ways, and an odd degree, have no such pairs
  rootl start;
  EXPECT_FALSE(rootfinding::ReciprocalRoots(P({1, 2, 3, 2, 1.001L}), start));
  EXPECT_FALSE(rootfinding::ReciprocalRoots(P({1, 2, 2, 1}), start));
}
