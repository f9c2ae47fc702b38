// The transmission-line filters: the response of a 60-element balanced lossy realisation
// (30 positions of open stubs, its 31 series segments bridged by capacitors) and of a
// 20-position lossless stub filter at 2,500 points with the delay (5,000 evaluations) as
// the graph curves take it (the double path) and in extended precision at every point, the
// realisation of a 20-element ladder as the 21 variants a window builds (ideal lines;
// microstrip with the width table cold and warm), the line time response of the
// 20-position filter, and the netlist of a 60-position lossy line without shunt
// conductance (the simulator's exact lossy line) with the two responses its plot ranges
// come from.
//
// The sweeps are decade grids that ngspice's ".AC DEC 1000" reproduces point for point:
// 10 MHz times 10^(k/1000), k = 0..2499 for the responses, and the frequency record's
// 2,501 points over 10 MHz .. 10^9.5 Hz for the netlist. With MORVANE_BENCH_DECKS=<folder>
// set, the decks of the three lines are written there ("lossy60.cir", "stubs20.cir",
// "netlist60.cir") for bench/lines_peer.py.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "app/startup.h"
#include "circuitresponse/lineresponse.h"
#include "circuitresponse/timeresponse.h"
#include "lines/lineanalysis.h"
#include "lines/linedouble.h"
#include "lines/medium.h"
#include "lines/realise.h"
#include "netlist/deck.h"
#include "netlist/line.h"
#include "records/circuit.h"
#include "tests/support/netlistinputs.h"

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
  c.sourceKind = 'V';
  c.design.digits = 15;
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

// 60 positions: the 60-element ladder without Use Segments, its shunt stubs open and its
// series stubs shorted, on lossy lines (3 ohm/m, no shunt conductance) between 0.01 m
// segments.
transline& LossyPositions60() {
  static const auto t = [] {
    auto r = std::make_unique<transline>();
    circuit c = Ladder(60, false);
    LineRealisation o;
    o.segmentZ0 = 50;
    o.aliasFrequency = 4 * w0;
    o.defaultSegmentLength = 0.01L;
    o.rPerMetre = 3;
    RealiseTransline(*r, c, o);
    return r;
  }();
  return *t;
}

// The main window's graph ranges of the netlist: 10 MHz to 10^9.5 Hz on a log axis at
// 2,500 intervals, and a 20 ns transient.
void NetlistRanges() {
  minFrequency = static_cast<double>(0.01L * w0);
  maxFrequency = static_cast<double>(0.01L * w0 * powl(10.0L, 2.5L));
  logFrequencyAxis = 1;
  frequencyPointCount = 2500;
  minTime = 0;
  maxTime = 2e-8;
  timePointCount = 500;
}

// The sweep's frequencies (rad/s) and the decks for the peer.
long double SweepPoint(int i) { return 0.01L * w0 * powl(10.0L, i / 1000.0L); }

void WriteDecksForThePeer() {
  const char* folder = std::getenv("MORVANE_BENCH_DECKS");
  if (folder == nullptr || *folder == '\0') return;
  NetlistRanges();
  const std::pair<const char*, transline*> decks[] = {
      {"lossy60.cir", &Lossy60()}, {"stubs20.cir", &Stubs20()}, {"netlist60.cir", &LossyPositions60()}};
  for (const auto& [name, t] : decks) {
    NetlistLines lines;
    WriteLineNetlist(*t, lines, true, morvane::test::NetlistInputsOfDesignValues());
    std::ofstream(std::string(folder) + "/" + name) << lines.text();
  }
}

// The sweep's 5,000 frequencies: each point and its delay partner.
const std::vector<long double>& SweepWithPartners() {
  static const std::vector<long double> w = [] {
    std::vector<long double> x;
    for (int i = 0; i <= 2499; ++i) {
      x.push_back(SweepPoint(i));
      x.push_back(1.0001L * SweepPoint(i));
    }
    return x;
  }();
  return w;
}

