// The canvas on a QImage: the Windows pixel rules of lines, arcs, pies, polygons, text and
// copies, checked on the pixels.
#include <QFontInfo>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/qt/device.h"
#include "qt_fixture.h"

using morvane::qt::QImageDevice;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kYellow = qRgb(255, 255, 0);

class CanvasTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    device = std::make_unique<QImageDevice>(200, 120);
    canvas = std::make_unique<TCanvas>(device.get());
  }
  const QImage& img() const { return device->image(); }
  std::unique_ptr<QImageDevice> device;
  std::unique_ptr<TCanvas> canvas;
};

// ---- arcs and pies ----

struct CoincidentCase {
  const char* name;
  bool pie;
  int x3, y3;  // start and end point (the same)
};

TEST_F(CanvasTest, CoincidentRaysDrawTheWholeEllipse) {
  const CoincidentCase cases[] = {
      {"arc, ray to the right", false, 150, 40},
      {"arc, ray to a corner", false, 0, 0},
      {"arc, ray straight down", false, 60, 119},
      {"pie, ray to the right", true, 150, 40},
      {"pie, ray to the left", true, 0, 40},
  };
  for (const CoincidentCase& c : cases) {
    SCOPED_TRACE(c.name);
    device->erase(Qt::white);
    canvas->Pen()->setColor(clBlack);
    canvas->Brush()->setColor(clRed);
    canvas->Brush()->setStyle(bsSolid);
    // Box 20..99 x 10..69: the outline covers exactly those columns and rows.
    if (c.pie)
      canvas->Pie(20, 10, 100, 70, c.x3, c.y3, c.x3, c.y3);
    else
      canvas->Arc(20, 10, 100, 70, c.x3, c.y3, c.x3, c.y3);
    const QRect ink = boundsOf(img(), kBlack);
    ASSERT_FALSE(ink.isNull());
    EXPECT_NEAR(ink.left(), 20, 1);
    EXPECT_NEAR(ink.right(), 99, 1);
    EXPECT_NEAR(ink.top(), 10, 1);
    EXPECT_NEAR(ink.bottom(), 69, 1);
    // Every quadrant of the outline is there, not a sliver of zero span.
    EXPECT_TRUE(colorNear(img(), kBlack, 60, 10));
    EXPECT_TRUE(colorNear(img(), kBlack, 60, 69));
    EXPECT_TRUE(colorNear(img(), kBlack, 20, 40));
    EXPECT_TRUE(colorNear(img(), kBlack, 99, 40));
    if (c.pie)
      EXPECT_TRUE(sameRgb(img().pixel(60, 40), kRed));  // filled with the brush
    else
      EXPECT_TRUE(sameRgb(img().pixel(60, 40), kWhite));  // an arc is pen only
  }
}

// A point of the ellipse inscribed in the box at a geometric angle (degrees, y up).
QPointF ellipsePoint(double cx, double cy, double a, double b, double degrees) {
  const double t = degrees * M_PI / 180.0;
  const double r = a * b / std::sqrt(b * b * std::cos(t) * std::cos(t) + a * a * std::sin(t) * std::sin(t));
  return QPointF(cx + r * std::cos(t), cy - r * std::sin(t));
}

