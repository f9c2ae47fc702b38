// Multi-precision real: representation, exact conversions, cut arithmetic against exact
// rational references (tests/numeric/gen_precise_reference.py), special operands.
#include "numeric/precise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kR = precise::radix;

precise fromDigits(int sign, int e, const std::vector<long long>& digits) {
  precise p;
  for (int k = 1; k <= 10; ++k) p.d[k] = static_cast<std::uint64_t>(digits[k - 1]);
  p.exponent = e;
  p.d[0] = static_cast<std::uint64_t>(sign);
  return p;
}

void expectDigits(const precise& p, int sign, int e, const std::vector<long long>& digits,
                  const std::string& what) {
  EXPECT_EQ(p.d[0], static_cast<std::uint64_t>(sign)) << what;
  EXPECT_EQ(p.exponent, e) << what;
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(p.d[k], static_cast<std::uint64_t>(digits[k - 1])) << what << " digit " << k;
  EXPECT_EQ(p.count, 10) << what;
}

// |exact| - |result| in units of 2^(30 unitExp), exact given by its first 12 digits (cut).
// Computed with exact digit subtraction; only the small difference is then converted.
long double differenceInUnits(int exactE, const std::vector<long long>& exact, const precise& r,
                              int unitExp) {
  const int top = std::max(exactE, r.exponent) + 1;
  long long a[48] = {}, b[48] = {};
  for (int k = 1; k <= 12; ++k) a[top - exactE + k] = exact[k - 1];
  for (int k = 1; k <= 10; ++k) b[top - r.exponent + k] = static_cast<long long>(r.d[k]);
  bool negative = false;
  for (int j = 0; j < 48; ++j) {
    if (a[j] != b[j]) {
      negative = a[j] < b[j];
      break;
    }
  }
  if (negative) std::swap(a, b);
  long double sum = 0.0L;
  long long borrow = 0;
  for (int j = 47; j >= 0; --j) {
    long long v = a[j] - b[j] - borrow;
    borrow = v < 0 ? 1 : 0;
    if (v < 0) v += static_cast<long long>(kR);
    // Digit j has weight 2^(30 (top - j)).
    if (v != 0) sum += std::ldexp(static_cast<long double>(v), 30 * ((top - j) - unitExp));
  }
  return negative ? -sum : sum;
}

struct ArithmeticCase {
  std::string op;
  precise a, b;
  int sign, exponent;
  std::vector<long long> digits;  // exact result, first 12 digits
  bool moreBelow;
};

struct Reference {
  struct Conversion {
    int sign;
    unsigned long long mantissa;
    int binaryExponent;
    int resultSign, resultExponent;
    std::vector<long long> digits;
  };
  std::vector<Conversion> conversions;
  std::vector<ArithmeticCase> arithmetic;
};

const Reference& reference() {
  static const Reference ref = [] {
    Reference r;
    std::ifstream in(MORVANE_TEST_DATA "/precise_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream is(line);
      std::string op;
      is >> op;
      if (op == "conv") {
        Reference::Conversion c;
        is >> c.sign >> c.mantissa >> c.binaryExponent >> c.resultSign >> c.resultExponent;
        c.digits.resize(10);
        for (auto& v : c.digits) is >> v;
        r.conversions.push_back(c);
        continue;
      }
      auto readOperand = [&is]() {
        int s, e;
        std::vector<long long> d(10);
        is >> s >> e;
        for (auto& v : d) is >> v;
        return fromDigits(s, e, d);
      };
      ArithmeticCase c;
      c.op = op;
      c.a = readOperand();
      c.b = readOperand();
      c.digits.resize(12);
      is >> c.sign >> c.exponent;
      for (auto& v : c.digits) is >> v;
      int more = 0;
      is >> more;
      c.moreBelow = more != 0;
      r.arithmetic.push_back(c);
    }
    return r;
  }();
  return ref;
}

TEST(PreciseReference, TableIsPresent) {
  // As gen_precise_reference.py writes it: 308 conversions, 250 cases of each operation.
  EXPECT_EQ(reference().conversions.size(), 308u);
  EXPECT_EQ(reference().arithmetic.size(), 1000u);
}

