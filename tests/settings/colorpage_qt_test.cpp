// The colour settings page through the Qt backend (offscreen): a picture for a person to look
// at, with the captions measured against their controls.
#include <gtest/gtest.h>

#ifdef MORVANE_HAVE_QT_BACKEND

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <string>

#include "app/startup.h"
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

}  // namespace

#endif
