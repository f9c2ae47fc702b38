// Engineering-notation parsing and formatting.
#include "app/engnumbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Decimal text to the nearest extended real, by the C library: an independent reader.
long double exact(const char* decimal) { return std::strtold(decimal, nullptr); }

// x rounded to n significant digits, by the C library's own decimal conversion.
long double roundedBy(long double x, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", n - 1, x);
  return std::strtold(text, nullptr);
}

::testing::AssertionResult closeTo(long double got, long double want, long double relative) {
  if (got == want) return ::testing::AssertionSuccess();  // infinities too
  const long double scale = std::fabs(want) > 0 ? std::fabs(want) : 1.0L;
  if (std::fabs(got - want) <= relative * scale) return ::testing::AssertionSuccess();
  char text[128];
  std::snprintf(text, sizeof text, "got %.21Lg, want %.21Lg", got, want);
  return ::testing::AssertionFailure() << text;
}

// A reproducible spread of values over many decades.
struct Lcg {
  std::uint64_t state = 0x853c49e6748fea9bULL;
  double next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

}  // namespace

TEST(ParseEngValue, SuffixesSignsAndUnits) {
  struct Case { const char* text; const char* value; };
  const Case cases[] = {
      {"1 pF", "1e-12"},
      {"10K", "10000"},
      {"2.54 uM", "2.54e-6"},     // u wins; the trailing M is never reached
      {"1.27 mM", "1.27e-3"},
      {"10.0G", "1e10"},
      {"47 Hz", "47"},            // no suffix letter: the unit is ignored
      {"5Mr", "5"},               // metres, not mega
      {"5 Mr", "5"},
      {"470Ohm", "470"},          // the ohm letter ends the scan before the m
      {"3.3KOhm", "3300"},
      {"1.5e3K", "1.5e6"},        // the first suffix letter wins
      {"5 min", "0.005"},         // m is milli
      {"5k", "5000"},             // kilo in either case
      {"2.2 k", "2200"},
      {"2g", "2"}, {"2t", "2"}, {"2U", "2"}, {"2N", "2"}, {"2F", "2"},
      {"1 fF", "1e-15"}, {"4.7nF", "4.7e-9"}, {"1P", "1e15"}, {"3T", "3e12"}, {"2M", "2e6"},
      {"r5", "-5"}, {"R5", "-5"}, {"5RE", "-5"}, {"5re", "-5"}, {"5rE", "-5"}, {"5Re", "-5"},
      {"r2.2u", "-2.2e-6"}, {"-2.2uF", "-2.2e-6"}, {"+4.7", "4.7"}, {".5", "0.5"},
      {"1e+3", "1000"}, {"2.5e-2", "0.025"}, {"1 5", "1"}, {"0.001", "0.001"},
      {"", "0"}, {"   ", "0"}, {"Inf", "0"}, {"abc", "0"}, {",5", "0"}, {"/5", "0"},
      {"                              7", "7"},   // thirty leading blanks
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(closeTo(ParseEngValue(c.text), exact(c.value), 4e-19L)) << '"' << c.text << '"';
  }
}

TEST(ReadingOfEngText, WholeNumbersUnfinishedTextsAndLeftovers) {
  using R = EngTextReading;
  struct Case { const char* text; R reading; };
  const Case cases[] = {
      {"1", R::Number}, {" 10k ", R::Number}, {"2K", R::Number}, {"-1e9999", R::Number},
      {"1e-300", R::Number}, {".5", R::Number}, {"5.", R::Number}, {"2.2 u", R::Number},
      {"r4.7", R::Number}, {"5RE", R::Number}, {"+3e+2M", R::Number},
      {"", R::Unfinished}, {"-", R::Unfinished}, {".", R::Unfinished}, {"1e", R::Unfinished},
      {"2e-", R::Unfinished}, {"  ", R::Unfinished},
      {"1,5", R::NotANumber}, {"10kk", R::NotANumber}, {"2.7.1", R::NotANumber},
      {"nan", R::NotANumber}, {"inf", R::NotANumber}, {"1 5", R::NotANumber},
      {"1e5e", R::NotANumber}, {"47 Hz", R::NotANumber}, {"0x10", R::NotANumber},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadingOfEngText(c.text), c.reading) << '"' << c.text << '"';
  }
  // Whatever reads as a whole number reads as ParseEngValue reads it: kilo in both cases.
  EXPECT_EQ(ParseEngValue("10k"), ParseEngValue("10K"));
}

TEST(ParseEngValue, LeavesTheCallersTextAlone) {
  const std::string text = "r4.7 KHz";
  EXPECT_TRUE(closeTo(ParseEngValue(text), -4700.0L, 4e-19L));
  EXPECT_EQ(text, "r4.7 KHz");
}

