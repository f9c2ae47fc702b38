// The help document the program opens: every window it names by caption is a window the
// program makes, and every link in it leads to a place within the page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/aboutpage.h"
#include "app/notice.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/main.h"
#include "settings/colorpage.h"
#include "settings/initialize.h"
#include "circuitwindows/partsform.h"
#include "graphs/limits.h"
#include "records/data.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

std::string helpPage() {
  // Appended rather than added: GCC 12 warns of a bound the concatenation of a literal this
  // long never crosses.
  std::string path = MORVANE_PROGRAM_FOLDER;
  path += "/help/index.html";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

class HelpPage : public CommandFixture {
 protected:
  void TearDown() override {
    CommandFixture::TearDown();
    AboutPage = nullptr;  // went with the forms; the fixture clears the others
  }
  // The captions of every form after a user has opened each kind of window once.
  std::set<std::string> captionsOfTheProgramsWindows() {
    std::set<std::string> captions;
    // The modal ones as they are shown.
    Application->OnModalLoop = [&](TForm* f) { captions.insert(f->Caption()); };
    // Each family's windows as its command leaves them (the next mode may close them).
    auto collect = [&] {
      for (int i = 0; i < Screen->FormCount(); ++i) captions.insert(Screen->Forms(i)->Caption());
    };
    auto run = [&](const char* implementation, TButton* TMain::*command) {
      m->FilImp->userClickItem(m->FilImp->Items()->IndexOf(implementation));
      (m->*command)->userClick();
      collect();
    };
    m->FreqI->userClick();
    m->TimeI->userClick();
    m->Iplane->userClick();
    m->idomain->userClick();
    run("Passive", &TMain::DrawCircuit);
    run("Active", &TMain::DrawActive);
    run("Sw Cap", &TMain::DrawSwitchClick);
    run("Digital", &TMain::FreqZ);
    // The line needs a pass band well below its alias frequency.
    m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Tx Line"));
    type(m->F1, "1000");
    type(m->ETnull, "4000");
    run("Tx Line", &TMain::DrawTrans);
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
    m->ColorsClick(m);
    InitialSettingsPage();
    data record{};
    ShowGraphLimits(record);
    Application->CreateForm(PartsForm);
    Application->CreateForm(AboutPage);
    Application->OnModalLoop = nullptr;
    collect();
    return captions;
  }
};

TEST_F(HelpPage, EveryWindowItNamesExistsAndEveryLinkStaysWithinThePage) {
  const std::string page = helpPage();
  ASSERT_FALSE(page.empty()) << "no help document beside the program";
  const std::set<std::string> named = matches(page, std::regex(R"re(<h3 class="window"[^>]*>([^<]+)</h3>)re"));
  EXPECT_GE(named.size(), 10u) << "the page names the main, result, circuit and settings windows";
  const std::set<std::string> captions = captionsOfTheProgramsWindows();
  for (const std::string& caption : named) EXPECT_TRUE(captions.count(caption)) << "no window \"" << caption << "\"";

  const std::set<std::string> ids = matches(page, std::regex(R"re(\bid="([^"]+)")re"));
  const std::set<std::string> links = matches(page, std::regex(R"re(\bhref="([^"]*)")re"));
  EXPECT_FALSE(links.empty());
  for (const std::string& link : links) {
    ASSERT_FALSE(link.empty());
    EXPECT_EQ(link[0], '#') << link << " leads out of the page";
    EXPECT_TRUE(ids.count(link.substr(1))) << link << " leads nowhere";
  }
  // The page speaks of the settings files the program writes, by name.
  for (const char* file : {"morvane.ini", "morvanecolors.ini", "pos.ini"})
    EXPECT_NE(page.find(file), std::string::npos) << file;
}

}  // namespace
