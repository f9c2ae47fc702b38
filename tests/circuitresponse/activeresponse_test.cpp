// Frequency and impedance records of active circuits: a fourth-order Butterworth cascade of
// two Tow-Thomas stages against its closed form (magnitude, phase, the group delay of its
// poles), the input impedance, the titles by implementation, the hourglass rule, a
// non-finite point at the floor, the near-zero second point and the range refusal.
#include "circuitresponse/activeresponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>

#include "active/responseat.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "records/viewstates.h"
#include "tests/support/circuitinputs.h"
#include "tests/support/notices.h"

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;
constexpr long double w0 = 1000.0L;

data record;  // large: static storage

// A Tow-Thomas stage of w0 = 1/(R C), Q = RQ / R, low-pass output.
void TowThomas(actstage& st, long double r, long double c, long double rq) {
  st.type = 1;
  st.polarity = 0;
  st.rcon = r;
  for (int k : {1, 4, 6, 7, 8, 9}) {
    st.hasR[k] = true;
    st.R[k] = k == 4 ? rq : r;
  }
  st.hasC[4] = st.hasC[5] = true;
  st.C[4] = st.C[5] = c;
}

std::unique_ptr<Actcir> Butterworth4(bool real) {
  auto c = std::make_unique<Actcir>();
  c->count = c->outputStage = 2;
  c->topology = 0;
  c->realOpAmps = real;
  TowThomas(c->stage[1], 1e3L, 1e-6L, 1e3L * 0.5L / std::cos(pi / 8.0L));
  TowThomas(c->stage[2], 1e3L, 1e-6L, 1e3L * 0.5L / std::cos(3.0L * pi / 8.0L));
  return c;
}

// The group delay of the fourth-order Butterworth at w0: the sum over its poles.
long double ButterworthDelay(long double w) {
  long double tau = 0.0L;
  for (int k = 1; k <= 4; ++k) {
    const long double a = pi / 2.0L + (2 * k - 1) * pi / 8.0L;
    const long double re = w0 * std::cos(a), im = w0 * std::sin(a);
    tau += -re / (re * re + (w - im) * (w - im));
  }
  return tau;
}

class ActiveFrequency : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    morvane::ClearErrorBoxReports();
    for (designflag& h : holdLimits) h = 0;
    record = data{};
    logFrequencyAxis = 1;
    hertzUnits = 0;
    minFrequency = 100.0;
    maxFrequency = 10000.0;
    frequencyPointCount = 200;  // point 100 at 1000 rad/s
  }
};

