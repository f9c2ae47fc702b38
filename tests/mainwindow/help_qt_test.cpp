// "Help" on the real main window under the Qt backend: the opener gets exactly the help
// document beside the program as its one argument, and a missing document gets a box with
// its path instead of a silent nothing.
#include <unistd.h>

#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/errorbox.h"
#include "app/notice.h"
#include "app/settingsfolder.h"
#include "gui/buttons.h"
#include "mainwindow/main.h"
#include "os/host.h"
#include "tests/gui_qt/qt_fixture.h"

namespace {

namespace fs = std::filesystem;

class HelpQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    savedSettings_ = settingsFolder;
    settingsFolder.clear();
    savedOpener_ = morvane::os::pageOpener();
    // A stand-in for xdg-open that writes the argument vector it was given, one a line.
    recorder_ = scratch_.path() / "xdg-open";
    std::ofstream(recorder_) << "#!/bin/sh\n{ printf '%s\\n' \"$0\"; for a; do printf '%s\\n' \"$a\"; done; } > '"
                             << (scratch_.path() / "argv.tmp").string() << "' && mv '"
                             << (scratch_.path() / "argv.tmp").string() << "' '" << argvFile().string() << "'\n";
    fs::permissions(recorder_, fs::perms::owner_all);
    morvane::os::setPageOpener(recorder_.string());
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    pumpQt();
    morvane::ClearErrorBoxReports();
  }
  void TearDown() override {
    morvane::os::setPageOpener(savedOpener_);
    programFolder.clear();
    QtTest::TearDown();
    Main = nullptr;
    settingsFolder = savedSettings_;
  }
  fs::path argvFile() const { return scratch_.path() / "argv"; }
  std::vector<std::string> recordedArgv() const {
    for (int i = 0; i < 300 && !fs::exists(argvFile()); ++i) usleep(10000);
    std::vector<std::string> argv;
    std::ifstream in(argvFile());
    for (std::string line; std::getline(in, line);) argv.push_back(line);
    return argv;
  }
  morvane::test::TempFolder scratch_{"morvane-help"};
  fs::path recorder_;

 private:
  fs::path savedSettings_;
  std::string savedOpener_;
};

TEST_F(HelpQt, TheOpenerGetsTheDocumentBesideTheProgram) {
  programFolder = MORVANE_PROGRAM_FOLDER;
  // Appended rather than added: GCC 12 warns of a bound the concatenation never crosses.
  std::string document = MORVANE_PROGRAM_FOLDER;
  document += "/help/index.html";
  ASSERT_TRUE(fs::is_regular_file(document)) << "the build puts the help document beside the program";
  Main->Help->userClick();
  pumpQt();
  EXPECT_EQ(recordedArgv(), (std::vector<std::string>{recorder_.string(), document}));
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

TEST_F(HelpQt, AMissingDocumentGetsABoxWithItsPath) {
  programFolder = scratch_.path() / "bin";
  fs::create_directories(programFolder);
  std::vector<std::string> shown;  // the box as the user sees it, answered at once
  QTimer::singleShot(0, [&] {
    ASSERT_NE(Error, nullptr);
    shown.push_back(Error->Text1->Caption() + "|" + Error->Text2->Caption() + "|" + Error->Text3->Caption());
    Error->OK->userClick();
  });
  Main->Help->userClick();
  EXPECT_EQ(shown, std::vector<std::string>{"Warning!|The Help File Could Not Be Opened|" +
                                            (programFolder / "help" / "index.html").string()});
  pumpQt();
  const auto& boxes = morvane::ErrorBoxReports();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Warning!");
  EXPECT_EQ(boxes[0].line1, "The Help File Could Not Be Opened");
  EXPECT_EQ(boxes[0].line2, (programFolder / "help" / "index.html").string());
  usleep(50000);
  EXPECT_FALSE(fs::exists(argvFile())) << "no opener for a missing document";
}

}  // namespace
