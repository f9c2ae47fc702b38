// The s- and z-plane windows: selection and the gesture's states, the hover hint, the
// comparison with the base, the root moves, zoom and drag of the view, the boxes and their
// records, the layout, closing and Copy. Drags on a real design, a zoom on square axes and
// Freeze are in planewindows_test.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/configfile.h"
#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/mainlinks.h"
#include "graphs/polezeroedit.h"
#include "tests/graphs/polezero_fixture.h"

namespace {

using namespace pztest;

class PlaneWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    SetUpPlaneState();
    hintsEnabled = 1;
    suppressControlEvents = 0;
    skipFrequencyReapply = 0;
    designChanges = 0;
    SetDesignChangedObserver([this] { ++designChanges; });
    MainWindowLinks links;
    links.refreshOpenWindowsFromSPlane = [this] { ++reruns; };
    links.refreshMainForm = [this] { ++mainRefreshes; };
    SetMainWindowLinks(links);
  }
  void TearDown() override {
    SetDesignChangedObserver(nullptr);
    ResetMainWindowLinks();
    graphics = nullptr;
    Application->Reset();
  }
  // Butterworth 4 in the s-plane and in the prototype record (the prototype with an extra
  // real pole, so that the two records can be told apart).
  TGSplane* openS() {
    return OpenPlane<TGSplane>([] {
      FillPlane(sPlaneGraph, RefRoots("buttap4_poles"), {}, false);
      sPlaneBaseGraph = sPlaneGraph;
      std::vector<Root> p = RefRoots("buttap4_poles");
      p.push_back(-1.0);
      FillPlane(protoPlaneGraph, p, {}, false);
      protoPlaneBaseGraph = protoPlaneGraph;
    });
  }
  TGZplane* openZ() {
    return OpenPlane<TGZplane>([] {
      FillPlane(zPlaneGraph, RefRoots("butter4z_poles"), RefRoots("butter4z_zeros"), true);
      zPlaneBaseGraph = zPlaneGraph;
    });
  }
  static TPoint pixel(const data& R, int set, int i) { return TPoint(R.rootPixel[set][i].x, R.rootPixel[set][i].y); }
  int noteTexts(TPlaneWindow* w) const {
    int n = 0;
    if (const TBitmap* b = w->Note->Picture()->Bitmap())
      for (const auto& r : b->recording()->records()) n += r.op == Op::Text;
    return n;
  }
  int designChanges = 0;
  int reruns = 0;
  int mainRefreshes = 0;
};

TEST_F(PlaneWindows, PressSelectsWithinSixPixelsAndTheHighestIndex) {
  TGSplane* w = openS();
  const TPoint p = pixel(sPlaneGraph, 0, 4);
  struct Case {
    int dx, dy;
    int selected;
  };
  for (const Case& c : {Case{6, 0, 4}, Case{-6, 0, 4}, Case{0, 6, 4}, Case{6, -6, 4}, Case{7, 0, 0},
                        Case{0, -7, 0}, Case{-7, 7, 0}}) {
    w->userMouseDown(mbLeft, {}, p.x + c.dx, p.y + c.dy);
    EXPECT_EQ(sPlaneGraph.selectedRoot[0], c.selected) << c.dx << "," << c.dy;
    EXPECT_EQ(sPlaneGraph.rootGrabbed, c.selected != 0);
    if (c.selected) {
      EXPECT_EQ(sPlaneGraph.selectedPartner[0], sPlaneGraph.rootPartner[0][4]);
    }
    w->userMouseUp(mbLeft, {}, p.x + c.dx, p.y + c.dy);
    EXPECT_EQ(sPlaneGraph.selectedRoot[0], 0) << "the release of the last button clears it";
    sPlaneGraph.rootGrabbed = 0;
  }

  // A conjugate pair close to the real axis: both in reach, the higher index wins.
  FillPlane(sPlaneGraph, {Root(-0.5, 0.002), Root(-0.5, -0.002), Root(-0.9, 1.0), Root(-0.9, -1.0)},
            {Root(-0.5, 0.0)}, false);
  w->Repaint();
  const TPoint q = pixel(sPlaneGraph, 0, 1);
  ASSERT_LE(std::abs(q.y - pixel(sPlaneGraph, 0, 2).y), 6);
  w->userMouseDown(mbLeft, {}, q.x, q.y);
  EXPECT_EQ(sPlaneGraph.selectedRoot[0], 2);
  EXPECT_EQ(sPlaneGraph.selectedRoot[1], 1) << "a pole and a zero in reach are both selected";
  w->userMouseUp(mbLeft, {}, q.x, q.y);

  // The right button while the left is held: no read-out, no selection.
  w->userMouseDown(mbLeft, {}, q.x + 100, q.y - 100);
  const int before = noteTexts(w);
  w->userMouseDown(mbRight, {}, q.x, q.y);
  EXPECT_EQ(sPlaneGraph.selectedRoot[0], 0);
  EXPECT_EQ(sPlaneGraph.selectedRoot[1], 0);
  EXPECT_EQ(noteTexts(w), before);
}

