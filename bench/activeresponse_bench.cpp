// The active circuit analysis: the response of a 20th-order cascade (ten Tow-Thomas
// stages, or ten Akerberg-Mossberg stages) at 2501 frequencies with ideal and with
// modelled op-amps, point by point and by the sweeps, the frequency record, the transfer
// polynomials of 50 mixed stages, and the time response of the Tow-Thomas cascade at 2500
// points; the same sweeps and records of a built 20th-order elliptic band pass of ten
// single-amplifier stages (positive, code 8, or negative, code 9), and the input impedance
// of the modelled cascades, and their transfer polynomials; and a leap-frog band pass point
// by point, each point one nodal solve of its whole modelled ladder.
//
// With MORVANE_BENCH_DECKS=<folder> set, the decks of the modelled cascades are written
// there as "thomas20.cir", "akerberg20.cir", "possab20.cir" and "negsab20.cir", each with
// the AC analysis alone at the sweep's 2501 points (625 a decade from 100 to 1e6 rad/s), for
// ngspice (bench/activeresponse_peer.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "active/build.h"
#include "active/responseat.h"
#include "active/transferpolys.h"
#include "app/designvalues.h"
#include "bench/bandpass_design.h"
#include "circuitresponse/activeresponse.h"
#include "circuitresponse/activetime.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/active.h"
#include "records/data.h"
#include "synthesis/recompute.h"
#include "tests/support/netlistinputs.h"

namespace {

// The single-pole op-amp every modelled benchmark circuit uses.
void ModelOpAmp(actstage& st) {
  st.ampSet = true;
  st.gbw = 1e6L;
  st.bw = 10.0L;
  st.rout = 100.0L;
  st.routSet = true;
  st.rin = 1e6L;
  st.rinSet = true;
}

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
  ModelOpAmp(st);
}

std::unique_ptr<Actcir> Cascade(int type, int stages, bool real) {
  auto c = std::make_unique<Actcir>();
  c->count = c->outputStage = stages;
  c->realOpAmps = real;
  c->design.referenceFrequency = 1e4;
  for (int k = 1; k <= stages; ++k) Biquad(c->stage[k], type, 0.5L + 0.3L * k);
  return c;
}

// A 20th-order elliptic band pass (0.5 dB, stop-band ratio 1.5, 900 to 1100 Hz) built as
// ten positive (code 2: stages of type 8) or negative (code 3: type 9, with a final
// first-order gain stage) single-amplifier stages, with the op-amps of Biquad when
// modelled. Built once per program.
const Actcir& SabCascade(int type, bool real) {
  static std::unique_ptr<Actcir> built[2][2];
  std::unique_ptr<Actcir>& c = built[type == 9][real];
  if (c) return *c;
  benchdesign::Fresh();
  activeMode = 1;
  passiveMode = 0;
  filterType = 6;
  filterOrder = 10;  // the prototype's: the band pass is of order 20
  passBandRipple = -0.5L;
  stopBandRatio = stopBandRatioEntered = 1.5L;
  lowPassClass = 0;
  bandPassClass = 1;
  lowerBandEdge = twoPi * 900.0;
  upperBandEdge = twoPi * 1100.0;
  passBandFrequency = userPassBandFrequency = std::sqrt(lowerBandEdge * upperBandEdge);
  passBandWidth = upperBandEdge - lowerBandEdge;
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  c = std::make_unique<Actcir>();
  const bool designed = workingFunction.valid;
  const StageOutcome r = BuildActiveCircuit(*c, 1e4L, 1.0L, type == 8 ? 2 : 3, ActiveBuildOptions());
  if (!designed || !r.built()) c->count = 0;
  c->realOpAmps = real;
  for (int k = 1; k <= c->count; ++k) ModelOpAmp(c->stage[k]);
  return *c;
}

