// The discrete transfer-function window (TGZfunc): the discrete function, its cascade and
// parallel forms and the FIR taps.
#include "graphs/tfwindow.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/mainlinks.h"
#include "app/plainnumbers.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "app/textpanels.h"
#include "graphs/coeftext.h"
#include "graphs/freqgraf.h"
#include "graphs/tfpainter.h"
#include "graphs/tfwindowshared.h"
#include "gui/formbuilder.h"
#include "numeric/constants.h"
#include "records/changedbytes.h"
#include "records/recordtext.h"

namespace {

// The digital-format group: its caption and five items of one radio row each.
constexpr int kDigitalFormatHeight = 88;

// The Code, Test and Cust buttons all end here, each passing its own caption so that the message
// names the button pressed.
void SaysNotAvailable(const std::string& caption) {
  ShowErrorBox("Error", "This command is not available", "\"" + caption + "\"");
}

// The text fields of a function, copied within their capacities.
void CopyTexts(poly2l& to, const poly2l& from) {
  CopyRecordText(to.name, RecordText(from.name));
  CopyRecordText(to.date, RecordText(from.date));
}

// Serves both takeDesignRecords and copyInto, so a record listed here is taken in and also reaches
// a frozen copy. Go by the pairs and not by the names: cascadeSet belongs to zfuncCascade2, while
// zfuncCascade fills spareCascadeSet, and the parallel sets are crossed in the same way.
template <class F>
void ForEachDiscreteRecord(F&& f) {
  f(&TGZfunc::discreteFunctionCopy, discreteFunction);
  f(&TGZfunc::transferFunction, zfuncFunction);
  f(&TGZfunc::transferFunction2, zfuncFunction2);
  f(&TGZfunc::standardSet, zfuncStandard);
  f(&TGZfunc::cascadeSet, zfuncCascade2);
  f(&TGZfunc::parallelSet, zfuncParallel2);
  f(&TGZfunc::spareCascadeSet, zfuncCascade);  // written by the FIR factoring
  f(&TGZfunc::spareParallelSet, zfuncParallel);
  f(&TGZfunc::taps, firTaps);
}

}  // namespace

using tfwindow::Fill;
using tfwindow::mainFormMaximised;
using tfwindow::SetOfForm;

// The common controls already exist when this body runs; the rows add only what the discrete
// window has besides them. The scale fields and the TestSel list start hidden.
TGZfunc::TGZfunc(TComponent* Owner) : TFunctionWindow(Owner) {
  setDesignName("GZfunc");
  setCaption("Discrete Transfer Function");
  setBounds(0, 0, 794, 480);
  using K = TControlKind;
  using Z = TGZfunc;
  const morvane::ControlRow rows[] = {
      {.kind = K::Button, .name = "Ccode", .field = &Z::Ccode, .bounds = {116, 0, 36, 24}, .caption = "Code",
       .onClick = &Z::CcodeClick, .onKeyDown = &Z::FormKeyDown},
      {.kind = K::Button, .name = "Test", .field = &Z::Test, .bounds = {154, 0, 36, 24}, .caption = "Test",
       .onClick = &Z::TestClick, .onKeyDown = &Z::FormKeyDown},
      {.kind = K::RadioGroup, .name = "Signed", .field = &Z::Signed, .bounds = {686, 18, 104, 76},
       .caption = "Digital Format",
       .items = {"Decimal", "Sign Flt Bin", "Unsign Flt Bin", "Sign Fix Bin", "Unsign Fix Bin"}, .itemIndex = 0},
      {.kind = K::Edit, .name = "Range", .field = &Z::Range, .bounds = {690, 101, 42, 21}, .text = "1",
       .visible = false},
      {.kind = K::Edit, .name = "RangeD", .field = &Z::RangeD, .bounds = {690, 121, 42, 21}, .text = "1",
       .visible = false},
      {.kind = K::Label, .name = "Rangetxt", .field = &Z::Rangetxt, .bounds = {735, 103, 55, 13},
       .caption = "Num Scale", .visible = false},
      {.kind = K::Label, .name = "RangeDtxt", .field = &Z::RangeDtxt, .bounds = {735, 123, 55, 13},
       .caption = "Den Scale", .visible = false},
      {.kind = K::ListBox, .name = "TestSel", .field = &Z::TestSel, .bounds = {200, 30, 120, 60},
       .items = {"Time Response", "Frequency Response", "Pole/Zero Plot", "Cancel"}, .visible = false},
  };
  morvane::BuildControls(this, rows);
  // The dialog gets this form as its owner and is set up once. Its starting folder is looked up in
  // FormCreate.
  SaveC = new TSaveDialog(this);
  SaveC->setName("SaveC");
  SaveC->setDefaultExt("c");
  SaveC->setFileName("Filter1");
  SaveC->setFilter("Filter Files (*.c)|*.c|All Files (*.*)|*.*");
  SigDig->OnChange = Bind(this, &TGZfunc::SigDigChange);
  Cust->OnClick = Bind(this, &TGZfunc::CustClick);
  OnCreate = Bind(this, &TGZfunc::FormCreate);
  OnActivate = Bind(this, &TGZfunc::FormActivate);
  OnClose = Bind(this, &TGZfunc::FormClose);
  finishConstruction();
}

