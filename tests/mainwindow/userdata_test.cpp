// The user time-analysis data box on the real main window: files read through the open
// dialog into the samples, against a committed reference reader of the same grammar; the
// sample rate, the one-sample refusal, files that cannot be read, lines of any length, hostile
// files, and the folder kept for the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "gui/dialogs.h"
#include "mainwindow/main.h"
#include "mainwindow/userdata.h"
#include "tests/mainwindow/window_fixture.h"

namespace {

namespace fs = std::filesystem;

class UserData : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    m = Main;
    char pattern[] = "/tmp/morvane-userdata-XXXXXX";
    folder_ = mkdtemp(pattern);
    settingsFolder = folder_ / "settings";
    fs::create_directory(settingsFolder);
    morvane::DialogAnswers::clear();
  }
  void TearDown() override {
    morvane::DialogAnswers::clear();
    MainWindowFixture::TearDown();
    fs::remove_all(folder_);
    ResetDesignValues();
  }
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = folder_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  void read(const fs::path& file) {
    morvane::DialogAnswers::pushOpen(file.string());
    m->ReadData->userClick();
  }
  std::vector<long double> samples() const {
    return std::vector<long double>(userData, userData + userDataLast + 1);
  }
  TMain* m = nullptr;
  fs::path folder_;
};

TEST_F(UserData, ThreeLinesAtTenHertz) {
  EXPECT_EQ(userDataLast, -1);
  EXPECT_DOUBLE_EQ(userDataInterval, 0.1);
  m->DataRate->userTextEdited("10");
  read(write("three.dat", "1\n2\n3\n"));
  EXPECT_EQ(samples(), (std::vector<long double>{1, 2, 3}));
  for (int i = 0; i <= userDataLast; ++i) EXPECT_DOUBLE_EQ(i * userDataInterval, 0.1 * i);
  EXPECT_EQ(m->Datatxt->Caption(), "3 User Data Points");
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  m->ClearData->userClick();
  EXPECT_EQ(userDataLast, -1);
  EXPECT_EQ(m->Datatxt->Caption(), "No User Data");
}

// A file of more samples than the record keeps is read up to the capacity, and says so; one
// of exactly the capacity says nothing.
TEST_F(UserData, AtMostTheFirst2505LinesAreReadAndMoreAreReported) {
  for (const int lines : {3000, kUserDataCapacity + 1, kUserDataCapacity}) {
    SCOPED_TRACE(lines);
    morvane::ClearErrorBoxReports();
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::to_string(i) + "\n";
    read(write("long.dat", text));
    EXPECT_EQ(userDataLast, 2504);
    EXPECT_EQ(userData[2504], 2504.0L);
    EXPECT_EQ(m->Datatxt->Caption(), "2505 User Data Points");
    const auto& reports = morvane::ErrorBoxReports();
    if (lines == kUserDataCapacity) {
      EXPECT_TRUE(reports.empty());
      continue;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].heading, "Warning!");
    EXPECT_EQ(reports[0].line1, "Only the First 2505 Samples Were Read");
  }
}