// A 20th-order band pass or band stop (900 to 1100 Hz) of the filter type `type` (6 the
// elliptic of 0.5 dB and stop-band ratio 1.5) built in implementation `code`
// (ImplementationCode: active 0 to 7, switched 10 to 12 at a 100 kHz clock), with the
// op-amps of Biquad; a build that fails has no stages.
std::unique_ptr<Actcir> BuildImplementation(int code, bool bandStop, int type) {
  benchdesign::Fresh();
  activeMode = code < 10 ? 1 : 0;
  switchedCapMode = code >= 10 ? 1 : 0;
  passiveMode = 0;
  filterType = type;
  filterOrder = 10;
  passBandRipple = -0.5L;
  stopBandRatio = stopBandRatioEntered = 1.5L;
  lowPassClass = 0;
  bandPassClass = bandStop ? 0 : 1;
  bandStopClass = bandStop ? 1 : 0;
  lowerBandEdge = twoPi * 900.0;
  upperBandEdge = twoPi * 1100.0;
  passBandFrequency = userPassBandFrequency = std::sqrt(lowerBandEdge * upperBandEdge);
  passBandWidth = upperBandEdge - lowerBandEdge;
  samplePeriod = 1e-5;
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  auto c = std::make_unique<Actcir>();
  const bool designed = workingFunction.valid;
  ActiveBuildOptions options;
  options.designControls = CurrentDesignControls();
  options.switchedParallelForm = code == 11;
  options.switchedDesign = switchedCapMode != 0;
  options.transformation.code = digitalTransform;
  options.transformation.prewarp = prewarpOn != 0;
  options.transformation.samplePeriodSeconds = samplePeriod;
  options.ladderControls.passBandRippleDb = passBandRipple;
  options.ladderControls.network.designControls = std::make_shared<const DesignControlState>(options.designControls);
  const StageOutcome r =
      BuildActiveCircuit(*c, code >= 10 ? options.miniCapValue : 1e4L, 1.0L, code, options);
  if (!designed || !r.built()) c->count = 0;
  c->realOpAmps = true;
  for (int k = 0; k <= c->count; ++k) ModelOpAmp(c->stage[k]);
  return c;
}

// The elliptic band pass (as SabCascade's) or band stop of BuildImplementation, built once
// per program.
const Actcir& ImplementationCircuit(int code, bool bandStop) {
  static std::unique_ptr<Actcir> built[13][2];
  std::unique_ptr<Actcir>& c = built[code][bandStop];
  if (!c) c = BuildImplementation(code, bandStop, 6);
  return *c;
}

// The 2501 frequencies of the sweeps: 625 a decade from 100 to 1e6 rad/s, or, for the band
// pass, from 100 Hz to 10 kHz.
std::vector<long double> SweepPoints(bool bandPass) {
  std::vector<long double> w(2501);
  const long double from = bandPass ? twoPi * 100.0L : 1e2L;
  for (int i = 0; i < 2501; ++i) w[i] = from * std::pow(bandPass ? 1e2L : 1e4L, i / 2500.0L);
  return w;
}

// The AC deck of a modelled cascade at the sweep's frequencies (in Hz: 100 / 2 pi to 1e6 / 2 pi,
// or for the band pass 100 Hz to 10 kHz). A switched deck's AC analysis is that of its
// switches' operating point, not the sampled response: ngspice's time for it is the peer's.
void WriteDeck(const Actcir& c, const std::string& file, bool bandPass = false) {
  NetlistLines lines;
  WriteActiveNetlist(c, lines, true, morvane::test::NetlistInputsOfDesignValues());
  std::ofstream out(file);
  // a switched deck has a transient analysis only: it is given the AC analysis before its end
  bool analysed = false;
  for (const std::string& line : lines.lines) {
    if (line.rfind(".TRAN", 0) == 0 || line.rfind(".PLOT", 0) == 0) continue;
    const char* axis = bandPass ? ".AC DEC 1250 100 10000" : ".AC DEC 625 15.9154943091895 159154.943091895";
    if (line == ".END" && !analysed) out << axis << "\n";
    analysed = analysed || line.rfind(".AC ", 0) == 0 || line == ".END";
    out << (line.rfind(".AC ", 0) == 0 ? std::string(axis) : line)
        << "\n";
  }
}

