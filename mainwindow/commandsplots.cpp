// The reflection-coefficient and pole-zero commands: "Reflection Coefficient" (ReflSClick, and
// TreflClick for the transmission-line design) shows the reflection coefficient's poles and
// zeros and its frequency response in two windows of its own; "Pole Zero Plots" (IplaneClick)
// shows the s-plane or z-plane window, keeping or dropping the user's edits of the plot.
#include <memory>
#include <string>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/filtertype.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/responseinputs.h"
#include "mainwindow/commands.h"
#include "mainwindow/commandsteps.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"
#include "response/polezero.h"
#include "response/reflfreq.h"

using namespace commandsteps;

namespace {

// An even-order design with equal terminations that the approximation cannot serve: its
// reflection coefficient is refused with the box, and the command ends.
bool refusedEvenOrder(const TMain& m) {
  if (diplexer1Class || diplexer2Class || morvane::handlers::checkedAndShown(m.ZigZag)) return false;
  if (filterOrderHi != 0 || filterOrder % 2 != 0) return false;
  // Exactly equal, as the check has always compared them.
  const bool equal = lineRequest ? lineSourceResistance == lineLoadResistance
                                 : sourceResistance == loadResistance;
  if (!equal) return false;
  const bool modified = evenOrderModification != 0;
  const bool compSrcOff = !m.SourceCmp->Checked() && m.SourceCmp->Visible();
  const bool modPassOff = !m.EvenPass->Checked() && m.EvenPass->Visible();
  std::string line;
  switch (filterType) {
    case filterTypeCode(FilterType::ChebyshevI):
      if (modified || morvane::handlers::checkedAndShown(m.SourceCmp) || m.Asymmetric->Checked()) return false;
      line = "\"Comp Src\" or \"Even Order Mod\" must be checked for even order Chebyshev I circuits";
      break;
    case filterTypeCode(FilterType::ChebyshevII):
      if (modified) return false;
      line = "\"Even Order Mod\" must be checked for even order Chebyshev II circuits";
      break;
    case filterTypeCode(FilterType::Hourglass):
    case filterTypeCode(FilterType::Elliptic): {
      if (modified && !compSrcOff) return false;
      const char* name = filterType == filterTypeCode(FilterType::Hourglass) ? "Hourglass" : "Elliptic";
      line = modPassOff ? std::string("\"Comp Src\" or \"Mod Pass\" must be checked for even order ") + name + " circuits"
                        : std::string("\"Even Order Mod\" must be checked for even order ") + name + " circuits";
      break;
    }
    default:
      return false;
  }
  const char* kind = lineRequest ? "Tx Line filters" : passiveMode ? "passive filters" : "Leap Frog active filters";
  ShowErrorBox("ERROR!", line, std::string("for ") + kind + " with equal or nearly equal load and source resistances");
  return true;
}

}  // namespace

void TMain::ReflSClick(TObject*) {
  LogRun("ReflSClick", "reflection");
  ladderSynthesisMark = 0;
  if (refusedEvenOrder(*this)) return;
  const bool anyVisible = PrepareResultWindow();
  OrderBandEdges();
  const bool planeShown = IsOpen(reflectionPlaneWindow);
  const bool freqShown = IsOpen(reflectionFreqWindow);
  const bool neither = !planeShown && !freqShown;

  if (neither || planeShown) {
    if (reflectionPlaneWindow == nullptr) reflectionPlaneWindow = new TGSplane(this);
    TGSplane* w = reflectionPlaneWindow;
    // A read-only view of its own records, without the prototype choice.
    w->frozen = 1;
    w->FormCreate(w);
    w->frozen = 1;
    w->Proto->setVisible(false);
    const bool wasValid = w->graph.valid;
    ComputeReflectionPoleZero(w->graph, NetworkControlsOfMainWindow());
    if (!w->graph.valid) {
      w->Close();
      lineRequest = 0;
      return;
    }
    paintingBusy = 1;
    if (!planeShown) PlaceResultWindow(w, anyVisible, false);
    paintingBusy = 0;
    BringForward(w, !wasValid);
  }

  if (neither || freqShown) {
    paintingBusy = 1;
    if (reflectionFreqWindow == nullptr) {
      nextGraphDefaults = &reflGraphDefaults;
      reflectionFreqWindow = new TFreqGraf(this);
    }
    TFreqGraf* w = reflectionFreqWindow;
    const bool unchanged = w->graph.valid && w->graph.markerCount == 0;
    ComputeReflectionFreqResponse(w->graph, NetworkControlsOfMainWindow());
    ReevaluateMarkers(w->graph);
    if (!w->graph.valid) {
      paintingBusy = 0;
      w->Close();
      lineRequest = 0;
      return;
    }
    // Both new: the frequency window follows the pole-zero window in the cascade.
    if (neither) PlaceResultWindow(w, anyVisible || IsOpen(reflectionPlaneWindow), false);
    paintingBusy = 0;
    BringForward(w, !unchanged);
    if (w->Visible()) {
      w->setCaption("Reflection Coefficient");
      if (w->DataBox != nullptr && w->DataBox->Visible()) {
        dataTextRefresh = 1;
        w->TextClick(w);
      }
    }
  }
}