TEST_F(PlaneWindows, GesturePassesThroughGrabbedAndPendingBeforeItEdits) {
  TGZplane* w = openZ();
  const TPoint p = pixel(zPlaneGraph, 0, 3);
  w->userMouseDown(mbLeft, {}, p.x, p.y);
  EXPECT_TRUE(zPlaneGraph.rootGrabbed);
  const int shown = noteTexts(w);
  w->userMouseMove({ssLeft}, p.x + 2, p.y);
  EXPECT_TRUE(zPlaneGraph.editPending);
  EXPECT_EQ(noteTexts(w), shown) << "the first move shows no read-out";
  EXPECT_EQ(designChanges, 0);
  w->userMouseMove({ssLeft}, p.x + 4, p.y);
  EXPECT_EQ(designChanges, 2) << "the edit step runs the design change twice";
  EXPECT_FALSE(zPlaneGraph.editPending);
  EXPECT_TRUE(zPlaneGraph.valid);
  EXPECT_TRUE(zPlaneGraph.baseCaptured);
  EXPECT_FALSE(zPlaneGraph.polesEdited) << "the z-plane step sets no mark of its own";
  EXPECT_TRUE(w->Restore->Visible());
  EXPECT_TRUE(w->Base->Visible());
  w->userMouseMove({ssLeft}, p.x + 6, p.y);
  EXPECT_EQ(designChanges, 2) << "later moves only move the read-out";
  EXPECT_DOUBLE_EQ(zPlaneGraph.rootReal[0][3], RefRoots("butter4z_poles")[2].real()) << "z-plane roots stay";
  w->userMouseUp(mbLeft, {}, p.x + 6, p.y);
}

// With "Proto" checked a held move that grabbed nothing is a look, not an edit.
TEST_F(PlaneWindows, HeldMoveWithoutAGrabMarksNothingWithProtoChecked) {
  TGSplane* w = openS();
  w->Proto->setChecked(true);
  w->Repaint();
  const TPoint far(protoPlaneGraph.plotOrigin.x + 5, protoPlaneGraph.plotOrigin.y + 5);
  w->userMouseDown(mbLeft, {}, far.x, far.y);
  for (int k = 1; k <= 3; ++k) w->userMouseMove({ssLeft}, far.x + 3 * k, far.y);
  EXPECT_EQ(designChanges, 0);
  EXPECT_FALSE(protoPlaneGraph.polesEdited);
  EXPECT_FALSE(protoPlaneGraph.zerosEdited);
  EXPECT_FALSE(w->Restore->Visible());
  w->userMouseUp(mbLeft, {}, far.x, far.y);
}

TEST_F(PlaneWindows, SetsDifferOnlyForUntaggedMovesAndMissingRoots) {
  data L, B;
  FillPlane(L, {Root(-1, 1), Root(-1, -1), Root(-2, 0)}, {Root(1, 1), Root(1, -1)}, false);
  ASSERT_EQ(L.rootTag[1][1], 1) << "the zero mirrors pole 1";
  B = L;
  PoleZeroSetsDiffer(L, B);
  EXPECT_FALSE(L.setsChanged);
  EXPECT_FALSE(L.rootsMoved);
  B.rootCount[1] = 3;
  PoleZeroSetsDiffer(L, B);
  EXPECT_TRUE(L.setsChanged);
  EXPECT_FALSE(L.rootsMoved);
  B = L;
  L.rootReal[0][1] = -1.5;  // a pole of an all-pass pair
  PoleZeroSetsDiffer(L, B);
  EXPECT_FALSE(L.setsChanged);
  EXPECT_FALSE(L.rootsMoved);
  L.rootReal[0][3] = -2.5;  // an untagged pole
  PoleZeroSetsDiffer(L, B);
  EXPECT_TRUE(L.setsChanged);
  EXPECT_TRUE(L.rootsMoved);
}

