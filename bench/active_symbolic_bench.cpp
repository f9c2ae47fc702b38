// The symbolic stage networks: network A in its extended form (the products, the cofactor
// and the exact quotient by a sum of three elements) built whole, and the time a GIC
// third-order search takes to give up on a section it cannot reach (every start to its
// step bound). Peer: bench/peers/active_networks.py expands the same network with sympy.
#include <benchmark/benchmark.h>

#include <memory>

#include "active/networks.h"
#include "active/stagevalues.h"

namespace {

void NetworkAExtended(benchmark::State& state) {
  auto N = std::make_unique<istring>();
  auto D = std::make_unique<istring>();
  for (auto _ : state) {
    BuildSymbolicNetworkA(*N, *D, 2, iterm(), true);
    benchmark::DoNotOptimize(D->count);
  }
  state.SetLabel("44 terms of four factors");
}
BENCHMARK(NetworkAExtended)->Unit(benchmark::kMicrosecond);

void GicSearchThatFails(benchmark::State& state) {
  const long double w = 1000.0L;
  auto m = std::make_unique<polyml>();
  m->count = 1;
  m->overallConstant = 1.0L;
  m->section[1].numerator = polysl(polyl::fromHighestFirst({1.0L, 0.0L, 2500.0L * 2500.0L, 0.0L}));
  m->section[1].denominator = polysl(polyl::fromHighestFirst({1.0L, 2.0L * w, 2.0L * w * w, w * w * w}));
  m->poleFrequency[1] = w;
  m->poleQ[1] = 1.0L;
  auto c = std::make_unique<Actcir>();
  for (auto _ : state) {
    c->count = 1;
    c->noFinalStage = true;
    c->design.referenceFrequency = static_cast<double>(w);
    c->stage[1].type = 7;
    c->stage[1].rcon = 1e4L;
    c->stage[1].gain = 1.0L;
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    benchmark::DoNotOptimize(r.result);
  }
  state.SetLabel("third order with a notch, one start of 100 steps");
}
BENCHMARK(GicSearchThatFails)->Unit(benchmark::kMillisecond);

}  // namespace
