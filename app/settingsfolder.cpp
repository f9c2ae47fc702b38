#include "app/settingsfolder.h"

#include "app/plainnumbers.h"
#include "os/host.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
  // A folder another user may write (0777, the sticky 1777) or owns could hold their links
  // and FIFOs under our file names: it is never the settings folder, and nothing is probed in it.
  if (morvane::os::isPrivateFolder(programFolder) && CanCreateFilesIn(programFolder)) {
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

morvane::os::FileText ReadSettingsFile(const std::string& name) {
  return morvane::os::readSettingsFile(SettingsFile(name));
}

morvane::os::FileReport WriteSettingsFile(const std::string& name, std::string_view text) {
  return morvane::os::writeSettingsFile(SettingsFile(name), text);
}

namespace {

// Splits off the first line of `text` (up to '\n', without it); false when text is empty.
bool TakeLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return true;
}

// A stored coordinate clamped to 0..screen - 50, the subtraction done wide enough for
// any screen size.
int ClampToScreen(std::string_view line, int screen) {
  const long long highest = std::max(0LL, static_cast<long long>(screen) - 50);
  return static_cast<int>(std::clamp(static_cast<long long>(ReadPlainInteger(line)), 0LL, highest));
}

}  // namespace

std::optional<std::string> FirstLineOf(std::string_view text) {
  std::string_view line;
  if (!TakeLine(text, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

void ParseWindowPosition(std::string_view text, int screenWidth, int screenHeight, int& top, int& left) {
  std::string_view line;
  if (TakeLine(text, line)) {
    top = ClampToScreen(line, screenHeight);
    if (TakeLine(text, line)) left = ClampToScreen(line, screenWidth);
  }
}

bool ReadWindowPosition(int screenWidth, int screenHeight, int& top, int& left) {
  const morvane::os::FileText file = ReadSettingsFile("pos.ini");
  if (!file.done()) return false;
  ParseWindowPosition(file.text, screenWidth, screenHeight, top, left);
  return true;
}

void KeepWindowOnScreen(int screenWidth, int screenHeight, int width, int height, int& top, int& left) {
  const long long lowestTop = std::max(0LL, static_cast<long long>(screenHeight) - height);
  const long long lowestLeft = std::max(0LL, static_cast<long long>(screenWidth) - width);
  top = static_cast<int>(std::clamp(static_cast<long long>(top), 0LL, lowestTop));
  left = static_cast<int>(std::clamp(static_cast<long long>(left), 0LL, lowestLeft));
}

bool WriteWindowPosition(int top, int left) {
  return WriteSettingsFile("pos.ini", std::to_string(top) + "\n" + std::to_string(left) + "\n").done();
}

std::optional<std::string> ReadFolderFile(const std::string& name) {
  const morvane::os::FileText file = ReadSettingsFile(name);
  if (!file.done()) return std::nullopt;
  return FirstLineOf(file.text);
}

bool WriteFolderFile(const std::string& name, const std::string& folder) {
  return WriteSettingsFile(name, folder).done();
}
