#include "app/engnumbers.h"

#include "app/plainnumbers.h"
#include "numeric/mathl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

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

}  // namespace

long double ParseDecimalMantissa(std::string_view text) {
  bool negative = false;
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
  if (number.empty()) return 0.0L;
  const std::size_t point = std::min(number.find('.'), number.size());
  const int before = static_cast<int>(point);
  long double weight = Pow10Int(before - 1);
  long double sum = 0.0L;
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (i == point) continue;
    if (isDigit(number[i])) sum += static_cast<long double>(number[i] - '0') * weight;
    weight /= 10.0L;
  }
  if (sum == 0.0L) return 0.0L;
  return negative ? -sum : sum;
}

long double ParseDecimal(std::string_view text) {
  const std::size_t letter = text.find_last_of("eE");
  if (letter == std::string_view::npos) return ParseDecimalMantissa(text);
  const long double mantissa = ParseDecimalMantissa(text.substr(0, letter));
  std::string_view exponentText = text.substr(letter + 1);
  exponentText = exponentText.substr(0, std::min(exponentText.find(' '), exponentText.size()));
  const int exponent = ReadPlainInteger(exponentText);
  if (mantissa == 0.0L) return 0.0L;
  return mantissa * Pow10Int(exponent);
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

std::string FormatSignificant(long double x, int n) {
  if (!std::isfinite(x)) return nonFiniteText(x);
  const int m = std::clamp(n, 1, 20);
  if (AbsL(x) < Pow10Int(-300)) return "0.0";
  const long double near = Pow10Int(-(n + 1));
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
    std::string body = j == -1 ? "." + digits : digits.substr(0, j + 1) + "." + digits.substr(j + 1);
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

std::string FormatEngValue(long double x, int n, bool keepZeros, const std::string& unit) {
  if (!std::isfinite(x)) return nonFiniteText(x) + " " + unit;
  if (x == 0.0L || AbsL(x) < Pow10Int(-300)) {
    if (!keepZeros) return "0";
    return printed("%.*f", std::max(n - 1, 0), 0.0);
  }
  // The nudge makes exact powers of a thousand take the higher prefix: 1000 is "1 K".
  long double y = x * (1.0L + Pow10Int(-13));
  const long double a = AbsL(y);
  if (n == 1 || n == 2) {
    const long double q = Pow10L(floorl(Log10L(a)));
    if (n == 2) {
      y = RoundNearestL(10.0L * y / q) * q / 10.0L;
    } else {
      y = RoundNearestL(y / q) * q;
    }
  }
  // The prefix comes from the unrounded value: 999.6 at one digit stays "1000 ".
  const int d = static_cast<int>(ceill(Log10L(a)));
  if (d >= 19) return FormatSignificant(y * Pow10Int(-15), n) + " P" + unit;
  if (d < -14) return FormatSignificant(y * Pow10Int(15), n) + " f" + unit;

  const int e = d - 1;
  const int k = e >= 0 ? e / 3 : -((-e + 2) / 3);  // floor(e / 3)
  const int r = e - 3 * k;
  const double mantissa = static_cast<double>(y / Pow10Int(3 * k));
  std::string text = printed("%.*f", std::max(3, n) - 1 - r, mantissa);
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