// Format 0 is the "Decimal" item and allows 20 digits; the four binary formats allow 64.
// SigDigChange applies the same two limits from the radio group's item.
int TGZfunc::digitLimit() const { return transferFunction.design.digitalFormat != 0 ? 64 : 20; }

const polyml& TGZfunc::shownSet() const {
  return SetOfForm(transferFunction.design.discreteForm, standardSet, cascadeSet, parallelSet);
}

// Loads the controls from transferFunction.design, at creation and again when copyInto has filled
// a copy. The frozen mark is cleared on the way, so a caller that wants it must set it afterwards.
void TGZfunc::FormCreate(TObject*) {
  if (suppressControlEvents) return;
  const designflag saved = suppressControlEvents;
  // Two guards are held during loading: loading_ stops this window's own handlers, and
  // suppressControlEvents is process-wide, for code that tests that flag. Both must be released at
  // the end, or later clicks would be ignored.
  suppressControlEvents = 1;
  paintingBusy = true;
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
  frozen = 0;
  Vectors->SendToBack();
  Vectors->setVisible(false);
  Vectors->setLeft(4);
  const param& d = transferFunction.design;
  loading_ = true;
  Stan->setChecked(d.discreteForm == 1);
  Casc->setChecked(d.discreteForm == 2);
  Para->setChecked(d.discreteForm == 3);
  ScrollBar->setPosition(0);
  Zoom->setChecked(d.fit);
  char text[32];
  std::snprintf(text, sizeof text, "%d", d.digits);
  SigDig->setText(text);
  const bool sc = switchedCapMode != 0;
  for (TControl* c : std::initializer_list<TControl*>{Ccode, Signed, Cust, Test}) c->setVisible(!sc);
  // Below the button band, tall enough for its five items.
  Signed->setBounds(Signed->Left(), toolbarHeight + 4, Signed->Width(), kDigitalFormatHeight);
  // The group has items 0 to 4, so a stored 7 selects item 4 and a stored -1 selects item 0. The
  // record keeps its value.
  Signed->setItemIndex(std::clamp(d.digitalFormat, 0, 4));
  // Each top is derived from the control above it, so the order matters. With toolbarHeight 24 and
  // controlHeight 21, Signed starts at 28 and ends at 116, Range lands at 118, RangeD at 140 and
  // their labels at 120 and 142.
  Range->setTop(Signed->Top() + Signed->Height() + 2);
  RangeD->setTop(Range->Top() + controlHeight + 1);
  Rangetxt->setTop(Range->Top() + 2);
  RangeDtxt->setTop(RangeD->Top() + 2);
  // Fifteen significant digits show 0.1 as "0.1" and not as its longer binary expansion. With
  // sign, point and exponent the text still fits the 32 bytes.
  std::snprintf(text, sizeof text, "%.15g", d.numeratorScale);
  Range->setText(text);
  std::snprintf(text, sizeof text, "%.15g", d.denominatorScale);
  RangeD->setText(text);
  // The initial folder of the code dialog, when the folder file names an existing folder.
  if (const std::optional<std::string> folder = ReadFolderFile("digfildirectory.ini")) {
    std::error_code ec;
    const std::string line = folder->substr(0, 199);
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreadable or missing folder just leaves the dialog's folder unset.
    if (!line.empty() && std::filesystem::is_directory(line, ec)) SaveC->setInitialDir(line);
  }
  loading_ = false;
  paintingBusy = false;
  suppressControlEvents = saved;
}

