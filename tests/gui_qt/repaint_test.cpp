// A repaint draws and shows again only what its drawing changed: the window must then show
// exactly what drawing the same picture from scratch shows.
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "gui/qt/device.h"
#include "qt_fixture.h"

namespace {

using morvane::qt::QImageDevice;

// A graph-like picture: a frame, grid, curves of every pen the windows use, marks and
// labels. `step` moves part of the curves, one mark and one label; the rest stays.
void drawPicture(TCanvas* c, int w, int h, int step) {
  c->Brush()->setColor(clWhite);
  c->Brush()->setStyle(bsSolid);
  c->FillRect(TRect(0, 0, w, h));
  c->Pen()->setColor(clBlack);
  c->Pen()->setWidth(1);
  c->Pen()->setStyle(psSolid);
  c->Rectangle(20, 20, w - 20, h - 40);
  c->Pen()->setStyle(psDot);
  for (int x = 40; x < w - 20; x += 40) {
    c->MoveTo(x, 21);
    c->LineTo(x, h - 41);
  }
  const std::vector<std::pair<int, TPenStyle>> pens = {{1, psSolid}, {3, psSolid}, {1, psDash}};
  for (std::size_t k = 0; k < pens.size(); ++k) {
    c->Pen()->setWidth(pens[k].first);
    c->Pen()->setStyle(pens[k].second);
    c->Pen()->setColor(k == 1 ? clRed : clBlue);
    std::vector<TPoint> curve;
    for (int x = 22; x < w - 22; x += 3) {
      // Past the middle the curve bends with the step, before it does not.
      const double bend = x > w / 2 ? 0.02 * step * (x - w / 2) : 0.0;
      curve.emplace_back(x, int(std::lround(h / 2 + 30 * std::sin(x / 25.0 + k) + bend)) + int(k) * 10);
    }
    c->Polyline(curve);
  }
  c->Pen()->setWidth(1);
  c->Pen()->setStyle(psSolid);
  c->Brush()->setColor(clYellow);
  c->Ellipse(60 + 10 * step, 40, 80 + 10 * step, 60);
  c->Pie(30, h - 36, 60, h - 6, 60, h - 20, 30, h - 20);
  c->Font()->setName("Arial");
  c->Font()->setStyle(0);
  c->Font()->setHeight(13);
  c->Font()->setColor(clBlack);
  c->Brush()->setStyle(bsClear);
  c->TextOut(70, h - 30, "Frequency [Hz]");
  c->TextOut(w - 120, h - 30, "Order " + std::to_string(19 + step));
}

// The picture drawn once on a surface of its own.
QImage fromScratch(int w, int h, int step) {
  QImageDevice surface(w, h);
  TCanvas canvas(&surface);
  drawPicture(&canvas, w, h, step);
  return surface.image().copy();
}

// The box of the pixels where two pictures differ (null when they are the same, a size
// apart when their sizes differ).
QRect differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return QRect(QPoint(0, 0), a.size() - b.size());
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!sameRgb(a.pixel(x, y), b.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

class PaintRegions : public QObject {
 public:
  void watch(QWidget* w) {
    painted_[w] = QRegion();
    w->installEventFilter(this);
  }
  QRegion operator[](QWidget* w) const { return painted_.at(w); }
  void clear() {
    for (auto& [w, r] : painted_) r = QRegion();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      if (auto it = painted_.find(o); it != painted_.end()) it->second += static_cast<QPaintEvent*>(e)->region();
    return false;
  }

 private:
  std::map<QObject*, QRegion> painted_;
};

class RepaintTest : public QtTest {
 protected:
  // The form's client area as the window shows it.
  QImage shown(TForm* f) {
    QWidget* w = backend->widgetOf(f);
    const QImage window = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return window.copy(0, 0, f->ClientWidth(), f->ClientHeight());
  }
};

TEST_F(RepaintTest, AWindowShowsWhatAPaintFromScratchShowsWhetherItsDrawingChangedOrNot) {
  int step = 0;
  auto* changing = new TForm(Application);
  changing->setBounds(20, 20, 400, 260);
  changing->OnPaint = [&](TObject*) {
    drawPicture(changing->Canvas(), changing->ClientWidth(), changing->ClientHeight(), step);
  };
  auto* still = new TForm(Application);
  still->setBounds(440, 20, 400, 260);
  still->OnPaint = [&](TObject*) { drawPicture(still->Canvas(), still->ClientWidth(), still->ClientHeight(), 0); };
  changing->Show();
  still->Show();
  for (int k = 0; k < 3; ++k) pumpQt();
  const int w = changing->ClientWidth(), h = changing->ClientHeight();
  ASSERT_EQ(QSize(still->ClientWidth(), still->ClientHeight()), QSize(w, h));
  ASSERT_EQ(differences(shown(changing), fromScratch(w, h, 0)), QRect());
  PaintRegions paints;
  paints.watch(backend->widgetOf(changing));
  paints.watch(backend->widgetOf(still));
  // A repaint now and one from the loop; a second of the same drawing; a change after a
  // drawing outside any paint.
  enum class How { Repaint, Invalidate };
  const struct {
    int step;
    How how;
    bool drawnBetween;
  } cases[] = {{1, How::Repaint, false}, {2, How::Invalidate, false}, {2, How::Repaint, false},
               {3, How::Repaint, true}, {0, How::Invalidate, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << (c.how == How::Repaint ? " Repaint" : " Invalidate"));
    if (c.drawnBetween) {
      changing->Canvas()->Brush()->setColor(clGreen);
      changing->Canvas()->FillRect(TRect(300, 30, 340, 60));
      for (int k = 0; k < 3; ++k) pumpQt();
      EXPECT_TRUE(sameRgb(shown(changing).pixel(320, 40), qRgb(0, 128, 0)));
    }
    const bool changes = c.step != step || c.drawnBetween;
    ASSERT_EQ(changes, !differences(fromScratch(w, h, c.step), shown(changing)).isNull());
    step = c.step;
    paints.clear();
    for (TForm* f : {changing, still}) {
      if (c.how == How::Repaint)
        f->Repaint();
      else
        f->Invalidate();
    }
    for (int k = 0; k < 3; ++k) pumpQt();
    EXPECT_EQ(differences(shown(changing), fromScratch(w, h, step)), QRect());
    EXPECT_EQ(differences(shown(still), fromScratch(w, h, 0)), QRect());
    // The window that did not change is neither painted nor copied again; the one that did
    // is painted, and from the loop not where its picture stayed (the frame's left edge and
    // the label that does not move), unless it was drawn on outside a paint since.
    EXPECT_TRUE(paints[backend->widgetOf(still)].isEmpty());
    const QRegion painted = paints[backend->widgetOf(changing)];
    EXPECT_EQ(painted.isEmpty(), !changes);
    if (!c.drawnBetween && c.how == How::Invalidate) {
      EXPECT_FALSE(painted.intersects(QRect(70, h - 30, 60, 12)));
      EXPECT_FALSE(painted.intersects(QRect(0, 0, 10, h)));
    }
  }
}

}  // namespace
