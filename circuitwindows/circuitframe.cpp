/*
 * Builds and runs the common frame of the circuit windows: a band of buttons and options on top,
 * the schematic below it, and two pop-up panels for the netlist and the annotation. Derived
 * windows supply the content through virtual methods such as drawCircuit, writeNetlist and the
 * store calls, and this code decides when they run. Painting places the buttons, then the options,
 * then draws; resizing lays out the band before the netlist panel, because the panel hangs below
 * it. The flags paintingBusy and circuitWindowsFilling hold back painting while a window is being
 * copied or refilled, and copyRegion carries the mouse selection from the mouse handlers to the
 * copy command.
 */
#include "circuitwindows/circuitframe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/plainnumbers.h"
#include "app/rubberband.h"
#include "app/startup.h"
#include "app/textpanels.h"
#include "circuitwindows/netlistmemo.h"
#include "graphs/freqgraf.h"
#include "gui/formbuilder.h"
#include "records/circuit.h"
#include "schematic/frame.h"

namespace {

// The key code of the letter C, the same for upper and lower case.
constexpr WORD kKeyC = 67;
constexpr int kRowPitch = 18;  // the band's rows: a button and a pixel
constexpr int kRightMargin = 4;
constexpr int kGroupGap = 8;   // between the band's option groups and before the buttons
constexpr int kInnerGap = 4;   // between the controls of one group
// Bounds the extra rows that arrangeBand adds for options that do not fit. Groups still waiting
// after the eighth row keep the position they had.
constexpr int kMaxBandRows = 8;

// A check box or radio button as wide as its caption with the indicator beside it, a label
// as wide as its text: a caption changed in code ("Balance 2") is never cut.
void FitToCaption(TControl* c) {
  const TControlKind k = c->kind();
  if (k != TControlKind::CheckBox && k != TControlKind::RadioButton && k != TControlKind::Label) return;
  c->setWidth(morvane::TextWidth(c->Font()->state(), c->Caption()) + (k == TControlKind::Label ? 2 : 24));
}

// Hidden controls take neither width nor gap: visible widths 25 and 40 with a hidden control
// between them give 25 + 4 + 40 = 69. A result of 0 tells arrangeBand that the group has nothing
// to place.
int GroupWidth(const std::vector<TControl*>& group) {
  int w = 0;
  for (TControl* c : group)
    if (c->Visible()) w += (w > 0 ? kInnerGap : 0) + c->Width();
  return w;
}

// The box that holds everything a recording shows but the fills of the surface.
TRect DrawnExtent(const TRecordingDevice& d) {
  using Op = TRecordingDevice::Op;
  // The first item replaces this rectangle instead of being merged with it, otherwise the origin
  // would always count as drawn. With nothing recorded it stays empty, which fitToDrawing takes as
  // its sign to stop.
  TRect e(0, 0, 0, 0);
  bool any = false;
  const auto add = [&](int l, int t, int r, int b) {
    if (!any) e = TRect(l, t, r, b);
    e = TRect(std::min(e.Left, l), std::min(e.Top, t), std::max(e.Right, r), std::max(e.Bottom, b));
    any = true;
  };
  for (const TRecordingDevice::Record& r : d.records()) {
    switch (r.op) {
      case Op::FillRect:
      case Op::Resize: break;
      case Op::Line:
      case Op::Polyline:
      case Op::Polygon:
        // A point counts as one pixel, since right and bottom are exclusive: a lone point at (5,
        // 7) gives the box (5, 7, 6, 8).
        for (const TPoint& p : r.points) add(p.x, p.y, p.x + 1, p.y + 1);
        break;
      case Op::Text:
        if (!r.text.empty()) add(r.rect.Left, r.rect.Top, r.rect.Right, r.rect.Bottom);
        break;
      case Op::Arc:
      case Op::Pie:
      case Op::Rectangle:
      case Op::CopyRect: add(r.rect.Left, r.rect.Top, r.rect.Right, r.rect.Bottom); break;
    }
  }
  return e;
}
constexpr WORD kKeyEnter = 13;

// Without a main form the answer is false.
bool MainWindowMaximised() {
  TForm* main = Application->MainForm();
  return main != nullptr && main->WindowState() == wsMaximized;
}

}  // namespace

