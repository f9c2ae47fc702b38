// The quarter-turn reduction of the transforms' trigonometry and the Dolph-Chebyshev window
// of a long filter, whose angles reach thousands of radians.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/constants.h"
#include "synthesis/fir.h"
#include "synthesis/firtransform.h"
#include "tests/support/reference_table.h"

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
  FftDoublePlans plans;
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
    const std::vector<long double> w = DolphChebyshevWindow(m, 80.0L, plans);
    ASSERT_EQ(w.size(), static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) EXPECT_NEAR(static_cast<double>(w[static_cast<std::size_t>(i)]), static_cast<double>(direct[static_cast<std::size_t>(i)] / largest), 1e-13) << i;
  }
}

// The double window against the extended one, at the lengths of the tables and of the
// long filters (both parities), at sidelobe levels from 40 to 300 dB; and the double
// window of 10,000 points against scipy's.
TEST(FirTransformTest, DoubleDolphChebyshevWindowIsTheExtendedOne) {
  FftDoublePlans plans;
  struct Case {
    int count;
    long double attenuation;
  };
  for (const Case c : {Case{2, 60.0L}, Case{3, 40.0L}, Case{21, 60.0L}, Case{51, 60.0L}, Case{64, 50.0L},
                       Case{101, 80.0L}, Case{50, 300.0L}, Case{1500, 80.0L}, Case{1501, 80.0L}, Case{4000, 150.0L},
                       Case{10000, 60.0L}, Case{10001, 100.0L}}) {
    SCOPED_TRACE(testing::Message() << c.count << " points, " << static_cast<double>(c.attenuation) << " dB");
    const std::vector<long double> w = DolphChebyshevWindow(c.count, c.attenuation, plans);
    const std::vector<long double> want = DolphChebyshevWindowExtended(c.count, c.attenuation);
    ASSERT_EQ(w.size(), want.size());
    long double worst = 0.0L, largest = 0.0L;
    for (std::size_t i = 0; i < w.size(); ++i) {
      worst = fmaxl(worst, fabsl(w[i] - want[i]));
      largest = fmaxl(largest, fabsl(w[i]));
    }
    // both are scaled to 1 at their largest value; the double window's sidelobe samples
    // carry the rounding of an angle of up to order pi/2 radians
    EXPECT_LE(worst, 1e-12L);
    EXPECT_EQ(largest, 1.0L);
  }
}

// Both windows against the sums of gen_dolph_reference.py (40-digit samples and cosines):
// the long window at 60 dB, where the sidelobe samples weigh most against the main lobe,
// and a long odd one.
TEST(FirTransformTest, DolphChebyshevWindowsAgainstTheirHighPrecisionSums) {
  FftDoublePlans plans;
  struct Case {
    int count;
    long double attenuation;
    const char* name;
    long double tolerance;  // of the double window; the extended one holds 1e-13
  };
  for (const Case c : {Case{10000, 60.0L, "10000_60", 1e-12L}, Case{1501, 80.0L, "1501_80", 1e-14L}}) {
    SCOPED_TRACE(c.name);
    const std::vector<long double>& want =
        morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/dolph_reference.txt").row("dolph", c.name);
    ASSERT_EQ(want.size(), static_cast<std::size_t>(c.count + 1) / 2);
    const std::vector<long double> w = DolphChebyshevWindow(c.count, c.attenuation, plans);
    const std::vector<long double> extended = DolphChebyshevWindowExtended(c.count, c.attenuation);
    long double worst = 0.0L, worstExtended = 0.0L;
    for (std::size_t i = 0; i < want.size(); ++i) {
      worst = fmaxl(worst, fabsl(w[i] - want[i]));
      worstExtended = fmaxl(worstExtended, fabsl(extended[i] - want[i]));
    }
    EXPECT_LE(worst, c.tolerance);
    EXPECT_LE(worstExtended, 1e-13L);
  }
}

}  // namespace
