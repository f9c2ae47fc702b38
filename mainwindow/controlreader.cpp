/*
 * Turns the main window's controls into plain values that design code can use without touching the
 * widgets. InstallMainWindowReaders registers three callbacks: one for the controls, one for the
 * shape of the current design's functions, one for the custom design's memo texts. The control
 * reader fills a DesignControlState through small helpers that accept a missing control and return
 * a neutral value for it. Texts are passed on as typed, so parsing and range checks are left to
 * whoever uses the snapshot. Besides the window, the snapshot depends on process-wide design
 * values such as filterType, firDesign and the mode flags.
 */
#include "mainwindow/controlreader.h"

#include "app/configfile.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"
#include "mainwindow/zerosdialog.h"
#include "synthesis/customroads.h"

namespace {

// Checked and shown are kept apart because a hidden box can still be checked; a missing box gives
// the default ControlBox.
ControlBox boxOf(const TCheckBox* box) {
  return box ? ControlBox{box->Checked(), morvane::handlers::Shown(box)} : ControlBox{};
}
// A missing group reads as 0, the same as a group whose first item is chosen. The index is passed
// on without a range check.
int itemOf(const TRadioGroup* group) { return group ? group->ItemIndex() : 0; }
std::string textOf(const TEdit* edit) { return edit ? edit->Text() : std::string(); }
bool shown(const TControl* control) { return control && morvane::handlers::Shown(control); }
// The index is checked against the item count before the text is fetched: with three items, 0 to 2
// give a text, while -1 or 3 gives an empty string.
std::string selectedItem(TRadioGroup* group) {
  if (!group) return {};
  const int i = group->ItemIndex();
  return i >= 0 && i < group->Items()->Count() ? group->Items()->Strings(i) : std::string();
}

std::string captionOf(const TLabel* label) { return label ? label->Caption() : std::string(); }

// The shown number edits that define the filter, each with the caption beside it. The band
// edits hold frequencies unless the response type takes a time there; the stop-band edit
// holds a frequency only while the stop band is given by its frequency.
std::vector<NumberEntry> numberEntries(TMain* w) {
  std::vector<NumberEntry> entries;
  // Hidden or missing edits add no entry, which lets alternative edits share one caption: Order,
  // Ntaps and Nataps are all offered with Ordertxt, and those not on show drop out.
  auto add = [&](const TEdit* edit, const TLabel* label, EntryKind kind) {
    if (shown(edit)) entries.push_back({captionOf(label), edit->Text(), kind});
  };
  // The FIR flag decides which type code counts. With firDesign set and firType 5, a filterType
  // left at Matched is ignored and F1 stays a frequency.
  const bool timeEntry = (!firDesign && (filterType == filterTypeCode(FilterType::Matched) || filterType == filterTypeCode(FilterType::Delay))) ||
                         (firDesign && (firType == 13 || firType == 14));
  // The label's wording is part of the logic here: if either caption is changed elsewhere, this
  // comparison must change too, or a custom design's time would be listed as a frequency.
  const bool customTime = filterType == filterTypeCode(FilterType::Custom) && w->F1txt &&
                          (w->F1txt->Caption() == "Rise Time" || w->F1txt->Caption() == "Delay Time");
  const EntryKind f = EntryKind::Frequency;
  add(w->Order, w->Ordertxt, EntryKind::Order);
  add(w->Ntaps, w->Ordertxt, EntryKind::Order);
  add(w->Nataps, w->Ordertxt, EntryKind::Order);
  add(w->OrderHi, w->OrderHitxt, EntryKind::Order);
  // Only F1 can hold a time; Dcen1 shares its caption label but is listed as a frequency in every
  // case.
  add(w->F1, w->F1txt, timeEntry || customTime ? EntryKind::Value : f);
  add(w->Dcen1, w->F1txt, f);
  add(w->F2, w->F2txt, f);
  add(w->Dcen2, w->F2txt, f);
  add(w->F3, w->F3txt, stopBandByFreq ? f : EntryKind::Value);
  add(w->F4, w->F3txt, EntryKind::Value);
  add(w->Ripple, w->Rippletxt, EntryKind::Value);
  add(w->RipRat, w->Rippletxt, EntryKind::Value);
  add(w->CutOffAtten, w->CutOffAttentxt, EntryKind::Value);
  add(w->AlpCos, w->AlpCostxt, EntryKind::Value);
  add(w->BWd, w->BWdtxt, f);
  add(w->Dbw1, w->Dbw1txt, f);
  add(w->Dbw2, w->Dbw2txt, f);
  add(w->Equdb, w->Equdbtxt, EntryKind::Value);
  // The rate edits sit on panels that are all shown, one in front: the mode says which.
  if (digitalMode) {
    add(w->Frequency, w->Frequencytxt1, f);
    add(w->FIRtaps, w->FIRtapstxt, EntryKind::Order);
  }
  if (switchedCapMode) add(w->Srate, w->Sratetxt, f);
  return entries;
}

// The window pointer must be valid, since only the controls behind it are tested for null.
DesignControlState readControls(TMain* w) {
  DesignControlState s;
  s.classChoiceShown = shown(w->HiLoPass);
  s.dipTypeItem = itemOf(w->DipType);
  s.dipTypeShown = shown(w->DipType);
  s.customDefinitionItem = itemOf(w->CusDef);
  s.customTypeItem = itemOf(w->CusType);
  s.gaussianTransitionItem = itemOf(w->GausTrans);
  s.gaussianTransitionShown = shown(w->GausTrans);
  s.sincDroop = boxOf(w->SyncDroop);
  s.sincOrderItem = itemOf(w->Syncor);
  s.switchedDigitalItem = itemOf(w->SwDigital);
  s.analogEquivalentChecked = w->Lanalog && w->Lanalog->Checked();
  s.switchedPrewarpChecked = w->SwAlias && w->SwAlias->Checked();
  s.iirFirItem = itemOf(w->IIRFIR);
  s.clockRateText = textOf(w->Srate);
  s.sourceResistorText = textOf(w->GenResistor);
  s.lineSourceResistorText = textOf(w->ETRg);
  s.lineInductorQText = textOf(w->ETlq);
  s.lineCapacitorQText = textOf(w->ETcq);
  s.lineInductorRsText = textOf(w->ETls);
  s.lineCapacitorRsText = textOf(w->ETcs);
  s.lineInductorRpText = textOf(w->ETlp);
  s.lineCapacitorRpText = textOf(w->ETcp);
  s.linearStopBand = boxOf(w->LinStop);
  s.besselEquiripple = boxOf(w->BesEqui);
  s.delayEqualize = boxOf(w->Equal);
  s.equalizerOrderText = textOf(w->Nequ);
  s.equalizerOrderShown = shown(w->Nequ);
  s.ripplePeriodText = textOf(w->Ndel);
  s.ripplePeriodShown = shown(w->Ndel);
  s.ripplePeriod2Text = textOf(w->Ndel2);
  s.ripplePeriod2Shown = shown(w->Ndel2);
  s.delayEquiripple2Checked = w->DelEqui && w->DelEqui->Checked();
  s.delayRippleItem = itemOf(w->Equirip);
  s.delayRipple2Item = itemOf(w->Equirip2);
  s.cosineAlphaItem = itemOf(w->CosAlpha);
  s.rootRaised = boxOf(w->RootRaise);
  s.dataTransmission1 = boxOf(w->DataTrans);
  s.dataTransmission2 = boxOf(w->DataTrans2);
  s.dataTransmission3 = boxOf(w->DataTrans3);
  s.optimizeTime = boxOf(w->DelTime);
  s.equalizePassBandChecked = w->Equw && w->Equw->Checked();
  s.equalizeToText = textOf(w->Equdb);
  s.lineSegments = boxOf(w->ETsegs);

  s.zigZag = boxOf(w->ZigZag);
  s.evenPass = boxOf(w->EvenPass);
  s.evenStop = boxOf(w->EvenStop);
  s.standardCutChecked = w->StandardCut && w->StandardCut->Checked();
  s.zeroSequencingItem = itemOf(w->Zquen);
  s.lineZeroSequencingItem = itemOf(w->Tquen);
  // The stop-band zeros dialog's format once it exists; its start format before.
  s.zeroFormatItem = AddZeros != nullptr ? AddZeros->ZeroFormat->ItemIndex() : configValues.ZeroFormat;
  s.orderHiShown = shown(w->OrderHi);
  s.orderHiText = textOf(w->OrderHi);
  s.rippleShown = shown(w->Ripple);
  s.transmissionZeros = boxOf(w->MagTrZ);
  s.zeroCountText = textOf(w->MagZ);
  s.zeroMinText = textOf(w->Zeromin);
  s.zeroMaxText = textOf(w->Zeromax);
  s.maxQText = textOf(w->MaxQ);
  s.minQText = textOf(w->MinQ);
  // Row 0 is skipped and columns 0 and 1 form each pair: a RowCount of 4 gives three pairs, and a
  // RowCount of 1 gives none.
  if (TStringGrid* grid = w->MagGrid) {
    for (int row = 1; row < grid->RowCount(); ++row) {
      s.magnitudeRows.push_back({grid->Cells(0, row), grid->Cells(1, row)});
    }
  }

  s.hiLoApprox = boxOf(w->HiLoApprox);
  s.firTapsText = textOf(w->FIRtaps);
  s.secondFrequencyText = textOf(w->F2);
  s.dielectricHeightText = textOf(w->Diel_Height);
  s.stripThicknessText = textOf(w->Strip_Thick);
  s.filterTypeText = selectedItem(w->FilType);
  s.physTypeItem = itemOf(w->PhysType);
  s.activeTypeText = selectedItem(w->ActType);
  // Read by the time responses.
  s.interpolationItem = itemOf(w->Interp);
  s.numberEntries = numberEntries(w);
  // The pole-zero windows: a continuous design is built from an edited s-plane plot while
  // that window is on the screen, and takes the z-plane window off real-time updates.
  s.sPlaneWindowExists = GSplane != nullptr;
  s.sPlaneWindowVisible = IsOpen(GSplane);
  // Without an s-plane window the field keeps its default, so sPlaneWindowExists tells a missing
  // window from an unchecked box.
  if (GSplane != nullptr) s.sPlaneProto = boxOf(GSplane->Proto);
  s.zPlaneWindowExists = GZplane != nullptr;
  // A borrowed pointer, not a copy: the window's member keeps ownership, so the snapshot must not
  // use it after that object is replaced or destroyed.
  s.raisedCosineResults = w->raisedCosineResults.get();
  return s;
}

DesignResultShape readResults() {
  DesignResultShape r;
  r.numeratorDegree = workingFunction.numerator.degree;
  r.denominatorDegree = workingFunction.denominator.degree;
  r.numeratorConstant = workingFunction.numerator.c[0];
  r.firTapDegree = firTaps.degree;
  return r;
}

}  // namespace

// The control reader captures the window pointer itself, so the window must outlive the reader or
// a new reader must be installed first.
void InstallMainWindowReaders(TMain* window) {
  SetDesignControlReader([window] { return readControls(window); });
  SetDesignResultReader(readResults);
  // The custom design's memos, read only by the custom roads when they build.
  SetCustomMemoReader([] {
    // Both memos must exist or both texts come back empty, so a numerator is not returned without
    // its denominator control. Main is looked up at each call, not captured.
    if (Main == nullptr || Main->CusNum == nullptr || Main->CusDen == nullptr) return CustomMemoTexts{};
    return CustomMemoTexts{Main->CusNum->Text(), Main->CusDen->Text()};
  });
}
