// The handlers of the active and switched-capacitor panels. The build reads their controls
// itself when it runs, so most only mark the results stale, refresh and re-run the circuit
// windows; they run even while code sets controls. The op-amp edits are the exception: each
// writes its value into every stage slot of the open active circuit windows, so that their
// analyses use the new model without a new build.
#include <numbers>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/commands.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"
#include "mainwindow/panelentries.h"

using namespace morvane::handlers;

namespace {

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

enum class OpAmpEntry { OutputResistance, InputResistance, InputCapacitance, GainBandwidth,
                        Bandwidth, SlewRate, ClipVoltage };

void write(actstage& s, OpAmpEntry entry, long double v, long double idealGainBandwidth) {
  switch (entry) {
    case OpAmpEntry::OutputResistance:
      s.rout = v;
      s.ampSet = s.routSet = true;
      break;
    case OpAmpEntry::InputResistance:
      s.rin = v;
      s.ampSet = s.rinSet = true;
      break;
    case OpAmpEntry::InputCapacitance:
      s.cin = v;
      s.ampSet = s.cinSet = true;
      break;
    case OpAmpEntry::GainBandwidth:
      // "Inf" (0): ten billion times the stage's natural frequency in hertz.
      s.gbw = v != 0.0L ? v : idealGainBandwidth;
      break;
    case OpAmpEntry::Bandwidth: s.bw = v; break;
    case OpAmpEntry::SlewRate:
      s.slew = v;
      s.ampSet = true;
      break;
    case OpAmpEntry::ClipVoltage:
      s.clip = v;
      s.ampSet = true;
      break;
  }
}

// One op-amp edit into both circuits of every open active window.
void writeOpAmpModel(TMain& m, const TEdit* edit, OpAmpEntry entry) {
  // Only a finite number (or "Inf" where the entry takes it) reaches the open windows; the
  // Circuits command refuses any other text by name.
  const bool takesInf = entry != OpAmpEntry::OutputResistance && entry != OpAmpEntry::InputCapacitance;
  if (!PanelEntryStorable(edit->Text(), takesInf)) return;
  const long double v = ParseEngValue(edit->Text());
  const bool modelled = !m.Oideal->Checked();
  for (TCirAct* w : m.activeWindows) {
    if (w == nullptr) continue;
    for (int k = 0; k < Actcir::stageSlots; ++k) {
      const long double ideal = 1e10L * w->shownCircuit.stage[k].wo / kTwoPi;
      write(w->shownCircuit.stage[k], entry, v, ideal);
      write(w->analysisCircuit.stage[k], entry, v, ideal);
    }
    w->shownCircuit.realOpAmps = modelled;
    if (entry == OpAmpEntry::ClipVoltage) w->analysisCircuit.realOpAmps = modelled;
  }
  InvalidateActiveResults();
  RedrawActiveCircuits();
}

// The model flags off in every slot; the values stay for the next time they are used.
void idealOpAmps(TMain& m) {
  for (TCirAct* w : m.activeWindows) {
    if (w == nullptr) continue;
    for (Actcir* c : {&w->shownCircuit, &w->analysisCircuit})
      for (actstage& s : c->stage)
        s.ampSet = s.routSet = s.rinSet = s.cinSet = false;
    w->shownCircuit.realOpAmps = false;
  }
}

void activeOption(TMain& m) {
  InvalidateActiveResults();
  RefreshLayout(m);
  RedrawActiveCircuits();
}

void switchedCapOption(TMain& m, bool digitalToo) {
  InvalidateSwitchedCapResults();
  if (digitalToo) InvalidateDigitalResults();
  RefreshLayout(m);
  RedrawSwitchedCapCircuits();
}

void liveUpdate() {
  if (realTimeUpdates) RefreshOpenWindows(false);
}

// The switched-capacitor analysis models no op-amp; the user is told once per run, the first
// time one of these entries is changed by hand.
void warnSwitchedCapOpAmp() {
  if (suppressControlEvents || startupInProgress || switchedCapOpAmpWarned) return;
  switchedCapOpAmpWarned = 1;
  ShowErrorBox("Warning!", "Switched Capacitor Op Amp Values", "Are Not Used by the Analysis");
}

}  // namespace

