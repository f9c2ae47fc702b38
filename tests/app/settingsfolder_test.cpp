// The settings folder choice and the small settings files.
#include "tests/support/scratch.h"
#include "app/settingsfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using morvane::test::ScopedEnv;
using morvane::test::contents;
using morvane::test::writeFile;

// Exercises the choice of the settings folder, and the reading and writing of the small files in
// it, against real folders, links and FIFOs in a scratch directory. A test sets up the program or
// user folder, calls ChooseSettingsFolderFor or sets the globals itself, and then goes through
// SettingsFile and the read and write calls. Those follow the global settingsFolder, which the
// fixture does not reset, so a test has to settle the folder before it touches a file.
struct TempFolder : morvane::test::TempFolder {
  TempFolder() : morvane::test::TempFolder("morvane-settings") {}
};

// The mask drops the file type and keeps the permission, set-id and sticky bits. stat follows
// links, so for a link this is the mode of its target.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Each test gets its own program folder and per-user configuration folder.
class SettingsFolderTest : public ::testing::Test {
 protected:
  // Points the per-user configuration root into the scratch folder, so that a fallback never lands
  // in the real settings of whoever runs the tests.
  SettingsFolderTest() : xdg_("XDG_CONFIG_HOME", (temp_.path() / "config").string()) {}
  // Only a name: the fixture does not create it. A test that leaves it missing forces the fallback
  // to userDir().
  fs::path programDir() const { return temp_.path() / "program"; }
  fs::path userDir() const { return temp_.path() / "config" / "Kelvaro"; }
  // Has to stay above xdg_: members are built in order of declaration, and the constructor takes
  // this path to set the variable.
  TempFolder temp_;
  ScopedEnv xdg_;
};

// Runs `action` and says whether it finished within two seconds. A call stuck opening the
// FIFO `fifo` is then released by opening its other end, so a failing test ends.
bool finishesPromptly(const std::function<void()>& action, const fs::path& fifo) {
  // The launch policy forces a separate thread. The future's destructor waits for that thread, so
  // returning while the call is still stuck would hang the test here.
  auto done = std::async(std::launch::async, action);
  if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return true;
  // Opening the write end frees a blocked reader, and the read end a blocked writer; both are
  // tried because the action may be either. O_NONBLOCK keeps this thread from getting stuck in the
  // same way.
  for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
    const int fd = open(fifo.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) close(fd);
  }
  // The action holds references to the caller's locals, so it must have ended before this returns.
  done.wait();
  return false;
}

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
  // The screen goes in as width then height, but the position comes back as top then left. On 1024
  // by 768 the limits are 718 and 974, so 120 and 340 return unchanged.
  ASSERT_TRUE(ReadWindowPosition(1024, 768, top, left));
  EXPECT_EQ(top, 120);
  EXPECT_EQ(left, 340);
}

