// Pole-zero records filled by the tests from the committed scipy roots
// (tests/graphs/data/polezero_refs.txt), and the pole-zero windows created the way the
// pole-zero command creates them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/splane.h"
#include "graphs/tfwindow.h"
#include "graphs/zplane.h"
#include "gui/gui.h"
#include "poly/polyml.h"
#include "records/data.h"
#include "tests/support/reference_table.h"
#include "window_setup.h"

namespace pztest {

using Root = std::complex<double>;
using Op = TRecordingDevice::Op;
using Record = TRecordingDevice::Record;

inline const morvane::test::ReferenceTable& Refs() {
  static const morvane::test::ReferenceTable table([] {
    std::string path = MORVANE_TEST_DATA;
    path.append("/polezero_refs.txt");
    return path;
  }());
  return table;
}

inline std::vector<Root> RefRoots(const std::string& name) {
  const std::vector<long double>& v = Refs().row("roots", name);
  std::vector<Root> out;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) out.emplace_back(double(v[i]), double(v[i + 1]));
  return out;
}

// A valid pole-zero record of the roots, with the conjugate partners, the all-pass tags
// (s-plane: a zero at the pole's mirror image across the imaginary axis), the axis marks and
// the extremes the scaling reads, as the pole-zero data leaves it.
inline void FillPlane(data& rec, const std::vector<Root>& poles, const std::vector<Root>& zeros, bool zPlane) {
  rec = data();
  rec.valid = 1;
  rec.graphKind = zPlane ? graphZPlane : graphSPlane;
  rec.snapshot.discrete = zPlane;
  rec.snapshot.normalised = !zPlane;
  rec.snapshot.referenceFrequency = 1.0;
  rec.curveCount = 2;
  rec.hasRoots = 1;
  rec.isPoleZeroGraph = 1;
  rec.showZeros = rec.showPoles = rec.showBase = 1;
  const std::vector<Root>* sets[2] = {&poles, &zeros};
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  bool any = false;
  for (int s = 0; s < 2; ++s) {
    const std::vector<Root>& r = *sets[s];
    rec.rootCount[s] = int(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      const int j = int(i) + 1;
      rec.rootReal[s][j] = r[i].real();
      rec.curve[s][j] = r[i].imag();
      rec.onRealAxis[s][j] = std::fabs(r[i].imag()) < 1e-5;
      rec.onStabilityBoundary[s][j] = !rec.onRealAxis[s][j] && std::fabs(r[i].real()) < 1e-5;
      if (!rec.onRealAxis[s][j])
        for (std::size_t k = 0; k < r.size(); ++k)
          if (k != i && std::abs(r[k] - std::conj(r[i])) < 1e-9) rec.rootPartner[s][j] = int(k) + 1;
      xMin = any ? std::min(xMin, r[i].real()) : r[i].real();
      xMax = any ? std::max(xMax, r[i].real()) : r[i].real();
      yMin = any ? std::min(yMin, r[i].imag()) : r[i].imag();
      yMax = any ? std::max(yMax, r[i].imag()) : r[i].imag();
      any = true;
    }
  }
  if (!zPlane)
    for (std::size_t i = 0; i < poles.size(); ++i)
      for (std::size_t k = 0; k < zeros.size(); ++k)
        if (std::abs(zeros[k] - Root(-poles[i].real(), poles[i].imag())) < 1e-5) {
          rec.rootTag[0][i + 1] = int(k) + 1;
          rec.rootTag[1][k + 1] = int(i) + 1;
        }
  // The s-plane range reaches the imaginary axis, so that the polar grid's origin is in view.
  rec.xStart = xMin;
  rec.xStop = zPlane ? xMax : std::max(xMax, 0.0);
  for (int a : {0, 1}) {
    rec.curveMin[a] = yMin;
    rec.curveMax[a] = yMax;
  }
}

