// The passive Circuits command on the real main window: its checks before anything is
// synthesised, the check of every ladder against the designed function, the filters it
// keeps and the circuit windows it opens, places and captions.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "app/startup.h"
#include "circuitwindows/passivewindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "circuitcommands/passivechecks.h"
#include "circuitcommands/passivesearch.h"
#include "mainwindow/controlreader.h"
#include "mainwindow/passivecircuits.h"
#include "passive/analysis.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

// Chebyshev I prototype values of the closed-form recursion, from the schematic tests'
// committed table (tests/schematic/gen_ladder_values.py checks them against |H|^2).
std::vector<long double> CommandChebyshevG(int order, double rippleDb) {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/../../schematic/data/chebyshev_g.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int n = 0;
    double r = 0;
    s >> n >> r;
    if (n != order || r != rippleDb) continue;
    std::vector<long double> g;
    for (std::string v; s >> v;) g.push_back(std::stold(v));
    return g;
  }
  ADD_FAILURE() << "no prototype " << order << " " << rippleDb;
  return {};
}

bool AnyTextHas(const std::vector<std::string>& texts, const std::string& t) {
  for (const std::string& s : texts)
    if (s.find(t) != std::string::npos) return true;
  return false;
}

class PassiveCommand : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
    setMode(passiveMode);
  }
  // Chebyshev I of order n and `ripple` dB at 1000 rad/s between 50 ohms.
  void chebyshev(const char* order, const char* ripple) {
    m->FilType->userClickItem(3);
    type(m->Order, order);
    type(m->Ripple, ripple);
    type(m->F1, "1000");
    type(m->GenResistor, "50");
    type(m->LoadResistor, "50");
  }
  // A Butterworth band pass of orders `low` and `high` at 1000 and 500 rad/s between
  // `source` and `load`, with "Set Src Res" as `search` asks, on fresh slots and reports.
  void asymmetricBandPass(const char* low, const char* high, const char* source, const char* load, bool search) {
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
    morvane::ClearErrorBoxReports();
    m->FilType->userClickItem(2);
    m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf("Band Pass"));
    if (!m->Asymmetric->Checked()) m->Asymmetric->userClick();
    type(m->Order, low);
    type(m->OrderHi, high);
    type(m->F1, "1000");
    type(m->F2, "500");
    type(m->GenResistor, source);
    type(m->LoadResistor, load);
    ASSERT_TRUE(m->SetSource->Showing());
    if (m->SetSource->Checked() != search) m->SetSource->userClick();
  }
  std::vector<TCirDraw*> openWindows() const {
    std::vector<TCirDraw*> out;
    for (TCirDraw* w : m->passiveWindows)
      if (w != nullptr && w->Visible()) out.push_back(w);
    return out;
  }
};

TEST_F(PassiveCommand, EveryKeptLadderOpensItsWindowWithTheClosedFormValues) {
  chebyshev("5", "1");
  ASSERT_TRUE(m->StandardCut->Checked());
  ASSERT_EQ(filterOrder, 5);
  ASSERT_DOUBLE_EQ(passBandFrequency, 1000.0);
  m->DrawCircuit->userClick();
  for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
  const std::vector<long double> g = CommandChebyshevG(5, 1.0);
  ASSERT_EQ(g.size(), 5u);
  const std::vector<TCirDraw*> shown = openWindows();
  ASSERT_FALSE(shown.empty());
  const int t = int(shown.size());
  // Captions 1..t, the highest filter number the highest caption.
  int previousNumber = 0;
  for (int position = 1; position <= t; ++position) {
    TCirDraw* w = nullptr;
    for (TCirDraw* x : shown)
      if (x->Caption() == "Passive Filter " + std::to_string(position)) w = x;
    ASSERT_NE(w, nullptr) << position;
    EXPECT_GT(w->filterNumber, previousNumber) << position;
    previousNumber = w->filterNumber;
    const circuit& c = w->records[w->shownIndex()];
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.responseCheckFailed, 0) << w->Caption();
    ASSERT_EQ(c.elementCount, 5) << w->Caption();
    for (int i = 1; i <= 5; ++i) {
      const long double want = c.kind[i] == 0 ? g[i - 1] / (1000.0L * 50.0L) : g[i - 1] * 50.0L / 1000.0L;
      EXPECT_NEAR(double(c.value[i] / want), 1.0, 1e-9) << w->Caption() << " element " << i;
    }
    EXPECT_FALSE(AnyTextHas(RecordedWindowTexts(w), "ERROR")) << w->Caption();
  }
  // Filter 1 is the shunt-first ladder C-L-C-L-C.
  ASSERT_NE(m->passiveWindows[0], nullptr);
  const circuit& first = m->passiveWindows[0]->records[1];
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(first.kind[i], i % 2 == 1 ? 0 : 1) << i;
  // Every variant passed the check; a ladder with one element off by 20 % does not.
  for (int n = 1; n <= 8; ++n) {
    if (!circuitSlots[0][n].valid) continue;
    for (int a : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(circuitSlots[a][n].responseCheckFailed, 0) << a << " " << n;
  }
  const CircuitCheckPoints points = PassiveCheckPoints(*m);
  auto off = std::make_unique<circuit>(circuitSlots[2][1]);
  EXPECT_TRUE(PassiveCircuitPasses(*off, circuitSlots[0][1], points));
  off->value[3] *= 1.2L;
  EXPECT_FALSE(PassiveCircuitPasses(*off, circuitSlots[0][1], points));
  // A non-finite response fails too.
  off->value[3] = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_FALSE(PassiveCircuitPasses(*off, circuitSlots[0][1], points));
}

