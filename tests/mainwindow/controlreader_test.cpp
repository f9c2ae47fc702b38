// The computations read the main window through one reader: what the window shows must be
// what they read, and nothing may be read through a window that is gone.
#include <gtest/gtest.h>

#include <string>

#include "app/designparam.h"
#include "app/mainlinks.h"
#include "app/designvalues.h"
#include "mainwindow/main.h"
#include "tests/mainwindow/window_fixture.h"

namespace {

class ControlReader : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Controls set from code here must not run their handlers.
    suppressControlEvents = 1;
  }
  void TearDown() override {
    suppressControlEvents = 0;
    MainWindowFixture::TearDown();
    ResetDesignValues();
  }
};

TEST_F(ControlReader, ReadsWhatTheWindowShows) {
  TMain* m = Main;
  m->FilType->setItemIndex(7);  // "Elliptic"
  m->ZigZag->setChecked(true);
  m->EvenPass->setChecked(false);
  m->OrderHi->setText("3");
  m->F2->setText("2 k");
  m->FIRtaps->setText("-5");
  m->Ndel->setText("2.8");
  m->PhysType->setItemIndex(2);
  m->DipType->setItemIndex(1);
  m->MagGrid->setRowCount(3);
  m->MagGrid->setCells(0, 1, "1 k");
  m->MagGrid->setCells(1, 1, "-3");
  m->MagGrid->setCells(0, 2, "2 k");
  m->MagGrid->setCells(1, 2, "-40");
  // Last, since a choice above may run the layout refresh, which decides what is shown.
  m->ZigZag->setVisible(true);
  m->EvenPass->setVisible(true);
  m->OrderHi->setVisible(true);
  m->Ndel->setVisible(false);
  m->DipType->setVisible(true);

  const DesignControlState s = CurrentDesignControls();
  EXPECT_EQ(s.filterTypeText, m->FilType->Items()->Strings(7));
  EXPECT_TRUE(s.zigZag.on());
  EXPECT_FALSE(s.evenPass.checked);
  EXPECT_TRUE(s.evenPass.shown);
  EXPECT_TRUE(s.orderHiShown);
  EXPECT_EQ(s.orderHiText, "3");
  EXPECT_EQ(s.secondFrequencyText, "2 k");
  EXPECT_EQ(s.firTapsText, "-5");
  EXPECT_EQ(s.ripplePeriodText, "2.8");
  EXPECT_FALSE(s.ripplePeriodShown);
  EXPECT_EQ(s.physTypeItem, 2);
  EXPECT_EQ(s.dipTypeItem, 1);
  EXPECT_TRUE(s.dipTypeShown);
  ASSERT_EQ(s.magnitudeRows.size(), 2u);
  EXPECT_EQ(s.magnitudeRows[1][0], "2 k");
  EXPECT_EQ(s.magnitudeRows[1][1], "-40");
}

// The window's keeps go with it: its builds get its raised-cosine results, later ones none.
TEST_F(ControlReader, AClosedWindowLeavesTheStartStates) {
  Main->OrderHi->setText("7");
  EXPECT_EQ(CurrentDesignControls().orderHiText, "7");
  ASSERT_NE(Main->raisedCosineResults, nullptr);
  EXPECT_EQ(CurrentDesignControls().raisedCosineResults, Main->raisedCosineResults.get());
  delete Main;
  Main = nullptr;
  const DesignControlState start;
  EXPECT_EQ(CurrentDesignControls().orderHiText, start.orderHiText);
  EXPECT_EQ(CurrentDesignControls().filterTypeText, start.filterTypeText);
  EXPECT_EQ(CurrentDesignControls().raisedCosineResults, nullptr);
}

// The result windows reach the main window's memos and re-runs only while it exists.
TEST_F(ControlReader, TheWindowLinksLiveAsLongAsTheWindow) {
  EXPECT_EQ(CustomNumeratorMemo(), Main->CusNum);
  EXPECT_EQ(CustomDenominatorMemo(), Main->CusDen);
  delete Main;
  Main = nullptr;
  EXPECT_EQ(CustomNumeratorMemo(), nullptr);
  EXPECT_EQ(CustomDenominatorMemo(), nullptr);
  RefreshOpenWindowsFromWindow(false);  // nothing to reach: does nothing
  RefreshMainFormFromWindow();
}

}  // namespace