TEST_F(PlaneWindows, MovedRootsKeepTheirAxisPairsAndMirrors) {
  data R;
  FillPlane(R, {Root(-1, 1), Root(-1, -1), Root(-2, 0)}, {Root(1, 1), Root(1, -1), Root(2, 0)}, false);
  // A real root dragged upward stays on the real axis, and its mirror zero follows.
  ASSERT_TRUE(MovePoleZeroRoot(R, 0, 3, -2.5, 0.7, 0.01));
  EXPECT_EQ(R.rootReal[0][3], -2.5);
  EXPECT_EQ(R.curve[0][3], 0.0);
  EXPECT_TRUE(R.onRealAxis[0][3]);
  EXPECT_EQ(R.rootReal[1][3], 2.5);
  EXPECT_EQ(R.curve[1][3], 0.0);
  // A complex root takes the pointer, its partner the mirror value, both zeros the mirror
  // images across the imaginary axis.
  ASSERT_TRUE(MovePoleZeroRoot(R, 0, 1, -0.25, 0.95, 0.01));
  EXPECT_EQ(R.rootReal[0][2], -0.25);
  EXPECT_EQ(R.curve[0][2], -0.95);
  EXPECT_EQ(R.rootReal[1][1], 0.25);
  EXPECT_EQ(R.curve[1][1], 0.95);
  EXPECT_EQ(R.rootReal[1][2], 0.25);
  EXPECT_EQ(R.curve[1][2], -0.95);
  // Pulled across the real axis it stops a pixel's worth short; it never becomes real.
  ASSERT_TRUE(MovePoleZeroRoot(R, 0, 1, -0.3, -0.4, 0.01));
  EXPECT_EQ(R.curve[0][1], 0.01);
  EXPECT_EQ(R.curve[0][2], -0.01);
  EXPECT_FALSE(R.onRealAxis[0][1]);
  // Onto the imaginary axis: the boundary marks; onto another pole: coincident poles.
  ASSERT_TRUE(MovePoleZeroRoot(R, 0, 1, 0.0, 0.5, 0.01));
  EXPECT_TRUE(R.onStabilityBoundary[0][1]);
  EXPECT_FALSE(R.repeatedPoles);
  FillPlane(R, {Root(-1, 0), Root(-2, 0)}, {}, false);
  ASSERT_TRUE(MovePoleZeroRoot(R, 0, 2, -1.000001, 0.0, 0.01));
  EXPECT_TRUE(R.repeatedPoles);
  EXPECT_FALSE(MovePoleZeroRoot(R, 0, 3, 0.0, 0.0, 0.01)) << "no root 3";
}

