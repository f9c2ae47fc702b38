// The passive circuit analysis: the response of a 40-element ladder (20 series coils, 20
// shunt capacitors) at 2501 frequencies, its frequency record (5002 evaluations with the
// delay), a balanced 60-element ladder with bridged-T sections at 5000 frequencies, the
// transfer function of a 15-element band-pass ladder (degree 30) and the refusal of one
// beyond degree 30, and the passive time response by either route (the frequency route
// with a load table, whose samples the long-double walk takes, and with lossy coils, whose
// samples the double kernel takes). circuitanalysis_peer.py
// measures numpy's nodal solve and chain-matrix product of the same 40-element ladder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/designvalues.h"
#include "app/startup.h"
#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "passive/analysis.h"
#include "passive/transfer.h"
#include "records/circuit.h"
#include "tests/support/circuitinputs.h"

namespace {

constexpr long double pi = 3.14159265358979323846L;

void Put(circuit& c, int k, int position, int kind, long double value) {
  c.position[k] = static_cast<unsigned char>(position);
  c.kind[k] = static_cast<unsigned char>(kind);
  c.value[k] = value;
  if (k > c.elementCount) c.elementCount = k;
}

// A Butterworth ladder of n elements, series coil first, normalised.
circuit Ladder(int n) {
  circuit c;
  for (int k = 1; k <= n; ++k) {
    const long double g = 2.0L * sinl((2 * k - 1) * pi / (2 * n));
    Put(c, k, k % 2 == 1 ? 1 : 0, k % 2 == 1 ? 1 : 0, g);
  }
  c.sourceOhms = c.loadOhms = 1;
  c.design.referenceFrequency = 1;
  c.design.lowPass = true;
  c.design.filterOrder = n;
  return c;
}

circuit& Forty() {
  static circuit c = Ladder(40);
  return c;
}

void ResponseAt2501(benchmark::State& state) {
  const circuit& c = Forty();
  for (auto _ : state) {
    complexl sum;
    for (int i = 0; i <= 2500; ++i) sum += CircuitResponseAt(c, c, c, 0.01L * powl(300.0L, i / 2500.0L));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ResponseAt2501)->Unit(benchmark::kMillisecond);

// The peer's frequencies, made before the clock runs as the peer makes them.
const std::vector<long double>& Frequencies2501() {
  static const std::vector<long double> w = [] {
    std::vector<long double> v;
    for (int i = 0; i <= 2500; ++i) v.push_back(0.01L * powl(300.0L, i / 2500.0L));
    return v;
  }();
  return w;
}

// The same 2501 points one by one, and as one sweep.
void ResponsePoints2501(benchmark::State& state) {
  const circuit& c = Forty();
  const std::vector<long double>& w = Frequencies2501();
  for (auto _ : state) {
    complexl sum;
    for (long double x : w) sum += CircuitResponseAt(c, c, c, x);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ResponsePoints2501)->Unit(benchmark::kMillisecond);

void ResponseSweep2501(benchmark::State& state) {
  const circuit& c = Forty();
  const std::vector<long double>& w = Frequencies2501();
  std::vector<complexl> h(w.size());
  for (auto _ : state) {
    CircuitResponseSweep(c, c, c, w, h);
    benchmark::DoNotOptimize(h.data());
  }
}
BENCHMARK(ResponseSweep2501)->Unit(benchmark::kMillisecond);

// The double kernel's sweep; the counter is the points it left to the long-double walk.
void ResponseSweepDouble2501(benchmark::State& state) {
  const circuit& c = Forty();
  const std::vector<long double>& w = Frequencies2501();
  std::vector<complexl> h(w.size());
  int longDouble = 0;
  for (auto _ : state) {
    longDouble = CircuitResponseSweepDouble(c, c, c, w, h);
    benchmark::DoNotOptimize(h.data());
  }
  state.counters["longDouble"] = longDouble;
}
BENCHMARK(ResponseSweepDouble2501)->Unit(benchmark::kMillisecond);

void FrequencyRecord(benchmark::State& state) {
  static data record;
  const circuit& c = Forty();
  logFrequencyAxis = 1;
  minFrequency = 0.01;
  maxFrequency = 3;
  frequencyPointCount = 2500;
  for (auto _ : state) {
    record.valid = 0;
    ComputePassiveFreqResponse(c, c, c, record, true, CircuitFrequencyAxisOfDesignValues());
    benchmark::DoNotOptimize(record.curve[0][100]);
  }
}
BENCHMARK(FrequencyRecord)->Unit(benchmark::kMillisecond);

// Twenty balanced bridged-T all-pass sections of 0.4 + j0.9, each leg carrying half of
// every series capacitor's impedance and half the bridge.
circuit& BalancedSixty() {
  static circuit c = [] {
    circuit r;
    const long double w0 = sqrtl(0.97L), q = w0 / 0.8L;
    for (int s = 0; s < 20; ++s) {
      const int k = 3 * s + 1;
      Put(r, k, 1, 0, 2 * q / w0);
      Put(r, k + 1, 0, 3, 0);
      r.resonatorL[k + 1] = q / (2 * w0);
      r.resonatorC[k + 1] = 2 * q / (w0 * (q * q - 1));
      Put(r, k + 2, 1, 0, 2 * q / w0);
      r.twin.value[k] = r.twin.value[k + 2] = 2 * q / w0;
      r.balancedPresent[k] = r.balancedPresent[k + 2] = 1;
      r.balancedAux[k] = 1;
      r.equalizerMember[k] = 1;
      r.sectionPart[k] = 1;
      r.pairValueA[k] = r.twin.pairValueA[k] = 1 / (w0 * q);
    }
    r.balanced = 1;
    r.sourceOhms = r.balancedSourceResistance = 0.5L;
    r.loadOhms = 1;
    return r;
  }();
  return c;
}

void BalancedBridgedT5000(benchmark::State& state) {
  const circuit& c = BalancedSixty();
  for (auto _ : state) {
    complexl sum;
    for (int i = 0; i < 5000; ++i) sum += CircuitResponseAt(c, c, c, 0.01L + i * 0.001L);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BalancedBridgedT5000)->Unit(benchmark::kMillisecond);

// A band-pass ladder of n prototype elements at centre 1, width 0.5: series coil and
// capacitor for a series element, a parallel pair for a shunt one (2n positions).
circuit BandPass(int n) {
  circuit c;
  int k = 1;
  for (int e = 1; e <= n; ++e) {
    const long double g = 2.0L * sinl((2 * e - 1) * pi / (2 * n)), b = 0.5L;
    const int arm = e % 2 == 1 ? 1 : 0;
    Put(c, k++, arm, 1, arm ? g / b : b / g);
    Put(c, k++, arm, 0, arm ? b / g : g / b);
  }
  c.sourceOhms = c.loadOhms = 1;
  c.design.referenceFrequency = 1;
  return c;
}

void TransferDegree30(benchmark::State& state) {
  // 15 prototype elements: 30 positions, degree 30.
  const circuit c = BandPass(15);
  for (auto _ : state) benchmark::DoNotOptimize(CircuitTransferPolys(c).valid);
}
BENCHMARK(TransferDegree30)->Unit(benchmark::kMillisecond);

void TransferBeyond30(benchmark::State& state) {
  const circuit c = BandPass(16);
  for (auto _ : state) benchmark::DoNotOptimize(CircuitTransferPolys(c).valid);
}
BENCHMARK(TransferBeyond30)->Unit(benchmark::kMillisecond);

void TimeResponse(benchmark::State& state) {
  static data record;
  circuit c = Ladder(5);
  c.sourceOhms = c.loadOhms = 50;
  c.value[1] *= 50 / (2000 * pi);
  c.value[3] *= 50 / (2000 * pi);
  c.value[5] *= 50 / (2000 * pi);
  c.value[2] /= 50 * 2000 * pi;
  c.value[4] /= 50 * 2000 * pi;
  c.design.referenceFrequency = static_cast<double>(2000 * pi);
  if (state.range(0) == 1) {
    c.load.last = 0;
    c.load.frequency[0] = 1;
    c.load.realPart[0] = 50;
  }
  if (state.range(0) == 2) {  // coils of Q 50: the frequency route, every sample from the kernel
    c.finiteQ = 1;
    for (int k = 1; k <= 5; k += 2) c.q[k] = 50;
  }
  minTime = 0;
  maxTime = 0.002;
  timePointCount = 200;
  const CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
  CircuitTimeWorkspace work;  // kept across the runs: they time the response, not its tables' first touch
  for (auto _ : state) {
    record.valid = 0;
    ComputePassiveTimeResponse(c, c, c, record, true, inputs, work);
    benchmark::DoNotOptimize(record.curve[0][50]);
  }
}
BENCHMARK(TimeResponse)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
