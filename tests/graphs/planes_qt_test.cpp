// The s-plane and z-plane windows through the Qt backend, offscreen: the pictures a user sees
// (saved as PNG beside the test) for a 4th-order Butterworth low pass on the rectangular and
// the polar grid, and for a digital 4th-order Butterworth on the z-plane, with the root
// markers found in the real window's pixels at the places the plot computed for them.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "../gui_qt/layout_check.h"
#include "../gui_qt/qt_fixture.h"
#include "tests/graphs/pdf_tools.h"
#include "gui/qt/device.h"
#include "tests/graphs/polezero_fixture.h"

namespace {

using namespace pztest;

QRgb rgbOf(std::uint32_t colour) {
  return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QImage windowImage(TForm* w) {
  auto* device = dynamic_cast<morvane::qt::QImageDevice*>(w->surface());
  return device != nullptr ? device->image().copy() : QImage();
}

QString run(const QString& program, const QStringList& args) { return pdftools::Run(program, args); }
bool popplerPresent() { return pdftools::Present({"pdfinfo", "pdftotext"}); }

// pdfinfo's account of a printed file: one landscape page titled "Filter Graph".
void expectOneLandscapeGraphPage(const QString& pdf) {
  const QString info = run("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Filter Graph\\n"))) << info.toStdString();
  const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
}

class PlanesQtTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    Application->Reset();
    SetUpPlaneState();
  }
  void TearDown() override {
    graphics = nullptr;  // the application owns it
    Application->Reset();
    pumpQt();
    QtTest::TearDown();
  }
  static QImage painted(TForm* w) {
    pumpQt();
    w->Repaint();
    pumpQt();
    return windowImage(w);
  }
  // Each root of `set` has its marker, in its set's colour, at the pixel the plot computed.
  static void expectMarkers(const QImage& img, const data& R, int set, std::uint32_t colour) {
    const QRgb c = rgbOf(colour);
    const QRect plot(R.plotOrigin.x, R.plotOrigin.y, R.plotSize.x, R.plotSize.y);
    EXPECT_GT(countColor(img, c, plot), 0);
    for (int i = 1; i <= R.rootCount[set]; ++i) {
      const auto& p = R.rootPixel[set][i];
      EXPECT_TRUE(plot.contains(p.x, p.y)) << "root " << i;
      // A pole is a cross through its pixel; a zero a ring of radius 4 around it.
      if (set == 0) {
        EXPECT_TRUE(colorNear(img, c, p.x, p.y)) << "pole " << i << " at " << p.x << "," << p.y;
      } else {
        EXPECT_FALSE(colorNear(img, c, p.x, p.y)) << "zero " << i << " at " << p.x << "," << p.y;
        for (int dx : {-4, 4}) EXPECT_TRUE(colorNear(img, c, p.x + dx, p.y)) << "zero " << i;
        for (int dy : {-4, 4}) EXPECT_TRUE(colorNear(img, c, p.x, p.y + dy)) << "zero " << i;
      }
    }
  }
};

TEST_F(PlanesQtTest, TheSPlaneShowsTheButterworthPolesOnBothGrids) {
  TGSplane* w = OpenPlane<TGSplane>([] {
    FillPlane(sPlaneGraph, RefRoots("buttap4_poles"), {}, false);
    sPlaneBaseGraph = sPlaneGraph;
  });
  const QImage rect = painted(w);
  ASSERT_FALSE(rect.isNull());
  savePng(rect, "graphs_splane_rect.png");
  EXPECT_EQ(rect.width(), w->ClientWidth());
  expectMarkers(rect, sPlaneGraph, 0, colourScheme.cur1grcolor);
  // The poles sit left of the imaginary axis, two above the real axis and two below.
  const data& R = sPlaneGraph;
  const TPoint origin = PixelOf(R, 0.0, 0.0);
  int above = 0;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_LT(R.rootPixel[0][i].x, origin.x);
    above += R.rootPixel[0][i].y < origin.y;
  }
  EXPECT_EQ(above, 2);

  w->Polar->setChecked(true);
  const QImage polar = painted(w);
  savePng(polar, "graphs_splane_polar.png");
  expectMarkers(polar, sPlaneGraph, 0, colourScheme.cur1grcolor);
  // The polar grid changes the picture: its circles and constant-Q lines replace the rows and
  // columns of the rectangular grid.
  const QRgb grid = rgbOf(colourScheme.gridgrcolor);
  const QRect plot(R.plotOrigin.x + 3, R.plotOrigin.y + 3, R.plotSize.x - 6, R.plotSize.y - 6);
  EXPECT_NE(countColor(polar, grid, plot), countColor(rect, grid, plot));
}

