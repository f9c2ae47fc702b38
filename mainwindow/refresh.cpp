// The mode and layout refresh: the one routine that makes the main window and the design
// values agree after any change. It derives the codes every computation reads from the
// controls, edits the few item lists whose entries depend on the design, brings the panel of
// the implementation to the front and applies the layout rules (mainwindow/visibility.cpp),
// step by step in a fixed order: several steps read what an earlier one has just set.
#include "mainwindow/refresh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "app/bandvalues.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/plainnumbers.h"
#include "app/startup.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"
#include "mainwindow/visibility.h"
#include "numeric/constants.h"

namespace morvane::mainwindow {

const ImplementationEntry kImplementations[kImplementationCount] = {
    {"Passive", &passiveMode},   {"Tx Line", &txLineMode}, {"Active", &activeMode},
    {"Sw Cap", &switchedCapMode}, {"Digital", &digitalMode},
};

void SetImplementationMode(std::string_view selected) {
  for (const ImplementationEntry& e : kImplementations) *e.flag = selected == e.text;
}

namespace {

// The value of an index into a fixed table, nothing outside it.
template <std::size_t N>
std::optional<int> lookUp(const int (&table)[N], int index) {
  if (index < 0 || index >= int(N)) return std::nullopt;
  return table[index];
}

// "Gaussian" .. "Custom" keep their index; "Raised Cos", "Matched", "Delay" follow.
constexpr int kResponseTypes[] = {
    filterTypeCode(FilterType::Gaussian),     filterTypeCode(FilterType::Bessel),
    filterTypeCode(FilterType::Butterworth),  filterTypeCode(FilterType::ChebyshevI),
    filterTypeCode(FilterType::ChebyshevII),  filterTypeCode(FilterType::Hourglass),
    filterTypeCode(FilterType::Elliptic),     filterTypeCode(FilterType::Custom),
    filterTypeCode(FilterType::RaisedCosine), filterTypeCode(FilterType::Matched),
    filterTypeCode(FilterType::Delay)};
constexpr int kCustomEntry = 7;
constexpr int kCustomMagnitude = filterTypeCode(FilterType::CustomMagnitude);
// "Bilinear", "Matched Z", "FIR Approx", "Impulse Invariant", "Step Invariant".
constexpr int kDigitalTransforms[] = {0, 1, 4, 2, 3};
constexpr int kModifiedInvariantStep = 3;  // impulse 2 -> 5, step 3 -> 6
// "Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod".
constexpr int kSwitchedCapTransforms[] = {0, 1, 2, 3, 5, 6};
// "Thomas 1", "Thomas 2", "Akerberg", "Pos SAB", "Neg SAB", "Leap Frog", "Parallel", "GIC",
// and the empty entry.
constexpr int kActiveImplementations[] = {0, 1, 6, 2, 3, 7, 4, 5, 8};
// "Cascade", "Parallel".
constexpr int kSwitchedCapImplementations[] = {10, 11};

}  // namespace

std::optional<int> ResponseTypeCode(int filterTypeItem, int customDefinitionItem,
                                    int customTypeItem) {
  if (filterTypeItem == kCustomEntry && customDefinitionItem == 1 && customTypeItem == 1)
    return kCustomMagnitude;
  return lookUp(kResponseTypes, filterTypeItem);
}

std::optional<int> DigitalTransformCode(int digitalItem, bool modifiedInvariantOn) {
  std::optional<int> code = lookUp(kDigitalTransforms, digitalItem);
  if (code && (*code == 2 || *code == 3) && modifiedInvariantOn) *code += kModifiedInvariantStep;
  return code;
}

std::optional<int> SwitchedCapTransformCode(int swDigitalItem) {
  return lookUp(kSwitchedCapTransforms, swDigitalItem);
}

std::optional<int> ActiveImplementationCode(int actTypeItem) {
  return lookUp(kActiveImplementations, actTypeItem);
}

std::optional<int> SwitchedCapImplementationCode(bool fir, int switchTypeItem) {
  if (fir) return kSwitchedCapImplementations[0];
  return lookUp(kSwitchedCapImplementations, switchTypeItem);
}

}  // namespace morvane::mainwindow

