// Speed of the s-plane window with the Qt backend on the pole-zero data of a Butterworth band
// pass of order 20 (40 poles, 20 zeros at the origin): one repaint with the polar grid and one
// with the rectangular grid (each aim at most 16 ms, a frame), and one zoom click with square
// axes, whose correction may rescale many times before the one repaint (aim at most 300 ms).
// Then one paint of the continuous transfer-function window showing the same band pass as a
// cascade of 20 sections at 20 digits (aim at most 16 ms).
#include <benchmark/benchmark.h>

#if defined(MORVANE_HAVE_QT_BACKEND)

#include <memory>

#include "app/designparam.h"
#include "bench/bandpass_design.h"
#include "bench/qt_support.h"
#include "graphs/tfwindow.h"
#include "response/polezero.h"
// The window set-up the tests use; the benchmark reads none of their reference tables.
#ifndef MORVANE_TEST_DATA
#define MORVANE_TEST_DATA "tests/graphs/data"
#endif
#include "tests/graphs/polezero_fixture.h"

namespace {

// The live s-plane window on the band pass, as the pole-zero command opens it.
TGSplane* OpenBandPassPlane() {
  ensureBackend();
  Application->Reset();
  pztest::SetUpPlaneState();
  protoFunction = benchdesign::ButterworthBandPass20();
  protoFunction.valid = 1;
  for (auto& h : holdLimits) h = 0;
  TGSplane* w = pztest::OpenPlane<TGSplane>([] {
    sPlaneGraph.valid = 0;
    protoPlaneGraph.valid = 0;
    ComputeContinuousPoleZero({.designControls = std::make_shared<const DesignControlState>(CurrentDesignControls())});
    sPlaneBaseGraph = sPlaneGraph;
  });
  drain();
  return w;
}

void Close() {
  graphics = nullptr;  // the application owns it
  Application->Reset();
  drain();
}

void BM_SPlaneRepaint(benchmark::State& state) {
  TGSplane* w = OpenBandPassPlane();
  w->Polar->setChecked(state.range(0) != 0);
  drain();
  if (sPlaneGraph.rootCount[0] != 40) state.SkipWithError("not 40 poles");
  for (auto _ : state) {
    w->Repaint();
    drain();
  }
  Close();
}
BENCHMARK(BM_SPlaneRepaint)->ArgName("polar")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Left clicks zoom in, right clicks zoom out again, alternately about the plot's centre, so
// that every pass starts from one of two views.
void BM_SPlaneSquareZoomClick(benchmark::State& state) {
  TGSplane* w = OpenBandPassPlane();
  w->Square->setChecked(true);
  drain();
  w->Zoom->userClick();
  const data& R = sPlaneGraph;
  const int x = R.plotOrigin.x + R.plotSize.x / 2, y = R.plotOrigin.y + R.plotSize.y / 2;
  bool in = true;
  for (auto _ : state) {
    const TMouseButton b = in ? mbLeft : mbRight;
    w->userMouseDown(b, 0, x, y);
    w->userMouseUp(b, 0, x, y);
    drain();
    in = !in;
  }
  Close();
}
BENCHMARK(BM_SPlaneSquareZoomClick)->Unit(benchmark::kMillisecond);

// The window as the Transfer Function command opens it: created with suppressControlEvents
// set, the process-wide copies handed over, FormCreate run again, the cascade chosen.
void BM_ContinuousFunctionCascadePaint(benchmark::State& state) {
  ensureBackend();
  Application->Reset();
  pztest::SetUpPlaneState();
  protoFunction = benchdesign::ButterworthBandPass20();
  protoFunction.valid = 1;
  poly2l h = workingFunction;
  h.design.digits = 20;
  h.design.continuousForm = 2;
  sfuncFunction = h;
  sfuncStandard = MakeSingleSectionSet(h);
  sfuncCascade = workingCascade;
  sfuncParallel = MakeSingleSectionSet(h);
  for (polyml* set : {&sfuncStandard, &sfuncCascade, &sfuncParallel}) set->factored = h;
  suppressControlEvents = 1;
  Application->CreateForm(GSfunc);
  suppressControlEvents = 0;
  sfuncProtoStandard = sfuncStandard;
  sfuncProtoCascade = sfuncCascade;
  sfuncProtoParallel = sfuncParallel;
  GSfunc->takeDesignRecords();
  GSfunc->FormCreate(GSfunc);
  GSfunc->Show();
  GSfunc->CascClick(nullptr);
  drain();
  if (sfuncCascade.count < 20) state.SkipWithError("fewer than 20 sections");
  for (auto _ : state) {
    GSfunc->Repaint();
    drain();
  }
  Close();
}
BENCHMARK(BM_ContinuousFunctionCascadePaint)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
