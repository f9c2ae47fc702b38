// The handlers of the passive and transmission-line panels: terminations, default element
// losses, circuit variants, zero sequencing and the line medium, lengths and losses.
//
// Each guards, stores its value in its unit, marks the results of its family stale, refreshes
// the layout where the value shows there, and with live updates on re-runs the circuit
// windows of its family and gives the focus back to the edit (the re-run commands focus
// their windows). The line edits that the layout refresh re-runs to take their values store
// first and stop there while the refresh runs them.
#include "mainwindow/passivehandlers.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/filtertype.h"
#include "app/startup.h"
#include "lines/medium.h"
#include "mainwindow/commands.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"
#include "mainwindow/panelentries.h"

using namespace morvane::handlers;

namespace {

constexpr long double kPerFoot = 3.2808398950131231941L;  // 1 / 0.3048
constexpr long double kFoot = 0.3048L;

// A hook a test installs (none otherwise), read by the line handlers of the one window.
std::function<void()>& lineCircuitsCommand() {
  static std::function<void()> f;
  return f;
}

long double parsed(const TEdit* e) { return ParseEngValue(e->Text()); }

// A text that is not yet (or not at all) a finite number leaves the stored value as it was;
// the circuit command refuses it by name.
bool unreadable(const TEdit* e, bool takesInf = false) { return !PanelEntryStorable(e->Text(), takesInf); }

// A new termination or loss changes the working function and, with it, the reflection
// pole-zero window's record.
void marksA() {
  workingFunction.valid = sfuncFunction.valid = 0;
  ClearWindowMarks(MarkFamily::ClassChange);
}

// The focus back to the edit after a re-run took it.
void passiveLive(TEdit* e) {
  if (!realTimeUpdates) return;
  RedrawPassiveCircuits();
  e->SetFocus();
}
void lineLive(TEdit* e) {
  if (!realTimeUpdates) return;
  RedrawTxLineCircuits();
  e->SetFocus();
}

// A default element loss of the line analysis.
void storeLineLoss(TMain& m, TEdit* e, double& value, bool takesInf) {
  if (suppressControlEvents || unreadable(e, takesInf)) return;
  value = double(parsed(e));
  InvalidateTxLineResults();
  RefreshLayout(m);
  lineLive(e);
}

// A default element Q of the passive analysis: with Q compensation the design itself changes.
void storePassiveQ(TMain& m, TEdit* e, double& value) {
  if (suppressControlEvents || unreadable(e, true)) return;
  value = double(parsed(e));
  if (m.Qcomp->Checked()) DesignChanged();
  else InvalidatePassiveResults();
  RefreshLayout(m);
  passiveLive(e);
}

// A per-length value typed per unit length, stored per metre.
long double perMetre(long double v) {
  if (v == 0.0L) return 0.0L;
  if (lineUnits == 1) return v * kPerFoot;
  if (lineUnits == 2) return v * kPerFoot * 12.0L;
  return v;
}
long double metres(long double v) {
  if (lineUnits == 1) return v * kFoot;
  if (lineUnits == 2) return v * kFoot * (1.0L / 12.0L);
  return v;
}

// The tail of a line edit that the layout refresh re-runs: nothing more while it runs them.
void lineEditTail(TMain& m, TEdit* e, bool liveOnlyWhenNonZero, long double v) {
  if (suppressLayoutRefresh) return;
  InvalidateTxLineResults();
  RefreshLayout(m);
  if (!liveOnlyWhenNonZero || v != 0.0L) lineLive(e);
}

// A line termination: every family the line circuit reaches.
void lineTerminationStale() {
  InvalidateTxLineResults();
  InvalidateDigitalResults();
  InvalidateTimeResults();
  InvalidateFrequencyResults();
  marksA();
}

void lineBox(TCheckBox* box, designflag& value) {
  if (suppressControlEvents) return;
  value = box->Checked();
  InvalidateTxLineResults();
  RedrawTxLineCircuits();
}

// Only while no command of this edit is running and no error box waits for the user: an
// intermediate value ("5" on the way to "50") never stacks a second box on the first.
bool lineCommandRunning = false;

void runLineCircuits(TMain& m) {
  if (lineCommandRunning || (Error != nullptr && Error->Visible())) return;
  lineCommandRunning = true;
  TraceHandler("DrawTransClick");
  if (lineCircuitsCommand()) lineCircuitsCommand()();
  else m.DrawTransClick(&m);
  lineCommandRunning = false;
}

}  // namespace

