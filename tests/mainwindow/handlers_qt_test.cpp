// Typing into the main window's band edits under the Qt backend stores the parsed values:
// through the toolkit's user entry points, and as real key events reaching the widget.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "mainwindow/main.h"
#include "tests/gui_qt/qt_fixture.h"

namespace {

class HandlersQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    saved_ = settingsFolder;
    settingsFolder.clear();
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    pumpQt();
    ResetDesignValues();
    // A band pass entered by centre and width.
    suppressControlEvents = 1;
    Main->HiLoPass->setItemIndex(3);
    Main->BWcorners->setItemIndex(0);
    suppressControlEvents = 0;
    lowPassClass = 0;
    bandPassClass = 1;
    Main->RefreshMainForm();  // the band pass's edits shown
    pumpQt();
  }
  void TearDown() override {
    QtTest::TearDown();
    Main = nullptr;
    settingsFolder = saved_;
    ResetDesignValues();
  }

 private:
  std::filesystem::path saved_;
};

void typeKey(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

TEST_F(HandlersQt, UserEditsStoreTheParsedValues) {
  Main->F1->userTextEdited("2K");
  Main->F2->userTextEdited("500");
  Main->F3->userTextEdited("1.5");
  EXPECT_EQ(passBandFrequency, 2000.0);
  EXPECT_EQ(passBandWidth, 500.0);
  EXPECT_EQ(stopBandRatio, 1.5L);
  EXPECT_EQ(stopBandFrequency, 750.0);
  EXPECT_NEAR(upperBandEdge - lowerBandEdge, 500.0, 1e-10);
  EXPECT_NEAR(upperBandEdge * lowerBandEdge, 4e6, 1e-6);
  auto* line = qobject_cast<QLineEdit*>(backend->widgetOf(Main->F1));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text().toStdString(), "2K");
}

TEST_F(HandlersQt, KeysTypedIntoTheWidgetReachTheHandlerAtEachKeystroke) {
  Main->Show();
  Main->F2->SetFocus();
  pumpQt();
  QWidget* line = backend->widgetOf(Main->F2);
  ASSERT_EQ(QApplication::focusWidget(), line);
  typeKey(line, Qt::Key_End, "");
  for (std::size_t i = Main->F2->Text().size(); i > 0; --i) typeKey(line, Qt::Key_Backspace, "\b");
  EXPECT_EQ(Main->F2->Text(), "");
  EXPECT_EQ(passBandWidth, 0.0);  // the empty edit reads as 0
  std::vector<double> widths;
  for (const char* key : {"2", "5", "m"}) {
    typeKey(line, key[0] == 'm' ? Qt::Key_M : Qt::Key_0 + (key[0] - '0'), key);
    widths.push_back(passBandWidth);
  }
  EXPECT_EQ(Main->F2->Text(), "25m");
  EXPECT_EQ(widths, (std::vector<double>{2.0, 25.0, double(25e-3L)}));
  EXPECT_EQ(bandEntryMarks[1], 1);
}

}  // namespace
