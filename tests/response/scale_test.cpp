// Axis scaling: the worked ranges, the division-count properties over many decades, the
// second axis's paths, fixed ends, held limits and non-finite extremes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "records/viewstates.h"
#include "response/scale.h"
#include "tests/graphs/fixtures.h"

namespace {

using morvane::test::newRecord;

class AxisScaling : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    for (auto& h : holdLimits) h = 0;
    for (auto& b : heldGraphLimits) b = heldlimits();
  }
  // One curve on the left axis with the given extremes.
  data& withCurve(double lo, double hi, int axis = 0) {
    rec->curveAxis[axis] = 1;
    rec->curveMin[axis] = lo;
    rec->curveMax[axis] = hi;
    return *rec;
  }
  void scale(int axis = 0) {
    ScaleGraphAxis(*rec, axis, rec->limitMax, rec->limitMin, rec->divs, true);
  }
  std::unique_ptr<data> rec = newRecord();
};

TEST_F(AxisScaling, WorkedRanges) {
  const struct {
    double lo, hi;
    double min, max;
    int divs;
  } cases[] = {
      {-80.0, 0.0, -80.0, 0.0, 8},  // dB curve
      {1.0, 1.05, 0.0, 1.2, 6},     // nearly flat: extended to zero, then trimmed
      {0.0, 0.0, -1.0, 1.0, 10},    // zero everywhere
      {1.0, 100.0, 0.0, 100.0, 10},  // the minimum's power of ten is below a fiftieth
      {-0.5, 0.6, -0.6, 0.6, 6},    // 11 divisions of 0.1 halved, zero kept on the grid
      {21.0, 29.0, 20.0, 30.0, 5},
      {-3.0, 7.0, -3.0, 7.0, 10},
  };
  for (const auto& c : cases) {
    rec = newRecord();
    withCurve(c.lo, c.hi);
    scale();
    EXPECT_NEAR(rec->limitMin[0], c.min, 1e-12) << c.lo << ".." << c.hi;
    EXPECT_NEAR(rec->limitMax[0], c.max, 1e-12) << c.lo << ".." << c.hi;
    EXPECT_EQ(rec->divs[0], c.divs) << c.lo << ".." << c.hi;
    EXPECT_EQ(rec->autoMin[0], rec->limitMin[0]);
    EXPECT_EQ(rec->autoMax[0], rec->limitMax[0]);
    EXPECT_EQ(rec->userDivs[0], c.divs) << "free divisions follow the automatic ones";
  }
}

TEST_F(AxisScaling, DivisionCountsOverTwentyDecades) {
  std::mt19937_64 gen(20261215);
  std::uniform_real_distribution<double> decade(-10.0, 10.0), unit(0.0, 1.0);
  for (int i = 0; i < 10000; ++i) {
    rec = newRecord();
    const double a = std::pow(10.0, decade(gen)) * (unit(gen) < 0.3 ? -1.0 : 1.0);
    const double b = a + std::fabs(a) * std::pow(10.0, decade(gen) / 4.0) * unit(gen);
    withCurve(std::min(a, b), std::max(a, b), 0);
    scale(0);
    ASSERT_GE(rec->divs[0], 5) << a << ".." << b;
    ASSERT_LE(rec->divs[0], 10) << a << ".." << b;
    // A right-hand curve of another range takes exactly the left axis's count.
    const double c = std::pow(10.0, decade(gen)) * (unit(gen) < 0.5 ? -1.0 : 1.0);
    const double d = c + std::fabs(c) * 3.0 * unit(gen);
    rec->curveMin[1] = std::min(c, d);
    rec->curveMax[1] = std::max(c, d);
    ScaleSecondAxis(*rec, 0, 1, rec->limitMax, rec->limitMin, rec->divs);
    ASSERT_EQ(rec->divs[1], rec->divs[0]) << c << ".." << d;
    ASSERT_LT(rec->limitMin[1], rec->limitMax[1]) << c << ".." << d;
  }
}

// Each path of the second-axis scaling against a reference of -80..0 dB in 8 divisions,
// the values worked out by hand.
TEST_F(AxisScaling, SecondAxisPaths) {
  const struct {
    const char* path;
    double lo, hi;
    double min, max;
  } cases[] = {
      // 0..0.7 scales to 0..0.7; 0.7/8 gives a step of 0.08, too short, so 0.09.
      {"starts at zero", 0.0, 0.7, 0.0, 0.72},
      {"ends at zero", -0.7, 0.0, -0.72, 0.0},
      // 20..30 from the first pass; step 1 ends at 28 below the curve, so step 2: 20..36.
      {"above zero, missing the curve", 21.0, 29.0, 20.0, 36.0},
      // -3..7 with step 1 ends at 5; doubled up to 13 and down to -19 (step 4), then
      // shifted down by the grid value 1 so that a line falls on zero.
      {"spanning zero, shifted onto a grid line", -3.0, 7.0, -20.0, 12.0},
  };
  for (const auto& c : cases) {
    rec = newRecord();
    withCurve(-80.0, 0.0, 0);
    scale(0);
    ASSERT_EQ(rec->divs[0], 8);
    rec->curveMin[2] = c.lo;
    rec->curveMax[2] = c.hi;
    ScaleSecondAxis(*rec, 0, 2, rec->limitMax, rec->limitMin, rec->divs);
    EXPECT_NEAR(rec->limitMin[2], c.min, 1e-9) << c.path;
    EXPECT_NEAR(rec->limitMax[2], c.max, 1e-9) << c.path;
    EXPECT_EQ(rec->divs[2], 8) << c.path;
    EXPECT_EQ(rec->drawnMin[2], rec->limitMin[2]) << c.path;
    EXPECT_EQ(rec->autoMax[2], rec->limitMax[2]) << c.path;
  }
}

