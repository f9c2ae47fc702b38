// What the main window connects the computations below it to when it is built, seen on the
// real window through its commands: refusals in the real error box, the hourglass of a long
// computation on the screen's cursor, the FIR design's new tap count in the taps edit of its
// mode, and the z-plane window's real-time box taken off by a design built from an edited
// s-plane plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/notice.h"
#include "graphs/freqgraf.h"
#include "graphs/splane.h"
#include "graphs/timegraf.h"
#include "graphs/zplane.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"
#include "records/data.h"
#include "tests/mainwindow/command_fixture.h"
#include "tests/support/reference_table.h"

namespace {

class Installed : public CommandFixture {
 protected:
  void TearDown() override {
    Application->OnModalLoop = nullptr;
    CommandFixture::TearDown();
  }
  // The boxes shown modally from now on, as their three lines ("-" for a hidden third).
  void recordBoxes() {
    Application->OnModalLoop = [this](TForm* f) {
      auto* box = dynamic_cast<TError*>(f);
      if (box == nullptr) return;
      shown.push_back(box->Text1->Caption() + "|" + box->Text2->Caption() + "|" +
                      (box->Text3->Visible() ? box->Text3->Caption() : std::string("-")));
      box->OK->userClick();
    };
  }
  std::vector<std::string> shown;
};

TEST_F(Installed, ARefusalOfTheValidationShowsTheErrorBox) {
  m->FreqIClick(m);  // the first build after start-up, which builds twice, is done
  ASSERT_TRUE(IsOpen(m->continuousFreqWindow));
  recordBoxes();
  type(m->Order, "25");
  morvane::ClearErrorBoxReports();
  m->FreqIClick(m);
  EXPECT_EQ(shown, std::vector<std::string>{
                       "ERROR!|Maximum Allowable Order for Analog and IIR Filters is 20|-"});
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_FALSE(IsOpen(m->continuousFreqWindow)) << "a refused design opens no window";
}

TEST_F(Installed, TheStopBandSearchShowsTheHourglassOnTheScreen) {
  m->FilType->userClickItem(4);   // Chebyshev II
  m->StopBand->userClickItem(2);  // "Atten (dB)"
  type(m->F3, "40");
  ASSERT_TRUE(stopBandByAtten);
  Screen->clearCursorLog();
  m->FreqIClick(m);
  ASSERT_TRUE(IsOpen(m->continuousFreqWindow));
  const auto& log = Screen->CursorLog();
  EXPECT_NE(std::find(log.begin(), log.end(), crHourGlass), log.end());
  EXPECT_EQ(Screen->Cursor(), crDefault) << "taken down when the search ends";
}

// An equiripple design needs an odd tap count: an even count typed is designed one tap
// shorter, and the edit of the mode says so.
TEST_F(Installed, AnEquirippleDesignWritesItsTapCountBack) {
  const struct {
    int implementation;
    TEdit* taps;
    const char* typed;
    const char* written;
  } cases[] = {{4, m->Ntaps, "100", "99"}, {3, m->Nataps, "20", "19"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps->Name());
    m->FilImp->userClickItem(c.implementation);
    if (c.implementation == 4) {
      m->IIRFIR->userClickItem(1);
      m->FIRType->userClickItem(8);  // Remez
    } else {
      if (!m->SwFir->Checked()) m->SwFir->userClick();
      m->SwFIRType->userClickItem(8);
    }
    type(c.taps, c.typed);
    ASSERT_TRUE(firDesign);
    ASSERT_EQ(firType, 8);
    morvane::ClearErrorBoxReports();
    m->FreqIClick(m);
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << morvane::ErrorBoxReports()[0].line1;
    EXPECT_EQ(c.taps->Text(), c.written);
    // The count shown is the one designed.
    EXPECT_EQ(std::to_string(filterOrder + 1), c.written);
    EXPECT_EQ(std::to_string(firTaps.degree + 1), c.written);
  }
}

// A raised-cosine 50 % design of order 12 with its Nyquist frequency at 1 kHz, through the
// window's own controls, against the whole prototype rebuilt in mpmath from the stored
// poles and zeros (data/raisedcosine_window.txt): the frequency window's curve on a grid
// whose points fall on the checked frequencies, half level at 1 kHz; and the time window's
// impulse response sampled at a symbol period of 0.5 ms exactly (100 steps), whose samples
// at the symbol instants around its peak carry the figure computed on the same grid.
TEST_F(Installed, ARaisedCosineDesignMeetsItsNyquistFiguresInTheResultWindows) {
  const auto& ref =
      morvane::test::ReferenceTableAt(std::string(MORVANE_TEST_DATA) + "/raisedcosine_window.txt");
  ASSERT_FALSE(ref.empty());
  ASSERT_EQ(m->FilType->Items()->Strings(8), "Raised Cos");
  m->FilType->userClickItem(8);
  m->CosAlpha->userClickItem(5);  // "50"
  type(m->Order, "12");
  m->RadHz->userClickItem(1);  // Hz
  type(m->F1, "1000");
  ASSERT_EQ(filterType, 10);
  ASSERT_EQ(filterOrder, 12);
  ASSERT_NEAR(static_cast<double>(passBandFrequency), 2000.0 * M_PI, 1e-9);
  ASSERT_FALSE(m->RootRaise->Checked());

  logFrequencyAxis = 0;
  minFrequency = 0.0;
  maxFrequency = 4000.0 * M_PI;  // 0 to 2 kHz in 800 steps of 2.5 Hz
  frequencyPointCount = 800;
  InvalidateFrequencyResults();
  m->FreqIClick(m);
  ASSERT_TRUE(IsOpen(m->continuousFreqWindow));
  const data& f = m->continuousFreqWindow->graph;
  ASSERT_TRUE(f.valid);
  ASSERT_EQ(f.pointCount, 800);
  for (int k = 0; k <= 40; ++k) {
    const std::vector<long double>& row = ref.row("magnitude", std::to_string(k));
    ASSERT_EQ(row.size(), 2u) << k;
    // Point 20 k is 50 k Hz, k/20 of the Nyquist frequency.
    EXPECT_NEAR(f.curve[0][20 * k] - f.curve[0][0], static_cast<double>(row[1]), 1e-6) << k;
  }
  const std::vector<long double>& entry = ref.row("entry", "rc_50_12");
  ASSERT_EQ(entry.size(), 2u);
  EXPECT_NEAR(f.curve[0][400] - f.curve[0][0], -6.035, 1e-3);
  EXPECT_NEAR(f.curve[0][400] - f.curve[0][0], static_cast<double>(entry[0]), 1e-6);

  minTime = 0.0;
  maxTime = 0.012;  // 24 symbols of 0.5 ms, in 2400 steps of 5 us
  timePointCount = 2400;
  InvalidateTimeResults();
  m->TimeIClick(m);
  ASSERT_TRUE(IsOpen(m->continuousTimeWindow));
  const data& t = m->continuousTimeWindow->graph;
  ASSERT_TRUE(t.valid);
  const std::vector<long double>& grid = ref.row("sampled", "grid");
  ASSERT_EQ(grid.size(), 4u);
  const int perSymbol = static_cast<int>(grid[0]), last = static_cast<int>(grid[1]);
  ASSERT_EQ(t.pointCount, last);
  const double* impulse = t.curve[2];
  int peak = 0;
  for (int j = 1; j <= last; ++j)
    if (impulse[j] > impulse[peak]) peak = j;
  EXPECT_EQ(peak, static_cast<int>(grid[2]));
  double sum = 0.0;
  for (int k = -12; k <= 12; ++k) {
    const int j = peak + k * perSymbol;
    if (k != 0 && j >= 0 && j <= last) sum += impulse[j] * impulse[j];
  }
  const double figure = sum / (impulse[peak] * impulse[peak]);
  EXPECT_NEAR(figure, static_cast<double>(grid[3]), 1e-7 * static_cast<double>(grid[3]));
  // The figure at the exact peak and symbol instants, which the grid comes within 1e-4 of.
  EXPECT_NEAR(figure, static_cast<double>(entry[1]), 1e-4);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

// A pole dragged in the s-plane window, the design built from the plot: the z-plane window's
// real-time box is taken off, so that its own edits do not fight the s-plane's.
TEST_F(Installed, ADesignFromTheEditedSPlaneTakesTheZPlaneOffRealTime) {
  m->FilImp->userClickItem(4);  // Digital: the z-plane window
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GZplane));
  m->FilImp->userClickItem(0);  // Passive: the s-plane window
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GSplane));
  ASSERT_FALSE(GSplane->Proto->Checked());
  GZplane->RTU->setChecked(true);
  // The drag as the window's edit step leaves it: the plot carries the moved pole and its
  // edit marks, every result built from the design is stale.
  sPlaneGraph.rootReal[0][1] -= 0.25L;
  {
    HeldFlag keepBand(skipFrequencyReapply, 1);
    DesignChanged();
  }
  sPlaneGraph.valid = 1;
  sPlaneGraph.polesEdited = sPlaneGraph.zerosEdited = 1;
  m->FreqIClick(m);
  EXPECT_FALSE(GZplane->RTU->Checked());
  // The box's click changed the design before the function was built from the plot: the
  // function and the curve drawn from it stand.
  EXPECT_TRUE(workingFunction.valid);
  ASSERT_TRUE(IsOpen(m->continuousFreqWindow));
  EXPECT_TRUE(m->continuousFreqWindow->graph.valid);
}

}  // namespace
