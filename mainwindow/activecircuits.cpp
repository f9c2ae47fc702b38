/*
 * Runs one build of an active or switched-capacitor circuit from the main window's panel. The run
 * checks the entries, brings the transfer function or the discrete sections up to date, finds or
 * makes the result window, gathers the panel into an options record and hands both to the build.
 * It steers the rest of the program through shared flags, which scope objects put back however the
 * run ends. A failed build ends in an error box whose last line is a hint drawn from the panel and
 * the result code.
 */
#include "mainwindow/activecircuits.h"

#include <cmath>
#include <string>

#include "active/build.h"
#include "active/realisation.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/filtertype.h"
#include "app/startup.h"
#include "circuitwindows/activewindow.h"
#include "circuitwindows/circuitframe.h"
#include "graphs/freqgraf.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/panelentries.h"
#include "mainwindow/passivecircuits.h"
#include "mainwindow/scsectionreaders.h"
#include "mainwindow/windows.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"

namespace {

using morvane::handlers::checkedAndShown;

// A missing edit field reads as 0, so a missing scale or gain field gets past the sign and
// finiteness test in RunActiveCircuits and reaches the build as zero.
long double parsed(const TEdit* e) { return e != nullptr ? ParseEngValue(e->Text()) : 0.0L; }

// The flags a run changes while it builds, and the values they get back on every way out:
// a box shown half-way through must never leave the change propagation switched off.
class RunFlags {
 public:
  // Saves the values as they stand at construction, so the object has to exist before the run
  // changes any of the four.
  RunFlags()
      : realTime_(realTimeUpdates),
        focus_(focusResultWindows),
        netlist_(netlistRefreshRequested),
        painting_(paintingBusy) {}
  ~RunFlags() {
    realTimeUpdates = realTime_;
    focusResultWindows = focus_;
    netlistRefreshRequested = netlist_;
    paintingBusy = painting_;
  }
  // A copy would write the saved values back a second time, at the end of its own scope.
  RunFlags(const RunFlags&) = delete;
  RunFlags& operator=(const RunFlags&) = delete;

 private:
  designflag realTime_;
  designflag focus_;
  unsigned char netlist_;
  bool painting_;
};

const char kFailureHeading[] = "ERROR!";
const char kFailureLine[] = "Unable to Synthesis Desired Filter";

}  // namespace

namespace {

// The discrete transformation the design values hold now.
DiscreteTransformation TransformationInDesignValues() {
  // Used for the first reading of the options and again after each item selection, so both
  // describe the transformation in the same way.
  DiscreteTransformation t;
  t.code = digitalTransform;
  t.prewarp = prewarpOn != 0;
  t.samplePeriodSeconds = samplePeriod;
  return t;
}

}  // namespace

