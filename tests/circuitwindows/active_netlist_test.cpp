// The netlist panel of the active circuit window: NetList fills it with the active deck
// writer's lines for the shown circuit at the window's digits, a digits change refills it,
// and the shown circuit keeps its op-amp option.
#include <gtest/gtest.h>

#include <string>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/mainlinks.h"
#include "app/startup.h"
#include "circuitresponse/timeresponse.h"
#include "circuitwindows/activewindow.h"
#include "gui/gui.h"
#include "netlist/active.h"
#include "tests/support/netlistinputs.h"

namespace {

// Puts a newline after each memo line, the last one included, so the result can be compared whole
// with the text of a NetlistLines. An empty memo gives an empty string.
std::string MemoText(TMemo* m) {
  std::string text;
  for (int i = 0; i < m->Lines()->Count(); ++i) text.append(m->Lines()->Strings(i)).push_back('\n');
  return text;
}

// The circuit comes in by value, so setting the digits here leaves the caller's circuit alone. The
// deck is written without the window, which makes it an independent reference for what the panel
// shows.
std::string DeckOf(Actcir c, int digits) {
  c.design.digits = digits;
  NetlistLines lines;
  WriteActiveNetlist(c, lines, true, morvane::test::NetlistInputsOfDesignValues());
  return lines.text();
}

// Two Tow-Thomas stages of 1/(10 kohm x 10 nF) with modelled op-amps.
void FillThomas(Actcir& a) {
  a.clear();
  a.count = a.outputStage = 2;
  a.valid = true;
  a.realOpAmps = true;
  a.design.digits = 4;
  a.design.referenceFrequency = 10000.0;
  for (int i = 1; i <= 2; ++i) {
    actstage& s = a.stage[i];
    s.reset();
    s.type = 1;
    s.rcon = 1e4L;
    // A third of 10 kohm has no finite decimal form, so the printed value reveals the digit count:
    // 3333.33 at six digits, 3333.33333 at nine.
    for (int k : {1, 4, 6, 7, 8, 9}) s.hasR[k] = true, s.R[k] = 1e4L / 3.0L;
    for (int k : {4, 5}) s.hasC[k] = true, s.C[k] = 1e-8L;
    s.ampSet = true;
    s.gbw = 1e6L;
    s.bw = 10.0L;
  }
}

class ActiveNetlistPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    morvane::InstallErrorBoxNotices();
    morvane::ClearErrorBoxReports();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    paintingBusy = false;
    startupInProgress = 0;
    suppressControlEvents = 0;
    Application->CreateForm(graphics);
    for (auto& v : actViewStates) {
      v = act_init{};
      v.sigDigits = 4;
    }
    minFrequency = 100.0;
    maxFrequency = 1e5;
    minTime = 0.0;
    maxTime = 0.005;
    activeImplementation = 0;
    w = new TCirAct(Application);
    FillThomas(w->shownCircuit);
    w->analysisCircuit = w->shownCircuit;
    w->setCaption(ActiveWindowCaption(0));
    w->setClientWidth(1280);
    w->setClientHeight(700);
    w->Show();
  }
  void TearDown() override {
    // The plot ranges are globals that outlive the window, so the values of a fresh DesignValues
    // are put back for later tests.
    const DesignValues fresh;
    minFrequency = fresh.minFrequency;
    maxFrequency = fresh.maxFrequency;
    minTime = fresh.minTime;
    maxTime = fresh.maxTime;
    graphics = nullptr;
    ResetMainWindowLinks();
    Application->Reset();
  }
  TCirAct* w = nullptr;
};

TEST_F(ActiveNetlistPanel, NetListWritesTheShownCircuitsDeckAtTheWindowsDigits) {
  w->SigDig->setText("6");
  // Copied after the digits edit and before the click, so anything the click changes in the
  // window's circuit cannot leak into the expected deck.
  const Actcir shown = w->shownCircuit;
  w->NetList->Click();
  ASSERT_TRUE(w->NetBox->Visible());
  for (const auto& r : morvane::ErrorBoxReports())
    ADD_FAILURE() << r.heading << " / " << r.line1 << " / " << r.line2.value_or("");
  const std::string six = DeckOf(shown, 6);
  EXPECT_EQ(MemoText(w->DataNet), six);
  EXPECT_NE(six.find("R101 1 7 3333.33\n"), std::string::npos) << six;
  EXPECT_NE(six.find("OPAMP PARAMS: A=1E+06 B=10"), std::string::npos);
  EXPECT_TRUE(w->shownCircuit.realOpAmps) << "the plot ranges leave the op-amp option alone";

  // There is no click here: the edit alone has to refill the open panel. The next click on NetList
  // closes it.
  w->SigDig->setText("9");
  EXPECT_EQ(MemoText(w->DataNet), DeckOf(shown, 9));
  EXPECT_NE(MemoText(w->DataNet).find("R101 1 7 3333.33333\n"), std::string::npos);
  w->NetList->Click();
  EXPECT_FALSE(w->NetBox->Visible());
}

}  // namespace
