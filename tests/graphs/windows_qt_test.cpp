// The frequency and time windows through the Qt backend, offscreen: the picture of the real
// window (saved as PNG beside the test), its clipboard picture, and the printed page read back
// with poppler-utils (pdfinfo, pdftotext, pdftoppm), which the test skips without.
#include <QFontInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>

#include "../gui_qt/layout_check.h"
#include "../gui_qt/qt_fixture.h"
#include "tests/graphs/pdf_tools.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graph_records.h"
#include "graphs/freqgraf.h"
#include "graphs/timegraf.h"
#include "gui/qt/device.h"
#include "window_setup.h"

namespace {

using namespace graphtest;

QRgb rgbOf(std::uint32_t colour) {
  return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

const QImage& windowImage(TForm* w) {
  auto* device = dynamic_cast<morvane::qt::QImageDevice*>(w->surface());
  static const QImage none;
  return device != nullptr ? device->image() : none;
}

QString run(const QString& program, const QStringList& args) { return pdftools::Run(program, args); }
bool popplerPresent() { return pdftools::Present({"pdfinfo", "pdftotext", "pdftoppm"}); }

class GraphsQtTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    SetUpWindowState();
  }
  void TearDown() override {
    TearDownWindowState();
    QtTest::TearDown();
  }
  // A window filled by `fill`, shown and painted.
  template <class W, class Fill>
  static W* shown(W* w, Fill fill) {
    Refill(w->graph, fill);
    w->Show();
    pumpQt();
    w->Repaint();
    return w;
  }
  TFreqGraf* shownFreqWindow() {
    return shown(NewGraphWindow<TFreqGraf>(freqGraphDefaults, "Continuous Frequency Response"),
                 fillFrequencyFixture);
  }
  // The plot area the window's geometry gives.
  struct Frame {
    int left, top, width, height;
  };
  static Frame expectedFrame(TForm* w) {
    TFontState arial{.name = "Arial", .pixelHeight = FontPixelHeight(8)};
    const int left = morvane::TextWidth(arial, "-5.55E-05") + 5;
    const int top = toolbarHeight + 32;
    return {left, top, w->ClientWidth() - 2 * left, w->ClientHeight() - top - 60};
  }
};

TEST_F(GraphsQtTest, TheFrameSitsInTheRealWindowAndTogglesChangeTheAxes) {
  TFreqGraf* w = shownFreqWindow();
  const QImage& img = windowImage(w);
  ASSERT_FALSE(img.isNull());
  savePng(img, "graphs_frequency_window.png");
  EXPECT_EQ(img.width(), w->ClientWidth());
  EXPECT_EQ(img.height(), w->ClientHeight());
  const Frame f = expectedFrame(w);
  const QRgb grid = rgbOf(colourScheme.gridgrcolor);
  // The frame is the outermost ink of the grid colour, drawn with a 3-pixel pen.
  const QRect frame = boundsOf(img.copy(0, toolbarHeight, img.width(), img.height() - toolbarHeight), grid)
                          .translated(0, toolbarHeight);
  EXPECT_NEAR(frame.left() + 1, f.left, 1);
  EXPECT_NEAR(frame.top() + 1, f.top, 1);
  EXPECT_NEAR(frame.right() - 1, f.left + f.width, 1);
  EXPECT_NEAR(frame.bottom() - 1, f.top + f.height, 1);
  EXPECT_EQ(w->graph.plotOrigin.x, f.left);
  EXPECT_EQ(w->graph.plotSize.y, f.height);

  const QRgb curve1 = rgbOf(colourScheme.cur1grcolor), curve2 = rgbOf(colourScheme.cur2grcolor);
  const QRect leftLabels(0, f.top - 8, f.left - 2, f.height + 16);
  EXPECT_GT(countColor(img, curve1, leftLabels), 0) << "magnitude labels on the left";
  EXPECT_EQ(countColor(img, curve2, leftLabels), 0);

  // Magnitude off: the phase takes the left axis.
  w->mag->userClick();
  pumpQt();
  const QImage phaseLeft = windowImage(w);
  savePng(phaseLeft, "graphs_frequency_window_no_magnitude.png");
  EXPECT_GT(countColor(phaseLeft, curve2, leftLabels), 0);
  EXPECT_EQ(countColor(phaseLeft, curve1, QRect(f.left, f.top, f.width, f.height)), 0);

  // Everything off: frame and texts, no grid of the vertical axes and no curve.
  w->phase->userClick();
  w->delay->userClick();
  pumpQt();
  const QImage bare = windowImage(w);
  savePng(bare, "graphs_frequency_window_bare.png");
  const QRect inside(f.left + 3, f.top + 3, f.width - 6, f.height - 6);
  for (const QRgb c : {curve1, curve2, rgbOf(colourScheme.cur3grcolor)})
    EXPECT_EQ(countColor(bare, c, inside), 0);
  int widestRow = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    widestRow = std::max(widestRow, countColor(bare, grid, QRect(inside.left(), y, inside.width(), 1)));
  EXPECT_LT(widestRow, f.width / 4) << "a horizontal grid line is left";
  EXPECT_NEAR(boundsOf(bare.copy(0, toolbarHeight, bare.width(), bare.height() - toolbarHeight), grid)
                  .top() + toolbarHeight + 1,
              f.top, 1);
}