// Every extended real from 2^-600 to 2^600 converts to its exact normal form, and back.
TEST(PreciseReference, ConversionsAreExactDigitForDigit) {
  for (const auto& c : reference().conversions) {
    long double x = std::ldexp(static_cast<long double>(c.mantissa), c.binaryExponent);
    if (c.sign) x = -x;
    const precise p(x);
    std::ostringstream what;
    what << "m=" << c.mantissa << " e=" << c.binaryExponent;
    expectDigits(p, c.resultSign, c.resultExponent, c.digits, what.str());
    EXPECT_EQ(ToLongDouble(p), x) << what.str();
    // The double form sums digit by digit in double, so it may differ from the
    // correctly rounded value by one rounding of each partial sum.
    const double dx = static_cast<double>(x);
    EXPECT_LE(std::fabs(ToDouble(p) - dx), std::fabs(dx) * 0x1p-51) << what.str();
  }
}

// Sums of equal signs, products and quotients are cut: never above the exact value, and
// below it by less than the unit each operation's digit grid allows. Differences of
// magnitudes drop the digits the alignment shifts out of the smaller operand, so they
// may lie above the exact value, by less than one unit.
TEST(PreciseReference, ArithmeticIsCutAgainstExactRationals) {
  int checked = 0;
  for (const auto& c : reference().arithmetic) {
    precise r;
    int unit = 0;
    long double low = 0.0L, high = 1.0L;
    const int ea = c.a.exponent, eb = c.b.exponent;
    if (c.op == "add") {
      r = c.a + c.b;
      unit = r.exponent - 10;
    } else if (c.op == "sub") {
      r = c.a - c.b;
      unit = std::max(std::max(ea, eb), r.exponent) - 10;
      low = -1.0L;
    } else if (c.op == "mul") {
      r = c.a * c.b;
      unit = ea + eb - 10;  // the ignored columns carry less than ten of these
      high = 10.0L;
    } else {
      r = c.a / c.b;
      unit = ea - eb + 1 - 10;  // digit 10 of the quotient before normalisation
    }
    const bool exactZero = c.exponent == 0 && c.digits[0] == 0;
    if (!exactZero && !r.isZero()) {
      EXPECT_EQ(r.d[0], static_cast<std::uint64_t>(c.sign)) << c.op;
    }
    const long double diff = differenceInUnits(c.exponent, c.digits, r, unit);
    EXPECT_GE(diff, low) << c.op << " case " << checked;
    EXPECT_LT(diff, high) << c.op << " case " << checked;
    if (c.op != "sub") {
      EXPECT_GE(diff, 0.0L) << c.op << " is above the exact value, case " << checked;
    }
    // The order of the operands agrees with the sign of the exact difference.
    if (c.op == "sub") {
      EXPECT_EQ(c.a < c.b, c.sign == 1 && !exactZero) << checked;
    }
    ++checked;
  }
}

// ---- representation and conversions ---------------------------------------------------

TEST(PreciseRepresentation, NormalFormOfSmallValues) {
  struct Case {
    long double x;
    int sign, exponent;
    std::uint64_t d1, d2;
  } cases[] = {
      {1.0L, 0, 1, 1, 0},
      {0.5L, 0, 0, kR / 2, 0},
      {std::ldexp(1.0L, 30), 0, 2, 1, 0},
      {std::ldexp(1.0L, -30), 0, 0, 1, 0},
      {-1.0L, 1, 1, 1, 0},
      {1.5L, 0, 1, 1, kR / 2},
      {-3.0L * std::ldexp(1.0L, 31), 1, 2, 6, 0},
  };
  for (const auto& c : cases) {
    const precise p(c.x);
    EXPECT_EQ(p.d[0], static_cast<std::uint64_t>(c.sign)) << static_cast<double>(c.x);
    EXPECT_EQ(p.exponent, c.exponent) << static_cast<double>(c.x);
    EXPECT_EQ(p.d[1], c.d1) << static_cast<double>(c.x);
    EXPECT_EQ(p.d[2], c.d2) << static_cast<double>(c.x);
  }
  const precise negativeZero(-0.0L);
  EXPECT_TRUE(negativeZero.isZero());
  EXPECT_EQ(negativeZero.d[0], 0u);
  EXPECT_EQ(negativeZero.exponent, 0);
}