// ---- op-amp model ----

void TMain::OroutChange(TObject*) { writeOpAmpModel(*this, Orout, OpAmpEntry::OutputResistance); }
void TMain::OrinChange(TObject*) { writeOpAmpModel(*this, Orin, OpAmpEntry::InputResistance); }
void TMain::OcinChange(TObject*) { writeOpAmpModel(*this, Ocin, OpAmpEntry::InputCapacitance); }
void TMain::OgainChange(TObject*) { writeOpAmpModel(*this, Ogain, OpAmpEntry::GainBandwidth); }
void TMain::ObwChange(TObject*) { writeOpAmpModel(*this, Obw, OpAmpEntry::Bandwidth); }
void TMain::OslewChange(TObject*) { writeOpAmpModel(*this, Oslew, OpAmpEntry::SlewRate); }
void TMain::OclipChange(TObject*) { writeOpAmpModel(*this, Oclip, OpAmpEntry::ClipVoltage); }

void TMain::OidealClick(TObject*) {
  LiveUpdatesOff live;
  InvalidateActiveResults();
  RefreshLayout(*this);
  if (Oideal->Checked()) {
    idealOpAmps(*this);
  } else {
    OroutChange(this);
    OrinChange(this);
    OcinChange(this);
    OgainChange(this);
    ObwChange(this);
    OslewChange(this);
    OclipChange(this);
  }
  InvalidateActiveResults();
  live.restore();
  RedrawActiveCircuits();
}

// ---- active circuit options ----

void TMain::AgainChange(TObject*) { activeOption(*this); }
void TMain::AfingainClick(TObject*) { activeOption(*this); }
void TMain::AnofirstClick(TObject*) { activeOption(*this); }
void TMain::AnosecondClick(TObject*) { activeOption(*this); }
void TMain::AcompyesClick(TObject*) { activeOption(*this); }
void TMain::BTaltClick(TObject*) { activeOption(*this); }

// The refresh first: it sets what these boxes show.
void TMain::NTevenClick(TObject*) {
  RefreshLayout(*this);
  InvalidateActiveResults();
  RedrawActiveCircuits();
}
void TMain::PosPartClick(TObject* s) { NTevenClick(s); }

void TMain::ArconChange(TObject*) {
  InvalidateActiveResults();
  RedrawActiveCircuits();
}
void TMain::AcompChange(TObject*) {
  InvalidateActiveResults();
  liveUpdate();
}

void TMain::TcapsClick(TObject*) {
  PosPart->setCaption(Tcaps->Checked() ? "Equal Caps Gain" : "Equal Resis Gain");
  InvalidateActiveResults();
  RedrawActiveCircuits();
}

void TMain::HiLoStagesClick(TObject*) {
  if (HiLoApprox->Checked()) HiLoApproxClick(this);
  activeOption(*this);
}

// A reduced design reset: the prototype and the working function are rebuilt, the passive
// network functions, the line and switched-capacitor results and the band edits are kept.
void TMain::HiLoApproxClick(TObject*) {
  TraceHandler("HiLoApproxClick");
  if (suppressDesignChanged) return;
  InvalidateFrequencyResults();
  InvalidateDigitalResults();
  InvalidateTimeResults();
  InvalidatePassiveResults();
  InvalidateActiveResults();
  InvalidatePoleZeroResults();
  passBandFrequency = userPassBandFrequency;
  classicalProto.valid = protoFunction.valid = protoCompanion.valid = 0;
  protoZeros.flag = 0;
  workingFunction.valid = sfuncFunction.valid = 0;
  workingCascade.repeatedPoles = workingParallel.repeatedPoles = 0;
  discreteCascade.repeatedPoles = discreteParallel.repeatedPoles = 0;
  protoPlaneGraph.valid = 0;
  protoPlaneGraph.polesEdited = protoPlaneGraph.zerosEdited = 0;
  protoPlaneGraph.setsChanged = protoPlaneGraph.rootsMoved = 0;
  protoPlaneGraph.rootGrabbed = protoPlaneGraph.editPending = 0;
  activeOption(*this);
}

