// The handlers of the filter entries: response type, class, frequency unit, the band
// and stop-band edits, the band definition and the diplexer bands.
//
// Each follows one pattern: return while code is setting controls; keep real-time updates
// off while it runs other handlers; mark results stale (a whole design change, or only the
// families the value concerns); parse the text and store the value in rad/s; refresh the
// layout where the value changes it; and, with real-time updates on and a value that is not
// zero, re-run the open windows.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

#include "app/bandvalues.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/startup.h"
#include "mainwindow/main.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/terminations.h"
#include "synthesis/validate.h"

using namespace morvane::handlers;

namespace {

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

// Hooks the program (the window commands, the stop-band zeros dialog) or a test installs,
// read by every handler of the one main window.
std::function<void(bool)>& openWindowsRerun() {
  static std::function<void(bool)> f;
  return f;
}
std::function<void()>& stopBandZerosRestore() {
  static std::function<void()> f;
  return f;
}
std::function<void(std::string_view)>& trace() {
  static std::function<void(std::string_view)> f;
  return f;
}

void traced(std::string_view name) {
  if (trace()) trace()(name);
}

// The pass band by its corners: both given, centre and width to be derived.
void storeCorners(long double lower, long double upper) {
  lowerBandEdge = double(lower);
  upperBandEdge = double(upper);
  bandEntryMarks[0] = bandEntryMarks[1] = 0;
  bandEntryMarks[2] = bandEntryMarks[3] = 1;
}

// The centre (mark 0) or the width (mark 1) given; the corners to be derived.
void storeGiven(double& value, long double v, int mark) {
  value = double(v);
  bandEntryMarks[mark] = 1;
  bandEntryMarks[2] = bandEntryMarks[3] = 0;
}

// Every family but the prototype: a new pass band changes the prototype only through a stop
// band given as a frequency.
void invalidateAllButPrototype() {
  InvalidatePassiveResults();
  InvalidateTxLineResults();
  InvalidateDigitalResults();
  InvalidateTimeResults();
  InvalidateFrequencyResults();
  InvalidatePoleZeroResults();
  InvalidateActiveResults();
  InvalidateSwitchedCapResults();
}

void restoreStopBandZeros() {
  if (!startupInProgress && stopBandZeroCount >= 1 && stopBandZerosRestore())
    stopBandZerosRestore()();
}

// Matched and delay FIR designs sample at the order times the pass-band frequency in Hz.
void followMatchedFirRate(TMain& m, int order) {
  if (!firDesign || (firType != 13 && firType != 14)) return;
  if (passBandFrequency == 0.0 || order < 0) return;
  samplePeriod = double(kTwoPi / (static_cast<long double>(order) * passBandFrequency));
  const std::string rate = shownValue(1.0L / samplePeriod);
  if (digitalMode) m.Frequency->setText(rate);
  else if (switchedCapMode) m.Srate->setText(rate);
}

// Complex terminations depend on the pass-band frequency.
void rereadTerminations(TMain& m) {
  const TerminationMagnitude magnitude = TerminationGridMagnitude;
  sourceResistance = ReadTermination(m, magnitude, "ComplexCir", "ZdefCirRS", "ZgridCirRS", "XdefCirRS", "GenResistor");
  loadResistance = ReadTermination(m, magnitude, "ComplexCir", "ZdefCirRL", "ZgridCirRL", "XdefCirRL", "LoadResistor");
  lineSourceResistance = ReadTermination(m, magnitude, "ComplexTrn", "ZdefTrnRS", "ZgridTrnRS", "XdefTrnRS", "ETRg");
  lineLoadResistance = ReadTermination(m, magnitude, "ComplexTrn", "ZdefTrnRL", "ZgridTrnRL", "XdefTrnRL", "ETRl");
}

// The stop band after a new pass band: a stop band given as a frequency changes the
// prototype (a whole design change); one given as a ratio moves its frequency along.
void followStopBand() {
  if (stopBandByFreq && !allPoleType(filterType)) {
    StopBandRatioFromFrequency();
    DesignChanged();
    return;
  }
  if (stopBandByRatio && !allPoleType(filterType)) {
    CompleteBandCentreAndWidth();
    bandEntryMarks[0] = bandEntryMarks[1] = 1;
    StopBandFrequencyFromRatio();
  }
  invalidateAllButPrototype();
}

// What follows a new pass band or corner: the stop band, a whole design change where the
// prototype depends on the band (a delay equaliser, a zig-zag ladder, an asymmetric order),
// the band completed, and the second band of a Diplexer 2 design.
void followNewPassBand(TMain& m, bool prototypeFollowsBand) {
  followStopBand();
  if (prototypeFollowsBand) DesignChanged();
  CompleteBand();
  if (filterOrderHi != 0) DesignChanged();
  if (diplexer2Class) m.BWdChange(&m);
}

// Band 1 of a diplexer spans secondLowerEdge..lowerBandEdge, band 2 upperBandEdge..
// secondUpperEdge; each is typed as centre and width.
void storeDiplexerBand(TEdit* centre, TEdit* width, bool firstBand) {
  const long double c = frequencyIn(centre);
  const long double w = frequencyIn(width);
  const BandEdges e = EdgesAroundCentre(c, w);
  long double other = 0.0L;
  if (firstBand) {
    secondLowerEdge = double(e.below);
    lowerBandEdge = double(e.above);
    other = static_cast<long double>(upperBandEdge) * secondUpperEdge;
  } else {
    upperBandEdge = double(e.below);
    secondUpperEdge = double(e.above);
    other = static_cast<long double>(lowerBandEdge) * secondLowerEdge;
  }
  // The geometric mean of this band's centre and the other band's geometric centre.
  passBandFrequency = double(std::sqrt(std::fabs(c * std::sqrt(std::fabs(other)))));
  passBandWidth = std::fabs(upperBandEdge - lowerBandEdge);
  secondBandWidth = std::fabs(secondUpperEdge - secondLowerEdge);
  // A direct edit changes the working function; a design change that re-applies the band
  // has cleared it all already, so this adds nothing there and re-enters nothing.
  workingFunction.valid = sfuncFunction.valid = 0;
  invalidateAllButPrototype();
  if (realTimeUpdates && c != 0.0L) RefreshOpenWindows(false);
}

}  // namespace

