/*
 * Runs the frequency response window and the behaviour it shares with its twin: button band, text
 * panel, mouse read-out, markers and frozen copies. The shared constructor builds the common
 * controls; the derived one adds its curve boxes and then has the events bound. A curve box click
 * writes its switch into the record `graph` and into the view-state record, and the repaint that
 * follows draws from `graph` through the virtual plot. Marker clicks are also kept as fractions of
 * the plot area, so that a resize can work out their pixels again.
 */
#include "graphs/freqgraf.h"

#include <algorithm>
#include <cmath>

#include "app/designobjects.h"
#include "app/startup.h"
#include "app/textpanels.h"
#include "graphs/limits.h"
#include "graphs/plotter.h"
#include "graphs/readout.h"
#include "gui/formbuilder.h"
#include "response/listing.h"

namespace {

// A right click this close to a marker line (horizontally) removes the marker.
constexpr int kMarkerHitDistance = 4;
constexpr int kBoxTop = 4;

bool mainFormMaximised() {
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main != nullptr && main->WindowState() == wsMaximized;
}

// The fraction of a length, 0 for an empty one.
double fractionOf(int offset, int length) { return length != 0 ? double(offset) / length : 0.0; }

// A pixel at a fraction of the plot, kept within the pixel range a window can have.
int pixelAt(int length, double fraction, int origin) {
  // Truncates towards zero: fraction 0.25 of a length of 500 with origin 60 gives 185. NaN and
  // infinity fall back to the origin, and the clamp comes before the conversion because an
  // out-of-range double has no defined int value.
  const double p = std::trunc(length * fraction + origin);
  if (!std::isfinite(p)) return origin;
  return int(std::clamp(p, -65000.0, 65000.0));
}

}  // namespace

// Builds only the shared controls. A virtual call made here would not reach the derived overrides,
// so binding the events is left to finishConstruction, which the derived constructor calls last.
TGraphWindow::TGraphWindow(TComponent* Owner) : TForm(Owner) {
  setBounds(0, 0, 870, 640);
  Font()->setName("MS Sans Serif");
  Font()->setSize(8);

  using K = TControlKind;
  const TFontState courier{.name = "Courier", .pixelHeight = 12, .color = clWindowText};
  const morvane::ControlRow rows[] = {
      {.kind = K::BitBtn, .name = "print", .field = &TGraphWindow::print, .bounds = {2, 0, 36, 24},
       .caption = "Print", .onClick = &TGraphWindow::printClick},
      {.kind = K::BitBtn, .name = "copy", .field = &TGraphWindow::copy, .bounds = {40, 0, 36, 24},
       .caption = "Copy", .onClick = &TGraphWindow::copyClick},
      {.kind = K::BitBtn, .name = "limits", .field = &TGraphWindow::limits,
       .bounds = {78, 0, 36, 24}, .caption = "Limits", .onClick = &TGraphWindow::limitsClick},
      {.kind = K::Button, .name = "Text", .field = &TGraphWindow::Text, .bounds = {116, 0, 36, 24},
       .caption = "Text", .onClick = &TGraphWindow::TextClick},
      {.kind = K::Button, .name = "Save", .field = &TGraphWindow::Save, .bounds = {154, 0, 36, 24},
       .caption = "Freeze", .onClick = &TGraphWindow::SaveClick},
      {.kind = K::BitBtn, .name = "Exit", .field = &TGraphWindow::Exit, .bounds = {192, 0, 36, 24},
       .caption = "Exit", .onClick = &TGraphWindow::ExitClick},
      {.kind = K::CheckBox, .name = "Base", .field = &TGraphWindow::Base,
       .bounds = {236, kBoxTop, 45, 17}, .caption = "Base", .checked = true,
       .onClick = &TGraphWindow::BaseClick},
      {.kind = K::GroupBox, .name = "DataBox", .field = &TGraphWindow::DataBox,
       .bounds = {0, 32, 460, 400}, .visible = false, .color = clAqua},
      {.kind = K::Memo, .name = "DataText", .field = &TGraphWindow::DataText, .parent = "DataBox",
       .bounds = {8, 16, 444, 330}, .font = courier},
      {.kind = K::Button, .name = "PrintDat", .field = &TGraphWindow::PrintDat,
       .parent = "DataBox", .bounds = {8, 352, 60, 22}, .caption = "Print",
       .onClick = &TGraphWindow::PrintDatClick},
      {.kind = K::Button, .name = "CopyDat", .field = &TGraphWindow::CopyDat, .parent = "DataBox",
       .bounds = {76, 352, 60, 22}, .caption = "Copy", .onClick = &TGraphWindow::CopyDatClick},
      {.kind = K::Button, .name = "SaveDat", .field = &TGraphWindow::SaveDat, .parent = "DataBox",
       .bounds = {144, 352, 60, 22}, .caption = "Save", .onClick = &TGraphWindow::SaveDatClick},
      {.kind = K::Button, .name = "Close1", .field = &TGraphWindow::Close1, .parent = "DataBox",
       .bounds = {212, 352, 60, 22}, .caption = "Close", .onClick = &TGraphWindow::Close1Click},
      {.kind = K::Image, .name = "Note", .field = &TGraphWindow::Note, .bounds = {0, 0, 100, 60},
       .visible = false},
      {.kind = K::Image, .name = "Line", .field = &TGraphWindow::Line, .bounds = {0, 0, 1, 100},
       .visible = false},
      {.kind = K::Image, .name = "Monte", .field = &TGraphWindow::Monte,
       .bounds = {0, 0, 870, 640}, .visible = false},
  };
  morvane::BuildControls(this, rows);
  Line->setTransparent(true);
  DataText->setReadOnly(true);
  DataText->setScrollBars(ssVertical);
  DataText->setWordWrap(false);
}