TEST(PreciseRepresentation, SharedIntegerConstants) {
  for (int i = 0; i <= 30; ++i) {
    EXPECT_EQ(preciseInt[i], precise(static_cast<long double>(i))) << i;
    EXPECT_EQ(ToLongDouble(preciseInt[i]), static_cast<long double>(i));
  }
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ToLongDouble(preciseTens[i]), 40.0L + 10.0L * i);
  EXPECT_EQ(preciseMinusOne, precise(-1.0L));
  EXPECT_EQ(preciseMinusTwo, precise(-2.0L));
  EXPECT_TRUE(preciseMinusOne.isMinusOne());
  EXPECT_TRUE(preciseInt[1].isPlusOne());
  // Integers beyond one digit.
  EXPECT_EQ(precise(2147483647), precise(2147483647.0L));
  EXPECT_EQ(precise(-2147483647 - 1), precise(-2147483648.0L));
}

TEST(PreciseRepresentation, NonFiniteExtendedRealsSaturate) {
  const long double inf = std::numeric_limits<long double>::infinity();
  EXPECT_TRUE(precise(inf).isInfinite());
  EXPECT_TRUE(precise(-inf).isInfinite());
  EXPECT_EQ(ToLongDouble(precise(-inf)), -inf);
  EXPECT_TRUE(precise(std::numeric_limits<long double>::quiet_NaN()).isInfinite());
  // The extremes of the extended range still convert exactly.
  const long double big = std::numeric_limits<long double>::max();
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  EXPECT_EQ(ToLongDouble(precise(big)), big);
  EXPECT_EQ(ToLongDouble(precise(tiny)), tiny);
}

// ---- exact special results ------------------------------------------------------------

TEST(PreciseArithmetic, ExactQuotients) {
  const precise third = preciseInt[1] / preciseInt[3];
  EXPECT_EQ(third.exponent, 0);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(third.d[k], (kR - 1) / 3) << k;
  EXPECT_EQ(third.d[10], 0u);

  const precise two = preciseInt[6] / preciseInt[3];
  EXPECT_EQ(two, preciseInt[2]);

  const long double values[] = {7.25L, -1e-30L, 3.0e200L, 0.1L, -123456789.125L};
  for (long double v : values) {
    const precise x(v);
    EXPECT_EQ(x / x, preciseInt[1]);
    EXPECT_EQ(x / (-x), preciseMinusOne);
    EXPECT_EQ(x * preciseInt[1], x);
    EXPECT_EQ(x / preciseInt[1], x);
    const precise xx = x - x;
    EXPECT_TRUE(xx.isZero());
    EXPECT_EQ(xx.exponent, 0);
    EXPECT_EQ(xx.d[0], 0u);
    EXPECT_EQ(x + (-x), preciseInt[0]);
    // Multiplying by 2^-30 moves the exponent and keeps the digits.
    const precise shifted = x * precise(std::ldexp(1.0L, -30));
    EXPECT_EQ(shifted.exponent, x.exponent - 1);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(shifted.d[k], x.d[k]);
  }
  EXPECT_EQ(preciseInt[0] * preciseMinusOne, preciseInt[0]);
  EXPECT_EQ(preciseMinusOne * preciseInt[0], preciseInt[0]);
}

TEST(PreciseArithmetic, AlignmentDropsWhatPassesDigitTen) {
  const precise big(1.0L);
  const precise gap10(std::ldexp(1.0L, -300));  // exponent 10 below
  EXPECT_EQ(big + gap10, big);
  const precise gap9(std::ldexp(3.0L, -270));   // exponent 9 below: survives as digit 10
  const precise sum = big + gap9;
  EXPECT_EQ(sum.d[1], 1u);
  EXPECT_EQ(sum.d[10], 3u);
  EXPECT_EQ(sum.exponent, 1);
}

TEST(PreciseArithmetic, SumsCarryAndCancel) {
  // 2^30 - 1 plus 1 carries into a new digit.
  const precise a(static_cast<long double>(kR - 1));
  const precise s = a + preciseInt[1];
  EXPECT_EQ(s.exponent, 2);
  EXPECT_EQ(s.d[1], 1u);
  EXPECT_EQ(s.d[2], 0u);
  // A difference that cancels the leading digits is shifted up, exactly.
  const precise x(1.0L + std::ldexp(1.0L, -61));
  const precise d = x - preciseInt[1];
  EXPECT_EQ(ToLongDouble(d), std::ldexp(1.0L, -61));
  EXPECT_EQ(ToLongDouble(preciseInt[2] - preciseInt[5]), -3.0L);
  EXPECT_EQ(ToLongDouble(preciseMinusTwo - preciseInt[5]), -7.0L);
  EXPECT_EQ(ToLongDouble(preciseMinusTwo + preciseInt[5]), 3.0L);
}