TEST_F(PassiveCommand, RefreshMarksChooseTheWindowsAndTheCascadeKeepsWindowsOnTheScreen) {
  // A Bessel design between equal terminations: the reversed ladders fill filters 5 to 8.
  chebyshev("5", "1");
  m->FilType->userClickItem(1);
  m->DrawCircuit->userClick();
  ASSERT_TRUE(circuitSlots[0][7].valid);
  for (int n = 1; n <= 8; ++n) {
    if (m->passiveWindows[n - 1] != nullptr) m->passiveWindows[n - 1]->Close();
  }
  // A re-run marks the filters whose windows it rebuilds: only those are shown, 7 first.
  for (int n = 1; n <= 8; ++n) circuitSlots[0][n].lineFlag = (n == 2 || n == 5 || n == 7);
  m->DrawCircuit->userClick();
  for (int n = 1; n <= 8; ++n) circuitSlots[0][n].lineFlag = 0;
  const int caption[9] = {0, 0, 1, 0, 0, 2, 0, 3, 0};
  for (int n = 1; n <= 8; ++n) {
    TCirDraw* w = m->passiveWindows[n - 1];
    if (caption[n] == 0) {
      EXPECT_TRUE(w == nullptr || !w->Visible()) << n;
      continue;
    }
    ASSERT_NE(w, nullptr) << n;
    EXPECT_TRUE(w->Visible()) << n;
    EXPECT_EQ(w->Caption(), "Passive Filter " + std::to_string(caption[n])) << n;
  }
  // Opened 7, 5, 2: each at the next place of the cascade.
  for (int n : {2, 5, 7}) ASSERT_NE(m->passiveWindows[n - 1], nullptr) << n;
  const TPoint p7 = at(m->passiveWindows[6]), p5 = at(m->passiveWindows[4]), p2 = at(m->passiveWindows[1]);
  EXPECT_EQ(p5.x - p7.x, cascadeStep);
  EXPECT_EQ(p2.x - p5.x, cascadeStep);
  EXPECT_EQ(p2.y - p5.y, cascadeStep);
  // A plain run: the windows on the screen stay where they are, new ones take the next places.
  m->passiveWindows[4]->setBounds(300, 200, 870, 640);
  m->DrawCircuit->userClick();
  for (int n : {1, 2, 5}) ASSERT_NE(m->passiveWindows[n - 1], nullptr) << n;
  EXPECT_EQ(at(m->passiveWindows[4]), TPoint(300, 200));
  EXPECT_EQ(at(m->passiveWindows[1]), p2);
  EXPECT_TRUE(m->passiveWindows[6] == nullptr || !m->passiveWindows[6]->Visible()) << "7 is not kept";
  // Filter 1 is new: the next place after those taken.
  const TPoint p1 = at(m->passiveWindows[0]);
  EXPECT_EQ(p1.x - cascadeOriginX, p1.y - cascadeOriginY);
  EXPECT_EQ((p1.x - cascadeOriginX) % cascadeStep, 0);
  EXPECT_NE(p1, p2);
  EXPECT_GE(cascadeIndex, 0);
}

TEST_F(PassiveCommand, MinInductorsKeepsTheLadderWithFewestInductors) {
  chebyshev("5", "1");
  quietly([&] { m->MinInd->setChecked(true); });
  ASSERT_TRUE(m->MinInd->Visible());
  m->DrawCircuit->userClick();
  const std::vector<TCirDraw*> shown = openWindows();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->filterNumber, 1);  // C-L-C-L-C: two inductors against three
  EXPECT_EQ(shown[0]->Caption(), "Passive Filter 1");
}

