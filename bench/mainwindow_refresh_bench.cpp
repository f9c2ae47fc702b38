// Speed of the main window's mode and layout refresh: one run on a design that stays as it
// is (what most keystrokes cost), and runs that switch between the factory design and a
// crowded one (an even-order asymmetric elliptic band pass on a transmission line), which
// show, hide and caption many controls. Headless, and with the Qt mirror, whose share
// includes the events the window system then handles. Aims: 2 ms headless, 8 ms mirrored.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "mainwindow/main.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include "bench/qt_support.h"
#endif

namespace {

using Settings = std::vector<std::pair<const char*, const char*>>;

const Settings kFactory = {{"FilImp", "0"}, {"FilType", "2"},    {"HiLoPass", "0"},
                           {"Order", "3"},  {"Asymmetric", "0"}, {"EvenOrder", "0"}};
// Transmission line, elliptic, band pass (entry 3 of six), order 4 and 5, even-order mode.
const Settings kCrowded = {{"FilImp", "1"}, {"FilType", "6"},    {"HiLoPass", "3"},
                           {"Order", "4"},  {"Asymmetric", "1"}, {"OrderHi", "5"},
                           {"EvenOrder", "1"}};

// The design's controls, set as the user left them; no handler runs.
void setControls(TMain& m, const Settings& settings) {
  suppressControlEvents = 1;
  for (const auto& [name, value] : settings) {
    TComponent* c = m.FindComponent(name);
    if (auto* group = dynamic_cast<TRadioGroup*>(c)) group->setItemIndex(std::stoi(value));
    if (auto* box = dynamic_cast<TCheckBox*>(c)) box->setChecked(std::string(value) == "1");
    if (auto* edit = dynamic_cast<TEdit*>(c)) edit->setText(value);
  }
  const bool bandPass = m.HiLoPass->ItemIndex() == 3;
  lowPassClass = !bandPass;
  bandPassClass = bandPass;
  suppressControlEvents = 0;
}

TMain* makeWindow() {
  settingsFolder.clear();
  ResetDesignValues();
  auto* m = new TMain(Application);
  m->RefreshMainForm();
  return m;
}

void pump() {
#if defined(MORVANE_HAVE_QT_BACKEND)
  drain();
#endif
}

void steady(benchmark::State& state, const Settings& settings) {
  TMain* m = makeWindow();
  setControls(*m, settings);
  m->RefreshMainForm();
  m->RefreshMainForm();
  pump();
  for (auto _ : state) {
    m->RefreshMainForm();
    pump();
  }
  delete m;
  pump();
}

// Each iteration makes the other design's settings and refreshes once: the layout changes.
// The mirror's widgets follow within the refresh; with `paint` the window system's events
// (layout and painting of the offscreen window) are timed too.
void switching(benchmark::State& state, bool paint) {
  TMain* m = makeWindow();
  bool crowded = false;
  for (auto _ : state) {
    state.PauseTiming();
    crowded = !crowded;
    setControls(*m, crowded ? kCrowded : kFactory);
    state.ResumeTiming();
    m->RefreshMainForm();
    if (paint) {
      pump();
    } else {
      state.PauseTiming();
      pump();
      state.ResumeTiming();
    }
  }
  delete m;
  pump();
}

void BM_RefreshFactoryDesign(benchmark::State& state) {
  morvane::SetBackend(nullptr);
  steady(state, kFactory);
}
BENCHMARK(BM_RefreshFactoryDesign)->Unit(benchmark::kMicrosecond);

void BM_RefreshCrowdedDesign(benchmark::State& state) {
  morvane::SetBackend(nullptr);
  steady(state, kCrowded);
}
BENCHMARK(BM_RefreshCrowdedDesign)->Unit(benchmark::kMicrosecond);

void BM_RefreshSwitchingDesigns(benchmark::State& state) {
  morvane::SetBackend(nullptr);
  switching(state, false);
}
BENCHMARK(BM_RefreshSwitchingDesigns)->Unit(benchmark::kMicrosecond);

#if defined(MORVANE_HAVE_QT_BACKEND)

void BM_RefreshFactoryDesignWithQt(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  steady(state, kFactory);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_RefreshFactoryDesignWithQt)->Unit(benchmark::kMicrosecond);

void BM_RefreshCrowdedDesignWithQt(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  steady(state, kCrowded);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_RefreshCrowdedDesignWithQt)->Unit(benchmark::kMicrosecond);

void BM_RefreshSwitchingDesignsWithQt(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  switching(state, false);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_RefreshSwitchingDesignsWithQt)->Unit(benchmark::kMicrosecond);

void BM_RefreshSwitchingDesignsWithQtPainted(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
  switching(state, true);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_RefreshSwitchingDesignsWithQtPainted)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace
