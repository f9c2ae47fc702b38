/*
 * Runs the commands that turn the current design into passive ladders or transmission lines and
 * show them in up to eight windows. The line command makes its own checks, sets `lineRequest` and
 * then goes through the passive command, so one path serves both and `lineRequest` decides which
 * panel, resistances and windows are used. That path checks the input, synthesises into the shared
 * `circuitSlots`, tests each ladder against the design, and then compensates and shows the filters
 * kept. Its steps communicate through those slots and the design globals, so their order matters.
 */
#include "mainwindow/passivecircuits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/filtertype.h"
#include "app/plainnumbers.h"
#include "app/startup.h"
#include "circuitwindows/linecontrols.h"
#include "circuitwindows/circuitframe.h"
#include "circuitwindows/passivewindow.h"
#include "mainwindow/commandsteps.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/panelentries.h"
#include "mainwindow/passivecheckreaders.h"
#include "circuitcommands/passivekeep.h"
#include "circuitcommands/passiverealises.h"
#include "circuitcommands/passivesearch.h"
#include "mainwindow/terminations.h"
#include "mainwindow/windows.h"
#include "lines/medium.h"
#include "passive/analysis.h"
#include "passive/compensation.h"
#include "passive/preciseladder.h"
#include "passive/variants.h"
#include "synthesis/recompute.h"

namespace {

using morvane::handlers::checkedAndShown;

// A tick on a disabled box does not count here, whereas ticked() below accepts it, so the two
// cannot be swapped freely.
bool checkedAndEnabled(const TCheckBox* box) { return box != nullptr && box->Checked() && box->Enabled(); }
bool ticked(const TCheckBox* box) { return box != nullptr && box->Checked(); }
int itemOf(const TRadioGroup* group) { return group != nullptr ? group->ItemIndex() : 0; }

// n is the filter number itself, with 0 also in use; the window arrays start at filter 1 and are
// indexed with n - 1.
circuit& slot(int array, int n) { return circuitSlots[array][n]; }

bool diplexerDesign(const param& p) { return p.diplexer1 || p.diplexer2; }

void showBox(const CommandBox& box) { ShowErrorBox(box.heading, box.line1, box.line2); }

// The circuit window of filter number n in the family of the mode in force.
TForm* familyWindow(TMain& m, bool line, int n) {
  // The casts give both branches a common type, as the two families have different window classes.
  // n must be 1 to 8.
  return line ? static_cast<TForm*>(m.txLineWindows[n - 1]) : static_cast<TForm*>(m.passiveWindows[n - 1]);
}

void releaseFamilyWindow(TMain& m, bool line, int n) {
  if (TForm* w = familyWindow(m, line, n)) w->Close();
  if (line)
    ReleaseUnlessPermanent(m.txLineWindows[n - 1]);
  else
    ReleaseUnlessPermanent(m.passiveWindows[n - 1]);
}

// The boxes the keep and compensation steps read, of the panel in use.
KeptFilterChoices ReadKeptFilterChoices(TMain& m, bool line) {
  KeptFilterChoices c;
  c.shuntFirst = ticked(line ? m.Tshunt : m.Fshunt);
  c.seriesFirst = ticked(line ? m.Tseries : m.Fseries);
  c.minInductors = checkedAndShown(m.MinInd);
  return c;
}

// An order below zero is raised to 0, so "-2" reads as 0, as does a missing edit.
CompensationChoices ReadCompensationChoices(TMain& m, bool line) {
  const auto order = [](const TEdit* edit) {
    return edit != nullptr ? std::max(0, ReadPlainInteger(edit->Text())) : 0;
  };
  CompensationChoices c;
  c.source = ticked(line ? m.ZTrnRScomp : m.ZCirRScomp);
  c.load = ticked(line ? m.ZTrnRLcomp : m.ZCirRLcomp);
  c.sourceOrder = order(line ? m.ZorTrnRS : m.ZorCirRS);
  c.loadOrder = order(line ? m.ZorTrnRL : m.ZorCirRL);
  c.tune = ticked(line ? m.ZtuneTrn : m.ZtuneCir);
  return c;
}

}  // namespace

