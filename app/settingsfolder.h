#pragma once
// The settings folder and the small one-value settings files that live in it.
//
// The folder is chosen once at start-up: the program's own folder when the program may
// create files there (a program unpacked in a home folder), else the per-user folder
// $XDG_CONFIG_HOME/Kelvaro (~/.config/Kelvaro), which is created private (mode 0700). When
// that folder cannot be made ours either, settingsFolder stays empty: no settings this run.
// Paths are std::filesystem paths of any length; every settings file is
// settingsFolder / name.

#include <filesystem>
#include <optional>
#include <string>

// The folder of the program file and the folder of every settings file. Set by
// ChooseSettingsFolder, read by every reader and writer of a settings file.
inline std::filesystem::path programFolder;
inline std::filesystem::path settingsFolder;

// Sets programFolder (from /proc/self/exe, else argv0) and chooses settingsFolder.
void ChooseSettingsFolder(const char* argv0);

// The choice itself for a given program folder (sets both values).
void ChooseSettingsFolderFor(const std::filesystem::path& folder);

// The per-user fallback folder: userConfigFolder() / "Kelvaro".
std::filesystem::path UserSettingsFolder();

// settingsFolder / name: the path of every settings file (configuration, colours, folder
// files, parts lists). Empty when the run has no settings folder, so that opening it fails.
std::filesystem::path SettingsFile(const std::string& name);

// The first line of a text file without its line end (a trailing CR is dropped too);
// nothing when the file does not open or is empty.
std::optional<std::string> ReadFirstLine(const std::filesystem::path& file);

// "pos.ini": the main window's Top then Left, one decimal integer a line. Reading keeps
// a value whose line is missing; each value read is clamped to 0..screen size - 50.
// False when the file does not open.
bool ReadWindowPosition(int screenWidth, int screenHeight, int& top, int& left);
bool WriteWindowPosition(int top, int left);

// The folder files "cirdirectory.ini", "datadirectory.ini", "vecdirectory.ini": one
// line without line end. Reading gives the whole first line; writing replaces the file.
std::optional<std::string> ReadFolderFile(const std::string& name);
bool WriteFolderFile(const std::string& name, const std::string& folder);
