// Settings files read only when regular and bounded, written by replacement; documents
// written close-on-exec.
#include "tests/support/scratch.h"
#include "os/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace morvane::os;

namespace {

using morvane::test::contents;
using morvane::test::writeFile;

// Runs the settings reader, the settings writer and the output document against real files, links,
// FIFOs and devices. Each test works in a scratch folder of its own, calls the service and then
// inspects the file system itself, through the helpers below, instead of relying on the returned
// status alone. The checks depend on Linux: /proc/self/fd shows which descriptor holds a file, and
// /dev/full provides a write that fails. The umask is shared by the whole process, so the test
// that changes it puts it back.
struct TempFolder : morvane::test::TempFolder {
  TempFolder() : morvane::test::TempFolder("morvane-files") {}
};

// Uses lstat, so a link reports its own mode and not that of its target. The mask drops the file
// type and keeps the permission, set-id and sticky bits. If lstat fails, the zeroed record gives
// 0, which cannot pass for 0600.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Directory iteration has no defined order, so the names are sorted to allow comparison with a
// literal list. Names beginning with a dot are included, so a hidden temporary file would show up
// too.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The descriptor of ours that has `file` open, from /proc/self/fd; -1 when none.
int descriptorOf(const fs::path& file) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // An entry that cannot be read gives an empty path and so does not match. The comparison is by
    // text, and the kernel reports resolved absolute paths, so `file` must be spelled that way.
    if (fs::read_symlink(entry.path(), ec) == file) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

}  // namespace

TEST(ReadSettingsFile, OnlyRegularFilesAndNeverThroughALink) {
  TempFolder temp;
  const fs::path plain = temp.path() / "pos.ini";
  writeFile(plain, "12\n34\n");
  writeFile(temp.path() / "empty.ini", "");
  fs::create_symlink(plain, temp.path() / "link.ini");
  fs::create_symlink("/dev/zero", temp.path() / "zero.ini");
  ASSERT_EQ(mkfifo((temp.path() / "fifo.ini").c_str(), 0600), 0);
  fs::create_directory(temp.path() / "folder.ini");

  struct Case { fs::path file; FileStatus status; const char* text; };
  const Case cases[] = {
      {plain, FileStatus::Done, "12\n34\n"},
      {temp.path() / "empty.ini", FileStatus::Done, ""},
      {temp.path() / "missing.ini", FileStatus::Missing, ""},
      {temp.path() / "link.ini", FileStatus::NotAFile, ""},   // to a good file, still refused
      {temp.path() / "zero.ini", FileStatus::NotAFile, ""},   // would never end
      {"/dev/zero", FileStatus::NotAFile, ""},
      {temp.path() / "fifo.ini", FileStatus::NotAFile, ""},   // would block without a writer
      {temp.path() / "folder.ini", FileStatus::NotAFile, ""},
      {"", FileStatus::Missing, ""},
  };
  for (const Case& c : cases) {
    const FileText read = readSettingsFile(c.file);
    EXPECT_EQ(read.status, c.status) << c.file;
    EXPECT_EQ(read.text, c.text) << c.file;
    EXPECT_EQ(read.done(), c.status == FileStatus::Done) << c.file;
  }
  // The status says that the file is missing; the errno value behind it must be kept as well.
  EXPECT_EQ(readSettingsFile(temp.path() / "missing.ini").error, ENOENT);
}

TEST(ReadSettingsFile, ALargerFileIsRefusedWholeNeverCut) {
  TempFolder temp;
  const fs::path file = temp.path() / "big.ini";
  const std::string full(settingsFileLimit, 'x');
  writeFile(file, full);
  EXPECT_EQ(readSettingsFile(file).text, full) << "exactly the limit is read";
  writeFile(file, full + "y");
  const FileText over = readSettingsFile(file);
  EXPECT_EQ(over.status, FileStatus::TooLarge);
  EXPECT_TRUE(over.text.empty());

  struct Case { const char* text; std::size_t limit; FileStatus status; };
  const Case cases[] = {
      {"abcd", 4, FileStatus::Done},
      {"abcde", 4, FileStatus::TooLarge},
      {"", 0, FileStatus::Done},
      {"a", 0, FileStatus::TooLarge},
  };
  // The limit is inclusive: with a limit of 4, "abcd" is read and "abcde" is refused. A limit of 0
  // still accepts an empty file.
  for (const Case& c : cases) {
    writeFile(file, c.text);
    EXPECT_EQ(readSettingsFile(file, c.limit).status, c.status) << c.text << " within " << c.limit;
  }
  // A regular file whose size fstat does not know (0) is bounded by the reading itself.
  EXPECT_EQ(readSettingsFile("/proc/self/status", 16).status, FileStatus::TooLarge);
}