// Creates the controls from one table and then binds the form's events. Derived windows adjust the
// result through the virtual hooks, which run later from painting and layout and not from this
// constructor's own calls.
TCircuitWindow::TCircuitWindow(TComponent* Owner) : TForm(Owner) {
  Font()->setName("MS Sans Serif");
  Font()->setSize(8);
  setBounds(0, 0, 870, 640);
  using K = TControlKind;
  using F = TCircuitWindow;
  // The bounds are starting positions only: FormPaint moves the leading buttons, arrangeBand the
  // options and layoutNetlistPanel the netlist controls. Each box stands before the rows that name
  // it as parent. The annotation edits get AnnoteKeyDown instead of FormKeyDown, so that typing a
  // C there does not start a copy.
  const morvane::ControlRow rows[] = {
      {.kind = K::BitBtn, .name = "print", .field = &F::print, .bounds = {2, 0, 40, 17},
       .caption = "Print", .onClick = &F::printClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::BitBtn, .name = "Copy", .field = &F::Copy, .bounds = {44, 0, 40, 17},
       .caption = "Copy", .onClick = &F::CopyClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Frequency", .field = &F::Frequency, .bounds = {86, 0, 40, 17},
       .caption = "Freq", .onClick = &F::NotAvailableClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Time", .field = &F::Time, .bounds = {128, 0, 40, 17},
       .caption = "Time", .onClick = &F::NotAvailableClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Exit", .field = &F::Exit, .bounds = {170, 0, 40, 17},
       .caption = "Exit", .onClick = &F::ExitClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "ResDef1", .field = &F::ResDef1, .bounds = {212, 0, 40, 17},
       .caption = "Restore", .visible = false, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Annotate", .field = &F::Annotate, .bounds = {2, 18, 40, 17},
       .caption = "Annote", .onClick = &F::AnnotateClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "NetList", .field = &F::NetList, .bounds = {44, 18, 40, 17},
       .caption = "NetList", .onClick = &F::NetListClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "Save", .field = &F::Save, .bounds = {254, 18, 40, 17},
       .caption = "Freeze", .onClick = &F::SaveClick, .onKeyDown = &F::FormKeyDown},
      // The digits box copies on C and still takes the character.
      {.kind = K::Edit, .name = "SigDig", .field = &F::SigDig, .bounds = {700, 0, 25, 21}, .text = "4",
       .onChange = &F::SigDigChange, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Label, .name = "Label1", .field = &F::Label1, .bounds = {728, 3, 30, 13},
       .caption = "Digs"},
      {.kind = K::CheckBox, .name = "Zoom", .field = &F::Zoom, .bounds = {764, 2, 40, 17},
       .caption = "Fit", .onClick = &F::ZoomClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::ScrollBar, .name = "ScrollBar", .field = &F::ScrollBar, .bounds = {0, 600, 862, 17},
       .visible = false, .onKeyDown = &F::FormKeyDown, .onScroll = &F::ScrollBarScroll},
      {.kind = K::GroupBox, .name = "NetBox", .field = &F::NetBox, .bounds = {0, 40, 500, 400},
       .visible = false},
      {.kind = K::Memo, .name = "DataNet", .field = &F::DataNet, .parent = "NetBox",
       .bounds = {8, 16, 484, 340}},
      {.kind = K::Button, .name = "PrintNet", .field = &F::PrintNet, .parent = "NetBox",
       .bounds = {8, 362, 60, 25}, .caption = "Print", .onClick = &F::PrintNetClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "CopyNet", .field = &F::CopyNet, .parent = "NetBox",
       .bounds = {76, 362, 60, 25}, .caption = "Copy", .onClick = &F::CopyNetClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "SaveNet", .field = &F::SaveNet, .parent = "NetBox",
       .bounds = {144, 362, 60, 25}, .caption = "Save", .onClick = &F::SaveNetClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::Button, .name = "CloseNet", .field = &F::CloseNet, .parent = "NetBox",
       .bounds = {212, 362, 60, 25}, .caption = "Close", .onClick = &F::CloseNetClick, .onKeyDown = &F::FormKeyDown},
      {.kind = K::GroupBox, .name = "AnnoteBox", .field = &F::AnnoteBox, .bounds = {0, 40, 500, 110},
       .caption = "Annotate", .visible = false},
      {.kind = K::Edit, .name = "Annote1", .field = &F::Annote1, .parent = "AnnoteBox",
       .bounds = {8, 16, 484, 21}, .text = "", .onKeyDown = &F::AnnoteKeyDown},
      {.kind = K::Edit, .name = "Annote2", .field = &F::Annote2, .parent = "AnnoteBox",
       .bounds = {8, 42, 484, 21}, .text = "", .onKeyDown = &F::AnnoteKeyDown},
      {.kind = K::BitBtn, .name = "OKannote", .field = &F::OKannote, .parent = "AnnoteBox",
       .bounds = {8, 72, 60, 25}, .caption = "OK", .onClick = &F::OKannoteClick,
       .onKeyDown = &F::FormKeyDown},
      {.kind = K::BitBtn, .name = "ClearAnnote", .field = &F::ClearAnnote, .parent = "AnnoteBox",
       .bounds = {76, 72, 60, 25}, .caption = "Clear", .onClick = &F::ClearAnnoteClick,
       .onKeyDown = &F::FormKeyDown},
      {.kind = K::BitBtn, .name = "CancelAnnotate", .field = &F::CancelAnnotate, .parent = "AnnoteBox",
       .bounds = {144, 72, 60, 25}, .caption = "Cancel", .onClick = &F::CancelAnnotateClick,
       .onKeyDown = &F::FormKeyDown},
  };
  morvane::BuildControls(this, rows);
  // Bound only after the controls exist, because FormResize and FormPaint use the band, the scroll
  // bar and both boxes without testing for null.
  OnResize = Bind(this, &F::FormResize);
  OnShow = Bind(this, &F::FormShow);
  OnActivate = Bind(this, &F::FormActivate);
  OnPaint = Bind(this, &F::FormPaint);
  OnClose = Bind(this, &F::FormClose);
  OnKeyDown = Bind(this, &F::FormKeyDown);
  OnMouseDown = Bind(this, &F::FormMouseDown);
  OnMouseMove = Bind(this, &F::FormMouseMove);
  OnMouseUp = Bind(this, &F::FormMouseUp);
  // Keeps this window above a main window that fills the screen.
  if (MainWindowMaximised()) setFormStyle(fsStayOnTop);
}

