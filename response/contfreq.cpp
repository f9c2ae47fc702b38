/*
 * Rebuilds the graph record in an order that matters: the cache test, the working function, the
 * grid, the five curves, the source bias correction, and last the snapshot with the valid mark, so
 * a failed rebuild returns before the record is marked. The pass-band delay spread comes from its
 * own sweep of the working cascade, not from the drawn curves, so the plotted range has no part in
 * it. GroupDelayAt stands apart and serves single frequencies.
 */
#include "response/contfreq.h"

#include <array>
#include <cmath>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "poly/evaluate.h"
#include "response/freqkernel.h"
#include "response/freqrecord.h"
#include "response/rebuild.h"

long double GroupDelayAt(const polyml& set, long double w) { return set.groupDelay(w); }

long double DelayVariance(const polyml& set, long double low, long double high) {
  constexpr int steps = 200;
  const long double h = (high - low) / steps;
  std::array<long double, steps + 1> w, delay;
  std::array<complexl, steps + 1> value;
  for (int k = 0; k <= steps; ++k) w[k] = low + k * h;
  set.valuesOnAxis(w, value, delay);
  long double s1 = 0.0L, s2 = 0.0L;
  for (int k = 1; k <= steps; ++k) {
    const long double previous = delay[k - 1], d = delay[k];
    s1 += (previous + d) / 2.0L;
    s2 += (previous * previous + d * d) / 2.0L;
  }
  // A constant delay d gives s1 = 200 d and s2 = 200 d^2, so the two terms cancel to zero.
  // Rounding can leave the difference slightly negative, which is why the caller clamps it before
  // the square root.
  return (steps * s2 - s1 * s1) / (steps * (steps - 1.0L));
}

void ComputeContinuousFreqResponse(data& record, const ContinuousFrequencyInputs& inputs) {
  if (FrequencyResponseUpToDate(record)) return;
  if (!RebuildWorkingFunctionFor(record, inputs.designControls.get())) return;
  SetUpFrequencyRecord(record, graphFrequency, "Continuous Frequency Response");
  record.showDelayStdDev = inputs.delaySpreadShown ? 1 : 0;

  // With the source bias the response is that at the load.
  const long double scale = SourceBiasRatio();
  const long double offset = scale != 1.0L ? 20.0L * log10l(scale) : 0.0L;

  const int n = record.pointCount;
  double w[graphCurveSlots];  // 20 kB
  SweepFrequenciesDouble(record, w);
  const FrequencyCurves curves{record.curve[curveMagnitudeDb], record.curve[curvePhaseDeg],
                               record.curve[curveGroupDelay], record.curve[curveMagnitude],
                               record.curve[curvePhaseRad]};
  // pointCount is the index of the last point, hence n + 1; the lambda supplies unrounded
  // frequencies for points redone in long double.
  AxisCurvesDouble(workingCascade, w, n + 1, curves, [&record](int i) { return SweepFrequency(record, i); });
  FinishFrequencyCurves(record, static_cast<double>(offset), static_cast<double>(scale));

  if (record.showDelayStdDev) {
    const param& design = workingFunction.design;
    const long double low = design.bandPass ? design.passBandLow * passBandFrequency : 0.0L;
    const long double high = design.passBandHigh * passBandFrequency;
    record.delayStdDev = static_cast<double>(sqrtl(std::max(0.0L, DelayVariance(workingCascade, low, high))));
  }

  record.snapshot.discrete = false;
  CaptureDesignParam(record.snapshot);
  record.graphKind = graphFrequency;
  record.isBaseCopy = 0;
  record.valid = 1;
}