TEST_F(AxisScaling, UserEndsReplaceTheAutomaticOnesOnlyWhereFixed) {
  withCurve(-80.0, 0.0);
  rec->userMax[0] = 5.0;
  rec->userDivs[0] = 3;
  scale();
  EXPECT_EQ(rec->limitMax[0], 0.0) << "a free end follows the automatic range";
  EXPECT_EQ(rec->userMax[0], 0.0);
  EXPECT_EQ(rec->divs[0], 8);

  rec->maxFixed[0] = 1;
  rec->userMax[0] = 5.0;
  rec->divsFixed[0] = 1;
  rec->userDivs[0] = 3;
  scale();
  EXPECT_EQ(rec->limitMax[0], 5.0);
  EXPECT_EQ(rec->limitMin[0], -80.0);
  EXPECT_EQ(rec->autoMax[0], 0.0) << "the automatic end stays the dialog's default";
  EXPECT_EQ(rec->divs[0], 3);
  EXPECT_EQ(rec->autoDivs[0], 8);
}

TEST_F(AxisScaling, HeldLimitsApplyToTheirKindOnly) {
  holdLimits[graphFrequency] = 1;
  heldGraphLimits[graphFrequency].minimum[0] = -60.0;
  heldGraphLimits[graphFrequency].maximum[0] = 10.0;
  heldGraphLimits[graphFrequency].divisions[0] = 7;

  // A frequency record filled afresh: nothing of its own is fixed.
  morvane::test::fillFrequencyFixture(*rec);
  rec->curveAxis[0] = 1;
  scale(0);
  EXPECT_EQ(rec->limitMin[0], -60.0);
  EXPECT_EQ(rec->limitMax[0], 10.0);
  EXPECT_EQ(rec->divs[0], 7);

  auto time = newRecord();
  morvane::test::fillTimeFixture(*time);
  time->curveAxis[0] = 1;
  ScaleGraphAxis(*time, 0, time->limitMax, time->limitMin, time->divs, true);
  EXPECT_EQ(time->limitMin[0], 0.0);
  EXPECT_NEAR(time->limitMax[0], 1.0, 1e-12);
  EXPECT_FALSE(time->minFixed[0]);
}

TEST_F(AxisScaling, OverlayStoresItsFirstLimitsAsHeld) {
  withCurve(-80.0, 0.0);
  rec->overlayMode = 1;
  rec->userMin[0] = -50.0;
  rec->userMax[0] = -10.0;
  rec->userDivs[0] = 4;
  scale();
  EXPECT_EQ(heldGraphLimits[graphFrequency].minimum[0], -50.0);
  EXPECT_EQ(heldGraphLimits[graphFrequency].maximum[0], -10.0);
  EXPECT_EQ(heldGraphLimits[graphFrequency].divisions[0], 4);
  // Later drawings of the overlay reuse them whatever the curve.
  rec->overlayStarted = 1;
  rec->curveMin[0] = -200.0;
  scale();
  EXPECT_EQ(rec->limitMin[0], -50.0);
  EXPECT_EQ(rec->limitMax[0], -10.0);
  EXPECT_EQ(rec->divs[0], 4);
}

TEST_F(AxisScaling, NonFiniteExtremesScaleTheFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  morvane::test::fillFrequencyFixture(*rec);
  rec->curveAxis[0] = 1;
  rec->curve[0][100] = -inf;  // an exact transmission zero
  rec->curve[0][200] = nan;
  rec->curveMin[0] = -inf;
  rec->curveMax[0] = nan;
  scale(0);
  EXPECT_EQ(rec->limitMin[0], -40.0);
  EXPECT_EQ(rec->limitMax[0], 0.0);
  EXPECT_EQ(rec->divs[0], 8);

  for (int j = 0; j <= rec->pointCount; ++j) rec->curve[0][j] = nan;
  rec->curveMin[0] = nan;
  rec->curveMax[0] = inf;
  scale(0);
  EXPECT_EQ(rec->limitMin[0], -1.0);
  EXPECT_EQ(rec->limitMax[0], 1.0);
}

}  // namespace