// A window drawn again on new curves holds what a window opened on them holds, pixel for
// pixel, and so on going back and forth: the texts put down from kept pixels (their axis
// values change with the curves) and the grid lines written into the pixels leave nothing of
// the drawing before. (That each is what Qt draws, the canvas and text tests hold.)
TEST_F(GraphsQtTest, AWindowDrawnAgainHoldsWhatAWindowOpenedOnTheSameCurvesHolds) {
  const auto order2 = [](data& r) { FillButterworth2(r); };
  const auto order3 = [](data& r) {
    FillButterworth2(r);
    FillButterworth3(r);
  };
  const auto opened = [&](auto fill) {
    TFreqGraf* w = shown(NewGraphWindow<TFreqGraf>(freqGraphDefaults, "Continuous Frequency Response"), fill);
    return std::make_pair(w, windowImage(w).copy());
  };
  const auto [fresh2, image2] = opened(order2);
  const auto [fresh3, image3] = opened(order3);
  ASSERT_NE(image2, image3);
  TFreqGraf* w = opened(order2).first;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("drawing " + std::to_string(k));
    const bool third = k % 2 == 0;
    Refill(w->graph, [&](data& r) { third ? order3(r) : order2(r); });
    w->Repaint();
    pumpQt();
    const QImage& now = windowImage(w);
    const QImage& want = third ? image3 : image2;
    ASSERT_EQ(now.size(), want.size());
    int differingRows = 0;
    for (int y = 0; y < now.height(); ++y)
      differingRows +=
          std::memcmp(now.constScanLine(y), want.constScanLine(y), std::size_t(now.width()) * 4) != 0;
    EXPECT_EQ(differingRows, 0);
  }
  (void)fresh2;
  (void)fresh3;
}

// The frequency and time windows as a user sees them: the button band in one row, Freeze's
// caption whole, every box whole, the time window's with the user-data captions ("Output",
// "Input") too.
TEST_F(GraphsQtTest, TheBandIsOneRowAndEveryCaptionFits) {
  using morvane::test::BandFaults;
  using morvane::test::LayoutFaults;
  const std::vector<std::string> none;
  TFreqGraf* f = shownFreqWindow();
  EXPECT_EQ(LayoutFaults(backend, f), none);
  EXPECT_EQ(BandFaults({f->print, f->copy, f->limits, f->Text, f->Save, f->Exit}), none);
  // The data table: its columns line up in a fixed-pitch face, and its widest line fits the
  // panel.
  f->TextClick(f);
  pumpQt();
  EXPECT_EQ(LayoutFaults(backend, f), none);
  auto* memo = qobject_cast<QPlainTextEdit*>(backend->widgetOf(f->DataText));
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(QFontInfo(memo->font()).fixedPitch()) << QFontInfo(memo->font()).family().toStdString();
  int widest = 0;
  for (int i = 0; i < f->DataText->Lines()->Count(); ++i)
    widest = std::max(widest, memo->fontMetrics().horizontalAdvance(
                                  QString::fromStdString(f->DataText->Lines()->Strings(i))));
  EXPECT_LT(widest, memo->viewport()->width());
  TTimeGraf* t = shown(NewGraphWindow<TTimeGraf>(timeGraphDefaults, "Continuous Time Response"),
                       fillTimeFixture);
  for (bool userData : {false, true}) {
    SCOPED_TRACE(userData ? "user data" : "design");
    t->labelForResponse(userData);
    t->FormResize(t);
    pumpQt();
    EXPECT_EQ(t->Step->Caption(), userData ? "Output" : "Step");
    EXPECT_EQ(LayoutFaults(backend, t), none);
    EXPECT_EQ(BandFaults({t->print, t->copy, t->limits, t->Text, t->Save, t->Exit}), none);
  }
}

TEST_F(GraphsQtTest, TheTimeWindowDrawsItsThreeCurves) {
  TTimeGraf* w = shown(NewGraphWindow<TTimeGraf>(timeGraphDefaults, "Continuous Time Response"),
                       fillTimeFixture);
  const QImage& img = windowImage(w);
  savePng(img, "graphs_time_window.png");
  const Frame f = expectedFrame(w);
  const QRect inside(f.left + 3, f.top + 3, f.width - 6, f.height - 6);
  for (std::uint32_t c : {colourScheme.cur1grcolor, colourScheme.cur2grcolor, colourScheme.cur3grcolor})
    EXPECT_GT(countColor(img, rgbOf(c), inside), 100) << std::hex << c;
}