TEST_F(PlaneWindows, HoverHintAppearsNearARootAndIsErased) {
  TGSplane* w = OpenPlane<TGSplane>([] {
    FillPlane(sPlaneGraph, {Root(-1, 1), Root(-1, -1), Root(-0.5, 0)}, {Root(0, 2), Root(0, -2)}, false);
    sPlaneBaseGraph = sPlaneGraph;
  });
  const TPoint z = pixel(sPlaneGraph, 1, 1);
  auto hints = [&](const std::string& text) {
    std::vector<const Record*> out;
    for (const Record* r : Texts(*w->recording(), text))
      if (r->rect.Left == 10 && r->rect.Top == w->ClientHeight() - 35) out.push_back(r);
    return out;
  };
  w->recording()->clearRecords();
  w->userMouseMove({}, z.x + 5, z.y - 5);
  const std::vector<const Record*> shown = hints(kPoleZeroHint);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->font.color, TColor(colourScheme.cur2grcolor));
  w->userMouseMove({}, z.x + 40, z.y - 40);
  EXPECT_EQ(hints(std::string(132, ' ')).size(), 1u);
  w->recording()->clearRecords();
  w->userMouseMove({}, z.x + 41, z.y - 41);
  EXPECT_TRUE(hints(std::string(132, ' ')).empty()) << "erased once";

  // A frozen copy: no hint and no selection, while the read-out follows a held left button.
  w->Save->userClick();
  TGSplane* copyWindow = dynamic_cast<TGSplane*>(Screen->ActiveForm());
  ASSERT_NE(copyWindow, nullptr);
  ASSERT_NE(copyWindow, w);
  copyWindow->Repaint();
  const TPoint cz = pixel(copyWindow->graph, 1, 1);
  copyWindow->recording()->clearRecords();
  copyWindow->userMouseMove({}, cz.x, cz.y);
  EXPECT_TRUE(Texts(*copyWindow->recording(), kPoleZeroHint).empty());
  copyWindow->userMouseDown(mbLeft, {}, cz.x, cz.y);
  EXPECT_EQ(copyWindow->graph.selectedRoot[1], 0);
  EXPECT_FALSE(copyWindow->graph.rootGrabbed);
  EXPECT_TRUE(copyWindow->Note->Visible());
  copyWindow->userMouseMove({ssLeft}, cz.x + 30, cz.y);
  const Root v = ValueAt(copyWindow->graph, cz.x + 30, cz.y);
  EXPECT_DOUBLE_EQ(copyWindow->graph.mousePoint.xValue, v.real());
  EXPECT_EQ(designChanges, 0);
}

TEST_F(PlaneWindows, ZoomKeepsTheClickedValueUnderThePointer) {
  TGSplane* w = openS();
  data& R = sPlaneGraph;
  w->Zoom->userClick();
  EXPECT_TRUE(w->zoomArmed);
  EXPECT_EQ(w->Cursor(), -24);
  const int x = R.plotOrigin.x + R.plotSize.x / 3, y = R.plotOrigin.y + R.plotSize.y / 4;
  for (TMouseButton b : {mbLeft, mbRight}) {
    const Root before = ValueAt(R, x, y);
    const double span0 = R.drawnMax[0] - R.drawnMin[0], span5 = R.drawnMax[5] - R.drawnMin[5];
    w->userMouseDown(b, {}, x, y);
    w->userMouseUp(b, {}, x, y);
    const double f = b == mbLeft ? 2.0 / 3.0 : 1.5;
    EXPECT_NEAR(R.drawnMax[0] - R.drawnMin[0], f * span0, 1e-9 * span0);
    EXPECT_NEAR(R.drawnMax[5] - R.drawnMin[5], f * span5, 1e-9 * span5);
    const TPoint p = PixelOf(R, before.real(), before.imag());
    EXPECT_LE(std::abs(p.x - x), 1);
    EXPECT_LE(std::abs(p.y - y), 1);
    EXPECT_TRUE(R.minFixed[5] && R.maxFixed[0] && R.minFixed[1]);
  }
  EXPECT_EQ(noteTexts(w), 0) << "a zoom press shows no read-out";

  // Drag of the view: the value under the pointer at the press stays under it.
  w->Drag->userClick();
  EXPECT_FALSE(w->zoomArmed);
  EXPECT_EQ(w->Cursor(), -23);
  const Root grabbed = ValueAt(R, x, y);
  w->userMouseDown(mbLeft, {}, x, y);
  w->userMouseMove({ssLeft}, x + 60, y - 35);
  w->userMouseUp(mbLeft, {}, x + 60, y - 35);
  const TPoint moved = PixelOf(R, grabbed.real(), grabbed.imag());
  EXPECT_LE(std::abs(moved.x - (x + 60)), 1);
  EXPECT_LE(std::abs(moved.y - (y - 35)), 1);

  // With the s-plane limits held the zoom goes into the held block.
  holdLimits[graphSPlane] = 1;
  w->Zoom->userClick();
  w->userMouseDown(mbLeft, {}, x, y);
  EXPECT_EQ(heldGraphLimits[graphSPlane].minimum[5], R.userMin[5]);
  EXPECT_EQ(heldGraphLimits[graphSPlane].maximum[0], R.userMax[0]);

  // "Square": equal pixels per unit, the zoom limits given up.
  holdLimits[graphSPlane] = 0;
  w->Square->setChecked(true);
  EXPECT_FALSE(R.minFixed[0] || R.maxFixed[5]);
  auto ppuRatio = [&] {
    return (R.plotSize.x / (R.drawnMax[5] - R.drawnMin[5])) / (R.plotSize.y / (R.drawnMax[0] - R.drawnMin[0]));
  };
  EXPECT_NEAR(ppuRatio(), 1.0, 0.01);
}

