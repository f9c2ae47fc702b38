/*
 * Holds one filter as a set of transmission line variants and shows the one its check boxes and
 * coupling choice select. A refill realises the variants from the circuit slots, then sets the
 * controls from the view state stored for the filter number. shownIndex turns the control states
 * into a variant number, and painting, netlist and responses all work on that variant. Handlers
 * write a changed choice both into the variants and into the view state, so that the next refill
 * finds it again. The creating flag holds back the guarded handlers while controls are set by
 * code.
 */
#include "circuitwindows/linewindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/filtertype.h"
#include "app/startup.h"
#include "circuitresponse/lineresponse.h"
#include "circuitwindows/circuitinputs.h"
#include "circuitwindows/linecontrols.h"
#include "circuitwindows/responsewindows.h"
#include "circuitwindows/tsypage.h"
#include "graphs/freqgraf.h"
#include "graphs/timegraf.h"
#include "gui/formbuilder.h"
#include "lines/realise.h"
#include "netlist/deck.h"
#include "netlist/line.h"
#include "lines/stubpairs.h"
#include "records/changedbytes.h"
#include "records/recordtext.h"
#include "schematic/frame.h"
#include "schematic/line.h"

// The modified mark and the element marks share painterValues: index 0 is the modified mark, and
// element marks 0 to 3 take indices 1 to 4. An index out of range is clamped to the nearest valid
// one.
int& LineModifiedMark(transline& t) { return t.painterValues[0]; }
int& LineSelectionIndex(transline& t, int which) { return t.windowValues[std::clamp(which, 0, 1)]; }
int& LineElementMark(transline& t, int which) { return t.painterValues[1 + std::clamp(which, 0, 3)]; }

// Counts the positions that carry a stub or a segment with length. Segment 0 adds one only when
// the last segment has length too: with three positions and all segments 0 to 3 non-zero the
// result is 1 + 3 = 4, and with segment 0 at zero length it is 3.
int CountLineSections(const transline& t) {
  const int n = std::clamp(t.positionCount, 0, transline::maxPositions);
  int count = t.segments[0].length != 0.0L && t.segments[n].length != 0.0L ? 1 : 0;
  for (int k = 1; k <= n; ++k) {
    bool carries = t.stubs[0][k].present || t.segments[k].length != 0.0L;
    for (int j = 1; j <= 8; ++j) carries = carries || t.stubs[j][k].present;
    if (carries) ++count;
  }
  return count;
}

namespace {

// The circuit-slot array each line variant is realised from.
constexpr int kVariantSource[21] = {2, 0, 3, 1, 4, 7, 9, 8, 10, 13, 15, 14, 16, 19, 21, 20, 22, 25, 27, 26, 28};
// The order in which variants take the coupled and equaliser positions of their twins.
constexpr int kCombineOrder[11][2] = {{1, 2},   {5, 6},   {13, 14}, {9, 10},  {17, 18}, {7, 8},
                                      {15, 16}, {11, 12}, {19, 20}, {3, 4},   {0, 4}};
// The variants that carry the annotation lines.
constexpr int kAnnotated[12] = {1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 17, 18};

// N is taken from the array itself, so at most N - 1 characters are stored and the field keeps its
// terminating zero.
template <std::size_t N>
void StoreText(char (&field)[N], const std::string& text) {
  // Plain text cut to the field; a line end typed into it goes no further than the field.
  std::string line = text.substr(0, std::min(text.size(), N - 1));
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::copy_n(line.data(), line.size(), field);
  // The rest of the field is zeroed, so nothing of a longer earlier text stays behind the new one.
  std::fill(field + line.size(), field + N, '\0');
}

// Zero is the mark for "no loss" in these fields, the Q values included; HasFiniteQ relies on that
// when it looks for a non-zero Q.
void ClearStubLosses(tstub& s) {
  s.q = s.seriesLoss = s.parallelLoss = 0.0L;
  s.capacitorQ = s.inductorQ = 0.0L;
  s.capacitorSeriesLoss = s.inductorSeriesLoss = 0.0L;
  s.capacitorParallelLoss = s.inductorParallelLoss = 0.0L;
  s.rPerMetre = s.gPerMetre = 0.0L;
}

void ClearSegmentLosses(tseg& s) {
  s.q = s.seriesLoss = s.parallelLoss = 0.0L;
  s.q2 = s.seriesLoss2 = s.parallelLoss2 = 0.0L;
  s.rPerMetre = s.gPerMetre = 0.0L;
  s.bridgeLossless = 1;
}

// The spare realisation without any loss.
void MakeLossless(transline& t) {
  // Position 0 is included here, unlike in HasFiniteQ, and positions beyond positionCount are left
  // as they are. The junction stubs and segments are cleared in full, whatever the count.
  const int n = std::clamp(t.positionCount, 0, transline::maxPositions);
  for (int k = 0; k <= n; ++k) {
    for (int j = 0; j < transline::variantCount; ++j) ClearStubLosses(t.stubs[j][k]);
    ClearSegmentLosses(t.segments[k]);
  }
  for (auto& row : t.junctionStubs)
    for (tstub& s : row) ClearStubLosses(s);
  for (tseg& s : t.junctionSegments) ClearSegmentLosses(s);
}

// A stub of the shown line that carries a finite Q.
bool HasFiniteQ(const transline& t) {
  // Only rows 1 to 8 at positions from 1 upwards decide; row 0 and the junction stubs are not
  // looked at. The answer governs whether drawCircuit offers the Q and Res buttons.
  const int n = std::clamp(t.positionCount, 0, transline::maxPositions);
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= 8; ++j) {
      const tstub& s = t.stubs[j][k];
      if (s.present && (s.q != 0.0L || s.capacitorQ != 0.0L || s.inductorQ != 0.0L)) return true;
    }
  return false;
}

