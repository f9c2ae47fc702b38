// Fuzz target of the plain-number readers.
//
// The whole input is read as text by both readers: a real is never NaN, and text whose
// first character after the blanks and the sign is neither a digit nor a point reads as 0.
// When the input holds at least eight bytes, they also make an integer and a double that
// are written in the forms the readers accept and must read back exactly, with leading
// blanks and a trailing unit or remark around them.
//
// Needs app/plainnumbers.cpp; seeds in fuzz/corpus/plainnumbers.
#include "app/plainnumbers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
  std::abort();
}

bool startsWithNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.');
}

void readAll(std::string_view text) {
  const int integer = ReadPlainInteger(text);
  const double real = ReadPlainReal(text);
  const std::string shown(text.substr(0, 200));
  if (std::isnan(real)) fail("real read as NaN", shown);
  if (!startsWithNumber(text) && real != 0.0) fail("text without a number read as a real", shown);
  // strtol also skips newlines and other white space before the number; the digits
  // themselves must be there for a non-zero integer.
  if (integer != 0 && text.find_first_of("123456789") == std::string_view::npos)
    fail("integer without a non-zero digit", shown);
}

void checkRoundTrip(std::int64_t wide, double real) {
  const int integer = static_cast<int>(wide % (std::int64_t{INT_MAX} + 1));
  char text[64];
  std::snprintf(text, sizeof text, "  %d units", integer);
  if (ReadPlainInteger(text) != integer) fail("integer reads back wrong", text);
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(wide));
  const int saturated = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : static_cast<int>(wide);
  if (ReadPlainInteger(text) != saturated) fail("wide integer does not saturate", text);

  if (!std::isfinite(real)) return;  // the readers have no text for infinities and NaN
  // Seventeen significant digits give every double back exactly; the fixed form's
  // seventeen places keep fewer digits of a small value, so it comes back within them.
  struct Form { const char* format; bool exact; };
  const Form forms[] = {{"%.17g", true}, {"\t%+.17e dB", true}, {"%.17f", false}};
  for (const Form& form : forms) {
    std::string buffer(400, '\0');
    const int n = std::snprintf(buffer.data(), buffer.size(), form.format, real);
    buffer.resize(static_cast<std::size_t>(n));
    const double back = ReadPlainReal(buffer);
    const double allowed = form.exact ? 0.0 : 1e-17 * (1.0 + std::fabs(real));
    if (!(std::fabs(back - real) <= allowed)) fail("real reads back wrong", buffer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAll(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size < 8) return 0;
  std::int64_t wide = 0;
  std::memcpy(&wide, data, sizeof wide);
  double real = 0.0;
  std::memcpy(&real, data, sizeof real);
  checkRoundTrip(wide, real);
  return 0;
}
