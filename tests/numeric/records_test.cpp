// Shared constants and the two plain records every rational function carries.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "numeric/constants.h"
#include "numeric/param.h"
#include "numeric/plot.h"

namespace {

// Pins the shared numeric constants to exact values, then checks that the plain records start from
// known defaults, copy whole and return to those defaults on reset. The constants are compared
// with exact equality or byte by byte, apart from one round trip that allows for rounding. The
// last test repeats some of the defaults at compile time.
TEST(SharedConstants, PiIsTheLibraryArcTangentBitForBit) {
  const long double fromLibrary = atan2l(0.0L, -1.0L);
  // Ten bytes hold the 80 value bits of an x87 extended real; the rest of its storage is padding,
  // whose content means nothing.
  EXPECT_EQ(std::memcmp(&pi, &fromLibrary, 10), 0);
  EXPECT_EQ(halfPi, fromLibrary / 2.0L);
  EXPECT_EQ(quarterPi, fromLibrary / 4.0L);
  EXPECT_EQ(twoPi, fromLibrary * 2.0L);
  EXPECT_EQ(fourPi, fromLibrary * 4.0L);
  const long double oneOver180 = 1.0L / 180.0L;
  // Multiplying by a rounded 1/180 rounds twice and can differ in the last bit from dividing by
  // 180, so the expected value uses the same two steps.
  EXPECT_EQ(degToRad, fromLibrary * oneOver180);
  EXPECT_EQ(radToDeg, 180.0L / fromLibrary);
  // Extended reals near pi lie about 2.2e-19 apart, so this bound admits an error of one step but
  // not of two.
  EXPECT_TRUE(fabsl(degToRad * 180.0L - fromLibrary) <= 4e-19L);
  EXPECT_EQ(zeroL, 0.0L);
  EXPECT_EQ(oneL, 1.0L);
  EXPECT_EQ(threeL, 3.0L);
  EXPECT_EQ(fourL, 4.0L);
  EXPECT_EQ(half, 0.5L);
  EXPECT_EQ(oneAndHalf, 1.5L);
  EXPECT_FALSE(skipConditioning);
}

TEST(DesignRecord, FreshRecordAndReset) {
  static_assert(std::is_trivially_copyable_v<param>);
  static_assert(sizeof(int) == 4 && sizeof(bool) == 1);
  param p;
  EXPECT_EQ(p.frequencyScale, 1.0);
  EXPECT_EQ(p.equalizeTo, 3.01);
  EXPECT_EQ(p.passBandLow, 0.0);
  EXPECT_EQ(p.passBandHigh, 1.0);
  EXPECT_EQ(p.digits, 0);
  EXPECT_EQ(p.firDegree, 0);
  EXPECT_FALSE(p.discrete);
  EXPECT_FALSE(p.diplexerLegFlags[0] || p.diplexerLegFlags[1] || p.diplexerLegFlags[2]);
  EXPECT_EQ(p.numeratorScale, 0.0);
  EXPECT_EQ(p.cosineAlpha, 0.0);

  // A record used and then reset is again a fresh record, field for field.
  p.digits = 4;
  p.filterType = 3;
  p.discrete = true;
  p.diplexerLegFlags[2] = true;
  p.lineSegments = true;
  p.frequencyScale = 0.25;
  p.equalizeTo = 6.0;
  p.passBandHigh = 0.7;
  p.kaiserParameter = 8.5;
  param copy = p;  // copies whole
  EXPECT_EQ(copy.kaiserParameter, 8.5);
  EXPECT_TRUE(copy.diplexerLegFlags[2]);
  p.reset();
  const param fresh;
  EXPECT_EQ(p.digits, fresh.digits);
  EXPECT_EQ(p.filterType, 0);
  EXPECT_FALSE(p.discrete);
  EXPECT_FALSE(p.diplexerLegFlags[2]);
  EXPECT_FALSE(p.lineSegments);
  EXPECT_EQ(p.frequencyScale, 1.0);
  EXPECT_EQ(p.equalizeTo, 3.01);
  EXPECT_EQ(p.passBandHigh, 1.0);
  EXPECT_EQ(p.kaiserParameter, 0.0);
}

TEST(DesignRecord, ConstantRecordsNeedNoStartUpCode) {
  constexpr param fresh{};
  static_assert(fresh.frequencyScale == 1.0 && fresh.equalizeTo == 3.01);
  constexpr plot point{};
  static_assert(point.x == 0 && point.y == 0 && point.xValue == 0.0 && point.yValue == 0.0);
  static_assert(std::is_trivially_copyable_v<plot>);
}

}  // namespace
