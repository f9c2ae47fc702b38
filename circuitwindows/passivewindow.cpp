/*
 * Shows one passive filter in several circuit forms and keeps the controls, the schematic, the
 * netlist and the response windows in step. refill copies the records from the design's slots and
 * sets the controls from the stored view state; shownIndex then turns the check boxes into the
 * record that everything else uses. Handlers update the controls or the view state, rewrite the
 * netlist and repaint, and drawCircuit decides on each paint which controls apply to the shown
 * record. The filling flag holds back handlers while code sets controls, so it must be cleared
 * before a repaint is asked for.
 */
#include "circuitwindows/passivewindow.h"

#include <algorithm>
#include <cstdio>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/filtertype.h"
#include "app/startup.h"
#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "circuitwindows/circuitinputs.h"
#include "circuitwindows/responsewindows.h"
#include "graphs/freqgraf.h"
#include "graphs/timegraf.h"
#include "netlist/passive.h"
#include "gui/formbuilder.h"
#include "records/changedbytes.h"
#include "records/recordtext.h"
#include "schematic/frame.h"
#include "schematic/passive.h"

namespace {

// Writes text into a fixed character field, cut to the field (always terminated).
template <std::size_t N>
void StoreLine(char (&field)[N], const std::string& text) {
  // One place is kept for the terminator: a field of 8 takes at most 7 characters. The rest is
  // zeroed, so no tail of a longer earlier text remains.
  const std::size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.data(), n, field);
  std::fill(field + n, field + N, '\0');
}

// Whether the shown record holds the equaliser network of a type (0 shunt, 1 series): an
// element value in the stage or in its bridged-T arm. No synthesis computes them; only a
// record filled by hand has them.
bool HoldsEqualiser(const circuit& c, int type) {
  // Type 0 looks at stages 0 and 3, type 1 at stages 1 and 4; a single nonzero value among the
  // eight is enough.
  for (int stage : {type, type + 3})
    for (int k = 0; k < 4; ++k)
      if (c.equalizerStages[stage].value[k] != 0.0L) return true;
  return false;
}

// The tuning marks of the shown record: which of the two tuning commands would apply.
void TuningMarks(const circuit& c, bool& tuneL, bool& tuneC) {
  tuneL = tuneC = false;
  if (c.design.filterType == filterTypeCode(FilterType::Delay)) return;
  for (int i = 1; i <= std::clamp(c.elementCount, 0, circuit::maxElements); ++i) {
    const bool changedFirst = c.tunableL[i] != 0, changedSecond = c.tunableC[i] != 0;
    // Equaliser elements are judged by their section part, not their kind: part 0 can set tuneL,
    // part 1 can set tuneC, and other parts set neither. The continue keeps them out of the switch
    // below.
    if (c.equalizerMember[i] != 0) {
      if (c.sectionPart[i] == 0 && (changedFirst || changedSecond)) tuneL = true;
      if (c.sectionPart[i] == 1 && (changedFirst || changedSecond)) tuneC = true;
      continue;
    }
    // Kinds 0 and 1 each look at one mark and kind 3 at both. An element of kind 1 with its
    // tunableL mark set, for example, leads to "C tune".
    switch (c.kind[i]) {
      case 0: tuneL = tuneL || changedSecond; break;
      case 1: tuneC = tuneC || changedFirst; break;
      case 3:
        tuneL = tuneL || changedFirst;
        tuneC = tuneC || changedSecond;
        break;
      default: break;
    }
  }
}

