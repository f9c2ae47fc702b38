#pragma once
// The continuous frequency response: magnitude, phase and analytic group delay of the
// working continuous transfer function into the continuous window's graph record, with the
// pass-band delay spread when delay equalisation is shown. The record is a cache: a call
// while it is valid only refreshes its date.

#include <functional>

#include "poly/polyml.h"
#include "records/data.h"

void ComputeContinuousFreqResponse(data& record);

// The rebuild of the working function that the response runs before it reads it: the
// transfer-function window's refresh request cleared (this rebuild is not for its copies),
// then the continuous recompute. The recompute installs it at start-up; until then the
// working function is read as it stands.
void SetContinuousRebuild(std::function<void()> rebuild);

// Group delay (s) of a section set at w rad/s: a cascade adds its sections' phase slopes
// (section 0 adds nothing); a parallel set is summed into one rational function first.
long double GroupDelayAt(const polyml& set, long double w);

// Sample variance (s^2) of the group delay at 201 equally spaced points of low..high,
// both ends included, with trapezoidal sums.
long double DelayVariance(const polyml& set, long double low, long double high);
