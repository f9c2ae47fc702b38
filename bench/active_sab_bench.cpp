// The positive and negative single-amplifier stage values: a 20th-order elliptic band pass
// (second-order sections: closed forms), a 10th-order elliptic low pass with its first-order
// section absorbed (third-order sections: searches on the symbolic network), and the time a
// positive stage takes to fail when its search and the retry with the other network variant
// find nothing.
// The design's function is built once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "active/build.h"
#include "active/stagevalues.h"
#include "bench/bandpass_design.h"
#include "synthesis/recompute.h"

namespace {

bool Design(bool bandPass, int order) {
  benchdesign::Fresh();
  activeMode = 1;
  passiveMode = 0;
  filterType = 6;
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
  const int code = static_cast<int>(state.range(1));  // 2 Pos SAB, 3 Neg SAB
  if (!Design(bandPass, bandPass ? 20 : 10)) {
    state.SkipWithError("no design");
    return;
  }
  ActiveBuildOptions o;
  o.absorbFirstActive = !bandPass;
  auto c = std::make_unique<Actcir>();
  for (auto _ : state) {
    const StageOutcome r = BuildActiveCircuit(*c, 1e4L, 1.0L, code, o);
    if (!r.built()) {
      state.SkipWithError("build failed");
      return;
    }
    benchmark::DoNotOptimize(c->stage[1].R[4]);
  }
  state.SetLabel(std::string(bandPass ? "elliptic band pass 20, " : "elliptic low pass 10 absorbed, ") +
                 (code == 2 ? "Pos SAB" : "Neg SAB"));
}
BENCHMARK(Build)->Args({1, 2})->Args({0, 2})->Args({1, 3})->Args({0, 3})->Unit(benchmark::kMillisecond);

// A third-order section with a second-degree numerator with a zero in the right half plane
// that neither network variant realises: every alternative of both variants is tried.
void FailingSearch(benchmark::State& state) {
  auto m = std::make_unique<polyml>();
  m->count = 1;
  m->section[1].numerator = polysl(polyl::fromAscending({-3e5L, 1e4L, 1.0L}));
  m->section[1].denominator = polysl(polyl::fromAscending({1e9L, 2e6L, 2000.0L, 1.0L}));
  m->poleFrequency[1] = 1000.0L;
  m->poleQ[1] = 1.0L;
  m->overallConstant = 1.0L;
  auto c = std::make_unique<Actcir>();
  for (auto _ : state) {
    c->count = 1;
    c->noFinalStage = true;
    c->design.referenceFrequency = 1000.0;
    c->stage[1].type = 8;
    c->stage[1].rcon = 1e4L;
    c->stage[1].gain = 1.0L;
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    if (r.built()) {
      state.SkipWithError("the search found values");
      return;
    }
  }
  state.SetLabel("Pos SAB third-order search failing after the retry");
}
BENCHMARK(FailingSearch)->Unit(benchmark::kMillisecond);

}  // namespace