// The "F(S)" button's rule: a plain resistively terminated ladder of moderate size.
bool OffersTransferFunction(const circuit& c) {
  const param& d = c.design;
  const bool band = d.bandPass || d.bandStop;
  // A zero reference frequency gives 0 instead of a division by zero, and a band filter is then
  // refused by the 0.1 limit. With a bandwidth of 20 at a reference of 100 the ratio is 0.2: order
  // 8 passes this rule, but orders 9 to 11 need at least 0.4.
  const double relative = d.referenceFrequency != 0.0 ? d.bandWidth / d.referenceFrequency : 0.0;
  if (c.source.last >= 0 || c.load.last >= 0) return false;
  if (c.ampEquShunt && c.ampEquSeries) return false;
  if (band && relative < 0.1) return false;
  if (c.equalizerCount >= 1 || d.diplexer1 || d.diplexer2) return false;
  if (band && d.filterOrder >= 12) return false;
  if (band && d.filterOrder > 8 && relative < 0.4) return false;
  return c.elementCount < 30;
}

void RefuseEqualiser() { ShowErrorBox("Error", "This command is not available", "Amplitude Equalization"); }

}  // namespace

void TCirDraw::AcompClick(TObject*) {
  if (filling) return;
  filling = true;
  if (Acomp->Checked() && !HoldsEqualiser(records[shownIndex()], 0)) {
    Acomp->setChecked(false);
    RefuseEqualiser();
  }
  // The group's index is a pair of bits, shunt 1 and series 2, so both boxes together select item
  // 3, "Const". It is computed after a refused box has been cleared.
  AmpEqu->setItemIndex((Acomp->Checked() ? 1 : 0) + (Acomps->Checked() ? 2 : 0));
  filling = false;
  RepaintClick(this);
}

void TCirDraw::AcompsClick(TObject*) {
  if (filling) return;
  filling = true;
  if (Acomps->Checked() && !HoldsEqualiser(records[shownIndex()], 1)) {
    Acomps->setChecked(false);
    RefuseEqualiser();
  }
  AmpEqu->setItemIndex((Acomp->Checked() ? 1 : 0) + (Acomps->Checked() ? 2 : 0));
  // RepaintClick returns at once while filling is set, so the flag has to be cleared before the
  // call.
  filling = false;
  RepaintClick(this);
}

void TCirDraw::AmpEquClick(TObject*) {
  if (filling) return;
  const int item = std::max(0, AmpEqu->ItemIndex());
  const circuit& shown = records[shownIndex()];
  // Item 3 needs both networks; if either is missing the whole choice is refused and the group
  // goes back to what the two boxes say. With no item selected the index is taken as 0, "None".
  const bool refused = ((item & 1) && !HoldsEqualiser(shown, 0)) || ((item & 2) && !HoldsEqualiser(shown, 1));
  filling = true;
  if (refused) AmpEqu->setItemIndex((Acomp->Checked() ? 1 : 0) + (Acomps->Checked() ? 2 : 0));
  else {
    Acomp->setChecked(item & 1);
    Acomps->setChecked(item & 2);
  }
  filling = false;
  if (refused) RefuseEqualiser();
  RepaintClick(this);
}

void TCirDraw::FrequencyClick(TObject*) {
  // The callback is registered once, on the first click, and marks the graph as invalid when it is
  // called. A frozen window registers none, so its graph is not invalidated this way.
  if (frequencyMarks < 0 && !frozen)
    frequencyMarks = AddWindowMarks(MarkFamily::PassiveFreqGraphs, [this] {
      // The callback is registered before the response window is made, so it can meet a null
      // pointer.
      if (frequencyWindow != nullptr) frequencyWindow->graph.valid = 0;
    });
  const circuit& shown = records[shownIndex()];
  const bool bias = includeSourceBias != 0;
  const CircuitFrequencyAxis axis = CircuitFrequencyAxisOfDesignValues();
  ShowCircuitResponse(this, frequencyWindow, freqGraphDefaults, " Frequency Response",
               [&](data& record) { ComputePassiveFreqResponse(shown, shown, shown, record, bias, axis); });
}

void TCirDraw::TimeClick(TObject*) {
  if (timeMarks < 0 && !frozen)
    timeMarks = AddWindowMarks(MarkFamily::PassiveTimeGraphs, [this] {
      if (timeWindow != nullptr) timeWindow->graph.valid = 0;
    });
  const circuit& shown = records[shownIndex()];
  const bool bias = includeSourceBias != 0;
  const CircuitTimeInputs inputs = CircuitTimeInputsOfMainWindow();
  // The lambda refers to this function's locals, so it may run only during this call and must not
  // be stored.
  ShowCircuitResponse(this, timeWindow, timeGraphDefaults, " Time Response",
               [&](data& record) { ComputePassiveTimeResponse(shown, shown, shown, record, bias, inputs, timeWork); });
}

