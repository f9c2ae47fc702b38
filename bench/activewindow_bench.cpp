// Speed of the active circuit window: the Circuits command at order 20 from the click to the
// painted window, build included (aim 50 ms), the paint of a 100-stage active circuit and of
// a 40-stage switched-capacitor circuit into a 1920 by 1080 window, and one frame of a
// dragged band over it (aims 16 ms each), under the offscreen Qt backend when it is built.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/main_window.h"
#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "circuitwindows/activewindow.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include "bench/qt_support.h"
#endif

namespace {

void pump() {
#if defined(MORVANE_HAVE_QT_BACKEND)
  drain();
#endif
}

void useBackend() {
#if defined(MORVANE_HAVE_QT_BACKEND)
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
#endif
}

// The Circuits command of an order-20 Butterworth low pass; range(0) is the implementation
// code (10: the switched-capacitor cascade, "Min Cap Spread" off).
void BM_CircuitsCommandOrder20(benchmark::State& state) {
  useBackend();
  const int code = int(state.range(0));
  TMain* m = benchmain::MakeMainWindow();
  m->Show();
  const bool switched = code >= 10;
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf(switched ? "Sw Cap" : "Active"));
  m->Order->userTextEdited("20");
  const char* item = code == 6 ? "Akerberg" : code == 2 ? "Pos SAB" : "Thomas 1";
  if (switched) {
    m->SwitchType->userClickItem(0);
    if (m->MinCap->Checked()) m->MinCap->userClick();
  } else {
    m->ActType->userClickItem(m->ActType->Items()->IndexOf(item));
  }
  TButton* circuits = switched ? m->DrawSwitchClick : m->DrawActive;
  pump();
  for (auto _ : state) {
    circuits->userClick();
    TCirAct* w = *ActiveWindowHolder(*m, code);
    if (w == nullptr) {
      state.SkipWithError("the build failed");
      break;
    }
    w->Repaint();
    pump();
  }
  state.SetLabel(switched ? "switched-capacitor cascade" : item);
  benchmain::DropMainWindow(m, pump);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_CircuitsCommandOrder20)->Arg(2)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

// A circuit of `n` stages drawn by hand: Thomas 1 biquads, or switched-capacitor biquads.
void fillCircuit(Actcir& a, int n, bool switched) {
  a.clear();
  a.count = n;
  a.noFinalStage = true;
  a.outputStage = n;
  a.valid = true;
  a.switched = switched;
  a.design.digits = 4;
  for (int i = 1; i <= n; ++i) {
    actstage& s = a.stage[i];
    s.reset();
    s.type = switched ? 12 : 1;
    const int rs[] = {1, 4, 6, 7, 8, 9};
    for (int k : rs) s.hasR[k] = true, s.R[k] = 1e4L * (1 + k);
    if (switched)
      for (int k : {1, 5, 7, 9}) s.swR[k] = 1;
    for (int k : {4, 5}) s.hasC[k] = true, s.C[k] = 1e-8L * (1 + k);
    s.wo = 6283.0L * i;
    s.Q = 0.7071L + i;
  }
}

TCirAct* paintedWindow(int n, bool switched) {
  activeImplementation = switched ? 10 : 0;
  auto* w = new TCirAct(Application);
  fillCircuit(w->shownCircuit, n, switched);
  w->analysisCircuit = w->shownCircuit;
  w->setCaption(ActiveWindowCaption(activeImplementation));
  w->setBounds(0, 0, 1920, 1080);
  w->Show();
  pump();
  return w;
}

// range(0) stages; range(1) 1 for a switched-capacitor circuit.
void BM_PaintActiveCircuit(benchmark::State& state) {
  useBackend();
  startupInProgress = 0;
  paintingBusy = false;
  TCirAct* w = paintedWindow(int(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    w->Repaint();
    pump();
  }
  state.SetLabel(std::to_string(state.range(0)) + (state.range(1) ? " switched stages" : " active stages"));
  delete w;
  pump();
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_PaintActiveCircuit)->Args({100, 0})->Args({40, 1})->Unit(benchmark::kMillisecond);

// One mouse move of a dragged band over a painted 100-stage circuit.
void BM_BandMoveFrame(benchmark::State& state) {
  useBackend();
  startupInProgress = 0;
  paintingBusy = false;
  TCirAct* w = paintedWindow(100, false);
  const TShiftState left = ssLeft;
  w->FormMouseDown(w, mbLeft, left, 200, 200);
  int x = 400;
  for (auto _ : state) {
    w->FormMouseMove(w, left, x, 500);
    pump();
    x = x == 400 ? 401 : 400;
  }
  w->FormMouseUp(w, mbLeft, left, x, 500);
  delete w;
  pump();
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_BandMoveFrame)->Unit(benchmark::kMillisecond);

}  // namespace
