// The result-window commands on the real main window: cascade placement and release, the
// restyling on resize, the frequency and time commands, the windows' design-change marks and
// the re-runs of open windows. The circuit, pole-zero, transfer-function and reflection
// commands are stand-ins that record their calls in the command log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/limits.h"
#include "graphs/readout.h"
#include "graphs/splane.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "graphs/zplane.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/commands.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/main.h"
#include "response/discfreq.h"
#include "response/timeresp.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

// A time record filled from a closed form: the unit step response of 1/(s + 1).
void fillStep(data& r) {
  if (minTime >= maxTime && !(minTime == 0.0 && maxTime == 0.0)) {
    ShowErrorBox("ERROR!", "Initial Time Is Not Less Than Final Time.");
    return;
  }
  r.pointCount = 100;
  for (int i = 0; i <= 100; ++i) r.curve[0][i] = 1.0 - std::exp(-0.1 * i);
  r.valid = 1;
}

class Commands : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    SetResponseRoutines({fillStep, fillStep, fillStep});
    SetRerunCommands({});
  }
  void TearDown() override {
    SetResponseRoutines({});
    SetRerunCommands({});
    CommandFixture::TearDown();
  }

  // A visible form standing in for a window not built yet.
  TForm* openForm() {
    auto* f = new TForm(m);
    f->Show();
    return f;
  }
  template <class W>
  W* openWindow(W*& holder) {
    if constexpr (std::is_constructible_v<W, TComponent*, int, SlotReading>)
      holder = new W(m, 1, SlotReading::fromSlots);
    else
      holder = new W(m);
    holder->Show();
    return holder;
  }
};

// ---- placement ----

TEST_F(Commands, TheCascadeFollowsTheScreenAndTheMainWindow) {
  // Nothing open: the home below the main window, then 20 pixels on per new window; the
  // digital implementation switches the command to the discrete window.
  EXPECT_EQ(cascadeCount, 18);
  m->FreqIClick(m);
  EXPECT_EQ(at(m->continuousFreqWindow), (TPoint{100, 430}));
  EXPECT_EQ(m->continuousFreqWindow->Width(), 870);
  EXPECT_EQ(m->continuousFreqWindow->Height(), 640);
  m->TimeIClick(m);
  EXPECT_EQ(at(m->continuousTimeWindow), (TPoint{120, 450}));
  setMode(digitalMode);
  m->FreqIClick(m);
  ASSERT_NE(m->discreteFreqWindow, nullptr);
  EXPECT_EQ(at(m->discreteFreqWindow), (TPoint{140, 470}));
  m->discreteFreqWindow->setBounds(300, 310, 500, 400);
  m->FreqIClick(m);
  EXPECT_EQ(m->discreteFreqWindow->BoundsRect(), (TRect{300, 310, 800, 710}));
  EXPECT_EQ(cascadeIndex, 2);

  struct Case {
    int sw, sh, top, w, h;
    int count;
    TPoint home;
    TPoint origin;
  };
  const Case cases[] = {
      {1920, 1080, 0, 800, 420, 18, {100, 430}, {100, 430}},
      {1024, 768, 0, 640, 500, 4, {77, 510}, {77, 510}},
      {1024, 768, 300, 800, 300, 13, {77, 610}, {77, 610}},
      {1920, 1080, 600, 800, 420, 18, {100, 1030}, {0, 0}},
  };
  for (const Case& c : cases) {
    setScreen(c.sw, c.sh, 0, c.top, c.w, c.h);
    EXPECT_EQ(cascadeCount, c.count) << c.sh << " " << c.h;
    EXPECT_EQ((TPoint{cascadeHomeX, cascadeHomeY}), c.home) << c.top;
    EXPECT_EQ((TPoint{cascadeOriginX, cascadeOriginY}), c.origin) << c.top;
  }
}

TEST_F(Commands, TheIndexWrapsAndRestartsNearTheScreenBottom) {
  // Four positions: windows at 0..3, the fifth new window back at 0.
  setScreen(1024, 768, 0, 0, 640, 500);
  std::vector<TPoint> places;
  for (int k = 0; k < 5; ++k) {
    const bool any = PrepareResultWindow();
    auto* w = new TCirDraw(m, 1, SlotReading::fromSlots);
    PlaceResultWindow(w, any);
    w->Show();
    m->passiveWindows[0] = w;  // keeps "some result window visible"; the earlier ones stay open
    places.push_back(at(w));
  }
  EXPECT_EQ(places[0], (TPoint{77, 510}));
  EXPECT_EQ(places[3], (TPoint{137, 570}));
  EXPECT_EQ(places[4], (TPoint{77, 510}));

  // Thirteen positions; index 7 lands at 750, at or below 768 - 20: the index restarts and the
  // next new window, with that one open, goes to position 1.
  setScreen(1024, 768, 0, 300, 800, 300);
  cascadeIndex = 6;
  auto* low = new TCirDraw(m, 1, SlotReading::fromSlots);
  PlaceResultWindow(low, true);
  EXPECT_EQ(at(low), (TPoint{217, 750}));
  EXPECT_EQ(cascadeIndex, 0);
  low->Show();
  m->passiveWindows[0] = low;
  const bool any = PrepareResultWindow();
  ASSERT_TRUE(any);
  TForm* next = new TForm(m);
  PlaceResultWindow(next, any);
  EXPECT_EQ(at(next), (TPoint{97, 630}));
}

TEST_F(Commands, TheOriginIsReDerivedOnlyWhenTheCascadeStartsAgain) {
  m->FreqIClick(m);
  m->TimeIClick(m);
  setMode(digitalMode);
  m->FreqIClick(m);
  ASSERT_EQ(cascadeIndex, 2);
  // The main window moves to the lower half; the user closes every result window.
  m->setBounds(0, 600, 800, 420);
  for (TForm* w : {static_cast<TForm*>(m->continuousFreqWindow),
                   static_cast<TForm*>(m->continuousTimeWindow),
                   static_cast<TForm*>(m->discreteFreqWindow)})
    w->userClose();
  setMode(passiveMode);
  m->FreqIClick(m);  // index 2 on entry: the origin in force stays
  EXPECT_EQ(at(m->continuousFreqWindow), (TPoint{100, 430}));
  EXPECT_EQ(m->continuousTimeWindow, nullptr);
  m->continuousFreqWindow->userClose();
  m->FreqIClick(m);  // index 0 on entry: the origin follows the main window, home unchanged
  EXPECT_EQ(at(m->continuousFreqWindow), (TPoint{0, 0}));
  EXPECT_EQ((TPoint{cascadeHomeX, cascadeHomeY}), (TPoint{100, 430}));
}

