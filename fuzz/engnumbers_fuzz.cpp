// Fuzz target of the engineering-number parsers and formatters.
//
// The whole input is parsed as text by the three parsers, which must never give NaN and
// never read past the text. When the input is long enough, its first twelve bytes also
// make a value and a digit count:
//   byte 0        digit count, offset by 100 (so counts below 1 and above the limits come up)
//   byte 1        bit 0 keeps trailing zeros, bits 1-2 pick a special value (inf, -inf, NaN)
//   bytes 2-9     significand, bytes 10-11 binary exponent: x = significand * 2^exponent
// and both formatters must give a text that parses back to within half a unit of the last
// digit shown (plus the formatter's 1e-13 prefix nudge), or the infinite text for a value
// whose rounding leaves the extended range.
//
// Needs app/engnumbers.cpp, app/plainnumbers.cpp, numeric/mathl.cpp and numeric/capacity.cpp;
// seeds in fuzz/corpus/engnumbers (texts, and value headers named value-*).
#include "app/engnumbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const std::string& text, long double x, int digits) {
  std::fprintf(stderr, "%s: text \"%s\" value %.21Lg digits %d\n", what, text.c_str(), x, digits);
  std::abort();
}

void parseAll(std::string_view text) {
  const long double values[] = {ParseEngValue(text), ParseDecimal(text), ParseDecimalMantissa(text)};
  for (long double v : values) {
    if (std::isnan(v)) fail("parser gave NaN", std::string(text.substr(0, 200)), v, 0);
  }
}

// |back - x| within half a unit of the `digits`-th significant digit, the nudge and the
// rounding of the conversions (a double mantissa, powers of ten formed through exp). A
// text past the largest extended real reads back as infinite, which only the top of the
// range may give.
bool readsBack(long double back, long double x, int digits) {
  const long double a = std::fabs(x);
  if (std::isinf(back)) return a >= 1.1e4932L && (back < 0) == (x < 0);
  const long double unit = std::pow(10.0L, std::floor(std::log10(a)) - digits + 1);
  return std::fabs(back - x) <= 0.5L * unit * (1.0L + 1e-12L) + a * 2e-13L;
}

void checkRoundTrip(long double x, int digits, bool keep) {
  const std::string eng = FormatEngValue(x, digits, keep, "Hz");
  const std::string sig = FormatSignificant(x, digits);
  parseAll(eng);
  parseAll(sig);
  if (!std::isfinite(x)) {
    const std::string want = std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf";
    if (eng != want + " Hz") fail("non-finite value, prefixed text", eng, x, digits);
    if (sig != want) fail("non-finite value, significant text", sig, x, digits);
    return;
  }
  const long double a = std::fabs(x);
  if (a < 1e-300L) {
    if ((!keep && eng != "0") || ParseEngValue(eng) != 0.0L) fail("tiny value", eng, x, digits);
    if (sig != "0.0") fail("tiny value", sig, x, digits);
    return;
  }
  // Below about 1e-280 the digit weights of the significant form reach its 1e-300 floor.
  if (a < 1e-280L) return;
  const int clamped = digits < 1 ? 1 : digits;
  if (eng == "inf Hz" || eng == "-inf Hz") {
    if (a < 1.1e4932L) fail("finite value shown as infinite", eng, x, digits);
  } else {
    // The peta and femto forms go through the significant form and its 20 digits.
    const int shown = clamped > 20 && (a >= 1e18L || a < 1e-14L) ? 20 : clamped;
    if (!readsBack(ParseEngValue(eng), x, shown)) fail("prefixed text reads back wrong", eng, x, digits);
  }
  const int shownSig = clamped > 20 ? 20 : clamped;
  if (!readsBack(ParseDecimal(sig), x, shownSig)) fail("significant text reads back wrong", sig, x, digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  parseAll(text);
  if (size < 12) return 0;

  const int digits = static_cast<int>(data[0]) - 100;
  const bool keep = (data[1] & 1) != 0;
  long double x = 0.0L;
  switch ((data[1] >> 1) & 3) {
    case 1: x = std::numeric_limits<long double>::infinity(); break;
    case 2: x = -std::numeric_limits<long double>::infinity(); break;
    case 3: x = (data[1] & 8) ? std::numeric_limits<long double>::quiet_NaN() : 0.0L; break;
    default: {
      std::uint64_t significand = 0;
      std::memcpy(&significand, data + 2, sizeof significand);
      std::int16_t exponent = 0;
      std::memcpy(&exponent, data + 10, sizeof exponent);
      // 2^-16445 .. 2^16383 and beyond: the scaling saturates to 0 or infinity itself.
      const bool negative = (significand & 1) != 0;
      x = std::ldexp(static_cast<long double>(significand >> 1), exponent % 16500);
      if (negative) x = -x;
    }
  }
  checkRoundTrip(x, digits, keep);
  return 0;
}