// The state every graph window reads at start-up, with the pole-zero records empty and no
// hover hint drawn.
inline void SetUpPlaneState() {
  graphtest::SetUpWindowState();
  for (data* g : {&sPlaneGraph, &sPlaneBaseGraph, &protoPlaneGraph, &protoPlaneBaseGraph, &zPlaneGraph,
                  &zPlaneBaseGraph})
    *g = data();
  TGSplane::hintDrawnFlag = TGSplane::hintWasDrawnFlag = 0;
  TGZplane::hintDrawnFlag = TGZplane::hintWasDrawnFlag = 0;
}

// The live window as the pole-zero command opens it: application form creation, the
// records filled (the caller's fill), FormCreate run again, shown and painted.
template <class W, class Fill>
W* OpenPlane(Fill fill) {
  W* w = nullptr;
  Application->CreateForm(w);
  fill();
  w->FormCreate(w);
  w->setBounds(0, 0, w->Width(), w->Height());
  w->Show();
  w->Repaint();
  return w;
}

// A valid FIR function of n taps (n >= 2): a windowed-sinc low pass over z^(n-1).
inline poly2l FirLowPass(int n) {
  poly2l z;
  z.design.discrete = true;
  z.design.fir = true;
  z.design.digits = 4;
  z.design.discreteForm = 1;
  z.numerator.degree = std::min(n - 1, polyl::capacity);
  const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
  for (int k = 0; k <= z.numerator.degree; ++k) {
    const long double t = k - (n - 1) / 2.0L;
    const long double sinc = t == 0.0L ? 0.3L : std::sin(0.3L * t) / t;
    z.numerator.c[k] = sinc * (0.54L - 0.46L * std::cos(twoPi * k / (n - 1)));
  }
  z.denominator = polyl::monomial(1.0L, z.numerator.degree);
  z.valid = 1;
  return z;
}

// The discrete transfer-function window of z with its taps as the command opens it: created
// with suppressControlEvents set, the process-wide copies handed over (no cascade yet),
// FormCreate run again and shown.
inline TGZfunc* OpenDiscreteFunction(const poly2l& z, const polyL& taps) {
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  zfuncStandard.factored = z;
  zfuncCascade2 = polyml();
  suppressControlEvents = 1;
  Application->CreateForm(GZfunc);
  suppressControlEvents = 0;
  GZfunc->transferFunction = zfuncFunction;
  GZfunc->standardSet = zfuncStandard;
  GZfunc->cascadeSet = zfuncCascade2;
  GZfunc->taps = taps;
  GZfunc->FormCreate(GZfunc);
  GZfunc->Show();
  return GZfunc;
}

// The pixel of a value in the shown record's last drawing (the read-out's mapping inverted).
inline TPoint PixelOf(const data& R, double re, double im) {
  const double x = R.plotOrigin.x + (re - R.drawnMin[5]) * R.plotSize.x / (R.drawnMax[5] - R.drawnMin[5]);
  const double y = R.plotOrigin.y + (R.drawnMax[0] - im) * R.plotSize.y / (R.drawnMax[0] - R.drawnMin[0]);
  return TPoint(int(std::lround(x)), int(std::lround(y)));
}
// The value under a pixel, as the read-out and the move step map it.
inline Root ValueAt(const data& R, int x, int y) {
  const double re = R.drawnMin[5] + (x - R.plotOrigin.x) * (R.drawnMax[5] - R.drawnMin[5]) / R.plotSize.x;
  const double im = R.drawnMax[0] - (y - R.plotOrigin.y) * (R.drawnMax[0] - R.drawnMin[0]) / R.plotSize.y;
  return {re, im};
}

inline std::vector<const Record*> OfOp(const TRecordingDevice& d, Op op) {
  std::vector<const Record*> out;
  for (const Record& r : d.records())
    if (r.op == op) out.push_back(&r);
  return out;
}
inline std::vector<const Record*> Texts(const TRecordingDevice& d, const std::string& s) {
  std::vector<const Record*> out;
  for (const Record* r : OfOp(d, Op::Text))
    if (r->text == s) out.push_back(r);
  return out;
}

}  // namespace pztest