TEST_F(Commands, AMinimisedWindowCountsAsVisibleAndAFrozenCopyGoesToTheNextPlace) {
  m->FreqIClick(m);
  TFreqGraf* w = m->continuousFreqWindow;
  w->setWindowState(wsMinimized);
  m->TimeIClick(m);
  EXPECT_EQ(m->continuousFreqWindow, w);
  EXPECT_EQ(at(m->continuousTimeWindow), (TPoint{120, 450}));
  w->setWindowState(wsNormal);
  w->setBounds(100, 430, 700, 500);
  w->setWindowState(wsMaximized);
  w->SaveClick(w);
  TForm* frozen = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Caption() == "Continuous Frequency Response --FROZEN") frozen = Screen->Forms(i);
  ASSERT_NE(frozen, nullptr);
  EXPECT_EQ(frozen->WindowState(), wsMaximized);
  EXPECT_EQ(cascadeIndex, 2);
}

// ---- release ----

TEST_F(Commands, AClosedWindowIsReleasedByTheNextCommandOfAnyKind) {
  freqGraphDefaults = data_init{};
  freqGraphDefaults.magnitude = 1;
  m->FreqIClick(m);
  TFreqGraf* first = m->continuousFreqWindow;
  first->SaveClick(first);  // a frozen copy
  first->userClose();
  EXPECT_FALSE(first->Visible());
  EXPECT_EQ(m->continuousFreqWindow, first);
  const int formsBefore = Screen->FormCount();
  m->TimeIClick(m);
  EXPECT_EQ(m->continuousFreqWindow, nullptr);
  EXPECT_EQ(Screen->FormCount(), formsBefore);  // one released, one created
  // The frozen copy and the permanent forms survive.
  int frozen = 0;
  for (int i = 0; i < Screen->FormCount(); ++i)
    frozen += Screen->Forms(i)->Caption().ends_with("--FROZEN");
  EXPECT_EQ(frozen, 1);
  EXPECT_NE(graphics, nullptr);
  EXPECT_NE(AddZeros, nullptr);
  EXPECT_NE(Initialize, nullptr);
  // A new window starts from the view state of its kind.
  m->FreqIClick(m);
  ASSERT_NE(m->continuousFreqWindow, nullptr);
  EXPECT_EQ(m->continuousFreqWindow->defaults, &freqGraphDefaults);
}

TEST_F(Commands, AHiddenImpedanceWindowGoesWhileItsCircuitWindowStays) {
  TCirAct* act = openWindow(m->activeWindows[4]);
  nextGraphDefaults = &zinGraphDefaults[0];
  act->zinWindow = new TFreqGraf(act);
  act->zinWindow->Show();
  EXPECT_TRUE(PrepareResultWindow());
  EXPECT_NE(act->zinWindow, nullptr);
  act->zinWindow->userClose();
  EXPECT_TRUE(PrepareResultWindow());
  EXPECT_EQ(act->zinWindow, nullptr);
  EXPECT_EQ(m->activeWindows[4], act);
  // A hidden circuit window takes its hidden child with it.
  act->zinWindow = new TFreqGraf(act);
  act->userClose();
  EXPECT_FALSE(PrepareResultWindow());
  EXPECT_EQ(m->activeWindows[4], nullptr);
}

// The passive and line circuit windows' own response windows: each goes when it is hidden,
// judged by its own visibility, while its circuit window stays on the screen.
TEST_F(Commands, HiddenResponseWindowsOfPassiveAndLineWindowsGoOneByOne) {
  const auto check = [this](auto*& holder, const char* family) {
    SCOPED_TRACE(family);
    auto* circuitWindow = openWindow(holder);
    nextGraphDefaults = &freqGraphDefaults;
    circuitWindow->frequencyWindow = new TFreqGraf(circuitWindow);
    nextGraphDefaults = &timeGraphDefaults;
    circuitWindow->timeWindow = new TTimeGraf(circuitWindow);
    circuitWindow->frequencyWindow->Show();
    EXPECT_TRUE(PrepareResultWindow());
    EXPECT_NE(circuitWindow->frequencyWindow, nullptr);
    EXPECT_EQ(circuitWindow->timeWindow, nullptr) << "never shown, so hidden";
    circuitWindow->frequencyWindow->userClose();
    EXPECT_TRUE(PrepareResultWindow());
    EXPECT_EQ(circuitWindow->frequencyWindow, nullptr);
    EXPECT_EQ(holder, circuitWindow);
    circuitWindow->userClose();
    EXPECT_FALSE(PrepareResultWindow());
    EXPECT_EQ(holder, nullptr);
  };
  check(m->passiveWindows[3], "passive");
  check(m->txLineWindows[5], "line");
}

TEST_F(Commands, PrepareCountsTheResultAndCircuitWindowsOnly) {
  EXPECT_FALSE(PrepareResultWindow());
  // Dialogs and frozen copies do not count.
  Limits = new TLimits(m);
  Limits->Show();
  AddZeros->Show();
  ColorPage = new TColorPage(m);
  ColorPage->Show();
  Application->CreateForm(PartsForm);
  PartsForm->Show();
  EXPECT_FALSE(PrepareResultWindow());
  // Closed by the user, the two pages go with the next command; the dialogs stay.
  ColorPage->userClose();
  PartsForm->userClose();
  EXPECT_FALSE(PrepareResultWindow());
  EXPECT_EQ(ColorPage, nullptr);
  EXPECT_EQ(PartsForm, nullptr);
  auto countsWhileShown = [this](auto*& holder) {
    openWindow(holder);
    EXPECT_TRUE(PrepareResultWindow()) << holder->ClassName();
    holder->userClose();
    EXPECT_FALSE(PrepareResultWindow());
    EXPECT_EQ(holder, nullptr);
  };
  countsWhileShown(m->reflectionPlaneWindow);
  countsWhileShown(GSfunc);
  countsWhileShown(GZfunc);
  countsWhileShown(GSplane);
  countsWhileShown(GZplane);
  for (int k = 0; k < 8; ++k) {
    openWindow(m->passiveWindows[k]);
    EXPECT_TRUE(PrepareResultWindow()) << k;
    m->passiveWindows[k]->userClose();
    openWindow(m->txLineWindows[k]);
    EXPECT_TRUE(PrepareResultWindow()) << k;
    m->txLineWindows[k]->userClose();
    openWindow(m->activeWindows[k]);
    EXPECT_TRUE(PrepareResultWindow()) << k;
    m->activeWindows[k]->userClose();
    EXPECT_FALSE(PrepareResultWindow()) << k;
  }
  for (TCirAct*& w : m->switchedCapWindows) {
    openWindow(w);
    EXPECT_TRUE(PrepareResultWindow());
    w->userClose();
    EXPECT_FALSE(PrepareResultWindow());
    EXPECT_EQ(w, nullptr);
  }
  EXPECT_NE(Limits, nullptr);
}