// Must run after the derived class has built its boxes: FormCreate, bound here, reaches them
// through setSwitchesFromDefaults. AfterConstruction comes last, when the handlers are in place.
void TGraphWindow::finishConstruction() {
  OnCreate = Bind(this, &TGraphWindow::FormCreate);
  OnShow = Bind(this, &TGraphWindow::FormShow);
  OnPaint = Bind(this, &TGraphWindow::FormPaint);
  OnResize = Bind(this, &TGraphWindow::FormResize);
  OnMouseDown = Bind(this, &TGraphWindow::FormMouseDown);
  OnMouseMove = Bind(this, &TGraphWindow::FormMouseMove);
  OnMouseUp = Bind(this, &TGraphWindow::FormMouseUp);
  AfterConstruction();
}

void TGraphWindow::FormCreate(TObject*) {
  // The pointer is taken at creation and toggles write through it later. With no record designated
  // the window's own one serves, so the click handlers can use `defaults` unchecked.
  defaults = nextGraphDefaults != nullptr ? nextGraphDefaults : &ownDefaults_;
  graph.showBase = defaults->base;
  Base->setChecked(defaults->base != 0);
  setSwitchesFromDefaults();
  graph.valid = 0;
  baseGraph.valid = 0;
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
  graph.overlayImage = Monte;
}

void TGraphWindow::FormShow(TObject*) {
  if (print->CanFocus()) print->SetFocus();
}

void TGraphWindow::FormPaint(TObject*) {
  // SaveClick raises paintingBusy while it builds a frozen copy. A paint in that time is dropped,
  // not queued, which is why SaveClick ends with a repaint.
  if (paintingBusy) return;
  Base->setVisible(graph.baseAvailable != 0);
  plot(false, false);
}

