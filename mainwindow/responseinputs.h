#pragma once
// The inputs of the response records as the main window's controls give them: the command
// that asks for a record reads them here, once; response/ reads no control.

#include "app/designparam.h"
#include "response/contfreq.h"
#include "response/polezero.h"

inline ContinuousFrequencyInputs ContinuousFrequencyInputsOfMainWindow() {
  return {.delaySpreadShown = CurrentDesignControls().delayEqualize.on()};
}

inline PoleZeroInputs PoleZeroInputsOfMainWindow() {
  const DesignControlState controls = CurrentDesignControls();
  return {.customLayout = controls.customTypeItem, .customDefinition = controls.customDefinitionItem};
}
