// The line Circuits command on the real main window: its three tests, the line windows it
// opens (captions in order, the stub impedances of Richards' transformation through the
// whole chain), the passive circuits it leaves as they were, Balance on stripline and
// microstrip, the box when no line is found, and the band-edge mapping against mpmath.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "app/startup.h"
#include "circuitwindows/linewindow.h"
#include "lines/lineanalysis.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/commands.h"
#include "mainwindow/passivecircuits.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

class LineCommand : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
    m->FilImp->userClickItem(1);  // Tx Line
    ASSERT_EQ(txLineMode, 1);
    m->FilType->userClickItem(2);  // Butterworth
    type(m->Order, "5");
    type(m->F1, "1000");
    type(m->ETRg, "50");
    type(m->ETRl, "50");
    type(m->ETVo, "1");
    type(m->ETnull, "4000");
    morvane::ClearErrorBoxReports();
  }
  std::vector<TCirTline*> openWindows() const {
    std::vector<TCirTline*> out;
    for (TCirTline* w : m->txLineWindows)
      if (w != nullptr && w->Visible()) out.push_back(w);
    return out;
  }
  void run() { m->DrawTrans->userClick(); }
  // Every slot of the arrays the line windows realise from, byte for byte, in array order.
  static constexpr int kKeptArrays[] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22, 25, 26, 27, 28};
  static std::vector<circuit> keptImages() {
    std::vector<circuit> images;
    for (int a : kKeptArrays)
      for (int n = 0; n <= 8; ++n) images.push_back(circuitSlots[a][n]);
    return images;
  }
  static void expectKept(const std::vector<circuit>& images) {
    std::size_t image = 0;
    for (int a : kKeptArrays)
      for (int n = 0; n <= 8; ++n)
        EXPECT_EQ(std::memcmp(&circuitSlots[a][n], &images[image++], sizeof(circuit)), 0) << a << " " << n;
  }
  bool told(const std::string& line1) const {
    for (const auto& r : morvane::ErrorBoxReports())
      if (r.line1 == line1) return true;
    return false;
  }
};

TEST_F(LineCommand, TheThreeTestsRefuseBeforeAnythingIsBuilt) {
  struct Case {
    const char* alias;
    long double velocity;  // 0: keep the typed one
    const char* refusal;   // nullptr: none of the three
  } cases[] = {
      {"1000", 0, "Alias frequency must be greater"},
      {"1000001", 0, "Alias frequncy must be less than"},
      {"4000", -1, "Propagation Speed"},
      {"1000000", 0, nullptr},  // exactly 1000 times passes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    type(m->ETnull, c.alias);
    if (c.velocity < 0) lineVelocity = 0.0L;  // the edit refuses a zero; the value can still be 0
    morvane::ClearErrorBoxReports();
    run();
    for (const char* t : {"Alias frequency must be greater", "Alias frequncy must be less than", "Propagation Speed"})
      EXPECT_EQ(told(t), c.refusal != nullptr && std::string(t) == c.refusal) << t;
    if (c.refusal != nullptr) {
      EXPECT_TRUE(openWindows().empty());
    }
    type(m->ETVo, "1");
  }
}

TEST_F(LineCommand, WindowsShowTheRealisedLinesAndThePassiveCircuitsStay) {
  // A passive run first: its circuits must survive the line command.
  m->FilImp->userClickItem(0);
  m->DrawCircuit->userClick();
  struct Kept {
    int array, n, count;
    long double first, sourceOhms;
  };
  std::vector<Kept> before;
  for (int a : {0, 1, 2, 3, 4, 7, 8, 13, 19, 25, 28})
    for (int n = 0; n <= 8; ++n) {
      const circuit& c = circuitSlots[a][n];
      before.push_back({a, n, c.elementCount, c.value[1], c.sourceOhms});
    }
  const std::vector<circuit> images = keptImages();
  int validBefore = 0;
  for (const circuit& c : images) validBefore += c.valid;
  EXPECT_GT(validBefore, 0);
  const double userEdge = passBandFrequency;
  m->FilImp->userClickItem(1);
  morvane::ClearErrorBoxReports();
  run();
  for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
  for (const Kept& k : before) {
    const circuit& c = circuitSlots[k.array][k.n];
    EXPECT_EQ(c.elementCount, k.count) << k.array << " " << k.n;
    EXPECT_EQ(c.value[1], k.first) << k.array << " " << k.n;
    EXPECT_EQ(c.sourceOhms, k.sourceOhms) << k.array << " " << k.n;
  }
  expectKept(images);
  EXPECT_EQ(passBandFrequency, userEdge);
  EXPECT_EQ(lineRequest, 0);

  const std::vector<TCirTline*> shown = openWindows();
  ASSERT_FALSE(shown.empty());
  int previousNumber = 0;
  for (int position = 1; position <= int(shown.size()); ++position) {
    TCirTline* w = nullptr;
    for (TCirTline* x : shown)
      if (x->Caption() == "Transmission Line Filter " + std::to_string(position)) w = x;
    ASSERT_NE(w, nullptr) << position;
    EXPECT_GT(w->filterNumber, previousNumber);
    previousNumber = w->filterNumber;
    EXPECT_TRUE(w->Balance->Visible());
  }
  // Filter 1, shunt first: open stubs of R tan(theta)/g and shorted stubs of g R/tan(theta),
  // theta = pi/2 x 1000/4000, g_k = 2 sin((2k - 1) pi/10).
  TCirTline* first = m->txLineWindows[0];
  ASSERT_NE(first, nullptr);
  const transline& t = first->lineVariants[1];
  ASSERT_TRUE(t.valid);
  ASSERT_EQ(t.positionCount, 5);
  const long double tanTheta = std::tan(kPi / 8.0L);
  for (int k = 1; k <= 5; ++k) {
    const long double g = 2.0L * std::sin((2 * k - 1) * kPi / 10.0L);
    const tstub& s = t.stubs[1][k];
    const long double want = s.shorted ? g * 50.0L / tanTheta : 50.0L * tanTheta / g;
    EXPECT_NEAR(double(s.z0 / want), 1.0, 1e-9) << k;
    EXPECT_EQ(s.shorted != 0, k % 2 == 0) << k;
  }
}

