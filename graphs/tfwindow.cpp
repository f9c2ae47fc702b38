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
#include "gui/formbuilder.h"
#include "numeric/constants.h"
#include "records/recordtext.h"

namespace {

constexpr WORD kKeyC = 67;
// The digital-format group: its caption and five items of one radio row each.
constexpr int kDigitalFormatHeight = 88;

bool mainFormMaximised() {
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main != nullptr && main->WindowState() == wsMaximized;
}

TerminationContext Context() {
  return {.includeSourceBias = includeSourceBias != 0, .passiveMode = passiveMode != 0,
          .txLineMode = txLineMode != 0};
}

int TerminationMode() { return passiveMode ? 2 : txLineMode ? 3 : 0; }

const polyml& SetOfForm(int form, const polyml& standard, const polyml& cascade, const polyml& parallel) {
  return form == 1 ? standard : form == 2 ? cascade : parallel;
}

void SaysNotAvailable(const std::string& caption) {
  ShowErrorBox("Error", "This command is not available", "\"" + caption + "\"");
}

// The text fields of a function, copied within their capacities.
void CopyTexts(poly2l& to, const poly2l& from) {
  CopyRecordText(to.name, RecordText(from.name));
  CopyRecordText(to.date, RecordText(from.date));
}

// The records each window holds, with the process-wide record the Transfer Function command
// hands over for it: one list serves taking the design's records in and copying a window's
// records into its frozen copy. f(member, design record) for each.
template <class F>
void ForEachContinuousRecord(F&& f) {
  f(&TGSfunc::workingFunctionCopy, workingFunction);
  f(&TGSfunc::transferFunction, sfuncFunction);
  f(&TGSfunc::prototypeCopy, protoFunction);
  f(&TGSfunc::standardSet, sfuncStandard);
  f(&TGSfunc::cascadeSet, sfuncCascade);
  f(&TGSfunc::parallelSet, sfuncParallel);
  f(&TGSfunc::protoStandardSet, sfuncProtoStandard);
  f(&TGSfunc::protoCascadeSet, sfuncProtoCascade);
  f(&TGSfunc::protoParallelSet, sfuncProtoParallel);
}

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

void Fill(TStrings* lines, const std::vector<std::string>& text) {
  lines->BeginUpdate();
  lines->Clear();
  for (const std::string& s : text) lines->Add(s);
  lines->EndUpdate();
}

}  // namespace

// ---- shared ----------------------------------------------------------------------------------

