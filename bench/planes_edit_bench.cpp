// Speed of the pole-zero editing and of the FIR texts, under the offscreen Qt backend:
// - one move step of a dragged pole with "RTU" checked, on the main window's order-20
//   Butterworth low pass with its frequency window open: the root moves, the design is
//   marked edited, the s-plane repaints and the frequency window is re-run from the moved
//   poles (aim at most 50 ms);
// - the "Vectors" listing of 10,000 FIR taps at 64 bits ("Sign Flt Bin") into the memo of
//   the discrete transfer-function window, in one update bracket (aim at most 300 ms);
// - the first "Casc" of a 200-tap FIR: the taps factored into sections (aim at most 3 s).
#include <benchmark/benchmark.h>

#if defined(MORVANE_HAVE_QT_BACKEND)

#include <cmath>
#include <numbers>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/graphicsform.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "bench/main_window.h"
#include "bench/qt_support.h"
#include "graphs/freqgraf.h"
#include "graphs/splane.h"
#include "graphs/tfwindow.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/commands.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"
#include "poly/polyml.h"
// The window set-up the tests use; the benchmark reads none of their reference tables.
#ifndef MORVANE_TEST_DATA
#define MORVANE_TEST_DATA "tests/graphs/data"
#endif
#include "tests/graphs/polezero_fixture.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

TMain* makeMainWindow() { return benchmain::MakeMainWindow(); }
void dropMainWindow(TMain* m) { benchmain::DropMainWindow(m, drain); }

// The pole of sPlaneGraph with the largest imaginary part.
int upperPole() {
  int best = 1;
  for (int i = 1; i <= sPlaneGraph.rootCount[0]; ++i)
    if (sPlaneGraph.curve[0][i] > sPlaneGraph.curve[0][best]) best = i;
  return best;
}

void BM_MoveStepWithRealTimeUpdates(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  TMain* m = makeMainWindow();
  suppressControlEvents = 1;
  m->FilType->setItemIndex(2);  // Butterworth
  m->Order->setText("20");
  suppressControlEvents = 0;
  m->RefreshMainForm();
  DesignChanged();
  m->FreqIClick(m);
  m->IplaneClick(m);
  drain();
  TGSplane* w = GSplane;
  if (w == nullptr || sPlaneGraph.rootCount[0] != 20 || m->continuousFreqWindow == nullptr) {
    state.SkipWithError("no order-20 s-plane with a frequency window");
    dropMainWindow(m);
    return;
  }
  w->RTU->userClick();
  const int i = upperPole();
  const data& R = sPlaneGraph;
  const int x = R.rootPixel[0][i].x, y = R.rootPixel[0][i].y;
  const TShiftState held = TShiftState() << ssLeft;
  w->userMouseDown(mbLeft, held, x, y);
  w->userMouseMove(held, x + 1, y);  // the first move only arms the edit
  // Two places a few pixels apart, so that every step moves the root.
  ClearCommandLog();
  int k = 0;
  long steps = 0;
  for (auto _ : state) {
    w->userMouseMove(held, x - 8 - 4 * k, y - 3 * k);
    drain();
    k ^= 1;
    ++steps;
  }
  long frequencyRuns = 0;
  for (const CommandRun& r : CommandLog()) frequencyRuns += r.command == "FreqIClick";
  state.counters["freq_runs_per_step"] = steps > 0 ? double(frequencyRuns) / double(steps) : 0.0;
  const bool moved = sPlaneGraph.polesEdited && m->continuousFreqWindow->graph.valid;
  w->userMouseUp(mbLeft, TShiftState(), x, y);
  if (!moved) state.SkipWithError("the move steps did not re-run the frequency window");
  w->RTU->userClick();
  dropMainWindow(m);
  Application->Reset();
  drain();
}
BENCHMARK(BM_MoveStepWithRealTimeUpdates)->Unit(benchmark::kMillisecond);

// The discrete transfer-function window as the command opens it.
TGZfunc* openDiscreteWindow(const poly2l& z, const polyL& taps) {
  TGZfunc* d = pztest::OpenDiscreteFunction(z, taps);
  drain();
  return d;
}

void closeWindows() {
  graphics = nullptr;
  GZfunc = nullptr;
  Application->Reset();
  drain();
}

void BM_TenThousandTapListingAt64Bits(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  Application->Reset();
  ResetDesignValues();
  Application->CreateForm(graphics);
  static polyL taps;
  const int n = 10000;
  taps.degree = n - 1;
  taps.flag = 1;
  const poly2l shown = pztest::FirLowPass(204);
  for (int k = 0; k < n; ++k) {
    const long double t = k - (n - 1) / 2.0L;
    taps.c[k] = (t == 0.0L ? 0.3L : std::sin(0.3L * t) / t) * (0.54L - 0.46L * std::cos(2 * kPi * k / (n - 1)));
  }
  TGZfunc* d = openDiscreteWindow(shown, taps);
  d->transferFunction.design.digitalFormat = 1;  // "Sign Flt Bin"
  d->transferFunction.design.digits = 64;
  d->transferFunction.design.firDegree = n - 1;
  for (auto _ : state) {
    d->Vectors->setVisible(false);
    d->vectorClick(nullptr);
    drain();
  }
  const int lines = d->Data->Lines()->Count();
  state.counters["lines"] = lines;
  if (lines < n) state.SkipWithError("the listing holds fewer lines than taps");
  closeWindows();
}
BENCHMARK(BM_TenThousandTapListingAt64Bits)->Unit(benchmark::kMillisecond);

void BM_FirstCascadeOf200TapFir(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  Application->Reset();
  ResetDesignValues();
  Application->CreateForm(graphics);
  const poly2l z = pztest::FirLowPass(200);
  polyL taps;
  taps.degree = 199;
  taps.flag = 1;
  for (int k = 0; k < 200; ++k) taps.c[k] = z.numerator.c[k];
  TGZfunc* d = openDiscreteWindow(z, taps);
  int sections = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d->Stan->userClick();
    d->cascadeSet = polyml();  // forget the factoring: every pass is a first "Casc"
    drain();
    state.ResumeTiming();
    d->Casc->userClick();
    drain();
    sections = d->cascadeSet.count;
  }
  state.counters["sections"] = sections;
  if (!d->cascadeSet.valid) state.SkipWithError("no cascade");
  closeWindows();
}
BENCHMARK(BM_FirstCascadeOf200TapFir)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