TEST_F(CanvasTest, ArcRunsCounterClockwiseBetweenTheRays) {
  // Box 0..199 x 0..59 : centre (99.5, 29.5), semi-axes 99.5 and 29.5.
  const double cx = 99.5, cy = 29.5, a = 99.5, b = 29.5;
  struct Case {
    const char* name;
    int x3, y3, x4, y4;
    std::vector<double> drawn, empty;  // geometric angles on the ellipse
  };
  const Case cases[] = {
      {"right to left: upper half", 199, 30, 0, 30, {60, 90, 120}, {240, 270, 300}},
      {"left to right: lower half", 0, 30, 199, 30, {240, 270, 300}, {60, 90, 120}},
      // The ray at 45 degrees meets this flat ellipse far from the parametric 45 degrees:
      // 30 degrees lies before the start, 60 after it.
      {"from the 45-degree ray to the left", 130, 0, 0, 30, {60, 90, 150}, {30, 200, 330}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->erase(Qt::white);
    canvas->Pen()->setColor(clBlack);
    canvas->Arc(0, 0, 200, 60, c.x3, c.y3, c.x4, c.y4);
    for (double deg : c.drawn) {
      const QPointF p = ellipsePoint(cx, cy, a, b, deg);
      EXPECT_TRUE(colorNear(img(), kBlack, int(std::lround(p.x())), int(std::lround(p.y()))))
          << "expected ink at " << deg << " degrees";
    }
    for (double deg : c.empty) {
      const QPointF p = ellipsePoint(cx, cy, a, b, deg);
      EXPECT_FALSE(colorNear(img(), kBlack, int(std::lround(p.x())), int(std::lround(p.y()))))
          << "expected no ink at " << deg << " degrees";
    }
  }
}

TEST_F(CanvasTest, ArcLeavesThePenPositionAlone) {
  canvas->MoveTo(7, 9);
  canvas->Arc(20, 10, 100, 70, 0, 0, 0, 0);
  canvas->Pie(20, 10, 100, 70, 0, 0, 0, 0);
  EXPECT_EQ(canvas->PenPos(), TPoint(7, 9));
}

// ---- lines and pens ----

TEST_F(CanvasTest, LineToLeavesItsEndPixelAndMovesThePen) {
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case cases[] = {{10, 10, 60, 10}, {60, 20, 10, 20}, {30, 30, 30, 90}, {40, 40, 90, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
    device->erase(Qt::white);
    canvas->Pen()->setColor(clBlack);
    canvas->Pen()->setWidth(1);
    canvas->MoveTo(c.x0, c.y0);
    canvas->LineTo(c.x1, c.y1);
    EXPECT_EQ(canvas->PenPos(), TPoint(c.x1, c.y1));
    EXPECT_TRUE(sameRgb(img().pixel(c.x0, c.y0), kBlack));
    EXPECT_TRUE(sameRgb(img().pixel(c.x1, c.y1), kWhite));
    const int sx = (c.x1 > c.x0) - (c.x1 < c.x0), sy = (c.y1 > c.y0) - (c.y1 < c.y0);
    EXPECT_TRUE(sameRgb(img().pixel(c.x1 - sx, c.y1 - sy), kBlack));
  }
}

TEST_F(CanvasTest, PolylineDrawsEveryCornerButNotItsLastPointNorMovesThePen) {
  canvas->Pen()->setColor(clBlack);
  canvas->MoveTo(3, 4);
  // Right to left, then up, then down-right: each direction of drawing.
  const std::vector<TPoint> points = {{80, 80}, {20, 80}, {20, 30}, {60, 70}};
  canvas->Polyline(points);
  EXPECT_EQ(canvas->PenPos(), TPoint(3, 4));
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    EXPECT_TRUE(sameRgb(img().pixel(points[i].x, points[i].y), kBlack)) << "corner " << i;
  EXPECT_TRUE(sameRgb(img().pixel(60, 70), kWhite));
  EXPECT_TRUE(sameRgb(img().pixel(59, 69), kBlack));
}

// Runs of ink and gaps along row y from x0 to x1.
std::vector<int> runs(const QImage& img, int y, int x0, int x1, QRgb ink) {
  std::vector<int> out;
  bool inInk = sameRgb(img.pixel(x0, y), ink);
  int length = 0;
  for (int x = x0; x <= x1; ++x) {
    const bool here = sameRgb(img.pixel(x, y), ink);
    if (here == inInk) {
      ++length;
    } else {
      out.push_back(length);
      length = 1;
      inInk = here;
    }
  }
  out.push_back(length);
  return out;
}

TEST_F(CanvasTest, PenStylesAndWidths) {
  struct Case {
    const char* name;
    TPenStyle style;
    int width;
    bool gaps;      // the centre row has gaps
    int thickness;  // rows of ink across the line
  };
  const Case cases[] = {
      {"solid 1", psSolid, 1, false, 1},
      {"width 0 draws one pixel", psSolid, 0, false, 1},
      {"dotted 1", psDot, 1, true, 1},
      {"dotted wider than 1 draws solid", psDot, 3, false, 3},
      {"solid 5", psSolid, 5, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->erase(Qt::white);
    canvas->Pen()->setColor(clBlue);
    canvas->Pen()->setStyle(c.style);
    canvas->Pen()->setWidth(c.width);
    canvas->MoveTo(20, 50);
    canvas->LineTo(180, 50);
    const std::vector<int> r = runs(img(), 50, 30, 170, kBlue);
    if (c.gaps) {
      EXPECT_GE(r.size(), 10u);
      for (int len : r) EXPECT_LE(len, 6);  // a short pattern, not long dashes
    } else {
      EXPECT_EQ(r.size(), 1u);
    }
    int rows = 0;
    for (int y = 40; y <= 60; ++y) rows += sameRgb(img().pixel(100, y), kBlue) ? 1 : 0;
    if (!c.gaps) {
      EXPECT_NEAR(rows, c.thickness, c.thickness > 1 ? 1 : 0);
    }
  }
  // Wide pens have round caps: the ink passes the end point by about half the width.
  const QRect wide = boundsOf(img(), kBlue);
  EXPECT_NEAR(wide.right(), 182, 1);
  EXPECT_NEAR(wide.left(), 18, 1);
}

// A dotted line over other ink fills its gaps with the canvas's brush (an opaque background),
// a clear brush leaves them showing what lay there; the text after it keeps a clear
// background, and a solid line is the same either way.
TEST_F(CanvasTest, DottedGapsTakeTheBrushUnlessItIsClear) {
  for (const TBrushStyle brush : {bsSolid, bsClear}) {
    SCOPED_TRACE(brush == bsSolid ? "solid brush" : "clear brush");
    device->erase(Qt::red);
    canvas->Brush()->setColor(clYellow);
    canvas->Brush()->setStyle(brush);
    canvas->Pen()->setColor(clBlue);
    canvas->Pen()->setWidth(1);
    canvas->Pen()->setStyle(psDot);
    canvas->MoveTo(20, 50);
    canvas->LineTo(180, 50);
    canvas->Polyline(std::vector<TPoint>{{20, 70}, {180, 70}});
    for (const int y : {50, 70}) {
      const int blue = countColor(img(), kBlue, QRect(30, y, 140, 1));
      const int gaps = countColor(img(), brush == bsSolid ? kYellow : kRed, QRect(30, y, 140, 1));
      EXPECT_GT(blue, 40) << y;
      EXPECT_EQ(blue + gaps, 140) << y << ": every pixel is a dot or a filled gap";
    }
    canvas->Brush()->setStyle(bsClear);
    canvas->Font()->setColor(clBlack);
    canvas->TextOut(20, 90, "Wo");
    EXPECT_EQ(countColor(img(), kYellow, QRect(20, 90, 40, 20)), 0) << "text after a dotted line";
  }
}

// Wide polylines are drawn into the surface's pixels by our own rule; Qt's round pen is the
// truth they are held to: the same pixels but for a thin rim where a pixel centre sits
// within a pixel of the outline (Qt builds its round joins from curves).
TEST_F(CanvasTest, WidePolylinesCoverWhatQtsRoundPenCovers) {
  struct Case {
    const char* name;
    std::vector<QPoint> points;
  };
  std::vector<Case> cases = {
      {"horizontal", {{20, 50}, {180, 50}}},
      {"vertical", {{100, 5}, {100, 110}}},
      {"diagonal and back", {{10, 100}, {90, 20}, {170, 100}}},
      {"steep zigzag", {{50, 10}, {52, 110}, {55, 10}, {57, 110}}},
      {"repeated and single-pixel steps", {{30, 30}, {30, 30}, {31, 30}, {32, 31}, {32, 31}, {120, 60}}},
      {"leaving the surface", {{-40, -30}, {60, 60}, {260, 200}}},
  };
  // A graph-like curve: a point per pixel column.
  Case curve{"curve", {}};
  for (int x = 5; x < 195; ++x)
    curve.points.emplace_back(x, 60 + int(std::lround(45 * std::sin(x / 9.0) * std::exp(-x / 150.0))));
  cases.push_back(curve);
  for (int width : {2, 3, 5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
      QImage qt(200, 120, QImage::Format_RGB32);
      qt.fill(Qt::white);
      {
        QPainter p(&qt);
        p.setPen(QPen(QColor(Qt::blue), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(c.points.data(), int(c.points.size()));
      }
      device->erase(Qt::white);
      canvas->Pen()->setColor(clBlue);
      canvas->Pen()->setWidth(width);
      std::vector<TPoint> points;
      for (const QPoint& q : c.points) points.push_back(TPoint(q.x(), q.y()));
      canvas->Polyline(points);
      // Distance from a pixel centre to the polyline.
      const auto distance = [&](int x, int y) {
        double best = 1e300;
        for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
          const QPointF a = c.points[i], b = c.points[i + 1], p(x + 0.5, y + 0.5);
          const QPointF d = b - a;
          const double len2 = QPointF::dotProduct(d, d);
          const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
          const QPointF e = p - (a + t * d);
          best = std::min(best, std::hypot(e.x(), e.y()));
        }
        return best;
      };
      int ink = 0, differing = 0;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
          const bool ours = sameRgb(img().pixel(x, y), kBlue), theirs = sameRgb(qt.pixel(x, y), kBlue);
          ink += theirs;
          if (ours == theirs) continue;
          ++differing;
          EXPECT_NEAR(distance(x, y), width / 2.0, 0.75) << x << "," << y;
        }
      EXPECT_GT(ink, 0);
      EXPECT_LE(differing, ink / 20 + 2);
    }
  }
  // A straight pen of width w is w pixels across.
  for (int width : {2, 3, 4, 5}) {
    device->erase(Qt::white);
    canvas->Pen()->setWidth(width);
    const TPoint h[] = {TPoint(20, 50), TPoint(180, 50)};
    canvas->Polyline(h, 2);
    int rows = 0;
    for (int y = 30; y <= 70; ++y) rows += sameRgb(img().pixel(100, y), kBlue) ? 1 : 0;
    EXPECT_EQ(rows, width);
  }
}

// Thin lines along a row or a column are written into the surface's pixels directly; Qt's
// cosmetic pen, set as the painter sets it, is the truth they are held to bit for bit: every
// pen style, both widths that draw one pixel, both directions, from two pixels long to the
// whole surface and along its edges, gaps filled or left showing a background in which every
// pixel differs. Lines that leave the surface, diagonals and single pixels stay Qt's and are
// in the table too.
TEST_F(CanvasTest, ThinLinesAlongARowOrAColumnAreQtsPixelForPixel) {
  QImage background(200, 120, QImage::Format_RGB32);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      background.setPixel(x, y, qRgb((x * 5) % 256, (y * 7) % 256, (x + y) % 256));
  const std::vector<std::pair<QPoint, QPoint>> lines = {
      {{20, 50}, {180, 50}}, {{180, 51}, {20, 51}}, {{100, 5}, {100, 110}}, {{101, 110}, {101, 5}},
      {{30, 30}, {32, 30}},  {{30, 31}, {28, 31}},  {{40, 60}, {40, 62}},   {{0, 0}, {200, 0}},
      {{199, 119}, {199, -1}}, {{0, 119}, {199, 119}}, {{-30, 70}, {150, 70}}, {{60, 100}, {60, 140}},
      {{10, 10}, {11, 10}},  {{10, 10}, {10, 10}},  {{10, 20}, {150, 90}},
  };
  const TPenStyle styles[] = {psSolid, psDot, psDash, psDashDot, psDashDotDot};
  for (const TPenStyle style : styles)
    for (const int width : {0, 1})
      for (const bool gapsFilled : {false, true}) {
        TPenState pen;
        pen.color = clBlue;
        pen.width = width;
        pen.style = style;
        pen.gapsFilled = gapsFilled;
        pen.gapColor = clYellow;
        const morvane::qt::PenSpec qtPen = morvane::qt::penSpec(pen);
        QImage qt = background.copy();
        {
          QPainter p(&qt);
          QPen qpen(qtPen.color, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
          if (!qtPen.dashes.isEmpty()) qpen.setDashPattern(qtPen.dashes);
          p.setPen(qpen);
          p.setBackgroundMode(qtPen.gapsFilled ? Qt::OpaqueMode : Qt::TransparentMode);
          p.setBackground(QBrush(qtPen.gapColor));
          for (const auto& [a, b] : lines) {
            if (a == b) continue;
            const QPoint end = morvane::qt::GdiPainter::lastPixel(a, b);
            if (end == a)
              p.drawPoint(a);
            else
              p.drawLine(a, end);
          }
        }
        device->setImage(background);
        for (const auto& [a, b] : lines) device->line(pen, TPoint(a.x(), a.y()), TPoint(b.x(), b.y()));
        int differing = 0;
        for (int y = 0; y < 120; ++y)
          differing += std::memcmp(img().constScanLine(y), qt.constScanLine(y), 200 * 4) != 0;
        EXPECT_EQ(differing, 0) << "style " << int(style) << ", width " << width
                                << ", gaps filled " << gapsFilled;
      }
  // A line after the erase that waits at the start of a paint lands on the erased pixels,
  // and what Qt draws after it lands on the line.
  device->setImage(background);
  canvas->Brush()->setColor(clWhite);
  canvas->FillRect(TRect(0, 0, 200, 120));
  canvas->Pen()->setColor(clBlue);
  canvas->Pen()->setWidth(1);
  canvas->Pen()->setStyle(psSolid);
  canvas->MoveTo(10, 40);
  canvas->LineTo(190, 40);
  canvas->Pen()->setColor(clRed);
  canvas->MoveTo(100, 20);
  canvas->LineTo(101, 60);
  EXPECT_EQ(countColor(img(), kWhite), 200 * 120 - 180 - 40 + 1);
  EXPECT_TRUE(sameRgb(img().pixel(10, 40), kBlue));
  EXPECT_TRUE(sameRgb(img().pixel(189, 40), kBlue));
  EXPECT_TRUE(sameRgb(img().pixel(190, 40), kWhite));
  EXPECT_EQ(countColor(img(), kRed), 40);
}

// ---- polygons and rectangles ----

TEST_F(CanvasTest, PolygonFillsByTheAlternateRule) {
  // A five-pointed star drawn in one stroke: the inner pentagon is crossed twice.
  std::vector<TPoint> star;
  const double cx = 100, cy = 60, r = 55;
  for (int k = 0; k < 5; ++k) {
    const double t = (90 + k * 144) * M_PI / 180.0;
    star.emplace_back(int(std::lround(cx + r * std::cos(t))), int(std::lround(cy - r * std::sin(t))));
  }
  canvas->Pen()->setColor(clBlack);
  canvas->Brush()->setColor(clRed);
  canvas->Polygon(star);
  EXPECT_TRUE(sameRgb(img().pixel(100, 60), kWhite));  // the centre is outside
  EXPECT_TRUE(sameRgb(img().pixel(100, 20), kRed));    // the top point is inside
  EXPECT_TRUE(colorNear(img(), kBlack, star[0].x, star[0].y));  // the outline
}

TEST_F(CanvasTest, RectanglesExcludeTheirRightColumnAndBottomRow) {
  canvas->Pen()->setColor(clBlack);
  canvas->Brush()->setColor(clRed);
  canvas->Rectangle(10, 10, 30, 25);
  EXPECT_EQ(boundsOf(img(), kBlack), QRect(QPoint(10, 10), QPoint(29, 24)));
  EXPECT_EQ(boundsOf(img(), kRed), QRect(QPoint(11, 11), QPoint(28, 23)));
  canvas->Brush()->setColor(clBlue);
  canvas->FillRect(TRect(50, 10, 70, 25));
  EXPECT_EQ(boundsOf(img(), kBlue), QRect(QPoint(50, 10), QPoint(69, 24)));
  // A clear brush draws the outline only.
  canvas->Brush()->setStyle(bsClear);
  canvas->Pen()->setColor(clBlue);
  canvas->Rectangle(100, 10, 120, 25);
  EXPECT_TRUE(sameRgb(img().pixel(110, 17), kWhite));
}

// ---- text ----

TEST_F(CanvasTest, TextSitsByItsTopLeftCornerOnAnOpaqueCell) {
  canvas->Font()->setName("Arial");
  canvas->Font()->setSize(15);  // 20 px
  canvas->Font()->setColor(clBlack);
  canvas->Brush()->setColor(clYellow);
  canvas->Brush()->setStyle(bsSolid);
  const int w = canvas->TextWidth("HHH"), h = canvas->TextHeight("HHH");
  canvas->TextOut(40, 30, "HHH");
  EXPECT_EQ(canvas->PenPos(), TPoint(40 + w, 30));
  // The cell is TextWidth x TextHeight of the brush colour at (x, y).
  const QRect cell(40, 30, w, h);
  QRect yellow = boundsOf(img(), kYellow);
  EXPECT_EQ(yellow, cell);
  // The ink lies inside the cell; the capitals stand on the baseline, ascent below the top
  // (Liberation Sans: ascent 1854/2048 of the em).
  const QRect ink = inkBounds(img(), img().rect());
  ASSERT_FALSE(ink.isNull());
  EXPECT_TRUE(cell.contains(ink));
  const int ascent = int(std::lround(20 * 1854.0 / 2048.0));
  EXPECT_NEAR(ink.bottom(), 30 + ascent - 1, 1);
  EXPECT_NEAR(ink.top(), 30 + ascent - 20 * 1466.0 / 2048.0, 1.5);  // cap height
}

// A text is drawn from the glyphs shaped when it was first drawn: the pixels are those
// Qt's own drawText gives at the same baseline, in every face, size and style, and again
// when the same text comes back.
TEST_F(CanvasTest, TextFromItsShapedGlyphsIsWhatDrawTextDraws) {
  const char* texts[] = {"Hello", "-3.0103 dB", "10.00 K\xCE\xA9", "2.200 \xC2\xB5" "F", "Wo = 1.5    Q = 1",
                         "  spaced  ", "Fr\xC3\xA9quence 1e-300", ""};
  const struct {
    const char* face;
    int size;
    bool bold, italic, underline;
  } fonts[] = {{"Arial", 8, false, false, false},  {"Arial", 18, true, false, false},
               {"Courier New", 10, false, true, false}, {"Times New Roman", 12, false, false, true},
               {"MS Sans Serif", 9, true, true, true}};
  for (const auto& f : fonts) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.size) + ": " + text);
      for (int round = 0; round < 2; ++round) {
        device->erase(Qt::white);
        canvas->Brush()->setStyle(bsClear);
        canvas->Font()->setName(f.face);
        canvas->Font()->setSize(f.size);
        canvas->Font()->setColor(clBlue);
        TFontStyles style = 0;
        if (f.bold) style |= fsBold;
        if (f.italic) style |= fsItalic;
        if (f.underline) style |= fsUnderline;
        canvas->Font()->setStyle(style);
        canvas->TextOut(7, 40, text);
        const morvane::qt::FontSpec face = morvane::qt::fontSpec(canvas->Font()->state());
        QImage expected(img().size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
          QPainter p(&expected);
          p.setRenderHint(QPainter::TextAntialiasing, true);
          p.setFont(morvane::qt::screenFonts().font(face));
          p.setPen(QColor(Qt::blue));
          p.drawText(QPoint(7, 40 + morvane::qt::screenFonts().ascent(face)), QString::fromUtf8(text));
        }
        EXPECT_TRUE(img().convertToFormat(QImage::Format_RGB32) == expected) << "round " << round;
      }
    }
  }
}

