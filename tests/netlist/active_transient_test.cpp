// Switched-capacitor decks in ngspice's transient: the step response sampled at the end of
// each positive clock phase, t = (n + 1) Tc - Tc/50, against the circuit's own z-domain
// set (ActiveTransferPolys of the record, run sample by sample), within 1e-4 of its peak
// over the first 200 clock periods. The circuits: a damped integrator with a positive
// switched capacitor into an integrator with a negative one (hand-filled), and the cascade
// and parallel switched-capacitor circuits of a 4th-order Chebyshev low pass at 1 kHz with
// a 100 kHz switch rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "active/build.h"
#include "active/transferpolys.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "circuitresponse/activetime.h"
#include "circuitresponse/timeresponse.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"
#include "tests/netlist/active_netlist_fixture.h"
#include "tests/support/netlistinputs.h"

using namespace actnet;

namespace {

constexpr int periods = 200;

::testing::AssertionResult StepAgreesWithSpice(const Actcir& c, double& worst, double tolerance = 1e-4) {
  return actnet::StepAgreesWithSpice(c, worst, tolerance, periods, KiloHertzRanges());
}

void SetR(actstage& s, int slot, long double value, int sign) {
  s.hasR[slot] = true;
  s.R[slot] = value;
  s.swR[slot] = sign;
}
void SetC(actstage& s, int slot, long double value) {
  s.hasC[slot] = true;
  s.C[slot] = value;
}

// A damped integrator (0.1 pF positive input capacitor, 1 pF integrating, 0.2 pF damping)
// into an integrator with a negative switched input capacitor, Tc = 10 us.
std::unique_ptr<Actcir> TwoIntegrators() {
  auto c = std::make_unique<Actcir>();
  c->clear();
  c->topology = static_cast<int>(ImplementationCode::SwitchedCascade);
  c->switched = true;
  c->count = c->outputStage = 2;
  c->design.samplePeriod = 1e-5;
  c->design.referenceFrequency = static_cast<double>(turn * 1000.0L);
  c->design.digits = 15;
  for (int k = 1; k <= 2; ++k) {
    c->stage[k].reset();
    c->stage[k].type = 4;
    c->stage[k].rcon = 1e-12L;
  }
  SetR(c->stage[1], 1, 0.1e-12L, 1);
  SetC(c->stage[1], 2, 1e-12L);
  SetR(c->stage[1], 2, 0.2e-12L, 1);
  SetR(c->stage[2], 1, 0.1e-12L, -1);
  SetC(c->stage[2], 2, 2e-12L);
  return c;
}

class SwitchedTransient : public active::Fixture {
 protected:
  // `rate` and `period`: the panel's switch rate and its clock period.
  std::unique_ptr<Actcir> Chebyshev(bool parallel, const char* rate = "100K", double period = 1e-5) {
    SetUp();
    LowPass(3, 4, 0.5L);
    return Switched(parallel, rate, period);
  }
  // The current design's switched-capacitor circuit at the given switch rate.
  std::unique_ptr<Actcir> Switched(bool parallel, const char* rate = "100K", double period = 1e-5) {
    switchedCapMode = 1;
    digitalMode = 0;
    activeMode = 0;
    digitalTransform = 0;
    samplePeriod = period;
    // the switch rate of the panel's clock edit (the fixture's reader gives its controls)
    controls.clockRateText = rate;
    workingFunction.valid = 0;
    RecomputeTransferFunction();
    discreteFunction.valid = 0;
    BuildDiscreteTransferFunction(controls);
    EXPECT_TRUE(discreteFunction.valid);
    ActiveBuildOptions o = active::PlainOptions();
    o.miniCapValue = 1e-12L;
    o.switchedParallelForm = parallel;
    auto c = std::make_unique<Actcir>();
    const StageOutcome r =
        BuildActiveCircuit(*c, 1e-12L, 1.0L, parallel ? static_cast<int>(ImplementationCode::SwitchedParallel)
                                                      : static_cast<int>(ImplementationCode::SwitchedCascade),
                           o);
    EXPECT_TRUE(r.built()) << r.stage << " " << r.reason;
    EXPECT_DOUBLE_EQ(c->design.samplePeriod, period);
    c->design.digits = 15;
    return c;
  }
};

TEST_F(SwitchedTransient, StepResponseFollowsTheChargeEquations) {
  double worst = 0.0;
  EXPECT_TRUE(StepAgreesWithSpice(*TwoIntegrators(), worst)) << "two integrators";
  std::printf("two integrators: worst %.2g of the peak\n", worst);
  for (const bool parallel : {false, true}) {
    auto c = Chebyshev(parallel);
    ASSERT_GT(c->count, 0);
    EXPECT_EQ(IsParallelForm(*c), parallel);
    EXPECT_TRUE(StepAgreesWithSpice(*c, worst)) << (parallel ? "parallel" : "cascade");
    std::printf("chebyshev %s: worst %.2g of the peak\n", parallel ? "parallel" : "cascade", worst);
  }
}

// A fifth-order Butterworth high pass at 1 kHz: its first-order section is the
// non-inverting switched stage. The deck's step response is the design's.
TEST_F(SwitchedTransient, AHighPassWithANonInvertingStageStepsAsItsDesign) {
  SetUp();
  HighPass(2, 5);
  auto c = Switched(false);
  ASSERT_GT(c->count, 0);
  bool nonInverting = false;
  for (int k = 1; k <= c->count; ++k) nonInverting |= c->stage[k].type == 3;
  EXPECT_TRUE(nonInverting);
  // the design's discrete function N(z)/D(z) as its difference equation, for a unit step
  BuildDiscreteTransferFunction(controls);
  const polyl& num = discreteFunction.numerator;
  const polyl& den = discreteFunction.denominator;
  const int dd = den.degree;
  bool complete = false;
  const polyml set = ActiveTransferPolys(*c, &complete);
  ASSERT_TRUE(complete);
  long double peak = 0.0L, worstDesign = 0.0L;
  std::vector<long double> want(periods), got(periods);
  for (int n = 0; n < periods; ++n) {
    // d_dd y[n] = sum_i n_i x[n - (dd - i)] - sum_{i < dd} d_i y[n - (dd - i)], x = 1 from 0
    long double y = 0.0L;
    for (int i = 0; i <= num.degree; ++i)
      if (n - (dd - i) >= 0) y += num.c[i];
    for (int i = 0; i < dd; ++i)
      if (n - (dd - i) >= 0) y -= den.c[i] * want[static_cast<size_t>(n - (dd - i))];
    want[static_cast<size_t>(n)] = y / den.c[dd];
    got[static_cast<size_t>(n)] = set.processSample(1.0L, 0, n == 0);
    peak = std::max(peak, std::fabs(want[static_cast<size_t>(n)]));
  }
  for (int n = 0; n < periods; ++n)
    worstDesign = std::max(worstDesign, std::fabs(got[static_cast<size_t>(n)] - want[static_cast<size_t>(n)]) / peak);
  EXPECT_LT(static_cast<double>(worstDesign), 1e-9) << "the circuit's step response against the design's";
  // the step passes the first stage at once: ngspice follows that edge to a few 1e-4
  double worst = 0.0;
  EXPECT_TRUE(StepAgreesWithSpice(*c, worst, 1e-3));
  std::printf("butterworth high pass: circuit against design %.2g, ngspice against circuit %.2g of the peak\n",
              static_cast<double>(worstDesign), worst);
}

// The window's deck of a switched-capacitor circuit with the main window's time range at 10
// s: its transient spans what the circuit's Time window shows (the time record's range,
// 80 ms here), not the graph's 10 s, and the plain run ends within its ten seconds. (At a
// 20 kHz switch rate: 1,600 clock periods; the 8,000 of a 100 kHz rate take ngspice 7 s.)
TEST_F(SwitchedTransient, TheWindowsDeckSpansTheTimeWindow) {
  auto c = Chebyshev(false, "20K", 5e-5);
  const auto saved = designValues;
  minFrequency = static_cast<double>(turn * 100.0L);
  maxFrequency = static_cast<double>(turn * 10000.0L);
  minTime = 0.0;
  maxTime = 10.0;
  NetlistLines deck;
  WriteActiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
  auto record = std::make_unique<data>();
  record->valid = 0;
  ComputeActiveTimeResponse(*c, *record, morvane::test::TimeInputsOfDesignValues());
  designValues = saved;
  ASSERT_TRUE(record->valid);
  ASSERT_LT(record->xStop, 1.0);
  std::string tran;
  for (const std::string& line : deck.lines)
    if (line.rfind(".TRAN", 0) == 0) tran = line;
  EXPECT_EQ(tran, TransientLine(record->xStart, record->xStop, c->design.samplePeriod / 4.0));
  morvane::test::TempFolder scratch("actnet-window");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  EXPECT_TRUE(run.clean()) << run.summary() << "\n" << deck.text();
  std::printf("switched cascade deck over %g s: %.2f s of ngspice\n", record->xStop, run.cpuSeconds);
}

}  // namespace