TEST_F(Commands, TopologyCodesMapToTheirHolders) {
  // Holder order: Negative SAB, Akerberg-Mossberg, Parallel, GIC, Thomas 1, Thomas 2,
  // Positive SAB, Leap Frog; codes 0 Thomas 1 ... 7 Leap Frog, 10..12 switched capacitor.
  const int holderOfCode[8] = {4, 5, 6, 0, 2, 3, 1, 7};
  for (int code = 0; code < 8; ++code)
    EXPECT_EQ(ActiveWindowHolder(*m, code), &m->activeWindows[holderOfCode[code]]) << code;
  for (int code = 10; code <= 12; ++code)
    EXPECT_EQ(ActiveWindowHolder(*m, code), &m->switchedCapWindows[code - 10]) << code;
  for (int code : {-1, 8, 9, 13, 1000}) EXPECT_EQ(ActiveWindowHolder(*m, code), nullptr) << code;
}

// ---- restyling ----

TEST_F(Commands, ResizingTheMainWindowRestylesEverySecondaryWindowAndNothingElse) {
  m->FreqIClick(m);
  TFreqGraf* shown = m->continuousFreqWindow;
  TCirAct* act = openWindow(m->activeWindows[0]);
  nextGraphDefaults = &zinGraphDefaults[0];
  act->zinWindow = new TFreqGraf(act);  // hidden child
  TCirDraw* hidden = new TCirDraw(m, 1, SlotReading::fromSlots);
  m->passiveWindows[2] = hidden;
  nextGraphDefaults = &freqGraphDefaults;
  hidden->frequencyWindow = new TFreqGraf(hidden);
  TCirTline* line = openWindow(m->txLineWindows[1]);
  nextGraphDefaults = &timeGraphDefaults;
  line->timeWindow = new TTimeGraf(line);
  line->timeWindow->Show();
  shown->SaveClick(shown);
  TForm* frozen = Screen->Forms(Screen->FormCount() - 1);
  ASSERT_TRUE(frozen->Caption().ends_with("--FROZEN"));
  frozen->setFormStyle(fsStayOnTop);
  ColorPage = new TColorPage(m);
  Application->CreateForm(PartsForm);
  PartsForm->Show();
  const std::vector<TForm*> windows = {shown,     act,        act->zinWindow, hidden,    hidden->frequencyWindow,
                                       line,      line->timeWindow, AddZeros, Initialize, ColorPage,
                                       PartsForm};
  auto state = [&] {
    std::vector<std::pair<bool, TRect>> s;
    for (TForm* w : windows) s.emplace_back(w->Visible(), w->BoundsRect());
    return s;
  };
  const auto before = state();
  struct Step {
    TWindowState mainState;
    TFormStyle expected;
  };
  for (const Step& s : {Step{wsMaximized, fsNormal}, Step{wsNormal, fsStayOnTop},
                        Step{wsMaximized, fsNormal}, Step{wsMinimized, fsStayOnTop}}) {
    m->setWindowState(s.mainState);
    m->FormResize(m);
    for (TForm* w : windows) EXPECT_EQ(w->FormStyle(), s.expected) << w->ClassName();
    EXPECT_EQ(frozen->FormStyle(), fsStayOnTop);
    EXPECT_EQ(graphics->FormStyle(), fsNormal);
    EXPECT_EQ(m->FormStyle(), fsNormal);
  }
  EXPECT_EQ(state(), before);
  m->setWindowState(wsMaximized);
  startupInProgress = 1;
  m->FormResize(m);
  EXPECT_EQ(shown->FormStyle(), fsStayOnTop);
}

// ---- the frequency and time commands ----

TEST_F(Commands, FourVariantsOfTheTwoCommands) {
  struct Case {
    designflag* mode;
    bool time;
    const char* caption;
    data_init* defaults;
    std::function<TGraphWindow*()> holder;
  };
  const Case cases[] = {
      {&digitalMode, false, "Discrete Frequency Response", &digFreqGraphDefaults,
       [this] { return m->discreteFreqWindow; }},
      {&switchedCapMode, false, "Discrete Frequency Response", &digFreqGraphDefaults,
       [this] { return m->discreteFreqWindow; }},
      {&passiveMode, false, "Continuous Frequency Response", &freqGraphDefaults,
       [this] { return m->continuousFreqWindow; }},
      {&activeMode, false, "Continuous Frequency Response", &freqGraphDefaults,
       [this] { return m->continuousFreqWindow; }},
      {&digitalMode, true, "Discrete Time Response", &digTimeGraphDefaults,
       [this] { return m->discreteTimeWindow; }},
      {&switchedCapMode, true, "Discrete Time Response", &digTimeGraphDefaults,
       [this] { return m->discreteTimeWindow; }},
      {&txLineMode, true, "Continuous Time Response", &timeGraphDefaults,
       [this] { return m->continuousTimeWindow; }},
  };
  for (const Case& c : cases) {
    setMode(*c.mode);
    lowerBandEdge = 3.0;
    upperBandEdge = 2.0;
    if (c.time) m->TimeIClick(m); else m->FreqIClick(m);
    TGraphWindow* w = c.holder();
    ASSERT_NE(w, nullptr) << c.caption;
    EXPECT_EQ(w->Caption(), c.caption);
    EXPECT_EQ(w->defaults, c.defaults) << c.caption;
    EXPECT_TRUE(w->Visible()) << c.caption;
    EXPECT_TRUE(w->graph.valid) << c.caption;
    // The continuous fill re-derives the edges from the design; the stand-in fills keep them.
    if (c.time) {
      EXPECT_EQ(lowerBandEdge, 2.0) << c.caption;
      EXPECT_EQ(upperBandEdge, 3.0) << c.caption;
    }
    EXPECT_EQ(w == m->continuousFreqWindow, w->Name() == "GSfreq") << c.caption;
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
  // Without its response routine the command opens no window.
  SetResponseRoutines({});
  setMode(digitalMode);
  m->discreteTimeWindow->userClose();
  m->TimeIClick(m);
  EXPECT_EQ(m->discreteTimeWindow, nullptr);
}

TEST_F(Commands, TheFactoryButterworthMatchesItsClosedForm) {
  ASSERT_EQ(filterType, 2);
  ASSERT_EQ(filterOrder, 3);
  m->FreqIClick(m);
  ASSERT_NE(m->continuousFreqWindow, nullptr);
  expectButterworth(m->continuousFreqWindow->graph, 1.0);
}

// The time command with the program's own routines: the factory third-order Butterworth's
// step response is 1 - e^-t - (2/sqrt 3) e^(-t/2) sin(sqrt(3) t / 2), up to the termination
// gain, which the last point fixes.
TEST_F(Commands, TheTimeCommandFillsTheFactoryButterworthStepResponse) {
  SetResponseRoutines(
      {ComputeDiscreteFreqResponseOfMainWindow, ComputeContinuousTimeResponseOfMainWindow,
       ComputeDiscreteTimeResponseOfMainWindow});
  m->TimeIClick(m);
  ASSERT_NE(m->continuousTimeWindow, nullptr);
  const data& r = m->continuousTimeWindow->graph;
  ASSERT_TRUE(r.valid);
  ASSERT_GT(r.pointCount, 10);
  auto step = [](double t) {
    return 1.0 - std::exp(-t) -
           2.0 / std::sqrt(3.0) * std::exp(-t / 2.0) * std::sin(std::sqrt(3.0) * t / 2.0);
  };
  auto at = [&](int i) { return r.xStart + i * (r.xStop - r.xStart) / r.pointCount; };
  const double gain = r.curve[0][r.pointCount] / step(at(r.pointCount));
  EXPECT_GT(gain, 0.0);
  for (int i = 0; i <= r.pointCount; ++i) EXPECT_NEAR(r.curve[0][i], gain * step(at(i)), 1e-8) << i;
}

// The time window of the record's kind labels its boxes for the record the command filled:
// with the user's data "Output" and "Input" with Impulse hidden and left out of the record,
// without them the responses' own names again.
TEST_F(Commands, TheTimeWindowLabelsItsBoxesForTheRecordItShows) {
  SetResponseRoutines(
      {ComputeDiscreteFreqResponseOfMainWindow, ComputeContinuousTimeResponseOfMainWindow,
       ComputeDiscreteTimeResponseOfMainWindow});
  for (const bool discrete : {false, true}) {
    setMode(discrete ? digitalMode : passiveMode);
    for (const bool withData : {true, false}) {
      SCOPED_TRACE(std::string(discrete ? "discrete" : "continuous") + (withData ? " with data" : " without"));
      userDataInterval = 0.05;
      userDataLast = withData ? 99 : -1;
      for (int i = 0; i <= 99; ++i) userData[i] = 1.0L;
      TTimeGraf* w = discrete ? m->discreteTimeWindow : m->continuousTimeWindow;
      if (w != nullptr) w->graph.valid = 0;
      InvalidateDigitalResults();
      m->TimeIClick(m);
      w = discrete ? m->discreteTimeWindow : m->continuousTimeWindow;
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->graph.valid);
      EXPECT_EQ(w->graph.userDataInput, withData ? 1 : 0);
      EXPECT_EQ(w->Step->Caption(), withData ? "Output" : "Step");
      EXPECT_EQ(w->Ramp->Caption(), withData ? "Input" : "Ramp");
      EXPECT_EQ(w->Impulse->Visible(), !withData);
      EXPECT_EQ(w->graph.showImpulse, withData ? 0 : 1);
    }
  }
  userDataLast = -1;
}

