// The active circuit build at order 20: a Chebyshev I low pass (0.5 dB) and an elliptic
// band pass (order 20 about 1 kHz, 0.5 dB, stop-band ratio 1.5) in Thomas 1 and Thomas 2,
// the band pass also in Akerberg-Mossberg and GIC (second-order sections: closed forms),
// the gain scaling's sweep included; the design's function is built once, outside the
// timed loop. And the whole-record copy of a circuit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "active/build.h"
#include "bench/bandpass_design.h"
#include "synthesis/recompute.h"

namespace {

bool Design(bool bandPass) {
  benchdesign::Fresh();
  activeMode = 1;
  passiveMode = 0;
  filterType = bandPass ? 6 : 3;
  filterOrder = 20;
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
