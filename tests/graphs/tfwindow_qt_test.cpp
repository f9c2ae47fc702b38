// The two transfer-function windows through the Qt backend, offscreen: the pictures a user
// sees (saved as PNG beside the test) of a 4th-order Butterworth low pass in cascade form and
// of a digital 2nd-order Butterworth (scipy.signal.butter(2, 0.25)) in standard form, each
// with the design caption of its own snapshot under the function, found in the real
// window's pixels where the painter puts it.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>

#include "../gui_qt/layout_check.h"
#include "../gui_qt/qt_fixture.h"
#include "app/designvalues.h"
#include "graphs/tfpainter.h"
#include "gui/qt/device.h"
#include "tests/graphs/pdf_tools.h"
#include "tffixture.h"
#include "window_setup.h"

namespace {

using namespace graphtest;

QImage windowImage(TForm* w) {
  auto* device = dynamic_cast<morvane::qt::QImageDevice*>(w->surface());
  return device != nullptr ? device->image().copy() : QImage();
}

// The snapshot of a low-pass Butterworth design at 1 kHz with a 3 dB pass band.
param Butterworth(int order) {
  param d;
  d.filterType = 2;
  d.filterOrder = order;
  d.lowPass = true;
  d.hertzUnits = true;
  d.referenceFrequency = 2 * pi * 1000.0;
  d.passBandAtten = 3.0103;
  return d;
}

class FunctionQtTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    SetUpWindowState();
    GSfunc = nullptr;
    GZfunc = nullptr;
    transferContentWidth = 0;
    continuousDisplayForm = discreteDisplayForm = 1;
    passiveMode = txLineMode = switchedCapMode = 0;
    includeSourceBias = 0;
  }
  void TearDown() override {
    GSfunc = nullptr;
    GZfunc = nullptr;
    TearDownWindowState();
    Application->Reset();
    pumpQt();
    QtTest::TearDown();
  }
  // A 4th-order Butterworth low pass in cascade form.
  static TGSfunc* openButterworth4() {
    // Butterworth order 4 at 1 rad/s: sections s^2 + 2 sin(22.5 deg) s + 1 and
    // s^2 + 2 sin(67.5 deg) s + 1, Q 1.307 and 0.5412.
    const long double a1 = 2 * std::sin(pi / 8), a2 = 2 * std::sin(3 * pi / 8);
    polyml set = Cascade(1.0L, {{Constant(1.0L), polysl(1.0L, a1, 1.0L)}, {Constant(1.0L), polysl(1.0L, a2, 1.0L)}});
    set.poleFrequency[1] = set.poleFrequency[2] = 1.0L;
    set.poleQ[1] = 1 / a1;
    set.poleQ[2] = 1 / a2;
    poly2l h = Function(polyl(1.0L), polyl::fromHighestFirst({1.0L, a1 + a2, 2 + a1 * a2, a1 + a2, 1.0L}));
    h.design = Butterworth(4);
    h.design.digits = 4;
    h.design.continuousForm = 2;
    CopyRecordText(h.date, "Tue Dec 15 2026");
    FillContinuous(h, set, MakeSingleSectionSet(h));
    return OpenContinuous();
  }
  // A digital 2nd-order Butterworth low pass in standard form.
  static TGZfunc* openDigitalButterworth2() {
    // scipy.signal.butter(2, 0.25): b = [0.09763107, 0.19526215, 0.09763107],
    // a = [1, -0.94280904, 0.33333333]; 1 kHz at an 8 kHz sample rate.
    poly2l z = Function(polyl(0.0976310729378175L, 0.195262145875635L, 0.0976310729378175L),
                        polyl(1.0L, -0.942809041582063L, 0.333333333333333L));
    z.design = Butterworth(2);
    z.design.digits = 4;
    z.design.discreteForm = 1;
    z.design.discrete = true;
    z.design.bilinear = true;
    z.design.prewarped = true;
    z.design.samplePeriod = 1.0 / 8000.0;
    z.design.numeratorScale = z.design.denominatorScale = 1;
    CopyRecordText(z.name, "Discrete Transfer Function");
    zfuncFunction = z;
    zfuncStandard = MakeSingleSectionSet(z);
    zfuncStandard.factored = z;
    return OpenDiscrete();
  }
  // Prints the window through the dialog (answered `accept`) to a PDF file in dir; the file's
  // path, empty when none was written.
  QString printToPdf(TFunctionWindow* w, const QTemporaryDir& dir, bool accept) {
    const QString pdf = dir.filePath(QString::fromStdString(w->Name()) + ".pdf");
    QFile::remove(pdf);
    backend->setPdfOutput(pdf.toStdString());
    morvane::DialogAnswers::pushPrint(accept);
    w->print->userClick();
    return QFile::exists(pdf) ? pdf : QString();
  }
  static QImage painted(TForm* w) {
    pumpQt();
    w->Repaint();
    pumpQt();
    return windowImage(w);
  }
  // The caption sits with its heading's top at H - 120, centred on the window: the heading's
  // ink is centred within a few pixels, and the requirement lines under it start at the
  // heading's left edge (a Butterworth design has no indent).
  static void expectCaption(const QImage& img, int lines) {
    const int H = img.height(), W = img.width();
    const QRect heading = inkBounds(img, QRect(0, H - 120, W, 20));
    ASSERT_FALSE(heading.isNull());
    EXPECT_NEAR(heading.center().x(), W / 2, 4);
    EXPECT_GT(heading.width(), 150);
    // Down to where the notes, the date and the hints begin: `lines` rows of small text.
    const QRect body = inkBounds(img, QRect(0, heading.bottom() + 2, W, H - 55 - heading.bottom() - 2));
    ASSERT_FALSE(body.isNull());
    EXPECT_NEAR(body.left(), heading.left(), 3);
    EXPECT_GT(body.height(), 12 * lines - 10);
    EXPECT_LT(body.height(), 12 * lines + 2);
  }
};

