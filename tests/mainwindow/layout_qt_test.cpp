// Every form of the program as a user opens it, under the Qt backend (offscreen): the main
// window with each implementation panel in front and in the designs that show its other
// boxes, every result window with a design (the live ones, their frozen copies, the text
// panel), and every dialog. On each, every shown caption and radio item fits its box in the
// real font, every control lies inside its container, and no two shown controls overlap
// unless one is a page in front of the other. A picture of each goes to the output folder.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/aboutpage.h"
#include "app/designobjects.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/limits.h"
#include "graphs/splane.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "graphs/zplane.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"
#include "mainwindow/zerosdialog.h"
#include "settings/colorpage.h"
#include "tests/gui_qt/layout_check.h"
#include "tests/gui_qt/qt_fixture.h"

namespace {

class FormsLayoutQt : public QtTest {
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
    AboutPage = nullptr;
    ColorPage = nullptr;
    Limits = nullptr;
    GSfunc = nullptr;
    GZfunc = nullptr;
    GSplane = nullptr;  // the windows this test opened: the reset has freed them
    GZplane = nullptr;
    settingsFolder = saved_;
  }

  // The faults of a shown form, and its picture as `name`.png.
  void look(TForm* form, const std::string& name) {
    ASSERT_NE(form, nullptr) << name;
    pumpQt();
    QWidget* window = backend->widgetOf(form);
    ASSERT_NE(window, nullptr) << name;
    EXPECT_TRUE(window->isVisible()) << name;
    savePng(window->grab().toImage(), "layout_" + name + ".png");
    for (const std::string& fault : morvane::test::LayoutFaults(backend, form))
      faults.push_back(name + ": " + fault);
    looked.insert(form->ClassName());
  }

  // A modal form: looked at from inside its loop, then closed as `close` does.
  void lookModal(const std::function<TForm*()>& which, const std::string& name,
                 const std::function<void()>& open, const std::function<void(TForm*)>& close) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      TForm* form = which();
      look(form, name);
      seen = true;
      if (form != nullptr) close(form);
    });
    open();
    EXPECT_TRUE(seen) << name;
  }

  // The newest form of a class (a frozen copy is the last made).
  static TForm* newest(const std::string& className) {
    TForm* found = nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->ClassName() == className && Screen->Forms(i)->Visible())
        found = Screen->Forms(i);
    return found;
  }

  void lookAtMain(const std::string& state) {
    for (TGroupBox* panel : {Main->Passive, Main->Trans, Main->Active, Main->Switch, Main->DigBox}) {
      panel->BringToFront();
      look(Main, "main_" + state + "_" + panel->Name());
    }
  }

  std::vector<std::string> faults;
  std::set<std::string> looked;

 private:
  std::filesystem::path saved_;
};

TEST_F(FormsLayoutQt, EveryCaptionFitsAndNoControlsOverlapOnAnyForm) {
  // The main window: the start design, then designs that show the other boxes.
  lookAtMain("start");
  struct Design {
    const char* name;
    int type;  // Filter Type item
    int filterClass;
  };
  const Design designs[] = {
      {"gaussian_bandpass", 0, 3}, {"bessel", 1, 0},         {"elliptic_bandstop", 6, 4},
      {"raisedcos", 8, 0},         {"delay", 10, 0},          {"butterworth_diplexer", 2, 2},
  };
  for (const Design& d : designs) {
    Main->FilType->userClickItem(d.type);
    if (Main->HiLoPass->Enabled()) Main->HiLoPass->userClickItem(d.filterClass);
    look(Main, std::string("main_") + d.name);
  }
  Main->FilType->userClickItem(2);
  Main->HiLoPass->userClickItem(0);
  // The transmission-line panel's second page and the data box.
  Main->FilImp->userClickItem(1);
  Main->Lossy->userClick();
  look(Main, "main_trans_real_parameters");
  Main->Lossless->userClick();
  Main->FilImp->userClickItem(0);
  Main->DataClick(Main);
  look(Main, "main_data_box");
  Main->DataClick(Main);

  // The continuous result windows of the start design, each with its frozen copy.
  Main->FreqIClick(Main);
  look(Main->continuousFreqWindow, "frequency");
  Main->continuousFreqWindow->TextClick(Main->continuousFreqWindow);
  look(Main->continuousFreqWindow, "frequency_text");
  Main->continuousFreqWindow->SaveClick(Main->continuousFreqWindow);
  look(newest("TFreqGraf"), "frequency_frozen");
  Main->TimeIClick(Main);
  look(Main->continuousTimeWindow, "time");
  Main->IplaneClick(Main);
  look(newest("TGSplane"), "splane");
  static_cast<TPlaneWindow*>(newest("TGSplane"))->SaveClick(nullptr);
  look(newest("TGSplane"), "splane_frozen");
  Main->idomainClick(Main);
  look(GSfunc, "sfunction");
  Main->ReflSClick(Main);
  look(Main->reflectionFreqWindow, "reflection");
  look(Main->reflectionPlaneWindow, "reflection_plane");

  // The limits dialog of a window, the stop-band zeros, the colour and initial-settings pages.
  lookModal([] { return static_cast<TForm*>(Limits); }, "limits",
            [] { Main->continuousFreqWindow->limitsClick(nullptr); },
            [](TForm* f) { static_cast<TLimits*>(f)->Cancel->userClick(); });
  Main->ZerosClick(Main);
  look(AddZeros, "stopband_zeros");
  AddZeros->Close();
  Main->ColorsClick(Main);
  look(ColorPage, "colours");
  ColorPage->Cancel->userClick();
  Initialize->Show();
  look(Initialize, "initial_settings");
  Initialize->Close();
  lookModal([] { return static_cast<TForm*>(AboutPage); }, "about",
            [] { Main->AboutClick(Main); },
            [](TForm* f) { static_cast<TAboutPage*>(f)->OK->userClick(); });
  lookModal([] { return static_cast<TForm*>(Error); }, "error_box",
            [] { ShowErrorBox("ERROR!", "Frequencies Must Lie Between", "1e-12 and 1e15"); },
            [](TForm* f) { static_cast<TError*>(f)->OK->userClick(); });

  // The discrete result windows of a digital design.
  Main->FilImp->userClickItem(4);
  look(Main, "main_digital");
  Main->FreqIClick(Main);
  look(Main->discreteFreqWindow, "discrete_frequency");
  Main->TimeIClick(Main);
  look(Main->discreteTimeWindow, "discrete_time");
  Main->IplaneClick(Main);
  look(newest("TGZplane"), "zplane");
  Main->idomainClick(Main);
  look(GZfunc, "zfunction");

  EXPECT_EQ(looked, (std::set<std::string>{"TMain", "TFreqGraf", "TTimeGraf", "TGSplane",
                                            "TGZplane", "TGSfunc", "TGZfunc", "TLimits",
                                            "TAddZeros", "TColorPage", "TInitialize", "TAboutPage",
                                            "TError"}));
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n"
                              << [&] {
                                   std::string all;
                                   for (const std::string& f : faults) all += f + "\n";
                                   return all;
                                 }();
}

}  // namespace