TFunctionWindow::TFunctionWindow(TComponent* Owner) : TForm(Owner) {
  Font()->setName("MS Sans Serif");
  Font()->setSize(8);
  using K = TControlKind;
  using F = TFunctionWindow;
  const TFontState courier{.name = "Courier", .pixelHeight = 12, .color = clWindowText};
  const morvane::ControlRow rows[] = {
      {.kind = K::BitBtn, .name = "print", .field = &F::print, .bounds = {2, 0, 36, 24}, .caption = "Print",
       .onClick = &F::printClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::BitBtn, .name = "Copy", .field = &F::Copy, .bounds = {40, 0, 36, 24}, .caption = "Copy",
       .onClick = &F::CopyClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "vector", .field = &F::vector, .bounds = {78, 0, 36, 24}, .caption = "Vec",
       .onClick = &F::vectorClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Save", .field = &F::Save, .bounds = {116, 0, 36, 24},
       .caption = "Freeze", .onClick = &F::SaveClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::BitBtn, .name = "Exit", .field = &F::Exit, .bounds = {154, 0, 36, 24}, .caption = "Exit",
       .onClick = &F::ExitClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::RadioButton, .name = "Stan", .field = &F::Stan, .bounds = {300, 4, 48, 17},
       .caption = "Stan", .checked = true, .onClick = &F::StanClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::RadioButton, .name = "Casc", .field = &F::Casc, .bounds = {350, 4, 48, 17},
       .caption = "Casc", .onClick = &F::CascClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::RadioButton, .name = "Para", .field = &F::Para, .bounds = {400, 4, 48, 17},
       .caption = "Para", .onClick = &F::ParaClick, .onKeyDown = &F::FormKeyDown},
      // The edits type every key: a "c" typed into them is a letter, not a Copy.
      {.kind = K::Edit, .name = "SigDig", .field = &F::SigDig, .bounds = {450, 2, 25, 21}, .text = "4"},
      {.kind = K::Label, .name = "Label1", .field = &F::Label1, .bounds = {480, 5, 40, 13},
       .caption = "Sig Dig"},
      {.kind = K::CheckBox, .name = "Zoom", .field = &F::Zoom, .bounds = {525, 4, 40, 17}, .caption = "Fit",
       .onClick = &F::ZoomClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::ScrollBar, .name = "ScrollBar", .field = &F::ScrollBar, .bounds = {0, 440, 783, 17},
       .visible = false, .onKeyDown = &F::FormKeyDown, .onScroll = &F::ScrollBarScroll},
      {.kind = K::GroupBox, .name = "Vectors", .field = &F::Vectors, .bounds = {0, 20, 443, 335},
       .caption = "Vectors", .visible = false, .color = clAqua},
      {.kind = K::Button, .name = "NumDen", .field = &F::NumDen, .parent = "Vectors",
       .bounds = {60, 12, 89, 20}, .caption = "Copy Num / Den", .onClick = &F::NumDenClick,
       .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Cust", .field = &F::Cust, .parent = "Vectors", .bounds = {280, 12, 89, 20},
       .caption = "Send to Custom", .onKeyDown = &F::FormKeyDown},
      {.kind = K::Edit, .name = "NumVar", .field = &F::NumVar, .parent = "Vectors", .bounds = {60, 40, 81, 21},
       .text = "NUM"},
      {.kind = K::Edit, .name = "DenVar", .field = &F::DenVar, .parent = "Vectors",
       .bounds = {280, 40, 81, 21}, .text = "DEN"},
      {.kind = K::Label, .name = "NumVartxt", .field = &F::NumVartxt, .parent = "Vectors",
       .bounds = {50, 58, 100, 13}, .caption = "Numerator Variable"},
      {.kind = K::Label, .name = "DenVartxt", .field = &F::DenVartxt, .parent = "Vectors",
       .bounds = {270, 58, 110, 13}, .caption = "Denominator Variable"},
      {.kind = K::Edit, .name = "ConVar", .field = &F::ConVar, .parent = "Vectors", .bounds = {48, 80, 81, 21},
       .text = "CON"},
      {.kind = K::Label, .name = "ConVartxt", .field = &F::ConVartxt, .parent = "Vectors",
       .bounds = {133, 80, 50, 13}, .caption = "Constant"},
      {.kind = K::Memo, .name = "Data", .field = &F::Data, .parent = "Vectors", .bounds = {9, 104, 425, 205},
       .font = courier},
      {.kind = K::Button, .name = "PrintVec", .field = &F::PrintVec, .parent = "Vectors",
       .bounds = {4, 312, 48, 17}, .caption = "Print", .onClick = &F::PrintVecClick,
       .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "CopyVec", .field = &F::CopyVec, .parent = "Vectors",
       .bounds = {54, 312, 48, 17}, .caption = "Copy", .onClick = &F::CopyVecClick,
       .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "SaveVec", .field = &F::SaveVec, .parent = "Vectors",
       .bounds = {104, 312, 48, 17}, .caption = "Save", .onClick = &F::SaveVecClick,
       .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Close1", .field = &F::Close1, .parent = "Vectors",
       .bounds = {154, 312, 48, 17}, .caption = "Close", .onClick = &F::Close1Click,
       .onKeyDown = &F::FormKeyDown},
  };
  morvane::BuildControls(this, rows);
  Data->setReadOnly(true);
  Data->setScrollBars(ssBoth);
  Data->setWordWrap(false);
}

void TFunctionWindow::finishConstruction() {
  OnShow = Bind(this, &TFunctionWindow::FormShow);
  OnPaint = Bind(this, &TFunctionWindow::FormPaint);
  OnResize = Bind(this, &TFunctionWindow::FormResize);
  OnMouseDown = Bind(this, &TFunctionWindow::FormMouseDown);
  OnMouseMove = Bind(this, &TFunctionWindow::FormMouseMove);
  OnMouseUp = Bind(this, &TFunctionWindow::FormMouseUp);
  OnClick = Bind(this, &TFunctionWindow::FormClick);
  OnKeyDown = Bind(this, &TFunctionWindow::FormKeyDown);
  AfterConstruction();
}

