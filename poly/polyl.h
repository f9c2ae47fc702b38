#pragma once
// Real polynomials with extended coefficients.
//
//   polyl   the general polynomial (whole transfer functions), up to degree 203
//   polysl  the polynomial of one second-order section, up to degree 5
//   polyL   the tap record of a digital FIR filter, up to 10004 taps, with its design
//
// Coefficients are held in ascending powers: c[i] multiplies s^i. Constructors taking
// several coefficients take them highest power first; fromAscending and fromHighestFirst
// say their order in their names. Slots above the degree carry no
// meaning and are not kept zero. The flag byte is cleared by every constructor, carried
// by copies and read by no operation here (polyL uses it as its valid mark).
//
// A result that would go past a capacity keeps the capacity (the excess terms are
// dropped) and is reported through morvane::capacityOverflow. The one conversion that
// drops terms without a report is the explicit polysl(const polyl&), which takes the low
// part of a polynomial by design; MakePolysl is the conversion that reports a loss.

#include "numeric/capacity.h"
#include "numeric/extended.h"
#include "numeric/vectorl.h"
#include "records/param.h"

#include <initializer_list>
#include <span>

struct polyl {
  static constexpr int capacity = 203;  // highest degree

  int degree;
  unsigned char flag;
  long double c[capacity + 1];

  // The constant 0.
  constexpr polyl() : degree(0), flag(0), c{} {}
  // The constant a.
  constexpr polyl(long double a) : degree(0), flag(0), c{a} {}
  // a s + b.
  constexpr polyl(long double a, long double b) : degree(1), flag(0), c{b, a} {}
  // a s^2 + b s + c0.
  constexpr polyl(long double a, long double b, long double c0)
      : degree(2), flag(0), c{c0, b, a} {}
  // An integer second coefficient is refused: a s^k is polyl::monomial(a, k), a s + b is
  // polyl(a, b) with b written as a real.
  polyl(long double a, int b) = delete;
  // a s^k (a negative k gives the constant 0).
  static polyl monomial(long double a, int k);
  // The coefficients c0, c1, ... of s^0, s^1, ... (more than the capacity holds are
  // dropped and reported).
  static polyl fromAscending(std::span<const long double> coefficients);
  static polyl fromAscending(std::initializer_list<long double> coefficients) {
    return fromAscending(std::span<const long double>(coefficients.begin(), coefficients.size()));
  }
  // The coefficients of the highest power first, down to the constant.
  static polyl fromHighestFirst(std::span<const long double> coefficients);
  static polyl fromHighestFirst(std::initializer_list<long double> coefficients) {
    return fromHighestFirst(std::span<const long double>(coefficients.begin(), coefficients.size()));
  }

  // Every slot 0, degree 0, flag 0.
  void clear();

  // Sum; when the degrees are equal a top term that has cancelled to below 1e-10 of its
  // operands is dropped (never below degree 0).
  polyl operator+=(const polyl& q);
  polyl operator-=(const polyl& q);
  // Product; no term is dropped. The flag of the left operand stays.
  polyl operator*=(const polyl& q);
  polyl operator*=(long double x);
  polyl operator*=(double x);
  polyl operator*=(int x) { return *this *= static_cast<long double>(x); }
  polyl operator/=(long double x);
  polyl operator/=(double x);
  polyl operator/=(int x) { return *this /= static_cast<long double>(x); }
  void negate();
  // Multiply by s^k (a negative k divides).
  polyl operator<<=(int k);
  // Divide by s^k, dropping the k lowest coefficients; past the degree the result is 0.
  polyl operator>>=(int k);
  // Power by repeated products; n <= 0 gives the constant 1.
  polyl operator^=(int n);
};

struct polysl {
  static constexpr int capacity = 5;  // highest degree

  int degree;
  unsigned char flag;
  long double c[capacity + 1];

  constexpr polysl() : degree(0), flag(0), c{} {}
  constexpr polysl(long double a, long double b) : degree(1), flag(0), c{b, a} {}
  constexpr polysl(long double a, long double b, long double c0)
      : degree(2), flag(0), c{c0, b, a} {}
  // The low part of a polyl: degree min(5, source degree), terms above s^5 dropped
  // without report, flag 0. Callers that must not lose terms use MakePolysl.
  explicit polysl(const polyl& p);

  void clear();

  polysl operator+=(const polysl& q);
  polysl operator-=(const polysl& q);
  // Built in a fresh polysl, so the flag of the result is 0.
  polysl operator*=(const polysl& q);
  polysl operator*=(long double x);
  polysl operator*=(double x);
  polysl operator*=(int x) { return *this *= static_cast<long double>(x); }
  void negate();
  polysl operator<<=(int k);
  polysl operator>>=(int k);
  polysl operator^=(int n);
};

struct polyL {
  static constexpr int capacity = 10003;  // highest tap index

  int degree;
  unsigned char flag;  // valid mark of the taps
  long double c[capacity + 1];
  param design;        // the design the taps belong to

  // No taps, not valid. A constant expression, so that a process-wide tap set is laid
  // out in the program image instead of cleared at start.
  constexpr polyL() : degree(0), flag(0), c{}, design() {}
  explicit polyL(int n);  // n clamped to the capacity

  // ---- poly/processsample.cpp ----
  // One sample through the taps on a delay-line channel (0..5): y = sum of t_r times the
  // input n - r samples back, t_n weighting the newest. reset empties the channel first.
  long double processSample(long double x, int channel, bool reset) const;
};

// The constants 1 and 0.
inline constexpr polyl polylOne{1.0L};
inline constexpr polyl polylZero{};
inline constexpr polysl polyslOne = [] {
  polysl p;
  p.c[0] = 1.0L;
  return p;
}();
inline constexpr polysl polyslZero{};

// A polysl of the source's degree and its first min(degree, 5) + 1 coefficients, for a
// source of degree at most 5 (a larger degree is clamped to 5 and reported).
polysl MakePolysl(const polyl& p);

// The coefficients of p in ascending powers at indices 1..degree + 1 (clamped to the
// vector's capacity and reported).
vectorl ToVectorl(const polyl& p);

polyl operator+(polyl p, const polyl& q);
polyl operator-(polyl p, const polyl& q);
polyl operator*(polyl p, const polyl& q);
polyl operator*(polyl p, long double x);
polyl operator*(long double x, polyl p);
polyl operator*(polyl p, double x);
polyl operator*(polyl p, int x);
polyl operator/(polyl p, long double x);
polyl operator/(polyl p, double x);
polyl operator^(polyl p, int n);
polyl operator<<(polyl p, int k);
polyl operator+(polyl p, long double x);  // x added to the constant term
polyl operator-(polyl p, long double x);
// Tolerant equality: equal degrees and every coefficient ratio within 1e-10 of 1;
// magnitudes below 1e-300 count as zero. Flags are not compared.
bool operator==(const polyl& a, const polyl& b);

polysl operator+(polysl p, const polysl& q);
polysl operator-(polysl p, const polysl& q);
polysl operator*(polysl p, const polysl& q);
polysl operator*(long double x, polysl p);
polysl operator^(polysl p, int n);
polysl operator<<(polysl p, int k);
polysl operator+(polysl p, long double x);
