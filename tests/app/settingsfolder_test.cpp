// The settings folder choice and the small settings files.
#include "tests/support/scratch.h"
#include "app/settingsfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using morvane::test::ScopedEnv;
using morvane::test::contents;
using morvane::test::writeFile;

struct TempFolder : morvane::test::TempFolder {
  TempFolder() : morvane::test::TempFolder("morvane-settings") {}
};

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Each test gets its own program folder and per-user configuration folder.
class SettingsFolderTest : public ::testing::Test {
 protected:
  SettingsFolderTest() : xdg_("XDG_CONFIG_HOME", (temp_.path() / "config").string()) {}
  fs::path programDir() const { return temp_.path() / "program"; }
  fs::path userDir() const { return temp_.path() / "config" / "Kelvaro"; }
  TempFolder temp_;
  ScopedEnv xdg_;
};

}  // namespace

TEST_F(SettingsFolderTest, WritableProgramFolderIsTheSettingsFolderAndLeavesNoProbe) {
  fs::create_directory(programDir());
  ChooseSettingsFolderFor(programDir());
  EXPECT_EQ(programFolder, programDir());
  EXPECT_EQ(settingsFolder, programDir());
  EXPECT_TRUE(fs::is_empty(programDir())) << "test.ini left behind";
  EXPECT_FALSE(fs::exists(userDir())) << "the per-user folder is made only when needed";
}

TEST_F(SettingsFolderTest, UnwritableProgramFolderFallsBackToAPrivateUserFolder) {
  // A folder that does not exist cannot take files, whoever runs the test.
  ChooseSettingsFolderFor(programDir());
  EXPECT_EQ(settingsFolder, userDir());
  ASSERT_TRUE(fs::is_directory(userDir()));
  EXPECT_EQ(modeOf(userDir()), 0700u);
  EXPECT_TRUE(fs::is_empty(userDir()));
  // The files of this run go there: written, then read back.
  ASSERT_TRUE(WriteWindowPosition(120, 340));
  EXPECT_TRUE(fs::exists(userDir() / "pos.ini"));
  int top = -1, left = -1;
  ASSERT_TRUE(ReadWindowPosition(1024, 768, top, left));
  EXPECT_EQ(top, 120);
  EXPECT_EQ(left, 340);
}

TEST_F(SettingsFolderTest, ReadOnlyProgramFolderFallsBackWhenPermissionsHold) {
  fs::create_directory(programDir());
  chmod(programDir().c_str(), 0555);
  if (access(programDir().c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  ChooseSettingsFolderFor(programDir());
  EXPECT_EQ(settingsFolder, userDir());
}

TEST_F(SettingsFolderTest, AnExistingTestIniIsNeitherEmptiedNorDeleted) {
  fs::create_directory(programDir());
  writeFile(programDir() / "test.ini", "the user's own file");
  ChooseSettingsFolderFor(programDir());
  EXPECT_EQ(settingsFolder, programDir());
  EXPECT_EQ(contents(programDir() / "test.ini"), "the user's own file");
}

TEST_F(SettingsFolderTest, WindowPositionIsClampedToTheScreen) {
  fs::create_directory(programDir());
  ChooseSettingsFolderFor(programDir());
  struct Case { const char* file; int top; int left; };
  // Screen 1024 by 768, window starting at Top 7, Left 9.
  const Case cases[] = {
      {"-500\n100000\n", 0, 974},
      {"718\n974\n", 718, 974},
      {"719\n975\n", 718, 974},
      {"200\r\n300\r\n", 200, 300},
      {"  42 px\n+17\n", 42, 17},
      {"250\n", 250, 9},       // one line: Left stays
      {"abc\nxyz\n", 0, 0},    // no number reads as 0
      {"", 7, 9},              // nothing to read
  };
  for (const Case& c : cases) {
    writeFile(SettingsFile("pos.ini"), c.file);
    int top = 7, left = 9;
    EXPECT_TRUE(ReadWindowPosition(1024, 768, top, left));
    EXPECT_EQ(top, c.top) << c.file;
    EXPECT_EQ(left, c.left) << c.file;
  }
  fs::remove(SettingsFile("pos.ini"));
  int top = 7, left = 9;
  EXPECT_FALSE(ReadWindowPosition(1024, 768, top, left));
  EXPECT_EQ(top, 7);
  EXPECT_EQ(left, 9);
}

TEST_F(SettingsFolderTest, WindowPositionFileFormat) {
  fs::create_directory(programDir());
  ChooseSettingsFolderFor(programDir());
  ASSERT_TRUE(WriteWindowPosition(-3, 1280));
  EXPECT_EQ(contents(programDir() / "pos.ini"), "-3\n1280\n");
}

TEST_F(SettingsFolderTest, FolderFilesKeepTheWholeFirstLine) {
  fs::create_directory(programDir());
  ChooseSettingsFolderFor(programDir());
  writeFile(SettingsFile("cirdirectory.ini"), "/home/user/netlists\n/second/line\nthird");
  EXPECT_EQ(ReadFolderFile("cirdirectory.ini"), "/home/user/netlists");
  writeFile(SettingsFile("datadirectory.ini"), "/data/from/windows\r\n");
  EXPECT_EQ(ReadFolderFile("datadirectory.ini"), "/data/from/windows");
  EXPECT_EQ(ReadFolderFile("vecdirectory.ini"), std::nullopt);

  // A long folder is written without a line end and read back uncut.
  std::string deep = "/home/user";
  while (deep.size() < 320) deep += "/a-rather-long-folder-name";
  ASSERT_TRUE(WriteFolderFile("vecdirectory.ini", deep));
  EXPECT_EQ(contents(programDir() / "vecdirectory.ini"), deep);
  EXPECT_EQ(ReadFolderFile("vecdirectory.ini"), deep);
  ASSERT_TRUE(WriteFolderFile("vecdirectory.ini", "/short"));
  EXPECT_EQ(contents(programDir() / "vecdirectory.ini"), "/short") << "the file is replaced";
}

TEST_F(SettingsFolderTest, UnwritableSettingsFolderFailsQuietly) {
  settingsFolder = temp_.path() / "nowhere";
  programFolder = settingsFolder;
  EXPECT_FALSE(WriteWindowPosition(1, 2));
  EXPECT_FALSE(WriteFolderFile("cirdirectory.ini", "/x"));
  EXPECT_EQ(ReadFolderFile("cirdirectory.ini"), std::nullopt);
}

TEST_F(SettingsFolderTest, APlantedUserFolderLeavesTheRunWithoutSettings) {
  // Kelvaro is a link to a folder of someone else's choosing: never write through it.
  const fs::path elsewhere = temp_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(temp_.path() / "config");
  fs::create_directory_symlink(elsewhere, userDir());
  ChooseSettingsFolderFor(programDir());
  EXPECT_TRUE(settingsFolder.empty());
  EXPECT_TRUE(SettingsFile("pos.ini").empty());
  EXPECT_FALSE(WriteWindowPosition(1, 2));
  EXPECT_FALSE(WriteFolderFile("cirdirectory.ini", "/x"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(fs::exists("pos.ini")) << "nothing lands in the working folder";
  int top = 5, left = 6;
  EXPECT_FALSE(ReadWindowPosition(1024, 768, top, left));
  EXPECT_EQ(top, 5);
}