TEST_F(Commands, MarkersFollowTheNewCurveAfterADesignChange) {
  m->FreqIClick(m);
  TFreqGraf* w = m->continuousFreqWindow;
  data& g = w->graph;
  ASSERT_TRUE(g.valid);
  g.markerCount = 3;
  for (int k = 1; k <= 3; ++k) {
    g.markerPoint[k].x = g.plotOrigin.x + k * g.plotSize.x / 4;
    g.markerPoint[k].y = g.plotOrigin.y + 10;
  }
  m->F1->userTextEdited("2");
  m->FreqIClick(m);
  EXPECT_EQ(g.markerCount, 3);
  expectButterworth(g, 2.0);
  // Each marker's texts are those of a fresh read-out at its point.
  data probe = g;
  for (int k = 1; k <= 3; ++k) {
    probe.markerCount = k;
    probe.mousePoint = g.markerPoint[k];
    probe.rightDown = 1;
    ShowGraphReadout(m->Note, m->Line, probe);
    EXPECT_STREQ(probe.markerText[k][0], g.markerText[k][0]) << k;
  }
}

TEST_F(Commands, ARefusedRangeClosesTheFrequencyWindowButNotTheTimeWindow) {
  m->FreqIClick(m);
  m->TimeIClick(m);
  logFrequencyAxis = 1;
  minFrequency = 0.0;
  InvalidateFrequencyResults();
  m->FreqIClick(m);
  ASSERT_FALSE(morvane::ErrorBoxReports().empty());
  const auto& box = morvane::ErrorBoxReports().back();
  EXPECT_EQ(box.heading, "ERROR!");
  EXPECT_EQ(box.line1, "Initial Frequency Is 0.");
  EXPECT_EQ(box.line2, "Initial Frequency Must be Greater Than Zero for Log Plots.");
  ASSERT_NE(m->continuousFreqWindow, nullptr);
  EXPECT_FALSE(m->continuousFreqWindow->Visible());

  minTime = 5.0;
  maxTime = 1.0;
  InvalidateTimeResults();
  m->TimeIClick(m);
  EXPECT_EQ(morvane::ErrorBoxReports().back().line1, "Initial Time Is Not Less Than Final Time.");
  EXPECT_EQ(m->continuousFreqWindow, nullptr);  // released by this command
  EXPECT_TRUE(m->continuousTimeWindow->Visible());
}

TEST_F(Commands, AnUnchangedWindowIsNeitherMovedNorRepaintedAndTakesTheFocusOnlyWhenAllowed) {
  m->FreqIClick(m);
  TFreqGraf* w = m->continuousFreqWindow;
  int paints = 0;
  auto paint = w->OnPaint;
  w->OnPaint = [&](TObject* s) { ++paints; paint(s); };
  w->setBounds(50, 60, 700, 500);
  m->SetFocus();
  focusResultWindows = 0;
  Application->HandlePaints();
  paints = 0;
  m->FreqIClick(m);  // still valid, no markers
  Application->HandlePaints();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(w->BoundsRect(), (TRect{50, 60, 750, 560}));
  EXPECT_EQ(Screen->ActiveForm(), m);
  focusResultWindows = 1;
  m->FreqIClick(m);
  EXPECT_EQ(Screen->ActiveForm(), w);
  paints = 0;

  m->SetFocus();
  w->setWindowState(wsMinimized);
  focusResultWindows = 0;
  w->graph.valid = 0;
  m->FreqIClick(m);
  EXPECT_GE(paints, 1);
  EXPECT_EQ(Screen->ActiveForm(), m);
  EXPECT_EQ(w->WindowState(), wsMinimized);
  focusResultWindows = 1;
  m->FreqIClick(m);
  EXPECT_EQ(w->WindowState(), wsNormal);
  EXPECT_EQ(Screen->ActiveForm(), w);
}

TEST_F(Commands, AnOpenDataPanelIsRefilledAndAClosedOneStaysClosed) {
  m->FreqIClick(m);
  TFreqGraf* w = m->continuousFreqWindow;
  w->graph.valid = 0;
  m->FreqIClick(m);
  EXPECT_FALSE(w->DataBox->Visible());
  w->TextClick(w);
  ASSERT_TRUE(w->DataBox->Visible());
  w->DataText->Lines()->Clear();
  w->graph.valid = 0;
  m->FreqIClick(m);
  EXPECT_TRUE(w->DataBox->Visible());
  EXPECT_GT(w->DataText->Lines()->Count(), 10);
}

