// The handlers of the order, attenuation, ripple and option entries of the filter attributes,
// of the graph limits and the log axis, and the button that opens the stop-band zeros dialog.
//
// They follow the pattern of the filter entries (mainwindow/filterhandlers.cpp): most mark the
// whole design changed before they store, refresh the layout where the option changes it, and
// re-run the open windows while real-time updates are on. Attenuations and ripple are kept as
// negative magnitudes whatever sign is typed.
#include <cmath>
#include <string>

#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/startup.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"
#include "mainwindow/zerosdialog.h"

using namespace morvane::handlers;

namespace {

// 20 log10(1/sqrt 2): the attenuation at the half-power point.
const double kStandardCutOff = 20.0 * std::log10(1.0 / std::sqrt(2.0));

void rerun() {
  if (realTimeUpdates) RefreshOpenWindows(false);
}
void rerunUnlessZero(long double v) {
  if (v != 0.0L) rerun();
}

// A change of the design that may also change panels and captions.
void changedAndRefreshed(TMain& m) {
  DesignChanged();
  RefreshLayout(m);
}

// The four raised-cosine options exclude each other: the one clicked unchecks the others,
// whose handlers then do nothing, so that one click is one design change.
void dataTransmissionChoice(TMain& m, TCheckBox* clicked, bool rerunsWindows) {
  if (dataTransInterlock) return;
  {
    HeldFlag interlock(dataTransInterlock, 1);
    for (TCheckBox* box : {m.RootRaise, m.DataTrans, m.DataTrans2, m.DataTrans3})
      if (box != clicked) box->setChecked(false);
  }
  DesignChanged();
  if (rerunsWindows) rerun();
}

}  // namespace

// ---- order ----

void TMain::OrderChange(TObject*) {
  TraceHandler("OrderChange");
  if (suppressControlEvents) return;
  if (ParseEngValue(Order->Text()) != 0.0L) {
    LiveUpdatesOff live;  // the order's own re-run below is the one
    RippleChange(this);
  }
  changedAndRefreshed(*this);
  if (filterOrder > 0) FollowMatchedFirRate(*this, filterOrder);
  if (filterOrder != 0) rerun();
}

void TMain::OrderHiChange(TObject*) {
  TraceHandler("OrderHiChange");
  changedAndRefreshed(*this);
  if (filterOrderHi != 0) rerun();
}

// ---- pass-band attenuation and ripple ----

void TMain::StandardCutClick(TObject*) {
  TraceHandler("StandardCutClick");
  if (suppressControlEvents) return;
  standardCutOff = StandardCut->Checked() || !StandardCut->Visible();
  if (standardCutOff) {
    passBandAtten = kStandardCutOff;
  } else {
    passBandAtten = -std::fabs(double(ParseEngValue(CutOffAtten->Text())));
    enteredCutOffAtten = passBandAtten;
  }
  CutOffAtten->setHeight(controlHeight - 1);
  changedAndRefreshed(*this);
  rerun();
}

// An asymmetric design always uses the standard cut-off (the entered one is kept for when
// the box is unchecked). Unchecking shows the standard cut-off choice again first, so that
// the attenuation is read from the entry the window then shows.
void TMain::AsymmetricClick(TObject*) {
  TraceHandler("AsymmetricClick");
  if (suppressControlEvents) return;
  {
    LiveUpdatesOff live;
    if (Asymmetric->Checked()) {
      HeldFlag noRefresh(suppressLayoutRefresh, 1);
      standardCutOff = 1;
      passBandAtten = kStandardCutOff;
    } else {
      RefreshLayout(*this);
      HeldFlag noRefresh(suppressLayoutRefresh, 1);
      StandardCutClick(this);
    }
  }
  changedAndRefreshed(*this);
  rerun();
}

void TMain::CutOffAttenChange(TObject*) {
  TraceHandler("CutOffAttenChange");
  if (suppressControlEvents) return;
  DesignChanged();
  const long double v = ParseEngValue(CutOffAtten->Text());
  passBandAtten = -std::fabs(double(v));
  enteredCutOffAtten = passBandAtten;
  rerunUnlessZero(v);
}

void TMain::RippleChange(TObject*) {
  TraceHandler("RippleChange");
  if (suppressControlEvents) return;
  DesignChanged();
  const long double v = ParseEngValue(Ripple->Text());
  passBandRipple = -std::fabs(v);
  rerunUnlessZero(v);
}

// ---- options that change the prototype ----

