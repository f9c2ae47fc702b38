// The continuous and discrete time responses against scipy (closed forms from the
// residues, lsim, sosfilt, lfilter; gen_timeresp_reference.py), their range checks, the
// trimming to minTime, the decimation and the user-data road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "response/timeresp.h"
#include "tests/support/near_l.h"
#include "tests/support/reference_table.h"
#include "tests/synthesis/discrete_fixture.h"

using morvane::test::NearL;
using morvane::test::ReferenceTableAt;

namespace {

const std::vector<long double>& Row(const std::string& kind, const std::string& name) {
  const std::vector<long double>& row = ReferenceTableAt(MORVANE_TEST_DATA "/timeresp_reference.txt").row(kind, name);
  EXPECT_FALSE(row.empty()) << kind << " " << name;
  return row;
}

std::vector<std::string> Reports() {
  std::vector<std::string> out;
  for (const auto& r : morvane::ErrorBoxReports()) out.push_back(r.heading + "|" + r.line1 + "|" + r.line2.value_or(""));
  return out;
}

long double LargestMagnitude(const std::vector<long double>& v) {
  long double m = 0.0L;
  for (const long double x : v) m = std::max(m, fabsl(x));
  return m;
}

// The worst |curve[c][offset + i] - want[offset + i]| over the record's points 0..N, as a
// fraction of `scale`.
long double WorstAgainst(const data& record, int c, const std::vector<long double>& want, long double scale,
                         int offset = 0) {
  long double worst = 0.0L;
  for (int i = 0; i <= record.pointCount; ++i) {
    const std::size_t j = static_cast<std::size_t>(i + offset);
    if (j >= want.size()) return 1e300L;
    worst = std::max(worst, fabsl(record.curve[c][i] - want[j]) / scale);
  }
  return worst;
}

class TimeResponse : public discrete::Fixture {
 protected:
  void SetUp() override {
    discrete::Fixture::SetUp();
    morvane::ClearErrorBoxReports();
    userDataLast = -1;
    minTime = 0.0;
    record_ = data{};
  }
  // The inputs as the time command reads them, from the controls the fixture gives.
  TimeResponseInputs inputs() const {
    return {.interpolation = controls.interpolationItem,
            .customLayout = controls.customTypeItem,
            .designControls = std::make_shared<const DesignControlState>(controls)};
  }

