// The main window's Initialize button and the initial-settings page it opens: Save's effect on
// the running program, the file it writes, and the main window's start-up reader agreeing with
// the page on every key both read.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "app/configkeys.h"
#include "app/formcontrols.h"
#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "mainwindow/startforms.h"
#include "settings/initialize.h"
#include "tests/mainwindow/window_fixture.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using morvane::test::contents;

class InitialSettingsFromTheMainWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    settingsFolder = temp_.path();
    saved_ = {frequencyPointCount, timePointCount, resultWindowWidth, resultWindowHeight};
  }
  void TearDown() override {
    frequencyPointCount = saved_[0];
    timePointCount = saved_[1];
    resultWindowWidth = saved_[2];
    resultWindowHeight = saved_[3];
    MainWindowFixture::TearDown();
  }
  TInitialize& open() {
    Main->Init->userClick();
    EXPECT_NE(Initialize, nullptr);
    EXPECT_TRUE(Initialize->Visible());
    return *Initialize;
  }
  morvane::test::TempFolder temp_{"morvane-init-main"};
  std::array<int, 4> saved_{};
};

TEST_F(InitialSettingsFromTheMainWindow, InitializeOpensThePageAndSaveTakesEffect) {
  TInitialize& page = open();
  TInitialize* first = &page;
  page.control<TEdit>("Ifreqp").userTextEdited("1200");
  page.control<TEdit>("Itimep").userTextEdited("800");
  page.control<TEdit>("Iwidth").userTextEdited("900");
  page.control<TEdit>("Order").userTextEdited("7");
  page.control<TCheckBox>("CursEn").userClick();  // hints off
  const double stopBand = stopBandFrequency;
  page.control<TButton>("Save").userClick();
  EXPECT_FALSE(page.Visible());
  EXPECT_EQ(frequencyPointCount, 1200);
  EXPECT_EQ(timePointCount, 800);
  EXPECT_EQ(resultWindowWidth, 900);
  EXPECT_EQ(hintsEnabled, 0);
  EXPECT_FALSE(Main->GenResistor->ShowHint());
  EXPECT_EQ(stopBandFrequency, stopBand);  // the running design is not touched
  EXPECT_EQ(Main->Order->Text(), "3");     // design keys wait for the next start

  // The file: the transcribed defaults with the five lines changed.
  std::ifstream in(MORVANE_TEST_DATA "/../../settings/data/default_morvane.ini", std::ios::binary);
  std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(expected.empty());
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\nOrder=3\n", "\nOrder=7\n"},
           {"\nCursEn=1\n", "\nCursEn=0\n"},
           {"\niwidth=660 \n", "\niwidth=900\n"},
           {"\nifreqp=500\n", "\nifreqp=1200\n"},
           {"\nitimep=300\n", "\nitimep=800\n"}}) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  }
  EXPECT_EQ(contents(temp_.path() / "morvane.ini"), expected);

  // The page lives on: a second Initialize shows the same page with the saved values.
  Main->Init->userClick();
  EXPECT_EQ(Initialize, first);
  EXPECT_EQ(page.control<TEdit>("Order").Text(), "7");
}

// The page's control of a key and the main window's control the start-up reader sets from it,
// as text.
std::string controlText(TForm& form, const std::string& name) {
  TComponent* found = form.FindComponent(name);
  if (auto* g = dynamic_cast<TRadioGroup*>(found)) return std::to_string(g->ItemIndex());
  if (auto* b = dynamic_cast<TCheckedControl*>(found)) return b->Checked() ? "1" : "0";
  if (auto* e = dynamic_cast<TEdit*>(found)) return e->Text();
  ADD_FAILURE() << "no control " << name;
  return {};
}

TEST_F(InitialSettingsFromTheMainWindow, TheStartUpReaderSetsWhatThePageSaved) {
  TInitialize& page = open();
  std::mt19937 rng(43);
  for (int state = 0; state < 12; ++state) {
    for (const ConfigKey& c : ConfigKeys()) {
      if (!c.written || !c.pageReads || c.start != StartUse::Control) continue;
      TComponent* found = page.FindComponent(c.page);
      if (auto* g = dynamic_cast<TRadioGroup*>(found))
        g->setItemIndex(std::uniform_int_distribution<int>(0, g->Items()->Count() - 1)(rng));
      else if (auto* b = dynamic_cast<TCheckedControl*>(found))
        b->setChecked(rng() % 2 == 0);
      else if (auto* e = dynamic_cast<TEdit*>(found); e != nullptr && c.value == ConfigValue::Text)
        e->userTextEdited(std::to_string(rng() % 1000) + (rng() % 2 ? "" : " K"));
    }
    page.control<TButton>("Save").userClick();
    ASSERT_FALSE(page.Visible());
    // A fresh main window reads the whole file at its start without a complaint: when the
    // file is read, its lists are as long as the page's.
    {
      TMain* running = Main;
      Main = nullptr;
      std::ostringstream reports;
      std::streambuf* const kept = std::cerr.rdbuf(reports.rdbuf());
      Application->CreateForm(Main);
      std::cerr.rdbuf(kept);
      EXPECT_EQ(reports.str(), "") << "state " << state;
      delete Main;
      Main = running;
    }
    // Each saved line read alone by the start-up reader on the factory state: the key reaches
    // the main window's control that the table names, with the value the page wrote. (Read
    // together, the first refresh then fits some controls to the whole design.)
    const ConfigText saved = ParseConfigText(contents(temp_.path() / "morvane.ini"));
    std::map<std::string, const ConfigEntry*> lines;
    for (const ConfigEntry& e : saved.entries) lines[e.key] = &e;
    for (const ConfigKey& c : ConfigKeys()) {
      if (!c.written || !c.pageReads || c.start != StartUse::Control) continue;
      if (c.value != ConfigValue::Item && c.value != ConfigValue::Mark && c.value != ConfigValue::Text)
        continue;
      ASSERT_TRUE(lines.count(c.key)) << c.key;
      // An item index means the same item only while both lists are the same: the main window
      // shortens some lists for some designs.
      if (c.value == ConfigValue::Item &&
          NamedControl<TRadioGroup>(*Main, c.main != nullptr ? c.main : c.page).Items()->Count() !=
              page.control<TRadioGroup>(c.page).Items()->Count())
        continue;
      std::string errors;
      ApplyFactoryDefaults(*Main);  // as at the start: factory state, then the file
      ApplyConfigurationText(*Main, c.key + std::string("=") + lines[c.key]->value + "\n", errors);
      suppressControlEvents = 0;
      EXPECT_EQ(errors, "") << c.key;
      const std::string mainName = c.main != nullptr ? c.main : c.page;
      EXPECT_EQ(controlText(*Main, mainName), controlText(page, c.page))
          << "state " << state << ", key " << c.key;
    }
    Main->Init->userClick();
  }
}

}  // namespace
