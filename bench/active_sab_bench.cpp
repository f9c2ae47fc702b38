// The positive and negative single-amplifier stage values: a 20th-order elliptic band pass
// (second-order sections: closed forms), a 10th-order elliptic low pass with its first-order
// section absorbed (third-order sections: searches on the symbolic network), and the time a
// positive stage takes to fail when its search and the retry with the other network variant
// find nothing, and the time a negative stage takes to fail when its standard search (every
// attempt and unknown set on the generated network) finds nothing, with its Newton passes.
// The design's function is built once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "active/build.h"
#include "active/negsab.h"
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

// (s^2 + (0.3 w0)^2) / ((s + 0.8 w0)(s^2 + w0/1.2 s + w0^2)) at w0 = 2 pi 1 kHz: a zero pair
// well below the poles, which the standard network does not reach from its starts.
constexpr long double negW0 = 6283.185307179586L;
constexpr long double negNumerator[3] = {0.09L * negW0 * negW0, 0.0L, 1.0L};
constexpr long double negDenominator[4] = {0.8L * negW0 * negW0 * negW0, 0.8L * negW0 * negW0 / 1.2L + negW0 * negW0,
                                           0.8L * negW0 + negW0 / 1.2L, 1.0L};

// The whole stage: ComputeStageComponents on a Neg SAB stage until it fails.
void NegSabStageThatFails(benchmark::State& state) {
  auto m = std::make_unique<polyml>();
  m->count = 1;
  m->section[1].numerator = polysl(polyl::fromAscending({negNumerator[0], negNumerator[1], negNumerator[2]}));
  m->section[1].denominator =
      polysl(polyl::fromAscending({negDenominator[0], negDenominator[1], negDenominator[2], negDenominator[3]}));
  m->poleFrequency[1] = negW0;
  m->poleQ[1] = 1.2L;
  m->overallConstant = 1.0L;
  auto c = std::make_unique<Actcir>();
  for (auto _ : state) {
    c->count = 1;
    c->noFinalStage = true;
    c->topology = 3;
    c->design.referenceFrequency = static_cast<double>(negW0);
    c->stage[1].type = 9;
    c->stage[1].rcon = 1e4L;
    c->stage[1].gain = 1.0L;
    c->stage[1].comp = 0.0L;
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    if (r.built()) {
      state.SkipWithError("the search found values");
      return;
    }
  }
  state.SetLabel("Neg SAB third-order standard search failing");
}
BENCHMARK(NegSabStageThatFails)->Unit(benchmark::kMillisecond);

// The search alone on the same section, counting its attempts and Newton passes.
void NegSabSearchThatFails(benchmark::State& state) {
  stagework::NegSabSearchInput in;
  for (int k = 0; k < 3; ++k) in.b[k] = negNumerator[k];
  for (int k = 0; k < 4; ++k) in.a[k] = negDenominator[k];
  in.Rc = 1e4L;
  in.F = negW0;
  long passes = 0, attempts = 0;
  stagework::NegSabSearchHooks hooks;
  hooks.pass = [&](int, int, int, long double) { ++passes; };
  hooks.attempt = [&](int, long double) { ++attempts; };
  for (auto _ : state) {
    const stagework::NegSabSearchResult r = stagework::NegativeSabSearch(in, hooks);
    if (r.found) {
      state.SkipWithError("the search found values");
      return;
    }
  }
  state.counters["newton_passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
  state.counters["attempts"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
  state.SetLabel("Neg SAB standard search alone: 27 attempts of 13 unknown sets, 7 x 7 Newton steps");
}
BENCHMARK(NegSabSearchThatFails)->Unit(benchmark::kMillisecond);

// One converging unknown set of the standard search, the figure beside the peer's fsolve on
// the same equations (bench/peers/active_searches.py): the section
// (0.7 s^2 + 0.7 (1.8 w0)^2) / ((s + 0.8 w0)(s^2 + w0/1.2 s + w0^2)) converges in attempt 7,
// unknown set 3. The time runs from the last pass of the set before it to the search's end.
void NegSabConvergingSet(benchmark::State& state) {
  const long double w0 = negW0, wz = 1.8L * w0, p = 0.8L * w0, q = 1.2L;
  stagework::NegSabSearchInput in;
  in.b[0] = 0.7L * wz * wz, in.b[2] = 0.7L;
  in.a[0] = p * w0 * w0, in.a[1] = p * w0 / q + w0 * w0, in.a[2] = p + w0 / q, in.a[3] = 1.0L;
  in.Rc = 1e4L;
  in.F = w0;
  int attempt = 0, index = 0;
  stagework::NegSabSearchHooks hooks;
  hooks.pass = [&](int a, int i, int, long double) { attempt = a, index = i; };
  if (!stagework::NegativeSabSearch(in, hooks).found) {
    state.SkipWithError("the search found nothing");
    return;
  }
  const int convergingAttempt = attempt, convergingIndex = index;
  long passes = 0;
  auto mark = std::chrono::steady_clock::now();
  hooks.pass = [&](int a, int i, int, long double) {
    if (a == convergingAttempt && i == convergingIndex) ++passes;
    else mark = std::chrono::steady_clock::now();
  };
  for (auto _ : state) {
    const stagework::NegSabSearchResult r = stagework::NegativeSabSearch(in, hooks);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(r.x.v[1]);
    state.SetIterationTime(std::chrono::duration<double>(end - mark).count());
  }
  state.counters["newton_passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
  state.counters["attempt"] = convergingAttempt;
  state.counters["unknown_set"] = convergingIndex;
  state.SetLabel("Neg SAB standard search, the converging unknown set of 7 x 7 Newton steps");
}
BENCHMARK(NegSabConvergingSet)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
