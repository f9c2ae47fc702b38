// The discrete design at fs = 10 kHz on a Butterworth band pass of order 20 (1 to 2 kHz,
// 20 sections): the bilinear, impulse-invariant and matched-Z images of its sets, the
// discrete frequency record of 2501 points drawn from the bilinear cascade, and a whole
// digital design command (prototype, continuous build, bilinear with prewarped band
// edges, discrete record). bench/discrete_peer.py times scipy on the same design in the
// same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/bandpass_design.h"

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "numeric/constants.h"
#include "poly/partialfractions.h"
#include "prototype/objects.h"
#include "response/discfreq.h"
#include "response/freqkernel.h"
#include "synthesis/assembly.h"
#include "synthesis/bilinear.h"
#include "synthesis/invariance.h"
#include "synthesis/matchedz.h"
#include "synthesis/recompute.h"

namespace {

constexpr double period = 1e-4;
data record;
polyml image;  // the transformations' destination: 300 kB, static storage

// The design values of the Butterworth band pass, digital at fs = 10 kHz, swept 0 to 5 kHz
// in 2500 intervals; prewarped or not.
void DigitalBandPass(bool prewarp) {
  benchdesign::Fresh();
  filterType = 2;
  filterOrder = 20;
  lowPassClass = 0;
  bandPassClass = 1;
  lowerBandEdge = twoPi * 1000;
  upperBandEdge = twoPi * 2000;
  passBandFrequency = userPassBandFrequency = sqrt(lowerBandEdge * upperBandEdge);
  passBandWidth = upperBandEdge - lowerBandEdge;
  digitalMode = 1;
  passiveMode = 0;
  digitalTransform = 0;
  samplePeriod = period;
  prewarpOn = prewarp ? 1 : 0;
  logFrequencyAxis = 0;
  hertzUnits = 1;
  minFrequency = 0.0;
  maxFrequency = twoPi * 5000;
  frequencyPointCount = 2500;
}

// The continuous design of the band pass, built once.
bool Continuous() {
  DigitalBandPass(false);
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  return workingFunction.valid && workingCascade.count == 20;
}

void BM_BilinearOrder20(benchmark::State& state) {
  if (!Continuous()) return state.SkipWithError("no continuous design");
  for (auto _ : state) {
    DiscretizeBilinearInto(workingCascade, image, period, false);
    benchmark::DoNotOptimize(image.overallConstant);
  }
  state.SetLabel("band pass, 20 sections");
}
BENCHMARK(BM_BilinearOrder20)->Unit(benchmark::kMillisecond);

void BM_ImpulseInvarianceOrder20(benchmark::State& state) {
  if (!Continuous() || !workingParallel.valid) return state.SkipWithError("no parallel form");
  for (auto _ : state) {
    DiscretizeImpulseInvariantInto(workingParallel, image, period);
    benchmark::DoNotOptimize(image.overallConstant);
  }
  state.SetLabel("band pass, 20 parallel sections");
}
BENCHMARK(BM_ImpulseInvarianceOrder20)->Unit(benchmark::kMillisecond);

void BM_MatchedZOrder20(benchmark::State& state) {
  if (!Continuous()) return state.SkipWithError("no continuous design");
  for (auto _ : state) {
    DiscretizeMatchedZ(workingCascade, image, period);
    benchmark::DoNotOptimize(image.overallConstant);
  }
  state.SetLabel("band pass, 20 sections");
}
BENCHMARK(BM_MatchedZOrder20)->Unit(benchmark::kMillisecond);

void BM_DiscreteRecord(benchmark::State& state) {
  if (!Continuous()) return state.SkipWithError("no continuous design");
  discreteFunction.valid = 0;
  ComputeDiscreteFreqResponse(record, CurrentDesignControls());
  if (!record.valid || discreteCascade.count != 20) return state.SkipWithError("no discrete record");
  for (auto _ : state) {
    record.valid = 0;
    ComputeDiscreteFreqResponse(record, CurrentDesignControls());
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  // the points the double kernel left to the long-double path
  state.counters["fallbacks"] = SweepCascadeOnCircle(record, 1.001L, discreteCascade, samplePeriod);
  state.SetLabel(std::string("2501 points, bilinear cascade of 20 sections, ") + FrequencyKernelTarget());
}
BENCHMARK(BM_DiscreteRecord)->Unit(benchmark::kMillisecond);

void BM_DigitalDesignCommand(benchmark::State& state) {
  DigitalBandPass(true);
  for (auto _ : state) {
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    workingFunction.valid = 0;
    discreteFunction.valid = 0;
    record.valid = 0;
    ComputeDiscreteFreqResponse(record, CurrentDesignControls());
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid) state.SkipWithError("no discrete record");
  state.SetLabel("prototype, continuous build, prewarped bilinear, 2501-point record");
}
BENCHMARK(BM_DigitalDesignCommand)->Unit(benchmark::kMillisecond);

}  // namespace
