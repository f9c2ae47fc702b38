// The costly roads of the all-pole and delay prototypes at order 20: the ripple-period
// refinement (with the number of Newton solves it runs), the cut-off solve at attenuations
// close to 0 dB, the three table paths, and the custom fit of a 200-row table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "poly/evaluate.h"
#include "prototype/bessel.h"
#include "prototype/besselpoly.h"
#include "prototype/customfit.h"
#include "prototype/delaymeasures.h"
#include "prototype/equiripple.h"
#include "prototype/matched.h"

namespace {

void RipplePeriodRefinement(benchmark::State& state) {
  int solves = 0;
  for (auto _ : state) {
    const EquirippleDelayResult r = EquirippleDelayAllPole({20, 0, 2.8L}, CutOffPlacement{});
    benchmark::DoNotOptimize(r.function.denominator.c[0]);
    // Overwritten on each pass, not summed, so the counter gives the solves of one build however
    // many passes the benchmark runs.
    solves = r.delayMatchSolves;
  }
  state.counters["solves_per_build"] = solves;
}
BENCHMARK(RipplePeriodRefinement)->Unit(benchmark::kMillisecond);

void BesselCutOff(benchmark::State& state) {
  // The argument counts thousandths of a dB, since benchmark arguments are integers: 10 is 0.01 dB
  // and 1 is 0.001 dB.
  const long double db = state.range(0) / 1000.0L;
  int evaluations = 0;
  for (auto _ : state) {
    // Made anew on each pass so that each solve starts from the same polynomial; the timing
    // therefore includes building it.
    poly2l h(1.0L, MakeBesselPolynomial(20));
    // The level is passed as an amplitude ratio: 0.01 dB gives 10^(-0.0005), about 0.99885.
    evaluations = ScaleToCutOff(h, powl(10.0L, -db / 20.0L)).evaluations;
    benchmark::DoNotOptimize(h.denominator.c[0]);
  }
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BesselCutOff)->Arg(10)->Arg(1)->Unit(benchmark::kMicrosecond);

void TablePaths(benchmark::State& state) {
  for (auto _ : state) {
    poly2l h;
    switch (state.range(0)) {
      case 0: h = EquirippleDelayAllPass({20, 2, 0.0L}).function; break;
      case 1: h = GaussianPrototypeFunction(20, 2, {}); break;
      default: h = MatchedPrototypeFunction(20); break;
    }
    benchmark::DoNotOptimize(h.denominator.c[0]);
  }
}
BENCHMARK(TablePaths)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void CustomFitOrder20(benchmark::State& state) {
  CustomFitInput in;
  in.order = 20;
  in.transmissionZeros = true;
  in.zeroCountText = "10";
  in.zeroMinText = "2";
  in.zeroMaxText = "20";
  for (int i = 0; i < 200; ++i) {
    // 200 points spaced evenly in log frequency over two decades: i = 0 gives 0.1 and i = 199
    // gives 10.
    const double w = std::pow(10.0, -1.0 + 2.0 * i / 199.0);
    char f[40], m[40];
    std::snprintf(f, sizeof f, "%.12g", w);
    // A sixth-order Butterworth magnitude in dB, about -3.01 at w = 1 and -120 at w = 10.
    std::snprintf(m, sizeof m, "%.12g", -10.0 * std::log10(1.0 + std::pow(w, 12.0)));
    in.rows.push_back({f, m});
  }
  int iterations = 0;
  for (auto _ : state) {
    const CustomFitResult r = FitCustomMagnitudeTable(in);
    iterations = r.iterations;
    state.counters["rms_dB"] = static_cast<double>(r.error);
    benchmark::DoNotOptimize(r.error);
  }
  state.counters["iterations"] = iterations;
}
// One pass only, so the reported time is that of a single fit, not an average.
BENCHMARK(CustomFitOrder20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
