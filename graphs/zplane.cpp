/*
 * Supplies what the discrete complex plane window does in its own way on top of TPlaneWindow.
 * Display switches go through shownRecord, which gives the window's own graph when frozen and the
 * process-wide zPlaneGraph otherwise, so a click in a frozen copy leaves the live record alone.
 * editStep works on zPlaneGraph directly, and copyRecordsInto fills the window that newCopy makes.
 */
#include "graphs/zplane.h"
#include "graphs/freqgraf.h"

#include <algorithm>

#include "app/configfile.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "gui/formbuilder.h"

// Static, so all windows of this class share the two flags.
unsigned char TGZplane::hintDrawnFlag = 0;
unsigned char TGZplane::hintWasDrawnFlag = 0;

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

void TGZplane::showRecordSwitches() {
  data& R = shownRecord();
  R.showZeros = Zeros->Checked() ? 1 : 0;
  R.showPoles = Poles->Checked() ? 1 : 0;
}

void TGZplane::takeBoxStates() {
  showRestoreFor(shownRecord());
  Base->setChecked(shownRecord().showBase != 0);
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
  // Base follows the last button shown; the boxes keep right of it, and right of Base only
  // while Base is shown.
  const TControl* last = Restore->Visible() ? Restore : Exit;
  Base->setLeft(last->Left() + last->Width() + 10);
  // A hidden RTU counts as zero width. With a client width of 870 and widths adding up to 200,
  // Square goes to 661, unless leftmost lies further right.
  const int widths = Zeros->Width() + Poles->Width() + (RTU->Visible() ? RTU->Width() : 0) + Square->Width();
  const int leftmost = Base->Visible() ? Base->Left() + Base->Width() + 3 : Base->Left();
  Square->setLeft(std::max(ClientWidth() - widths - 9, leftmost));
  RTU->setLeft(Square->Left() + Square->Width() + 3);
  // When RTU is hidden, Zeros takes its place and leaves no gap.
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
  // Saved before the design change and put back after both calls, so whatever those do to the
  // three marks does not last.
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

TPlaneWindow* TGZplane::newCopy(TComponent* owner) { return new TGZplane(owner); }

void TGZplane::copyRecordsInto(TPlaneWindow& copyWindow) {
  auto& w = static_cast<TGZplane&>(copyWindow);
  // A read-only window passes on its own records, any other the process-wide ones.
  w.graph = readOnlyView ? graph : zPlaneGraph;
  w.baseGraph = readOnlyView ? baseGraph : zPlaneBaseGraph;
}
