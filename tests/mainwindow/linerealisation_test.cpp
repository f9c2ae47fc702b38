// The line Circuits command as a user runs it, over low and band passes of three types,
// orders 3 to 7, stripline and microstrip, 50 and 75 ohm: every variant a window shows
// ends at the user's terminations, and its response is ngspice's AC result of its own deck.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "circuitwindows/linewindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "lines/lineanalysis.h"
#include "netlist/line.h"
#include "tests/mainwindow/command_fixture.h"
#include "tests/support/netlistinputs.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace {

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

class LineRealisation : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    m->FilImp->userClickItem(1);  // Tx Line
    type(m->F1, "1000");
    type(m->ETVo, "1");
    type(m->ETnull, "4000");
    // The graph ranges the decks take their analyses from: a few periods of the band.
    type(m->Minf, "100");
    type(m->Maxf, "3000");
    type(m->Mint, "0");
    type(m->Maxt, "0.05");
  }
  struct Design {
    int type;
    const char* cls;
    int order;
    int medium;  // "PhysType": 1 stripline, 2 microstrip
    const char* rs;
    const char* rl;
  };
  void run(const Design& d) {
    for (TCirTline* w : m->txLineWindows)
      if (w != nullptr) w->Close();
    morvane::ClearErrorBoxReports();
    m->FilType->userClickItem(d.type);
    m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf(d.cls));
    type(m->Order, std::to_string(d.order));
    if (m->F2->Visible()) type(m->F2, "500");
    if (m->Ripple->Visible()) type(m->Ripple, "0.5");
    // The even orders of the equal-ripple types need "Even Order Mod" between equal lines.
    const bool evenMod = d.order % 2 == 0;
    if (m->EvenOrder->Visible() && m->EvenOrder->Checked() != evenMod) m->EvenOrder->userClick();
    m->PhysType->userClickItem(d.medium);
    type(m->ETRg, d.rs);
    type(m->ETRl, d.rl);
    m->DrawTrans->userClick();
  }
  std::vector<TCirTline*> openWindows() const {
    std::vector<TCirTline*> out;
    for (TCirTline* w : m->txLineWindows)
      if (w != nullptr && w->Visible()) out.push_back(w);
    return out;
  }
};

std::string PlotNode(const std::string& deck) {
  const size_t at = deck.find("VDB(");
  if (at == std::string::npos) return "";
  const size_t from = at + 4;
  return deck.substr(from, deck.find(')', from) - from);
}

// ngspice's AC result of the deck of `t` against the program's line response, relative
// to |H| where |H| is at least 1e-3 of its peak; empty when they agree within `tolerance`.
std::string DeckMisses(transline& t, double tolerance) {
  NetlistLines lines;
  WriteLineNetlist(t, lines, false, morvane::test::NetlistInputsOfDesignValues());
  const std::string deck = lines.text();
  morvane::test::TempFolder scratch("line-realisation");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck, scratch.path(), std::chrono::seconds(60));
  const morvane::test::SpicePlot* ac = run.plot("AC");
  if (!run.clean() || ac == nullptr) return run.summary();
  const std::string node = PlotNode(deck);
  const size_t comma = node.find(',');
  const int f = ac->variable("frequency");
  const int va = ac->variable("v(" + node.substr(0, comma) + ")");
  const int vb = comma == std::string::npos ? -1 : ac->variable("v(" + node.substr(comma + 1) + ")");
  if (f < 0 || va < 0 || (comma != std::string::npos && vb < 0) || ac->points.size() < 50)
    return "no load node " + node + " in the AC output";
  std::vector<complexl> ours;
  long double peak = 0.0L;
  for (const auto& p : ac->points) {
    ours.push_back(LineCircuitResponseAt(t, t, t, kTwoPi * p[f].real()));
    peak = std::max(peak, Abs(ours.back()));
  }
  for (size_t k = 0; k < ours.size(); ++k) {
    const std::complex<double> v = vb >= 0 ? ac->points[k][va] - ac->points[k][vb] : ac->points[k][va];
    if (Abs(ours[k]) < 1e-3L * peak) continue;
    const long double off = Abs(ours[k] - complexl(v.real(), v.imag())) / Abs(ours[k]);
    if (!(off <= tolerance))
      return "at " + std::to_string(ac->points[k][f].real()) + " Hz off by " + std::to_string(double(off));
  }
  return "";
}

