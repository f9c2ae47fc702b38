// A saved "morvane.ini" read by the real main window at its start: every value the file gives
// is still there once the window has been created and first activated. The main window's
// lists are as long as the settings page's when the file is read, and no handler that runs
// while the controls are set rewrites a control the file has already set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "tests/gui/fixture.h"
#include "tests/support/scratch.h"

namespace {

using morvane::test::contents;

// The page's default file with some entries changed: the file a user gets by changing those
// entries on the page and saving (a key the file has twice changes in both lines).
std::string savedFile(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::string text = contents(MORVANE_TEST_DATA "/../../settings/data/default_morvane.ini");
  for (const auto& [key, value] : lines) {
    const std::string start = "\n" + key + "=";
    std::size_t at = text.find(start);
    if (at == std::string::npos) ADD_FAILURE() << "the default file has no line " << key;
    for (; at != std::string::npos; at = text.find(start, at + 1)) {
      const std::size_t end = text.find('\n', at + 1);
      text.replace(at, end - at, start + value);
    }
  }
  return text;
}

// What a control shows, as the file would write it: an item by its text, a box as 0 or 1,
// an edit by its text.
std::string shown(TForm& form, const std::string& name) {
  TComponent* found = form.FindComponent(name);
  if (auto* g = dynamic_cast<TRadioGroup*>(found)) {
    const int i = g->ItemIndex();
    return i >= 0 && i < g->Items()->Count() ? g->Items()->Strings(i) : "(none)";
  }
  if (auto* b = dynamic_cast<TCheckedControl*>(found)) return b->Checked() ? "1" : "0";
  if (auto* e = dynamic_cast<TEdit*>(found)) return e->Text();
  ADD_FAILURE() << "no control " << name;
  return {};
}

struct SavedCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> file;      // key, value
  std::vector<std::pair<std::string, std::string>> controls;  // control, what it shows
};

class SavedSettingsAtStart : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    savedFolder_ = settingsFolder;
    settingsFolder = temp_.path();
    morvane::ClearErrorBoxReports();
  }
  void TearDown() override {
    delete Main;
    Main = nullptr;
    Initialize = nullptr;
    Toolkit::TearDown();
    settingsFolder = savedFolder_;
  }
  // Writes the file and starts the main window from it; returns what the start reported.
  std::string start(const std::string& file) {
    std::ofstream(temp_.path() / "morvane.ini", std::ios::binary) << file;
    std::ostringstream reports;
    std::streambuf* const kept = std::cerr.rdbuf(reports.rdbuf());
    Application->CreateForm(Main);
    std::cerr.rdbuf(kept);
    return reports.str();
  }

  morvane::test::TempFolder temp_{"morvane-saved-start"};
  std::filesystem::path savedFolder_;
};

TEST_F(SavedSettingsAtStart, EveryValueOfTheFileSurvivesTheStart) {
  const std::vector<SavedCase> cases = {
      {"band stop, stop band as attenuation, delay equalised, line defaults",
       {{"FilterType", "3"}, {"FilterClass", "4"}, {"StopBand", "2"}, {"F3val", "45"},
        {"Equal", "1"}, {"Nequ", "4"}, {"ETnull", "7"}, {"ETSo", "0.25"}},
       {{"FilType", "Chebyshev I"}, {"HiLoPass", "Band Stop"}, {"StopBand", "Atten (dB)"},
        {"F3", "45"}, {"Equal", "1"}, {"Nequ", "4"}, {"ETnull", "7"}, {"ETSo", "0.25"}}},
      {"second diplexer of a passive design",
       {{"FilterType", "2"}, {"FilterClass", "5"}, {"DipType", "1"}, {"Dcen1val", ".7"},
        {"Dcen2val", "3"}},
       {{"HiLoPass", "Diplexer 2"}, {"DipType", "Triplexer 1"}, {"Dcen1", ".7"}, {"Dcen2", "3"}}},
      {"root raised cosine",
       {{"FilterType", "8"}, {"rootraise", "1"}, {"cosalpha", "4"}},
       {{"FilType", "Raised Cos"}, {"RootRaise", "1"}, {"CosAlpha", "25"}}},
      {"asymmetric band pass",
       {{"FilterClass", "3"}, {"Asymmetric", "1"}, {"OrderHi", "5"}, {"StopBand", "1"},
        {"F3val", "2.5"}},
       {{"HiLoPass", "Band Pass"}, {"Asymmetric", "1"}, {"OrderHi", "5"}, {"StopBand", "Freq"},
        {"F3", "2.5"}}},
      {"digital custom design on the z plane",
       {{"AnalogorDigital", "4"}, {"FilterType", "7"}, {"CusDef", "2"}, {"CusType", "1"},
        {"IIRFIR", "0"}},
       {{"FilImp", "Digital"}, {"FilType", "Custom"}, {"CusDef", "Act Z"}, {"CusType", "Biquad"},
        {"IIRFIR", "IIR"}}},
  };
  for (const SavedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reports = start(savedFile(c.file));
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(reports, "");  // no entry refused
    for (const auto& [name, expected] : c.controls) EXPECT_EQ(shown(*Main, name), expected) << name;
    delete Main;
    Main = nullptr;
    Application->Reset();
  }
}

// The design values the start derives follow the file, not the factory state.
TEST_F(SavedSettingsAtStart, TheDesignFollowsTheSavedStopBandAndClass) {
  ASSERT_EQ(start(savedFile({{"FilterClass", "4"}, {"StopBand", "2"}, {"F3val", "45"}})), "");
  EXPECT_EQ(bandStopClass, 1);
  EXPECT_EQ(lowPassClass, 0);
  EXPECT_EQ(stopBandByAtten, 1);
  EXPECT_DOUBLE_EQ(stopBandAtten, 45.0);
}

}  // namespace