// Runs from the top down: Range depends on Signed being visible, and RangeD on Range. Item 3 or 4,
// the fixed-point formats, shows Range; for an FIR function RangeD stays hidden even then.
void TGZfunc::applyVisibilityRules() {
  const bool sc = switchedCapMode != 0;
  // Cust can only be switched off here. One that is already hidden stays hidden, whatever the
  // mode.
  Cust->setVisible(!sc && Cust->Visible());
  Ccode->setVisible(!sc);
  Signed->setVisible(!sc);
  Test->setVisible(!sc);
  const bool fixed = Signed->Visible() && Signed->ItemIndex() > 2;
  Range->setVisible(fixed);
  Rangetxt->setVisible(fixed);
  const bool second = Range->Visible() && !transferFunction.design.fir;
  RangeD->setVisible(second);
  RangeDtxt->setVisible(second);
}

void TGZfunc::FormActivate(TObject*) {
  for (TEdit* e : {SigDig, NumVar, DenVar, ConVar}) e->setHeight(controlHeight - 1);
  clearSelection();
  applyVisibilityRules();
  Range->setHeight(controlHeight - 1);
  RangeD->setHeight(controlHeight - 1);
  // Comes last so that the layout works with the visibility and heights just settled.
  FormResize(this);
}

// The close action is passed by reference and left as it came, so the caller's choice stands.
void TGZfunc::FormClose(TObject*, TCloseAction&) {}

void TGZfunc::SigDigChange(TObject*) {
  if (loading_) return;
  const int digits = DigitsInForce();
  transferFunction.design.digits = digits;
  standardSet.factored.design.digits = digits;
  if (!frozen) zfuncFunction.design.digits = digits;
  const int limit = Signed->ItemIndex() > 0 ? 64 : 20;
  // With a binary format an entry of 70 becomes "64", with Decimal "20". If setText fires this
  // handler again, the new text equals the limit, so the correction does not repeat.
  if (ReadPlainInteger(SigDig->Text()) > limit) SigDig->setText(std::to_string(limit));
  clearSelection();
  refillListingIfShown();
  if (Visible()) Repaint();
}

// Fills cascadeSet for an FIR function when it is first needed. The valid mark set at the end
// makes later calls return at once, so switching between forms does not factor again until that
// mark is cleared.
void TGZfunc::FactorFirCascade() {
  if (!standardSet.factored.design.fir || cascadeSet.valid) return;
  const TCursor previous = Screen->Cursor();
  Screen->setCursor(crHourGlass);
  {
    // The inner braces end the life of plain as soon as factor returns, so it covers the factoring
    // and nothing after it.
    const ConditioningOff plain;
    cascadeSet.factor(standardSet.factored);
  }
  // Taken before the lines below replace the polynomials, texts and design, so the spare set keeps
  // exactly what factor produced.
  spareCascadeSet = cascadeSet;
  Screen->setCursor(previous);
  // The cascade set gets the standard set's polynomials, names and design, so that it describes
  // the same function whichever form is shown.
  cascadeSet.factored.numerator = standardSet.factored.numerator;
  cascadeSet.factored.denominator = standardSet.factored.denominator;
  CopyTexts(cascadeSet.factored, standardSet.factored);
  cascadeSet.factored.design = standardSet.factored.design;
  cascadeSet.valid = 1;
}

void TGZfunc::chooseForm(int n) {
  if (loading_) return;
  transferFunction.design.discreteForm = n;
  // Must be written before FactorFirCascade, which copies the standard set's design into
  // cascadeSet and so passes this form on.
  standardSet.factored.design.discreteForm = n;
  if (!frozen) {
    zfuncFunction.design.discreteForm = n;
    discreteDisplayForm = n;
  }
  // Factoring has to be finished before the refill and repaint below, because form 2 is shown from
  // cascadeSet.
  if (n == 2) FactorFirCascade();
  refillListingIfShown();
  if (Visible()) Repaint();
}

void TGZfunc::storeFit() {
  if (loading_) return;
  const bool fit = Zoom->Checked();
  transferFunction.design.fit = fit;
  // The fit choice is held as a bool in design and as 0 or 1 in the record; both are written
  // together so that they agree.
  transferFunction.fit = fit ? 1 : 0;
  standardSet.factored.design.fit = fit;
  if (!frozen) {
    zfuncFunction.design.fit = fit;
    zfuncFunction.fit = transferFunction.fit;
  }
}

