// Speed of the toolkit with the Qt backend: building and mirroring a form of 300 controls,
// repainting it (both must stay well under a frame, 16 ms), and filling a memo. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says else.
#include <benchmark/benchmark.h>

#if defined(MORVANE_HAVE_QT_BACKEND)

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gui/gui.h"
#include "bench/qt_support.h"

namespace {


// A settings-page-like form: 300 controls of the common kinds in rows, some in a panel, built
// from one table as the windows build theirs.
std::vector<morvane::ControlRow> settingsPageRows() {
  using K = TControlKind;
  std::vector<morvane::ControlRow> rows;
  rows.push_back({.kind = K::Panel, .name = "panel", .bounds = {600, 0, 390, 780}});
  const K kinds[] = {K::Label, K::Edit, K::CheckBox, K::Button, K::RadioButton, K::RadioGroup};
  for (int i = 0; i < 299; ++i) {
    morvane::ControlRow row{.kind = kinds[i % 6], .name = "c" + std::to_string(i),
                            .parent = i % 5 == 4 ? "panel" : "",
                            .bounds = {(i % 4) * 150, (i / 4) * 10, 140, 9}};
    switch (row.kind) {
      case K::Label: row.caption = "Label " + std::to_string(i); break;
      case K::Edit: row.text = std::to_string(i * 1.5); break;
      case K::CheckBox: row.caption = "Check " + std::to_string(i); break;
      case K::Button: row.caption = "Button"; break;
      case K::RadioButton: row.caption = "Radio"; break;
      default:
        row.items = {"one", "two"};
        row.itemIndex = 0;
        break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TForm* buildForm() {
  static const std::vector<morvane::ControlRow> rows = settingsPageRows();
  auto* f = new TForm(Application);
  f->setBounds(0, 0, 1000, 800);
  morvane::BuildControls(f, rows);
  return f;
}

// The table alone, without a backend: what building costs the model.
void BM_BuildTableOf300ControlsHeadless(benchmark::State& state) {
  ensureBackend();
  morvane::SetBackend(nullptr);
  for (auto _ : state) {
    TForm* f = buildForm();
    benchmark::DoNotOptimize(f->ControlCount());
    state.PauseTiming();
    delete f;
    state.ResumeTiming();
  }
  morvane::SetBackend(morvane::qt::backend());
}
BENCHMARK(BM_BuildTableOf300ControlsHeadless)->Unit(benchmark::kMillisecond);

void BM_MirrorFormOf300Controls(benchmark::State& state) {
  ensureBackend();
  for (auto _ : state) {
    TForm* f = buildForm();
    f->Show();
    benchmark::DoNotOptimize(morvane::qt::backend()->widgetOf(f));
    state.PauseTiming();
    delete f;
    drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MirrorFormOf300Controls)->Unit(benchmark::kMillisecond);

void BM_RepaintFormOf300Controls(benchmark::State& state) {
  ensureBackend();
  TForm* f = buildForm();
  f->OnPaint = [f](TObject*) {
    TCanvas* c = f->Canvas();
    c->Pen()->setColor(clBlack);
    for (int x = 0; x < 1000; x += 20) {
      c->MoveTo(x, 0);
      c->LineTo(x, 760);
    }
    c->Font()->setName("Arial");
    c->Font()->setSize(8);
    for (int y = 0; y < 760; y += 40) c->TextOut(5, y, "-5.55E-05");
  };
  f->Show();
  drain();
  for (auto _ : state) f->Repaint();
  delete f;
  drain();
}
BENCHMARK(BM_RepaintFormOf300Controls)->Unit(benchmark::kMillisecond);

// A memo filled with 10,000 lines inside one update: the widget takes the text once.
void BM_MemoFillOfTenThousandLines(benchmark::State& state) {
  ensureBackend();
  auto* f = new TForm(Application);
  auto* memo = new TMemo(f);
  memo->setParent(f);
  memo->setBounds(10, 10, 400, 300);
  f->Show();
  drain();
  int fill = 0;
  for (auto _ : state) {
    // Each fill differs from the last, or the widget would keep the text it has.
    const std::string tail = " of fill " + std::to_string(++fill);
    memo->Lines()->BeginUpdate();
    memo->Lines()->Clear();
    for (int i = 0; i < 10000; ++i) memo->Lines()->Add("line " + std::to_string(i) + tail);
    memo->Lines()->EndUpdate();
  }
  delete f;
  drain();
}
BENCHMARK(BM_MemoFillOfTenThousandLines)->Unit(benchmark::kMillisecond);

// A handler whose six computations each take the hourglass up and down, then the loop,
// with range(0) windows shown (24 with every window of the main window open). On X each
// shape that goes to the windows is one request to each of them; run it under xvfb-run
// with QT_QPA_PLATFORM=xcb to see what they cost.
void BM_HourglassOfSixComputationsInOneHandler(benchmark::State& state) {
  ensureBackend();
  std::vector<TForm*> forms;
  for (int n = 0; n < state.range(0); ++n) {
    auto* f = new TForm(Application);
    f->setBounds(20 * n, 20 * n, 300, 200);
    f->Show();
    forms.push_back(f);
  }
  drain();
  const long shapesBefore = morvane::qt::backend()->globalCursorChanges();
  for (auto _ : state) {
    for (int computation = 0; computation < 6; ++computation) {
      Screen->setCursor(crHourGlass);
      Screen->setCursor(crDefault);
    }
    drain();
  }
  state.counters["shapesPerHandler"] = benchmark::Counter(
      double(morvane::qt::backend()->globalCursorChanges() - shapesBefore), benchmark::Counter::kAvgIterations);
  for (TForm* f : forms) delete f;
  drain();
}
BENCHMARK(BM_HourglassOfSixComputationsInOneHandler)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace

#else

// Built without the Qt backend: nothing to measure.
static void BM_NoQtBackend(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_NoQtBackend);

#endif
