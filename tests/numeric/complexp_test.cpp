// Multi-precision complex numbers: special operands, exactness, and agreement of the
// general formulas with extended-precision complex arithmetic.
#include "numeric/complexp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks complex arithmetic at two strengths. Operands whose results are exact are compared with
// EXPECT_EQ, and the general formulas are held to a tolerance against complexl. Operands enter
// through cp, which widens each part to precise separately, and re and im narrow a result back for
// inspection.
complexp cp(long double re, long double im) { return complexp(precise(re), precise(im)); }
long double re(const complexp& z) { return ToLongDouble(z.re); }
long double im(const complexp& z) { return ToLongDouble(z.im); }

TEST(ComplexpArithmetic, SpecialOperandsGiveExactResults) {
  const complexp z = cp(1.25L, -3.5L);
  const complexp j = complexpJ;
  EXPECT_EQ(z * j, cp(3.5L, 1.25L));    // (a + bj) j = -b + aj
  EXPECT_EQ(z / j, cp(-3.5L, -1.25L));  // (a + bj) / j = b - aj
  EXPECT_EQ(z * complexpOne, z);
  EXPECT_EQ(z / complexpOne, z);
  EXPECT_EQ(z / complexpMinusOne, -z);
  EXPECT_EQ(z / z, complexpOne);
  EXPECT_EQ(z * complexpZero, complexpZero);
  EXPECT_EQ(cp(2, 0) * cp(0, 3), cp(0, 6));  // real times imaginary: one product
  EXPECT_EQ(cp(0, 2) * cp(0, 3), cp(-6, 0));
  EXPECT_EQ(z * preciseMinusOne, -z);
  EXPECT_EQ(complexpJ * precise(4.0L), cp(0, 4));
  EXPECT_EQ(z / preciseInt[1], z);
  // z - p for an extended z.
  EXPECT_EQ(complexl(5.0L, 1.0L) - cp(2, 3), cp(3, -2));
}

TEST(ComplexpArithmetic, ConjugateOfRealCarriesNegativeZero) {
  const complexp x = Conj(cp(3, 0));
  // isZero holds for either sign of zero, so the sign is read from d[0] directly.
  EXPECT_EQ(x.im.d[0], 1u);  // -0
  EXPECT_TRUE(x.im.isZero());
  const complexp p = x * cp(2, 0);
  EXPECT_EQ(ToLongDouble(p.re), 6.0L);
  EXPECT_TRUE(p.im.isZero());
  EXPECT_EQ(p.im.d[0], 1u);
}

TEST(ComplexpArithmetic, GeneralCaseMatchesExtendedComplex) {
  const complexl a(1.5L, -0.75L), b(-2.25L, 4.0L);
  const complexp pa(a), pb(b);
  const complexl prod = a * b, quot = a / b, sum = a + b, diff = a - b;
  // The subtraction is done in long double before narrowing, since narrowing x and y first would
  // lose differences this small. The bound is absolute near zero and relative for large y.
  const auto near = [](long double x, long double y) { return std::fabs(static_cast<double>(x - y)) <= 1e-18 * (1 + std::fabs(static_cast<double>(y))); };
  const complexl gp = static_cast<complexl>(pa * pb), gq = static_cast<complexl>(pa / pb);
  EXPECT_TRUE(near(gp.re, prod.re) && near(gp.im, prod.im));
  EXPECT_TRUE(near(gq.re, quot.re) && near(gq.im, quot.im));
  // Both results are exact, -0.75 + 3.25j and 3.75 - 4.75j, so no tolerance is needed.
  EXPECT_EQ(static_cast<complexl>(pa + pb), sum);
  EXPECT_EQ(static_cast<complexl>(pa - pb), diff);
  // (a / b) b returns a to the working precision.
  const complexp back = (pa / pb) * pb;
  // Subtracting in precise keeps an error far below extended resolution visible; a detour through
  // long double inside / or * would fail here.
  EXPECT_LT(std::fabs(static_cast<double>(ToLongDouble((back - pa).re))), 1e-70);
  EXPECT_LT(std::fabs(static_cast<double>(ToLongDouble((back - pa).im))), 1e-70);
}

TEST(ComplexpFunctions, ModulusAndSquareRoot) {
  EXPECT_EQ(Abs(cp(3, 0)), preciseInt[3]);
  EXPECT_EQ(Abs(cp(0, -3)), preciseInt[3]);
  EXPECT_EQ(Abs(cp(3, 4)), preciseInt[5]);
  EXPECT_EQ(Abs(complexpZero), preciseInt[0]);
  // The root on the positive imaginary axis is expected, not -2j.
  EXPECT_EQ(Sqrt(cp(-4, 0)), cp(0, 2));
  EXPECT_EQ(Sqrt(cp(0, 2)), cp(1, 1));
  EXPECT_EQ(Sqrt(cp(0, -2)), cp(1, -1));
  EXPECT_EQ(Sqrt(complexpZero), complexpZero);
  EXPECT_EQ(Sqrt(cp(9, 0)), cp(3, 0));
  const complexp r = Sqrt(cp(3, 4));  // 2 + j
  // Doubles next to 2 lie over 1e-16 away, so after the cast this bound accepts only 2.0 itself.
  EXPECT_NEAR(static_cast<double>(re(r)), 2.0, 1e-18);
  EXPECT_NEAR(static_cast<double>(im(r)), 1.0, 1e-18);
}

TEST(ComplexpConversion, RoundTripsThroughExtended) {
  const complexl z(-7.125L, 1e-300L);
  const complexp p(z);
  EXPECT_EQ(static_cast<complexl>(p), z);
  complexp q;
  q = z;
  EXPECT_EQ(q, p);
  // Assigning a real must also clear the imaginary 1e-300 left from z.
  q = preciseInt[2];
  EXPECT_EQ(q, cp(2, 0));
  EXPECT_EQ(MakeComplexp(preciseInt[4]), cp(4, 0));
}

TEST(ComplexpDivision, ByZeroIsTestable) {
  const complexp q = cp(1, 2) / complexpZero;
  EXPECT_TRUE(q.re.isInfinite() || q.im.isInfinite());
  const complexp r = cp(1, 2) / preciseInt[0];
  // A real zero divisor must saturate both parts, while the complex zero above need only saturate
  // one.
  EXPECT_TRUE(r.re.isInfinite());
  EXPECT_TRUE(r.im.isInfinite());
}

}  // namespace
