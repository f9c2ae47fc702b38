// The live pole-zero windows on a real design (a 4th-order Butterworth low pass at 1 kHz built
// by the prototype assembly and the continuous build): a dragged pole moves the design on both
// roads ("Proto" checked and clear), also with real-time updates on; "Rest." gives the design
// back; a square zoom's correction ends in one paint with the ranges that painting every pass
// gives; the limits dialog on a square plot; the hourglass of the FIR factorings.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/mainlinks.h"
#include "graphs/limits.h"
#include "graphs/tfwindow.h"
#include "poly/polyml.h"
#include "poly/rootl.h"
#include "response/polezero.h"
#include "synthesis/recompute.h"
#include "tests/graphs/polezero_fixture.h"
#include "tests/synthesis/working_fixture.h"

namespace {

using namespace pztest;

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

// Set s of a record, each root times `scale`.
std::vector<complexl> SetOf(const data& R, int s, long double scale) {
  std::vector<complexl> out;
  for (int i = 1; i <= R.rootCount[s]; ++i) out.emplace_back(R.rootReal[s][i] * scale, R.curve[s][i] * scale);
  return out;
}

// |a - b| / |b| coefficient by coefficient, the worst; the degrees must agree.
long double WorstCoefficient(const polyl& a, const polyl& b) {
  if (a.degree != b.degree) return 1.0L;
  long double worst = 0.0L;
  for (int k = 0; k <= b.degree; ++k)
    worst = std::max(worst, std::fabs(a.c[k] - b.c[k]) / std::max(std::fabs(b.c[k]), 1e-300L));
  return worst;
}

// The leading numerator coefficient over the leading denominator coefficient.
long double LeadingRatio(const poly2l& f) {
  return f.numerator.c[f.numerator.degree] / f.denominator.c[f.denominator.degree];
}

class PlaneEditing : public working::Fixture {
 protected:
  void SetUp() override {
    working::Fixture::SetUp();
    SetUpPlaneState();
    working::Type(2, 4);
    passBandFrequency = userPassBandFrequency = static_cast<double>(kTwoPi * 1000);
    firstRecomputePending = 0;
    controls.sPlaneWindowExists = controls.sPlaneWindowVisible = true;
    controls.sPlaneProto = {false, true};
    // The synthesis reads the live window's "Proto" box.
    SetDesignControlReader([this] {
      DesignControlState c = controls;
      if (w_ != nullptr) c.sPlaneProto.checked = w_->Proto->Checked();
      return c;
    });
    // The re-run of the other open windows: the frequency window rebuilds the function.
    MainWindowLinks links;
    links.refreshOpenWindowsFromSPlane = [this] {
      ++reruns_;
      BuildContinuousTransferFunction(CurrentDesignControls());
    };
    SetMainWindowLinks(links);
    w_ = OpenPlane<TGSplane>([] { ComputeContinuousPoleZero({.designControls = std::make_shared<const DesignControlState>(CurrentDesignControls())}); });
    ASSERT_TRUE(workingFunction.valid);
    ASSERT_EQ(sPlaneGraph.valid, 1);
    ASSERT_EQ(sPlaneGraph.rootCount[0], 4);
    original_ = workingFunction;
  }
  void TearDown() override {
    ResetMainWindowLinks();
    w_ = nullptr;
    graphics = nullptr;
    working::Fixture::TearDown();
  }
  // The working function as the next command builds it.
  static void rebuild() {
    if (!workingFunction.valid) BuildContinuousTransferFunction(CurrentDesignControls());
  }