// ---- design-change marks of the windows ----

TEST_F(Commands, InvalidatorsClearTheMarksOfTheirWindowsOnly) {
  m->FreqIClick(m);
  m->TimeIClick(m);
  setMode(digitalMode);
  m->FreqIClick(m);
  m->TimeIClick(m);
  TGSplane* refl = openWindow(m->reflectionPlaneWindow);
  openWindow(GZplane);
  TGZfunc* zf = openWindow(GZfunc);
  const auto zfMarks = [zf] {
    return std::vector<unsigned char*>{
        &zf->transferFunction.valid, &zf->discreteFunctionCopy.valid,
        &zf->transferFunction2.valid, &zf->standardSet.valid,      &zf->cascadeSet.valid,
        &zf->parallelSet.valid,       &zf->spareCascadeSet.valid, &zf->spareParallelSet.valid};
  };
  TCirAct* act = openWindow(m->activeWindows[0]);
  TCirAct* sc = openWindow(m->switchedCapWindows[1]);
  TCirTline* line = openWindow(m->txLineWindows[3]);
  for (TCirAct* w : {act, sc}) {
    nextGraphDefaults = &zinGraphDefaults[0];
    w->zinWindow = new TFreqGraf(w);
  }
  enum Mark { CF, CT, DF, DT, ActC, ScC, Line, ActZ, ScZ, ZP, ZF, RP, RPC, Kept, MarkCount };
  auto setAll = [&] {
    m->continuousFreqWindow->graph.valid = m->continuousTimeWindow->graph.valid = 1;
    m->discreteFreqWindow->graph.valid = m->discreteTimeWindow->graph.valid = 1;
    for (TCirAct* w : {act, sc}) {
      w->shownCircuit.valid = w->analysisCircuit.valid = 1;
      w->zinWindow->graph.valid = w->zinWindow->baseGraph.valid = 1;
    }
    for (transline& l : line->lineVariants) l.valid = 1;
    m->continuousFreqWindow->baseGraph.valid = 1;
    GZplane->graph.valid = GZplane->baseGraph.valid = 1;
    for (unsigned char* v : zfMarks()) *v = 1;
    refl->graph.valid = refl->baseGraph.valid = refl->graph.setsChanged = 1;
    refl->protoGraph.valid = refl->protoBaseGraph.valid = 1;
  };
  auto marks = [&] {
    std::vector<int> v(MarkCount);
    v[CF] = m->continuousFreqWindow->graph.valid;
    v[CT] = m->continuousTimeWindow->graph.valid;
    v[DF] = m->discreteFreqWindow->graph.valid;
    v[DT] = m->discreteTimeWindow->graph.valid;
    // A family's marks are cleared together or kept together: a mixed family reads -1.
    auto together = [](const std::vector<int>& family) {
      const auto set = std::count(family.begin(), family.end(), 1);
      return set == std::ssize(family) ? 1 : set == 0 ? 0 : -1;
    };
    v[ActC] = together({act->shownCircuit.valid, act->analysisCircuit.valid});
    v[ScC] = together({sc->shownCircuit.valid, sc->analysisCircuit.valid});
    std::vector<int> lines;
    for (int k : {0, 1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 17, 18}) lines.push_back(line->lineVariants[k].valid);
    v[Line] = together(lines);
    v[ActZ] = together({act->zinWindow->graph.valid, act->zinWindow->baseGraph.valid});
    v[ScZ] = together({sc->zinWindow->graph.valid, sc->zinWindow->baseGraph.valid});
    v[ZP] = together({GZplane->graph.valid, GZplane->baseGraph.valid});
    std::vector<int> functions;
    for (unsigned char* f : zfMarks()) functions.push_back(*f);
    v[ZF] = together(functions);
    v[RP] = together({refl->graph.valid, refl->baseGraph.valid});
    v[RPC] = refl->graph.setsChanged;
    // The reflection plane's prototype records are its own, refilled with the design.
    bool kept = m->continuousFreqWindow->baseGraph.valid && refl->protoGraph.valid &&
                refl->protoBaseGraph.valid;
    for (int k : {7, 8, 11, 12, 15, 16, 19, 20, 21}) kept = kept && line->lineVariants[k].valid;
    v[Kept] = kept;
    return v;
  };
  struct Row {
    const char* name;
    void (*run)();
    std::vector<int> cleared;
  };
  const Row rows[] = {
      {"Frequency", InvalidateFrequencyResults, {CF, DF, ActZ, ScZ}},
      {"Time", InvalidateTimeResults, {CT, DT}},
      {"Digital", InvalidateDigitalResults, {DF, DT, ZP, ZF}},
      {"Active", InvalidateActiveResults, {ActC, ActZ, ScZ}},
      {"SwitchedCap", InvalidateSwitchedCapResults, {ScC, ScZ, DF, DT, ZP, ZF}},
      {"TxLine", InvalidateTxLineResults, {Line}},
      {"ActiveFreqGraphs", InvalidateActiveFreqGraphs, {ActZ, ScZ}},
      {"SwitchedCapFreqGraphs", InvalidateSwitchedCapFreqGraphs, {ScZ}},
      {"Passive", InvalidatePassiveResults, {}},
      {"PoleZero", InvalidatePoleZeroResults, {ZP, RP, RPC}},
      {"DesignChanged", DesignChanged, {CF, CT, DF, DT, ActC, ScC, Line, ActZ, ScZ, ZP, ZF, RP, RPC}},
  };
  for (const Row& r : rows) {
    setAll();
    r.run();
    std::vector<int> expected(MarkCount, 1);
    for (int c : r.cleared) expected[c] = 0;
    EXPECT_EQ(marks(), expected) << r.name;
    // While design changes are suppressed nothing of the windows changes.
    setAll();
    suppressDesignChanged = 1;
    r.run();
    EXPECT_EQ(marks(), std::vector<int>(MarkCount, 1)) << r.name;
    suppressDesignChanged = 0;
  }
  setAll();
  DesignChanged();
  const auto once = marks();
  DesignChanged();
  EXPECT_EQ(marks(), once);
}

// ---- re-runs ----

