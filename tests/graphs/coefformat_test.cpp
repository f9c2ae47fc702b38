// Coefficient number formats: the worked table, the carry and clamp rules, and an exact
// generator's texts (tests/graphs/gen_coefformat_reference.py) decoded back to the value.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "app/engnumbers.h"
#include "graphs/coefformat.h"

namespace {

param Snapshot(int format, int bits, double scale = 1.0) {
  param p;
  p.digitalFormat = format;
  p.digits = bits;
  p.numeratorScale = scale;
  return p;
}

std::string Fmt(long double v, int format, int bits, double scale = 1.0) {
  return FormatCoefficient(v, Snapshot(format, bits, scale));
}

TEST(CoefficientFormat, WorkedTableAtSixteenBits) {
  struct Row {
    long double v;
    const char* f1;
    const char* f2;
    const char* f3;
    const char* f4;
  };
  // Format 1 with its exponent E = e + 2 for 2^e <= |v| < 2^(e+1).
  const Row rows[] = {
      {0.0L, "0", "0", "0", "0"},
      {0.75L, ".6000e+01", ".C000e-00", "6000", "C000"},
      {-0.75L, ".A000e+01", "-.C000e-00", "A000", "-C000"},
      {0.5L, ".4000e+01", ".8000e-00", "4000", "8000"},
      {1.0L, ".4000e+02", ".8000e+01", "7FFF", "FFFF"},
      {-1.0L, ".C000e+02", "-.8000e+01", "8000", "-FFFF"},
      {3.0L, ".6000e+03", ".C000e+02", "7FFF", "FFFF"},
      {0.1L, ".6666e-02", ".CCCDe-03", "0CCD", "199A"},
      {128.0L, ".4000e+09", ".8000e+08", "7FFF", "FFFF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<double>(r.v));
    EXPECT_EQ(Fmt(r.v, 1, 16), r.f1);
    EXPECT_EQ(Fmt(r.v, 2, 16), r.f2);
    EXPECT_EQ(Fmt(r.v, 3, 16), r.f3);
    EXPECT_EQ(Fmt(r.v, 4, 16), r.f4);
  }
  EXPECT_EQ(Fmt(0.5L, 3, 12), "400");
  EXPECT_EQ(Fmt(-0.5L, 3, 12), "C00");
}

TEST(CoefficientFormat, ShortWordsCarriesAndClamps) {
  EXPECT_EQ(Fmt(0.5L, 3, 6), "40");
  EXPECT_EQ(Fmt(-0.5L, 3, 6), "C0");
  EXPECT_EQ(Fmt(-1.0L, 3, 6), "80");
  EXPECT_EQ(Fmt(-1.0L, 4, 6), "-FC");
  // 0.111111b rounds up in its last bit and carries out of the first; 0.11111b is an
  // exact half in its last place and stays.
  EXPECT_EQ(Fmt(0.984375L, 2, 4), ".8e+01");
  EXPECT_EQ(Fmt(0.96875L, 2, 4), ".Fe-00");
  // Bits clamp to 1..64.
  EXPECT_EQ(Fmt(0.75L, 2, 0), Fmt(0.75L, 2, 1));
  EXPECT_EQ(Fmt(0.75L, 2, -5), ".8e-00");
  EXPECT_EQ(Fmt(0.1L, 3, 99), Fmt(0.1L, 3, 64));
  EXPECT_EQ(Fmt(0.1L, 3, 64).size(), 16u);
  // Zero and the very small are "0" in every format; decimal writes at most 20 digits.
  for (int f = 0; f <= 4; ++f) {
    EXPECT_EQ(Fmt(0.0L, f, 16), "0");
    EXPECT_EQ(Fmt(-0.0L, f, 16), "0");
  }
  EXPECT_EQ(Fmt(1e-301L, 2, 16), "0");
  EXPECT_EQ(Fmt(1.0L / 3, 0, 4), FormatSignificant(1.0L / 3, 4));
  EXPECT_EQ(Fmt(1.0L / 3, 0, 64), FormatSignificant(1.0L / 3, 20));
}

TEST(CoefficientFormat, DigitAlphabet) {
  EXPECT_EQ(DigitChar(0), '0');
  EXPECT_EQ(DigitChar(9), '9');
  EXPECT_EQ(DigitChar(10), 'A');
  EXPECT_EQ(DigitChar(17), 'H');
  EXPECT_EQ(DigitChar(18), 'J');
  EXPECT_EQ(DigitChar(22), 'P');
  EXPECT_EQ(DigitChar(32), 'Z');
}

// The exponent must come from the binary representation: ln|v| / ln 2 rounds to just below
// the integer at many exact powers of two and to the integer just below them.
TEST(CoefficientFormat, BinaryExponentAtPowersOfTwo) {
  for (int k : {7, 14, 25, -31, 29, 50, -3}) {
    SCOPED_TRACE(k);
    const long double p = std::ldexp(1.0L, k);
    char e2[16], e1[16];
    std::snprintf(e2, sizeof e2, "e%c%.2X", k + 1 >= 1 || k >= 0 ? '+' : '-', std::abs(k + 1));
    EXPECT_EQ(Fmt(p, 2, 64), ".8000000000000000" + std::string(e2));
    std::snprintf(e1, sizeof e1, "e%c%.2X", k + 2 >= 1 ? '+' : '-', std::abs(k + 2));
    EXPECT_EQ(Fmt(p, 1, 64), ".4000000000000000" + std::string(e1));
    const long double below = std::nextafter(p, 0.0L);
    EXPECT_EQ(Fmt(below, 2, 64).substr(0, 17), ".FFFFFFFFFFFFFFFF");
  }
  EXPECT_EQ(Fmt(128.0L - std::ldexp(1.0L, -57), 2, 64), ".FFFFFFFFFFFFFFFFe+07");
}

struct Case {
  int format, bits;
  double scale;
  long double value;
  std::string text;
};

std::vector<Case> ReadTable() {
  std::vector<Case> cases;
  std::ifstream in(MORVANE_TEST_DATA "/coefformat.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Case c;
    int sign = 0, exponent = 0;
    unsigned long long mantissa = 0;
    s >> c.format >> c.bits >> c.scale >> sign >> mantissa >> exponent >> c.text;
    c.value = sign * std::ldexp(static_cast<long double>(mantissa), exponent);
    cases.push_back(c);
  }
  return cases;
}

// The value a text stands for, read back by the format's grammar.
long double Decode(const std::string& t, int format, int n, long double scale) {
  if (t == "0") return 0.0L;
  std::size_t i = 0;
  bool minus = false;
  if (t[i] == '-') {
    minus = true;
    ++i;
  }
  if (t[i] == '.') ++i;
  const int g = (n + 3) / 4;
  const std::string digits = t.substr(i, g);
  unsigned __int128 word = 0;
  for (char ch : digits) word = word * 16 + (ch <= '9' ? ch - '0' : ch - 'A' + 10);
  word >>= (4 * g - n);
  int e = 0;
  if (format == 1 || format == 2) {
    const std::string ex = t.substr(i + g);
    EXPECT_TRUE(ex.size() >= 4 && ex[0] == 'e') << t;
    e = static_cast<int>(std::strtol(ex.substr(2).c_str(), nullptr, 16));
    if (ex[1] == '-') e = -e;
  }
  long double v = 0.0L;
  switch (format) {
    case 1:
    case 3: {  // two's complement over n bits
      long double w = static_cast<long double>(word);
      if (n < 128 && (word >> (n - 1)) & 1) w -= std::ldexp(1.0L, n);
      v = format == 1 ? std::ldexp(w, e - n) : w * scale / std::ldexp(1.0L, n - 1);
      break;
    }
    case 2:
      v = std::ldexp(static_cast<long double>(word), e - n);
      break;
    case 4:
      v = static_cast<long double>(word) * scale / std::ldexp(1.0L, n);
      break;
  }
  return minus ? -v : v;
}

TEST(CoefficientFormat, ExactGeneratorTableAndDecodedValues) {
  const std::vector<Case> cases = ReadTable();
  ASSERT_GT(cases.size(), 10000u);
  int checked = 0;
  for (const Case& c : cases) {
    const std::string got = Fmt(c.value, c.format, c.bits, c.scale);
    ASSERT_EQ(got, c.text) << "format " << c.format << " n " << c.bits << " R " << c.scale
                           << " v " << static_cast<double>(c.value);
    if (c.format == 1 && c.bits == 1) continue;  // no magnitude bit to decode
    const long double back = Decode(got, c.format, c.bits, c.scale);
    const long double r = c.scale;
    long double step = 0.0L, target = c.value;
    switch (c.format) {
      case 1:
      case 2: {
        int ex = 0;
        std::frexp(std::fabs(c.value), &ex);
        step = std::ldexp(1.0L, ex - 1 - (c.format == 1 ? c.bits - 2 : c.bits - 1));
        break;
      }
      case 3:
        step = r / std::ldexp(1.0L, c.bits - 1);
        target = std::clamp(c.value, -r, r - step);  // the saturation limits
        break;
      case 4:
        step = r / std::ldexp(1.0L, c.bits);
        target = std::clamp(c.value, -(r - step), r - step);
        break;
    }
    // Nearest step, an exact half toward zero.
    const long double err = std::fabs(back - target);
    EXPECT_LE(err, step / 2) << got;
    if (err == step / 2) {
      EXPECT_LT(std::fabs(back), std::fabs(target)) << got;
    }
    ++checked;
  }
  EXPECT_GT(checked, 10000);
}

}  // namespace
