// Every circuit window as a user first opens it, under the Qt backend (offscreen): the two
// passive ladders of a band pass, every active implementation and both switched-capacitor
// forms of a design of three stages, and a stripline and a microstrip line. At the size each
// opens at, every shown caption fits its control, no two shown controls overlap, and the
// whole drawing lies in the visible area: below the button band, above the scroll bar when
// there is one, inside the window's width, where the scroll bar reaches it.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "circuitwindows/activewindow.h"
#include "circuitwindows/linewindow.h"
#include "circuitwindows/passivewindow.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"
#include "tests/gui_qt/layout_check.h"
#include "tests/gui_qt/qt_fixture.h"

namespace {

class CircuitWindowsQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    saved_ = settingsFolder;
    settingsFolder.clear();  // the program's own defaults: no configuration or colour file
    ResetDesignCaches();
    morvane::ClearErrorBoxReports();
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    CreateStartForms();
    startupInProgress = 0;
    pumpQt();
    // A refusal's box is closed as a person would, and reported below.
    QObject::connect(&closer_, &QTimer::timeout, [] {
      if (Error != nullptr && Error->Visible()) Error->OK->userClick();
    });
    closer_.start(20);
  }
  void TearDown() override {
    closer_.stop();
    QtTest::TearDown();
    Main = nullptr;
    graphics = nullptr;
    Initialize = nullptr;
    settingsFolder = saved_;
  }
  void type(TEdit* e, const std::string& text) {
    suppressControlEvents = 1;
    e->setText(text == "#" ? "" : "#");
    suppressControlEvents = 0;
    e->userTextEdited(text);
  }
  void choose(TRadioGroup* g, const std::string& item) {
    const int i = g->Items()->IndexOf(item);
    ASSERT_GE(i, 0) << item;
    g->userClickItem(i);
  }

  // The painted pixels below the band that differ from the surface's colour, with the
  // scroll bar's widget left out of the picture (what the painter wrote under it counts).
  struct Ink {
    long drawing = 0;       // between the band and the scroll bar, or the bottom edge
    long underScroll = 0;   // where the scroll bar stands
  };
  Ink inkOf(TCircuitWindow* w) {
    w->Repaint();
    pumpQt();
    QWidget* bar = backend->widgetOf(w->ScrollBar);
    const bool barShown = bar != nullptr && bar->isVisible();
    if (barShown) bar->hide();
    const QImage img = backend->widgetOf(w)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (barShown) bar->show();
    const QRgb ground = img.pixel(img.width() - 1, w->bandHeight() + 1);
    const int barTop = barShown ? w->ClientHeight() - w->ScrollBar->Height() : img.height();
    Ink ink;
    for (int y = w->bandHeight(); y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (!sameRgb(img.pixel(x, y), ground)) ++(y < barTop ? ink.drawing : ink.underScroll);
    return ink;
  }

  // The faults of a circuit window as its command opened it, at every width from the
  // default up, and its picture as `name`.png.
  void look(TCircuitWindow* w, const std::string& name) {
    ASSERT_NE(w, nullptr) << name;
    pumpQt();
    QWidget* widget = backend->widgetOf(w);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->isVisible()) << name;
    w->Repaint();
    pumpQt();
    std::string file = "circuitwindows_" + name + ".png";
    std::replace(file.begin(), file.end(), ' ', '_');
    savePng(widget->grab().toImage(), file);
    for (const std::string& fault : morvane::test::LayoutFaults(backend, w)) faults.push_back(name + ": " + fault);

    // The whole drawing: as much ink as in a window far larger than the drawing, unless the
    // drawing is wider than the screen (the window then takes the screen's width and scrolls).
    const int width = w->Width(), height = w->Height();
    const Ink opening = inkOf(w);
    if (opening.underScroll != 0)
      faults.push_back(name + ": " + std::to_string(opening.underScroll) + " pixels painted under the scroll bar");
    if (w->ScrollBar->Visible()) {
      if (width < Screen->WorkAreaRect().Right - Screen->WorkAreaRect().Left)
        faults.push_back(name + ": scrolls at " + std::to_string(width) + " px, narrower than the screen");
    } else {
      w->setBounds(w->Left(), w->Top(), 3000, 1600);
      const Ink whole = inkOf(w);
      if (opening.drawing < whole.drawing)
        faults.push_back(name + ": " + std::to_string(whole.drawing - opening.drawing) + " of " +
                         std::to_string(whole.drawing) + " drawn pixels lie outside the window at " +
                         std::to_string(width) + " by " + std::to_string(height));
    }
    // The band at every width from the default up: each control whole and apart.
    for (int wide = resultWindowWidth; wide <= 1700; wide += 9) {
      w->setBounds(w->Left(), w->Top(), wide, height);
      pumpQt();
      for (const std::string& fault : morvane::test::LayoutFaults(backend, w))
        faults.push_back(name + " at " + std::to_string(wide) + " px: " + fault);
    }
    w->setBounds(w->Left(), w->Top(), width, height);
  }

  // Runs a Circuits command: a box it shows is a failure.
  static void run(TControl* command, const std::string& name) {
    morvane::ClearErrorBoxReports();
    command->userClick();
    for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << name << ": " << r.heading << ": " << r.line1;
  }

  std::vector<std::string> faults;

 private:
  std::filesystem::path saved_;
  QTimer closer_;
};

TEST_F(CircuitWindowsQt, EveryWindowOpensWholeWithItsWholeDrawing) {
  TMain* m = Main;
  // A fourth-order Butterworth band pass: filter 1 shunt first, filter 2 series first.
  choose(m->FilType, "Butterworth");
  choose(m->HiLoPass, "Band Pass");
  type(m->Order, "4");
  type(m->F1, "1000");
  type(m->F2, "2000");
  run(m->DrawCircuit, "passive");
  for (int n = 0; n < 2; ++n) look(m->passiveWindows[n], "passive_" + std::to_string(n + 1));

  // A sixth-order low pass: three stages.
  choose(m->HiLoPass, "Low Pass");
  type(m->Order, "6");
  choose(m->FilImp, "Active");
  if (m->Anosecond->Checked()) m->Anosecond->userClick();  // stages of second order only
  for (const char* item : {"Thomas 1", "Thomas 2", "Akerberg", "Pos SAB", "Neg SAB", "Leap Frog", "Parallel", "GIC"}) {
    choose(m->ActType, item);
    // The negative-feedback stage realises Qs up to about one: two stages of a fourth order.
    type(m->Order, std::string(item) == "Neg SAB" ? "4" : "6");
    run(m->DrawActive, item);
    look(*ActiveWindowHolder(*m, activeImplementation), std::string("active_") + item);
  }
  type(m->Order, "6");
  choose(m->FilImp, "Sw Cap");
  type(m->Srate, "10000");
  for (const char* item : {"Cascade", "Parallel"}) {
    choose(m->SwitchType, item);
    run(m->DrawSwitchClick, item);
    look(*ActiveWindowHolder(*m, activeImplementation), std::string("switched_") + item);
  }
  choose(m->FilImp, "Tx Line");
  type(m->Order, "5");
  type(m->ETRg, "50");
  type(m->ETRl, "50");
  type(m->ETnull, "4000");
  for (const char* item : {"Stripline", "Microstrip"}) {
    choose(m->PhysType, item);
    run(m->DrawTrans, item);
    look(m->txLineWindows[0], std::string("line_") + item);
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << [&] {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
  }();
}

}  // namespace
