// What the main window connects the computations below it to when it is built, seen on the
// real window through its commands: refusals in the real error box, the hourglass of a long
// computation on the screen's cursor, the FIR design's new tap count in the taps edit of its
// mode, and the z-plane window's real-time box taken off by a design built from an edited
// s-plane plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/notice.h"
#include "graphs/freqgraf.h"
#include "graphs/splane.h"
#include "graphs/zplane.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"
#include "tests/mainwindow/command_fixture.h"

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
  }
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
}

}  // namespace
