// Printing to PDF through QPrinter and the system clipboard through QClipboard.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "gui/qt/device.h"
#include "qt_fixture.h"

namespace {

// The count and the sizes come from two separate scans, so their numbers need not agree.
struct PdfPages {
  int count = 0;
  std::vector<QSizeF> sizes;  // media boxes in points
};

// Reads the page objects of a PDF: "/Type /Page" dictionaries (not "/Pages") and their
// media boxes.
PdfPages readPdf(const QString& path) {
  PdfPages pages;
  QFile file(path);
  // A file that can't be opened yields zero pages, which then fails the callers' count checks.
  if (!file.open(QIODevice::ReadOnly)) return pages;
  // Latin-1 maps each byte to one character, so binary streams in the PDF can't upset the
  // decoding.
  const QString text = QString::fromLatin1(file.readAll());
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  static const QRegularExpression box(
      QStringLiteral("/MediaBox\\s*\\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s*\\]"));
  for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++pages.count;
  for (auto it = box.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    // A box holds two corners, so the size is their difference: [0 0 595 842] gives 595 by 842,
    // and a shifted origin still measures right.
    pages.sizes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                             m.captured(4).toDouble() - m.captured(2).toDouble());
  }
  return pages;
}

class PrintTest : public QtTest {
 protected:
  QTemporaryDir dir;
};

TEST_F(PrintTest, ThreePagesOfTextGiveAThreePagePdfInTheAskedOrientation) {
  struct Case {
    const char* name;
    TPrinterOrientation orientation;
  };
  for (const Case& c : {Case{"portrait", poPortrait}, Case{"landscape", poLandscape}}) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString("netlist-%1.pdf").arg(c.name));
    backend->setPdfOutput(path.toStdString());
    TPrinter* printer = Printer();
    // Orientation is set before BeginDoc and the page size read after it, so w and h belong to the
    // page being drawn.
    printer->setOrientation(c.orientation);
    printer->setTitle("Filter Netlist");
    printer->BeginDoc();
    const int w = printer->PageWidth(), h = printer->PageHeight();
    EXPECT_EQ(w, backend->printer().width());
    EXPECT_EQ(h, backend->printer().height());
    EXPECT_EQ(printer->PixelsPerInch(), 600);
    if (c.orientation == poLandscape)
      EXPECT_GT(w, h);
    else
      EXPECT_LT(w, h);
    TCanvas* canvas = printer->Canvas();
    canvas->Font()->setName("Courier");
    canvas->Font()->setSize(11);  // true points on the printer's own canvas
    // 11 points at 600 pixels per inch is 11 * 600 / 72 = 91.67, rounded to 92.
    EXPECT_EQ(canvas->Font()->Height(), 92);
    // The expected height is about 104.2, so whole values from 102 to 107 pass.
    const int line = canvas->TextHeight("X");
    // Liberation Mono's cell: (1705 + 615) / 2048 of the em.
    EXPECT_NEAR(line, 92 * 2320.0 / 2048.0, 3);
    for (int pageNo = 1; pageNo <= 3; ++pageNo) {
      // BeginDoc has already opened page one; calling NewPage on the first pass too would give a
      // fourth page.
      if (pageNo > 1) printer->NewPage();
      // Rows scale with the page height, multiplying before dividing to keep integer precision:
      // the last, i = 55, starts near 0.05h + 0.915h = 0.965h, still on the page.
      for (int i = 0; i < 56; ++i)
        canvas->TextOut(w / 20, h / 20 + i * h * 12 / 721, "R" + std::to_string(i) + " 1 2 1k");
    }
    printer->EndDoc();
    const PdfPages pdf = readPdf(path);
    EXPECT_EQ(pdf.count, 3);
    // With no box found, the loop below would pass having checked nothing.
    ASSERT_FALSE(pdf.sizes.empty());
    for (const QSizeF& s : pdf.sizes) {
      if (c.orientation == poLandscape)
        EXPECT_GT(s.width(), s.height());
      else
        EXPECT_LT(s.width(), s.height());
    }
  }
}

TEST_F(PrintTest, AFormPrintsItsClientImageAsAOnePageJob) {
  const QString path = dir.filePath("form.pdf");
  backend->setPdfOutput(path.toStdString());
  auto* f = new TForm(Application);
  f->setClientWidth(300);
  f->setClientHeight(200);
  f->Show();
  f->Canvas()->Brush()->setColor(clRed);
  f->Canvas()->FillRect(TRect(0, 0, 300, 200));
  f->Print();
  EXPECT_EQ(readPdf(path).count, 1);
  // QFile reports size 0 for a missing file, so this fails too if nothing was written.
  EXPECT_GT(QFile(path).size(), 500);
}

TEST_F(PrintTest, TheClipboardTakesAndGivesBackTextAndAPicture) {
  Clipboard()->setAsText("1.0\r\n-2.5\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1.0\r\n-2.5\r\n");
  EXPECT_EQ(Clipboard()->AsText(), "1.0\r\n-2.5\r\n");

  // A picture wider than any window, red with a blue band.
  TBitmap picture(3000, 40);
  picture.Canvas()->Brush()->setColor(clRed);
  picture.Canvas()->FillRect(TRect(0, 0, 3000, 40));
  picture.Canvas()->Brush()->setColor(clBlue);
  picture.Canvas()->FillRect(TRect(2900, 0, 3000, 40));
  Clipboard()->Assign(&picture);
  const QImage onClipboard = backend->clipboardImage();
  ASSERT_EQ(onClipboard.size(), QSize(3000, 40));
  EXPECT_TRUE(sameRgb(onClipboard.pixel(10, 10), qRgb(255, 0, 0)));
  EXPECT_TRUE(sameRgb(onClipboard.pixel(2950, 10), qRgb(0, 0, 255)));
  // Drawing on the bitmap afterwards does not change what was copied.
  picture.Canvas()->Brush()->setColor(clLime);
  // The lime covers x from 0 to 99, so the pixel probed next at (10, 10) would turn lime if the
  // clipboard shared the bitmap's pixels.
  picture.Canvas()->FillRect(TRect(0, 0, 100, 40));
  EXPECT_TRUE(sameRgb(backend->clipboardImage().pixel(10, 10), qRgb(255, 0, 0)));

  TBitmap back;
  ASSERT_TRUE(Clipboard()->GetPicture(back));
  EXPECT_EQ(back.Width(), 3000);
  EXPECT_EQ(back.Height(), 40);
  auto* device = dynamic_cast<morvane::qt::QImageDevice*>(back.device());
  // The cast gives null for another kind of device; stopping here keeps the next line from
  // dereferencing it.
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(sameRgb(device->image().pixel(2950, 20), qRgb(0, 0, 255)));
  // Text set afterwards replaces the picture on the system clipboard.
  Clipboard()->setAsText("x");
  EXPECT_TRUE(backend->clipboardImage().isNull());
}

}  // namespace
