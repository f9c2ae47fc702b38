// The handlers of the digital design (transformation, IIR or FIR, FIR window, sample rate,
// prewarping, sin(x)/x correction), of the FIR entries among the filter attributes, of the
// custom transfer function and of the custom magnitude fit.
//
// The digital ones mark only the digital and switched-capacitor results stale and re-run
// only the digital windows; the custom ones change the prototype (a whole design change)
// and re-run every open window. The custom memos, groups and fit entries keep their values
// in the controls, which the custom builders read when the design is rebuilt.
#include <cmath>
#include <string>
#include <utility>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/plainnumbers.h"
#include "mainwindow/commands.h"
#include "mainwindow/digitalhandlers.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"

using namespace morvane::handlers;

namespace {

// A hook a test installs (none otherwise), read by every digital handler of the one window.
std::function<void()>& digitalRerun() {
  static std::function<void()> f;
  return f;
}

void rerunDigital() {
  if (realTimeUpdates) RerunDigitalWindows();
}
void rerunAll() {
  if (realTimeUpdates) RefreshOpenWindows(false);
}

void invalidateDiscrete() {
  InvalidateDigitalResults();
  InvalidateSwitchedCapResults();
}

// The three snapshots of the discrete transfer function that carry the sin(x)/x correction.
template <class F>
void forEachDiscreteSnapshot(F set) {
  for (param* p : {&discreteFunction.design, &zfuncFunction.design, &zfuncStandard.factored.design})
    set(*p);
}

bool matchedOrDelay(int type) { return type == 13 || type == 14; }

// The rate edit of the mode: the digital sample rate or the switched-capacitor clock.
TEdit* rateEdit(TMain& m) { return digitalMode ? m.Frequency : m.Srate; }

}  // namespace

void RerunDigitalWindows() {
  if (digitalRerun()) digitalRerun()();
  else RefreshDigitalWindows(true);
}
void SetDigitalWindowsRerun(std::function<void()> rerun) { digitalRerun() = std::move(rerun); }

// ---- transformation and FIR type ----

void TMain::DigitalClick(TObject*) {
  TraceHandler("DigitalClick");
  if (suppressControlEvents) return;
  {
    LiveUpdatesOff live;
    InvalidateDigitalResults();
    RefreshLayout(*this);
    RewriteStopBandEntry(*this);
  }
  rerunDigital();
}

void TMain::IIRFIRClick(TObject*) {
  TraceHandler("IIRFIRClick");
  if (suppressControlEvents) return;
  {
    LiveUpdatesOff live;
    if (IIRFIR->ItemIndex() == 0) DigitalClick(this);
    else FIRTypeClick(this);
  }
  rerunDigital();
}

void TMain::FIRTypeClick(TObject*) {
  TraceHandler("FIRTypeClick");
  if (suppressControlEvents) return;
  const bool switchedCap = switchedCapMode && !digitalMode;
  {
    LiveUpdatesOff live;
    if (switchedCap) InvalidateSwitchedCapResults();
    else InvalidateDigitalResults();
    // The period as it was before this choice: the one a matched or delay type gives back.
    const int oldType = firType;
    const double oldPeriod = samplePeriod;
    firType = switchedCap ? SwFIRType->ItemIndex() : FIRType->ItemIndex();
    RefreshLayout(*this);

    // The entry the new type uses, written so that its handler stores the shown value.
    if (firType == 6) F4->setText(shownValue(kaiserParameter));
    else if (firType == 7 || firType == 8) RewriteStopBandEntry(*this);

    if (matchedOrDelay(firType) && !matchedOrDelay(oldType)) {
      samplePeriodCopy = oldPeriod;
      if (filterOrder > 0) FollowMatchedFirRate(*this, filterOrder);
    } else if (!matchedOrDelay(firType) && matchedOrDelay(oldType) && samplePeriodCopy > 0.0) {
      samplePeriod = samplePeriodCopy;
      rateEdit(*this)->setText(shownValue(1.0L / samplePeriod));
    }
  }
  if (switchedCap) RedrawSwitchedCapCircuits();
  else rerunDigital();
}

void TMain::FIRoptClick(TObject*) {
  TraceHandler("FIRoptClick");
  InvalidateDigitalResults();
  RefreshLayout(*this);
  rerunDigital();
}

// ---- FIR entries among the filter attributes ----

void TMain::F4Change(TObject*) {
  TraceHandler("F4Change");
  if (suppressControlEvents) return;
  invalidateDiscrete();
  kaiserParameter = double(ParseEngValue(F4->Text()));
}

void TMain::RipRatChange(TObject*) {
  TraceHandler("RipRatChange");
  if (suppressControlEvents) return;
  invalidateDiscrete();
  const long double v = ParseEngValue(RipRat->Text());
  rippleRatio = std::fabs(double(v));
  if (v != 0.0L) rerunAll();
}

