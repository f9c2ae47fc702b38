/*
 * Shows one complex-plane window over two records, the s-plane one and the prototype one, each
 * taken from the process-wide data or, in a frozen window, from the window's own copies. Box
 * clicks write the same switch into both records and then redraw, so toggling Proto keeps the view
 * settings. A drag runs moveStep, which turns the pointer into a plane position and moves the
 * root, then editStep, which clears the design's results but keeps the edited record valid, then a
 * redraw. The valid marks must be read before DesignChanged and put back after it.
 */
#include "graphs/splane.h"
#include "graphs/freqgraf.h"

#include <algorithm>

#include "app/configfile.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/mainlinks.h"
#include "app/startup.h"
#include "graphs/polezeroedit.h"
#include "gui/formbuilder.h"

unsigned char TGSplane::hintDrawnFlag = 0;
unsigned char TGSplane::hintWasDrawnFlag = 0;

namespace {

constexpr int kBoxTop = 4;

// The function lives in a local static, so it is constructed at its first use, whatever the
// start-up order. It is empty until installed, which is why ProtoClick tests it before the call.
std::function<void()>& poleZeroFill() {
  static std::function<void()> fill;
  return fill;
}

// Clears the mark in the parallel and cascade sets, working and discrete alike, so that no form
// keeps a mark from before the edit.
void clearRepeatedPoleMarks() {
  for (polyml* set : {&workingParallel, &workingCascade, &discreteParallel, &discreteCascade})
    set->repeatedPoles = 0;
}

}  // namespace

void SetContinuousPoleZeroFill(std::function<void()> fill) { poleZeroFill() = std::move(fill); }

// finishConstruction comes last, when Polar and Proto exist. Until BuildControls has filled the
// Proto field, prototypeShown answers false through its null test.
TGSplane::TGSplane(TComponent* Owner) : TPlaneWindow(Owner) {
  setDesignName("GSplane");
  setCaption("Continuous Complex Plane");
  setBounds(0, 0, 812, 612);
  using K = TControlKind;
  // Each row names the member that BuildControls fills. The left positions 460 and 510 are only
  // starting values, since layoutBoxes places both boxes anew.
  const morvane::ControlRow rows[] = {
      {.kind = K::CheckBox, .name = "Polar", .field = &TGSplane::Polar, .bounds = {460, kBoxTop, 50, 17},
       .caption = "Polar", .checked = false, .onClick = &TGSplane::PolarClick},
      {.kind = K::CheckBox, .name = "Proto", .field = &TGSplane::Proto, .bounds = {510, kBoxTop, 52, 17},
       .caption = "Proto", .checked = false, .onClick = &TGSplane::ProtoClick},
  };
  morvane::BuildControls(this, rows);
  Base->setHint("Display Base Background Poles and Zeros");
  Polar->setHint("Display in Polar Cooridinates");
  RTU->setHint("Update Filters in Real Time by Sliding Poles and Zeros");
  Proto->setHint("Display Prototype Poles and Zeros");
  // The continuous build takes the function of an edited plot from the window's records.
  InstallEditedPlotRoots();
  finishConstruction();
}

// Returns a reference, so a click in a frozen window changes that window's own copy and leaves the
// process-wide record alone.
data& TGSplane::sRecord() { return frozen ? graph : sPlaneGraph; }
data& TGSplane::pRecord() { return frozen ? protoGraph : protoPlaneGraph; }

bool TGSplane::prototypeShown() const { return Proto != nullptr && Proto->Checked(); }

data& TGSplane::shownRecord() { return prototypeShown() ? pRecord() : sRecord(); }
// Tests Proto and frozen just as shownRecord does, so that the background belongs to the record
// drawn over it.
data& TGSplane::shownBase() {
  if (prototypeShown()) return frozen ? protoBaseGraph : protoPlaneBaseGraph;
  return frozen ? baseGraph : sPlaneBaseGraph;
}

void TGSplane::showRecordSwitches() {
  for (data* r : {&sRecord(), &pRecord()}) {
    r->showZeros = Zeros->Checked() ? 1 : 0;
    r->showPoles = Poles->Checked() ? 1 : 0;
  }
}

