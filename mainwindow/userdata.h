// User time-analysis data: a text file of one sample per line that the time responses filter
// instead of (or besides) the step, ramp and impulse.
//
// A line's value is its leading plain decimal number (optional sign, fraction and exponent;
// leading blanks skipped; no engineering suffix); a line without one, blank or a word, is a
// sample of 0. Lines end with LF, optionally after CR, and may be of any length. At most
// kUserDataCapacity samples are kept; later lines are not read.
#pragma once

#include <filesystem>
#include <istream>
#include <string_view>

inline constexpr int kUserDataCapacity = 2505;

// The value of one line.
long double UserDataLineValue(std::string_view line);

// Reads samples into out[0..capacity-1]; returns how many were read.
int ReadUserDataSamples(std::istream& in, long double* out, int capacity);

// The folder the data was read from, kept in "datadirectory.ini".
std::filesystem::path UserDataFolderOf(const std::filesystem::path& file);

// The start state: no data, a sample period of 0.1 s.
void ResetUserTimeData();
