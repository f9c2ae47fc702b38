#include "circuitwindows/activewindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "active/transferpolys.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/mainlinks.h"
#include "app/notice.h"
#include "app/startup.h"
#include "circuitresponse/activeresponse.h"
#include "circuitresponse/activetime.h"
#include "circuitwindows/circuitinputs.h"
#include "circuitwindows/responsewindows.h"
#include "graphs/freqgraf.h"
#include "graphs/readout.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "gui/formbuilder.h"
#include "netlist/active.h"
#include "records/changedbytes.h"
#include "records/recordtext.h"
#include "schematic/active.h"

std::string ActiveWindowCaption(int code) {
  switch (code) {
    case implementationCode(ImplementationCode::Thomas1): return "Thomas 1 Active Filter";
    case implementationCode(ImplementationCode::Thomas2): return "Thomas 2 Active Filter";
    case implementationCode(ImplementationCode::PositiveSab): return "Positive SAB Active Filter";
    case implementationCode(ImplementationCode::NegativeSab): return "Negative SAB Active Filter";
    case implementationCode(ImplementationCode::Parallel): return "Parallel Biquads Active Filter";
    case implementationCode(ImplementationCode::Gic): return "GIC Biquad Active Filter";
    case implementationCode(ImplementationCode::AkerbergMossberg): return "Akerberg-Mossberg Active Filter";
    case implementationCode(ImplementationCode::LeapFrog): return "Leap Frog Active Filter";
    case implementationCode(ImplementationCode::SwitchedCascade): return "Cascade Switched Capacitor Filter";
    case implementationCode(ImplementationCode::SwitchedParallel): return "Parallel Switched Capacitor Filter";
    case implementationCode(ImplementationCode::SwitchedLadder): return "Ladder Switched Capacitor Filter";
    default: return "";
  }
}

int ActiveViewIndex(int code) {
  if (code >= implementationCode(ImplementationCode::Thomas1) &&
      code <= implementationCode(ImplementationCode::LeapFrog))
    return code;
  if (code >= implementationCode(ImplementationCode::SwitchedCascade) &&
      code <= implementationCode(ImplementationCode::SwitchedLadder))
    return code - 2;
  return -1;
}

void MarkActiveChanges(Actcir& shown, const Actcir& reference) {
  const auto changed = [](long double s, long double a) {
    if (a == 0.0L) return false;
    return std::fabs(std::fabs(s / a) - 1.0L) > 1e-6L;
  };
  const int n = std::clamp(shown.count, 0, Actcir::stageSlots - 1);
  for (int i = 1; i <= n; ++i) {
    actstage& s = shown.stage[i];
    const actstage& a = reference.stage[i];
    s.hiCaption = changed(s.wo, a.wo);
    s.hiQ = changed(s.Q, a.Q);
    s.hiWn = changed(s.wn, a.wn);
    s.hiWsec = changed(s.wsec, a.wsec);
    s.hiQsec = changed(s.qsec, a.qsec);
    s.hiXsec = changed(s.xsec, a.xsec);
  }
}

// The transfer-function window's four sets as the window's refill makes them, each written
// whole by every refill.
struct ActiveFunctionSets {
  poly2l whole;
  polyml standard;
  polyml cascade;
  polyml parallel;
  bool parallelOffered = false;
};

namespace {

// The line cut to the record's field, never inside a multi-byte character.
std::string CutToField(const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), Actcir::annotationLength);
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

act_init* ViewOf(int code) {
  const int k = ActiveViewIndex(code);
  return k < 0 ? nullptr : &actViewStates[k];
}

// Real op-amps need both the gain-bandwidth product and the first stage's bandwidth, or
// neither (0 stands for infinite); a mixed pair is refused with its box.
bool GainBandwidthRefused(const Actcir& shown) {
  if (!shown.realOpAmps) return false;
  TEdit* edit = OpAmpGainBandwidthEdit();
  const long double gbw = edit != nullptr ? ParseEngValue(edit->Text()) : 0.0L;
  if ((gbw == 0.0L) == (shown.stage[1].bw == 0.0L)) return false;
  ShowErrorBox("Error", "Op Amp Gain Bandwidth Product and Bandwith", "Must both be infinite or finite");
  return true;
}