// A file with lines that are no sample is refused in one box that names the first and the
// count (against the committed reference of the same grammar); the data in force, its
// count and the folder file stay as they were.
TEST_F(UserData, FilesWithLinesThatAreNoNumberAreRefusedWhole) {
  read(write("good.dat", "1\n2\n"));
  ASSERT_EQ(userDataLast, 1);
  const std::string folderBefore = ReadFolderFile("datadirectory.ini").value_or("");
  std::ifstream ref(std::string(MORVANE_TEST_DATA) + "/userdata_refused.txt");
  std::string line;
  while (std::getline(ref, line) && line.rfind("# ", 0) == 0) {
  }
  std::istringstream numbers(line);
  int first = 0, count = 0;
  numbers >> first >> count;
  ASSERT_GT(count, 1);
  fs::create_directory(folder_ / "elsewhere");
  const fs::path noise = folder_ / "elsewhere" / "noise.bin";
  {
    std::mt19937 random(11);
    std::string bytes(100 << 10, '\0');
    for (char& c : bytes) c = char(random());
    std::ofstream(noise, std::ios::binary) << bytes;
  }
  struct Case {
    fs::path file;
    std::string line1, line2;
  };
  const Case cases[] = {
      {fs::path(MORVANE_TEST_DATA) / "userdata_refused.dat", "Line " + std::to_string(first) + " Is Not a Number",
       std::to_string(count) + " Lines of the File Are Not Numbers"},
      {write("inf.dat", "1\n3e9999\n2\n"), "Line 2 Is Not a Number", "1 Line of the File Is Not a Number"},
      {noise, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    morvane::ClearErrorBoxReports();
    read(c.file);
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    const auto& r = morvane::ErrorBoxReports()[0];
    EXPECT_EQ(r.heading, "ERROR!");
    if (!c.line1.empty()) {
      EXPECT_EQ(r.line1, c.line1);
      EXPECT_EQ(r.line2.value_or(""), c.line2);
    }
    EXPECT_EQ(samples(), (std::vector<long double>{1, 2}));
    EXPECT_EQ(m->Datatxt->Caption(), "2 User Data Points");
    EXPECT_EQ(ReadFolderFile("datadirectory.ini").value_or(""), folderBefore);
  }
}

TEST_F(UserData, OneSampleIsRefusedAndLeavesNoData) {
  read(write("two.dat", "1\n2\n"));
  ASSERT_EQ(userDataLast, 1);
  read(write("one.dat", "5\n"));
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  const auto& r = morvane::ErrorBoxReports()[0];
  EXPECT_EQ(r.heading, "ERROR!");
  EXPECT_EQ(r.line1, "Only 1 Data Point Was Input");
  EXPECT_EQ(r.line2.value_or(""), "Minimum Data Points is 2");
  EXPECT_EQ(userDataLast, -1);
  EXPECT_EQ(m->Datatxt->Caption(), "No User Data");
}

// A zero rate keeps the period; suffixes apply to the rate (it is an engineering entry).
TEST_F(UserData, SampleRate) {
  m->DataRate->userTextEdited("1K");
  EXPECT_DOUBLE_EQ(userDataInterval, 0.001);
  m->DataRate->userTextEdited("0");
  EXPECT_DOUBLE_EQ(userDataInterval, 0.001);
}

// The fixture's lines (CR LF ends, blanks, words, suffixes, long lines, a last line without
// an end) against the committed values of an independent reader of the same grammar.
TEST_F(UserData, FileValuesMatchTheReferenceReader) {
  std::ifstream ref(std::string(MORVANE_TEST_DATA) + "/userdata_reference.txt");
  ASSERT_TRUE(ref.good());
  std::vector<double> want;
  int stated = -1;
  for (std::string line; std::getline(ref, line);) {
    if (line.rfind("# ", 0) == 0) {
      if (stated < 0) stated = std::atoi(line.c_str() + 2);
      continue;
    }
    want.push_back(std::strtod(line.c_str(), nullptr));
  }
  ASSERT_EQ(int(want.size()), stated);
  read(fs::path(MORVANE_TEST_DATA) / "userdata_fixture.dat");
  ASSERT_EQ(userDataLast + 1, int(want.size()));
  for (int i = 0; i <= userDataLast; ++i) EXPECT_EQ(double(userData[i]), want[i]) << "line " << i + 1;
}

// A long line is one sample, whatever its length: the samples after it keep their times.
TEST_F(UserData, LongLinesAreOneSampleEach) {
  read(write("wide.dat", "1\n2" + std::string(500, ' ') + "5\n3\n" + std::string(300, '4') + "\n6\n"));
  ASSERT_EQ(userDataLast, 4);
  EXPECT_EQ(userData[0], 1.0L);
  EXPECT_EQ(userData[1], 2.0L);
  EXPECT_EQ(userData[2], 3.0L);
  EXPECT_EQ(userData[4], 6.0L);
}

// A file that cannot be read is reported by name, and the data stays as it was.
TEST_F(UserData, UnreadableFilesAreReported) {
  read(write("good.dat", "1\n2\n"));
  ASSERT_EQ(userDataLast, 1);
  const fs::path missing = folder_ / "missing.dat";
  const fs::path directory = folder_ / "folder.dat";
  fs::create_directory(directory);
  for (const fs::path& file : {missing, directory}) {
    SCOPED_TRACE(file.string());
    morvane::ClearErrorBoxReports();
    read(file);
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    const auto& r = morvane::ErrorBoxReports()[0];
    EXPECT_EQ(r.heading, "Error!");
    EXPECT_EQ(r.line1, "Cannot Read the Data File");
    EXPECT_EQ(r.line2.value_or(""), file.string());
    EXPECT_EQ(userDataLast, 1);
    EXPECT_EQ(m->Datatxt->Caption(), "2 User Data Points");
  }
  // A cancelled dialog changes nothing and says nothing.
  morvane::ClearErrorBoxReports();
  morvane::DialogAnswers::pushOpen("", false);
  m->ReadData->userClick();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(userDataLast, 1);
}

// Binary noise and a 10 MB file of one line are refused without harm.
TEST_F(UserData, HostileFiles) {
  std::mt19937 random(7);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = char(random());
  read(write("noise.bin", noise));
  EXPECT_EQ(userDataLast, -1);
  EXPECT_EQ(morvane::ErrorBoxReports().back().heading, "ERROR!");
  read(write("oneline.dat", std::string(10 << 20, '9')));
  EXPECT_EQ(userDataLast, -1);  // one infinite sample: no number
  EXPECT_EQ(morvane::ErrorBoxReports().back().line1, "Line 1 Is Not a Number");
}

// The folder of the last read is kept, and a new start opens the dialog there; a folder that
// is gone is not used.
TEST_F(UserData, TheFolderIsKeptForTheNextStart) {
  fs::create_directory(folder_ / "runs");
  read(write("runs/a.dat", "1\n2\n"));
  EXPECT_EQ(ReadFolderFile("datadirectory.ini").value_or(""), (folder_ / "runs").string());
  EXPECT_EQ(m->DataDial->InitialDir(), (folder_ / "runs").string());
  delete Main;
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->DataDial->InitialDir(), (folder_ / "runs").string());
  fs::remove_all(folder_ / "runs");
  delete Main;
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->DataDial->InitialDir(), "");
  m = Main;
}

}  // namespace