// The number is clamped, so an index outside the table reaches its first or last entry. The
// reference is to the shared state itself: writing through it is what makes a setting outlast a
// refill.
trn_init& ViewOf(int filterNumber) {
  return trnViewStates[std::clamp(filterNumber, 0, passiveFilterNumbers - 1)];
}

bool MainWindowMaximised() {
  TForm* main = Application->MainForm();
  return main != nullptr && main->WindowState() == wsMaximized;
}

}  // namespace

TCirTline::TCirTline(TComponent* Owner, int number, SlotReading reading) : TLineCircuitFrame(Owner) {
  setDesignName("CirTline");
  setCaption("Transmission Line Filter");
  using K = TControlKind;
  using F = TCirTline;
  using B = TCircuitWindow;
  // The bounds are starting positions only: Impedance and Zout, for example, begin at the same
  // place, and layoutBand moves them apart. ResInductor and ResImpedance also share a place, with
  // the second hidden.
  const morvane::ControlRow rows[] = {
      {.kind = K::Button, .name = "TSY", .field = &F::TSY, .bounds = {212, 0, 40, 17}, .caption = "TSY",
       .onClick = &F::TSYClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Impedance", .field = &F::Impedance, .bounds = {86, 18, 40, 17},
       .caption = "Z in", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Reflect", .field = &F::Reflect, .bounds = {128, 18, 40, 17},
       .caption = "Ref in", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Zout", .field = &F::Zout, .bounds = {86, 18, 40, 17},
       .caption = "Z out", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "Roout", .field = &F::Roout, .bounds = {128, 18, 40, 17},
       .caption = "Ref out", .onClick = &B::NotAvailableClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Reso", .field = &F::Reso, .bounds = {500, 0, 75, 17},
       .caption = "Resonator", .visible = false, .onClick = &F::ResoClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Balance", .field = &F::Balance, .bounds = {580, 0, 70, 17},
       .caption = "Balance", .onClick = &F::BalanceClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "Acomp", .field = &F::Acomp, .bounds = {580, 18, 75, 17},
       .caption = "Other Info", .onClick = &F::AcompClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::RadioButton, .name = "Dispq", .field = &F::Dispq, .bounds = {760, 27, 35, 17},
       .caption = "Q", .checked = true, .visible = false, .onClick = &F::DispClick,
       .onKeyDown = &B::FormKeyDown},
      {.kind = K::RadioButton, .name = "Dispr", .field = &F::Dispr, .bounds = {800, 27, 45, 17},
       .caption = "Res", .visible = false, .onClick = &F::DispClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::GroupBox, .name = "ResBox", .field = &F::ResBox, .bounds = {700, 82, 160, 142},
       .caption = "Resonator Parameters", .visible = false},
      {.kind = K::Label, .name = "ResEquiv", .field = &F::ResEquiv, .parent = "ResBox", .bounds = {72, 14, 50, 13},
       .caption = "Equiv."},
      {.kind = K::Edit, .name = "ResCon", .field = &F::ResCon, .parent = "ResBox", .bounds = {8, 20, 60, 21},
       .text = ".5", .onKeyDown = &B::FormKeyDown},
      {.kind = K::Label, .name = "ResInductor", .field = &F::ResInductor, .parent = "ResBox",
       .bounds = {72, 28, 50, 13}, .caption = "Inductor"},
      {.kind = K::Label, .name = "ResImpedance", .field = &F::ResImpedance, .parent = "ResBox",
       .bounds = {72, 28, 60, 13}, .caption = "Impedance", .visible = false},
      {.kind = K::Button, .name = "ReRes", .field = &F::ReRes, .parent = "ResBox", .bounds = {8, 46, 60, 21},
       .caption = "Recalc", .onClick = &F::ReResClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::RadioGroup, .name = "ResCup", .field = &F::ResCup, .parent = "ResBox",
       .bounds = {8, 72, 140, 36}, .caption = "Coupling", .items = {"Open", "Short"}, .columns = 2,
       .itemIndex = 0, .onClick = &F::ResCupClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::CheckBox, .name = "EndCup", .field = &F::EndCup, .parent = "ResBox",
       .bounds = {8, 114, 100, 17}, .caption = "End Coupled", .onClick = &F::EndCupClick,
       .onKeyDown = &B::FormKeyDown},
  };
  morvane::BuildControls(this, rows);
  Acomp->setHint("Automatically Compensate for Finite Q");
  ResCon->setHint("Resonator Inductance");
  ReRes->setHint("Recalculate Resonator");
  // These bindings put the line window's handlers on controls and events of the frame. The
  // activate, resize, mouse and annotate handlers call the frame's own handler themselves, so its
  // work still gets done.
  Frequency->OnClick = Bind(this, &F::FrequencyClick);
  Time->OnClick = Bind(this, &F::TimeClick);
  ResDef1->OnClick = Bind(this, &F::ResDef1Click);
  Annotate->OnClick = Bind(this, &F::LineAnnotateClick);
  OnActivate = Bind(this, &F::LineActivate);
  OnResize = Bind(this, &F::LineResize);
  OnMouseDown = Bind(this, &F::LineMouseDown);
  // The refill is bound to OnCreate and AfterConstruction comes last, because the refill uses the
  // controls built above.
  OnCreate = [this, number, reading](TObject*) { refill(number, reading); };
  AfterConstruction();
}

