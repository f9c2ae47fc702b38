// The pole-zero layout on the recording device: root markers on the computed roots, the
// polar grid (circles, lines of constant Q and their labels), the z-plane's unit circle and
// coincident roots, the bounded grid of a very wide plot, and the read-out over the roots.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/engnumbers.h"
#include "graphs/polezero.h"
#include "tests/graphs/polezero_fixture.h"

namespace {

using namespace pztest;

struct Cross {
  double x, y;
};

// Crosses of half-size d: pairs of diagonal lines in colour c with a common centre.
std::vector<Cross> CrossesIn(const TRecordingDevice& dev, TColor c, int d) {
  std::vector<Cross> out;
  for (const Record* r : OfOp(dev, Op::Line)) {
    if (r->pen.color != c) continue;
    const TPoint a = r->points[0], b = r->points[1];
    if (b.x - a.x == 2 * d && b.y - a.y == 2 * d) out.push_back({(a.x + b.x) / 2.0, (a.y + b.y) / 2.0});
  }
  return out;
}

class PoleZeroLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    SetUpPlaneState();
  }
  void TearDown() override {
    graphics = nullptr;
    Application->Reset();
  }
  TGSplane* openButterworth() {
    return OpenPlane<TGSplane>([] {
      FillPlane(sPlaneGraph, RefRoots("buttap4_poles"), {}, false);
      sPlaneBaseGraph = sPlaneGraph;
    });
  }
  static void repaint(TForm* w) {
    w->recording()->clearRecords();
    w->Repaint();
  }
};

TEST_F(PoleZeroLayout, CrossesSitOnTheButterworthPolesInBothGrids) {
  TGSplane* w = openButterworth();
  const std::vector<Root> poles = RefRoots("buttap4_poles");
  for (bool polar : {false, true}) {
    SCOPED_TRACE(polar ? "polar" : "rectangular");
    w->Polar->setChecked(polar);
    repaint(w);
    const data& R = sPlaneGraph;
    const std::vector<Cross> crosses = CrossesIn(*w->recording(), TColor(colourScheme.cur1grcolor), 4);
    ASSERT_EQ(crosses.size(), 4u);
    for (const Root& p : poles) {
      // The root's place through the drawn limits.
      const double x = R.plotOrigin.x + R.plotSize.x * (p.real() - R.limitMin[5]) / (R.limitMax[5] - R.limitMin[5]);
      const double y = R.plotOrigin.y + R.plotSize.y * (R.limitMax[0] - p.imag()) / (R.limitMax[0] - R.limitMin[0]);
      int hits = 0;
      for (const Cross& c : crosses) hits += std::fabs(c.x - x) <= 1.0 && std::fabs(c.y - y) <= 1.0;
      EXPECT_EQ(hits, 1) << p;
    }
  }
}

