// The digital-design, FIR-entry, custom-design and magnitude-fit handlers on the real main
// window in digital mode: what each user action sets off with real-time updates on and off,
// the matched-filter sample rate, the entries the FIR types rewrite, and the snapshots the
// sin(x)/x correction writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "gui/clipbrd.h"
#include "mainwindow/main.h"
#include "tests/mainwindow/handler_table.h"

namespace {

class DigitalHandlers : public HandlerTableCounts {
 protected:
  void SetUp() override {
    HandlerTableCounts::SetUp();
    if (HasFatalFailure()) return;
    m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Digital"));
    ASSERT_TRUE(digitalMode);
    forget();
  }
  // FIR or IIR as the user leaves it, settled by the layout refresh.
  void setFir(bool fir, int type = 0) {
    choose(m->FIRType, type);
    choose(m->IIRFIR, fir ? 1 : 0);
    m->RefreshMainForm();
  }
};

TEST_F(DigitalHandlers, EachEntryChangesWhatItsRowSays) {
  auto typed = [this](TEdit* e, const char* t) { return [this, e, t] { type(e, t); }; };
  auto click = [this](TCheckBox* b) { return [this, b] { toggle(b); }; };
  auto item = [this](TRadioGroup* g, int from, int to) {
    return HandlerCase{"", [this, g, from] { choose(g, from); }, [g, to] { g->userClickItem(to); },
                       0, nullptr, 0, 0, nullptr};
  };
  auto row = [](HandlerCase c, const char* what, int changes, const char* families, int open,
                int digital) {
    c.what = what;
    c.designChanges = changes;
    c.families = families;
    c.openReruns = open;
    c.digitalReruns = digital;
    return c;
  };
  const char* const discrete = "Digital:2 SwitchedCap:1";
  std::vector<HandlerCase> cases = {
      // The transformation rewrites the stop band, whose handler changes the design.
      row(item(m->Digital, 0, 1), "Digital", 1, nullptr, 0, 1),
      {"IIRFIR to FIR", [this] { setFir(false); }, [this] { m->IIRFIR->userClickItem(1); }, 0,
       "Digital:1", 0, 1, [] { return firDesign == 1; }},
      {"FIRType", [this] { setFir(true, 0); }, [this] { m->FIRType->userClickItem(3); }, 0,
       "Digital:1", 0, 1, [] { return firType == 3; }},
      {"F4", nullptr, typed(m->F4, "2"), 0, discrete, 0, 0, [] { return kaiserParameter == 2.0; }},
      {"RipRat -15", nullptr, typed(m->RipRat, "-15"), 0, discrete, 1, 0,
       [] { return rippleRatio == 15.0; }},
      {"RipRat 0", nullptr, typed(m->RipRat, "0"), 0, discrete, 0, 0, nullptr},
      // A plain decimal: no suffix scaling.
      {"AlpCos 0.5K", nullptr, typed(m->AlpCos, "0.5K"), 0, discrete, 1, 0,
       [] { return rolloffAlpha == 0.5; }},
      {"Ntaps", nullptr, typed(m->Ntaps, "21"), 1, nullptr, 1, 0, nullptr},
      {"FIRtaps", nullptr, typed(m->FIRtaps, "100"), 0, "Digital:1", 0, 1, nullptr},
      row(item(m->FIRopt, 0, 1), "FIRopt", 0, "Digital:1", 0, 1),
      {"Frequency", nullptr, typed(m->Frequency, "20"), 0, "Digital:1", 0, 1,
       [] { return std::fabs(samplePeriod - 0.05) < 1e-15; }},
      {"Alias", nullptr, click(m->Alias), 0, "Digital:1", 0, 0, nullptr},
      {"Invarmod", nullptr, click(m->Invarmod), 0, "Digital:1", 1, 0, nullptr},
      {"SyncDroop", nullptr, click(m->SyncDroop), 0, "Digital:1", 0, 1, nullptr},
      row(item(m->Syncor, 0, 2), "Syncor", 0, "Digital:1", 0, 1),
      {"CusNum", nullptr, [this] { m->CusNum->userTextEdited(m->CusNum->Text() + "1"); }, 1,
       nullptr, 0, 0, nullptr},
      {"CusDen", nullptr, [this] { m->CusDen->userTextEdited(m->CusDen->Text() + "1"); }, 1,
       nullptr, 0, 0, nullptr},
      row(item(m->CusDef, 0, 1), "CusDef", 1, nullptr, 1, 0),
      row(item(m->CusType, 0, 2), "CusType", 1, nullptr, 1, 0),
      row(item(m->Custom, 0, 1), "Custom", 1, nullptr, 1, 0),
      // A click in the grid counts as a change, edited or not.
      {"MagGrid", nullptr, [this] { m->MagGrid->userSelectCell(1, 2); }, 1, nullptr, 1, 0, nullptr},
      {"MagOrder", nullptr, typed(m->MagOrder, "4"), 1, nullptr, 1, 0, nullptr},
      {"MaxQ", nullptr, typed(m->MaxQ, "3"), 1, nullptr, 1, 0, nullptr},
      {"MinQ", nullptr, typed(m->MinQ, "0.3"), 1, nullptr, 1, 0, nullptr},
      {"MagZ", nullptr, typed(m->MagZ, "2"), 1, nullptr, 1, 0, nullptr},
      {"Zeromin", nullptr, typed(m->Zeromin, "2"), 1, nullptr, 1, 0, nullptr},
      {"Zeromax", nullptr, typed(m->Zeromax, "20"), 1, nullptr, 1, 0, nullptr},
      {"MagTrZ", nullptr, click(m->MagTrZ), 1, nullptr, 1, 0, nullptr},
  };
  WalkHandlerCases(*this, cases);
}

// A matched filter samples at the order times the pass-band frequency: F1 as a rise time of
// 1 s and 20 as the order give 20 Hz. Leaving the type gives the earlier rate back.
TEST_F(DigitalHandlers, MatchedFilterFollowsTheOrderAndGivesTheRateBack) {
  m->RadHz->userClickItem(1);
  type(m->F1, "1");  // 1 Hz: a rise time of 1 s once the type takes a time
  type(m->Frequency, "10");
  setFir(true, 0);
  type(m->Ntaps, "21");
  ASSERT_EQ(filterOrder, 20);
  ASSERT_NEAR(samplePeriod, 0.1, 1e-15);

  m->FIRType->userClickItem(13);  // "Matched Filter"
  EXPECT_EQ(firType, 13);
  EXPECT_EQ(m->F1->Text(), "1");
  EXPECT_NEAR(samplePeriod, 0.05, 1e-15);
  EXPECT_EQ(m->Frequency->Text(), "20");

  m->FIRType->userClickItem(3);  // "Hamming "
  EXPECT_NEAR(samplePeriod, 0.1, 1e-15);
  EXPECT_EQ(m->Frequency->Text(), "10");
}

// Switching to FIR shows the entry the window type uses, written so that it is stored as
// shown.
TEST_F(DigitalHandlers, FirTypesRewriteTheirEntries) {
  type(m->F4, "2.5");
  stopBandAtten = 45.0;
  stopBandRatio = 1.234567L;
  const struct {
    int type;
    TEdit* edit;
    const char* shown;
  } cases[] = {{6, m->F4, "2.5"}, {7, m->F3, "45"}, {8, m->F3, "1.235"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    setFir(false, c.type);
    Unbound(c.edit->OnChange, [&] { c.edit->setText("99"); });
    m->IIRFIR->userClickItem(1);
    EXPECT_EQ(c.edit->Text(), c.shown);
  }
  EXPECT_EQ(kaiserParameter, 2.5);
  EXPECT_EQ(stopBandRatio, 1.235L);
}

TEST_F(DigitalHandlers, SinxCorrectionWritesTheThreeSnapshotsAtOnce) {
  param* snapshots[] = {&discreteFunction.design, &zfuncFunction.design,
                        &zfuncStandard.factored.design};
  for (param* p : snapshots) p->sincCorrection = false;
  ASSERT_FALSE(m->SyncDroop->Checked());
  toggle(m->SyncDroop);
  for (param* p : snapshots) EXPECT_TRUE(p->sincCorrection);
  m->Syncor->userClickItem(2);
  for (param* p : snapshots) EXPECT_EQ(p->sincCorrectionOrder, 3);
}

// The Paste button only pastes; the memo's own handler marks the design changed.
TEST_F(DigitalHandlers, PasteIntoTheNumeratorChangesTheDesign) {
  Clipboard()->setAsText("1 2 3");
  forget();
  m->PasteNum->userClick();
  EXPECT_EQ(m->CusNum->Text(), "1 2 3");
  EXPECT_EQ(count("CusNumChange"), 1);
  EXPECT_EQ(count("DesignChanged"), 1);
  m->ClearNum->userClick();
  EXPECT_EQ(m->CusNum->Text(), "");
  EXPECT_EQ(count("DesignChanged"), 2);
}

}  // namespace
