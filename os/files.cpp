#include "os/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace morvane::os {

namespace {

FileReport failure(FileStatus status, int error) { return {status, error}; }

FileText refusal(FileStatus status, int error) {
  FileText result;
  result.status = status;
  result.error = error;
  return result;
}

// Writes all of text to fd, resuming after interruptions and short writes. Gives 0, or the
// errno of the write that failed.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (wrote == 0) return EIO;  // no progress on a file that should take bytes
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// ".pos.ini.<pid>.<stamp>.tmp": hidden, and unlikely to meet an earlier one; a name that is
// taken anyway is skipped by the caller's O_EXCL.
std::string temporaryName(const fs::path& name) {
  static std::atomic<unsigned long> counter{0};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long stamp =
      counter.fetch_add(1) * 1000003UL ^ static_cast<unsigned long>(now.tv_nsec) ^
      static_cast<unsigned long>(now.tv_sec) << 30;
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%lx.tmp", static_cast<long>(getpid()), stamp);
  return "." + name.string() + suffix;
}

// Makes the rename itself survive a crash. Some file systems refuse to sync a folder; the
// new file is in place all the same, so that is not a failure of the write.
void syncFolder(const fs::path& folder) {
  const Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) fsync(fd.get());
}

}  // namespace

FileText readSettingsFile(const fs::path& file, std::size_t limit) {
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    const int error = errno;
    // ELOOP: the name is a link; ENXIO: a socket.
    const FileStatus status = error == ENOENT                     ? FileStatus::Missing
                              : error == ELOOP || error == ENXIO ? FileStatus::NotAFile
                                                                 : FileStatus::Failed;
    return refusal(status, error);
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return refusal(FileStatus::Failed, errno);
  if (!S_ISREG(info.st_mode)) return refusal(FileStatus::NotAFile, 0);
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return refusal(FileStatus::TooLarge, 0);
  FileText result;
  result.text.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[16384];
  for (;;) {
    // Asking for one byte past the limit tells a file that grew since fstat from one that
    // ends exactly at the limit.
    const std::size_t room = limit - result.text.size();
    const ssize_t got = ::read(fd.get(), chunk, room < sizeof chunk ? room + 1 : sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return refusal(FileStatus::Failed, errno);
    }
    if (got == 0) return result;
    result.text.append(chunk, static_cast<std::size_t>(got));
    if (result.text.size() > limit) return refusal(FileStatus::TooLarge, 0);
  }
}

namespace {
int renameFailuresLeft = 0;
int renameFailureError = 0;
}  // namespace

void failSettingsRenamesForTest(int count, int error) {
  renameFailuresLeft = count;
  renameFailureError = error;
}

FileReport writeSettingsFile(const fs::path& file, std::string_view text) {
  // Without a name there is no folder to put the temporary file in (and never the working
  // folder by accident).
  if (file.empty() || !file.has_filename()) return failure(FileStatus::Failed, EINVAL);
  const fs::path folder = file.parent_path();
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = folder / temporaryName(file.filename());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return failure(FileStatus::Failed, errno);
  }
  if (fd < 0) return failure(FileStatus::Failed, EEXIST);

  int error = writeAll(fd, text);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // rename replaces whatever has the name (a link, a FIFO) without opening it; a folder of
  // that name makes it fail.
  if (error == 0 && renameFailuresLeft > 0) {
    --renameFailuresLeft;
    error = renameFailureError;
  } else if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary.c_str());
    return failure(FileStatus::Failed, error);
  }
  syncFolder(folder);
  return {};
}

OutputFile::OutputFile(const fs::path& file)
    : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (fd_ < 0) error_ = errno;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::write(std::string_view text) {
  if (fd_ < 0 || error_ != 0) return;
  error_ = writeAll(fd_, text);
}

bool OutputFile::close() {
  if (fd_ < 0) return false;
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  return error_ == 0;
}

}  // namespace morvane::os