namespace {

using namespace morvane::mainwindow;

bool on(const TCheckBox* c) { return morvane::handlers::checkedAndShown(c); }
std::string selectedText(TRadioGroup* g) {
  const int i = g->ItemIndex();
  return i >= 0 && i < g->Items()->Count() ? g->Items()->Strings(i) : std::string();
}
// An order or tap-count edit: its leading decimal integer.
int orderOf(const TEdit* e) { return ReadPlainInteger(e->Text()); }
// A divisor that is never below the smallest positive value the design may hold.
double floored(double x) { return std::max(x, 1e-100); }
// A value shown in an edit: four significant digits, the prefix letter, no unit and no
// blank after the number.
std::string fourDigits(long double v) {
  std::string text = FormatEngValue(v, 4, false, "");
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
std::string printed(const char* format, long double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, double(v));
  return text;
}

const char* const kSixClasses[] = {"Low Pass", "High Pass", "Diplexer 1",
                                   "Band Pass", "Band Stop", "Diplexer 2"};
const char* const kFourClasses[] = {"Low Pass", "High Pass", "Band Pass", "Band Stop"};
const char* const kFilTypeHidden = "*********";
const char* const kNoTopology = "--------------";
constexpr double kFeetPerMetre = 3.2808398950131231941;
constexpr double kInverseTwoPi = 0.15915494309189534198;

template <std::size_t N>
void fillList(TRadioGroup* g, const char* const (&items)[N]) {
  g->Items()->BeginUpdate();
  g->Items()->Clear();
  for (const char* s : items) g->Items()->Add(s);
  g->Items()->EndUpdate();
}

}  // namespace

void TMain::RefreshMainForm() {
  // Guard.
  if (suppressLayoutRefresh || layoutRefreshBusy) return;
  // End, also when a handler it runs throws: the control-event guard and real-time
  // updates back as they were, the refresh no longer busy.
  struct EndOfRun {
    designflag events = suppressControlEvents;
    designflag realTime = realTimeUpdates;
    ~EndOfRun() {
      suppressControlEvents = events;
      layoutRefreshBusy = 0;
      realTimeUpdates = realTime;
    }
  } end;
  layoutRefreshBusy = 1;
  suppressControlEvents = 1;
  realTimeUpdates = 0;
  RefreshRun run;

  refreshImplementationAndClasses();
  // Panels: all shown, stacked in one place; a later rule brings the current one to the front.
  for (TGroupBox* panel : {DigBox, Active, Passive, Switch, Trans}) panel->setVisible(true);

  refreshDiscreteEntries(run);
  refreshOrderEntry();

  // Asymmetric order.
  run.asymmetricOn = on(Asymmetric);
  filterOrderHi = run.asymmetricOn ? orderOf(OrderHi) : 0;
  ApplyOrderRules(*this, run);
  if (filterOrder == filterOrderHi && stopBandZeroCount == 0) filterOrderHi = 0;

  ApplyAttributeRules(*this);

  // The leap-frog entry applies to all-pole low-pass and symmetric band-pass designs.
  const bool allPole = filterType == filterTypeCode(FilterType::Gaussian) || filterType == filterTypeCode(FilterType::Bessel) || filterType == filterTypeCode(FilterType::RaisedCosine) ||
                       ((filterType == filterTypeCode(FilterType::Butterworth) || filterType == filterTypeCode(FilterType::ChebyshevI)) && stopBandZeroCount == 0);
  const bool leapFrogClass = lowPassClass || (bandPassClass && !on(Asymmetric));
  SetEntry(ActType, 5, leapFrogClass && allPole ? "Leap Frog" : kNoTopology);

  // 16, 17.
  ApplyActivePanelRules(*this);
  ApplySwitchedCapRules(*this, run);
  ApplyZeroSequenceAndLineRules(*this);
  ApplyPartsListRules(*this);

  // Sample period: an empty or zero rate gives 1e50 s.
  const long double rate = ParseEngValue(digitalMode ? Frequency->Text() : Srate->Text());
  samplePeriod = double(1.0L / std::max(1e-50L, rate));

  refreshFrontPanelAndClasses();

  ApplyBandAndStopBandRules(*this, run);
  ApplyResponseAndDiplexerRules(*this);

  refreshOptionFlags(run);
  refreshSourceAndLineEntries();

  standardCutOff = StandardCut->Checked() || !StandardCut->Visible();

  ApplyHeightRules(*this);
}