// ---- comparisons ----------------------------------------------------------------------

TEST(PreciseCompare, NegativeZeroIsNotZero) {
  const precise nz = -preciseInt[0];
  EXPECT_TRUE(nz.isZero());
  EXPECT_FALSE(nz == preciseInt[0]);
  EXPECT_TRUE(nz < preciseInt[0]);
  EXPECT_FALSE(preciseInt[0] < nz);
  EXPECT_EQ(Abs(nz), preciseInt[0]);
}

TEST(PreciseCompare, MixedWidthForms) {
  const precise third = preciseInt[1] / preciseInt[3];
  EXPECT_TRUE(third == ToLongDouble(third));
  EXPECT_TRUE(ToLongDouble(third) == third);
  EXPECT_TRUE(third == ToDouble(third));
  EXPECT_FALSE(third == 1.0L / 3.0L + 1e-19L);
  EXPECT_TRUE(third < 0.34);
  EXPECT_TRUE(third > 0.33);
  EXPECT_TRUE(third >= 0.33);
  EXPECT_TRUE(third <= 0.34L);
  EXPECT_TRUE(third > 0.33L);
  EXPECT_TRUE(preciseMinusTwo < preciseMinusOne);
  EXPECT_TRUE(preciseInt[3] > preciseInt[2]);
  EXPECT_EQ(Max(preciseInt[3], preciseMinusTwo), preciseInt[3]);
  EXPECT_EQ(Min(preciseInt[3], preciseMinusTwo), preciseMinusTwo);
}

// ---- functions ------------------------------------------------------------------------

TEST(PreciseFunctions, PowerAndSquareRoot) {
  const precise x(1.7L);
  EXPECT_EQ(Pow(x, 0.0L), preciseInt[1]);
  EXPECT_EQ(Pow(preciseInt[1], 3.3L), preciseInt[1]);
  EXPECT_EQ(Pow(x, 1.0L), x);
  EXPECT_EQ(Pow(x, 2.0L), x * x);
  EXPECT_EQ(Pow(x, -1.0L), preciseInt[1] / x);
  EXPECT_EQ(Pow(x, -2.0L), preciseInt[1] / (x * x));
  EXPECT_NEAR(static_cast<double>(ToLongDouble(Pow(x, 0.5L))), std::sqrt(1.7), 1e-15);
  EXPECT_NEAR(static_cast<double>(ToLongDouble(Pow(precise(-8.0L), 1.0L / 3.0L))), -2.0, 1e-15);
  EXPECT_EQ(Sqrt(preciseInt[4]), preciseInt[2]);
  EXPECT_EQ(ToLongDouble(Sqrt(preciseInt[2])), std::sqrt(2.0L));
}

// ---- division by zero -----------------------------------------------------------------