TEST(WriteSettingsFile, ReplacesWhateverHasTheNameWithAPrivateFile) {
  TempFolder temp;
  const fs::path victim = temp.path() / "victim.txt";
  writeFile(victim, "the victim's own text");
  struct Case { const char* what; void (*plant)(const fs::path& file, const fs::path& victim); };
  const Case cases[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}},
      {"an old file of mode 0644",
       [](const fs::path& file, const fs::path&) {
         writeFile(file, "an old and much longer text than the new one");
         chmod(file.c_str(), 0644);
       }},
      {"a link to another file", [](const fs::path& file, const fs::path& to) { fs::create_symlink(to, file); }},
      {"a dangling link", [](const fs::path& file, const fs::path& to) { fs::create_symlink(to.string() + "-gone", file); }},
      {"a FIFO", [](const fs::path& file, const fs::path&) { mkfifo(file.c_str(), 0600); }},
  };
  const mode_t oldMask = umask(0);  // even a permissive umask gives a private file
  for (const Case& c : cases) {
    const fs::path file = temp.path() / "pos.ini";
    // Clears what the previous round left. Removing a link takes away the link itself, so the
    // victim survives this step.
    fs::remove(file);
    c.plant(file, victim);
    const FileReport report = writeSettingsFile(file, "10\n20\n");
    EXPECT_TRUE(report.done()) << c.what << ": errno " << report.error;
    // With the umask at 0 nothing is masked off, so 0600 must come from the writer. It also shows
    // that the 0644 of the old file is not carried over.
    EXPECT_EQ(modeOf(file), 0600u) << c.what;
    // symlink_status does not follow links; a link left in place would otherwise pass as the
    // regular file it points to.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << c.what;
    EXPECT_EQ(contents(file), "10\n20\n") << c.what;
    EXPECT_EQ(contents(victim), "the victim's own text") << c.what;
    // The exact list also covers the dangling link: writing through it would have created
    // "victim.txt-gone" here.
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"pos.ini", "victim.txt"}))
        << c.what << ": no temporary file is left";
  }
  umask(oldMask);
}

TEST(WriteSettingsFile, AFailureIsReportedAndLeavesNothingBehind) {
  TempFolder temp;
  // A folder already holds the target name, and a file cannot be renamed over a folder, which
  // makes the last step of the replacement fail.
  fs::create_directory(temp.path() / "pos.ini");
  struct Case { fs::path file; int error; };
  const Case cases[] = {
      {temp.path() / "pos.ini", EISDIR},             // made, written, then the rename fails
      {temp.path() / "no-folder" / "pos.ini", ENOENT},
      {"", EINVAL},                                  // never a file in the working folder
      {temp.path() / "", EINVAL},
  };
  for (const Case& c : cases) {
    const FileReport report = writeSettingsFile(c.file, "1\n2\n");
    EXPECT_EQ(report.status, FileStatus::Failed) << c.file;
    EXPECT_EQ(report.error, c.error) << c.file;
  }
  // The list also shows that the absent parent "no-folder" was not created on the way.
  EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"pos.ini"}) << "the temporary file is removed";
  EXPECT_TRUE(fs::is_empty(temp.path() / "pos.ini"));
}

TEST(OutputFile, WritesCloseOnExecAndReportsWhatDidNotArrive) {
  TempFolder temp;
  const fs::path file = temp.path() / "netlist.ckt";
  writeFile(file, "an older and longer netlist");
  {
    OutputFile out(file);
    ASSERT_TRUE(out.isOpen());
    // The descriptor has to be looked up while the document is open, since its /proc entry
    // disappears on closing.
    const int fd = descriptorOf(file);
    ASSERT_GE(fd, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "a started program would inherit the file";
    out.write("R1 1 2 1K\n");
    out.write("C1 2 0 1n\n");
    EXPECT_TRUE(out.close());
    EXPECT_FALSE(out.close()) << "closed once";
  }
  EXPECT_EQ(contents(file), "R1 1 2 1K\nC1 2 0 1n\n") << "an existing file is emptied first";

  OutputFile missing(temp.path() / "no-folder" / "x.ckt");
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.error(), ENOENT);
  // Writing to a document that did not open must be harmless; the failure shows again when close
  // returns false.
  missing.write("x");
  EXPECT_FALSE(missing.close());

  // /dev/full opens normally but fails every write with ENOSPC. The loss must be reported by close
  // at the latest, and the error must remain readable afterwards.
  OutputFile full("/dev/full");
  ASSERT_TRUE(full.isOpen());
  full.write("no room");
  EXPECT_FALSE(full.close());
  EXPECT_EQ(full.error(), ENOSPC);
}
