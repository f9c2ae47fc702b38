#pragma once
// The inputs of a circuit's deck as the design values hold them, for tests that set the
// values as the main window's handlers do and pass them on as a window would.

#include "netlist/passive.h"
#include "tests/support/circuitinputs.h"

namespace morvane::test {

inline NetlistInputs NetlistInputsOfDesignValues(int interpolation = linearUserDataInterpolation) {
  return {.axis = CircuitFrequencyAxisOfDesignValues(),
          .time = TimeInputsOfDesignValues(interpolation)};
}

}  // namespace morvane::test
