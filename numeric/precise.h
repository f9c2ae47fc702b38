#pragma once
// Multi-precision real: a sign word, ten digits of base 2^30 and an exponent counted in
// digits, about 300 bits of significand.
//
// Value: (-1)^d[0] x sum_{k=1..10} d[k] 2^(30 (exponent - k)). In normal form every digit
// is below 2^30 and d[1] is at least 1; zero is all words 0 with exponent 0. Results are
// cut after digit 10, never rounded. The digits sit in 64-bit words so that a product of
// two digits and a column of ten such products fit before any carry is taken.
//
// Division by zero cannot be represented in digits; it yields the saturated value
// "precise infinity" (isInfinite() is true, ToLongDouble gives an infinite extended
// real). The same value stands for an infinite or not-a-number extended real, and it
// is sticky: arithmetic with an infinite operand gives infinity again.
//
// Finite values keep their exponent within +-largestExponent. A result above that range
// saturates to precise infinity of its sign, one below it becomes zero, so that repeated
// products and quotients never overflow the exponent.

#include <cstdint>

#include "numeric/extended.h"

class precise {
 public:
  static constexpr int digitCount = 10;
  static constexpr std::uint64_t radix = std::uint64_t{1} << 30;
  static constexpr std::uint64_t digitMask = radix - 1;
  // Exponent of the saturated value; far above anything an extended real reaches
  // (about +-550 digits), low enough that sums of a few exponents stay in an int.
  static constexpr std::int32_t infiniteExponent = std::int32_t{1} << 24;
  static constexpr std::int32_t largestExponent = infiniteExponent - 1;

  std::uint64_t d[11];     // d[0] sign word (and carry slot), d[1..10] digits
  std::int32_t exponent;   // position of digit 1, in digits of 2^30
  std::int32_t count;      // digits in use: always 10

  constexpr precise() : d{}, exponent(0), count(digitCount) {}
  // Integers convert exactly (|n| <= 2^31 needs at most two digits).
  constexpr precise(int n) : d{}, exponent(0), count(digitCount) {
    if (n == 0) return;
    const bool negative = n < 0;
    const std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(std::int64_t(n))
                                     : std::uint64_t(n);
    if (a < radix) {
      d[1] = a;
      exponent = 1;
    } else {
      d[1] = a >> 30;
      d[2] = a & digitMask;
      exponent = 2;
    }
    d[0] = negative ? 1 : 0;
  }
  precise(long double x);  // exact: every extended real has a normal form
  precise(double x);       // widened exactly, then converted
  precise(const precise&) = default;
  precise& operator=(const precise&) = default;

  // Arithmetic (cut, not rounded); each returns a copy of the new value.
  precise operator+=(const precise& b);
  precise operator-=(const precise& b);
  precise operator*=(const precise& b);
  precise operator/=(const precise& b);
  precise operator-=(long double x);
  precise operator*=(long double x);
  precise operator-=(double x);
  precise operator*=(double x);

  // Digit operations used by the arithmetic.
  precise propagateCarries();
  precise shiftDigits(int k);
  constexpr bool isZero() const {
    for (int k = 1; k <= digitCount; ++k)
      if (d[k] != 0) return false;
    return true;
  }
  bool equals(const precise& b) const;
  bool isNegationOf(const precise& b) const;
  bool isPlusOne() const;
  bool isMinusOne() const;
  constexpr bool isInfinite() const { return exponent == infiniteExponent; }
  constexpr bool isNegative() const { return d[0] != 0; }  // sign word set (also -0)

  // The saturated value with the given sign.
  static precise infinity(bool negative);
};

// ---- conversion ----------------------------------------------------------------------

long double ToLongDouble(const precise& p);  // digits summed in extended real
double ToDouble(const precise& p);           // digits summed in double

// ---- free operators (copies of the left operand combined by the compound form) --------

inline precise operator+(precise a, const precise& b) { return a += b; }
inline precise operator-(precise a, const precise& b) { return a -= b; }
inline precise operator*(precise a, const precise& b) { return a *= b; }
inline precise operator/(precise a, const precise& b) { return a /= b; }
inline precise operator*(precise a, long double x) { return a *= x; }
inline precise operator*(long double x, precise a) { return a *= x; }
inline precise operator*(precise a, double x) { return a *= x; }
inline precise operator*(double x, precise a) { return a *= x; }
inline precise operator/(precise a, long double x) { return a /= x; }
inline precise operator/(precise a, double x) { return a /= x; }
inline precise operator-(precise a) {
  a.d[0] = a.d[0] ? 0 : 1;
  return a;
}
inline precise Abs(precise a) {
  a.d[0] = 0;
  return a;
}

// ---- comparisons ---------------------------------------------------------------------

// Exact: the sign word counts, so a negative zero differs from zero.
inline bool operator==(const precise& a, const precise& b) {
  for (int k = 0; k <= precise::digitCount; ++k)
    if (a.d[k] != b.d[k]) return false;
  if (a.exponent == b.exponent) return true;
  for (int k = 0; k <= precise::digitCount; ++k)  // zero carries exponent 0, but compare
    if (a.d[k] != 0) return false;                // the words alone
  return true;
}
inline bool operator!=(const precise& a, const precise& b) { return !(a == b); }
bool operator<(const precise& a, const precise& b);
inline bool operator<=(const precise& a, const precise& b) { return a < b || a == b; }
inline bool operator>(const precise& a, const precise& b) { return !(a <= b); }
inline bool operator>=(const precise& a, const precise& b) { return !(a < b); }

// Against an extended real: compared in extended real.
bool operator==(const precise& p, long double x);
bool operator==(long double x, const precise& p);
bool operator<(const precise& p, long double x);
inline bool operator<=(const precise& p, long double x) { return p < x || p == x; }
inline bool operator>(const precise& p, long double x) { return !(p <= x); }
inline bool operator!=(const precise& p, long double x) { return !(p == x); }
// Against a double: compared in double.
bool operator==(const precise& p, double x);
bool operator<(const precise& p, double x);
inline bool operator<=(const precise& p, double x) { return p < x || p == x; }
inline bool operator>(const precise& p, double x) { return !(p <= x); }
inline bool operator>=(const precise& p, double x) { return !(p < x); }
inline bool operator!=(const precise& p, double x) { return !(p == x); }

// ---- functions -----------------------------------------------------------------------

precise Max(const precise& a, const precise& b);
precise Min(const precise& a, const precise& b);
precise Sqrt(const precise& x);                // through the extended square root
precise Pow(const precise& x, long double y);  // exact for y in {0, +-1, +-2}

// ---- shared constants ----------------------------------------------------------------

inline constexpr precise preciseInt[31] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                           11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                           22, 23, 24, 25, 26, 27, 28, 29, 30};
inline constexpr precise preciseTens[7] = {40, 50, 60, 70, 80, 90, 100};
inline constexpr precise preciseMinusOne{-1};
inline constexpr precise preciseMinusTwo{-2};
