// The main window's Colors button and the repaint of its windows after a colour change.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "settings/colorpage.h"
#include "settings/repaint.h"
#include "tests/mainwindow/window_fixture.h"

namespace {

class ColoursFromTheMainWindow : public MainWindowFixture {
 protected:
  void TearDown() override {
    morvane::DialogAnswers::clear();
    ColorPage = nullptr;
    MainWindowFixture::TearDown();
  }
};

TEST_F(ColoursFromTheMainWindow, ColorsOpensOnePageAndApplyRepaintsTheMainWindow) {
  Main->Colors->userClick();
  ASSERT_NE(ColorPage, nullptr);
  TColorPage* page = ColorPage;
  EXPECT_TRUE(page->Visible());
  Main->Colors->userClick();
  EXPECT_EQ(ColorPage, page);

  morvane::DialogAnswers::pushColor(TColor(0x00FF00));
  page->rows[1].swatch->userClick();  // "Background"
  EXPECT_NE(Main->Color(), TColor(0x00FF00));
  page->Apply->userClick();
  EXPECT_EQ(Main->Color(), TColor(0x00FF00));
  // An edit that was not applied outlives a repaint of the main window.
  morvane::DialogAnswers::pushColor(TColor(0x0000FF));
  page->rows[1].swatch->userClick();
  Main->Repaint();
  EXPECT_EQ(colourSchemeEdit.backcolor, 0x0000FFu);
  page->Cancel->userClick();
  EXPECT_EQ(ColorPage, nullptr);
  EXPECT_EQ(Main->Color(), TColor(colourscheme{}.backcolor));
}

}  // namespace