// Only the record is reset; a band already on the surface disappears with the next repaint, which
// is left to the caller.
void TCircuitWindow::clearSelection() {
  copyRegion.selected = 0;
  copyRegion.drawn = 0;
  copyRegion.dragging = 0;
}

// The box may hold a number outside the range while the user types, so the value is limited on
// every read: "0" gives 1.
int TCircuitWindow::digits() const {
  return std::clamp(ReadPlainInteger(SigDig->Text()), 1, 20);
}

// Hook for derived windows to place buttons of their own. FormPaint calls it before arrangeBand,
// which needs the final right edge of the buttons.
void TCircuitWindow::layoutBand() {}

// The rows that arrangeBand works on, each with its buttons and its option groups from left to
// right. The buttons are only measured there, whereas the options are moved.
std::vector<TCircuitWindow::BandRow> TCircuitWindow::bandRows() {
  return {{{print, Copy, Frequency, Time, Exit, ResDef1}, {{SigDig, Label1, Zoom}}},
          {{Annotate, NetList, Save}, {}}};
}

// The drawing area never starts higher than two toolbar heights, even if the controls need less.
int TCircuitWindow::bandHeight() const { return std::max(bandBottom_, 2 * toolbarHeight); }

// Sets the options flush right beside the buttons, row by row, and passes groups that do not fit
// on to the next row. Take a 95-pixel group in a client width of 300, with buttons ending at 210
// and 294. The group would start at 296 - 95 = 201; row 0 needs at least 218 and row 1 at least
// 302, so it lands at 201 in an added third row.
void TCircuitWindow::arrangeBand() {
  const std::vector<BandRow> rows = bandRows();
  std::vector<std::vector<TControl*>> carried;
  int bottom = 0;
  int optionsBottom = 0;  // of the row above: a tall digits box pushes the options below down
  for (int k = 0; k < kMaxBandRows && (k < int(rows.size()) || !carried.empty()); ++k) {
    // Rows follow the fixed pitch unless the options above reach lower: with a digits box 21
    // pixels tall in row 0, the next options start at 22 instead of 18.
    const int top = std::max(k * kRowPitch, optionsBottom + (k > 0 ? 1 : 0));
    optionsBottom = top;
    std::vector<std::vector<TControl*>> groups = carried;
    carried.clear();
    int buttonsEnd = 0;
    if (k < int(rows.size())) {
      for (TControl* b : rows[k].buttons)
        if (b->Visible()) {
          buttonsEnd = std::max(buttonsEnd, b->Left() + b->Width());
          bottom = std::max(bottom, b->Top() + b->Height());
        }
      // The row's own groups go behind the carried ones. Placement runs from the last group to the
      // first, so the carried groups end up on the left and are the first to move on again.
      groups.insert(groups.end(), rows[k].options.begin(), rows[k].options.end());
    }
    int x = ClientWidth() - kRightMargin;
    bool placedAny = false;
    for (int g = int(groups.size()) - 1; g >= 0; --g) {
      for (TControl* c : groups[g]) FitToCaption(c);
      const int w = GroupWidth(groups[g]);
      if (w == 0) continue;
      // A row with no buttons and nothing placed yet takes the group whatever its width.
      const bool room = x - w >= (buttonsEnd > 0 ? buttonsEnd + kGroupGap : 0);
      // Once one group fails, it and all groups to its left move down together, which keeps their
      // order. The second condition guarantees progress: a row without buttons always takes at
      // least one group, even one wider than the window.
      if (!room && (buttonsEnd > 0 || placedAny)) {
        carried.assign(groups.begin(), groups.begin() + g + 1);
        break;
      }
      int cx = x - w;
      for (TControl* c : groups[g]) {
        if (!c->Visible()) continue;
        c->setLeft(cx);
        c->setTop(top + (c->kind() == TControlKind::Label ? 3 : 0));
        bottom = std::max(bottom, c->Top() + c->Height());
        optionsBottom = std::max(optionsBottom, c->Top() + c->Height());
        cx += c->Width() + kInnerGap;
      }
      x -= w + kGroupGap;
      placedAny = true;
    }
  }
  // Stored before the boxes are placed, because bandHeight reads it.
  bandBottom_ = bottom + 1;
  NetBox->setTop(bandHeight() + 4);
  AnnoteBox->setTop(bandHeight() + 4);
  placeBelowBand();
}

