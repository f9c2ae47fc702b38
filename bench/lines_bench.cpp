// The transmission-line filters: the response of a 60-position balanced lossy realisation
// with capacitors across its series segments and of a 20-position lossless stub filter at
// 2,500 points with the delay (5,000 evaluations), the realisation of a 20-element ladder
// as the 21 variants a window builds (ideal lines; microstrip with the width table cold and
// warm), and the line time response of the 20-position filter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/designvalues.h"
#include "app/startup.h"
#include "circuitresponse/lineresponse.h"
#include "lines/lineanalysis.h"
#include "lines/realise.h"
#include "records/circuit.h"

namespace {

constexpr long double w0 = 2 * 3.14159265358979323846L * 1e9L;

void Put(circuit& c, int k, int position, int kind, long double value) {
  c.position[k] = static_cast<unsigned char>(position);
  c.kind[k] = static_cast<unsigned char>(kind);
  c.value[k] = value;
  if (k > c.elementCount) c.elementCount = k;
}

// A Butterworth ladder of n elements between 50 ohms at w0, shunt capacitor first; with
// `tanks` the series arms are parallel LC tanks and the ladder is balanced.
circuit Ladder(int n, bool tanks) {
  circuit c;
  for (int k = 1; k <= n; ++k) {
    const long double g = 2.0L * sinl((2 * k - 1) * 3.14159265358979323846L / (2 * n));
    if (k % 2 == 1) {
      Put(c, k, 0, 0, g / (50 * w0));
    } else if (!tanks) {
      Put(c, k, 1, 1, g * 50 / w0);
    } else {
      Put(c, k, 1, 3, 0);
      c.resonatorL[k] = c.twin.resonatorL[k] = g * 25 / w0;
      c.resonatorC[k] = c.twin.resonatorC[k] = 1.0L / (9 * w0 * w0 * c.resonatorL[k]);
      c.balancedPresent[k] = 1;
    }
    c.qFrequency[k] = c.balancedQFrequency[k] = w0;
  }
  c.valid = 1;
  c.balanced = tanks;
  c.sourceOhms = c.loadOhms = 50;
  c.balancedSourceResistance = tanks ? 25 : 0;
  c.design.referenceFrequency = static_cast<double>(w0);
  c.design.lowPass = true;
  c.design.filterOrder = n;
  c.design.lineSegments = tanks;
  c.design.lineCapacitorQ = tanks ? 200 : 0;
  return c;
}

transline& Lossy60() {
  static const auto t = [] {
    auto r = std::make_unique<transline>();
    LineRealisation o;
    o.segmentZ0 = 50;
    o.aliasFrequency = 4 * w0;
    o.defaultSegmentLength = 0.01L;
    o.rPerMetre = 3;
    o.gPerMetre = 1e-4L;
    RealiseTransline(*r, Ladder(60, true), o);
    return r;
  }();
  return *t;
}

transline& Stubs20() {
  static const auto t = [] {
    auto r = std::make_unique<transline>();
    LineRealisation o;
    o.segmentZ0 = 50;
    o.aliasFrequency = 4 * w0;
    RealiseTransline(*r, Ladder(20, false), o);
    return r;
  }();
  return *t;
}

void Sweep(benchmark::State& state, const transline& t) {
  for (auto _ : state) {
    complexl sum;
    for (int i = 0; i <= 2499; ++i) {
      const long double w = 0.01L * w0 * powl(300.0L, i / 2499.0L);
      sum += LineCircuitResponseAt(t, t, t, w);
      sum += LineCircuitResponseAt(t, t, t, 1.0001L * w);
    }
    benchmark::DoNotOptimize(sum);
  }
}

void LossyBalanced60At2500WithDelay(benchmark::State& state) { Sweep(state, Lossy60()); }
BENCHMARK(LossyBalanced60At2500WithDelay)->Unit(benchmark::kMillisecond);

void LosslessStubs20At2500WithDelay(benchmark::State& state) { Sweep(state, Stubs20()); }
BENCHMARK(LosslessStubs20At2500WithDelay)->Unit(benchmark::kMillisecond);

void Realise21Variants(benchmark::State& state) {
  const circuit c = Ladder(20, false);
  static transline variants[21];
  LineRealisation o;
  o.segmentZ0 = 50;
  o.aliasFrequency = 4 * w0;
  o.defaultSegmentLength = 0.01L;
  o.medium.lineKind = static_cast<int>(state.range(0));
  const bool cold = state.range(1) != 0;
  for (auto _ : state) {
    for (transline& t : variants) {
      if (cold) lineTableValid = 0;
      RealiseTransline(t, c, o);
    }
    benchmark::DoNotOptimize(variants[20].stubs[1][1].width);
  }
}
BENCHMARK(Realise21Variants)->Args({lineKindRglc, 0})->Args({lineKindMicrostrip, 1})->Args({lineKindMicrostrip, 0})
    ->Unit(benchmark::kMillisecond);

void TimeResponse20(benchmark::State& state) {
  static data record;
  minTime = 0;
  maxTime = 2e-8;
  timePointCount = 200;
  for (auto _ : state) {
    record.valid = 0;
    ComputeLineTimeResponse(Stubs20(), Stubs20(), Stubs20(), record, true);
    benchmark::DoNotOptimize(record.curve[0][100]);
  }
}
BENCHMARK(TimeResponse20)->Unit(benchmark::kMillisecond);

}  // namespace