TEST_F(GraphsQtTest, CopyPutsTheDrawingAreaWithoutTheBandOnTheClipboard) {
  TFreqGraf* w = shownFreqWindow();
  const QImage screen = windowImage(w).copy();
  w->copy->userClick();
  const QImage clip = backend->clipboardImage();
  ASSERT_FALSE(clip.isNull());
  savePng(clip, "graphs_frequency_clipboard.png");
  EXPECT_EQ(clip.width(), w->ClientWidth());
  EXPECT_EQ(clip.height(), w->ClientHeight() - toolbarHeight);
  const QRect frame = boundsOf(clip, rgbOf(colourScheme.gridgrcolor));
  EXPECT_NEAR(frame.top() + 1, 32, 1);
  // The same pixels as the window's drawing area, shifted up by the band.
  const Frame f = expectedFrame(w);
  int differing = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (!sameRgb(clip.pixel(f.left + 200 + x, 100 + y),
                   screen.pixel(f.left + 200 + x, 100 + y + toolbarHeight)))
        ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(GraphsQtTest, PrintWritesOneLandscapePageWithTheGraphInPaperColours) {
  if (!popplerPresent()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm) not installed";
  QTemporaryDir dir;
  const QString pdf = dir.filePath("graph.pdf");
  backend->setPdfOutput(pdf.toStdString());
  TFreqGraf* w = shownFreqWindow();

  morvane::DialogAnswers::pushPrint(false);
  w->print->userClick();
  EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled dialog writes no file";

  morvane::DialogAnswers::pushPrint(true);
  w->print->userClick();
  ASSERT_TRUE(QFile::exists(pdf));
  const QString info = run("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Filter Graph\\n"))) << info.toStdString();
  const QRegularExpressionMatch size =
      QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
  ASSERT_TRUE(size.hasMatch());
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";

  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Frequency Response"));
  EXPECT_TRUE(text.contains(QString::fromStdString(DescribeDesign(w->graph.snapshot))));
  for (const char* label : {"-40", "-20", "0"}) EXPECT_TRUE(text.contains(label)) << label;

  // The printable area in device pixels: W x H at 600 dpi, offset by the page margins.
  const QRect area = backend->printer().pageLayout().paintRectPixels(600);
  const int W = area.width(), H = area.height();
  const QString png = dir.filePath("page");
  run("pdftoppm", {"-r", "600", "-aa", "no", "-aaVector", "no", "-x", QString::number(area.left()),
                   "-y", QString::number(area.top()), "-W", QString::number(W), "-H",
                   QString::number(H), "-singlefile", "-png", pdf, png});
  const QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  savePng(page.scaled(page.width() / 4, page.height() / 4), "graphs_printed_page.png");
  const QRgb ink = rgbOf(colourScheme.gridprcolor);
  // The frame: the rows and columns whose ink runs along a stretch of its edge that no curve
  // crosses (the right part of the top and bottom edges, the lower part of the left edge).
  // Font sizes scale with the page width and convert at 96 per inch.
  TFontState arial{.name = "Arial", .pixelHeight = FontPixelHeight(8 * W / 1024)};
  const int left = morvane::TextWidth(arial, "-5.55E-05") + 5 * W / 1024;
  const int top = 80 * H / 721 - toolbarHeight * H / 721;
  const int height = H - 80 * H / 721 - 40 * H / 721;
  const int width = W - 2 * left;
  auto fullRow = [&](int y) {
    return countColor(page, ink, QRect(left + 6 * width / 10, y, 3 * width / 10, 1)) > 27 * width / 100;
  };
  auto fullColumn = [&](int x) {
    return countColor(page, ink, QRect(x, top + height / 2, 1, 4 * height / 10)) > 36 * height / 100;
  };
  auto centreOfRun = [](int from, int to, const std::function<bool(int)>& full) {
    int first = -1, last = -1;
    for (int v = from; v <= to; ++v)
      if (full(v)) {
        if (first < 0) first = v;
        last = v;
      }
    return first < 0 ? -1000 : (first + last) / 2;
  };
  const int pen = 3 * W / 1024;
  EXPECT_NEAR(centreOfRun(top - pen, top + pen, fullRow), top, 2);
  EXPECT_NEAR(centreOfRun(top + height - pen, top + height + pen, fullRow) - top, height, 2);
  EXPECT_NEAR(centreOfRun(left - pen, left + pen, fullColumn), left, 2);
  EXPECT_GT(countColor(page, rgbOf(colourScheme.cur1prcolor), QRect(left, top, width, height)), 1000);
  EXPECT_TRUE(sameRgb(page.pixel(W / 2, top + height / 2 + 3), qRgb(255, 255, 255)) ||
              sameRgb(page.pixel(W / 2 + 7, top + height / 2 + 9), qRgb(255, 255, 255)))
      << "a white background";
}

}  // namespace
