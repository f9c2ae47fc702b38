// One keystroke in the pass-band edit: its handler, the invalidation it causes and the
// refreshes it runs, with no result window open. On the factory design (a low pass whose
// stop band is a ratio: no whole design change) and on an elliptic band pass whose stop band
// is a frequency (the keystroke re-applies the band edits through a design change), headless
// and with the Qt mirror. Aim: well inside one 16 ms frame.
#include <benchmark/benchmark.h>

#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "mainwindow/main.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include "bench/qt_support.h"
#endif

namespace {

void ellipticBandPass(TMain& m) {
  suppressControlEvents = 1;
  m.HiLoPass->setItemIndex(3);
  m.FilType->setItemIndex(6);
  m.StopBand->setItemIndex(1);
  m.BWcorners->setItemIndex(0);
  suppressControlEvents = 0;
  lowPassClass = 0;
  bandPassClass = 1;
  filterType = 6;
  stopBandByRatio = 0;
  stopBandByFreq = 1;
  bandByCentre = 1;
}

void keystrokes(benchmark::State& state, TMain& m) {
  const char* texts[] = {"1.01", "1.02"};
  int i = 0;
  for (auto _ : state) {
    m.F1->userTextEdited(texts[i]);
    i ^= 1;
    benchmark::DoNotOptimize(passBandFrequency);
  }
}

void BM_F1Keystroke(benchmark::State& state) {
  settingsFolder.clear();
  morvane::SetBackend(nullptr);
  auto* m = new TMain(Application);
  if (state.range(0) == 1) ellipticBandPass(*m);
  keystrokes(state, *m);
  delete m;
  ResetDesignValues();
}
BENCHMARK(BM_F1Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if defined(MORVANE_HAVE_QT_BACKEND)
void BM_F1KeystrokeWithQt(benchmark::State& state) {
  settingsFolder.clear();
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  auto* m = new TMain(Application);
  drain();
  if (state.range(0) == 1) ellipticBandPass(*m);
  keystrokes(state, *m);
  delete m;
  drain();
  morvane::SetBackend(nullptr);
  ResetDesignValues();
}
BENCHMARK(BM_F1KeystrokeWithQt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
