// The result-window commands under the Qt backend, offscreen: the main window with the
// frequency window its command opened, as a user sees them (written to the build folder as
// mainwindow_frequency_window.png), and the restyling of the secondary windows as the main
// window is maximised and restored, which must neither show, hide nor move a window.
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <map>
#include <string>

#include "app/designobjects.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"
#include "tests/gui_qt/qt_fixture.h"
#include "tests/support/every_window.h"

namespace {

QRgb rgbOf(std::uint32_t c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

class CommandsQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    saved_ = settingsFolder;
    settingsFolder.clear();  // no configuration, position or colour file
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    CreateStartForms();
    startupInProgress = 0;
    pumpQt();
  }
  void TearDown() override {
    QtTest::TearDown();
    Main = nullptr;
    graphics = nullptr;
    AddZeros = nullptr;
    Initialize = nullptr;
    // the single windows a test opened: the reset has freed them
    GSfunc = nullptr;
    GZfunc = nullptr;
    GSplane = nullptr;
    GZplane = nullptr;
    settingsFolder = saved_;
  }
  QWidget* widget(const TForm* f) const { return backend->widgetOf(f); }
  bool onTop(const TForm* f) const {
    QWidget* w = widget(f);
    return w->windowHandle() != nullptr && (w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  }

 private:
  std::filesystem::path saved_;
};

TEST_F(CommandsQt, TheFrequencyWindowOpensBelowTheMainWindowWithTheCurve) {
  Main->FreqIClick(Main);
  pumpQt();
  TFreqGraf* f = Main->continuousFreqWindow;
  ASSERT_NE(f, nullptr);
  QWidget* fw = widget(f);
  QWidget* mw = widget(Main);
  ASSERT_TRUE(fw->isVisible());
  // The window sits where the cascade put it, below the main window.
  EXPECT_EQ(fw->frameGeometry().topLeft(), QPoint(cascadeOriginX, cascadeOriginY));
  EXPECT_EQ(cascadeOriginY, Main->Top() + Main->Height() + 10);

  const QImage freq = fw->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage main = mw->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The magnitude curve is drawn inside the window.
  EXPECT_GT(countColor(freq, rgbOf(colourScheme.cur1grcolor)), 300);

  // The two as they stand on the screen.
  const QRect both = mw->geometry().united(fw->geometry());
  QImage screen(both.size(), QImage::Format_RGB32);
  screen.fill(Qt::darkGray);
  {
    QPainter p(&screen);
    p.drawImage(mw->geometry().topLeft() - both.topLeft(), main);
    p.drawImage(fw->geometry().topLeft() - both.topLeft(), freq);
  }
  const QString png = outputFile("mainwindow_frequency_window.png");
  EXPECT_TRUE(screen.save(png, "PNG")) << png.toStdString();
}

TEST_F(CommandsQt, RestylingChangesTheFlagsOfHiddenAndShownWindowsInPlace) {
  Main->FreqIClick(Main);
  TFreqGraf* shown = Main->continuousFreqWindow;
  ASSERT_NE(shown, nullptr);
  // A window its command created and left unshown.
  nextGraphDefaults = &timeGraphDefaults;
  TTimeGraf* hidden = Main->continuousTimeWindow = new TTimeGraf(Main);
  pumpQt();
  const QRect before = widget(shown)->geometry();
  for (bool maximised : {true, false, true}) {
    Main->setWindowState(maximised ? wsMaximized : wsNormal);
    Main->FormResize(Main);
    pumpQt();
    EXPECT_EQ(onTop(shown), !maximised);
    EXPECT_EQ(onTop(hidden), !maximised);
    EXPECT_TRUE(widget(shown)->isVisible());
    EXPECT_FALSE(widget(hidden)->isVisible());
    EXPECT_EQ(widget(shown)->geometry(), before);
  }
}

// Counts the paint events of some windows.
class PaintCounter : public QObject {
 public:
  void watch(QWidget* w, const std::string& name) {
    names_[w] = name;
    counts_[name] = 0;
    w->installEventFilter(this);
  }
  std::map<std::string, int> take() {
    std::map<std::string, int> c = counts_;
    for (auto& [name, n] : counts_) n = 0;
    return c;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      if (auto it = names_.find(o); it != names_.end()) ++counts_[it->second];
    return false;
  }

 private:
  std::map<QObject*, std::string> names_;
  std::map<std::string, int> counts_;
};

// One keystroke with every kind of result window open repaints each window once: a window
// painted twice costs a whole window of controls again (the circuit windows were, when the
// next schematic let go of the surface the last one had drawn on, and so were the
// transfer-function windows).
TEST_F(CommandsQt, AKeystrokeWithEveryWindowOpenPaintsEachWindowOnce) {
  TMain& m = *Main;
  morvane::test::OpenEveryResultWindow(m);
  pumpQt();
  PaintCounter counter;
  int circuits = 0;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    if (f == &m || !f->Visible()) continue;
    counter.watch(widget(f), f->Caption() + " #" + std::to_string(i));
    circuits += dynamic_cast<TCircuitWindow*>(f) != nullptr;
  }
  ASSERT_GE(circuits, 3);  // a passive, an active and a line window at least
  realTimeUpdates = 1;
  Main->F1->userTextEdited("2");
  pumpQt();
  realTimeUpdates = 0;
  ASSERT_EQ(filterOrder, 3);
  for (const auto& [name, paints] : counter.take()) EXPECT_EQ(paints, 1) << name;
}

// What each window shows after keystrokes, as its backing store holds it, is what painting
// the whole window afresh gives: a window repaints only what its drawing can have changed,
// and nothing it leaves alone may go stale.
TEST_F(CommandsQt, KeystrokesLeaveEveryWindowShowingWhatAWholeRepaintDraws) {
  TMain& m = *Main;
  morvane::test::OpenEveryResultWindow(m);
  pumpQt();
  realTimeUpdates = 1;
  for (const char* text : {"2", "1.5"}) {
    Main->F1->userTextEdited(text);
    // A deferred paint posts its window's update: the loop runs until both are done.
    for (int k = 0; k < 3; ++k) pumpQt();
    int compared = 0;
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (f == &m || !f->Visible()) continue;
      QWidget* w = widget(f);
      const QImage shown = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
      const QImage afresh = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), afresh.size()) << f->Caption();
      int differing = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) differing += !sameRgb(shown.pixel(x, y), afresh.pixel(x, y));
      EXPECT_EQ(differing, 0) << f->Caption() << " after \"" << text << "\"";
      if (differing != 0) {
        savePng(shown, "stale_" + std::to_string(i) + ".png");
        savePng(afresh, "afresh_" + std::to_string(i) + ".png");
      }
      ++compared;
    }
    EXPECT_GE(compared, 12);
  }
  realTimeUpdates = 0;
}

}  // namespace