// The registered marks call back into this window through a captured this, so they must go before
// the window does. A negative number means that none was registered, as in a frozen window.
TCirTline::~TCirTline() {
  if (frequencyMarks >= 0) RemoveWindowMarks(frequencyMarks);
  if (timeMarks >= 0) RemoveWindowMarks(timeMarks);
}

// Without resonators the result is 1, or 2 when balanced. With them it starts at 5 and adds 1 for
// Balance, 4 for Short coupling and 8 for End Coupled: short and balanced without end coupling
// gives 5 + 4 + 1 = 10. A ticked but hidden Reso counts as off.
int TCirTline::shownIndex() const {
  const int b = Balance->Checked() ? 1 : 0;
  if (Reso->Checked() && Reso->Visible()) {
    const int c = ResCup->ItemIndex() == 1 ? 1 : 0;
    const int e = EndCup->Checked() ? 1 : 0;
    return 5 + 4 * c + b + 8 * e;
  }
  return 1 + b;
}

// The unmodified counterpart stands two places above the shown variant: 1 goes with 3, 10 with 12,
// and the highest shown index, 18, with 20.
int TCirTline::referenceIndex() const { return shownIndex() + 2; }

// Also runs while the window is being created. With keepRecords the variants are left alone and
// only the controls are set, from the view state of the filter number.
void TCirTline::refill(int number, SlotReading reading) {
  if (MainWindowMaximised()) setFormStyle(fsStayOnTop);
  filterNumber = number;
  if (reading == SlotReading::fromSlots) {
    // Slots are read from number 1 upwards, whereas ViewOf also accepts 0; a number of 0 therefore
    // reads slot entry 1 but view state 0.
    const int n = std::clamp(filterNumber, 1, passiveFilterNumbers - 1);
    // The main window's controls are read once for all the variants.
    const LineRealisation options =
        LineRealisationOfMainWindow(lineLoadResistance, lineVelocity, lineVelocityPercent, lineResistancePerLength,
                                    lineConductancePerLength, lineAliasFrequency, segmentLength, combineStubs != 0);
    // All 21 variants must be realised before the combining below, since each pair there uses two
    // of them.
    for (int v = 0; v < 21; ++v) RealiseTransline(lineVariants[v], circuitSlots[kVariantSource[v]].read(n), options);
    // The plain circuit's resonator forms exist: the line's resonator forms may be offered.
    for (int v = 1; v <= 4; ++v) lineVariants[v].compensateOption = circuitSlots[7].read(n).valid ? 1 : 0;
    for (const auto& pair : kCombineOrder) CombineStubs(lineVariants[pair[0]], lineVariants[pair[1]]);
    // This follows the combining, so that losses are also cleared from whatever variant 0 took
    // over from variant 4.
    MakeLossless(lineVariants[0]);
    morvane::AssignChangedBytes(lineVariants[21], lineVariants[0]);  // mostly as the last refill left it
  }
  trn_init& view = ViewOf(filterNumber);
  // From here the handlers for balance, coupling, end coupling and Q display return before
  // refreshing anything, so a half-set window is neither painted nor written as a netlist.
  creating = true;
  Acomp->setChecked(view.ampEqualiser != 0);
  // AcompClick has no creating guard and is called directly, which carries the stored flag into
  // the newly realised variants.
  AcompClick(this);
  Balance->setChecked(view.balance != 0);
  const param& d = lineVariants[1].design;
  Reso->setVisible(d.bandPass && d.filterType <= filterTypeCode(FilterType::ChebyshevII));
  Reso->setChecked(Reso->Visible() && view.resonator != 0);
  // Both the open-coupled and the end-coupled resonator forms must have been realised; if either
  // is invalid, the window falls back to the plain variants.
  if (d.bandPass && (!lineVariants[7].valid || !lineVariants[15].valid)) Reso->setChecked(false);
  EndCup->setChecked(view.endCoupled != 0);
  Dispr->setChecked(view.showResistance != 0);
  Dispq->setChecked(view.showResistance == 0);
  if (lineVariants[7].valid && Reso->Visible()) {
    ResCup->setItemIndex(std::clamp(view.coupling, 0, 1));
    // The flag is lowered before the call, as ResCupClick would otherwise return at its own guard.
    creating = false;
    ResCupClick(this);
  }
  creating = false;
  for (TControl* c : std::initializer_list<TControl*>{Frequency, Time, Impedance, Zout, Roout}) c->setVisible(true);
  Reflect->setVisible(shown().design.lineSourceResistance != 0.0);
  // A window already on screen goes through OK with the annotation text it has, while a new one
  // starts with two empty lines.
  if (Visible())
    OKannoteClick(this);
  else {
    Annote1->setText("");
    Annote2->setText("");
  }
  Zoom->setChecked(view.fit != 0);
  // Fit and digits are set in their controls first, and the frame's handlers are then called
  // directly to act on them.
  ZoomClick(this);
  char text[16];
  std::snprintf(text, sizeof text, "%d", view.sigDigits);
  SigDig->setText(text);
  SigDigChange(this);
  // A frozen copy passes here too while it is constructed, so its frozen flag can only be set
  // afterwards.
  frozen = false;
  LineResize(this);
}