TEST_F(PassiveCommand, OrderTwentyButterworthPassesEveryCheck) {
  m->FilType->userClickItem(2);
  type(m->Order, "20");
  type(m->F1, "1000");
  type(m->GenResistor, "50");
  type(m->LoadResistor, "50");
  m->DrawCircuit->userClick();
  for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
  EXPECT_FALSE(openWindows().empty());
  for (int n = 1; n <= 8; ++n) {
    if (!circuitSlots[0][n].valid) continue;
    EXPECT_EQ(circuitSlots[0][n].responseCheckFailed, 0) << n;
    EXPECT_EQ(circuitSlots[0][n].elementCount, 20) << n;
  }
}

TEST_F(PassiveCommand, AFailingCheckOpensAndClosesNothing) {
  chebyshev("5", "1");
  m->DrawCircuit->userClick();
  const std::vector<TCirDraw*> before = openWindows();
  ASSERT_FALSE(before.empty());
  morvane::ClearErrorBoxReports();
  const double lower = 2000.0, upper = 1000.0;
  lowerBandEdge = lower;
  upperBandEdge = upper;
  quietly([&] {
    m->Voltage->setChecked(false);
    m->Current->setChecked(false);
  });
  m->DrawCircuit->userClick();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "You Must Select Current Source or Voltage Source");
  EXPECT_EQ(openWindows(), before);
  EXPECT_EQ(lineEdgesMapped, 0);
  EXPECT_EQ(lowerBandEdge, upper) << "the edges were put in order before the checks";
  EXPECT_EQ(realTimeUpdates, 0);
}

TEST_F(PassiveCommand, NoLadderKeptSaysSoWithTheHint) {
  // Without a source resistance a shunt-first ladder needs a current source: with only the
  // voltage source and the shunt-first box ticked nothing qualifies.
  chebyshev("5", "1");
  type(m->GenResistor, "0");
  quietly([&] {
    m->Voltage->setChecked(true);
    m->Current->setChecked(false);
    m->Fshunt->setChecked(true);
    m->Fseries->setChecked(false);
  });
  voltageSourceFilters = 1;
  currentSourceFilters = 0;
  m->DrawCircuit->userClick();
  EXPECT_TRUE(openWindows().empty());
  ASSERT_FALSE(morvane::ErrorBoxReports().empty());
  const morvane::Notice& box = morvane::ErrorBoxReports().back();
  EXPECT_EQ(box.heading, "No Circuits Found");
  EXPECT_EQ(box.line1, "that meet your design requirements");
  EXPECT_EQ(box.line2, std::optional<std::string>("try a series first element"));
}

// "Set Src Res" on an asymmetric band pass: the generator resistance is stepped until the
// ladder's own source resistance is the one asked for, from either end; the ladders kept
// still meet the design, and the user's source and class flags are as before. With a load
// of 11112 ohms or more the first step is taken all the same. Exactly equal terminations
// give the reversed ladders as filters 5 to 8.
TEST_F(PassiveCommand, SourceSearchGivesTheAskedSourceResistance) {
  struct Case {
    const char* source;
    const char* load;
    bool reversed;
  };
  const Case cases[] = {{"50", "100", false}, {"1000", "20000", false}, {"50", "50", true}, {"50", "50.0001", false}};
  auto design = [this](const Case& k, bool search) { asymmetricBandPass("3", "2", k.source, k.load, search); };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.source) + " into " + k.load);
    const long double rs = std::stold(k.source), rl = std::stold(k.load);
    // Without the search the ladder's own source is another.
    design(k, false);
    m->DrawCircuit->userClick();
    ASSERT_TRUE(circuitSlots[0][1].valid);
    EXPECT_GT(std::fabs(circuitSlots[0][1].sourceOhms / rs - 1.0L), 0.01L);

    design(k, true);
    const designflag low = lowPassClass, high = highPassClass;
    m->DrawCircuit->userClick();
    for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
    EXPECT_EQ(sourceResistance, double(rs));
    EXPECT_EQ(lowPassClass, low);
    EXPECT_EQ(highPassClass, high);
    EXPECT_EQ(terminationSearchActive, 0);
    for (int n = 1; n <= 2; ++n) {
      const circuit& c = circuitSlots[0][n];
      ASSERT_TRUE(c.valid) << n;
      EXPECT_NEAR(double(c.sourceOhms / rs), 1.0, 1e-6) << n;
      EXPECT_NEAR(double(c.loadOhms / rl), 1.0, 1e-12) << n;
      EXPECT_EQ(c.responseCheckFailed, 0) << n;
      EXPECT_EQ(circuitSlots[0][n + 2].sourceKind, 'I') << "its current-source version";
      EXPECT_EQ(circuitSlots[0][n + 2].value[1], c.value[1]);
    }
    EXPECT_FALSE(openWindows().empty());
    EXPECT_EQ(circuitSlots[0][5].valid != 0, k.reversed);
    if (k.reversed) {
      const circuit& plain = circuitSlots[0][1];
      const circuit& back = circuitSlots[0][5];
      const int n = plain.elementCount;
      ASSERT_EQ(back.elementCount, n);
      for (int i = 1; i <= n; ++i) EXPECT_EQ(back.position[i], plain.position[n + 1 - i]) << i;
    }
  }
}

