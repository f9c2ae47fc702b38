// Frequency and time records of transmission-line realisations: a matched line, the source
// bias, titles and the diplexer channel, the cache, a realised filter's curves against its
// extended response, and the step of a Butterworth stub filter against scipy's exact step
// of its lumped ladder (gen_time_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/lineresponse.h"
#include "circuitresponse/timeresponse.h"
#include "lines/lineanalysis.h"
#include "lines/realise.h"
#include "records/viewstates.h"
#include "tests/passive/analysis_fixture.h"
#include "tests/support/circuitinputs.h"
#include "tests/support/notices.h"
#include "tests/support/reference_table.h"

namespace {

data record;  // 150 kB: static storage

// A ninth-order Butterworth low pass of 50 ohms at w0 realised as a line of 50-ohm stubs
// (aliased at 8 w0) with segments of `segmentLength` and `r` ohms a metre; `source` is the
// ladder's source kind where given. The caller checks that the line is valid.
std::unique_ptr<transline> RealisedButterworth9(long double w0, long double segmentLength, long double r,
                                                char source = 0) {
  circuit c = analysis::Ladder(analysis::Butterworth(9), false, 0, 50, w0);
  c.valid = 1;
  c.design.lowPass = true;
  c.design.filterOrder = 9;
  if (source != 0) c.sourceKind = source;
  auto t = std::make_unique<transline>();
  LineRealisation o;
  o.segmentZ0 = 50;
  o.aliasFrequency = 8 * w0;
  o.defaultSegmentLength = segmentLength;
  o.rPerMetre = r;
  RealiseTransline(*t, c, o);
  return t;
}

class LineRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    morvane::ClearErrorBoxReports();
    for (designflag& h : holdLimits) h = 0;
    record = data{};
    logFrequencyAxis = 1;
    hertzUnits = 1;
    minFrequency = 2 * pi * 1e6;
    maxFrequency = 2 * pi * 1e9;
    frequencyPointCount = 100;
    matched = std::make_unique<transline>();
    matched->positionCount = 2;
    matched->sourceOhms = matched->loadOhms = 50;
    matched->design.referenceFrequency = 2 * pi * 1e8;
    matched->design.lowPass = true;
    for (int k = 0; k <= 2; ++k) {
      matched->segments[k].z0 = 50;
      matched->segments[k].length = 0.05L;
    }
  }
  std::unique_ptr<transline> matched;
};

}  // namespace

