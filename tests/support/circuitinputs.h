#pragma once
// The inputs of the circuit records as the design values hold them, for tests that set
// the values as the main window's handlers do and pass them on as a window would.

#include <span>

#include "app/designvalues.h"
#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "records/viewstates.h"

namespace morvane::test {

inline CircuitTimeInputs TimeInputsOfDesignValues(int interpolation = linearUserDataInterpolation) {
  return {.minTime = minTime,
          .maxTime = maxTime,
          .pointCount = timePointCount,
          .userDataLast = userDataLast,
          .userDataInterval = userDataInterval,
          .userData = std::span<const long double>(userData),
          .interpolation = interpolation,
          .limitsHeld = holdLimits[graphTime]};
}

}  // namespace morvane::test
