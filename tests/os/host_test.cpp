// Host services: folders, file probing, processes by argument vector, the date stamp.
#include "tests/support/scratch.h"
#include "os/host.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace morvane::os;

namespace {

using morvane::test::ScopedEnv;
using morvane::test::contents;
using morvane::test::writeFile;

// Checks the host services against the real system: folders, file probes, child processes, the
// large stack, the page opener, date texts and bounded copying. Detached programs finish at a time
// of their own, so the tests poll for the files they create and scan /proc for children not yet
// collected. Environment variables are changed through scoped objects, while the page opener is
// saved and restored by hand. Several tests plant something that would become visible if a shell,
// a link or an inherited descriptor were used.
struct TempFolder : morvane::test::TempFolder {
  TempFolder() : morvane::test::TempFolder("morvane-os") {}
};

// Polls 200 times at 10 ms, about two seconds in all, because a detached start may return before
// the program has done its work. It waits for the name to exist, not for the content to be
// complete.
bool waitForFile(const fs::path& file) {
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Processes whose parent is this one, in any state (a zombie included), from /proc.
int childrenOfOurs() {
  int count = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    std::ifstream in(entry.path() / "stat");
    std::string text;
    // Entries that are not processes, and processes that ended during the scan, have no readable
    // stat line and are passed over.
    if (!std::getline(in, text)) continue;
    // "pid (name) state parent ...": the name may hold blanks and parentheses.
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) continue;
    // Starting after the last parenthesis keeps the fields aligned. For "12 (a) b) S 7" the rest
    // is " S 7", giving state S and parent 7.
    std::istringstream rest(text.substr(nameEnd + 1));
    char state = 0;
    long parent = 0;
    if (rest >> state >> parent && parent == getpid()) ++count;
  }
  return count;
}

// Follows links, since it uses stat; a failed call leaves the zeroed record and gives 0.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace

TEST(ExecutableFolder, HoldsTheRunningTestProgram) {
  const fs::path folder = executableFolder();
  ASSERT_TRUE(folder.is_absolute());
  // Relies on the test program being built under the name os_tests.
  EXPECT_TRUE(fileExists(folder / "os_tests"));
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
    // Set anew for each case; a null value stands for an unset variable, which must lead to the
    // same fallback as an empty or relative one.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(userConfigFolder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(UserConfigFolder, NeverRelativeWhateverHomeSays) {
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  // A relative or empty HOME counts as none: the password database answers instead.
  const passwd* entry = getpwuid(geteuid());
  // Taken from the same database entry, so the test holds for whichever account runs it. Without a
  // usable entry the expected answer is an empty path, not a relative one.
  const fs::path fromDatabase =
      entry != nullptr && fs::path(entry->pw_dir).is_absolute() ? fs::path(entry->pw_dir) / ".config" : fs::path();
  // The list type is spelled out because string literals and nullptr together give no common type
  // to deduce.
  for (const char* home : std::initializer_list<const char*>{"relhome", "./home", "", nullptr}) {
    ScopedEnv env("HOME", home);
    EXPECT_EQ(userConfigFolder(), fromDatabase) << (home ? home : "(unset)");
  }
  ScopedEnv relativeXdg("XDG_CONFIG_HOME", "relconfig");
  ScopedEnv relativeHome("HOME", "relhome");
  EXPECT_EQ(userConfigFolder(), fromDatabase);
}

