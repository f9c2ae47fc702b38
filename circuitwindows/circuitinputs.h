#pragma once
// The inputs of the circuit records and decks as the main window holds them: a circuit
// window reads them here, once for each record or deck it asks for, and passes them on;
// circuitresponse/ and netlist/ read no design value of their own.

#include <span>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/passive.h"
#include "records/viewstates.h"

inline CircuitFrequencyAxis CircuitFrequencyAxisOfMainWindow() {
  return {.hertzUnits = hertzUnits != 0,
          .logFrequencyAxis = logFrequencyAxis != 0,
          .minFrequency = minFrequency,
          .maxFrequency = maxFrequency,
          .pointCount = frequencyPointCount,
          .frequencyLimitsHeld = holdLimits[graphFrequency],
          .impedanceLimitsHeld = holdLimits[graphInputImpedance]};
}

inline CircuitTimeInputs CircuitTimeInputsOfMainWindow() {
  return {.minTime = minTime,
          .maxTime = maxTime,
          .pointCount = timePointCount,
          .userDataLast = userDataLast,
          .userDataInterval = userDataInterval,
          .userData = std::span<const long double>(userData),
          .interpolation = CurrentDesignControls().interpolationItem,
          .limitsHeld = holdLimits[graphTime]};
}

inline NetlistInputs NetlistInputsOfMainWindow() {
  return {.axis = CircuitFrequencyAxisOfMainWindow(),
          .time = CircuitTimeInputsOfMainWindow()};
}
