// A window redrawn copies into its backing store only the tiles of its drawing that may have
// changed: what it then shows is what painting it afresh draws, pixel for pixel, and an
// unchanged part of the drawing is not painted again.
#include <QEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "gui/buttons.h"
#include "gui/forms.h"
#include "gui/lists.h"
#include "tests/gui_qt/qt_fixture.h"

namespace {

// The region of each paint event the watched window receives.
class PaintRegions : public QObject {
 public:
  explicit PaintRegions(QWidget* w) : watched_(w) { w->installEventFilter(this); }
  ~PaintRegions() override { watched_->removeEventFilter(this); }
  QRegion all;  // every region painted while watched

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      all += static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }

 private:
  QWidget* watched_;
};

// What the graph-like drawing depends on: each case of the table changes one of them.
struct Drawing {
  int curveShift = 0;
  std::string label = "1.000 kHz";
  TColor plotColour = clWhite;
  TColor blockColour = clRed;  // a block of whole tiles, bottom right
  int traceDip = 0;            // how far the last point of a two-segment trace rises
};

class RepaintTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    form = new TForm(Application);
    form->setColor(RGB(240, 240, 240));
    form->setBounds(40, 30, 300, 200);
    form->OnPaint = [this](TObject*) { draw(*form->Canvas()); };
    auto* label = new TLabel(form);
    label->setParent(form);
    label->setBounds(200, 10, 60, 16);
    label->setTransparent(true);
    label->setCaption("label");
    auto* bar = new TScrollBar(form);
    bar->setParent(form);
    bar->setBounds(0, 183, 300, 17);
    form->Show();
    for (int k = 0; k < 3; ++k) pumpQt();
    window = backend->widgetOf(form);
  }

  // A plot area with a dotted grid, a wide curve, a label, an ellipse, a thin trace and a
  // block.
  void draw(TCanvas& c) const {
    c.Brush()->setColor(now.plotColour);
    c.FillRect(TRect(20, 20, 180, 160));
    c.Pen()->setWidth(1);
    c.Pen()->setColor(clGray);
    c.Pen()->setStyle(psDot);
    for (int x = 40; x < 180; x += 40) {
      c.MoveTo(x, 20);
      c.LineTo(x, 160);
    }
    for (int y = 40; y < 160; y += 40) {
      c.MoveTo(20, y);
      c.LineTo(180, y);
    }
    c.Pen()->setStyle(psSolid);
    c.Pen()->setColor(clBlue);
    c.Pen()->setWidth(2);
    std::vector<TPoint> curve;
    for (int x = 20; x < 180; x += 8) curve.push_back(TPoint(x, 40 + now.curveShift + (x * x) % 97));
    c.Polyline(curve);
    c.Pen()->setWidth(1);
    c.Pen()->setColor(clBlack);
    c.Brush()->setColor(clYellow);
    c.Ellipse(200, 40, 240, 70);
    c.Brush()->setStyle(bsClear);
    c.TextOut(200, 90, now.label);
    c.Brush()->setStyle(bsSolid);
    const std::vector<TPoint> trace = {TPoint(10, 180), TPoint(90, 180), TPoint(170, 180 - now.traceDip)};
    c.Polyline(trace);  // each segment reaches tiles the other does not
    c.Brush()->setColor(now.blockColour);
    c.FillRect(TRect(224, 128, 288, 160));
  }

  QImage shown() const {
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage afresh() const { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  TForm* form = nullptr;
  QWidget* window = nullptr;
  Drawing now;
};

TEST_F(RepaintTest, ARedrawnWindowShowsWhatAFreshPaintDrawsAndPaintsOnlyWhatChanged) {
  struct Case {
    const char* change;
    std::function<void(Drawing&)> apply;
    std::vector<QPoint> repainted;  // inside what the window paints again
    std::vector<QPoint> left;       // outside it: the drawing there did not change
  };
  // Far from any drawing, in the form's colour: never painted again.
  const std::vector<QPoint> blank = {{100, 8}, {292, 100}};
  const auto with = [](std::vector<QPoint> a, const std::vector<QPoint>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Case> cases = {
      {"the curve moves", [](Drawing& d) { d.curveShift += 9; }, {{60, 60}}, with(blank, {{240, 140}})},
      {"the label's text changes", [](Drawing& d) { d.label = "2.500 kHz"; }, {{205, 95}}, with(blank, {{240, 140}})},
      {"the plot's colour changes", [](Drawing& d) { d.plotColour = clAqua; }, {{30, 150}, {170, 30}},
       with(blank, {{240, 140}})},
      {"the trace's last segment moves", [](Drawing& d) { d.traceDip = 3; }, {{150, 179}}, with(blank, {{240, 140}})},
      {"the block's colour changes", [](Drawing& d) { d.blockColour = clGreen; }, {{240, 140}, {280, 150}}, blank},
      // what may have changed is only where something other than a solid fill was drawn
      {"nothing changes", [](Drawing&) {}, {{60, 60}}, with(blank, {{240, 140}})},
  };
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(shown() == afresh());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply(now);
    QRegion painted;
    {
      PaintRegions paints(window);  // not the grab's paint below
      form->Repaint();
      pumpQt();
      painted = paints.all;
    }
    EXPECT_TRUE(shown() == afresh());
    for (QPoint p : c.repainted) EXPECT_TRUE(painted.contains(p)) << p.x() << "," << p.y();
    for (QPoint p : c.left) EXPECT_FALSE(painted.contains(p)) << p.x() << "," << p.y();
  }
}

// The other ways a drawing reaches the window: a deferred paint (Invalidate), drawing
// outside a paint, under the transparent label, and a resize, after which the whole new
// area shows.
TEST_F(RepaintTest, DeferredPaintsDrawingOutsideAPaintAndResizesShowWhatAFreshPaintDraws) {
  ASSERT_NE(window, nullptr);
  now.curveShift = 20;
  form->Invalidate();
  for (int k = 0; k < 3; ++k) pumpQt();
  EXPECT_TRUE(shown() == afresh());
  form->Canvas()->Brush()->setColor(clGreen);
  form->Canvas()->FillRect(TRect(205, 12, 215, 20));  // under the label
  form->Canvas()->FillRect(TRect(100, 100, 104, 104));
  for (int k = 0; k < 3; ++k) pumpQt();
  const QImage out = shown();
  EXPECT_TRUE(sameRgb(out.pixel(101, 101), qRgb(0, 128, 0)));
  EXPECT_TRUE(out == afresh());
  form->setBounds(40, 30, 340, 230);
  for (int k = 0; k < 3; ++k) pumpQt();
  form->Repaint();
  pumpQt();
  EXPECT_TRUE(shown() == afresh());
}

}  // namespace