void SetLineCircuitsCommand(std::function<void()> command) {
  lineCircuitsCommand() = std::move(command);
}

void OrderProtoZerosByMagnitude(bool ascending) {
  const int n = std::min(protoZeros.count, rootl::capacity);
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const long double a = Abs(protoZeros.root[i]);
      const long double b = Abs(protoZeros.root[j]);
      if (ascending ? a > b : a < b) std::swap(protoZeros.root[i], protoZeros.root[j]);
    }
}

// ---- passive panel ----

void TMain::GenResistorChange(TObject*) {
  if (suppressControlEvents) return;
  // An empty or unfinished entry (a word, a sign, a lone prefix) leaves the design as it was:
  // storing its 0 would contradict the layout the design change just refreshed.
  if (unreadable(GenResistor)) return;
  const long double v = parsed(GenResistor);
  DesignChanged();
  marksA();
  sourceResistance = double(v);
  enteredCutOffAtten = passBandAtten;
  RefreshLayout(*this);
  passiveLive(GenResistor);
}

void TMain::LoadResistorChange(TObject*) {
  if (suppressControlEvents || unreadable(LoadResistor)) return;
  DesignChanged();
  marksA();
  const long double v = parsed(LoadResistor);
  loadResistance = double(v);
  if (v != 0.0L) enteredCutOffAtten = passBandAtten;
  RefreshLayout(*this);
  if (v != 0.0L) passiveLive(LoadResistor);
}

void TMain::LqdefChange(TObject*) { storePassiveQ(*this, Lqdef, defaultInductorQ); }
void TMain::CqdefChange(TObject*) { storePassiveQ(*this, Cqdef, defaultCapacitorQ); }

void TMain::QcompClick(TObject*) {
  qCompensation = Qcomp->Checked();
  DesignChanged();
  RedrawPassiveCircuits();
}

void TMain::VoltageClick(TObject*) {
  if (suppressControlEvents) return;
  voltageSourceFilters = Voltage->Checked();
  InvalidatePassiveResults();
  RedrawPassiveCircuits();
}
void TMain::CurrentClick(TObject*) {
  if (suppressControlEvents) return;
  currentSourceFilters = Current->Checked();
  InvalidatePassiveResults();
  RedrawPassiveCircuits();
}

// Read by the passive Circuits command itself.
void TMain::FshuntClick(TObject*) { RedrawPassiveCircuits(); }
void TMain::FseriesClick(TObject*) { RedrawPassiveCircuits(); }

// The minimum-inductor variants exist only for even band-pass orders from 4 with finite zeros
// and a source resistance.
void TMain::MinIndClick(TObject*) {
  const bool zeros = (filterType >= filterTypeCode(FilterType::ChebyshevII) && filterType <= filterTypeCode(FilterType::Matched)) || stopBandZeroCount > 0;
  if (filterOrder >= 4 && filterOrder % 2 == 0 && bandPassClass && zeros && sourceResistance != 0.0)
    InvalidatePassiveResults();
  RedrawPassiveCircuits();
}

void TMain::ZigZagClick(TObject*) {
  DesignChanged();
  RefreshLayout(*this);
  RedrawPassiveCircuits();
}
void TMain::ZigResClick(TObject*) {
  InvalidatePassiveResults();
  RedrawPassiveCircuits();
}