TEST_F(PoleZeroLayout, PolarGridHasCirclesOfTheStepAndLinesOfConstantQ) {
  TGSplane* w = openButterworth();
  w->Polar->setChecked(true);
  repaint(w);
  const data& R = sPlaneGraph;
  const TRecordingDevice& dev = *w->recording();
  const double range5 = R.limitMax[5] - R.limitMin[5], range0 = R.limitMax[0] - R.limitMin[0];
  const double px = R.plotSize.x / range5, py = R.plotSize.y / range0;
  const int cx = R.plotOrigin.x + int(std::trunc(-R.limitMin[5] * R.plotSize.x / range5));
  const int cy = R.plotOrigin.y + int(std::trunc(R.plotSize.y * R.limitMax[0] / range0));

  // The poles lie on the circle of radius 1, to a pixel on either axis.
  for (int i = 1; i <= 4; ++i) {
    const double dx = (R.rootPixel[0][i].x - cx) / px, dy = (R.rootPixel[0][i].y - cy) / py;
    EXPECT_NEAR(std::hypot(dx, dy), 1.0, 1.5 / std::min(px, py)) << i;
  }

  // Circle k: its left lower quarter arc runs from (cx - rx, cy) to (cx, cy + ry).
  const double step = range0 / std::max(1, R.divs[0]);
  int circles = 0;
  for (int k = 1; k <= 20; ++k) {
    const int rx = int(std::trunc(px * k * step)), ry = int(std::trunc(py * k * step));
    const bool inside = cx - rx >= R.plotOrigin.x && cy + ry <= R.plotOrigin.y + R.plotSize.y;
    if (!inside) break;
    bool found = false;
    for (const Record* r : OfOp(dev, Op::Polyline))
      found = found || (r->points.size() == 101 && r->points[0] == TPoint(cx - rx, cy) &&
                        r->points[100] == TPoint(cx, cy + ry));
    EXPECT_TRUE(found) << "circle " << k;
    ++circles;
  }
  EXPECT_GE(circles, 2);

  // Every dotted line through the origin has the slope of a step Q whose label is written;
  // drawn lines are at least 6 degrees apart.
  std::set<std::string> labels;
  for (const Record* r : OfOp(dev, Op::Text)) labels.insert(r->text);
  std::vector<double> angles;
  for (const Record* r : OfOp(dev, Op::Line)) {
    if (r->pen.style != psDot || r->pen.color != TColor(colourScheme.gridgrcolor)) continue;
    const TPoint a = r->points[0], b = r->points[1];
    if (a.y == b.y || a.x == b.x) continue;
    // Only the lines whose extension passes through the origin (within two pixels).
    const double cross = double(b.x - a.x) * (cy - a.y) - double(b.y - a.y) * (cx - a.x);
    if (std::fabs(cross) / std::hypot(b.x - a.x, b.y - a.y) > 2.0) continue;
    const double slope = std::fabs((double(b.y - a.y) / py) / (double(b.x - a.x) / px));
    const double q = std::sqrt(slope * slope + 1.0) / 2.0;
    bool labelled = false;
    for (const std::string& l : labels) {
      const double v = std::atof(l.c_str());
      if (v > 0.5 && std::fabs(v - q) <= 0.03 * q + 0.01) labelled = true;
    }
    EXPECT_TRUE(labelled) << "Q about " << q;
    angles.push_back(std::atan(std::fabs(double(b.y - a.y) / double(b.x - a.x))) * 180.0 / M_PI);
  }
  ASSERT_GE(angles.size(), 4u);
  std::sort(angles.begin(), angles.end());
  std::vector<double> distinct;
  for (double a : angles)
    if (distinct.empty() || a - distinct.back() > 0.5) distinct.push_back(a);
  for (std::size_t i = 1; i < distinct.size(); ++i) EXPECT_GE(distinct[i] - distinct[i - 1], 5.0);

  // No rectangular grid, tick labels or x title.
  EXPECT_TRUE(Texts(dev, "Imag").empty());
  // The plot spans -1.2 to 0.2: a negative text would be a tick label of the real axis (the Q
  // and frequency labels are positive).
  for (const Record* r : OfOp(dev, Op::Text)) EXPECT_NE(r->text.rfind('-', 0), 0u) << r->text;
  EXPECT_FALSE(Texts(dev, "Q").empty());
  EXPECT_FALSE(Texts(dev, "Wo (r/s)").empty());
  for (const Record* r : OfOp(dev, Op::Line)) {
    if (r->pen.style != psDot) continue;
    const bool horizontalAcross = r->points[0].y == r->points[1].y && r->points[0].x == R.plotOrigin.x &&
                                  r->points[1].x == R.plotOrigin.x + R.plotSize.x;
    EXPECT_FALSE(horizontalAcross && r->points[0].y != cy) << "a rectangular grid line";
  }
}

TEST_F(PoleZeroLayout, ZPlaneShowsTheUnitCircleAndFourCoincidentZerosOnce) {
  TGZplane* w = OpenPlane<TGZplane>([] {
    FillPlane(zPlaneGraph, RefRoots("butter4z_poles"), RefRoots("butter4z_zeros"), true);
    zPlaneBaseGraph = zPlaneGraph;
  });
  for (bool square : {false, true}) {
    SCOPED_TRACE(square ? "square" : "free axes");
    w->Square->setChecked(square);
    repaint(w);
    const data& R = zPlaneGraph;
    const TRecordingDevice& dev = *w->recording();
    const double range5 = R.limitMax[5] - R.limitMin[5], range0 = R.limitMax[0] - R.limitMin[0];
    const double px = R.plotSize.x / range5, py = R.plotSize.y / range0;
    const int cx = R.plotOrigin.x + int(std::trunc(-R.limitMin[5] * R.plotSize.x / range5));
    const int cy = R.plotOrigin.y + int(std::trunc(R.plotSize.y * R.limitMax[0] / range0));
    int arcs = 0;
    for (const Record* r : OfOp(dev, Op::Polyline)) {
      if (r->points.size() != 101) continue;
      ++arcs;
      const TPoint ends[2] = {r->points[0], r->points[100]};
      for (const TPoint& e : ends) {
        const bool onAxis = (e.y == cy && std::abs(std::abs(e.x - cx) - int(std::trunc(px))) == 0) ||
                            (e.x == cx && std::abs(std::abs(e.y - cy) - int(std::trunc(py))) == 0);
        const bool clipped = e.x == R.plotOrigin.x || e.x == R.plotOrigin.x + R.plotSize.x || e.y == R.plotOrigin.y ||
                             e.y == R.plotOrigin.y + R.plotSize.y;
        EXPECT_TRUE(onAxis || clipped) << e.x << "," << e.y;
      }
    }
    EXPECT_EQ(arcs, 4);
    for (int i = 1; i <= 4; ++i) {
      const double dx = (R.rootPixel[0][i].x - cx) / px, dy = (R.rootPixel[0][i].y - cy) / py;
      EXPECT_LT(std::hypot(dx, dy), 1.0) << "pole " << i;
    }
    std::set<std::pair<int, int>> zeroPlaces;
    for (const Record* r : OfOp(dev, Op::Arc))
      if (r->pen.color == TColor(colourScheme.cur2grcolor)) zeroPlaces.insert({r->rect.Left, r->rect.Top});
    EXPECT_EQ(zeroPlaces.size(), 1u);
    const std::vector<const Record*> four = Texts(dev, "4");
    ASSERT_EQ(four.size(), 1u);
    EXPECT_EQ(four[0]->rect.Left, R.rootPixel[1][4].x + 5);
  }
}

