#include "mainwindow/responseinputs.h"
#include "mainwindow/commands.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <utility>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/polezeroedit.h"
#include "graphs/readout.h"
#include "graphs/timegraf.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/commandsteps.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"
#include "response/contfreq.h"
#include "response/discfreq.h"
#include "response/polezero.h"
#include "response/timeresp.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"

namespace {

ResponseRoutines& routines() {
  static ResponseRoutines r;
  return r;
}
RerunCommands& rerunCommands() {
  static RerunCommands r;
  return r;
}
std::vector<CommandRun>& commandLog() {
  static std::vector<CommandRun> log;
  return log;
}

designflag* const kModeFlags[5] = {&digitalMode, &passiveMode, &activeMode, &switchedCapMode,
                                   &txLineMode};
const char* const kModeNames[5] = {"digital", "passive", "active", "switched capacitor",
                                   "transmission line"};

std::string modeName() {
  std::string name;
  for (int i = 0; i < 5; ++i)
    if (*kModeFlags[i]) name += name.empty() ? kModeNames[i] : std::string("+") + kModeNames[i];
  return name.empty() ? "none" : name;
}


struct Modes {
  designflag flags[5];
  Modes() {
    for (int i = 0; i < 5; ++i) flags[i] = *kModeFlags[i];
  }
  void restore() const {
    for (int i = 0; i < 5; ++i) *kModeFlags[i] = flags[i];
  }
};

void forceMode(designflag& only) {
  for (designflag* f : kModeFlags) *f = 0;
  only = 1;
}

// ---- the frequency and time commands ----

// Creates the window of a variant from its kind's view-state record when its holder is
// empty; the caller keeps the window in its holder.
template <class W>
W* windowFor(W*& holder, data_init& defaults) {
  if (holder == nullptr) {
    nextGraphDefaults = &defaults;
    holder = new W(Main);
  }
  return holder;
}

// The common steps from the fill to bringing the window forward. Returns false when the
// record is not valid after the fill.
bool fillAndShow(TGraphWindow* w, const GraphFill& fill, bool anyVisible, bool closeOnFailure,
                 const char* componentName) {
  const bool unchanged = w->graph.valid && w->graph.markerCount == 0;
  Screen->setCursor(crHourGlass);
  fill(w->graph);
  commandsteps::ReevaluateMarkers(w->graph);
  if (!w->graph.valid) {
    if (closeOnFailure) w->Close();
    Screen->setCursor(crDefault);
    return false;
  }
  paintingBusy = true;
  PlaceResultWindow(w, anyVisible);
  paintingBusy = false;
  if (w->DataBox != nullptr && w->DataBox->Visible()) {
    dataTextRefresh = 1;
    w->TextClick(w);
  }
  if (componentName != nullptr) w->setName(componentName);
  commandsteps::BringForward(w, !unchanged);
  return true;
}

}  // namespace

namespace commandsteps {

void OrderBandEdges() {
  if (lowerBandEdge > upperBandEdge) std::swap(lowerBandEdge, upperBandEdge);
}

void ReevaluateMarkers(data& record) {
  if (record.markerCount > 0 && Main != nullptr) ReevaluateGraphMarkers(record, Main->Note, Main->Line);
}

void LogRun(const char* command, const std::string& window) {
  commandLog().push_back({command, window, modeName()});
}

}  // namespace commandsteps

using commandsteps::LogRun;
using commandsteps::OrderBandEdges;

void SetResponseRoutines(ResponseRoutines r) { routines() = std::move(r); }
void SetRerunCommands(RerunCommands c) { rerunCommands() = std::move(c); }
const std::vector<CommandRun>& CommandLog() { return commandLog(); }
void ClearCommandLog() { commandLog().clear(); }

