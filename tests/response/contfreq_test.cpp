// The continuous frequency record: scipy's freqs_zpk and the exact root-sum delay, the
// record's layout and bounds, the delay spread, the source bias, the range check, the
// cache and the point-count clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/constants.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "response/contfreq.h"
#include "response/freqrecord.h"
#include "tests/response/reference.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

// The inputs as the command reads it, from the controls the fixture installs.
ContinuousFrequencyInputs InputsOfControls() {
  const DesignControlState c = CurrentDesignControls();
  return {.delaySpreadShown = c.delayEqualize.on(), .designControls = std::make_shared<const DesignControlState>(c)};
}

data record;  // 150 kB: static storage

class ContinuousResponseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    morvane::ClearErrorBoxReports();
    controls = DesignControlState{};
    SetDesignControlReader([this] { return controls; });
    // The working function is the test's: the start-up's clean rebuild is behind us, and
    // the design it stands for passes the validation the recompute runs first.
    firstRecomputePending = 0;
    filterType = 2;
    filterOrder = 5;
    passBandFrequency = userPassBandFrequency = twoPi * 1000;
    record = data{};
    workingFunction = poly2l();
    workingFunction.design.lowPass = true;
  }
  void TearDown() override {
    ResetDesignReaders();
  }
  // The axis of a reference design, then its working function, then the response.
  void Run(const respref::Design& d) {
    logFrequencyAxis = d.logAxis;
    hertzUnits = d.hertz;
    minFrequency = d.start;
    maxFrequency = d.stop;
    frequencyPointCount = d.intervals;
    respref::FillWorking(d);
    record.valid = 0;
    ComputeContinuousFreqResponse(record, InputsOfControls());
  }
  DesignControlState controls;
};

const respref::Design& Ref(const std::string& name) { return respref::Designs().at(name); }

void ExpectMatchesReference(const respref::Design& d, const std::string& name) {
  ASSERT_EQ(record.pointCount, d.intervals) << name;
  ASSERT_EQ(static_cast<int>(d.points.size()), d.intervals + 1) << name;
  for (int i = 0; i <= d.intervals; ++i) {
    const respref::Point& p = d.points[i];
    // The generator sweeps in double.
    ASSERT_TRUE(RelL(SweepFrequency(record, i), p.w, 4e-15L)) << name << " point " << i;
    EXPECT_TRUE(NearL(record.curve[0][i], p.db, 1e-7L)) << name << " point " << i;
    EXPECT_TRUE(NearL(record.curve[4][i], p.phase, 1e-7L)) << name << " point " << i;
    EXPECT_TRUE(NearL(record.curve[1][i], p.phase * radToDeg, 1e-7L * radToDeg)) << name << " point " << i;
    const long double magnitude = p.db <= -6000.0L ? 0.0L : powl(10.0L, p.db / 20.0L);
    EXPECT_TRUE(RelL(record.curve[3][i], magnitude, 1e-8L)) << name << " point " << i;
    EXPECT_TRUE(RelL(record.curve[2][i], p.delay, 1e-9L)) << name << " point " << i;
  }
}