// Enlarges a window that is not yet shown until its drawing fits. Each pass lays out the band,
// draws into a recording device instead of the screen, measures the result and grows the window. A
// new size can change the band and the drawing, so the measurement is repeated, at most 12 times.
// The window never shrinks here.
void TCircuitWindow::fitToDrawing() {
  if (Visible() || graphics == nullptr) return;
  const TRect screen = Screen->WorkAreaRect();
  const bool busy = paintingBusy;
  const int openingWidth = Width(), openingHeight = Height();
  for (int pass = 0; pass < 12; ++pass) {
    arrangeBand();
    TRecordingDevice drawn(ClientWidth(), ClientHeight());
    // Cleared for the measuring draw only; the caller's value is put back right after it.
    paintingBusy = false;
    morvane::schematic::schematicMeasuringDevice = &drawn;
    drawCircuit(false, false);
    // The device is a local of this pass, so the global pointer must be reset before the pass
    // ends.
    morvane::schematic::schematicMeasuringDevice = nullptr;
    paintingBusy = busy;
    const TRect e = DrawnExtent(drawn);
    if (e.Right <= e.Left) break;
    const int scroll = ScrollBar->Visible() ? ScrollBar->Height() : 0;
    // Wide enough for the drawing with the margin it has on its left (a drawing wider than
    // the window starts at the left); the painters centre it in the height.
    const bool across = e.Left < 0 || e.Right > ClientWidth();
    // The larger of two shortfalls: how far the drawing reaches up into the band, and how far it
    // passes the bottom edge or the scroll bar. A value of 0 or less means the height is enough.
    const int down = std::max(bandHeight() - e.Top, e.Bottom - (ClientHeight() - scroll));
    const int frameWidth = Width() - ClientWidth();
    // With a frame of 8 pixels and a drawing from 20 to 1000, this gives 8 + 980 + 2 * 20 = 1028.
    // The clamp keeps the margin at 8 for a drawing that starts left of the window.
    const int wide = frameWidth + (e.Right - e.Left) + 2 * std::clamp(e.Left, 8, 40);
    // A painter whose margins are wider than what it draws there still scrolls: a little more.
    const int more = across ? std::max(wide, Width() + 8) : ScrollBar->Visible() ? Width() + 16 : Width();
    const int w = std::min(more, screen.Right - screen.Left);
    // Only half of the added height appears above a centred drawing, so the shortfall is doubled:
    // 10 missing pixels add 28. Width and height both stop at the work area.
    const int h = std::min(Height() + (down > 0 ? 2 * down + 8 : 0), screen.Bottom - screen.Top);
    // Neither side can grow further, either because the drawing fits or because the screen limit
    // is reached.
    if (w <= Width() && h <= Height()) break;
    setBounds(Left(), Top(), std::max(w, Width()), std::max(h, Height()));
  }
  // A window that grew is moved onto the screen; one that kept its size keeps its place in
  // the cascade.
  if (Width() != openingWidth || Height() != openingHeight)
    setBounds(std::clamp(Left(), screen.Left, std::max(screen.Left, screen.Right - Width())),
              std::clamp(Top(), screen.Top, std::max(screen.Top, screen.Bottom - Height())), Width(), Height());
  // The last pass may have changed the width after its own layout of the band.
  arrangeBand();
}