// A line band pass is designed on its warped band: the ladders the line run builds into the
// kept arrays are not the passive run's, and after it, and after a second run (whose copies
// go into the storage the first left), every slot is as the passive run left it.
TEST_F(LineCommand, ABandPassLeavesThePassiveCircuitsAsTheyWereRunAfterRun) {
  m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf("Band Pass"));
  type(m->Order, "3");
  type(m->F1, "1000");
  type(m->F2, "500");
  m->FilImp->userClickItem(0);
  m->DrawCircuit->userClick();
  const std::vector<circuit> images = keptImages();
  const circuit& plain = images[1];  // array 0, filter 1
  ASSERT_TRUE(plain.valid);
  m->FilImp->userClickItem(1);
  morvane::ClearErrorBoxReports();
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    run();
    for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
    TCirTline* first = m->txLineWindows[0];
    ASSERT_TRUE(first != nullptr && first->lineVariants[1].valid);
    EXPECT_NE(first->lineVariants[1].stubs[1][1].value, plain.value[1]);
    expectKept(images);
  }
}

TEST_F(LineCommand, StriplineAndMicrostripHideAndUntickBalance) {
  run();
  ASSERT_FALSE(openWindows().empty());
  TCirTline* w = openWindows()[0];
  w->Balance->setChecked(true);
  m->PhysType->userClickItem(2);  // Microstrip
  run();
  for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
  ASSERT_FALSE(openWindows().empty());
  for (TCirTline* x : openWindows()) {
    EXPECT_FALSE(x->Balance->Visible()) << x->Caption();
    EXPECT_FALSE(x->Balance->Checked()) << x->Caption();
    EXPECT_EQ(x->shownIndex(), 1);
  }
}

TEST_F(LineCommand, NoLineFoundSaysSoWithTheFirstStubHint) {
  // A voltage source without resistance cannot drive a shunt first stub.
  type(m->ETRg, "0");
  m->ETvolt->setChecked(true);
  m->ETcur->setChecked(false);
  m->Tshunt->setChecked(true);
  m->Tseries->setChecked(false);
  run();
  EXPECT_TRUE(openWindows().empty());
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  const auto& box = morvane::ErrorBoxReports()[0];
  EXPECT_EQ(box.heading, "No Transmission Lines Found");
  EXPECT_EQ(box.line1, "that meet your design requirements");
  EXPECT_EQ(box.line2, "try a series first element");
}

TEST_F(LineCommand, ARealTimeRerunRefillsTheOpenLineWindowsOnce) {
  run();
  const std::vector<TCirTline*> before = openWindows();
  ASSERT_FALSE(before.empty());
  realTimeUpdates = 1;
  ClearCommandLog();
  type(m->Order, "3");
  int lineRuns = 0;
  for (const CommandRun& r : CommandLog()) lineRuns += r.command == "DrawTransClick";
  EXPECT_EQ(lineRuns, 1);
  EXPECT_EQ(openWindows(), before);
  for (TCirTline* w : openWindows()) {
    EXPECT_EQ(w->lineVariants[1].positionCount, 3) << w->Caption();
    EXPECT_EQ(w->lineVariants[1].lineFlag, 0) << w->Caption();
  }
  realTimeUpdates = 0;
}

