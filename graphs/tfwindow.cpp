/*
 * Shared behaviour of two transfer-function windows: a band of buttons, a coefficient panel, a
 * rubber-band selection and output to screen, printer or clipboard. Painting, printing and copying
 * the whole picture first run stampViewState, then drawShown, which hands the derived window's
 * shownSet to the painter. The mouse handlers keep the selection in copyRegion, which CopyClick
 * reads and resizing, scrolling or changing Fit clears. What differs between the windows comes in
 * through virtual methods, so a derived constructor builds its own controls and then calls
 * finishConstruction. Freeze builds a sibling window, fills it through copyInto and shows it.
 */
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
#include "records/recordtext.h"

namespace {

// On Windows the virtual-key code of a letter is its capital's ASCII code, so 67 matches the key
// with or without Shift.
constexpr WORD kKeyC = 67;

}  // namespace

using tfwindow::Fill;
using tfwindow::mainFormMaximised;
using tfwindow::SetOfForm;

TFunctionWindow::TFunctionWindow(TComponent* Owner) : TForm(Owner) {
  Font()->setName("MS Sans Serif");
  Font()->setSize(8);
  using K = TControlKind;
  using F = TFunctionWindow;
  const TFontState courier{.name = "Courier", .pixelHeight = 12, .color = clWindowText};
  // Each row's .field names the member that will point to the control. The "Vectors" group box
  // stands ahead of the rows that name it as their parent.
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
  // The listing can be selected and copied but not typed into. With word wrap off a long
  // coefficient row stays on one line and is reached by the horizontal scroll bar.
  Data->setReadOnly(true);
  Data->setScrollBars(ssBoth);
  Data->setWordWrap(false);
}

// Called from the derived constructor, not the base one: handlers such as FormResize call pure
// virtual methods like topRow, which do not reach the derived class while the base is still being
// constructed.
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

// With a limit of 20, an entry of 25 gives 20, and 0 or a negative number gives 1. digitLimit must
// be at least 1, since std::clamp needs its bounds in order.
int TFunctionWindow::DigitsInForce() const {
  return std::clamp(ReadPlainInteger(SigDig->Text()), 1, digitLimit());
}

// Only the flags are reset. The old anchor and size stay in copyRegion but count for nothing until
// the next press sets them again.
void TFunctionWindow::clearSelection() {
  copyRegion.dragging = copyRegion.selected = copyRegion.drawn = 0;
}

// vectorClick hides an open panel unless the refresh flag is set, so the flag has to be raised
// before the call.
void TFunctionWindow::refillListingIfShown() {
  if (!Vectors->Visible()) return;
  textRefreshFlag() = 1;
  vectorClick(this);
}

// Both flags false means the screen; at most one may be true. The canvas colours are set again
// each time because the handlers share this canvas.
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
  // Leaves one and a half button heights under the listing: with height 335, top 104 and buttons
  // 17 high, 335 - 104 - 25 = 206. FormResize uses the same formula, so change both together.
  Data->setHeight(h - Data->Top() - 3 * PrintVec->Height() / 2);
  Vectors->setWidth(panelWidth());
  Data->setWidth(Vectors->Width() - 10);
  Data->setLeft((Vectors->Width() - Data->Width()) / 2);
  // Two equal edits with three equal gaps: in a panel 443 wide with edits 81 wide, w = (443 - 162)
  // / 3 = 93, which puts NumVar at 93 and DenVar at 267.
  const int w = (Vectors->Width() - 2 * NumVar->Width()) / 3;
  NumVar->setLeft(w);
  DenVar->setLeft(2 * w + NumVar->Width());
  NumVartxt->setLeft(NumVar->Left() + (NumVar->Width() - NumVartxt->Width()) / 2);
  DenVartxt->setLeft(DenVar->Left() + (DenVar->Width() - DenVartxt->Width()) / 2);
  NumDen->setLeft(NumVar->Left() + (NumVar->Width() - NumDen->Width()) / 2);
  Cust->setLeft(DenVar->Left() + (DenVar->Width() - Cust->Width()) / 2);
  ConVar->setLeft(NumVar->Left());
  ConVartxt->setLeft(ConVar->Left() + ConVar->Width() + 4);
  // DigitsInForce would turn a 0 into 1, so without this line the window would open showing a
  // single digit.
  if (SigDig->Text() == "0") SigDig->setText("4");
  ScrollBar->setPosition(0);
}