int TFunctionWindow::DigitsInForce() const {
  return std::clamp(ReadPlainInteger(SigDig->Text()), 1, digitLimit());
}

void TFunctionWindow::clearSelection() {
  copyRegion.dragging = copyRegion.selected = copyRegion.drawn = 0;
}

void TFunctionWindow::refillListingIfShown() {
  if (!Vectors->Visible()) return;
  textRefreshFlag() = 1;
  vectorClick(this);
}

void TFunctionWindow::drawShown(bool toPrinter, bool toClipboard) {
  Canvas()->Brush()->setColor(clWindow);
  Canvas()->Pen()->setColor(clWindowText);
  Canvas()->Font()->setColor(clWindowText);
  DrawTransferFunction(shownSet(), this, ScrollBar, toPrinter, toClipboard);
}

void TFunctionWindow::FormShow(TObject*) {
  clearSelection();
  if (print->CanFocus()) print->SetFocus();
  ScrollBar->setPosition(0);
  const int h = Vectors->Height();
  Data->setHeight(h - Data->Top() - 3 * PrintVec->Height() / 2);
  Vectors->setWidth(panelWidth());
  Data->setWidth(Vectors->Width() - 10);
  Data->setLeft((Vectors->Width() - Data->Width()) / 2);
  const int w = (Vectors->Width() - 2 * NumVar->Width()) / 3;
  NumVar->setLeft(w);
  DenVar->setLeft(2 * w + NumVar->Width());
  NumVartxt->setLeft(NumVar->Left() + (NumVar->Width() - NumVartxt->Width()) / 2);
  DenVartxt->setLeft(DenVar->Left() + (DenVar->Width() - DenVartxt->Width()) / 2);
  NumDen->setLeft(NumVar->Left() + (NumVar->Width() - NumDen->Width()) / 2);
  Cust->setLeft(DenVar->Left() + (DenVar->Width() - Cust->Width()) / 2);
  ConVar->setLeft(NumVar->Left());
  ConVartxt->setLeft(ConVar->Left() + ConVar->Width() + 4);
  if (SigDig->Text() == "0") SigDig->setText("4");
  ScrollBar->setPosition(0);
}

void TFunctionWindow::FormResize(TObject*) {
  if (Exit == nullptr || Vectors == nullptr) return;
  int left = buttonGap;
  for (TControl* b : topRow()) {
    // Freeze stands in the same band: as high as the others, as wide as its caption needs.
    const int width = b == Save ? morvane::ButtonWidthForCaption(Save, buttonWidth) : buttonWidth;
    b->setBounds(left, 0, width, controlHeight - 1);
    if (b == Exit) break;
    left = b->Left() + b->Width() + buttonGap;
  }
  Exit->setLeft(Save->Left() + (Save->Visible() ? Save->Width() + buttonGap : 0));
  const std::vector<TControl*> group = rightGroup();
  auto stepAfter = [this](const TControl* c) { return c == SigDig ? 2 : c == Label1 ? 6 : 4; };
  int widths = 0, length = 0;
  for (TControl* c : group) {
    widths += c->Width();
    length += c->Width() + (c == group.back() ? 0 : stepAfter(c));
  }
  // Right-aligned, but never past the client area's right edge.
  int x = std::min(Width() - widths - rightGroupSlack(), ClientWidth() - length - 2);
  x = std::max(Exit->Left() + Exit->Width() + 3, x);
  for (TControl* c : group) {
    c->setLeft(x);
    x = c->Left() + c->Width() + stepAfter(c);
  }
  layoutExtra();
  ScrollBar->setPosition(0);
  clearSelection();
  Vectors->setHeight(ClientHeight() - Vectors->Top() - 25);
  Data->setHeight(Vectors->Height() - Data->Top() - 3 * PrintVec->Height() / 2);
  const int buttonsTop = Data->Top() + Data->Height() + PrintVec->Height() / 4;
  for (TButton* b : {PrintVec, CopyVec, SaveVec, Close1}) b->setTop(buttonsTop);
  if (Visible()) Repaint();
}

