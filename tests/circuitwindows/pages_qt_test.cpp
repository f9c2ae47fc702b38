// The parts window and the host-simulator page as a person sees them, on the Qt backend
// offscreen: every shown control whole and apart from the others, and a picture of each
// (saved as PNG in the test's output folder).
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "../gui_qt/layout_check.h"
#include "../gui_qt/qt_fixture.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "circuitwindows/partsform.h"
#include "circuitwindows/tsypage.h"
#include "tests/support/scratch.h"

namespace {

// Runs each test against an empty scratch settings folder, so the user's own parts files neither
// affect the pictures nor get touched.
class PagesQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    savedFolder_ = settingsFolder;
    settingsFolder = folder_.path();
    // A plain form is created first, so that neither page under test becomes the application's
    // main form.
    Application->CreateForm(mainForm_);
  }
  void TearDown() override {
    // Put back here because folder_ is destroyed only after TearDown, and the global path must not
    // outlive it.
    settingsFolder = savedFolder_;
    PartsForm = nullptr;
    TSYpage = nullptr;
    QtTest::TearDown();
  }
  // Pumps the event queue first so pending layout and painting reach the picture; a form without a
  // widget gives a null image, which the callers assert against.
  QImage grab(TForm* w) {
    pumpQt();
    QWidget* widget = backend->widgetOf(w);
    return widget != nullptr ? widget->grab().toImage() : QImage();
  }
  morvane::test::TempFolder folder_;
  std::filesystem::path savedFolder_;
  TForm* mainForm_ = nullptr;
};

TEST_F(PagesQt, PartsWindowShowsItsListWhole) {
  using morvane::test::LayoutFaults;
  const std::vector<std::string> none;
  Application->CreateForm(PartsForm);
  // The scratch folder holds no file for list 0, so the memo shows the default list, 38 values of
  // each kind.
  PartsForm->OpenList(0);
  pumpQt();
  // Comparing with an empty list makes a failure print the faults themselves.
  EXPECT_EQ(LayoutFaults(backend, PartsForm), none);
  const QImage image = grab(PartsForm);
  ASSERT_FALSE(image.isNull());
  savePng(image, "circuitwindows_parts_window.png");
}

TEST_F(PagesQt, HostSimulatorPageIsWholeAsBuiltAndFromALineWindow) {
  using morvane::test::LayoutFaults;
  const std::vector<std::string> none;
  TTSYpage* full = nullptr;
  Application->CreateForm(full);
  full->Show();
  pumpQt();
  EXPECT_EQ(LayoutFaults(backend, full), none);
  const QImage built = grab(full);
  ASSERT_FALSE(built.isNull());
  savePng(built, "circuitwindows_tsy_page.png");
  full->Close();

  auto* lineWindow = new TForm(mainForm_);
  lineWindow->setCaption("Line Filter 1");
  lineWindow->Show();
  auto* line = new transline;
  TTSYpage* page = OpenTsyPageForLine(lineWindow, lineWindow->Caption(), line, &line->discretes, "");
  pumpQt();
  EXPECT_EQ(LayoutFaults(backend, page), none);
  const QImage opened = grab(page);
  ASSERT_FALSE(opened.isNull());
  savePng(opened, "circuitwindows_tsy_page_line.png");
  // The page keeps plain pointers to the line and its discretes, so the line is freed after the
  // window.
  delete lineWindow;
  delete line;
}

}  // namespace