void TGraphWindow::FormResize(TObject*) {
  if (Exit == nullptr) return;  // a resize while the form is being built
  // With a client height of 447 and the box at 32, the box becomes 400 high. For a memo top of 16
  // and buttons 22 high, the memo gets 400 - 16 - 33 = 351 and the buttons go to 16 + 351 + 5 =
  // 372.
  DataBox->setHeight(ClientHeight() - DataBox->Top() - 15);
  DataText->setHeight(DataBox->Height() - DataText->Top() - (3 * PrintDat->Height()) / 2);
  const int datTop = DataText->Top() + DataText->Height() + PrintDat->Height() / 4;
  for (TButton* b : {PrintDat, CopyDat, SaveDat, Close1}) b->setTop(datTop);

  // Side by side from the left, each as wide as the band's buttons, Freeze as its caption
  // needs; Exit takes Freeze's place in a frozen copy.
  int bandRight = buttonGap;
  for (TControl* b : std::initializer_list<TControl*>{print, copy, limits, Text, Save}) {
    const int width = b == Save ? morvane::ButtonWidthForCaption(Save, buttonWidth) : buttonWidth;
    b->setBounds(bandRight, 0, width, controlHeight - 1);
    bandRight += width + buttonGap;
  }
  Exit->setBounds(Save->Visible() ? bandRight : Save->Left(), 0, buttonWidth, controlHeight - 1);
  // Base has to be placed before firstBoxLeft is asked, since that measures from Base's right
  // edge.
  Base->setLeft(Exit->Left() + Exit->Width() + 8);
  int left = firstBoxLeft();
  for (TCheckBox* box : curveBoxes()) {
    box->setLeft(left);
    left += box->Width();
  }

  // The stored marker pixels belong to the old size, so the plot area is worked out ahead of the
  // next drawing and each point rebuilt from its click fractions. With a client width of 870 and
  // an origin of 60 the plot is 750 wide, and a marker at fraction 0.5 goes to x = 435.
  if (graph.markerCount > 0) {
    const int count = std::min(graph.markerCount, graphMaxMarkers);
    graph.plotSize.x = ClientWidth() - 2 * graph.plotOrigin.x;
    baseGraph.plotSize.x = graph.plotSize.x;
    graph.plotSize.y = ClientHeight() - graph.plotOrigin.y - 60;
    for (int k = 1; k <= count; ++k) {
      graph.markerPoint[k].x = pixelAt(graph.plotSize.x, graph.clickXFrac[k], graph.plotOrigin.x);
      graph.markerPoint[k].y = pixelAt(graph.plotSize.y, graph.clickYFrac[k], graph.plotOrigin.y);
    }
  }
  if (Visible()) Repaint();
}

void TGraphWindow::afterToggle() {
  if (Visible()) Repaint();
  if (DataBox->Visible()) {
    // Without the flag TextClick would take this call as a second click and hide the panel.
    dataTextRefresh = 1;
    TextClick(this);
  }
}

void TGraphWindow::BaseClick(TObject*) {
  if (syncingBoxes_) return;
  graph.showBase = Base->Checked() ? 1 : 0;
  defaults->base = graph.showBase;
  if (Visible()) Repaint();
}

void TGraphWindow::limitsClick(TObject*) {
  ShowGraphLimits(graph);
  Repaint();
}

void TGraphWindow::printClick(TObject*) { PrintGraph("Filter Graph", this, graph, baseGraph); }

void TGraphWindow::copyClick(TObject*) { plot(false, true); }

void TGraphWindow::ExitClick(TObject*) { Close(); }

void TGraphWindow::TextClick(TObject*) {
  // A click on an open panel closes it, unless dataTextRefresh asks for new lines. The flag is
  // cleared on both paths, so one request gives one refill.
  if (DataBox->Visible() && !dataTextRefresh) {
    DataBox->setVisible(false);
    dataTextRefresh = 0;
    return;
  }
  dataTextRefresh = 0;
  int a = -1, b = -1, c = -1;
  textColumns(a, b, c);
  TStrings* lines = DataText->Lines();
  lines->BeginUpdate();
  lines->Clear();
  for (const std::string& line : ListResponseText(graph, a, b, c)) lines->Add(line);
  lines->EndUpdate();
  DataBox->setVisible(true);
}

void TGraphWindow::PrintDatClick(TObject*) { PrintMemo(DataText, textPanelTitle()); }