// The implementation, FIR design and class list of the mode.
void TMain::refreshImplementationAndClasses() {
  // Implementation mode, matched by the entry's text.
  FilImp->setVisible(true);
  TSY_Height->setVisible(false);
  TSY_Thick->setVisible(false);
  SetImplementationMode(selectedText(FilImp));

  // FIR design, from the visibilities of the previous run.
  firDesign = (digitalMode && IIRFIR->ItemIndex() == 1 && IIRFIR->Visible()) ||
              (switchedCapMode && on(SwFir));

  // Active implementation.
  std::optional<int> impl;
  if (activeMode) impl = ActiveImplementationCode(ActType->ItemIndex());
  if (switchedCapMode) impl = SwitchedCapImplementationCode(firDesign, SwitchType->ItemIndex());
  if (impl) activeImplementation = *impl;

  // The diplexer classes are offered only with a source resistance in the passive and line
  //    modes.
  const bool diplexersOffered =
      (passiveMode && sourceResistance != 0) || (txLineMode && lineSourceResistance != 0);
  TStrings* classes = HiLoPass->Items();
  if (diplexersOffered && classes->Count() == 4) {
    fillList(HiLoPass, kSixClasses);
    HiLoPass->setItemIndex(highPassClass ? 1 : bandPassClass ? 3 : bandStopClass ? 4 : 0);
  } else if (!diplexersOffered && classes->Count() == 6) {
    fillList(HiLoPass, kFourClasses);
    HiLoPass->setItemIndex(highPassClass ? 1 : bandPassClass ? 2 : bandStopClass ? 3 : 0);
    // The class handler re-derives the class from the shorter list: a diplexer becomes low pass.
    HeldFlag events(suppressControlEvents, 0);
    HeldFlag changes(suppressDesignChanged, 1);
    HiLoPassClick(this);
  }
}

// The response type and the discrete entries: the transformation and the FIR codes.
void TMain::refreshDiscreteEntries(RefreshRun& run) {
  // Response type.
  if (std::optional<int> type =
          ResponseTypeCode(FilType->ItemIndex(), CusDef->ItemIndex(), Custom->ItemIndex()))
    filterType = *type;

  // A custom z-domain function.
  run.customZDesign =
      (digitalMode || switchedCapMode) && filterType == filterTypeCode(FilterType::Custom) && CusDef->ItemIndex() == 2;
  IIRFIR->setVisible(!((digitalMode && filterType == filterTypeCode(FilterType::Custom)) || run.customZDesign));

  // Discrete transformation.
  if (digitalMode) {
    const std::optional<int> plain = DigitalTransformCode(Digital->ItemIndex(), false);
    Invarmod->setVisible(!firDesign && plain && (*plain == 2 || *plain == 3));
    if (std::optional<int> code = DigitalTransformCode(Digital->ItemIndex(), on(Invarmod)))
      digitalTransform = *code;
  } else if (switchedCapMode) {
    if (std::optional<int> code = SwitchedCapTransformCode(SwDigital->ItemIndex()))
      digitalTransform = *code;
  }

  // FIR codes.
  if (firDesign) {
    firType = digitalMode ? FIRType->ItemIndex() : SwFIRType->ItemIndex();
    firOption = digitalMode ? FIRopt->ItemIndex() : SwFIRopt->ItemIndex();
  } else {
    firType = -1;
    firOption = -1;
  }

  // Rate edits and transformation groups.
  Frequency->setEnabled(!(digitalMode && firDesign && firType >= 13));
  Srate->setEnabled(!(switchedCapMode && firDesign && firType >= 13));
  Digital->setVisible(!firDesign && !run.customZDesign);
  FIRType->setVisible(firDesign && !run.customZDesign);
}

