#pragma once
// The arithmetic of the extended line evaluators (lines/lineanalysis.cpp): complex products
// and quotients with their general case written out, comparisons of a value's bits, and the
// sine, cosine, tangent, exponential and square root; inline, so that every evaluator takes
// them without a call.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lines/lineanalysis.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"

namespace lineoperations {

inline const complexl openEnd(lineOpenImpedance, 0.0L);

inline bool IsZero(const complexl& z) { return z.re == 0.0L && z.im == 0.0L; }

// Products and quotients as complexl's operators form them, with their general case (every
// part of both operands non-zero) inline: the same operations in the same order, so the
// same bits, without the operators' chain of special-operand tests and their call. Both are
// inlined into every caller (the walk takes them a few hundred times a point; x87 values
// keep their 64 bits in registers or memory alike, so the bits stay).
inline bool General(const complexl& z) { return z.re != 0.0L && z.im != 0.0L; }
[[gnu::always_inline]] inline complexl Mul(const complexl& x, const complexl& y) {
  if (General(x)) {
    if (General(y)) return complexl(x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re);
    // y imaginary (a lossless stub's impedance): the operator's case of a zero real part,
    // which its tests of 1 and 0 before it pass by for a general x (j d with d = 1 gives
    // the same bits there).
    if (y.re == 0.0L && y.im != 0.0L) return complexl(-x.im * y.im, x.re * y.im);
  }
  return x * y;
}
// The operator skips its division where |y|^2 is exactly 1; a division by 1 returns the
// dividend, so both parts are divided without that test.
[[gnu::always_inline]] inline complexl Div(const complexl& x, const complexl& y) {
  if (General(y)) {
    if (General(x) && !(x.re == y.re && x.im == y.im)) {
      const long double den = y.re * y.re + y.im * y.im;
      return complexl((x.re * y.re - x.im * -y.im) / den, (x.re * -y.im + x.im * y.re) / den);
    }
    // x real (the load, or a branch's first ratio): the operator's product x conj(y)
    // takes its case of a real left operand, a c and a (-d) (a = 1 gives c and -d there,
    // the same values).
    if (x.im == 0.0L && x.re != 0.0L) {
      const long double den = y.re * y.re + y.im * y.im;
      return complexl(x.re * y.re / den, x.re * -y.im / den);
    }
  }
  return x / y;
}
// complexl::parallel: z w / (z + w), zero when either is zero. A w of zero real part (a
// lossless stub's impedance) is tested for zero by its imaginary part alone and takes
// Mul's imaginary case straight.
[[gnu::always_inline]] inline complexl Par(const complexl& z, const complexl& w) {
  if (IsZero(z)) return complexZero;
  if (w.re == 0.0L) {
    if (w.im == 0.0L) return complexZero;
    return Div(General(z) ? complexl(-z.im * w.im, z.re * w.im) : z * w, z + w);
  }
  return Div(Mul(z, w), z + w);
}

// An impedance or admittance quotient: a zero divisor gives the open value.
[[gnu::always_inline]] inline complexl Quotient(const complexl& a, const complexl& b) {
  if (IsZero(b)) return IsZero(a) ? complexZero : openEnd;
  return Div(a, b);
}
[[gnu::always_inline]] inline complexl Inverse(const complexl& z) { return Quotient(complexOne, z); }
// A voltage ratio: a zero divisor gives 0.
[[gnu::always_inline]] inline complexl Ratio(const complexl& a, const complexl& b) {
  return IsZero(b) ? complexZero : Div(a, b);
}

// The ten bytes that carry an extended value, read as integers (of a value in the record,
// not of one just computed): the x87's own comparison and sign test stall on its status word.
struct ExtendedBits {
  std::uint64_t mantissa = 0;
  std::uint16_t exponent = 0;  // with the sign
};
inline ExtendedBits BitsOf(const long double& a) {
  ExtendedBits bits;
  std::memcpy(&bits.mantissa, &a, sizeof bits.mantissa);
  std::memcpy(&bits.exponent, reinterpret_cast<const unsigned char*>(&a) + sizeof bits.mantissa, sizeof bits.exponent);
  return bits;
}
// A value zero (either sign): no mantissa bit and a zero exponent; any other pattern compares
// unequal to zero on the x87 (an unnormal as unordered).
inline bool IsZeroBits(const long double& a) {
  const ExtendedBits x = BitsOf(a);
  return x.mantissa == 0 && (x.exponent & 0x7fffu) == 0;
}
// Both values zero.
inline bool BothZero(const long double& a, const long double& b) {
  const ExtendedBits x = BitsOf(a), y = BitsOf(b);
  return (x.mantissa | y.mantissa) == 0 && ((x.exponent | y.exponent) & 0x7fffu) == 0;
}
// Equal bits of the value.
inline bool Same(const long double& a, const long double& b) {
  const ExtendedBits x = BitsOf(a), y = BitsOf(b);
  return x.mantissa == y.mantissa && x.exponent == y.exponent;
}

// The elementary functions of the evaluators, at a fraction of the general routines' cost
// (a sweep calls them some hundred times a point) and to within a few units in the last
// place of them: the library reduces every extended sine or cosine beyond pi/4 by its
// general multi-word method, and the general complex root goes through a logarithm, an
// angle and an exponential.

// pi/2 as three parts: the first two of 40 significant bits, so that k times either is
// exact for |k| < 2^24, and the next 64 bits.
constexpr long double halfPiHigh = 0xc90fdaa221p-39L;
constexpr long double halfPiMiddle = 0xd18469898cp-80L;
constexpr long double halfPiLow = 0xc51701b839a25204p-144L;
constexpr long double reducedLimit = 1e6L;  // |x| / (pi/2) stays far below 2^24

// The number of quarter turns nearest x (halves away from zero) for |x| <= reducedLimit, as
// a whole long double and modulo 4. The truncation of x 2/pi +- 1/2 is taken without
// converting to an integer, which on the x87 switches the rounding mode twice: adding
// 1.5 2^63 rounds to the nearest integer and leaves it in the low bits of the mantissa
// (the offset is a multiple of 4, so the low bits give it modulo 4 for either sign); a
// step of one toward zero where that rounded away from it makes the truncation.
struct Quadrant {
  long double k;
  unsigned bits;
};
inline Quadrant QuadrantOf(long double x) {
  constexpr long double shifter = 0x1.8p63L;
  const long double y = x * 0.63661977236758134308L + (x < 0.0L ? -0.5L : 0.5L);
  const long double shifted = y + shifter;
  std::uint64_t mantissa = 0;
  std::memcpy(&mantissa, &shifted, sizeof mantissa);
  Quadrant q{shifted - shifter, static_cast<unsigned>(mantissa & 3u)};
  if (y >= 0.0L ? q.k > y : q.k < y) {
    const bool positive = y >= 0.0L;
    q.k += positive ? -1.0L : 1.0L;
    q.bits += positive ? 3u : 1u;
  }
  return q;
}

// sin x and cos x; arguments up to 1e6 reduced to within pi/4 here.
inline void SinCos(long double x, long double& s, long double& c) {
  const long double ax = fabsl(x);
  if (!(ax > 0.78539816339744830962L) || ax > reducedLimit) {
    s = sinl(x);
    c = cosl(x);
    return;
  }
  const Quadrant q = QuadrantOf(x);
  const unsigned quadrant = q.bits;
  const long double k = q.k;
  const long double r = ((x - k * halfPiHigh) - k * halfPiMiddle) - k * halfPiLow;
  const long double sr = sinl(r), cr = cosl(r);
  switch (quadrant & 3) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

// tan x, reduced as SinCos reduces (tan has period pi: -1 / tan r in the odd quadrants).
inline long double Tan(long double x) {
  const long double ax = fabsl(x);
  if (!(ax > 0.78539816339744830962L) || ax > reducedLimit) return tanl(x);
  const Quadrant q = QuadrantOf(x);
  const unsigned quadrant = q.bits;
  const long double k = q.k;
  const long double r = ((x - k * halfPiHigh) - k * halfPiMiddle) - k * halfPiLow;
  const long double t = tanl(r);
  return (quadrant & 1) == 0 ? t : -1.0L / t;
}

// e^z, with Exp's exact special cases.
inline complexl LineExp(const complexl& z) {
  if (z.im == 0.0L) return z.re == 0.0L ? complexOne : complexl(expl(z.re), 0.0L);
  long double s, c;
  SinCos(z.im, s, c);
  if (z.re == 0.0L) return complexl(c, s);
  const long double e = expl(z.re);
  return complexl(e * c, e * s);
}

// The principal square root by the algebraic formula; Sqrt's exact special cases.
inline complexl LineSqrt(const complexl& z) {
  if (z.re == 0.0L || z.im == 0.0L) return Sqrt(z);
  const long double m = sqrtl(z.re * z.re + z.im * z.im);
  const long double t = sqrtl((fabsl(z.re) + m) / 2.0L);
  if (z.re > 0.0L) return complexl(t, z.im / (2.0L * t));
  return complexl(fabsl(z.im) / (2.0L * t), z.im < 0.0L ? -t : t);
}

}  // namespace lineoperations