TEST_F(LineRecords, MatchedLineAndTheSourceBias) {
  ComputeLineFreqResponse(*matched, *matched, *matched, record, true, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(record.valid, 1);
  ASSERT_EQ(record.pointCount, 100);
  for (int i = 0; i <= 100; ++i) {
    EXPECT_NEAR(record.curve[3][i], 0.5, 1e-15) << i;
    EXPECT_NEAR(record.curve[0][i], -6.0205999132796239, 1e-12) << i;
    // A pure delay of 0.15 m at c.
    EXPECT_NEAR(record.curve[2][i], 0.15 / 299792458.0, 1e-15) << i;
  }
  EXPECT_STREQ(record.title[7], "Transmission Line Frequency Response");
  EXPECT_STREQ(record.title[1], "Magnitude (dB)");
  EXPECT_EQ(record.graphKind, graphFrequency);
  // Without the bias: relative to the divider, 0 dB and 1.
  record.valid = 0;
  ComputeLineFreqResponse(*matched, *matched, *matched, record, false, CircuitFrequencyAxisOfDesignValues());
  for (int i = 0; i <= 100; ++i) {
    EXPECT_NEAR(record.curve[0][i], 0.0, 1e-12) << i;
    EXPECT_NEAR(record.curve[3][i], 1.0, 1e-15) << i;
  }
  // The option passed decides, not the user's "Incl Source Bias".
  includeSourceBias = 0;
  record.valid = 0;
  ComputeLineFreqResponse(*matched, *matched, *matched, record, true, CircuitFrequencyAxisOfDesignValues());
  EXPECT_NEAR(record.curve[3][50], 0.5, 1e-15);
}

TEST_F(LineRecords, DiplexerChannelTitlesAndTheCache) {
  matched->design.diplexer1 = true;
  matched->filterNumber = 2;
  ComputeLineFreqResponse(*matched, *matched, *matched, record, true, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(record.valid, 1);
  EXPECT_STREQ(record.title[1], "Magnitude Hi (dB)");
  EXPECT_STREQ(record.title[3], "Group Delay Hi (Sec)");
  EXPECT_EQ(record.channel, 2);
  // A valid record: only the date is refreshed.
  record.curve[0][3] = 123.0;
  std::strcpy(record.dateText, "old");
  ComputeLineFreqResponse(*matched, *matched, *matched, record, true, CircuitFrequencyAxisOfDesignValues());
  EXPECT_EQ(record.curve[0][3], 123.0);
  EXPECT_STRNE(record.dateText, "old");
  // The same for the time record.
  minTime = 0;
  maxTime = 1e-6;
  timePointCount = 50;
  static data time;
  time = data{};
  ComputeLineTimeResponse(*matched, *matched, *matched, time, true, morvane::test::TimeInputsOfDesignValues());
  ASSERT_EQ(time.valid, 1);
  EXPECT_STREQ(time.title[1], "Step Response Hi");
  EXPECT_STREQ(time.title[7], "Transmission Line Time Response");
  time.curve[0][3] = 77.0;
  std::strcpy(time.dateText, "old");
  ComputeLineTimeResponse(*matched, *matched, *matched, time, true, morvane::test::TimeInputsOfDesignValues());
  EXPECT_EQ(time.curve[0][3], 77.0);
  EXPECT_STRNE(time.dateText, "old");
}

// A realised filter's record takes the double walk's values and their curves in double:
// each point's magnitude (to 1e-9 of it) and phase (to 1e-9 rad, above -200 dB) are those
// of the extended response at its frequency, lossless and lossy, voltage and current
// source, and a stub whose impedance is not finite sends the record to the extended path.
TEST_F(LineRecords, CurvesOfARealisedFilterAreItsExtendedResponse) {
  const long double w0 = 2 * pi * 1e8;
  struct Case {
    const char* what;
    long double r, segmentLength;
    char source;
    bool nonFiniteStub;
  } cases[] = {
      {"lossless stubs", 0, 0, 'V', false},
      {"lossy stubs and segments", 3, 0.02L, 'V', false},
      {"lossy, current source", 2, 0.01L, 'I', false},
      {"a stub of infinite z0", 3, 0.02L, 'V', true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::unique_ptr<transline> t = RealisedButterworth9(w0, k.segmentLength, k.r, k.source);
    ASSERT_EQ(t->valid, 1);
    if (k.nonFiniteStub) t->stubs[1][3].z0 = INFINITY;
    record = data{};
    ComputeLineFreqResponse(*t, *t, *t, record, true, CircuitFrequencyAxisOfDesignValues());
    ASSERT_EQ(record.valid, 1);
    for (int i = 0; i <= record.pointCount; ++i) {
      const long double w = SweepFrequency(record, i, true);
      const complexl h = LineCircuitResponseAt(*t, *t, *t, w);
      const long double magnitude = Abs(h);
      if (!std::isfinite(magnitude)) {
        EXPECT_FALSE(std::isfinite(record.curve[3][i])) << i;
        continue;
      }
      EXPECT_NEAR(record.curve[3][i], magnitude, 1e-9L * magnitude) << i;
      if (20 * log10l(magnitude) < -200) continue;
      // radians, whatever whole turns the curve's phase differs by
      EXPECT_NEAR(remainderl(record.curve[1][i] * pi / 180 - Arg(h), 2 * pi), 0.0L, 1e-9L) << i;
    }
  }
}

TEST_F(LineRecords, ButterworthStubFilterStepsLikeItsLadder) {
  // The ladder of 1 kHz and 50 ohms as open and shorted stubs a quarter wave long at 40 kHz.
  const long double w0 = 2000.0L * pi;
  circuit c = analysis::Ladder(analysis::Butterworth(5), true, 0, 50, w0);
  c.valid = 1;
  c.design.lowPass = true;
  c.design.filterOrder = 5;
  c.design.lineAliasFrequency = 40 * w0;
  auto t = std::make_unique<transline>();
  LineRealisation o;
  o.segmentZ0 = 50;
  o.aliasFrequency = 40 * w0;
  RealiseTransline(*t, c, o);
  ASSERT_EQ(t->valid, 1);
  minTime = 0;
  maxTime = 0.002;
  timePointCount = 200;
  static data time;
  time = data{};
  morvane::test::BusyRecorder busy;
  ComputeLineTimeResponse(*t, *t, *t, time, true, morvane::test::TimeInputsOfDesignValues());
  ASSERT_EQ(time.valid, 1);
  EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));
  ASSERT_EQ(time.pointCount, 200);
  const auto& want = morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/time.txt").row("step", "bias");
  ASSERT_EQ(want.size(), 402u);
  long double worst = 0;
  for (int i = 0; i <= 200; ++i) worst = std::max(worst, fabsl(time.curve[0][i] - want[2 * i + 1]));
  EXPECT_LT(worst, 0.02L * 0.5L);
  RecordProperty("worstStepDeviation", std::to_string(static_cast<double>(worst)));
  // Settles at the divider level.
  maxTime = 0.02;
  time.valid = 0;
  ComputeLineTimeResponse(*t, *t, *t, time, true, morvane::test::TimeInputsOfDesignValues());
  EXPECT_NEAR(time.curve[0][time.pointCount], 0.5, 0.01);
  EXPECT_EQ(time.channel, 0);
  EXPECT_STREQ(time.title[1], "Step Response");
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

// The record a deck takes its plot ranges from transforms its grid in double precision: its
// span and point count are the shown record's and every curve stays within 1e-12 of the
// shown record's peak, on a stub filter and a lossy line with segments, with the bias and
// without, over a short span and one long enough for the step to settle.
TEST_F(LineRecords, ADecksRecordKeepsTheShownRecordsCurves) {
  const long double w0 = 2 * pi * 1e8;
  struct Case {
    const char* what;
    long double r, segmentLength;
    bool bias;
    double span;
  } cases[] = {
      {"lossless stubs", 0, 0, true, 2e-8},
      {"lossless stubs, no bias, settled", 0, 0, false, 2e-7},
      {"lossy stubs and segments", 3, 0.02L, true, 5e-8},
      {"lossy, no bias, settled", 2, 0.01L, false, 3e-7},
  };
  static data shown, forRanges;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::unique_ptr<transline> t = RealisedButterworth9(w0, k.segmentLength, k.r);
    ASSERT_EQ(t->valid, 1);
    minTime = 0;
    maxTime = k.span;
    timePointCount = 500;
    const CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
    shown = data{};
    forRanges = data{};
    CircuitTimeWorkspace work;
    ComputeLineTimeResponse(*t, *t, *t, shown, k.bias, inputs, work);
    ComputeLineTimeResponse(*t, *t, *t, forRanges, k.bias, inputs, work, true);
    ASSERT_EQ(shown.valid, 1);
    ASSERT_EQ(forRanges.valid, 1);
    ASSERT_EQ(forRanges.pointCount, shown.pointCount);
    EXPECT_EQ(forRanges.xStart, shown.xStart);
    EXPECT_EQ(forRanges.xStop, shown.xStop);
    for (int curve = 0; curve < 3; ++curve) {
      double peak = 0, worst = 0;
      for (int i = 0; i <= shown.pointCount; ++i) peak = std::max(peak, std::fabs(shown.curve[curve][i]));
      for (int i = 0; i <= shown.pointCount; ++i)
        worst = std::max(worst, std::fabs(forRanges.curve[curve][i] - shown.curve[curve][i]));
      EXPECT_GT(peak, 0.0) << curve;
      EXPECT_LT(worst, 1e-12 * peak) << curve;
      EXPECT_LT(std::fabs(forRanges.curveMax[curve] - shown.curveMax[curve]), 1e-12 * peak) << curve;
      EXPECT_LT(std::fabs(forRanges.curveMin[curve] - shown.curveMin[curve]), 1e-12 * peak) << curve;
    }
  }
}