void TMain::refreshOrderEntry() {
  // Order entry and the order.
  if (!sgainPlaced_) {
    sgainPlaced_ = true;
    sgainLeft_ = Sgain->Left();
    sgainTop_ = Sgain->Top();
  }
  if (firDesign && digitalMode) {
    Ntaps->setVisible(true);
    Order->setVisible(false);
    Nataps->setVisible(false);
    ToFront(FIRType);
    ToBack(SwFIRType);
    filterOrder = orderOf(Ntaps);
  } else if (firDesign && switchedCapMode) {
    Nataps->setVisible(true);
    Order->setVisible(false);
    Ntaps->setVisible(false);
    ToFront(SwFIRType);
    ToBack(FIRType);
    const int labelDistance = Sgaintxt->Left() - Sgain->Left();
    Sgain->setTop(Sccon->Top());
    Sgain->setLeft(MinCap->Left());
    Sgaintxt->setTop(Sccontxt->Top());
    Sgaintxt->setLeft(MinCap->Left() + labelDistance);
    ToBack(SwFIRopt);
    ToFront(Sgain);
    filterOrder = orderOf(Nataps);
  } else if (filterType == filterTypeCode(FilterType::CustomMagnitude)) {
    filterOrder = orderOf(MagOrder);
    for (TControl* c : std::initializer_list<TControl*>{MagZ, MagZtxt, Zeromin, Zeromintxt,
                                                        Zeromintxt2, Zeromax, Zeromaxtxt,
                                                        Zeromaxtxt2})
      c->setVisible(MagTrZ->Checked());
  } else {
    Sgain->setLeft(sgainLeft_);
    Sgain->setTop(sgainTop_);
    Sgaintxt->setLeft(Sccontxt->Left());
    Sgaintxt->setTop(Sccontxt->Top() + Sgain->Top() - Sccon->Top());
    Order->setVisible(true);
    Ntaps->setVisible(false);
    Nataps->setVisible(false);
    ToBack(FIRType);
    ToBack(SwFIRType);
    filterOrder = orderOf(Order);
  }
  if (firDesign && filterOrder > std::numeric_limits<int>::min()) filterOrder -= 1;
}

// The front panel, the type and class groups and the classes' flags.
void TMain::refreshFrontPanelAndClasses() {
  // The panel of the mode in front.
  TControl* front = digitalMode       ? static_cast<TControl*>(DigBox)
                    : passiveMode     ? Passive
                    : activeMode      ? Active
                    : switchedCapMode ? Switch
                    : txLineMode      ? Trans
                                      : Ideal;
  ToFront(front);

  // Type and class groups; the class flags again when the class group reappears.
  const bool classWasHidden = !HiLoPass->Visible();
  ApplyTypeAndClassRules(*this);
  if (classWasHidden && HiLoPass->Visible()) {
    const std::string c = selectedText(HiLoPass);
    lowPassClass = c == "Low Pass";
    highPassClass = c == "High Pass";
    bandPassClass = c == "Band Pass";
    bandStopClass = c == "Band Stop";
    diplexer1Class = c == "Diplexer 1";
    diplexer2Class = c == "Diplexer 2";
  }

  // The cosine, sine, matched and delay FIR windows and the matched, delay and
  //     raised-cosine responses are low pass only.
  if ((firDesign && firType >= 11) || (!firDesign && filterType >= filterTypeCode(FilterType::Matched) && filterType <= filterTypeCode(FilterType::RaisedCosine))) {
    HeldFlag events(suppressControlEvents, 0);
    HiLoPass->setItemIndex(0);
    HiLoPass->setEnabled(false);
  } else {
    HiLoPass->setEnabled(true);
  }
}

