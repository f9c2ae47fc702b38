#include "os/host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace morvane::os {

fs::path programFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.is_absolute()) return exe.parent_path();
  if (argv0 == nullptr || *argv0 == '\0') return {};
  fs::path given(argv0);
  if (!given.has_parent_path()) {
    // A bare name was found on PATH; without /proc there is no reliable answer.
    return {};
  }
  fs::path absolute = fs::absolute(given, ec);
  if (ec) return {};
  return absolute.lexically_normal().parent_path();
}

fs::path userConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are to be ignored: they would depend on the working folder.
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) return fs::path(xdg);
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr) home = entry->pw_dir;
  }
  if (home == nullptr || *home == '\0') return {};
  return fs::path(home) / ".config";
}

bool ensurePrivateFolder(const fs::path& folder) {
  if (folder.empty()) return false;
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT) return false;
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
      struct stat parentInfo {};
      if (stat(parent.c_str(), &parentInfo) != 0 && !ensurePrivateFolder(parent)) return false;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (lstat(folder.c_str(), &info) != 0) return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

bool fileExists(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return isFile;
}

bool deleteFile(const fs::path& file) { return unlink(file.c_str()) == 0; }

namespace {

// Everything the child needs is prepared before fork: after it only calls that are safe
// in a child of a threaded process are made.
struct ArgVector {
  explicit ArgVector(const std::vector<std::string>& argv) {
    pointers.reserve(argv.size() + 1);
    for (const std::string& text : argv) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
  }
  std::vector<char*> pointers;
};

void writeErrno(int fd, int error) {
  while (write(fd, &error, sizeof error) < 0 && errno == EINTR) {
  }
}

// Reads the exec result from the close-on-exec pipe: end of file means exec succeeded.
bool execSucceeded(int fd) {
  int error = 0;
  ssize_t got;
  do {
    got = read(fd, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == 0;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool startProcess(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  ArgVector args(argv);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  const pid_t middle = fork();
  if (middle < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (middle == 0) {
    // The middle process only forks the program and leaves, so the program is adopted by
    // init and its end is never a zombie of ours.
    close(pipeFds[0]);
    setsid();
    const pid_t program = fork();
    if (program < 0) {
      writeErrno(pipeFds[1], errno);
      _exit(1);
    }
    if (program == 0) {
      execvp(args.pointers[0], args.pointers.data());
      writeErrno(pipeFds[1], errno);
      _exit(127);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  const bool started = execSucceeded(pipeFds[0]);
  close(pipeFds[0]);
  waitFor(middle);
  return started;
}

int runProcess(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  ArgVector args(argv);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t program = fork();
  if (program < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  if (program == 0) {
    close(pipeFds[0]);
    execvp(args.pointers[0], args.pointers.data());
    writeErrno(pipeFds[1], errno);
    _exit(127);
  }
  close(pipeFds[1]);
  const bool started = execSucceeded(pipeFds[0]);
  close(pipeFds[0]);
  const int status = waitFor(program);
  if (!started || status < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

namespace {
std::string& openerProgram() {
  static std::string program = "xdg-open";
  return program;
}
}  // namespace

void setPageOpener(const std::string& program) { openerProgram() = program; }
const std::string& pageOpener() { return openerProgram(); }

bool openPage(const std::string& address) {
  if (address.empty() || address.front() == '-') return false;
  return startProcess({openerProgram(), address});
}

std::string dateStamp(std::time_t when) {
  char text[32] = {};
  if (ctime_r(&when, text) == nullptr) return {};
  std::string stamp(text);
  while (!stamp.empty() && (stamp.back() == '\n' || stamp.back() == '\r')) stamp.pop_back();
  // "Www Mmm dd hh:mm:ss yyyy": the seconds are the ":ss" after the minutes.
  const std::size_t colon = stamp.find(':');
  if (colon != std::string::npos) {
    const std::size_t seconds = stamp.find(':', colon + 1);
    if (seconds != std::string::npos && seconds + 3 <= stamp.size()) stamp.erase(seconds, 3);
  }
  return stamp;
}

std::string dateStampNow() { return dateStamp(std::time(nullptr)); }

std::size_t copyBounded(char* dest, std::size_t capacity, const char* src) {
  if (dest == nullptr || capacity == 0) return 0;
  std::size_t length = 0;
  if (src != nullptr) {
    while (length + 1 < capacity && src[length] != '\0') ++length;
    std::memcpy(dest, src, length);
  }
  dest[length] = '\0';
  return length;
}

}  // namespace morvane::os
