#pragma once
// The circuit options of the active and switched-capacitor panels, as one plain record. The
// build reads no control: the active Circuits command fills this record through the main
// window's control reader (every box already combined as "checked and shown"), and tests
// fill it themselves.

#include <functional>

#include "active/actcir.h"
#include "app/designparam.h"
#include "poly/polyml.h"

// The discrete transformation a switched-capacitor circuit is built for, as the design has
// it: the transformation code (0 bilinear, 1 matched Z, 2/3 impulse/step invariant, 5/6
// their modified forms), whether "Prewarp" is in force, and the sample period in seconds.
struct DiscreteTransformation {
  int code = 0;
  bool prewarp = false;
  double samplePeriodSeconds = 0.0;
};

// A selection of "Digital Transformation": the transformation then in force and the main
// window's controls as the selection leaves them, which the discrete rebuild after it reads.
struct SelectedTransformation {
  DiscreteTransformation transformation;
  DesignControlState controls;
};

// The section sets a build realises, with the design snapshot they were made for (class,
// orders, band, reference frequency, sample period, frequency scale). A set the build does
// not use may be left out: an active cascade reads the continuous cascade, the parallel
// form the continuous parallel set, a switched cascade or parallel form its discrete set.
struct ActiveSections {
  const polyml* continuousCascade = nullptr;
  const polyml* continuousParallel = nullptr;
  const polyml* discreteCascade = nullptr;
  const polyml* discreteParallel = nullptr;
  param design;
};

struct ActiveBuildOptions {
  // The sets to realise. Empty: the design's, with its transfer functions rebuilt first
  // as they stand (a Leap Frog ladder's prototype is always the design's).
  const ActiveSections* sections = nullptr;

  // The design's mode: a switched-capacitor design (built as one unless "Analog
  // Equivalent"), and of it an FIR design, whose stages come from its taps alone.
  bool switchedDesign = false;
  bool firTapDesign = false;
  DiscreteTransformation transformation;

  // "Final Gain Stage" of the active and of the switched-capacitor panel.
  bool finalGainActive = false;
  bool finalGainSwitched = false;
  bool tCaps = true;               // "T Caps"
  bool analogEquivalent = false;   // "Analog Equivalent": a switched design built as active
  // The op-amp entries of the panel in use, parsed; a gain-bandwidth of 0 ("Inf") stands
  // for ideal op-amps.
  long double gainBandwidth = 0.0L;
  long double outputResistance = 0.0L;
  long double inputResistance = 0.0L;
  long double inputCapacitance = 0.0L;
  bool idealOpAmps = true;         // "Ideal Op Amps"
  bool posEnhance = false;         // "Pos  Enhance"
  long double enhanceRatio = 0.0L; // "Enh. Ratio"
  long double panelGain = 1.0L;    // "Gain" of the panel of the implementation
  bool absorbFirstActive = false;  // "Absorb 1st Orders" (active panel)
  bool absorbFirstSwitched = false;
  bool absorbSecond = false;       // "Absorb 2nd Orders"
  bool highLowStagesActive = false;    // "High/Low Stages"
  bool highLowStagesSwitched = false;
  bool highLowApprox = false;      // "High/Low Approx"
  bool alternateNotch = false;     // "Alternate Notch"
  bool twinTNotch = false;         // "TwinT Notch"
  bool equalPartsGain = false;     // "Equal Parts Gain"
  long double miniCapValue = 1e-12L;   // "Mini Cap Val"
  long double resistiveConstant = 1e4L;  // "R Constant"
  bool switchedParallelForm = false;   // "Switched Capacitor Implementation" is "Parallel"
  bool minCapSpread = false;       // "Min Cap Spread"
  int transformationItems = 6;     // items of "Digital Transformation"
  int transformationSelected = 0;  // its selected item
  // Selects item i of "Digital Transformation" as a click would, and gives the
  // transformation then in force, which the discrete sections are rebuilt for, with the
  // controls that rebuild reads. The "Min Cap Spread" search needs it: without one the
  // circuit is built once, for `transformation`.
  std::function<SelectedTransformation(int item)> selectTransformation;
  // The main window's controls as the command read them once, for the design's continuous
  // and discrete functions where this build makes them itself (no sections given): the
  // build reads no control of its own halfway through.
  DesignControlState designControls;
  // The controls the Leap Frog ladder's prototype synthesis reads.
  LadderPrototypeControls ladderControls;

  bool finalGainFor(int code) const {
    return code < implementationCode(ImplementationCode::SwitchedCascade) ? finalGainActive : finalGainSwitched;
  }
  bool absorbFirstFor(int code) const {
    return code < implementationCode(ImplementationCode::SwitchedCascade) ? absorbFirstActive : absorbFirstSwitched;
  }
  bool highLowStagesFor(int code) const {
    return code < implementationCode(ImplementationCode::SwitchedCascade) ? highLowStagesActive : highLowStagesSwitched;
  }
  long double enhancement() const { return posEnhance ? enhanceRatio : 0.0L; }
};
