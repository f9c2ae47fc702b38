// Time records of passive circuits: the Butterworth n 5 ladder of 1 kHz and 50 ohms
// against scipy's exact step response of 0.5/B5(s/w0) (gen_time_reference.py), by its own
// transfer function and through the frequency domain, the choice of method, titles and
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <numbers>
#include <vector>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "passive/analysis.h"
#include "passive/normalize.h"
#include "records/viewstates.h"
#include "tests/passive/analysis_fixture.h"
#include "tests/support/circuitinputs.h"
#include "tests/support/near_l.h"
#include "tests/support/notices.h"
#include "tests/support/reference_table.h"

using morvane::test::NearL;

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;
constexpr long double w0 = 2000.0L * pi;

data record;  // 150 kB: static storage

const std::vector<long double>& Exact(const char* name) {
  return morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/time.txt").row("step", name);
}

class PassiveTime : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    morvane::ClearErrorBoxReports();
    for (designflag& h : holdLimits) h = 0;
    record = data{};
    minTime = 0;
    maxTime = 0.002;
    timePointCount = 200;  // 10 us a point
    ladder = analysis::Ladder(analysis::Butterworth(5), true, 0, 50, w0);
    ladder.design.lowPass = true;
    ladder.design.filterOrder = 5;
  }
  void Run(const circuit& c, bool bias) {
    record.valid = 0;
    ComputePassiveTimeResponse(c, c, c, record, bias, morvane::test::TimeInputsOfDesignValues());
  }
  circuit ladder;
};

// The record takes its point count from its inputs, not from the design values: with the
// values' count left at 200, a record asked for 100 points has them, each the value of every
// second point of the 200-point record (the frequency route reads one step table at the
// same instants).
TEST_F(PassiveTime, ThePointCountIsTheCallers) {
  circuit lossy = ladder;
  lossy.finiteQ = 1;
  for (int k = 1; k <= 5; k += 2) lossy.q[k] = 50;
  ASSERT_TRUE(PassiveNeedsFrequencyDomain(lossy));
  Run(lossy, true);
  ASSERT_EQ(record.valid, 1);
  ASSERT_EQ(record.pointCount, 200);
  static data full;
  full = record;
  CircuitTimeInputs half = morvane::test::TimeInputsOfDesignValues();
  half.pointCount = 100;
  record.valid = 0;
  ComputePassiveTimeResponse(lossy, lossy, lossy, record, true, half);
  ASSERT_EQ(record.valid, 1);
  ASSERT_EQ(record.pointCount, 100);
  EXPECT_EQ(timePointCount, 200);
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k <= 100; ++k) EXPECT_EQ(record.curve[c][k], full.curve[c][2 * k]) << c << " " << k;
}

// One workspace kept over records of other circuits and routes gives each record what a
// workspace of its own gives, to the bit: nothing of one record reaches the next. The
// sequence runs the frequency route after a longer ladder and after the transfer route, and
// the transfer route after another circuit's.
TEST_F(PassiveTime, AKeptWorkspaceCarriesNothingFromOneRecordToTheNext) {
  circuit lossy = ladder;
  lossy.finiteQ = 1;
  for (int k = 1; k <= 5; k += 2) lossy.q[k] = 50;
  circuit big = analysis::Ladder(analysis::Butterworth(30), true, 0, 50, w0);
  big.design = ladder.design;
  big.design.filterOrder = 30;
  circuit narrow = lossy;
  narrow.design.lowPass = false;
  narrow.design.bandPass = true;
  narrow.design.bandWidth = 0.05 * narrow.design.referenceFrequency;
  narrow.design.lowerEdge = 0.975 * narrow.design.referenceFrequency;
  narrow.design.upperEdge = 1.025 * narrow.design.referenceFrequency;
  circuit third = analysis::Ladder(analysis::Butterworth(3), true, 0, 50, w0);
  third.design = ladder.design;
  third.design.filterOrder = 3;
  ASSERT_FALSE(PassiveNeedsFrequencyDomain(third));
  const circuit* sequence[] = {&big, &lossy, &ladder, &narrow, &third, &lossy, &big, &ladder};
  const CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
  CircuitTimeWorkspace kept;
  static data own;
  for (const circuit* c : sequence) {
    record.valid = 0;
    ComputePassiveTimeResponse(*c, *c, *c, record, true, inputs, kept);
    own = data{};
    ComputePassiveTimeResponse(*c, *c, *c, own, true, inputs);
    ASSERT_EQ(record.valid, 1);
    ASSERT_EQ(own.pointCount, record.pointCount);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(std::memcmp(record.curve[k], own.curve[k], sizeof(double) * (record.pointCount + 1)), 0) << k;
      EXPECT_EQ(record.curveMin[k], own.curveMin[k]);
      EXPECT_EQ(record.curveMax[k], own.curveMax[k]);
    }
  }
}