// transferFunction is updated first and the three sets then take their values from it. Only the
// view fields are copied; the rest of each set's design stays its own.
void TGZfunc::stampViewState() {
  const int digits = DigitsInForce();
  const bool fit = Zoom->Checked();
  param& t = transferFunction.design;
  t.digits = digits;
  t.fit = fit;
  for (polyml* s : {&standardSet, &cascadeSet, &parallelSet}) {
    param& p = s->factored.design;
    p.digits = digits;
    p.fit = fit;
    p.discreteForm = t.discreteForm;
    p.digitalFormat = t.digitalFormat;
    p.numeratorScale = t.numeratorScale;
    p.denominatorScale = t.denominatorScale;
  }
  // An FIR function has no second scale in the standard form but does have one in the others. With
  // Range visible and Casc ticked the field appears as "Coef Scale"; ticking Stan hides it.
  const bool second = Range->Visible() && !(t.fir && Stan->Checked());
  RangeD->setVisible(second);
  RangeDtxt->setVisible(second);
  RangeD->setHeight(controlHeight - 1);
  Rangetxt->setCaption(Casc->Checked() ? "Gain Scale" : "Num Scale");
  RangeDtxt->setCaption(Casc->Checked() ? "Coef Scale" : "Den Scale");
}

// Closes an open panel unless dataTextRefresh is set; in that case the flag is cleared and the
// open panel is listed again.
void TGZfunc::vectorClick(TObject*) {
  if (Vectors->Visible() && !dataTextRefresh) {
    Vectors->setVisible(false);
    return;
  }
  dataTextRefresh = 0;
  Vectors->setVisible(true);
  for (TEdit* e : {NumVar, DenVar, ConVar}) e->setHeight(controlHeight - 1);
  const bool standard = transferFunction.design.discreteForm == 1;
  ConVar->setVisible(!standard);
  ConVartxt->setVisible(!standard);
  Fill(Data->Lines(), DiscreteListing(transferFunction, cascadeSet, parallelSet, taps));
}

std::string TGZfunc::copyText() const {
  // The sets are copied so that transferFunction's design can be put on them without altering the
  // window.
  polyml cascade = cascadeSet;
  polyml parallel = parallelSet;
  cascade.factored.design = parallel.factored.design = transferFunction.design;
  return DiscreteCopyText(transferFunction, cascade, parallel, taps,
                          {NumVar->Text(), DenVar->Text(), ConVar->Text()});
}

void TGZfunc::CcodeClick(TObject*) { SaysNotAvailable(Ccode->Caption()); }
void TGZfunc::TestClick(TObject*) { SaysNotAvailable(Test->Caption()); }
void TGZfunc::CustClick(TObject*) { SaysNotAvailable(Cust->Caption()); }

TFunctionWindow* TGZfunc::createSibling(TComponent* owner) const { return new TGZfunc(owner); }

void TGZfunc::takeDesignRecords() {
  // A refill finds its records mostly as the last one left them: only what changed is written.
  ForEachDiscreteRecord(
      [this](auto member, const auto& design) { morvane::AssignChangedBytes(this->*member, design); });
}

// FormCreate reads the copied records, so they must be in place first. It also fills the two scale
// fields from the design, which is why the source window's field texts are set after it.
void TGZfunc::copyInto(TFunctionWindow* other) const {
  auto* w = static_cast<TGZfunc*>(other);
  ForEachDiscreteRecord([this, w](auto member, const auto&) { w->*member = this->*member; });
  w->FormCreate(w);
  w->Range->setText(Range->Text());
  w->RangeD->setText(RangeD->Text());
}

unsigned char& TGZfunc::textRefreshFlag() const { return dataTextRefresh; }

std::vector<TControl*> TGZfunc::topRow() const {
  // In switched-capacitor mode "Code" is left out and "Test" sits under "Vec", so that
  // "Freeze" follows "Vec".
  if (switchedCapMode) return {print, Copy, vector, Save, Exit};
  // Both lists hold the buttons in their order along the row, with Ccode and Test between vector
  // and Save.
  return {print, Copy, vector, Ccode, Test, Save, Exit};
}
std::vector<TControl*> TGZfunc::rightGroup() const { return {Stan, Casc, Para, SigDig, Label1, Zoom}; }

// Signed is placed against the right edge first and the others follow from it. With a client width
// of 794 and a Signed width of 104, it lands at 688; a Range 42 wide then puts both labels at 731.
void TGZfunc::layoutExtra() {
  if (switchedCapMode) Test->setLeft(vector->Left());
  Signed->setLeft(ClientWidth() - Signed->Width() - 2);
  Range->setLeft(Signed->Left());
  RangeD->setLeft(Signed->Left());
  Rangetxt->setLeft(Range->Left() + Range->Width() + 1);
  RangeDtxt->setLeft(Rangetxt->Left());
}

// Measured from Signed, so layoutExtra must have placed that first. With Signed at 688 and Vectors
// at 4 the result is 679, which leaves a gap of 5.
int TGZfunc::panelWidth() const { return Signed->Left() - Vectors->Left() - 5; }
