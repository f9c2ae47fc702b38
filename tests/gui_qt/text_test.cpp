// Text on a surface of pixels: a text drawn over one colour is put down from the pixels kept
// of its first drawing on that colour; whatever the surface holds under it, the result is
// what Qt draws there, bit for bit.
#include <QPainter>

#include <cstring>
#include <string>
#include <vector>

#include "gui/qt/device.h"
#include "qt_fixture.h"

using morvane::qt::QImageDevice;

namespace {

class TextTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    device = std::make_unique<QImageDevice>(240, 120);
    canvas = std::make_unique<TCanvas>(device.get());
  }
  // What Qt draws for canvas->TextOut(x, y, text) on `under`, with the canvas's font and
  // brush as they stand.
  QImage qtText(const QImage& under, int x, int y, const std::string& text) {
    QImage expected = under.copy();
    const morvane::qt::FontSpec face = morvane::qt::fontSpec(canvas->Font()->state());
    const QString s = QString::fromUtf8(text.c_str());
    morvane::qt::FontMetricsCache& fonts = morvane::qt::screenFonts();
    QPainter p(&expected);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (canvas->Brush()->Style() != bsClear)
      p.fillRect(QRect(x, y, fonts.textWidth(face, s), fonts.textHeight(face)),
                 morvane::qt::resolveColor(canvas->Brush()->Color()));
    p.setFont(fonts.font(face));
    p.setPen(morvane::qt::resolveColor(canvas->Font()->Color()));
    p.drawText(QPoint(x, y + fonts.ascent(face)), s);
    return expected;
  }
  static int differingRows(const QImage& a, const QImage& b) {
    int rows = 0;
    for (int y = 0; y < a.height(); ++y)
      rows += std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0;
    return rows;
  }
  std::unique_ptr<QImageDevice> device;
  std::unique_ptr<TCanvas> canvas;
};

// The same label again and again over backgrounds and in colours that change from one
// drawing to the next (a pixel of the text's colour on another background must not come
// back), opaque and clear, on a surface of one colour, by a line drawn under it, half off
// the surface or all of it, and over pixels that all differ.
TEST_F(TextTest, AKeptTextIsWhatQtDrawsOnWhateverLiesUnderIt) {
  QImage varied(240, 120, QImage::Format_RGB32);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 240; ++x) varied.setPixel(x, y, qRgb((x * 5) % 256, (y * 7) % 256, (x + y) % 256));
  struct Under {
    const char* name;
    QImage pixels;
  };
  std::vector<Under> unders;
  for (const QColor c : {QColor(Qt::white), QColor(Qt::black), QColor(20, 60, 200), QColor(Qt::white)}) {
    QImage plain(240, 120, QImage::Format_RGB32);
    plain.fill(c);
    unders.push_back({"one colour", plain});
  }
  QImage lined = unders[0].pixels.copy();
  for (int x = 0; x < 240; ++x) lined.setPixel(x, 47, qRgb(255, 0, 0));
  unders.push_back({"a line under the text", lined});
  unders.push_back({"every pixel differs", varied});
  const struct {
    int x, y;
  } places[] = {{10, 40}, {0, 0}, {200, 100}, {-8, 60}, {220, 110}, {237, 50}, {300, 40}, {10, -40}};
  const TColor colours[] = {clBlack, clRed, clWhite};
  const std::string texts[] = {"-3.0103 dB", "10.00 K\xCE\xA9", "Wo = 1.5    Q = 1", ""};
  for (const char* face : {"Arial", "Times New Roman"})
    for (const TFontStyles style : {TFontStyles(0), TFontStyles(fsBold | fsItalic | fsUnderline)})
      for (const TBrushStyle brush : {bsClear, bsSolid})
        for (const Under& under : unders)
          for (const auto& place : places)
            for (const TColor colour : colours)
              for (const std::string& text : texts) {
                canvas->Font()->setName(face);
                canvas->Font()->setSize(11);
                canvas->Font()->setStyle(style);
                canvas->Font()->setColor(colour);
                canvas->Brush()->setStyle(brush);
                canvas->Brush()->setColor(clYellow);
                device->setImage(under.pixels);
                canvas->TextOut(place.x, place.y, text);
                const QImage expected = qtText(under.pixels, place.x, place.y, text);
                EXPECT_EQ(differingRows(device->image(), expected), 0)
                    << face << " style " << int(style) << (brush == bsClear ? " clear" : " opaque") << ", "
                    << under.name << ", at " << place.x << "," << place.y << ", colour " << colour << ": "
                    << text;
              }
}

// A text drawn onto pixels where it lands on a text drawn before it: the second blends into
// the first as Qt's would.
TEST_F(TextTest, ATextOverAnotherIsWhatQtDraws) {
  canvas->Font()->setName("Arial");
  canvas->Font()->setSize(11);
  canvas->Brush()->setStyle(bsClear);
  canvas->Font()->setColor(clBlue);
  QImage white(240, 120, QImage::Format_RGB32);
  white.fill(Qt::white);
  device->setImage(white);
  canvas->TextOut(20, 30, "1.000 kHz");
  QImage expected = qtText(white, 20, 30, "1.000 kHz");
  canvas->Font()->setColor(clRed);
  canvas->TextOut(24, 33, "1.000 kHz");
  expected = qtText(expected, 24, 33, "1.000 kHz");
  EXPECT_EQ(differingRows(device->image(), expected), 0);
}

// The width a canvas gives for a text straight after drawing one, and where its pen then
// stands, are the metrics' own for the text and font asked about: the same text in another
// face, size, style or colour, or another text in the same font, is measured, not taken
// from the drawing before it.
TEST_F(TextTest, AWidthAskedForAfterADrawingIsThatOfTheTextAndFontAskedFor) {
  struct Face {
    const char* name;
    int size;
    TFontStyles style;
    TColor colour;
  };
  const Face drawn{"Arial", 11, TFontStyles(0), clBlack};
  const struct {
    const char* what;
    std::string text;
    Face face;
  } asked[] = {
      {"the drawn text in the drawn font", "1.000 kHz", drawn},
      {"another text", "1.001 kHz", drawn},
      {"a longer text", "1.000 kHz ", drawn},
      {"another face", "1.000 kHz", {"Times New Roman", 11, TFontStyles(0), clBlack}},
      {"another size", "1.000 kHz", {"Arial", 15, TFontStyles(0), clBlack}},
      {"bold", "1.000 kHz", {"Arial", 11, TFontStyles(fsBold), clBlack}},
      {"another colour", "1.000 kHz", {"Arial", 11, TFontStyles(0), clRed}},
  };
  const auto use = [&](const Face& face) {
    canvas->Font()->setName(face.name);
    canvas->Font()->setSize(face.size);
    canvas->Font()->setStyle(face.style);
    canvas->Font()->setColor(face.colour);
  };
  morvane::qt::FontMetricsCache& fonts = morvane::qt::screenFonts();
  const auto measured = [&](const std::string& text) {
    return fonts.textWidth(morvane::qt::fontSpec(canvas->Font()->state()), QString::fromUtf8(text.c_str()));
  };
  for (const auto& ask : asked) {
    use(drawn);
    canvas->TextOut(20, 30, "1.000 kHz");
    EXPECT_EQ(canvas->PenPos().x, 20 + measured("1.000 kHz")) << ask.what;
    use(ask.face);
    EXPECT_EQ(canvas->TextWidth(ask.text), measured(ask.text)) << ask.what;
    canvas->TextOut(5, 60, ask.text);
    EXPECT_EQ(canvas->PenPos().x, 5 + measured(ask.text)) << ask.what;
  }
}

}  // namespace
