// The plot ranges of a passive deck come from the circuit's own response with the source
// bias included: ngspice's dB curve of the deck lies inside its ".PLOT AC VDB" limits. The
// user's "Incl Source Bias" keeps its value through every path, also while a refused range
// has its box up, and a refused range still gives a complete deck.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/passive.h"
#include "tests/netlist/netlist_fixture.h"
#include "tests/support/netlistinputs.h"

using namespace netlisttest;

namespace {

class PlotRangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = designValues;
    minFrequency = twoPiL * 100;
    maxFrequency = twoPiL * 10000;
    minTime = 0;
    maxTime = 0.005;
    logFrequencyAxis = 1;
    morvane::ClearErrorBoxReports();
  }
  void TearDown() override {
    morvane::SetNoticeSink({});
    designValues = saved;
  }
  decltype(designValues) saved;
};

TEST_F(PlotRangesTest, TheDbLimitsBracketNgspicesCurveOfTheDeck) {
  const auto c = Chebyshev5Ladder(1000, 50, 200);
  for (unsigned char user : {0, 1}) {
    includeSourceBias = user;
    NetlistLines deck;
    WritePassiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
    EXPECT_EQ(includeSourceBias, user);
    const PlotLine vdb = PlotOf(deck, ".PLOT AC VDB");
    ASSERT_TRUE(vdb.found) << deck.text();
    morvane::test::TempFolder scratch("netlist-ranges");
    const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
    ASSERT_TRUE(run.clean()) << run.summary();
    const morvane::test::SpicePlot* ac = run.plot("AC");
    ASSERT_NE(ac, nullptr);
    const int v = ac->variable("v(" + vdb.node + ")");
    ASSERT_GE(v, 0);
    double top = -1e300, bottom = 1e300;
    for (const auto& point : ac->points) {
      const double db = 20.0 * std::log10(std::abs(point[v]));
      top = std::max(top, db);
      bottom = std::min(bottom, db);
    }
    // The grid step: the smallest round step that divides the range into at most ten.
    const double range = vdb.high - vdb.low;
    double step = std::pow(10.0, std::floor(std::log10(range / 10.0)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
      if (range / (m * step) <= 10.0 + 1e-9) {
        step *= m;
        break;
      }
    // The limits hold the curve, allowing the scaler's trim of an extreme by up to a fifth
    // of a step, and are its own rounded range: within a step of its extremes.
    EXPECT_LE(top, vdb.high + step / 5) << deck.text();
    EXPECT_GE(bottom, vdb.low - step / 5) << deck.text();
    EXPECT_GT(vdb.low, bottom - step) << deck.text();
    EXPECT_LT(vdb.high, top + step) << deck.text();
    // The source's divider is in the curve: the pass band is near -6 dB, not 0.
    EXPECT_LT(top, -5.0);
    EXPECT_LT(vdb.high, 0.5) << "limits of the response without the source bias";
  }
}

TEST_F(PlotRangesTest, TheUsersSourceBiasSurvivesEveryPath) {
  const auto c = Chebyshev5Ladder(1000, 50, 200);
  // A diplexer channel's deck computes nothing.
  auto channel = std::make_unique<circuit>(*c);
  channel->design.diplexer2 = true;
  includeSourceBias = 1;
  NetlistLines diplexer;
  WritePassiveNetlist(*channel, diplexer, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(includeSourceBias, 1);
  EXPECT_FALSE(PlotOf(diplexer, ".PLOT").found);
  EXPECT_EQ(diplexer.lines.back(), ".END");

  // A refused frequency range: its box appears while the deck is being written, and what
  // a handler would read then is the user's setting.
  for (unsigned char user : {0, 1}) {
    includeSourceBias = user;
    minFrequency = 2 * maxFrequency;
    std::vector<int> seen;
    morvane::SetNoticeSink([&](const morvane::Notice&) { seen.push_back(includeSourceBias); });
    morvane::ClearErrorBoxReports();
    NetlistLines deck;
    WritePassiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
    ASSERT_FALSE(morvane::ErrorBoxReports().empty());
    EXPECT_EQ(morvane::ErrorBoxReports().front().heading, "ERROR!");
    EXPECT_EQ(seen, std::vector<int>(seen.size(), user));
    EXPECT_EQ(includeSourceBias, user);
    // The deck is complete all the same.
    EXPECT_TRUE(PlotOf(deck, ".PLOT AC VDB").found);
    EXPECT_TRUE(PlotOf(deck, ".PLOT TRAN").found);
    EXPECT_EQ(deck.lines.back(), ".END");
    EXPECT_EQ(deck.brackets, 1);
    morvane::SetNoticeSink({});
    minFrequency = twoPiL * 100;
  }
}

}  // namespace