TEST_F(ActiveFrequency, ButterworthCascadeAgainstItsClosedForm) {
  auto c = Butterworth4(false);
  ComputeActiveFreqResponse(*c, record, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(record.valid, 1);
  ASSERT_EQ(record.pointCount, 200);
  EXPECT_EQ(record.graphKind, graphFrequency);
  EXPECT_NEAR(record.curve[0][100], -3.010299957, 1e-9);
  EXPECT_NEAR(std::fabs(record.curve[1][100]), 180.0, 1e-9);
  for (int i = 0; i <= 200; i += 10) {
    const long double w = 100.0L * std::pow(100.0L, i / 200.0L);
    SCOPED_TRACE(testing::Message() << "w " << static_cast<double>(w));
    EXPECT_NEAR(record.curve[0][i], -10.0 * std::log10(1.0 + std::pow(static_cast<double>(w / w0), 8.0)), 1e-9);
    // a forward difference over 1.0001 w: the delay of the interval's middle
    EXPECT_NEAR(record.curve[2][i] / ButterworthDelay(1.00005L * w), 1.0, 1e-6);
  }
  EXPECT_STREQ(record.title[7], "Thomas 1 Circuit Frequency Response");
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

TEST_F(ActiveFrequency, ImpedanceRecordInDecibelsReOneOhm) {
  // ideal op-amps: the input of the first stage is its element 1 into a virtual ground
  auto c = Butterworth4(false);
  ComputeActiveImpedance(*c, record, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(record.valid, 1);
  EXPECT_EQ(record.graphKind, graphInputImpedance);
  for (int i = 0; i <= 200; i += 50) {
    EXPECT_NEAR(record.curve[0][i], 60.0, 1e-12);
    EXPECT_NEAR(record.curve[3][i], 1000.0, 1e-9);
  }
  EXPECT_STREQ(record.title[7], "Thomas 1 Circuit Impedance");
}

TEST_F(ActiveFrequency, GraphTitlesFollowTheImplementation) {
  struct Case {
    int code;
    const char* frequency;
    const char* impedance;
  };
  const Case cases[] = {
      {0, "Thomas 1 Circuit Frequency Response", "Thomas 1 Circuit Impedance"},
      {1, "Thomas 2 Circuit Frequency Response", "Thomas 2 Circuit Impedance"},
      {2, "Positive SAB Circuit Frequency Response", "Positive SAB Circuit Impedance"},
      {3, "Negative SAB Circuit Frequency Response", "Negative SAB Circuit Impedance"},
      {4, "Parallel Circuit Frequency Response", "Parallel Circuit Impedance"},
      {5, "GIC Circuit Frequency Response", "GIC Circuit Impedance"},
      {6, "Akerberg-Mossberg Circuit Frequency Response", "Akerberg-Mossberg Circuit Impedance"},
      {7, "Leap Frog Circuit Frequency Response", "Leap Frog Circuit Impedance"},
      {10, "Cascade Switch Cap Circuit Frequency Response", "Cascade Switch Cap Circuit Impedance"},
      {11, "Parallel Switch Cap Circuit Frequency Response", "Parallel Switch Cap Circuit Impedance"},
      {12, "Ladder Switche Cap Circuit Frequency Response", "Ladder Switch Cap Circuit Impedance"},
      {8, "kept", "kept"},
      {9, "kept", "kept"},
      {13, "kept", "kept"},
  };
  auto c = Butterworth4(false);
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.code);
    c->topology = cs.code;
    for (bool impedance : {false, true}) {
      record.valid = 0;
      std::snprintf(record.title[7], graphTitleCapacity, "kept");
      if (impedance)
        ComputeActiveImpedance(*c, record, CircuitFrequencyAxisOfDesignValues());
      else
        ComputeActiveFreqResponse(*c, record, CircuitFrequencyAxisOfDesignValues());
      EXPECT_STREQ(record.title[7], impedance ? cs.impedance : cs.frequency);
    }
  }
}

TEST_F(ActiveFrequency, HourglassForLongOrModelledCircuits) {
  struct Case {
    int stages;
    bool real;
    bool busy;
  };
  const Case cases[] = {{10, false, false}, {11, false, true}, {3, true, true}, {2, true, false}};
  frequencyPointCount = 20;
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.stages << (cs.real ? " modelled" : " ideal"));
    auto c = std::make_unique<Actcir>();
    c->count = c->outputStage = cs.stages;
    c->realOpAmps = cs.real;
    for (int k = 1; k <= cs.stages; ++k) TowThomas(c->stage[k], 1e3L, 1e-6L, 1e3L);
    morvane::test::BusyRecorder busy;
    record.valid = 0;
    ComputeActiveFreqResponse(*c, record, CircuitFrequencyAxisOfDesignValues());
    ASSERT_EQ(record.valid, 1);
    EXPECT_EQ(!busy.states.empty() && busy.states.front(), cs.busy);
    EXPECT_FALSE(busy.Busy());  // the default cursor after the sweep
  }
}

