// The prototype rebuild on every keystroke: EnsurePrototype from an invalid prototype to a
// valid one, order 20, for the main roads; and the two polynomial generators and the
// left-half-plane factor of a degree-40 mirror product.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "gui/gui.h"
#include "poly/rootl.h"
#include "prototype/besselpoly.h"
#include "prototype/chebyshev.h"
#include "prototype/halfplane.h"
#include "prototype/objects.h"
#include "synthesis/assembly.h"

namespace {

// Call this first in each design benchmark: it resets the design values and prototype objects, so
// settings made before it would not survive. The ripple is passed as a positive number and stored
// negated, so 1.0 becomes -1.0.
void Fresh(int type, int order, long double ripple) {
  Application->OnModalLoop = nullptr;
  ResetDesignValues();
  ResetPrototypeObjects();
  filterType = type;
  filterOrder = order;
  passBandRipple = -ripple;
}

// Times the rebuild for whatever design the caller has just set up.
void Rebuild(benchmark::State& state) {
  for (auto _ : state) {
    // Cleared inside the loop, or later passes would start from the valid prototype the first one
    // left. Reading the controls is timed too.
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    benchmark::DoNotOptimize(protoFunction);
  }
  // Looks at the flag once, after the loop, so it reports the state the last pass left.
  if (!protoFunction.valid) state.SkipWithError("prototype not valid");
}

void Butterworth(benchmark::State& state) {
  Fresh(2, 20, 0.0L);
  Rebuild(state);
}

void ChebyshevI(benchmark::State& state) {
  Fresh(3, 20, 1.0L);
  Rebuild(state);
}

void ChebyshevICutOff(benchmark::State& state) {
  Fresh(3, 20, 1.0L);
  standardCutOff = 0;
  passBandAtten = enteredCutOffAtten = -3.0;
  Rebuild(state);
}

void ChebyshevIZeros(benchmark::State& state) {
  Fresh(3, 20, 1.0L);
  stopBandZeroCount = 10;
  stopBandZeroRatios.degree = 10;
  // Slots count from 1: c[1] is 1.5 and c[10] is 4.2. The copy below must follow this loop to
  // carry the same ratios.
  for (int k = 1; k <= 10; ++k) stopBandZeroRatios.c[k] = 1.2L + 0.3L * k;
  stopBandZerosEntered = stopBandZeroRatios;
  Rebuild(state);
}

void ChebyshevIEvenOrder(benchmark::State& state) {
  Fresh(3, 20, 1.0L);
  evenOrderModification = 1;
  Rebuild(state);
}

void AsymmetricButterworth(benchmark::State& state) {
  Fresh(2, 12, 0.0L);
  filterOrderHi = 8;
  lowPassClass = 0;
  bandPassClass = 1;
  passBandWidth = 0.5;
  // Solves x(x + 0.5) = 1, so the edges, about 0.781 and 1.281, differ by the band width and have
  // geometric mean 1.
  lowerBandEdge = (std::sqrt(4.25) - 0.5) / 2.0;
  upperBandEdge = lowerBandEdge + 0.5;
  Rebuild(state);
}

void BesselPolynomial(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MakeBesselPolynomial(20));
}

void GaussianPolynomial(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MakeGaussianPolynomial(20));
}

void HurwitzFactor40(benchmark::State& state) {
  rootl poles;
  for (int k = 1; k <= 20; ++k) poles.root[++poles.count] = complexl(-0.05L * k, k % 2 ? 1.0L + 0.1L * k : -(1.0L + 0.1L * (k - 1)));
  polyl p = PolylOfRoots(poles);
  // Multiplies in place, before the loop, so that only the factor extraction is timed.
  mirrorProduct(p);
  for (auto _ : state) benchmark::DoNotOptimize(ExtractHurwitzFactor(p));
}

}  // namespace

// The unit sets only how times are reported, not how long a benchmark runs.
BENCHMARK(Butterworth)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChebyshevI)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChebyshevICutOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChebyshevIZeros)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChebyshevIEvenOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(AsymmetricButterworth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BesselPolynomial)->Unit(benchmark::kMicrosecond);
BENCHMARK(GaussianPolynomial)->Unit(benchmark::kMicrosecond);
BENCHMARK(HurwitzFactor40)->Unit(benchmark::kMicrosecond);