// Gathers what the ladder builder needs from the panel in use. The result carries a pointer to the
// keep owned by the window, so it must not outlive `m`.
LadderInputs ReadLadderInputs(TMain& m, const DesignControlState& controls) {
  LadderInputs in;
  const bool line = lineRequest != 0;
  in.zigZagResonators = checkedAndEnabled(m.ZigRes);
  in.complexTerminations = checkedAndEnabled(line ? m.ComplexTrn : m.ComplexCir);
  TStringGrid* source = line ? m.ZgridTrnRS : m.ZgridCirRS;
  TStringGrid* load = line ? m.ZgridTrnRL : m.ZgridCirRL;
  in.sourceZDefinition = itemOf(line ? m.ZdefTrnRS : m.ZdefCirRS);
  in.loadZDefinition = itemOf(line ? m.ZdefTrnRL : m.ZdefCirRL);
  in.sourceJXDefinition = itemOf(line ? m.XdefTrnRS : m.XdefCirRS);
  in.loadJXDefinition = itemOf(line ? m.XdefTrnRL : m.XdefCirRL);
  // The grid is read by the Z and JX definitions, so both must be filled in before this call.
  if (source != nullptr) ReadTerminationGrid(*source, in.sourceZDefinition, in.sourceJXDefinition, in.sourceTable);
  if (load != nullptr) ReadTerminationGrid(*load, in.loadZDefinition, in.loadJXDefinition, in.loadTable);
  in.sourceCompensation = checkedAndShown(m.SourceCmp);
  in.combineStubs = m.ETcomb != nullptr && m.ETcomb->Checked();
  // Taken from the implementation selected in the window, not from `lineRequest`, which only tells
  // which command is running.
  in.transmissionLine = morvane::handlers::selectedText(m.FilImp) == "Tx Line";
  SetLadderPanelOptions(in, controls, designValues);
  in.allPoleLadders = AllPoleLaddersOf(m);
  return in;
}

// Created at the first call and owned by the window; later calls return the same object, so what
// it holds carries over from one run to the next.
AllPoleLadderKeep* AllPoleLaddersOf(TMain& m) {
  if (!m.allPoleLadders) m.allPoleLadders = std::make_unique<AllPoleLadderKeep>();
  return m.allPoleLadders.get();
}

// Returns true at once for a diplexer, without synthesising anything. Otherwise false means that
// the transfer function, the ladders or the zig-zag retry failed, and the caller stops.
bool RunPassiveSynthesis(TMain& m, const DesignControlState& controls) {
  if (diplexer1Class || diplexer2Class) return true;
  // Cleared first, so that a return before the ladders are built does not leave the last run's
  // circuits marked valid.
  slot(0, 1).valid = slot(0, 2).valid = 0;
  RecomputeTransferFunction(controls);
  if (!workingFunction.valid) return false;
  const LadderInputs inputs = ReadLadderInputs(m, controls);
  if (!BuildDesignCircuits(inputs).ok) return false;
  if (NeedsHourglassZigZagRetry(checkedAndShown(m.ZigZag)) && !RetryHourglassZigZag(inputs)) return false;
  return true;
}

namespace {

// The panels' boxes the check points read.
CheckPointChoices ReadCheckPointChoices(TMain& m) {
  const auto shown = [](const TCheckBox* box) { return box != nullptr && checkedAndShown(box); };
  CheckPointChoices c;
  c.customTyped = itemOf(m.CusDef) == 1;
  c.gaussianTransitional = itemOf(m.GausTrans) > 0;
  c.evenOrderShown = shown(m.EvenOrder);
  c.evenPassShown = shown(m.EvenPass);
  c.combineStubs = ticked(m.ETcomb);
  c.segments = shown(m.ETsegs);
  return c;
}

}  // namespace

CircuitCheckPoints PassiveCheckPoints(TMain& m) { return PassiveCheckPoints(ReadCheckPointChoices(m)); }

namespace {

// The windows of the filters in `list`, the highest filter number first and captioned t
// down to 1; the first line the medium cannot realise, when a line window shows one.
std::optional<LineWidthBox> OpenFamilyWindows(TMain& m, bool line, const int* list, int t, const bool* previousValid) {
  std::optional<LineWidthBox> widthBox;
  // Held until the function returns, so the flag covers the filling of all the windows.
  const HeldFlag filling(circuitWindowsFilling, 1);
  for (int i = 0; i < t; ++i) {
    // With list = {5, 2, 1} and t = 3, filter 5 is captioned 3, filter 2 is captioned 2 and filter
    // 1 is captioned 1: the caption counts the windows shown and is not the filter number.
    const int n = list[i];
    if (line) {
      // A reference to the window's own field, so a newly made window is stored there and used
      // again by the next run.
      TCirTline*& w = m.txLineWindows[n - 1];
      if (w == nullptr) w = new TCirTline(&m, n, SlotReadingInForce());
      ShowTxLineCircuitWindow(w, previousValid[n], t - i, n);
      if (!widthBox) widthBox = InvalidLineWidth(w->shown(), t - i);
    } else {
      TCirDraw*& w = m.passiveWindows[n - 1];
      if (w == nullptr) w = new TCirDraw(&m, n, SlotReadingInForce());
      ShowPassiveCircuitWindow(w, previousValid[n], t - i, n);
    }
  }
  return widthBox;
}

}  // namespace