TEST(ParseDecimal, DigitRunsPastTheExtendedRange) {
  // A run whose value overflows reads as an infinity of its sign; zeros in front of a
  // number, however many, change nothing; an exponent brings a long run back in range.
  const std::string overflowing = "1" + std::string(4933, '0');   // 1e4933
  const std::string nines(4934, '9');
  const std::string zeros(5000, '0');
  struct Case { std::string text; long double value; };
  const Case cases[] = {
      {overflowing, INFINITY},
      {"-" + overflowing, -INFINITY},
      {nines, INFINITY},
      {nines + ".5", INFINITY},
      {overflowing + "e-10", INFINITY},
      {overflowing + "e-4933", 1.0L},
      {overflowing + "e-4940", 1e-7L},
      {"-" + overflowing + "e-4931", -100.0L},
      {zeros + "1.5", 1.5L},
      {zeros + "1.5e3", 1500.0L},
      {"0." + zeros, 0.0L},
      {"0." + zeros + "25e5002", 25.0L},
      {"1e99999", INFINITY},
      {"-1e99999", -INFINITY},
      {"1e-99999", 0.0L},
      {"1e" + nines, INFINITY},
  };
  for (const Case& c : cases) {
    const std::string what = c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + ")";
    EXPECT_TRUE(closeTo(ParseDecimal(c.text), c.value, 4e-19L)) << what;
    EXPECT_TRUE(closeTo(ParseEngValue(c.text), c.value, 4e-19L)) << what;
  }
  EXPECT_EQ(ParseDecimalMantissa(nines), INFINITY);
  EXPECT_EQ(ParseDecimalMantissa("-" + overflowing), -INFINITY);
  EXPECT_EQ(ParseDecimalMantissa(zeros + "7"), 7.0L);
  EXPECT_EQ(ParseEngValue(overflowing + " KHz"), INFINITY);
  EXPECT_EQ(ParseEngValue("r" + overflowing), -INFINITY);
}

