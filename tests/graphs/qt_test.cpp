// Pictures of the plotter under the Qt backend (offscreen): a frequency graph and a time
// graph of the closed-form fixtures on a plain 870 by 640 form. Each picture is saved in the
// build folder (graphs_frequency.png, graphs_frequency_orange.png, graphs_time.png) so a
// failure can be looked at.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/plotter.h"
#include "gui/qt/device.h"
#include "tests/graphs/fixtures.h"
#include "tests/gui_qt/qt_fixture.h"

namespace {

QRgb rgbOf(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class GraphPicture : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    Application->CreateForm(graphics);
    toolbarHeight = controlHeight = 26;
    colourScheme = colourscheme();
    window = new TForm(Application);
    window->setBounds(0, 0, 870, 640);
  }
  void TearDown() override {
    graphics = nullptr;
    colourScheme = colourscheme();
    QtTest::TearDown();
  }
  QImage picture(const char* name) {
    auto* device = dynamic_cast<morvane::qt::QImageDevice*>(window->surface());
    EXPECT_NE(device, nullptr);
    if (device == nullptr) return QImage();
    QImage img = device->image().convertToFormat(QImage::Format_RGB32);
    savePng(img, name);
    return img;
  }
  // A pixel of the curve's colour within 1 px of points 0, 125, 250, 375 and 500, mapped
  // through the limits the record was drawn with.
  void expectSamples(const QImage& img, int cv, double (*value)(double),
                     double (*abscissa)(int), std::vector<int> points = {0, 125, 250, 375, 500}) {
    const data& r = *rec;
    const int left = r.plotOrigin.x, top = r.plotOrigin.y;
    const int width = r.plotSize.x, height = r.plotSize.y;
    const double range = r.limitMax[cv] - r.limitMin[cv];
    for (int j : points) {
      const int x = left + j * width / morvane::test::kFixturePoints;
      const double p = value(abscissa(j));
      const int y = top + height - int(std::trunc(height * (p - r.limitMin[cv]) / range));
      EXPECT_TRUE(colorNear(img, rgbOf(TColor(r.curveColour[cv])), x, y, 1))
          << "curve " << cv << " point " << j << " at " << x << "," << y;
    }
  }
  // The frame, pen 3 in the screen grid colour: the grid colour's pixels are the frame's
  // extent (the dotted grid lies inside it).
  void expectFrame(const QImage& img) {
    const data& r = *rec;
    const QRect grid = boundsOf(img, rgbOf(TColor(colourScheme.gridgrcolor)));
    const int left = r.plotOrigin.x, top = r.plotOrigin.y;
    EXPECT_NEAR(grid.left(), left - 1, 1);
    EXPECT_NEAR(grid.top(), top - 1, 1);
    EXPECT_NEAR(grid.right(), left + r.plotSize.x + 1, 1);
    EXPECT_NEAR(grid.bottom(), top + r.plotSize.y + 1, 1);
    EXPECT_TRUE(colorNear(img, rgbOf(TColor(colourScheme.gridgrcolor)), left,
                          top + r.plotSize.y / 2 + 3, 1));
  }
  TForm* window = nullptr;
  std::unique_ptr<data> rec = morvane::test::newRecord(), base = morvane::test::newRecord();
};

double freqOf(int j) { return morvane::test::fixtureFrequency(j); }
double timeOf(int j) { return morvane::test::fixtureTime(j); }

TEST_F(GraphPicture, FrequencyGraphFrameAndCurves) {
  morvane::test::fillFrequencyFixture(*rec);
  PlotFreqGraph(*rec, *base, window, false, false);
  const QImage img = picture("graphs_frequency.png");
  ASSERT_FALSE(img.isNull());
  expectFrame(img);
  ASSERT_EQ(rec->curveAxis[0], 1);
  expectSamples(img, 0, morvane::test::fixtureMagDb, freqOf);
  expectSamples(img, 1, morvane::test::fixturePhaseDeg, freqOf);
  expectSamples(img, 2, morvane::test::fixtureDelay, freqOf);
  // The button band in the graph foreground, the drawing area in the graph background.
  EXPECT_TRUE(sameRgb(img.pixel(5, 5), rgbOf(TColor(colourScheme.foregrcolor))));
  EXPECT_TRUE(sameRgb(img.pixel(5, toolbarHeight + 5), rgbOf(TColor(colourScheme.backgrcolor))));
}

TEST_F(GraphPicture, CurveColoursComeFromTheScheme) {
  const QRgb yellow = rgbOf(TColor(colourScheme.cur1grcolor));
  colourScheme.cur1grcolor = std::uint32_t(RGB(255, 128, 0));
  morvane::test::fillFrequencyFixture(*rec);
  PlotFreqGraph(*rec, *base, window, false, false);
  const QImage img = picture("graphs_frequency_orange.png");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(rec->curveColour[0], std::uint32_t(RGB(255, 128, 0)));
  expectSamples(img, 0, morvane::test::fixtureMagDb, freqOf);
  EXPECT_EQ(countColor(img, yellow), 0) << "nothing left in the built-in colour";
}

TEST_F(GraphPicture, TimeGraphCurves) {
  morvane::test::fillTimeFixture(*rec);
  PlotTimeGraph(*rec, *base, window, false, false);
  const QImage img = picture("graphs_time.png");
  ASSERT_FALSE(img.isNull());
  expectFrame(img);
  // The ramp is drawn over the step where both start at zero.
  expectSamples(img, 0, morvane::test::fixtureStep, timeOf, {125, 250, 375, 500});
  expectSamples(img, 1, morvane::test::fixtureRamp, timeOf);
  expectSamples(img, 2, morvane::test::fixtureImpulse, timeOf);
}

}  // namespace