// Clears the selection and the element marks of the shown variant only. The modified mark stays,
// so activating the window does not take away the restore button.
void TCirTline::LineActivate(TObject* Sender) {
  FormActivate(Sender);
  transline& t = shown();
  LineSelectionIndex(t, 0) = LineSelectionIndex(t, 1) = 0;
  for (int k = 0; k < 4; ++k) LineElementMark(t, k) = 0;
}

void TCirTline::LineResize(TObject* Sender) { FormResize(Sender); }

// Controls in one inner group stay together when the band wraps, such as the digits box with its
// label and Fit. The button lists follow the order in which layoutBand places them.
std::vector<TCircuitWindow::BandRow> TCirTline::bandRows() {
  return {{{print, Copy, Frequency, Time, TSY, Exit, ResDef1}, {{Reso}, {Balance}, {SigDig, Label1, Zoom}}},
          {{Annotate, NetList, Impedance, Reflect, Save, Zout, Roout}, {{Acomp}, {Dispq, Dispr}}}};
}

// Keeps the box 5 pixels from the right edge: a client width of 800 and a box width of 160 put its
// left at 635.
void TCirTline::placeBelowBand() {
  ResBox->setLeft(ClientWidth() - ResBox->Width() - 5);
  ResBox->setTop(bandHeight() + 30);
}

