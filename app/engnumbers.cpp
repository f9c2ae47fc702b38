#include "app/engnumbers.h"

#include "app/plainnumbers.h"
#include "numeric/mathl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The digit counts the formatters accept; a count outside 1..limit acts as the bound.
constexpr int kMostEngDigits = 64;
constexpr int kMostSignificantDigits = 20;

bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Scale of a suffix letter; 0 when the letter is none.
long double suffixScale(char c) {
  switch (c) {
    case 'f': return Pow10Int(-15);
    case 'p': return Pow10Int(-12);
    case 'n': return Pow10Int(-9);
    case 'u': return Pow10Int(-6);
    case 'm': return Pow10Int(-3);
    case 'k':  // kilo typed in lower case, as the SI writes it
    case 'K': return Pow10Int(3);
    case 'M': return Pow10Int(6);
    case 'G': return Pow10Int(9);
    case 'T': return Pow10Int(12);
    case 'P': return Pow10Int(15);
    default: return 0.0L;
  }
}

std::string nonFiniteText(long double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

// printf into a std::string; the format is always a literal of ours.
template <typename... Args>
std::string printed(const char* format, Args... args) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n < 0) return {};
  return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// A mantissa as sum x 10^shift. The shift is 0 unless the first non-zero digit sits so
// far out in the range that the running weight would overflow or lose its precision:
// then the digits are summed from weight 1 and the shift carries the decimal exponent,
// to be applied once, together with the exponent of the text.
struct Mantissa {
  long double sum = 0.0L;
  long long shift = 0;
};

// Beyond this decimal exponent the running weight (or a sum of twenty digits from it)
// may leave the extended range, whose largest finite value is about 1.19e4932.
constexpr long long kFarExponent = 4900;

// 10^e for any e: the powers outside the extended range are 0 and +inf.
long double powerOfTen(long long e) {
  constexpr long long limit = 100000;
  return Pow10Int(static_cast<int>(std::clamp(e, -limit, limit)));
}

Mantissa readMantissa(std::string_view text, bool& negative) {
  negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  } else if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  // The first character never ends the number: a blank there stands for a zero digit.
  std::size_t end = text.size();
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == ' ') {
      end = i;
      break;
    }
  }
  const std::string_view number = text.substr(0, end);
  Mantissa m;
  if (number.empty()) return m;
  const std::size_t point = std::min(number.find('.'), number.size());
  // Decimal exponent of the current digit position, and its weight.
  long long exponent = static_cast<long long>(point) - 1;
  long double weight = powerOfTen(exponent);
  bool started = false;
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (i == point) continue;
    const int digit = isDigit(number[i]) ? number[i] - '0' : 0;
    if (digit != 0) {
      const bool far = exponent > kFarExponent || exponent < -kFarExponent;
      if (!started && (far || !std::isnormal(weight))) {
        m.shift = exponent;
        weight = 1.0L;
      }
      started = true;
      m.sum += static_cast<long double>(digit) * weight;
    }
    weight /= 10.0L;
    --exponent;
  }
  return m;
}

// A value past the largest extended real is +inf or -inf by the sign of the text (not
// the largest value), so that a caller's range check sees it; one below the smallest is 0.
long double valueOf(const Mantissa& m, bool negative, long long exponent) {
  if (m.sum == 0.0L) return 0.0L;
  const long double magnitude = m.sum * powerOfTen(m.shift + exponent);
  if (magnitude == 0.0L) return 0.0L;
  return negative ? -magnitude : magnitude;
}

}  // namespace

long double ParseDecimalMantissa(std::string_view text) {
  bool negative = false;
  const Mantissa m = readMantissa(text, negative);
  return valueOf(m, negative, 0);
}

long double ParseDecimal(std::string_view text) {
  const std::size_t letter = text.find_last_of("eE");
  if (letter == std::string_view::npos) return ParseDecimalMantissa(text);
  bool negative = false;
  const Mantissa m = readMantissa(text.substr(0, letter), negative);
  std::string_view exponentText = text.substr(letter + 1);
  exponentText = exponentText.substr(0, std::min(exponentText.find(' '), exponentText.size()));
  return valueOf(m, negative, ReadPlainInteger(exponentText));
}