// Line band passes and stops: the ladder is designed on a band warped for the stubs, with the upper
// edge fu' = fl tan(k fu/fa) / tan(k fl/fa), k = pi/2 (an asymmetric design through the
// mapped edges of the command, a symmetric one inside the synthesis), and checked where that
// warp puts the user's edge: the windows open, the asymmetric line's design holds fu' and
// the symmetric one the user's edges, and the main window's edges are the user's again
// after the command. (Checked at the user's edge, every such ladder failed: -6.95 dB where
// the design asks -9.03, and the command said "No Transmission Lines Found".)
TEST_F(LineCommand, LineBandPassesAreDesignedOnTheWarpedBandAndShown) {
  m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf("Band Pass"));
  type(m->Order, "3");
  type(m->F1, "1000");
  type(m->F2, "500");
  for (bool asymmetric : {false, true}) {
    SCOPED_TRACE(asymmetric ? "asymmetric" : "symmetric");
    if (m->Asymmetric->Checked() != asymmetric) m->Asymmetric->userClick();
    if (asymmetric) type(m->OrderHi, "2");
    // A first run sets the user's edges from the edits; the second is the one looked at.
    run();
    const long double fl = lowerBandEdge, fu = upperBandEdge, fa = lineAliasFrequency;
    const double centre = passBandFrequency, width = passBandWidth;
    morvane::ClearErrorBoxReports();
    run();
    for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
    ASSERT_EQ(filterOrderHi != 0, asymmetric);
    ASSERT_LT(fl, fu);
    ASSERT_GT(fa, fu);
    ASSERT_FALSE(openWindows().empty());
    TCirTline* first = m->txLineWindows[0];
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->lineVariants[1].valid);
    const param& d = first->lineVariants[1].design;
    const long double k = kPi / 2;
    const long double mapped = fl * std::tan(k * fu / fa) / std::tan(k * fl / fa);
    EXPECT_NEAR(d.upperEdge / double(asymmetric ? mapped : fu), 1.0, 1e-12) << d.upperEdge;
    EXPECT_EQ(d.lowerEdge, double(fl));
    // The realised lines have their band where the user asked: both edges of the Butterworth
    // 3.0103 dB below the centre (with the 50/50 divider, -9.0309 dB in the symmetric design).
    ASSERT_FALSE(d.hertzUnits);
    const transline& t = first->lineVariants[1];
    const auto db = [&](long double w) { return 20 * log10l(Abs(LineCircuitResponseAt(t, t, t, w))); };
    EXPECT_NEAR(double(db(fl) - db(fu)), 0.0, 1e-3);
    EXPECT_NEAR(double(db(sqrtl(fl * fu)) - db(fu)), 3.0103, asymmetric ? 1e-2 : 1e-4);
    if (!asymmetric) {
      EXPECT_NEAR(double(db(fu)), -9.0309, 1e-4);
    }
    // The user's edges are back in the main window.
    EXPECT_EQ(upperBandEdge, double(fu));
    EXPECT_EQ(lowerBandEdge, double(fl));
    EXPECT_EQ(passBandFrequency, centre);
    EXPECT_EQ(passBandWidth, width);
    EXPECT_EQ(lineEdgesMapped, 0);
  }
  // A band stop likewise: its edges 3.0103 dB below the pass level of the divider.
  if (m->Asymmetric->Checked()) m->Asymmetric->userClick();
  m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf("Band Stop"));
  run();
  morvane::ClearErrorBoxReports();
  run();
  for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << "band stop: " << r.heading << ": " << r.line1;
  ASSERT_NE(m->txLineWindows[0], nullptr);
  const transline& t = m->txLineWindows[0]->lineVariants[1];
  ASSERT_TRUE(t.valid);
  for (long double f : {static_cast<long double>(lowerBandEdge), static_cast<long double>(upperBandEdge)})
    EXPECT_NEAR(double(20 * log10l(Abs(LineCircuitResponseAt(t, t, t, f)))), -9.0309, 1e-4) << f;
}

// A re-run refills every open line window and paints it once, with its new line: not once
// for each of the refill's steps (the view options, the fit, the annotations, the layout).
TEST_F(LineCommand, ARerunPaintsEachOpenLineWindowOnceWhenFilled) {
  run();
  const std::vector<TCirTline*> open = openWindows();
  ASSERT_FALSE(open.empty());
  std::vector<int> paints(open.size()), positions(open.size(), -1);
  for (std::size_t i = 0; i < open.size(); ++i) {
    TCirTline* w = open[i];
    const TNotifyEvent paint = w->OnPaint;
    w->OnPaint = [&paints, &positions, i, w, paint](TObject* sender) {
      ++paints[i];
      positions[i] = w->lineVariants[1].positionCount;
      if (paint) paint(sender);
    };
  }
  type(m->Order, "3");
  run();
  for (std::size_t i = 0; i < open.size(); ++i) {
    EXPECT_EQ(paints[i], 1) << open[i]->Caption();
    EXPECT_EQ(positions[i], 3) << open[i]->Caption();
  }
}

TEST(LineBandEdges, MappingAgainstMpmath) {
  // tests/mainwindow/gen_line_band_edges.py: mpmath at 30 digits.
  std::ifstream in(MORVANE_TEST_DATA "/line_band_edges.txt");
  ASSERT_TRUE(in.good());
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    long double fl, fu, fa, upper, width, centre;
    s >> fl >> fu >> fa >> upper >> width >> centre;
    const MappedBandEdges e = MapLineBandEdges(fl, fu, fa);
    EXPECT_NEAR(double(e.upper / upper), 1.0, 1e-15) << line;
    EXPECT_NEAR(double(e.bandWidth / width), 1.0, 1e-14) << line;
    EXPECT_NEAR(double(e.centre / centre), 1.0, 1e-15) << line;
    ++rows;
  }
  EXPECT_GT(rows, 3);
}

}  // namespace