TEST_F(ContinuousResponseTest, ButterworthOnALogAxisMatchesScipyAndTheRootSumDelay) {
  const respref::Design& d = Ref("butter5");
  Run(d);
  ASSERT_EQ(record.valid, 1);
  ExpectMatchesReference(d, "butter5");
  // The published points: 1 kHz is point 250.
  EXPECT_TRUE(NearL(record.curve[0][250], -3.010299957L, 5e-10L));
  EXPECT_TRUE(NearL(record.curve[1][250], 135.0L, 5e-10L));
  EXPECT_TRUE(NearL(record.curve[2][250], 7.913400150e-4L, 5e-13L));
  EXPECT_TRUE(NearL(record.curve[2][0], 5.170195954e-4L, 5e-13L));
  EXPECT_TRUE(NearL(record.curve[0][500], -100.0L, 5e-7L));

  EXPECT_EQ(record.curveCount, 5);
  EXPECT_STREQ(record.title[0], "Frequency (Hz)");
  EXPECT_STREQ(record.title[1], "Magnitude (dB)");
  EXPECT_STREQ(record.title[2], "Phase (Deg)");
  EXPECT_STREQ(record.title[3], "Group Delay (Sec)");
  EXPECT_STREQ(record.title[4], "Magnitude");
  EXPECT_STREQ(record.title[5], "Phase (Rad)");
  EXPECT_STREQ(record.title[7], "Continuous Frequency Response");
  for (int c = 0; c < 5; ++c) EXPECT_EQ(record.curveEngLabels[c], c == 2 ? 1 : 0) << c;
  // A log axis keeps rad/s whatever the unit.
  EXPECT_DOUBLE_EQ(record.xStart, d.start);
  EXPECT_DOUBLE_EQ(record.xStop, d.stop);
  EXPECT_DOUBLE_EQ(record.lnXStart, std::log(d.start));
  EXPECT_EQ(record.logX, 1);
  EXPECT_EQ(record.isFreqGraph, 1);
  EXPECT_EQ(record.isTimeGraph, 0);
  EXPECT_EQ(record.graphKind, graphFrequency);
  EXPECT_NEAR(record.curveMin[0], -100.0, 1e-6);
  EXPECT_NEAR(record.curveMax[0], 0.0, 1e-6);
  EXPECT_TRUE(record.snapshot.logFrequencyAxis);
  EXPECT_FALSE(record.snapshot.discrete);
  EXPECT_NE(record.dateText[0], '\0');
}

TEST_F(ContinuousResponseTest, BandDesignsOnLinearAxesMatchScipy) {
  // Chebyshev I band pass in Hz from 0: the point w = 0 gives the sections' delay at DC,
  // not 0/0 from the zeros at the origin. Elliptic band stop in rad/s.
  for (const char* name : {"cheb1bp", "ellipbs"}) {
    const respref::Design& d = Ref(name);
    Run(d);
    ASSERT_EQ(record.valid, 1) << name;
    ExpectMatchesReference(d, name);
    EXPECT_TRUE(std::isfinite(record.curve[2][0])) << name;
    const double unit = d.hertz ? static_cast<double>(twoPi) : 1.0;
    EXPECT_DOUBLE_EQ(record.xStop, d.stop / unit) << name;
    EXPECT_EQ(record.lnXStart, 0.0) << name;
    EXPECT_STREQ(record.title[0], d.hertz ? "Frequency (Hz)" : "Frequency (Rad/Sec)");
  }
}

TEST_F(ContinuousResponseTest, ZerosShowAsMinus6000DbAndTheDbBoundsStayAboveMinus200) {
  // (s^2 + 4)/(s^2 + s + 4) at w = 2 is exactly 0.
  logFrequencyAxis = 0;
  minFrequency = 0.0;
  maxFrequency = 4.0;
  frequencyPointCount = 2;
  respref::FillWorking({complexl(0.0L, 2.0L)}, {complexl(-0.5L, sqrtl(3.75L))}, 1.0L);
  ComputeContinuousFreqResponse(record, InputsOfControls());
  ASSERT_EQ(record.valid, 1);
  EXPECT_EQ(record.curve[0][1], -6000.0);
  EXPECT_EQ(record.curve[3][1], 0.0);
  EXPECT_EQ(record.curveMin[0], -200.0);

  // A Butterworth response entirely below -200 dB (1 to 10 MHz): the bounds are raised.
  const respref::Design& d = Ref("butter5");
  logFrequencyAxis = 1;
  minFrequency = twoPi * 1e6;
  maxFrequency = twoPi * 1e7;
  frequencyPointCount = 100;
  respref::FillWorking(d);
  record.valid = 0;
  ComputeContinuousFreqResponse(record, InputsOfControls());
  ASSERT_EQ(record.valid, 1);
  EXPECT_LT(record.curve[0][0], -250.0);
  EXPECT_EQ(record.curveMin[0], -200.0);
  EXPECT_EQ(record.curveMax[0], -190.0);
}

