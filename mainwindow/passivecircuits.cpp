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
#include "mainwindow/terminations.h"
#include "mainwindow/windows.h"
#include "lines/medium.h"
#include "passive/analysis.h"
#include "passive/compensation.h"
#include "passive/variants.h"
#include "synthesis/recompute.h"

namespace {

using morvane::handlers::checkedAndShown;

bool checkedAndEnabled(const TCheckBox* box) { return box != nullptr && box->Checked() && box->Enabled(); }
bool ticked(const TCheckBox* box) { return box != nullptr && box->Checked(); }
int itemOf(const TRadioGroup* group) { return group != nullptr ? group->ItemIndex() : 0; }

circuit& slot(int array, int n) { return circuitSlots[array][n]; }

long double db(long double magnitude) { return 20.0L * std::log10(std::max(1e-300L, magnitude)); }

// The level of a plain divider a/(a + b) in dB; 0 when the sum is 0.
long double dividerDb(long double a, long double b) { return a + b == 0.0L ? 0.0L : 20.0L * std::log10(a / (a + b)); }

bool diplexerDesign(const param& p) { return p.diplexer1 || p.diplexer2; }

void showBox(const CommandBox& box) { ShowErrorBox(box.heading, box.line1, box.line2); }

// The band edges of a line band pass or band stop held mapped for the synthesis (the user's
// edges kept aside); every way out of the command puts the user's edges back.
class MappedEdges {
 public:
  MappedEdges() {
    userWidth_ = passBandWidth;
    userUpper_ = upperBandEdge;
    userCentre = passBandFrequency;
    savedUpperBandEdge = upperBandEdge;
    lineEdgesMapped = 0;
  }
  ~MappedEdges() { restore(); }
  MappedEdges(const MappedEdges&) = delete;
  MappedEdges& operator=(const MappedEdges&) = delete;
  void map(long double alias) {
    const MappedBandEdges e = MapLineBandEdges(lowerBandEdge, upperBandEdge, alias);
    upperBandEdge = static_cast<double>(e.upper);
    passBandWidth = static_cast<double>(e.bandWidth);
    passBandFrequency = static_cast<double>(e.centre);
    classicalProto.valid = workingFunction.valid = protoFunction.valid = 0;
    lineEdgesMapped = 1;
    mapped_ = true;
  }
  void restore() {
    if (!mapped_) return;
    mapped_ = false;
    passBandWidth = userWidth_;
    upperBandEdge = userUpper_;
    passBandFrequency = userCentre;
    lineEdgesMapped = 0;
    classicalProto.valid = workingFunction.valid = protoFunction.valid = 0;
  }