TEST(PrivateFolder, CreatedWithOwnerOnlyModeAndParents) {
  TempFolder temp;
  const fs::path folder = temp.path() / "a" / "b" / "Kelvaro";
  ASSERT_TRUE(ensurePrivateFolder(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(modeOf(folder), 0700u);
  // Parents made on the way must be private too, not just the last folder.
  EXPECT_EQ(modeOf(temp.path() / "a"), 0700u);
  EXPECT_TRUE(ensurePrivateFolder(folder)) << "an existing private folder is accepted";
}

TEST(PrivateFolder, NarrowsAWritableFolderAndRefusesLinksAndFiles) {
  TempFolder temp;
  const fs::path open = temp.path() / "open";
  fs::create_directory(open);
  // Creating a folder is subject to the umask, so chmod is needed to make it writable by everyone
  // for certain.
  chmod(open.c_str(), 0777);
  EXPECT_TRUE(ensurePrivateFolder(open));
  EXPECT_EQ(modeOf(open), 0700u);

  const fs::path link = temp.path() / "link";
  fs::create_directory_symlink(open, link);
  // The target was narrowed to 0700 above and is acceptable in itself, so the refusal can come
  // only from the link.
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
  // The path holds blanks, a semicolon, a command substitution and quotes, yet it must arrive as
  // one argument and name one file.
  ASSERT_TRUE(startProcess({"touch", odd.string()}));
  EXPECT_TRUE(waitForFile(odd));
  EXPECT_FALSE(fs::exists(temp.path() / "planted"));
  // A second command run by a shell would create its relative name in the working folder, so that
  // place is checked too.
  EXPECT_FALSE(fs::exists("planted"));
}

TEST(Processes, StartReportsAMissingProgramAndLeavesNoZombie) {
  EXPECT_FALSE(startProcess({"morvane-no-such-program-here"}));
  EXPECT_FALSE(startProcess({}));
  EXPECT_FALSE(startProcess({""}));
  TempFolder temp;
  for (const char* name : {"one", "two", "three"}) {
    ASSERT_TRUE(startProcess({"touch", (temp.path() / name).string()}));
  }
  // Seeing the files proves that the programs ran, but touch creates its file before it exits. The
  // loop below therefore allows up to five seconds for the children to disappear.
  for (const char* name : {"one", "two", "three"}) ASSERT_TRUE(waitForFile(temp.path() / name));
  // Each has ended or is about to: none may linger as a zombie of ours.
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = childrenOfOurs() == 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << childrenOfOurs() << " children left uncollected";
}

TEST(Processes, AProgramThatCannotBeExecutedIsReported) {
  TempFolder temp;
  const fs::path plain = temp.path() / "plain";
  writeFile(plain, "echo not run\n");
  chmod(plain.c_str(), 0644);
  // Executable but in no format the system runs: it must not be handed to a shell.
  const fs::path script = temp.path() / "script";
  const fs::path marker = temp.path() / "ran";
  // The text is a valid shell command, so a fallback such as that of execvp, which hands a file of
  // unknown format to sh, would leave the marker behind.
  writeFile(script, "touch " + marker.string() + "\n");
  chmod(script.c_str(), 0755);
  // Four different reasons to fail: no execute permission, an unknown format, a folder and a
  // missing file. The result -1 cannot be confused with an exit status, which runs from 0 to 255.
  for (const fs::path& program : {plain, script, temp.path(), temp.path() / "missing"}) {
    EXPECT_FALSE(startProcess({program.string()})) << program;
    EXPECT_EQ(runProcess({program.string()}), -1) << program;
  }
  EXPECT_FALSE(fs::exists(marker)) << "a file without a #! line was run by a shell";
}

TEST(Processes, StartedProgramsInheritOnlyTheStandardStreams) {
  TempFolder temp;
  const fs::path settings = temp.path() / "pos.ini";
  writeFile(settings, "10\n20\n");
  // Held open the way a C++ stream holds a file: without close-on-exec.
  const int held = open(settings.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // /proc/self is resolved by whichever process opens it, so inside the child this path asks about
  // the child's own descriptor of that number.
  const std::string heldPath = "/proc/self/fd/" + std::to_string(held);
  EXPECT_EQ(runProcess({"test", "-e", "/proc/self/fd/1"}), 0) << "the probe sees what is open";
  EXPECT_NE(runProcess({"test", "-e", heldPath}), 0) << "the child inherited our settings file";
  // The detached start too: cp copies in order, so once the second file has arrived the
  // first (our descriptor, copied under its number) has been tried.
  const fs::path into = temp.path() / "into";
  fs::create_directory(into);
  const fs::path last = temp.path() / "last";
  writeFile(last, "");
  // cp reports a source it cannot open and goes on to the next, so "last" arrives even though the
  // first copy fails.
  EXPECT_TRUE(startProcess({"cp", heldPath, last.string(), into.string()}));
  EXPECT_TRUE(waitForFile(into / "last"));
  EXPECT_FALSE(fs::exists(into / std::to_string(held))) << "the detached child inherited our settings file";
  // The descriptor must stay open until here; closed earlier, its absence in the child would prove
  // nothing.
  close(held);
}

TEST(Processes, RunGivesTheExitStatus) {
  EXPECT_EQ(runProcess({"true"}), 0);
  EXPECT_EQ(runProcess({"false"}), 1);
  EXPECT_EQ(runProcess({"morvane-no-such-program-here"}), -1);
}

TEST(Processes, ATimeLimitedRunEndsAProgramThatOverstaysAndCollectsIt) {
  using std::chrono::milliseconds;
  // Starts as true so that the first call has to clear it.
  bool timedOut = true;
  EXPECT_EQ(runProcessWithin({"false"}, milliseconds(5000), timedOut), 1);
  EXPECT_FALSE(timedOut);
  // A program that cannot start and one that is stopped both give -1; the flag tells them apart.
  EXPECT_EQ(runProcessWithin({"morvane-no-such-program-here"}, milliseconds(5000), timedOut), -1);
  EXPECT_FALSE(timedOut);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runProcessWithin({"sleep", "30"}, milliseconds(300), timedOut), -1);
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(timedOut);
  // The lower bound shows that the program was given its full time, the upper one that the 30
  // second sleep was cut short.
  EXPECT_GE(spent, milliseconds(300));
  EXPECT_LT(spent, milliseconds(5000)) << "the program was waited for to its end";
  // Collected before the call returned (a detached start of another test may still end).
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = childrenOfOurs() == 0;
    if (!gone) std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_TRUE(gone) << "the killed program was left uncollected";
}

namespace {
// A frame far deeper than a usual 8 MB main-thread stack: it faults past the stack there.
int deepFrame() {
  // 48 << 20 is 50331648 bytes. The volatile writes to both ends must really happen, so the far
  // end of the frame is touched whichever way the stack grows.
  volatile char frame[std::size_t{48} << 20];
  frame[0] = 1;
  frame[sizeof(frame) - 1] = 1;
  return frame[0] + frame[sizeof(frame) - 1];
}
}  // namespace

TEST(LargeStack, TheBodyAndItsThreadsGetTheStackAndItsResultIsTheExitStatus) {
  constexpr std::size_t wanted = std::size_t{96} << 20;
  // The call ends its process, so it runs in the child process of a death test. Each check has its
  // own exit code: 2 for the body's stack, 3 for the thread's, 4 for the deep frame and 7 for
  // success.
  EXPECT_EXIT(runOnLargeStackAndExit(wanted,
                                     [] {
                                       if (currentStackSize() < wanted) return 2;
                                       std::size_t inThread = 0;
                                       // The join comes before the value is read, so the thread
                                       // has finished writing it.
                                       std::thread([&inThread] { inThread = currentStackSize(); }).join();
                                       if (inThread < wanted) return 3;
                                       return deepFrame() == 2 ? 7 : 4;
                                     }),
              testing::ExitedWithCode(7), "");
}

TEST(OpenPage, StartsTheOpenerWithTheAddressAsItsOneArgument) {
  TempFolder temp;
  const std::string saved = pageOpener();
  EXPECT_EQ(saved, "xdg-open");
  // With touch as the opener, the argument it receives becomes a file name that the test can look
  // for.
  setPageOpener("touch");
  const fs::path page = temp.path() / "index.html";
  EXPECT_TRUE(openPage(page.string()));
  EXPECT_TRUE(waitForFile(page));
  EXPECT_FALSE(openPage("")) << "nothing to open";
  EXPECT_FALSE(openPage("--help")) << "an option is not an address";
  setPageOpener("morvane-no-such-opener");
  EXPECT_FALSE(openPage("https://example.org/"));
  // The opener outlives this test, so the saved one is put back.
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
  // Seconds are dropped, not rounded: 4102444799 is 23:59:59 and gives 23:59. That value also
  // exceeds 2147483647, the largest signed 32-bit time. A one-digit day is padded with a blank,
  // which keeps the length at 21.
  for (const Case& c : cases) EXPECT_EQ(dateStamp(c.when), c.text) << c.when;
  EXPECT_EQ(dateStampNow().size(), 21u);
  tzset();
}

TEST(DateStamp, WithSecondsIsTheFullRuntimeTextInTheCLocale) {
  ScopedEnv tz("TZ", "UTC");
  tzset();
  // Expected texts from Python's time.asctime(time.gmtime(t)).
  struct Case { std::time_t when; const char* text; };
  const Case cases[] = {
      {0, "Thu Jan  1 00:00:00 1970"},
      {1700000000, "Tue Nov 14 22:13:20 2023"},
      {951782459, "Tue Feb 29 00:00:59 2000"},
      {4102444799, "Thu Dec 31 23:59:59 2099"},
  };
  for (const Case& c : cases) EXPECT_EQ(dateStampWithSeconds(c.when), c.text) << c.when;
  // The C library's asctime text takes 26 characters; without the line end and the terminator 24
  // remain.
  EXPECT_EQ(dateStampWithSecondsNow().size(), 24u);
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
    // The filler makes a missing terminator or a write past the capacity visible.
    std::memset(field, 'Z', sizeof field);
    // The capacity includes the terminator: with 6, "exactly" becomes "exact" and 5 is returned,
    // while with 1 there is room for the terminator alone.
    EXPECT_EQ(copyBounded(field, c.capacity, c.src), c.copied);
    EXPECT_STREQ(field, c.expected);
    // At the full capacity of 8 the next byte lies outside the array, so it must not be read.
    if (c.capacity < sizeof field) {
      EXPECT_EQ(field[c.capacity], 'Z') << "wrote past the field";
    }
  }
  EXPECT_EQ(copyBounded(nullptr, 4, "x"), 0u);
}