void ResponseAt(benchmark::State& state) {
  const auto c = Cascade(static_cast<int>(state.range(0)), 10, state.range(1) != 0);
  const std::vector<long double> w = SweepPoints(false);
  for (auto _ : state) {
    complexl sum;
    for (long double x : w) sum += ActiveResponseAt(*c, x, false);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ResponseAt)->ArgNames({"type", "modelled"})->Args({1, 0})->Args({1, 1})->Args({10, 0})->Args({10, 1})
    ->Args({8, 1})->Args({9, 1})->Unit(benchmark::kMillisecond);

// The Butterworth band pass of BuildImplementation as the leap-frog ladder (code 7; an
// elliptic one has zeros the ladder does not realise) point by point in extended precision
// at the record's 2501 frequencies, its modelled op-amps making each point one nodal solve
// of the whole ladder.
void LadderResponseAt(benchmark::State& state) {
  static const std::unique_ptr<Actcir> ladder =
      BuildImplementation(implementationCode(ImplementationCode::LeapFrog), false, 2);
  const Actcir& c = *ladder;
  if (c.count < 1) {
    state.SkipWithError("the circuit was not built");
    return;
  }
  const std::vector<long double> w = SweepPoints(true);
  for (auto _ : state) {
    complexl sum;
    for (long double x : w) sum += ActiveResponseAt(c, x, false);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(LadderResponseAt)->Unit(benchmark::kMillisecond);

// The built single-amplifier band passes (SabCascade), transfer or input impedance, point
// by point (sweep 0), by the extended sweep (1) or by the double sweep (2).
void SabResponse(benchmark::State& state) {
  const Actcir& c = SabCascade(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (c.count < 10) {
    state.SkipWithError("the band pass was not built");
    return;
  }
  if (const char* folder = std::getenv("MORVANE_BENCH_DECKS"); folder && state.range(1) != 0)
    WriteDeck(c, std::string(folder) + (state.range(0) == 8 ? "/possab20.cir" : "/negsab20.cir"), true);
  const int sweep = static_cast<int>(state.range(2));
  const bool impedance = state.range(3) != 0;
  const std::vector<long double> w = SweepPoints(true);
  std::vector<complexl> h(w.size());
  int extended = 0;
  ActiveResponseWorkspace work;  // the double sweep's arrays, kept from sweep to sweep
  for (auto _ : state) {
    if (sweep == 0)
      for (std::size_t i = 0; i < w.size(); ++i) h[i] = ActiveResponseAt(c, w[i], impedance);
    else if (sweep == 1)
      ActiveResponseSweep(c, w, h, impedance);
    else
      extended = ActiveResponseSweepDouble(c, w, h, impedance, false, work);
    benchmark::DoNotOptimize(h.data());
  }
  state.counters["extended"] = extended;
}
BENCHMARK(SabResponse)->ArgNames({"type", "modelled", "sweep", "impedance"})
    ->ArgsProduct({{8, 9}, {0, 1}, {0, 1, 2}, {0}})
    ->ArgsProduct({{8, 9}, {1}, {1, 2}, {1}})
    ->Unit(benchmark::kMillisecond);

// The same 2501 values from the sweeps: extended (each stage's constants found once) and
// double (the vector kernel, with the extended sweep for the points it is not sure of); the
// single-amplifier cascades of types 8 and 9 (modelled: the slots above as their networks
// take them), and the input impedance of the modelled cascades.
void ResponseSweep(benchmark::State& state) {
  const auto c = Cascade(static_cast<int>(state.range(0)), 10, state.range(1) != 0);
  if (const char* folder = std::getenv("MORVANE_BENCH_DECKS"); folder && state.range(1) != 0)
    WriteDeck(*c, std::string(folder) + (state.range(0) == 10 ? "/akerberg20.cir" : "/thomas20.cir"));
  const bool inDouble = state.range(2) != 0;
  const bool impedance = state.range(3) != 0;
  const std::vector<long double> w = SweepPoints(false);
  std::vector<complexl> h(2501);
  int extended = 0;
  ActiveResponseWorkspace work;  // the double sweep's arrays, kept from sweep to sweep
  for (auto _ : state) {
    if (inDouble)
      extended = ActiveResponseSweepDouble(*c, w, h, impedance, false, work);
    else
      ActiveResponseSweep(*c, w, h, impedance);
    benchmark::DoNotOptimize(h.data());
  }
  state.counters["extended"] = extended;
}
BENCHMARK(ResponseSweep)->ArgNames({"type", "modelled", "double", "impedance"})
    ->Args({1, 0, 0, 0})->Args({1, 1, 0, 0})->Args({10, 0, 0, 0})->Args({10, 1, 0, 0})
    ->Args({1, 0, 1, 0})->Args({1, 1, 1, 0})->Args({10, 0, 1, 0})->Args({10, 1, 1, 0})
    ->Args({8, 1, 0, 0})->Args({9, 1, 0, 0})->Args({8, 1, 1, 0})->Args({9, 1, 1, 0})
    ->ArgsProduct({{1, 10, 8}, {1}, {0, 1}, {1}})->Unit(benchmark::kMillisecond);

data frequencyRecord;

// The records' 2501 points on a log axis: 100 to 1e6 rad/s, or for a band pass 100 Hz to 10 kHz.
void SetRecordRange(bool bandPass) {
  ResetDesignValues();
  logFrequencyAxis = 1;
  hertzUnits = bandPass ? 1 : 0;
  minFrequency = 100.0;
  maxFrequency = bandPass ? 1e4 : 1e6;
  frequencyPointCount = 2500;
}

// The frequency record (or with impedance 1 the impedance record) of the modelled cascade
// at 2501 points (each with its delay's second frequency): what a keystroke's refresh of an
// open response window costs. Types 8 and 9: the built band pass, 100 Hz to 10 kHz.
void FrequencyRecord(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const bool sab = type == 8 || type == 9;
  const Actcir* sabCircuit = sab ? &SabCascade(type, true) : nullptr;
  SetRecordRange(sab);
  const auto own = Cascade(type, 10, true);
  const Actcir& c = sab ? *sabCircuit : *own;
  const bool impedance = state.range(1) != 0;
  ActiveResponseWorkspace work;  // kept from record to record, as the circuit window keeps its own
  for (auto _ : state) {
    frequencyRecord.valid = 0;
    if (impedance)
      ComputeActiveImpedance(c, frequencyRecord, CircuitFrequencyAxisOfDesignValues(), work);
    else
      ComputeActiveFreqResponse(c, frequencyRecord, CircuitFrequencyAxisOfDesignValues(), work);
    benchmark::DoNotOptimize(frequencyRecord.curve[0][100]);
  }
}
BENCHMARK(FrequencyRecord)->ArgNames({"type", "impedance"})->ArgsProduct({{1, 10, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The frequency record of every implementation of the band pass and the band stop
// (ImplementationCircuit) at 2501 points from 100 Hz to 10 kHz, each with its delay's second
// frequency, modelled op-amps. With MORVANE_BENCH_DECKS set, each circuit's deck is written
// there as "record<code><bp|bs>.cir" with the AC analysis alone at the record's frequencies.
void ImplementationRecord(benchmark::State& state) {
  const int code = static_cast<int>(state.range(0));
  const bool bandStop = state.range(1) != 0;
  // No user meets a Leap Frog circuit of either design: the Leap Frog simulates an all-pole
  // ladder, offered for the all-pole low and band passes only. For these two designs (the
  // elliptic's zeros, and any band stop) its position of "Active Implementation" reads
  // "--------------" and the Circuits command refuses with "Select an Active
  // Implementation." (the sweep of every order holds it so). LadderResponseAt times the
  // ladder it builds for the Butterworth band pass.
  if (code == implementationCode(ImplementationCode::LeapFrog)) {
    state.SkipWithError(bandStop ? "refused by the Circuits command: no Leap Frog band stop"
                                 : "refused by the Circuits command: no Leap Frog ladder with transmission zeros");
    return;
  }
  const Actcir& c = ImplementationCircuit(code, bandStop);
  if (c.count < 1) {
    state.SkipWithError("the circuit was not built");
    return;
  }
  if (const char* folder = std::getenv("MORVANE_BENCH_DECKS"))
    WriteDeck(c, std::string(folder) + "/record" + std::to_string(code) + (bandStop ? "bs" : "bp") + ".cir", true);
  SetRecordRange(true);
  ActiveResponseWorkspace work;  // kept from record to record, as the circuit window keeps its own
  for (auto _ : state) {
    frequencyRecord.valid = 0;
    ComputeActiveFreqResponse(c, frequencyRecord, CircuitFrequencyAxisOfDesignValues(), work);
    benchmark::DoNotOptimize(frequencyRecord.curve[0][100]);
  }
  state.counters["stages"] = c.count;
  // how many of the record's points the double sweep hands to the extended analysis
  std::vector<long double> pairs;
  for (long double x : SweepPoints(true)) {
    pairs.push_back(x);
    pairs.push_back(1.0001L * x);
  }
  std::vector<complexl> h(pairs.size());
  state.counters["extended"] = ActiveResponseSweepDouble(c, pairs, h, false, true);
}
BENCHMARK(ImplementationRecord)->ArgNames({"code", "bandstop"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12}, {0, 1}})->Unit(benchmark::kMillisecond);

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

// The transfer polynomials of the built single-amplifier band passes (SabCascade: ten
// stages of type 8 or 9), each stage's N / D from the determinants of its network.
void SabTransferPolys(benchmark::State& state) {
  const Actcir& c = SabCascade(static_cast<int>(state.range(0)), false);
  if (c.count < 10) {
    state.SkipWithError("the band pass was not built");
    return;
  }
  for (auto _ : state) {
    bool complete = false;
    benchmark::DoNotOptimize(ActiveTransferPolys(c, &complete));
  }
}
BENCHMARK(SabTransferPolys)->ArgNames({"type"})->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);

data timeRecord;

void TimeResponse(benchmark::State& state) {
  ResetDesignValues();
  minTime = 0.0;
  maxTime = 0.01;
  timePointCount = 2500;
  const auto c = Cascade(1, 10, false);
  const CircuitTimeInputs inputs = morvane::test::TimeInputsOfDesignValues();
  CircuitTimeWorkspace work;  // kept across the runs: they time the response, not its tables' first touch
  for (auto _ : state) {
    timeRecord.valid = 0;
    ComputeActiveTimeResponse(*c, timeRecord, inputs, work);
    benchmark::DoNotOptimize(timeRecord.curve[0][100]);
  }
}
BENCHMARK(TimeResponse)->Unit(benchmark::kMillisecond);

}  // namespace