  TGSplane* w_ = nullptr;
  int reruns_ = 0;
  poly2l original_;
};

struct Road {
  bool proto;
  bool realTime;
};

// One drag on a road: the plotted pole follows the pointer, and the function built afterwards
// (by the re-run with real-time updates, else by the next command) has the moved poles.
void ExpectDragMovesTheDesign(TGSplane* w, const Road& road, int& reruns, const poly2l& original) {
  SCOPED_TRACE(std::string(road.proto ? "Proto" : "s-plane") + (road.realTime ? ", RTU" : ""));
  if (road.proto) w->Proto->setChecked(true);
  if (road.realTime) w->RTU->setChecked(true);
  const data& R = w->shownRecord();
  const int i = [&] {
    int best = 1;
    for (int k = 1; k <= R.rootCount[0]; ++k)
      if (R.curve[0][k] > R.curve[0][best]) best = k;
    return best;
  }();
  const int partner = R.rootPartner[0][i];
  ASSERT_GT(partner, 0);
  const Root from(R.rootReal[0][i], R.curve[0][i]);
  const Root to(0.65 * from.real(), 1.03 * from.imag());
  const std::vector<complexl> polesBefore = SetOf(R, 0, 1.0L);
  const int before = reruns;
  const TPoint p(R.rootPixel[0][i].x, R.rootPixel[0][i].y);
  const TPoint q = PixelOf(R, to.real(), to.imag());
  const TShiftState held = TShiftState() << ssLeft;
  w->userMouseDown(mbLeft, held, p.x, p.y);
  w->userMouseMove(held, p.x + 1, p.y);
  w->userMouseMove(held, q.x, q.y);
  const Root value = ValueAt(w->shownRecord(), q.x, q.y);
  w->userMouseUp(mbLeft, TShiftState(), q.x, q.y);

  const data& S = w->shownRecord();
  EXPECT_EQ(S.rootReal[0][i], value.real());
  EXPECT_EQ(S.curve[0][i], value.imag());
  EXPECT_EQ(S.rootReal[0][partner], value.real());
  EXPECT_EQ(S.curve[0][partner], -value.imag());
  const std::vector<complexl> polesAfter = SetOf(S, 0, 1.0L);
  for (int k = 1; k <= S.rootCount[0]; ++k) {
    if (k != i && k != partner) {
      EXPECT_EQ(polesAfter[k - 1], polesBefore[k - 1]) << "pole " << k << " stays";
    }
  }
  EXPECT_TRUE(S.polesEdited && S.zerosEdited && S.baseCaptured);
  EXPECT_TRUE(w->Restore->Visible());
  EXPECT_TRUE(w->Base->Visible());
  // With "Base" checked the base poles are drawn under the moved ones, as crosses in the
  // base colour (two solid 8-pixel strokes each).
  w->Base->setChecked(true);
  w->recording()->clearRecords();
  w->Repaint();
  int baseStrokes = 0;
  for (const Record* r : OfOp(*w->recording(), Op::Line))
    baseStrokes += r->pen.color == TColor(colourScheme.basegrcolor) && r->pen.style == psSolid &&
                   std::abs(r->points[1].x - r->points[0].x) == 8;
  EXPECT_EQ(baseStrokes, 2 * w->shownBase().rootCount[0]);
  EXPECT_EQ(reruns - before, road.realTime ? 1 : 0) << "one move step, one re-run";
  if (!road.realTime) BuildContinuousTransferFunction(CurrentDesignControls());
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << morvane::ErrorBoxReports().front().line1;
  // The prototype's poles come back at the pass-band frequency; the s-plane's as plotted
  // (times 2 pi when plotted in Hz).
  const long double scale = road.proto ? kTwoPi * 1000 : (sPlaneGraph.snapshot.hertzUnits ? kTwoPi : 1.0L);
  EXPECT_TRUE(working::RootsNear(rootl(workingFunction.denominator), SetOf(S, 0, scale), 1e-9L, 1.0L));
  // The s-plane road builds the function with the plotted function's own gain: the leading
  // coefficients keep their ratio, and the zeros (none here) stay.
  if (!road.proto) {
    EXPECT_EQ(workingFunction.numerator.degree, original.numerator.degree);
    EXPECT_NEAR(double(LeadingRatio(workingFunction) / LeadingRatio(original)), 1.0, 1e-12);
  }
}

TEST_F(PlaneEditing, DragWithProtoClearBuildsTheFunctionOfTheMovedPoles) {
  ExpectDragMovesTheDesign(w_, {false, false}, reruns_, original_);
}

TEST_F(PlaneEditing, DragWithProtoCheckedRebuildsThePrototype) {
  ExpectDragMovesTheDesign(w_, {true, false}, reruns_, original_);
}

// Checking "RTU" runs a design change, which must not leave the plot stale: the drag that
// follows still moves the design, on both roads.
TEST_F(PlaneEditing, DragWithRealTimeUpdatesMovesTheDesign) {
  ExpectDragMovesTheDesign(w_, {false, true}, reruns_, original_);
}

TEST_F(PlaneEditing, DragWithRealTimeUpdatesAndProtoMovesTheDesign) {
  ExpectDragMovesTheDesign(w_, {true, true}, reruns_, original_);
}

// "Rest." puts the base roots back and the design follows: the function rebuilt afterwards is
// the original, on both roads; with real-time updates the others are re-run once more.
TEST_F(PlaneEditing, RestGivesBackTheOriginalDesignOnBothRoads) {
  for (const Road road : {Road{false, false}, Road{true, false}, Road{false, true}}) {
    SCOPED_TRACE(std::string(road.proto ? "Proto" : "s-plane") + (road.realTime ? ", RTU" : ""));
    TearDown();
    SetUp();
    ExpectDragMovesTheDesign(w_, road, reruns_, original_);
    const data& base = w_->shownBase();
    ASSERT_NE(WorstCoefficient(workingFunction.denominator, original_.denominator), 0.0L);
    const int before = reruns_;
    w_->Restore->userClick();
    const data& R = w_->shownRecord();
    EXPECT_EQ(SetOf(R, 0, 1.0L), SetOf(base, 0, 1.0L));
    EXPECT_FALSE(R.polesEdited || R.zerosEdited || R.baseCaptured);
    EXPECT_FALSE(w_->Restore->Visible());
    EXPECT_FALSE(w_->Base->Visible());
    EXPECT_EQ(reruns_ - before, road.realTime ? 1 : 0);
    rebuild();
    ASSERT_TRUE(workingFunction.valid);
    EXPECT_LT(WorstCoefficient(workingFunction.denominator, original_.denominator), 1e-12L);
    EXPECT_LT(WorstCoefficient(workingFunction.numerator, original_.numerator), 1e-12L);
  }
}

// With square axes the correction passes shift the horizontal range until the clicked value
// is back under the pointer. Scaling alone between the passes gives the very ranges that
// painting every pass gives, and the window is painted once.
TEST_F(PlaneEditing, SquareZoomCorrectsWithOnePaintAndTheRangesOfPaintingEachPass) {
  w_->Square->setChecked(true);
  w_->Zoom->userClick();
  const data& R = sPlaneGraph;
  struct Click {
    TMouseButton button;
    int dx, dy;
  };
  for (const Click& k : {Click{mbLeft, 70, -40}, Click{mbRight, -120, 60}, Click{mbLeft, 200, 100},
                         Click{mbLeft, -150, 30}, Click{mbRight, 90, -80}}) {
    // The last two clicks on the polar grid.
    if (k.dx == -150) w_->Polar->setChecked(true);
    const int x = R.plotOrigin.x + R.plotSize.x / 2 + k.dx, y = R.plotOrigin.y + R.plotSize.y / 2 + k.dy;
    const data start = sPlaneGraph;
    const unsigned char firstPress = w_->firstSquarePress;

    // The reference: each pass repainted, as a zoom without the mend ran it.
    int passes = 0;
    {
      data& S = sPlaneGraph;
      double o = S.drawnMin[5];
      if (!firstPress) o = S.userMin[5];
      const double x0 = o + (x - S.plotOrigin.x) * (S.drawnMax[5] - S.drawnMin[5]) / S.plotSize.x;
      const double y0 = S.drawnMax[0] - (y - S.plotOrigin.y) * (S.drawnMax[0] - S.drawnMin[0]) / S.plotSize.y;
      const double f = k.button == mbRight ? 1.5 : 2.0 / 3.0;
      S.userMin[0] = S.userMin[1] = y0 + f * (S.drawnMin[0] - y0);
      S.userMax[0] = S.userMax[1] = y0 + f * (S.drawnMax[0] - y0);
      S.userMin[5] = x0 + f * (S.drawnMin[5] - x0);
      S.userMax[5] = x0 + f * (S.drawnMax[5] - x0);
      for (int a : {0, 1, 5}) S.minFixed[a] = S.maxFixed[a] = 1;
      w_->Repaint();
      auto under = [&] { return S.drawnMin[5] + (x - S.plotOrigin.x) * (S.drawnMax[5] - S.drawnMin[5]) / S.plotSize.x; };
      // The tolerance: 1e-4 of the pass-band frequency of the plotted design.
      const double t = 1e-4 * S.snapshot.referenceFrequency;
      double x1 = under();
      for (; passes < 29 && std::fabs(x1 - x0) > t; ++passes) {
        x1 = under();
        S.userMin[5] += (5.0 / 9.0) * (x0 - x1);
        S.userMax[5] += (5.0 / 9.0) * (x0 - x1);
        w_->Repaint();
      }
    }
    const data painted = sPlaneGraph;
    EXPECT_GE(passes, 2) << "the click needs correcting";

    sPlaneGraph = start;
    w_->firstSquarePress = firstPress;
    int paints = 0;
    const auto paint = w_->OnPaint;
    w_->OnPaint = [&](TObject* s) {
      ++paints;
      paint(s);
    };
    w_->userMouseDown(k.button, TShiftState(), x, y);
    w_->userMouseUp(k.button, TShiftState(), x, y);
    w_->OnPaint = paint;
    EXPECT_EQ(paints, 1);
    for (int a : {0, 5}) {
      EXPECT_EQ(R.drawnMin[a], painted.drawnMin[a]) << a;
      EXPECT_EQ(R.drawnMax[a], painted.drawnMax[a]) << a;
      EXPECT_EQ(R.userMin[a], painted.userMin[a]) << a;
      EXPECT_EQ(R.userMax[a], painted.userMax[a]) << a;
    }
    // Equal pixels per unit on both axes, and the clicked value back under the pointer.
    const double perUnitX = R.plotSize.x / (R.drawnMax[5] - R.drawnMin[5]);
    const double perUnitY = R.plotSize.y / (R.drawnMax[0] - R.drawnMin[0]);
    EXPECT_NEAR(perUnitX / perUnitY, 1.0, 0.01);
  }
}

// The limits dialog on a square plot offers the vertical group and one division count; the
// entered vertical range fixes the horizontal ends with it, and the plot stays square.
TEST_F(PlaneEditing, LimitsOnASquarePlotSetTheVerticalRangeAndKeepItSquare) {
  w_->Square->setChecked(true);
  w_->Zoom->userClick();
  Application->OnModalLoop = [](TForm* form) {
    auto* d = dynamic_cast<TLimits*>(form);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->graf2min->Visible());
    EXPECT_TRUE(d->graf2max->Visible());
    EXPECT_FALSE(d->graf1min->Visible());
    EXPECT_FALSE(d->graf1max->Visible());
    EXPECT_TRUE(d->divs->Visible());
    EXPECT_FALSE(d->divsx->Visible());
    d->graf2min->userTextEdited("-2000");
    d->graf2max->userTextEdited("2000");
    d->Regraf->userClick();
  };
  w_->limits->userClick();
  Application->OnModalLoop = nullptr;
  const data& R = sPlaneGraph;
  EXPECT_TRUE(R.minFixed[0] && R.maxFixed[0]);
  EXPECT_EQ(R.minFixed[5], R.minFixed[0]);
  EXPECT_EQ(R.maxFixed[5], R.maxFixed[0]);
  EXPECT_EQ(R.squareAxes, 1);
  EXPECT_EQ(w_->zoomArmed, 0);
  EXPECT_EQ(w_->firstSquarePress, 1);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(R.drawnMin[0], -2000);
  EXPECT_EQ(R.drawnMax[0], 2000);
  const double perUnitX = R.plotSize.x / (R.drawnMax[5] - R.drawnMin[5]);
  const double perUnitY = R.plotSize.y / (R.drawnMax[0] - R.drawnMin[0]);
  EXPECT_NEAR(perUnitX / perUnitY, 1.0, 0.01);
}