// One analysis of the shown circuit into a graph window that the circuit window owns: the
// record refilled, with the analysis copy's ideal-op-amp curve as the base record while real
// op-amps are modelled, its markers re-read, the window captioned after the circuit window,
// placed in the cascade when it is not on the screen, then shown or brought forward. A record
// left invalid (a refused range has shown its box) leaves the window unshown.
template <class W, class Compute>
void RunActiveAnalysis(TCirAct& owner, W*& window, data_init* defaults, const char* suffix, Compute compute) {
  if (GainBandwidthRefused(owner.shownCircuit)) return;
  if (window == nullptr) {
    nextGraphDefaults = defaults;
    window = new W(&owner);
  }
  data& record = window->graph;
  data& base = window->baseGraph;
  CopyRecordText(record.annotation1, owner.Annote1->Text());
  CopyRecordText(record.annotation2, owner.Annote2->Text());
  const Actcir& shown = owner.shownCircuit;
  const morvane::BusyCursor busy(shown.count > 3 || (shown.realOpAmps && shown.count > 1));
  const bool compare = shown.realOpAmps;
  if (!base.valid && compare) {
    Actcir& ideal = owner.analysisCircuit;
    const bool saved = ideal.realOpAmps;
    ideal.realOpAmps = false;
    compute(ideal, base);
    ideal.realOpAmps = saved;
    base.isBaseCopy = 1;
  }
  const bool held = record.valid != 0 && record.pointCount > 0;
  window->setCaption(owner.Caption() + suffix);
  compute(shown, record);
  record.showBase = compare ? 1 : 0;
  record.baseAvailable = compare && base.valid ? 1 : 0;
  if (record.markerCount > 0) ReevaluateGraphMarkers(record, window->Note, window->Line);
  if (!record.valid) return;
  PlaceResponseWindow(window);
  if (window->DataBox != nullptr && window->DataBox->Visible()) {
    dataTextRefresh = 1;
    window->TextClick(window);
  }
  ShowResponseWindow(window, held);
}

// The whole function of a section set: the sum of its sections for a parallel set, else
// their product (section 0 holds the constant of either form).
poly2l WholeFunction(const polyml& set) {
  poly2l h(set.section[0]);
  for (int i = 1; i <= std::clamp(set.count, 0, polyml::capacity); ++i) {
    if (set.parallel)
      h += poly2l(set.section[i]);
    else
      h *= poly2l(set.section[i]);
  }
  return h;
}

// The four sets a transfer-function window shows, from a section set of either form; the
// form the set does not have is factored from the whole function (cascade) or not offered
// (parallel).
void FillFunctionSets(ActiveFunctionSets& out, const polyml& set, const poly2l& whole, const std::string& title,
                      const param& design) {
  out.whole = whole;
  out.whole.design = design;
  CopyRecordText(out.whole.name, title);
  out.whole.valid = 1;
  out.standard = MakeSingleSectionSet(out.whole);
  if (set.parallel) {
    out.parallel = set;
    out.cascade.factor(out.whole);
    out.parallelOffered = true;
  } else {
    // Shown as the design's cascade is: monic sections and the overall constant apart (each
    // stage's own constant would otherwise stay inside its section and the constant read 1).
    out.cascade = set;
    out.cascade.normalize();
    out.parallel = MakeSingleSectionSet(out.whole);
    out.parallelOffered = false;
  }
  for (polyml* s : {&out.standard, &out.cascade, &out.parallel}) {
    s->factored = out.whole;
    s->valid = 1;
  }
}

}  // namespace

TCirAct::TCirAct(TComponent* Owner) : TActiveCircuitFrame(Owner) {
  setDesignName("CirAct");
  setCaption("Active Filter");
  using K = TControlKind;
  using F = TCirAct;
  using B = TCircuitWindow;
  const morvane::ControlRow rows[] = {
      {.kind = K::Button, .name = "Zin", .field = &F::Zin, .bounds = {128, 18, 40, 17}, .caption = "Z in",
       .onClick = &F::ZinClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "GS", .field = &F::GS, .bounds = {170, 18, 40, 17}, .caption = "F(S)",
       .onClick = &F::GSClick, .onKeyDown = &B::FormKeyDown},
  };
  morvane::BuildControls(this, rows);
  Frequency->OnClick = Bind(this, &F::FrequencyClick);
  Time->OnClick = Bind(this, &F::TimeClick);
  Annotate->OnClick = Bind(this, &F::ActiveAnnotateClick);
  OnCreate = Bind(this, &F::FormCreate);
  OnActivate = Bind(this, &F::FormActivate);
  OnClose = Bind(this, &F::FormClose);
  AfterConstruction();
}

