// The quarter-turn reduction of the transforms' trigonometry and the Dolph-Chebyshev window
// of a long filter, whose angles reach thousands of radians.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/constants.h"
#include "synthesis/fir.h"
#include "synthesis/firtransform.h"

namespace {

// Against the library's own reduction (exact for every argument), in and beyond the range
// reduced here, on both sides of zero and on the quadrant boundaries.
TEST(FirTransformTest, UnitTurnMatchesTheLibraryAtEveryMagnitude) {
  for (const long double angle : {0.0L, 1e-30L, 0.5L, 0.785398163397448309615L, -0.785398163397448309615L, 1.5707963267948966192L,
                                  -3.1415926535897932385L, 3.1415926535897932385L, 4.71238898038468985769L, 31413.0L, -31413.0L,
                                  123456.789L, 9.999e6L, -16777215.5L, 16777216.0L, 1e9L}) {
    SCOPED_TRACE(static_cast<double>(angle));
    const complexl z = UnitTurn(angle);
    // One rounding of the angle itself: a relative 2^-63 of its size, and a few ulps of 1.
    const long double tolerance = 8e-19L + 2.2e-19L * fabsl(angle);
    EXPECT_LE(fabsl(z.re - cosl(angle)), tolerance);
    EXPECT_LE(fabsl(z.im - sinl(angle)), tolerance);
    EXPECT_LE(fabsl(CosOfAngle(angle) - cosl(angle)), tolerance);
  }
}

// The window by its closed form, w_i proportional to the sum over k of
// T_order(x0 cos(pi k/m)) cos(2 pi k (i - order/2)/m), summed term by term with the
// library's trigonometry, for both parities of a length whose order times the arc cosine
// runs to thousands of radians.
TEST(FirTransformTest, LongDolphChebyshevWindowIsItsDirectCosineSum) {
  for (const int m : {1500, 1501}) {
    SCOPED_TRACE(m);
    const int order = m - 1;
    const long double x0 = coshl(acoshl(powl(10.0L, 80.0L / 20.0L)) / order);
    std::vector<long double> amplitude(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) {
      const long double x = x0 * cosl(pi * k / m);
      amplitude[static_cast<std::size_t>(k)] = fabsl(x) <= 1.0L ? cosl(order * acosl(x))
                                               : (x < 0.0L && order % 2 == 1 ? -1.0L : 1.0L) * coshl(order * acoshl(fabsl(x)));
    }
    std::vector<long double> direct(static_cast<std::size_t>(m));
    long double largest = 0.0L;
    for (int i = 0; i < m; ++i) {
      long double sum = 0.0L;
      for (int k = 0; k < m; ++k) sum += amplitude[static_cast<std::size_t>(k)] * cosl(twoPi * k * (i - order / 2.0L) / m);
      direct[static_cast<std::size_t>(i)] = sum;
      largest = std::max(largest, fabsl(sum));
    }
    const std::vector<long double> w = DolphChebyshevWindow(m, 80.0L);
    ASSERT_EQ(w.size(), static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) EXPECT_NEAR(static_cast<double>(w[static_cast<std::size_t>(i)]), static_cast<double>(direct[static_cast<std::size_t>(i)] / largest), 1e-13) << i;
  }
}

}  // namespace