void TGraphWindow::CopyDatClick(TObject*) {
  if (DataText->SelLength() == 0) DataText->SelectAll();
  DataText->CopyToClipboard();
}

void TGraphWindow::SaveDatClick(TObject*) {
  // The main window's data dialog, which remembers the folder of the last table saved; a
  // window without a main window (a test) keeps one of its own set up the same way.
  TSaveDialog* dialog = nullptr;
  // The cast gives null when the main form has no component of that name or one of another type;
  // the window's own dialog, made on first use and owned by the window, then steps in.
  if (TForm* main = Application->MainForm())
    dialog = dynamic_cast<TSaveDialog*>(main->FindComponent("SaveData"));
  if (dialog == nullptr) {
    if (ownSaveDialog_ == nullptr) {
      ownSaveDialog_ = new TSaveDialog(this);
      SetUpTextPanelDialog(ownSaveDialog_, TextPanelKind::Data);
    }
    dialog = ownSaveDialog_;
  }
  SaveMemoToFile(DataText, dialog);
}

void TGraphWindow::Close1Click(TObject*) { DataBox->setVisible(false); }

// The left button starts a read-out that FormMouseMove continues and FormMouseUp ends. The right
// button removes the marker at the pointer or, if there is none, adds one. Other buttons only
// update mousePoint.
void TGraphWindow::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  graph.mousePoint.x = X;
  graph.mousePoint.y = Y;
  if (Button == mbLeft) {
    graph.leftDown = 1;
    graph.rightDown = 0;
    graph.readoutOnly = 1;
    ShowGraphReadout(Note, Line, graph);
    graph.readoutOnly = 0;
    return;
  }
  if (Button != mbRight) return;
  graph.leftDown = 0;
  graph.rightDown = 1;
  const int count = std::min(graph.markerCount, graphMaxMarkers);
  for (int k = 1; k <= count; ++k) {
    // For a marker at fraction 0.25 of a plot 500 wide with origin 60 the line is at 185, and
    // clicks from x = 181 to 189 hit it. The first hit in list order ends the search, so one click
    // removes at most one marker.
    const int lineX = pixelAt(graph.plotSize.x, graph.markerXFrac[k], graph.plotOrigin.x);
    if (std::abs(X - lineX) <= kMarkerHitDistance) {
      removeMarker(k);
      graph.rightDown = 0;
      Repaint();
      return;
    }
  }
  addMarker(X, Y);
}

// Entries run from 1 to markerCount, so entries k + 1 to count move down by one. With three
// markers, removing the second copies the third into place 2 and leaves a count of 2. Arrays left
// out of the shift would give a marker the data of its neighbour.
void TGraphWindow::removeMarker(int k) {
  const int count = std::min(graph.markerCount, graphMaxMarkers);
  for (int j = k; j < count; ++j) {
    graph.markerXFrac[j] = graph.markerXFrac[j + 1];
    graph.markerYFrac[j] = graph.markerYFrac[j + 1];
    graph.clickXFrac[j] = graph.clickXFrac[j + 1];
    graph.clickYFrac[j] = graph.clickYFrac[j + 1];
    graph.markerLabelDx[j] = graph.markerLabelDx[j + 1];
    graph.markerPoint[j] = graph.markerPoint[j + 1];
    for (auto& lines : graph.markerText)
      std::copy(std::begin(lines[j + 1]), std::end(lines[j + 1]), std::begin(lines[j]));
  }
  graph.markerCount = count - 1;
}

// A 21st marker starts the list again with itself: at most 20 are kept.
void TGraphWindow::addMarker(int x, int y) {
  // A negative count is treated as none. After the wrap the older entries stay in the arrays but
  // lie outside the count.
  graph.markerCount = graph.markerCount >= graphMaxMarkers ? 1 : std::max(graph.markerCount, 0) + 1;
  const int k = graph.markerCount;
  graph.markerPoint[k].x = x;
  graph.markerPoint[k].y = y;
  // FormResize rebuilds the point from these fractions; a plot area of zero width or height gives
  // 0 instead of a division by zero.
  graph.clickXFrac[k] = fractionOf(x - graph.plotOrigin.x, graph.plotSize.x);
  graph.clickYFrac[k] = fractionOf(y - graph.plotOrigin.y, graph.plotSize.y);
  ShowGraphReadout(Note, Line, graph);
  Repaint();
  graph.rightDown = 0;
}