  // The analog Butterworth of order 5 at 1 rad/s, 10 s in 500 steps.
  static void Butterworth5() {
    digitalMode = 0;
    passiveMode = 0;
    activeMode = 1;
    working::Type(2, 5);
    working::Class(1, 0, 0, 0);
    passBandFrequency = userPassBandFrequency = 1.0;
    maxTime = 10.0;
    timePointCount = 500;
  }
  // The discrete Butterworth n 4 at 1 kHz, fs 10 kHz, bilinear without prewarping.
  static void DiscreteButterworth4() {
    ButterworthLowPass4();
    digitalTransform = 0;
    prewarpOn = 0;
    maxTime = 0.01;
  }
  data record_;
};

TEST_F(TimeResponse, RangeErrorsLeaveTheRecordInvalid) {
  struct Case {
    double minT, maxT;
    int lastSample;
    std::string report;
  };
  const Case cases[] = {
      {-1.0, 10.0, -1, "ERROR!|Initial Time Is Less Than 0.|"},
      {11.0, 10.0, -1, "ERROR!|Initial Time Is Greater Than Final Time|"},
      {10.0, 10.0, -1, "ERROR!|Initial Time Is The Same As Final Time|"},
      {600.0, 1000.0, -1, "ERROR!|Minimum Time is Too Large|Set Minimum Time to Below 500 Sec"},
      // one sample of user data: nothing to run
      {0.0, 1000.0, 0, "ERROR!|Minimum Time is Too Large|Set Minimum Time to Below 0"},
  };
  for (const bool discrete : {false, true}) {
    for (const Case& c : cases) {
      Butterworth5();
      if (discrete) {
        DiscreteButterworth4();
        passBandFrequency = 1.0;  // 500 s of range
      }
      morvane::ClearErrorBoxReports();
      minTime = c.minT;
      maxTime = c.maxT;
      userDataLast = c.lastSample;
      userDataInterval = 0.1;
      // the range check comes before the fast path, the end of the range after it
      const bool initial = c.report.find("Initial") != std::string::npos;
      record_.valid = initial ? 1 : 0;
      if (initial) {
        EXPECT_TRUE(CheckTimeRange(record_)) << c.report;
        EXPECT_FALSE(record_.valid);
        morvane::ClearErrorBoxReports();
        record_.valid = 1;
      }
      discrete ? ComputeDiscreteTimeResponse(record_, inputs(), controls) : ComputeContinuousTimeResponse(record_, inputs());
      EXPECT_FALSE(record_.valid) << c.report;
      EXPECT_EQ(Reports(), std::vector<std::string>{c.report}) << (discrete ? "discrete" : "continuous");
    }
  }
  minTime = 0.0;
  maxTime = 1.0;
  EXPECT_FALSE(CheckTimeRange(record_));
}

TEST_F(TimeResponse, ContinuousButterworthAgainstResiduesAndLsim) {
  Butterworth5();
  ComputeContinuousTimeResponse(record_, inputs());
  ASSERT_TRUE(record_.valid);
  EXPECT_EQ(record_.pointCount, 500);
  EXPECT_EQ(record_.xStart, 0.0);
  EXPECT_EQ(record_.xStop, 10.0);
  const std::vector<long double>& step = Row("cont", "step");
  const std::vector<long double>& impulse = Row("cont", "impulse");
  const std::vector<long double>& ramp = Row("cont", "ramp");
  // The invariant images are exact at the steps; the bilinear ramp is second order.
  EXPECT_LT(WorstAgainst(record_, 0, step, step.back()), 1e-9L);
  EXPECT_LT(WorstAgainst(record_, 2, impulse, LargestMagnitude(impulse)), 1e-9L);
  EXPECT_LT(WorstAgainst(record_, 1, ramp, LargestMagnitude(ramp)), 1e-4L);
  // The residues' values at 1, 5 and 10 s.
  EXPECT_TRUE(NearL(record_.curve[0][50], 0.004756476218L, 1e-9L));
  EXPECT_TRUE(NearL(record_.curve[0][250], 0.985715020916L, 1e-9L));
  EXPECT_TRUE(NearL(record_.curve[2][500], 0.015204934824L, 1e-9L));
  for (int c = 0; c < 3; ++c) {
    const auto* begin = record_.curve[c];
    EXPECT_EQ(record_.curveMin[c], *std::min_element(begin, begin + 501)) << c;
    EXPECT_EQ(record_.curveMax[c], *std::max_element(begin, begin + 501)) << c;
  }
  EXPECT_STREQ(record_.title[0], "Time (Sec)");
  EXPECT_STREQ(record_.title[1], "Step Response");
  EXPECT_STREQ(record_.title[2], "Ramp Response");
  EXPECT_STREQ(record_.title[3], "Impulse Response");
  EXPECT_STREQ(record_.title[7], "Continuous Time Response");
  EXPECT_EQ(record_.curveCount, 3);
  EXPECT_EQ(record_.graphKind, graphTime);
  EXPECT_TRUE(record_.isTimeGraph);
  EXPECT_FALSE(record_.isFreqGraph);
  EXPECT_FALSE(record_.sampledCurve);
  EXPECT_FALSE(record_.snapshot.discrete);
  EXPECT_EQ(record_.snapshot.filterOrder, 5);
}

TEST_F(TimeResponse, ContinuousRangeEndsAndTrimming) {
  Butterworth5();
  maxTime = 1000.0;
  ComputeContinuousTimeResponse(record_, inputs());
  ASSERT_TRUE(record_.valid);
  EXPECT_EQ(record_.xStop, 500.0);

  // From 5.01 s: index 0 holds the last step before it (5 s), the count the rest.
  maxTime = 10.0;
  minTime = 5.01;
  record_.valid = 0;
  ComputeContinuousTimeResponse(record_, inputs());
  ASSERT_TRUE(record_.valid);
  EXPECT_EQ(record_.pointCount, 250);
  EXPECT_EQ(record_.xStart, 5.01);
  const std::vector<long double>& step = Row("cont", "step");
  EXPECT_LT(WorstAgainst(record_, 0, step, 1.0L, 250), 1e-9L);
  // the bounds leave out index 0, before the range
  EXPECT_EQ(record_.curveMax[0], *std::max_element(record_.curve[0] + 1, record_.curve[0] + 251));
}

TEST_F(TimeResponse, SecondCallOnlyRestampsTheDate) {
  for (const bool discrete : {false, true}) {
    SetUp();
    if (discrete) {
      DiscreteButterworth4();
    } else {
      Butterworth5();
    }
    auto run = [&] { discrete ? ComputeDiscreteTimeResponse(record_, inputs(), controls) : ComputeContinuousTimeResponse(record_, inputs()); };
    run();
    ASSERT_TRUE(record_.valid);
    record_.curve[0][3] = 42.0;
    std::memset(record_.dateText, 0, sizeof record_.dateText);
    workingFunction.valid = 0;
    discreteFunction.valid = 0;
    run();
    EXPECT_EQ(record_.curve[0][3], 42.0);
    EXPECT_NE(record_.dateText[0], '\0');
  }
}

TEST_F(TimeResponse, IntegratorStepRunsThroughTheBilinearCascade) {
  // H = 1/(s (s + 1)): the step response t - 1 + e^-t, the impulse 1 - e^-t. The
  // bilinear image of a step is the trapezoidal rule's, which takes the step as starting
  // half a step early: its samples are those of the continuous response at t + h/2.
  Butterworth5();
  Working(polylOne, polyl::fromAscending({0, 1, 1}), false);
  ComputeContinuousTimeResponse(record_, inputs());
  ASSERT_TRUE(record_.valid);
  long double worstStep = 0.0L, worstImpulse = 0.0L;
  for (int k = 0; k <= 500; ++k) {
    const long double t = 10.0L * k / 500, early = t + 0.01L;
    worstStep = std::max(worstStep, fabsl(record_.curve[0][k] - (early - 1.0L + expl(-early))));
    worstImpulse = std::max(worstImpulse, fabsl(record_.curve[2][k] - (1.0L - expl(-t))));
  }
  EXPECT_LT(worstStep / 9.0L, 1e-4L);
  EXPECT_LT(worstImpulse, 1e-12L);
}

TEST_F(TimeResponse, CoincidentPolesRunTheImpulseThroughTheBilinearCascade) {
  // H = 1/(s + 1)^2 with a stale parallel form of another design left behind: the impulse
  // t e^-t and the step 1 - (1 + t) e^-t (half a step early, as the trapezoidal rule
  // takes it) must come from the cascade.
  Butterworth5();
  Rebuild();
  const polyml stale = workingParallel;
  Working(polylOne, polyl::fromAscending({1, 2, 1}), true);
  workingParallel = stale;
  workingParallel.repeatedPoles = 1;
  ComputeContinuousTimeResponse(record_, inputs());
  ASSERT_TRUE(record_.valid);
  long double worstStep = 0.0L, worstImpulse = 0.0L;
  for (int k = 1; k <= 500; ++k) {
    const long double t = 10.0L * k / 500, early = t + 0.01L;
    worstStep = std::max(worstStep, fabsl(record_.curve[0][k] - (1.0L - (1.0L + early) * expl(-early))));
    worstImpulse = std::max(worstImpulse, fabsl(record_.curve[2][k] - t * expl(-t)));
  }
  EXPECT_LT(worstStep, 1e-4L);
  EXPECT_LT(worstImpulse / expl(-1.0L), 1e-3L);
}

TEST_F(TimeResponse, UserDataThroughTheContinuousFunction) {
  Butterworth5();
  // 100 samples 0.5 i at 10 Hz: the input 5 t, whichever interpolation
  userDataLast = 99;
  userDataInterval = 0.1;
  for (int i = 0; i <= 99; ++i) userData[i] = 0.5L * i;
  std::vector<bool> refills;
  for (const int item : {0, 1}) {
    controls.interpolationItem = item;
    record_.valid = 0;
    record_.showImpulse = 1;
    refills.push_back(ComputeContinuousTimeResponse(record_, inputs()));
    ASSERT_TRUE(record_.valid);
    EXPECT_EQ(record_.xStop, 9.9);
    EXPECT_EQ(record_.pointCount, 500);
    long double worstInput = 0.0L;
    for (int k = 0; k <= 500; ++k) {
      worstInput = std::max(worstInput, fabsl(record_.curve[1][k] - 5.0L * (9.9L * k / 500)));
      EXPECT_EQ(record_.curve[2][k], 0.0) << k;
    }
    EXPECT_LT(worstInput, 1e-12L) << item;
    const std::vector<long double>& output = Row("cont", "userramp");
    EXPECT_LT(WorstAgainst(record_, 0, output, LargestMagnitude(output)), 1e-4L) << item;
    EXPECT_STREQ(record_.title[1], "Filtered Data");
    EXPECT_STREQ(record_.title[2], "Input Data");
    EXPECT_TRUE(record_.userDataInput);
    EXPECT_FALSE(record_.showImpulse);
  }
  // Each fill is new, so the window labels its boxes; a record still valid is not refilled.
  EXPECT_EQ(refills, (std::vector<bool>{true, true}));
  EXPECT_FALSE(ComputeContinuousTimeResponse(record_, inputs()));
}

TEST_F(TimeResponse, DiscreteButterworthAgainstSosfilt) {
  DiscreteButterworth4();
  record_.showImpulse = 1;
  const bool refilled = ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  EXPECT_TRUE(refilled);
  EXPECT_FALSE(record_.userDataInput);
  EXPECT_TRUE(record_.showImpulse);  // without user data the response leaves it to the window
  EXPECT_EQ(record_.pointCount, 100);
  EXPECT_EQ(record_.samplesPerPoint, 1);
  EXPECT_EQ(record_.firstSampleTime, 0.0);
  EXPECT_NEAR(record_.lastSampleTime, 0.01, 1e-15);
  for (const char* name : {"step", "ramp", "impulse"}) {
    const std::vector<long double>& want = Row("disc", name);
    const int c = std::string(name) == "step" ? 0 : std::string(name) == "ramp" ? 1 : 2;
    const long double scale = c == 2 ? LargestMagnitude(want) : fabsl(want[100]);
    EXPECT_LT(WorstAgainst(record_, c, want, scale), 1e-12L) << name;
  }
  EXPECT_STREQ(record_.title[7], "Discrete Time Response");
  EXPECT_TRUE(record_.sampledCurve);
  EXPECT_TRUE(record_.snapshot.discrete);

  // From 5 ms: index 0 is the sample at 5 ms, 50 samples follow.
  minTime = 0.005;
  record_.valid = 0;
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  EXPECT_EQ(record_.pointCount, 50);
  EXPECT_NEAR(record_.firstSampleTime, 0.005, 1e-15);
  EXPECT_LT(WorstAgainst(record_, 0, Row("disc", "step"), 1.0L, 50), 1e-12L);
}

TEST_F(TimeResponse, DiscreteDecimationKeepsTheLastSampleOfEachPoint) {
  // 10000 samples of 1 us: two halvings, 2500 points of 4 samples.
  DiscreteButterworth4();
  samplePeriod = 1e-6;
  passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 100);
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  EXPECT_EQ(record_.pointCount, 2500);
  EXPECT_EQ(record_.samplesPerPoint, 4);
  EXPECT_NEAR(record_.lastSampleTime, 0.01, 1e-15);
  // the same samples through the cascade, one at a time
  long double worst = 0.0L;
  for (int k = 0; k <= 10000; ++k) {
    const long double y = discreteCascade.processSample(1.0L, 0, k == 0);
    if (k % 4 == 3 || k == 10000) worst = std::max(worst, fabsl(record_.curve[0][k / 4] - y));
  }
  EXPECT_LT(worst, 1e-15L);
}

