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

#include "active/responseat.h"
#include "active/transferpolys.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "app/startup.h"
#include "circuitwindows/activewindow.h"
#include "circuitwindows/circuitframe.h"
#include "circuitresponse/activeresponse.h"
#include "graphs/freqgraf.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/activecircuits.h"
#include "synthesis/discrete.h"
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

// The command's reader takes what the build reads of the window with the rest of its
// options, as the window shows it then: whether the class choice is shown, for the Leap Frog
// prototype, and the controls the discrete build reads. A field the reader leaves at its
// start state fails the hidden choice and the typed tap count.
TEST_F(ActiveCircuits, TheBuildOptionsCarryTheControlsTheBuildReads) {
  for (const bool shown : {true, false}) {
    // The edit first: its change shows the class choice again.
    m->FIRtaps->setText(shown ? "300" : "41");
    m->HiLoPass->setVisible(shown);
    const ActiveBuildOptions o = ReadActiveBuildOptions(*m);
    const DesignControlState now = CurrentDesignControls();
    ASSERT_EQ(now.classChoiceShown, shown);
    EXPECT_EQ(o.ladderControls.classChoiceShown, shown);
    EXPECT_EQ(o.designControls.classChoiceShown, shown);
    EXPECT_EQ(o.designControls.firTapsText, now.firTapsText);
    EXPECT_EQ(o.designControls.clockRateText, now.clockRateText);
    EXPECT_EQ(o.designControls.customDefinitionItem, now.customDefinitionItem);
    EXPECT_EQ(o.designControls.sincDroop, now.sincDroop);
  }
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
    std::optional<std::string> line2 = std::nullopt;
  };
  const Row rows[] = {
      {"no implementation", "--------------", nullptr, "", "Error!", "Select an Active Implementation."},
      {"R Constant 0", "Thomas 1", &TMain::Arcon, "0", "Default Resistive Constant", "Cannot Zero."},
      {"R Constant empty", "Thomas 1", &TMain::Arcon, "", "ERROR!", "Not a Number:", "R Constant \"\""},
      {"R Constant negative", "Thomas 1", &TMain::Arcon, "-10K", "ERROR!", "R Constant Cannot be Less Than 0."},
      {"Gain 0", "Akerberg", &TMain::Again, "0", "Default Gain", "Cannot be Zero."},
      {"Gain unparsable", "Akerberg", &TMain::Again, "x", "ERROR!", "Not a Number:", "Gain \"x\""},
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
    EXPECT_EQ(reports[0].line2, row.line2);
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
  morvane::ClearErrorBoxReports();
  m->DrawActive->userClick();
  EXPECT_NE(window(0), nullptr);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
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
      // a fourth-order section, which the negative stage does not realise
      {"Neg SAB", 3, "4", false, true, "Uncheck \"Absorb 2nd Orders\" and Try Again"},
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

// The abscissa of point i of a frequency or time record.
double PointX(const data& r, int i) {
  return r.logX ? std::exp(r.lnXStart + i * (r.lnXStop - r.lnXStart) / r.pointCount)
                : r.xStart + i * (r.xStop - r.xStart) / r.pointCount;
}

// |H(jw)| in dB of an n-th order Butterworth low pass at 1 rad/s.
double ButterworthDb(double w, int n) { return -10.0 * std::log10(1.0 + std::pow(w, 2.0 * n)); }

// Curve 0 of a frequency record against the Butterworth magnitude of order n, point by point.
void ExpectButterworthCurve(const data& r, int n) {
  ASSERT_TRUE(r.valid);
  ASSERT_GT(r.pointCount, 10);
  for (int i = 0; i <= r.pointCount; i += 7) EXPECT_NEAR(r.curve[0][i], ButterworthDb(PointX(r, i), n), 1e-6) << i;
}

// Curve 0 of a frequency record against the circuit's own transfer value at every point.
void ExpectCircuitCurve(const data& r, const Actcir& c) {
  ASSERT_TRUE(r.valid);
  for (int i = 0; i <= r.pointCount; i += 5) {
    const complexl h = ActiveResponseAt(c, PointX(r, i), false);
    EXPECT_NEAR(r.curve[0][i], 10.0 * std::log10(double(h.re * h.re + h.im * h.im)), 1e-9) << i;
  }
}

TEST_F(ActiveCircuits, TheWindowsAnalysesShowTheBuiltCircuit) {
  // The default third-order Butterworth low pass at 1 rad/s as a Thomas 1 cascade.
  select("Thomas 1");
  m->DrawActive->userClick();
  TCirAct* w = window(0);
  ASSERT_NE(w, nullptr);
  const Actcir& shown = w->shownCircuit;
  // Independent of the records: the circuit is the design at its edge and in its pass band.
  const complexl edge = ActiveResponseAt(shown, 1.0L, false);
  EXPECT_NEAR(10.0 * std::log10(double(edge.re * edge.re + edge.im * edge.im)), -3.0102999566, 1e-9);

  // Freq: a window of the circuit window's own, the shown circuit's response, no base curve
  // while the op-amps are ideal.
  morvane::ClearErrorBoxReports();
  w->Frequency->userClick();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  TFreqGraf* f = w->frequencyWindow;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Owner(), w);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->Caption(), "Thomas 1 Active Filter Frequency Response");
  ExpectButterworthCurve(f->graph, 3);
  ExpectCircuitCurve(f->graph, shown);
  EXPECT_EQ(f->graph.showBase, 0);
  EXPECT_EQ(f->baseGraph.valid, 0);

  // Time: the step response of 1 / ((s + 1)(s^2 + s + 1)),
  // 1 - e^-t - (2 / sqrt 3) e^(-t/2) sin(sqrt(3) t / 2).
  w->Time->userClick();
  TTimeGraf* t = w->timeWindow;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Owner(), w);
  EXPECT_TRUE(t->Visible());
  EXPECT_EQ(t->Caption(), "Thomas 1 Active Filter Time Response");
  ASSERT_TRUE(t->graph.valid);
  for (int i = 0; i <= t->graph.pointCount; i += 9) {
    const double x = PointX(t->graph, i);
    const double step = 1.0 - std::exp(-x) - 2.0 / std::sqrt(3.0) * std::exp(-x / 2) * std::sin(std::sqrt(3.0) * x / 2);
    EXPECT_NEAR(t->graph.curve[0][i], step, 1e-6) << "t " << x;
  }

  // Z in: the impedance record is the shown circuit's.
  w->Zin->userClick();
  TFreqGraf* z = w->zinWindow;
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->Caption(), "Thomas 1 Active Filter Input Impedance");
  ASSERT_TRUE(z->graph.valid);
  for (int i = 0; i <= z->graph.pointCount; i += 11) {
    const complexl y = ActiveResponseAt(shown, PointX(z->graph, i), true);
    EXPECT_NEAR(z->graph.curve[3][i] / std::hypot(double(y.re), double(y.im)), 1.0, 1e-9) << i;
  }

  // F(S): the circuit's own function; its denominator is (s + 1)(s^2 + s + 1).
  w->GS->userClick();
  auto* fs = dynamic_cast<TGSfunc*>(w->functionWindow);
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->Owner(), w);
  EXPECT_TRUE(fs->Visible());
  EXPECT_EQ(fs->Caption(), "Thomas 1 Active Filter Circuit Transfer Function");
  EXPECT_FALSE(fs->Proto->Visible());
  poly2l h = fs->transferFunction;
  ASSERT_EQ(h.valid, 1);
  const long double lead = h.denominator.c[h.denominator.degree];
  ASSERT_EQ(h.denominator.degree, 3);
  const double monic[] = {1, 2, 2, 1};
  for (int k = 0; k <= 3; ++k) EXPECT_NEAR(double(h.denominator.c[k] / lead), monic[k], 1e-9) << k;
  ASSERT_EQ(h.numerator.degree, 0);
  EXPECT_NEAR(double(h.numerator.c[0] / lead), 1.0, 1e-9);
  for (long double x : {0.1L, 1.0L, 3.0L}) {
    const complexl a = fs->cascadeSet.valueAt(complexl(0.0L, x));
    const complexl b = ActiveResponseAt(shown, x, false);
    EXPECT_NEAR(double(std::hypot(a.re - b.re, a.im - b.im) / std::hypot(b.re, b.im)), 0.0, 1e-9) << double(x);
  }
  // The window writes none of the design's records.
  EXPECT_EQ(GSfunc, nullptr);

  // A design change re-runs the circuit window, and the re-run refills the response windows
  // on the screen from the new circuit without taking the focus.
  realTimeUpdates = 1;  // what "allrts=1" in the configuration sets
  m->SetFocus();
  type(m->Order, "5");
  ASSERT_EQ(window(0), w);
  ASSERT_EQ(shown.count, 2);
  ExpectButterworthCurve(f->graph, 5);
  ASSERT_TRUE(fs->transferFunction.valid);
  EXPECT_EQ(fs->transferFunction.denominator.degree, 5);
  EXPECT_EQ(Screen->ActiveForm(), m);
  realTimeUpdates = 0;

  // A design change clears the records; closing the circuit window releases its analyses.
  DesignChanged();
  EXPECT_EQ(f->graph.valid, 0);
  EXPECT_EQ(t->graph.valid, 0);
  EXPECT_EQ(fs->transferFunction.valid, 0);
  // A response window the user closed is released by the next command.
  t->Close();
  m->DrawActive->userClick();
  EXPECT_EQ(w->timeWindow, nullptr);
  EXPECT_EQ(w->frequencyWindow, f);
  w->Close();
  EXPECT_EQ(w->frequencyWindow, nullptr);
  EXPECT_EQ(w->timeWindow, nullptr);
  EXPECT_EQ(w->zinWindow, nullptr);
  EXPECT_EQ(w->functionWindow, nullptr);
  DesignChanged();
}

