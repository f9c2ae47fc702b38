// Multi-precision polynomials and rational functions: algebra, division, evaluation,
// normalisation, band-pass and the conversions to the extended family.
#include "poly/polyp.h"

#include <gtest/gtest.h>

#include <cstring>

#include "poly/poly2l.h"

namespace {

precise P(long double x) { return precise(x); }

// Coefficients highest power first, as the constructors take them.
polyp poly(std::initializer_list<long double> highFirst) {
  polyp p;
  p.degree = static_cast<int>(highFirst.size()) - 1;
  int i = p.degree;
  for (long double v : highFirst) p.c[i--] = P(v);
  return p;
}

void expectPoly(const polyp& p, std::initializer_list<long double> highFirst) {
  ASSERT_EQ(p.degree, static_cast<int>(highFirst.size()) - 1);
  int i = p.degree;
  for (long double v : highFirst) {
    EXPECT_EQ(ToLongDouble(p.c[i]), v) << "coefficient " << i;
    --i;
  }
}

TEST(PolypAlgebra, SumsDropCancelledTopTerms) {
  expectPoly(poly({1, 1}) + poly({-1, 1}), {2});
  // A top sum of 1e-40 is far above 1e-50 of its operands: kept.
  const polyp kept = poly({1, 1, 0}) + polyp(-(preciseInt[1] - P(1e-40L)), preciseInt[0], preciseInt[0]);
  EXPECT_EQ(kept.degree, 2);
  expectPoly(polyp(preciseInt[1]) + polyp(preciseMinusOne), {0});
  // Two zero top coefficients are not dropped.
  polyp z = poly({0, 1});
  EXPECT_EQ((z + z).degree, 1);
  // Unequal degrees: nothing is dropped.
  EXPECT_EQ((poly({1, 0, 1}) + poly({1, 1})).degree, 2);
}

TEST(PolypAlgebra, ProductsShiftsAndPowers) {
  expectPoly(poly({1, 1}) * poly({1, -1}), {1, 0, -1});
  expectPoly(poly({2, 3}) * preciseInt[2], {4, 6});
  expectPoly(poly({3, 2, 1}) ^ 0, {1});
  expectPoly(poly({1, 1}) ^ 3, {1, 3, 3, 1});
  polyp a = poly({3, 2, 1});
  a >>= 1;
  expectPoly(a, {3, 2});
  a <<= 2;
  expectPoly(a, {3, 2, 0, 0});
  polyp n = poly({1, 0, -2});
  n.negate();
  EXPECT_EQ(n.c[1].d[0], 1u);  // a zero coefficient's sign word flips too
  EXPECT_TRUE(n.c[1].isZero());
}

TEST(PolypDivision, QuotientAndRemainder) {
  const poly2p exact = DividePolynomials(poly({1, 3, 2}), poly({1, 1}));
  expectPoly(exact.numerator, {1, 2});
  expectPoly(exact.denominator, {0});
  const poly2p rest = DividePolynomials(poly({1, 0, 1}), poly({1, 1}));
  expectPoly(rest.numerator, {1, -1});
  expectPoly(rest.denominator, {2});
  // Exactly zero top coefficients of the divisor are stripped first.
  const poly2p stripped = DividePolynomials(poly({1, 3, 2}), poly({0, 0, 1, 1}));
  expectPoly(stripped.numerator, {1, 2});
  // A lower-degree dividend: no quotient term, the dividend is the remainder.
  const poly2p low = DividePolynomials(poly({1, 5}), poly({1, 0, 1}));
  EXPECT_TRUE(low.numerator.c[0].isZero());
  expectPoly(low.denominator, {1, 5});
  // A top remainder coefficient below 1e-67 of the sum but above 1 in magnitude stays.
  polyp big = poly({1, 0, 0});
  big.c[2] = P(1e70L);
  big.c[1] = P(2.0L);
  const poly2p keep = DividePolynomials(big, poly({1, 0, 0, 0}));
  EXPECT_EQ(keep.denominator.degree, 2);
  EXPECT_EQ(keep.valid, 0);
  EXPECT_EQ(keep.digits, 4);
}

TEST(PolypEvaluation, RealAndComplexPoints) {
  const polyp p = poly({2, -3, 1});  // 2 s^2 - 3 s + 1
  EXPECT_EQ(ToLongDouble(p.valueAt(P(2.0L))), 3.0L);
  EXPECT_EQ(p.valueAt(preciseInt[0]), preciseInt[1]);
  const complexp real = p.valueAt(MakeComplexp(P(2.0L)));
  EXPECT_EQ(ToLongDouble(real.re), 3.0L);
  EXPECT_TRUE(real.im.isZero());
  const complexp v = poly({1, 0, 1}).valueAt(complexpJ);  // s^2 + 1 at j
  EXPECT_TRUE(v.re.isZero());
  EXPECT_TRUE(v.im.isZero());
}

TEST(PolypNormalisation, MonicAndFrequencyForms) {
  polyp a = poly({1, 4});
  a.normalize();
  expectPoly(a, {1, 4});
  polyp b = poly({2, 4});
  b.normalize();
  expectPoly(b, {1, 2});
  struct Case {
    polyp in;
    long double w;
    std::initializer_list<long double> out;
  } cases[] = {
      {poly({1, 4, 4}), 2, {1, 2, 1}},
      {poly({1, 8, 0, 0}), 8, {1, 1, 0, 0}},
      {poly({1, 3, 1}), 1, {1, 3, 1}},
      {poly({5}), 1, {5}},
  };
  for (auto& c : cases) {
    precise w;
    const polyp r = FrequencyNormalized(c.in, w);
    EXPECT_EQ(ToLongDouble(w), c.w);
    expectPoly(r, c.out);
  }
  // The zero polynomial has no monic form and is left as it is.
  polyp zero;
  zero.normalize();
  EXPECT_TRUE(zero.c[0].isZero());
  EXPECT_FALSE(zero.c[0].isInfinite());
}

TEST(PolypTransform, BandPassAndScaling) {
  const precise b = P(0.5L);
  expectPoly(poly({1, 1}).bandPass(b), {1, 0.5L, 1});
  expectPoly(poly({7}).bandPass(b), {7});
  poly2p h;
  h.numerator = poly({1});
  h.denominator = poly({1, 1});
  h.bandPass(b);
  expectPoly(h.numerator, {1, 0});  // the constant numerator is balanced by s
  expectPoly(h.denominator, {1, 0.5L, 1});

  poly2p c;
  c.numerator = poly({3});
  c.denominator = poly({2});
  c.scaleFrequency(P(4.0L));
  EXPECT_EQ(c.design.frequencyScale, 1.0);
  EXPECT_EQ(ToLongDouble(c.numerator.c[0]), 3.0L);
  poly2p f;
  f.numerator = poly({1});
  f.denominator = poly({1, 1});  // 1/(s + 1) -> 1/(2 s + 1) -> (1/2)/(s + 1/2)
  f.scaleFrequency(P(2.0L));
  expectPoly(f.numerator, {0.5L});
  expectPoly(f.denominator, {1, 0.5L});
  EXPECT_EQ(f.design.frequencyScale, 0.5);
}

TEST(PolypConversion, ExtendedRoundTrips) {
  polyl e(3.0L, -0.1L, 1e-200L);
  e.flag = 7;
  polyp p;
  p = e;
  EXPECT_EQ(p.flag, 7);
  const polyl back = ToPolyl(p);
  EXPECT_EQ(back.degree, 2);
  EXPECT_EQ(back.flag, 0);
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(back.c[i], e.c[i]);

  poly2l h(polyl(1.0L, 2.0L), polyl(1.0L, 3.0L, 5.0L));
  h.valid = 1;
  h.digits = 7;
  h.fit = 1;
  std::strcpy(h.name, "Continuous Transfer Function");
  const poly2p hp(h);
  EXPECT_EQ(hp.digits, 7);
  EXPECT_EQ(hp.fit, 1);
  EXPECT_EQ(hp.valid, 1);
  EXPECT_EQ(hp.name[0], 0);
  poly2p named = hp;
  std::strcpy(named.name, "Prototype");
  const poly2l hl = ToPoly2l(named);
  EXPECT_EQ(hl.digits, 7);
  EXPECT_EQ(hl.valid, 1);
  EXPECT_EQ(hl.fit, 0);
  EXPECT_STREQ(hl.name, "Prototype");
  EXPECT_EQ(hl.denominator.c[1], 3.0L);
  poly2p cleared = hp;
  cleared.clear();
  EXPECT_EQ(cleared.fit, 1);
  EXPECT_EQ(cleared.valid, 0);
  EXPECT_EQ(cleared.numerator.degree, 0);
}

TEST(PolypConstants, SharedPolynomials) {
  EXPECT_EQ(polypOne.degree, 0);
  EXPECT_EQ(polypOne.c[0], preciseInt[1]);
  EXPECT_EQ(polypZero.c[0], preciseInt[0]);
  EXPECT_EQ(polyspOne.c[0], preciseInt[1]);
  EXPECT_EQ(polyspZero.c[0], preciseInt[0]);
}

TEST(PolypCapacity, ProductsKeepDegree43) {
  morvane::CapacityTrapOff off;
  const long before = morvane::capacityOverflowCount();
  const polyp big = poly({1, 1}) ^ 50;
  EXPECT_EQ(big.degree, polyp::capacity);
  EXPECT_GT(morvane::capacityOverflowCount(), before);
}

}  // namespace
