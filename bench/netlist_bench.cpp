// The passive deck of a 60-element balanced ladder with Q losses and a 49-row load table
// (the text alone, with the analysis lines' scaling of empty records), and the circuit
// response at the sweep points of the decks that bench/netlist_peer.py runs in ngspice:
// the 5th-order Chebyshev of 1 dB at 1 kHz with Q 50 and 200, and a 40-element ladder.
//
// With MORVANE_BENCH_DECKS=<folder> set, the two decks are written there (deck names
// "chebyshev5.cir" and "ladder40.cir") for the peer script.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "circuitresponse/freqresponse.h"
#include "netlist/deck.h"
#include "netlist/passive.h"
#include "numeric/constants.h"
#include "passive/analysis.h"
#include "records/circuit.h"
#include "tests/support/circuitinputs.h"

namespace {

constexpr long double pi = 3.14159265358979323846L;

// An equal-termination ladder of prototype values g (shunt C first), at r0 ohms and w0.
std::unique_ptr<circuit> Ladder(const std::vector<long double>& g, long double r0, long double w0, long double ql,
                                long double qc) {
  auto c = std::make_unique<circuit>();
  c->elementCount = static_cast<int>(g.size());
  c->sourceOhms = c->loadOhms = r0;
  c->design.digits = 15;
  c->design.referenceFrequency = static_cast<double>(w0);
  c->valid = 1;
  for (int i = 1; i <= c->elementCount; ++i) {
    const bool shunt = i % 2 == 1;
    c->kind[i] = shunt ? 0 : 1;
    c->position[i] = shunt ? 0 : 1;
    c->value[i] = shunt ? g[i - 1] / (r0 * w0) : g[i - 1] * r0 / w0;
    c->q[i] = shunt ? qc : ql;
    if (c->q[i] != 0) c->lossResistance[i] = shunt ? qc / (w0 * c->value[i]) : w0 * c->value[i] / ql;
  }
  return c;
}

std::vector<long double> Butterworth(int n) {
  std::vector<long double> g;
  for (int k = 1; k <= n; ++k) g.push_back(2.0L * sinl((2 * k - 1) * pi / (2 * n)));
  return g;
}

std::vector<long double> Chebyshev(int n, long double rippleDb) {
  const long double beta = logl(1.0L / tanhl(rippleDb * logl(10.0L) / 40.0L));
  const long double gamma = sinhl(beta / (2 * n));
  std::vector<long double> a(n + 1), b(n + 1), g(n + 1);
  for (int k = 1; k <= n; ++k) {
    a[k] = sinl((2 * k - 1) * pi / (2 * n));
    b[k] = gamma * gamma + sinl(k * pi / n) * sinl(k * pi / n);
  }
  g[1] = 2.0L * a[1] / gamma;
  for (int k = 2; k <= n; ++k) g[k] = 4.0L * a[k - 1] * a[k] / (b[k - 1] * g[k - 1]);
  return std::vector<long double>(g.begin() + 1, g.end());
}

// 1 kHz designs swept 100 Hz to 10 kHz: the sweep ngspice runs, 200 points a decade.
const GraphRanges sweep{2.0 * 3.141592653589793 * 100, 2.0 * 3.141592653589793 * 10000, 0.0, 0.005};

std::vector<long double> SweepPoints() {
  std::vector<long double> w;
  for (int k = 0; k <= 400; ++k) w.push_back(2.0L * pi * 100.0L * powl(10.0L, k / 200.0L));
  return w;
}

const circuit& Chebyshev5() {
  static const auto c = Ladder(Chebyshev(5, 1.0L), 50, 2.0L * pi * 1000, 50, 200);
  return *c;
}
const circuit& Ladder40() {
  static const auto c = Ladder(Butterworth(40), 50, 2.0L * pi * 1000, 50, 200);
  return *c;
}

void WriteDecksForThePeer() {
  const char* folder = std::getenv("MORVANE_BENCH_DECKS");
  if (folder == nullptr || *folder == '\0') return;
  const std::pair<const char*, const circuit*> decks[] = {{"chebyshev5.cir", &Chebyshev5()},
                                                          {"ladder40.cir", &Ladder40()}};
  for (const auto& [name, c] : decks) {
    NetlistLines lines;
    WritePassiveDeck(*c, lines, true, sweep, nullptr, nullptr);
    std::ofstream(std::string(folder) + "/" + name) << lines.text();
  }
}

std::unique_ptr<circuit> Balanced60() {
  auto c = Ladder(Butterworth(60), 50, 2.0L * pi * 1000, 50, 200);
  c->balanced = 1;
  c->balancedSourceResistance = 25;
  c->sourceOhms = 25;
  for (int i = 1; i <= 60; ++i) {
    if (c->position[i] != 1) continue;
    c->balancedPresent[i] = 1;
    c->twin.value[i] = c->value[i];
    c->twin.q[i] = c->q[i];
    c->twin.lossResistance[i] = c->lossResistance[i];
  }
  c->load.last = 48;
  for (int k = 0; k <= 48; ++k) {
    c->load.frequency[k] = 2.0L * pi * (100.0L + 200.0L * k);
    c->load.realPart[k] = 50.0L + k / 7.0L;
    c->load.imaginaryPart[k] = k / 3.0L - 8.0L;
  }
  return c;
}

void BM_DeckText60Balanced(benchmark::State& state) {
  auto c = Balanced60();
  c->design.digits = static_cast<int>(state.range(0));
  size_t size = 0;
  for (auto _ : state) {
    NetlistLines lines;
    WritePassiveDeck(*c, lines, true, sweep, nullptr, nullptr);
    size = lines.lines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(size);
}
BENCHMARK(BM_DeckText60Balanced)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

// The frequency response the passive netlist sizes its plot ranges from, of the same
// ladder over the same sweep.
void BM_FreqResponse60Balanced(benchmark::State& state) {
  auto c = Balanced60();
  minFrequency = sweep.minFrequency;
  maxFrequency = sweep.maxFrequency;
  logFrequencyAxis = 1;
  auto record = std::make_unique<data>();
  for (auto _ : state) {
    record->valid = 0;
    ComputePassiveFreqResponse(*c, *c, *c, *record, true, CircuitFrequencyAxisOfDesignValues());
    benchmark::DoNotOptimize(*record);
  }
  if (!record->valid) state.SkipWithError("no record");
}
BENCHMARK(BM_FreqResponse60Balanced)->Unit(benchmark::kMillisecond);

void CircuitResponseSweep(benchmark::State& state, const circuit& c) {
  WriteDecksForThePeer();
  const std::vector<long double> w = SweepPoints();
  for (auto _ : state) {
    long double sum = 0;
    for (long double x : w) sum += Abs(CircuitResponseAt(c, c, c, x));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points"] = static_cast<double>(w.size());
}
void BM_CircuitResponseChebyshev5(benchmark::State& state) { CircuitResponseSweep(state, Chebyshev5()); }
void BM_CircuitResponseLadder40(benchmark::State& state) { CircuitResponseSweep(state, Ladder40()); }
BENCHMARK(BM_CircuitResponseChebyshev5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircuitResponseLadder40)->Unit(benchmark::kMillisecond);

}  // namespace