void TGraphWindow::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!graph.leftDown) return;
  graph.mousePoint.x = X;
  graph.mousePoint.y = Y;
  ShowGraphReadout(Note, Line, graph);
}

void TGraphWindow::FormMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  Note->setVisible(false);
  graph.leftDown = 0;
  Line->setVisible(false);
}

TComponent* FrozenCopyOwner() {
  if (Application->MainForm() != nullptr) return Application->MainForm();
  return Application;
}

// Freeze: an independent copy of the window that later design changes do not update.
void TGraphWindow::SaveClick(TObject*) {
  paintingBusy = true;
  TComponent* owner = FrozenCopyOwner();
  TGraphWindow* frozen = createSibling(owner);
  // Copying the records also replaces the overlay image that the copy's own FormCreate had set, so
  // the image pointers can be put right only after this.
  frozen->graph = graph;
  frozen->baseGraph = baseGraph;
  // The copy draws its overlays into its own image, not into this window's.
  frozen->graph.overlayImage = frozen->Monte;
  frozen->baseGraph.overlayImage = frozen->Monte;
  frozen->defaults = defaults;
  frozen->syncBoxesWithSwitches();
  frozen->setCaption(Caption() + " --FROZEN");
  // Hidden before FormResize runs, because that places Exit by whether this button is visible.
  frozen->Save->setVisible(false);
  // Each copy is offset by one more step until the index wraps: with a cascadeCount of 8, index 7
  // is followed by 0. std::max keeps the remainder defined for a count of 0.
  cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
  frozen->setBounds(cascadeOriginX + cascadeIndex * cascadeStep,
                    cascadeOriginY + cascadeIndex * cascadeStep, Width(), Height());
  frozen->setWindowState(WindowState());
  frozen->FormResize(frozen);
  frozen->Show();
  paintingBusy = false;
  // Has to follow the release of paintingBusy, or FormPaint would return without drawing.
  frozen->Repaint();
}

// ---- TFreqGraf ----

TFreqGraf::TFreqGraf(TComponent* Owner) : TGraphWindow(Owner) {
  setDesignName("FreqGraf");
  using K = TControlKind;
  const morvane::ControlRow rows[] = {
      {.kind = K::CheckBox, .name = "mag", .field = &TFreqGraf::mag,
       .bounds = {300, kBoxTop, 45, 17}, .caption = "Mag", .checked = true,
       .onClick = &TFreqGraf::magClick},
      {.kind = K::CheckBox, .name = "phase", .field = &TFreqGraf::phase,
       .bounds = {345, kBoxTop, 55, 17}, .caption = "Phase", .checked = true,
       .onClick = &TFreqGraf::phaseClick},
      {.kind = K::CheckBox, .name = "delay", .field = &TFreqGraf::delay,
       .bounds = {400, kBoxTop, 75, 17}, .caption = "Grp Delay", .checked = true,
       .onClick = &TFreqGraf::delayClick},
      {.kind = K::CheckBox, .name = "dB", .field = &TFreqGraf::dB,
       .bounds = {475, kBoxTop, 38, 17}, .caption = "dB", .checked = true,
       .onClick = &TFreqGraf::dBClick},
      {.kind = K::CheckBox, .name = "Deg", .field = &TFreqGraf::Deg,
       .bounds = {513, kBoxTop, 42, 17}, .caption = "Deg", .checked = true,
       .onClick = &TFreqGraf::DegClick},
  };
  morvane::BuildControls(this, rows);
  finishConstruction();
}

