#pragma once
// Reading and writing the program's own settings files (window position, folder files, the
// configuration, colours, parts lists) and the documents the user saves.
//
// Settings files live in a folder that other users cannot write, but a file in it may still
// be a link, a FIFO or a device planted before the folder was ours, or be far larger than any
// settings file. So they are read only when they are regular files, never through a link and
// never beyond a bound, and they are written by replacing them whole: a private temporary
// file in the same folder is written, flushed to the disk and renamed over the old name. A
// link standing there is replaced, never followed, and a crash leaves either the old file or
// the new one, never half of one.
//
//   const FileText pos = readSettingsFile(folder / "pos.ini");
//   if (pos.done()) parse(pos.text);
//   if (!writeSettingsFile(folder / "pos.ini", "10\n20\n").done()) ...;
//
// Every descriptor opened here is close-on-exec, so started programs never inherit it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace morvane::os {

// The largest settings file read: far above any real one, small enough to hold in memory.
inline constexpr std::size_t settingsFileLimit = std::size_t{1} << 20;

enum class FileStatus {
  Done,      // read or written in full
  Missing,   // nothing of that name
  NotAFile,  // a link, folder, FIFO, device or socket: refused
  TooLarge,  // larger than the limit: refused, nothing of it is given
  Failed,    // the system refused a call; `error` says why
};

struct FileReport {
  FileStatus status = FileStatus::Done;
  int error = 0;  // errno of the call that failed; 0 when none did
  bool done() const { return status == FileStatus::Done; }
};

struct FileText : FileReport {
  std::string text;  // the whole file when done(), else empty
};

// The whole content of a settings file, opened O_RDONLY | O_NOFOLLOW | O_NONBLOCK (a link is
// refused, a FIFO does not block) and accepted only when fstat calls it a regular file of at
// most `limit` bytes.
FileText readSettingsFile(const std::filesystem::path& file, std::size_t limit = settingsFileLimit);

// Replaces `file` by `text`: a new file of mode 0600 in the same folder (created with
// O_CREAT | O_EXCL | O_NOFOLLOW, so nothing planted is opened), written, fsync'd and renamed
// over `file`. On any failure the old file is untouched, the temporary file is removed and
// the report says which call failed. An empty path or one naming no file is refused.
FileReport writeSettingsFile(const std::filesystem::path& file, std::string_view text);

// For tests that must see a replacement fail where the system would not refuse it (a test
// run as root writes into a read-only folder): the next `count` replacements fail at their
// rename with `error`, as a full disk would make them fail, the old file untouched.
void failSettingsRenamesForTest(int count, int error);

// A document the user named in a save dialog (netlist, data table): created, or emptied when
// it exists, by the path as the user gave it (a link the user chose is followed), with mode
// 0666 less the umask. close() says whether every byte written reached the file.
class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& file);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // errno of the first call that failed (opening included); 0 while none has.
  int error() const { return error_; }
  // Appends text; a failure is kept for close() and later writes are skipped.
  void write(std::string_view text);
  // Closes the file; true when it was open and every write and the close succeeded.
  bool close();

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace morvane::os