// The selection is dropped because its coordinates belong to the old layout. arrangeBand comes
// before layoutNetlistPanel, which measures from the top that arrangeBand gives NetBox.
void TCircuitWindow::FormResize(TObject*) {
  clearSelection();
  arrangeBand();
  ScrollBar->setPosition(0);
  layoutNetlistPanel();
  // A refill by the Circuits command paints the window once, when it is filled.
  if (Visible() && !circuitWindowsFilling) Repaint();
}

// Fits the netlist box to the window, leaving 25 pixels free below it. With a client height of
// 600, a box top of 40 and buttons 25 high, the box gets 535, the memo 535 - 16 - 37 = 482, and
// the buttons stand at 16 + 482 + 6 = 504. In a very low window the heights stop at 1 instead of
// turning negative.
void TCircuitWindow::layoutNetlistPanel() {
  NetBox->setHeight(std::max(1, ClientHeight() - NetBox->Top() - 25));
  DataNet->setHeight(std::max(1, NetBox->Height() - DataNet->Top() - PrintNet->Height() * 3 / 2));
  const int top = DataNet->Top() + DataNet->Height() + PrintNet->Height() / 4;
  for (TButton* b : {PrintNet, CopyNet, SaveNet, CloseNet}) b->setTop(top);
}

void TCircuitWindow::FormShow(TObject*) {
  clearSelection();
  ScrollBar->setPosition(0);
  layoutNetlistPanel();
  // A zero would otherwise be read as one digit, so showing the window puts the default back.
  if (SigDig->Text() == "0") SigDig->setText("4");
  SigDig->setHeight(controlHeight - 1);
  refreshNetlist();
}

