// Speed of the Qt backend: mirroring a form of 300 controls, and repainting it. Both must stay
// well under a frame (16 ms). Runs on the offscreen platform unless QT_QPA_PLATFORM says else.
#include <benchmark/benchmark.h>

#if defined(MORVANE_HAVE_QT_BACKEND)

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "gui/gui.h"
#include "gui/qt/backend.h"

namespace {

morvane::qt::QtBackend* ensureBackend() {
  static morvane::qt::QtBackend* backend = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "gui_qt_bench";
    static char* argv[] = {name, nullptr};
    auto* b = morvane::qt::installBackend(argc, argv);
    b->setInteractive(false);
    return b;
  }();
  return backend;
}

void drain() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A settings-page-like form: 300 controls of the common kinds in rows, some in panels.
TForm* buildForm() {
  auto* f = new TForm(Application);
  f->setBounds(0, 0, 1000, 800);
  auto* panel = new TPanel(f);
  panel->setParent(f);
  panel->setBounds(600, 0, 390, 780);
  for (int i = 0; i < 299; ++i) {
    TWinControl* parent = i % 5 == 4 ? static_cast<TWinControl*>(panel) : f;
    const int col = i % 4, row = i / 4;
    const int x = col * 150, y = row * 10;
    TControl* c = nullptr;
    switch (i % 6) {
      case 0: {
        auto* l = new TLabel(f);
        l->setParent(parent);
        l->setCaption("Label " + std::to_string(i));
        c = l;
        break;
      }
      case 1: {
        auto* e = new TEdit(f);
        e->setParent(parent);
        e->setText(std::to_string(i * 1.5));
        c = e;
        break;
      }
      case 2: {
        auto* b = new TCheckBox(f);
        b->setParent(parent);
        b->setCaption("Check " + std::to_string(i));
        c = b;
        break;
      }
      case 3: {
        auto* b = new TButton(f);
        b->setParent(parent);
        b->setCaption("Button");
        c = b;
        break;
      }
      case 4: {
        auto* r = new TRadioButton(f);
        r->setParent(parent);
        r->setCaption("Radio");
        c = r;
        break;
      }
      default: {
        auto* g = new TRadioGroup(f);
        g->setParent(parent);
        g->Items()->Add("one");
        g->Items()->Add("two");
        g->setItemIndex(0);
        c = g;
        break;
      }
    }
    c->setBounds(x, y, 140, 9);
  }
  return f;
}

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

}  // namespace

#else

// Built without the Qt backend: nothing to measure.
static void BM_NoQtBackend(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_NoQtBackend);

#endif
