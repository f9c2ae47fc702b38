// The continuous frequency record of a band pass of order 40 at 2501 points, with and
// without the delay spread; the text table of such a record; the network functions of an
// order-20 Chebyshev I band pass between unequal terminations; and the multi-precision
// zig-zag treatment at order 19; the reflection record of that band pass at order 20.
// bench/response_peer.py times scipy's freqs_zpk on the same points in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "bench/bandpass_design.h"
#include "gui/gui.h"
#include "gui/strings.h"
#include "numeric/constants.h"
#include "poly/evaluate.h"
#include "prototype/objects.h"
#include "response/contfreq.h"
#include "response/freqkernel.h"
#include "response/listing.h"
#include "response/reflfreq.h"
#include "synthesis/assembly.h"
#include "synthesis/network.h"
#include "synthesis/reflectionzigzag.h"

namespace {

using benchdesign::controls;
using benchdesign::Fresh;
data record;

// The band pass as the working function: the record sweeps 100 Hz to 10 kHz on a log axis
// in 2500 intervals.
void ButterworthBandPass() {
  benchdesign::ButterworthBandPass20();
  workingFunction.design.passBandLow = 0.8;
  workingFunction.design.passBandHigh = 1.2;
  logFrequencyAxis = 1;
  hertzUnits = 1;
  minFrequency = twoPi * 100;
  maxFrequency = twoPi * 10000;
  frequencyPointCount = 2500;
}

void BM_ContinuousRecord(benchmark::State& state) {
  ButterworthBandPass();
  controls.delayEqualize = {state.range(0) != 0, true};
  for (auto _ : state) {
    record.valid = 0;
    ComputeContinuousFreqResponse(record, {.designControls = std::make_shared<const DesignControlState>(CurrentDesignControls())});
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid) state.SkipWithError("record not filled");
  // the points the double kernel left to the long-double path
  static double w[graphCurveSlots], curve[5][graphCurveSlots];
  SweepFrequenciesDouble(record, w);
  const FrequencyCurves out{curve[0], curve[1], curve[2], curve[3], curve[4]};
  state.counters["fallbacks"] = AxisCurvesDouble(workingCascade, w, record.pointCount + 1, out);
  state.SetLabel(std::string(state.range(0) ? "2501 points, order 40, delay spread, " : "2501 points, order 40, ") +
                 FrequencyKernelTarget());
}
BENCHMARK(BM_ContinuousRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The sweep's kernels alone on the record's points: 0 the long-double path, 1 the double one.
void BM_AxisCurves(benchmark::State& state) {
  ButterworthBandPass();
  ComputeContinuousFreqResponse(record, {.designControls = std::make_shared<const DesignControlState>(CurrentDesignControls())});
  static double w[graphCurveSlots], curve[5][graphCurveSlots];
  SweepFrequenciesDouble(record, w);
  const FrequencyCurves out{curve[0], curve[1], curve[2], curve[3], curve[4]};
  const int n = record.pointCount + 1;
  for (auto _ : state) {
    if (state.range(0)) {
      AxisCurvesDouble(workingCascade, w, n, out);
    } else {
      AxisCurvesLongDouble(workingCascade, w, n, out);
    }
    benchmark::DoNotOptimize(curve[0][1250]);
  }
  state.SetLabel(state.range(0) ? std::string("double, ") + FrequencyKernelTarget() : "long double");
}
BENCHMARK(BM_AxisCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ListResponseText(benchmark::State& state) {
  ButterworthBandPass();
  ComputeContinuousFreqResponse(record, {.designControls = std::make_shared<const DesignControlState>(CurrentDesignControls())});
  record.magInDb = record.phaseInDeg = 1;
  for (auto _ : state) {
    const std::vector<std::string> lines = ListResponseText(record, 0, 1, 2);
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetLabel("2505 lines");
}
BENCHMARK(BM_ListResponseText)->Unit(benchmark::kMillisecond);

// Chebyshev I of order n, 0.5 dB, band pass of relative width 0.3, Rs 25 and RL 50 ohms.
void ChebyshevBandPass(int n) {
  Fresh();
  filterType = 3;
  filterOrder = n;
  passBandRipple = -0.5L;
  passBandFrequency = 1.0;
  EnsurePrototype(CurrentDesignControls());
  lowPassClass = 0;
  bandPassClass = 1;
  passBandWidth = 0.3;
  sourceResistance = 25;
  loadResistance = 50;
  passiveMode = 1;
  controls.sourceResistorText = "25";
  workingFunction.valid = 1;
  CaptureDesignParam(workingFunction.design);
}

void BM_BuildNetworkFunctions(benchmark::State& state) {
  ChebyshevBandPass(20);
  for (auto _ : state) {
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  }
  if (!reflectionFunction.valid) state.SkipWithError("network functions not built");
  state.SetLabel("Chebyshev I n 20 band pass, Rs 25, RL 50");
}
BENCHMARK(BM_BuildNetworkFunctions)->Unit(benchmark::kMillisecond);

// The reflection record of that band pass (degree 40 over degree 40) at 2501 log-spaced
// points from 0.1 to 10 rad/s, each with the partner of its difference delay; the counter
// is the points the double kernel left to the long-double path.
void BM_ReflectionRecord(benchmark::State& state) {
  ChebyshevBandPass(20);
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  logFrequencyAxis = 1;
  hertzUnits = 0;
  minFrequency = 0.1;
  maxFrequency = 10;
  frequencyPointCount = 2500;
  for (auto _ : state) {
    record.valid = 0;
    ComputeReflectionFreqResponse(record, NetworkControlsOf(CurrentDesignControls()));
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid) state.SkipWithError("record not filled");
  state.counters["fallbacks"] = SweepCascadeOnAxis(record, 1.0001L, reflectionCascade);
  state.SetLabel(std::string("2501 points, degree 40, ") + FrequencyKernelTarget());
}
BENCHMARK(BM_ReflectionRecord)->Unit(benchmark::kMillisecond);

// At an even order the treatment only clears odd coefficients; the odd order next to 20
// runs the root finding and divisions.
void BM_ZigZagMultiPrecision(benchmark::State& state) {
  ChebyshevBandPass(19);
  controls.zigZag = {true, true};
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  const poly2l function = reflectionFunction, work = reflectionWork;
  static polyml cascade;
  cascade = reflectionCascade;
  for (auto _ : state) {
    reflectionFunction = function;
    reflectionWork = work;
    reflectionCascade = cascade;
    ApplyZigZag(false, ZigZagPrecision::multi);
  }
  state.SetLabel("Chebyshev I n 19 band pass");
}
BENCHMARK(BM_ZigZagMultiPrecision)->Unit(benchmark::kMillisecond);

}  // namespace