void TCirAct::FormCreate(TObject*) {
  if (suppressControlEvents) return;
  fill(activeImplementation);
}

void TCirAct::fill(int code) {
  kind = code;
  GS->setVisible(kind != implementationCode(ImplementationCode::LeapFrog));
  const act_init* view = ViewOf(kind);
  const int sigDigits = view != nullptr && view->sigDigits > 0 ? view->sigDigits : 4;
  const bool fit = view != nullptr && view->fit != 0;
  shownCircuit.design.fit = fit;
  Zoom->setChecked(fit);
  shownCircuit.design.digits = sigDigits;
  if (Visible()) {
    OKannoteClick(this);
  } else {
    Annote1->setText("");
    Annote2->setText("");
  }
  analysisCircuit.realOpAmps = false;
  char text[16];
  std::snprintf(text, sizeof text, "%d", sigDigits);
  SigDig->setText(text);
  frozen = false;
}

void TCirAct::FormActivate(TObject* Sender) {
  TCircuitWindow::FormActivate(Sender);
  shownCircuit.clearMarks();
}

void TCirAct::FormClose(TObject* Sender, TCloseAction& Action) {
  ReleaseUnlessPermanent(zinWindow);
  ReleaseUnlessPermanent(frequencyWindow);
  ReleaseUnlessPermanent(timeWindow);
  ReleaseUnlessPermanent(functionWindow);
  if (act_init* view = ViewOf(kind)) {
    view->fit = shownCircuit.design.fit ? 1 : 0;
    view->sigDigits = std::clamp(shownCircuit.design.digits, 1, 20);
  }
  TCircuitWindow::FormClose(Sender, Action);
}

void TCirAct::ZinClick(TObject*) {
  data_init* defaults = nullptr;
  if (const int k = ActiveViewIndex(shownCircuit.topology); k >= 0) defaults = &zinGraphDefaults[k];
  RunActiveAnalysis(*this, zinWindow, defaults, " Input Impedance",
                    [this, axis = CircuitFrequencyAxisOfDesignValues()](const Actcir& c, data& record) {
                      ComputeActiveImpedance(c, record, axis, pointWork);
                    });
}

void TCirAct::addMarks() {
  if (frozen) return;
  const bool switched = kind >= implementationCode(ImplementationCode::SwitchedCascade);
  if (frequencyMarks_ < 0)
    frequencyMarks_ = AddWindowMarks(switched ? MarkFamily::SwitchedCapFreqGraphs : MarkFamily::ActiveFreqGraphs, [this] {
      if (frequencyWindow != nullptr) frequencyWindow->graph.valid = 0;
    });
  if (timeMarks_ < 0)
    timeMarks_ = AddWindowMarks(switched ? MarkFamily::SwitchedCapTimeGraphs : MarkFamily::ActiveTimeGraphs, [this] {
      if (timeWindow != nullptr) timeWindow->graph.valid = 0;
    });
  if (functionMarks_ < 0)
    functionMarks_ = AddWindowMarks(switched ? MarkFamily::SwitchedCap : MarkFamily::Active, [this] {
      if (functionWindow == nullptr) return;
      functionWindow->transferFunction.valid = 0;
      for (polyml* set : {&functionWindow->standardSet, &functionWindow->cascadeSet, &functionWindow->parallelSet})
        set->valid = 0;
    });
}

void TCirAct::FrequencyClick(TObject*) {
  addMarks();
  RunActiveAnalysis(*this, frequencyWindow,
                    kind >= implementationCode(ImplementationCode::SwitchedCascade) ? &digFreqGraphDefaults
                                                                                    : &freqGraphDefaults,
                    " Frequency Response",
                    [this, axis = CircuitFrequencyAxisOfDesignValues()](const Actcir& c, data& record) {
                      ComputeActiveFreqResponse(c, record, axis, pointWork);
                    });
}

void TCirAct::TimeClick(TObject*) {
  // A circuit analysed in z has no time simulation: say so rather than open an empty window.
  if (shownCircuit.switched) {
    NotAvailableClick(Time);
    return;
  }
  addMarks();
  RunActiveAnalysis(*this, timeWindow, &timeGraphDefaults, " Time Response",
                    [this, inputs = CircuitTimeInputsOfMainWindow()](const Actcir& c, data& record) {
                      ComputeActiveTimeResponse(c, record, inputs, timeWork);
                    });
}