// The FIR factorings show the hourglass while they run and take it down once: the z-plane
// data of a 100-tap filter, and the first "Casc" of its transfer-function window (later ones
// reuse the factoring and show nothing).
TEST_F(PlaneEditing, FirFactoringShowsTheHourglassThenTheDefaultCursor) {
  const int taps = 100;
  const poly2l z = FirLowPass(taps);

  digitalMode = 1;
  firDesign = 1;
  firTaps.degree = taps - 1;
  for (int k = 0; k < taps; ++k) firTaps.c[k] = z.numerator.c[k];
  firTaps.flag = 1;
  discreteFunction = z;
  zfuncCascade2.clear();
  zPlaneGraph.valid = 0;
  Screen->clearCursorLog();
  ComputeDiscretePoleZero({}, controls);
  ASSERT_EQ(zPlaneGraph.valid, 1);
  ASSERT_EQ(zPlaneGraph.rootCount[1], taps - 1);
  EXPECT_EQ(std::vector<TCursor>(Screen->CursorLog().begin(), Screen->CursorLog().end()),
            (std::vector<TCursor>{crHourGlass, crDefault}));

  OpenDiscreteFunction(z, firTaps);
  Screen->clearCursorLog();
  GZfunc->Casc->userClick();
  ASSERT_TRUE(GZfunc->cascadeSet.valid);
  EXPECT_EQ(std::vector<TCursor>(Screen->CursorLog().begin(), Screen->CursorLog().end()),
            (std::vector<TCursor>{crHourGlass, crDefault}));
  Screen->clearCursorLog();
  GZfunc->Stan->userClick();
  GZfunc->Casc->userClick();
  EXPECT_TRUE(Screen->CursorLog().empty()) << "the factoring is kept";
}