// A source below a twentieth of the load adds the singly terminated ladders (filters 5 to
// 8, synthesised without source) to a search's: they state the source asked for, as
// without the search, not the one a trial of the search stepped to.
TEST_F(PassiveCommand, SourceSearchLeavesTheAskedSourceOnTheSinglyTerminatedLadders) {
  struct Case {
    const char* low;
    const char* high;
    const char* source;
    const char* load;
  };
  for (const Case& k : {Case{"3", "2", "50", "5000"}, Case{"2", "3", "10", "300"}, Case{"4", "2", "50", "2000"}}) {
    SCOPED_TRACE(std::string(k.low) + "/" + k.high + " " + k.source + " into " + k.load);
    asymmetricBandPass(k.low, k.high, k.source, k.load, true);
    m->DrawCircuit->userClick();
    const long double rs = std::stold(k.source);
    ASSERT_TRUE(circuitSlots[0][5].valid);
    for (int n = 1; n <= 8; ++n)
      for (int a : {0, 1, 2})
        if (circuitSlots[a][n].valid) {
          EXPECT_NEAR(double(circuitSlots[a][n].sourceOhms / rs), 1.0, 1e-6) << a << " " << n;
        }
  }
}

// The plain synthesis and the source search build from the controls the command read once:
// with the installed reader refusing the design after that read, both still build every
// ladder without a box (the search's last rebuild, and the synthesis' own, read the reader
// before and were refused).
TEST_F(PassiveCommand, TheSynthesisAndTheSearchBuildFromTheControlsTheCommandRead) {
  for (const bool search : {false, true}) {
    SCOPED_TRACE(search ? "source search" : "plain synthesis");
    asymmetricBandPass("3", "2", "50", "100", search);
    const DesignControlState read = CurrentDesignControls();
    DesignControlState refusing = read;
    refusing.orderHiShown = true;
    refusing.orderHiText = "0";
    SetDesignControlReader([refusing] { return refusing; });
    workingFunction.valid = reflectionFunction.valid = 0;
    const bool built = search ? RunSourceResistanceSearch(ReadLadderInputs(*m, read)) : RunPassiveSynthesis(*m, read);
    InstallMainWindowReaders(m);
    EXPECT_TRUE(built);
    EXPECT_TRUE(workingFunction.valid);
    for (int n = 1; n <= 2; ++n) EXPECT_TRUE(circuitSlots[0][n].valid) << n;
    for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
  }
}

}  // namespace

// A re-run refills every open circuit window and paints it once, with its new ladder: not
// once for each of the refill's steps (the view options, the fit, the digits, bringing it
// forward).
TEST_F(PassiveCommand, ARerunPaintsEachOpenWindowOnceWhenFilled) {
  chebyshev("5", "1");
  m->DrawCircuit->userClick();
  const std::vector<TCirDraw*> open = openWindows();
  ASSERT_FALSE(open.empty());
  std::vector<int> paints(open.size()), elements(open.size(), -1);
  for (std::size_t i = 0; i < open.size(); ++i) {
    TCirDraw* w = open[i];
    const TNotifyEvent paint = w->OnPaint;
    w->OnPaint = [&paints, &elements, i, w, paint](TObject* sender) {
      ++paints[i];
      elements[i] = w->records[w->shownIndex()].elementCount;
      if (paint) paint(sender);
    };
  }
  type(m->Order, "3");
  m->DrawCircuit->userClick();
  for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
  for (std::size_t i = 0; i < open.size(); ++i) {
    ASSERT_TRUE(open[i]->Visible()) << i;
    EXPECT_EQ(paints[i], 1) << open[i]->Caption();
    EXPECT_EQ(elements[i], 3) << open[i]->Caption();
  }
}
