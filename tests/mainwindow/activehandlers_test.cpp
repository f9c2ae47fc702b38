// The active and switched-capacitor panels on the real main window: the op-amp model written
// into every stage slot of the open active windows, the ideal reset, the options' captions and
// resets, the stop band rewritten for a new transformation, and the warning of the unused
// switched-capacitor op-amp entries.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "tests/mainwindow/handler_counts.h"

namespace {

class ActivePanel : public HandlerCounts {
 public:
  // Two active windows and one switched-capacitor window; the first active window's stage 5
  // at Wo = 2 pi x 1000 rad/s.
  void openWindows() {
    for (int i : {0, 3}) {
      m->activeWindows[i] = new TCirAct(m);
      m->activeWindows[i]->Show();
    }
    m->switchedCapWindows[0] = new TCirAct(m);
    m->switchedCapWindows[0]->Show();
    m->activeWindows[0]->shownCircuit.stage[5].wo = 2000.0L * std::numbers::pi_v<long double>;
  }
  template <class F>
  void everySlot(F f) {
    for (int i : {0, 3})
      for (Actcir* c : {&m->activeWindows[i]->shownCircuit, &m->activeWindows[i]->analysisCircuit})
        for (actstage& s : c->stage) f(s);
  }
  const Actcir& switchedCap() const { return m->switchedCapWindows[0]->shownCircuit; }
};

TEST_F(ActivePanel, OpAmpEditsReachEveryStageOfBothCircuitsOfEachActiveWindow) {
  openWindows();
  quietly([&] { m->Oideal->setChecked(false); });
  m->Orout->userTextEdited("50");
  int slots = 0;
  everySlot([&](const actstage& s) {
    slots += s.rout == 50.0L && s.ampSet && s.routSet;
  });
  EXPECT_EQ(slots, 2 * 2 * 104);
  EXPECT_EQ(m->activeWindows[0]->shownCircuit.realOpAmps, true);
  EXPECT_EQ(switchedCap().stage[1].rout, 0.0L);
  EXPECT_EQ(switchedCap().stage[1].ampSet, false);

  // "Inf": ten billion times the stage's natural frequency in hertz, in both copies.
  m->Ogain->userTextEdited("Inf");
  EXPECT_NEAR(double(m->activeWindows[0]->shownCircuit.stage[5].gbw), 1e13, 1e-2);
  EXPECT_NEAR(double(m->activeWindows[0]->analysisCircuit.stage[5].gbw), 1e13, 1e-2);
  m->Ogain->userTextEdited("1M");
  everySlot([](const actstage& s) { EXPECT_EQ(s.gbw, 1e6L); });
}

TEST_F(ActivePanel, IdealOpAmpsClearTheFlagsAndKeepTheValues) {
  openWindows();
  quietly([&] {
    m->Oideal->setChecked(false);
    m->Orin->setText("1M");
    m->Ocin->setText("2p");
  });
  m->Orout->userTextEdited("75");
  m->Oideal->userClick();  // checked
  everySlot([](const actstage& s) {
    EXPECT_EQ(s.ampSet + s.routSet + s.rinSet + s.cinSet, 0);
    EXPECT_EQ(s.rout, 75.0L);
  });
  EXPECT_EQ(m->activeWindows[3]->shownCircuit.realOpAmps, false);
  m->Oideal->userClick();  // unchecked: all seven again
  everySlot([](const actstage& s) {
    EXPECT_TRUE(s.ampSet && s.routSet && s.rinSet && s.cinSet);
    EXPECT_EQ(s.rin, 1e6L);
    EXPECT_EQ(s.cin, 2e-12L);
  });
  EXPECT_EQ(m->activeWindows[0]->shownCircuit.realOpAmps, true);
  EXPECT_EQ(m->activeWindows[3]->shownCircuit.realOpAmps, true);
}

// The entries only modelled op-amps use show with the box cleared and hide with it checked,
// on both panels, at once (not at the next change elsewhere).
TEST_F(ActivePanel, IdealOpAmpsShowAndHideTheModelEntriesAtOnce) {
  struct Panel {
    const char* implementation;
    TButton* opAmpPage;
    TCheckBox* ideal;
    std::vector<TControl*> entries;
  };
  const Panel panels[] = {
      {"Active", m->OpAmpSet, m->Oideal, {m->Ogain, m->Ogaintxt, m->Orout, m->Orouttxt, m->Oclip, m->Ocliptxt}},
      {"Sw Cap", m->SwOpAmpSet, m->SWideal, {m->SWgain, m->SWgaintxt, m->SWcin, m->SWcintxt}},
  };
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.implementation);
    m->FilImp->userClickItem(m->FilImp->Items()->IndexOf(p.implementation));
    p.opAmpPage->userClick();
    ASSERT_TRUE(p.ideal->Checked());
    for (TControl* e : p.entries) EXPECT_FALSE(e->Visible()) << e->Name();
    p.ideal->userClick();
    for (TControl* e : p.entries) EXPECT_TRUE(e->Visible()) << e->Name();
    p.ideal->userClick();
    for (TControl* e : p.entries) EXPECT_FALSE(e->Visible()) << e->Name();
  }
}