TEST_F(LineRealisation, EveryShownLineIsItsOwnDecksResponse) {
  std::vector<Design> designs;
  int turn = 0;
  for (const char* cls : {"Low Pass", "Band Pass"})
    for (int order = 3; order <= 7; ++order)
      for (int medium : {1, 2}) {
        const int type = std::vector<int>{2, 3, 6}[turn % 3];
        const char* z = turn % 2 == 0 ? "50" : "75";
        designs.push_back({type, cls, order, medium, z, z});
        ++turn;
      }
  // A source above the load and one below: the lines end at the user's source.
  designs.push_back({2, "Low Pass", 3, 1, "100", "50"});
  designs.push_back({3, "Low Pass", 5, 2, "25", "50"});
  for (const Design& d : designs) {
    SCOPED_TRACE(testing::Message() << "type " << d.type << " " << d.cls << " n " << d.order << " medium " << d.medium
                                    << " " << d.rs << "/" << d.rl);
    run(d);
    const std::vector<TCirTline*> shown = openWindows();
    EXPECT_FALSE(shown.empty());
    // The medium may have no strip width for a line: one box says so, naming a shown filter.
    int widthBoxes = 0;
    for (const auto& r : morvane::ErrorBoxReports()) {
      if (r.heading != "Wid = Invalid") {
        ADD_FAILURE() << r.heading << ": " << r.line1;
        continue;
      }
      ++widthBoxes;
      bool named = false;
      for (TCirTline* w : shown) named = named || r.line1.rfind(w->Caption() + ",", 0) == 0;
      EXPECT_TRUE(named) << r.line1;
    }
    EXPECT_LE(widthBoxes, 1);
    for (TCirTline* w : shown) {
      transline& t = w->shown();
      ASSERT_TRUE(t.valid) << w->Caption();
      EXPECT_NEAR(t.sourceOhms, std::stod(d.rs), 1e-9 * std::stod(d.rs)) << w->Caption();
      EXPECT_EQ(t.loadOhms, std::stod(d.rl)) << w->Caption();
      EXPECT_EQ(DeckMisses(t, 1e-4), "") << w->Caption();
    }
  }
}

}  // namespace

namespace {

// A stripline of 411 ohm lines, and lines at 1 Mohm terminations: the medium has no strip
// width for them. The window still shows the line with its label, and one box per build
// names the filter, the line, its impedance and why.
TEST_F(LineRealisation, ALineTheMediumCannotRealiseIsShownWithItsBox) {
  for (const char* z : {"411", "1000000"}) {
    SCOPED_TRACE(z);
    run(Design{2, "Low Pass", 3, 1, z, z});
    const std::vector<TCirTline*> shown = openWindows();
    ASSERT_FALSE(shown.empty());
    int boxes = 0;
    for (const auto& r : morvane::ErrorBoxReports()) {
      if (r.heading != "Wid = Invalid") continue;
      ++boxes;
      EXPECT_NE(r.line1.find("Transmission Line Filter "), std::string::npos) << r.line1;
      EXPECT_NE(r.line1.find("Zo = "), std::string::npos) << r.line1;
      EXPECT_FALSE(r.line2.value_or("").empty());
    }
    EXPECT_EQ(boxes, 1);
    bool label = false;
    for (const std::string& text : RecordedWindowTexts(shown[0])) label = label || text == "Wid = Invalid";
    EXPECT_TRUE(label);
  }
  // A line the medium realises says nothing.
  run(Design{2, "Low Pass", 3, 1, "50", "50"});
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

}  // namespace
