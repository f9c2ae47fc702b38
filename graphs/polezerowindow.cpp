/*
 * Runs a window that plots the roots of one record and lets the mouse zoom, drag and edit that
 * plot. Handlers fetch the record through shownRecord(), change its user limits or flags and
 * repaint; the drawn ranges, plot rectangle and root pixels kept in the record turn the next mouse
 * position into values or a root. A press goes to zoom or drag while that mode is armed; otherwise
 * it selects roots, which later moves hand to moveStep or editStep until both buttons are up.
 * finishConstruction has to follow the constructor, because the handlers it binds call pure
 * virtual methods.
 */
#include "graphs/polezerowindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/configfile.h"
#include "app/designchange.h"
#include "app/graphicsform.h"
#include "app/mainlinks.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/limits.h"
#include "graphs/plotter.h"
#include "graphs/polezero.h"
#include "graphs/polezeroedit.h"
#include "graphs/readout.h"
#include "gui/formbuilder.h"
#include "records/colourscheme.h"

namespace {

// Buttons are 24 high from 0, so a 17 high box placed at 4 ends at 21 and sits near the middle of
// the band.
constexpr int kBoxTop = 4;
// A press within this many pixels of a root (both ways, inclusive) reaches it.
constexpr int kReach = 6;
constexpr TCursor kZoomCursor = -24;
constexpr TCursor kDragCursor = -23;

// A new view range that can be drawn: finite, and not narrower than 1e-12 of its values.
bool drawableRange(double lo, double hi) {
  // Equal or reversed limits fail here as well, so the drawing code is not handed a zero or
  // negative span.
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return false;
  // The limit is relative: around 1000 a span must exceed 1e-9, so 1000 to 1000 + 1e-10 is
  // refused. Repeated zooming in thus stops before rounding eats the range.
  return hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

// Callers write userMin and userMax first; this then marks both ends of those axes as fixed. Axes
// 0 and 1 go together because zoom and drag give them the same vertical range.
void fixViewAxes(data& R) {
  for (int a : {0, 1, graphHorizontalAxis}) R.minFixed[a] = R.maxFixed[a] = 1;
}

// Answers false while there is no application object or main form, so FormCreate can ask at any
// stage of startup.
bool mainFormMaximised() {
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main != nullptr && main->WindowState() == wsMaximized;
}

// Zero can stand for "nothing selected" because root numbers start at 1. Both root sets are
// cleared together, partners and tags included.
void clearSelection(data& R) {
  for (int s = 0; s < 2; ++s) R.selectedRoot[s] = R.selectedPartner[s] = R.selectedTag[s] = R.selectedPartnerTag[s] = 0;
}

}  // namespace

TPlaneWindow::TPlaneWindow(TComponent* Owner) : TForm(Owner) {
  Font()->setName("MS Sans Serif");
  Font()->setSize(8);
  InstallPoleZeroLayout();
  using K = TControlKind;
  // A row's field pointer names the member that receives the control. The left positions of the
  // buttons are starting values that FormResize replaces, and FormResize takes a non-null Poles as
  // its sign that the controls exist.
  const morvane::ControlRow rows[] = {
      {.kind = K::BitBtn, .name = "print", .field = &TPlaneWindow::print, .bounds = {2, 0, 36, 24},
       .caption = "Print", .onClick = &TPlaneWindow::printClick},
      {.kind = K::BitBtn, .name = "copy", .field = &TPlaneWindow::copy, .bounds = {40, 0, 36, 24},
       .caption = "Copy", .onClick = &TPlaneWindow::copyClick},
      {.kind = K::BitBtn, .name = "limits", .field = &TPlaneWindow::limits, .bounds = {78, 0, 36, 24},
       .caption = "Limits", .onClick = &TPlaneWindow::limitsClick},
      {.kind = K::Button, .name = "Zoom", .field = &TPlaneWindow::Zoom, .bounds = {116, 0, 36, 24},
       .caption = "Zoom", .onClick = &TPlaneWindow::ZoomClick},
      {.kind = K::Button, .name = "Drag", .field = &TPlaneWindow::Drag, .bounds = {154, 0, 36, 24},
       .caption = "Drag", .onClick = &TPlaneWindow::DragClick},
      {.kind = K::Button, .name = "Save", .field = &TPlaneWindow::Save, .bounds = {192, 0, 36, 24},
       .caption = "Freeze", .onClick = &TPlaneWindow::SaveClick},
      {.kind = K::BitBtn, .name = "Exit", .field = &TPlaneWindow::Exit, .bounds = {230, 0, 36, 24},
       .caption = "Exit", .onClick = &TPlaneWindow::ExitClick},
      {.kind = K::Button, .name = "Restore", .field = &TPlaneWindow::Restore, .bounds = {268, 0, 36, 24},
       .caption = "Rest.", .visible = false, .onClick = &TPlaneWindow::RestoreClick},
      {.kind = K::CheckBox, .name = "Base", .field = &TPlaneWindow::Base, .bounds = {309, kBoxTop, 45, 17},
       .caption = "Base", .checked = true, .visible = false, .onClick = &TPlaneWindow::BaseClick},
      {.kind = K::CheckBox, .name = "Square", .field = &TPlaneWindow::Square, .bounds = {400, kBoxTop, 58, 17},
       .caption = "Square", .checked = false, .onClick = &TPlaneWindow::SquareClick},
      {.kind = K::CheckBox, .name = "RTU", .field = &TPlaneWindow::RTU, .bounds = {460, kBoxTop, 45, 17},
       .caption = "RTU", .checked = false, .onClick = &TPlaneWindow::RTUClick},
      {.kind = K::CheckBox, .name = "Zeros", .field = &TPlaneWindow::Zeros, .bounds = {510, kBoxTop, 52, 17},
       .caption = "Zeros", .checked = true, .onClick = &TPlaneWindow::ZerosClick},
      {.kind = K::CheckBox, .name = "Poles", .field = &TPlaneWindow::Poles, .bounds = {565, kBoxTop, 50, 17},
       .caption = "Poles", .checked = true, .onClick = &TPlaneWindow::PolesClick},
      {.kind = K::Image, .name = "Note", .field = &TPlaneWindow::Note, .bounds = {0, 0, 105, 105},
       .visible = false},
  };
  morvane::BuildControls(this, rows);
  Square->setHint("Square Up the X/Y Axes");
  Zeros->setHint("Display Zeros");
  Poles->setHint("Display Poles");
}

// Kept apart from the constructor: FormCreate calls pure virtual methods, which can be reached
// only once the derived object exists. AfterConstruction comes last because in the VCL it fires
// OnCreate, and a handler bound later would miss that event.
void TPlaneWindow::finishConstruction() {
  OnCreate = Bind(this, &TPlaneWindow::FormCreate);
  OnShow = Bind(this, &TPlaneWindow::FormShow);
  OnPaint = Bind(this, &TPlaneWindow::FormPaint);
  OnResize = Bind(this, &TPlaneWindow::FormResize);
  OnClose = Bind(this, &TPlaneWindow::FormClose);
  OnMouseDown = Bind(this, &TPlaneWindow::FormMouseDown);
  OnMouseMove = Bind(this, &TPlaneWindow::FormMouseMove);
  OnMouseUp = Bind(this, &TPlaneWindow::FormMouseUp);
  AfterConstruction();
}

std::vector<TControl*> TPlaneWindow::hintBoxes() { return {RTU, Base, Square, Zeros, Poles}; }

void TPlaneWindow::FormCreate(TObject*) {
  // While SaveClick builds a copy this flag is set, so the creation event does nothing; SaveClick
  // then calls this method itself with the flag lowered.
  if (suppressControlEvents) return;
  showRecordSwitches();
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
  takeBoxStates();
  for (TControl* b : std::initializer_list<TControl*>{print, copy, limits, Zoom, Drag, Exit, Restore})
    b->setBounds(b->Left(), b->Top(), buttonWidth, controlHeight - 1);
  // Freeze stands in the same band: as high as the others, as wide as its caption needs.
  Save->setBounds(Save->Left(), Save->Top(), morvane::ButtonWidthForCaption(Save, buttonWidth),
                  controlHeight - 1);
  // SaveClick sets frozen before it calls here, which makes the copy read-only and hides its RTU
  // box. A live window arrives with 0.
  readOnlyView = frozen;
  RTU->setVisible(!readOnlyView);
  dragging = dragArmed = zoomArmed = 0;
  // The next press on square axes takes its horizontal origin from the drawn range; see mapPress.
  firstSquarePress = 1;
  dragStartX = dragStartY = dragYMin = dragYMax = dragXMin = dragXMax = dragSquareOffset = 0.0;
  for (TControl* b : hintBoxes()) b->setShowHint(hintsEnabled != 0);
  // Cleared even for a frozen copy, which is why SaveClick sets the flag a second time after this
  // call.
  frozen = 0;
}

// Freeze: an independent read-only copy with the records as they are now.
void TPlaneWindow::SaveClick(TObject*) {
  // FormPaint returns at once while paintingBusy is set, so the half-built copy is not drawn
  // before its records and boxes are in place. Both flags get their earlier values back at the
  // end.
  const bool keptPainting = paintingBusy;
  const designflag keptEvents = suppressControlEvents;
  paintingBusy = true;
  suppressControlEvents = 1;
  TPlaneWindow* w = newCopy(FrozenCopyOwner());
  suppressControlEvents = keptEvents;
  // Needed before FormCreate, which derives readOnlyView from frozen.
  w->frozen = w->readOnlyView = 1;
  for (TControl* b : w->hintBoxes()) b->setShowHint(false);
  // Must be 0 here whatever the caller had, or the guard at the top of FormCreate would skip the
  // copy's setup.
  suppressControlEvents = 0;
  w->FormCreate(w);
  // FormCreate has just cleared frozen. It has to be on again before the records and boxes below
  // are handled, because click handlers such as ZerosClick write through the copy's shownRecord().
  w->frozen = w->readOnlyView = 1;
  copyRecordsInto(*w);
  w->Base->setVisible(Base->Visible());
  w->RTU->setVisible(false);
  w->Base->setChecked(Base->Checked());
  // The copy shows the view as it was frozen: its "Square" box must not give up the zoom.
  w->quietSquare_ = true;
  w->Square->setChecked(Square->Checked());
  w->quietSquare_ = false;
  copyOwnBoxesTo(*w);
  w->Zeros->setChecked(Zeros->Checked());
  w->Poles->setChecked(Poles->Checked());
  placeFrozenCopy(w);
  paintingBusy = keptPainting;
  suppressControlEvents = keptEvents;
}

void TPlaneWindow::showRestoreFor(const data& R) {
  const bool edited = R.polesEdited || R.zerosEdited;
  Restore->setVisible(edited);
  Base->setVisible(edited);
}

void TPlaneWindow::redrawNow() { Repaint(); }

void TPlaneWindow::FormShow(TObject*) {
  // The edit flags may have changed while the window was hidden, so the two buttons' visibility is
  // worked out at each show.
  showRestoreFor(shownRecord());
  if (print->CanFocus()) print->SetFocus();
  // A window that is shown again starts with neither mode armed; the cursor is reset with the
  // flags because it is the visible sign of the mode.
  dragArmed = zoomArmed = 0;
  setCursor(crDefault);
  if (isSPlane()) RefreshMainFormFromWindow();
}

void TPlaneWindow::FormPaint(TObject*) {
  if (paintingBusy) return;
  colourRecords();
  PlotGraph(shownRecord(), shownBase(), this, false, false);
}

void TPlaneWindow::FormResize(TObject*) {
  if (Poles == nullptr) return;  // a resize while the form is being built
  const int g = buttonGap;
  // Side by side from the left, each as wide as it is (Freeze as its caption needs).
  int left = g;
  // With a gap of 2 and six buttons 36 wide, the left edges come out as 2, 40, 78, 116, 154 and
  // 192. A wider Freeze button pushes Exit and Rest. to the right.
  for (TControl* b : std::initializer_list<TControl*>{print, copy, limits, Zoom, Drag, Save}) {
    b->setLeft(left);
    left += b->Width() + g;
  }
  // In a frozen copy Freeze is hidden, and Exit takes over its place instead of leaving a hole.
  Exit->setLeft(Save->Visible() ? Save->Left() + Save->Width() + g : Save->Left());
  Restore->setLeft(Exit->Left() + Exit->Width() + g);
  layoutBoxes();
  redrawNow();
}

void TPlaneWindow::FormClose(TObject*, TCloseAction& Action) {
  // Hiding keeps the window object and its state for the next show. A read-only window stops after
  // this and leaves the main form and the RTU box alone.
  Action = caHide;
  if (readOnlyView) return;
  Hide();
  // Cleared before the main form is refreshed, so that the refresh already sees the box off.
  RTU->setChecked(false);
  RefreshMainFormFromWindow();
}

void TPlaneWindow::printClick(TObject*) { PrintGraph("Filter Graph", this, shownRecord(), shownBase()); }

// PlotTimeGraph also draws records with roots, as PrintGraph does for hasRoots. The last two
// arguments choose the output: printing passes true, false and copying passes false, true.
void TPlaneWindow::copyClick(TObject*) { PlotTimeGraph(shownRecord(), shownBase(), this, false, true); }

void TPlaneWindow::limitsClick(TObject*) {
  ShowGraphLimits(shownRecord());
  dragArmed = zoomArmed = 0;
  setCursor(crDefault);
  // The limits may have been replaced, so the next square-axes press must start from the drawn
  // origin again.
  firstSquarePress = 1;
  redrawNow();
}

void TPlaneWindow::ZoomClick(TObject*) {
  // A second click disarms the mode. Arming one mode drops the other, because FormMouseDown tests
  // zoomArmed first and would otherwise hide an armed drag.
  zoomArmed = !zoomArmed;
  dragArmed = 0;
  setCursor(zoomArmed ? kZoomCursor : crDefault);
}

void TPlaneWindow::DragClick(TObject*) {
  dragArmed = !dragArmed;
  zoomArmed = 0;
  setCursor(dragArmed ? kDragCursor : crDefault);
}

void TPlaneWindow::ExitClick(TObject*) { Close(); }

void TPlaneWindow::ZerosClick(TObject*) {
  shownRecord().showZeros = Zeros->Checked() ? 1 : 0;
  redrawNow();
}

void TPlaneWindow::PolesClick(TObject*) {
  shownRecord().showPoles = Poles->Checked() ? 1 : 0;
  redrawNow();
}

// Checking or clearing the box changes nothing of the design, so a live record that still
// holds the design's own roots stays current through the box's design change: a drag right
// after checking the box moves roots. An edited record loses its marks here and no longer
// describes the design; it stays stale until the pole-zero command refills it.
void TPlaneWindow::RTUClick(TObject*) {
  // The list has to be taken before DesignChanged, while the valid flags still tell which records
  // match the design. In a read-only view it stays empty and no flag is put back.
  std::vector<data*> current;
  if (!readOnlyView)
    for (data* r : liveRecords())
      if (r->valid && !r->polesEdited && !r->zerosEdited) current.push_back(r);
  DesignChanged();
  DesignChanged();
  for (data* r : current) r->valid = 1;
}

// "Rest.": the roots as they were before the edit, in the live record; the design follows as
// it follows an edit.
void TPlaneWindow::RestoreClick(TObject*) {
  data& R = shownRecord();
  // Runs before the flags are cleared, while the base still counts as captured.
  RestorePoleZeroRoots(R, shownBase());
  R.polesEdited = R.zerosEdited = R.setsChanged = R.rootsMoved = 0;
  R.baseCaptured = 0;
  Restore->setVisible(false);
  Base->setVisible(false);
  if (!readOnlyView) {
    // The restored record must not end up stale through the design change it triggers itself, so
    // its valid flag is carried across the two calls. The s-plane also holds skipFrequencyReapply
    // at 1 for just that stretch.
    const unsigned char valid = R.valid;
    const designflag skip = skipFrequencyReapply;
    if (isSPlane()) skipFrequencyReapply = 1;
    DesignChanged();
    DesignChanged();
    skipFrequencyReapply = skip;
    shownRecord().valid = valid;
  }
  redrawNow();
  if (!readOnlyView && RTU->Checked()) RefreshOpenWindowsFromSPlaneWindow();
}

// ---- zoom and drag of the view ----

void TPlaneWindow::mapPress(data& R, int x, int y) {
  // Maps a pixel linearly to values. With the plot starting at x = 50, 400 wide and drawn from -10
  // to 10, pixel 150 is a quarter across and gives -5. The vertical value counts down from the
  // maximum because pixels grow downwards.
  double o = R.drawnMin[graphHorizontalAxis];
  if (R.squareAxes) {
    // On square axes the first press measures from the drawn minimum and later ones from the user
    // minimum. The flag is used up only in square mode.
    if (!firstSquarePress) o = R.userMin[graphHorizontalAxis];
    firstSquarePress = 0;
  }
  // An empty plot area counts as one pixel, which avoids a division by zero.
  const double w = R.plotSize.x != 0 ? R.plotSize.x : 1, h = R.plotSize.y != 0 ? R.plotSize.y : 1;
  R.mousePoint.xValue = o + (x - R.plotOrigin.x) * (R.drawnMax[5] - R.drawnMin[5]) / w;
  R.mousePoint.yValue = R.drawnMax[0] - (y - R.plotOrigin.y) * (R.drawnMax[0] - R.drawnMin[0]) / h;
}

namespace {
void storeHeld(const data& R, int kind) {
  // The kind is range-checked before it indexes either array. Nothing is stored unless holding is
  // switched on for that kind, in which case the held limits follow the zoom or drag.
  if (kind < 0 || kind >= 6 || !holdLimits[kind]) return;
  heldlimits& held = heldGraphLimits[kind];
  for (int a = 0; a < graphAxes; ++a) {
    held.minimum[a] = R.userMin[a];
    held.maximum[a] = R.userMax[a];
  }
  held.divisions[0] = R.userDivs[0];
  held.divisions[1] = R.userDivs[1];
}
}  // namespace

void TPlaneWindow::zoomPress(TMouseButton button, int x, int y) {
  data& R = shownRecord();
  mapPress(R, x, y);
  const double x0 = R.mousePoint.xValue, y0 = R.mousePoint.yValue;
  dragging = 0;
  // The right button widens the view by 1.5; other buttons narrow it to two thirds. Pressing at 3
  // in a range of 0 to 9 gives 1 to 7, or -1.5 to 12 with the right button; 3 stays a third of the
  // way along in both.
  const double f = button == mbRight ? 1.5 : 2.0 / 3.0;
  const double yMin = y0 + f * (R.drawnMin[0] - y0), yMax = y0 + f * (R.drawnMax[0] - y0);
  const double xMin = x0 + f * (R.drawnMin[5] - x0), xMax = x0 + f * (R.drawnMax[5] - x0);
  // Tested before the first write to the user limits, so a refused zoom leaves the old view whole.
  if (!drawableRange(yMin, yMax) || !drawableRange(xMin, xMax)) return;
  R.userMin[0] = R.userMin[1] = yMin;
  R.userMax[0] = R.userMax[1] = yMax;
  R.userMin[5] = xMin;
  R.userMax[5] = xMax;
  fixViewAxes(R);
  storeHeld(R, heldKind());
  if (isSPlane()) PoleZeroSetsDiffer(shownRecord(), shownBase());
  if (!shownRecord().squareAxes) {
    redrawNow();
    return;
  }

  // Square axes move the horizontal range: shift it until the clicked value is back under
  // the pointer. Each pass needs only the drawn ranges, which the axis scaling gives in the
  // plot area of the last drawing as a drawing would; the window is painted once at the end.
  ScalePoleZeroAxes(shownRecord());
  const double t = squareTolerance();
  auto valueUnderPointer = [&] {
    const data& S = shownRecord();
    const double w = S.plotSize.x != 0 ? S.plotSize.x : 1;
    return S.drawnMin[5] + (x - S.plotOrigin.x) * (S.drawnMax[5] - S.drawnMin[5]) / w;
  };
  double x1 = valueUnderPointer();
  // If a shift carries over fully, four ninths of the miss remain: 0.9, then 0.4, then about 0.18.
  // The condition tests the value read before the latest shift, so one more shift follows once the
  // miss is within tolerance. The cap of 29 passes ends a correction that does not settle.
  for (int pass = 0; pass < 29 && std::fabs(x1 - x0) > t; ++pass) {
    x1 = valueUnderPointer();
    data& S = shownRecord();
    S.userMin[5] += (5.0 / 9.0) * (x0 - x1);
    S.userMax[5] += (5.0 / 9.0) * (x0 - x1);
    ScalePoleZeroAxes(shownRecord());
  }
  redrawNow();
}

void TPlaneWindow::dragPress(int x, int y) {
  data& R = shownRecord();
  mapPress(R, x, y);
  dragging = 1;
  // Start value and ranges are kept from the press; dragMove works from them alone, so rounding
  // does not build up from move to move.
  dragStartX = R.mousePoint.xValue;
  dragStartY = R.mousePoint.yValue;
  dragYMin = R.drawnMin[0];
  dragYMax = R.drawnMax[0];
  dragXMin = R.drawnMin[5];
  dragXMax = R.drawnMax[5];
  const double w = R.plotSize.x != 0 ? R.plotSize.x : 1;
  // Makes the square-axes formula in dragMove agree at the press point. With spans of 20 across
  // and 10 up, a press a quarter along gives 0.25 * (20 - 10) = 2.5; dragMove adds 0.25 * 10 and
  // reaches 5, the same as 0.25 * 20.
  dragSquareOffset = (x - R.plotOrigin.x) * ((dragXMax - dragXMin) - (dragYMax - dragYMin)) / w;
}

void TPlaneWindow::dragMove(int x, int y) {
  data& R = shownRecord();
  const double w = R.plotSize.x != 0 ? R.plotSize.x : 1, h = R.plotSize.y != 0 ? R.plotSize.y : 1;
  const double xv = R.squareAxes ? dragXMin + dragSquareOffset + (x - R.plotOrigin.x) * (dragYMax - dragYMin) / w
                                 : dragXMin + (x - R.plotOrigin.x) * (dragXMax - dragXMin) / w;
  const double yv = dragYMax - (y - R.plotOrigin.y) * (dragYMax - dragYMin) / h;
  R.mousePoint.xValue = xv;
  R.mousePoint.yValue = yv;
  // Shifts the range so that the grabbed value follows the pointer while the span stays the same.
  // Grabbing 4 in 0 to 10 and moving to where 6 was gives -2 to 8, and 4 now lies under the
  // pointer.
  const double yMin = dragYMin - yv + dragStartY, yMax = dragYMax - yv + dragStartY;
  const double xMin = dragXMin - xv + dragStartX, xMax = dragXMax - xv + dragStartX;
  if (!drawableRange(yMin, yMax) || !drawableRange(xMin, xMax)) return;
  R.userMin[0] = R.userMin[1] = yMin;
  R.userMax[0] = R.userMax[1] = yMax;
  R.userMin[5] = xMin;
  R.userMax[5] = xMax;
  fixViewAxes(R);
  storeHeld(R, heldKind());
  redrawNow();
}

// ---- the gesture ----

void TPlaneWindow::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // Armed modes take the press before the button flags are recorded, so zooming or dragging
  // selects no root and opens no read-out.
  if (zoomArmed) {
    zoomPress(Button, X, Y);
    return;
  }
  if (dragArmed) {
    dragPress(X, Y);
    return;
  }
  data& R = shownRecord();
  const bool leftWasDown = R.leftDown;
  R.leftDown = R.leftDown || Button == mbLeft;
  R.rightDown = R.rightDown || Button == mbRight;
  R.mousePoint.x = X;
  R.mousePoint.y = Y;
  // A right press during a held left button keeps the selection that the left press made.
  if (leftWasDown && Button == mbRight) return;
  ShowGraphReadout(Note, Note, shownRecord());
  if (readOnlyView) return;
  data& S = shownRecord();
  for (int s = 0; s < 2; ++s) {
    S.selectedRoot[s] = S.selectedPartner[s] = S.selectedTag[s] = S.selectedPartnerTag[s] = 0;
    const int n = std::clamp(S.rootCount[s], 0, graphMaxRootIndex);
    // Roots are numbered from 1. If several lie within reach the highest number wins, and the two
    // sets are searched separately, so one press can select a root in both.
    for (int j = 1; j <= n; ++j) {
      if (std::abs(S.rootPixel[s][j].x - X) > kReach || std::abs(S.rootPixel[s][j].y - Y) > kReach) continue;
      S.selectedRoot[s] = j;
      S.rootGrabbed = 1;
      S.selectedPartner[s] = S.rootPartner[s][j];
      S.selectedTag[s] = S.rootTag[s][j];
      // The partner number is clamped before it serves as an index; 0 reads the tag in slot 0.
      const int partner = std::clamp(S.selectedPartner[s], 0, graphMaxRootIndex);
      S.selectedPartnerTag[s] = S.rootTag[s][partner];
    }
  }
}