// Serves both families. The passive entries are tested only outside line mode, because
// RunLineCircuitCommand has already tested its own panel.
void RunPassiveCircuitCommand(TMain& m) {
  const bool line = lineRequest != 0;
  if (!line && RefuseUnreadablePanelEntry(m, CircuitPanel::Passive)) return;
  // What the windows step needs from before the run.
  bool previousValid[9] = {};
  // Must be read before the synthesis overwrites the slots. The arrays have nine entries so that
  // the filter number, 1 to 8, is the index.
  for (int n = 1; n <= 8; ++n) {
    const TCirTline* w = m.txLineWindows[n - 1];
    previousValid[n] = line ? w != nullptr && w->lineVariants[1].valid && w->lineVariants[2].valid
                            : slot(0, n).valid && slot(3, n).valid && slot(5, n).valid;
  }
  const bool previousDiplexer = line ? m.txLineWindows[0] != nullptr && diplexerDesign(m.txLineWindows[0]->lineVariants[1].design)
                                     : diplexerDesign(slot(0, 1).design);
  MappedEdges edges;
  if (morvane::handlers::selectedText(m.FilImp) == "Tx Line" && filterOrderHi != 0 && !ticked(m.ETcomb) &&
      (bandPassClass || bandStopClass))
    edges.map(lineAliasFrequency);
  bool refresh[9] = {};
  bool anyRefresh = false;
  // `lineFlag` is remembered here and written back to arrays 0, 3 and 5 after the synthesis; the
  // choice of filters to keep uses it too.
  for (int n = 1; n <= 8; ++n) {
    refresh[n] = slot(0, n).lineFlag != 0;
    anyRefresh = anyRefresh || refresh[n];
  }
  for (int n = 0; n <= 8; ++n) {
    slot(0, n).viewFlag1 = slot(0, n).viewFlag2 = 0;
    slot(1, n).viewFlag2 = slot(2, n).viewFlag2 = 0;
  }
  const bool anyVisible = PrepareResultWindow();
  // Steps to the next cascade place and wraps round: index 3 of 4 goes to 0. The max keeps the
  // divisor at 1 or more when the count is 0.
  cascadeIndex = anyVisible ? (cascadeIndex + 1) % std::max(cascadeCount, 1) : 0;
  commandsteps::OrderBandEdges();

  if (const auto box = CheckPassiveCommand(ReadPassiveCheckState(m))) {
    showBox(*box);
    return;
  }
  const morvane::handlers::LiveUpdatesOff live;
  // Read once: the synthesis, its search and the ladders' check all take these.
  const DesignControlState controls = CurrentDesignControls();
  const bool diplexer = diplexer1Class || diplexer2Class;
  const long double source = line ? lineSourceResistance : static_cast<long double>(sourceResistance);
  if (!diplexer) {
    // The search needs an upper order and a source other than 0; otherwise the plain synthesis
    // runs. If either fails, the command ends here.
    const bool search = checkedAndShown(m.SetSource) && filterOrderHi != 0 && source != 0.0L;
    if (!(search ? RunSourceResistanceSearch(ReadLadderInputs(m, controls)) : RunPassiveSynthesis(m, controls))) return;
  }
  // The integer division rounds half the order up, which keeps the limit strict for odd orders
  // too: for order 5, (5 + 1) / 2 = 3, so 3 zeros are refused and 2 pass; for order 4 the limit is
  // 2, so only 1 passes.
  if ((filterType == filterTypeCode(FilterType::Butterworth) || filterType == filterTypeCode(FilterType::ChebyshevI)) && protoZeros.count >= (filterOrder + filterOrderHi + 1) / 2 &&
      source != 0.0L) {
    protoFunction.valid = 0;
    ShowErrorBox("ERROR!", "The Number of Stop Band Zeros Must be Less Than Half the Filter Order",
                 "when the source resistance is not zero");
    return;
  }
  for (int n = 0; n <= 8; ++n) {
    for (int a = 0; a <= 6; ++a) slot(a, n).viewFlag1 = 0;
    if (n >= 1)
      for (int a : {0, 3, 5}) slot(a, n).lineFlag = refresh[n] ? 1 : 0;
  }
  InvalidatePassiveFreqGraphs();
  InvalidatePassiveTimeGraphs();
  {
    // The loops must fill every entry, since the whole array is handed over: three for slot 0,
    // then six arrays times filters 1 to 3, 21 in all. Change the size together with the loops.
    param* snapshots[3 + 6 * 3];
    int k = 0;
    for (int a : {0, 3, 5}) snapshots[k++] = &slot(a, 0).design;
    for (int a : {0, 1, 3, 4, 5, 6})
      for (int n = 1; n <= 3; ++n) snapshots[k++] = &slot(a, n).design;
    CaptureDesignParams(snapshots);
  }

  // Each ladder against the designed function, at the user's band edges.
  edges.restore();
  const CircuitCheckPoints points = PassiveCheckPoints(m);
  bool pass[9] = {};
  // A diplexer has only its first circuit checked; the other entries of `pass` stay false.
  const LadderMiss ladderMiss = CheckLadders(points, diplexer ? 1 : 8, pass, controls);

  // The filters kept.
  bool show[9] = {};
  if (!diplexer) KeptFilters(ReadKeptFilterChoices(m, line), line, pass, refresh, anyRefresh, show);
  else releaseFamilyWindow(m, line, 1);

  // Compensation and variants of the kept filters; the others' windows go.
  const CompensationChoices compensation = ReadCompensationChoices(m, line);
  bool tuneRefused = false;
  int list[8];
  int t = 0;
  // Counting down puts the highest filter number first in `list`, as the windows step expects.
  // Compensation is done here so that the windows open on finished circuits.
  for (int n = 8; n >= 1; --n) {
    if (!show[n]) {
      releaseFamilyWindow(m, line, n);
      continue;
    }
    CompensateKeptFilter(n, compensation, tuneRefused);
    list[t++] = n;
  }
  // Changing between a diplexer and an ordinary filter starts the cascade again from the first
  // place.
  if (previousDiplexer != diplexerDesign(slot(0, 1).design)) cascadeIndex = 0;

  // The windows, the highest filter number first and captioned t down to 1.
  std::optional<LineWidthBox> widthBox;
  if (!diplexer) widthBox = OpenFamilyWindows(m, line, list, t, previousValid);
  cascadeIndex = std::max(0, cascadeIndex - 1);
  // A line the medium cannot realise is shown with its label, and said once per build.
  if (widthBox) ShowErrorBox(widthBox->heading, widthBox->line1, widthBox->line2);

  // Asks the windows themselves instead of trusting t, so the box appears whenever none of the
  // family is visible.
  bool anyShown = false;
  for (int n = 1; n <= 8; ++n) {
    const TForm* w = familyWindow(m, line, n);
    anyShown = anyShown || (w != nullptr && w->Visible());
  }
  if (!anyShown) {
    // The hint drawn from the settings comes first; the ladder check's text is used only when
    // there is none. If both are empty the box has no third line.
    std::string hint = NoCircuitsHint(ReadNoCircuitsState(m));
    if (hint.empty()) hint = LadderMissText(ladderMiss, checkedAndShown(m.ZigZag));
    ShowErrorBox(line ? "No Transmission Lines Found" : "No Circuits Found", "that meet your design requirements",
                 hint.empty() ? std::nullopt : std::optional<std::string>(hint));
  }
}

// Every check comes before `lineRequest` is set, so a refusal can simply return and leave the
// passive mode in force.
void RunLineCircuitCommand(TMain& m) {
  if (RefuseUnreadablePanelEntry(m, CircuitPanel::Line)) return;
  if (const auto box = CheckLineCommand(lineAliasFrequency, passBandFrequency, lineVelocity)) {
    showBox(*box);
    return;
  }
  if (CheckSubstrate(CurrentSubstrate())) return;
  lineRequest = 1;
  // The passive windows' circuits stay as they were: the arrays the line windows realise
  // from are kept and put back after the line-mode run (only the slots it writes are copied).
  {
    // The copies last until the end of this block, so they span the whole run. An array that the
    // line run starts to write must be added to the list, or the passive windows would lose their
    // circuits.
    const CircuitSlots::Keep kept(circuitSlots, {0, 1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22, 25, 26,
                                                 27, 28});
    InvalidatePassiveResults();
    InvalidatePassiveResults();
    RunPassiveCircuitCommand(m);
  }
  lineRequest = 0;
}
