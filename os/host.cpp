#include "os/host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace morvane::os {

namespace {

struct StackedRun {
  std::function<int()> body;
};

void* runStacked(void* arg) {
  StackedRun* run = static_cast<StackedRun*>(arg);
  std::exit(run->body());
}

}  // namespace

void runOnLargeStackAndExit(std::size_t stackBytes, std::function<int()> body) {
  static StackedRun run;  // lives on while exit handlers run on the other thread
  run.body = std::move(body);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) == 0) {
    pthread_t thread;
    const bool sized = pthread_attr_setstacksize(&attr, stackBytes) == 0;
    // Every later thread (ours and the libraries') as if the stack limit had been raised.
    if (sized) pthread_setattr_default_np(&attr);
    const bool started = sized && pthread_create(&thread, &attr, runStacked, &run) == 0;
    pthread_attr_destroy(&attr);
    if (started) {
      pthread_join(thread, nullptr);  // never returns: the thread ends the process
      std::exit(0);
    }
  }
  std::exit(run.body());
}

std::size_t currentStackSize() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* base = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &base, &size) == 0;
  pthread_attr_destroy(&attr);
  return known ? size : 0;
}

fs::path executableFolder(const char* argv0) {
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
  const auto absolute = [](const char* folder) { return folder != nullptr && folder[0] == '/'; };
  const char* home = std::getenv("HOME");
  if (!absolute(home)) {
    const passwd* entry = getpwuid(geteuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (!absolute(home)) return {};
  return fs::path(home) / ".config";
}

namespace {

bool ownedByUs(const struct stat& info) { return S_ISDIR(info.st_mode) && info.st_uid == geteuid(); }

bool othersMayWrite(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

bool isPrivateFolder(const fs::path& folder) {
  struct stat info {};
  return !folder.empty() && lstat(folder.c_str(), &info) == 0 && ownedByUs(info) && !othersMayWrite(info);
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
  if (!ownedByUs(info)) return false;
  if (othersMayWrite(info) && chmod(folder.c_str(), 0700) != 0) return false;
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

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Starts argv by posix_spawnp, which reports a failed exec as its own result. The child
// gets only the standard streams (descriptors another part of the program opened without
// close-on-exec stay ours) and an empty signal mask, whatever the starting thread blocks.
// Gives the child's pid, or -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& argv, bool ownSession) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& text : argv) args.push_back(const_cast<char*>(text.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  sigset_t none;
  sigemptyset(&none);
  short flags = POSIX_SPAWN_SETSIGMASK;
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  pid_t child = -1;
  const bool prepared = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
                        posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                        posix_spawnattr_setflags(&attributes, flags) == 0;
  const bool started =
      prepared && posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started ? child : -1;
}

}  // namespace

namespace {

// A waiting thread collects the program when it ends. Should no thread be available, it
// stays a zombie until we exit, which is harmless.
void collectLater(pid_t child) {
  try {
    std::thread([child] { waitFor(child); }).detach();
  } catch (const std::system_error&) {
  }
}

// Waits up to `limit` for the child's end: true with its wait status when it ended (or
// could not be waited for: status -1), false when it is still running at the limit.
// Polled: a child's end gives no descriptor to wait on, and a signal handler for SIGCHLD
// would be process-wide. The pause grows to 20 ms, so a short program is seen at once.
bool endedWithin(pid_t child, std::chrono::milliseconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return true;
    if (done < 0 && errno != EINTR) {
      status = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
}

}  // namespace

bool startProcess(const std::vector<std::string>& argv) {
  const pid_t child = spawn(argv, true);
  if (child < 0) return false;
  collectLater(child);
  return true;
}

int startProcessWatched(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  const pid_t child = spawn(argv, true);
  if (child < 0) return -1;
  int status = 0;
  if (!endedWithin(child, limit, status)) {
    collectLater(child);
    return 0;
  }
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runProcess(const std::vector<std::string>& argv) {
  const pid_t child = spawn(argv, false);
  if (child < 0) return -1;
  const int status = waitFor(child);
  if (status < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int runProcessWithin(const std::vector<std::string>& argv, std::chrono::milliseconds limit, bool& timedOut) {
  timedOut = false;
  if (limit.count() <= 0) return runProcess(argv);
  const pid_t child = spawn(argv, false);
  if (child < 0) return -1;
  int status = 0;
  if (endedWithin(child, limit, status)) return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  kill(child, SIGKILL);
  waitFor(child);
  timedOut = true;
  return -1;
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

bool openDocument(const std::filesystem::path& file) {
  const std::string address = file.string();
  if (address.empty() || address.front() == '-') return false;
  // The opener hands the file on and ends at once; one that is still running after two
  // seconds shows it itself.
  return startProcessWatched({openerProgram(), address}, std::chrono::seconds(2)) == 0;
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

std::string dateStampWithSeconds(std::time_t when) {
  std::tm parts{};
  if (localtime_r(&when, &parts) == nullptr) return {};
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0)) return {};
  char text[64] = {};
  const std::size_t length = strftime_l(text, sizeof text, "%a %b %e %H:%M:%S %Y", &parts, c);
  freelocale(c);
  return std::string(text, length);
}

std::string dateStampWithSecondsNow() { return dateStampWithSeconds(std::time(nullptr)); }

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
