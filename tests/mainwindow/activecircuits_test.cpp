// The active "Circuits" command on the real main window: the window of the selected
// implementation opened with a circuit of the design, every refusal shown with its box and
// nothing opened, and the run's flags as they were after a failed build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "app/startup.h"
#include "circuitwindows/activewindow.h"
#include "circuitwindows/circuitframe.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

class ActiveCircuits : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Active"));
    ASSERT_TRUE(activeMode);
  }
  void select(const std::string& item) {
    const int i = m->ActType->Items()->IndexOf(item);
    ASSERT_GE(i, 0) << item;
    m->ActType->userClickItem(i);
  }
  void setChecked(TCheckBox* box, bool on) {
    if (box->Checked() != on) box->userClick();
  }
  TCirAct* window(int code) { return *ActiveWindowHolder(*m, code); }
  int openCircuitWindows() {
    int n = 0;
    for (TCirAct* w : m->activeWindows) n += w != nullptr;
    for (TCirAct* w : m->switchedCapWindows) n += w != nullptr;
    return n;
  }
};

// The pole Qs of an n-th order Butterworth low pass, 1 / (2 sin((2k - 1) pi / 2n)), in
// ascending order; every pole lies on the circle of the cut-off frequency.
std::vector<double> ButterworthQs(int n) {
  std::vector<double> q;
  for (int k = 1; k <= n / 2; ++k) q.push_back(1.0 / (2.0 * std::sin((2 * k - 1) * std::numbers::pi / (2.0 * n))));
  std::sort(q.begin(), q.end());
  return q;
}

TEST_F(ActiveCircuits, EachBuiltImplementationOpensItsWindowWithTheDesignsStages) {
  // A fifth-order Butterworth low pass at 1 rad/s, its real pole absorbed into a biquad.
  type(m->Order, "5");
  ASSERT_EQ(filterType, 2);
  ASSERT_EQ(filterOrder, 5);
  const std::vector<double> qs = ButterworthQs(5);
  struct Row {
    const char* item;
    int code;
    const char* caption;
  };
  const Row rows[] = {
      {"Thomas 1", 0, "Thomas 1 Active Filter"},
      {"Thomas 2", 1, "Thomas 2 Active Filter"},
      {"Akerberg", 6, "Akerberg-Mossberg Active Filter"},
      {"GIC", 5, "GIC Biquad Active Filter"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    morvane::ClearErrorBoxReports();
    select(row.item);
    ASSERT_EQ(activeImplementation, row.code);
    m->DrawActive->userClick();
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
    TCirAct* w = window(row.code);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Caption(), row.caption);
    EXPECT_EQ(w->kind, row.code);
    const Actcir& c = w->shownCircuit;
    ASSERT_EQ(c.count, 2);
    std::vector<double> got;
    for (int k = 1; k <= c.count; ++k) {
      EXPECT_NEAR(double(c.stage[k].wo), 1.0, 1e-12) << k;
      got.push_back(double(c.stage[k].Q));
    }
    std::sort(got.begin(), got.end());
    for (size_t i = 0; i < qs.size(); ++i) EXPECT_NEAR(got[i], qs[i], 1e-12) << i;

    // The analysis copy is the built circuit, for ideal op-amps.
    const Actcir& a = w->analysisCircuit;
    EXPECT_FALSE(a.realOpAmps);
    ASSERT_EQ(a.count, c.count);
    for (int k = 0; k <= c.count + 1; ++k)
      for (int i = 0; i < actstage::slots; ++i) {
        EXPECT_EQ(a.stage[k].hasR[i], c.stage[k].hasR[i]);
        EXPECT_EQ(a.stage[k].R[i], c.stage[k].R[i]);
        EXPECT_EQ(a.stage[k].C[i], c.stage[k].C[i]);
      }
  }
  EXPECT_EQ(openCircuitWindows(), 4);
}