TEST_F(ContinuousResponseTest, DelaySpreadOverThePassBand) {
  controls.delayEqualize = {true, true};
  passBandFrequency = twoPi * 1000;
  struct Case {
    const char* name;
  };
  for (const char* name : {"butter5", "bessel6"}) {
    const respref::Design& d = Ref(name);
    Run(d);
    ASSERT_EQ(record.valid, 1) << name;
    EXPECT_EQ(record.showDelayStdDev, 1) << name;
    EXPECT_TRUE(RelL(record.delayStdDev, d.spread, 1e-9L)) << name;
  }
  // A band pass: the band is delayBandLow..delayBandHigh times the centre.
  lowPassClass = 0;
  bandPassClass = 1;
  passBandFrequency = userPassBandFrequency = twoPi * sqrtl(2e6L);
  lowerBandEdge = twoPi * 1000;
  upperBandEdge = twoPi * 2000;
  passBandWidth = upperBandEdge - lowerBandEdge;
  filterOrder = 4;
  workingFunction.design.passBandLow = 0.8;
  workingFunction.design.passBandHigh = 1.2;
  Run(Ref("cheb1bp"));
  ASSERT_EQ(record.valid, 1) << (morvane::ErrorBoxReports().empty() ? "" : morvane::ErrorBoxReports()[0].line1);
  EXPECT_TRUE(workingFunction.design.bandPass);
  EXPECT_TRUE(RelL(record.delayStdDev, Ref("cheb1bp").spread, 1e-9L));
  EXPECT_TRUE(RelL(Ref("butter5").spread, 1.098123936e-4L, 1e-9L));
  EXPECT_TRUE(RelL(Ref("bessel6").spread, 1.641797380e-5L, 1e-9L));

  // A constant delay (here none at all) has no spread.
  respref::FillWorking({}, {}, 2.0L);
  record.valid = 0;
  ComputeContinuousFreqResponse(record, InputsOfControls());
  EXPECT_EQ(record.delayStdDev, 0.0);

  // A hidden box computes no spread.
  controls.delayEqualize = {true, false};
  record = data{};
  Run(Ref("butter5"));
  EXPECT_EQ(record.showDelayStdDev, 0);
  EXPECT_EQ(record.delayStdDev, 0.0);
}

TEST_F(ContinuousResponseTest, SourceBiasAppliesOnlyToADividingSource) {
  const respref::Design& d = Ref("butter5");
  includeSourceBias = 1;
  enum Mode { passive, line, active, digital };
  struct Case {
    const char* what;
    Mode mode;
    double rs, rl;
    long double factor;  // expected magnitude factor
  };
  // The validation refuses a zero lumped load before any response; a zero line load
  // reaches the response (the network functions refuse it later).
  const Case cases[] = {
      {"passive, Rs = RL", passive, 50.0, 50.0, 0.5L},
      {"passive, Rs = 3 RL", passive, 150.0, 50.0, 0.25L},
      {"passive, Rs = 0", passive, 0.0, 50.0, 1.0L},
      {"line, Rs = RL", line, 50.0, 50.0, 0.5L},
      {"line, zero load", line, 50.0, 0.0, 1.0L},
      {"active", active, 50.0, 50.0, 1.0L},
      {"digital", digital, 50.0, 50.0, 1.0L},
  };
  for (const Case& c : cases) {
    passiveMode = c.mode == passive;
    txLineMode = c.mode == line;
    activeMode = c.mode == active;
    digitalMode = c.mode == digital;
    sourceResistance = lineSourceResistance = c.rs;
    loadResistance = c.mode == line ? 50.0 : c.rl;
    lineLoadResistance = c.rl;
    lineAliasFrequency = 1e9L;
    Run(d);
    ASSERT_EQ(record.valid, 1) << c.what;
    const long double offset = 20.0L * log10l(c.factor);
    for (int i : {0, 250, 500}) {
      EXPECT_TRUE(NearL(record.curve[0][i], d.points[i].db + offset, 1e-7L)) << c.what << " " << i;
      EXPECT_TRUE(RelL(record.curve[3][i], c.factor * powl(10.0L, d.points[i].db / 20.0L), 1e-8L)) << c.what;
    }
  }
  EXPECT_TRUE(NearL(20.0L * log10l(0.5L), -6.0206L, 1e-4L));
}