// The record's held-limit marks are its inputs' (the time graphs' "hold limits"), whatever
// the process-wide marks hold.
TEST_F(PassiveTime, TheHeldLimitsAreTheInputs) {
  for (const unsigned char held : {0, 1}) {
    holdLimits[graphTime] = 1 - held;
    CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
    inputs.limitsHeld = held;
    record.valid = 0;
    ComputePassiveTimeResponse(ladder, ladder, ladder, record, true, inputs);
    ASSERT_EQ(record.valid, 1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(record.minFixed[k], held) << k;
      EXPECT_EQ(record.maxFixed[k], held) << k;
    }
    EXPECT_EQ(record.divsFixed[0], held);
    EXPECT_EQ(record.divsFixed[1], held);
  }
}

// The record's time range and the user's samples are its inputs', whatever the design
// values hold: with the values' range turned round (a range the check refuses) and their
// samples gone, a record asked for with the inputs the values held before is the record
// those values gave, to the bit, on both routes; and the samples do reach it.
TEST_F(PassiveTime, TheRangeAndTheUserDataAreTheInputs) {
  circuit lossy = ladder;
  lossy.finiteQ = 1;
  for (int k = 1; k <= 5; k += 2) lossy.q[k] = 50;
  ASSERT_TRUE(PassiveNeedsFrequencyDomain(lossy));
  ASSERT_FALSE(PassiveNeedsFrequencyDomain(ladder));
  // a swept tone of 181 samples 10 us apart: the data end at 1.8 ms, before maxTime
  std::vector<long double> samples(181);
  for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = std::sin(1e-6L * k * k);
  static data want, plain;
  for (const circuit* c : {&ladder, &lossy}) {
    SCOPED_TRACE(c == &ladder ? "transfer" : "frequency domain");
    ResetDesignValues();
    minTime = 2e-4;
    maxTime = 1.9e-3;
    timePointCount = 200;
    plain = data{};
    ComputePassiveTimeResponse(*c, *c, *c, plain, true, morvane::test::TimeInputsOfDesignValues());
    std::copy(samples.begin(), samples.end(), userData);
    userDataLast = static_cast<int>(samples.size()) - 1;
    userDataInterval = 1e-5;
    want = data{};
    ComputePassiveTimeResponse(*c, *c, *c, want, true, morvane::test::TimeInputsOfDesignValues());
    ASSERT_EQ(want.valid, 1);
    ASSERT_EQ(want.userDataInput, 1);
    ASSERT_NE(std::memcmp(want.curve[0], plain.curve[0], sizeof(double) * (want.pointCount + 1)), 0);

    CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
    inputs.userData = samples;
    minTime = 3e-3;
    maxTime = 1e-3;
    userDataLast = -1;
    userDataInterval = 0.0;
    std::fill(std::begin(userData), std::end(userData), 0.0L);
    morvane::ClearErrorBoxReports();
    record = data{};
    ComputePassiveTimeResponse(*c, *c, *c, record, true, inputs);
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
    ASSERT_EQ(record.valid, 1);
    EXPECT_EQ(record.userDataInput, 1);
    EXPECT_STREQ(record.title[1], want.title[1]);
    EXPECT_EQ(record.xStart, want.xStart);
    EXPECT_EQ(record.xStop, want.xStop);
    ASSERT_EQ(record.pointCount, want.pointCount);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(std::memcmp(record.curve[k], want.curve[k], sizeof(double) * (want.pointCount + 1)), 0) << k;
      EXPECT_EQ(record.curveMin[k], want.curveMin[k]) << k;
      EXPECT_EQ(record.curveMax[k], want.curveMax[k]) << k;
    }
  }
}

