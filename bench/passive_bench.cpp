// The ladder synthesis at orders up to 20 (Butterworth, Bessel, Chebyshev II and elliptic designs), the
// circuit build with its second synthesis, and the termination compensation of order 3 on
// an 11-row table. The network functions are built once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bandpass_design.h"

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "numeric/constants.h"
#include "passive/build.h"
#include "passive/compensation.h"
#include "passive/ladder.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"

namespace {

// Starts from fresh state, stores the arguments in the global design values, then builds the
// transfer function before the network functions. Returns the valid flag of the reflection
// function, which the callers test before timing anything.
bool Design(int type, int order, long double ripple, double ratio, double rs, double rl) {
  benchdesign::Fresh();
  filterType = type;
  filterOrder = order;
  // The ripple is passed as a positive number and stored negated: 0.5 becomes -0.5.
  passBandRipple = -ripple;
  stopBandRatio = ratio;
  sourceResistance = rs;
  loadResistance = rl;
  // The source resistance is also held as control text, so both forms must be set to the same
  // value.
  benchdesign::controls.sourceResistorText = std::to_string(rs);
  // Each valid flag is cleared just before its rebuild, so a result left by an earlier benchmark
  // cannot pass for this one.
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  reflectionFunction.valid = 0;
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  return reflectionFunction.valid;
}

// The request the passive command reads once the network functions are built.
LadderSpec DesignSpec() {
  LadderSpec request;
  request.inputs.network = NetworkControlsOf(CurrentDesignControls());
  request.terminations = DesignTerminations(request.inputs.network);
  param snapshot;
  CaptureDesignParam(snapshot);
  request.design = LadderDesignOf(designValues, snapshot, CurrentDesignControls().classChoiceShown);
  request.design.sourceBelowDcLoss = HoldsTerminationBelowDcLoss(false);
  return request;
}

// Timed loop shared by the single-synthesis benchmarks. It expects Design to have succeeded, since
// the request is captured once from the global design state and then reused by every pass.
void Synthesis(benchmark::State& state) {
  LadderSpec request = DesignSpec();
  request.function = &ladderFunction;
  request.records.a = &circuitSlots[0][1];
  request.records.b = &circuitSlots[0][2];
  // The eight resonator records go to slots 7 to 14, apart from the two main records in slot 0.
  for (int j = 0; j < 8; ++j) request.records.resonators[j] = &circuitSlots[7 + j][1];
  LadderResult result;
  for (auto _ : state) {
    result = SynthesizeLadder(request);
    benchmark::DoNotOptimize(circuitSlots[0][1]);
  }
  // Looks at the last pass only; all passes get the same request.
  if (!result.ok) state.SkipWithError("refused");
  state.counters["elements"] = circuitSlots[0][1].elementCount;
  state.counters["passes"] = result.searchCounts.passes;
  state.counters["windows"] = result.searchCounts.windows;
}

// The first argument of Design selects the filter type: 2 here, 1 for Bessel, 4 for Chebyshev II
// and 6 for elliptic.
void ButterworthOrder20(benchmark::State& state) {
  if (!Design(2, 20, 0.0L, 2.0, 50.0, 50.0)) return state.SkipWithError("no network functions");
  Synthesis(state);
}

void BesselOrder20(benchmark::State& state) {
  if (!Design(1, 20, 0.0L, 2.0, 50.0, 50.0)) return state.SkipWithError("no network functions");
  Synthesis(state);
}

void ChebyshevIIOrder15(benchmark::State& state) {
  if (!Design(4, 15, 0.5L, 1.5, 50.0, 50.0)) return state.SkipWithError("no network functions");
  Synthesis(state);
}

void ChebyshevIIOrder19(benchmark::State& state) {
  if (!Design(4, 19, 0.5L, 1.5, 50.0, 50.0)) return state.SkipWithError("no network functions");
  Synthesis(state);
}

// The search's worst case: every zero order leaves every window (200 passes, then 199 more
// with the zeros sorted, in each of the four windows).
void ZeroOrderSearchWorstCase(benchmark::State& state) {
  // Differs from the order-19 Chebyshev II run only in the stop-band ratio, 10 instead of 1.5.
  if (!Design(4, 19, 0.5L, 10.0, 50.0, 50.0)) return state.SkipWithError("no network functions");
  Synthesis(state);
}

void EllipticOrder19(benchmark::State& state) {
  if (!Design(6, 19, 0.5L, 1.5, 50.0, 50.0)) return state.SkipWithError("no network functions");
  Synthesis(state);
}

void EllipticOrder9(benchmark::State& state) {
  if (!Design(6, 9, 0.5L, 1.5, 50.0, 50.0)) return state.SkipWithError("no network functions");
  Synthesis(state);
}

// Uses unequal terminations, 10 and 1000, and sets both source flags after Design but before the
// request is captured. The timed call is the whole circuit build, not just one synthesis.
void BuildButterworthOrder20WithSecondSynthesis(benchmark::State& state) {
  if (!Design(2, 20, 0.0L, 2.0, 10.0, 1000.0)) return state.SkipWithError("no network functions");
  voltageSourceFilters = currentSourceFilters = 1;
  const LadderSpec request = DesignSpec();
  for (auto _ : state) {
    BuildPassiveCircuits(request);
    benchmark::DoNotOptimize(circuitSlots[0][5]);
  }
  // Slot 5 receives the second synthesis; if it is not valid, the time would cover less work than
  // the name promises.
  if (!circuitSlots[0][5].valid) state.SkipWithError("no second synthesis");
}

void CompensationOrder3(benchmark::State& state) {
  static circuit base, c;
  // The circuits are static and outlive the call, so rows and elements from an earlier run must be
  // cleared before the table is filled.
  base.clear();
  base.elementCount = 2;
  base.kind[1] = 1;
  base.position[1] = 1;
  base.kind[2] = 0;
  base.position[2] = 0;
  base.design.referenceFrequency = static_cast<double>(twoPi * 1000.0L);
  for (int r = 0; r < 11; ++r) {
    // Eleven rows evenly spaced in logarithm over one decade: r = 0 gives 300 Hz, r = 5 about 949
    // Hz and r = 10 gives 3 kHz.
    const long double w = twoPi * 300.0L * powl(10.0L, r / 10.0L);
    // The load is 50 ohms in parallel with 1 uF, a time constant of 50 us. At 3 kHz the imaginary
    // part of the divisor is about 0.94.
    AddTerminationRow(base.load, w, complexl(50.0L, 0.0L) / complexl(1.0L, w * 50e-6L));
  }
  // Needs the rows and the reference frequency set above. At 1 kHz the load formula gives a
  // magnitude of about 47.7 ohms.
  base.loadOhms = Abs(LoadImpedanceAt(base, base.design.referenceFrequency));
  for (auto _ : state) {
    // Compensation changes c, so each pass restores it from base; otherwise elements would be
    // added to an already compensated circuit. The copy is inside the timing.
    c = base;
    CompensateTermination(c, true, 3);
    benchmark::DoNotOptimize(c);
  }
  state.counters["elements"] = c.elementCount;
}

BENCHMARK(ButterworthOrder20)->Unit(benchmark::kMillisecond);
BENCHMARK(BesselOrder20)->Unit(benchmark::kMillisecond);
BENCHMARK(ChebyshevIIOrder15)->Unit(benchmark::kMillisecond);
BENCHMARK(ChebyshevIIOrder19)->Unit(benchmark::kMillisecond);
BENCHMARK(ZeroOrderSearchWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(EllipticOrder9)->Unit(benchmark::kMillisecond);
BENCHMARK(EllipticOrder19)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildButterworthOrder20WithSecondSynthesis)->Unit(benchmark::kMillisecond);
BENCHMARK(CompensationOrder3)->Unit(benchmark::kMillisecond);

}  // namespace