void TCirAct::GSClick(TObject*) {
  addMarks();
  const bool switched = shownCircuit.switched;
  // Kept from the last refill: a fresh megabyte of sets, cleared only to be written over,
  // cost more than the writing.
  if (!functionSets) functionSets = std::make_unique<ActiveFunctionSets>();
  ActiveFunctionSets* const sets = functionSets.get();
  bool complete = false;
  // (The op-amp handlers mark the shown circuit stale after every build; its stages stand.)
  if (shownCircuit.count > 0) {
    // Made in its place: make_unique would copy the 250 kB set out of a temporary.
    const std::unique_ptr<polyml> set(new polyml(ActiveTransferPolys(shownCircuit, &complete)));
    if (complete) FillFunctionSets(*sets, *set, WholeFunction(*set), Caption(), shownCircuit.design);
  }
  if (!complete) {
    // The design's own function, where the circuit's cannot be formed.
    const poly2l& design = switched ? discreteFunction : workingFunction;
    const polyml& cascade = switched ? discreteCascade : workingCascade;
    if (!design.valid) {
      NotAvailableClick(GS);
      return;
    }
    FillFunctionSets(*sets, cascade, design, Caption(), design.design);
  }
  functionOfCircuit = complete;
  const bool fresh = functionWindow == nullptr;
  if (fresh) {
    const designflag saved = suppressControlEvents;
    suppressControlEvents = 1;  // the window waits for the records below
    if (switched)
      functionWindow = new TGZfunc(this);
    else
      functionWindow = new TGSfunc(this);
    suppressControlEvents = saved;
  }
  TFunctionWindow& w = *functionWindow;
  // The window's own view choices stay across refills.
  const param kept = w.transferFunction.design;
  // A refill finds the window's sets mostly as the last one left them: only what changed is written.
  morvane::AssignChangedBytes(w.transferFunction, sets->whole);
  morvane::AssignChangedBytes(w.standardSet, sets->standard);
  morvane::AssignChangedBytes(w.cascadeSet, sets->cascade);
  morvane::AssignChangedBytes(w.parallelSet, sets->parallel);

  param& view = w.transferFunction.design;
  view.digits = fresh ? digits() : kept.digits;
  view.fit = fresh ? Zoom->Checked() : kept.fit;
  int& form = switched ? view.discreteForm : view.continuousForm;
  form = fresh ? (sets->parallelOffered ? 3 : 2) : (switched ? kept.discreteForm : kept.continuousForm);
  if (form == 3 && !sets->parallelOffered) form = 2;
  if (form < 1 || form > 3) form = 2;
  w.standardSet.factored.design.discreteForm = view.discreteForm;
  const designflag saved = suppressControlEvents;
  suppressControlEvents = 0;
  if (auto* z = dynamic_cast<TGZfunc*>(&w)) {
    z->FormCreate(z);
    for (TControl* c : std::initializer_list<TControl*>{z->Ccode, z->Test, z->Signed, z->Cust}) c->setVisible(false);
  } else if (auto* g = dynamic_cast<TGSfunc*>(&w)) {
    g->FormCreate(g);
    g->Proto->setChecked(false);
    g->Proto->setVisible(false);
    g->Cust->setVisible(false);
  }
  suppressControlEvents = saved;
  // The window writes none of the design's process-wide records.
  w.frozen = 1;
  w.Para->setVisible(sets->parallelOffered);
  w.setCaption(Caption() + (complete ? " Circuit Transfer Function" : " Design Transfer Function"));
  paintingBusy = true;
  if (!w.Visible()) {
    cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
    w.setBounds(cascadeIndex * cascadeStep + cascadeOriginX, cascadeIndex * cascadeStep + cascadeOriginY,
                resultWindowWidth > 0 ? resultWindowWidth : w.Width(),
                resultWindowHeight > 0 ? resultWindowHeight : w.Height());
    w.setWindowState(wsNormal);
  }
  paintingBusy = false;
  if (w.Visible()) {
    if (focusResultWindows && w.CanFocus()) w.SetFocus();
    w.Repaint();
  } else {
    w.Show();
  }
}

void TCirAct::analysisReplaced() {
  for (TGraphWindow* g : std::initializer_list<TGraphWindow*>{zinWindow, frequencyWindow, timeWindow})
    if (g != nullptr) g->baseGraph.valid = 0;
}

void TCirAct::refreshResponseWindows() {
  if (frequencyWindow != nullptr && frequencyWindow->Visible()) FrequencyClick(this);
  if (timeWindow != nullptr && timeWindow->Visible()) TimeClick(this);
  if (functionWindow != nullptr && functionWindow->Visible()) GSClick(this);
}