void TFunctionWindow::FormPaint(TObject*) {
  if (paintingBusy) return;
  Vectors->setColor(TColor(colourScheme.backcolor));
  stampViewState();
  drawShown(false, false);
}

void TFunctionWindow::FormMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (Screen->ActiveForm() != this) return;
  copyRegion.dragging = copyRegion.selected = 1;
  copyRegion.anchorX = copyRegion.pressX = X;
  copyRegion.anchorY = copyRegion.pressY = Y;
  copyRegion.width = copyRegion.height = 2;
  if (dynamic_cast<TGSfunc*>(this) != nullptr) Repaint();
}

void TFunctionWindow::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  if (Screen->ActiveForm() != this || !copyRegion.dragging) return;
  Repaint();  // the picture again, without the previous band
  copyRegion.previousAnchorX = copyRegion.anchorX;
  copyRegion.previousAnchorY = copyRegion.anchorY;
  copyRegion.previousWidth = copyRegion.width;
  copyRegion.previousHeight = copyRegion.height;
  // The band runs from the press to the pointer's client position.
  copyRegion.width = X - copyRegion.anchorX;
  copyRegion.height = Y - copyRegion.anchorY;
  TCanvas* c = Canvas();
  c->Pen()->setStyle(psDot);
  c->Pen()->setColor(clWindowText);
  c->Brush()->setStyle(bsClear);
  c->Rectangle(copyRegion.anchorX, copyRegion.anchorY, X, Y);
  c->Brush()->setStyle(bsSolid);
  c->Pen()->setStyle(psSolid);
  copyRegion.drawn = 1;
}

void TFunctionWindow::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (Screen->ActiveForm() != this) return;
  copyRegion.dragging = 0;
}

void TFunctionWindow::FormClick(TObject*) {
  if (Screen->ActiveForm() != this) return;
  if (!copyRegion.drawn) {
    copyRegion.dragging = copyRegion.selected = 0;
    Repaint();
    SetFocus();
  }
  copyRegion.drawn = 0;
}

void TFunctionWindow::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == kKeyC) CopyClick(this);
}

void TFunctionWindow::printClick(TObject*) {
  TComponent* owner = graphics != nullptr && graphics->PrintDialog1 != nullptr
                          ? static_cast<TComponent*>(graphics->PrintDialog1)
                          : static_cast<TComponent*>(Application);
  TPrintDialog* dialog = new TPrintDialog(owner);
  if (dialog->Execute()) {
    stampViewState();
    TPrinter* printer = Printer();
    printer->setOrientation(poLandscape);
    printer->setTitle("Filter Function");
    printer->BeginDoc();
    drawShown(true, false);
    printer->EndDoc();
    Repaint();
  }
  delete dialog;
}

void TFunctionWindow::CopyClick(TObject*) {
  if (copyRegion.selected && graphics != nullptr) {
    const int x1 = std::min(copyRegion.anchorX, copyRegion.anchorX + copyRegion.width);
    const int y1 = std::min(copyRegion.anchorY, copyRegion.anchorY + copyRegion.height);
    const int w = std::max(1, std::abs(copyRegion.width));
    const int h = std::max(1, std::abs(copyRegion.height));
    Repaint();  // the picture without the band
    TImage* clip = graphics->MonClip;
    clip->Picture()->Assign(static_cast<const TPicture*>(nullptr));
    clip->setBounds(0, 0, w, h);
    clip->Canvas()->CopyRect(TRect(0, 0, w, h), Canvas(), TRect(x1, y1, x1 + w, y1 + h));
    Clipboard()->Assign(clip->Picture());
    clip->Picture()->Assign(static_cast<const TPicture*>(nullptr));
    clearSelection();
    return;
  }
  clearSelection();
  stampViewState();
  drawShown(false, true);
}

void TFunctionWindow::ExitClick(TObject*) { Close(); }

void TFunctionWindow::StanClick(TObject*) { chooseForm(1); }
void TFunctionWindow::CascClick(TObject*) { chooseForm(2); }
void TFunctionWindow::ParaClick(TObject*) { chooseForm(3); }

