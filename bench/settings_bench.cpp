// Speed of the colour settings: the repaint of every window after a colour change, with the
// main window and ten graph-sized windows open (through the Qt backend when it is built, so
// that each repaint paints pixels), and the colour file written whole and synced.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/settingsfolder.h"
#include "app/startup.h"
#include "mainwindow/main.h"
#include "settings/initialize.h"
#include "settings/repaint.h"
#include "tests/support/scratch.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include "bench/qt_support.h"
#endif

namespace {

void BM_RepaintMainAndTenWindows(benchmark::State& state) {
  settingsFolder.clear();
#if defined(MORVANE_HAVE_QT_BACKEND)
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
#endif
  auto* m = new TMain(Application);
  m->Show();
  std::vector<TForm*> windows;
  for (int i = 0; i < 10; ++i) {
    auto* w = new TForm(Application);
    w->AfterConstruction();
    w->setBounds(20 * i, 20 * i, 660, 462);
    w->Show();
    w->OnPaint = [w](TObject*) {
      w->Canvas()->Brush()->setColor(TColor(colourScheme.backgrcolor));
      w->Canvas()->FillRect(TRect(0, 0, w->ClientWidth(), w->ClientHeight()));
    };
    windows.push_back(w);
  }
  SetRepaintList([&] {
    std::vector<RepaintVisit> v;
    for (TForm* w : windows) v.push_back({w});
    v.push_back({m, nullptr, true});
    return v;
  });
  for (auto _ : state) RepaintAllWindows();
  SetRepaintList(nullptr);
  for (TForm* w : windows) delete w;
  delete m;
#if defined(MORVANE_HAVE_QT_BACKEND)
  drain();
  morvane::SetBackend(nullptr);
#endif
}
BENCHMARK(BM_RepaintMainAndTenWindows)->Unit(benchmark::kMillisecond);

void BM_SaveColourFile(benchmark::State& state) {
  morvane::test::TempFolder folder("morvane-bench");
  settingsFolder = folder.path();
  TStringList custom;
  WhiteCustomColours(custom);
  for (auto _ : state) benchmark::DoNotOptimize(SaveColourFile(colourScheme, custom).done());
  settingsFolder.clear();
}
BENCHMARK(BM_SaveColourFile)->Unit(benchmark::kMillisecond);

// The initial-settings page with its file: a showing (defaults, the file, every visibility
// rule), one change of the response type, and Save (the whole file built and synced).
struct InitialSettingsPage {
  morvane::test::TempFolder folder{"morvane-bench"};
  TForm* main = nullptr;
  InitialSettingsPage() {
    settingsFolder = folder.path();
    Application->CreateForm(main);
    Initialize = nullptr;
    Application->CreateForm(Initialize);
    Initialize->Show();
    Initialize->control<TButton>("Save").userClick();  // a file to read back
  }
  ~InitialSettingsPage() {
    delete Initialize;
    Initialize = nullptr;
    delete main;
    settingsFolder.clear();
  }
};

void BM_ShowInitialSettingsPage(benchmark::State& state) {
  InitialSettingsPage p;
  for (auto _ : state) {
    Initialize->Show();
    Initialize->Close();
  }
}
BENCHMARK(BM_ShowInitialSettingsPage)->Unit(benchmark::kMillisecond);

void BM_InitialSettingsTypeChange(benchmark::State& state) {
  InitialSettingsPage p;
  Initialize->Show();
  TRadioGroup& types = Initialize->control<TRadioGroup>("FilType");
  int i = 0;
  for (auto _ : state) types.userClickItem(i++ % 11);
}
BENCHMARK(BM_InitialSettingsTypeChange)->Unit(benchmark::kMicrosecond);

void BM_SaveInitialSettings(benchmark::State& state) {
  InitialSettingsPage p;
  for (auto _ : state) {
    state.PauseTiming();
    Initialize->Show();
    state.ResumeTiming();
    Initialize->control<TButton>("Save").userClick();
  }
}
BENCHMARK(BM_SaveInitialSettings)->Unit(benchmark::kMillisecond);

}  // namespace
