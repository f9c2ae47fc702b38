#pragma once
// Bounded copies into the fixed text fields of the records (titles, annotations, the date,
// marker texts): the text is cut to the field's capacity less its terminator, the field is
// always zero-terminated, and the copy says whether it had to cut. The text is plain text,
// never a format.

#include <cstddef>
#include <cstring>
#include <string_view>

// Copies text into field[0..capacity-1]; false when the text did not fit whole.
inline bool CopyRecordText(char* field, std::size_t capacity, std::string_view text) {
  if (capacity == 0) return text.empty();
  const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
  return n == text.size();
}
template <std::size_t N>
bool CopyRecordText(char (&field)[N], std::string_view text) {
  return CopyRecordText(field, N, text);
}

// The text of a field, never read past its capacity (a field without a terminator gives
// all its characters).
template <std::size_t N>
std::string_view RecordText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}