TEST_F(PassiveTime, TransferRouteIsExactAtTheSamples) {
  ASSERT_FALSE(PassiveNeedsFrequencyDomain(ladder));
  for (bool bias : {true, false}) {
    Run(ladder, bias);
    ASSERT_EQ(record.valid, 1);
    ASSERT_EQ(record.pointCount, 200);
    const auto& want = Exact(bias ? "bias" : "nobias");
    ASSERT_EQ(want.size(), 402u);
    for (int i = 0; i <= 200; ++i)
      EXPECT_TRUE(NearL(record.curve[0][i], want[2 * i + 1], 1e-9L)) << i;
  }
  Run(ladder, true);
  EXPECT_TRUE(NearL(record.curve[0][50], 0.18738993305L, 1e-9L));
  EXPECT_TRUE(NearL(record.curve[0][100], 0.56385578004L, 1e-9L));
  // The ramp is the running integral of the step, the impulse its slope.
  for (int i = 20; i < 200; i += 20) {
    const double dt = 1e-5;
    EXPECT_NEAR((record.curve[1][i + 1] - record.curve[1][i - 1]) / (2 * dt),
                0.5 * (record.curve[0][i + 1] + record.curve[0][i - 1]), 2e-3) << i;
    EXPECT_NEAR((record.curve[0][i + 1] - record.curve[0][i - 1]) / (2 * dt), record.curve[2][i],
                2e-3 * std::fabs(record.curve[2][i]) + 5.0) << i;
  }
  // Settles at the divider level: run long.
  maxTime = 0.02;
  Run(ladder, true);
  EXPECT_NEAR(record.curve[0][record.pointCount], 0.5, 1e-6);
  EXPECT_STREQ(record.title[1], "Step Response");
  EXPECT_STREQ(record.title[7], "Passive Circuit Time Response");
  EXPECT_EQ(record.graphKind, graphTime);
  EXPECT_EQ(record.channel, 0);
}

TEST_F(PassiveTime, ARecordThatNamesNoBandEdgeIsSampledAsALowPass) {
  // Neither low nor high pass and no band edges: the step once shrank towards zero for
  // 2^40 halvings and the sweep never ended.
  Run(ladder, true);
  ASSERT_EQ(record.valid, 1);
  static data lowPass;
  lowPass = record;
  circuit c = ladder;
  c.design.lowPass = false;
  Run(c, true);
  ASSERT_EQ(record.valid, 1);
  for (int i = 0; i <= 200; i += 10) EXPECT_EQ(record.curve[0][i], lowPass.curve[0][i]) << i;
}

TEST_F(PassiveTime, FrequencyRouteStaysNearTheExactResponse) {
  // A one-row load table of 50 ohms: the same circuit, through the frequency domain.
  circuit c = ladder;
  c.load.last = 0;
  c.load.frequency[0] = 1;
  c.load.realPart[0] = 50;
  ASSERT_TRUE(PassiveNeedsFrequencyDomain(c));
  morvane::test::BusyRecorder busy;
  Run(c, true);
  ASSERT_EQ(record.valid, 1);
  EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));
  ASSERT_EQ(record.pointCount, 200);
  const auto& want = Exact("bias");
  long double worst = 0;
  for (int i = 0; i <= 200; ++i) worst = std::max(worst, fabsl(record.curve[0][i] - want[2 * i + 1]));
  EXPECT_LT(worst, 0.02L * 0.5L);
}