TCirDraw::TCirDraw(TComponent* Owner, int number, SlotReading reading) : TCircuitWindow(Owner) {
  setDesignName("CirDraw");
  setCaption("Passive Filter");
  using K = TControlKind;
  using F = TCirDraw;
  using B = TCircuitWindow;
  const morvane::ControlRow rows[] = {
      {.kind = K::Button, .name = "TSY", .field = &F::TSY, .bounds = {212, 0, 40, 17}, .caption = "TSY",
       .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Impedance", .field = &F::Impedance, .bounds = {86, 18, 40, 17},
       .caption = "Z in", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Reflect", .field = &F::Reflect, .bounds = {128, 18, 40, 17},
       .caption = "Ref in", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Zout", .field = &F::Zout, .bounds = {86, 18, 40, 17},
       .caption = "Z out", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Roout", .field = &F::Roout, .bounds = {128, 18, 40, 17},
       .caption = "Ref out", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Sfil", .field = &F::Sfil, .bounds = {170, 18, 40, 17},
       .caption = "F(S)", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Ltune", .field = &F::Ltune, .bounds = {212, 18, 40, 17},
       .caption = "L tune", .visible = false, .onClick = &B::NotAvailableClick,
       .onKeyDown = &B::FormKeyDown},
      {.kind = K::ListBox, .name = "Tune", .field = &F::Tune, .bounds = {212, 18, 80, 30},
       .items = {"Inductors", "Capacitors"}, .visible = false, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Reso", .field = &F::Reso, .bounds = {420, 0, 75, 17},
       .caption = "Resonator", .visible = false, .onClick = &F::RepaintClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Balance2", .field = &F::Balance2, .bounds = {500, 0, 70, 17},
       .caption = "Balance 1", .visible = false, .onClick = &F::Balance2Click,
       .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Balance", .field = &F::Balance, .bounds = {575, 0, 70, 17},
       .caption = "Balance", .onClick = &F::BalanceClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Acomp", .field = &F::Acomp, .bounds = {300, 18, 100, 17},
       .caption = "Amp Equ Shunt", .visible = false, .onClick = &F::AcompClick,
       .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Acomps", .field = &F::Acomps, .bounds = {400, 18, 100, 17},
       .caption = "Amp Equ Series", .visible = false, .onClick = &F::AcompsClick,
       .onKeyDown = &B::FormKeyDown},
      {.kind = K::RadioGroup, .name = "AmpEqu", .field = &F::AmpEqu, .bounds = {300, 16, 240, 30},
       .caption = "Amplitude Equalization", .items = {"None", "Shunt", "Series", "Const"}, .columns = 4,
       .itemIndex = 0, .visible = false, .onClick = &F::AmpEquClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::RadioButton, .name = "Dispq", .field = &F::Dispq, .bounds = {760, 27, 35, 17},
       .caption = "Q", .checked = true, .visible = false, .onClick = &F::DispClick,
       .onKeyDown = &B::FormKeyDown},
      {.kind = K::RadioButton, .name = "Dispr", .field = &F::Dispr, .bounds = {800, 27, 45, 17},
       .caption = "Res", .visible = false, .onClick = &F::DispClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::GroupBox, .name = "ResBox", .field = &F::ResBox, .bounds = {700, 82, 160, 120},
       .caption = "Resonator Parameters", .visible = false},
      {.kind = K::Edit, .name = "ResCon", .field = &F::ResCon, .parent = "ResBox", .bounds = {8, 16, 60, 21},
       .text = ".5", .onKeyDown = &B::FormKeyDown},
      {.kind = K::Label, .name = "ResContxt", .field = &F::ResContxt, .parent = "ResBox",
       .bounds = {72, 19, 50, 13}, .caption = "Inductor"},
      {.kind = K::Button, .name = "ReRes", .field = &F::ReRes, .parent = "ResBox", .bounds = {8, 42, 60, 21},
       .caption = "Recalc", .onClick = &F::RepaintClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::RadioGroup, .name = "ResCup", .field = &F::ResCup, .parent = "ResBox",
       .bounds = {8, 66, 140, 30}, .caption = "Coupling", .items = {"Cap", "Ind"}, .columns = 2,
       .itemIndex = 0, .onClick = &F::RepaintClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "EndCup", .field = &F::EndCup, .parent = "ResBox",
       .bounds = {8, 98, 100, 17}, .caption = "End Coupled", .onClick = &F::RepaintClick,
       .onKeyDown = &B::FormKeyDown},
  };
  morvane::BuildControls(this, rows);
  Frequency->OnClick = Bind(this, &F::FrequencyClick);
  Time->OnClick = Bind(this, &F::TimeClick);
  // Number and reading are captured by value, and the handler is set before AfterConstruction
  // fires it, so the window is filled by the time the constructor returns.
  OnCreate = [this, number, reading](TObject*) { refill(number, reading); };
  AfterConstruction();
}