TEST_F(ActiveCircuits, TheIdealBaseCurveFollowsEachNewBuild) {
  select("Thomas 1");
  m->DrawActive->userClick();
  TCirAct* w = window(0);
  ASSERT_NE(w, nullptr);
  const Actcir& shown = w->shownCircuit;
  // Modelled op-amps: the Freq window draws the analysis copy's ideal curve as its base.
  type(m->Ogain, "1K");
  type(m->Obw, "10");
  m->Oideal->userClick();
  ASSERT_TRUE(shown.realOpAmps);
  morvane::ClearErrorBoxReports();
  w->Frequency->userClick();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  TFreqGraf* f = w->frequencyWindow;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->graph.showBase, 1);
  EXPECT_EQ(f->graph.baseAvailable, 1);
  ExpectButterworthCurve(f->baseGraph, 3);
  ExpectCircuitCurve(f->graph, shown);
  EXPECT_GT(std::fabs(f->graph.curve[0][f->graph.pointCount] - f->baseGraph.curve[0][f->graph.pointCount]), 1e-3)
      << "the modelled op-amps show in the curve";

  // A new build replaces the analysis copy, and the base curve follows it: a fifth order.
  type(m->Order, "5");
  m->DrawActive->userClick();
  ASSERT_EQ(window(0), w);
  ASSERT_EQ(w->analysisCircuit.count, 2);
  w->Frequency->userClick();
  ExpectButterworthCurve(f->baseGraph, 5);
  ExpectCircuitCurve(f->graph, shown);

}

