// The continuous design as a window asks for it: RecomputeTransferFunction from an invalid
// state (validation, prototype, working function, section sets, pairing) at order 20 for
// three classes, and the fast path of a second call on a valid function.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bandpass_design.h"

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "gui/gui.h"
#include "numeric/constants.h"
#include "prototype/objects.h"
#include "synthesis/assembly.h"
#include "synthesis/recompute.h"

namespace {


void Fresh(int type, long double ripple) {
  benchdesign::Fresh();
  filterType = type;
  filterOrder = 20;
  passBandRipple = -ripple;
  workingFunction.valid = 0;
}

// A band between two edges in Hz, entered as edges.
void Band(designflag& cls, double lowHz, double highHz) {
  lowPassClass = 0;
  cls = 1;
  lowerBandEdge = static_cast<double>(twoPi * lowHz);
  upperBandEdge = static_cast<double>(twoPi * highHz);
  bandEntryMarks[0] = bandEntryMarks[1] = 0;
}

void Whole(benchmark::State& state) {
  for (auto _ : state) {
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    workingFunction.valid = 0;
    RecomputeTransferFunction();
    benchmark::DoNotOptimize(workingFunction);
  }
  if (!workingFunction.valid) state.SkipWithError("no working function");
  state.counters["sections"] = workingCascade.count;
}

void ButterworthLowPass(benchmark::State& state) {
  Fresh(2, 0.0L);
  passBandFrequency = static_cast<double>(twoPi * 1000.0L);
  Whole(state);
}

void ChebyshevIBandPass(benchmark::State& state) {
  Fresh(3, 1.0L);
  Band(bandPassClass, 1000.0, 2000.0);
  Whole(state);
}

void EllipticBandStop(benchmark::State& state) {
  Fresh(6, 0.5L);
  stopBandRatio = stopBandRatioEntered = 2.0L;
  Band(bandStopClass, 800.0, 1250.0);
  Whole(state);
}

void SecondRecompute(benchmark::State& state) {
  Fresh(3, 1.0L);
  Band(bandPassClass, 1000.0, 2000.0);
  RecomputeTransferFunction();
  for (auto _ : state) {
    RecomputeTransferFunction();
    benchmark::DoNotOptimize(workingFunction);
  }
  if (!workingFunction.valid) state.SkipWithError("no working function");
}

}  // namespace

BENCHMARK(ButterworthLowPass)->Unit(benchmark::kMillisecond);
BENCHMARK(ChebyshevIBandPass)->Unit(benchmark::kMillisecond);
BENCHMARK(EllipticBandStop)->Unit(benchmark::kMillisecond);
BENCHMARK(SecondRecompute)->Unit(benchmark::kMicrosecond);