void TMain::EvenOrderClick(TObject*) {
  TraceHandler("EvenOrderClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::EvenPassClick(TObject*) {
  TraceHandler("EvenPassClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::EvenStopClick(TObject*) {
  TraceHandler("EvenStopClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::EqualClick(TObject*) {
  TraceHandler("EqualClick");
  if (suppressControlEvents) return;
  changedAndRefreshed(*this);
  rerun();
}
void TMain::NequChange(TObject*) {
  TraceHandler("NequChange");
  DesignChanged();
  rerun();
}
void TMain::EquwClick(TObject*) {
  TraceHandler("EquwClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::EqudbChange(TObject*) {
  TraceHandler("EqudbChange");
  DesignChanged();
  rerunUnlessZero(ParseEngValue(Equdb->Text()));
}
void TMain::BesEquiClick(TObject*) {
  TraceHandler("BesEquiClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::EquiripClick(TObject*) {
  TraceHandler("EquiripClick");
  RefreshLayout(*this);
  DesignChanged();
  rerun();
}
void TMain::NdelChange(TObject*) {
  TraceHandler("NdelChange");
  DesignChanged();
}
void TMain::DelEquiClick(TObject*) {
  TraceHandler("DelEquiClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::Equirip2Click(TObject*) {
  TraceHandler("Equirip2Click");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::Ndel2Change(TObject*) {
  TraceHandler("Ndel2Change");
  DesignChanged();
  rerun();
}
void TMain::GausTransClick(TObject*) {
  TraceHandler("GausTransClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::CosAlphaClick(TObject*) {
  TraceHandler("CosAlphaClick");
  DesignChanged();
  rerun();
}
void TMain::RootRaiseClick(TObject*) {
  TraceHandler("RootRaiseClick");
  dataTransmissionChoice(*this, RootRaise, true);
}
void TMain::DataTransClick(TObject*) {
  TraceHandler("DataTransClick");
  dataTransmissionChoice(*this, DataTrans, false);
}
void TMain::DataTrans2Click(TObject*) {
  TraceHandler("DataTrans2Click");
  dataTransmissionChoice(*this, DataTrans2, false);
}
void TMain::DataTrans3Click(TObject*) {
  TraceHandler("DataTrans3Click");
  dataTransmissionChoice(*this, DataTrans3, true);
}
void TMain::LinStopClick(TObject*) {
  TraceHandler("LinStopClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::SetSourceClick(TObject*) {
  TraceHandler("SetSourceClick");
  changedAndRefreshed(*this);
  rerun();
}
void TMain::SourceCmpClick(TObject*) {
  TraceHandler("SourceCmpClick");
  changedAndRefreshed(*this);
  rerun();
}

// ---- the stop-band zeros dialog ----

// The dialog offers a row per zero pair the order leaves room for: row k while the order
// exceeds 2k - 1. An asymmetric band pass of one order counts both sides.
void TMain::ZerosClick(TObject*) {
  TraceHandler("ZerosClick");
  if (AddZeros == nullptr) return;
  int order = filterOrder + filterOrderHi;
  if (bandPassClass && filterOrderHi == 0 && Asymmetric->Checked()) order = 2 * order - 1;
  AddZeros->zeroOrder = order;
  for (int k = 1; k <= TAddZeros::kRows; ++k) AddZeros->zeroEdit(k)->setVisible(order > 2 * k - 1);
  AddZeros->Show();
}

// ---- the hidden line-substrate edits: copied into the line panel, whose handlers run ----

void TMain::TSY_ThickChange(TObject*) {
  TraceHandler("TSY_ThickChange");
  Strip_Thick->setText(TSY_Thick->Text());
}
void TMain::TSY_HeightChange(TObject*) {
  TraceHandler("TSY_HeightChange");
  Diel_Height->setText(TSY_Height->Text());
}

// ---- graph limits and axis ----

void TMain::MinfChange(TObject*) {
  TraceHandler("MinfChange");
  if (suppressControlEvents) return;
  InvalidateFrequencyResults();
  InvalidatePassiveFreqGraphs();
  const long double v = ParseEngValue(Minf->Text());
  minFrequency = double(v * unitScale());
  // A log axis cannot start at 0: no window is re-run for it.
  if (!(logFrequencyAxis && v == 0.0L)) rerun();
}

void TMain::MaxfChange(TObject*) {
  TraceHandler("MaxfChange");
  if (suppressControlEvents) return;
  InvalidateFrequencyResults();
  maxFrequency = double(ParseEngValue(Maxf->Text()) * unitScale());
  rerun();
}

void TMain::MintChange(TObject*) {
  TraceHandler("MintChange");
  if (suppressControlEvents) return;
  InvalidateTimeResults();
  minTime = double(ParseEngValue(Mint->Text()));
  rerun();
}

void TMain::MaxtChange(TObject*) {
  TraceHandler("MaxtChange");
  if (suppressControlEvents) return;
  InvalidateTimeResults();
  maxTime = double(ParseEngValue(Maxt->Text()));
  rerun();
}

void TMain::LogdefClick(TObject*) {
  TraceHandler("LogdefClick");
  logFrequencyAxis = Logdef->Checked();
  InvalidateFrequencyResults();
  rerun();
}