TEST_F(ActiveCircuits, ASecondRunReusesTheWindowAndScalesItsImpedances) {
  // Scaling every impedance by two leaves the transfer function alone: a circuit built for
  // twice the R Constant has every resistor doubled and every capacitor halved.
  select("Thomas 1");
  m->DrawActive->userClick();
  TCirAct* first = window(0);
  ASSERT_NE(first, nullptr);
  const TPoint where = at(first);
  const Actcir before = first->shownCircuit;
  type(m->Arcon, "20K");
  m->DrawActive->userClick();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  ASSERT_EQ(window(0), first);
  EXPECT_EQ(at(first).x, where.x);
  EXPECT_EQ(at(first).y, where.y);
  const Actcir& after = first->shownCircuit;
  ASSERT_EQ(after.count, before.count);
  int elements = 0;
  for (int k = 1; k <= before.count; ++k)
    for (int i = 0; i < actstage::slots; ++i) {
      ASSERT_EQ(after.stage[k].hasR[i], before.stage[k].hasR[i]);
      ASSERT_EQ(after.stage[k].hasC[i], before.stage[k].hasC[i]);
      if (before.stage[k].hasR[i]) {
        EXPECT_NEAR(double(after.stage[k].R[i] / before.stage[k].R[i]), 2.0, 1e-12) << k << " R" << i;
        ++elements;
      }
      if (before.stage[k].hasC[i]) {
        EXPECT_NEAR(double(after.stage[k].C[i] / before.stage[k].C[i]), 0.5, 1e-12) << k << " C" << i;
        ++elements;
      }
    }
  EXPECT_GE(elements, 8);
}

TEST_F(ActiveCircuits, RefusalsShowTheirBoxAndOpenNothing) {
  struct Row {
    const char* label;
    const char* item;
    TEdit* TMain::*edit;
    const char* text;
    const char* heading;
    const char* line1;
  };
  const char* unable = "Unable to Synthesis Desired Filter";
  const Row rows[] = {
      {"no implementation", "--------------", nullptr, "", "Error!", "Select an Active Implementation."},
      {"R Constant 0", "Thomas 1", &TMain::Arcon, "0", "ERROR!", unable},
      {"R Constant empty", "Thomas 1", &TMain::Arcon, "", "ERROR!", unable},
      {"R Constant negative", "Thomas 1", &TMain::Arcon, "-10K", "ERROR!", unable},
      {"Gain 0", "Akerberg", &TMain::Again, "0", "ERROR!", unable},
      {"Gain unparsable", "Akerberg", &TMain::Again, "x", "ERROR!", unable},
      {"Gain negative", "Akerberg", &TMain::Again, "-2", "ERROR!", unable},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    select(row.item);
    quietly([&] {
      m->Arcon->setText("10K");
      m->Again->setText("1");
      if (row.edit != nullptr) (m->*row.edit)->setText(row.text);
    });
    realTimeUpdates = 1;
    morvane::ClearErrorBoxReports();
    m->DrawActive->userClick();
    const auto& reports = morvane::ErrorBoxReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].heading, row.heading);
    EXPECT_EQ(reports[0].line1, row.line1);
    EXPECT_FALSE(reports[0].line2.has_value());
    EXPECT_EQ(openCircuitWindows(), 0);
    EXPECT_EQ(realTimeUpdates, 1);
  }

  // A delay design optimised for its time response has no GIC realisation. The layout
  // keeps "Optimize for Time Response" hidden; the test shows and checks it by hand.
  quietly([&] { m->Again->setText("1"); });
  m->FilType->userClickItem(m->FilType->Items()->IndexOf("Delay"));
  ASSERT_EQ(filterType, 9);
  select("GIC");
  quietly([&] {
    m->DelTime->setVisible(true);
    m->DelTime->setChecked(true);
  });
  workingFunction.valid = 0;
  morvane::ClearErrorBoxReports();
  m->DrawActive->userClick();
  const auto& reports = morvane::ErrorBoxReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].heading, "ERROR!");
  EXPECT_EQ(reports[0].line1, "GIC Active Filters will Not Implement");
  EXPECT_EQ(reports[0].line2, "Delay Filters Optimized for Time Response");
  EXPECT_EQ(openCircuitWindows(), 0);
  EXPECT_EQ(realTimeUpdates, 1);
  // The same design as a Thomas 1 cascade builds.
  select("Thomas 1");
  m->DrawActive->userClick();
  EXPECT_NE(window(0), nullptr);
}

