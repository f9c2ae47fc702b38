// Guarded math helpers: the exact trivial points, the rounding and power rules, and I0
// over its whole range against an mpmath table (gen_bessel_reference.py).

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "tests/support/near_l.h"

namespace {

using morvane::test::NearL;
using morvane::test::RelL;

TEST(MathRounding, HalfGoesTowardMinusInfinity) {
  struct Case {
    double x;
    double expected;
  };
  const Case cases[] = {{2.5, 2.0},  {-2.5, -3.0}, {0.5, 0.0},       {-0.5, -1.0},
                        {2.5000001, 3.0}, {7.0, 7.0}, {-7.49, -7.0}, {1e300, 1e300},
                        {2.4999999, 2.0}, {-0.2, 0.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundNearestD(c.x), c.expected) << c.x;
    EXPECT_EQ(RoundNearestL(c.x), c.expected) << c.x;
  }
  EXPECT_EQ(RoundNearestIntD(7.0), 7);
  EXPECT_EQ(RoundNearestIntD(-2.5), -3);
  EXPECT_EQ(RoundNearestIntL(-0.5L), -1);
  // The extended form keeps the bits a double would lose.
  EXPECT_EQ(RoundNearestL(4503599627370496.5L), 4503599627370496.0L);
  EXPECT_EQ(RoundNearestL(4503599627370497.5L), 4503599627370497.0L);
}

TEST(MathRounding, IntFormsSaturateOutsideTheIntRange) {
  EXPECT_EQ(RoundNearestIntD(1e12), INT_MAX);
  EXPECT_EQ(RoundNearestIntD(-1e12), INT_MIN);
  EXPECT_EQ(RoundNearestIntL(1e4000L), INT_MAX);
  EXPECT_EQ(RoundNearestIntL(std::numeric_limits<long double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundNearestIntD(2147483646.6), INT_MAX);
}

TEST(MathAbsMinMax, SignedZerosAndTies) {
  EXPECT_FALSE(std::signbit(AbsL(-0.0L)));
  EXPECT_EQ(AbsL(-3.5L), 3.5L);
  EXPECT_EQ(AbsD(-2.0), 2.0L);
  // Of two equal arguments the second is returned.
  EXPECT_TRUE(std::signbit(MinLL(+0.0L, -0.0L)));
  EXPECT_FALSE(std::signbit(MaxLL(-0.0L, +0.0L)));
  EXPECT_TRUE(std::signbit(MinDD(+0.0, -0.0)));
  EXPECT_FALSE(std::signbit(MaxDL(-0.0, +0.0L)));
  EXPECT_EQ(MinLD(1.0L, 2.0), 1.0L);
  EXPECT_EQ(MaxLD(1.0L, 2.0), 2.0L);
  EXPECT_EQ(MinDL(-1.0, 2.0L), -1.0L);
  EXPECT_EQ(MaxDD(-1.0, 2.0), 2.0L);
  EXPECT_EQ(MinInt(3, -4), -4);
  EXPECT_EQ(MaxInt(3, -4), 3);
  // A double argument is widened exactly: 0.1 as a double is not the extended 0.1.
  EXPECT_EQ(MinDL(0.1, 1.0L), static_cast<long double>(0.1));
  EXPECT_NE(MinDL(0.1, 1.0L), 0.1L);
}

TEST(MathPowers, IntegerPowersFollowTheirRules) {
  struct Case {
    long double x;
    int n;
    long double expected;
  };
  const Case exact[] = {{0.0L, 0, 0.0L},  {0.0L, -3, 0.0L},   {5.0L, 0, 1.0L},
                        {2.0L, -1, 0.5L}, {-2.0L, 3, -8.0L},  {3.0L, 1, 3.0L},
                        {2.0L, 20, 1048576.0L}, {2.0L, -20, 1.0L / 1048576.0L},
                        {-1.5L, 4, 5.0625L}};
  for (const Case& c : exact) EXPECT_EQ(PowIntL(c.x, c.n), c.expected) << c.x << "^" << c.n;
  // Beyond 20 factors the exponential form: right sign, close value.
  EXPECT_LT(PowIntL(-2.0L, 21), 0.0L);
  EXPECT_GT(PowIntL(-2.0L, 22), 0.0L);
  EXPECT_TRUE(NearL(PowIntL(-2.0L, 21) / -2097152.0L, 1.0L, 1e-17L));
  EXPECT_TRUE(NearL(PowIntL(10.0L, -30) / 1e-30L, 1.0L, 1e-17L));
  EXPECT_EQ(PowIntL(0.5L, INT_MIN), HUGE_VALL);  // no overflow of |n|

  EXPECT_EQ(PowIntD(0.0, 5), 0.0L);
  EXPECT_EQ(PowIntD(3.0, 3), 27.0L);
  EXPECT_EQ(PowIntD(2.0, -2), 0.25L);
  // Rounded to double after every factor: 0.1^2 in double steps is not the extended one.
  EXPECT_EQ(PowIntD(0.1, 2), static_cast<long double>(0.1 * 0.1));
  EXPECT_LT(PowIntD(-2.0, 21), 0.0L);
  EXPECT_TRUE(NearL(PowIntD(-2.0, 21) / -2097152.0L, 1.0L, 1e-14L));

  EXPECT_EQ(IntPow(0, 0), 0);
  EXPECT_EQ(IntPow(3, -2), 1);
  EXPECT_EQ(IntPow(2, 10), 1024);
  EXPECT_EQ(IntPow(-3, 3), -27);
  EXPECT_EQ(IntPow(2, 32), 0);                        // wraps in 32 bits
  EXPECT_EQ(IntPow(3, 21), static_cast<int>(10460353203LL - 2LL * 4294967296LL));
  EXPECT_EQ(IntPow(1, INT_MAX), 1);                   // and returns at once
}

TEST(MathPowers, PowersOfTen) {
  EXPECT_EQ(Pow10Int(0), 1.0L);
  EXPECT_EQ(Pow10Int(2), 100.0L);
  EXPECT_EQ(Pow10Int(9), 1e9L);
  EXPECT_EQ(Pow10Int(10), 1e10L);
  EXPECT_EQ(Pow10Int(20), 1e20L);
  EXPECT_EQ(Pow10Int(-3), 1.0L / 1000.0L);
  EXPECT_TRUE(NearL(Pow10Int(30) / 1e30L, 1.0L, 1e-17L));
  EXPECT_EQ(Pow10Int(INT_MIN), 0.0L);
  EXPECT_EQ(Pow10L(0.0L), 1.0L);
  EXPECT_EQ(Pow10D(0.0), 1.0);
  EXPECT_EQ(Pow10L(3.0L), 1000.0L);
  EXPECT_TRUE(NearL(Pow10L(-1.5L), 0.0316227766016837933199889354443L, 1e-20L));
  EXPECT_EQ(SignedPowLL(0.0L, -1.0L), 0.0L);
  EXPECT_TRUE(NearL(SignedPowLL(-8.0L, 1.0L / 3.0L), -2.0L, 1e-18L));
  EXPECT_TRUE(NearL(SignedPowLD(-8.0L, 1.0 / 3.0), -2.0L, 1e-15L));
}

TEST(MathRootsLogs, ExactAtTheTrivialPoints) {
  EXPECT_EQ(SignedSqrt(-9.0L), -3.0L);
  EXPECT_EQ(SignedSqrt(0.0L), 0.0L);
  EXPECT_EQ(SignedSqrt(2.25L), 1.5L);
  EXPECT_EQ(LnL(1.0L), 0.0L);
  EXPECT_EQ(Log10L(1.0L), 0.0L);
  EXPECT_EQ(ExpL(0.0L), 1.0L);
  EXPECT_EQ(LogBase(123.0L, 1), 0.0L);
  EXPECT_EQ(LogBase(8.0L, 2), 3.0L);
  EXPECT_TRUE(RelL(Log10L(1000.0L), 3.0L, 2e-19L));
  EXPECT_EQ(AsinhL(0.0L), 0.0L);
  EXPECT_EQ(AcoshL(1.0L), 0.0L);
  EXPECT_TRUE(NearL(AsinhL(1.0L), 0.881373587019543025232609324979L, 4e-19L));
  EXPECT_TRUE(NearL(AcoshL(2.0L), 1.31695789692481670862504634731L, 4e-19L));
  EXPECT_TRUE(NearL(SecL(pi / 3.0L), 2.0L, 1e-18L));
  EXPECT_EQ(Sinc(0.0L), 1.0L);
  EXPECT_TRUE(NearL(Sinc(pi), 0.0L, 4e-19L));
  EXPECT_TRUE(NearL(Sinc(halfPi), 2.0L / pi, 4e-19L));
}

// ---- I0 ------------------------------------------------------------------------------

struct BesselPoint {
  long double x;
  long double value;  // +inf where I0 leaves the extended range
};

std::vector<BesselPoint> ReadBesselTable() {
  std::vector<BesselPoint> points;
  std::ifstream in(MORVANE_TEST_DATA "/bessel_i0_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string x, value;
    fields >> x >> value;
    points.push_back({std::strtold(x.c_str(), nullptr),
                      value == "inf" ? HUGE_VALL : std::strtold(value.c_str(), nullptr)});
  }
  return points;
}

TEST(MathBessel, MatchesReferenceOverTheWholeRange) {
  const std::vector<BesselPoint> points = ReadBesselTable();
  ASSERT_EQ(points.size(), 36u);  // the points of gen_bessel_reference.py
  for (const BesselPoint& p : points) {
    const long double got = BesselI0(p.x);
    if (std::isinf(p.value)) {
      EXPECT_EQ(got, HUGE_VALL) << "x = " << static_cast<double>(p.x);
      continue;
    }
    // A few units in the last place, at every argument.
    EXPECT_TRUE(RelL(got, p.value, 1e-18L)) << "x = " << static_cast<double>(p.x);
  }
}

TEST(MathBessel, SpecialArguments) {
  EXPECT_EQ(BesselI0(0.0L), 1.0L);
  EXPECT_EQ(BesselI0(-0.0L), 1.0L);
  EXPECT_TRUE(RelL(BesselI0(1.0L), 1.26606587775200833559824462521L, 2e-19L));
  EXPECT_TRUE(std::isnan(BesselI0(std::numeric_limits<long double>::quiet_NaN())));
  EXPECT_EQ(BesselI0(HUGE_VALL), HUGE_VALL);
  EXPECT_EQ(BesselI0(-HUGE_VALL), HUGE_VALL);
  EXPECT_EQ(BesselI0(1e4000L), HUGE_VALL);
  EXPECT_EQ(BesselI0(3.0L), BesselI0(-3.0L));
}

TEST(MathBessel, IncreasesAcrossTheChangeOfMethod) {
  // The series and the asymptotic expansion meet without a step: I0 is increasing, and
  // the values around the switch stay in order at every representable neighbour.
  long double x = 59.0L;
  long double previous = BesselI0(x);
  for (int i = 0; i < 4000; ++i) {
    x = nextafterl(x, 100.0L) + 0.0005L;
    const long double value = BesselI0(x);
    ASSERT_GT(value, previous) << static_cast<double>(x);
    previous = value;
  }
}

}  // namespace