// Freeze makes a read-only copy at the next cascade place with the records of that moment
// (the prototype's with "Proto" checked), its boxes as the source's and a square zoom kept.
TEST_F(PlaneEditing, FreezeCopiesTheShownRecordsAndKeepsASquareZoom) {
  w_->Proto->setChecked(true);
  w_->Square->setChecked(true);
  w_->Polar->setChecked(true);
  w_->Zeros->setChecked(false);
  w_->Zoom->userClick();
  const data& P = protoPlaneGraph;
  w_->userMouseDown(mbLeft, TShiftState(), P.plotOrigin.x + P.plotSize.x / 3, P.plotOrigin.y + P.plotSize.y / 3);
  ASSERT_TRUE(P.minFixed[5] && P.maxFixed[0]);
  const int forms = Screen->FormCount();
  w_->Save->userClick();
  ASSERT_EQ(Screen->FormCount(), forms + 1);
  auto* c = dynamic_cast<TGSplane*>(Screen->Forms(forms));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Caption(), "Continuous Complex Plane --FROZEN");
  EXPECT_TRUE(c->frozen && c->readOnlyView);
  EXPECT_FALSE(c->RTU->Visible());
  EXPECT_FALSE(c->Save->Visible());
  EXPECT_EQ(c->Left(), cascadeOriginX + cascadeStep);
  EXPECT_EQ(c->Top(), cascadeOriginY + cascadeStep);
  for (TCheckBox* b : {c->Proto, c->Square, c->Polar}) EXPECT_TRUE(b->Checked()) << b->Name();
  EXPECT_FALSE(c->Zeros->Checked());
  EXPECT_TRUE(c->Proto->Visible());
  const data& R = c->shownRecord();
  EXPECT_EQ(&R, &c->protoGraph);
  EXPECT_EQ(SetOf(R, 0, 1.0L), SetOf(P, 0, 1.0L));
  EXPECT_EQ(SetOf(c->graph, 0, 1.0L), SetOf(sPlaneGraph, 0, 1.0L));
  for (int a : {0, 5}) {
    EXPECT_TRUE(R.minFixed[a] && R.maxFixed[a]) << a;
    EXPECT_EQ(R.userMin[a], P.userMin[a]) << a;
    EXPECT_EQ(R.userMax[a], P.userMax[a]) << a;
  }
  EXPECT_TRUE(R.polarGrid && R.squareAxes);
  EXPECT_EQ(R.showZeros, 0);
  // The copy draws its own records, which a design change or a later edit of the live
  // records leaves alone.
  DesignChanged();
  EXPECT_EQ(c->protoGraph.valid, 1);
  const double kept = c->protoGraph.rootReal[0][1];
  protoPlaneGraph.rootReal[0][1] = kept - 7.0;
  EXPECT_EQ(c->protoGraph.rootReal[0][1], kept);
  // A copy of the copy takes the copy's own records.
  c->protoGraph.rootReal[0][1] += 1.0;
  c->Save->userClick();
  auto* cc = dynamic_cast<TGSplane*>(Screen->Forms(forms + 1));
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->protoGraph.rootReal[0][1], c->protoGraph.rootReal[0][1]);
}