TCirDraw::~TCirDraw() {
  // The registered callbacks hold this window's pointer and must be removed before it goes away. A
  // negative handle means that none was registered.
  if (frequencyMarks >= 0) RemoveWindowMarks(frequencyMarks);
  if (timeMarks >= 0) RemoveWindowMarks(timeMarks);
}

void TCirDraw::refreshResponseWindows() {
  // Only response windows on the screen are brought up to date, by running the same path as a
  // click; hidden ones wait for their next click.
  if (frequencyWindow != nullptr && frequencyWindow->Visible()) FrequencyClick(this);
  if (timeWindow != nullptr && timeWindow->Visible()) TimeClick(this);
}

int TCirDraw::shownIndex() const {
  int g = 0;
  if (Reso->Checked()) {
    g = ResCup->ItemIndex() == 1 ? 2 : 1;
    if (EndCup->Checked()) g += 2;
  }
  const int b = Balance2->Checked() ? 2 : Balance->Checked() ? 1 : 0;
  // Each group takes six records, three shown forms followed by their three references, starting
  // at 1. Resonators with "Ind", "End Coupled" and Balance give g = 4 and b = 1, so record 26.
  // Balance2 takes precedence over Balance.
  return 1 + 6 * g + b;
}

void TCirDraw::refill(int number, SlotReading reading) {
  filterNumber = number;
  const int n = filterNumber;
  const bool fromSlots = reading == SlotReading::fromSlots;
  if (fromSlots && n > 0 && n < passiveFilterNumbers) {
    // A refill mostly finds the records it wrote the last time: only what changed is written.
    const auto take = [](circuit& record, const circuit& slot) { morvane::AssignChangedBytes(record, slot); };
    take(records[0], circuitSlots[2].read(n));
    // The plain group's slots are not in a regular order, so they are listed: shown forms go to
    // records 1 to 3 and references to 4 to 6. Slot 2 has already gone to record 0.
    const int plain[3] = {0, 3, 5};
    const int reference[3] = {1, 4, 6};
    for (int b = 0; b < 3; ++b) {
      take(records[1 + b], circuitSlots[plain[b]].read(n));
      take(records[4 + b], circuitSlots[reference[b]].read(n));
    }
    // In the resonator groups the slots alternate between shown and reference, while the records
    // keep them in two blocks of three. For g = 1, slots 7, 9, 11 fill records 7 to 9 and slots 8,
    // 10, 12 fill records 10 to 12.
    for (int g = 1; g <= 4; ++g)
      for (int b = 0; b < 3; ++b) {
        take(records[1 + 6 * g + b], circuitSlots[6 * g + 1 + 2 * b].read(n));
        take(records[4 + 6 * g + b], circuitSlots[6 * g + 2 + 2 * b].read(n));
      }
  }
  cir_init& view = cirViewStates[std::clamp(n, 0, passiveFilterNumbers - 1)];
  filling = true;
  // filling alone does not stop the two balance handlers from writing the view state, because they
  // store before they test it. keepingRecords does, so a window that keeps its records leaves the
  // stored choice alone at this point.
  keepingRecords = !fromSlots;
  // Balance first: its handler clears Balance 1 in the view state when both were set.
  Balance->setChecked(view.balance != 0);
  Balance2->setChecked(view.balance1 != 0);
  EndCup->setChecked(view.endCoupled != 0);
  Dispr->setChecked(view.showResistance != 0);
  Dispq->setChecked(view.showResistance == 0);
  ResCup->setItemIndex(std::clamp(view.coupling, 0, 1));
  Acomp->setChecked(false);
  Acomps->setChecked(false);
  AmpEqu->setItemIndex(0);
  filling = false;
  keepingRecords = false;
  // This has to follow the control settings above, because shownIndex reads them.
  Reflect->setVisible(records[shownIndex()].sourceOhms != 0.0L);
  if (Visible())
    OKannoteClick(this);
  else {
    Annote1->setText("");
    Annote2->setText("");
  }
  Zoom->setChecked(view.fit != 0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", view.sigDigits);
  SigDig->setText(text);
  // The copy from the slots may have brought other digits into this record. The view state's value
  // is put back because writeNetlist takes its digits from record 1.
  records[1].design.digits = view.sigDigits;
  frozen = false;
  FormResize(this);
}

void TCirDraw::BalanceClick(TObject*) {
  if (suppressControlEvents || keepingRecords) return;
  // Clearing the other box may run its handler in turn; that one finds its own box off, clears
  // nothing and so the exchange ends there.
  if (Balance->Checked()) Balance2->setChecked(false);
  storeBalance();
  if (filling) return;
  refreshNetlist();
  if (Visible()) Repaint();
}

void TCirDraw::Balance2Click(TObject*) {
  if (suppressControlEvents || keepingRecords) return;
  if (Balance2->Checked()) Balance->setChecked(false);
  // The store comes before the filling test so that a choice corrected during a refill still
  // reaches the view state.
  storeBalance();
  if (filling) return;
  refreshNetlist();
  if (Visible()) Repaint();
}

void TCirDraw::storeBalance() {
  cir_init& view = cirViewStates[std::clamp(filterNumber, 0, passiveFilterNumbers - 1)];
  view.balance = Balance->Checked() ? 1 : 0;
  view.balance1 = Balance2->Checked() ? 1 : 0;
}

void TCirDraw::RepaintClick(TObject*) {
  // A refill by the Circuits command writes the netlist and paints once, when it is filled.
  if (filling || circuitWindowsFilling) return;
  refreshNetlist();
  if (Visible()) Repaint();
}

void TCirDraw::DispClick(TObject*) {
  if (filling) return;
  const unsigned char res = Dispr->Checked() ? 1 : 0;
  cirViewStates[std::clamp(filterNumber, 0, passiveFilterNumbers - 1)].showResistance = res;
  // Every record but 0 gets the choice, so switching to another form later keeps the same way of
  // showing losses.
  for (int r = 1; r < recordCount; ++r) records[r].lossAsResistor = res;
  refreshNetlist();
  if (Visible()) Repaint();
}

bool TCirDraw::writeNetlist(NetlistSink& out) {
  circuit& shown = records[shownIndex()];
  // Digits and the loss choice are put into the shown record here because a netlist can be written
  // before the next paint, and the record may still hold values copied from its slot.
  shown.design.digits = records[1].design.digits;
  shown.lossAsResistor = Dispr->Checked() ? 1 : 0;
  WritePassiveNetlist(shown, out, true, NetlistInputsOfMainWindow());
  return true;
}

void TCirDraw::layoutBand() {
  // A hidden control takes no room: the next one gets its left edge. The calls below must run from
  // left to right, since each uses the position just given to its predecessor. With "F(S)" hidden,
  // for instance, "L tune" moves into its place.
  const auto after = [](TControl* before, TControl* next) {
    next->setLeft(before->Left() + (before->Visible() ? before->Width() + buttonGap : 0));
  };
  after(Time, TSY);
  after(TSY, Exit);
  after(Exit, ResDef1);
  Impedance->setLeft(Frequency->Left());
  after(Impedance, Reflect);
  after(Reflect, Sfil);
  after(Sfil, Ltune);
  Tune->setLeft(Ltune->Left());
  after(Ltune, Save);
  // The output-side twins of "Z in" and "Ref in" follow Freeze in the same row.
  after(Save, Zout);
  after(Zout, Roout);
  Zout->setVisible(Impedance->Visible());
  Roout->setVisible(Reflect->Visible());
}

std::vector<TCircuitWindow::BandRow> TCirDraw::bandRows() {
  // The equaliser choices in the second row, to the left of Q and Res.
  return {{{print, Copy, Frequency, Time, TSY, Exit, ResDef1}, {{Reso}, {Balance2}, {Balance}, {SigDig, Label1, Zoom}}},
          {{Annotate, NetList, Impedance, Reflect, Sfil, Ltune, Tune, Save, Zout, Roout},
           {{Acomps}, {Acomp}, {Dispq, Dispr}}}};
}

void TCirDraw::placeBelowBand() {
  ResBox->setLeft(ClientWidth() - ResBox->Width() - 5);
  ResBox->setTop(bandHeight() + 30);
}

void TCirDraw::drawCircuit(bool toPrinter, bool toClipboard) {
  circuit& plain = records[1];
  // The coupled-resonator forms exist for all-pole band passes only, and only while the
  // group's record was derived.
  const param& d = plain.design;
  // This is the index shownIndex would give with Reso checked and no balance, worked out here even
  // while Reso is off, so that the box can be offered only when that record is valid.
  int g = 1 + 6 * ((ResCup->ItemIndex() == 1 ? 2 : 1) + (EndCup->Checked() ? 2 : 0));
  const bool resonatorsMade = records[std::clamp(g, 1, recordCount - 1)].valid != 0;
  Reso->setVisible(d.filterOrderHi == 0 && plain.sourceOhms != 0.0L && allPoleType(d.filterType) && d.bandPass &&
                   plain.transmissionZeroCount == 0 && resonatorsMade);
  // A hidden box must not stay checked, or shownIndex below would still pick a resonator record.
  // The shown and reference records are therefore fetched only after this.
  if (!Reso->Visible()) Reso->setChecked(false);
  ResBox->setVisible(Reso->Visible() && Reso->Checked());
  circuit& shown = records[shownIndex()];
  circuit& reference = records[referenceIndex()];
  Reflect->setVisible(shown.sourceOhms != 0.0L);
  const bool lossy = shown.finiteQ != 0;
  Dispr->setVisible(lossy);
  Dispq->setVisible(lossy);
  Sfil->setVisible(OffersTransferFunction(shown));
  TSY->setVisible(true);
  bool tuneL = false, tuneC = false;
  TuningMarks(shown, tuneL, tuneC);
  Ltune->setVisible(tuneL || tuneC);
  Ltune->setCaption(tuneL && tuneC ? "Tune" : tuneL ? "L tune" : "C tune");
  const bool equalisers = lossy && shown.sourceOhms != 0.0L && shown.design.filterType != filterTypeCode(FilterType::Delay);
  Acomp->setVisible(equalisers);
  Acomps->setVisible(equalisers);
  // The group names the same choice as the two boxes and has no room of its own in the
  // band; it follows them unseen.
  AmpEqu->setVisible(false);
  // The marks are rewritten on each paint in both records, and a checked box counts only while the
  // equalisers apply to the shown record.
  shown.ampEquShunt = reference.ampEquShunt = (Acomp->Checked() && equalisers) ? 1 : 0;
  shown.ampEquSeries = reference.ampEquSeries = (Acomps->Checked() && equalisers) ? 1 : 0;
  bool balance1 = false;
  for (int i = 1; i <= std::min(shown.elementCount, circuit::maxElements); ++i) {
    // A pair is a positive coupling mark at i and a negative one at i + 2 with an element of kind
    // 0 between them. The index test comes first, so the two later slots are read only when they
    // exist.
    const bool coupledPair = shown.coupling[i] > 0 && i + 2 < circuit::slotCount &&
                             shown.coupling[i + 2] < 0 && shown.kind[i + 1] == 0;
    const bool seriesCoupling = shown.coupling[i] >= 1 && shown.position[i] == 1;
    const bool equaliser = shown.equalizerMember[i] != 0 && shown.sectionPart[i] != 2;
    if (coupledPair || seriesCoupling || equaliser) balance1 = true;
  }
  // One element that meets a condition above is enough to offer the second balanced form, and the
  // plain Balance box is then renamed to tell the two apart.
  Balance2->setVisible(balance1);
  Balance->setCaption(balance1 ? "Balance 2" : "Balance");
  shown.lossAsResistor = reference.lossAsResistor = Dispr->Checked() ? 1 : 0;
  shown.design.digits = digits();
  shown.fitToWindow = Zoom->Checked() ? 1 : 0;
  if (!toPrinter && !toClipboard && ScrollBar != nullptr) {
    ScrollBar->setBounds(0, ClientHeight() - ScrollBar->Height(), ClientWidth(), ScrollBar->Height());
  }
  DrawPassiveCircuit(shown, reference, this, ScrollBar, toPrinter, toClipboard);
  // The scale is copied after the drawing call, so the reference and record 0 hold the same value
  // as the shown record afterwards.
  reference.drawScale = records[0].drawScale = shown.drawScale;
}

void TCirDraw::storeAnnotation(const std::string& line1, const std::string& line2) {
  // The fifteen shown records and the plain group's references carry the lines.
  for (int r = 1; r < recordCount; ++r) {
    // The remainder splits each group of six: records 7 to 9 give 0 to 2 and are shown forms,
    // while 10 to 12 give 3 to 5 and are skipped as references beyond the plain group.
    const bool shownForm = (r - 1) % 6 < 3;
    if (!shownForm && r > 6) continue;
    StoreLine(records[r].annotation1, line1);
    StoreLine(records[r].annotation2, line2);
  }
}

void TCirDraw::storeDigits(int value) {
  cirViewStates[std::clamp(filterNumber, 0, passiveFilterNumbers - 1)].sigDigits = value;
  records[1].design.digits = value;  // the shown record takes it at the next paint
}

void TCirDraw::storeFit(bool fit) {
  cirViewStates[std::clamp(filterNumber, 0, passiveFilterNumbers - 1)].fit = fit ? 1 : 0;
}

TCircuitWindow* TCirDraw::frozenCopy(TComponent* owner) {
  // The copy takes this window's records, not the slots.
  auto* twin = new TCirDraw(owner, filterNumber, SlotReading::keepRecords);
  // With keepRecords the constructor's refill leaves the twin's records unfilled and sets its
  // controls from the view state, so both are now overwritten from this window. filling holds back
  // the repaints while the boxes change.
  for (int r = 0; r < recordCount; ++r) twin->records[r] = records[r];
  twin->filling = true;
  twin->Balance->setChecked(Balance->Checked());
  twin->Balance2->setChecked(Balance2->Checked());
  // Reso is not part of the view state that refill reads, so this is the one place where the twin
  // learns whether a resonator form was on the screen.
  twin->Reso->setChecked(Reso->Checked());
  twin->ResCup->setItemIndex(ResCup->ItemIndex());
  twin->EndCup->setChecked(EndCup->Checked());
  twin->Dispr->setChecked(Dispr->Checked());
  twin->Dispq->setChecked(Dispq->Checked());
  twin->filling = false;
  return twin;
}
