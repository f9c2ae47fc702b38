// The real Qt dialogs behind the model's file and colour dialogs, answered by a timer.
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "qt_fixture.h"

namespace {

// Runs the model's save and colour dialogs against the real Qt ones, with no person at the screen.
// A test first calls answer(), which only queues timers, and then Execute(), whose modal event
// loop fires them; the callback inspects the open dialog and closes it, and Execute() returns. The
// order matters, because Execute() blocks until something closes the dialog. The backend is
// interactive only between SetUp and TearDown.
class DialogsTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    backend->setInteractive(true);
  }
  void TearDown() override {
    backend->setInteractive(false);
    QtTest::TearDown();
  }
  // Answers the next modal dialog; a watchdog closes anything still open, so that a dialog
  // that would wait for a person (an overwrite prompt) fails the test instead of hanging it.
  template <class Dialog>
  void answer(std::function<void(Dialog*)> act) {
    // The lambda copies act because it runs after answer() has returned; what act captures by
    // reference must live until Execute() ends.
    QTimer::singleShot(0, [act] {
      if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) act(d);
    });
    QTimer::singleShot(3000, [] {
      // Loops because closing one modal dialog can uncover another beneath it, as with a prompt
      // over a file dialog.
      while (QWidget* w = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a dialog was left open: " << w->metaObject()->className();
        w->close();
      }
    });
  }
};

TEST_F(DialogsTest, FiltersBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // Patterns come from the part after each bar: "Data Files|*.dat;*.txt" gives "Data Files (*.dat
  // *.txt)", and "*.*" becomes "*".
  const Case cases[] = {
      {"Circuit Files (*.ckt)|*.ckt|All Files (*.*)|*.*", {"Circuit Files (*.ckt)", "All Files (*)"}},
      {"Data Files|*.dat;*.txt|All Files|*.*", {"Data Files (*.dat *.txt)", "All Files (*)"}},
      {"C source (*.c)|*.c", {"C source (*.c)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    TSaveDialog dialog(nullptr);
    dialog.setFilter(c.filter);
    EXPECT_EQ(morvane::qt::nameFilters(dialog), c.expected);
  }
}

TEST_F(DialogsTest, SaveDialogAppendsTheDefaultExtensionAndNeverAsksToOverwrite) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("cir3.ckt");
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TSaveDialog dialog(nullptr);
  dialog.setInitialDir(dir.path().toStdString());
  dialog.setFileName("cir3");
  dialog.setDefaultExt("ckt");
  dialog.setFilter("Circuit Files (*.ckt)|*.ckt|All Files (*.*)|*.*");
  QString shownDir;
  // Starts true so that a callback that never ran fails the check below.
  bool native = true;
  answer<QFileDialog>([&](QFileDialog* d) {
    shownDir = d->directory().absolutePath();
    native = !d->testOption(QFileDialog::DontUseNativeDialog);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's own version.
    static_cast<QDialog*>(d)->accept();  // as the Save button does
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(shownDir, QDir(dir.path()).absolutePath());
  EXPECT_FALSE(native);
  EXPECT_EQ(dialog.FileName(), existing.toStdString());
  EXPECT_EQ(dialog.InitialDir(), dir.path().toStdString());  // the dialog never moves it

  answer<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(DialogsTest, ColorDialogMapsCustomColoursAToP) {
  TColorDialog dialog(nullptr);
  TStrings* custom = dialog.CustomColors();
  for (int i = 0; i < 16; ++i) custom->Add(std::string("Color") + char('A' + i) + "=FFFFFF");
  custom->setValues("ColorA", "0000FF");  // 0xBBGGRR: red
  custom->setValues("ColorP", "FF0000");  // blue
  dialog.setColor(clYellow);
  QColor initial, firstCustom, lastCustom;
  answer<QColorDialog>([&](QColorDialog* d) {
    initial = d->currentColor();
    // Qt keeps custom colours in static slots shared by all colour dialogs: slot 0 is ColorA, slot
    // 15 ColorP.
    firstCustom = QColorDialog::customColor(0);
    lastCustom = QColorDialog::customColor(15);
    QColorDialog::setCustomColor(1, QColor(0, 255, 0));
    d->setCurrentColor(QColor(0, 0, 128));
    d->accept();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(initial, QColor(255, 255, 0));
  EXPECT_EQ(firstCustom, QColor(255, 0, 0));
  EXPECT_EQ(lastCustom, QColor(0, 0, 255));
  EXPECT_EQ(dialog.Color(), clNavy);
  // Still 16: the edit to slot 1 replaced ColorB's value instead of adding an entry.
  EXPECT_EQ(custom->Count(), 16);
  EXPECT_EQ(custom->Values("ColorA"), "0000FF");
  EXPECT_EQ(custom->Values("ColorB"), "00FF00");
  EXPECT_EQ(custom->Values("ColorP"), "FF0000");
}

}  // namespace