TEST_F(PlaneEditing, ZPlaneFreezeCopiesItsRecordAndBoxes) {
  TGZplane* z = OpenPlane<TGZplane>([] {
    FillPlane(zPlaneGraph, RefRoots("butter4z_poles"), RefRoots("butter4z_zeros"), true);
    zPlaneBaseGraph = zPlaneGraph;
  });
  z->Square->setChecked(true);
  z->Poles->setChecked(false);
  z->Zoom->userClick();
  const data& Z = zPlaneGraph;
  z->userMouseDown(mbLeft, TShiftState(), Z.plotOrigin.x + Z.plotSize.x / 2, Z.plotOrigin.y + Z.plotSize.y / 2);
  const int forms = Screen->FormCount();
  z->Save->userClick();
  auto* c = dynamic_cast<TGZplane*>(Screen->Forms(forms));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Caption(), "Discrete Complex Plane --FROZEN");
  EXPECT_TRUE(c->frozen && c->readOnlyView);
  EXPECT_FALSE(c->RTU->Visible());
  EXPECT_FALSE(c->Save->Visible());
  EXPECT_TRUE(c->Square->Checked());
  EXPECT_FALSE(c->Poles->Checked());
  EXPECT_EQ(&c->shownRecord(), &c->graph);
  EXPECT_EQ(SetOf(c->graph, 1, 1.0L), SetOf(Z, 1, 1.0L));
  EXPECT_TRUE(c->graph.minFixed[5] && c->graph.maxFixed[0]);
  EXPECT_EQ(c->graph.userMin[5], Z.userMin[5]);
  EXPECT_EQ(c->graph.showPoles, 0);
}

}  // namespace
