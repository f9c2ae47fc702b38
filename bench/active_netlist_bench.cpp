// The active deck: the text of a 100-stage Tow-Thomas cascade without the analysis lines,
// the whole deck of a 20th-order cascade (ten stages) with its two responses for the plot
// ranges, and the frequency response of that cascade at 2500 points, the figure to hold
// against ngspice's AC run of the same deck.
//
// With MORVANE_BENCH_DECKS=<folder> set, the 20th-order deck is written there as
// "active20.cir" with a sweep of 2501 points (625 a decade, 10 Hz to 100 kHz) and no
// transient, for timing ngspice's AC run by hand:
//   ngspice -b -o log -r out.raw active20.cir
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/designvalues.h"
#include "circuitresponse/activeresponse.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/active.h"
#include "records/data.h"
#include "tests/support/netlistinputs.h"

namespace {

void TowThomas(actstage& st, long double q, bool modelled) {
  st.reset();
  st.type = 1;
  st.rcon = 1e4L;
  for (int k : {1, 4, 6, 7, 8, 9}) {
    st.hasR[k] = true;
    st.R[k] = 1e4L;
  }
  st.R[4] = 1e4L * q;
  st.hasC[4] = st.hasC[5] = true;
  st.C[4] = st.C[5] = 1e-8L;
  st.ampSet = modelled;
  st.gbw = 1e6L;
  st.bw = 10.0L;
  st.rout = 100.0L;
  st.rin = 1e6L;
  st.routSet = st.rinSet = modelled;
}

std::unique_ptr<Actcir> Cascade(int stages, bool modelled) {
  auto c = std::make_unique<Actcir>();
  c->clear();
  c->count = c->outputStage = stages;
  c->realOpAmps = modelled;
  c->design.referenceFrequency = 1e4;
  c->design.digits = 15;
  for (int k = 1; k <= stages; ++k) TowThomas(c->stage[k], 0.5L + 0.03L * k, modelled);
  return c;
}

void Ranges() {
  minFrequency = 2.0 * 3.141592653589793 * 10.0;
  maxFrequency = 2.0 * 3.141592653589793 * 1e5;
  minTime = 0.0;
  maxTime = 0.005;
  logFrequencyAxis = 1;
  frequencyPointCount = 2500;
}

void DeckText100Stages(benchmark::State& state) {
  const auto c = Cascade(100, true);
  for (auto _ : state) {
    NetlistLines lines;
    WriteActiveNetlist(*c, lines, false, morvane::test::NetlistInputsOfDesignValues());
    benchmark::DoNotOptimize(lines.lines.data());
  }
}
BENCHMARK(DeckText100Stages)->Unit(benchmark::kMillisecond);

void WholeDeckOrder20(benchmark::State& state) {
  Ranges();
  frequencyPointCount = 500;
  const auto c = Cascade(10, true);
  for (auto _ : state) {
    NetlistLines lines;
    WriteActiveNetlist(*c, lines, true, morvane::test::NetlistInputsOfDesignValues());
    benchmark::DoNotOptimize(lines.lines.data());
  }
}
BENCHMARK(WholeDeckOrder20)->Unit(benchmark::kMillisecond);

void FreqResponseOrder20At2500(benchmark::State& state) {
  Ranges();
  const auto c = Cascade(10, state.range(0) != 0);
  if (const char* folder = std::getenv("MORVANE_BENCH_DECKS")) {
    // the AC analysis alone, over the points of the response below
    NetlistLines lines;
    WriteActiveNetlist(*c, lines, true, morvane::test::NetlistInputsOfDesignValues());
    std::ofstream out(std::string(folder) + "/active20.cir");
    for (const std::string& line : lines.lines) {
      if (line.rfind(".TRAN", 0) == 0 || line.rfind(".PLOT", 0) == 0) continue;
      out << (line.rfind(".AC ", 0) == 0 ? std::string(".AC DEC 625 10 100000") : line) << "\n";
    }
  }
  auto record = std::make_unique<data>();
  for (auto _ : state) {
    record->valid = 0;
    ComputeActiveFreqResponse(*c, *record, CircuitFrequencyAxisOfDesignValues());
    benchmark::DoNotOptimize(record->valid);
  }
}
BENCHMARK(FreqResponseOrder20At2500)->ArgName("modelled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
