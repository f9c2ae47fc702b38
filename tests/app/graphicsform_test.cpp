// The hidden drawing surface: its parts, and the hint font size and stay-on-top state it takes
// from the main window when it is created.

#include <gtest/gtest.h>

#include "app/graphicsform.h"
#include "gui/gui.h"

namespace {

// Creates the hidden drawing form through Application and checks its child components and the two
// values it takes from a main form built before it. Both tests work on the global graphics
// pointer, so Application is reset before and after each test, and TearDown clears the pointer as
// well.
class DrawingSurface : public ::testing::Test {
 protected:
  void SetUp() override { Application->Reset(); }
  void TearDown() override {
    graphics = nullptr;
    Application->Reset();
  }
};

TEST_F(DrawingSurface, IsHiddenWithItsImagesAndPrintDialog) {
  Application->CreateForm(graphics);
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(graphics->Name(), "graphics");
  EXPECT_EQ(graphics->Caption(), "Monitor Graph");
  EXPECT_FALSE(graphics->Visible());
  ASSERT_NE(graphics->MonClip, nullptr);
  ASSERT_NE(graphics->Line, nullptr);
  ASSERT_NE(graphics->PrintDialog1, nullptr);
  EXPECT_EQ(graphics->MonClip->Name(), "MonClip");
  EXPECT_EQ(graphics->PrintDialog1->Owner(), graphics);
}

TEST_F(DrawingSurface, TakesHintSizeAndStayOnTopFromTheMainWindow) {
  // The widths sit on either side of a limit: 36 and 40 give code 7, and 41 gives 6. The last row
  // repeats 36 with a maximized main form, so only the style changes.
  const struct {
    int printWidth;
    TWindowState state;
    int code;
    TFormStyle style;
  } cases[] = {{36, wsNormal, 7, fsNormal},
               {40, wsNormal, 7, fsNormal},
               {41, wsNormal, 6, fsNormal},
               {36, wsMaximized, 7, fsStayOnTop}};
  for (const auto& c : cases) {
    Application->Reset();
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    auto* print = new TButton(mainForm);
    print->setName("print");
    print->setParent(mainForm);
    print->setBounds(0, 0, c.printWidth, 17);
    mainForm->setWindowState(c.state);
    // Must come after the print button has its width and the main form its window state, since
    // both are read during this creation.
    Application->CreateForm(graphics);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->fontScaleCode, c.code) << c.printWidth;
    EXPECT_EQ(graphics->FormStyle(), c.style) << c.printWidth;
  }
}

}  // namespace
