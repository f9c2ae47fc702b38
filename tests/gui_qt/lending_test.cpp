// A form's surface drawn straight into the window's backing store: what the window shows
// after a new drawing and whatever follows it (a resize, a control hidden, moved or shown,
// the window hidden and shown again, a drawing outside a paint, the pixels read back) is
// what painting the window afresh draws, and the surface's own pixels under the controls
// stay the drawing's.
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "gui/buttons.h"
#include "gui/images.h"
#include "gui/picture.h"
#include "gui/qt/device.h"
#include "qt_fixture.h"

namespace {

class LendingTest : public QtTest {
 protected:
  // A form whose drawing differs in every row and column and with every shade, so that a
  // pixel of an older drawing, of a neighbour or of a control shows: columns every third
  // pixel, rows every fifth, in colours that move with the shade.
  void SetUp() override {
    QtTest::SetUp();
    form = new TForm(Application);
    form->setColor(RGB(255, 0, 255));
    form->setBounds(40, 30, 320, 220);
    form->OnPaint = [this](TObject*) {
      const int w = form->ClientWidth(), h = form->ClientHeight();
      form->Canvas()->Brush()->setColor(RGB(250, 250, 240));
      form->Canvas()->FillRect(TRect(0, 0, w, h));
      for (int x = 0; x < w; x += 3) {
        form->Canvas()->Brush()->setColor(columnColour(x));
        form->Canvas()->FillRect(TRect(x, 0, x + 1, h));
      }
      for (int y = 0; y < h; y += 5) {
        form->Canvas()->Brush()->setColor(rowColour(y));
        form->Canvas()->FillRect(TRect(0, y, w, y + 1));
      }
    };
    button = add<TButton>(form, 10, 10, 70, 24);
    button->setCaption("Button");
    label = add<TLabel>(form, 120, 20, 60, 16);
    label->setTransparent(true);
    label->setCaption("label");
    check = add<TCheckBox>(form, 120, 60, 80, 20);
    check->setCaption("check");
    bar = add<TScrollBar>(form, 0, 150, 300, 17);
    form->Show();
    for (int k = 0; k < 3; ++k) pumpQt();
  }

  TColor columnColour(int x) const { return RGB((x * 7 + shade) % 256, (x * 3) % 256, 128); }
  TColor rowColour(int y) const { return RGB(0, (y * 11 + shade) % 256, 255 - y % 256); }
  QRgb drawnAt(int x, int y) const {
    const TColor c = y % 5 == 0 ? rowColour(y) : x % 3 == 0 ? columnColour(x) : RGB(250, 250, 240);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  }

  // A keystroke's new drawing.
  void newDrawing() {
    shade += 37;
    form->Repaint();
    pumpQt();
  }
  QImage shown() {
    QWidget* w = widget(form);
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage afresh() { return widget(form)->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  morvane::qt::QImageDevice* surface() const { return dynamic_cast<morvane::qt::QImageDevice*>(form->surface()); }
  // Pixels of the surface that are not the drawing's, under the controls too.
  int wrongSurfacePixels() {
    const QImage& pixels = surface()->image();
    int wrong = 0;
    for (int y = 0; y < form->ClientHeight(); ++y)
      for (int x = 0; x < form->ClientWidth(); ++x) wrong += !sameRgb(pixels.pixel(x, y), drawnAt(x, y));
    return wrong;
  }

  TForm* form = nullptr;
  TButton* button = nullptr;
  TLabel* label = nullptr;
  TCheckBox* check = nullptr;
  TScrollBar* bar = nullptr;
  int shade = 0;
};

TEST_F(LendingTest, TheWindowShowsTheNewDrawingWhateverFollowsIt) {
  struct Step {
    std::string what;
    std::function<void()> after;  // what happens after the key's drawing
  };
  const std::vector<Step> steps = {
      {"nothing", [] {}},
      {"the form resized", [&] { form->setBounds(40, 30, 360, 250); }},
      {"a button hidden", [&] { button->Hide(); }},
      {"the button shown again", [&] { button->Show(); }},
      {"the check box moved", [&] { check->setBounds(200, 90, 80, 20); }},
      {"the label moved onto the drawing's rows", [&] { label->setBounds(30, 100, 60, 16); }},
      {"the window hidden and shown", [&] {
         form->Hide();
         pumpQt();
         form->Show();
       }},
      {"a drawing outside a paint under the label and the button", [&] {
         form->Canvas()->Brush()->setColor(clRed);
         form->Canvas()->FillRect(TRect(35, 102, 45, 110));
         form->Canvas()->FillRect(TRect(20, 15, 30, 25));
       }},
      {"the pixels under a button read back", [&] {
         TBitmap copy;
         copy.setSize(70, 24);
         copy.Canvas()->CopyRect(TRect(0, 0, 70, 24), form->Canvas(), TRect(10, 10, 80, 34));
         auto* pixels = dynamic_cast<morvane::qt::QImageDevice*>(copy.device());
         ASSERT_NE(pixels, nullptr);
         int wrong = 0;
         for (int y = 0; y < 24; ++y)
           for (int x = 0; x < 70; ++x) wrong += !sameRgb(pixels->image().pixel(x, y), drawnAt(x + 10, y + 10));
         EXPECT_EQ(wrong, 0) << "the button's pixels read as the drawing's";
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    newDrawing();
    EXPECT_TRUE(surface()->lent());
    step.after();
    for (int k = 0; k < 3; ++k) pumpQt();
    const QImage now = shown();
    ASSERT_EQ(now.size(), QSize(form->ClientWidth(), form->ClientHeight()));
    EXPECT_TRUE(now == afresh());
    // And the next key's drawing shows whole, with nothing of the one before.
    newDrawing();
    EXPECT_TRUE(surface()->lent());
    EXPECT_TRUE(shown() == afresh());
    EXPECT_EQ(wrongSurfacePixels(), 0);
  }
}

// The surface under the controls is the drawing's, not the controls' pixels that the
// backing store holds there, and a control is painted again only where the drawing under
// it changed: the same drawing twice leaves the button's and the check box's pixels as
// they were.
TEST_F(LendingTest, TheControlsKeepTheirPixelsAndTheSurfaceItsOwnUnderThem) {
  newDrawing();
  ASSERT_TRUE(surface()->lent());
  EXPECT_EQ(wrongSurfacePixels(), 0);
  const QImage before = shown();
  form->Repaint();  // the same shade: the same drawing
  pumpQt();
  EXPECT_TRUE(shown() == before);
  EXPECT_EQ(wrongSurfacePixels(), 0);
  // The button shows over its box of the drawing, not over a white or older one.
  const QRect box(10, 10, 70, 24);
  EXPECT_TRUE(shown().copy(box) == afresh().copy(box));
}

}  // namespace