TCirAct::~TCirAct() {
  for (int handle : {frequencyMarks_, timeMarks_, functionMarks_})
    if (handle >= 0) RemoveWindowMarks(handle);
}

void TCirAct::ActiveAnnotateClick(TObject* Sender) {
  AnnotateClick(Sender);
  if (!AnnoteBox->Visible()) return;
  Annote1->setText(shownCircuit.annotation1);
  Annote2->setText(shownCircuit.annotation2);
}

void TCirAct::layoutBand() {
  const auto after = [](TControl* before, TControl* next) {
    next->setLeft(before->Left() + (before->Visible() ? before->Width() + buttonGap : 0));
  };
  after(Time, Exit);
  after(Exit, ResDef1);
  ResDef1->setVisible(false);
  after(NetList, Zin);
  after(Zin, GS);
  after(GS, Save);
}

std::vector<TCircuitWindow::BandRow> TCirAct::bandRows() {
  return {{{print, Copy, Frequency, Time, Exit, ResDef1}, {{SigDig, Label1, Zoom}}}, {{Annotate, NetList, Zin, GS, Save}, {}}};
}

void TCirAct::drawCircuit(bool toPrinter, bool toClipboard) {
  if (!toPrinter && !toClipboard) MarkActiveChanges(shownCircuit, analysisCircuit);
  GS->setCaption(shownCircuit.switched ? "F(Z)" : "F(S)");
  const int d = digits();
  const bool fit = Zoom->Checked();
  shownCircuit.design.digits = analysisCircuit.design.digits = d;
  shownCircuit.design.fit = analysisCircuit.design.fit = fit;
  if (!toPrinter && !toClipboard && ScrollBar != nullptr)
    ScrollBar->setBounds(0, ClientHeight() - ScrollBar->Height(), ClientWidth(), ScrollBar->Height());
  DrawActiveCircuit(shownCircuit, this, ScrollBar, toPrinter, toClipboard);
}

bool TCirAct::writeNetlist(NetlistSink& out) {
  shownCircuit.design.digits = digits();
  WriteActiveNetlist(shownCircuit, out, true, NetlistInputsOfMainWindow());
  return true;
}

void TCirAct::storeAnnotation(const std::string& line1, const std::string& line2) {
  shownCircuit.setAnnotations(CutToField(line1), CutToField(line2));
  analysisCircuit.setAnnotations(CutToField(line1), CutToField(line2));
  // The analysis windows carry the same two lines.
  for (TGraphWindow* g : std::initializer_list<TGraphWindow*>{zinWindow, frequencyWindow, timeWindow}) {
    if (g == nullptr) continue;
    // Only a change is painted: a refill stores the lines it already has, while the
    // window's paint waits for its new curves, and a paint then would show it empty.
    bool changed = false;
    for (data* r : {&g->graph, &g->baseGraph}) {
      char before1[sizeof r->annotation1], before2[sizeof r->annotation2];
      std::memcpy(before1, r->annotation1, sizeof before1);
      std::memcpy(before2, r->annotation2, sizeof before2);
      CopyRecordText(r->annotation1, line1);
      CopyRecordText(r->annotation2, line2);
      changed = changed || std::memcmp(before1, r->annotation1, sizeof before1) != 0 ||
                std::memcmp(before2, r->annotation2, sizeof before2) != 0;
    }
    if (changed && g->Visible()) g->Repaint();
  }
}

void TCirAct::storeDigits(int value) {
  shownCircuit.design.digits = analysisCircuit.design.digits = value;
  if (act_init* view = ViewOf(kind)) view->sigDigits = value;
}

void TCirAct::storeFit(bool fit) {
  shownCircuit.design.fit = analysisCircuit.design.fit = fit;
  if (act_init* view = ViewOf(kind)) view->fit = fit ? 1 : 0;
}

TCircuitWindow* TCirAct::frozenCopy(TComponent* owner) {
  const designflag saved = suppressControlEvents;
  suppressControlEvents = 1;  // the copy takes this window's circuits, not a fresh fill
  auto* twin = new TCirAct(owner);
  suppressControlEvents = saved;
  twin->kind = kind;
  twin->shownCircuit = shownCircuit;
  twin->analysisCircuit = analysisCircuit;
  twin->GS->setVisible(GS->Visible());
  return twin;
}