// As the graph curves take the line's response: the double path where the walk is plain
// (each point it cannot vouch for in extended precision), LineCircuitResponseAt otherwise.
void Sweep(benchmark::State& state, const transline& t) {
  WriteDecksForThePeer();
  const std::vector<long double>& w = SweepWithPartners();
  std::vector<complexl> out(w.size());
  int redone = 0;
  const bool plain = LineWalkIsPlain(t);
  for (auto _ : state) {
    if (!LineCircuitResponsesDouble(t, w, out, &redone))
      for (std::size_t i = 0; i < w.size(); ++i) out[i] = LineCircuitResponseAt(t, t, t, w[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["redone"] = redone;
  state.SetLabel(plain ? "double" : "extended");
}

// The response in extended precision at every point, as one sweep (the points taken
// beforehand: the sweep's powers of ten are no part of the response).
void SweepExtended(benchmark::State& state, const transline& t) {
  const std::vector<long double>& w = SweepWithPartners();
  std::vector<complexl> out(w.size());
  for (auto _ : state) {
    LineCircuitResponsesAt(t, t, t, w, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void LossyBalanced60At2500WithDelay(benchmark::State& state) { Sweep(state, Lossy60()); }
BENCHMARK(LossyBalanced60At2500WithDelay)->Unit(benchmark::kMillisecond);

void LosslessStubs20At2500WithDelay(benchmark::State& state) { Sweep(state, Stubs20()); }
BENCHMARK(LosslessStubs20At2500WithDelay)->Unit(benchmark::kMillisecond);

void LossyBalanced60ExtendedAt2500WithDelay(benchmark::State& state) { SweepExtended(state, Lossy60()); }
BENCHMARK(LossyBalanced60ExtendedAt2500WithDelay)->Unit(benchmark::kMillisecond);

void LosslessStubs20ExtendedAt2500WithDelay(benchmark::State& state) { SweepExtended(state, Stubs20()); }
BENCHMARK(LosslessStubs20ExtendedAt2500WithDelay)->Unit(benchmark::kMillisecond);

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
      if (cold) InvalidateWidthTable();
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
  const CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
  CircuitTimeWorkspace work;  // kept across the runs: they time the response, not its tables' first touch
  for (auto _ : state) {
    record.valid = 0;
    ComputeLineTimeResponse(Stubs20(), Stubs20(), Stubs20(), record, true, inputs, work);
    benchmark::DoNotOptimize(record.curve[0][100]);
  }
}
BENCHMARK(TimeResponse20)->Unit(benchmark::kMillisecond);

// The netlist of the 60-position lossy line with its frequency record (2,501 points and
// their delay partners) and its time response, which the plot ranges come from. The time
// response's workspace is kept across the runs as the line window keeps its own for the
// decks it writes (its tables' first touch and the grid transform's twiddles are made once).
void Netlist60(benchmark::State& state) {
  NetlistRanges();
  transline& t = LossyPositions60();
  std::size_t size = 0;
  CircuitTimeWorkspace work;
  for (auto _ : state) {
    NetlistLines lines;
    WriteLineNetlist(t, lines, true, morvane::test::NetlistInputsOfDesignValues(), work);
    size = lines.lines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(size);
  state.SetLabel(std::to_string(t.positionCount) + " positions");
}
BENCHMARK(Netlist60)->Unit(benchmark::kMillisecond);

// The frequency record of the same line alone (5,002 evaluations, then the curves).
void FreqRecord60(benchmark::State& state) {
  NetlistRanges();
  transline& t = LossyPositions60();
  static data record;
  for (auto _ : state) {
    record.valid = 0;
    ComputeLineFreqResponse(t, t, t, record, true, CircuitFrequencyAxisOfDesignValues());
    benchmark::DoNotOptimize(record.curve[0][100]);
  }
}
BENCHMARK(FreqRecord60)->Unit(benchmark::kMillisecond);

}  // namespace