// A plain decimal fraction: "0.5K" is 0.5, not 500.
void TMain::AlpCosChange(TObject*) {
  TraceHandler("AlpCosChange");
  rolloffAlpha = ReadPlainReal(AlpCos->Text());
  invalidateDiscrete();
  rerunAll();
}

// Ntaps (digital) and Nataps (switched capacitor).
void TMain::NtapsChange(TObject*) {
  TraceHandler("NtapsChange");
  if (suppressControlEvents) return;
  DesignChanged();
  RefreshLayout(*this);
  if (firDesign && matchedOrDelay(firType) && filterOrder > 0) {
    LiveUpdatesOff live;
    FollowMatchedFirRate(*this, filterOrder);
  }
  rerunAll();
}

void TMain::FIRtapsChange(TObject*) {
  TraceHandler("FIRtapsChange");
  InvalidateDigitalResults();
  RefreshLayout(*this);
  rerunDigital();
}

// ---- sample rate and options ----

void TMain::FrequencyChange(TObject*) {
  TraceHandler("FrequencyChange");
  if (suppressControlEvents) return;
  InvalidateDigitalResults();
  RefreshLayout(*this);  // derives the sample period from the text
  if (samplePeriod != 0.0) rerunDigital();
}

void TMain::AliasClick(TObject*) {
  TraceHandler("AliasClick");
  InvalidateDigitalResults();
  RefreshLayout(*this);
}

void TMain::InvarmodClick(TObject*) {
  TraceHandler("InvarmodClick");
  if (suppressControlEvents) return;
  InvalidateDigitalResults();
  RefreshLayout(*this);
  rerunAll();
}

// The correction goes into the discrete function's snapshots at once, before any rebuild.
void TMain::SyncDroopClick(TObject*) {
  TraceHandler("SyncDroopClick");
  const bool on = SyncDroop->Checked();
  forEachDiscreteSnapshot([on](param& p) { p.sincCorrection = on; });
  InvalidateDigitalResults();
  RefreshLayout(*this);
  rerunDigital();
}

void TMain::SyncorClick(TObject*) {
  TraceHandler("SyncorClick");
  const int order = Syncor->ItemIndex() + 1;
  forEachDiscreteSnapshot([order](param& p) { p.sincCorrectionOrder = order; });
  InvalidateDigitalResults();
  rerunDigital();
}

// ---- custom transfer function ----

void TMain::CusNumChange(TObject*) {
  TraceHandler("CusNumChange");
  DesignChanged();
}
void TMain::CusDenChange(TObject*) {
  TraceHandler("CusDenChange");
  DesignChanged();
}
// The memo's change handler marks the design changed.
void TMain::PasteNumClick(TObject*) { CusNum->PasteFromClipboard(); }
void TMain::PasteDenClick(TObject*) { CusDen->PasteFromClipboard(); }
void TMain::ClearNumClick(TObject*) { CusNum->Clear(); }
void TMain::Button1Click(TObject*) { CusDen->Clear(); }

void TMain::CusDefClick(TObject*) {
  TraceHandler("CusDefClick");
  if (suppressControlEvents) return;
  InvalidatePoleZeroResults();
  DesignChanged();
  rerunAll();
}
void TMain::CusTypeClick(TObject*) {
  TraceHandler("CusTypeClick");
  DesignChanged();
  rerunAll();
}
void TMain::CustomClick(TObject*) {
  TraceHandler("CustomClick");
  if (suppressControlEvents) return;
  DesignChanged();
  RefreshLayout(*this);
  rerunAll();
}

// ---- custom magnitude fit ----

// Any click in the grid counts as a change: an edit of a cell comes with one.
void TMain::MagGridClick(TObject*) {
  TraceHandler("MagGridClick");
  DesignChanged();
  rerunAll();
}
void TMain::MagOrderChange(TObject*) {
  TraceHandler("MagOrderChange");
  DesignChanged();
  RefreshLayout(*this);
  rerunAll();
}
void TMain::MaxQChange(TObject*) {
  TraceHandler("MaxQChange");
  DesignChanged();
  rerunAll();
}
void TMain::MinQChange(TObject*) {
  TraceHandler("MinQChange");
  DesignChanged();
  rerunAll();
}
void TMain::MagZChange(TObject*) {
  TraceHandler("MagZChange");
  DesignChanged();
  rerunAll();
}
void TMain::ZerominChange(TObject*) {
  TraceHandler("ZerominChange");
  DesignChanged();
  rerunAll();
}
void TMain::ZeromaxChange(TObject*) {
  TraceHandler("ZeromaxChange");
  DesignChanged();
  rerunAll();
}
void TMain::MagTrZClick(TObject*) {
  TraceHandler("MagTrZClick");
  DesignChanged();
  rerunAll();
}