// A button other than the left one only drops the drawn copy region. A left click is recorded in
// the shown variant and in variant 2 before the frame starts its selection.
void TCirTline::LineMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) {
    copyRegion.drawn = 0;
    return;
  }
  for (transline* t : {&shown(), &lineVariants[2]}) {
    t->mousePoint.x = X;
    t->mousePoint.y = Y;
  }
  FormMouseDown(Sender, Button, Shift, X, Y);
}

void TCirTline::LineAnnotateClick(TObject* Sender) {
  AnnotateClick(Sender);
  // The frame's handler may have closed the panel, in which case there is nothing to fill. The
  // lines come from the shown record, with strnlen bounding the read at the field length.
  if (!AnnoteBox->Visible()) return;
  const transline& t = shown();
  Annote1->setText(std::string(t.annotation1, strnlen(t.annotation1, transline::annotationLength)));
  Annote2->setText(std::string(t.annotation2, strnlen(t.annotation2, transline::annotationLength)));
}

// The flag and the view state are stored even while creating; only the refresh is held back.
// Balance changes which variant is shown, so the graphs of both response windows are marked
// invalid first, as ResCupClick does not do that.
void TCirTline::BalanceClick(TObject*) {
  const unsigned char b = Balance->Checked() ? 1 : 0;
  for (int v = 1; v <= 12; ++v) lineVariants[v].balanced = b;
  ViewOf(filterNumber).balance = b;
  if (creating) return;
  if (frequencyWindow != nullptr) frequencyWindow->graph.valid = 0;
  if (timeWindow != nullptr) timeWindow->graph.valid = 0;
  ResCupClick(this);
}

void TCirTline::AcompClick(TObject*) {
  const unsigned char on = Acomp->Checked() ? 1 : 0;
  for (int v = 1; v <= 20; ++v) lineVariants[v].otherInfo = on;
  ViewOf(filterNumber).ampEqualiser = on;
  if (Visible() && !circuitWindowsFilling) Repaint();
}

void TCirTline::ResoClick(TObject*) {}

// The one place that repaints and rewrites an open netlist panel after a change. Graph records are
// marked invalid even during a Circuits refill, because that step comes before the early return.
void TCirTline::refreshLineViews(bool clearGraphs) {
  if (clearGraphs) {
    if (frequencyWindow != nullptr) frequencyWindow->graph.valid = 0;
    if (timeWindow != nullptr) timeWindow->graph.valid = 0;
  }
  // A refill by the Circuits command paints and writes the netlist once, when it is filled.
  if (circuitWindowsFilling) return;
  if (Visible()) Repaint();
  refreshNetlist();
}

void TCirTline::ResCupClick(TObject*) {
  if (startupInProgress || creating) return;
  refreshLineViews(false);
  if (Visible() && !circuitWindowsFilling) Repaint();
}

void TCirTline::ReResClick(TObject*) {
  if (startupInProgress) return;
  // Written as a negated comparison, the test refuses zero, negative values and a NaN alike.
  if (!(ParseEngValue(ResCon->Text()) > 0.0L)) {
    ShowErrorBox("Error", "Resonator Inductance Must be Positive", std::nullopt);
    return;
  }
  refreshLineViews(false);
  if (Visible()) Repaint();
}

void TCirTline::EndCupClick(TObject* Sender) {
  if (startupInProgress || creating) return;
  ResCupClick(Sender);
}