TEST_F(ContinuousResponseTest, UnusableRangesAreRefusedWithTheirBox) {
  struct Case {
    bool log;
    double start, stop;
    const char* line1;
    const char* line2;
  };
  const Case cases[] = {
      {true, 0.0, 10.0, "Initial Frequency Is 0.", "Initial Frequency Must be Greater Than Zero for Log Plots."},
      {true, -1.0, 10.0, "Initial Frequency Is Less Than 0.", "Initial Frequency Must be Greater Than Zero for Log Plots."},
      {true, -5.0, -5.0, "Initial Frequency Is Less Than 0.", "Initial Frequency Must be Greater Than Zero for Log Plots."},
      {true, 10.0, 10.0, "Initial Frequency Is The Same As Final Frequency", nullptr},
      {false, 10.0, 10.0, "Initial Frequency Is The Same As Final Frequency", nullptr},
      {false, 20.0, 10.0, "Initial Frequency Is Greater Than Final Frequency", nullptr},
      {true, 20.0, 10.0, "Initial Frequency Is Greater Than Final Frequency", nullptr},
  };
  respref::FillWorking(Ref("butter5"));
  for (const Case& c : cases) {
    morvane::ClearErrorBoxReports();
    logFrequencyAxis = c.log;
    minFrequency = c.start;
    maxFrequency = c.stop;
    record.valid = 1;
    std::strcpy(record.dateText, "old");
    EXPECT_TRUE(CheckFrequencyRange(record)) << c.line1;
    EXPECT_EQ(record.valid, 0);
    record.valid = 1;
    ComputeContinuousFreqResponse(record, InputsOfControls());
    EXPECT_EQ(record.valid, 0) << c.line1;
    EXPECT_STREQ(record.dateText, "old") << c.line1;
    const auto& reports = morvane::ErrorBoxReports();
    ASSERT_EQ(reports.size(), 2u) << c.line1;
    EXPECT_EQ(reports[1].heading, "ERROR!");
    EXPECT_EQ(reports[1].line1, c.line1);
    if (c.line2) {
      EXPECT_EQ(reports[1].line2.value_or(""), c.line2);
    } else {
      EXPECT_FALSE(reports[1].line2.has_value()) << c.line1;
    }
  }
  // A negative start on a linear axis is swept.
  morvane::ClearErrorBoxReports();
  logFrequencyAxis = 0;
  minFrequency = -100.0;
  maxFrequency = 100.0;
  frequencyPointCount = 10;
  record.valid = 0;
  ComputeContinuousFreqResponse(record, InputsOfControls());
  EXPECT_EQ(record.valid, 1);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(record.xStart, -100.0);
}

TEST_F(ContinuousResponseTest, AValidRecordOnlyRefreshesItsDate) {
  Run(Ref("butter5"));
  ASSERT_EQ(record.valid, 1);
  static data before;
  before = record;
  std::strcpy(record.dateText, "stale");
  // The design changes, but nothing marked the record stale.
  respref::FillWorking(Ref("ellipbs"));
  ComputeContinuousFreqResponse(record, InputsOfControls());
  EXPECT_STRNE(record.dateText, "stale");
  EXPECT_EQ(std::memcmp(record.curve, before.curve, sizeof record.curve), 0);
  EXPECT_EQ(std::memcmp(record.curveMin, before.curveMin, sizeof record.curveMin), 0);
  EXPECT_EQ(std::memcmp(record.title, before.title, sizeof record.title), 0);
  EXPECT_EQ(record.pointCount, before.pointCount);
  EXPECT_EQ(record.valid, 1);
}

TEST_F(ContinuousResponseTest, AFailedRebuildLeavesTheRecordInvalid) {
  // The recompute runs and refuses the design (a zero order), with its own box.
  logFrequencyAxis = 1;
  minFrequency = 1.0;
  maxFrequency = 10.0;
  filterType = 2;
  filterOrder = 0;
  respref::FillWorking(Ref("butter5"));
  workingFunction.valid = 0;
  sfuncRefreshRequested = 1;
  record.valid = 0;
  ComputeContinuousFreqResponse(record, InputsOfControls());
  EXPECT_EQ(record.valid, 0);
  EXPECT_EQ(workingFunction.valid, 0);
  EXPECT_EQ(sfuncRefreshRequested, 0);
}

