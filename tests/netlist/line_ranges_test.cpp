// The plot ranges of a line deck come from the line's own responses with the source bias
// included: ngspice's dB curve of the deck lies inside its ".PLOT AC VDB" limits, whatever
// the user's "Incl Source Bias". That option keeps the user's value through every path: the
// writer never sets it, not even while a refused range has its box up, and a refused range
// still gives a complete deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "circuitresponse/lineresponse.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/line.h"
#include "passive/analysis.h"
#include "tests/lines/line_fixture.h"
#include "tests/netlist/netlist_fixture.h"
#include "tests/support/netlistinputs.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

using netlisttest::PlotOf;
using netlisttest::PlotLine;

namespace {

constexpr long double kWr = 2 * pi * 1e9L;

// The grid step of a range: the smallest round step (1, 2, 5 x 10^k) that divides it into at
// most ten.
double GridStep(double range) {
  double step = std::pow(10.0, std::floor(std::log10(range / 10.0)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (range / (m * step) <= 10.0 + 1e-9) return step * m;
  return step * 10;
}

class LinePlotRanges : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = designValues;
    minFrequency = static_cast<double>(2 * pi * 0.05e9L);
    maxFrequency = static_cast<double>(2 * pi * 2.5e9L);
    minTime = 0;
    maxTime = 5e-9;
    logFrequencyAxis = 1;
    morvane::ClearErrorBoxReports();
  }
  void TearDown() override {
    morvane::SetNoticeSink({});
    designValues = saved;
  }
  decltype(designValues) saved;
};

// A fifth-order Butterworth low pass of 1 GHz as stubs between segments, from 50 ohms: a
// pass band near -6 dB (the source's divider), falling toward the stubs' resonance at 3 GHz.
std::unique_ptr<transline> Butterworth() {
  circuit c = lines::LowPassLadder(analysis::Butterworth(5), false, 50.0L, kWr);
  c.design.lineSegments = true;
  auto t = lines::Realised(c, lines::Ideal(3 * kWr, 50, 0.01L));
  t->design.digits = 6;
  t->design.lineLoadResistance = 50;
  return t;
}

}  // namespace

TEST_F(LinePlotRanges, TheDbLimitsBracketNgspicesCurveOfTheDeck) {
  const auto t = Butterworth();
  ASSERT_TRUE(t->valid);
  for (unsigned char user : {0, 1}) {
    SCOPED_TRACE(user ? "Incl Source Bias on" : "Incl Source Bias off");
    includeSourceBias = user;
    NetlistLines deck;
    WriteLineNetlist(*t, deck, true, morvane::test::NetlistInputsOfDesignValues());
    EXPECT_EQ(includeSourceBias, user);
    const PlotLine vdb = PlotOf(deck, ".PLOT AC VDB");
    ASSERT_TRUE(vdb.found) << deck.text();
    ASSERT_LT(vdb.low, vdb.high) << deck.text();
    morvane::test::TempFolder scratch("line-ranges");
    const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path(), std::chrono::seconds(60));
    ASSERT_TRUE(run.clean()) << run.summary();
    const morvane::test::SpicePlot* ac = run.plot("AC");
    ASSERT_NE(ac, nullptr);
    const int v = ac->variable("v(" + vdb.node + ")");
    ASSERT_GE(v, 0) << vdb.node;
    double top = -1e300, bottom = 1e300;
    for (const auto& point : ac->points) {
      const double db = 20.0 * std::log10(std::abs(point[v]));
      top = std::max(top, db);
      bottom = std::min(bottom, db);
    }
    // The limits hold the curve, allowing the scaler's trim of an extreme by up to a fifth
    // of a step, and are its own rounded range: within a step of its extremes.
    const double step = GridStep(vdb.high - vdb.low);
    std::printf("VDB limits %g %g, ngspice %g %g\n", vdb.low, vdb.high, bottom, top);
    EXPECT_LE(top, vdb.high + step / 5) << deck.text();
    EXPECT_GE(bottom, vdb.low - step / 5) << deck.text();
    EXPECT_GT(vdb.low, bottom - step) << deck.text();
    EXPECT_LT(vdb.high, top + step) << deck.text();
    // The source's divider is in the curve and in the limits: the pass band is near -6 dB.
    EXPECT_NEAR(top, -6.02, 0.05);
    EXPECT_LT(vdb.high, 0.5) << "limits of the response without the source bias";
  }
}

