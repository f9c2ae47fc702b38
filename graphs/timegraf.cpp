/*
 * Runs the time response window, where three boxes choose the curves to draw. A click copies its
 * box into graph and into the shared defaults, then calls afterToggle; plot passes graph and
 * baseGraph to PlotTimeGraph. The settings also travel back, from the defaults or from graph into
 * the boxes, and syncingBoxes_ keeps the latter from being taken for clicks.
 */
#include "graphs/timegraf.h"

#include <algorithm>

#include "app/startup.h"
#include "graphs/plotter.h"
#include "gui/formbuilder.h"

namespace {
constexpr int kBoxTop = 4;

// The impulse is shown only while its box is checked and visible (user data hides it).
unsigned char impulseShown(const TCheckBox* box) {
  return box->Checked() && box->Visible() ? 1 : 0;
}
}  // namespace

TTimeGraf::TTimeGraf(TComponent* Owner) : TGraphWindow(Owner) {
  setDesignName("TimeGraf");
  using K = TControlKind;
  const morvane::ControlRow rows[] = {
      {.kind = K::CheckBox, .name = "Step", .field = &TTimeGraf::Step,
       .bounds = {300, kBoxTop, 60, 17}, .caption = "Step", .checked = true,
       .onClick = &TTimeGraf::StepClick},
      {.kind = K::CheckBox, .name = "Ramp", .field = &TTimeGraf::Ramp,
       .bounds = {350, kBoxTop, 52, 17}, .caption = "Ramp", .checked = true,
       .onClick = &TTimeGraf::RampClick},
      {.kind = K::CheckBox, .name = "Impulse", .field = &TTimeGraf::Impulse,
       .bounds = {402, kBoxTop, 62, 17}, .caption = "Impulse", .checked = true,
       .onClick = &TTimeGraf::ImpulseClick},
  };
  morvane::BuildControls(this, rows);
  finishConstruction();
}

void TTimeGraf::StepClick(TObject*) {
  if (syncingBoxes_) return;
  graph.showStep = Step->Checked() ? 1 : 0;
  defaults->step = graph.showStep;
  afterToggle();
}

void TTimeGraf::RampClick(TObject*) {
  if (syncingBoxes_) return;
  graph.showRamp = Ramp->Checked() ? 1 : 0;
  defaults->ramp = graph.showRamp;
  afterToggle();
}

void TTimeGraf::ImpulseClick(TObject*) {
  if (syncingBoxes_) return;
  graph.showImpulse = impulseShown(Impulse);
  defaults->impulse = graph.showImpulse;
  afterToggle();
}

bool TTimeGraf::labelForResponse(bool withUserData) {
  Step->setCaption(withUserData ? "Output" : "Step");
  Ramp->setCaption(withUserData ? "Input" : "Ramp");
  // Hiding the box leaves its tick alone, so the impulse returns as it was once the box is shown
  // again.
  Impulse->setVisible(!withUserData);
  return impulseShown(Impulse) != 0;
}

void TTimeGraf::plot(bool toPrinter, bool toClipboard) {
  // Only a screen plot reads the Impulse box again; printer and clipboard output use the switches
  // as they stand.
  if (!toPrinter && !toClipboard) {
    graph.showImpulse = impulseShown(Impulse);
    defaults->impulse = graph.showImpulse;
  }
  PlotTimeGraph(graph, baseGraph, this, toPrinter, toClipboard);
}

std::vector<TCheckBox*> TTimeGraf::curveBoxes() const {
  // The boxes are null until the constructor has built them, and a caller that comes earlier gets
  // an empty list.
  if (Step == nullptr) return {};
  return {Step, Ramp, Impulse};
}

int TTimeGraf::firstBoxLeft() const {
  int widths = 0;
  for (const TCheckBox* box : curveBoxes()) widths += box->Width();
  // Boxes 60, 52 and 62 wide in a client width of 800 start at 800 - 174 - 15 = 611. In a narrow
  // window they stop 5 pixels right of Base.
  return std::max(Base->Left() + Base->Width() + 5, ClientWidth() - widths - 15);
}

// An unticked curve gives -1: Step and Impulse alone yield 0, -1, 2.
void TTimeGraf::textColumns(int& a, int& b, int& c) const {
  a = Step->Checked() ? 0 : -1;
  b = Ramp->Checked() ? 1 : -1;
  c = Impulse->Checked() ? 2 : -1;
}

void TTimeGraf::setSwitchesFromDefaults() {
  graph.showStep = defaults->step ? 1 : 0;
  Step->setChecked(defaults->step != 0);
  graph.showRamp = defaults->ramp ? 1 : 0;
  Ramp->setChecked(defaults->ramp != 0);
  graph.showImpulse = defaults->impulse ? 1 : 0;
  Impulse->setChecked(defaults->impulse != 0);
}

void TTimeGraf::syncBoxesWithSwitches() {
  syncingBoxes_ = true;
  Base->setChecked(graph.showBase != 0);
  Step->setChecked(graph.showStep != 0);
  Ramp->setChecked(graph.showRamp != 0);
  Impulse->setChecked(graph.showImpulse != 0);
  syncingBoxes_ = false;
}

TGraphWindow* TTimeGraf::createSibling(TComponent* owner) const { return new TTimeGraf(owner); }
