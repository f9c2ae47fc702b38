#pragma once
// The real main window on a clean toolkit, with no settings folder (so no configuration,
// position or folder file is read or written) and no start-up step of the frame installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "tests/gui/fixture.h"

class MainWindowFixture : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    savedFolder_ = settingsFolder;
    settingsFolder.clear();
    morvane::ClearErrorBoxReports();
    // The design's values and caches as a new process has them: an earlier test's design is
    // not this one's (the visibility rules that run as the window is made read the values).
    ResetDesignValues();
    ResetDesignCaches();
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
  }
  void TearDown() override {
    Toolkit::TearDown();
    Main = nullptr;
    Initialize = nullptr;
    settingsFolder = savedFolder_;
    ResetDesignValues();
  }

 public:
  // Code sets controls with the handlers kept out.
  void quietly(const std::function<void()>& f) {
    suppressControlEvents = 1;
    f();
    suppressControlEvents = 0;
  }
  // The user types a whole new text into an edit.
  void type(TEdit* e, const std::string& text) {
    quietly([&] { e->setText(text == "#" ? "" : "#"); });
    e->userTextEdited(text);
  }

 private:
  std::filesystem::path savedFolder_;
};