// A cascade whose first pole lies at z = 1.05 grows by 1.05 a sample: its double run
// stops where a state passes 1e300 (near sample 14,000 of 20,001), and the record is then
// the extended-precision run's from the first sample on, its points and its bounds, with
// nothing of the double run left in it.
TEST_F(TimeResponse, DiscreteRunThatOutgrowsTheDoubleRunIsTheExtendedRunThroughout) {
  DiscreteButterworth4();
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  polyml growing = discreteCascade;
  polysl& d = growing.section[1].denominator;
  d.degree = 2;
  d.c[0] = 0.0L;
  d.c[1] = -1.05L;
  d.c[2] = 1.0L;
  param snapshot = record_.snapshot;
  snapshot.samplePeriod = 1e-4;
  snapshot.referenceFrequency = 1e-3;  // the range's end stays the range's own
  TimeRecordRange range;
  range.maxTime = 2.0;
  data r;
  ComputeDiscreteTimeResponseOfSet(r, growing, snapshot, 0, range);
  ASSERT_TRUE(r.valid);
  ASSERT_EQ(r.samplesPerPoint, 8);
  ASSERT_EQ(r.pointCount, 2500);
  double low = 1e300, high = -1e300;
  int differing = 0;
  for (int k = 0; k <= 20000; ++k) {
    const double y = static_cast<double>(growing.processSample(1.0L, 0, k == 0));
    low = std::min(low, y);
    high = std::max(high, y);
    if ((k % 8 == 7 || k == 20000) && !(r.curve[0][k / 8] == y)) ++differing;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(high, 1e290);  // the run went past where the double run stops
  EXPECT_EQ(r.curveMin[0], low);
  EXPECT_EQ(r.curveMax[0], high);
}

// A period of 1 ps over 1 s asks for 1e12 samples, each of which must be run: the run
// stops at what the record can show (2501 points of at most 32 samples) and says so. A
// minimum time beyond that end is refused with the end that was run to.
TEST_F(TimeResponse, DiscreteRunStopsAtWhatTheRecordCanShow) {
  DiscreteButterworth4();
  samplePeriod = 1e-12;
  passBandFrequency = userPassBandFrequency = 100.0;
  maxTime = 1.0;
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"Warning!|Time Range Limited to 80032 Samples|Response Ends at 80.03 nSec"}));
  EXPECT_EQ(record_.samplesPerPoint, 32);
  EXPECT_EQ(record_.pointCount, 2501);
  EXPECT_DOUBLE_EQ(record_.xStop, 80032e-12);
  EXPECT_DOUBLE_EQ(record_.lastSampleTime, 80033e-12);  // the closing sample, as without the limit
  // A range that fits runs as before, with no box.
  morvane::ClearErrorBoxReports();
  maxTime = 80032e-12;
  record_.valid = 0;
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(record_.samplesPerPoint, 32);
  EXPECT_EQ(record_.pointCount, 2501);
  morvane::ClearErrorBoxReports();
  maxTime = 1.0;
  minTime = 1e-6;
  record_.valid = 0;
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  EXPECT_FALSE(record_.valid);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"Warning!|Time Range Limited to 80032 Samples|Response Ends at 80.03 nSec",
                                                 "ERROR!|Minimum Time is Too Large|Set Minimum Time to Below 80 nSec"}));
}