TEST(PreciseDivision, ByZeroSaturatesInsteadOfTrapping) {
  const precise q = preciseInt[3] / preciseInt[0];
  EXPECT_TRUE(q.isInfinite());
  EXPECT_FALSE(q.isNegative());
  EXPECT_EQ(ToLongDouble(q), std::numeric_limits<long double>::infinity());
  const precise n = preciseMinusTwo / preciseInt[0];
  EXPECT_TRUE(n.isInfinite());
  EXPECT_EQ(ToDouble(n), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE((preciseInt[0] / preciseInt[0]).isInfinite());
  EXPECT_TRUE((preciseInt[1] / (-preciseInt[0])).isInfinite());
  // The saturated value is sticky and never overflows the exponent.
  precise p = q;
  for (int i = 0; i < 200; ++i) p *= q;
  EXPECT_TRUE(p.isInfinite());
  EXPECT_TRUE((p + preciseInt[1]).isInfinite());
  EXPECT_TRUE((preciseInt[1] - p).isInfinite());
  EXPECT_TRUE((preciseInt[1] - p).isNegative());
  EXPECT_TRUE((preciseInt[1] / p).isZero());
  // Finite values never report infinity.
  EXPECT_FALSE((preciseInt[1] / preciseInt[3]).isInfinite());
}

// ---- the ends of the exponent range ---------------------------------------------------

precise squared(precise p, int times) {
  for (int i = 0; i < times; ++i) p *= p;
  return p;
}

// 2^30 squared `times` times: exactly 2^(30 * 2^times), exponent 2^times + 1.
precise powerOfRadix(int times, bool negative = false) {
  return squared(negative ? -precise(1073741824) : precise(1073741824), times);
}

precise repeatedQuotient(precise p, long double divisor, int times) {
  const precise d(divisor);
  for (int i = 0; i < times; ++i) p /= d;
  return p;
}

// The largest finite magnitude: every digit full, the highest finite exponent.
precise largestFinite(bool negative) {
  const long long full = static_cast<long long>(precise::digitMask);
  return fromDigits(negative ? 1 : 0, precise::infiniteExponent - 1, std::vector<long long>(10, full));
}

TEST(PreciseRange, OverflowSaturatesAndUnderflowGivesZero) {
  // Results past the exponent range become the precise infinity of their sign, or zero;
  // either converts to the matching extended real and double.
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case { const char* what; precise result; long double value; };
  const Case cases[] = {
      {"2^30 squared 32 times", powerOfRadix(32), inf},
      {"-2^30 squared 32 times", powerOfRadix(32, true), inf},
      {"-2^30 times (2^30 squared 30 times)", powerOfRadix(0, true) * powerOfRadix(30), -inf},
      {"(2^30 squared 23 times) squared, negated", -powerOfRadix(23) * powerOfRadix(23), -inf},
      {"1 divided by 1e-4950 200000 times", repeatedQuotient(preciseInt[1], 1e-4950L, 200000), inf},
      {"-1 divided by 1e-4950 40000 times", repeatedQuotient(preciseMinusOne, 1e-4950L, 40000), -inf},
      {"largest plus largest", largestFinite(false) + largestFinite(false), inf},
      {"-largest minus largest", largestFinite(true) - largestFinite(false), -inf},
      {"largest times 2", largestFinite(false) * preciseInt[2], inf},
      {"1e-4950 divided by 1e4930 40000 times", repeatedQuotient(precise(1e-4950L), 1e4930L, 40000), 0.0L},
      {"-1e-4950 divided by 1e4930 40000 times", repeatedQuotient(precise(-1e-4950L), 1e4930L, 40000), 0.0L},
      {"2^-30 squared 32 times", squared(preciseInt[1] / powerOfRadix(0), 32), 0.0L},
      {"1 over (2^30 squared 32 times)", preciseInt[1] / powerOfRadix(32), 0.0L},
  };
  for (const Case& c : cases) {
    if (c.value == 0.0L) {
      EXPECT_TRUE(c.result == preciseInt[0]) << c.what << ": exponent " << c.result.exponent;
      EXPECT_EQ(c.result.exponent, 0) << c.what;
    } else {
      EXPECT_TRUE(c.result == precise::infinity(c.value < 0)) << c.what << ": exponent " << c.result.exponent;
      EXPECT_TRUE(c.result.isInfinite()) << c.what;
    }
    EXPECT_EQ(ToLongDouble(c.result), c.value) << c.what;
    EXPECT_EQ(ToDouble(c.result), static_cast<double>(c.value)) << c.what;
  }
}

TEST(PreciseRange, FarBeyondTheExtendedRangeStaysExact) {
  // 2^(30 * 2^23) and its reciprocal are exact far outside the extended reals; their
  // product is exactly 1, and the largest finite value does not saturate by itself.
  const precise big = powerOfRadix(23);
  EXPECT_FALSE(big.isInfinite());
  EXPECT_EQ(big.exponent, (1 << 23) + 1);
  const precise small = preciseInt[1] / big;
  EXPECT_EQ(small.exponent, 1 - (1 << 23));
  EXPECT_TRUE(big * small == preciseInt[1]);
  EXPECT_TRUE(big / big == preciseInt[1]);
  EXPECT_EQ(ToLongDouble(big), std::numeric_limits<long double>::infinity());
  EXPECT_EQ(ToLongDouble(small), 0.0L);
  const precise largest = largestFinite(false);
  EXPECT_FALSE((largest * preciseInt[1]).isInfinite());
  EXPECT_FALSE((largest - largestFinite(false) / preciseInt[2]).isInfinite());
}

}  // namespace
