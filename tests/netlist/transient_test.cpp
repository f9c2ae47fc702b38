// The deck's transient: its live source carries the pulse, so ngspice's step response of a
// lossless Chebyshev ladder at 2 kHz settles at the divider's DC level 1/2 (equal
// terminations), and a current source's at the load's share of its current.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "netlist/passive.h"
#include "tests/netlist/netlist_fixture.h"

using namespace netlisttest;

namespace {

TEST(PassiveTransient, TheLiveSourceDrivesTheStepToTheDcLevel) {
  for (char source : {'V', 'I'}) {
    auto c = Chebyshev5Ladder(2000);
    c->sourceKind = source;
    const GraphRanges ranges{twoPiL * 100, twoPiL * 20000, 0.0, 0.005};
    const NetlistLines deck = DeckOf(*c, ranges);
    morvane::test::TempFolder scratch("netlist-tran");
    const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
    ASSERT_TRUE(run.clean()) << run.summary() << "\n" << deck.text();
    const morvane::test::SpicePlot* tran = run.plot("Transient");
    ASSERT_NE(tran, nullptr) << deck.text();
    std::string node;
    for (const std::string& line : deck.lines)
      if (line.rfind(".PLOT TRAN V(", 0) == 0) node = line.substr(13, line.find(')') - 13);
    const int v = tran->variable("v(" + node + ")"), t = tran->variable("time");
    ASSERT_GE(v, 0);
    ASSERT_GE(t, 0);
    ASSERT_GT(tran->points.size(), 100u);
    EXPECT_NEAR(tran->points.back()[t].real(), 0.005, 1e-12);
    // Voltage source: the divider's 1/2 of 1 V; current source: its current 0.04 A into the
    // two 50 ohm resistors in parallel, 1 V.
    const double level = source == 'V' ? 0.5 : 1.0;
    EXPECT_NEAR(tran->points.back()[v].real(), level, 1e-3 * level);
    // It rises from 0.
    EXPECT_NEAR(tran->points.front()[v].real(), 0.0, 1e-9);
  }
}

}  // namespace