void TGSplane::takeBoxStates() {
  // The record's flag decides here, not shownRecord(), because the Proto box takes its state only
  // two lines further on.
  showRestoreFor(pRecord().showPrototype ? pRecord() : sRecord());
  Base->setChecked(sRecord().showBase != 0);
  Proto->setChecked(pRecord().showPrototype != 0);
  Polar->setChecked(sRecord().polarGrid != 0);
}

std::vector<TControl*> TGSplane::hintBoxes() { return {RTU, Base, Square, Polar, Proto, Zeros, Poles}; }

void TGSplane::colourRecords() {
  for (data* r : {&sRecord(), &pRecord()}) {
    r->curveAxis[0] = 1;
    r->curveAxis[1] = 2;
    r->curveColour[0] = colourScheme.cur1grcolor;
    r->curveColour[1] = colourScheme.cur2grcolor;
  }
}

// These are the process-wide records even in a frozen window, unlike sRecord() and pRecord().
std::vector<data*> TGSplane::liveRecords() { return {&sPlaneGraph, &protoPlaneGraph}; }

int TGSplane::heldKind() const { return graphSPlane; }

double TGSplane::squareTolerance() {
  if (prototypeShown()) return 0.0001;
  const param& design = shownRecord().snapshot;
  // The tolerance grows with the frequency scale of the roots: a reference frequency of 1000 gives
  // 0.1. Normalised designs and a zero frequency use the factor 1, so the tolerance never becomes
  // zero through a missing frequency.
  const double f = design.normalised || design.referenceFrequency == 0.0 ? 1.0 : design.referenceFrequency;
  return 0.0001 * f;
}

void TGSplane::layoutBoxes() {
  // Base follows the last button shown; the boxes keep right of it, and right of Base only
  // while Base is shown.
  const TControl* last = Restore->Visible() ? Restore : Exit;
  Base->setLeft(last->Left() + last->Width() + 5);
  const int widths = Zeros->Width() + Poles->Width() + (Proto->Visible() ? Proto->Width() : 0) +
                     (RTU->Visible() ? RTU->Width() : 0) + Polar->Width() + Square->Width();
  const int leftmost = Base->Visible() ? Base->Left() + Base->Width() + 1 : Base->Left();
  // The 14 holds the five gaps of 2 between six boxes and leaves 4 pixels at the right edge. In a
  // narrow window leftmost wins, and the row runs past the right edge rather than over Base.
  Square->setLeft(std::max(ClientWidth() - widths - 14, leftmost));
  Polar->setLeft(Square->Left() + Square->Width() + 2);
  RTU->setLeft(Polar->Left() + Polar->Width() + 2);
  // A hidden box gives its place to the next one, which takes the hidden box's left edge with no
  // extra gap.
  Proto->setLeft(RTU->Visible() ? RTU->Left() + RTU->Width() + 2 : RTU->Left());
  Zeros->setLeft(Proto->Visible() ? Proto->Left() + Proto->Width() + 2 : Proto->Left());
  Poles->setLeft(Zeros->Left() + Zeros->Width() + 2);
}

void TGSplane::BaseClick(TObject*) {
  sRecord().showBase = pRecord().showBase = Base->Checked() ? 1 : 0;
  redrawNow();
}

void TGSplane::PolarClick(TObject*) {
  sRecord().polarGrid = pRecord().polarGrid = Polar->Checked() ? 1 : 0;
  redrawNow();
}

void TGSplane::SquareClick(TObject*) {
  if (quietSquare_) return;
  for (data* r : {&sRecord(), &pRecord()}) {
    // Fixed limits of both vertical axes and the horizontal one are released in both records,
    // whether the box goes on or off.
    for (int a : {0, 1, graphHorizontalAxis}) r->minFixed[a] = r->maxFixed[a] = 0;
    r->squareAxes = Square->Checked() ? 1 : 0;
  }
  firstSquarePress = 1;
  redrawNow();
}

void TGSplane::ProtoClick(TObject*) {
  // editStep marks the s-plane record not valid after a prototype edit, so it must be refilled
  // before unchecking Proto brings it into view. The box already has its new state here.
  if (Base->Visible() && !Proto->Checked() && !readOnlyView && poleZeroFill()) poleZeroFill()();
  showRestoreFor(shownRecord());
  sRecord().showPrototype = pRecord().showPrototype = Proto->Checked() ? 1 : 0;
  RefreshMainFormFromWindow();
  redrawNow();
}