// A polar grid far wider than high asks for a circle per vertical step out to the largest
// horizontal limit; it stops where the circles no longer change the picture.
TEST_F(PoleZeroLayout, PolarGridOfAVeryWidePlotStaysBounded) {
  TGSplane* w = openButterworth();
  for (data* r : {&sPlaneGraph}) {
    r->userMin[5] = -2000.0;
    r->userMax[5] = 2000.0;
    r->userMin[0] = r->userMin[1] = -1.0;
    r->userMax[0] = r->userMax[1] = 1.0;
    for (int a : {0, 1, 5}) r->minFixed[a] = r->maxFixed[a] = 1;
  }
  w->Polar->setChecked(true);
  repaint(w);
  std::size_t arcs = 0;
  for (const Record* r : OfOp(*w->recording(), Op::Polyline)) arcs += r->points.size() == 101;
  EXPECT_GT(arcs, 8u);
  EXPECT_LT(arcs, std::size_t(4 * (sPlaneGraph.plotSize.x + 20)));

  // The origin on the left edge of the plot: the constant-Q lines end, nothing divides by 0.
  sPlaneGraph.userMin[5] = 0.0;
  sPlaneGraph.userMax[5] = 2.0;
  repaint(w);
  EXPECT_EQ(sPlaneGraph.limitMin[5], 1e-6);
  for (const Record* r : OfOp(*w->recording(), Op::Line))
    for (const TPoint& p : r->points) EXPECT_LE(std::abs(p.x) + std::abs(p.y), 200000);
}

// The read-out over the Butterworth poles: natural frequency 1 and the closed-form Q of each
// pair; the z-plane gives magnitude and angle.
TEST_F(PoleZeroLayout, ReadoutOverTheRootsGivesTheirFrequencyAndQ) {
  TGSplane* w = openButterworth();
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& r : w->Note->Picture()->Bitmap()->recording()->records())
      if (r.op == Op::Text) out.push_back(r.text);
    return out;
  };
  std::map<std::string, int> qs;
  for (int i = 1; i <= 4; ++i) {
    const TPoint p(sPlaneGraph.rootPixel[0][i].x, sPlaneGraph.rootPixel[0][i].y);
    w->userMouseDown(mbRight, {}, p.x, p.y);
    w->userMouseUp(mbRight, {}, p.x, p.y);
    const std::vector<std::string> t = texts();
    ASSERT_EQ(t.size(), 4u);
    const double wo = std::atof(t[0].c_str() + 3);
    EXPECT_NEAR(wo, 1.0, 0.01) << t[0];
    ++qs[t[1]];
  }
  char q1[32], q2[32];
  std::snprintf(q1, sizeof q1, "Q=%.4g", 1.0 / (2.0 * std::sin(M_PI / 8)));
  std::snprintf(q2, sizeof q2, "Q=%.4g", 1.0 / (2.0 * std::sin(3 * M_PI / 8)));
  EXPECT_EQ(std::string(q1), "Q=1.307");
  EXPECT_EQ(std::string(q2), "Q=0.5412");
  // The pixel rounding moves the read value a little off the pole: Q to three digits.
  int near1 = 0, near2 = 0;
  for (const auto& [text, n] : qs) {
    const double q = std::atof(text.c_str() + 2);
    near1 += std::fabs(q - 1.307) < 0.02 ? n : 0;
    near2 += std::fabs(q - 0.5412) < 0.01 ? n : 0;
  }
  EXPECT_EQ(near1, 2);
  EXPECT_EQ(near2, 2);
}

}  // namespace
