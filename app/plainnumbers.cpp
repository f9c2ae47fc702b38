#include "app/plainnumbers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

int ReadPlainInteger(std::string_view text) {
  // A copy: the view need not be terminated.
  const std::string copy(text);
  errno = 0;
  const long value = std::strtol(copy.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double ReadPlainReal(std::string_view text) {
  const std::string copy(text);
  // strtod also takes "inf", "nan" and hexadecimal forms; a plain real is decimal only.
  std::size_t i = 0;
  while (i < copy.size() && (copy[i] == ' ' || copy[i] == '\t')) ++i;
  std::size_t j = i;
  if (j < copy.size() && (copy[j] == '+' || copy[j] == '-')) ++j;
  if (j >= copy.size()) return 0.0;
  const char first = copy[j];
  if (!(first >= '0' && first <= '9') && first != '.') return 0.0;
  if (first == '0' && j + 1 < copy.size() && (copy[j + 1] == 'x' || copy[j + 1] == 'X')) return 0.0;
  return std::strtod(copy.c_str() + i, nullptr);
}