TEST_F(CanvasTest, TextWithAClearBrushKeepsTheBackground) {
  device->erase(QColor(kBlue));
  canvas->Font()->setColor(clWhite);
  canvas->Brush()->setStyle(bsClear);
  canvas->TextOut(10, 10, "Hello");
  EXPECT_EQ(countColor(img(), kYellow), 0);
  EXPECT_GT(countColor(img(), kWhite, QRect(10, 10, canvas->TextWidth("Hello"), canvas->TextHeight("H"))), 0);
  EXPECT_TRUE(sameRgb(img().pixel(10, 10), kBlue));
}

TEST_F(CanvasTest, FaceNamesMapToTheirMetricTwins) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {{"Arial", "Liberation Sans"},
                        {"MS Sans Serif", "Liberation Sans"},
                        {"MS Sans Sarif", "Liberation Sans"},
                        {"Courier", "Liberation Mono"},
                        {"Courier New", "Liberation Mono"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    morvane::qt::FontSpec style;
    style.name = c.face;
    style.pixelHeight = 11;
    EXPECT_EQ(QFontInfo(morvane::qt::makeFont(style)).family().toStdString(), c.family);
  }
}

TEST_F(CanvasTest, TextWidthsFollowTheAdvanceWidthsOfTheFaces) {
  // Advance widths in 1/2048 em of the metric-compatible faces: '-' 682, '5' and '0' 1139,
  // '.' 569, 'E' 1366; every glyph of the monospaced face 1229.
  struct Case {
    const char* face;
    int points;
    const char* text;
    double units;
  };
  const Case cases[] = {
      {"Arial", 8, "-5.55E-05", 682 + 1139 + 569 + 1139 + 1139 + 1366 + 682 + 1139 + 1139},
      {"Arial", 15, "0.5-E", 1139 + 569 + 1139 + 682 + 1366},
      {"Courier", 9, "iiiiiiiiii", 10 * 1229},
      {"Courier", 9, "WWWWWWWWWW", 10 * 1229},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.points << " '" << c.text << "'");
    canvas->Font()->setName(c.face);
    canvas->Font()->setSize(c.points);
    const int px = canvas->Font()->Height();
    const double linear = c.units * px / 2048.0;
    // Hinting rounds each advance to whole pixels: allow half a pixel a glyph at most.
    EXPECT_NEAR(canvas->TextWidth(c.text), linear, 0.5 * std::strlen(c.text));
  }
  canvas->Font()->setName("Courier");
  canvas->Font()->setSize(9);
  EXPECT_EQ(canvas->TextWidth("iiiiiiiiii"), canvas->TextWidth("WWWWWWWWWW"));
  EXPECT_EQ(canvas->TextHeight("x"), canvas->TextHeight("Wg|"));
}