TEST_F(TimeResponse, FirTapsAgainstLfilter) {
  // The 300 taps of the FIR approximation over 50 ms.
  DiscreteButterworth4();
  digitalTransform = 4;
  controls.iirFirItem = 0;
  controls.firTapsText = "300";
  maxTime = 0.05;
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  ASSERT_EQ(firTaps.degree, 299);
  EXPECT_EQ(record_.pointCount, 500);
  const char* names[3] = {"step", "ramp", "impulse"};
  for (int c = 0; c < 3; ++c) {
    const std::vector<long double>& want = Row("fir", names[c]);
    EXPECT_LT(WorstAgainst(record_, c, want, LargestMagnitude(want)), 1e-10L) << names[c];
  }
  // The running sums are the sample-by-sample runs of the taps, to rounding.
  long double worst[3] = {};
  for (int k = 0; k <= 500; ++k) {
    const long double t = k * static_cast<long double>(samplePeriod);
    const long double y[3] = {firTaps.processSample(1.0L, 0, k == 0), firTaps.processSample(t, 1, k == 0),
                              firTaps.processSample(k == 0 ? 1.0L / samplePeriod : 0.0L, 2, k == 0)};
    for (int c = 0; c < 3; ++c) worst[c] = std::max(worst[c], fabsl(record_.curve[c][k] - y[c]) / record_.curveMax[c]);
  }
  for (int c = 0; c < 3; ++c) EXPECT_LT(worst[c], 1e-15L) << names[c];

  // User data through the taps: the input 5 t (0.0005 i at 10 kHz) gives 5 times the ramp.
  userDataLast = 999;
  userDataInterval = 1e-4;
  for (int i = 0; i <= 999; ++i) userData[i] = 0.0005L * i;
  record_.valid = 0;
  ComputeDiscreteTimeResponse(record_, inputs(), controls);
  ASSERT_TRUE(record_.valid);
  const std::vector<long double>& ramp = Row("fir", "ramp");
  long double worstUser = 0.0L;
  for (int k = 0; k <= record_.pointCount; ++k)
    worstUser = std::max(worstUser, fabsl(record_.curve[0][k] - 5.0L * ramp[static_cast<std::size_t>(k)]));
  EXPECT_LT(worstUser / (5.0L * LargestMagnitude(ramp)), 1e-10L);
  EXPECT_NEAR(record_.lastSampleTime, 0.05, 1e-15);
}

}  // namespace