TEST_F(PassiveTime, ChoiceOfMethod) {
  struct Case {
    const char* what;
    circuit c;
    bool frequencyDomain;
  };
  std::vector<Case> cases;
  cases.push_back({"plain ladder", ladder, false});
  circuit q = ladder;
  q.finiteQ = 1;
  cases.push_back({"finite Q", q, true});
  circuit t = ladder;
  t.source.last = 0;
  cases.push_back({"source table", t, true});
  t.resistiveAnalysis = 1;
  cases.push_back({"table set aside", t, false});
  circuit bp = ladder;
  bp.design.lowPass = false;
  bp.design.bandPass = true;
  bp.design.bandWidth = 0.05 * bp.design.referenceFrequency;
  cases.push_back({"band pass of width 0.05", bp, true});
  bp.design.bandWidth = 0.5 * bp.design.referenceFrequency;
  cases.push_back({"band pass of width 0.5", bp, false});
  bp.design.filterOrder = 12;
  cases.push_back({"band pass of order 12", bp, true});
  bp.design.filterOrder = 9;
  bp.design.bandWidth = 0.3 * bp.design.referenceFrequency;
  cases.push_back({"band pass of order 9, width 0.3", bp, true});
  circuit big = analysis::Ladder(analysis::Butterworth(30), true, 0, 50, w0);
  cases.push_back({"30 elements", big, true});
  circuit k = ladder;
  k.coupling[1] = 3;
  k.coupling[3] = -1;
  k.couplingCoefficient[1] = k.couplingCoefficient[3] = 0.9;
  cases.push_back({"coupling below 1", k, true});
  k.couplingCoefficient[1] = k.couplingCoefficient[3] = 1.0;
  cases.push_back({"coupling of 1", k, false});
  circuit e = ladder;
  e.ampEquSeries = 1;
  cases.push_back({"series equaliser mark", e, true});
  circuit s = ladder;
  s.sectionCount = 7;
  cases.push_back({"seven sections", s, true});
  circuit dip = ladder;
  dip.design.diplexer1 = true;
  cases.push_back({"diplexer", dip, true});
  for (const Case& c : cases) EXPECT_EQ(PassiveNeedsFrequencyDomain(c.c), c.frequencyDomain) << c.what;
}

TEST_F(PassiveTime, DenominatorConstantOutsideItsRangeTakesTheFrequencyRoute) {
  // A series coil of 1e-4 (normalised) between 1-ohm terminations: 1e4/(s + 2e4), whose
  // denominator constant lies above 1e4. Only the frequency route shows the hourglass.
  circuit c;
  analysis::Put(c, 1, 1, 1, 1e-4L);
  c.sourceOhms = c.loadOhms = 1;
  c.design.referenceFrequency = 1;
  c.design.lowPass = true;
  c.design.filterOrder = 1;
  maxTime = 20;
  ASSERT_FALSE(PassiveNeedsFrequencyDomain(c));
  {
    morvane::test::BusyRecorder busy;
    Run(c, true);
    EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));
  }
  EXPECT_EQ(record.valid, 1);
  // The ladder's own function is usable: no hourglass.
  morvane::test::BusyRecorder busy;
  Run(ladder, true);
  EXPECT_TRUE(busy.states.empty());
}

TEST_F(PassiveTime, DiplexerTitlesAndRefusals) {
  circuit c = ladder;
  c.design.diplexer1 = true;
  c.filterNumber = 2;
  Run(c, true);
  EXPECT_STREQ(record.title[1], "Step Response Hi");
  EXPECT_STREQ(record.title[2], "Ramp Response Hi");
  EXPECT_STREQ(record.title[3], "Impulse Response Hi");
  EXPECT_EQ(record.channel, 2);
  // A second call on a valid record changes only the overlay byte and the date.
  static data before;
  before = record;
  c.overlayMode = 1;
  ComputePassiveTimeResponse(c, c, c, record, true, morvane::test::TimeInputsOfDesignValues());
  before.overlayMode = 1;
  std::memcpy(before.dateText, record.dateText, sizeof before.dateText);
  EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
  // Refusals leave the record invalid.
  record = data{};
  minTime = maxTime;
  ComputePassiveTimeResponse(ladder, ladder, ladder, record, true, morvane::test::TimeInputsOfDesignValues());
  EXPECT_EQ(record.valid, 0);
  minTime = 0.5;
  maxTime = 1.0;  // beyond 500/w0 = 80 ms
  ComputePassiveTimeResponse(ladder, ladder, ladder, record, true, morvane::test::TimeInputsOfDesignValues());
  EXPECT_EQ(record.valid, 0);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 2u);
  EXPECT_EQ(morvane::ErrorBoxReports()[1].line1, "Minimum Time is Too Large");
}

