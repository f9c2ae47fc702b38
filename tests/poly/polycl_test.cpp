// Complex-coefficient polynomials and rational functions: sums, products, division,
// tolerant equality, products of roots and rational sums (closed forms).
#include "poly/polycl.h"

#include <gtest/gtest.h>

namespace {

polycl poly(std::initializer_list<complexl> highFirst) {
  polycl p;
  p.degree = static_cast<int>(highFirst.size()) - 1;
  int i = p.degree;
  for (const auto& v : highFirst) p.c[i--] = v;
  return p;
}

void expectPoly(const polycl& p, std::initializer_list<complexl> highFirst, long double tol = 0.0L) {
  ASSERT_EQ(p.degree, static_cast<int>(highFirst.size()) - 1);
  int i = p.degree;
  for (const auto& v : highFirst) {
    EXPECT_LE(static_cast<double>(Abs(p.c[i] - v)), static_cast<double>(tol)) << "coefficient " << i;
    --i;
  }
}

const complexl j = complexJ;

TEST(PolyclAlgebra, SumsProductsAndShifts) {
  expectPoly(poly({1, j}) + poly({-1, 1}), {complexl(1, 1)});
  // A top sum of 1e-12 against about 1 is below 1e-10 of it: dropped.
  expectPoly(poly({1, 1, 0}) + poly({complexl(-(1 - 1e-12L), 0), 0, 0}), {1, 0});
  EXPECT_EQ((poly({1, 0, 1}) + poly({1, 1})).degree, 2);
  expectPoly(poly({1, j}) * poly({1, -j}), {1, 0, 1});
  polycl a = poly({3, 2, 1});
  a >>= 1;
  expectPoly(a, {3, 2});
  a <<= 2;
  expectPoly(a, {3, 2, 0, 0});
  a *= 2.0;
  expectPoly(a, {6, 4, 0, 0});
}

TEST(PolyclAlgebra, ProductsOfRoots) {
  rootl pair(complexl(0, 1), complexl(0, -1));
  expectPoly(polycl(pair), {1, 0, 1});
  rootl one(0);
  one.count = 1;
  one.root[1] = complexl(1, 1);
  expectPoly(polycl(one), {1, complexl(-1, -1)});
  expectPoly(polycl(rootl(0)), {1});
  // Three roots, complex coefficients kept whole: (s - j)(s - 1)(s + 2).
  rootl three(0);
  three.count = 3;
  three.root[1] = j;
  three.root[2] = complexl(1, 0);
  three.root[3] = complexl(-2, 0);
  expectPoly(polycl(three), {1, complexl(1, -1), complexl(-2, -1), complexl(0, 2)}, 1e-18L);
}

TEST(PolyclDivision, QuotientAndRemainder) {
  const poly2cl e = DividePolynomials(poly({1, 3, 2}), poly({1, 1}));
  expectPoly(e.numerator, {1, 2});
  expectPoly(e.denominator, {0});
  const poly2cl r = DividePolynomials(poly({1, 0, 1}), poly({1, 1}));
  expectPoly(r.numerator, {1, -1});
  expectPoly(r.denominator, {2});
  // A remainder coefficient below 1e-15 of the sum is dropped even above 1 in size.
  polycl big = poly({1, 0, 0});
  big.c[2] = complexl(2, 0);
  big.c[1] = complexl(1e20L, 0);
  const poly2cl d = DividePolynomials(big, poly({1, 0, 0, 0}));
  EXPECT_EQ(d.denominator.degree, 1);
}

TEST(PolyclCompare, TolerantEquality) {
  EXPECT_TRUE(poly({1}) == poly({complexl(1 + 1e-11L, 0)}));
  EXPECT_FALSE(poly({1}) == poly({complexl(1 + 1e-9L, 0)}));
  EXPECT_TRUE(poly({complexl(1e-301L, 0)}) == poly({0}));
  EXPECT_TRUE(poly({1, 0}) != poly({1}));
}

TEST(PolyclEvaluation, RunningPowers) {
  EXPECT_EQ(poly({1, 0, 1}).valueAt(j), complexZero);
  EXPECT_EQ(poly({1, 0, 5}).valueAt(complexZero), complexl(5, 0));
}

TEST(Poly2cl, RationalSums) {
  poly2cl a(poly({1}), poly({1, 1}));
  a += poly2cl(poly({2}), poly({1, 1}));
  expectPoly(a.numerator, {3});
  expectPoly(a.denominator, {1, 1});
  poly2cl b(poly({1}), poly({1, 0}));
  b += poly2cl(poly({1}), poly({1, 1}));
  expectPoly(b.numerator, {2, 1});
  expectPoly(b.denominator, {1, 1, 0});
  poly2cl c(poly({1, 0}), poly({1, 1, 0}));
  c += poly2cl(poly({1}), poly({1, 1}));
  expectPoly(c.numerator, {2, 2});
  expectPoly(c.denominator, {1, 2, 1});
  poly2cl d(poly({1}), poly({1, 1}));
  d *= 3.0;
  expectPoly(d.numerator, {3});
  expectPoly(d.denominator, {1, 1});
  EXPECT_EQ(polyclOne.c[0], complexOne);
  EXPECT_EQ(polyclZero.c[0], complexZero);
}

TEST(Poly2cl, PartialFractionClosedForms) {
  // (s^2 + 1)/((s + 1)(s + 2)) over -1: 2/(s + 1), rest (s - 3)/(s + 2).
  poly2cl h(poly({1, 0, 1}), poly({1, 3, 2}));
  rootl r(0);
  r.count = 1;
  r.root[1] = complexl(-1, 0);
  const poly2cl t = h.extractPartialFraction(r);
  expectPoly(t.numerator, {2}, 1e-18L);
  expectPoly(t.denominator, {1, 1}, 1e-18L);
  ASSERT_EQ(h.denominator.degree, 1);
  const complexl lead = h.denominator.c[1];
  EXPECT_LT(static_cast<double>(Abs(h.numerator.c[1] / lead - complexOne)), 1e-18);
  EXPECT_LT(static_cast<double>(Abs(h.numerator.c[0] / lead + complexl(3, 0))), 1e-18);
  // Over both roots: (-3 s - 1)/(s^2 + 3 s + 2), and the constant 1 over 1 remains.
  poly2cl all(poly({1, 0, 1}), poly({1, 3, 2}));
  rootl both(complexl(-1, 0), complexl(-2, 0));
  const poly2cl f = all.extractPartialFraction(both);
  expectPoly(f.numerator, {-3, -1}, 1e-18L);
  expectPoly(all.numerator, {1});
  expectPoly(all.denominator, {1});
}

}  // namespace
