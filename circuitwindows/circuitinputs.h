#pragma once
// The inputs of the circuit records and decks as the main window holds them: a circuit
// window reads them here (and the frequency axis with CircuitFrequencyAxisOfDesignValues),
// once for each record or deck it asks for, and passes them on; the records and decks
// themselves read no design value.

#include <span>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/passive.h"
#include "records/viewstates.h"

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
  return {.axis = CircuitFrequencyAxisOfDesignValues(),
          .time = CircuitTimeInputsOfMainWindow()};
}
