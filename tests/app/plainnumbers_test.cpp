// Plain integers and reals as settings and a few edits are read.
#include "app/plainnumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

TEST(PlainNumbers, IntegersStopAtTheFirstOtherCharacter) {
  struct Case { const char* text; int value; };
  const Case cases[] = {
      {"42", 42}, {"  -17xyz", -17}, {"+8", 8}, {"", 0}, {"abc", 0}, {"3.9", 3},
      {"99999999999999", INT_MAX}, {"-99999999999999", INT_MIN}, {"0x1F", 0}, {"- 5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPlainInteger(c.text), c.value) << c.text;
  EXPECT_EQ(ReadPlainInteger(std::string_view("123456", 2)), 12) << "a view is read to its end only";
}

TEST(PlainNumbers, RealsAreDecimalOnly) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"3.01", 3.01}, {" -2.5e3 dB", -2500.0}, {".5", 0.5}, {"1e-3", 0.001}, {"", 0.0},
      {"inf", 0.0}, {"nan", 0.0}, {"0x10", 0.0}, {"2", 2.0}, {"-", 0.0}, {"7K", 7.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadPlainReal(c.text), c.value) << c.text;
}

TEST(PlainNumbers, RunsPastTheRangeSaturate) {
  // Integers stop at the int bounds; reals overflow to an infinity of their sign and
  // underflow to 0. Leading zeros, however many, change nothing.
  const std::string digits(5000, '9');
  const std::string zeros(5000, '0');
  struct Case { std::string text; int integer; double real; };
  const Case cases[] = {
      {digits, INT_MAX, INFINITY},
      {"-" + digits, INT_MIN, -INFINITY},
      {zeros + "42", 42, 42.0},
      {"1e999", 1, INFINITY},
      {"-1e999", -1, -INFINITY},
      {"1e-999", 1, 0.0},
      {"0." + zeros + "1", 0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPlainInteger(c.text), c.integer) << c.text.substr(0, 12);
    EXPECT_EQ(ReadPlainReal(c.text), c.real) << c.text.substr(0, 12);
  }
}