void TPlaneWindow::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  if (dragArmed && dragging) {
    dragMove(X, Y);
    return;
  }
  if (hintsEnabled && !zoomArmed && !dragArmed && !readOnlyView) hoverHint(X, Y);
  data& R = shownRecord();
  // Beyond this point the left button is held alone.
  if (R.rightDown || !R.leftDown) return;
  // The first move after a grab only turns the grab into a pending edit; roots move or change from
  // the next move on.
  if (R.rootGrabbed) {
    R.rootGrabbed = 0;
    R.editPending = 1;
    return;
  }
  if (!readOnlyView) {
    const bool selected = R.selectedRoot[0] != 0 || R.selectedRoot[1] != 0;
    if (isSPlane() && selected && !zoomArmed && !dragArmed)
      moveStep(X, Y);
    else if (R.editPending)
      editStep();
  }
  // Fetched again because the edit or move step may have changed which record is shown.
  data& S = shownRecord();
  S.mousePoint.x = X;
  S.mousePoint.y = Y;
  ShowGraphReadout(Note, Note, S);
}

void TPlaneWindow::FormMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
  dragging = 0;
  data& R = shownRecord();
  // Here releasing the left button hides the read-out even while the right one is down; elsewhere
  // it stays until both are up.
  if (isSPlane() && !prototypeShown() && Button == mbLeft) {
    Note->setVisible(false);
    R.leftDown = 0;
  }
  if (Button == mbRight) R.rightDown = 0;
  if (Button == mbLeft) R.leftDown = 0;
  if (!R.leftDown && !R.rightDown) {
    Note->setVisible(false);
    // The selection outlives the first release, so a two-button gesture works on the same root
    // throughout.
    clearSelection(R);
    R.editPending = 0;
    R.rootGrabbed = 0;
  }
}

