// The pole-zero data: the s-plane and prototype records of a Butterworth band pass of
// order 20 (40 poles), and the z-plane record of a 204-tap FIR filter, whose factoring of
// the taps (degree 203) is the costly step. bench/polezero_peer.py times numpy.roots on the
// same taps in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "bench/bandpass_design.h"
#include "numeric/constants.h"
#include "response/polezero.h"

namespace {

void Fresh() {
  benchdesign::Fresh();
  for (auto& h : holdLimits) h = 0;
}

// The band pass as the working function, its low-pass prototype as protoFunction.
void ButterworthBandPass() {
  protoFunction = benchdesign::ButterworthBandPass20();
  protoFunction.valid = 1;
  for (auto& h : holdLimits) h = 0;
}

void BM_ContinuousPoleZero(benchmark::State& state) {
  ButterworthBandPass();
  for (auto _ : state) {
    sPlaneGraph.valid = 0;
    protoPlaneGraph.valid = 0;
    ComputeContinuousPoleZero({.designControls = std::make_shared<const DesignControlState>(CurrentDesignControls())});
    benchmark::DoNotOptimize(sPlaneGraph.rootReal[0][40]);
  }
  if (sPlaneGraph.rootCount[0] != 40) state.SkipWithError("not 40 poles");
}
BENCHMARK(BM_ContinuousPoleZero)->Unit(benchmark::kMillisecond);

// A 204-tap low pass by the window method: a Hamming-windowed sinc at 0.3 of the Nyquist
// frequency (the peer script builds the same taps).
void FirDesign204() {
  Fresh();
  const int taps = 204;
  const long double wc = 0.3L * pi, middle = (taps - 1) / 2.0L;
  digitalMode = 1;
  firDesign = 1;
  samplePeriod = 1e-4;
  polyl n;
  n.degree = taps - 1;
  firTaps.degree = taps - 1;
  for (int i = 0; i < taps; ++i) {
    const long double x = i - middle;
    const long double window = 0.54L - 0.46L * cosl(twoPi * i / (taps - 1));
    n.c[i] = firTaps.c[i] = window * sinl(wc * x) / (pi * x);
  }
  firTaps.flag = 1;
  discreteFunction = poly2l(n, polyl::monomial(1.0L, taps - 1));
  discreteFunction.valid = 1;
}

void BM_FirPoleZero204(benchmark::State& state) {
  FirDesign204();
  for (auto _ : state) {
    zfuncCascade2.valid = 0;
    zPlaneGraph.valid = 0;
    ComputeDiscretePoleZero({}, CurrentDesignControls());
    benchmark::DoNotOptimize(zPlaneGraph.rootReal[1][1]);
  }
  if (zPlaneGraph.rootCount[1] != 203) state.SkipWithError("not 203 zeros");
}
BENCHMARK(BM_FirPoleZero204)->Unit(benchmark::kMillisecond);

}  // namespace
