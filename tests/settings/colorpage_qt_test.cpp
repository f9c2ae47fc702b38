// The colour settings page through the Qt backend (offscreen): a picture for a person to look
// at, with the captions measured against their controls.
#include <gtest/gtest.h>

#ifdef MORVANE_HAVE_QT_BACKEND

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "gui/dialogs.h"
#include "settings/colorpage.h"
#include "tests/gui_qt/qt_fixture.h"

namespace fs = std::filesystem;

namespace {

using ColourPageQtTest = QtTest;

TEST_F(ColourPageQtTest, PictureShowsEveryRowWithItsCaptionInside) {
  SetDefaultColours();
  colourFileLoaded = true;  // no colour file is read
  ColorPage = nullptr;
  Application->CreateForm(ColorPage);
  ASSERT_NE(ColorPage, nullptr);
  ColorPage->Show();
  pumpQt();
  QWidget* widget = backend->widgetOf(ColorPage);
  ASSERT_NE(widget, nullptr);
  const fs::path png = output / "settings_colour_page.png";
  ASSERT_TRUE(widget->grab().toImage().save(QString::fromStdString(png.string()), "PNG"));

  for (const TColorPage::Row& row : ColorPage->rows) {
    QWidget* label = backend->widgetOf(row.label);
    ASSERT_NE(label, nullptr);
    const int needed = QFontMetrics(label->font()).horizontalAdvance(
        QString::fromStdString(row.label->Caption()));
    EXPECT_LE(needed, row.label->Width()) << row.label->Caption();
    EXPECT_LE(row.label->Left() + row.label->Width(), row.swatch->Left()) << row.label->Caption();
    EXPECT_LT(row.swatch->Left() + row.swatch->Width(), row.defaultButton->Left());
    EXPECT_LE(row.defaultButton->Left() + row.defaultButton->Width(),
              row.defaultButton->Parent()->ClientWidth());
  }
  ColorPage->Cancel->userClick();
  EXPECT_EQ(ColorPage, nullptr);
}

// A colour chosen in the dialog shows in its swatch at once: the swatch's widget repaints
// with the new colour, as it does after a row's Default.
TEST_F(ColourPageQtTest, AChosenColourShowsInItsSwatchAtOnce) {
  SetDefaultColours();
  colourFileLoaded = true;
  ColorPage = nullptr;
  Application->CreateForm(ColorPage);
  ASSERT_NE(ColorPage, nullptr);
  ColorPage->Show();
  pumpQt();
  const TColorPage::Row& row = ColorPage->rows[2];  // "Curve 1" of the screen graphs
  QWidget* swatch = backend->widgetOf(row.swatch);
  ASSERT_NE(swatch, nullptr);
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  swatch->installEventFilter(&counter);
  const auto centre = [&] {
    const QImage img = swatch->grab().toImage();
    return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
  };
  morvane::DialogAnswers::pushColor(TColor(0x00C080));  // blue 0, green C0, red 80
  row.swatch->userClick();
  pumpQt();
  EXPECT_GT(counter.paints, 0) << "the swatch was not repainted";
  EXPECT_EQ(centre(), 0x80C000u);
  counter.paints = 0;
  row.defaultButton->userClick();
  pumpQt();
  EXPECT_GT(counter.paints, 0) << "the swatch was not repainted";
  const std::uint32_t d = colourSchemeDefaults.cur1grcolor;
  EXPECT_EQ(centre(), ((d & 0xFF) << 16) | (d & 0xFF00) | ((d >> 16) & 0xFF));
  swatch->removeEventFilter(&counter);
  ColorPage->Cancel->userClick();
}

}  // namespace

#endif