// A text that no typing can make a number is refused once, when it first stands in its
// edit: each open window would refuse it again, and so would every later keystroke that
// leaves it as it is. The windows are re-run again once every edit reads. The text last
// refused is the main window's; without one, each call refuses.
void RefreshOpenWindows(bool fromDigitalRefresh) {
  std::string* const lastRefused = Main != nullptr ? &Main->refusedEntryText : nullptr;
  const DesignControlState controls = CurrentDesignControls();
  const std::string unreadable = UnreadableEntryText(controls);
  if (!unreadable.empty()) {
    if (lastRefused == nullptr || unreadable != *lastRefused) {
      if (lastRefused != nullptr) *lastRefused = unreadable;
      ValidateDesign(controls);  // shows the refusal
    }
    return;
  }
  if (lastRefused != nullptr) lastRefused->clear();
  if (openWindowsRerun()) openWindowsRerun()(fromDigitalRefresh);
}
void SetOpenWindowsRerun(std::function<void(bool)> rerun) { openWindowsRerun() = std::move(rerun); }
void SetStopBandZerosRestore(std::function<void()> restore) {
  stopBandZerosRestore() = std::move(restore);
}
void SetFilterHandlerTrace(std::function<void(std::string_view)> t) { trace() = std::move(t); }
void TraceHandler(std::string_view name) { traced(name); }

void RefreshLayout(TMain& form) {
  traced("RefreshMainForm");
  form.RefreshMainForm();
}

void InstallFilterHandlerHooks() {
  DesignChangeReapply r;
  r.bandEdits = [] {
    if (Main == nullptr) return;
    Main->F1Change(Main);
    if (Shown(Main->F2)) Main->F2Change(Main);
  };
  r.diplexerBands = [] {
    if (Main == nullptr || !Shown(Main->Dcen1)) return;
    Main->Dcen1Change(Main);
    Main->Dcen2Change(Main);
  };
  r.layoutRefresh = [] {
    if (Main != nullptr) RefreshLayout(*Main);
  };
  SetDesignChangeReapply(std::move(r));
}

// ---- band and stop-band edits ----