long double ParseEngValue(std::string_view input) {
  std::string text(input);
  std::size_t blanks = 0;
  while (blanks < text.size() && blanks < 30 && text[blanks] == ' ') ++blanks;
  text.erase(0, blanks);

  // A leading r, or a trailing "re" in any case, stands for a minus sign.
  if (!text.empty() && (text[0] == 'r' || text[0] == 'R')) {
    text[0] = '-';
  } else if (text.size() >= 3) {
    const char r = text[text.size() - 2];
    const char e = text[text.size() - 1];
    if ((r == 'r' || r == 'R') && (e == 'e' || e == 'E')) text.insert(text.begin(), '-');
  }

  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0.0L;
  const char lead = text[first];
  if (!(lead == '+' || lead == '-' || lead == '.' || isDigit(lead))) return 0.0L;

  long double scale = 1.0L;
  std::size_t suffixAt = std::string::npos;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'O' || c == 'o') break;  // the ohm letter: nothing after it is a suffix
    if (c == 'M' && i + 1 < text.size() && text[i + 1] == 'r') {
      suffixAt = i;  // metres
      break;
    }
    const long double s = suffixScale(c);
    if (s != 0.0L) {
      scale = s;
      suffixAt = i;
      break;
    }
  }

  std::string_view number;
  if (suffixAt != std::string::npos) {
    number = std::string_view(text).substr(0, suffixAt);
  } else {
    const std::size_t limit = std::min<std::size_t>(text.size(), 30);
    std::size_t start = 0;
    while (start < limit && !isNumberChar(text[start])) ++start;
    std::size_t end = text.size();  // a run that goes past the first 30 is not cut
    for (std::size_t i = start; i < limit; ++i) {
      if (!isNumberChar(text[i])) {
        end = i;
        break;
      }
    }
    number = start < text.size() ? std::string_view(text).substr(start, end - start) : std::string_view();
  }
  const long double value = ParseDecimal(number) * scale;
  return value == 0.0L ? 0.0L : value;
}

