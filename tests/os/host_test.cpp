// Host services: folders, file probing, processes by argument vector, the date stamp.
#include "tests/support/scratch.h"
#include "os/host.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using namespace morvane::os;

namespace {

using morvane::test::ScopedEnv;
using morvane::test::contents;
using morvane::test::writeFile;

struct TempFolder : morvane::test::TempFolder {
  TempFolder() : morvane::test::TempFolder("morvane-os") {}
};

bool waitForFile(const fs::path& file) {
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace

TEST(ProgramFolder, HoldsTheRunningTestProgram) {
  const fs::path folder = programFolder();
  ASSERT_TRUE(folder.is_absolute());
  EXPECT_TRUE(fileExists(folder / "os_host_test"));
}

TEST(UserConfigFolder, FollowsXdgConfigHomeOnlyWhenAbsolute) {
  ScopedEnv home("HOME", "/home/someone");
  struct Case { const char* xdg; const char* expected; };
  const Case cases[] = {
      {"/custom/config", "/custom/config"},
      {"relative/config", "/home/someone/.config"},
      {"", "/home/someone/.config"},
      {nullptr, "/home/someone/.config"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(userConfigFolder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(PrivateFolder, CreatedWithOwnerOnlyModeAndParents) {
  TempFolder temp;
  const fs::path folder = temp.path() / "a" / "b" / "Kelvaro";
  ASSERT_TRUE(ensurePrivateFolder(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(temp.path() / "a"), 0700u);
  EXPECT_TRUE(ensurePrivateFolder(folder)) << "an existing private folder is accepted";
}

TEST(PrivateFolder, NarrowsAWritableFolderAndRefusesLinksAndFiles) {
  TempFolder temp;
  const fs::path open = temp.path() / "open";
  fs::create_directory(open);
  chmod(open.c_str(), 0777);
  EXPECT_TRUE(ensurePrivateFolder(open));
  EXPECT_EQ(modeOf(open), 0700u);

  const fs::path link = temp.path() / "link";
  fs::create_directory_symlink(open, link);
  EXPECT_FALSE(ensurePrivateFolder(link)) << "a planted link must not be followed";

  const fs::path file = temp.path() / "file";
  writeFile(file, "x");
  EXPECT_FALSE(ensurePrivateFolder(file));
  EXPECT_FALSE(ensurePrivateFolder(fs::path()));
}

TEST(FileProbe, ExistsMeansOpensForReadingAndDeleteRemoves) {
  TempFolder temp;
  const fs::path file = temp.path() / "cir1.ckt";
  writeFile(file, "");
  EXPECT_TRUE(fileExists(file)) << "an empty file still exists";
  EXPECT_FALSE(fileExists(temp.path() / "cir2.ckt"));
  EXPECT_FALSE(fileExists(temp.path())) << "a folder is not a file";
  EXPECT_TRUE(deleteFile(file));
  EXPECT_FALSE(fileExists(file));
  EXPECT_FALSE(deleteFile(file)) << "nothing left to delete";
}

TEST(Processes, ArgumentsReachTheProgramVerbatim) {
  TempFolder temp;
  // Were this passed through a shell, the ';' would run a second command.
  const fs::path odd = temp.path() / "a b; touch planted $(id) 'q'";
  ASSERT_TRUE(startProcess({"touch", odd.string()}));
  EXPECT_TRUE(waitForFile(odd));
  EXPECT_FALSE(fs::exists(temp.path() / "planted"));
  EXPECT_FALSE(fs::exists("planted"));
}

TEST(Processes, StartReportsAMissingProgramAndLeavesNoZombie) {
  EXPECT_FALSE(startProcess({"morvane-no-such-program-here"}));
  EXPECT_FALSE(startProcess({}));
  EXPECT_FALSE(startProcess({""}));
  ASSERT_TRUE(startProcess({"true"}));
  // The started program is not our child: nothing is left for us to reap.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Processes, RunGivesTheExitStatus) {
  EXPECT_EQ(runProcess({"true"}), 0);
  EXPECT_EQ(runProcess({"false"}), 1);
  EXPECT_EQ(runProcess({"morvane-no-such-program-here"}), -1);
}

TEST(OpenPage, StartsTheOpenerWithTheAddressAsItsOneArgument) {
  TempFolder temp;
  const std::string saved = pageOpener();
  EXPECT_EQ(saved, "xdg-open");
  setPageOpener("touch");
  const fs::path page = temp.path() / "index.html";
  EXPECT_TRUE(openPage(page.string()));
  EXPECT_TRUE(waitForFile(page));
  EXPECT_FALSE(openPage("")) << "nothing to open";
  EXPECT_FALSE(openPage("--help")) << "an option is not an address";
  setPageOpener("morvane-no-such-opener");
  EXPECT_FALSE(openPage("https://example.org/"));
  setPageOpener(saved);
}

TEST(DateStamp, IsTheRuntimeTextWithoutSecondsAndLineEnd) {
  ScopedEnv tz("TZ", "UTC");
  tzset();
  // Expected texts from Python's time.strftime('%a %b %e %H:%M %Y', time.gmtime(t)).
  struct Case { std::time_t when; const char* text; };
  const Case cases[] = {
      {0, "Thu Jan  1 00:00 1970"},
      {1700000000, "Tue Nov 14 22:13 2023"},
      {951782400, "Tue Feb 29 00:00 2000"},
      {4102444799, "Thu Dec 31 23:59 2099"},
  };
  for (const Case& c : cases) EXPECT_EQ(dateStamp(c.when), c.text) << c.when;
  EXPECT_EQ(dateStampNow().size(), 21u);
  tzset();
}

TEST(CopyBounded, CutsToTheFieldAndAlwaysTerminates) {
  struct Case { std::size_t capacity; const char* src; const char* expected; std::size_t copied; };
  const Case cases[] = {
      {8, "short", "short", 5},
      {6, "exactly", "exact", 5},
      {1, "x", "", 0},
      {8, "", "", 0},
      {8, nullptr, "", 0},
  };
  for (const Case& c : cases) {
    char field[8];
    std::memset(field, 'Z', sizeof field);
    EXPECT_EQ(copyBounded(field, c.capacity, c.src), c.copied);
    EXPECT_STREQ(field, c.expected);
    if (c.capacity < sizeof field) {
      EXPECT_EQ(field[c.capacity], 'Z') << "wrote past the field";
    }
  }
  EXPECT_EQ(copyBounded(nullptr, 4, "x"), 0u);
}