TEST(ParseDecimal, DigitPositionsAndExponent) {
  struct Case { const char* text; const char* value; };
  const Case cases[] = {
      {"1a5", "105"},      // a non-digit still takes a position
      {"1.5.3", "1.503"},  // so does a second point
      {" 5", "5"},         // a leading blank is a zero digit
      {"12.5 7", "12.5"},  // the number ends at a blank
      {"-3.25", "-3.25"}, {"+3.25", "3.25"},
      {"1e+3", "1000"}, {"1E3", "1000"}, {"2.5e-2", "0.025"}, {"7e", "7"}, {"1.5e 3", "1.5"},
      {"e5", "0"}, {"-", "0"}, {"", "0"}, {".", "0"},
      {"123456789012345678", "123456789012345678"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(closeTo(ParseDecimal(c.text), exact(c.value), 4e-19L)) << '"' << c.text << '"';
  }
  EXPECT_TRUE(closeTo(ParseDecimalMantissa("-0.75"), -0.75L, 4e-19L));
  EXPECT_TRUE(closeTo(ParseDecimalMantissa("1e5"), 105.0L, 4e-19L)) << "no exponent here";
}

TEST(FormatEngValue, PrefixesDigitsAndZeros) {
  struct Case { long double value; int digits; bool keep; const char* unit; const char* text; };
  const Case cases[] = {
      {0.0L, 4, false, "Hz", "0"},
      {0.0L, 4, true, "Hz", "0.000"},
      {1e-301L, 4, false, "Hz", "0"},
      {1000.0L, 4, false, "", "1 K"},
      {1000.0L, 4, false, "Hz", "1 KHz"},
      {0.001L, 4, false, "H", "1 mH"},
      {4.66L, 2, false, "", "4.7 "},
      {4.66L, 2, true, "", "4.70 "},
      {999.6L, 1, false, "Hz", "1 KHz"},      // rounded up into the next prefix
      {1e20L, 4, false, "Hz", "1e+05 PHz"},   // peta branch, exponent form
      {-1500.0L, 4, false, "R/S", "-1.5 KR/S"},
      {47e-12L, 3, false, "F", "47 pF"},
      {2.2e-6L, 4, true, "F", "2.200 uF"},
      {12345.678L, 5, false, "", "12.346 K"},
      {1.0L, 4, false, "Sec", "1 Sec"},
      {100.0L, 4, false, "dB", "100 dB"},
      {0.5L, 4, false, "", "500 m"},
      {5e17L, 4, false, "Hz", "500 PHz"},
      {1e-16L, 4, false, "F", "0.1 fF"},      // femto branch
      {1.5e9L, 3, false, "Hz", "1.5 GHz"},
      {3.3e12L, 3, false, "", "3.3 T"},
      {2.7e-9L, 3, false, "H", "2.7 nH"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatEngValue(c.value, c.digits, c.keep, c.unit), c.text)
        << static_cast<double>(c.value) << " at " << c.digits;
  }
  EXPECT_EQ(FormatEngValueDouble(1000.0, 4, false, "Hz"), "1 KHz");
  EXPECT_EQ(FormatEngValueDouble(-0.0047, 3, false, "F"), "-4.7 mF");
}

// A mantissa that rounds up to 1000 is written with the next prefix, at either sign and
// whether or not trailing zeros are kept; one that stays below 1000 keeps its prefix.
TEST(FormatEngValue, RoundingUpToAThousandTakesTheNextPrefix) {
  struct Case { long double value; int digits; const char* kept; const char* trimmed; };
  const Case cases[] = {
      {0.99995L, 4, "1.000 Hz", "1 Hz"},
      {999.95L, 4, "1.000 KHz", "1 KHz"},
      {999950.0L, 4, "1.000 MHz", "1 MHz"},
      {0.9999999999L, 4, "1.000 Hz", "1 Hz"},  // a 1 Hz stage from 2 pi Fo and back
      {0.99995L, 6, "999.950 mHz", "999.95 mHz"},
      {999.95L, 6, "999.950 Hz", "999.95 Hz"},
      {999950.0L, 6, "999.950 KHz", "999.95 KHz"},
      {0.9999995L, 6, "1.00000 Hz", "1 Hz"},
      {999.9995L, 6, "1.00000 KHz", "1 KHz"},
      {999999.5L, 6, "1.00000 MHz", "1 MHz"},
      {0.99949L, 4, "999.5 mHz", "999.5 mHz"},
  };
  for (const Case& c : cases)
    for (const long double sign : {1.0L, -1.0L}) {
      const std::string minus = sign < 0 ? "-" : "";
      EXPECT_EQ(FormatEngValue(sign * c.value, c.digits, true, "Hz"), minus + c.kept)
          << static_cast<double>(sign * c.value) << " at " << c.digits;
      EXPECT_EQ(FormatEngValue(sign * c.value, c.digits, false, "Hz"), minus + c.trimmed)
          << static_cast<double>(sign * c.value) << " at " << c.digits;
    }
}

TEST(FormatSignificant, FixedAndExponentForms) {
  struct Case { long double value; int digits; const char* text; };
  const Case cases[] = {
      {1.5L, 4, "1.5"},
      {1234.0L, 4, "1234"},
      {0.15L, 4, "0.15"},
      {123456.0L, 4, "1.235e+05"},
      {0.00012L, 3, "1.2e-04"},
      {1299.97L, 4, "1300"},       // the last digit carries
      {1.000004L, 4, "1"},
      {-0.9999995L, 5, "-1"},
      {0.0L, 4, "0.0"},
      {1e-301L, 4, "0.0"},
      {-123456.0L, 4, "-1.235e+05"},
      {9.9996L, 4, "10"},          // the carry runs out of the first digit
      {99999.6L, 5, "1e+05"},
      {0.012L, 3, "1.2e-02"},
      {2.0L, 4, "2"},              // no point left dangling
      {10000.0L, 4, "1e+04"},
      {3.0e12L, 2, "3e+12"},
      {-0.25L, 3, "-0.25"},
      {0.3L, 1, "0.3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSignificant(c.value, c.digits), c.text)
        << static_cast<double>(c.value) << " at " << c.digits;
  }
  // More than 20 digits behave as 20.
  for (long double x : {3.14159265358979323846L, 1.0L / 3.0L, 6.02214076e23L}) {
    EXPECT_EQ(FormatSignificant(x, 27), FormatSignificant(x, 20));
  }
}

TEST(FormatSignificant, ParsesBackToTheValueRoundedToItsDigits) {
  Lcg random;
  for (int i = 0; i < 4000; ++i) {
    const int digits = 1 + i % 12;
    const long double magnitude = std::pow(10.0L, -30.0L + 60.0L * random.next());
    const long double x = (i % 3 == 0 ? -1.0L : 1.0L) * magnitude;
    const std::string text = FormatSignificant(x, digits);
    EXPECT_TRUE(closeTo(ParseDecimal(text), roundedBy(x, digits), 1e-17L))
        << text << " for " << static_cast<double>(x) << " at " << digits;
  }
}

TEST(FormatEngValue, ParsesBackThroughItsPrefix) {
  // The prefixes proper, then the whole extended range through the peta and femto forms.
  struct Range { long double lowestDecade; long double decades; int fewestDigits; };
  const Range ranges[] = {{-14.0L, 32.0L, 3}, {-280.0L, 5211.0L, 1}};
  Lcg random;
  for (const Range& range : ranges) {
    for (int i = 0; i < 3000; ++i) {
      const int digits = range.fewestDigits + i % 6;
      const long double x = (i % 2 ? -1.0L : 1.0L) *
                            std::pow(10.0L, range.lowestDecade + range.decades * random.next());
      const std::string text = FormatEngValue(x, digits, i % 4 == 0, "Hz");
      EXPECT_TRUE(closeTo(ParseEngValue(text), roundedBy(x, digits), 1e-15L))
          << text << " for " << static_cast<double>(x) << " at " << digits;
    }
  }
}

TEST(FormatEngValue, TopOfTheRangeAndNonFiniteValues) {
  // A value whose prefix nudge or rounding leaves the extended range is shown as infinite;
  // a finite result is shown in full, never as "inf" with a prefix.
  struct Case { long double value; int digits; const char* text; };
  const Case cases[] = {
      {LDBL_MAX, 3, "inf Hz"},            // the nudge overflows
      {-LDBL_MAX, 3, "-inf Hz"},
      {LDBL_MAX, 20, "inf Hz"},
      {1.1e4932L, 1, "1e+4917 PHz"},
      {1.1e4932L, 2, "1.1e+4917 PHz"},    // ten times the value would overflow
      {-1.1e4932L, 2, "-1.1e+4917 PHz"},
      {-1.16e4931L, 2, "-1.2e+4916 PHz"}, // 12 times 1e4931 would overflow on the way
      {1.1e4932L, 3, "1.1e+4917 PHz"},
      {1.16e4932L, 2, "inf Hz"},          // rounds to 1.2e4932, past the largest value
      {1.16e4932L, 1, "1e+4917 PHz"},
      {9.9e4931L, 1, "1e+4917 PHz"},      // rounds up to 1e4932, still finite
      {INFINITY, 4, "inf Hz"},
      {-INFINITY, 4, "-inf Hz"},
      {NAN, 4, "nan Hz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatEngValue(c.value, c.digits, false, "Hz"), c.text)
        << static_cast<double>(c.value / 1e4900L) << "e4900 at " << c.digits;
  }
  EXPECT_EQ(FormatEngValueDouble(DBL_MAX, 3, false, "Hz"), "1.8e+293 PHz");
}

TEST(EngNumbers, DigitCountsAreClampedAtEntry) {
  // Counts below 1 act as 1, counts above the formatter's limit (64 for the prefixed
  // form, 20 for the significant-digit form) as that limit.
  const int low[] = {INT_MIN, -5, -1, 0};
  const int high[] = {65, 1000, INT_MAX};
  for (long double x : {5e18L, 1.0L, 47e-12L, 0.0L, -1234.5L, 1e-16L}) {
    for (bool keep : {false, true}) {
      for (int n : low) {
        EXPECT_EQ(FormatEngValue(x, n, keep, "Hz"), FormatEngValue(x, 1, keep, "Hz"))
            << static_cast<double>(x) << " at " << n;
        EXPECT_EQ(FormatEngValueDouble(static_cast<double>(x), n, keep, "Hz"),
                  FormatEngValue(x, 1, keep, "Hz"));
      }
      for (int n : high) {
        EXPECT_EQ(FormatEngValue(x, n, keep, "Hz"), FormatEngValue(x, 64, keep, "Hz"))
            << static_cast<double>(x) << " at " << n;
      }
    }
    for (int n : low) EXPECT_EQ(FormatSignificant(x, n), FormatSignificant(x, 1)) << n;
    for (int n : high) EXPECT_EQ(FormatSignificant(x, n), FormatSignificant(x, 20)) << n;
  }
  EXPECT_EQ(FormatEngValue(5e18L, -5, false, "Hz"), "5e+03 PHz");
  EXPECT_EQ(FormatEngValue(0.0L, INT_MIN, true, "Hz"), "0");
  EXPECT_EQ(FormatEngValue(0.0L, INT_MAX, true, "Hz"), "0." + std::string(63, '0'));
}

TEST(EngNumbers, NonFiniteValuesGiveAText) {
  EXPECT_EQ(FormatSignificant(INFINITY, 4), "inf");
  EXPECT_EQ(FormatSignificant(-INFINITY, 4), "-inf");
  EXPECT_EQ(FormatSignificant(NAN, 4), "nan");
  EXPECT_EQ(FormatEngValue(INFINITY, 4, false, "Hz"), "inf Hz");
}