TEST_F(ActiveFrequency, NonFinitePointsAtTheFloorAndLimitsStayFinite) {
  auto c = Butterworth4(false);
  c->stage[2].hasR[8] = c->stage[2].hasR[9] = false;  // its loop broken: D = Y4 Y5 Y6, finite
  c->stage[2].hasC[4] = c->stage[2].hasR[4] = false;  // and now D = 0 at every frequency
  ComputeActiveFreqResponse(*c, record, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(record.valid, 1);
  EXPECT_EQ(record.curve[0][100], -6000.0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(std::isfinite(record.curveMin[k])) << k;
    EXPECT_TRUE(std::isfinite(record.curveMax[k])) << k;
  }
}

TEST_F(ActiveFrequency, NearZeroSecondPointTakesTheDelayFurtherOut) {
  // H = (Y1 Y4 - Y2 Y3) / (Y4 (Y1 + Y2)) with Y1 = s C1, Y4 = s C4, Y2 = G2 and a negative
  // G3: a real numerator with its zero exactly on the second frequency of point 100
  // (1.0001 w0), so only the phase of the denominator moves: the delay is
  // d/dw atan(w C1 / G2) = (C1/G2) / (1 + (w C1/G2)^2). The difference over 1.005 w0 is
  // that delay at the interval's middle, 1.0025 w0 (0.25 % away from the one at w0).
  auto c = std::make_unique<Actcir>();
  c->count = c->outputStage = 1;
  actstage& st = c->stage[1];
  st.type = 5;
  st.rcon = 1e3L;
  const long double w2 = 1.0001L * w0;
  st.hasC[1] = st.hasC[4] = true;
  st.C[1] = st.C[4] = 1e-6L;
  st.hasR[2] = st.hasR[3] = true;
  st.R[2] = 1e3L;
  st.R[3] = -1.0L / (w2 * w2 * 1e-12L * 1e3L);
  ASSERT_LT(Abs(ActiveResponseAt(*c, w2, false)), 1e-10L);
  ComputeActiveFreqResponse(*c, record, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(record.valid, 1);
  const long double x = 1.0025L * w0 * 1e-3L;
  EXPECT_NEAR(record.curve[2][100] / (1e-3L / (1.0L + x * x)), 1.0, 2e-5);
}

TEST_F(ActiveFrequency, RefusedRangeShowsItsBoxAndLeavesTheRecordInvalid) {
  minFrequency = 0.0;
  auto c = Butterworth4(false);
  ComputeActiveFreqResponse(*c, record, CircuitFrequencyAxisOfDesignValues());
  EXPECT_EQ(record.valid, 0);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Initial Frequency Is 0.");
}

}  // namespace

#include <fstream>
#include <vector>

#include "circuitresponse/activetime.h"

#include <cstring>
#include <tuple>

#include "app/designobjects.h"

namespace {

std::vector<std::pair<double, double>> StepReference() {
  std::vector<std::pair<double, double>> rows;
  std::ifstream in(MORVANE_TEST_DATA "/active_time.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    double t = 0, y = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &t, &y) == 2) rows.emplace_back(t, y);
  }
  return rows;
}

class ActiveTime : public ActiveFrequency {
 protected:
  void SetUp() override {
    ActiveFrequency::SetUp();
    minTime = 0.0;
    maxTime = 0.02;
    timePointCount = 200;
  }
};

TEST_F(ActiveTime, ButterworthStepBySectionSetAndByTheFrequencyDomain) {
  const auto want = StepReference();
  ASSERT_EQ(want.size(), 201u);
  struct Case {
    bool real;
    double tolerance;  // of the final value 1
  };
  // ideal op-amps: the circuit's own sections; modelled without slew or clip values: the
  // frequency-domain route, to its own accuracy (about 1 % of the final value)
  for (const Case& cs : {Case{false, 1e-6}, Case{true, 2e-2}}) {
    SCOPED_TRACE(cs.real ? "frequency domain" : "section set");
    auto c = Butterworth4(cs.real);
    c->design.referenceFrequency = 1000.0;
    for (int k : {1, 2}) {
      c->stage[k].ampSet = true;
      c->stage[k].gbw = 1e13L;
      c->stage[k].bw = 1.0L;
    }
    record = data{};
    ComputeActiveTimeResponse(*c, record, morvane::test::TimeInputsOfDesignValues());
    ASSERT_EQ(record.valid, 1);
    ASSERT_EQ(record.pointCount, 200);
    EXPECT_STREQ(record.title[7], "Thomas 1 Circuit Time Response");
    EXPECT_EQ(record.graphKind, graphTime);
    for (int i = 0; i <= 200; ++i) EXPECT_NEAR(record.curve[0][i], want[i].second, cs.tolerance) << "t " << want[i].first;
  }
}

TEST_F(ActiveTime, ScaledCircuitIsNormalisedToItsPassBand) {
  auto c = Butterworth4(false);
  c->design.referenceFrequency = 1000.0;
  c->design.lowerEdge = 900.0;
  c->design.bandWidth = 200.0;
  c->stage[1].ampSet = true;
  c->stage[1].gbw = 1e6L;
  c->stage[1].bw = 10.0L;
  const auto copy = ScaleActiveCircuit(*c);
  EXPECT_EQ(copy->stage[1].C[4], c->stage[1].C[4] * 1000.0L);
  EXPECT_EQ(copy->stage[2].C[5], c->stage[2].C[5] * 1000.0L);
  EXPECT_EQ(copy->stage[1].R[4], c->stage[1].R[4]);
  EXPECT_EQ(copy->stage[1].gbw, 1e3L);
  EXPECT_EQ(copy->stage[1].bw, 1e-2L);
  EXPECT_DOUBLE_EQ(copy->design.lowerEdge, 0.9);
  EXPECT_DOUBLE_EQ(copy->design.bandWidth, 0.2);
  EXPECT_EQ(copy->design.referenceFrequency, 1.0);
  // the copy at w / w0a answers as the circuit at w
  EXPECT_LT(Abs(ActiveResponseAt(*copy, 0.7L, false) - ActiveResponseAt(*c, 700.0L, false)), 1e-15L);
}

// The switched-capacitor route: the circuit's own set in z, run at its sample period,
// against scipy's lfilter of the H(z) that gen_switched_time.py solves from the charge
// equations; the design's discrete objects are left exactly as they were.
struct SwitchedRow {
  double step, ramp, impulse;
};

std::vector<SwitchedRow> SwitchedReference(const std::string& name) {
  std::vector<SwitchedRow> rows;
  std::ifstream in(MORVANE_TEST_DATA "/switched_time.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    char label[32] = {};
    int k = 0;
    SwitchedRow r{};
    if (std::sscanf(line.c_str(), "%31s %d %lf %lf %lf", label, &k, &r.step, &r.ramp, &r.impulse) == 5 &&
        name == label)
      rows.push_back(r);
  }
  return rows;
}

std::unique_ptr<Actcir> SwitchedStage(int type, std::initializer_list<std::tuple<int, char, long double, int>> parts) {
  auto c = std::make_unique<Actcir>();
  c->count = c->outputStage = 1;
  c->switched = true;
  c->topology = static_cast<int>(ImplementationCode::SwitchedCascade);
  c->design.samplePeriod = 1e-5;
  c->design.referenceFrequency = 1000.0;
  c->design.discrete = true;
  actstage& st = c->stage[1];
  st.type = type;
  st.rcon = 1e-13L;
  for (const auto& [slot, kind, value, sign] : parts) {
    if (kind == 'R') {
      st.hasR[slot] = true;
      st.R[slot] = value;
      st.swR[slot] = sign;
    } else {
      st.hasC[slot] = true;
      st.C[slot] = value;
    }
  }
  return c;
}

TEST_F(ActiveTime, SwitchedCapacitorCircuitsRunTheirOwnSetSampleBySample) {
  maxTime = 2e-3;  // 200 periods of 10 us
  constexpr long double p = 1e-12L;
  struct Case {
    const char* name;
    std::unique_ptr<Actcir> circuit;
  };
  Case cases[] = {
      {"integrator", SwitchedStage(4, {{1, 'R', 0.1L * p, 1}, {2, 'C', p, 0}, {2, 'R', 0.2L * p, 1}})},
      {"biquad", SwitchedStage(12, {{1, 'R', p, 1},
                                    {4, 'C', 10.0L * p, 0},
                                    {4, 'R', 0.5L * p, 1},
                                    {5, 'C', 10.0L * p, 0},
                                    {7, 'R', p, 1},
                                    {9, 'R', p, -1}})},
  };
  // the design's objects, marked so that any change shows
  discreteCascade = polyml();
  discreteCascade.count = 2;
  discreteCascade.overallConstant = 3.5L;
  discreteParallel = polyml();
  discreteParallel.count = 1;
  discreteParallel.parallel = 1;
  discreteFunction = poly2l();
  discreteFunction.valid = 1;
  discreteFunction.design.samplePeriod = 0.25;
  const auto cascadeBefore = std::make_unique<polyml>(discreteCascade);
  const auto parallelBefore = std::make_unique<polyml>(discreteParallel);
  const auto functionBefore = std::make_unique<poly2l>(discreteFunction);
  for (Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const auto want = SwitchedReference(cs.name);
    ASSERT_EQ(want.size(), 201u);
    record = data{};
    ComputeActiveTimeResponse(*cs.circuit, record, morvane::test::TimeInputsOfDesignValues());
    ASSERT_EQ(record.valid, 1);
    EXPECT_EQ(record.sampledCurve, 1);
    EXPECT_EQ(record.samplesPerPoint, 1);
    EXPECT_STREQ(record.title[7], "Cascade Switch Cap Circuit Time Response");
    EXPECT_EQ(record.snapshot.samplePeriod, 1e-5);
    // within 1e-12 of each curve's largest value
    double scale[3] = {};
    for (const SwitchedRow& r : want) {
      scale[0] = std::max(scale[0], std::abs(r.step));
      scale[1] = std::max(scale[1], std::abs(r.ramp));
      scale[2] = std::max(scale[2], std::abs(r.impulse));
    }
    for (int k = 0; k <= 200; ++k) {
      EXPECT_NEAR(record.curve[0][k], want[k].step, 1e-12 * scale[0]) << k;
      EXPECT_NEAR(record.curve[1][k], want[k].ramp, 1e-12 * scale[1]) << k;
      EXPECT_NEAR(record.curve[2][k], want[k].impulse, 1e-12 * scale[2]) << k;
    }
  }
  EXPECT_EQ(std::memcmp(cascadeBefore.get(), &discreteCascade, sizeof(polyml)), 0);
  EXPECT_EQ(std::memcmp(parallelBefore.get(), &discreteParallel, sizeof(polyml)), 0);
  EXPECT_EQ(std::memcmp(functionBefore.get(), &discreteFunction, sizeof(poly2l)), 0);
}

// A switched-capacitor record's time range, user samples and held limits are its inputs',
// whatever the design values hold: with the values' range turned round, their samples gone
// and their held limits set, a record asked for with the inputs the values held before is
// the record those values gave, to the bit (the date aside).
TEST_F(ActiveTime, TheSwitchedRouteTakesTheRangeAndTheUserDataOfItsInputs) {
  constexpr long double p = 1e-12L;
  const auto c = SwitchedStage(4, {{1, 'R', 0.1L * p, 1}, {2, 'C', p, 0}, {2, 'R', 0.2L * p, 1}});
  std::vector<long double> samples(181);  // 10 us apart: they end at 1.8 ms
  for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = std::sin(1e-6L * k * k);
  minTime = 2e-4;
  maxTime = 2e-3;
  std::copy(samples.begin(), samples.end(), userData);
  userDataLast = static_cast<int>(samples.size()) - 1;
  userDataInterval = 1e-5;
  static data want;
  want = data{};
  ComputeActiveTimeResponse(*c, want, morvane::test::TimeInputsOfDesignValues());
  ASSERT_EQ(want.valid, 1);
  ASSERT_EQ(want.userDataInput, 1);
  CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
  inputs.userData = samples;
  minTime = 3e-3;
  maxTime = 1e-3;
  userDataLast = -1;
  userDataInterval = 0.0;
  std::fill(std::begin(userData), std::end(userData), 0.0L);
  holdLimits[graphTime] = 1;
  morvane::ClearErrorBoxReports();
  record = data{};
  ComputeActiveTimeResponse(*c, record, inputs);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  ASSERT_EQ(record.valid, 1);
  EXPECT_EQ(record.minFixed[0], 0);
  EXPECT_EQ(record.xStart, want.xStart);
  ASSERT_EQ(record.pointCount, want.pointCount);
  std::memcpy(record.dateText, want.dateText, sizeof record.dateText);
  EXPECT_EQ(std::memcmp(&record, &want, sizeof record), 0);
}

}  // namespace