void TFunctionWindow::ZoomClick(TObject*) {
  storeFit();
  clearSelection();
  ScrollBar->setPosition(0);
  if (Visible()) Repaint();
}

void TFunctionWindow::ScrollBarScroll(TObject*, TScrollCode, int&) {
  clearSelection();
  if (Visible()) Repaint();
}

void TFunctionWindow::PrintVecClick(TObject*) { PrintMemo(Data, "Vectors"); }

void TFunctionWindow::CopyVecClick(TObject*) {
  if (Data->SelLength() == 0) Data->SelectAll();
  Data->CopyToClipboard();
}

void TFunctionWindow::SaveVecClick(TObject*) {
  TSaveDialog* dialog = nullptr;
  if (TForm* main = Application->MainForm()) dialog = dynamic_cast<TSaveDialog*>(main->FindComponent("SaveVec"));
  if (dialog == nullptr) {
    // Without the main window's dialog the panel keeps one of its own. It must keep the
    // name "SaveVec" (the name tells the save which folder file and name proposal are the
    // vectors'), which the form's own "Save" button holds: the panel owns it instead.
    dialog = dynamic_cast<TSaveDialog*>(Vectors->FindComponent("SaveVec"));
    if (dialog == nullptr) {
      dialog = new TSaveDialog(Vectors);
      SetUpTextPanelDialog(dialog, TextPanelKind::Vector);
    }
  }
  SaveMemoToFile(Data, dialog);
}

void TFunctionWindow::Close1Click(TObject*) { Vectors->setVisible(false); }

void TFunctionWindow::NumDenClick(TObject*) { Clipboard()->setAsText(copyText()); }

void TFunctionWindow::SaveClick(TObject*) {
  paintingBusy = true;
  const designflag saved = suppressControlEvents;
  suppressControlEvents = 0;
  TComponent* owner = FrozenCopyOwner();
  TFunctionWindow* copyWindow = createSibling(owner);
  suppressControlEvents = saved;
  copyInto(copyWindow);
  copyWindow->frozen = 1;
  copyWindow->setCaption(Caption() + " --FROZEN");
  copyWindow->Save->setVisible(false);
  copyWindow->Para->setVisible(Para->Visible());
  cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
  copyWindow->setBounds(cascadeOriginX + cascadeIndex * cascadeStep, cascadeOriginY + cascadeIndex * cascadeStep,
                        Width(), Height());
  copyWindow->setWindowState(WindowState());
  copyWindow->Show();
  paintingBusy = false;
  copyWindow->Repaint();
}

// ---- continuous ------------------------------------------------------------------------------

TGSfunc::TGSfunc(TComponent* Owner) : TFunctionWindow(Owner) {
  setDesignName("GSfunc");
  setCaption("Continuous Transfer Function");
  setBounds(0, 0, 783, 480);
  using K = TControlKind;
  const morvane::ControlRow rows[] = {
      {.kind = K::CheckBox, .name = "Proto", .field = &TGSfunc::Proto, .bounds = {230, 4, 70, 17},
       .caption = "Prototype", .onClick = &TGSfunc::ProtoClick, .onKeyDown = &TGSfunc::FormKeyDown},
  };
  morvane::BuildControls(this, rows);
  SigDig->OnChange = Bind(this, &TGSfunc::SigDigChange);
  SigDig->OnClick = Bind(this, &TGSfunc::SigDigClick);
  SigDig->OnExit = Bind(this, &TGSfunc::SigDigExit);
  SigDig->OnKeyPress = Bind(this, &TGSfunc::SigDigKeyPress);
  Cust->OnClick = Bind(this, &TGSfunc::CustClick);
  OnCreate = Bind(this, &TGSfunc::FormCreate);
  OnActivate = Bind(this, &TGSfunc::FormActivate);
  finishConstruction();
}

const polyml& TGSfunc::shownSet() const {
  const int form = transferFunction.design.continuousForm;
  if (Proto != nullptr && Proto->Checked()) return SetOfForm(form, protoStandardSet, protoCascadeSet, protoParallelSet);
  return SetOfForm(form, standardSet, cascadeSet, parallelSet);
}