// ---- copies ----

TEST_F(CanvasTest, CopyRectStretchesBetweenSurfaces) {
  QImageDevice source(10, 10);
  TCanvas src(&source);
  src.Brush()->setColor(clRed);
  src.FillRect(TRect(0, 0, 5, 10));
  src.Brush()->setColor(clBlue);
  src.FillRect(TRect(5, 0, 10, 10));
  canvas->CopyRect(TRect(100, 20, 140, 40), &src, TRect(0, 0, 10, 10));
  EXPECT_EQ(boundsOf(img(), kRed), QRect(QPoint(100, 20), QPoint(119, 39)));
  EXPECT_EQ(boundsOf(img(), kBlue), QRect(QPoint(120, 20), QPoint(139, 39)));
  // Within one surface: the pixels are read before they are overwritten.
  canvas->CopyRect(TRect(110, 20, 150, 40), canvas.get(), TRect(100, 20, 140, 40));
  EXPECT_EQ(boundsOf(img(), kRed), QRect(QPoint(100, 20), QPoint(129, 39)));
  EXPECT_EQ(boundsOf(img(), kBlue), QRect(QPoint(130, 20), QPoint(149, 39)));
}

TEST_F(CanvasTest, ResizeKeepsWhatLiesInsideBothSizes) {
  canvas->Brush()->setColor(clRed);
  canvas->FillRect(TRect(0, 0, 200, 120));
  device->resize(300, 60);
  EXPECT_EQ(device->width(), 300);
  EXPECT_TRUE(sameRgb(img().pixel(199, 59), kRed));
  EXPECT_TRUE(sameRgb(img().pixel(250, 30), kWhite));
  canvas->Brush()->setColor(clBlue);
  canvas->FillRect(TRect(250, 0, 300, 60));  // the canvas draws on the grown surface
  EXPECT_TRUE(sameRgb(img().pixel(299, 59), kBlue));
  // Shrinking and growing back: what was cut off does not come back, it is new and white.
  device->resize(100, 30);
  device->resize(300, 60);
  EXPECT_TRUE(sameRgb(img().pixel(99, 29), kRed));
  EXPECT_TRUE(sameRgb(img().pixel(150, 10), kWhite));
  EXPECT_TRUE(sameRgb(img().pixel(50, 45), kWhite));
  EXPECT_TRUE(sameRgb(img().pixel(299, 59), kWhite));
  // A surface released and another one made: the new one starts white.
  canvas->setHandle(nullptr);
  device.reset();
  QImageDevice fresh(300, 60);
  EXPECT_EQ(countColor(fresh.image(), kWhite), 300 * 60);
}