TEST_F(SettingsFolderTest, ReadOnlyProgramFolderFallsBackWhenPermissionsHold) {
  fs::create_directory(programDir());
  chmod(programDir().c_str(), 0555);
  // Root may write whatever the mode bits say, and then the folder would rightly be chosen.
  if (access(programDir().c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  ChooseSettingsFolderFor(programDir());
  EXPECT_EQ(settingsFolder, userDir());
}

TEST_F(SettingsFolderTest, AProgramFolderOthersMayWriteOrOwnIsRefused) {
  struct Case { const char* what; mode_t mode; bool otherOwner; };
  const Case cases[] = {
      {"0777", 0777, false},
      {"sticky 1777", 01777, false},
      {"group-writable 0775", 0775, false},
      {"other-writable 0757", 0757, false},
      {"another user's 0755", 0755, true},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case, because the mode and owner of the previous one would carry over.
    fs::remove_all(programDir());
    fs::create_directory(programDir());
    // The mode is set in a separate step since the umask cuts down the one a new folder gets.
    ASSERT_EQ(chmod(programDir().c_str(), c.mode), 0);
    if (c.otherOwner) {
      // Only root can give a folder away; others cannot set this case up.
      if (geteuid() != 0) continue;
      ASSERT_EQ(chown(programDir().c_str(), 65534, 65534), 0);
    }
    ChooseSettingsFolderFor(programDir());
    EXPECT_EQ(settingsFolder, userDir()) << c.what;
    EXPECT_TRUE(fs::is_empty(programDir())) << c.what << ": nothing is probed or written there";
  }
  // The owner's own 0755 and 0700 folders stay the settings folder.
  for (const mode_t mode : {0755, 0700}) {
    chmod(programDir().c_str(), mode);
    // When root runs the test, the last case gave the folder away, so ownership is taken back
    // before it can count as the owner's own.
    chown(programDir().c_str(), geteuid(), getegid());
    ChooseSettingsFolderFor(programDir());
    EXPECT_EQ(settingsFolder, programDir()) << std::oct << mode;
  }
}

TEST_F(SettingsFolderTest, APlantedLinkIsNeitherReadNorWrittenThrough) {
  fs::create_directory(programDir());
  ChooseSettingsFolderFor(programDir());
  // Another user's link to one of the victim's files, under two settings names.
  const fs::path victim = temp_.path() / "victim.txt";
  writeFile(victim, "12\n34\n");
  fs::create_symlink(victim, SettingsFile("pos.ini"));
  fs::create_symlink(victim, SettingsFile("cirdirectory.ini"));

  int top = 7, left = 9;
  EXPECT_FALSE(ReadWindowPosition(1024, 768, top, left));
  EXPECT_EQ(top, 7);
  EXPECT_EQ(left, 9);
  EXPECT_EQ(ReadFolderFile("cirdirectory.ini"), std::nullopt);

  // Writing puts a new file in place of the name instead of opening what stands there. That is why
  // the link disappears and its target keeps 12 and 34.
  ASSERT_TRUE(WriteWindowPosition(10, 20));
  ASSERT_TRUE(WriteFolderFile("cirdirectory.ini", "/x"));
  EXPECT_EQ(contents(victim), "12\n34\n") << "the link's target keeps its content";
  EXPECT_EQ(contents(SettingsFile("pos.ini")), "10\n20\n");
  EXPECT_EQ(contents(SettingsFile("cirdirectory.ini")), "/x");
  for (const char* name : {"pos.ini", "cirdirectory.ini"}) {
    EXPECT_FALSE(fs::is_symlink(SettingsFile(name))) << name << ": the link itself is replaced";
    // modeOf follows links, so this speaks for the settings file itself only because the check
    // above has ruled a link out.
    EXPECT_EQ(modeOf(SettingsFile(name)), 0600u) << name;
  }
}

TEST_F(SettingsFolderTest, AFifoOrADeviceNamedPosIniNeitherBlocksNorFloods) {
  fs::create_directory(programDir());
  ChooseSettingsFolderFor(programDir());
  const fs::path pos = SettingsFile("pos.ini");
  ASSERT_EQ(mkfifo(pos.c_str(), 0600), 0);
  int top = 7, left = 9;
  // Starts as true so that the false expected below can only come from the call having run.
  bool read = true;
  // A plain open of a FIFO for reading waits until some process opens it for writing, and here
  // none does; the two-second limit turns such a wait into a failure.
  EXPECT_TRUE(finishesPromptly([&] { read = ReadWindowPosition(1024, 768, top, left); }, pos));
  EXPECT_FALSE(read) << "a FIFO is not a settings file";
  EXPECT_EQ(top, 7);
  bool written = false;
  EXPECT_TRUE(finishesPromptly([&] { written = WriteWindowPosition(1, 2); }, pos));
  EXPECT_TRUE(written);
  EXPECT_EQ(contents(pos), "1\n2\n") << "the FIFO is replaced by a file";

  // A link to an endless device is refused, not read until memory runs out.
  fs::remove(pos);
  fs::create_symlink("/dev/zero", pos);
  EXPECT_FALSE(ReadWindowPosition(1024, 768, top, left));
  EXPECT_EQ(top, 7);
}

// Top is held to 0 through height - 50 and Left to 0 through width - 50, with 0 winning when the
// screen is smaller than 50. For 50 by 51 the limits are 0 for Left and 1 for Top, so 5 and 5
// become Top 1 and Left 0. INT_MIN + 49 is there because taking 50 from it no longer fits an int.
TEST_F(SettingsFolderTest, WindowPositionBoundsHoldForExtremeScreens) {
  fs::create_directory(programDir());
  ChooseSettingsFolderFor(programDir());
  struct Case { int width; int height; const char* file; int top; int left; };
  const Case cases[] = {
      {INT_MIN, INT_MIN, "500\n600\n", 0, 0},
      {INT_MAX, INT_MAX, "2147483647\n-2147483648\n", INT_MAX - 50, 0},
      {INT_MAX, INT_MIN, "99999999999\n99999999999\n", 0, INT_MAX - 50},
      {INT_MIN + 49, 49, "5\n5\n", 0, 0},
      {50, 51, "5\n5\n", 1, 0},
      {-1, 0, "-1\n1\n", 0, 0},
  };
  for (const Case& c : cases) {
    writeFile(SettingsFile("pos.ini"), c.file);
    int top = 7, left = 9;
    EXPECT_TRUE(ReadWindowPosition(c.width, c.height, top, left));
    EXPECT_EQ(top, c.top) << c.width << " x " << c.height << ": " << c.file;
    EXPECT_EQ(left, c.left) << c.width << " x " << c.height << ": " << c.file;
  }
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
    // Set afresh for each case, so that 7 or 9 in the result means the call left that value alone.
    // An empty file does so and still returns true; a missing file returns false.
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
  // Writing does not clamp: -3 goes to the file as it is, and the limits are applied on reading.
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
  // The name starts at 10 characters and grows by 26 until it reaches at least 320, which gives
  // 322.
  ASSERT_TRUE(WriteFolderFile("vecdirectory.ini", deep));
  EXPECT_EQ(contents(programDir() / "vecdirectory.ini"), deep);
  EXPECT_EQ(ReadFolderFile("vecdirectory.ini"), deep);
  // A shorter text over a longer one would show any leftover tail of the old content.
  ASSERT_TRUE(WriteFolderFile("vecdirectory.ini", "/short"));
  EXPECT_EQ(contents(programDir() / "vecdirectory.ini"), "/short") << "the file is replaced";
}

TEST_F(SettingsFolderTest, UnwritableSettingsFolderFailsQuietly) {
  // Sets the globals directly, without the choice, to a folder that is never created.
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
  // The program folder does not exist, so the choice has to turn to the planted link and refuse
  // it.
  ChooseSettingsFolderFor(programDir());
  EXPECT_TRUE(settingsFolder.empty());
  // An empty folder must give an empty path; a bare pos.ini would be relative to the working
  // folder.
  EXPECT_TRUE(SettingsFile("pos.ini").empty());
  EXPECT_FALSE(WriteWindowPosition(1, 2));
  EXPECT_FALSE(WriteFolderFile("cirdirectory.ini", "/x"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(fs::exists("pos.ini")) << "nothing lands in the working folder";
  int top = 5, left = 6;
  EXPECT_FALSE(ReadWindowPosition(1024, 768, top, left));
  EXPECT_EQ(top, 5);
}