// Reads the panel and the global design values as they are at the call; the record does not follow
// later edits. The op-amp fields come from one of two sets, chosen by switchedCapMode.
ActiveBuildOptions ReadActiveBuildOptions(TMain& m) {
  ActiveBuildOptions o;
  o.switchedDesign = switchedCapMode != 0;
  o.firTapDesign = firDesign != 0;
  o.transformation = TransformationInDesignValues();
  o.finalGainActive = checkedAndShown(m.Afingain);
  o.finalGainSwitched = checkedAndShown(m.Sfingain);
  o.tCaps = checkedAndShown(m.Tcaps);
  o.analogEquivalent = checkedAndShown(m.Lanalog);
  const bool switched = switchedCapMode != 0;
  o.gainBandwidth = parsed(switched ? m.SWgain : m.Ogain);
  o.outputResistance = parsed(switched ? m.SWrout : m.Orout);
  o.inputResistance = parsed(switched ? m.SWrin : m.Orin);
  o.inputCapacitance = parsed(switched ? m.SWcin : m.Ocin);
  const TCheckBox* ideal = switched ? m.SWideal : m.Oideal;
  // A missing box counts as ideal op-amps.
  o.idealOpAmps = ideal == nullptr || ideal->Checked();
  o.posEnhance = checkedAndShown(m.Acompyes);
  o.enhanceRatio = parsed(m.Acomp);
  // Chosen by the implementation code rather than by switchedCapMode, the same split
  // RunActiveCircuits uses for the gain it passes to the build.
  o.panelGain =
      parsed(activeImplementation < implementationCode(ImplementationCode::SwitchedCascade) ? m.Again : m.Sgain);
  o.absorbFirstActive = checkedAndShown(m.Anofirst);
  o.absorbFirstSwitched = checkedAndShown(m.Snofirst);
  o.absorbSecond = checkedAndShown(m.Anosecond);
  o.highLowStagesActive = checkedAndShown(m.HiLoStages);
  o.highLowStagesSwitched = checkedAndShown(m.SHiLoStages);
  o.highLowApprox = checkedAndShown(m.HiLoApprox);
  o.alternateNotch = checkedAndShown(m.BTalt);
  o.twinTNotch = checkedAndShown(m.NTeven);
  o.equalPartsGain = checkedAndShown(m.PosPart);
  o.miniCapValue = parsed(m.Sccon);
  o.resistiveConstant = parsed(m.Arcon);
  o.switchedParallelForm = m.SwitchType != nullptr && m.SwitchType->ItemIndex() == 1;
  // Needs three things at once: switched mode, the box checked and shown, and no FIR design.
  o.minCapSpread = switched && checkedAndShown(m.MinCap) && !firDesign;
  if (m.SwDigital != nullptr) {
    o.transformationItems = m.SwDigital->Items()->Count();
    o.transformationSelected = m.SwDigital->ItemIndex();
    // The pointer is captured by value, so the function can be called after this one returns, but
    // only while the radio group exists. A call really moves the panel's selection, and the values
    // are read back after that.
    TRadioGroup* group = m.SwDigital;
    // The click's handlers put the item's transformation into the design values.
    o.selectTransformation = [group](int item) {
      group->setItemIndex(item);
      return SelectedTransformation{TransformationInDesignValues(), CurrentDesignControls()};
    };
  }
  // One snapshot feeds both the ladder controls and designControls, so the two cannot disagree.
  const DesignControlState controls = CurrentDesignControls();
  o.ladderControls.zigZagShown = controls.zigZag.on();
  o.ladderControls.evenPassModification = controls.evenPass.on();
  o.ladderControls.sPlanePrototypeShown = controls.sPlaneWindowExists && controls.sPlaneProto.checked;
  o.ladderControls.typedActualFunction = controls.customDefinitionItem == 1;
  o.ladderControls.network = NetworkControlsOf(controls);
  o.ladderControls.classChoiceShown = controls.classChoiceShown;
  o.ladderControls.passBandRippleDb = passBandRipple;
  o.ladderControls.allPoleLadders = AllPoleLaddersOf(m);
  o.designControls = controls;
  return o;
}

// The first matching test wins, so the order sets the priority. The tests on the code and the
// boxes come first and ignore `result`; a call with result 0, made when there is no window, can
// match only those.
std::optional<std::string> ActiveFailureHint(TMain& m, int code, int result) {
  const bool absorbFirst = checkedAndShown(m.Anofirst);
  const bool absorbSecond = checkedAndShown(m.Anosecond);
  if (code >= implementationCode(ImplementationCode::SwitchedCascade) && m.Lanalog != nullptr &&
      !m.Lanalog->Checked() && switchedCapMode)
    return "Check Your Switch Rate and Try Again";
  // Order 5 leaves a remainder of 1 and can match here; order 6 goes on to the tests below.
  if ((code == implementationCode(ImplementationCode::PositiveSab) ||
       code == implementationCode(ImplementationCode::NegativeSab)) &&
      filterOrder % 2 == 1 && absorbFirst)
    return "Uncheck \"Absorb 1st Orders\" and Try Again";
  if (absorbSecond) return "Uncheck \"Absorb 2nd Orders\" and Try Again";
  if (result == 3 && filterType == filterTypeCode(FilterType::Custom)) return "GIC Filters May Not Realize Nonideal Notches";
  if (result == 5) return "Try Lowering the Gain or Use a Different Active Implementation";
  if (result == 6 && absorbFirst) return "Deselect \"Absorb 1st Orders\" and Try Again";
  if (result == 6 && absorbSecond) return "Deselect \"Absorb 2nd Orders\" and Try Again";
  return std::nullopt;
}