TEST_F(LinePlotRanges, TheUsersSourceBiasSurvivesEveryPath) {
  const auto t = Butterworth();
  // A refused frequency range and a refused time range: their boxes appear while the deck
  // is being written, and what a handler would read then is the user's setting.
  struct Refusal {
    const char* name;
    double* value;
    double refused;
  };
  const Refusal refusals[] = {{"frequency range", &minFrequency, 2 * maxFrequency},
                              {"time range", &minTime, 2 * maxTime}};
  for (const Refusal& r : refusals) {
    for (unsigned char user : {0, 1}) {
      SCOPED_TRACE(std::string(r.name) + (user ? ", bias on" : ", bias off"));
      includeSourceBias = user;
      const double kept = *r.value;
      *r.value = r.refused;
      std::vector<int> seen;
      morvane::SetNoticeSink([&](const morvane::Notice&) { seen.push_back(includeSourceBias); });
      morvane::ClearErrorBoxReports();
      NetlistLines deck;
      WriteLineNetlist(*t, deck, true, morvane::test::NetlistInputsOfDesignValues());
      EXPECT_FALSE(morvane::ErrorBoxReports().empty());
      EXPECT_FALSE(seen.empty());
      EXPECT_EQ(seen, std::vector<int>(seen.size(), user));
      EXPECT_EQ(includeSourceBias, user);
      // The deck is complete all the same.
      EXPECT_TRUE(PlotOf(deck, ".PLOT AC VDB").found);
      EXPECT_TRUE(PlotOf(deck, ".PLOT TRAN").found);
      EXPECT_EQ(deck.lines.back(), ".END");
      EXPECT_EQ(deck.brackets, 1);
      morvane::SetNoticeSink({});
      *r.value = kept;
    }
  }
  // A line the node tables cannot hold writes two comment lines and computes nothing.
  auto longer = std::make_unique<transline>(*t);
  longer->positionCount = transline::maxPositions + 1;
  includeSourceBias = 1;
  NetlistLines refused;
  WriteLineNetlist(*longer, refused, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(refused.lines.size(), 2u);
  EXPECT_EQ(includeSourceBias, 1);
}

// With the main window's time range at 10 s the deck's transient spans what the line's
// Time window shows (its time record's range, nanoseconds), and the plain run ends within
// its ten seconds.
TEST_F(LinePlotRanges, TheTransientSpansTheTimeWindow) {
  const auto t = Butterworth();
  maxTime = 10.0;
  NetlistLines deck;
  WriteLineNetlist(*t, deck, true, morvane::test::NetlistInputsOfDesignValues());
  auto record = std::make_unique<data>();
  record->valid = 0;
  ComputeLineTimeResponse(*t, *t, *t, *record, true, morvane::test::TimeInputsOfDesignValues());
  ASSERT_TRUE(record->valid);
  ASSERT_LT(record->xStop, 1e-6);
  const std::string want = TransientLine(record->xStart, record->xStop, 0.0);
  EXPECT_NE(std::find(deck.lines.begin(), deck.lines.end(), want), deck.lines.end()) << want << "\n" << deck.text();
  morvane::test::TempFolder scratch("line-window");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  EXPECT_TRUE(run.clean()) << run.summary();
  std::printf("line deck over %g s: %.2f s of ngspice\n", record->xStop, run.cpuSeconds);
}