std::string FormatSignificant(long double x, int digitCount) {
  if (!std::isfinite(x)) return nonFiniteText(x);
  const int m = std::clamp(digitCount, 1, kMostSignificantDigits);
  if (AbsL(x) < Pow10Int(-300)) return "0.0";
  const long double near = Pow10Int(-(m + 1));
  if (AbsL(x - 1.0L) < near) return "1";
  if (AbsL(x + 1.0L) < near) return "-1";

  const long double a = AbsL(x);
  int j = static_cast<int>(floorl(Log10L(a)));
  long double w = Pow10Int(j);
  const long double smallest = Pow10Int(-300);
  int digit[20] = {};
  long double r = a;
  for (int i = 0; i < m; ++i) {
    const long double divisor = std::max(w, smallest);
    long double q;
    if (i < m - 1) {
      q = std::clamp(floorl(r / divisor), 0.0L, 9.0L);
    } else {
      q = std::clamp(RoundNearestL(r / divisor), 0.0L, 10.0L);
    }
    digit[i] = static_cast<int>(q);
    r -= q * w;
    w /= 10.0L;
  }
  // A last digit of 10 carries to the left.
  for (int i = m - 1; i > 0 && digit[i] == 10; --i) {
    digit[i] = 0;
    ++digit[i - 1];
  }
  if (digit[0] == 10) {
    digit[0] = 1;
    for (int i = 1; i < m; ++i) digit[i] = 0;
    ++j;
  }

  std::string digits;
  for (int i = 0; i < m; ++i) digits += static_cast<char>('0' + digit[i]);
  std::string text = x < 0 ? "-" : "";

  if (j >= -1 && j < m) {
    std::string body = j == -1 ? "0." + digits : digits.substr(0, j + 1) + "." + digits.substr(j + 1);
    if (body.back() == '.') {
      body.pop_back();
    } else {
      while (body.back() == '0') body.pop_back();
      if (body.back() == '.') body.pop_back();
    }
    if (body.empty()) body = "0";
    return text + body;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += printed("e%c%02d", j < 0 ? '-' : '+', j < 0 ? -j : j);
  return text;
}

std::string FormatEngValue(long double x, int digits, bool keepZeros, const std::string& unit) {
  if (!std::isfinite(x)) return nonFiniteText(x) + " " + unit;
  const int n = std::clamp(digits, 1, kMostEngDigits);
  if (x == 0.0L || AbsL(x) < Pow10Int(-300)) {
    if (!keepZeros) return "0";
    return printed("%.*f", n - 1, 0.0);
  }
  // The nudge makes exact powers of a thousand take the higher prefix: 1000 is "1 K".
  long double y = x * (1.0L + Pow10Int(-13));
  // Within 1e-13 of the largest value the nudge overflows: such a value is shown as
  // infinite, as is one that the rounding below carries past the largest value.
  if (!std::isfinite(y)) return nonFiniteText(y) + " " + unit;
  const long double a = AbsL(y);
  if (n == 1 || n == 2) {
    const long double q = Pow10L(floorl(Log10L(a)));
    if (n == 2) {
      if (a <= LDBL_MAX / 100.0L) {
        y = RoundNearestL(10.0L * y / q) * q / 10.0L;
      } else {
        // Ten times the value, or the rounded tenths times q, could overflow where the
        // result does not: the same rounding, scaled the other way.
        y = RoundNearestL(y / q * 10.0L) * (q / 10.0L);
      }
    } else {
      y = RoundNearestL(y / q) * q;
    }
    if (!std::isfinite(y)) return nonFiniteText(y) + " " + unit;
  }
  const int d = static_cast<int>(ceill(Log10L(a)));
  if (d >= 19) return FormatSignificant(y * Pow10Int(-15), n) + " P" + unit;
  if (d < -14) return FormatSignificant(y * Pow10Int(15), n) + " f" + unit;

  const int e = d - 1;
  int k = e >= 0 ? e / 3 : -((-e + 2) / 3);  // floor(e / 3)
  const int r = e - 3 * k;
  std::string text = printed("%.*f", std::max(3, n) - 1 - r, static_cast<double>(y / Pow10Int(3 * k)));
  // A mantissa that rounds up to 1000 takes the next prefix: 0.99995 Hz at four digits is
  // "1.000 Hz", not "1000.0 mHz".
  if (std::fabs(std::strtod(text.c_str(), nullptr)) >= 1000.0 && k < 5) {
    ++k;
    text = printed("%.*f", std::max(3, n) - 1, static_cast<double>(y / Pow10Int(3 * k)));
  }
  if (!keepZeros && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  static const char* const prefixes[] = {" f", " p", " n", " u", " m", " ", " K", " M", " G", " T", " P"};
  return text + prefixes[k + 5] + unit;
}

std::string FormatEngValueDouble(double x, int n, bool keepZeros, const std::string& unit) {
  return FormatEngValue(static_cast<long double>(x), n, keepZeros, unit);
}

namespace {

bool isPrefixLetter(char c) { return suffixScale(c) != 0.0L; }

}  // namespace

EngTextReading ReadingOfEngText(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto blanks = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  blanks();
  if (i == n) return EngTextReading::Unfinished;
  if (text[i] == '+' || text[i] == '-' || text[i] == 'r' || text[i] == 'R') ++i;
  std::size_t digits = 0;
  while (i < n && isDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return i == n ? EngTextReading::Unfinished : EngTextReading::NotANumber;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t mark = i;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) {
      if (i == n) return EngTextReading::Unfinished;
      i = mark;  // no exponent after all: the letters below judge the rest
    }
  }
  blanks();
  if (i < n && isPrefixLetter(text[i])) ++i;
  if (i + 1 < n && (text[i] == 'r' || text[i] == 'R') && (text[i + 1] == 'e' || text[i + 1] == 'E')) i += 2;
  blanks();
  return i == n ? EngTextReading::Number : EngTextReading::NotANumber;
}
