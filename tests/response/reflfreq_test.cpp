// The reflection-coefficient frequency record: |rho| against Feldtkeller's closed form for
// Butterworth designs, 1 - |rho|^2 = 4 Rs RL/(Rs + RL)^2 / (1 + w^2n), the delay against
// the Butterworth delay (equal terminations: rho = s^n/B(s)) and the analytic delay of the
// reflection function; the record's kind, limits and titles, the refusals and the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "records/viewstates.h"
#include "response/freqrecord.h"
#include "response/reflfreq.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/network_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

data record;  // 150 kB: static storage

constexpr long double pi = std::numbers::pi_v<long double>;

// Group delay of the Butterworth function of order n at w0 = 1: the sum over its poles.
long double ButterworthDelay(int n, long double w) {
  long double tau = 0.0L;
  for (int k = 1; k <= n; ++k) {
    const long double a = pi * (2 * k + n - 1) / (2.0L * n);
    const long double re = cosl(a), im = sinl(a);
    tau += -re / (re * re + (w - im) * (w - im));
  }
  return tau;
}

class ReflectionResponse : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    for (designflag& h : holdLimits) h = 0;
    record = data{};
    logFrequencyAxis = 1;
    hertzUnits = 0;
    minFrequency = 0.01;
    maxFrequency = 100.0;
    frequencyPointCount = 400;
  }
  static void Run() {
    record.valid = 0;
    ComputeReflectionFreqResponse(record, NetworkControlsOf(CurrentDesignControls()));
  }
};

TEST_F(ReflectionResponse, ButterworthMagnitudeAndDelayMatchTheClosedForms) {
  struct Design {
    int order;
    double rs, rl;
  };
  for (const Design& d : {Design{5, 50, 50}, Design{4, 50, 50}, Design{4, 25, 50}, Design{3, 100, 50}}) {
    SCOPED_TRACE(::testing::Message() << "order " << d.order << " Rs " << d.rs << " RL " << d.rl);
    Build(butterworth, d.order, 0.0L, d.rs, d.rl);
    ASSERT_EQ(reflectionFunction.valid, 1);
    Run();
    ASSERT_EQ(record.valid, 1);
    const long double m = 4.0L * d.rs * d.rl / ((d.rs + d.rl) * (d.rs + d.rl));
    long double worstMagnitude = 0.0L, worstDelay = 0.0L, worstWant = 0.0L;
    int worstAt = 0;
    for (int i = 0; i <= 400; ++i) {
      const long double w = SweepFrequency(record, i);
      // In the form without cancellation: between equal terminations |rho| runs down to
      // 1e-20 at the low end.
      const long double x = powl(w, 2 * d.order);
      const long double rho = sqrtl(((1.0L - m) + x) / (1.0L + x));
      worstMagnitude = std::max(worstMagnitude, fabsl(record.curve[curveMagnitude][i] - rho));
      EXPECT_TRUE(NearL(record.curve[curveMagnitudeDb][i], MagnitudeDb(rho), 1e-8L)) << i;
      // The difference measures the delay at the midpoint of w and 1.0001 w.
      const long double mid = 1.00005L * w;
      const long double want = d.rs == d.rl ? ButterworthDelay(d.order, mid) : reflectionFunction.groupDelay(mid);
      // Relative, and where the delay passes through 0 relative to a tenth of 1/w.
      const long double e = fabsl(record.curve[curveGroupDelay][i] - want) / std::max(fabsl(want), 0.1L / w);
      if (e > worstDelay) worstDelay = e, worstAt = i, worstWant = want;
    }
    EXPECT_LT(worstMagnitude, 1e-9L);
    EXPECT_LT(worstDelay, 1e-6L) << "at point " << worstAt << ", delay " << double(worstWant);
  }
}

TEST_F(ReflectionResponse, TheRecordIsAReflectionRecord) {
  holdLimits[graphReflection] = 1;
  sfuncRefreshRequested = 1;
  Build(butterworth, 5, 0.0L, 50, 50);
  Run();
  ASSERT_EQ(record.valid, 1);
  EXPECT_EQ(sfuncRefreshRequested, 0) << "the response's build is not the window's";
  EXPECT_EQ(record.graphKind, graphReflection);
  EXPECT_EQ(record.minFixed[0], 1);
  EXPECT_EQ(record.maxFixed[4], 1);
  EXPECT_EQ(record.curveCount, 5);
  EXPECT_STREQ(record.title[7], "Reflection Coefficient Frequency Response");
  EXPECT_STREQ(record.title[0], "Frequency (Rad/Sec)");
  EXPECT_FALSE(record.snapshot.discrete);
  EXPECT_EQ(record.isFreqGraph, 1);
  EXPECT_EQ(record.isBaseCopy, 0);
  // |rho| at w = 1 of the equal-terminated Butterworth is 1/sqrt 2 (point 200 of 0.01..100).
  EXPECT_TRUE(NearL(record.curve[curveMagnitudeDb][200], -3.0102999566L, 1e-9L));
  EXPECT_GE(record.curveMax[0], -190.0);
  EXPECT_GE(record.curveMin[0], -200.0);

  // Between a source of 0 and a load the network reflects everything: |rho| = 1, no delay.
  Build(butterworth, 5, 0.0L, 0, 50);
  Run();
  ASSERT_EQ(record.valid, 1);
  for (int i = 0; i <= 400; ++i) {
    EXPECT_EQ(record.curve[curveMagnitude][i], 1.0) << i;
    EXPECT_EQ(record.curve[curveGroupDelay][i], 0.0) << i;
  }
}

TEST_F(ReflectionResponse, RefusalsLeaveTheRecordInvalidAndAValidOneOnlyTakesADate) {
  Build(butterworth, 5, 0.0L, 50, 50);
  // An empty range: the check's box, nothing rebuilt.
  minFrequency = maxFrequency;
  Run();
  EXPECT_EQ(record.valid, 0);
  ASSERT_FALSE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(morvane::ErrorBoxReports().back().line1, "Initial Frequency Is The Same As Final Frequency");
  // A zero load: the network functions refuse it, and the record stays invalid.
  minFrequency = 0.01;
  const std::size_t boxes = morvane::ErrorBoxReports().size();
  reflectionFunction.valid = 0;
  loadResistance = 0.0;
  Run();
  EXPECT_EQ(record.valid, 0);
  ASSERT_GT(morvane::ErrorBoxReports().size(), boxes);
  EXPECT_EQ(morvane::ErrorBoxReports().back().line1, "Load Resistance Is zero");

  // A valid record: only the date changes, nothing is rebuilt.
  morvane::ClearErrorBoxReports();
  Build(butterworth, 5, 0.0L, 50, 50);
  Run();
  ASSERT_EQ(record.valid, 1);
  const double before = record.curve[curveMagnitude][100];
  record.dateText[0] = '\0';
  reflectionFunction.valid = 0;
  ComputeReflectionFreqResponse(record, NetworkControlsOf(CurrentDesignControls()));
  EXPECT_EQ(record.curve[curveMagnitude][100], before);
  EXPECT_NE(record.dateText[0], '\0');
  EXPECT_FALSE(reflectionFunction.valid);
}

}  // namespace
