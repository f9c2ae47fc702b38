// Speed of the main window: building its model (every control from the panel tables and the
// creation steps, no backend), and building it with the Qt backend, which mirrors each
// control into a widget and shows the window. Offscreen unless QT_QPA_PLATFORM says else.
#include <benchmark/benchmark.h>

#include "app/settingsfolder.h"
#include "mainwindow/main.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include <QCoreApplication>
#include <cstdlib>

#include "bench/qt_support.h"
#endif

namespace {

// No settings folder: the window starts from its own values, with no file read.
void noSettings() {
  settingsFolder.clear();
}

void BM_CreateMainWindowModel(benchmark::State& state) {
  noSettings();
  morvane::SetBackend(nullptr);
  for (auto _ : state) {
    auto* m = new TMain(Application);
    benchmark::DoNotOptimize(m->ComponentCount());
    state.PauseTiming();
    delete m;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateMainWindowModel)->Unit(benchmark::kMillisecond);

#if defined(MORVANE_HAVE_QT_BACKEND)


// The model and its mirror together, up to the shown window; the mirror's own share is this
// less the model's time above.
void BM_CreateMainWindowWithQt(benchmark::State& state) {
  noSettings();
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  for (auto _ : state) {
    auto* m = new TMain(Application);
    benchmark::DoNotOptimize(morvane::qt::backend()->widgetOf(m));
    state.PauseTiming();
    delete m;
    drain();
    state.ResumeTiming();
  }
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_CreateMainWindowWithQt)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
