// The passive, termination and op-amp handlers: an op-amp edit written into eight open active
// windows (8 x 2 x 104 stage slots; aim 1 ms), the magnitude of a 49-row termination grid as
// every key release in it takes it (aim 0.1 ms), and a keystroke in the load resistance with
// real-time updates on and the continuous frequency window open (500 points) on 20th-order
// Butterworth and elliptic low passes (aim 50 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/main.h"
#include "mainwindow/terminations.h"
#include "gui/forms.h"
#include "bench/results_kept.h"

namespace {

TMain* newWindow() {
  settingsFolder.clear();
  morvane::SetBackend(nullptr);
  return new TMain(Application);
}

void BM_OpAmpEditEightActiveWindows(benchmark::State& state) {
  TMain* m = newWindow();
  for (TCirAct*& w : m->activeWindows) {
    w = new TCirAct(m);
    w->Show();
  }
  m->Oideal->setChecked(false);
  const char* texts[] = {"50", "75"};
  int i = 0;
  for (auto _ : state) {
    m->Orout->userTextEdited(texts[i]);
    i ^= 1;
    benchmark::DoNotOptimize(m->activeWindows[7]->analysisCircuit.stage[103].rout);
  }
  delete m;
  ResetDesignValues();
}
BENCHMARK(BM_OpAmpEditEightActiveWindows)->Unit(benchmark::kMicrosecond);

void BM_TerminationMagnitude49Rows(benchmark::State& state) {
  TMain* m = newWindow();
  TStringGrid* g = m->ZgridCirRS;
  for (int r = 1; r <= 49; ++r) {
    g->setCells(0, r, std::to_string(50 - r) + "K");  // entered falling: the sort's worst case
    g->setCells(1, r, std::to_string(10 + r));
    g->setCells(2, r, std::to_string(r % 7) + "m");
  }
  m->ZdefCirRS->setItemIndex(1);
  m->XdefCirRS->setItemIndex(1);
  for (auto _ : state) benchmark::DoNotOptimize(TerminationMagnitudeAt(*g, *m->ZdefCirRS, *m->XdefCirRS, 12345.0));
  delete m;
  ResetDesignValues();
}
BENCHMARK(BM_TerminationMagnitude49Rows)->Unit(benchmark::kMicrosecond);

// Args: 2 Butterworth or 6 elliptic; results kept as in the program (1) or recomputed (0).
void BM_LoadResistorKeystrokeLive(benchmark::State& state) {
  const ResultKeepingFor keeping(state.range(1) != 0);
  state.SetLabel(KeepingLabel(state.range(1) != 0));
  TMain* m = newWindow();
  m->FilType->userClickItem(int(state.range(0)));
  m->Order->userTextEdited("20");
  m->FreqI->userClick();
  realTimeUpdates = 1;
  const char* texts[] = {"1.5", "2"};
  int i = 0;
  for (auto _ : state) {
    m->LoadResistor->userTextEdited(texts[i]);
    i ^= 1;
    benchmark::DoNotOptimize(loadResistance);
  }
  state.counters["freqWindowOpen"] = m->continuousFreqWindow != nullptr;
  realTimeUpdates = 0;
  delete m;
  ResetDesignValues();
}
BENCHMARK(BM_LoadResistorKeystrokeLive)->ArgsProduct({{2, 6}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace
