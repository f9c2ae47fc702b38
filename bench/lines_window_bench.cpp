// The transmission-line windows: the line Circuits command on the main window for
// Butterworth low passes of order 5, 11 and 20 and elliptic band passes of order 5, 11 and
// 20 (every filter number's 22 variants realised), and the painting of a 60-position microstrip realisation into a 1920 x 1080 window (the
// offscreen Qt picture when the backend is built, the recording device otherwise).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "bench/main_window.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "lines/realise.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/main.h"
#include "records/circuit.h"
#include "schematic/line.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include "bench/qt_support.h"
#endif

namespace {

constexpr long double kW0 = 2 * 3.14159265358979323846L * 1e9L;

void pump() {
#if defined(MORVANE_HAVE_QT_BACKEND)
  drain();
#endif
}

// With the Qt backend when `qt` (and it is built): the windows are real widgets then.
void UseBackend(bool qt) {
#if defined(MORVANE_HAVE_QT_BACKEND)
  if (qt) {
    ensureBackend();
    morvane::SetBackend(morvane::qt::backend());
    return;
  }
#endif
  (void)qt;
  morvane::SetBackend(nullptr);
}

void BM_LineCircuitsCommand(benchmark::State& state) {
  UseBackend(state.range(1) != 0);
  TMain* m = benchmain::MakeMainWindow();
  suppressControlEvents = 1;
  m->FilImp->setItemIndex(1);  // Tx Line
  m->FilType->setItemIndex(2);  // Butterworth
  m->Order->setText(std::to_string(state.range(0)));
  m->F1->setText("1000");
  m->ETnull->setText("4000");
  m->ETVo->setText("1");
  suppressControlEvents = 0;
  m->RefreshMainForm();
  DesignChanged();
  for (auto _ : state) {
    m->DrawTransClick(m);
    pump();
  }
  int shown = 0;
  for (const TCirTline* w : m->txLineWindows) shown += w != nullptr && w->Visible();
  if (shown == 0) state.SkipWithError("no line window was opened");
  state.SetLabel(std::to_string(shown) + " windows");
  benchmain::DropMainWindow(m, pump);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_LineCircuitsCommand)->ArgsProduct({{5, 11, 20}, {0, 1}})->Unit(benchmark::kMillisecond);

// An elliptic band pass of 1 to 1.2 kHz with the alias at 4 kHz: more filter numbers pass
// their checks than for the low pass, each with its window and 22 variants.
void BM_LineCircuitsCommandEllipticBandPass(benchmark::State& state) {
  UseBackend(state.range(1) != 0);
  TMain* m = benchmain::MakeMainWindow();
  m->FilImp->userClickItem(1);  // Tx Line
  m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf("Band Pass"));
  m->FilType->userClickItem(6);  // Elliptic
  m->Order->userTextEdited(std::to_string(state.range(0)));
  m->F1->userTextEdited("1000");
  m->F2->userTextEdited("1200");
  m->ETnull->userTextEdited("4000");
  m->ETVo->userTextEdited("1");
  m->RefreshMainForm();
  DesignChanged();
  for (auto _ : state) {
    m->DrawTransClick(m);
    pump();
  }
  int shown = 0;
  for (const TCirTline* w : m->txLineWindows) shown += w != nullptr && w->Visible();
  if (shown == 0) state.SkipWithError("no line window was opened");
  state.SetLabel(std::to_string(shown) + " windows");
  benchmain::DropMainWindow(m, pump);
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_LineCircuitsCommandEllipticBandPass)->ArgsProduct({{5, 11}, {0, 1}})->Unit(benchmark::kMillisecond);

// A Butterworth ladder of 60 elements between 50 ohms, shunt capacitor first, realised on
// alumina microstrip.
std::unique_ptr<transline> Microstrip60() {
  circuit c;
  const int n = 60;
  for (int k = 1; k <= n; ++k) {
    const long double g = 2.0L * sinl((2 * k - 1) * 3.14159265358979323846L / (2 * n));
    const bool shunt = k % 2 == 1;
    c.position[k] = shunt ? 0 : 1;
    c.kind[k] = shunt ? 0 : 1;
    c.value[k] = shunt ? g / (50 * kW0) : g * 50 / kW0;
    c.qFrequency[k] = kW0;
  }
  c.elementCount = n;
  c.valid = 1;
  c.sourceOhms = c.loadOhms = 50;
  c.sourceKind = 'V';
  c.design.lowPass = true;
  c.design.filterType = 2;
  c.design.filterOrder = n;
  c.design.digits = 4;
  c.design.referenceFrequency = static_cast<double>(kW0);
  LineRealisation o;
  o.segmentZ0 = 50;
  o.aliasFrequency = 4 * kW0;
  o.velocity = speedOfLight / std::sqrt(9.8L);
  o.velocityPercent = 100.0L / std::sqrt(9.8L);
  o.medium.lineKind = lineKindMicrostrip;
  auto t = std::make_unique<transline>();
  RealiseTransline(*t, c, o);
  return t;
}

void BM_PaintMicrostrip60(benchmark::State& state) {
#if defined(MORVANE_HAVE_QT_BACKEND)
  ensureBackend();
  morvane::SetBackend(morvane::qt::backend());
#endif
  Application->CreateForm(graphics);
  controlHeight = toolbarHeight = 26;
  paintingBusy = false;
  auto t = Microstrip60();
  auto* form = new TForm(Application);
  form->setClientWidth(1920);
  form->setClientHeight(1080);
  auto* bar = new TScrollBar(form);
  bar->setParent(form);
  form->Show();
  pump();
  for (auto _ : state) {
    const linelayout l = DrawTransLineCircuit(*t, form, bar, false, false);
    benchmark::DoNotOptimize(l.unit);
  }
  state.SetLabel(std::to_string(t->positionCount) + " positions");
  delete form;
  graphics = nullptr;
  pump();
  morvane::SetBackend(nullptr);
}
BENCHMARK(BM_PaintMicrostrip60)->Unit(benchmark::kMillisecond);

}  // namespace