void TMain::F1Change(TObject*) {
  traced("F1Change");
  if (suppressControlEvents || bandEditsUpdating || Shown(Dcen1)) return;
  LiveUpdatesOff live;
  workingFunction.valid = sfuncFunction.valid = 0;
  long double v = ParseEngValue(F1->Text());

  // Matched and delay responses take a time in seconds; the custom type's time labels take
  // a time that is stored elsewhere.
  const bool timeEntry = (!firDesign && (filterType == filterTypeCode(FilterType::Matched) || filterType == filterTypeCode(FilterType::Delay))) ||
                         (firDesign && (firType == 13 || firType == 14));
  const bool customTime =
      filterType == filterTypeCode(FilterType::Custom) && (F1txt->Caption() == "Rise Time" || F1txt->Caption() == "Delay Time");
  if (timeEntry && v != 0.0L) v = kTwoPi / v;
  else if (!customTime) v *= unitScale();

  if (!customTime) {
    if (lowPassClass || highPassClass || bandByCentre) {
      storeGiven(passBandFrequency, v, 0);
      userPassBandFrequency = passBandFrequency;
    } else {
      storeCorners(v, frequencyIn(F2));
    }
  }
  followNewPassBand(*this, checkedAndShown(Equal));
  followMatchedFirRate(*this, filterOrder == 0 ? 1 : filterOrder);
  rereadTerminations(*this);
  restoreStopBandZeros();
  RefreshLayout(*this);
  if (live.restore() && v != 0.0L) RefreshOpenWindows(false);
}

void TMain::F2Change(TObject*) {
  traced("F2Change");
  if (suppressControlEvents || bandEditsUpdating || Shown(Dcen1)) return;
  LiveUpdatesOff live;
  workingFunction.valid = sfuncFunction.valid = 0;
  const long double v = frequencyIn(F2);
  if (bandByCentre) storeGiven(passBandWidth, v, 1);
  else storeCorners(frequencyIn(F1), v);
  followNewPassBand(*this, checkedAndShown(Equal) || checkedAndShown(ZigZag));
  restoreStopBandZeros();
  RefreshLayout(*this);
  if (live.restore() && v != 0.0L) RefreshOpenWindows(false);
}

void TMain::F3Change(TObject*) {
  traced("F3Change");
  if (suppressControlEvents || bandEditsUpdating) return;
  const long double v = ParseEngValue(F3->Text());
  RefreshLayout(*this);
  if (stopBandByAtten) {
    stopBandAtten = double(std::fabs(v));
  } else if (stopBandByFreq) {
    stopBandFrequency = double(v * unitScale());
    StopBandRatioFromFrequency();
  } else {
    stopBandRatio = v;
    StopBandFrequencyFromRatio();
  }
  stopBandRatioEntered = stopBandRatio;
  DesignChanged();
  if (realTimeUpdates && v != 0.0L) RefreshOpenWindows(false);
}

// The stop band in its new form. The shown value is stored as shown (four digits), so that
// the design is what the window says.
void TMain::StopBandClick(TObject*) {
  traced("StopBandClick");
  if (suppressControlEvents) return;
  LiveUpdatesOff live;
  DesignChanged();
  RefreshLayout(*this);
  RewriteStopBandEntry(*this);  // its handler stores the shown value
  if (live.restore()) RefreshOpenWindows(false);
}

void TMain::BWcornersClick(TObject*) {
  traced("BWcornersClick");
  if (suppressControlEvents) return;
  bandByCentre = BWcorners->ItemIndex() == 0;
  {
    // F1 and F2 are rewritten without their handlers storing anything.
    HeldFlag rewriting(bandEditsUpdating, 1);
    if (bandByCentre) {
      F1txt->setCaption(lowPassClass || highPassClass ? "Pass Band Freq" : "Center Freq");
      CompleteBandCentreAndWidth();
      bandEntryMarks[0] = bandEntryMarks[1] = 1;
      F1->setText(shownFrequency(passBandFrequency));
      F2->setText(shownFrequency(passBandWidth));
    } else {
      if (!EdgesGiven()) {
        CompleteBand();
        bandEntryMarks[2] = bandEntryMarks[3] = 1;
      }
      F1->setText(shownFrequency(lowerBandEdge));
      F2->setText(shownFrequency(upperBandEdge));
    }
  }
  if (firDesign && (firType == 9 || firType == 10)) InvalidateDigitalResults();
  RefreshLayout(*this);
  transferFunctionRebuildPending = 1;
}

// The second band of a Diplexer 2 design: its width around the pass-band centre.
void TMain::BWdChange(TObject*) {
  traced("BWdChange");
  if (Shown(Dcen1)) return;
  InvalidatePassiveResults();
  InvalidateTxLineResults();
  const long double w = frequencyIn(BWd);
  secondBandWidth = double(w);
  // Upper - lower = w and upper x lower = f0^2, whatever the sign of w.
  const BandEdges e = EdgesAroundCentre(passBandFrequency, w);
  secondUpperEdge = double(w >= 0.0L ? e.above : e.below);
  secondLowerEdge = double(w >= 0.0L ? e.below : e.above);
  if (realTimeUpdates && w != 0.0L) RefreshOpenWindows(false);
}