 private:
  double userWidth_ = 0, userUpper_ = 0;
  bool mapped_ = false;
};

// The circuit window of filter number n in the family of the mode in force.
TForm* familyWindow(TMain& m, bool line, int n) {
  return line ? static_cast<TForm*>(m.txLineWindows[n - 1]) : static_cast<TForm*>(m.passiveWindows[n - 1]);
}

void releaseFamilyWindow(TMain& m, bool line, int n) {
  if (TForm* w = familyWindow(m, line, n)) w->Close();
  if (line)
    ReleaseUnlessPermanent(m.txLineWindows[n - 1]);
  else
    ReleaseUnlessPermanent(m.passiveWindows[n - 1]);
}

// Each ladder against the designed function at the check points, and over the whole band
// against the working function, so that no ladder built for another source, or a few per
// cent off, or with a negative element, is shown. Marks the variants of a failing filter;
// gives what the last ladder dropped by the comparison alone missed.
RealisationMiss CheckLadders(const CircuitCheckPoints& points, int checked, bool* pass) {
  const bool realisation = RealisationCheckApplies();
  const long double agreement = RealisationTolerance(filterType, filterOrder);
  RealisationMiss realisationMiss = RealisationMiss::none;
  for (int n = checked; n >= 1; --n) {
    pass[n] = slot(0, n).valid && PassiveCircuitPasses(slot(2, n), slot(0, n), points);
    if (pass[n] && realisation) {
      const RealisationMiss miss = RealisesWorkingFunction(slot(2, n), agreement);
      if (miss != RealisationMiss::none) realisationMiss = miss;
      pass[n] = miss == RealisationMiss::none;
    }
    slot(0, n).resistiveAnalysis = 0;
    for (int a : {0, 1, 3, 4, 5, 6}) slot(a, n).responseCheckFailed = pass[n] ? 0 : 1;
  }
  return realisationMiss;
}

// The boxes the keep and compensation steps read, of the panel in use.
KeptFilterChoices ReadKeptFilterChoices(TMain& m, bool line) {
  KeptFilterChoices c;
  c.shuntFirst = ticked(line ? m.Tshunt : m.Fshunt);
  c.seriesFirst = ticked(line ? m.Tseries : m.Fseries);
  c.minInductors = checkedAndShown(m.MinInd);
  return c;
}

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

LadderInputs ReadLadderInputs(TMain& m) {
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
  if (source != nullptr) ReadTerminationGrid(*source, in.sourceZDefinition, in.sourceJXDefinition, in.sourceTable);
  if (load != nullptr) ReadTerminationGrid(*load, in.loadZDefinition, in.loadJXDefinition, in.loadTable);
  in.sourceCompensation = checkedAndShown(m.SourceCmp);
  in.combineStubs = m.ETcomb != nullptr && m.ETcomb->Checked();
  in.transmissionLine = morvane::handlers::selectedText(m.FilImp) == "Tx Line";
  SetLadderPanelOptions(in, CurrentDesignControls(), designValues);
  return in;
}

bool RunPassiveSynthesis(TMain& m) {
  if (diplexer1Class || diplexer2Class) return true;
  slot(0, 1).valid = slot(0, 2).valid = 0;
  RecomputeTransferFunction();
  if (!workingFunction.valid) return false;
  const LadderInputs inputs = ReadLadderInputs(m);
  if (!BuildDesignCircuits(inputs).ok) return false;
  if (NeedsHourglassZigZagRetry(checkedAndShown(m.ZigZag)) && !RetryHourglassZigZag(inputs)) return false;
  return true;
}

CircuitCheckPoints PassiveCheckPoints(TMain& m) {
  CircuitCheckPoints p;
  const bool line = lineRequest != 0;
  const long double rs = line ? lineSourceResistance : static_cast<long double>(sourceResistance);
  const long double rl = line ? lineLoadResistance : static_cast<long double>(loadResistance);
  p.g0 = dividerDb(rl, rs);
  p.g1 = rs == 0.0L ? p.g0 : dividerDb(rs, rl);

  long double r = 2.0L;
  if (filterType >= 4) {
    r = stopBandRatio;
  } else if (stopBandZeroCount > 0) {
    long double smallest = 2.0L;
    for (int k = 1; k <= std::min(stopBandZeroCount, designValues.stopBandZeroRatios.degree); ++k)
      if (designValues.stopBandZeroRatios.c[k] > 0.0L) smallest = std::min(smallest, designValues.stopBandZeroRatios.c[k]);
    r = 0.5L * smallest;
  }

  const long double s = protoFunction.design.frequencyScale;
  const long double c = passBandFrequency, b = passBandWidth;
  const auto bandEdge = [c](long double width) {
    return (width + std::sqrt(width * width + 4.0L * c * c)) / 2.0L;
  };
  if (lowPassClass) {
    p.edge = c / s;
    p.high = p.edge * r;
    p.low = p.edge * 0.5L;
  } else if (highPassClass) {
    p.edge = c * s;
    p.high = p.edge * 2.0L;
    p.low = p.edge / r;
  } else if (bandPassClass) {
    p.edge = bandEdge(b / s);
    p.high = c + (p.edge - c) * r;
    p.low = c + (p.edge - c) * 0.5L;
  } else if (bandStopClass) {
    p.edge = bandEdge(b * s);
    p.high = c + 2.0L * (p.edge - c);
    p.low = c + (p.edge - c) / r;
  } else {
    p.edge = c;
    p.high = 2.0L * c;
    p.low = c / 2.0L;
  }

  // The designed magnitudes with the plain divider of the terminations.
  const long double k = rl + rs == 0.0L ? 1.0L : rl / (rl + rs);
  const auto e = [&](long double f) {
    return std::max(1e-300L, Abs(workingCascade.valueAt(complexl(0.0L, f)))) * k;
  };
  long double eE = e(p.edge);
  long double eH = e(p.high);
  long double eL = e(p.low);
  if (filterType == 7 && itemOf(m.CusDef) == 1) {
    // The class in force, not the function's snapshot: a typed function is built only as a
    // low pass, and its snapshot may still carry the class of the design before it.
    const long double g = lowPassClass || workingFunction.design.lowPass
                              ? Abs(workingFunction.valueAt(complexl(0.0L, 0.0L)))
                              : Abs(workingFunction.valueAt(complexl(1000.0L * passBandFrequency, 0.0L)));
    if (g != 0.0L) {
      eE /= g;
      eH /= g;
      eL /= g;
    }
  }
  p.expectedHigh = db(eH);
  p.expectedLow = db(eL);
  const bool edited = commandsteps::HasEdits(sPlaneGraph) || commandsteps::HasEdits(protoPlaneGraph);
  const long double measuredEdge = db(eE) - p.g0;
  const bool even = filterOrder % 2 == 0;
  long double edge = 0.0L;
  if (filterType >= 7 || edited) edge = measuredEdge;
  else switch (filterType) {
      case 0:
        edge = itemOf(m.GausTrans) > 0 ? -3.01L : !standardCutOff ? passBandAtten : measuredEdge;
        break;
      case 1: edge = !standardCutOff ? passBandAtten : measuredEdge; break;
      case 2:
      case 4: edge = passBandAtten; break;
      case 3: edge = (!evenOrderModification && even && filterOrderHi == 0) ? 0.0L : passBandRipple; break;
      case 5: edge = 20.0L * std::log10(1.0L / std::sqrt(2.0L)); break;
      default:
        edge = (evenOrderModification || !even) ? passBandRipple : 0.0L;
        if (checkedAndShown(m.EvenOrder) && !checkedAndShown(m.EvenPass) && even && filterOrderHi == 0)
          edge -= passBandRipple;
        break;
    }
  p.expectedEdge = edge + p.g0;

  // Tolerances.
  long double factor = 1.0L;
  if (filterType >= 4 && filterType <= 7) factor *= std::max(1, (filterOrder - 10) / 2);
  if (filterType == 7 || edited) factor *= 3.0L;
  if ((bandPassClass || bandStopClass) && filterOrder > 10 && passBandWidth != 0.0) {
    const long double q = passBandFrequency / (2.0L * passBandWidth);
    factor *= std::min(std::max(q * q * q, 1.0L), 5.0L);
  }
  if (diplexerDesign(slot(0, 1).design)) factor *= 10.0L;
  p.edgeTolerance *= factor;
  p.outerTolerance *= factor;
  if (filterType == 6 && filterOrder + filterOrderHi > 10 &&
      slot(0, 1).design.stopBandRatio < (filterOrder + filterOrderHi >= 15 ? 1.04 : 1.02)) {
    p.edgeTolerance += 20.0L;
    p.outerTolerance += 10.0L;
  }
  if (filterType == 6 && filterOrderHi != 0) {
    p.edgeTolerance += 5.0L;
    p.outerTolerance += 20.0L;
  }
  p.edgeOnly = line || diplexer1Class || diplexer2Class;
  // The ladder of a line band design whose band the synthesis warped (the mapped edges of an
  // asymmetric design, or the band warped inside the synthesis of a symmetric one without
  // segments) has its edges where the warp put them, not at the user's.
  const bool bandClass = bandPassClass || bandStopClass;
  const bool warped = line && bandClass && !ticked(m.ETcomb) && !diplexer1Class && !diplexer2Class &&
                      (filterOrderHi != 0 || !checkedAndShown(m.ETsegs));
  if (warped && lineAliasFrequency != 0.0L && lowerBandEdge > 0.0) {
    p.warpLowerEdge = lowerBandEdge;
    p.warpAlias = lineAliasFrequency;
  }
  p.evenOrderWithoutModPass = checkedAndShown(m.EvenOrder) && !checkedAndShown(m.EvenPass);
  p.evenOrderModification = evenOrderModification != 0;
  return p;
}

namespace {

// The windows of the filters in `list`, the highest filter number first and captioned t
// down to 1; the first line the medium cannot realise, when a line window shows one.
std::optional<LineWidthBox> OpenFamilyWindows(TMain& m, bool line, const int* list, int t, const bool* previousValid) {
  std::optional<LineWidthBox> widthBox;
  const HeldFlag filling(circuitWindowsFilling, 1);
  for (int i = 0; i < t; ++i) {
    const int n = list[i];
    if (line) {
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

void RunPassiveCircuitCommand(TMain& m) {
  const bool line = lineRequest != 0;
  if (!line && RefuseUnreadablePanelEntry(m, CircuitPanel::Passive)) return;
  // What the windows step needs from before the run.
  bool previousValid[9] = {};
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
  for (int n = 1; n <= 8; ++n) {
    refresh[n] = slot(0, n).lineFlag != 0;
    anyRefresh = anyRefresh || refresh[n];
  }
  for (int n = 0; n <= 8; ++n) {
    slot(0, n).viewFlag1 = slot(0, n).viewFlag2 = 0;
    slot(1, n).viewFlag2 = slot(2, n).viewFlag2 = 0;
  }
  const bool anyVisible = PrepareResultWindow();
  cascadeIndex = anyVisible ? (cascadeIndex + 1) % std::max(cascadeCount, 1) : 0;
  commandsteps::OrderBandEdges();

  if (const auto box = CheckPassiveCommand(ReadPassiveCheckState(m))) {
    showBox(*box);
    return;
  }
  const morvane::handlers::LiveUpdatesOff live;
  const bool diplexer = diplexer1Class || diplexer2Class;
  const long double source = line ? lineSourceResistance : static_cast<long double>(sourceResistance);
  if (!diplexer) {
    const bool search = checkedAndShown(m.SetSource) && filterOrderHi != 0 && source != 0.0L;
    if (!(search ? RunSourceResistanceSearch(m) : RunPassiveSynthesis(m))) return;
  }
  if ((filterType == 2 || filterType == 3) && protoZeros.count >= (filterOrder + filterOrderHi + 1) / 2 &&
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
  for (int a : {0, 3, 5}) CaptureDesignParam(slot(a, 0).design);
  for (int a : {0, 1, 3, 4, 5, 6})
    for (int n = 1; n <= 3; ++n) CaptureDesignParam(slot(a, n).design);

  // Each ladder against the designed function, at the user's band edges.
  edges.restore();
  const CircuitCheckPoints points = PassiveCheckPoints(m);
  bool pass[9] = {};
  const RealisationMiss realisationMiss = CheckLadders(points, diplexer ? 1 : 8, pass);

  // The filters kept.
  bool show[9] = {};
  if (!diplexer) KeptFilters(ReadKeptFilterChoices(m, line), line, pass, refresh, anyRefresh, show);
  else releaseFamilyWindow(m, line, 1);

  // Compensation and variants of the kept filters; the others' windows go.
  const CompensationChoices compensation = ReadCompensationChoices(m, line);
  bool tuneRefused = false;
  int list[8];
  int t = 0;
  for (int n = 8; n >= 1; --n) {
    if (!show[n]) {
      releaseFamilyWindow(m, line, n);
      continue;
    }
    CompensateKeptFilter(n, compensation, tuneRefused);
    list[t++] = n;
  }
  if (previousDiplexer != diplexerDesign(slot(0, 1).design)) cascadeIndex = 0;

  // The windows, the highest filter number first and captioned t down to 1.
  std::optional<LineWidthBox> widthBox;
  if (!diplexer) widthBox = OpenFamilyWindows(m, line, list, t, previousValid);
  cascadeIndex = std::max(0, cascadeIndex - 1);
  // A line the medium cannot realise is shown with its label, and said once per build.
  if (widthBox) ShowErrorBox(widthBox->heading, widthBox->line1, widthBox->line2);

  bool anyShown = false;
  for (int n = 1; n <= 8; ++n) {
    const TForm* w = familyWindow(m, line, n);
    anyShown = anyShown || (w != nullptr && w->Visible());
  }
  if (!anyShown) {
    std::string hint = NoCircuitsHint(ReadNoCircuitsState(m));
    if (hint.empty()) hint = RealisationMissText(realisationMiss, checkedAndShown(m.ZigZag));
    ShowErrorBox(line ? "No Transmission Lines Found" : "No Circuits Found", "that meet your design requirements",
                 hint.empty() ? std::nullopt : std::optional<std::string>(hint));
  }
}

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
    const CircuitSlots::Keep kept(circuitSlots, {0, 1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22, 25, 26,
                                                 27, 28});
    InvalidatePassiveResults();
    InvalidatePassiveResults();
    RunPassiveCircuitCommand(m);
  }
  lineRequest = 0;
}
