#pragma once
// The real main window with its start-up forms, the result windows 870 by 640 on a
// 1920 by 1080 screen below an 800 by 420 main window, and an empty command log: the
// state in which the result-window commands are run by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "app/startup.h"
#include "graphs/limits.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "records/data.h"
#include "mainwindow/commands.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"
#include "tests/mainwindow/window_fixture.h"

class CommandFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    m = Main;
    CreateStartForms();
    startupInProgress = 0;
    clearSingleWindows();
    ClearCommandLog();
    resultWindowWidth = 870;
    resultWindowHeight = 640;
    setScreen(1920, 1080, 0, 0, 800, 420);
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    graphics = nullptr;
    AddZeros = nullptr;
    Initialize = nullptr;
    Limits = nullptr;
    clearSingleWindows();
  }
  // A box ticked or cleared, and an item chosen, as a user's click does it (with the click's
  // handlers), only where the control is not so already.
  static void setChecked(TCheckBox* box, bool on) {
    if (box->Checked() != on) box->userClick();
  }
  static void clickItem(TRadioGroup* g, const char* item) {
    const int i = g->Items()->IndexOf(item);
    ASSERT_GE(i, 0) << item;
    if (g->ItemIndex() != i) g->userClickItem(i);
  }
  static void clearSingleWindows() {
    GSfunc = nullptr;
    GZfunc = nullptr;
    GSplane = nullptr;
    GZplane = nullptr;
    ColorPage = nullptr;
    PartsForm = nullptr;
  }

  // The screen and the main window as start-up finds them, and the cascade it derives.
  void setScreen(int sw, int sh, int left, int top, int w, int h) {
    Screen->setSize(sw, sh);
    m->setBounds(left, top, w, h);
    SetCascadeGeometry(*m);
  }
  static void setMode(designflag& mode) {
    for (designflag* f : {&digitalMode, &passiveMode, &activeMode, &switchedCapMode, &txLineMode})
      *f = 0;
    mode = 1;
  }
  static TPoint at(const TForm* w) { return {w->Left(), w->Top()}; }

  TMain* m = nullptr;
};

// The texts a window paints, in the order it paints them.
inline std::vector<std::string> RecordedWindowTexts(TForm* w) {
  w->recording()->clearRecords();
  w->Repaint();
  std::vector<std::string> out;
  for (const auto& r : w->recording()->records())
    if (r.op == TRecordingDevice::Op::Text) out.push_back(r.text);
  return out;
}

// |H(jw)| of a third-order Butterworth low pass at wc: 1/sqrt(1 + (w/wc)^6).
inline double butterDb(double w, double wc) { return -10.0 * std::log10(1.0 + std::pow(w / wc, 6.0)); }

// `current`: the record must also be marked current (a re-run of the s-plane window after
// it marks every result stale again; the curves are those of the design all the same).
inline void expectButterworth(const data& r, double wc, bool current = true) {
  if (current) {
    ASSERT_TRUE(r.valid);
  }
  ASSERT_GT(r.pointCount, 10);
  const double first = butterDb(r.xStart, wc);
  for (int i = 0; i <= r.pointCount; ++i) {
    const double w = r.logX ? std::exp(r.lnXStart + i * (r.lnXStop - r.lnXStart) / r.pointCount)
                            : r.xStart + i * (r.xStop - r.xStart) / r.pointCount;
    EXPECT_NEAR(r.curve[0][i] - r.curve[0][0], butterDb(w, wc) - first, 1e-6) << i;
  }
}
