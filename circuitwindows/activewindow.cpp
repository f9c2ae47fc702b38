#include "circuitwindows/activewindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/mainlinks.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "gui/formbuilder.h"
#include "netlist/active.h"
#include "schematic/active.h"

std::string ActiveWindowCaption(int code) {
  switch (code) {
    case 0: return "Thomas 1 Active Filter";
    case 1: return "Thomas 2 Active Filter";
    case 2: return "Positive SAB Active Filter";
    case 3: return "Negative SAB Active Filter";
    case 4: return "Parallel Biquads Active Filter";
    case 5: return "GIC Biquad Active Filter";
    case 6: return "Akerberg-Mossberg Active Filter";
    case 7: return "Leap Frog Active Filter";
    case 10: return "Cascade Switched Capacitor Filter";
    case 11: return "Parallel Switched Capacitor Filter";
    case 12: return "Ladder Switched Capacitor Filter";
    default: return "";
  }
}

int ActiveViewIndex(int code) {
  if (code >= 0 && code <= 7) return code;
  if (code >= 10 && code <= 12) return code - 2;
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

}  // namespace

TCirAct::TCirAct(TComponent* Owner) : TActiveCircuitFrame(Owner) {
  setDesignName("CirAct");
  setCaption("Active Filter");
  using K = TControlKind;
  using F = TCirAct;
  using B = TCircuitWindow;
  const morvane::ControlRow rows[] = {
      {.kind = K::Button, .name = "Zin", .field = &F::Zin, .bounds = {128, 18, 40, 13}, .caption = "Z in",
       .onClick = &F::ZinClick, .onKeyDown = &B::FormKeyDown},
      {.kind = K::Button, .name = "GS", .field = &F::GS, .bounds = {170, 18, 40, 13}, .caption = "F(S)",
       .onClick = &F::GSClick, .onKeyDown = &B::FormKeyDown},
  };
  morvane::BuildControls(this, rows);
  // The circuit's own responses have no action in this window.
  Frequency->OnClick = nullptr;
  Time->OnClick = nullptr;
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
  GS->setVisible(kind != 7);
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
  if (act_init* view = ViewOf(kind)) {
    view->fit = shownCircuit.design.fit ? 1 : 0;
    view->sigDigits = std::clamp(shownCircuit.design.digits, 1, 20);
  }
  TCircuitWindow::FormClose(Sender, Action);
}

void TCirAct::ZinClick(TObject*) {
  // Real op-amps need both the gain-bandwidth product and the first stage's bandwidth, or
  // neither (0 stands for infinite).
  if (shownCircuit.realOpAmps) {
    TEdit* edit = OpAmpGainBandwidthEdit();
    const long double gbw = edit != nullptr ? ParseEngValue(edit->Text()) : 0.0L;
    const long double bw = shownCircuit.stage[1].bw;
    if ((gbw == 0.0L) != (bw == 0.0L)) {
      ShowErrorBox("Error", "Op Amp Gain Bandwidth Product and Bandwith", "Must both be infinite or finite");
      return;
    }
  }
  // The impedance sweep of an active circuit is not part of this program yet.
  NotAvailableClick(Zin);
}

void TCirAct::GSClick(TObject*) {}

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
  WriteActiveNetlist(shownCircuit, out, true);
  return true;
}

void TCirAct::storeAnnotation(const std::string& line1, const std::string& line2) {
  shownCircuit.setAnnotations(CutToField(line1), CutToField(line2));
  analysisCircuit.setAnnotations(CutToField(line1), CutToField(line2));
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