// Both transfer-function windows as a user sees them: the button band in one row (Freeze as
// high as the others), and every box whole and inside the window: the form choices, "Fit",
// and the digital format's items ("Unsign Flt Bin") below the band.
TEST_F(FunctionQtTest, TheBandIsOneRowAndEveryBoxFitsTheWindow) {
  using morvane::test::BandFaults;
  using morvane::test::LayoutFaults;
  const std::vector<std::string> none;
  TGSfunc* s = openButterworth4();
  painted(s);
  EXPECT_EQ(LayoutFaults(backend, s), none);
  EXPECT_EQ(BandFaults({s->print, s->Copy, s->vector, s->Save, s->Exit}), none);
  TGZfunc* z = openDigitalButterworth2();
  painted(z);
  EXPECT_TRUE(z->Signed->Showing());
  EXPECT_EQ(LayoutFaults(backend, z), none);
  EXPECT_EQ(BandFaults({z->print, z->Copy, z->vector, z->Ccode, z->Test, z->Save, z->Exit}), none);
}

TEST_F(FunctionQtTest, ContinuousWindowShowsTheCascadeWithItsCaption) {
  TGSfunc* w = openButterworth4();
  const QImage img = painted(w);
  savePng(img, "graphs_continuous_function.png");
  ASSERT_FALSE(img.isNull());
  // Heading, "Pass Band Frequency = 1.000 KHz", "Pass Band Attenuation = 3.010 dB".
  expectCaption(img, 2);
}

TEST_F(FunctionQtTest, DiscreteWindowShowsItsTransformationUnderTheTitle) {
  TGZfunc* d = openDigitalButterworth2();
  const QImage img = painted(d);
  savePng(img, "graphs_discrete_function.png");
  ASSERT_FALSE(img.isNull());
  expectCaption(img, 2);
  // The transformation block starts at the title's left, 60 down: two lines of ink there.
  const QRect title = inkBounds(img, QRect(0, controlHeight + 12, img.width(), 20));
  ASSERT_FALSE(title.isNull());
  const QRect block = inkBounds(img, QRect(0, 62, img.width(), 30));
  ASSERT_FALSE(block.isNull());
  EXPECT_NEAR(block.left(), title.left(), 3);
  EXPECT_GT(block.height(), 15);  // two rows, 15 apart
}

// Each window prints one landscape page titled "Filter Function" that carries the shown
// function's name and its design caption; a cancelled dialog prints nothing.
TEST_F(FunctionQtTest, PrintWritesOneLandscapePageTitledFilterFunction) {
  if (!pdftools::Present({"pdfinfo", "pdftotext"})) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
  QTemporaryDir dir;
  struct Printed {
    TFunctionWindow* form;
    const char* name;
  };
  TGSfunc* s = openButterworth4();
  TGZfunc* z = openDigitalButterworth2();
  for (const Printed& w : {Printed{s, "Continuous Transfer Function"},
                          Printed{z, "Discrete Transfer Function"}}) {
    SCOPED_TRACE(w.name);
    pumpQt();
    EXPECT_TRUE(printToPdf(w.form, dir, false).isEmpty()) << "a cancelled dialog writes no file";
    const QString pdf = printToPdf(w.form, dir, true);
    ASSERT_FALSE(pdf.isEmpty());
    const QString info = pdftools::Run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Filter Function\\n"))) << info.toStdString();
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
    const QString text = pdftools::Run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains(w.name)) << text.toStdString();
    EXPECT_TRUE(text.contains("Pass Band Frequency")) << text.toStdString();
  }
}

}  // namespace