void TMain::ZquenClick(TObject*) {
  if (suppressLayoutRefresh) return;
  InvalidatePassiveResults();
  InvalidateTxLineResults();
  const int k = (txLineMode ? Tquen : Zquen)->ItemIndex();
  const bool diplexer = diplexer1Class || diplexer2Class;
  const bool ascending = !diplexer && ((k == 0 && (lowPassClass || bandPassClass)) ||
                                       (k == 1 && (highPassClass || bandStopClass)));
  OrderProtoZerosByMagnitude(ascending);
  RedrawPassiveCircuits();
}

void TMain::GenBiasClick(TObject*) {
  TraceHandler("GenBiasClick");
  if (suppressControlEvents) return;
  includeSourceBias = GenBias->Checked();
  InvalidateTimeResults();
  InvalidateFrequencyResults();
  sfuncFunction.valid = 0;
  for (poly2_init& s : passiveCircuitStates) s.valid = 0;
  {
    HeldFlag quiet(suppressControlEvents, 1);
    Trn_Gen_Bias->setChecked(GenBias->Checked());
  }
  if (realTimeUpdates) RefreshOpenWindows(false);
}

// ---- transmission-line panel ----

void TMain::ETRgChange(TObject*) {
  if (suppressControlEvents || unreadable(ETRg)) return;
  lineSourceResistance = parsed(ETRg);
  if (suppressLayoutRefresh) return;
  lineTerminationStale();
  RefreshLayout(*this);
  // The line circuits follow this edit even when no line window is open yet.
  if (!realTimeUpdates) return;
  runLineCircuits(*this);
  ETRg->SetFocus();
}

void TMain::ETRlChange(TObject*) {
  if (suppressControlEvents || unreadable(ETRl)) return;
  const long double v = parsed(ETRl);
  lineLoadResistance = lineLoadResistanceCopy = v;
  if (suppressLayoutRefresh) return;
  lineTerminationStale();
  RefreshLayout(*this);
  if (v != 0.0L) lineLive(ETRl);
}

// The edit holds the medium's relative permittivity.
void TMain::ETVoChange(TObject*) {
  if (suppressControlEvents || unreadable(ETVo)) return;
  const long double er = parsed(ETVo);
  if (er == 0.0L) return;
  const long double t = std::sqrt(std::fabs(1.0L / er));
  lineVelocity = t * 299792458.0L;
  lineVelocityPercent = t * 100.0L;
  if (suppressLayoutRefresh) return;
  InvalidateTxLineResults();
  RefreshLayout(*this);
  if (lineVelocity != 0.0L) lineLive(ETVo);
  InvalidateWidthTable();
}

void TMain::ETnullChange(TObject*) {
  if (suppressControlEvents || unreadable(ETnull)) return;
  const long double v = frequencyIn(ETnull);
  lineAliasFrequency = v;
  lineEditTail(*this, ETnull, true, v);
}

void TMain::ETRoChange(TObject*) {
  if (suppressControlEvents || unreadable(ETRo)) return;
  lineResistancePerLength = perMetre(parsed(ETRo));
  lineEditTail(*this, ETRo, false, lineResistancePerLength);
}
void TMain::ETGoChange(TObject*) {
  if (suppressControlEvents || unreadable(ETGo)) return;
  lineConductancePerLength = perMetre(parsed(ETGo));
  lineEditTail(*this, ETGo, false, lineConductancePerLength);
}
void TMain::ETSoChange(TObject*) {
  if (suppressControlEvents || unreadable(ETSo)) return;
  segmentLength = metres(parsed(ETSo));
  lineEditTail(*this, ETSo, true, segmentLength);
}

void TMain::ETlqChange(TObject*) { storeLineLoss(*this, ETlq, lineInductorQ, true); }
void TMain::ETcqChange(TObject*) { storeLineLoss(*this, ETcq, lineCapacitorQ, true); }
void TMain::ETlsChange(TObject*) { storeLineLoss(*this, ETls, lineInductorSeriesR, false); }
void TMain::ETcsChange(TObject*) { storeLineLoss(*this, ETcs, lineCapacitorSeriesR, false); }
void TMain::ETlpChange(TObject*) { storeLineLoss(*this, ETlp, lineInductorParallelR, true); }
void TMain::ETcpChange(TObject*) { storeLineLoss(*this, ETcp, lineCapacitorParallelR, true); }