void TFunctionWindow::FormResize(TObject*) {
  // The code below dereferences the controls, so a resize that arrives before these two exist must
  // do nothing.
  if (Exit == nullptr || Vectors == nullptr) return;
  int left = buttonGap;
  // Places the buttons from the left and stops after Exit; whatever topRow lists beyond it is not
  // touched by this loop.
  for (TControl* b : topRow()) {
    // Freeze stands in the same band: as high as the others, as wide as its caption needs.
    const int width = b == Save ? morvane::ButtonWidthForCaption(Save, buttonWidth) : buttonWidth;
    b->setBounds(left, 0, width, controlHeight - 1);
    if (b == Exit) break;
    left = b->Left() + b->Width() + buttonGap;
  }
  // When Freeze is hidden, as in a frozen copy, Exit moves into its place instead of leaving a
  // hole.
  Exit->setLeft(Save->Left() + (Save->Visible() ? Save->Width() + buttonGap : 0));
  const std::vector<TControl*> group = rightGroup();
  auto stepAfter = [this](const TControl* c) { return c == SigDig ? 2 : c == Label1 ? 6 : 4; };
  // widths is the sum of the controls alone; length also counts the gaps between them, with none
  // after the last one.
  int widths = 0, length = 0;
  for (TControl* c : group) {
    widths += c->Width();
    length += c->Width() + (c == group.back() ? 0 : stepAfter(c));
  }
  // Right-aligned, but never past the client area's right edge.
  int x = std::min(Width() - widths - rightGroupSlack(), ClientWidth() - length - 2);
  // This left limit is applied last and so wins: in a narrow window the group starts 3 pixels
  // after Exit rather than covering the buttons.
  x = std::max(Exit->Left() + Exit->Width() + 3, x);
  for (TControl* c : group) {
    c->setLeft(x);
    x = c->Left() + c->Width() + stepAfter(c);
  }
  layoutExtra();
  // The scroll position and the selected rectangle belong to the old window size, so both are
  // dropped before the repaint.
  ScrollBar->setPosition(0);
  clearSelection();
  // The panel ends 25 pixels above the bottom of the client area. Its height must be set before
  // the listing's, which is derived from it.
  Vectors->setHeight(ClientHeight() - Vectors->Top() - 25);
  Data->setHeight(Vectors->Height() - Data->Top() - 3 * PrintVec->Height() / 2);
  // With buttons 17 high, 25 pixels remain under the listing: a gap of 4, the button's 17, and 4
  // below it.
  const int buttonsTop = Data->Top() + Data->Height() + PrintVec->Height() / 4;
  for (TButton* b : {PrintVec, CopyVec, SaveVec, Close1}) b->setTop(buttonsTop);
  if (Visible()) Repaint();
}

void TFunctionWindow::FormPaint(TObject*) {
  // SaveClick sets this flag while it builds a frozen copy, so that no half-filled window is
  // painted.
  if (paintingBusy) return;
  Vectors->setColor(TColor(colourScheme.backcolor));
  stampViewState();
  drawShown(false, false);
}

// Starts a selection at the pressed point with a nominal size of 2 by 2. If the pointer never
// moves, FormClick takes the selection back.
void TFunctionWindow::FormMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (Screen->ActiveForm() != this) return;
  copyRegion.dragging = copyRegion.selected = 1;
  copyRegion.anchorX = copyRegion.pressX = X;
  copyRegion.anchorY = copyRegion.pressY = Y;
  copyRegion.width = copyRegion.height = 2;
  // Only the continuous window repaints here, which removes a band left from an earlier selection
  // as soon as the new press begins.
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
  // Width and height are signed: dragging from x = 100 to x = 60 gives -40. CopyClick turns this
  // into a proper rectangle.
  copyRegion.height = Y - copyRegion.anchorY;
  TCanvas* c = Canvas();
  c->Pen()->setStyle(psDot);
  c->Pen()->setColor(clWindowText);
  // A clear brush draws the outline only and leaves the picture visible inside it. Brush and pen
  // go back to solid afterwards so that later drawing is not affected.
  c->Brush()->setStyle(bsClear);
  c->Rectangle(copyRegion.anchorX, copyRegion.anchorY, X, Y);
  c->Brush()->setStyle(bsSolid);
  c->Pen()->setStyle(psSolid);
  // Tells FormClick that this press was a drag and not a plain click.
  copyRegion.drawn = 1;
}

// Ends the drag but leaves the selected flag set, so the band stays available to Copy.
void TFunctionWindow::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (Screen->ActiveForm() != this) return;
  copyRegion.dragging = 0;
}

// A click that drew no band cancels the selection, repaints and takes the focus. After a drag the
// selection is kept and only drawn is reset, so the next click without movement cancels it.
void TFunctionWindow::FormClick(TObject*) {
  if (Screen->ActiveForm() != this) return;
  if (!copyRegion.drawn) {
    copyRegion.dragging = copyRegion.selected = 0;
    Repaint();
    SetFocus();
  }
  copyRegion.drawn = 0;
}

// The shift state is ignored, so C alone and Ctrl+C both copy. The buttons are bound to this
// handler too, because a key goes to the control that has the focus.
void TFunctionWindow::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == kKeyC) CopyClick(this);
}

