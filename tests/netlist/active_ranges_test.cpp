// The plot ranges of the active netlist and what a write leaves: the ".PLOT AC VDB" limits
// bracket ngspice's own dB curve of the deck (allowing the axis scaling's trim of an
// extreme by up to a fifth of the range), ideal and modelled decks of one circuit carry
// the same ranges, the record is unchanged byte for byte by a write, and two writes give
// the same deck.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "tests/netlist/active_netlist_fixture.h"
#include "tests/support/netlistinputs.h"

using namespace actnet;

namespace {

// The plots' cards with the program's limits ("* .PLOT AC VDB(n) (lo,hi)").
std::vector<std::string> PlotLines(const NetlistLines& deck) {
  std::vector<std::string> lines;
  for (const std::string& l : deck.lines)
    if (l.rfind("* .PLOT", 0) == 0) lines.push_back(l);
  return lines;
}

std::vector<unsigned char> Bytes(const Actcir& c) {
  std::vector<unsigned char> bytes(sizeof(Actcir));
  std::memcpy(bytes.data(), static_cast<const void*>(&c), sizeof(Actcir));
  return bytes;
}

class ActiveRanges : public Designs {
 protected:
  void SetUp() override {
    Designs::SetUp();
    minFrequency = static_cast<double>(turn * 100.0L);
    maxFrequency = static_cast<double>(turn * 10000.0L);
    minTime = 0.0;
    maxTime = 0.01;
    frequencyPointCount = 500;
    logFrequencyAxis = 1;
    morvane::ClearErrorBoxReports();
  }
};

TEST_F(ActiveRanges, PlotLimitsBracketTheSimulatorsCurveAndIgnoreTheOpAmpModel) {
  EllipticBandPass();
  std::unique_ptr<Actcir> c = Built(0);
  c->design.digits = 15;
  NetlistLines ideal;
  WriteActiveNetlist(*c, ideal, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());

  ModelOpAmps(*c);
  const std::vector<unsigned char> before = Bytes(*c);
  NetlistLines modelled, again;
  WriteActiveNetlist(*c, modelled, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(Bytes(*c), before) << "the write changed the record";
  WriteActiveNetlist(*c, again, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(again.lines, modelled.lines);

  ASSERT_EQ(PlotLines(ideal).size(), 4u);
  EXPECT_EQ(PlotLines(modelled), PlotLines(ideal));
  EXPECT_NE(ideal.text(), modelled.text()) << "the amplifier lines differ";

  // ngspice's dB curve of the modelled deck against the limits
  const std::string vdb = PlotLines(ideal)[0];  // "* .PLOT AC VDB(n) (lo,hi)"
  const size_t close = vdb.find(')');
  const std::string node = vdb.substr(15, close - 15);
  const double lo = std::strtod(vdb.c_str() + vdb.rfind('(') + 1, nullptr);
  const double hi = std::strtod(vdb.c_str() + vdb.rfind(',') + 1, nullptr);
  ASSERT_LT(lo, hi) << vdb;
  morvane::test::TempFolder scratch("actnet-ranges");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(modelled.text(), scratch.path());
  ASSERT_TRUE(run.clean()) << run.summary();
  const morvane::test::SpicePlot* ac = run.plot("AC");
  ASSERT_NE(ac, nullptr);
  const int v = ac->variable("v(" + node + ")");
  ASSERT_GE(v, 0);
  double top = -1e300, bottom = 1e300;
  for (const auto& point : ac->points) {
    const double db = 20.0 * std::log10(std::abs(point[static_cast<size_t>(v)]));
    top = std::max(top, db);
    bottom = std::min(bottom, db);
  }
  const double trim = (hi - lo) / 5.0;
  EXPECT_LE(top, hi + trim) << vdb;
  EXPECT_GE(bottom, lo - trim) << vdb;
  // and the limits are the curve's, not a range that holds anything
  EXPECT_GE(top, hi - trim) << vdb;
  EXPECT_LE(bottom, lo + (hi - lo) / 2.0) << vdb;
}

TEST_F(ActiveRanges, SwitchedDeckHasTheTransientPlotOnly) {
  auto c = std::make_unique<Actcir>();
  c->clear();
  c->switched = true;
  c->topology = static_cast<int>(ImplementationCode::SwitchedCascade);
  c->count = c->outputStage = 1;
  c->design.digits = 6;
  c->design.samplePeriod = 1e-5;
  c->design.referenceFrequency = static_cast<double>(turn * 1000.0L);
  actstage& s = c->stage[1];
  s.reset();
  s.type = 4;
  s.rcon = 1e-12L;
  s.hasR[1] = true;
  s.R[1] = 1e-12L;
  s.swR[1] = 1;
  s.hasC[2] = true;
  s.C[2] = 1e-11L;
  s.hasR[2] = true;
  s.R[2] = 2e-12L;
  s.swR[2] = 1;
  const std::vector<unsigned char> before = Bytes(*c);
  NetlistLines deck;
  WriteActiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(Bytes(*c), before);
  const std::vector<std::string> plots = PlotLines(deck);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].rfind("* .PLOT TRAN V(5) (", 0), 0u) << plots[0];
  EXPECT_TRUE(std::find(deck.lines.begin(), deck.lines.end(), ".TRAN  5E-05 0.01 0 2.5E-06") != deck.lines.end())
      << deck.text();
}

}  // namespace
