// The stop-band families on every keystroke: EnsurePrototype from an invalid prototype to
// a valid one at order 20, with the stop band by ratio (no search), with the closed-form
// ratio and the cut-off placement, with the attenuation search, with the factor search,
// and the zig-zag multi-precision completion. The searches report the builds they nested.
#include <cmath>

#include <benchmark/benchmark.h>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "gui/gui.h"
#include "prototype/objects.h"
#include "prototype/searches.h"
#include "synthesis/assembly.h"

namespace {

DesignControlState controls;

void Fresh(int type, int order, long double ratio, long double ripple) {
  Application->OnModalLoop = nullptr;
  ResetDesignValues();
  ResetPrototypeObjects();
  controls = DesignControlState{};
  SetDesignControlReader([] { return controls; });
  InstallPrototypeAssembly();
  filterType = type;
  filterOrder = order;
  passBandRipple = -ripple;
  stopBandRatio = stopBandRatioEntered = ratio;
}

void CutOff(double a) {
  standardCutOff = 0;
  controls.standardCutChecked = false;
  passBandAtten = enteredCutOffAtten = a;
}

void Rebuild(benchmark::State& state) {
  int builds = 0;
  SetPrototypeAssembly({[&builds](const DesignControlState& shown, const GeneratorPair& pair,
                                  PrototypeSearchContext* search) {
                          ++builds;
                          EnsurePrototype(shown, pair, search);
                        },
                        [](const DesignControlState& shown, const GeneratorPair& pair) {
                          BuildClassicalPrototype(shown, pair);
                        }});
  int deepest = 0;
  for (auto _ : state) {
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    // The context the build's outermost tail would make, held here to read its depth.
    PrototypeSearchContext search;
    EnsurePrototype(CurrentDesignControls(), GeneratorPair{sourceResistance, loadResistance}, &search);
    deepest = search.state.deepest;
    benchmark::DoNotOptimize(protoFunction);
  }
  if (!protoFunction.valid) state.SkipWithError("prototype not valid");
  state.counters["nested builds"] = static_cast<double>(builds) / static_cast<double>(state.iterations());
  state.counters["depth"] = deepest;
}

void ChebyshevII(benchmark::State& state) {
  Fresh(4, 20, 1.5L, 0.0L);
  Rebuild(state);
}

void Elliptic(benchmark::State& state) {
  Fresh(6, 20, 1.2L, 0.5L);
  Rebuild(state);
}

void Hourglass(benchmark::State& state) {
  Fresh(5, 20, 1.2L, 0.0L);
  Rebuild(state);
}

void EllipticByAttenuationWithCutOff(benchmark::State& state) {
  Fresh(6, 20, 1.2L, 0.5L);
  stopBandByAtten = 1;
  stopBandAtten = 120.0;
  CutOff(-3.0);
  Rebuild(state);
}

void HourglassAttenuationSearch(benchmark::State& state) {
  Fresh(5, 20, 1.5L, 0.0L);
  stopBandByAtten = 1;
  stopBandAtten = 80.0;
  CutOff(-1.0);
  Rebuild(state);
}

void ChebyshevIFactorSearch(benchmark::State& state) {
  Fresh(3, 20, 1.5L, 0.5L);
  stopBandZeroCount = 10;
  stopBandZeroRatios.degree = 10;
  for (int k = 1; k <= 10; ++k) stopBandZeroRatios.c[k] = 1.2L + 0.3L * k;
  stopBandZerosEntered = stopBandZeroRatios;
  CutOff(-1.0);
  Rebuild(state);
}

void HourglassZigZagPrecise(benchmark::State& state) {
  Fresh(5, 15, 1.5L, 0.0L);
  bandPassClass = 1;
  lowPassClass = 0;
  passBandFrequency = 1.0;
  passBandWidth = 0.5;
  // A band pass needs its edges as well as its width: centre 1, so the edges are reciprocal.
  lowerBandEdge = (std::sqrt(0.5 * 0.5 + 4.0) - 0.5) / 2.0;
  upperBandEdge = 1.0 / lowerBandEdge;
  controls.zigZag = {true, true};
  Rebuild(state);
}

}  // namespace

BENCHMARK(ChebyshevII)->Unit(benchmark::kMillisecond);
BENCHMARK(Elliptic)->Unit(benchmark::kMillisecond);
BENCHMARK(Hourglass)->Unit(benchmark::kMillisecond);
BENCHMARK(EllipticByAttenuationWithCutOff)->Unit(benchmark::kMillisecond);
BENCHMARK(HourglassAttenuationSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(ChebyshevIFactorSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(HourglassZigZagPrecise)->Unit(benchmark::kMillisecond);