TEST_F(ActiveCircuits, SwitchedCapacitorImplementationsOpenTheirWindows) {
  // The default third-order Butterworth at 1 rad/s: one pole pair of Q 1.
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
  ASSERT_TRUE(switchedCapMode);
  struct Row {
    int item, code;
    const char* caption;
  };
  const Row rows[] = {{0, 10, "Cascade Switched Capacitor Filter"}, {1, 11, "Parallel Switched Capacitor Filter"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    m->SwitchType->userClickItem(row.item);
    ASSERT_EQ(activeImplementation, row.code);
    morvane::ClearErrorBoxReports();
    m->DrawSwitchClick->userClick();
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
    TCirAct* w = window(row.code);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Caption(), row.caption);
    EXPECT_TRUE(w->shownCircuit.switched);
    EXPECT_TRUE(w->analysisCircuit.switched);
    EXPECT_FALSE(w->analysisCircuit.realOpAmps);
    EXPECT_GE(w->shownCircuit.count, 1);
    bool pair = false;
    for (int k = 1; k <= w->shownCircuit.count; ++k) pair = pair || std::fabs(double(w->shownCircuit.stage[k].Q) - 1.0) < 1e-9;
    EXPECT_TRUE(pair);
  }
  EXPECT_EQ(openCircuitWindows(), 2);
}

TEST_F(ActiveCircuits, AFailedBuildDestroysTheWindowNamesTheCauseAndRestoresTheFlags) {
  struct Row {
    const char* item;
    int code;
    const char* order;
    bool absorbFirst, absorbSecond;
    std::optional<std::string> hint;
  };
  const Row rows[] = {
      {"Neg SAB", 3, "5", true, false, "Uncheck \"Absorb 1st Orders\" and Try Again"},
      {"Pos SAB", 2, "4", false, true, "Uncheck \"Absorb 2nd Orders\" and Try Again"},
  };
  struct Flags {
    designflag realTime, focus;
    unsigned char netlist;
    bool painting;
  };
  const Flags states[] = {{1, 0, 0, false}, {0, 1, 1, true}};
  for (const Row& row : rows)
    for (const Flags& f : states) {
      SCOPED_TRACE(std::string(row.item) + (f.realTime ? " live" : " quiet"));
      type(m->Order, row.order);
      // "Absorb 1st Orders" is shown only while "Absorb 2nd Orders" is off.
      setChecked(m->Anosecond, row.absorbSecond);
      setChecked(m->Anofirst, row.absorbFirst);
      select(row.item);
      ASSERT_EQ(activeImplementation, row.code);
      // A window of the implementation already on the screen.
      TCirAct*& holder = *ActiveWindowHolder(*m, row.code);
      holder = new TCirAct(m);
      holder->Show();
      realTimeUpdates = f.realTime;
      focusResultWindows = f.focus;
      netlistRefreshRequested = f.netlist;
      paintingBusy = f.painting;
      morvane::ClearErrorBoxReports();
      m->DrawActive->userClick();
      EXPECT_EQ(holder, nullptr);
      const auto& reports = morvane::ErrorBoxReports();
      ASSERT_FALSE(reports.empty());
      EXPECT_EQ(reports.back().heading, "ERROR!");
      EXPECT_EQ(reports.back().line1, "Unable to Synthesis Desired Filter");
      EXPECT_EQ(reports.back().line2, row.hint);
      EXPECT_EQ(realTimeUpdates, f.realTime);
      EXPECT_EQ(focusResultWindows, f.focus);
      EXPECT_EQ(netlistRefreshRequested, f.netlist);
      EXPECT_EQ(paintingBusy, f.painting);
      paintingBusy = false;
    }
}

}  // namespace
