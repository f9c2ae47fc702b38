// The active circuit analysis: the response of a 20th-order cascade (ten Tow-Thomas
// stages, or ten Akerberg-Mossberg stages) at 2501 frequencies with ideal and with
// modelled op-amps, point by point and by the sweeps, the frequency record, the transfer
// polynomials of 50 mixed stages, and the time response of the Tow-Thomas cascade at 2500
// points.
//
// With MORVANE_BENCH_DECKS=<folder> set, the decks of the two modelled cascades are written
// there as "thomas20.cir" and "akerberg20.cir", each with the AC analysis alone at the
// sweep's 2501 points (625 a decade from 100 to 1e6 rad/s), for ngspice
// (bench/activeresponse_peer.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "active/responseat.h"
#include "active/transferpolys.h"
#include "app/designvalues.h"
#include "circuitresponse/activeresponse.h"
#include "circuitresponse/activetime.h"
#include "netlist/active.h"
#include "records/data.h"

namespace {

void Biquad(actstage& st, int type, long double q) {
  st.type = type;
  st.rcon = 1e4L;
  for (int k : {1, 4, 5, 6, 7, 8, 9}) {
    st.hasR[k] = true;
    st.R[k] = 1e4L;
  }
  st.R[4] = 1e4L * q;
  st.hasR[5] = type == 10;
  st.hasC[4] = st.hasC[5] = true;
  st.C[4] = st.C[5] = 1e-8L;
  st.ampSet = true;
  st.gbw = 1e6L;
  st.bw = 10.0L;
  st.rout = 100.0L;
  st.routSet = true;
  st.rin = 1e6L;
  st.rinSet = true;
}

std::unique_ptr<Actcir> Cascade(int type, int stages, bool real) {
  auto c = std::make_unique<Actcir>();
  c->count = c->outputStage = stages;
  c->realOpAmps = real;
  c->design.referenceFrequency = 1e4;
  for (int k = 1; k <= stages; ++k) Biquad(c->stage[k], type, 0.5L + 0.3L * k);
  return c;
}

void ResponseAt(benchmark::State& state) {
  const auto c = Cascade(static_cast<int>(state.range(0)), 10, state.range(1) != 0);
  std::vector<long double> w(2501);
  for (int i = 0; i < 2501; ++i) w[i] = 1e2L * std::pow(1e4L, i / 2500.0L);
  for (auto _ : state) {
    complexl sum;
    for (long double x : w) sum += ActiveResponseAt(*c, x, false);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ResponseAt)->ArgNames({"type", "modelled"})->Args({1, 0})->Args({1, 1})->Args({10, 0})->Args({10, 1})
    ->Args({8, 1})->Args({9, 1})->Unit(benchmark::kMillisecond);

// The same 2501 values from the sweeps: extended (each stage's constants found once) and
// double (the vector kernel, with the extended sweep for the points it is not sure of). The
// single-amplifier cascades (types 8 and 9, modelled: the slots above as their networks
// take them) have the extended sweep alone.
// The AC deck of a modelled cascade at the sweep's frequencies (in Hz: 100 / 2 pi to 1e6 / 2 pi).
void WriteDeck(const Actcir& c, const std::string& file) {
  NetlistLines lines;
  WriteActiveNetlist(c, lines, true);
  std::ofstream out(file);
  for (const std::string& line : lines.lines) {
    if (line.rfind(".TRAN", 0) == 0 || line.rfind(".PLOT", 0) == 0) continue;
    out << (line.rfind(".AC ", 0) == 0 ? std::string(".AC DEC 625 15.9154943091895 159154.943091895") : line)
        << "\n";
  }
}

void ResponseSweep(benchmark::State& state) {
  const auto c = Cascade(static_cast<int>(state.range(0)), 10, state.range(1) != 0);
  if (const char* folder = std::getenv("MORVANE_BENCH_DECKS"); folder && state.range(1) != 0)
    WriteDeck(*c, std::string(folder) + (state.range(0) == 10 ? "/akerberg20.cir" : "/thomas20.cir"));
  const bool inDouble = state.range(2) != 0;
  std::vector<long double> w(2501);
  std::vector<complexl> h(2501);
  for (int i = 0; i < 2501; ++i) w[i] = 1e2L * std::pow(1e4L, i / 2500.0L);
  int extended = 0;
  for (auto _ : state) {
    if (inDouble)
      extended = ActiveResponseSweepDouble(*c, w, h, false);
    else
      ActiveResponseSweep(*c, w, h, false);
    benchmark::DoNotOptimize(h.data());
  }
  state.counters["extended"] = extended;
}
BENCHMARK(ResponseSweep)->ArgNames({"type", "modelled", "double"})
    ->Args({1, 0, 0})->Args({1, 1, 0})->Args({10, 0, 0})->Args({10, 1, 0})
    ->Args({1, 0, 1})->Args({1, 1, 1})->Args({10, 0, 1})->Args({10, 1, 1})
    ->Args({8, 1, 0})->Args({9, 1, 0})->Unit(benchmark::kMillisecond);

data frequencyRecord;

// The frequency record of the modelled cascade at 2501 points (each with its delay's
// second frequency): what a keystroke's refresh of an open response window costs.
void FrequencyRecord(benchmark::State& state) {
  ResetDesignValues();
  logFrequencyAxis = 1;
  hertzUnits = 0;
  minFrequency = 100.0;
  maxFrequency = 1e6;
  frequencyPointCount = 2500;
  const auto c = Cascade(static_cast<int>(state.range(0)), 10, true);
  for (auto _ : state) {
    frequencyRecord.valid = 0;
    ComputeActiveFreqResponse(*c, frequencyRecord);
    benchmark::DoNotOptimize(frequencyRecord.curve[0][100]);
  }
}
BENCHMARK(FrequencyRecord)->ArgNames({"type"})->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void TransferPolys50(benchmark::State& state) {
  auto c = Cascade(1, 50, false);
  const int types[] = {1, 2, 10, 3, 4, 5, 6};
  for (int k = 1; k <= 50; ++k) {
    c->stage[k].type = types[k % 7];
    if (types[k % 7] >= 3 && types[k % 7] <= 6) {
      c->stage[k].hasR[2] = c->stage[k].hasR[3] = true;
      c->stage[k].R[2] = c->stage[k].R[3] = 2e4L;
    }
  }
  for (auto _ : state) {
    bool complete = false;
    benchmark::DoNotOptimize(ActiveTransferPolys(*c, &complete));
  }
}
BENCHMARK(TransferPolys50)->Unit(benchmark::kMillisecond);

data timeRecord;

void TimeResponse(benchmark::State& state) {
  ResetDesignValues();
  minTime = 0.0;
  maxTime = 0.01;
  timePointCount = 2500;
  const auto c = Cascade(1, 10, false);
  for (auto _ : state) {
    timeRecord.valid = 0;
    ComputeActiveTimeResponse(*c, timeRecord);
    benchmark::DoNotOptimize(timeRecord.curve[0][100]);
  }
}
BENCHMARK(TimeResponse)->Unit(benchmark::kMillisecond);

}  // namespace
