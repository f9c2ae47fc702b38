// The Transfer Function command (idomainClick): the design's function as text, in the
// discrete window in digital and switched-capacitor mode, else in the continuous one. The
// function is rebuilt with the window copies requested; the window's own display settings,
// kept in the copy's design snapshot, survive the rebuild; whole copies go to the window, and
// its controls' settings come back into the process-wide copies.
#include <algorithm>
#include <cstring>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/plainnumbers.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/tfwindow.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/commandsteps.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"
#include "numeric/constants.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"

using namespace commandsteps;

namespace {

// The window's digits entry as a plain integer, clamped to the format's range.
int digitsOf(const TFunctionWindow& w, int limit) {
  return std::clamp(ReadPlainInteger(w.SigDig->Text()), 1, limit);
}

// A form window of the application, created with the control events held so that its
// creation handler waits for its records.
template <class W>
W* functionWindow(W*& holder) {
  if (holder == nullptr) {
    const HeldFlag quiet(suppressControlEvents, 1);
    Application->CreateForm(holder);
  }
  return holder;
}

// The parallel form is offered only while it exists; a hidden choice falls back to standard.
void offerParallel(TFunctionWindow& w, bool available) {
  w.Para->setVisible(available);
  if (!available && w.Para->Checked()) w.Stan->setChecked(true);
}

// FIR designs of 200 taps or more are shown in the standard form only, without the test of
// the pole-zero plot; fewer taps bring the choices back.
void firChoices(TGZfunc& w, int n) {
  TStrings* tests = w.TestSel->Items();
  if (n >= 200) {
    w.Stan->setChecked(true);
    for (TControl* c : std::initializer_list<TControl*>{w.Para, w.Casc, w.Stan, w.Cust}) c->setVisible(false);
    if (tests->Count() == 4) tests->Delete(2);
  } else {
    for (TControl* c : std::initializer_list<TControl*>{w.Para, w.Casc, w.Stan, w.Cust}) c->setVisible(true);
    if (tests->Count() == 3) {
      tests->Delete(2);
      tests->Add("Pole/Zero Plot");
      tests->Add("Cancel");
    }
  }
}

// The rebuild with the window copies requested. The copy is marked stale, its snapshot and
// that of the standard set's function are taken from the design, and the copy's own snapshot
// (the window's settings) is put back around the build. Returns the snapshot the build made.
param rebuildKeepingSettings(poly2l& copy, param& standardDesign, designflag& request, bool discrete,
                             void (*build)()) {
  copy.valid = 0;
  request = 1;
  copy.design.discrete = standardDesign.discrete = discrete;
  CaptureDesignParam(copy.design);
  CaptureDesignParam(standardDesign);
  const param kept = copy.design;
  build();
  const param built = copy.design;
  copy.design = kept;
  copy.digits = kept.digits;
  copy.fit = kept.fit ? 1 : 0;
  return built;
}

// The window's fit box and digits entry back into the copy, the digits clamped to `limit`.
void readBackDisplay(const TFunctionWindow& w, poly2l& copy, int limit) {
  copy.design.fit = w.Zoom->Checked();
  copy.fit = w.Zoom->Checked() ? 1 : 0;
  copy.design.digits = copy.digits = digitsOf(w, limit);
}

void discreteRun(TMain& m, bool anyVisible) {
  transferFunctionRebuildPending = 0;  // the discrete window is repainted on every run
  param& standardDesign = zfuncStandard.factored.design;
  // The window's settings live in the copy's snapshot; the build decides only what it is.
  const param built = rebuildKeepingSettings(zfuncFunction, standardDesign, zfuncRefreshRequested, true,
                                             [] { BuildDiscreteTransferFunction(CurrentDesignControls()); });
  zfuncFunction.design.filterType = built.filterType;
  zfuncFunction.design.fir = built.fir;
  zfuncFunction.design.discrete = built.discrete;
  if (!discreteFunction.valid) return;

  TGZfunc* w = functionWindow(GZfunc);
  if (w == nullptr) return;
  w->takeDesignRecords();
  w->FormCreate(w);

  // The window's controls back into the copies.
  const int format = w->Signed->ItemIndex();
  readBackDisplay(*w, zfuncFunction, format == 0 ? 20 : 64);
  const double numeratorScale = ReadPlainReal(w->Range->Text());
  const double denominatorScale = ReadPlainReal(w->RangeD->Text());
  for (param* p : {&zfuncFunction.design, &discreteFunction.design, &standardDesign}) {
    p->digitalFormat = format;
    p->numeratorScale = numeratorScale;
    p->denominatorScale = denominatorScale;
  }

  if (firDesign || digitalTransform == 4)
    firChoices(*w, firDesign ? filterOrder : ReadPlainInteger(m.FIRtaps->Text()) - 1);

  paintingBusy = 1;
  int form = w->Casc->Checked() ? 2 : w->Para->Checked() ? 3 : 1;
  if (form == 3 && (standardDesign.fir || discreteParallel.repeatedPoles)) form = 1;
  for (param* p : {&discreteFunction.design, &zfuncFunction.design, &standardDesign}) p->discreteForm = form;
  discreteDisplayForm = form;
  if (!w->Visible()) PlaceResultWindow(w, anyVisible);
  if (w->Vectors->Visible()) {
    dataTextRefresh = 1;
    w->vectorClick(w);
  }
  // The cascade of an FIR function is factored when it is first asked for.
  if (standardDesign.fir && !zfuncCascade2.valid && w->Casc->Checked()) {
    Screen->setCursor(crHourGlass);
    {
      const ConditioningOff plain;
      zfuncCascade2.factor(zfuncStandard.factored);
    }
    discreteCascade = zfuncCascade2;
    zfuncCascade2.valid = 1;
    Screen->setCursor(crDefault);
    std::memcpy(zfuncCascade2.factored.name, zfuncStandard.factored.name, poly2l::nameLength);
    std::memcpy(zfuncCascade2.factored.date, zfuncStandard.factored.date, poly2l::dateLength);
    zfuncCascade2.factored.design = standardDesign;
  }
  offerParallel(*w, !(zfuncParallel2.repeatedPoles || standardDesign.fir));
  paintingBusy = 0;
  BringForward(w, true);
}

void continuousRun(TMain& m, bool anyVisible) {
  const bool unchanged = sfuncFunction.valid && !transferFunctionRebuildPending;
  transferFunctionRebuildPending = 0;
  param& standardDesign = sfuncStandard.factored.design;
  rebuildKeepingSettings(sfuncFunction, standardDesign, sfuncRefreshRequested, false, RecomputeTransferFunction);
  sfuncFunction.design.digitalFormat = standardDesign.digitalFormat = 0;
  if (!workingFunction.valid) return;

  TGSfunc* w = functionWindow(GSfunc);
  if (w == nullptr) return;
  w->takeDesignRecords();
  w->FormCreate(w);

  readBackDisplay(*w, sfuncFunction, 20);

  paintingBusy = 1;
  if (!w->Visible()) PlaceResultWindow(w, anyVisible);
  offerParallel(*w, !sfuncParallel.repeatedPoles);
  // The prototype view: fixed for a diplexer; not offered for a custom design defined by its
  // active s-plane function, nor for a band design whose s-plane plot was edited (the edited
  // points are of the band function, not of a prototype).
  const param& plotted = sPlaneGraph.snapshot;
  if (diplexer1Class || diplexer2Class) {
    w->Proto->setChecked(true);
    w->Proto->setEnabled(false);
  } else if ((filterType == filterTypeCode(FilterType::Custom) && m.CusDef->ItemIndex() == 1) ||
             ((plotted.bandPass || plotted.bandStop) && HasEdits(sPlaneGraph))) {
    w->Proto->setChecked(false);
    w->Proto->setEnabled(false);
  } else {
    w->Proto->setEnabled(true);
  }
  paintingBusy = 0;
  BringForward(w, !unchanged);
  if (w->Visible() && w->Vectors->Visible()) {
    sfuncTextRefresh = 1;
    sfuncFunction.design.digits = digitsOf(*w, 20);
    w->vectorClick(w);
  }
}

}  // namespace

void TMain::idomainClick(TObject*) {
  const bool discrete = digitalMode || switchedCapMode;
  LogRun("idomainClick", discrete ? "discrete transfer function" : "continuous transfer function");
  ladderSynthesisMark = 0;
  const bool anyVisible = PrepareResultWindow();
  OrderBandEdges();
  if (discrete) {
    discreteRun(*this, anyVisible);
  } else {
    continuousRun(*this, anyVisible);
  }
}
