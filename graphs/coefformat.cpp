#include "graphs/coefformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/engnumbers.h"
#include "numeric/mathl.h"

namespace {

using word_t = unsigned __int128;

// The bits of r from weight w down, `count` of them: all but the last truncated, the last
// rounded (an exact half down) so that it may be 2, which carries into the bits above. The
// result is the word (its first bit the most significant); a carry out of the first bit
// shows as a word of 2^count.
word_t ExtractBits(long double r, long double w, int count) {
  word_t word = 0;
  for (int k = 1; k <= count; ++k) {
    const long double ratio = r / std::max(1e-300L, w);
    long double bit;
    if (k < count) {
      bit = std::clamp(std::trunc(ratio), 0.0L, 1.0L);
    } else {
      bit = std::clamp(RoundNearestL(ratio), 0.0L, 2.0L);
    }
    word = word * 2 + static_cast<word_t>(bit);  // a last bit of 2 carries upwards
    r -= bit * w;
    w /= 2;
  }
  return word;
}

// The two's complement of a word over n bits.
word_t Negated(word_t word, int n) {
  const word_t mask = (word_t(1) << n) - 1;
  return (~(word - 1)) & mask;  // one subtracted with borrow, then every bit inverted
}

// The n bits of a word in (n + 3) / 4 hexadecimal digits, filled with zero bits on the right.
std::string HexDigits(word_t word, int n) {
  const int g = (n + 3) / 4;
  word <<= (4 * g - n);
  std::string s(g, '0');
  for (int i = g - 1; i >= 0; --i) {
    s[i] = DigitChar(static_cast<int>(word & 15));
    word >>= 4;
  }
  return s;
}

std::string Exponent(bool positive, int magnitude) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "e%c%.2X", positive ? '+' : '-', static_cast<unsigned>(magnitude));
  return buf;
}

// e with 2^e <= v < 2^(e + 1), for v > 0, read from the representation: a logarithm
// quotient lands one off at many exact powers of two and just below them.
int BinaryExponent(long double v) {
  int e = 0;
  std::frexp(v, &e);  // v = m 2^e, 0.5 <= m < 1
  return e - 1;
}

}  // namespace

char DigitChar(int value) {
  static constexpr char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTUVWXYZ";
  return alphabet[std::clamp(value, 0, 32)];
}

bool CoefficientSaturates(long double value, int format, int bits, double scale) {
  const int n = std::clamp(bits, 1, 64);
  const long double r = scale;
  if (format == 3) {
    const long double q = r / std::ldexp(1.0L, n - 1);
    return value < -r || value > r - q;
  }
  if (format == 4) {
    const long double q = r / std::ldexp(1.0L, n);
    return value < q - r || value > r - q;
  }
  return false;
}

std::string FormatCoefficient(long double value, const param& snapshot) {
  const int n = std::clamp(snapshot.digits, 1, 64);
  const int format = snapshot.digitalFormat;
  if (value == 0.0L) return "0";
  if (format == 0) return FormatSignificant(value, std::min(n, 20));
  const bool negative = value < 0.0L;
  long double r = std::fabs(value);
  const long double scale = snapshot.numeratorScale;

  if (format == 3) {
    if (value <= -scale) return "8" + std::string((n + 3) / 4 - 1, '0');
  }
  if (r < 1e-300L) return "0";

  switch (format) {
    case 1: {
      int e = BinaryExponent(r);
      word_t word = ExtractBits(r, std::ldexp(1.0L, e), n - 1);
      if (n > 1 && word == (word_t(1) << (n - 1))) {  // carried out of the first bit
        word = word_t(1) << (n - 2);
        ++e;
      }
      if (negative) word = Negated(word, n);
      const int big = e + 2;
      return "." + HexDigits(word, n) + Exponent(big >= 1, std::abs(big));
    }
    case 2: {
      int e = BinaryExponent(r);
      word_t word = ExtractBits(r, std::ldexp(1.0L, e), n);
      if (word == (word_t(1) << n)) {
        word = word_t(1) << (n - 1);
        ++e;
      }
      return std::string(negative ? "-" : "") + "." + HexDigits(word, n) +
             Exponent(e >= 0, std::abs(e + 1));
    }
    case 3: {
      const long double step = scale / std::ldexp(1.0L, n - 1);
      if (value > scale - step) r = scale - step;
      word_t word = ExtractBits(r, scale, n);
      if (negative) word = Negated(word, n);
      return HexDigits(word, n);
    }
    case 4: {
      const long double top = scale - scale / std::ldexp(1.0L, n);
      r = std::min(r, top);
      const word_t word = ExtractBits(r, scale / 2, n);
      return std::string(negative ? "-" : "") + HexDigits(word, n);
    }
    default:
      return FormatSignificant(value, std::min(n, 20));
  }
}