void TMain::Dcen1Change(TObject*) {
  traced("Dcen1Change");
  storeDiplexerBand(Dcen1, Dbw1, true);
}
void TMain::Dcen2Change(TObject*) {
  traced("Dcen2Change");
  storeDiplexerBand(Dcen2, Dbw2, false);
}
void TMain::Dbw1Change(TObject*) { Dcen1Change(this); }
void TMain::Dbw2Change(TObject*) { Dcen2Change(this); }

// ---- selections ----

void TMain::DipTypeClick(TObject*) {
  traced("DipTypeClick");
  if (suppressControlEvents) return;
  DesignChanged();
  RefreshLayout(*this);
  if (Shown(Dcen1)) {
    Dcen1Change(this);
    Dcen2Change(this);
  } else {
    F1Change(this);
    F2Change(this);
    BWdChange(this);
  }
  if (realTimeUpdates) RefreshOpenWindows(false);
}

// The unit changes how the shown numbers read; nothing on screen is converted.
void TMain::RadHzClick(TObject*) {
  traced("RadHzClick");
  if (suppressControlEvents) return;
  hertzUnits = RadHz->ItemIndex() == 1;
  {
    HeldFlag noRefresh(suppressLayoutRefresh, 1);
    F1Change(this);
    F2Change(this);
    F3Change(this);
    BWdChange(this);
    MinfChange(this);
    MaxfChange(this);
    ETnullChange(this);
    if (Shown(Dcen1)) {
      Dcen1Change(this);
      Dcen2Change(this);
    }
  }
  restoreStopBandZeros();
  if (suppressLayoutRefresh) return;  // run inside a guarded sequence
  DesignChanged();
  RefreshLayout(*this);
  if (realTimeUpdates) RefreshOpenWindows(false);
}

void TMain::FilTypeClick(TObject*) {
  traced("FilTypeClick");
  if (suppressControlEvents) return;
  LiveUpdatesOff live;
  const std::string type = selectedText(FilType);
  if ((type == "Delay" || type == "Matched") && !lowPassClass) HiLoPass->setItemIndex(0);
  DesignChanged();
  RefreshLayout(*this);
  groupDelayRollOff = 0.0;
  if (Asymmetric->Checked() && !StandardCut->Checked()) StandardCutClick(this);
  if (live.restore()) RefreshOpenWindows(false);
}

void TMain::HiLoPassClick(TObject*) {
  traced("HiLoPassClick");
  if (suppressControlEvents) return;
  LiveUpdatesOff live;
  if (sPlaneGraph.polesEdited || sPlaneGraph.zerosEdited || filterOrderHi > 0) {
    DesignChanged();
  } else if (!layoutRefreshBusy) {
    // The prototype stays: only the class transformation and what follows from it change.
    InvalidatePassiveResults();
    InvalidateDigitalResults();
    InvalidateTimeResults();
    InvalidateFrequencyResults();
    InvalidateActiveResults();
    InvalidateSwitchedCapResults();
    sfuncFunction.valid = workingFunction.valid = 0;
    ClearWindowMarks(MarkFamily::ClassChange);
    HeldFlag noRefresh(suppressLayoutRefresh, 1);
    HeldFlag noChange(suppressDesignChanged, 1);
    F1Change(this);
    if (Shown(F2)) F2Change(this);
  }

  const std::string klass = selectedText(HiLoPass);
  designflag* const flags[] = {&lowPassClass,  &highPassClass, &diplexer1Class,
                               &bandPassClass, &bandStopClass, &diplexer2Class};
  const char* const names[] = {"Low Pass", "High Pass", "Diplexer 1",
                               "Band Pass", "Band Stop", "Diplexer 2"};
  bool known = false;
  for (const char* name : names) known = known || klass == name;
  if (known)
    for (int i = 0; i < 6; ++i) *flags[i] = klass == names[i];

  if (!layoutRefreshBusy) {
    RefreshLayout(*this);
    HeldFlag noRefresh(suppressLayoutRefresh, 1);
    F1Change(this);
    if (!lowPassClass && !highPassClass) F2Change(this);
    if (FilType->ItemIndex() >= 4) F3Change(this);
  }
  if (Asymmetric->Checked() && !StandardCut->Checked()) StandardCutClick(this);
  DipTypeClick(this);
  restoreStopBandZeros();
  if (diplexer1Class || diplexer2Class || selectedText(BWcorners) == "Corner Freqs")
    DesignChanged();
  if (live.restore()) RefreshOpenWindows(false);
}

// ---- shared with the other handlers of the design controls ----

void FollowMatchedFirRate(TMain& form, int order) { followMatchedFirRate(form, order); }