class Reruns : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    auto note = [](const char* what) {
      return [what] { stand.push_back({what, activeImplementation}); };
    };
    stand.clear();
    SetRerunCommands({note("activeCircuit"), note("passiveCircuit"), note("lineCircuit")});
  }
  // Every kind of window open: the analysis windows real, opened by their commands on the
  // factory design and on its digital implementation; the circuit windows stand-ins.
  void openEverything() {
    m->FreqIClick(m);
    m->TimeIClick(m);
    m->IplaneClick(m);
    m->idomainClick(m);
    m->ReflSClick(m);
    m->FilImp->userClickItem(4);  // Digital
    ASSERT_TRUE(digitalMode);
    m->FreqIClick(m);
    m->TimeIClick(m);
    m->IplaneClick(m);
    m->idomainClick(m);
    m->FilImp->userClickItem(0);  // Passive
    ASSERT_TRUE(passiveMode);
    for (TForm* w : std::initializer_list<TForm*>{
             m->continuousFreqWindow, m->continuousTimeWindow, m->discreteFreqWindow,
             m->discreteTimeWindow, m->reflectionFreqWindow, m->reflectionPlaneWindow, GSfunc,
             GSplane, GZfunc, GZplane})
      ASSERT_TRUE(IsOpen(w)) << (w ? w->ClassName() : "missing");
    ASSERT_TRUE(morvane::ErrorBoxReports().empty()) << morvane::ErrorBoxReports()[0].line1;
    for (auto& w : m->activeWindows) openWindow(w);
    for (auto& w : m->switchedCapWindows) openWindow(w);
    openWindow(m->passiveWindows[1]);
    openWindow(m->txLineWindows[4]);
    new TCirTline(m, 1, SlotReading::fromSlots);  // not held: no filter number
    m->txLineWindows[6] = new TCirTline(m, 1, SlotReading::fromSlots);  // held, hidden
    ClearCommandLog();
  }
  std::vector<std::string> logLines() const {
    std::vector<std::string> v;
    for (const CommandRun& r : CommandLog()) v.push_back(r.command + " " + r.window + " / " + r.mode);
    return v;
  }
  struct StandIn {
    std::string what;
    int code;
  };
  static inline std::vector<StandIn> stand;
};

TEST_F(Reruns, EveryOpenWindowRunsOnceInOrderWithItsModeAndTheStateComesBack) {
  openEverything();
  setMode(activeMode);
  m->ActType->setItemIndex(7);  // a new topology refreshes the layout: the codes come after
  m->SwitchType->setItemIndex(1);
  m->MinCap->setChecked(true);
  firDesign = 1;
  activeImplementation = 5;
  const designflag modes[5] = {digitalMode, passiveMode, activeMode, switchedCapMode, txLineMode};
  const int actItem = m->ActType->ItemIndex(), swItem = m->SwitchType->ItemIndex();
  const int code = activeImplementation;
  RefreshOpenWindowsNow(false);
  const std::vector<std::string> expected = {
      "FreqIClick continuous frequency / passive",
      "TimeIClick continuous time / passive",
      "FreqIClick discrete frequency / digital",
      "TimeIClick discrete time / digital",
      "ReflSClick reflection / passive",
      "idomainClick continuous transfer function / passive",
      "IplaneClick s-plane / passive",
      "idomainClick discrete transfer function / digital",
      "IplaneClick z-plane / digital",
      "DrawActiveClick Thomas 1 / active",
      "DrawActiveClick Thomas 2 / active",
      "DrawActiveClick Positive SAB / active",
      "DrawActiveClick Negative SAB / active",
      "DrawActiveClick Parallel Biquads / active",
      "DrawActiveClick GIC Biquad / active",
      "DrawActiveClick Akerberg-Mossberg / active",
      "DrawActiveClick Leap Frog / active",
      "DrawActiveClick Cascade switched capacitor / switched capacitor",
      "DrawActiveClick Parallel switched capacitor / switched capacitor",
      "DrawActiveClick Ladder switched capacitor / switched capacitor",
      "DrawCircuitClick passive / passive",
      "DrawTransClick transmission line / transmission line"};
  EXPECT_EQ(logLines(), expected);
  // Each circuit re-run saw its own implementation code.
  std::vector<int> codes;
  for (const StandIn& s : stand)
    if (s.what == "activeCircuit") codes.push_back(s.code);
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12}));
  const designflag after[5] = {digitalMode, passiveMode, activeMode, switchedCapMode, txLineMode};
  EXPECT_TRUE(std::equal(modes, modes + 5, after));
  EXPECT_EQ(activeImplementation, code);
  EXPECT_EQ(m->ActType->ItemIndex(), actItem);
  EXPECT_EQ(m->SwitchType->ItemIndex(), swItem);
  EXPECT_TRUE(m->MinCap->Checked());
  EXPECT_EQ(firDesign, 1);
  EXPECT_EQ(focusResultWindows, 1);
  EXPECT_EQ(skipNextRefresh, 0);
  for (TCirAct* w : m->activeWindows) EXPECT_EQ(w->shownCircuit.refreshing, 0);
  for (TCirAct* w : m->switchedCapWindows) EXPECT_EQ(w->shownCircuit.refreshing, 0);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(circuitSlots[0][n].lineFlag, 0) << n;
  EXPECT_EQ(m->txLineWindows[4]->lineVariants[1].lineFlag, 0);
}

TEST_F(Reruns, TheCircuitCommandsSeeWhichFilterNumbersTheyRebuild) {
  openEverything();
  std::vector<std::vector<int>> flags;
  RerunCommands c;
  auto capture = [&flags] {
    std::vector<int> f;
    for (int n = 1; n <= 8; ++n) f.push_back(circuitSlots[0][n].lineFlag);
    flags.push_back(f);
  };
  c.passiveCircuit = capture;
  c.lineCircuit = [&, capture] {
    capture();
    flags.back().push_back(Main->txLineWindows[4]->lineVariants[1].lineFlag);
    // The hidden line window was released by the first command of the refresh.
    flags.back().push_back(Main->txLineWindows[6] == nullptr);
    flags.back().push_back(lineRequest);
  };
  SetRerunCommands(c);
  RefreshOpenWindowsNow(false);
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0], (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(flags[1], (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1}));
  // The line command ran in line mode and the refresh ends out of it, whether or not the
  // command got as far as its build (this one, like a refused one, never clears it).
  EXPECT_EQ(lineRequest, 0);
}

TEST_F(Reruns, ADigitalRefreshRunsTheSPlaneFirstAndLeavesTheDiscreteWindowsAlone) {
  openEverything();
  RefreshOpenWindowsNow(true);
  const std::vector<std::string> lines = logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "IplaneClick s-plane / passive");
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("discrete"), std::string::npos) << l;
    EXPECT_EQ(l.find("z-plane"), std::string::npos) << l;
    EXPECT_EQ(l.find("switched capacitor"), std::string::npos) << l;
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "IplaneClick s-plane / passive"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "idomainClick continuous transfer function / passive"), 1);
}

