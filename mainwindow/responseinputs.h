#pragma once
// The inputs of the response records as the main window's controls give them: the command
// that asks for a record reads them here, once; response/ reads no control.

#include <memory>

#include "app/designparam.h"
#include "response/contfreq.h"
#include "response/polezero.h"
#include "response/timeresp.h"
#include "synthesis/network.h"

inline ContinuousFrequencyInputs ContinuousFrequencyInputsOfMainWindow() {
  const DesignControlState controls = CurrentDesignControls();
  return {.delaySpreadShown = controls.delayEqualize.on(),
          .designControls = std::make_shared<const DesignControlState>(controls)};
}

inline NetworkControls NetworkControlsOfMainWindow() { return NetworkControlsOf(CurrentDesignControls()); }

inline PoleZeroInputs PoleZeroInputsOf(const DesignControlState& controls) {
  return {.customLayout = controls.customTypeItem,
          .customDefinition = controls.customDefinitionItem,
          .designControls = std::make_shared<const DesignControlState>(controls)};
}
inline PoleZeroInputs PoleZeroInputsOfMainWindow() { return PoleZeroInputsOf(CurrentDesignControls()); }

inline TimeResponseInputs TimeResponseInputsOf(const DesignControlState& controls) {
  return {.interpolation = controls.interpolationItem,
          .customLayout = controls.customTypeItem,
          .designControls = std::make_shared<const DesignControlState>(controls)};
}
inline TimeResponseInputs TimeResponseInputsOfMainWindow() { return TimeResponseInputsOf(CurrentDesignControls()); }