TEST_F(CanvasTest, ASurfaceMakesItsPixelsWhenFirstDrawnOnOrRead) {
  // Sizes passed through and text measured: no pixels yet.
  QImageDevice drawn(640, 480);
  drawn.resize(800, 600);
  drawn.resize(300, 200);
  TCanvas on(&drawn);
  EXPECT_GT(on.TextWidth("Wg"), 0);
  EXPECT_FALSE(drawn.hasPixels());
  EXPECT_EQ(drawn.width(), 300);
  EXPECT_EQ(drawn.height(), 200);
  // The first drawing makes them at the size reached, white but for the drawing.
  on.Brush()->setColor(clRed);
  on.FillRect(TRect(0, 0, 10, 10));
  ASSERT_TRUE(drawn.hasPixels());
  EXPECT_EQ(drawn.image().size(), QSize(300, 200));
  EXPECT_EQ(countColor(drawn.image(), kRed), 100);
  EXPECT_EQ(countColor(drawn.image(), kWhite), 300 * 200 - 100);
  // Read before any drawing (a window shows it, a copy takes it): white of its size.
  QImageDevice read(50, 40);
  read.resize(60, 30);
  EXPECT_EQ(read.image().size(), QSize(60, 30));
  EXPECT_EQ(countColor(read.image(), kWhite), 60 * 30);
  QImageDevice copied(8, 8);
  TCanvas from(&copied);
  canvas->CopyRect(TRect(0, 0, 8, 8), &from, TRect(0, 0, 8, 8));
  EXPECT_TRUE(copied.hasPixels());
  // Another colour to start from is there at once.
  QImageDevice grey(20, 10, Qt::gray);
  EXPECT_TRUE(grey.hasPixels());
  EXPECT_EQ(countColor(grey.image(), QColor(Qt::gray).rgb()), 200);
}