void TMain::TreflClick(TObject*) {
  lineRequest = 1;
  ReflSClick(this);
  lineRequest = 0;
}

namespace {

// Keeps whole copies of records across a design change that would otherwise clear them.
class KeptRecords {
 public:
  explicit KeptRecords(std::initializer_list<data*> records) {
    for (data* r : records) kept_.push_back({r, std::make_unique<data>(*r)});
  }
  void putBack() {
    for (auto& [record, copy] : kept_) *record = *copy;
  }

 private:
  std::vector<std::pair<data*, std::unique_ptr<data>>> kept_;
};

// The z-plane record for the controls as they stand: its inputs and the discrete build's.
void ComputeDiscretePoleZeroOfMainWindow() {
  const DesignControlState controls = CurrentDesignControls();
  ComputeDiscretePoleZero(PoleZeroInputsOf(controls), controls);
}

// The z-plane window with the discrete design's poles and zeros.
void zPlaneRun(bool anyVisible) {
  const bool unchanged = zPlaneGraph.valid && !HasEdits(zPlaneGraph);
  zPlaneGraph.setsChanged = 0;
  if (GZplane == nullptr) Application->CreateForm(GZplane);
  if (GZplane == nullptr) {
    paintingBusy = 0;
    return;
  }
  bool recomputed = true;
  const bool sPlaneEdited =
      IsOpen(GSplane) && HasEdits(GSplane->Proto->Checked() ? protoPlaneGraph : sPlaneGraph);
  if (sPlaneEdited) {
    // The discrete design follows the edited continuous one.
    ComputeDiscretePoleZeroOfMainWindow();
  } else if (HasEdits(zPlaneGraph) && !GZplane->Visible()) {
    // Closed with edits pending: they are shown again, every other result goes stale.
    KeptRecords kept{&zPlaneGraph, &zPlaneBaseGraph};
    DesignChanged();
    kept.putBack();
    recomputed = false;
  } else {
    DesignChanged();
    ComputeDiscretePoleZeroOfMainWindow();
  }
  if (recomputed && !zPlaneGraph.valid) {
    paintingBusy = 0;
    return;
  }
  if (!GZplane->Visible()) PlaceResultWindow(GZplane, anyVisible);
  paintingBusy = 0;
  BringForward(GZplane, !unchanged);
  if (GZplane->RTU->Checked()) RefreshDigitalWindows(false);
}

// The s-plane window with the continuous design's (or the prototype's) poles and zeros.
void sPlaneRun(TMain& m, bool anyVisible) {
  const bool unchanged = sPlaneGraph.valid && !HasEdits(sPlaneGraph) && !HasEdits(protoPlaneGraph);
  sPlaneGraph.setsChanged = 0;
  if (GSplane == nullptr) Application->CreateForm(GSplane);
  if (GSplane == nullptr) {
    paintingBusy = 0;
    return;
  }
  const data& viewed = protoPlaneGraph.showPrototype ? protoPlaneGraph : sPlaneGraph;
  if (HasEdits(zPlaneGraph) && IsOpen(GZplane)) {
    ComputeContinuousPoleZero(PoleZeroInputsOfMainWindow());
    if (!sPlaneGraph.valid) {
      paintingBusy = 0;
      return;
    }
  } else if (HasEdits(viewed) && !GSplane->Visible()) {
    KeptRecords kept{&sPlaneGraph, &protoPlaneGraph, &sPlaneBaseGraph, &protoPlaneBaseGraph};
    DesignChanged();
    kept.putBack();
  } else {
    // Shown whatever the outcome: the window then says what it has.
    DesignChanged();
    ComputeContinuousPoleZero(PoleZeroInputsOfMainWindow());
  }
  if (!GSplane->Visible()) PlaceResultWindow(GSplane, anyVisible);
  // The prototype view: fixed for a diplexer (checked) and for a custom design defined by its
  // active s-plane function (unchecked); a change of the check runs the box's handler.
  TCheckBox* proto = GSplane->Proto;
  if (diplexer1Class || diplexer2Class) {
    proto->setChecked(true);
    proto->setEnabled(false);
  } else if (filterType == filterTypeCode(FilterType::Custom) && m.CusDef->ItemIndex() == 1) {
    proto->setChecked(false);
    proto->setEnabled(false);
  } else {
    proto->setEnabled(true);
  }
  paintingBusy = 0;
  BringForward(GSplane, !unchanged);
  if (GSplane->RTU->Checked()) RefreshOpenWindowsFromSPlane();
}

}  // namespace

void TMain::IplaneClick(TObject*) {
  const bool discrete = digitalMode || switchedCapMode;
  LogRun("IplaneClick", discrete ? "z-plane" : "s-plane");
  zfuncRefreshRequested = 0;
  ladderSynthesisMark = 0;
  const bool anyVisible = PrepareResultWindow();
  paintingBusy = 1;
  OrderBandEdges();
  if (discrete) {
    zPlaneRun(anyVisible);
  } else {
    sPlaneRun(*this, anyVisible);
  }
}