void TMain::ETvoltClick(TObject*) { lineBox(ETvolt, voltageSourceFilters); }
void TMain::ETcurClick(TObject*) { lineBox(ETcur, currentSourceFilters); }

void TMain::ETcombClick(TObject*) {
  if (suppressControlEvents) return;
  combineStubs = ETcomb->Checked();
  if (suppressLayoutRefresh) return;
  InvalidateTxLineResults();
  RedrawTxLineCircuits();
}

// Read by the line synthesis itself.
void TMain::ETsegsClick(TObject*) {
  if (suppressControlEvents || suppressLayoutRefresh) return;
  InvalidateTxLineResults();
  RedrawTxLineCircuits();
}
void TMain::TshuntClick(TObject*) { RedrawTxLineCircuits(); }
void TMain::TseriesClick(TObject*) { RedrawTxLineCircuits(); }

void TMain::ETthetaClick(TObject*) {
  ratioGeometry = ETtheta->Checked();
  RefreshLayout(*this);
}

// The lengths and per-length values read again in the new unit: the numbers on screen stay,
// the stored values change; the physical dimensions keep their numbers under the new name.
void TMain::ETunitsClick(TObject*) {
  if (suppressControlEvents || suppressLayoutRefresh) return;
  LiveUpdatesOff live;
  lineUnits = ETunits->ItemIndex();
  {
    HeldFlag rereading(suppressLayoutRefresh, 1);
    if (Shown(Lossy)) {
      ETSoChange(this);
      ETRoChange(this);
      ETGoChange(this);
    }
    static const char* const kNames[] = {"Mr", "Ft", "In"};
    const char* name = lineUnits >= 0 && lineUnits <= 2 ? kNames[lineUnits] : kNames[0];
    for (TEdit* e : {Strip_Thick, Diel_Height})
      e->setText(FormatEngValueDouble(double(parsed(e)), 3, true, name));
  }
  InvalidateTxLineResults();
  RefreshLayout(*this);
  live.restore();
  RedrawTxLineCircuits();
}

void TMain::TquenClick(TObject*) { ZquenClick(this); }

void TMain::Trn_Gen_BiasClick(TObject*) {
  if (suppressControlEvents) return;
  GenBias->setChecked(Trn_Gen_Bias->Checked());
  if (realTimeUpdates) RefreshOpenWindows(false);
}

// ---- the line panel's pages ----

void TMain::PhysTypeClick(TObject*) {
  InvalidateWidthTable();
  const bool physical = PhysType->ItemIndex() > 0;
  for (TControl* c : std::initializer_list<TControl*>{Strip_Thick, Strip_Thicktxt, Strip_Thicktxt2,
                                                      Diel_Height, Dial_Heighttxt, Dial_Heighttxt2})
    c->setVisible(physical);
  Strip_Thick->setHeight(controlHeight - 1);
  Diel_Height->setHeight(controlHeight - 1);
  InvalidateTxLineResults();
  RefreshLayout(*this);
  RedrawTxLineCircuits();
}

// The line code reads the dimensions' texts itself.
void TMain::Strip_ThickChange(TObject*) {
  InvalidateWidthTable();
  InvalidateTxLineResults();
  RedrawTxLineCircuits();
}
void TMain::Diel_HeightChange(TObject* s) { Strip_ThickChange(s); }

void TMain::LossyClick(TObject*) {
  TBoxlossy->BringToFront();
  TBoxother->SendToBack();
  TxParSelClick(this);
}
void TMain::LosslessClick(TObject*) {
  TBoxother->BringToFront();
  TBoxlossy->SendToBack();
  TxParSelClick(this);
}
void TMain::TxParSelClick(TObject*) {
  PhysTypeClick(this);
  TGroupBox* const boxes[] = {TxLineBox, TxCapBox, TxIndBox};
  const int i = TxParSel->ItemIndex();
  if (i >= 0 && i < 3) boxes[i]->BringToFront();
}