// The rebuild takes the controls its inputs carry: while the installed reader gives
// controls that refuse the design (a shown high order of 0), the record is the one made
// with the inputs' own, curve for curve; inputs carrying the refusing controls are
// refused with their box, and inputs with none rebuild nothing and leave the record not
// valid.
TEST_F(ContinuousResponseTest, TheRebuildTakesTheControlsOfItsInputs) {
  Run(Ref("butter5"));
  ASSERT_EQ(record.valid, 1);
  static data asRead;
  asRead = record;
  const ContinuousFrequencyInputs inputs = InputsOfControls();
  DesignControlState refusing = controls;
  refusing.orderHiShown = true;
  refusing.orderHiText = "0";
  controls = refusing;

  respref::FillWorking(Ref("butter5"));
  record.valid = 0;
  morvane::ClearErrorBoxReports();
  ComputeContinuousFreqResponse(record, inputs);
  EXPECT_EQ(record.valid, 1) << "the rebuild read the installed reader";
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(std::memcmp(record.curve, asRead.curve, sizeof record.curve), 0);

  record.valid = 0;
  ComputeContinuousFreqResponse(record, {.designControls = std::make_shared<const DesignControlState>(refusing)});
  EXPECT_EQ(record.valid, 0);
  EXPECT_EQ(workingFunction.valid, 0);
  EXPECT_FALSE(morvane::ErrorBoxReports().empty());

  respref::FillWorking(Ref("butter5"));
  record.valid = 0;
  morvane::ClearErrorBoxReports();
  ComputeContinuousFreqResponse(record, ContinuousFrequencyInputs{});
  EXPECT_EQ(record.valid, 0);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

TEST_F(ContinuousResponseTest, PointCountIsClampedToTheCurves) {
  respref::FillWorking(Ref("butter5"));
  logFrequencyAxis = 1;
  minFrequency = 1.0;
  maxFrequency = 1e5;
  for (auto [asked, used] : {std::pair{100000, 2500}, {2501, 2500}, {2500, 2500}, {0, 1}, {-7, 1}, {1, 1}}) {
    frequencyPointCount = asked;
    record = data{};
    ComputeContinuousFreqResponse(record, InputsOfControls());
    ASSERT_EQ(record.pointCount, used) << asked;
    EXPECT_NEAR(SweepFrequency(record, used), 1e5, 1e-9) << asked;
    // Nothing past the last point is written.
    EXPECT_EQ(record.curve[0][used + 1], 0.0) << asked;
  }
}

TEST(GroupDelay, AnalyticDelaysAgreeWithTheRootSum) {
  // A rational function, its cascade and its parallel form, against the exact delay. The
  // parallel form is taken at a normalised frequency (w' = w/6000, so tau' = 6000 tau).
  const respref::Design& d = respref::Designs().at("cheb1bp");
  respref::FillWorking(d);
  const long double x = 6000.0L;
  polyml cascade = workingCascade;
  cascade.scaleFrequency(x);
  const polyml parallel = MakeParallelForm(cascade, workingFunction.scaledFrequency(x));
  ASSERT_TRUE(parallel.parallel);
  for (int i : {0, 57, 100, 133, 200, 399}) {
    const respref::Point& p = d.points[i];
    EXPECT_TRUE(RelL(workingFunction.groupDelay(p.w), p.delay, 1e-9L)) << i;
    EXPECT_TRUE(RelL(GroupDelayAt(workingCascade, p.w), p.delay, 1e-9L)) << i;
    // At DC the summed numerator's rounded low terms stand in for the zeros at the origin.
    if (i > 0) {
      EXPECT_TRUE(RelL(GroupDelayAt(parallel, p.w / x) / x, p.delay, 1e-9L)) << i;
    }
  }
  // The spread of the parallel form is that of the cascade.
  EXPECT_TRUE(RelL(DelayVariance(parallel, 0.8L, 1.2L), DelayVariance(cascade, 0.8L, 1.2L), 1e-9L));
  EXPECT_GT(DelayVariance(cascade, 0.8L, 1.2L), 0.0L);
}

}  // namespace
