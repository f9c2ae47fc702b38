#include "graphs/zplane.h"
#include "graphs/freqgraf.h"

#include <algorithm>

#include "app/configfile.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "gui/formbuilder.h"

unsigned char TGZplane::hintDrawnFlag = 0;
unsigned char TGZplane::hintWasDrawnFlag = 0;

namespace {
bool mainFormMaximised() {
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main != nullptr && main->WindowState() == wsMaximized;
}
}  // namespace

TGZplane::TGZplane(TComponent* Owner) : TPlaneWindow(Owner) {
  setDesignName("GZplane");
  setCaption("Discrete Complex Plane");
  setBounds(0, 0, 870, 640);
  Base->setHint("Display Baseline Poles and Zeros");
  RTU->setHint("Update Filters in Real Time");
  finishConstruction();
}

data& TGZplane::shownRecord() { return frozen ? graph : zPlaneGraph; }
data& TGZplane::shownBase() { return frozen ? baseGraph : zPlaneBaseGraph; }

void TGZplane::FormCreate(TObject*) {
  if (suppressControlEvents) return;
  data& R = shownRecord();
  R.showZeros = Zeros->Checked() ? 1 : 0;
  R.showPoles = Poles->Checked() ? 1 : 0;
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
  showRestoreFor(R);
  Base->setChecked(R.showBase != 0);
  for (TControl* b : std::initializer_list<TControl*>{print, copy, limits, Zoom, Drag, Exit, Restore})
    b->setBounds(b->Left(), b->Top(), buttonWidth, controlHeight - 1);
  readOnlyView = frozen;
  RTU->setVisible(!readOnlyView);
  dragging = dragArmed = zoomArmed = 0;
  firstSquarePress = 1;
  dragStartX = dragStartY = dragYMin = dragYMax = dragXMin = dragXMax = dragSquareOffset = 0.0;
  for (TControl* b : std::initializer_list<TControl*>{RTU, Base, Zeros, Poles, Square})
    b->setShowHint(hintsEnabled != 0);
  frozen = 0;
}

void TGZplane::colourRecords() {
  data& R = shownRecord();
  R.curveAxis[0] = 1;
  R.curveAxis[1] = 2;
  R.curveColour[0] = colourScheme.cur1grcolor;
  R.curveColour[1] = colourScheme.cur2grcolor;
}

std::vector<data*> TGZplane::liveRecords() { return {&zPlaneGraph}; }

int TGZplane::heldKind() const { return graphZPlane; }

void TGZplane::layoutBoxes() {
  Base->setLeft(Restore->Left() + Restore->Width() + 10);
  const int widths = Zeros->Width() + Poles->Width() + (RTU->Visible() ? RTU->Width() : 0) + Square->Width();
  Square->setLeft(std::max(ClientWidth() - widths - 9, Base->Left() + Base->Width() + 3));
  RTU->setLeft(Square->Left() + Square->Width() + 3);
  Zeros->setLeft(RTU->Visible() ? RTU->Left() + RTU->Width() + 3 : RTU->Left());
  Poles->setLeft(Zeros->Left() + Zeros->Width() + 3);
}

void TGZplane::BaseClick(TObject*) {
  shownRecord().showBase = Base->Checked() ? 1 : 0;
  redrawNow();
}

void TGZplane::SquareClick(TObject*) {
  if (quietSquare_) return;
  data& R = shownRecord();
  for (int a : {0, 1, graphHorizontalAxis}) R.minFixed[a] = R.maxFixed[a] = 0;
  R.squareAxes = Square->Checked() ? 1 : 0;
  firstSquarePress = 1;
  redrawNow();
}

// The z-plane edit step marks nothing of its own: the record keeps its marks and validity
// through the design change.
void TGZplane::editStep() {
  data& R = zPlaneGraph;
  const unsigned char kept[3] = {R.valid, R.zerosEdited, R.polesEdited};
  DesignChanged();
  DesignChanged();
  R.valid = kept[0];
  R.zerosEdited = kept[1];
  R.polesEdited = kept[2];
  R.baseCaptured = 1;
  R.editPending = 0;
  Restore->setVisible(true);
  Base->setVisible(true);
}

void TGZplane::SaveClick(TObject*) {
  const bool keptPainting = paintingBusy;
  const designflag keptEvents = suppressControlEvents;
  paintingBusy = true;
  suppressControlEvents = 1;
  TComponent* owner = FrozenCopyOwner();
  auto* w = new TGZplane(owner);
  suppressControlEvents = keptEvents;
  w->frozen = w->readOnlyView = 1;
  for (TControl* b : std::initializer_list<TControl*>{w->RTU, w->Base, w->Square, w->Zeros, w->Poles})
    b->setShowHint(false);
  suppressControlEvents = 0;
  w->FormCreate(w);
  w->frozen = 1;
  w->graph = readOnlyView ? graph : zPlaneGraph;
  w->baseGraph = readOnlyView ? baseGraph : zPlaneBaseGraph;
  w->RTU->setVisible(false);
  w->Base->setVisible(Base->Visible());
  w->Base->setChecked(Base->Checked());
  w->quietSquare_ = true;
  w->Square->setChecked(Square->Checked());
  w->quietSquare_ = false;
  w->Zeros->setChecked(Zeros->Checked());
  w->Poles->setChecked(Poles->Checked());
  placeFrozenCopy(w);
  paintingBusy = keptPainting;
  suppressControlEvents = keptEvents;
}