// A fill of the whole surface waits for the next drawing call, and the solid fills drawn
// before that call are kept out of it: whatever comes next, the pixels are those of doing
// every call at once, as QPainter does on an image of the same size.
TEST_F(CanvasTest, AWholeSurfaceFillThatWaitsLeavesThePixelsOfFillingAtOnce) {
  const int w = 200, h = 120;
  const QColor red(Qt::red), blue(Qt::blue), green(Qt::green), black(Qt::black);
  struct Step {
    enum Kind { Fill, Hatch, Line, Text, Read, Resize, Copy, Picture } kind;
    QRect box;  // the fill's box, the line's ends (top left, bottom right), the resize
    QColor color;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const QRect whole(0, 0, w, h);
  const std::vector<Case> cases = {
      {"a strip and the rest cover it", {{Step::Fill, whole, red}, {Step::Fill, QRect(0, 0, w, 20), blue},
                                         {Step::Fill, QRect(0, 20, w, h - 20), green}, {Step::Read, {}, {}}}},
      {"a box, then a line", {{Step::Fill, whole, red}, {Step::Fill, QRect(30, 30, 40, 20), blue},
                              {Step::Line, QRect(QPoint(5, 100), QPoint(190, 10)), black}}},
      {"a box, then text", {{Step::Fill, whole, red}, {Step::Fill, QRect(150, 5, 30, 30), blue},
                            {Step::Text, QRect(10, 10, 0, 0), black}}},
      {"read at once", {{Step::Fill, whole, red}, {Step::Read, {}, {}}}},
      {"a fill over the whole again", {{Step::Fill, whole, red}, {Step::Fill, QRect(1, 1, 5, 5), green},
                                       {Step::Fill, QRect(-10, -10, w + 20, h + 20), blue}, {Step::Read, {}, {}}}},
      {"a hatched fill over it", {{Step::Fill, whole, red}, {Step::Hatch, QRect(20, 20, 100, 60), blue}}},
      {"a hatched fill of the whole", {{Step::Hatch, whole, blue}, {Step::Fill, QRect(0, 0, 50, 50), green}}},
      {"resized larger", {{Step::Fill, whole, red}, {Step::Fill, QRect(0, 0, 10, h), blue},
                          {Step::Resize, QRect(0, 0, w + 40, h + 10), {}}}},
      {"copied to another surface", {{Step::Fill, whole, red}, {Step::Fill, QRect(60, 0, 10, 10), blue},
                                     {Step::Copy, {}, {}}}},
      {"a picture put in", {{Step::Fill, whole, red}, {Step::Picture, {}, {}}}},
  };
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgb(x, y, 77));
  const auto toColor = [](const QColor& c) { return static_cast<TColor>(RGB(c.red(), c.green(), c.blue())); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImageDevice surface(w, h);
    TCanvas fillCanvas(&surface);
    QImage want(w, h, QImage::Format_RGB32);
    want.fill(Qt::white);
    QImage copied;
    const QImage* got = nullptr;
    for (const Step& s : c.steps) {
      const TRect box(s.box.left(), s.box.top(), s.box.right() + 1, s.box.bottom() + 1);
      switch (s.kind) {
        case Step::Fill:
        case Step::Hatch: {
          fillCanvas.Brush()->setColor(toColor(s.color));
          fillCanvas.Brush()->setStyle(s.kind == Step::Fill ? bsSolid : bsHorizontal);
          fillCanvas.FillRect(box);
          QPainter p(&want);
          p.fillRect(s.box, QBrush(s.color, s.kind == Step::Fill ? Qt::SolidPattern : Qt::HorPattern));
          break;
        }
        case Step::Line: {
          fillCanvas.Pen()->setColor(toColor(s.color));
          fillCanvas.Pen()->setWidth(1);
          fillCanvas.MoveTo(s.box.left(), s.box.top());
          fillCanvas.LineTo(s.box.right(), s.box.bottom());
          // The reference line by the same device on a surface filled at once.
          break;
        }
        case Step::Text:
          fillCanvas.Font()->setColor(toColor(s.color));
          fillCanvas.Brush()->setStyle(bsClear);
          fillCanvas.TextOut(s.box.left(), s.box.top(), "Hz 0.5");
          break;
        case Step::Read:
          break;
        case Step::Resize: {
          surface.resize(s.box.width(), s.box.height());
          QImage grown(s.box.size(), QImage::Format_RGB32);
          grown.fill(Qt::white);
          QPainter(&grown).drawImage(0, 0, want);
          want = grown;
          break;
        }
        case Step::Copy: {
          QImageDevice other(w, h);
          TCanvas onOther(&other);
          onOther.CopyRect(TRect(0, 0, w, h), &fillCanvas, TRect(0, 0, w, h));
          copied = other.image().copy();
          got = &copied;
          break;
        }
        case Step::Picture:
          surface.setImage(picture);
          want = picture;
          break;
      }
    }
    if (std::any_of(c.steps.begin(), c.steps.end(),
                    [](const Step& s) { return s.kind == Step::Line || s.kind == Step::Text; })) {
      // Lines and text through the same device, on a surface whose fills were all done at
      // once: start from the reference fills, then draw the same way.
      QImageDevice reference(w, h);
      reference.setImage(want);
      TCanvas onReference(&reference);
      for (const Step& s : c.steps) {
        if (s.kind == Step::Line) {
          onReference.Pen()->setColor(toColor(s.color));
          onReference.Pen()->setWidth(1);
          onReference.MoveTo(s.box.left(), s.box.top());
          onReference.LineTo(s.box.right(), s.box.bottom());
        } else if (s.kind == Step::Text) {
          onReference.Font()->setColor(toColor(s.color));
          onReference.Brush()->setStyle(bsClear);
          onReference.TextOut(s.box.left(), s.box.top(), "Hz 0.5");
        }
      }
      want = reference.image().copy();
    }
    const QImage& shown = got != nullptr ? *got : surface.image();
    ASSERT_EQ(shown.size(), want.size());
    int differing = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x) differing += !sameRgb(shown.pixel(x, y), want.pixel(x, y));
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