void TGSfunc::FormCreate(TObject*) {
  if (suppressControlEvents) return;
  paintingBusy = true;
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
  frozen = 0;
  Vectors->SendToBack();
  Vectors->setVisible(false);
  const int form = transferFunction.design.continuousForm;
  loading_ = true;
  Stan->setChecked(form == 1);
  Casc->setChecked(form == 2);
  Para->setChecked(form == 3);
  ScrollBar->setPosition(0);
  Zoom->setChecked(transferFunction.design.fit);
  char text[16];
  std::snprintf(text, sizeof text, "%d", transferFunction.design.digits);
  SigDig->setText(text);
  loading_ = false;
  paintingBusy = false;
}

void TGSfunc::FormActivate(TObject*) {
  for (TEdit* e : {SigDig, NumVar, DenVar, ConVar}) e->setHeight(controlHeight - 1);
  clearSelection();
}

void TGSfunc::digitsEntered(bool store) {
  if (ReadPlainInteger(SigDig->Text()) > 20) SigDig->setText("20");
  if (store) {
    const int digits = DigitsInForce();
    transferFunction.design.digits = digits;
    standardSet.factored.design.digits = digits;
    if (!frozen) sfuncFunction.design.digits = digits;
    refillListingIfShown();
  } else if (!frozen) {
    sfuncFunction.design.digits = transferFunction.design.digits;
  }
  clearSelection();
  if (Visible()) Repaint();
}

void TGSfunc::SigDigChange(TObject*) {
  if (loading_) return;
  digitsEntered(true);
}
void TGSfunc::SigDigClick(TObject*) { digitsEntered(false); }
void TGSfunc::SigDigExit(TObject*) { digitsEntered(false); }
void TGSfunc::SigDigKeyPress(TObject*, char& Key) {
  if (Key == 13) digitsEntered(false);
}

void TGSfunc::ProtoClick(TObject*) {
  refillListingIfShown();
  if (Visible()) Repaint();
}

void TGSfunc::chooseForm(int n) {
  if (loading_) return;
  transferFunction.design.continuousForm = n;
  if (!frozen) {
    sfuncFunction.design.continuousForm = n;
    continuousDisplayForm = n;
  }
  refillListingIfShown();
  if (Visible()) Repaint();
}

void TGSfunc::storeFit() {
  if (loading_) return;
  transferFunction.design.fit = Zoom->Checked();
  transferFunction.fit = Zoom->Checked() ? 1 : 0;
  if (!frozen) {
    sfuncFunction.design.fit = Zoom->Checked();
    sfuncFunction.fit = transferFunction.fit;
  }
}

void TGSfunc::stampViewState() {
  const int digits = DigitsInForce();
  const bool fit = Zoom->Checked();
  const int form = transferFunction.design.continuousForm;
  transferFunction.design.digitalFormat = 0;
  transferFunction.design.displayKind = TerminationMode();
  // The prototype's sets draw with the working function's view and terminations, and stay
  // marked as the prototype's.
  for (polyml* s : {&protoStandardSet, &protoCascadeSet, &protoParallelSet}) {
    s->factored.design = transferFunction.design;
    s->factored.design.prototype = true;
  }
  for (polyml* s : {&standardSet, &cascadeSet, &parallelSet, &protoStandardSet, &protoCascadeSet, &protoParallelSet}) {
    param& p = s->factored.design;
    p.digits = digits;
    p.fit = fit;
    p.continuousForm = form;
    p.digitalFormat = 0;
    p.displayKind = TerminationMode();
    p.discrete = false;
  }
  transferFunction.design.digits = digits;
  transferFunction.design.fit = fit;
}

