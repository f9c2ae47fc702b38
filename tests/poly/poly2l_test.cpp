// Rational functions and sections: the reductions of the arithmetic, long division, and
// evaluation, normalisation and frequency scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "tests/poly/builders.h"
#include "numeric/capacity.h"
#include "poly/evaluate.h"
#include "poly/poly2l.h"

namespace {

// Exact comparison of the meaningful coefficients.
bool Same(const polyl& a, const polyl& b) {
  if (a.degree != b.degree) return false;
  for (int i = 0; i <= a.degree; ++i)
    if (a.c[i] != b.c[i]) return false;
  return true;
}

bool Same(const poly2l& h, const polyl& n, const polyl& d) { return Same(h.numerator, n) && Same(h.denominator, d); }

poly2l F(const polyl& n, const polyl& d) { return MakePoly2l(n, d); }

TEST(RationalFunction, ConstructionCollapsesEqualPartsAndResetsTheTrailer) {
  EXPECT_TRUE(Same(poly2l(P({1, 1}), P({1, 1})), P({1}), P({1})));
  EXPECT_TRUE(Same(poly2l(P({1, 1}), P({1 + 1e-11L, 1})), P({1}), P({1})));
  EXPECT_TRUE(Same(MakePoly2l(P({1, 1}), P({1, 1})), P({1, 1}), P({1, 1})));
  EXPECT_TRUE(Same(poly2l(1.0L + 1e-12L), P({1}), P({1})));

  poly2l h;
  EXPECT_TRUE(Same(h, P({0}), P({0})));
  EXPECT_EQ(h.digits, 4);
  std::strcpy(h.name, "Continuous Transfer Function");
  h.fit = 1;
  h.digits = 7;
  h.valid = 1;
  h.design.frequencyScale = 3.0;
  h = 2.5L;  // only numerator and denominator change
  EXPECT_TRUE(Same(h, P({2.5L}), P({1})));
  EXPECT_EQ(h.digits, 7);
  EXPECT_EQ(h.valid, 1);
  EXPECT_STREQ(h.name, "Continuous Transfer Function");

  const poly2l r = Reciprocal(F(P({1, 1}), P({1.000000000001L, 1})));
  EXPECT_TRUE(Same(r, P({1}), P({1})));
  EXPECT_EQ(r.digits, 4);
  EXPECT_EQ(r.name[0], '\0');

  h.clear();
  EXPECT_EQ(h.fit, 1);  // the window's fit setting survives a clear
  EXPECT_EQ(h.digits, 4);
  EXPECT_EQ(h.valid, 0);
  EXPECT_EQ(h.name[0], '\0');
  EXPECT_EQ(h.design.frequencyScale, 1.0);
}

struct ArithmeticCase {
  const char* what;
  poly2l result;
  polyl num, den;
};

TEST(RationalFunction, ArithmeticReducesAsItGoes) {
  const poly2l a = F(P({1}), P({1, 1}));    // 1/(s + 1)
  const poly2l b = F(P({1}), P({1, 2}));    // 1/(s + 2)
  const poly2l c = F(P({1, 1}), P({1, 2})); // (s + 1)/(s + 2)
  const ArithmeticCase cases[] = {
      {"equal denominators add numerators", a + a, P({2}), P({1, 1})},
      {"common denominator", a + b, P({2, 3}), P({1, 3, 2})},
      {"difference to zero", a - a, P({0}), P({1, 1})},
      {"common s removed", F(P({1, 0}), P({1, 1, 0})) + 0.0L, P({1}), P({1, 1})},
      {"numerator cancels", c * F(P({1, 3}), P({1, 1})), P({1, 3}), P({1, 2})},
      {"both cancel", c * F(P({1, 2}), P({1, 1})), P({1}), P({1})},
      {"partial factor kept", c * F(P({1, 1}), P({1, 3})), P({1, 2, 1}), P({1, 5, 6})},
      {"denominator cancels a polynomial", F(P({2}), P({1, 1})) *= P({1, 1}), P({2}), P({1})},
      {"numerator cancels a divisor", poly2l(c) /= P({1, 1}), P({1}), P({1, 2})},
      {"parallel without reduction", Parallel(poly2l(2.0L), poly2l(2.0L)), P({4}), P({4})},
      {"quotient", c / F(P({1, 1}), P({1, 3})), P({1, 3}), P({1, 2})},
      {"polynomial over function", P({1, 1}) / F(P({1, 1}), P({1, 5})), P({1, 5}), P({1})},
      {"scalar over function", 2.0L / F(P({1}), P({1, 5})), P({1, 5}), P({0.5L})},
  };
  for (const auto& t : cases) {
    EXPECT_TRUE(Same(t.result, t.num, t.den)) << t.what;
  }
  EXPECT_FALSE(Parallel(poly2l(2.0L), poly2l(2.0L)) == poly2l(1.0L));
}

TEST(RationalFunction, SumsProductsAndParallelsAreTheValues) {
  const poly2l g = F(P({0.5L, -1, 2}), P({1, 0.7L, 1.9L}));
  const poly2l h = F(P({3, 1}), P({1, 2.1L, 0.4L, 0.05L}));
  const poly2l sum = g + h, diff = g - h, prod = g * h, quot = g / h, par = Parallel(g, h);
  for (int i = 1; i <= 20; ++i) {
    const complexl s(0.2L * i - 1.7L, 0.3L * i);
    const complexl gv = g.valueAt(s), hv = h.valueAt(s);
    EXPECT_LE(Abs(sum.valueAt(s) - (gv + hv)), 1e-17L * Abs(gv + hv)) << i;
    EXPECT_LE(Abs(diff.valueAt(s) - (gv - hv)), 1e-16L * Abs(gv) + 1e-16L * Abs(hv)) << i;
    EXPECT_LE(Abs(prod.valueAt(s) - gv * hv), 1e-17L * Abs(gv * hv)) << i;
    EXPECT_LE(Abs(quot.valueAt(s) - gv / hv), 1e-17L * Abs(gv / hv)) << i;
    EXPECT_LE(Abs(par.valueAt(s) - gv * hv / (gv + hv)), 1e-16L * Abs(gv * hv / (gv + hv))) << i;
  }
}

TEST(RationalFunction, TrailersOfFreeOperators) {
  poly2l h = F(P({1}), P({1, 1}));
  h.digits = 9;
  h.valid = 1;
  EXPECT_EQ((h + 2.0L).digits, 9);
  EXPECT_EQ((2.0L * h).digits, 9);
  EXPECT_EQ((2.0L - h).digits, 4);
  EXPECT_EQ((2.0L - h).valid, 0);
  EXPECT_TRUE(Same(2.0L - h, P({2, 1}), P({1, 1})));
  EXPECT_EQ((P({1, 1}) / h).digits, 4);
  EXPECT_TRUE(Same(-h, P({-1}), P({1, 1})));
}

TEST(Section, ArithmeticAndTheGuardedScalarDivision) {
  polys2l s(S({1, 1}), S({1, 2}));
  s /= 0.0L;  // 0 counts as 1
  EXPECT_TRUE(s.numerator == S({1, 1}));
  s /= 2.0L;
  EXPECT_TRUE(s.numerator == S({0.5L, 0.5L}));
  polys2l t(S({1, 1}), S({1, 2}));
  t *= S({1, 2});  // the denominator cancels
  EXPECT_TRUE(t.numerator == S({1, 1}));
  EXPECT_EQ(t.denominator.degree, 0);
  polys2l u(S({1, 1}), S({1, 2}));
  u /= S({1, 1});  // the numerator cancels
  EXPECT_EQ(u.numerator.degree, 0);
  EXPECT_EQ(u.numerator.c[0], 1.0L);
  EXPECT_TRUE(u.denominator == S({1, 2}));
  EXPECT_TRUE(polys2l(S({1, 1}), S({1, 1})).numerator == S({1}));

  const poly2l wide(polys2l(S({1, 2, 3}), S({1, 1})));
  EXPECT_TRUE(Same(wide, P({1, 2, 3}), P({1, 1})));
  EXPECT_TRUE((2.0L - S({1, 1})) == S({-1, 1}));
}

// A set's function is rebuilt section by section; the in-place product must leave the
// function exactly as the widened product does, cancellations and signed zeros included,
// and hand a product past the capacity to the general product, which reports it.
// The two functions' numerators and denominators to the bit: the degrees and the ten value
// bytes of each coefficient in use (an extended real's padding is not part of its value,
// and what it holds depends on whatever the stack held before).
bool SameBits(const poly2l& a, const poly2l& b) {
  for (const auto& [p, q] : {std::pair{&a.numerator, &b.numerator}, std::pair{&a.denominator, &b.denominator}}) {
    if (p->degree != q->degree) return false;
    for (int i = 0; i <= p->degree; ++i)
      if (std::memcmp(&p->c[i], &q->c[i], 10) != 0) return false;
  }
  return true;
}

TEST(Section, ProductIntoAFunctionIsTheWidenedProduct) {
  polyl high = P({1});
  high.degree = polyl::capacity - 1;
  for (int i = 0; i <= high.degree; ++i) high.c[i] = 1.0L + 0.001L * i;
  struct Case {
    const char* what;
    poly2l h;
    polys2l s;
  };
  const Case cases[] = {
      {"plain product", F(P({1, -0.3L, 2}), P({1, 0.7L, 1.9L, 0.2L})), polys2l(S({0.5L, 1e-9L, -3}), S({1, 0.1L, 0.01L}))},
      {"constant section", F(P({2, 1}), P({1, 1})), polys2l(S({-0.25L}))},
      {"degree-5 section", F(P({1, 1}), P({1, 3, 1})), polys2l(S({1, 2, 3, 4, 5, 6}), S({1, -1, 1, -1, 1}))},
      {"signed zeros", F(P({-0.0L, 1, -0.0L}), P({1, 1})), polys2l(S({0.0L, 1}), S({1, -0.0L}))},
      {"numerator cancels", F(P({1, 2}), P({1, 3})), polys2l(S({1, 5}), S({1, 2 + 1e-12L}))},
      {"denominator cancels", F(P({1, 2}), P({1, 3})), polys2l(S({1, 3}), S({1, 7}))},
      {"both cancel", F(P({1, 2}), P({1, 3})), polys2l(S({1, 3}), S({1, 2}))},
      {"past the capacity", F(high, P({1, 1})), polys2l(S({1, 1, 1}), S({1, 2}))},
  };
  morvane::CapacityTrapOff off;
  for (const Case& t : cases) {
    poly2l widened = t.h, inPlace = t.h;
    widened *= poly2l(t.s);
    const long before = morvane::capacityOverflowCount();
    inPlace.multiplyBySection(t.s);
    EXPECT_EQ(morvane::capacityOverflowCount() - before, t.h.numerator.degree == high.degree ? 1 : 0) << t.what;
    EXPECT_TRUE(SameBits(widened, inPlace)) << t.what;
  }
  // A running product of 40 sections with unrounded coefficients, where a sum taken in
  // another order would show in the last bits.
  poly2l widened(1.0L), inPlace(1.0L);
  for (int k = 1; k <= 40; ++k) {
    const long double a = sinl(0.7L * k), b = cosl(1.3L * k);
    const polys2l s(S({a, b, a * b}), S({1, b / 3, 1 + a * a}));
    widened *= poly2l(s);
    inPlace.multiplyBySection(s);
  }
  EXPECT_TRUE(SameBits(widened, inPlace));
}

TEST(LongDivision, QuotientAndTrimmedRemainder) {
  struct Case {
    polyl a, b, q, r;
  } cases[] = {
      {P({1, 3, 2}), P({1, 1}), P({1, 2}), P({0})},
      {P({1, 0, 1}), P({1, 1}), P({1, -1}), P({2})},
      {P({1, 3, 2}), P({0, 0, 1, 1}), P({1, 2}), P({0})},  // zero top terms of the divisor
      {P({2, 1}), P({1, 1, 1}), P({0}), P({2, 1})},        // lower degree: empty quotient
  };
  for (const auto& c : cases) {
    const poly2l d = DividePolynomials(c.a, c.b);
    EXPECT_TRUE(Same(d.numerator, c.q));
    EXPECT_TRUE(Same(d.denominator, c.r));
    EXPECT_EQ(d.digits, 4);
  }
  const polys2l s = DividePolynomials(S({1, 3, 2}), S({1, 1}));
  EXPECT_TRUE(s.numerator == S({1, 2}));
  EXPECT_EQ(s.denominator.degree, 0);
  EXPECT_EQ(s.denominator.c[0], 0.0L);
  const polys2l t = DividePolynomials(S({1, 0, 1}), S({1, 1}));
  EXPECT_TRUE(t.numerator == S({1, -1}));
  EXPECT_EQ(t.denominator.degree, 0);
  EXPECT_EQ(t.denominator.c[0], 2.0L);

  polyl c = P({2, 1, 0});  // c[1] = 1, c[2] = 2
  polyl out;
  ProductOfSumFactors(c, out);
  EXPECT_TRUE(Same(out, P({1, 3, 2})));
  EXPECT_TRUE(Same(ProductOfRootFactors(P({2, 1, 0})), P({1, -3, 2})));
}

TEST(Evaluation, SpecialPointsAndTheSmallDenominatorGuard) {
  EXPECT_EQ(valueAt(P({3, 2, 1}), 0.0L), 1.0L);
  EXPECT_EQ(valueAt(P({3, 2, 1}), complexl(2.0L, 0.0L)), complexl(valueAt(P({3, 2, 1}), 2.0L), 0.0L));
  EXPECT_EQ(valueAt(P({1, 0, 1}), complexl(0.0L, 1.0L)), complexZero);
  EXPECT_EQ(F(P({1}), P({1, 0, 1})).valueAt(complexl(0.0L, 1.0L)), complexZero);
  EXPECT_EQ(F(P({1, 4}), P({1, 2})).valueAt(0.0L), 2.0L);
  EXPECT_EQ(F(P({1}), P({1, -1})).valueAt(1.0L), 0.0L);  // 1/0 is read as 0
  polyL taps;
  taps.degree = 1;
  taps.c[0] = 1.0L;
  taps.c[1] = 2.0L;
  EXPECT_EQ(valueAt(taps, 2.0L), 2.5L);
  EXPECT_EQ(valueAt(taps, 0.0L), 1.0L);
  EXPECT_EQ(valueAt(taps, complexZero), complexZero);
  const complexl z(0.0L, 1.0L);  // (1 + 2 j) / j = 2 - j
  EXPECT_EQ(valueAt(taps, z), complexl(2.0L, -1.0L));
  const polys2l s(S({1}), S({1, 1}));
  EXPECT_EQ(s.valueAt(1.0L), 0.5L);
}

TEST(Normalisation, MonicFormsAndFrequencyNormalisation) {
  EXPECT_TRUE(Same(Normalized(P({2, 0, 4})), P({1, 0, 2})));
  EXPECT_TRUE(Same(Normalized(P({0, 0, 2, 4})), P({1, 2})));
  EXPECT_TRUE(Same(Normalized(P({0})), P({0})));
  EXPECT_TRUE(Normalized(S({4, 2})) == S({1, 0.5L}));
  const poly2l h = Normalized(F(P({2, 2}), P({4, 8})));
  EXPECT_TRUE(Same(h, P({0.5L, 0.5L}), P({1, 2})));

  struct Case {
    polyl p;
    long double w;
    polyl expected;
  } cases[] = {
      {P({1, 4, 16}), 4, P({1, 1, 1})},
      {P({1, 2, 0}), 2, P({1, 1, 0})},
      {P({5}), 1, P({5})},
      {P({2, 0, -8}), 2, P({1, 0, -1})},
  };
  for (const auto& c : cases) {
    long double w = 0.0L;
    const polyl n = FrequencyNormalized(c.p, w);
    EXPECT_EQ(w, c.w);
    EXPECT_TRUE(Same(n, c.expected));
  }
}

TEST(FrequencyScaling, PolynomialsFunctionsAndSections) {
  polyl p = P({1, 1, 1});
  scaleFrequency(p, 2.0L);
  EXPECT_TRUE(Same(p, P({4, 2, 1})));
  EXPECT_TRUE(Same(scaledFrequency(P({5}), 2.0L), P({5})));

  poly2l h = F(P({1}), P({1, 1}));
  h.scaleFrequency(2.0L);
  EXPECT_TRUE(Same(h, P({0.5L}), P({1, 0.5L})));
  EXPECT_EQ(h.design.frequencyScale, 0.5);
  poly2l k(3.0L);
  k.scaleFrequency(2.0L);  // a constant is left alone, its scale too
  EXPECT_EQ(k.design.frequencyScale, 1.0);

  const polys2l s = polys2l(S({1, 0}), S({1, 2, 4})).scaledFrequency(2.0L);
  EXPECT_TRUE(s.numerator == S({0.5L, 0}));
  EXPECT_TRUE(s.denominator == S({1, 1, 1}));
}

}  // namespace