void TFunctionWindow::printClick(TObject*) {
  TComponent* owner = graphics != nullptr && graphics->PrintDialog1 != nullptr
                          ? static_cast<TComponent*>(graphics->PrintDialog1)
                          : static_cast<TComponent*>(Application);
  // The dialog is created for this one call and deleted at the end, whether or not the user
  // confirms it.
  TPrintDialog* dialog = new TPrintDialog(owner);
  if (dialog->Execute()) {
    stampViewState();
    TPrinter* printer = Printer();
    // The orientation must be set before BeginDoc, as it cannot change during a job, and the
    // painter expects the job to have begun already.
    printer->setOrientation(poLandscape);
    printer->setTitle("Filter Function");
    printer->BeginDoc();
    drawShown(true, false);
    printer->EndDoc();
    Repaint();
  }
  delete dialog;
}

// With a selection, copies that rectangle of the window's pixels; otherwise the painter draws the
// whole function as a clipboard picture.
void TFunctionWindow::CopyClick(TObject*) {
  if (copyRegion.selected && graphics != nullptr) {
    // Turns a band dragged in any direction into a top-left corner and a positive size: anchor 100
    // with width -40 gives x1 = 60 and w = 40. A perfectly flat drag still yields one pixel, so
    // the image is never empty.
    const int x1 = std::min(copyRegion.anchorX, copyRegion.anchorX + copyRegion.width);
    const int y1 = std::min(copyRegion.anchorY, copyRegion.anchorY + copyRegion.height);
    const int w = std::max(1, std::abs(copyRegion.width));
    const int h = std::max(1, std::abs(copyRegion.height));
    Repaint();  // the picture without the band
    TImage* clip = graphics->MonClip;
    // MonClip serves as a scratch image: it is emptied before use to drop earlier content, and
    // again once the clipboard has been given the picture.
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
  // The new Fit choice must be in the records before the repaint. The scroll position goes back to
  // 0 because it was measured at the other scale.
  storeFit();
  clearSelection();
  ScrollBar->setPosition(0);
  if (Visible()) Repaint();
}

// The new position is not read here: the repaint passes the scroll bar itself to the painter. The
// selection is cleared because its pixels now show another part of the picture.
void TFunctionWindow::ScrollBarScroll(TObject*, TScrollCode, int&) {
  clearSelection();
  if (Visible()) Repaint();
}

void TFunctionWindow::PrintVecClick(TObject*) { PrintMemo(Data, "Vectors"); }

void TFunctionWindow::CopyVecClick(TObject*) {
  // With nothing selected the whole listing is copied, and it stays selected afterwards.
  if (Data->SelLength() == 0) Data->SelectAll();
  Data->CopyToClipboard();
}

void TFunctionWindow::SaveVecClick(TObject*) {
  TSaveDialog* dialog = nullptr;
  // The cast gives null when the main window has no such component or has one of another type, and
  // the panel's own dialog is used instead.
  if (TForm* main = Application->MainForm()) dialog = dynamic_cast<TSaveDialog*>(main->FindComponent("SaveVec"));
  if (dialog == nullptr) {
    // Without the main window's dialog the panel keeps one of its own. It must keep the
    // name "SaveVec" (the name tells the save which folder file and name proposal are the
    // vectors'), which the form's own "Save" button holds: the panel owns it instead.
    dialog = dynamic_cast<TSaveDialog*>(Vectors->FindComponent("SaveVec"));
    // Created at the first save only. Later clicks find it again by name, and the panel, as its
    // owner, frees it.
    if (dialog == nullptr) {
      dialog = new TSaveDialog(Vectors);
      SetUpTextPanelDialog(dialog, TextPanelKind::Vector);
    }
  }
  SaveMemoToFile(Data, dialog);
}

void TFunctionWindow::Close1Click(TObject*) { Vectors->setVisible(false); }

void TFunctionWindow::NumDenClick(TObject*) { Clipboard()->setAsText(copyText()); }

// Makes an independent copy of this window. Painting is held off until the copy has its records,
// size and state, and the copy is then painted once by the closing Repaint.
void TFunctionWindow::SaveClick(TObject*) {
  paintingBusy = true;
  const designflag saved = suppressControlEvents;
  // The sibling is created with control events enabled; the previous value returns before copyInto
  // fills the copy.
  suppressControlEvents = 0;
  TComponent* owner = FrozenCopyOwner();
  TFunctionWindow* copyWindow = createSibling(owner);
  suppressControlEvents = saved;
  copyInto(copyWindow);
  // Set after copyInto, which copies the records, so that from here on the copy's view choices
  // stay its own.
  copyWindow->frozen = 1;
  copyWindow->setCaption(Caption() + " --FROZEN");
  copyWindow->Save->setVisible(false);
  copyWindow->Para->setVisible(Para->Visible());
  // The index moves on before it is used and wraps: with a count of 4 it runs 1, 2, 3, 0. std::max
  // keeps a count of 0 from causing a division by zero.
  cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
  copyWindow->setBounds(cascadeOriginX + cascadeIndex * cascadeStep, cascadeOriginY + cascadeIndex * cascadeStep,
                        Width(), Height());
  copyWindow->setWindowState(WindowState());
  copyWindow->Show();
  // Must be cleared before the Repaint below, or FormPaint would return without drawing.
  paintingBusy = false;
  copyWindow->Repaint();
}
