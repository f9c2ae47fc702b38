// The error box and a printed text panel through the Qt backend (offscreen): the box as a
// PNG picture and the printed pages as a PDF file.
#include <gtest/gtest.h>

#ifdef MORVANE_HAVE_QT_BACKEND

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/aboutpage.h"
#include "app/errorbox.h"
#include "app/textpanels.h"
#include "tests/gui_qt/layout_check.h"
#include "tests/gui_qt/qt_fixture.h"

namespace fs = std::filesystem;

namespace {

using AppQtTest = QtTest;

// Text ink on the red box: the red channel is full on both reds and low in black type.
QRect inkOnRed(const QImage& image, QRect area) {
  area &= image.rect();
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qRed(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

class ScriptedPrintDialog : public TPrintDialog {
 public:
  using TPrintDialog::TPrintDialog;
  bool Execute() override { return true; }
};

// Pages of a PDF file: its page objects, "/Type /Page" but not "/Type /Pages".
int pdfPageCount(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string pdf = bytes.str();
  const std::regex page("/Type\\s*/Page(?![a-zA-Z])");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                        std::sregex_iterator()));
}

}  // namespace

TEST_F(AppQtTest, ErrorBoxPictureShowsTheHeadingAndBothLines) {
  const fs::path png = output / "app_error_box.png";
  fs::remove(png);
  QRect bands[3];
  bool grabbed = false;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(Error, nullptr);
    QWidget* widget = backend->widgetOf(Error);
    ASSERT_NE(widget, nullptr);
    const QImage picture = widget->grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString(png.string()), "PNG"));
    TLabel* labels[3] = {Error->Text1, Error->Text2, Error->Text3};
    for (int i = 0; i < 3; ++i) {
      bands[i] = QRect(Error->Panel->Left() + labels[i]->Left(), Error->Panel->Top() + labels[i]->Top(),
                       labels[i]->Width(), labels[i]->Height());
    }
    grabbed = true;
    Error->OK->userClick();
  });
  ShowErrorBox("ERROR!", "The pass band must lie below the stop band", "Check F1 and F3");
  ASSERT_TRUE(grabbed);
  EXPECT_EQ(Error, nullptr);

  // Read the file back: the picture itself must hold the three lines.
  QImage picture(QString::fromStdString(png.string()));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.height(), 188);
  EXPECT_GE(picture.width(), 319);
  EXPECT_EQ(qRed(picture.pixel(2, 2)), 255) << "the red frame";
  QRect ink[3];
  for (int i = 0; i < 3; ++i) {
    ink[i] = inkOnRed(picture, bands[i].adjusted(-2, -2, 2, 2));
    EXPECT_FALSE(ink[i].isNull()) << "no text in line " << i;
  }
  // Each line's ink lies within its own band, the heading the tallest.
  EXPECT_LT(ink[0].bottom(), ink[1].top());
  EXPECT_LT(ink[1].bottom(), ink[2].top());
  EXPECT_GT(ink[0].height(), ink[2].height());
  // Between the lines and the button there is only the panel.
  const int below = bands[2].bottom() + 4;
  EXPECT_TRUE(inkOnRed(picture, QRect(12, below, picture.width() - 24, 110 + 8 - below - 2)).isNull());
}

// The about box as shown: every line whole inside its box (the web address is the widest),
// and the logo at its picture's size.
TEST_F(AppQtTest, AboutBoxShowsEveryLineWholeAndItsLogo) {
  AboutPage = new TAboutPage(Application);
  AboutPage->Text2->setCaption(std::string("Version ") + kProgramVersion);
  std::vector<std::string> faults = {"not shown"};
  QTimer::singleShot(0, [&] {
    faults = morvane::test::LayoutFaults(backend, AboutPage);
    EXPECT_EQ(AboutPage->Logo->Width(), 64);
    EXPECT_EQ(AboutPage->Logo->Height(), 56);
    savePng(backend->widgetOf(AboutPage)->grab().toImage(), "app_about_box.png");
    AboutPage->OK->userClick();
  });
  AboutPage->ShowModal();
  EXPECT_EQ(faults, std::vector<std::string>{});
  AboutPage = nullptr;
}

TEST_F(AppQtTest, PrintedPanelPagesInThePdf) {
  TForm* form = new TForm(Application);
  TMemo* memo = new TMemo(form);
  memo->setParent(form);
  struct Case { int lines; int pages; };
  const Case cases[] = {{57, 1}, {58, 2}, {114, 3}};
  for (const Case& c : cases) {
    const fs::path pdf = output / ("app_panel_" + std::to_string(c.lines) + ".pdf");
    fs::remove(pdf);
    backend->setPdfOutput(pdf.string());
    memo->Lines()->Clear();
    for (int i = 0; i < c.lines; ++i) memo->Lines()->Add("R" + std::to_string(i) + " 1 2 1K");
    ScriptedPrintDialog dialog(form);
    PrintMemo(memo, "netlist", &dialog);
    ASSERT_TRUE(fs::exists(pdf)) << c.lines;
    EXPECT_EQ(pdfPageCount(pdf), c.pages) << c.lines << " lines";
  }
}

// The box is titled by its heading (or "Morvane" without one), and real key presses on its
// window close it: Return presses OK, and so does Escape, OK being its only button.
TEST_F(AppQtTest, ErrorBoxesAreTitledByTheirHeadingAndKeysCloseThem) {
  struct Case {
    const char* heading;
    int key;
    const char* title;
  };
  const Case cases[] = {{"ERROR!", Qt::Key_Return, "ERROR!"}, {"Warning!", Qt::Key_Escape, "Warning!"},
                        {"", Qt::Key_Enter, "Morvane"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    std::string title;
    bool sent = false;
    QTimer::singleShot(0, [&] {
      ASSERT_NE(Error, nullptr);
      QWidget* widget = backend->widgetOf(Error);
      ASSERT_NE(widget, nullptr);
      title = widget->windowTitle().toStdString();
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
      QApplication::sendEvent(target, &release);
      sent = true;
      // A box the key did not close would wait for ever: close it, and fail below.
      if (Error != nullptr && Error->ModalResult() == mrNone) {
        ADD_FAILURE() << "the key left the box open";
        Error->OK->userClick();
      }
    });
    ShowErrorBox(c.heading, "A line", std::string("Another line"));
    EXPECT_TRUE(sent);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(Error, nullptr) << "the box is gone once closed";
  }
}

#else

TEST(AppQtTest, NeedsTheQtBackend) { GTEST_SKIP() << "built without the Qt backend"; }

#endif