// The option flags, the stop-band entry, the circuit options and the time entry.
void TMain::refreshOptionFlags(const RefreshRun& run) {
  // Option flags.
  evenOrderModification = on(EvenOrder) || (filterOrder % 2 == 0 && on(ZigZag));
  if (evenOrderModification && EvenPass->Visible() && EvenStop->Visible())
    evenOrderModification = EvenPass->Checked() || EvenStop->Checked();
  includeSourceBias = on(GenBias);

  ApplyCaptionRules(*this);

  // Stop-band entry and values.
  refreshStopBandEntry(run.asymmetricOn);

  ApplyCircuitOptionRules(*this, run);
  qCompensation = Qcomp->Visible() && Qcomp->Checked();

  if (Zbox->Visible()) ApplyTerminationBoxRules(*this);

  // F1 holds a rise or delay time for the matched and delay responses; the custom
  //     design keeps what it had. The stored frequency does not change.
  if (filterType != filterTypeCode(FilterType::Custom)) {
    timeSpecActive = (!firDesign && (filterType == filterTypeCode(FilterType::Matched) || filterType == filterTypeCode(FilterType::Delay))) ||
                     (firDesign && firType >= 13);
    if (startupInProgress) timeSpecPrevious = timeSpecActive;
    if (timeSpecActive && !timeSpecPrevious)
      F1->setText(fourDigits(twoPi / floored(passBandFrequency)));
    else if (!timeSpecActive && timeSpecPrevious)
      F1->setText(fourDigits(hertzUnits ? passBandFrequency * kInverseTwoPi : passBandFrequency));
    timeSpecPrevious = timeSpecActive;
  }
}

// The design box, the line geometry, the source kinds and the physical line's limits.
void TMain::refreshSourceAndLineEntries() {
  ApplyDesignBoxRules(*this);
  if ((digitalMode || switchedCapMode) && CusDef->Items()->Count() == 2) {
    CusDef->setColumns(3);
    CusDef->Items()->Add("Act Z");
  } else if (!(digitalMode || switchedCapMode) && CusDef->Items()->Count() == 3) {
    CusDef->Items()->Delete(2);
    CusDef->setColumns(2);
  }

  refreshLineGeometry();

  prewarpOn = (digitalMode && on(Alias)) || (switchedCapMode && on(SwAlias));
  if (passiveMode) {
    currentSourceFilters = Current->Checked();
    voltageSourceFilters = Voltage->Checked();
  } else if (txLineMode) {
    currentSourceFilters = ETcur->Checked();
    voltageSourceFilters = ETvolt->Checked();
  }

  // Stripline and microstrip take no delay equaliser, always use segments and have no
  //     raised-cosine or delay response.
  const int physical = PhysType->ItemIndex();
  if (txLineMode && (physical == 1 || physical == 2)) {
    Equal->setChecked(false);
    Equal->setEnabled(false);
    ETsegs->setChecked(true);
    ETsegs->setEnabled(false);
    SetEntry(FilType, 8, kFilTypeHidden);
    SetEntry(FilType, 10, kFilTypeHidden);
  } else if (!Equal->Enabled()) {
    Equal->setEnabled(true);
    ETsegs->setEnabled(true);
    SetEntry(FilType, 8, "Raised Cos");
    SetEntry(FilType, 10, "Delay");
  }
}

// Step 25: the stop-band list for the class, then the stop-band values of its entry.
void TMain::refreshStopBandEntry(bool asymmetricOn) {
  TStrings* entries = StopBand->Items();
  const bool diplexer = diplexer1Class || diplexer2Class;
  const bool remez = firDesign && firType == 8;
  auto ratioIntoF3 = [this] { F3->setText(printed("%g", stopBandRatio)); };
  if (entries->Count() == 3) {
    if (diplexer) {
      // The diplexers take a ratio or an attenuation, never a frequency.
      if (StopBand->ItemIndex() == 1 && stopBandByFreq) {
        StopBand->setItemIndex(0);
        ratioIntoF3();
      }
      if (StopBand->ItemIndex() == 2) StopBand->setItemIndex(1);
      entries->Delete(1);
    } else if (asymmetricOn) {
      entries->Delete(2);
    } else if (remez) {
      entries->BeginUpdate();
      if (StopBand->ItemIndex() == 2) {
        StopBand->setItemIndex(0);
        ratioIntoF3();
      }
      entries->Delete(2);
      entries->EndUpdate();
    }
  } else if (entries->Count() == 2 && !diplexer && !remez && !asymmetricOn) {
    if (entries->Strings(1) != "Atten (dB)") {
      entries->Add("Atten (dB)");
    } else {
      const bool attenuationChosen = StopBand->ItemIndex() == 1;
      entries->Add("Freq");
      entries->Move(2, 1);
      if (attenuationChosen) StopBand->setItemIndex(2);
    }
  }

  const std::string entry = selectedText(StopBand);
  stopBandByAtten = firDesign ? firType == 7 : entry == "Atten (dB)";
  stopBandByFreq = !stopBandByAtten && entry == "Freq";
  stopBandByRatio = !stopBandByAtten && entry == "Ratio";

  if (stopBandByFreq) StopBandRatioFromFrequency();
  else StopBandFrequencyFromRatio();
}

