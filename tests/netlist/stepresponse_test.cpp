// The deck's transient against the program's step response of the same circuit, and the
// transient plot range that the program's time response gives the deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/passive.h"
#include "passive/analysis.h"
#include "tests/netlist/netlist_fixture.h"
#include "tests/support/netlistinputs.h"

using namespace netlisttest;

namespace {

class StepResponseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = designValues;
    minFrequency = twoPiL * 100;
    maxFrequency = twoPiL * 20000;
    minTime = 0;
    maxTime = 0.004;
    logFrequencyAxis = 1;
    includeSourceBias = 0;
    morvane::ClearErrorBoxReports();
  }
  void TearDown() override {
    morvane::SetNoticeSink({});
    designValues = saved;
  }
  decltype(designValues) saved;
};

// The node and the limits of the deck's plot that begins with `head`.
bool LimitsOf(const NetlistLines& deck, const std::string& head, std::string& node, double& low, double& high) {
  const PlotLine p = PlotOf(deck, head);
  node = p.node;
  low = p.low;
  high = p.high;
  return p.found;
}

TEST_F(StepResponseTest, NgspicesTransientFollowsTheProgramsStepResponse) {
  const auto c = Chebyshev5Ladder(2000);
  NetlistLines deck;
  WritePassiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(includeSourceBias, 0);
  morvane::test::TempFolder scratch("netlist-step");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  ASSERT_TRUE(run.clean()) << run.summary();
  const morvane::test::SpicePlot* tran = run.plot("Transient");
  ASSERT_NE(tran, nullptr);
  std::string node;
  double low = 0, high = 0;
  ASSERT_TRUE(LimitsOf(deck, ".PLOT TRAN V(", node, low, high));
  const int v = tran->variable("v(" + node + ")"), t = tran->variable("time");
  ASSERT_GE(v, 0);
  ASSERT_GE(t, 0);

  // The program's step response of the same circuit, source bias included.
  auto step = std::make_unique<data>();
  ComputePassiveTimeResponse(*c, *c, *c, *step, true, morvane::test::TimeInputsOfDesignValues());
  ASSERT_TRUE(step->valid);
  const int n = step->pointCount;
  const auto programAt = [&](double time) {
    const double x = (time - step->xStart) / (step->xStop - step->xStart) * n;
    const int j = std::clamp(static_cast<int>(x), 0, n - 1);
    const double s = x - j;
    return step->curve[0][j] * (1 - s) + step->curve[0][j + 1] * s;
  };
  const double dc = static_cast<double>(Abs(CircuitResponseAt(*c, *c, *c, 1e-3L)));
  EXPECT_NEAR(dc, 0.5, 1e-6);
  EXPECT_NEAR(tran->points.back()[v].real(), dc, 1e-3);
  double worst = 0;
  for (const auto& point : tran->points) {
    const double diff = std::fabs(point[v].real() - programAt(point[t].real()));
    worst = std::max(worst, diff);
  }
  EXPECT_LE(worst, 0.02 * dc);
  std::printf("transient against the step response: worst %.3g %% of the DC level\n", 100 * worst / dc);

  // The transient plot's limits hold ngspice's curve (a fifth of a step of trim) and are
  // not the frequency plot's.
  double top = -1e300, bottom = 1e300;
  for (const auto& point : tran->points) {
    top = std::max(top, point[v].real());
    bottom = std::min(bottom, point[v].real());
  }
  const double range = high - low;
  EXPECT_LE(top, high + range / 25) << deck.text();
  EXPECT_GE(bottom, low - range / 25) << deck.text();
  std::string acNode;
  double dbLow = 0, dbHigh = 0;
  ASSERT_TRUE(LimitsOf(deck, ".PLOT AC VDB(", acNode, dbLow, dbHigh));
  EXPECT_LT(dbLow, -20.0);
  EXPECT_GT(low, -1.0);
}

// With the main window's time range at 10 s the deck's transient spans what the circuit's
// Time window shows (its time record's range), not 10 s in 50 ms steps.
TEST_F(StepResponseTest, TheTransientSpansTheTimeWindow) {
  const auto c = Chebyshev5Ladder(1000);
  maxTime = 10.0;
  NetlistLines deck;
  WritePassiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
  auto record = std::make_unique<data>();
  ComputePassiveTimeResponse(*c, *c, *c, *record, true, morvane::test::TimeInputsOfDesignValues());
  ASSERT_TRUE(record->valid);
  ASSERT_LT(record->xStop, 1.0);
  const std::string want = TransientLine(record->xStart, record->xStop, 0.0);
  EXPECT_NE(std::find(deck.lines.begin(), deck.lines.end(), want), deck.lines.end()) << want << "\n" << deck.text();
  morvane::test::TempFolder scratch("netlist-window");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  EXPECT_TRUE(run.clean()) << run.summary();
}

TEST_F(StepResponseTest, ARefusedTimeRangeLeavesTheUsersSourceBias) {
  const auto c = Chebyshev5Ladder(2000);
  for (unsigned char user : {0, 1}) {
    includeSourceBias = user;
    maxTime = -1;
    std::vector<int> seen;
    morvane::SetNoticeSink([&](const morvane::Notice&) { seen.push_back(includeSourceBias); });
    morvane::ClearErrorBoxReports();
    NetlistLines deck;
    WritePassiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
    EXPECT_FALSE(morvane::ErrorBoxReports().empty());
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(seen, std::vector<int>(seen.size(), user));
    EXPECT_EQ(includeSourceBias, user);
    EXPECT_EQ(deck.lines.back(), ".END");
    morvane::SetNoticeSink({});
    maxTime = 0.004;
  }
}

}  // namespace