void TPlaneWindow::hoverHint(int x, int y) {
  TCanvas* c = Canvas();
  const int keptSize = c->Font()->Size();
  const TColor keptColour = c->Font()->Color();
  const data& R = shownRecord();
  const int hintY = ClientHeight() - 35;
  for (int s = 0; s < 2; ++s) {
    const int n = std::clamp(R.rootCount[s], 0, graphMaxRootIndex);
    for (int j = 1; j <= n; ++j) {
      // The same reach as in FormMouseDown, so the hint appears exactly where a press would select
      // a root.
      if (std::abs(R.rootPixel[s][j].x - x) > kReach || std::abs(R.rootPixel[s][j].y - y) > kReach) continue;
      c->Font()->setColor(TColor(s == 0 ? colourScheme.cur1grcolor : colourScheme.cur2grcolor));
      c->Font()->setName("MS Sans Sarif");
      c->Brush()->setColor(TColor(colourScheme.backgrcolor));
      c->Brush()->setStyle(bsSolid);
      c->Font()->setSize(graphics != nullptr ? graphics->fontScaleCode : 7);
      c->TextOut(10, hintY, kPoleZeroHint);
      hintDrawn() = 1;
    }
  }
  // Blanks are written just on the move that leaves a root: hintDrawn is then 0 and hintWasDrawn
  // still 1. Further moves away from roots draw nothing.
  if (!hintDrawn() && hintWasDrawn()) c->TextOut(10, hintY, std::string(132, ' '));
  hintWasDrawn() = hintDrawn();
  hintDrawn() = 0;
  c->Font()->setSize(keptSize);
  c->Font()->setColor(keptColour);
}

void TPlaneWindow::placeFrozenCopy(TPlaneWindow* w) {
  w->setCaption(Caption() + " --FROZEN");
  w->Save->setVisible(false);
  // Steps through the cascade and wraps: with a count of 5, index 4 is followed by 0. A count
  // below 1 is raised to 1 so that the modulo has a valid divisor.
  cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
  w->setBounds(cascadeOriginX + cascadeIndex * cascadeStep, cascadeOriginY + cascadeIndex * cascadeStep, Width(),
               Height());
  w->setWindowState(WindowState());
  w->Show();
}