// The two radio buttons exclude each other, so Dispr alone decides: 1 for resistance, 0 for Q. The
// netlist is refreshed as well, since writeNetlist passes this option on in the record.
void TCirTline::DispClick(TObject*) {
  if (creating) return;
  const unsigned char res = Dispr->Checked() ? 1 : 0;
  ViewOf(filterNumber).showResistance = res;
  for (int v = 1; v <= 20; ++v) lineVariants[v].qDisplayOption = res;
  refreshNetlist();
  if (Visible()) Repaint();
}

void TCirTline::ResDef1Click(TObject*) {
  if (startupInProgress) return;
  ResDef1->setVisible(false);
  // The whole record is overwritten, edits and modified mark included. At the next paint
  // drawCircuit sets the restore button's visibility from the mark that came with the reference.
  lineVariants[shownIndex()] = lineVariants[referenceIndex()];
  refreshLineViews(false);
  if (Visible()) Repaint();
}

void TCirTline::FrequencyClick(TObject*) {
  // Registered once, at the first response. A frozen window registers nothing, so a change of the
  // main window's design does not invalidate its graph.
  if (frequencyMarks < 0 && !frozen)
    frequencyMarks = AddWindowMarks(MarkFamily::TxLineFreqGraphs, [this] {
      if (frequencyWindow != nullptr) frequencyWindow->graph.valid = 0;
    });
  const transline& t = shown();
  const bool bias = includeSourceBias != 0;
  // The axis and the bias option are read once here and passed on, as the computation itself reads
  // no design value.
  const CircuitFrequencyAxis axis = CircuitFrequencyAxisOfDesignValues();
  ShowCircuitResponse(this, frequencyWindow, freqGraphDefaults, " Frequency Response",
                      [&](data& record) { ComputeLineFreqResponse(t, t, t, record, bias, axis); });
}

// The host-simulator page, pointed at the shown variant and its discrete-part settings.
void TCirTline::TSYClick(TObject*) {
  transline& t = shown();
  OpenTsyPageForLine(this, Caption(), &t, &t.discretes, Annote1->Text());
}

void TCirTline::TimeClick(TObject*) {
  // Works like the marks in FrequencyClick, with a family of its own, so frequency and time graphs
  // can be invalidated separately.
  if (timeMarks < 0 && !frozen)
    timeMarks = AddWindowMarks(MarkFamily::TxLineTimeGraphs, [this] {
      if (timeWindow != nullptr) timeWindow->graph.valid = 0;
    });
  const transline& t = shown();
  const bool bias = includeSourceBias != 0;
  const CircuitTimeInputs inputs = CircuitTimeInputsOfMainWindow();
  ShowCircuitResponse(this, timeWindow, timeGraphDefaults, " Time Response",
                      [&](data& record) { ComputeLineTimeResponse(t, t, t, record, bias, inputs, timeWork); });
}

// Repeats the click for a response window that is open. A hidden one is left alone and gets its
// new response when its button is next pressed.
void TCirTline::refreshResponseWindows() {
  if (frequencyWindow != nullptr && frequencyWindow->Visible()) FrequencyClick(this);
  if (timeWindow != nullptr && timeWindow->Visible()) TimeClick(this);
}

bool TCirTline::writeNetlist(NetlistSink& out) {
  transline& t = shown();
  // Digits and Q display are put into the record first, because WriteLineNetlist is given the
  // record and not the controls.
  t.design.digits = digits();
  t.qDisplayOption = Dispr->Checked() ? 1 : 0;
  WriteLineNetlist(t, out, true, NetlistInputsOfMainWindow(), timeWork);
  return true;
}

// Each button is placed from the one before it, so the calls must run from left to right. A hidden
// button takes no room: with TSY at 212 and 40 wide, Exit lands at 252 plus the gap, or at 212
// when TSY is hidden.
void TCirTline::layoutBand() {
  const auto after = [](TControl* before, TControl* next) {
    next->setLeft(before->Left() + (before->Visible() ? before->Width() + buttonGap : 0));
  };
  after(Time, TSY);
  after(TSY, Exit);
  after(Exit, ResDef1);
  Impedance->setLeft(Frequency->Left());
  after(Impedance, Reflect);
  after(Reflect, Save);
  // The output-side twins of "Z in" and "Ref in" follow Freeze in the same row.
  after(Save, Zout);
  after(Zout, Roout);
}

