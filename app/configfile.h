#pragma once
// The configuration file "morvane.ini": one key=value entry a line, written by the
// initial-settings page and read once at start-up. Its text is first split into entries (a
// pure function, so any content can be tried without a disk or a window), then the entries
// are applied to the main window's controls and to the configuration values below.
//
// Reading is bounded and forgiving: a line longer than 64 KB is skipped, a line without an
// equals sign within its first 101 characters is skipped, an unknown key (keys are
// case-sensitive) is ignored. Every index and count is range-checked before it reaches a
// control or a record: a bad value keeps the factory value and is reported, once, with its
// key and line number.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/designvalues.h"

class TForm;

// The start-up preferences, named by their keys. Factory values as initialised; the file
// may replace them. "logdef", "allrts", "ifreqp"/"itimep" and "iwidth"/"iheight" go straight
// into logFrequencyAxis, realTimeUpdates, the point counts and the configured window size.
struct ConfigurationValues {
  designflag basedef = 1;
  designflag magdef = 1, phasedef = 1, delaydef = 1, dBdef = 1, degdef = 1;
  designflag stepdef = 1, rampdef = 1, impulsedef = 1;
  designflag magrdef = 1, phaserdef = 1, delayrdef = 0, dBrdef = 1, degrdef = 1;
  designflag magzdef = 1, phasezdef = 1, delayzdef = 0, dBzdef = 0, degzdef = 1;
  int sigdigdef = 4;
  designflag zoomdef = 0;
  designflag baldef = 0, bal2def = 0;
  designflag compdef = 1;
  int ZeroFormat = 0;
  designflag Stand = 1, Casc = 0, Paral = 0;
  int gzlclqtype = 0;
  double gzlclrange = 1.0, gzlclranged = 1.0;
  designflag CursEn = 1;  // hints of the main window's controls

  friend bool operator==(const ConfigurationValues&, const ConfigurationValues&) = default;
};
inline ConfigurationValues configValues;
inline designflag& hintsEnabled = configValues.CursEn;

// Ranges the file's numbers must keep.
inline constexpr int significantDigitsMax = 20;
inline constexpr int windowSizeMax = 16384;

// One entry of the file.
struct ConfigEntry {
  int line = 0;           // 1-based
  std::string key;        // the text before the equals sign
  std::string keyProper;  // the key without its [index]
  bool hasIndex = false;  // the key has a well-formed [index]
  long long index = 0;    // saturated to the long long range
  std::string value;      // the text after the sign, without the line end
};

struct ConfigText {
  std::vector<ConfigEntry> entries;
  std::vector<std::string> problems;  // skipped lines, one message each
};

inline constexpr std::size_t configLineLimit = std::size_t{64} * 1024;

// Splits the text into entries. Lines end at "\n" (a "\r" before it is dropped); the last
// line counts whole with or without a line end.
ConfigText ParseConfigText(std::string_view text);

// Applies the entries to the main window's controls and the configuration values (see
// app/startup.h ApplyConfigurationText for the whole step); problems go to `errors`.
void ApplyConfigEntries(TForm& mainForm, const ConfigText& parsed, std::string& errors);
