#pragma once
// The continuous frequency response: magnitude, phase and analytic group delay of the
// working continuous transfer function into the continuous window's graph record, with the
// pass-band delay spread when delay equalisation is shown. The record is a cache: a call
// while it is valid only refreshes its date; otherwise the continuous function is
// recomputed first (RecomputeTransferFunction, which returns at once while it is valid).

#include <memory>

#include "poly/polyml.h"
#include "records/data.h"

// What the record reads of the main window: whether "Delay Equalize" is on, which adds the
// pass-band delay spread. The command fills it when it asks for the record.
struct DesignControlState;
struct ContinuousFrequencyInputs {
  bool delaySpreadShown = false;
  // The controls as the command read them, which a stale working function is rebuilt from.
  // Null: a stale function is not rebuilt, and the record is left not valid.
  std::shared_ptr<const DesignControlState> designControls;
};

void ComputeContinuousFreqResponse(data& record, const ContinuousFrequencyInputs& inputs);

// Group delay (s) of a section set at w rad/s: a cascade adds its sections' phase slopes
// (section 0 adds nothing); a parallel set is summed into one rational function first.
long double GroupDelayAt(const polyml& set, long double w);

// Sample variance (s^2) of the group delay at 201 equally spaced points of low..high,
// both ends included, with trapezoidal sums.
long double DelayVariance(const polyml& set, long double low, long double high);