TEST_F(PassiveTime, TheFrequencyRouteSamplesInOneSweepAsItDidPointByPoint) {
  // The route as it sampled point by point, with the passive record's setup.
  static circuit copy;  // the normalised circuit, as the record's route takes it
  const auto pointByPoint = [](const circuit& c, const ResponseBatch& sweep, data& into) {
    copy = NormalizeCircuit(c);
    CircuitTimeSetup setup;
    setup.design = &c.design;
    setup.channel = c.filterNumber;
    setup.gain = 0.5L;
    setup.bias = true;
    setup.end = std::min(static_cast<long double>(maxTime), 500.0L / c.design.referenceFrequency);
    setup.normalisedSweep = sweep;
    setup.time = morvane::test::TimeInputsOfDesignValues();
    FrequencyDomainTimeResponse(
        into, setup, [](long double w) { return CircuitResponseAt(copy, copy, copy, w); },
        [&](long double w) { return CircuitResponseAt(c, c, c, w); });
  };
  struct Case {
    const char* what;
    circuit c;
  };
  std::vector<Case> cases;
  circuit q = analysis::Ladder(analysis::Butterworth(5), true, 50, 50, w0);
  q.design = ladder.design;
  q.finiteQ = 1;
  cases.push_back({"finite Q", q});
  circuit big = analysis::Ladder(analysis::Butterworth(30), true, 0, 50, w0);
  big.design = ladder.design;
  big.design.filterOrder = 30;
  cases.push_back({"30 elements", big});
  circuit bp = q;
  bp.design.lowPass = false;
  bp.design.bandPass = true;
  bp.design.bandWidth = 0.05 * bp.design.referenceFrequency;
  bp.design.lowerEdge = 0.975 * bp.design.referenceFrequency;
  bp.design.upperEdge = 1.025 * bp.design.referenceFrequency;
  cases.push_back({"narrow band, fine steps at its edges", bp});
  circuit table = ladder;  // the long-double walk takes every point
  table.load.last = 0;
  table.load.frequency[0] = 1;
  table.load.realPart[0] = 50;
  cases.push_back({"load table", table});
  static data today, sweep;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(PassiveNeedsFrequencyDomain(k.c));
    Run(k.c, true);
    ASSERT_EQ(record.valid, 1);
    pointByPoint(k.c, ResponseBatch(), today);
    ASSERT_EQ(record.pointCount, today.pointCount);
    // the long-double sweep gives the point-by-point values: the same record to the bit
    pointByPoint(
        k.c, [](std::span<const long double> w, std::span<complexl> out) { CircuitResponseSweep(copy, copy, copy, w, out); },
        sweep);
    for (int c = 0; c < 3; ++c) {
      double largest = 0;
      for (int i = 0; i <= today.pointCount; ++i) largest = std::max(largest, std::fabs(today.curve[c][i]));
      for (int i = 0; i <= today.pointCount; ++i) {
        EXPECT_NEAR(record.curve[c][i], today.curve[c][i], 1e-11 * largest) << c << " " << i;
        EXPECT_EQ(sweep.curve[c][i], today.curve[c][i]) << c << " " << i;
      }
    }
  }
}

}  // namespace

namespace {

// The user's samples are joined as the caller says: a cubic and a linear join of the same
// samples give other responses, and the main window's item (here a control reader holding
// the other one) changes nothing.
TEST_F(PassiveTime, TheUserSamplesAreJoinedAsTheCallerSays) {
  userDataLast = 8;
  userDataInterval = 0.00025;
  for (int i = 0; i <= userDataLast; ++i) userData[i] = i % 2 == 0 ? 0.0L : 1.0L;
  std::vector<std::vector<double>> joined[2];
  for (int item : {0, 1}) {
    for (const bool contrary : {false, true}) {
      if (contrary) {
        DesignControlState s;
        s.interpolationItem = 1 - item;
        SetDesignControlReader([s] { return s; });
      }
      record.valid = 0;
      ComputePassiveTimeResponse(ladder, ladder, ladder, record, true, morvane::test::TimeInputsOfDesignValues(item));
      ResetDesignReaders();
      ASSERT_EQ(record.valid, 1) << item;
      std::vector<double> curve(record.curve[0], record.curve[0] + record.pointCount + 1);
      if (!contrary) joined[item].push_back(curve);
      else EXPECT_EQ(curve, joined[item][0]) << "item " << item << " read from the window";
    }
  }
  EXPECT_NE(joined[0][0], joined[1][0]) << "the cubic and the linear join give one response";
  userDataLast = -1;
}

}  // namespace