void TGSfunc::vectorClick(TObject*) {
  if (Vectors->Visible() && !sfuncTextRefresh) {
    Vectors->setVisible(false);
    return;
  }
  sfuncTextRefresh = 0;
  Vectors->setVisible(true);
  for (TEdit* e : {NumVar, DenVar, ConVar}) e->setHeight(controlHeight - 1);
  const bool standard = transferFunction.design.continuousForm == 1;
  ConVar->setVisible(!standard);
  ConVartxt->setVisible(!standard);
  const int form = transferFunction.design.continuousForm;
  for (polyml* s : {&standardSet, &cascadeSet, &parallelSet, &protoStandardSet, &protoCascadeSet, &protoParallelSet})
    s->factored.design.continuousForm = form;
  prototypeCopy.design.continuousForm = form;
  transferFunction.design.digitalFormat = 0;
  cascadeSet.factored.design.digitalFormat = parallelSet.factored.design.digitalFormat = 0;
  for (polyml* s : {&protoStandardSet, &protoCascadeSet, &protoParallelSet})
    s->factored.design.digits = transferFunction.design.digits;
  const bool proto = Proto->Checked();
  poly2l listed = proto ? protoStandardSet.factored : transferFunction;
  listed.design.continuousForm = form;
  Fill(Data->Lines(), ContinuousListing(listed, proto ? protoCascadeSet : cascadeSet,
                                        proto ? protoParallelSet : parallelSet, transferFunction.design.digits,
                                        Context()));
}

std::string TGSfunc::copyText() const {
  const bool proto = Proto->Checked();
  poly2l listed = proto ? protoStandardSet.factored : transferFunction;
  listed.design.continuousForm = transferFunction.design.continuousForm;
  listed.design.digits = transferFunction.design.digits;
  polyml cascade = proto ? protoCascadeSet : cascadeSet;
  polyml parallel = proto ? protoParallelSet : parallelSet;
  cascade.factored.design = parallel.factored.design = listed.design;
  return ContinuousCopyText(listed, cascade, parallel, {NumVar->Text(), DenVar->Text(), ConVar->Text()}, proto,
                            Context());
}

void TGSfunc::CustClick(TObject*) {
  const bool proto = Proto->Checked();
  const poly2l& function = proto ? protoStandardSet.factored : transferFunction;
  const polyml& cascade = proto ? protoCascadeSet : cascadeSet;
  const CustomDesignLines lines =
      BuildCustomDesignLines(function, cascade, transferFunction.design,
                             CurrentDesignControls().customTypeItem, Context());
  TMemo* num = CustomNumeratorMemo();
  TMemo* den = CustomDenominatorMemo();
  if (num == nullptr || den == nullptr) return;
  num->Lines()->BeginUpdate();
  den->Lines()->BeginUpdate();
  for (const std::string& s : lines.numerator) num->Lines()->Add(s);
  for (const std::string& s : lines.denominator) den->Lines()->Add(s);
  num->Lines()->EndUpdate();
  den->Lines()->EndUpdate();
}

TFunctionWindow* TGSfunc::createSibling(TComponent* owner) const { return new TGSfunc(owner); }

void TGSfunc::takeDesignRecords() {
  ForEachContinuousRecord([this](auto member, const auto& design) { this->*member = design; });
}

void TGSfunc::copyInto(TFunctionWindow* other) const {
  auto* w = static_cast<TGSfunc*>(other);
  ForEachContinuousRecord([this, w](auto member, const auto&) { w->*member = this->*member; });
  w->FormCreate(w);
  w->Proto->setChecked(Proto->Checked());
}

unsigned char& TGSfunc::textRefreshFlag() const { return sfuncTextRefresh; }

std::vector<TControl*> TGSfunc::topRow() const { return {print, Copy, vector, Save, Exit}; }
std::vector<TControl*> TGSfunc::rightGroup() const { return {Proto, Stan, Casc, Para, SigDig, Label1, Zoom}; }
int TGSfunc::panelWidth() const { return ClientWidth() - Vectors->Left() - 103; }

// ---- discrete --------------------------------------------------------------------------------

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

int TGZfunc::digitLimit() const { return transferFunction.design.digitalFormat != 0 ? 64 : 20; }

const polyml& TGZfunc::shownSet() const {
  return SetOfForm(transferFunction.design.discreteForm, standardSet, cascadeSet, parallelSet);
}

