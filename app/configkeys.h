#pragma once
// Every key of the configuration file "morvane.ini", once, in the order the initial-settings
// page writes them. Three readers and writers share this table: the main window's start-up
// reader (app/configfile.h ApplyConfigEntries), the page's reader and the page's Save
// (ApplyConfigEntriesToPage and ConfigurationFileText below), so a key cannot be spelled two
// ways or go to two different controls.
//
// A row says how its value is written and read (`value`), which page control holds it, what
// the page's Default button puts there, and what the start-up reader does with it: set a
// control of the main window (by default the one of the page's name), a start-up preference,
// a count or a scale, or nothing.

#include <optional>
#include <string>
#include <vector>

#include "app/configfile.h"

class TForm;

// The short version text the file's first line carries ("Morvane=10.0"); no reader uses it.
inline constexpr const char* kConfigVersionText = "10.0";
inline constexpr const char* kConfigFirstKey = "Morvane";

enum class ConfigValue : unsigned char {
  Item,          // a radio group's item index
  Mark,          // a check box or radio button: 1 checked, 0 not
  Text,          // an edit's text as typed
  Digits,        // an edit's text, written as its leading integer clamped to 1..20
  One,           // written as 1 whatever the box holds; read as a mark
  Permittivity,  // an edit's text; a value in per cent of light is read as a velocity
  MagGrid,       // the custom-magnitude points: "<key>0[row]" and "<key>1[row]"
  TermGrid,      // a termination table: "<key>[row * 100000 + column]"
  Realtime,      // real-time updates, the file's last line
};

// What the main window's start-up reader does with a key.
enum class StartUse : unsigned char {
  Control,  // sets the main window's control `main` (the page's name when null)
  Flag,     // sets the preference `flag`
  LogAxis,  // sets logFrequencyAxis
  Count,    // sets *count when the integer lies in low..high
  Scale,    // sets the preference `scale` to a finite, non-zero real
  Ignore,   // known, changes nothing
  Unknown,  // not a key of the start-up reader
};

struct ConfigKey {
  const char* key = "";
  ConfigValue value = ConfigValue::Text;
  const char* page = "";                // the page's control written and read
  const char* pageDefault = nullptr;    // what Default sets; null leaves the control as it is
  StartUse start = StartUse::Control;
  const char* main = nullptr;
  designflag ConfigurationValues::*flag = nullptr;
  int* count = nullptr;
  int low = 0;
  int high = 0;
  double ConfigurationValues::*scale = nullptr;
  bool written = true;               // false: an older spelling that is only read
  bool pageReads = true;             // false: written, but the page does not read it back
  const char* pageAlso = nullptr;    // a second page control that takes the value and default
};

// The table in write order (older, read-only spellings stand beside the key they replace).
const std::vector<ConfigKey>& ConfigKeys();

// Rows of the termination tables and of the custom-magnitude table below their headings.
inline constexpr int configGridRows = 50;
inline constexpr int configGridFirstRow = 1;
// The columns of every termination table that readers empty and Default fills.
inline constexpr int configTermColumns = 3;
// A termination table's index packs row * 100000 + column.
inline constexpr long long configGridRowFactor = 100000;
// Significant digits as Save writes them.
inline constexpr int configDigitsLow = 1;

// The page's reading of a file already split into entries: every key of the table into the
// page's controls, the grids emptied first; bad lines (an index or item out of range) are
// ignored and reported on `errors`, one line each. Returns whether the last entry was
// "allrts" with a non-zero value (nothing when it was not "allrts").
std::optional<bool> ApplyConfigEntriesToPage(TForm& page, const ConfigText& parsed,
                                             std::string& errors);

// The whole file as Save writes it from the page's controls: the first line, every written key
// in table order, "allrts" last with `realTime`; LF line ends; CR and LF inside a value are
// dropped so that a value cannot start a line of its own.
std::string ConfigurationFileText(const TForm& page, bool realTime);

// The Default button's values of the table on the page's controls (grids, window size and the
// other computed defaults are the page's own).
void ApplyConfigDefaults(TForm& page);
