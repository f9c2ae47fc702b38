// FIR design and transform timings, with scipy's peers timed by bench/fir_peer.py in the
// same run: equiripple designs of 1001 and 4001 taps, a 10,000-tap response at 8192
// points of the unit circle, the Dolph-Chebyshev window of 10,000 points and a
// 16384-point transform. The whole design commands of the tap designer (what a keystroke
// in the tap count redraws) are timed on their own: the equiripple low pass and band pass,
// and the window and raised-cosine band passes, each of which builds a second band.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "bench/bandpass_design.h"
#include "numeric/complexl.h"
#include "poly/evaluate.h"
#include "poly/polyl.h"
#include "response/fft.h"
#include "synthesis/fir.h"
#include "synthesis/firequiripple.h"
#include "synthesis/firtransform.h"

namespace {

void BM_EquirippleLowpass(benchmark::State& state) {
  const int taps = static_cast<int>(state.range(0));
  const long double stop = taps == 1001 ? 0.104L : 0.101L;
  EquirippleLowpassDesign d;
  std::vector<long double> extremal(static_cast<std::size_t>(taps)), out(static_cast<std::size_t>(taps));
  for (auto _ : state) {
    DesignEquirippleLowpass(d, taps, 20, 15.0L, 0.1L, stop, extremal.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["passes"] = d.passes;
  // Grid points of the last design the double evaluation left to the long-double form.
  state.counters["fallbacks"] = d.fallbacks;
}
BENCHMARK(BM_EquirippleLowpass)->Arg(1001)->Arg(4001)->Unit(benchmark::kMillisecond);

// The tap designer at fs = 1 with the equiripple edges above (pass 0.1, stop 0.104 or
// 0.101 cycles, ratio 15); the band pass takes 0.1 to 0.2 cycles.
void FirDesignValues(int type, int taps, bool bandPass) {
  benchdesign::Fresh();
  digitalMode = 1;
  passiveMode = 0;
  firDesign = 1;
  firOption = 1;
  samplePeriod = 1.0;
  lowPassClass = bandPass ? 0 : 1;
  bandPassClass = bandPass ? 1 : 0;
  const long double stopRatio = taps == 1001 ? 1.04L : 1.01L;
  lowerBandEdge = twoPi * 0.1;
  upperBandEdge = twoPi * 0.2;
  passBandWidth = upperBandEdge - lowerBandEdge;
  passBandFrequency = bandPass ? std::sqrt(lowerBandEdge * upperBandEdge) : twoPi * 0.1;
  stopBandRatio = discreteFunction.design.stopBandRatio = stopRatio;
  discreteFunction.design.rippleRatio = 15.0;
  rolloffAlpha = 0.3;
  firType = type;
  filterOrder = taps - 1;
}

void DesignTaps(benchmark::State& state, int type, bool bandPass) {
  FirDesignValues(type, static_cast<int>(state.range(0)), bandPass);
  const DesignControlState controls = CurrentDesignControls();
  // held across the designs, as a caller that designs again keeps them
  FftDoublePlans plans;
  for (auto _ : state) {
    firTaps.flag = 0;
    DesignFirFilter(firTaps, controls, plans);
    benchmark::DoNotOptimize(firTaps.c);
  }
  if (!firTaps.flag) state.SkipWithError("no taps designed");
}

void BM_FirDesignEquiripple(benchmark::State& state) { DesignTaps(state, 8, false); }
BENCHMARK(BM_FirDesignEquiripple)->Arg(1001)->Arg(4001)->Unit(benchmark::kMillisecond);

void BM_FirDesignEquirippleBandPass(benchmark::State& state) { DesignTaps(state, 8, true); }
BENCHMARK(BM_FirDesignEquirippleBandPass)->Arg(1001)->Unit(benchmark::kMillisecond);

void BM_FirDesignHammingBandPass(benchmark::State& state) { DesignTaps(state, 3, true); }
BENCHMARK(BM_FirDesignHammingBandPass)->Arg(1001)->Arg(4001)->Unit(benchmark::kMicrosecond);

void BM_FirDesignRaisedCosineBandPass(benchmark::State& state) { DesignTaps(state, 9, true); }
BENCHMARK(BM_FirDesignRaisedCosineBandPass)->Arg(1001)->Arg(4001)->Unit(benchmark::kMicrosecond);

polyL TenThousandTaps() {
  polyL taps(9999);
  for (int i = 0; i <= 9999; ++i) taps.c[i] = std::sin(0.001 * i) * std::exp(-1e-4 * i);
  return taps;
}

void BM_TapsOnCircleTransform(benchmark::State& state) {
  static const polyL taps = TenThousandTaps();
  std::vector<complexl> out(8192);
  for (auto _ : state) {
    TapValuesOnHalfCircle(taps, 8192, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TapsOnCircleTransform)->Unit(benchmark::kMillisecond);

// The point-by-point sum, for comparison: 8192 times 10,000 terms.
void BM_TapsOnCirclePointByPoint(benchmark::State& state) {
  static const polyL taps = TenThousandTaps();
  std::vector<complexl> out(8192);
  for (auto _ : state) {
    for (int k = 0; k < 8192; ++k) out[static_cast<std::size_t>(k)] = valueAt(taps, Exp(complexl(0.0L, 3.14159265358979323846L * k / 8192)));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TapsOnCirclePointByPoint)->Unit(benchmark::kMillisecond)->Iterations(2);

// The window's transform on plans the caller holds across designs (argument 1), as a
// caller that designs again at the same length keeps them, or built for each design (0).
void BM_DolphChebyshevWindow(benchmark::State& state) {
  const bool held = state.range(0) != 0;
  FftDoublePlans plans;
  for (auto _ : state) {
    if (!held) plans = FftDoublePlans{};
    benchmark::DoNotOptimize(DolphChebyshevWindow(10000, 60.0L, plans));
  }
  state.SetLabel(held ? "FFT plans held by the caller" : "FFT plans built per design");
}
BENCHMARK(BM_DolphChebyshevWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Fft16384(benchmark::State& state) {
  std::vector<complexl> data(16384);
  for (int i = 0; i < 16384; ++i) data[static_cast<std::size_t>(i)] = complexl(std::sin(0.1 * i), std::cos(0.37 * i));
  for (auto _ : state) {
    Fft(16384, data.data());
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_Fft16384)->Unit(benchmark::kMicrosecond);

// The double transform of the same data, and of lengths the mixed-radix path (10000) and
// the chirp path (10007, a prime) take.
void BM_FftDouble(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> data(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    data[2 * static_cast<std::size_t>(i)] = std::sin(0.1 * i);
    data[2 * static_cast<std::size_t>(i) + 1] = std::cos(0.37 * i);
  }
  FftDoublePlans plans;
  for (auto _ : state) {
    FftDouble(n, data.data(), plans);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetLabel("FFT plans held by the caller");
}
BENCHMARK(BM_FftDouble)->Arg(16384)->Arg(10000)->Arg(10007)->Unit(benchmark::kMicrosecond);

}  // namespace