void TGZfunc::FormCreate(TObject*) {
  if (suppressControlEvents) return;
  const designflag saved = suppressControlEvents;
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
  Signed->setItemIndex(std::clamp(d.digitalFormat, 0, 4));
  Range->setTop(Signed->Top() + Signed->Height() + 2);
  RangeD->setTop(Range->Top() + controlHeight + 1);
  Rangetxt->setTop(Range->Top() + 2);
  RangeDtxt->setTop(RangeD->Top() + 2);
  std::snprintf(text, sizeof text, "%.15g", d.numeratorScale);
  Range->setText(text);
  std::snprintf(text, sizeof text, "%.15g", d.denominatorScale);
  RangeD->setText(text);
  // The initial folder of the code dialog, when the folder file names an existing folder.
  if (const std::optional<std::string> folder = ReadFolderFile("digfildirectory.ini")) {
    std::error_code ec;
    const std::string line = folder->substr(0, 199);
    if (!line.empty() && std::filesystem::is_directory(line, ec)) SaveC->setInitialDir(line);
  }
  loading_ = false;
  paintingBusy = false;
  suppressControlEvents = saved;
}

void TGZfunc::applyVisibilityRules() {
  const bool sc = switchedCapMode != 0;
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
  FormResize(this);
}

void TGZfunc::FormClose(TObject*, TCloseAction&) {}

void TGZfunc::SigDigChange(TObject*) {
  if (loading_) return;
  const int digits = DigitsInForce();
  transferFunction.design.digits = digits;
  standardSet.factored.design.digits = digits;
  if (!frozen) zfuncFunction.design.digits = digits;
  const int limit = Signed->ItemIndex() > 0 ? 64 : 20;
  if (ReadPlainInteger(SigDig->Text()) > limit) SigDig->setText(std::to_string(limit));
  clearSelection();
  refillListingIfShown();
  if (Visible()) Repaint();
}

void TGZfunc::FactorFirCascade() {
  if (!standardSet.factored.design.fir || cascadeSet.valid) return;
  const TCursor previous = Screen->Cursor();
  Screen->setCursor(crHourGlass);
  {
    const ConditioningOff plain;
    cascadeSet.factor(standardSet.factored);
  }
  spareCascadeSet = cascadeSet;
  Screen->setCursor(previous);
  cascadeSet.factored.numerator = standardSet.factored.numerator;
  cascadeSet.factored.denominator = standardSet.factored.denominator;
  CopyTexts(cascadeSet.factored, standardSet.factored);
  cascadeSet.factored.design = standardSet.factored.design;
  cascadeSet.valid = 1;
}

void TGZfunc::chooseForm(int n) {
  if (loading_) return;
  transferFunction.design.discreteForm = n;
  standardSet.factored.design.discreteForm = n;
  if (!frozen) {
    zfuncFunction.design.discreteForm = n;
    discreteDisplayForm = n;
  }
  if (n == 2) FactorFirCascade();
  refillListingIfShown();
  if (Visible()) Repaint();
}

void TGZfunc::storeFit() {
  if (loading_) return;
  const bool fit = Zoom->Checked();
  transferFunction.design.fit = fit;
  transferFunction.fit = fit ? 1 : 0;
  standardSet.factored.design.fit = fit;
  if (!frozen) {
    zfuncFunction.design.fit = fit;
    zfuncFunction.fit = transferFunction.fit;
  }
}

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
  const bool second = Range->Visible() && !(t.fir && Stan->Checked());
  RangeD->setVisible(second);
  RangeDtxt->setVisible(second);
  RangeD->setHeight(controlHeight - 1);
  Rangetxt->setCaption(Casc->Checked() ? "Gain Scale" : "Num Scale");
  RangeDtxt->setCaption(Casc->Checked() ? "Coef Scale" : "Den Scale");
}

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
  ForEachDiscreteRecord([this](auto member, const auto& design) { this->*member = design; });
}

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
  return {print, Copy, vector, Ccode, Test, Save, Exit};
}
std::vector<TControl*> TGZfunc::rightGroup() const { return {Stan, Casc, Para, SigDig, Label1, Zoom}; }

void TGZfunc::layoutExtra() {
  if (switchedCapMode) Test->setLeft(vector->Left());
  Signed->setLeft(ClientWidth() - Signed->Width() - 2);
  Range->setLeft(Signed->Left());
  RangeD->setLeft(Signed->Left());
  Rangetxt->setLeft(Range->Left() + Range->Width() + 1);
  RangeDtxt->setLeft(Rangetxt->Left());
}

int TGZfunc::panelWidth() const { return Signed->Left() - Vectors->Left() - 5; }