void TCirTline::drawCircuit(bool toPrinter, bool toClipboard) {
  transline& plain = lineVariants[1];
  const param& d = plain.design;
  // Resonators are offered only for an all-pole band pass with a source resistance, no
  // transmission zeros and valid resonator forms in the slots. Variant 1 is asked whichever
  // variant is shown.
  const bool resonators = d.filterOrderHi == 0 && d.bandPass && allPoleType(d.filterType) && plain.sourceOhms != 0.0 &&
                          plain.transmissionZeroCount == 0 && plain.compensateOption != 0;
  Reso->setVisible(resonators);
  // The tick must be settled before shown() is called below, since the choice of variant depends
  // on it.
  if (!Reso->Visible()) Reso->setChecked(false);
  ResBox->setVisible(Reso->Visible() && Reso->Checked());
  transline& t = shown();
  transline& reference = lineVariants[referenceIndex()];
  // The resonator value can be edited with end coupling, or when the line has more than two
  // sections.
  ResCon->setEnabled(EndCup->Checked() || CountLineSections(t) > 2);
  Reflect->setVisible(t.design.lineSourceResistance != 0.0);
  TSY->setVisible(true);
  Zout->setVisible(Impedance->Visible());
  Roout->setVisible(Reflect->Visible());
  ResDef1->setVisible(LineModifiedMark(t) != 0);
  t.design.digits = digits();
  t.design.zoom = Zoom->Checked();
  const bool lossy = HasFiniteQ(t);
  Dispr->setVisible(lossy);
  Dispq->setVisible(lossy);
  ResCon->setHeight(controlHeight - 1);
  t.design.displayKind = reference.design.displayKind = 3;
  ResBox->setColor(clWindow);
  // The scroll bar belongs to the screen, so printing and clipboard drawing leave its place
  // unchanged.
  if (!toPrinter && !toClipboard && ScrollBar != nullptr)
    ScrollBar->setBounds(0, ClientHeight() - ScrollBar->Height(), ClientWidth(), ScrollBar->Height());
  DrawTransLineCircuit(t, this, ScrollBar, toPrinter, toClipboard);
}

void TCirTline::storeAnnotation(const std::string& line1, const std::string& line2) {
  // Covers each variant that shownIndex can return, plus 3 and 4, so the lines stay in place when
  // the controls switch variants.
  for (int v : kAnnotated) {
    StoreText(lineVariants[v].annotation1, line1);
    StoreText(lineVariants[v].annotation2, line2);
  }
}

// The value goes into variants 0 to 20 at once, so switching variants keeps the digits, and into
// the view state, from which a refill sets the box.
void TCirTline::storeDigits(int value) {
  for (int v = 0; v <= 20; ++v) lineVariants[v].design.digits = value;
  ViewOf(filterNumber).sigDigits = value;
}

void TCirTline::storeFit(bool fit) {
  for (int v = 0; v <= 20; ++v) lineVariants[v].design.zoom = fit;
  ViewOf(filterNumber).fit = fit ? 1 : 0;
}

TCircuitWindow* TCirTline::frozenCopy(TComponent* owner) {
  // The copy takes this window's variants, not the slots.
  auto* twin = new TCirTline(owner, filterNumber, SlotReading::keepRecords);
  // The records are copied by value after construction, so later changes in this window do not
  // reach the twin.
  for (int v = 0; v < translineCount; ++v) twin->lineVariants[v] = lineVariants[v];
  // The twin's constructor has set its controls from the view state and from records not yet
  // filled, so the states are copied over again, with the guarded handlers held back meanwhile.
  twin->creating = true;
  twin->Dispq->setChecked(Dispq->Checked());
  twin->Dispr->setChecked(Dispr->Checked());
  twin->Balance->setChecked(Balance->Checked());
  twin->Acomp->setChecked(Acomp->Checked());
  twin->Reso->setVisible(Reso->Visible());
  twin->Reso->setChecked(Reso->Checked());
  twin->ResCon->setText(ResCon->Text());
  twin->EndCup->setChecked(EndCup->Checked());
  twin->ResCup->setItemIndex(ResCup->ItemIndex());
  twin->creating = false;
  return twin;
}