void RunActiveCircuits(TMain& m) {
  // Not among the flags RunFlags restores, so it stays 0 even when the run stops early.
  sfuncRefreshRequested = 0;
  // The row of dashes can be the selected text of the list but names no implementation, so it is
  // refused before anything is built.
  if (activeMode && morvane::handlers::selectedText(m.ActType) == "--------------") {
    ShowErrorBox("Error!", "Select an Active Implementation.");
    return;
  }
  if (RefuseUnreadablePanelEntry(m, switchedCapMode ? CircuitPanel::Switched : CircuitPanel::Active)) return;
  const int code = activeImplementation;
  const bool switched = code >= implementationCode(ImplementationCode::SwitchedCascade);
  const long double scale = parsed(switched ? m.Sccon : m.Arcon);
  const long double gain = parsed(switched ? m.Sgain : m.Again);

  // Declared before `finish`, so it is destroyed after it: the sections are finished while change
  // propagation is still off.
  RunFlags flags;
  realTimeUpdates = 0;

  // The discrete sections of a switched-capacitor design are prepared for the build and
  // left stale after it, on every way out.
  struct SectionsFinish {
    bool armed = false;
    SwitchedCapSplit split;
    ~SectionsFinish() {
      if (armed) FinishSwitchedCapSections(split);
    }
  } finish;
  if (switchedCapMode) {
    // Armed before the preparation, so that a preparation that fails half-way is finished as well.
    finish.armed = true;
    if (!PrepareSwitchedCapSections(m, gain, code, finish.split)) return;
  } else {
    RecomputeTransferFunction();
    if (!workingFunction.valid) return;
  }
  // Reads the design inside workingFunction, so it has to follow the recomputation above.
  if (!switchedCapMode && workingFunction.design.optimizeTime && code == implementationCode(ImplementationCode::Gic)) {
    ShowErrorBox("ERROR!", "GIC Active Filters will Not Implement", "Delay Filters Optimized for Time Response");
    return;
  }
  // A negative scale would give negative elements. A negative gain is built (an inverting
  // stage turns the output); a zero scale or gain goes to the build, which says why it
  // refuses it.
  if (scale < 0.0L || !std::isfinite(scale) || !std::isfinite(gain)) {
    ShowErrorBox(kFailureHeading, kFailureLine);
    return;
  }

  TCirAct** holder = ActiveWindowHolder(m, code);
  const bool anyVisible = PrepareResultWindow();
  netlistRefreshRequested = 1;
  paintingBusy = true;
  if (holder == nullptr) {
    // A code with no window counts as a failed build.
    focusResultWindows = 0;
    ShowErrorBox(kFailureHeading, kFailureLine, ActiveFailureHint(m, code, 0));
    return;
  }
  // A reference to the holder's own pointer: a window made below is stored there at once, and
  // later tests of `w` see the pointer's current value.
  TCirAct*& w = *holder;
  // The window is still there but its circuit is not valid, so the curves in its impedance window
  // are marked invalid too.
  if (w != nullptr && !w->shownCircuit.valid && w->zinWindow != nullptr) {
    w->zinWindow->graph.valid = 0;
    w->zinWindow->baseGraph.valid = 0;
  }
  // Has to come before the window is made, because `w` is no longer null after that.
  if (w == nullptr || !w->shownCircuit.valid) activeCircuitStates[ActiveViewIndex(code)].valid = 0;

  focusResultWindows = 1;
  if (w == nullptr) {
    w = new TCirAct(&m);
  } else {
    // The refill paints the window once, after the build: not for the fit, the annotation
    // and the digits on the way.
    const HeldFlag filling(circuitWindowsFilling, 1);
    w->fill(code);
  }
  if (!w->Visible()) PlaceResultWindow(w, anyVisible, false);
  w->setCaption(ActiveWindowCaption(code));
  // Taken before the build, which is handed the window, so the test near the end uses the state
  // from before it.
  const bool refreshing = w->shownCircuit.refreshing;
  const ActiveBuildOptions options = ReadActiveBuildOptions(m);
  const ActiveWindowBuild built = BuildIntoActiveWindow(w, code, scale, gain, options);
  const int result = built.result;
  const std::optional<RealisationCheck>& missed = built.missed;
  // Tested ahead of `result`, so a circuit that misses its design gets the box with the measured
  // miss instead of the general one.
  if (missed) {
    ShowErrorBox(kFailureHeading, ImplementationName(code) + " Circuit Misses Its Design", RealisationMissLine(*missed));
    return;
  }
  // Only 1 counts as success; any other value goes to the hint.
  if (result != 1) {
    ShowErrorBox(kFailureHeading, kFailureLine, ActiveFailureHint(m, code, result));
    return;
  }
  if (!switched) m.OidealClick(&m);
  // The click handler runs other code, so the holder is tested again before the window is used.
  if (w == nullptr) return;
  // Renews an impedance window that is already open, and is skipped when the circuit was marked as
  // refreshing before the build.
  if (!refreshing && w->zinWindow != nullptr && w->zinWindow->Visible()) w->ZinClick(w);
  w->refreshResponseWindows();
}
