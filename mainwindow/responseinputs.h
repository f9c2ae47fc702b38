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

inline PoleZeroInputs PoleZeroInputsOf(const DesignControlState& controls) {
  return {.customLayout = controls.customTypeItem, .customDefinition = controls.customDefinitionItem};
}
inline PoleZeroInputs PoleZeroInputsOfMainWindow() { return PoleZeroInputsOf(CurrentDesignControls()); }

inline TimeResponseInputs TimeResponseInputsOf(const DesignControlState& controls) {
  return {.interpolation = controls.interpolationItem, .customLayout = controls.customTypeItem};
}
inline TimeResponseInputs TimeResponseInputsOfMainWindow() { return TimeResponseInputsOf(CurrentDesignControls()); }