TEST_F(Reruns, TheDigitalDispatcherRunsItsStepsInOrderAndKeepsMinCap) {
  openEverything();
  for (bool checked : {true, false}) {
    suppressControlEvents = 1;
    m->MinCap->setChecked(checked);
    suppressControlEvents = 0;
    ClearCommandLog();
    RefreshDigitalWindows(true);
    EXPECT_EQ(m->MinCap->Checked(), checked);
    const std::vector<std::string> expected = {
        "idomainClick discrete transfer function / digital+passive",
        "FreqIClick discrete frequency / digital+passive",
        "TimeIClick discrete time / digital+passive",
        "IplaneClick z-plane / digital+passive",
        "DrawActiveClick Cascade switched capacitor / digital+switched capacitor",
        "DrawActiveClick Parallel switched capacitor / digital+switched capacitor",
        "DrawActiveClick Ladder switched capacitor / digital+switched capacitor"};
    EXPECT_EQ(logLines(), expected);
    for (TCirAct* w : m->switchedCapWindows) EXPECT_EQ(w->shownCircuit.refreshing, 0);
    EXPECT_EQ(focusResultWindows, 1);
  }
}

TEST_F(Reruns, TheFamilyRoutinesDoNothingWhileRealTimeUpdatesAreOff) {
  openEverything();
  realTimeUpdates = 0;
  RedrawPassiveCircuits();
  RedrawTxLineCircuits();
  RedrawActiveCircuits();
  RedrawSwitchedCapCircuits();
  EXPECT_TRUE(CommandLog().empty());
  realTimeUpdates = 1;
  RedrawPassiveCircuits();
  RedrawTxLineCircuits();
  RedrawActiveCircuits();
  ASSERT_EQ(CommandLog().size(), 3u);
  EXPECT_EQ(CommandLog()[2].window, "selected");
  for (TCirAct*& w : m->activeWindows) w->userClose();
  ClearCommandLog();
  RedrawActiveCircuits();
  EXPECT_TRUE(CommandLog().empty());
}

TEST_F(Reruns, ACommandThatRefreshesFromInsideARefreshRunsItsOwnWindowOnly) {
  openEverything();
  // Both pole-zero windows update the others in real time: their re-runs inside the refresh
  // would start refreshes of their own.
  GSplane->RTU->setChecked(true);
  GZplane->RTU->setChecked(true);
  RefreshOpenWindowsNow(false);
  auto runs = [](const std::string& command, const std::string& window) {
    return std::count_if(CommandLog().begin(), CommandLog().end(), [&](const CommandRun& r) {
      return r.command == command && r.window == window;
    });
  };
  EXPECT_EQ(runs("IplaneClick", "s-plane"), 1);
  EXPECT_EQ(runs("IplaneClick", "z-plane"), 1);
  EXPECT_EQ(runs("FreqIClick", "continuous frequency"), 1);
  EXPECT_EQ(runs("FreqIClick", "discrete frequency"), 1);
  EXPECT_EQ(runs("idomainClick", "discrete transfer function"), 1);
  EXPECT_EQ(CommandLog().size(), 22u);

  // The user's own run of the s-plane command refreshes every other open window once.
  ClearCommandLog();
  m->IplaneClick(m);
  EXPECT_EQ(runs("IplaneClick", "s-plane"), 1);
  EXPECT_EQ(runs("FreqIClick", "continuous frequency"), 1);
  EXPECT_EQ(runs("IplaneClick", "z-plane"), 1);
  EXPECT_EQ(CommandLog().size(), 22u);
  // And of the z-plane command: the discrete windows, then through the s-plane window (its
  // box now cleared) the continuous ones, each once.
  m->FilImp->userClickItem(4);
  ClearCommandLog();
  m->IplaneClick(m);
  EXPECT_FALSE(GSplane->RTU->Checked());
  EXPECT_EQ(runs("IplaneClick", "z-plane"), 1);
  EXPECT_EQ(runs("IplaneClick", "s-plane"), 1);
  EXPECT_EQ(runs("FreqIClick", "continuous frequency"), 1);
  EXPECT_EQ(runs("FreqIClick", "discrete frequency"), 1);
  EXPECT_EQ(runs("idomainClick", "continuous transfer function"), 1);
}

TEST_F(Reruns, ThePoleZeroRecordIsMarkedCurrentOnlyWhenItWasOrWasRefilled) {
  // No pole-zero window open: the records of an earlier design stay stale.
  m->FreqIClick(m);
  sPlaneGraph.valid = 0;
  RefreshOpenWindowsNow(false);
  EXPECT_EQ(sPlaneGraph.valid, 0);
  zPlaneGraph.valid = 0;
  RefreshDigitalWindows(true);
  EXPECT_EQ(zPlaneGraph.valid, 0);
  // An open s-plane window is refilled with the current design.
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GSplane));
  suppressControlEvents = 1;
  m->Order->setText("5");
  suppressControlEvents = 0;
  DesignChanged();
  ASSERT_EQ(filterOrder, 5);
  RefreshOpenWindowsNow(false);
  EXPECT_EQ(sPlaneGraph.valid, 1);
  EXPECT_EQ(sPlaneGraph.rootCount[0], 5);
}

// The pole-zero re-runs start with a design change, the digital ones with the digital
// results stale: a keystroke with every analysis window open must still leave each graph it
// refilled marked current, and each must hold what its own command makes of the design.
TEST_F(Reruns, AKeystrokeLeavesEveryGraphItRefilledCurrent) {
  SetResponseRoutines(
      {ComputeDiscreteFreqResponseOfMainWindow, ComputeContinuousTimeResponseOfMainWindow,
       ComputeDiscreteTimeResponseOfMainWindow});
  openEverything();
  realTimeUpdates = 1;
  m->F1->userTextEdited("2");
  realTimeUpdates = 0;
  ASSERT_TRUE(morvane::ErrorBoxReports().empty()) << morvane::ErrorBoxReports()[0].line1;
  expectButterworth(m->continuousFreqWindow->graph, 2.0);
  struct Shown {
    const char* name;
    TForm* window;
    data* record;
    designflag* mode;
    void (TMain::*command)(TObject*);
  };
  const Shown shown[] = {
      {"continuous frequency", m->continuousFreqWindow, &m->continuousFreqWindow->graph, &passiveMode, &TMain::FreqIClick},
      {"continuous time", m->continuousTimeWindow, &m->continuousTimeWindow->graph, &passiveMode, &TMain::TimeIClick},
      {"discrete frequency", m->discreteFreqWindow, &m->discreteFreqWindow->graph, &digitalMode, &TMain::FreqIClick},
      {"discrete time", m->discreteTimeWindow, &m->discreteTimeWindow->graph, &digitalMode, &TMain::TimeIClick},
      {"reflection", m->reflectionFreqWindow, &m->reflectionFreqWindow->graph, &passiveMode, &TMain::ReflSClick},
  };
  std::vector<std::unique_ptr<data>> after;
  for (const Shown& w : shown) {
    EXPECT_TRUE(IsOpen(w.window)) << w.name;
    EXPECT_EQ(w.record->valid, 1) << w.name;
    after.push_back(std::make_unique<data>(*w.record));
  }
  EXPECT_EQ(m->reflectionPlaneWindow->graph.valid, 1);
  // Each window's command, on a stale record, computes the same curves again.
  for (std::size_t i = 0; i < std::size(shown); ++i) {
    const Shown& w = shown[i];
    setMode(*w.mode);
    w.record->valid = 0;
    InvalidateDigitalResults();
    (m->*w.command)(m);
    ASSERT_EQ(w.record->valid, 1) << w.name;
    ASSERT_EQ(w.record->pointCount, after[i]->pointCount) << w.name;
    for (int k = 0; k <= w.record->pointCount; k += 7)
      ASSERT_EQ(w.record->curve[0][k], after[i]->curve[0][k]) << w.name << " point " << k;
  }
}