// Both plane windows as a user sees them, before and after an edit shows "Rest." and Base:
// the button band in one row (Freeze as high as the others), every box whole and inside the
// window, Poles included.
TEST_F(PlanesQtTest, TheBandIsOneRowAndEveryBoxFitsTheWindow) {
  using morvane::test::BandFaults;
  using morvane::test::LayoutFaults;
  const std::vector<std::string> none;
  TGSplane* s = OpenPlane<TGSplane>([] {
    FillPlane(sPlaneGraph, RefRoots("buttap4_poles"), {}, false);
    sPlaneBaseGraph = sPlaneGraph;
  });
  TGZplane* z = OpenPlane<TGZplane>([] {
    FillPlane(zPlaneGraph, RefRoots("butter4z_poles"), RefRoots("butter4z_zeros"), true);
    zPlaneBaseGraph = zPlaneGraph;
  });
  for (TPlaneWindow* w : {static_cast<TPlaneWindow*>(s), static_cast<TPlaneWindow*>(z)}) {
    SCOPED_TRACE(w->Name());
    for (bool edited : {false, true}) {
      SCOPED_TRACE(edited ? "edited" : "as designed");
      w->Restore->setVisible(edited);
      w->Base->setVisible(edited);
      w->FormResize(w);
      painted(w);
      EXPECT_EQ(LayoutFaults(backend, w), none);
      EXPECT_EQ(BandFaults({w->print, w->copy, w->limits, w->Zoom, w->Drag, w->Save, w->Exit,
                            w->Restore}),
                none);
    }
  }
}

TEST_F(PlanesQtTest, TheZPlaneShowsTheDigitalButterworthRoots) {
  TGZplane* w = OpenPlane<TGZplane>([] {
    FillPlane(zPlaneGraph, RefRoots("butter4z_poles"), RefRoots("butter4z_zeros"), true);
    zPlaneBaseGraph = zPlaneGraph;
  });
  const QImage img = painted(w);
  ASSERT_FALSE(img.isNull());
  savePng(img, "graphs_zplane.png");
  expectMarkers(img, zPlaneGraph, 0, colourScheme.cur1grcolor);
  expectMarkers(img, zPlaneGraph, 1, colourScheme.cur2grcolor);
  // The four zeros at z = -1 are drawn at one place.
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(zPlaneGraph.rootPixel[1][i].x, zPlaneGraph.rootPixel[1][1].x);
    EXPECT_EQ(zPlaneGraph.rootPixel[1][i].y, zPlaneGraph.rootPixel[1][1].y);
  }
}

// Print writes one landscape page of the record the window shows: the s-plane plot with its
// title and legends, and with "Proto" checked the prototype's plot instead.
TEST_F(PlanesQtTest, PrintWritesOnePageOfTheShownRecord) {
  if (!popplerPresent()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
  TGSplane* w = OpenPlane<TGSplane>([] {
    FillPlane(sPlaneGraph, RefRoots("buttap4_poles"), {}, false);
    std::strcpy(sPlaneGraph.title[7], "Continuous Pole Zero Plot");
    sPlaneBaseGraph = sPlaneGraph;
    protoPlaneGraph = sPlaneGraph;
    std::strcpy(protoPlaneGraph.title[7], "Prototype Pole Zero Plot");
    protoPlaneBaseGraph = protoPlaneGraph;
  });
  QTemporaryDir dir;
  const QString pdf = dir.filePath("splane.pdf");
  backend->setPdfOutput(pdf.toStdString());
  morvane::DialogAnswers::pushPrint(false);
  w->print->userClick();
  EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled dialog writes no file";

  morvane::DialogAnswers::pushPrint(true);
  w->print->userClick();
  ASSERT_TRUE(QFile::exists(pdf));
  expectOneLandscapeGraphPage(pdf);
  QString text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Continuous Pole Zero Plot")) << text.toStdString();
  EXPECT_FALSE(text.contains("Prototype Pole Zero Plot"));
  for (const char* legend : {"Imag", "Scale=r/s"}) EXPECT_TRUE(text.contains(legend)) << legend;

  w->Proto->setChecked(true);
  w->Polar->setChecked(true);
  QFile::remove(pdf);
  morvane::DialogAnswers::pushPrint(true);
  w->print->userClick();
  ASSERT_TRUE(QFile::exists(pdf));
  expectOneLandscapeGraphPage(pdf);
  text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Prototype Pole Zero Plot")) << text.toStdString();
  EXPECT_FALSE(text.contains("Continuous Pole Zero Plot"));
  // The polar grid's legends in place of the rectangular grid's.
  for (const char* legend : {"Wo (r/s)", "0.5"}) EXPECT_TRUE(text.contains(legend)) << legend;
  EXPECT_FALSE(text.contains("Imag"));
}

TEST_F(PlanesQtTest, ZPlanePrintWritesOnePageWithItsPlot) {
  if (!popplerPresent()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
  TGZplane* w = OpenPlane<TGZplane>([] {
    FillPlane(zPlaneGraph, RefRoots("butter4z_poles"), RefRoots("butter4z_zeros"), true);
    std::strcpy(zPlaneGraph.title[7], "Discrete Pole Zero Plot");
    zPlaneBaseGraph = zPlaneGraph;
  });
  QTemporaryDir dir;
  const QString pdf = dir.filePath("zplane.pdf");
  backend->setPdfOutput(pdf.toStdString());
  morvane::DialogAnswers::pushPrint(true);
  w->print->userClick();
  ASSERT_TRUE(QFile::exists(pdf));
  expectOneLandscapeGraphPage(pdf);
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Discrete Pole Zero Plot")) << text.toStdString();
  EXPECT_TRUE(text.contains("Imag"));
  EXPECT_FALSE(text.contains("Scale=")) << "the z-plane has no scale legend";
}

}  // namespace