// The edit step: every cached result of the design is cleared, the edited record stays the
// source of the next build and carries the edit marks.
void TGSplane::editStep() {
  skipFrequencyReapply = 1;
  if (prototypeShown()) {
    const unsigned char valid = protoPlaneGraph.valid;
    DesignChanged();
    DesignChanged();
    protoPlaneGraph.valid = valid;
    protoPlaneGraph.polesEdited = protoPlaneGraph.zerosEdited = 1;
    // The s-plane record no longer matches the moved prototype, so it loses its valid mark and its
    // edit marks.
    sPlaneGraph.valid = sPlaneGraph.polesEdited = sPlaneGraph.zerosEdited = 0;
  } else {
    const unsigned char valid = sPlaneGraph.valid;
    const data& p = protoPlaneGraph;
    // p refers to the live record, so its four marks are copied out before DesignChanged and
    // written back afterwards.
    const unsigned char kept[4] = {p.valid, p.polesEdited, p.zerosEdited, p.setsChanged};
    DesignChanged();
    DesignChanged();
    sPlaneGraph.valid = valid;
    sPlaneGraph.polesEdited = sPlaneGraph.zerosEdited = 1;
    protoPlaneGraph.valid = kept[0];
    protoPlaneGraph.polesEdited = kept[1];
    protoPlaneGraph.zerosEdited = kept[2];
    protoPlaneGraph.setsChanged = kept[3];
  }
  clearRepeatedPoleMarks();
  data& R = shownRecord();
  R.baseCaptured = 1;
  R.editPending = 0;
  Restore->setVisible(true);
  Base->setVisible(true);
  skipFrequencyReapply = 0;
}

// A move of the held left button with a root selected: the root follows the pointer, the
// design follows the root.
void TGSplane::moveStep(int x, int y) {
  data& R = shownRecord();
  if (!R.valid) return;
  // An empty plot counts as one pixel wide or high, so the divisions below stay defined.
  const double w = R.plotSize.x != 0 ? R.plotSize.x : 1, h = R.plotSize.y != 0 ? R.plotSize.y : 1;
  const double re = R.drawnMin[5] + (x - R.plotOrigin.x) * (R.drawnMax[5] - R.drawnMin[5]) / w;
  // Pixels grow downwards, so the imaginary part is counted down from the top limit: with limits
  // -2 to 2 and a height of 400, a pointer 100 below the origin gives 2 - 100 * 4 / 400 = 1.
  const double im = R.drawnMax[0] - (y - R.plotOrigin.y) * (R.drawnMax[0] - R.drawnMin[0]) / h;
  const int set = R.selectedRoot[0] != 0 ? 0 : 1;
  const double onePixel = (R.drawnMax[0] - R.drawnMin[0]) / h;
  // When no root was moved, the step ends before editStep, and the design's results stay as they
  // are.
  if (!MovePoleZeroRoot(R, set, R.selectedRoot[set], re, im, onePixel)) return;
  editStep();
  redrawNow();
  if (RTU->Checked()) RefreshOpenWindowsFromSPlaneWindow();
}

TPlaneWindow* TGSplane::newCopy(TComponent* owner) { return new TGSplane(owner); }

void TGSplane::copyRecordsInto(TPlaneWindow& copyWindow) {
  auto& w = static_cast<TGSplane&>(copyWindow);
  // A read-only window passes on its own records, so a copy of a copy shows the same data and not
  // the present design. The cast relies on newCopy having made a TGSplane.
  const bool ownRecords = readOnlyView;
  w.graph = ownRecords ? graph : sPlaneGraph;
  w.baseGraph = ownRecords ? baseGraph : sPlaneBaseGraph;
  w.protoGraph = ownRecords ? protoGraph : protoPlaneGraph;
  w.protoBaseGraph = ownRecords ? protoBaseGraph : protoPlaneBaseGraph;
}

void TGSplane::copyOwnBoxesTo(TPlaneWindow& copyWindow) {
  auto& w = static_cast<TGSplane&>(copyWindow);
  w.Proto->setVisible(Proto->Visible());
  w.Polar->setChecked(Polar->Checked());
  w.Proto->setChecked(Proto->Checked());
}
