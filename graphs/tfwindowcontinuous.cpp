// The continuous transfer-function window (TGSfunc): the working function, its prototype and
// their cascade and parallel forms.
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

// Read from the process-wide switches at each call, so a listing, a copied text or the custom
// design lines follow the mode in force when they are made, not the one in force when the window
// was opened.
TerminationContext Context() {
  return {.includeSourceBias = includeSourceBias != 0, .passiveMode = passiveMode != 0,
          .txLineMode = txLineMode != 0};
}

// Passive mode wins when both flags are set: passiveMode = 1 with txLineMode = 1 gives 2,
// txLineMode alone gives 3, neither gives 0. stampViewState writes the result as displayKind.
int TerminationMode() { return passiveMode ? 2 : txLineMode ? 3 : 0; }

// The records each window holds, with the process-wide record the Transfer Function command
// hands over for it: one list serves taking the design's records in and copying a window's
// records into its frozen copy. f(member, design record) for each.
template <class F>
void ForEachContinuousRecord(F&& f) {
  // takeDesignRecords and copyInto both walk this list, so a member missing here would neither be
  // filled from the design nor reach a frozen copy.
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

}  // namespace

using tfwindow::Fill;
using tfwindow::mainFormMaximised;
using tfwindow::SetOfForm;

// SigDig, Cust and the other common controls already exist when this body runs, so only Proto is
// built here and the rest just get their handlers.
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

// The reference points into this window's own members. Form 1 gives the standard set, 2 the
// cascade, and any other value the parallel one. Proto is tested for null so that a call made
// before BuildControls has filled the pointer falls back to the working function's sets.
const polyml& TGSfunc::shownSet() const {
  const int form = transferFunction.design.continuousForm;
  if (Proto != nullptr && Proto->Checked()) return SetOfForm(form, protoStandardSet, protoCascadeSet, protoParallelSet);
  return SetOfForm(form, standardSet, cascadeSet, parallelSet);
}

// Brings the controls into line with transferFunction.design. It runs at creation and again from
// copyInto, so it must stay repeatable. While suppressControlEvents is set it changes nothing.
void TGSfunc::FormCreate(TObject*) {
  if (suppressControlEvents) return;
  paintingBusy = true;
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
  // A window that is to be frozen must get its mark after this call, since the mark is cleared
  // here.
  frozen = 0;
  Vectors->SendToBack();
  Vectors->setVisible(false);
  const int form = transferFunction.design.continuousForm;
  // The setters below can fire the click and change handlers. chooseForm, storeFit and
  // SigDigChange return at once while loading_ is set; without it, with frozen just cleared, they
  // would write half-loaded settings through to sfuncFunction.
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

// SigDigChange passes true and stores the new count; a click, leaving the field or Enter passes
// false and only hands the count already stored to sfuncFunction. A frozen window leaves
// sfuncFunction alone on both paths.
void TGSfunc::digitsEntered(bool store) {
  // Capped before DigitsInForce is read: an entry of 25 becomes "20". If setText fires
  // SigDigChange again, 20 is not above 20, so the correction does not repeat.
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
  // 13 is the carriage return that the Enter key sends.
  if (Key == 13) digitsEntered(false);
}

// Nothing is stored, because shownSet, vectorClick, copyText and CustClick each read the box
// itself; only the listing and the picture need renewing.
void TGSfunc::ProtoClick(TObject*) {
  refillListingIfShown();
  if (Visible()) Repaint();
}

// n is 1 for standard, 2 for cascade and 3 for parallel, the numbering FormCreate and SetOfForm
// use. A live window also passes the choice to the process-wide records, while a frozen one keeps
// it to itself.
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
  // The fit choice is held twice, as a bool in design and as 0 or 1 in the record, and both are
  // written together so that they agree.
  transferFunction.fit = Zoom->Checked() ? 1 : 0;
  if (!frozen) {
    sfuncFunction.design.fit = Zoom->Checked();
    sfuncFunction.fit = transferFunction.fit;
  }
}

// Each set carries its own design, so the view has to be written into all six before one of them
// is drawn; otherwise a change of form could bring up a set with old digits or fit.
void TGSfunc::stampViewState() {
  const int digits = DigitsInForce();
  const bool fit = Zoom->Checked();
  const int form = transferFunction.design.continuousForm;
  transferFunction.design.digitalFormat = 0;
  transferFunction.design.displayKind = TerminationMode();
  // The prototype's sets draw with the working function's view and terminations, and stay
  // marked as the prototype's.
  for (polyml* s : {&protoStandardSet, &protoCascadeSet, &protoParallelSet}) {
    // This copies the whole design, including the working function's prototype mark, so the mark
    // must be set after it.
    s->factored.design = transferFunction.design;
    s->factored.design.prototype = true;
  }
  // The copy above still carried the digits and fit that transferFunction held on entry. This loop
  // puts the current control values over them, and transferFunction gets the same values at the
  // end.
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

// Works as a toggle and as a refill. With the panel open and sfuncTextRefresh at 0 it closes the
// panel; with the flag set it keeps the panel open, clears the flag and lists again.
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
  // Taken by value, so setting the form on it leaves the window's own records as they are.
  poly2l listed = proto ? protoStandardSet.factored : transferFunction;
  listed.design.continuousForm = form;
  Fill(Data->Lines(), ContinuousListing(listed, proto ? protoCascadeSet : cascadeSet,
                                        proto ? protoParallelSet : parallelSet, transferFunction.design.digits,
                                        Context()));
}

// Being const, it puts the view settings into local copies. A prototype keeps the rest of its own
// design and takes only form and digits from transferFunction.
std::string TGSfunc::copyText() const {
  const bool proto = Proto->Checked();
  poly2l listed = proto ? protoStandardSet.factored : transferFunction;
  listed.design.continuousForm = transferFunction.design.continuousForm;
  listed.design.digits = transferFunction.design.digits;
  polyml cascade = proto ? protoCascadeSet : cascadeSet;
  polyml parallel = proto ? protoParallelSet : parallelSet;
  // Only design is replaced; the coefficients of both sets stay their own.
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
  // Both memos must exist before either is written, so a numerator is not entered without its
  // denominator.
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
  // A refill finds its records mostly as the last one left them: only what changed is written.
  ForEachContinuousRecord(
      [this](auto member, const auto& design) { morvane::AssignChangedBytes(this->*member, design); });
}

// The records go first because FormCreate reads the copy's transferFunction. The Proto tick is in
// none of the records, so it is carried over separately, after FormCreate. The cast relies on
// other being a TGSfunc, which is what createSibling makes.
void TGSfunc::copyInto(TFunctionWindow* other) const {
  auto* w = static_cast<TGSfunc*>(other);
  ForEachContinuousRecord([this, w](auto member, const auto&) { w->*member = this->*member; });
  w->FormCreate(w);
  w->Proto->setChecked(Proto->Checked());
}

// Hands out the process-wide flag itself, not a copy, so the caller can set what vectorClick later
// tests and clears.
unsigned char& TGSfunc::textRefreshFlag() const { return sfuncTextRefresh; }

std::vector<TControl*> TGSfunc::topRow() const { return {print, Copy, vector, Save, Exit}; }
std::vector<TControl*> TGSfunc::rightGroup() const { return {Proto, Stan, Casc, Para, SigDig, Label1, Zoom}; }
// With a client width of 783 and Vectors at 4 this gives 676, which leaves 103 pixels to the right
// of the panel.
int TGSfunc::panelWidth() const { return ClientWidth() - Vectors->Left() - 103; }