TEST_F(ActiveCircuits, ASwitchedCapacitorWindowShowsItsFunctionInZ) {
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
  ASSERT_TRUE(switchedCapMode);
  m->SwitchType->userClickItem(0);
  m->DrawSwitchClick->userClick();
  TCirAct* w = window(10);
  ASSERT_NE(w, nullptr);
  const Actcir& shown = w->shownCircuit;
  ASSERT_TRUE(shown.switched);
  const long double T = shown.design.samplePeriod;
  ASSERT_GT(T, 0.0L);
  // The build leaves the discrete function stale, to be built anew from the design.
  EXPECT_FALSE(discreteFunction.valid);
  BuildDiscreteTransferFunction(CurrentDesignControls());
  ASSERT_TRUE(discreteFunction.valid);

  w->Repaint();
  EXPECT_EQ(w->GS->Caption(), "F(Z)");
  w->GS->userClick();
  auto* fz = dynamic_cast<TGZfunc*>(w->functionWindow);
  ASSERT_NE(fz, nullptr);
  EXPECT_TRUE(fz->Visible());
  EXPECT_EQ(fz->Caption(), "Cascade Switched Capacitor Filter Circuit Transfer Function");
  EXPECT_FALSE(fz->Ccode->Visible());
  // On the unit circle the circuit's own function is the design's discrete function.
  for (long double x : {0.05L, 0.5L, 1.0L, 2.0L}) {
    const complexl z(std::cos(x * T), std::sin(x * T));
    const complexl a = fz->transferFunction.valueAt(z);
    const complexl b = discreteFunction.valueAt(z);
    const complexl c = ActiveResponseAt(shown, x, false);
    EXPECT_NEAR(double(std::hypot(a.re - b.re, a.im - b.im) / std::hypot(b.re, b.im)), 0.0, 1e-6) << double(x);
    EXPECT_NEAR(double(std::hypot(a.re - c.re, a.im - c.im) / std::hypot(c.re, c.im)), 0.0, 1e-9) << double(x);
  }
  EXPECT_EQ(GZfunc, nullptr);

  // Freq draws the circuit's z-domain response; Time says it is not available here.
  w->Frequency->userClick();
  ASSERT_NE(w->frequencyWindow, nullptr);
  ExpectCircuitCurve(w->frequencyWindow->graph, shown);
  morvane::ClearErrorBoxReports();
  w->Time->userClick();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "This command is not available");
  EXPECT_EQ(w->timeWindow, nullptr);

  // The parallel form's function is the sum of its sections, offered in the parallel form.
  m->SwitchType->userClickItem(1);
  m->DrawSwitchClick->userClick();
  TCirAct* p = window(11);
  ASSERT_NE(p, nullptr);
  p->GS->userClick();
  auto* pz = dynamic_cast<TGZfunc*>(p->functionWindow);
  ASSERT_NE(pz, nullptr);
  EXPECT_EQ(pz->Caption(), "Parallel Switched Capacitor Filter Circuit Transfer Function");
  EXPECT_TRUE(pz->Para->Visible());
  EXPECT_TRUE(pz->Para->Checked());
  // Against the circuit's own response, evaluated stage by stage.
  for (long double x : {0.05L, 0.5L, 1.0L, 2.0L}) {
    const complexl z(std::cos(x * T), std::sin(x * T));
    const complexl a = pz->transferFunction.valueAt(z);
    const complexl b = ActiveResponseAt(p->shownCircuit, x, false);
    EXPECT_NEAR(double(std::hypot(a.re - b.re, a.im - b.im) / std::hypot(b.re, b.im)), 0.0, 1e-9) << double(x);
  }
}

}  // namespace

