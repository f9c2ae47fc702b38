// The root finder against mpmath roots of the classical prototypes and their band-pass
// images, and the closed forms, reductions and list products on small cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "numeric/constants.h"
#include "tests/poly/builders.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"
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
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(r.root[k].re, 0.0L) << k;
    EXPECT_NEAR(std::fabs(static_cast<double>(r.root[k].im)), 1.0, 1e-9) << k;
  }
  EXPECT_EQ(r.root[5], complexl(-3, 0));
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
    for (int k = 1; k <= found.count; ++k) {
      EXPECT_NEAR(static_cast<double>(found.root[k].re), static_cast<double>(c.expected[k - 1].re), 1e-18)
          << c.what << " slot " << k;
      EXPECT_NEAR(static_cast<double>(found.root[k].im), static_cast<double>(c.expected[k - 1].im), 1e-18)
          << c.what << " slot " << k;
    }
  }
}

TEST(RootFinder, ConditioningTurnsANegligibleRootIntoTheOrigin) {
  const polyl p = P({1, 1, 1e-10L});
  const rootl conditioned(p);
  ASSERT_EQ(conditioned.count, 2);
  EXPECT_EQ(conditioned.root[1], complexl(-1, 0));
  EXPECT_EQ(conditioned.root[2], complexZero);

  skipConditioning = true;
  const rootl raw(p);
  skipConditioning = false;
  ASSERT_EQ(raw.count, 2);
  // (-1 +- sqrt(1 - 4e-10)) / 2
  const long double q = std::sqrt(1.0L - 4e-10L);
  EXPECT_NEAR(static_cast<double>(raw.root[1].re / ((q - 1.0L) / 2.0L)), 1.0, 1e-9);
  EXPECT_EQ(raw.root[1].im, 0.0L);
  EXPECT_NEAR(static_cast<double>(raw.root[2].re), static_cast<double>((-1.0L - q) / 2.0L), 1e-18);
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