void TCircuitWindow::FormActivate(TObject*) {
  SigDig->setHeight(controlHeight - 1);
  clearSelection();
}

// The order matters: the buttons are placed first, then the derived window's own, and only then
// the options, which take the space the buttons leave. The colours are set on each paint, before
// drawCircuit uses the canvas.
void TCircuitWindow::FormPaint(TObject*) {
  if (paintingBusy || startupInProgress) return;
  // The band: each button after the one before it, counting only visible ones.
  const auto after = [](TControl* before, TControl* next) {
    // A hidden button gives up its place: the next one takes over its left edge.
    next->setLeft(before->Left() + (before->Visible() ? before->Width() + buttonGap : 0));
  };
  print->setLeft(buttonGap);
  after(print, Copy);
  after(Copy, Frequency);
  after(Frequency, Time);
  Annotate->setLeft(print->Left());
  NetList->setLeft(Copy->Left());
  layoutBand();
  arrangeBand();
  NetBox->setColor(TColor(colourScheme.forecolor));
  AnnoteBox->setColor(TColor(colourScheme.forecolor));
  Canvas()->Brush()->setColor(clWindow);
  Canvas()->Pen()->setColor(clWindowText);
  Canvas()->Font()->setColor(clWindowText);
  drawCircuit(false, false);
}

// Starts a new selection at the pressed point. The repaint removes the band of the previous one,
// and nothing counts as selected until the mouse has moved far enough.
void TCircuitWindow::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  copyRegion.drawn = 0;
  copyRegion.dragging = 1;
  copyRegion.selected = 0;
  copyRegion.anchorX = copyRegion.pressX = X;
  copyRegion.anchorY = copyRegion.pressY = Y;
  copyRegion.width = copyRegion.height = 2;
  Repaint();
  copyRegion.drawn = 0;
}

// A selection needs at least two pixels of travel in both directions, so a plain click selects
// nothing: from (100, 100), a move to (101, 150) is ignored and one to (102, 102) starts the band.
// An inactive window ends the drag, which covers a button released elsewhere.
void TCircuitWindow::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!Active()) copyRegion.dragging = 0;
  if (std::abs(X - copyRegion.pressX) < 2) return;
  if (std::abs(Y - copyRegion.pressY) > 1 && copyRegion.dragging) {
    copyRegion.selected = 1;
    // The old band goes first, then the drawing is restored, and the new band is drawn last so
    // that the repaint does not cover it.
    EraseRubberBand(copyRegion, this);
    Repaint();
    DrawRubberBand(copyRegion, this, X, Y);
  }
}

// Only the dragging ends; the region stays selected for CopyClick.
void TCircuitWindow::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (Active()) copyRegion.dragging = 0;
}

void TCircuitWindow::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // The shift state is not looked at, so C alone copies just as Ctrl+C does.
  if (Key == kKeyC) CopyClick(this);
}

void TCircuitWindow::FormClose(TObject*, TCloseAction& Action) {
  // Only hidden: the next command releases hidden windows.
  Action = caHide;
}

// Prints through the same drawCircuit as the screen, with its printer flag set. Orientation and
// title are set before BeginDoc so that they apply to the job. If the dialog is cancelled nothing
// is drawn, and the dialog is deleted either way.
void TCircuitWindow::printClick(TObject*) {
  TComponent* owner = graphics != nullptr && graphics->PrintDialog1 != nullptr
                          ? static_cast<TComponent*>(graphics->PrintDialog1)
                          : static_cast<TComponent*>(Application);
  TPrintDialog* dialog = new TPrintDialog(owner);
  if (dialog->Execute()) {
    TPrinter* printer = Printer();
    printer->setOrientation(poLandscape);
    printer->setTitle(printTitle());
    printer->BeginDoc();
    drawCircuit(true, false);
    printer->EndDoc();
    Repaint();
  }
  delete dialog;
}