// Step 30: with "Ratio Geometry" the segment length and the alias frequency follow the
// pass-band frequency at fixed ratios; without, the ratios follow the entered values. Then
// the line handlers re-read their edits, storing values only.
void TMain::refreshLineGeometry() {
  if (ETtheta->Checked()) {
    ETnull->setVisible(false);
    ETSo->setVisible(false);
    DTnull->setVisible(true);
    if (passBandFrequency != 0)
      segmentLength = segmentLengthNormalised * lineVelocityPercent * twoPi / passBandFrequency;
    lineAliasFrequency = lineAliasRatio * passBandFrequency;
    long double shownLength = segmentLength;
    if (lineUnits >= 1) shownLength *= kFeetPerMetre;
    if (lineUnits == 2) shownLength *= 12;
    ETSo->setText(fourDigits(shownLength));
    ETnull->setText(fourDigits(hertzUnits ? lineAliasFrequency / twoPi : lineAliasFrequency));
  } else {
    ETnull->setVisible(true);
    ETSo->setVisible(true);
    DTnull->setVisible(false);
    if (lineVelocityPercent != 0)
      segmentLengthNormalised = segmentLength * passBandFrequency / (twoPi * lineVelocityPercent);
    if (passBandFrequency != 0) lineAliasRatio = lineAliasFrequency / passBandFrequency;
    DTnull->setText(fourDigits(lineAliasRatio));
  }
  HeldFlag events(suppressControlEvents, 0);
  HeldFlag layout(suppressLayoutRefresh, 1);
  ETnullChange(this);
  ETSoChange(this);
  ETRoChange(this);
  ETGoChange(this);
  ETVoChange(this);
  ETunitsClick(this);
  ETcombClick(this);
  ETsegsClick(this);
}

void TMain::FilImpClick(TObject*) {
  if (suppressControlEvents) return;
  SetImplementationMode(selectedText(FilImp));
  if (includeSourceBias) sfuncFunction.valid = 0;
  workingFunction.valid = sfuncFunction.valid;
  const auto rebuildsEverything = [this] {
    return diplexer1Class || diplexer2Class || on(ZigZag);
  };
  if (rebuildsEverything()) DesignChanged();
  // The continuous response windows mark their shown records stale here once they exist.
  discreteFunction.valid = 0;
  if (ladderSynthesisMark && !(passiveMode || txLineMode)) ladderSynthesisMark = 0;
  RefreshMainForm();
  if (digitalMode || switchedCapMode) {
    enteredCutOffAtten = passBandAtten;
    InvalidateDigitalResults();
  } else {
    if (!standardCutOff) passBandAtten = -std::fabs(double(ParseEngValue(CutOffAtten->Text())));
    enteredCutOffAtten = passBandAtten;
  }
  if (rebuildsEverything()) DesignChanged();
  // F3 in the form of the stop-band entry; its change handler runs.
  if (stopBandByAtten)
    F3->setText(fourDigits(stopBandAtten));
  else if (stopBandByFreq)
    F3->setText(fourDigits(hertzUnits ? stopBandFrequency * kInverseTwoPi : stopBandFrequency));
  else if (stopBandByRatio)
    F3->setText(printed("%.4g", stopBandRatio));
  if (passiveMode && Zquen->Visible()) ZquenClick(this);
  if (txLineMode && Tquen->Visible()) TquenClick(this);
}
