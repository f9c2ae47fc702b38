#pragma once
// The settings folder and the small one-value settings files that live in it.
//
// The folder is chosen once at start-up: the program's own folder when it is ours alone
// (owned by this user, writable by neither group nor others) and the program may create
// files there (a program unpacked in a home folder), else the per-user folder
// $XDG_CONFIG_HOME/Kelvaro (~/.config/Kelvaro), which is created private (mode 0700). When
// that folder cannot be made ours either, settingsFolder stays empty: no settings this run.
// Paths are std::filesystem paths of any length; every settings file is
// settingsFolder / name, and every one is read and written through ReadSettingsFile and
// WriteSettingsFile (regular files only, at most 1 MB, replaced whole; see os/files.h).
//
// Each file has a parser from its text beside its reader, so that what a file may hold can
// be tried without a disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "os/files.h"

// The folder of the program file and the folder of every settings file. Set by
// ChooseSettingsFolder, read by every reader and writer of a settings file.
inline std::filesystem::path programFolder;
inline std::filesystem::path settingsFolder;

// Sets programFolder (the folder of the program file, else of argv0) and chooses
// settingsFolder.
void ChooseSettingsFolder(const char* argv0);

// The choice itself for a given program folder (sets both values).
void ChooseSettingsFolderFor(const std::filesystem::path& folder);

// The per-user fallback folder: userConfigFolder() / "Kelvaro".
std::filesystem::path UserSettingsFolder();

// settingsFolder / name: the path of every settings file (configuration, colours, folder
// files, parts lists). Empty when the run has no settings folder, so that opening it fails.
std::filesystem::path SettingsFile(const std::string& name);

// The whole text of the settings file `name`, and its replacement by `text`: the one way
// every settings file is read and written. Without a settings folder the file is Missing
// and a write Failed.
morvane::os::FileText ReadSettingsFile(const std::string& name);
morvane::os::FileReport WriteSettingsFile(const std::string& name, std::string_view text);

// The first line of a text without its line end (a trailing CR is dropped too); nothing
// when the text is empty.
std::optional<std::string> FirstLineOf(std::string_view text);

// "pos.ini": the main window's Top then Left, one decimal integer a line. Reading keeps
// a value whose line is missing; each value read is clamped to 0..screen size - 50 (0 on a
// screen smaller than 50). False when the file is missing or refused (a link, not a regular
// file, larger than 1 MB): the values are then kept.
void ParseWindowPosition(std::string_view text, int screenWidth, int screenHeight, int& top, int& left);
bool ReadWindowPosition(int screenWidth, int screenHeight, int& top, int& left);
// Moves a window of the given size so that all of it lies on the screen, or, when it is
// larger than the screen, its top-left corner (and so its title bar).
void KeepWindowOnScreen(int screenWidth, int screenHeight, int width, int height, int& top, int& left);
bool WriteWindowPosition(int top, int left);

// The folder files "cirdirectory.ini", "datadirectory.ini", "vecdirectory.ini": one
// line without line end. Reading gives the whole first line (nothing when the file is
// empty, missing or refused); writing replaces the file.
std::optional<std::string> ReadFolderFile(const std::string& name);
bool WriteFolderFile(const std::string& name, const std::string& folder);