void TCircuitWindow::CopyClick(TObject*) {
  if (startupInProgress) return;
  // A selected region is copied with the current scroll position and then released. Without a
  // selection the whole circuit is drawn for the clipboard, with the same canvas colours as in
  // FormPaint.
  if (copyRegion.selected) {
    CopyRegionToClipboard(copyRegion, this, ScrollBar->Position());
    copyRegion.dragging = 0;
    copyRegion.selected = 0;
  } else {
    Canvas()->Brush()->setColor(clWindow);
    Canvas()->Pen()->setColor(clWindowText);
    Canvas()->Font()->setColor(clWindowText);
    drawCircuit(false, true);
  }
  Repaint();
}

void TCircuitWindow::ExitClick(TObject*) { Close(); }

void TCircuitWindow::ZoomClick(TObject*) {
  storeFit(Zoom->Checked());
  clearSelection();
  ScrollBar->setPosition(0);
  if (Visible() && !circuitWindowsFilling) Repaint();
}

// A number above 20 is replaced in the box itself, so 35 turns into 20, while one that is too
// small stays visible and is stored as 1. During a refill the value is still stored, but the
// netlist and the drawing are left alone.
void TCircuitWindow::SigDigChange(TObject*) {
  if (ReadPlainInteger(SigDig->Text()) > 20) SigDig->setText("20");
  storeDigits(digits());
  if (circuitWindowsFilling) return;
  refreshNetlist();
  clearSelection();
  if (Visible()) Repaint();
}

void TCircuitWindow::ScrollBarScroll(TObject*, TScrollCode, int&) {
  // After a scroll the selected window area would cover another part of the drawing.
  clearSelection();
  if (Visible()) Repaint();
}

// Opens or closes the annotation panel; the netlist panel is hidden in both cases, as the two
// share the same place.
void TCircuitWindow::AnnotateClick(TObject*) {
  AnnoteBox->setColor(TColor(colourScheme.forecolor));
  AnnoteBox->setVisible(!AnnoteBox->Visible());
  NetBox->setVisible(false);
  if (!AnnoteBox->Visible()) return;
  AnnoteBox->BringToFront();
  Annote1->setHeight(controlHeight);
  Annote2->setHeight(controlHeight);
  if (Visible() && Annote1->CanFocus()) Annote1->SetFocus();
  // Without a record the edits keep their text. strnlen stops at the field length, so an
  // annotation that fills its field needs no terminating zero.
  if (circuit* c = shownCircuit()) {
    Annote1->setText(std::string(c->annotation1, strnlen(c->annotation1, circuit::annotationLength)));
    Annote2->setText(std::string(c->annotation2, strnlen(c->annotation2, circuit::annotationLength)));
  }
}

void TCircuitWindow::OKannoteClick(TObject*) {
  storeAnnotation(Annote1->Text(), Annote2->Text());
  AnnoteBox->setVisible(false);
  if (Visible() && !circuitWindowsFilling) Repaint();
}

// Empties the edits only; the stored annotation changes when OK is pressed.
void TCircuitWindow::ClearAnnoteClick(TObject*) {
  Annote1->setText("");
  Annote2->setText("");
}

void TCircuitWindow::CancelAnnotateClick(TObject*) { AnnoteBox->setVisible(false); }

void TCircuitWindow::AnnoteKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == kKeyEnter) OKannoteClick(this);
}

