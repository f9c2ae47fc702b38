// Speed of the result-window commands and their re-runs: one keystroke in the pass-band edit
// with real-time updates on and the continuous frequency window, or the frequency, time and
// transfer-function windows, or every window a user can have at once (a keystroke in "Order"
// too), open (from the edit to the last window repainted, under the
// offscreen Qt backend; aim 50 ms), a design change with every kind of
// window open (it only clears marks and re-applies the band edits; aim 0.1 ms), and the
// release and visibility scan over the 37 result and circuit windows (microseconds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "tests/support/every_window.h"
#include "bench/main_window.h"
#include "bench/results_kept.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/commands.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include <QLineEdit>

#include "bench/qt_support.h"
#endif

namespace {

void pump() {
#if defined(MORVANE_HAVE_QT_BACKEND)
  drain();
#endif
}

TMain* makeWindow() { return benchmain::MakeMainWindow(); }
void dropWindow(TMain* m) { benchmain::DropMainWindow(m, pump); }

// Every kind of window the re-runs and the invalidators visit.
void openEverything(TMain& m) {
  m.FreqIClick(&m);
  nextGraphDefaults = &timeGraphDefaults;
  morvane::test::Opened(m.continuousTimeWindow, m);
  nextGraphDefaults = &digFreqGraphDefaults;
  morvane::test::Opened(m.discreteFreqWindow, m);
  nextGraphDefaults = &digTimeGraphDefaults;
  morvane::test::Opened(m.discreteTimeWindow, m);
  nextGraphDefaults = &reflGraphDefaults;
  morvane::test::Opened(m.reflectionFreqWindow, m);
  for (auto& w : m.activeWindows) morvane::test::Opened(w, m);
  for (auto& w : m.switchedCapWindows) {
    morvane::test::Opened(w, m);
    nextGraphDefaults = &zinGraphDefaults[0];
    w->zinWindow = new TFreqGraf(w);
  }
  for (auto& w : m.passiveWindows) morvane::test::Opened(w, m);
  for (auto& w : m.txLineWindows) morvane::test::Opened(w, m);
}

// One keystroke in F1 re-runs the open windows; two texts alternate so that each changes
// the design.
void keystrokes(benchmark::State& state, TMain& m) {
  const char* texts[] = {"1.01", "1.02"};
  int i = 0;
  for (auto _ : state) {
    m.F1->userTextEdited(texts[i]);
    pump();
    i ^= 1;
  }
  benchmark::DoNotOptimize(m.continuousFreqWindow->graph.curve[0][0]);
}

// The keystroke benchmark on an order-20 low pass of the type of range(0), with the windows
// that `open` opens, results kept between calls as in the program when range(1) is 1;
// `current` says whether the last keystroke re-ran them all.
template <class Open, class Current>
void keystrokeBench(benchmark::State& state, Open&& open, Current&& current) {
  const ResultKeepingFor keeping(state.range(1) != 0);
#if defined(MORVANE_HAVE_QT_BACKEND)
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
#endif
  TMain* m = makeWindow();
  morvane::test::LowPass20(*m, int(state.range(0)));
  frequencyPointCount = 500;
  timePointCount = 500;
  open(*m);
  pump();
  realTimeUpdates = 1;
  keystrokes(state, *m);
  if (filterOrder != 20 || !current(*m)) state.SkipWithError("the keystroke did not re-run the order-20 design");
  state.SetLabel(std::string(state.range(0) == 2 ? "Butterworth 20, " : "elliptic 20, ") +
                 KeepingLabel(state.range(1) != 0));
  realTimeUpdates = 0;
  ClearCommandLog();
  dropWindow(m);
  morvane::SetBackend(nullptr);
}

void BM_F1KeystrokeReRunsTheOpenWindows(benchmark::State& state) {
  keystrokeBench(
      state, [](TMain& m) { m.FreqIClick(&m); },
      [](TMain& m) { return m.continuousFreqWindow->graph.valid != 0; });
}
BENCHMARK(BM_F1KeystrokeReRunsTheOpenWindows)->ArgsProduct({{2, 6}, {1, 0}})->Unit(benchmark::kMillisecond);

// The frequency, time and transfer-function windows: the keystroke re-runs the three
// commands in that order.
void BM_F1KeystrokeReRunsFrequencyTimeAndFunction(benchmark::State& state) {
  keystrokeBench(
      state,
      [](TMain& m) {
        m.FreqIClick(&m);
        m.TimeIClick(&m);
        m.idomainClick(&m);
      },
      [](TMain& m) {
        ClearCommandLog();
        m.F1->userTextEdited("1.03");
        pump();
        const std::vector<CommandRun>& log = CommandLog();
        return log.size() == 3 && log[0].command == "FreqIClick" && log[1].command == "TimeIClick" &&
               log[2].command == "idomainClick" && m.continuousFreqWindow->graph.valid &&
               m.continuousTimeWindow->graph.valid && GSfunc != nullptr &&
               GSfunc->transferFunction.denominator.degree == 20;
      });
}
BENCHMARK(BM_F1KeystrokeReRunsFrequencyTimeAndFunction)->ArgsProduct({{2, 6}, {1, 0}})->Unit(benchmark::kMillisecond);

// The commands one keystroke re-ran, in order, as one text.
std::string reRuns() {
  std::string s;
  for (const CommandRun& r : CommandLog()) s += r.command + " " + r.window + "; ";
  return s;
}

// Every result window open (tests/support/every_window.h). Aim: one frame (16 ms).
void BM_F1KeystrokeWithEveryResultWindowOpen(benchmark::State& state) {
  std::string ran;
  keystrokeBench(state, morvane::test::OpenEveryResultWindow, [&ran](TMain& m) {
    ClearCommandLog();
    m.F1->userTextEdited("1.03");
    pump();
    ran = reRuns();
    return CommandLog().size() >= 12 && CommandLog()[0].command == "FreqIClick";
  });
  if (std::getenv("MORVANE_BENCH_SHOW_RERUNS") != nullptr) std::fprintf(stderr, "%s\n", ran.c_str());
}
BENCHMARK(BM_F1KeystrokeWithEveryResultWindowOpen)->Args({2, 1})->Args({2, 0})->Unit(benchmark::kMillisecond);

// With MORVANE_KEY_PAINT_LOG set, a keystroke is a key event at the edit's widget, typing c
// over its character at `at` (from the end when negative), and the loop then waits once, so
// that the backend's key-to-paint log writes the key's time from the key to its last paint.
// False without the backend.
bool TypeOver(TEdit* edit, int at, char c) {
#if defined(MORVANE_HAVE_QT_BACKEND)
  auto* line = qobject_cast<QLineEdit*>(morvane::qt::backend()->widgetOf(edit));
  if (line == nullptr) return false;
  line->setFocus();
  TypeDigitOver(line, at >= 0 ? at : static_cast<int>(line->text().size()) + at, c);
  return true;
#else
  (void)edit;
  (void)at;
  (void)c;
  return false;
#endif
}

// One keystroke with every window open (range(0): 0 in "Pass Band Freq", 1 in "Order",
// the last digit of 20 retyped as 19 and back), results kept as in the program when
// range(1) is 1. Aim: one frame (16 ms). With MORVANE_KEY_PAINT_LOG set, the keystrokes are
// key events (TypeOver: "Pass Band Freq" 1.01 and 1.02 as before; "Order" 10 and 20, the
// largest order being 20).
void BM_KeystrokeWithEveryWindowAUserCanHave(benchmark::State& state) {
  const ResultKeepingFor keeping(state.range(1) != 0);
  const bool orderEdit = state.range(0) == 1;
  state.SetLabel(std::string(orderEdit ? "Order, " : "Pass Band Freq, ") + KeepingLabel(state.range(1) != 0));
#if defined(MORVANE_HAVE_QT_BACKEND)
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
#endif
  TMain* m = makeWindow();
  morvane::test::LowPass20(*m, 2);
  frequencyPointCount = 500;
  timePointCount = 500;
  const bool opened = morvane::test::OpenEveryWindowAUserCanHave(*m);
  pump();
  realTimeUpdates = 1;
  const char* texts[2][2] = {{"1.01", "1.02"}, {"19", "20"}};
  // as key events: the last character of 1.01 and 1.02, the first of 10 and 20
  const char typed[2][2] = {{'1', '2'}, {'1', '2'}};
  const bool asKeys = std::getenv("MORVANE_KEY_PAINT_LOG") != nullptr;
  TEdit* edit = orderEdit ? m->Order : m->F1;
  auto keystroke = [&](int i) {
    if (!asKeys || !TypeOver(edit, orderEdit ? 0 : -1, typed[orderEdit][i])) {
      edit->userTextEdited(texts[orderEdit][i]);
      pump();
    }
  };
  int i = 0;
  for (auto _ : state) {
    keystroke(i);
    i ^= 1;
  }
  ClearCommandLog();
#if defined(MORVANE_HAVE_QT_BACKEND)
  const long shapesBefore = morvane::qt::backend()->globalCursorChanges();
#endif
  keystroke(i);
  const std::size_t reRan = CommandLog().size();
#if defined(MORVANE_HAVE_QT_BACKEND)
  // The hourglass put up and taken down: on X each is one request to every window.
  state.counters["cursorShapes"] = double(morvane::qt::backend()->globalCursorChanges() - shapesBefore);
#endif
  if (!opened || reRan < 12 || filterOrder < (asKeys ? 10 : 19))
    state.SkipWithError("not every window was open, or the keystroke did not re-run them");
  state.counters["reRuns"] = double(reRan);
  realTimeUpdates = 0;
  ClearCommandLog();
  dropWindow(m);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_KeystrokeWithEveryWindowAUserCanHave)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_DesignChangedWithEveryWindowOpen(benchmark::State& state) {
  morvane::SetBackend(nullptr);
  TMain* m = makeWindow();
  openEverything(*m);
  for (auto _ : state) {
    DesignChanged();
    benchmark::DoNotOptimize(workingFunction.valid);
  }
  dropWindow(m);
}
BENCHMARK(BM_DesignChangedWithEveryWindowOpen)->Unit(benchmark::kMicrosecond);

void BM_PrepareResultWindowOverEveryWindow(benchmark::State& state) {
  morvane::SetBackend(nullptr);
  TMain* m = makeWindow();
  openEverything(*m);
  for (auto _ : state) benchmark::DoNotOptimize(PrepareResultWindow());
  dropWindow(m);
}
BENCHMARK(BM_PrepareResultWindowOverEveryWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
