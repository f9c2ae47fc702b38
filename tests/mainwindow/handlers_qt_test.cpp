// Typing into the main window's band edits under the Qt backend stores the parsed values:
// through the toolkit's user entry points, and as real key events reaching the widget; and the
// printed termination table read back from its PDF.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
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

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The print of a termination table: a portrait PDF titled "Complex Grid" whose text (pdftotext)
// holds the box caption and every cell up to the first row whose frequency is not a number.
// Skipped without poppler-utils.
TEST_F(HandlersQt, TheLineLoadTablePrintsItsRowsToAPortraitPdf) {
  for (const char* tool : {"pdfinfo", "pdftotext"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " not installed";
  QTemporaryDir dir;
  const QString pdf = dir.filePath("grid.pdf");
  backend->setPdfOutput(pdf.toStdString());
  Main->FilImp->userClickItem(1);
  Main->ComplexTrn->userClick();
  Main->TrnCompLoad->userClick();
  TStringGrid* g = Main->ZgridTrnRL;
  const char* rows[][3] = {{"100", "R100a", "X100a"}, {"0", "R0b", "X0b"}, {"2K", "R2Kc", "X2Kc"},
                           {"word", "Rnot", "Xnot"}, {"5", "Rafter", "Xafter"}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) g->setCells(c, r + 1, rows[r][c]);
  for (int r = 6; r < 50; ++r) g->setCells(0, r, "");
  morvane::DialogAnswers::pushPrint(true);
  Main->Zprint->userClick();
  ASSERT_TRUE(QFile::exists(pdf));
  const QString info = run("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Complex Grid\\n"))) << info.toStdString();
  const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
  ASSERT_TRUE(size.hasMatch());
  EXPECT_LT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "portrait";
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Transmission Line Load Impedance")) << text.toStdString();
  for (const char* cell : {"R100a", "X100a", "R0b", "X0b", "R2Kc", "X2Kc", "Zload"})
    EXPECT_TRUE(text.contains(cell)) << cell << "\n" << text.toStdString();
  for (const char* cell : {"Rnot", "Rafter"}) EXPECT_FALSE(text.contains(cell)) << cell;
}

}  // namespace
