#include "app/settingsfolder.h"

#include "app/plainnumbers.h"
#include "os/host.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Can this program create files in `folder`? The probe file "test.ini" is created and
// deleted again. A "test.ini" that is already there is never emptied or deleted (it is
// not ours): the folder's write permission answers instead.
bool CanCreateFilesIn(const fs::path& folder) {
  if (folder.empty()) return false;
  const fs::path probe = folder / "test.ini";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    unlink(probe.c_str());
    return true;
  }
  if (errno == EEXIST) return access(folder.c_str(), W_OK | X_OK) == 0;
  return false;
}

}  // namespace

fs::path UserSettingsFolder() {
  const fs::path base = morvane::os::userConfigFolder();
  if (base.empty()) return {};
  return base / "Kelvaro";
}

void ChooseSettingsFolderFor(const fs::path& folder) {
  programFolder = folder;
  if (CanCreateFilesIn(programFolder)) {
    settingsFolder = programFolder;
    return;
  }
  // Never a shared temporary folder: another user could plant or link files there. A
  // per-user folder that cannot be made ours (no home, a planted link, another owner) leaves
  // the run without settings: nothing is read and every write fails quietly.
  settingsFolder = UserSettingsFolder();
  if (!morvane::os::ensurePrivateFolder(settingsFolder)) settingsFolder.clear();
}

void ChooseSettingsFolder(const char* argv0) { ChooseSettingsFolderFor(morvane::os::executableFolder(argv0)); }

fs::path SettingsFile(const std::string& name) {
  // Without a settings folder there is no settings file (never one in the working folder).
  if (settingsFolder.empty()) return {};
  return settingsFolder / name;
}

std::optional<std::string> ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line;
  if (!std::getline(in, line) && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool ReadWindowPosition(int screenWidth, int screenHeight, int& top, int& left) {
  std::ifstream in(SettingsFile("pos.ini"));
  if (!in) return false;
  std::string line;
  if (std::getline(in, line)) {
    top = std::clamp(ReadPlainInteger(line), 0, std::max(0, screenHeight - 50));
    if (std::getline(in, line)) {
      left = std::clamp(ReadPlainInteger(line), 0, std::max(0, screenWidth - 50));
    }
  }
  return true;
}

bool WriteWindowPosition(int top, int left) {
  std::ofstream out(SettingsFile("pos.ini"), std::ios::trunc);
  if (!out) return false;
  out << top << '\n' << left << '\n';
  out.close();
  return !out.fail();
}

std::optional<std::string> ReadFolderFile(const std::string& name) { return ReadFirstLine(SettingsFile(name)); }

bool WriteFolderFile(const std::string& name, const std::string& folder) {
  std::ofstream out(SettingsFile(name), std::ios::trunc);
  if (!out) return false;
  out << folder;
  out.close();
  return !out.fail();
}