TEST_F(ActivePanel, OptionsSetCaptionsAndTheHighLowApproximationResetsFirst) {
  quietly([&] { m->Tcaps->setChecked(false); });
  m->Tcaps->userClick();
  EXPECT_EQ(m->PosPart->Caption(), "Equal Caps Gain");
  m->Tcaps->userClick();
  EXPECT_EQ(m->PosPart->Caption(), "Equal Resis Gain");

  // The layout kept still, so that only the handlers' own steps act.
  HeldFlag still(suppressLayoutRefresh, 1);
  calls.clear();
  protoFunction.valid = ladderFunction.valid = 1;
  userPassBandFrequency = 3.0;
  passBandFrequency = 5.0;
  m->HiLoStages->userClick();
  EXPECT_EQ(protoFunction.valid, 1) << "without the approximation only the active results go";
  EXPECT_EQ(calls["HiLoApproxClick"], 0);
  EXPECT_EQ(calls["Active"], 1);
  quietly([&] { m->HiLoApprox->setChecked(true); });
  calls.clear();
  m->HiLoStages->userClick();
  EXPECT_EQ(calls["HiLoApproxClick"], 1);
  EXPECT_EQ(protoFunction.valid, 0);
  EXPECT_EQ(ladderFunction.valid, 1) << "the network functions are kept";
  EXPECT_EQ(passBandFrequency, 3.0);
  EXPECT_EQ(calls["TxLine"], 0);
  EXPECT_EQ(calls["SwitchedCap"], 0);
  EXPECT_EQ(calls["Active"], 3);
}

TEST_F(ActivePanel, ANewTransformationRewritesTheStopBandInItsMeaning) {
  stopBandByRatio = 1;
  stopBandRatio = 1.23456789L;
  m->SwDigital->userClickItem(1);
  EXPECT_EQ(m->F3->Text(), "1.235");
  quietly([&] {
    m->StopBand->setItemIndex(1);
    m->RadHz->setItemIndex(1);
  });
  hertzUnits = 1;
  stopBandFrequency = 2.0 * std::numbers::pi * 1500.0;
  m->SwDigital->userClickItem(2);
  EXPECT_EQ(m->F3->Text(), "1.5 K");
}

TEST_F(ActivePanel, TheUnusedSwitchedCapOpAmpEntriesWarnOncePerRun) {
  m->SWgain->userTextEdited("1M");
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  const morvane::Notice& r = morvane::ErrorBoxReports()[0];
  EXPECT_EQ(r.heading, "Warning!");
  EXPECT_EQ(r.line1, "Switched Capacitor Op Amp Values");
  EXPECT_EQ(r.line2.value_or(""), "Are Not Used by the Analysis");
  m->SWideal->userClick();
  m->SWrout->userTextEdited("5");
  EXPECT_EQ(morvane::ErrorBoxReports().size(), 1u);
  // Code setting them (the configuration) warns of nothing.
  switchedCapOpAmpWarned = 0;
  quietly([&] { m->SWclip->setText("3"); });
  EXPECT_TRUE(morvane::ErrorBoxReports().size() == 1u);
}

}  // namespace