// While the open windows are re-run the dispatcher selects each topology itself, with the
// modes forced, and puts the selection back: the layout follows the user's choice only.
void TMain::ActTypeClick(TObject*) {
  if (focusResultWindows) RefreshLayout(*this);
}

void TMain::OpAmpSetClick(TObject*) {
  OpAmpDef->Show();
  OpAmpDef->BringToFront();
  RefreshLayout(*this);
  liveUpdate();
}
void TMain::ActSetClick(TObject*) {
  OpAmpDef->Hide();
  RefreshLayout(*this);
  liveUpdate();
}

// ---- switched-capacitor panel ----

void TMain::SwitchTypeClick(TObject* s) { ActTypeClick(s); }
void TMain::SgainChange(TObject*) { switchedCapOption(*this, false); }
void TMain::ScconChange(TObject*) { switchedCapOption(*this, false); }
void TMain::SnofirstClick(TObject*) { switchedCapOption(*this, false); }
void TMain::SfingainClick(TObject*) { switchedCapOption(*this, false); }
void TMain::LanalogClick(TObject*) { switchedCapOption(*this, false); }
void TMain::SHiLoStagesClick(TObject*) { switchedCapOption(*this, true); }
void TMain::SwFIRoptClick(TObject*) { switchedCapOption(*this, true); }

void TMain::SwAliasClick(TObject*) {
  if (!suppressControlEvents) switchedCapOption(*this, true);
}
void TMain::MinCapClick(TObject*) {
  if (!suppressControlEvents) switchedCapOption(*this, true);
}
void TMain::SrateChange(TObject*) {
  if (!suppressControlEvents && PanelEntryStorable(Srate->Text(), false)) switchedCapOption(*this, true);
}

void TMain::SwFirClick(TObject*) {
  if (SwFir->Checked() && Shown(SwFIRType)) SwFIRType->BringToFront();
  switchedCapOption(*this, true);
}

// A new transformation: the stop band is shown again in its current meaning and stored as
// shown.
void TMain::SwDigitalClick(TObject*) {
  // Not while code sets the controls (the start-up reader among them): the rewrite would put
  // the stored stop band over an entry just read.
  if (suppressControlEvents) return;
  LiveUpdatesOff live;
  InvalidateSwitchedCapResults();
  InvalidateDigitalResults();
  RefreshLayout(*this);
  RewriteStopBandEntry(*this);
  live.restore();
  RedrawSwitchedCapCircuits();
}

void TMain::SwOpAmpSetClick(TObject*) {
  SwOpAmpDef->Show();
  SwOpAmpDef->BringToFront();
  SwControls->BringToFront();
  RefreshLayout(*this);
  liveUpdate();
}
void TMain::SwActSetClick(TObject*) {
  SwOpAmpDef->Hide();
  SwControls->BringToFront();
  RefreshLayout(*this);
  liveUpdate();
}

void TMain::SWroutChange(TObject*) { warnSwitchedCapOpAmp(); }
void TMain::SWrinChange(TObject*) { warnSwitchedCapOpAmp(); }
void TMain::SWcinChange(TObject*) { warnSwitchedCapOpAmp(); }
void TMain::SWgainChange(TObject*) { warnSwitchedCapOpAmp(); }
void TMain::SWslewChange(TObject*) { warnSwitchedCapOpAmp(); }
void TMain::SWclipChange(TObject*) { warnSwitchedCapOpAmp(); }
// The model entries that only modelled op-amps use show or hide with the box.
void TMain::SWidealClick(TObject*) {
  RefreshLayout(*this);
  warnSwitchedCapOpAmp();
}
