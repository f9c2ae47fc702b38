// The raised-cosine prototype: the table build of order 20, one intersymbol measure of a
// ten-section set, and the data-transmission optimiser at 15 %, order 20, mode 3, cold and
// kept. Peer of the measure: bench/raisedcosine_peer.py (scipy's sosfilt of the same
// impulse-invariant sections over 5142 samples), which runs this program's two measures
// beside its own when given the bench program's path.
#include <benchmark/benchmark.h>

#include <array>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "poly/polyml.h"
#include "prototype/objects.h"
#include "prototype/raisedcosine.h"
#include "synthesis/assembly.h"
#include "synthesis/invariance.h"
#include "synthesis/raisedcosineopt.h"
#include "bench/results_kept.h"

namespace {

// `keep`: the optimiser's results the builds share, as the main window's (null: none).
void Design(int alphaItem, int order, bool mode3, RaisedCosineOptimiserKeep* keep = nullptr) {
  ResetDesignValues();
  ResetPrototypeObjects();
  filterType = 10;
  filterOrder = order;
  DesignControlState controls;
  controls.cosineAlphaItem = alphaItem;
  controls.dataTransmission3.checked = mode3;
  controls.raisedCosineResults = keep;
  SetDesignControlReader([controls] { return controls; });
}

void TableBuild(benchmark::State& state) {
  Design(1, 20, false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildRaisedCosinePrototype(CurrentDesignControls()));
    benchmark::DoNotOptimize(protoFunction);
  }
}

void MeasureTenSections(benchmark::State& state) {
  const RaisedCosineAssembly a = AssembleRaisedCosine(LookUpRaisedCosine(false, 1, 20), 2);
  const polyml set(MakePoly2l(a.functionNumerator, a.functionDenominator));
  for (auto _ : state) benchmark::DoNotOptimize(ComputeIntersymbolError(set, 1));
  state.counters["sections"] = set.count;
}

// The same measure with the response taken one processSample call at a time, as it was
// before the block run: the yardstick of MeasureTenSections (equal values, bit for bit).
void MeasureTenSectionsSampleBySample(benchmark::State& state) {
  const RaisedCosineAssembly a = AssembleRaisedCosine(LookUpRaisedCosine(false, 1, 20), 2);
  const polyml set(MakePoly2l(a.functionNumerator, a.functionDenominator));
  long double value = 0.0L;
  for (auto _ : state) {
    const polyml discrete = DiscretizeImpulseInvariant(set, intersymbolSamplePeriod);
    discrete.processSample(0.0L, 1, true);
    std::array<long double, intersymbolLastSample + 1> y;
    for (int i = 0; i <= intersymbolLastSample; ++i)
      y[i] = discrete.processSample(i == 0 ? 1.0L / intersymbolSamplePeriod : 0.0L, 1, false);
    value = SymbolSpacedEnergy(y, intersymbolSpacing, 1);
    benchmark::DoNotOptimize(value);
  }
  if (value != ComputeIntersymbolError(set, 1)) state.SkipWithError("the two runs differ");
  state.counters["sections"] = set.count;
}

void OptimiserCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Design(0, 20, true);
    InstallPrototypeAssembly();
    state.ResumeTiming();
    EnsurePrototype(CurrentDesignControls());
  }
  if (!protoFunction.valid) state.SkipWithError("prototype not valid");
}

// The optimiser's result handed out again, as the program does on a keystroke that keeps
// the design's poles.
void OptimiserKept(benchmark::State& state) {
  const ResultKeepingFor keeping(true);
  state.SetLabel(KeepingLabel(true));
  RaisedCosineOptimiserKeep keep;
  Design(0, 20, true, &keep);
  InstallPrototypeAssembly();
  EnsurePrototype(CurrentDesignControls());
  for (auto _ : state) {
    protoFunction.valid = protoCompanion.valid = 0;
    EnsurePrototype(CurrentDesignControls());
  }
  if (!protoFunction.valid) state.SkipWithError("prototype not valid");
}

}  // namespace

BENCHMARK(TableBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeasureTenSections)->Unit(benchmark::kMillisecond);
BENCHMARK(MeasureTenSectionsSampleBySample)->Unit(benchmark::kMillisecond);
BENCHMARK(OptimiserCold)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OptimiserKept)->Unit(benchmark::kMicrosecond);
