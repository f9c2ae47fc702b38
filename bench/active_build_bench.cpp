// The active circuit build at order 20: a Chebyshev I low pass (0.5 dB) and an elliptic
// band pass (order 20 about 1 kHz, 0.5 dB, stop-band ratio 1.5) in Thomas 1 and Thomas 2,
// the band pass also in Akerberg-Mossberg and GIC (second-order sections: closed forms),
// the gain scaling's sweep included; the design's function is built once, outside the
// timed loop. A switched-capacitor cascade of order 10 with "Min Cap Spread": the discrete
// function and the circuit (with its alternative forms A1 to A3) rebuilt for each of the six
// transformations and the smallest spread kept. And the whole-record copy of a circuit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "active/build.h"
#include "active/buildoptions.h"
#include "app/designchange.h"
#include "app/designvalues.h"
#include "bench/bandpass_design.h"
#include "synthesis/recompute.h"

namespace {

// type 3 Chebyshev I, 6 elliptic; by default the band pass is elliptic, the low pass
// Chebyshev I
bool Design(bool bandPass, int order = 20, int type = 0) {
  benchdesign::Fresh();
  activeMode = 1;
  passiveMode = 0;
  filterType = type != 0 ? type : bandPass ? 6 : 3;
  filterOrder = order;
  passBandRipple = -0.5L;
  stopBandRatio = stopBandRatioEntered = 1.5L;
  if (bandPass) {
    lowPassClass = 0;
    bandPassClass = 1;
    lowerBandEdge = twoPi * 900.0;
    upperBandEdge = twoPi * 1100.0;
    passBandFrequency = userPassBandFrequency = std::sqrt(lowerBandEdge * upperBandEdge);
    passBandWidth = upperBandEdge - lowerBandEdge;
  } else {
    passBandFrequency = userPassBandFrequency = twoPi * 1000.0;
  }
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  return workingFunction.valid;
}

void Build(benchmark::State& state) {
  const bool bandPass = state.range(0) != 0;
  const int code = static_cast<int>(state.range(1));
  if (!Design(bandPass)) {
    state.SkipWithError("no design");
    return;
  }
  ActiveBuildOptions o;
  o.designControls = CurrentDesignControls();
  auto c = std::make_unique<Actcir>();
  for (auto _ : state) {
    const StageOutcome r = BuildActiveCircuit(*c, 1e4L, 1.0L, code, o);
    if (!r.built()) {
      state.SkipWithError("build failed");
      return;
    }
    benchmark::DoNotOptimize(c->stage[1].R[4]);
  }
  state.SetLabel(std::string(bandPass ? "elliptic band pass 20" : "Chebyshev I low pass 20") +
                 ", " + ImplementationName(code));
}
BENCHMARK(Build)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 5})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond);

// An elliptic low pass of order 10 (0.5 dB, stop-band ratio 1.5) at 1 kHz, switched at 50 kHz.
void SwitchedSpreadSearch(benchmark::State& state) {
  if (!Design(false, 10, 6)) {
    state.SkipWithError("no design");
    return;
  }
  switchedCapMode = 1;
  activeMode = 0;
  digitalMode = 0;
  digitalTransform = 0;
  samplePeriod = 1.0 / 50000.0;
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  // The transformation the design values hold, as the Circuits command reads it.
  const auto inForce = [] {
    DiscreteTransformation t;
    t.code = digitalTransform;
    t.prewarp = prewarpOn != 0;
    t.samplePeriodSeconds = samplePeriod;
    return t;
  };
  ActiveBuildOptions o;
  o.designControls = CurrentDesignControls();
  o.miniCapValue = 1e-12L;
  o.switchedDesign = true;
  o.transformation = inForce();
  // how many of the six transformations give a circuit, and which item is kept
  int built = 0, kept = -1;
  o.selectTransformation = [&](int item) {
    // "Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod".
    static constexpr int codes[6] = {0, 1, 2, 3, 5, 6};
    if (item >= 0 && item < 6) digitalTransform = codes[item];
    InvalidateDigitalResults();
    InvalidateSwitchedCapResults();
    kept = item;
    return SelectedTransformation{inForce(), CurrentDesignControls()};
  };
  auto c = std::make_unique<Actcir>();
  for (int item = 0; item < o.transformationItems; ++item) {
    o.transformation = o.selectTransformation(item).transformation;
    workingFunction.valid = 0;
    if (BuildActiveCircuit(*c, 1e-12L, 1.0L, 10, o).built()) ++built;
  }
  o.transformation = o.selectTransformation(0).transformation;
  for (auto _ : state) {
    c->minSpread = true;
    const StageOutcome r = BuildActiveCircuit(*c, 1e-12L, 1.0L, 10, o);
    if (!r.built()) {
      state.SkipWithError("build failed");
      return;
    }
    benchmark::DoNotOptimize(c->stage[1].C[4]);
  }
  state.counters["transformations_built"] = built;
  state.counters["kept_item"] = kept;
  state.counters["stages"] = c->count;
  state.SetLabel("elliptic low pass 10, Cascade Switched Capacitor, Min Cap Spread");
}
BENCHMARK(SwitchedSpreadSearch)->Unit(benchmark::kMillisecond);

void CopyCircuit(benchmark::State& state) {
  auto a = std::make_unique<Actcir>(), b = std::make_unique<Actcir>();
  a->annotation1 = "an annotation";
  for (auto _ : state) {
    *b = *a;
    benchmark::DoNotOptimize(b->stage[103].C[25]);
  }
}
BENCHMARK(CopyCircuit)->Unit(benchmark::kMicrosecond);

}  // namespace
