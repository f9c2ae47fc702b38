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

enum class Run { factory, crowded, switching, switchingPainted };

void BM_Refresh(benchmark::State& state, bool mirrored, Run run) {
#if defined(MORVANE_HAVE_QT_BACKEND)
  if (mirrored) ensureBackend();
  morvane::SetBackend(mirrored ? morvane::qt::backend() : nullptr);
#else
  if (mirrored) return state.SkipWithError("no Qt backend in this build");
#endif
  switch (run) {
    case Run::factory: steady(state, kFactory); break;
    case Run::crowded: steady(state, kCrowded); break;
    case Run::switching: switching(state, false); break;
    case Run::switchingPainted: switching(state, true); break;
  }
  morvane::SetBackend(nullptr);
}
BENCHMARK_CAPTURE(BM_Refresh, FactoryDesign, false, Run::factory)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Refresh, CrowdedDesign, false, Run::crowded)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Refresh, SwitchingDesigns, false, Run::switching)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Refresh, FactoryDesignWithQt, true, Run::factory)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Refresh, CrowdedDesignWithQt, true, Run::crowded)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Refresh, SwitchingDesignsWithQt, true, Run::switching)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Refresh, SwitchingDesignsWithQtPainted, true, Run::switchingPainted)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
