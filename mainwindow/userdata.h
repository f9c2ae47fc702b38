// User time-analysis data: a text file of one sample per line that the time responses filter
// instead of (or besides) the step, ramp and impulse.
//
// A line's value is its leading plain decimal number (optional sign, fraction and exponent;
// leading blanks skipped; no engineering suffix); a blank line is a sample of 0. A file with
// a line that has text but no number in front, or a number beyond the double range, is
// refused whole: it is not a file of samples. Lines end with LF, optionally after CR, and
// may be of any length. At most kUserDataCapacity samples are kept; a file with more says
// so, and its later lines are not read.
#pragma once

#include <filesystem>
#include <istream>
#include <string_view>

inline constexpr int kUserDataCapacity = 2505;

// The value of one line.
long double UserDataLineValue(std::string_view line);

// Whether a line is a sample: blank, or a finite number in front.
bool IsUserDataSample(std::string_view line);

// What a read found: the samples stored, the lines that are no sample (the first by its
// line number from 1, 0 when none) and whether lines were left unread at the capacity.
struct UserDataReading {
  int samples = 0;
  int badLines = 0;
  int firstBadLine = 0;
  bool truncated = false;
};

// Reads samples into out[0..capacity-1]; a bad line is counted and stored as 0. Reading
// stops at the capacity.
UserDataReading ReadUserDataSamples(std::istream& in, long double* out, int capacity);

// The folder the data was read from, kept in "datadirectory.ini".
std::filesystem::path UserDataFolderOf(const std::filesystem::path& file);

// The start state: no data, a sample period of 0.1 s.
void ResetUserTimeData();
