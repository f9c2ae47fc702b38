// A drag in the live s-plane window of an elliptic design, on the road without "Proto": the
// real pole stays on the real axis, the working function built next has the moved poles and
// the unmoved zeros, and its normalised response is that of those roots (the zpk product, as
// scipy.signal.freqs_zpk evaluates it). The drags of complex poles on both roads are in
// planewindows_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "app/designchange.h"
#include "graphs/polezeroedit.h"
#include "poly/rootl.h"
#include "synthesis/editedplot.h"
#include "synthesis/recompute.h"
#include "tests/graphs/polezero_fixture.h"
#include "tests/synthesis/stopband_fixture.h"

namespace {

using namespace pztest;
using C = std::complex<long double>;

std::vector<Root> RootsOf(const polyl& p) {
  const rootl r(p);
  std::vector<Root> out;
  for (int i = 1; i <= r.count; ++i) out.emplace_back(double(r.root[i].re), double(r.root[i].im));
  return out;
}

std::vector<Root> SetOf(const data& R, int s) {
  std::vector<Root> out;
  for (int i = 1; i <= R.rootCount[s]; ++i) out.emplace_back(R.rootReal[s][i], R.curve[s][i]);
  return out;
}

// Every root of `want` has a root of `got` within tol relative, one to one.
void ExpectSameRoots(std::vector<Root> got, const std::vector<Root>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (const Root& w : want) {
    auto best = std::min_element(got.begin(), got.end(),
                                 [&](const Root& a, const Root& b) { return std::abs(a - w) < std::abs(b - w); });
    EXPECT_LE(std::abs(*best - w), tol * std::max(1.0, std::abs(w))) << w;
    got.erase(best);
  }
}

// sPlaneGraph as the pole-zero data fills it from workingFunction: its roots, and the gain
// the edited road builds the function with (the leading coefficients' ratio).
void FillSPlaneFromWorkingFunction() {
  const polyl& n = workingFunction.numerator;
  const polyl& d = workingFunction.denominator;
  FillPlane(sPlaneGraph, RootsOf(d), RootsOf(n), false);
  sPlaneGraph.rootGain = static_cast<double>(n.c[n.degree] / d.c[d.degree]);
}

C Evaluate(const polyl& p, C s) {
  C v = 0;
  for (int k = p.degree; k >= 0; --k) v = v * s + C(p.c[k]);
  return v;
}

// |H(jw)| / |H(0)| of the working function against the product of the roots, 200 points.
void ExpectResponseOfRoots(const std::vector<Root>& zeros, const std::vector<Root>& poles, double tol) {
  auto zpk = [&](C s) {
    C v = 1;
    for (const Root& z : zeros) v *= s - C(z.real(), z.imag());
    for (const Root& p : poles) v /= s - C(p.real(), p.imag());
    return v;
  };
  const poly2l& h = workingFunction;
  const long double h0 = std::abs(Evaluate(h.numerator, 0) / Evaluate(h.denominator, 0));
  const long double r0 = std::abs(zpk(0));
  for (int k = 0; k < 200; ++k) {
    const long double w = 0.01L * std::pow(10.0L, 3.0L * k / 199);
    const C s(0, w);
    const long double mine = std::abs(Evaluate(h.numerator, s) / Evaluate(h.denominator, s)) / h0;
    const long double ref = std::abs(zpk(s)) / r0;
    EXPECT_NEAR(double(mine / ref), 1.0, tol) << "w = " << double(w);
  }
}

class EditDesign : public stopband::Fixture {
 protected:
  void SetUp() override {
    stopband::Fixture::SetUp();
    SetUpPlaneState();
    ResetContinuousBuildReports();
    filterType = 2;
    filterOrder = 4;
    passBandFrequency = 1.0;
    firstRecomputePending = 0;
    SetDesignControlReader([this] {
      DesignControlState c = controls;
      c.sPlaneWindowExists = c.sPlaneWindowVisible = window != nullptr;
      c.sPlaneProto = {window != nullptr && window->Proto->Checked(), true};
      return c;
    });
    RecomputeTransferFunction();
    ASSERT_TRUE(workingFunction.valid);
    ExpectSameRoots(RootsOf(workingFunction.denominator), RefRoots("buttap4_poles"), 1e-12);
    window = OpenPlane<TGSplane>([] {
      FillSPlaneFromWorkingFunction();
      sPlaneGraph.snapshot.normalised = false;
      sPlaneBaseGraph = sPlaneGraph;
    });
  }
  void TearDown() override {
    SetEditedRootsHook(nullptr);
    window = nullptr;
    graphics = nullptr;
    stopband::Fixture::TearDown();
  }
  // Grabs the pole nearest `from`, moves once, then to the pixel of `to`; the value the
  // pointer ends on.
  Root drag(data& R, Root from, Root to) {
    int best = 1;
    for (int i = 1; i <= R.rootCount[0]; ++i)
      if (std::abs(Root(R.rootReal[0][i], R.curve[0][i]) - from) <
          std::abs(Root(R.rootReal[0][best], R.curve[0][best]) - from))
        best = i;
    const TPoint p(R.rootPixel[0][best].x, R.rootPixel[0][best].y);
    window->userMouseDown(mbLeft, {}, p.x, p.y);
    window->userMouseMove({ssLeft}, p.x + 1, p.y);
    const TPoint q = PixelOf(R, to.real(), to.imag());
    window->userMouseMove({ssLeft}, q.x, q.y);
    const Root at = ValueAt(R, q.x, q.y);
    window->userMouseUp(mbLeft, {}, q.x, q.y);
    return at;
  }
  TGSplane* window = nullptr;
};

// A real pole dragged upward stays real, and an elliptic design's zeros stay where they are.
TEST_F(EditDesign, RealPoleStaysRealAndZerosStayUnmoved) {
  filterType = 6;
  filterOrder = 3;
  stopBandRatio = stopBandRatioEntered = 2.0;
  passBandRipple = -0.5;
  DesignChanged();
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  const std::vector<Root> zeros = RootsOf(workingFunction.numerator);
  ASSERT_EQ(zeros.size(), 2u);
  FillSPlaneFromWorkingFunction();
  sPlaneBaseGraph = sPlaneGraph;
  window->FormCreate(window);
  window->Repaint();
  int real = 1;
  for (int i = 1; i <= sPlaneGraph.rootCount[0]; ++i)
    if (sPlaneGraph.rootPartner[0][i] == 0) real = i;
  const Root from(sPlaneGraph.rootReal[0][real], 0.0);
  drag(sPlaneGraph, from, from + Root(-0.1, 0.3));
  EXPECT_EQ(sPlaneGraph.curve[0][real], 0.0);
  EXPECT_LT(sPlaneGraph.rootReal[0][real], from.real());
  const std::vector<Root> moved = SetOf(sPlaneGraph, 0);
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  ExpectSameRoots(RootsOf(workingFunction.denominator), moved, 1e-12);
  ExpectSameRoots(RootsOf(workingFunction.numerator), zeros, 1e-12);
  ExpectResponseOfRoots(zeros, moved, 1e-9);
}

}  // namespace
