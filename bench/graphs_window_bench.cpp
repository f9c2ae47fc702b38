// Speed of the graph windows with the Qt backend: one mouse move of the read-out (the box's
// texts formatted, the box redrawn and moved, the cursor line moved, and the events that
// follow run), which runs on every move while the button is held: aim at most 2 ms.
#include <benchmark/benchmark.h>

#if defined(MORVANE_HAVE_QT_BACKEND)

#include "bench/qt_support.h"
#include "graphs/freqgraf.h"
#include "tests/graphs/graph_records.h"
#include "tests/graphs/window_setup.h"

namespace {

void BM_ReadoutMouseMove(benchmark::State& state) {
  ensureBackend();
  Application->Reset();
  graphtest::SetUpWindowState();
  auto* w = graphtest::NewGraphWindow<TFreqGraf>(freqGraphDefaults, "Frequency Response");
  graphtest::Refill(w->graph, morvane::test::fillFrequencyFixture);
  w->Show();
  drain();
  w->Repaint();
  const int left = w->graph.plotOrigin.x, y = w->graph.plotOrigin.y + 200;
  w->userMouseDown(mbLeft, 0, left + 10, y);
  int x = 0;
  for (auto _ : state) {
    w->userMouseMove(0, left + 10 + x, y);
    drain();
    x = (x + 7) % w->graph.plotSize.x;
  }
  w->userMouseUp(mbLeft, 0, left + x, y);
  graphtest::TearDownWindowState();
  Application->Reset();
  drain();
}
BENCHMARK(BM_ReadoutMouseMove)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