// Opens a second window that keeps the present state, while this one stays in use. The derived
// class makes the copy; the selection, digits, fit setting, caption and size are carried over
// here. The copy loses its Freeze button, so it cannot be frozen again.
void TCircuitWindow::SaveClick(TObject*) {
  // FormPaint returns at once while this is set, so nothing is painted from a half-prepared
  // window. The closing Repaint must therefore come after the flag is cleared.
  paintingBusy = true;
  TCircuitWindow* twin = frozenCopy(FrozenCopyOwner());
  twin->copyRegion = copyRegion;
  twin->SigDig->setText(SigDig->Text());
  twin->Zoom->setChecked(Zoom->Checked());
  twin->frozen = true;
  twin->setCaption(Caption() + " --FROZEN");
  twin->Save->setVisible(false);
  // Steps through the cascade and wraps round: with a count of 5, index 4 is followed by 0. The
  // max avoids a division by zero when the count is 0.
  cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
  twin->setBounds(cascadeIndex * cascadeStep + cascadeOriginX, cascadeIndex * cascadeStep + cascadeOriginY,
                  Width(), Height());
  twin->setWindowState(WindowState());
  twin->Show();
  paintingBusy = false;
  twin->Repaint();
}

// Answers for commands without an implementation in the window, naming the button by its caption.
// NetListClick also calls it when there is no netlist to show.
void TCircuitWindow::NotAvailableClick(TObject* Sender) {
  auto* control = dynamic_cast<TControl*>(Sender);
  ShowErrorBox("Error", "This command is not available",
               "\"" + (control != nullptr ? control->Caption() : std::string()) + "\"");
}

void TCircuitWindow::NetListClick(TObject*) {
  // A click on an open panel closes it, unless refreshNetlist asked for new content. The request
  // is cleared before writing, so the next click closes the panel again.
  if (NetBox->Visible() && !netlistRefreshRequested) {
    NetBox->setVisible(false);
    return;
  }
  netlistRefreshRequested = 0;
  MemoNetlistSink sink(DataNet);
  // On failure the method leaves before any panel is shown or hidden.
  if (!writeNetlist(sink)) {
    NotAvailableClick(NetList);
    return;
  }
  AnnoteBox->setVisible(false);
  NetBox->setColor(TColor(colourScheme.forecolor));
  layoutNetlistPanel();
  NetBox->setVisible(true);
  NetBox->BringToFront();
}

// Rewrites an open netlist by way of the button's handler. Without the request flag that call
// would close the panel; a closed panel is left closed and is written when it is next opened.
void TCircuitWindow::refreshNetlist() {
  if (!NetBox->Visible()) return;
  netlistRefreshRequested = 1;
  NetListClick(this);
}

void TCircuitWindow::PrintNetClick(TObject*) { PrintMemo(DataNet, "Nest List"); }

void TCircuitWindow::CopyNetClick(TObject*) {
  std::string text;
  // Every line gets a line feed, the last one included; an empty memo gives an empty text.
  for (int i = 0; i < DataNet->Lines()->Count(); ++i) text.append(DataNet->Lines()->Strings(i)).push_back('\n');
  Clipboard()->setAsText(text);
}

TSaveDialog* TCircuitWindow::saveDialog() {
  // The main window's circuit dialog, so the folder it remembers is the one the other
  // circuit files go to; a window without a main window has one of its own.
  if (TForm* main = Application->MainForm())
    if (auto* d = dynamic_cast<TSaveDialog*>(main->FindComponent("SaveCir"))) return d;
  // Created at the first request and kept for later ones, with this window as its owner.
  if (ownSaveDialog == nullptr) {
    ownSaveDialog = new TSaveDialog(this);
    ownSaveDialog->setName("SaveCir");
    ownSaveDialog->setDefaultExt("ckt");
    ownSaveDialog->setFilter("Circuit Files (*.ckt)|*.ckt|All Files (*.*)|*.*");
  }
  return ownSaveDialog;
}

void TCircuitWindow::SaveNetClick(TObject*) { SaveMemoToFile(DataNet, saveDialog()); }

void TCircuitWindow::CloseNetClick(TObject*) { NetBox->setVisible(false); }