TEST_F(Reruns, TwoKeystrokesWithTheSPlaneOpenBothReRunAndTheFocusStaysInTheEdit) {
  m->FreqIClick(m);
  m->IplaneClick(m);
  realTimeUpdates = 1;
  m->SetFocus();
  m->F1->SetFocus();
  ClearCommandLog();
  m->F1->userTextEdited("2");
  m->F1->userTextEdited("25");
  int freqRuns = 0, planeRuns = 0;
  for (const CommandRun& r : CommandLog()) {
    freqRuns += r.command == "FreqIClick";
    planeRuns += r.command == "IplaneClick";
  }
  EXPECT_EQ(freqRuns, 2);
  EXPECT_EQ(planeRuns, 2);
  EXPECT_EQ(Screen->ActiveForm(), m);
  EXPECT_EQ(m->ActiveControl(), m->F1);
  expectButterworth(m->continuousFreqWindow->graph, 25.0);
  // Started by the s-plane window itself, the refresh gives it the focus back and leaves
  // nothing to swallow the next one.
  RefreshOpenWindowsFromSPlane();
  EXPECT_EQ(Screen->ActiveForm(), GSplane);
  EXPECT_EQ(skipNextRefresh, 0);
}

TEST_F(Reruns, PolesMovedInABandDesignRaiseTheBoxOncePerCheckAndTheReRunsGoOn) {
  m->FreqIClick(m);
  TCirDraw* passive = openWindow(m->passiveWindows[0]);
  // Two poles of a band-pass design, one of them dragged off its place in the base record.
  auto drag = [] {
    sPlaneGraph = data{};
    sPlaneGraph.snapshot.bandPass = true;
    sPlaneGraph.rootCount[1] = 2;
    sPlaneGraph.rootReal[1][1] = sPlaneGraph.rootReal[1][2] = -0.5;
    sPlaneGraph.curve[1][1] = 0.8;
    sPlaneGraph.curve[1][2] = -0.8;
    sPlaneBaseGraph = sPlaneGraph;
    sPlaneGraph.rootReal[1][1] = -0.4;
    sPlaneGraph.leftDown = 1;
    sPlaneGraph.selectedRoot[1] = 1;
    sPlaneGraph.rootGrabbed = sPlaneGraph.editPending = 1;
  };
  auto boxes = [] {
    std::vector<std::string> lines;
    for (const auto& r : morvane::ErrorBoxReports()) {
      EXPECT_EQ(r.heading, "Error");
      EXPECT_EQ(r.line1, "Use Prototypes to Modify");
      lines.push_back(r.line2.value_or(""));
    }
    morvane::ClearErrorBoxReports();
    return lines;
  };
  drag();
  ClearCommandLog();
  RefreshOpenWindowsNow(false);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Band Pass and Band Stop Passive Circuits"}));
  EXPECT_EQ(sPlaneGraph.leftDown + sPlaneGraph.selectedRoot[1] + sPlaneGraph.rootGrabbed +
                sPlaneGraph.editPending, 0);
  EXPECT_EQ(CommandLog().size(), 2u);  // the frequency window and the passive circuits
  // Every refresh while the poles stay moved says it again; a reflection window adds its own.
  nextGraphDefaults = &reflGraphDefaults;
  openWindow(m->reflectionFreqWindow);
  RefreshOpenWindowsNow(false);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Band Pass and Band Stop Passive Circuits",
                                               "Band Pass and Band Stop Reflection Coefficients"}));
  // No box: a low-pass design, unmoved poles, a zig-zag design with a high-side order, or no
  // circuit and reflection window open.
  drag();
  sPlaneGraph.snapshot.bandPass = false;
  RefreshOpenWindowsNow(false);
  drag();
  sPlaneBaseGraph.rootReal[1][1] = -0.4;
  RefreshOpenWindowsNow(false);
  drag();
  // The zig-zag box's own handler (which lays the window out again) is kept out: this is
  // the state of a zig-zag design with a high-side order, however it was reached.
  const auto zigZagClick = m->ZigZag->OnClick;
  m->ZigZag->OnClick = nullptr;
  m->ZigZag->setVisible(true);
  m->ZigZag->setChecked(true);
  filterOrderHi = 2;
  RefreshOpenWindowsNow(false);
  filterOrderHi = 0;
  m->ZigZag->setChecked(false);
  m->ZigZag->OnClick = zigZagClick;
  // The prototype view of the s-plane window: the prototype is what was dragged.
  m->IplaneClick(m);
  suppressControlEvents = 1;
  GSplane->Proto->setChecked(true);
  suppressControlEvents = 0;
  drag();
  RefreshOpenWindowsNow(false);
  passive->userClose();
  m->reflectionFreqWindow->userClose();
  GSplane->Proto->setChecked(false);
  drag();
  RefreshOpenWindowsNow(false);
  for (const auto& b : boxes()) ADD_FAILURE() << ::testing::PrintToString(b);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Reruns, WithRealTimeUpdatesOffAnEditOnlyMarksTheWindowsStale) {
  m->FreqIClick(m);
  m->TimeIClick(m);
  m->continuousFreqWindow->SaveClick(m->continuousFreqWindow);
  TForm* frozenForm = Screen->Forms(Screen->FormCount() - 1);
  auto* frozen = dynamic_cast<TFreqGraf*>(frozenForm);
  ASSERT_NE(frozen, nullptr);
  const double frozenEnd = frozen->graph.curve[0][frozen->graph.pointCount];
  realTimeUpdates = 0;
  ClearCommandLog();
  m->F1->userTextEdited("2");
  EXPECT_TRUE(CommandLog().empty());
  EXPECT_FALSE(m->continuousFreqWindow->graph.valid);
  EXPECT_FALSE(m->continuousTimeWindow->graph.valid);
  m->FreqIClick(m);
  expectButterworth(m->continuousFreqWindow->graph, 2.0);
  EXPECT_FALSE(m->continuousTimeWindow->graph.valid);
  EXPECT_EQ(frozen->graph.curve[0][frozen->graph.pointCount], frozenEnd);
  EXPECT_EQ(frozen->Caption(), "Continuous Frequency Response --FROZEN");
}

}  // namespace