namespace {

// Both switched-capacitor implementations of the default third-order Butterworth at
// 1 rad/s, switched at 10 Hz (T = 0.1 s), realise the design's discrete function times the
// panel's gain: each section of the parallel form is summed with the weight of its own
// function, the direct term with the overall constant's.
TEST_F(ActiveCircuits, SwitchedCapacitorCircuitsRealiseTheDiscreteFunctionTimesTheGain) {
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
  ASSERT_TRUE(switchedCapMode);
  type(m->Srate, "10");
  struct Row {
    int item, code;
    const char* gain;
    long double k;
  };
  const Row rows[] = {{0, 10, "1", 1.0L}, {1, 11, "1", 1.0L}, {1, 11, "0.5", 0.5L}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("code ") + std::to_string(row.code) + " gain " + row.gain);
    type(m->Sgain, row.gain);
    m->SwitchType->userClickItem(row.item);
    ASSERT_EQ(activeImplementation, row.code);
    morvane::ClearErrorBoxReports();
    m->DrawSwitchClick->userClick();
    for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << " / " << r.line1 << " / " << r.line2.value_or("");
    TCirAct* w = window(row.code);
    ASSERT_NE(w, nullptr);
    const Actcir& shown = w->shownCircuit;
    ASSERT_TRUE(shown.switched);
    const long double T = shown.design.samplePeriod;
    ASSERT_NEAR(double(T), 0.1, 1e-12);
    BuildDiscreteTransferFunction(CurrentDesignControls());
    ASSERT_TRUE(discreteFunction.valid);
    for (long double x : {0.05L, 0.5L, 1.0L, 2.0L, 5.0L, 20.0L}) {
      const complexl z(std::cos(x * T), std::sin(x * T));
      const complexl b = discreteFunction.valueAt(z) * row.k;
      const complexl c = ActiveResponseAt(shown, x, false);
      EXPECT_NEAR(double(std::hypot(c.re - b.re, c.im - b.im) / std::hypot(b.re, b.im)), 0.0, 1e-9) << double(x);
    }
  }
}

// A re-run refills the open window and paints it once, with its new circuit: not once for
// each of the refill's steps (the fit, the annotation, the digits, bringing it forward).
TEST_F(ActiveCircuits, ARerunPaintsTheOpenWindowOnceWhenFilled) {
  select("Thomas 1");
  m->DrawActive->userClick();
  Application->HandlePaints();
  TCirAct* w = window(0);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Visible());
  int r = 0;  // the first stage's first resistor
  while (r < actstage::slots && !w->shownCircuit.stage[1].hasR[r]) ++r;
  ASSERT_LT(r, actstage::slots);
  int paints = 0;
  long double paintedR = 0;
  const TNotifyEvent paint = w->OnPaint;
  w->OnPaint = [&paints, &paintedR, r, w, paint](TObject* sender) {
    ++paints;
    paintedR = w->shownCircuit.stage[1].R[r];
    if (paint) paint(sender);
  };
  const long double before = w->shownCircuit.stage[1].R[r];
  type(m->Arcon, "20K");
  m->DrawActive->userClick();
  Application->HandlePaints();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  ASSERT_EQ(window(0), w);
  EXPECT_EQ(paints, 1);
  EXPECT_NE(w->shownCircuit.stage[1].R[r], before);
  EXPECT_EQ(paintedR, w->shownCircuit.stage[1].R[r]);
}

}  // namespace
