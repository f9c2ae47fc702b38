// Speed of the graph plotter: one repaint of a frequency window (three curves of 2501 points
// and their base curves, a log axis with subdivisions) into an 870 x 640 surface under the
// offscreen Qt backend, and the scaling of one axis.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/plotter.h"
#include "response/scale.h"
#include "records/recordtext.h"

#if defined(MORVANE_HAVE_QT_BACKEND)
#include "bench/qt_support.h"
#endif

namespace {

data shown, base;

// H(s) = 1 / (s^2 + sqrt2 s + 1) from 100 to 1000 rad/s around a corner of 300 rad/s: one
// decade, so the axis divides its digit intervals.
void fillRecord(data& rec, double shift) {
  constexpr int N = 2500;
  rec = data();
  rec.valid = 1;
  rec.pointCount = N;
  rec.curveCount = 5;
  rec.isFreqGraph = 1;
  rec.logX = 1;
  rec.xStart = 100.0;
  rec.xStop = 1000.0;
  rec.lnXStart = std::log(rec.xStart);
  rec.lnXStop = std::log(rec.xStop);
  for (int j = 0; j <= N; ++j) {
    const double w = std::exp(rec.lnXStart + j * (rec.lnXStop - rec.lnXStart) / N) / 300.0;
    const double w4 = w * w * w * w;
    rec.curve[0][j] = -10.0 * std::log10(1.0 + w4) + shift;
    rec.curve[1][j] = -std::atan2(std::sqrt(2.0) * w, 1.0 - w * w) * 180.0 / M_PI;
    rec.curve[2][j] = std::sqrt(2.0) * (1.0 + w * w) / (1.0 + w4) / 300.0;
    rec.curve[3][j] = 1.0 / std::sqrt(1.0 + w4);
    rec.curve[4][j] = rec.curve[1][j] * M_PI / 180.0;
  }
  for (int c = 0; c < 5; ++c) {
    rec.curveMin[c] = 1e300;
    rec.curveMax[c] = -1e300;
    for (int j = 0; j <= N; ++j) {
      rec.curveMin[c] = std::min(rec.curveMin[c], rec.curve[c][j]);
      rec.curveMax[c] = std::max(rec.curveMax[c], rec.curve[c][j]);
    }
  }
  rec.curveEngLabels[2] = 1;
  rec.showMag = rec.showPhase = rec.showDelay = rec.magInDb = rec.phaseInDeg = 1;
  CopyRecordText(rec.title[0], "Frequency (Rad/Sec)");
  CopyRecordText(rec.title[1], "Mag (dB)");
  CopyRecordText(rec.title[2], "Phase (Deg)");
  CopyRecordText(rec.title[3], "Grp Delay (Sec)");
  CopyRecordText(rec.title[7], "Frequency Response");
}

void BM_ScaleGraphAxis(benchmark::State& state) {
  fillRecord(shown, 0.0);
  shown.curveAxis[0] = 1;
  for (auto _ : state) {
    ScaleGraphAxis(shown, 0, shown.limitMax, shown.limitMin, shown.divs, true);
    benchmark::DoNotOptimize(shown.limitMin[0]);
  }
}
BENCHMARK(BM_ScaleGraphAxis)->Unit(benchmark::kNanosecond);

#if defined(MORVANE_HAVE_QT_BACKEND)

void BM_PlotFrequencyGraph(benchmark::State& state) {
  ensureBackend();
  toolbarHeight = controlHeight = 26;
  Application->CreateForm(graphics);
  auto* window = new TForm(Application);
  window->setBounds(0, 0, 870, 640);
  fillRecord(shown, 0.0);
  fillRecord(base, -1.0);
  base.isBaseCopy = 1;
  shown.showBase = shown.baseAvailable = 1;
  for (auto _ : state) {
    PlotFreqGraph(shown, base, window, false, false);
    benchmark::DoNotOptimize(shown.plotSize.x);
  }
  delete window;
  drain();
}
BENCHMARK(BM_PlotFrequencyGraph)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