void TMain::FreqIClick(TObject*) {
  zfuncRefreshRequested = 0;
  ladderSynthesisMark = 0;
  const bool anyVisible = PrepareResultWindow();
  OrderBandEdges();
  if (digitalMode || switchedCapMode) {
    LogRun("FreqIClick", "discrete frequency");
    if (!routines().discreteFrequency) return;
    TFreqGraf* w = windowFor(discreteFreqWindow, digFreqGraphDefaults);
    w->setCaption("Discrete Frequency Response");
    fillAndShow(w, routines().discreteFrequency, anyVisible, true, nullptr);
  } else {
    LogRun("FreqIClick", "continuous frequency");
    TFreqGraf* w = windowFor(continuousFreqWindow, freqGraphDefaults);
    w->setCaption("Continuous Frequency Response");
    fillAndShow(
        w, [](data& record) { ComputeContinuousFreqResponse(record, ContinuousFrequencyInputsOfMainWindow()); },
        anyVisible, true, "GSfreq");
  }
}

void TMain::TimeIClick(TObject*) {
  zfuncRefreshRequested = 0;
  ladderSynthesisMark = 0;
  const bool anyVisible = PrepareResultWindow();
  OrderBandEdges();
  const bool discrete = digitalMode || switchedCapMode;
  LogRun("TimeIClick", discrete ? "discrete time" : "continuous time");
  const GraphFill& fill = discrete ? routines().discreteTime : routines().continuousTime;
  if (!fill) return;
  TTimeGraf* w = discrete ? windowFor(discreteTimeWindow, digTimeGraphDefaults)
                          : windowFor(continuousTimeWindow, timeGraphDefaults);
  w->setCaption(discrete ? "Discrete Time Response" : "Continuous Time Response");
  fillAndShow(w, fill, anyVisible, false, nullptr);
}

// ---- re-runs ----

