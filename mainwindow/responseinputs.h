#pragma once
// The inputs of the response records as the main window's controls give them: the command
// that asks for a record reads them here, once; response/ reads no control.

#include "app/designparam.h"
#include "response/contfreq.h"
#include "response/polezero.h"
#include "response/timeresp.h"
#include "synthesis/network.h"

inline ContinuousFrequencyInputs ContinuousFrequencyInputsOfMainWindow() {
  return {.delaySpreadShown = CurrentDesignControls().delayEqualize.on()};
}

inline NetworkControls NetworkControlsOfMainWindow() { return NetworkControlsOf(CurrentDesignControls()); }

inline PoleZeroInputs PoleZeroInputsOfMainWindow() {
  const DesignControlState controls = CurrentDesignControls();
  return {.customLayout = controls.customTypeItem, .customDefinition = controls.customDefinitionItem};
}

inline TimeResponseInputs TimeResponseInputsOfMainWindow() {
  const DesignControlState controls = CurrentDesignControls();
  return {.interpolation = controls.interpolationItem, .customLayout = controls.customTypeItem};
}
