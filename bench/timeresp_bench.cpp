// Time responses of order-20 designs and of a 10,000-tap filter: the continuous response at
// 2501 points, the discrete response over 10,000 samples (three curves), the step, ramp and
// impulse of the taps, and user data through the taps. bench/timeresp_peer.py times scipy
// (step, sosfilt, lfilter) on the same designs in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "gui/gui.h"
#include "numeric/constants.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "prototype/objects.h"
#include "response/tapfilter.h"
#include "response/timeresp.h"
#include "synthesis/bilinear.h"

namespace {

DesignControlState controls;
data record;

// Butterworth n 20 low pass at w0 rad/s as the valid working function and its two sets.
void Butterworth20(long double w0) {
  Application->OnModalLoop = nullptr;
  ResetDesignValues();
  ResetPrototypeObjects();
  controls = DesignControlState{};
  SetDesignControlReader([] { return controls; });
  firstRecomputePending = 0;
  const int n = 20;
  rootl poles;
  for (int k = 0; k < n; k += 2) {
    const long double a = pi * (2 * k + n + 1) / (2.0L * n);
    poles.root[++poles.count] = complexl(w0 * cosl(a), w0 * sinl(a));
    poles.root[++poles.count] = complexl(w0 * cosl(a), -w0 * sinl(a));
  }
  filterType = 2;
  filterOrder = n;
  lowPassClass = 1;
  passiveMode = 0;
  activeMode = 1;
  passBandFrequency = userPassBandFrequency = static_cast<double>(w0);
  workingFunction = poly2l(polyl(powl(w0, n)), PolylOfRoots(poles));
  workingFunction.valid = 1;
  workingCascade = polyml(workingFunction);
  workingCascade.valid = 1;
  workingParallel = ToParallelForm(workingCascade);
  workingParallel.valid = 1;
  minTime = 0.0;
  userDataLast = -1;
}

// The same at 50 Hz, sampled at 10 kHz for 1 s: 10,000 samples, kept as 2500 points.
void DiscreteButterworth20() {
  Butterworth20(twoPi * 50);
  digitalMode = 1;
  activeMode = 0;
  digitalTransform = 0;
  samplePeriod = 1e-4;
  maxTime = 1.0;
  DiscretizeBilinearInto(workingCascade, discreteCascade, samplePeriod, false);
  discreteCascade.valid = 1;
  discreteFunction.valid = 1;
  CaptureDesignParam(discreteFunction.design);
}

// 10,000 taps of a windowed sinc at 50 Hz as an FIR design at 10 kHz, over 1 s.
void Taps10000() {
  DiscreteButterworth20();
  firDesign = 1;
  const int n = 9999;
  firTaps.degree = n;
  for (int i = 0; i <= n; ++i) {
    const long double m = i - n / 2.0L, x = twoPi * 50 * 1e-4L * m;
    firTaps.c[i] = (x == 0.0L ? 1.0L : sinl(x) / x) * (0.54L - 0.46L * cosl(twoPi * i / n));
  }
  firTaps.flag = 1;
  CaptureDesignParam(discreteFunction.design);
}

void BM_ContinuousTimeResponse(benchmark::State& state) {
  Butterworth20(1.0L);
  maxTime = 100.0;
  timePointCount = 2500;
  for (auto _ : state) {
    record.valid = 0;
    ComputeContinuousTimeResponse(record, {.designControls = std::make_shared<const DesignControlState>(CurrentDesignControls())});
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid || record.pointCount != 2500) state.SkipWithError("record not filled");
  state.SetLabel("Butterworth n 20, 2501 points, three curves");
}
BENCHMARK(BM_ContinuousTimeResponse)->Unit(benchmark::kMillisecond);

void BM_DiscreteTimeResponse(benchmark::State& state) {
  DiscreteButterworth20();
  for (auto _ : state) {
    record.valid = 0;
    ComputeDiscreteTimeResponse(record, {}, CurrentDesignControls());
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid || record.samplesPerPoint != 4) state.SkipWithError("record not filled");
  state.SetLabel("Butterworth n 20, 10,000 samples, three curves");
}
BENCHMARK(BM_DiscreteTimeResponse)->Unit(benchmark::kMillisecond);

void BM_FirTimeResponse(benchmark::State& state) {
  Taps10000();
  for (auto _ : state) {
    record.valid = 0;
    ComputeDiscreteTimeResponse(record, {}, CurrentDesignControls());
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid || record.samplesPerPoint != 4) state.SkipWithError("record not filled");
  state.SetLabel("10,000 taps, 10,000 samples, step, ramp and impulse");
}
BENCHMARK(BM_FirTimeResponse)->Unit(benchmark::kMillisecond);

// 2501 samples of a 7 Hz sine at 2.5 kHz, interpolated to the 10 kHz samples
void SineUserData() {
  userDataLast = 2500;
  userDataInterval = 4e-4;
  for (int i = 0; i <= userDataLast; ++i) userData[i] = sinl(twoPi * 7 * 4e-4L * i);
}

// The user data through the 10,000 taps: with a workspace of the run's own (work null), or
// with the caller's, held between runs, whose taps' transform is made again at each run
// where newTaps says the taps are other ones.
void RunFirUserData(benchmark::State& state, DiscreteTimeWorkspace* work, bool newTaps, const char* label) {
  Taps10000();
  SineUserData();
  for (auto _ : state) {
    if (work != nullptr && newTaps) work->taps.taps.clear();
    record.valid = 0;
    if (work != nullptr) {
      ComputeDiscreteTimeResponse(record, {}, CurrentDesignControls(), *work);
    } else {
      ComputeDiscreteTimeResponse(record, {}, CurrentDesignControls());
    }
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid || !record.userDataInput) state.SkipWithError("record not filled");
  state.SetLabel(label);
}

void BM_FirUserData(benchmark::State& state) {
  RunFirUserData(state, nullptr, false, "10,000 taps, 10,000 samples of user data, workspace (FFT plans) per run");
}
BENCHMARK(BM_FirUserData)->Unit(benchmark::kMillisecond);

// The same with the response's workspace held between runs, as a caller that redraws the
// same taps keeps it: the taps' transform and the FFT plans are made once.
void BM_FirUserDataKept(benchmark::State& state) {
  DiscreteTimeWorkspace work;
  RunFirUserData(state, &work, false, "10,000 taps, 10,000 samples of user data, workspace held");
}
BENCHMARK(BM_FirUserDataKept)->Unit(benchmark::kMillisecond);

// The same as the program meets it after a design change: the window's workspace keeps the
// transform's plans from run to run, and the new taps' transform is made anew.
void BM_FirUserDataPlansHeld(benchmark::State& state) {
  DiscreteTimeWorkspace work;
  RunFirUserData(state, &work, true, "10,000 taps, 10,000 samples of user data, plans held, taps' transform per run");
}
BENCHMARK(BM_FirUserDataPlansHeld)->Unit(benchmark::kMillisecond);

// The same data through the first N of a windowed sinc's taps, on either side of the tap
// count where the block convolution takes over from the direct form; and the block
// convolution alone on those taps, which the direct form's times are to be set against.
void SincTaps(int count) {
  Taps10000();
  const int n = count - 1;
  firTaps.degree = n;
  for (int i = 0; i <= n; ++i) {
    const long double m = i - n / 2.0L, x = twoPi * 50 * 1e-4L * m;
    firTaps.c[i] = (x == 0.0L ? 1.0L : sinl(x) / x) * (0.54L - 0.46L * cosl(twoPi * i / std::max(n, 1)));
  }
  CaptureDesignParam(discreteFunction.design);
  SineUserData();
}

void BM_FirUserDataTaps(benchmark::State& state) {
  SincTaps(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    record.valid = 0;
    ComputeDiscreteTimeResponse(record, {}, CurrentDesignControls());
    benchmark::DoNotOptimize(record.curve[0][1250]);
  }
  if (!record.valid || !record.userDataInput) state.SkipWithError("record not filled");
  state.SetLabel(state.range(0) >= blockConvolutionTaps ? "block convolution" : "direct form");
}
BENCHMARK(BM_FirUserDataTaps)->Arg(2)->Arg(4)->Arg(7)->Arg(8)->Arg(16)->Arg(48)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_BlockTapFilter(benchmark::State& state) {
  SincTaps(static_cast<int>(state.range(0)));
  static double x[10001], y[10001];
  for (int k = 0; k <= 10000; ++k) x[k] = std::sin(twoPi * 7 * 1e-4 * k);
  for (auto _ : state) {
    if (!BlockTapFilterDouble(firTaps.c, firTaps.degree, x, 10001, y)) state.SkipWithError("declined");
    benchmark::DoNotOptimize(y[5000]);
  }
  state.SetLabel("10,001 samples, workspace (FFT plans) per call");
}
BENCHMARK(BM_BlockTapFilter)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(48)->Arg(64)->Arg(128)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same with the workspace kept between calls, as a caller that redraws the same taps
// keeps it: the taps' transform is made once.
void BM_BlockTapFilterKept(benchmark::State& state) {
  SincTaps(static_cast<int>(state.range(0)));
  static double x[10001], y[10001];
  for (int k = 0; k <= 10000; ++k) x[k] = std::sin(twoPi * 7 * 1e-4 * k);
  TapFilterWorkspace work;
  for (auto _ : state) {
    if (!BlockTapFilterDouble(firTaps.c, firTaps.degree, x, 10001, y, work)) state.SkipWithError("declined");
    benchmark::DoNotOptimize(y[5000]);
  }
  state.SetLabel("10,001 samples, workspace kept");
}
BENCHMARK(BM_BlockTapFilterKept)->Arg(8)->Arg(128)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