namespace {

// Set while a dispatcher runs: a dispatch started from inside one (a pole-zero window with
// real-time updates of its own, re-run by that dispatch) starts nothing more, so every open
// window runs once and the refresh ends.
int dispatchDepth = 0;

struct DispatchScope {
  DispatchScope() { ++dispatchDepth; }
  ~DispatchScope() { --dispatchDepth; }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

// The analysis commands log their own runs.
void runPoleZero() {
  if (Main != nullptr) Main->IplaneClick(Main);
}
void runTransferFunction() {
  if (Main != nullptr) Main->idomainClick(Main);
}
void runReflection() {
  if (Main != nullptr) Main->ReflSClick(Main);
}
// The circuit commands are not ours to log: each run is logged here.
void runCircuit(const std::function<void()>& hook, void (TMain::*handler)(TObject*), const char* command,
                const std::string& window) {
  LogRun(command, window);
  if (hook) {
    hook();
  } else if (Main != nullptr) {
    (Main->*handler)(Main);
  }
}
void runActive(const std::string& window) {
  runCircuit(rerunCommands().activeCircuit, &TMain::DrawActiveClick, "DrawActiveClick", window);
}

// The s-plane window shows the prototype: the re-runs then rebuild the prototype too (a
// missing window counts as unchecked).
bool sPlaneShowsPrototype() { return GSplane != nullptr && GSplane->Proto->Checked(); }
void markWorkingStale() {
  workingFunction.valid = 0;
  if (sPlaneShowsPrototype()) protoFunction.valid = 0;
}

// The active and switched-capacitor windows in re-run order: the code, the item of the
// group that selects it, its name in the log.
struct ActiveRerun {
  int code;
  int item;
  const char* name;
};
constexpr ActiveRerun kActiveReruns[] = {
    {0, 0, "Thomas 1"},          {1, 1, "Thomas 2"},        {2, 3, "Positive SAB"},
    {3, 4, "Negative SAB"},      {4, 6, "Parallel Biquads"}, {5, 7, "GIC Biquad"},
    {6, 2, "Akerberg-Mossberg"}, {7, 5, "Leap Frog"}};
constexpr ActiveRerun kSwitchedCapReruns[] = {
    {10, 0, "Cascade switched capacitor"},
    {11, 1, "Parallel switched capacitor"},
    {12, 2, "Ladder switched capacitor"}};

// One circuit window's re-run: select its item (the group's handler runs the layout refresh),
// force the mode again, set the code, mark its circuit stale and re-run.
void rerunCircuitWindow(TMain& m, TRadioGroup* group, designflag& mode, const ActiveRerun& r,
                        bool analysisStale, bool alsoDigital = false) {
  TCirAct* w = *ActiveWindowHolder(m, r.code);
  if (!IsOpen(w)) return;
  if (analysisStale) markWorkingStale();
  group->setItemIndex(r.item);
  // A two-item group cannot show item 2; the code alone selects the Ladder window then.
  forceMode(mode);
  if (alsoDigital) digitalMode = 1;
  activeImplementation = r.code;
  w->shownCircuit.valid = 0;
  w->shownCircuit.refreshing = 1;
  runActive(r.name);
}

template <class W, std::size_t N>
bool anyOpen(W* const (&windows)[N]) {
  for (const W* w : windows)
    if (IsOpen(w)) return true;
  return false;
}

// The steps around every analysis re-run: what is marked stale before it (the working
// function, the prototype under the s-plane rule, what the row names), the modes forced to
// its kind, and digitalMode set back afterwards.
template <class F>
void rerunAnalysis(designflag& mode, F&& staleAndRun) {
  const designflag savedDigital = digitalMode;
  markWorkingStale();
  forceMode(mode);
  staleAndRun();
  digitalMode = savedDigital;
}

template <class W>
void rerunGraph(W* w, designflag& mode, bool digitalStale, void (TMain::*command)(TObject*)) {
  if (!IsOpen(w)) return;
  rerunAnalysis(mode, [&] {
    w->graph.valid = 0;
    if (digitalStale) InvalidateDigitalResults();
    (Main->*command)(Main);
  });
}

// Poles dragged in the s-plane window of a band design cannot reach the circuits or the
// reflection coefficient (those are built from the prototype): say so, and end the drag.
// The re-runs go on either way.
void movedPoleCheck(TMain& m, const char* line) {
  const param& p = sPlaneGraph.snapshot;
  if (!(p.bandPass || p.bandStop) || sPlaneShowsPrototype()) return;
  if (m.ZigZag->Checked() && m.ZigZag->Visible() && filterOrderHi != 0) return;
  PoleZeroSetsDiffer(sPlaneGraph, sPlaneBaseGraph);
  if (!sPlaneGraph.rootsMoved) return;
  ShowErrorBox("Error", "Use Prototypes to Modify", std::string(line));
  sPlaneGraph.leftDown = sPlaneGraph.rightDown = 0;
  sPlaneGraph.selectedRoot[0] = sPlaneGraph.selectedRoot[1] = 0;
  sPlaneGraph.rootGrabbed = sPlaneGraph.editPending = 0;
  if (GSplane != nullptr) GSplane->Note->setVisible(false);
}

// The graph records of the open analysis windows.
std::vector<data*> shownGraphRecords(const TMain& m) {
  std::vector<data*> records;
  auto add = [&records](auto* w) {
    if (IsOpen(w)) records.push_back(&w->graph);
  };
  add(m.continuousFreqWindow);
  add(m.continuousTimeWindow);
  add(m.discreteFreqWindow);
  add(m.discreteTimeWindow);
  add(m.reflectionFreqWindow);
  add(m.reflectionPlaneWindow);
  return records;
}

// The dispatch itself, without the guard: RefreshDigitalWindows runs it inside its own.
void refreshOpenWindowsBody(TMain& m, bool fromDigitalRefresh, bool fromSPlane) {
  if (anyOpen(m.passiveWindows) || anyOpen(m.txLineWindows))
    movedPoleCheck(m, "Band Pass and Band Stop Passive Circuits");
  if (IsOpen(m.reflectionPlaneWindow) || IsOpen(m.reflectionFreqWindow))
    movedPoleCheck(m, "Band Pass and Band Stop Reflection Coefficients");
  const bool sPlaneValid = sPlaneGraph.valid;
  const int code = activeImplementation;
  // The commands' design changes refresh the layout, which derives these from the controls.
  const designflag savedFir = firDesign;
  const Modes modes;
  focusResultWindows = 0;
  for (designflag* f : kModeFlags) *f = 0;

  if (fromDigitalRefresh && IsOpen(GSplane))
    rerunAnalysis(passiveMode, [] {
      sPlaneGraph.valid = 0;
      runPoleZero();
    });
  // The graph records each re-run below refills.
  const std::vector<data*> shown = shownGraphRecords(m);
  std::vector<data*> refilled;
  auto noteRefilled = [&refilled](auto* w) {
    if (IsOpen(w) && w->graph.valid) refilled.push_back(&w->graph);
  };
  rerunGraph(m.continuousFreqWindow, passiveMode, false, &TMain::FreqIClick);
  noteRefilled(m.continuousFreqWindow);
  rerunGraph(m.continuousTimeWindow, passiveMode, false, &TMain::TimeIClick);
  noteRefilled(m.continuousTimeWindow);
  if (!fromDigitalRefresh) {
    rerunGraph(m.discreteFreqWindow, digitalMode, true, &TMain::FreqIClick);
    noteRefilled(m.discreteFreqWindow);
    rerunGraph(m.discreteTimeWindow, digitalMode, true, &TMain::TimeIClick);
    noteRefilled(m.discreteTimeWindow);
  }
  if (IsOpen(m.reflectionFreqWindow) || IsOpen(m.reflectionPlaneWindow)) {
    rerunAnalysis(passiveMode, [&] {
      if (IsOpen(m.reflectionFreqWindow)) m.reflectionFreqWindow->graph.valid = 0;
      if (IsOpen(m.reflectionPlaneWindow)) m.reflectionPlaneWindow->graph.valid = 0;
      reflectionFunction.valid = 0;
      runReflection();
    });
    passiveMode = modes.flags[1];
    noteRefilled(m.reflectionFreqWindow);
    noteRefilled(m.reflectionPlaneWindow);
  }
  auto continuousCopiesStale = [] {
    sfuncFunction.valid = 0;
    if (sPlaneShowsPrototype()) protoCompanion.valid = 0;
  };
  if (IsOpen(GSfunc))
    rerunAnalysis(passiveMode, [&] {
      continuousCopiesStale();
      runTransferFunction();
    });
  // A refresh the s-plane window started itself leaves that window alone: it already shows
  // the points it was started from.
  if (!fromDigitalRefresh && !fromSPlane && IsOpen(GSplane))
    rerunAnalysis(passiveMode, [&] {
      continuousCopiesStale();
      runPoleZero();
    });
  if (!fromDigitalRefresh && IsOpen(GZfunc))
    rerunAnalysis(digitalMode, [] {
      InvalidateDigitalResults();
      runTransferFunction();
    });
  if (!fromDigitalRefresh && IsOpen(GZplane))
    rerunAnalysis(digitalMode, [] {
      InvalidateDigitalResults();
      runPoleZero();
    });
  // The pole-zero commands start with a design change and the digital re-runs with the
  // digital results stale: both clear the marks of the graphs re-run before them, which hold
  // this design all the same. They count as current again; the circuit re-runs below keep
  // whatever they clear.
  for (data* record : refilled)
    if (std::find(shown.begin(), shown.end(), record) != shown.end()) record->valid = 1;

  // The active circuit windows, then the switched-capacitor ones.
  if (anyOpen(m.activeWindows)) {
    forceMode(activeMode);
    const int item = m.ActType->ItemIndex();
    for (const ActiveRerun& r : kActiveReruns)
      rerunCircuitWindow(m, m.ActType, activeMode, r, true);
    m.ActType->setItemIndex(item);
  }
  if (!fromDigitalRefresh && anyOpen(m.switchedCapWindows)) {
    forceMode(switchedCapMode);
    const int item = m.SwitchType->ItemIndex();
    const unsigned char discreteValid = discreteFunction.valid;
    discreteFunction.valid = 0;
    for (const ActiveRerun& r : kSwitchedCapReruns)
      rerunCircuitWindow(m, m.SwitchType, switchedCapMode, r, true);
    discreteFunction.valid = discreteValid;
    m.SwitchType->setItemIndex(item);
  }

  // Passive and line circuits: the plain record of each filter number tells the command
  // which windows it rebuilds.
  auto circuitsStale = [] {
    workingFunction.valid = reflectionFunction.valid = 0;
    for (int n = 1; n <= 8; ++n) circuitSlots[0][n].valid = 0;
    if (sPlaneShowsPrototype()) protoFunction.valid = 0;
  };
  if (anyOpen(m.passiveWindows)) {
    forceMode(passiveMode);
    circuitsStale();
    for (int n = 1; n <= 8; ++n) circuitSlots[0][n].lineFlag = IsOpen(m.passiveWindows[n - 1]);
    runCircuit(rerunCommands().passiveCircuit, &TMain::DrawCircuitClick, "DrawCircuitClick", "passive");
  }
  if (anyOpen(m.txLineWindows)) {
    forceMode(txLineMode);
    circuitsStale();
    lineRequest = 1;
    for (int n = 1; n <= 8; ++n) {
      TCirTline* w = m.txLineWindows[n - 1];
      if (w == nullptr) continue;
      circuitSlots[0][n].lineFlag = w->lineVariants[1].lineFlag = w->Visible();
    }
    runCircuit(rerunCommands().lineCircuit, &TMain::DrawTransClick, "DrawTransClick",
               "transmission line");
    for (int n = 1; n <= 8; ++n) circuitSlots[0][n].lineFlag = 0;
    // The line command clears it only when it gets as far as its build: one that refuses
    // an entry or a substrate left it set, and the next passive Circuits ran as the line's.
    lineRequest = 0;
  }

  // Clean up: no refresh mark stays set, the modes are as they were.
  for (TCirTline* w : m.txLineWindows)
    if (w != nullptr) w->lineVariants[1].lineFlag = 0;
  for (int n = 1; n <= 8; ++n) circuitSlots[0][n].lineFlag = 0;
  for (TCirAct* w : m.activeWindows)
    if (w != nullptr) w->shownCircuit.refreshing = 0;
  for (TCirAct* w : m.switchedCapWindows)
    if (w != nullptr) w->shownCircuit.refreshing = 0;
  modes.restore();
  activeImplementation = code;
  firDesign = savedFir;
  focusResultWindows = 1;
  // The s-plane record counts as current only if it was, or a re-run refilled it.
  sPlaneGraph.valid = sPlaneValid || sPlaneGraph.valid;
  if (fromSPlane && !fromDigitalRefresh && IsOpen(GSplane)) {
    // The focus change may set off a refresh of its own inside this run: that one is
    // swallowed, and nothing is left over for the next keystroke.
    skipNextRefresh = 1;
    GSplane->SetFocus();
    skipNextRefresh = 0;
  }
}

HandOnSpares& HandOnSparesOf(TMain& m) {
  if (!m.handOnSpares) m.handOnSpares = std::make_unique<HandOnSpares>();
  return *m.handOnSpares;
}

void refreshOpenWindows(bool fromDigitalRefresh, bool fromSPlane) {
  if (skipNextRefresh) {
    skipNextRefresh = 0;
    return;
  }
  if (dispatchDepth > 0 || Main == nullptr) return;
  DispatchScope scope;
  const WorkingFunctionHandOn handOn(&HandOnSparesOf(*Main));
  refreshOpenWindowsBody(*Main, fromDigitalRefresh, fromSPlane);
}

}  // namespace

void RefreshOpenWindowsNow(bool fromDigitalRefresh) { refreshOpenWindows(fromDigitalRefresh, false); }
void RefreshOpenWindowsFromSPlane() { refreshOpenWindows(false, true); }

void RefreshDigitalWindows(bool includeZPlane) {
  if (dispatchDepth > 0 || Main == nullptr) return;
  DispatchScope scope;
  const WorkingFunctionHandOn handOn(&HandOnSparesOf(*Main));
  TMain& m = *Main;
  discreteFunction.valid = 0;
  focusResultWindows = 0;
  if (!includeZPlane && IsOpen(GZplane)) GZplane->Repaint();
  const designflag savedFir = firDesign;
  const designflag savedDigital = digitalMode;
  if (commandsteps::HasEdits(zPlaneGraph)) firDesign = 0;
  if (IsOpen(GZfunc)) {
    digitalMode = 1;
    zfuncFunction.valid = discreteFunction.valid = 0;
    runTransferFunction();
    digitalMode = savedDigital;
  }
  for (TGraphWindow* w : {static_cast<TGraphWindow*>(m.discreteFreqWindow),
                          static_cast<TGraphWindow*>(m.discreteTimeWindow)}) {
    if (!IsOpen(w)) continue;
    digitalMode = 1;
    discreteFunction.valid = 0;
    w->graph.valid = 0;
    if (w == m.discreteFreqWindow) m.FreqIClick(&m); else m.TimeIClick(&m);
    digitalMode = savedDigital;
  }
  const bool zPlaneValid = zPlaneGraph.valid;
  if (includeZPlane) {
    if (IsOpen(GZplane)) {
      digitalMode = 1;
      discreteFunction.valid = zPlaneGraph.valid = 0;
      runPoleZero();
      digitalMode = savedDigital;
    }
  } else {
    // The s-plane window follows the discrete design's continuous side; its own real-time
    // box is cleared so that its re-run starts no refresh of its own.
    if (GSplane == nullptr) Application->CreateForm(GSplane);
    if (GSplane != nullptr) GSplane->RTU->setChecked(false);
    discreteFunction.valid = sPlaneGraph.valid = workingFunction.valid = 0;
    BuildDiscreteTransferFunction(CurrentDesignControls());
    digitalMode = 0;
    const designflag savedLayout = suppressLayoutRefresh;
    suppressLayoutRefresh = 1;
    if (skipNextRefresh) {
      skipNextRefresh = 0;
    } else {
      refreshOpenWindowsBody(m, true, false);
    }
    suppressLayoutRefresh = savedLayout;
    digitalMode = savedDigital;
  }

  // The switched-capacitor windows, with the smallest-spread search kept out.
  const Modes modes;
  forceMode(switchedCapMode);
  const int item = m.SwitchType->ItemIndex();
  const int code = activeImplementation;
  const designflag savedEvents = suppressControlEvents;
  suppressControlEvents = 1;
  const bool minCap = m.MinCap->Checked();
  m.MinCap->setChecked(false);
  suppressControlEvents = savedEvents;
  for (const ActiveRerun& r : kSwitchedCapReruns) {
    if (!IsOpen(*ActiveWindowHolder(m, r.code))) continue;
    discreteFunction.valid = 0;
    rerunCircuitWindow(m, m.SwitchType, switchedCapMode, r, false, true);
    activeImplementation = code;
    m.SwitchType->setItemIndex(item);
  }
  m.SwitchType->setItemIndex(item);
  modes.restore();
  activeImplementation = code;
  suppressControlEvents = 1;
  m.MinCap->setChecked(minCap);
  suppressControlEvents = savedEvents;
  firDesign = savedFir;
  for (TCirAct* w : m.switchedCapWindows)
    if (w != nullptr) w->shownCircuit.refreshing = 0;
  focusResultWindows = 1;
  // The z-plane record counts as current only if it was, or a re-run refilled it.
  zPlaneGraph.valid = zPlaneValid || zPlaneGraph.valid;
  if (includeZPlane && IsOpen(GZplane)) GZplane->SetFocus();
}

void RedrawPassiveCircuits() {
  if (!realTimeUpdates || Main == nullptr || !anyOpen(Main->passiveWindows)) return;
  runCircuit(rerunCommands().passiveCircuit, &TMain::DrawCircuitClick, "DrawCircuitClick", "passive");
}

void RedrawTxLineCircuits() {
  if (!realTimeUpdates || Main == nullptr || !anyOpen(Main->txLineWindows)) return;
  runCircuit(rerunCommands().lineCircuit, &TMain::DrawTransClick, "DrawTransClick", "transmission line");
}

void RedrawActiveCircuits() {
  if (!realTimeUpdates || Main == nullptr || !anyOpen(Main->activeWindows)) return;
  runActive("selected");
}

void RedrawSwitchedCapCircuits() {
  if (!realTimeUpdates || Main == nullptr) return;
  RefreshDigitalWindows(true);
  if (anyOpen(Main->switchedCapWindows)) runActive("selected");
}

namespace {

// The Step, Ramp and Impulse boxes of the time window of the record's kind, labelled for
// it; the record shows its impulse curve where that box is then checked and shown.
void LabelTimeWindowFor(data& record, bool discreteWindow) {
  TTimeGraf* w = Main == nullptr ? nullptr : discreteWindow ? Main->discreteTimeWindow : Main->continuousTimeWindow;
  record.showImpulse = w != nullptr && w->labelForResponse(record.userDataInput != 0) ? 1 : 0;
}

}  // namespace

void ComputeContinuousTimeResponseOfMainWindow(data& record) {
  const TimeResponseInputs inputs = TimeResponseInputsOfMainWindow();
  if (Main == nullptr) {
    if (ComputeContinuousTimeResponse(record, inputs)) LabelTimeWindowFor(record, false);
    return;
  }
  if (!Main->continuousTimeWork) Main->continuousTimeWork = std::make_unique_for_overwrite<ContinuousTimeWorkspace>();
  if (ComputeContinuousTimeResponse(record, inputs, *Main->continuousTimeWork)) LabelTimeWindowFor(record, false);
}

void ComputeDiscreteTimeResponseOfMainWindow(data& record) {
  const DesignControlState controls = CurrentDesignControls();
  const TimeResponseInputs inputs = TimeResponseInputsOf(controls);
  if (Main == nullptr) {
    if (ComputeDiscreteTimeResponse(record, inputs, controls)) LabelTimeWindowFor(record, true);
    return;
  }
  if (!Main->discreteTimeWork) Main->discreteTimeWork = std::make_unique<DiscreteTimeWorkspace>();
  if (ComputeDiscreteTimeResponse(record, inputs, controls, *Main->discreteTimeWork)) LabelTimeWindowFor(record, true);
}

void ComputeDiscreteFreqResponseOfMainWindow(data& record) {
  ComputeDiscreteFreqResponse(record, CurrentDesignControls());
}

void InstallWindowCommands() {
  InstallWindowMarks();
  InstallRepaintList();
  SetOpenWindowsRerun(RefreshOpenWindowsNow);
  SetContinuousPoleZeroFill([] { ComputeContinuousPoleZero(PoleZeroInputsOfMainWindow()); });
  SetResponseRoutines(
      {ComputeDiscreteFreqResponseOfMainWindow, ComputeContinuousTimeResponseOfMainWindow,
       ComputeDiscreteTimeResponseOfMainWindow});
}