TEST_F(PlaneWindows, BoxesWriteTheRecordsTheyShouldAndLayOutOnTheRight) {
  TGSplane* w = openS();
  w->Proto->setChecked(true);
  w->Zeros->setChecked(false);
  EXPECT_FALSE(protoPlaneGraph.showZeros);
  EXPECT_TRUE(sPlaneGraph.showZeros) << "only the shown record";
  w->Proto->setChecked(false);
  w->Poles->setChecked(false);
  EXPECT_FALSE(sPlaneGraph.showPoles);
  EXPECT_TRUE(protoPlaneGraph.showPoles);
  w->Base->setChecked(false);
  w->Polar->setChecked(true);
  for (const data* r : {&sPlaneGraph, &protoPlaneGraph}) {
    EXPECT_FALSE(r->showBase);
    EXPECT_TRUE(r->polarGrid);
  }
  EXPECT_EQ(mainRefreshes, 3) << "showing and each Proto change refresh the main window";

  // Right-hand boxes: in order, 2 pixels apart, starting 14 pixels (less the gaps) short of
  // the right edge.
  w->FormResize(w);
  const std::vector<TControl*> sBoxes = {w->Square, w->Polar, w->RTU, w->Proto, w->Zeros, w->Poles};
  for (std::size_t i = 1; i < sBoxes.size(); ++i)
    EXPECT_EQ(sBoxes[i]->Left(), sBoxes[i - 1]->Left() + sBoxes[i - 1]->Width() + 2) << i;
  EXPECT_EQ(w->Poles->Left() + w->Poles->Width(), w->ClientWidth() - 14 + 5 * 2);
  EXPECT_EQ(w->print->Width(), 36);
  // Freeze as high as the band and as wide as its caption needs; Exit and "Rest." after it.
  EXPECT_EQ(w->Save->Left(), 5 * 36 + 6 * 2);
  EXPECT_EQ(w->Save->Height(), w->print->Height());
  EXPECT_EQ(w->Save->Width(), std::max(36, morvane::TextWidth(w->Save->Font()->state(), "Freeze") + 8));
  EXPECT_EQ(w->Exit->Left(), w->Save->Left() + w->Save->Width() + 2);
  EXPECT_EQ(w->Restore->Left(), w->Exit->Left() + 36 + 2);
  TGZplane* z = openZ();
  z->FormResize(z);
  const std::vector<TControl*> zBoxes = {z->Square, z->RTU, z->Zeros, z->Poles};
  for (std::size_t i = 1; i < zBoxes.size(); ++i)
    EXPECT_EQ(zBoxes[i]->Left(), zBoxes[i - 1]->Left() + zBoxes[i - 1]->Width() + 3) << i;
  EXPECT_EQ(z->Poles->Left() + z->Poles->Width(), z->ClientWidth() - 9 + 3 * 3);
}

TEST_F(PlaneWindows, ClosingTheLiveWindowHidesItAndClearsRealTimeUpdates) {
  TGSplane* w = openS();
  w->RTU->setChecked(true);
  EXPECT_EQ(designChanges, 2) << "RTU runs the design change twice";
  const int refreshes = mainRefreshes;
  w->Exit->userClick();
  EXPECT_FALSE(w->Visible());
  EXPECT_FALSE(w->RTU->Checked());
  EXPECT_EQ(designChanges, 4);
  EXPECT_EQ(mainRefreshes, refreshes + 1);
}

TEST_F(PlaneWindows, CopyPutsThePlotWithoutTheButtonBandOnTheClipboard) {
  TGSplane* w = openS();
  Clipboard()->Clear();
  w->copy->userClick();
  TBitmap picture;
  ASSERT_TRUE(Clipboard()->GetPicture(picture));
  EXPECT_EQ(picture.Width(), w->ClientWidth());
  EXPECT_EQ(picture.Height(), w->ClientHeight() - toolbarHeight);
}

}  // namespace