namespace {
// A curve toggle: the box state into the record switch and the view-state byte.
void storeToggle(const TCheckBox* box, unsigned char& recordSwitch, unsigned char& viewByte) {
  recordSwitch = box->Checked() ? 1 : 0;
  viewByte = recordSwitch;
}
void setBox(TCheckBox* box, unsigned char& recordSwitch, unsigned char viewByte) {
  // The reverse of storeToggle: here the view-state byte is the source, and any nonzero value
  // counts as on.
  recordSwitch = viewByte ? 1 : 0;
  box->setChecked(viewByte != 0);
}
}  // namespace

// The pattern of all five handlers: do nothing while the boxes are being synchronised, store the
// new state, then repaint. The store comes first because the repaint draws from the record.
void TFreqGraf::magClick(TObject*) {
  if (syncingBoxes_) return;
  storeToggle(mag, graph.showMag, defaults->magnitude);
  afterToggle();
}

void TFreqGraf::phaseClick(TObject*) {
  if (syncingBoxes_) return;
  storeToggle(phase, graph.showPhase, defaults->phase);
  afterToggle();
}

void TFreqGraf::delayClick(TObject*) {
  if (syncingBoxes_) return;
  storeToggle(delay, graph.showDelay, defaults->groupDelay);
  afterToggle();
}

void TFreqGraf::dBClick(TObject*) {
  if (syncingBoxes_) return;
  storeToggle(dB, graph.magInDb, defaults->decibels);
  afterToggle();
}

void TFreqGraf::DegClick(TObject*) {
  if (syncingBoxes_) return;
  storeToggle(Deg, graph.phaseInDeg, defaults->degrees);
  afterToggle();
}

void TFreqGraf::plot(bool toPrinter, bool toClipboard) {
  PlotFreqGraph(graph, baseGraph, this, toPrinter, toClipboard);
}

std::vector<TCheckBox*> TFreqGraf::curveBoxes() const {
  if (mag == nullptr) return {};
  return {mag, phase, delay, dB, Deg};
}

int TFreqGraf::firstBoxLeft() const {
  // Puts the boxes flush with the right edge unless they would run into Base. The design widths
  // add up to 255, so a client width of 870 gives 615; at 500 that would be 245, and with Base
  // ending at 281 the boxes start at 284 instead.
  int widths = 0;
  for (const TCheckBox* box : curveBoxes()) widths += box->Width();
  return std::max(Base->Left() + Base->Width() + 3, ClientWidth() - widths);
}

void TFreqGraf::textColumns(int& a, int& b, int& c) const {
  // dB and Deg only choose between two indices of the same curve and give no column by themselves.
  // With Mag and Grp Delay checked and dB and Phase not, the columns are 3, -1 and 2.
  a = mag->Checked() ? (dB->Checked() ? 0 : 3) : -1;
  b = phase->Checked() ? (Deg->Checked() ? 1 : 4) : -1;
  c = delay->Checked() ? 2 : -1;
}

void TFreqGraf::setSwitchesFromDefaults() {
  setBox(mag, graph.showMag, defaults->magnitude);
  setBox(phase, graph.showPhase, defaults->phase);
  setBox(delay, graph.showDelay, defaults->groupDelay);
  setBox(dB, graph.magInDb, defaults->decibels);
  setBox(Deg, graph.phaseInDeg, defaults->degrees);
}

void TFreqGraf::syncBoxesWithSwitches() {
  // The guard keeps a click event raised by setChecked from writing the copied switches into the
  // view-state record, which would change how the next window starts.
  syncingBoxes_ = true;
  Base->setChecked(graph.showBase != 0);
  mag->setChecked(graph.showMag != 0);
  phase->setChecked(graph.showPhase != 0);
  delay->setChecked(graph.showDelay != 0);
  dB->setChecked(graph.magInDb != 0);
  Deg->setChecked(graph.phaseInDeg != 0);
  syncingBoxes_ = false;
}

TGraphWindow* TFreqGraf::createSibling(TComponent* owner) const { return new TFreqGraf(owner); }
