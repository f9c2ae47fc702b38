#pragma once
// Complex numbers in extended precision.
//
// Every operation first looks for exact special operands (zero, one, minus one, j,
// purely real, purely imaginary) in a fixed order and forms their result exactly; only
// the general case runs the full formula. The products and quotients of the innermost
// loops therefore never multiply by a part that is exactly zero, and a zero factor
// gives an exact zero whatever the other factor holds (an infinite part included).

#include <cmath>
#include <type_traits>

#include "numeric/constants.h"
#include "numeric/extended.h"
#include "numeric/mathl.h"

namespace morvane {
// Real operand types a complexl can be built from.
template <typename T>
concept RealNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
}  // namespace morvane

struct complexl {
  long double re;
  long double im;

  constexpr complexl() : re(0.0L), im(0.0L) {}
  // (re, im) from any pair of extended reals, doubles or ints: doubles widen exactly.
  template <morvane::RealNumber R, morvane::RealNumber I>
  constexpr complexl(R r, I i) : re(static_cast<long double>(r)), im(static_cast<long double>(i)) {}
  // A real x as (x, 0).
  template <morvane::RealNumber R>
  constexpr complexl(R x) : re(static_cast<long double>(x)), im(0.0L) {}

  complexl operator+=(const complexl& w);
  complexl operator-=(const complexl& w);
  complexl operator*=(const complexl& w);
  complexl operator/=(const complexl& w);
  // Parallel combination z w / (z + w); (0, 0) when either operand is zero.
  complexl parallel(const complexl& w);
  complexl parallel(long double x);
};

// The same number as magnitude and angle (radians).
struct polarl {
  long double magnitude;
  long double angle;

  constexpr polarl() : magnitude(0.0L), angle(0.0L) {}
  constexpr polarl(long double m, long double a) : magnitude(m), angle(a) {}
  polarl(const complexl& z);  // (Abs z, Arg z)
};

inline constexpr complexl complexZero{0.0L, 0.0L};
inline constexpr complexl complexOne{1.0L, 0.0L};
inline constexpr complexl complexJ{0.0L, 1.0L};
inline constexpr complexl complexMinusOne{-1.0L, 0.0L};

// ---- magnitude and angle -------------------------------------------------------------

// No scaling: overflows only beyond the extended range. Inline: the sweeps take it at
// every point.
inline long double Abs(complexl z) {
  if (z.re == 0.0L && z.im == 0.0L) return 0.0L;
  if (z.im == 0.0L) return AbsL(z.re);
  if (z.re == 0.0L) return AbsL(z.im);
  return sqrtl(z.re * z.re + z.im * z.im);
}
long double Arg(complexl z);  // 0 for zero, else atan2l(im, re)

// ---- compound operations -------------------------------------------------------------

inline complexl complexl::operator+=(const complexl& w) {
  re += w.re;
  im += w.im;
  return *this;
}

inline complexl complexl::operator-=(const complexl& w) {
  re -= w.re;
  im -= w.im;
  return *this;
}

inline complexl complexl::operator*=(const complexl& w) {
  const long double a = re, b = im, c = w.re, d = w.im;
  if (c == 1.0L && d == 0.0L) return *this;
  if (c == -1.0L && d == 0.0L) {
    re = -a;
    im = -b;
    return *this;
  }
  if (a == 0.0L && b == 0.0L) return *this;
  if (c == 0.0L && d == 0.0L) {
    re = 0.0L;
    im = 0.0L;
    return *this;
  }
  if (a == 1.0L && b == 0.0L) {
    re = c;
    im = d;
    return *this;
  }
  if (a == 0.0L && b == 1.0L) {
    re = -d;
    im = c;
    return *this;
  }
  if (c == 0.0L && d == 1.0L) {
    re = -b;
    im = a;
    return *this;
  }
  if (b == 0.0L && d == 0.0L) {
    re = a * c;  // im stays as stored
  } else if (a == 0.0L && c == 0.0L) {
    re = -b * d;
    im = 0.0L;
  } else if (a == 0.0L && d == 0.0L) {
    im = b * c;  // re stays as stored
  } else if (b == 0.0L && c == 0.0L) {
    re = 0.0L;
    im = a * d;
  } else if (d == 0.0L) {
    re = a * c;
    im = b * c;
  } else if (c == 0.0L) {
    re = -b * d;
    im = a * d;
  } else if (b == 0.0L) {
    re = a * c;
    im = a * d;
  } else if (a == 0.0L) {
    re = -b * d;
    im = b * c;
  } else {
    re = a * c - b * d;
    im = a * d + b * c;
  }
  return *this;
}

inline complexl complexl::operator/=(const complexl& w) {
  const long double a = re, b = im, c = w.re, d = w.im;
  if (c == 1.0L && d == 0.0L) return *this;
  if (c == -1.0L && d == 0.0L) {
    re = -a;
    im = -b;
    return *this;
  }
  if (a == 0.0L && b == 0.0L) return *this;  // 0 / w is 0, w = 0 included
  if (a == c && b == d) {
    re = 1.0L;
    im = 0.0L;
    return *this;
  }
  if (c == 0.0L && d == 1.0L) {
    re = b;
    im = -a;
    return *this;
  }
  if (b == 0.0L && d == 0.0L) {
    re = a / c;  // im stays as stored
  } else if (a == 0.0L && c == 0.0L) {
    re = b / d;
    im = 0.0L;
  } else if (a == 0.0L && d == 0.0L) {
    im = b / c;  // re stays as stored
  } else if (b == 0.0L && c == 0.0L) {
    re = 0.0L;
    im = -a / d;
  } else if (d == 0.0L) {
    re = a / c;
    im = b / c;
  } else if (c == 0.0L) {
    re = b / d;
    im = -a / d;
  } else {
    const long double den = c * c + d * d;
    *this *= complexl(c, -d);
    if (den != 1.0L) {
      re /= den;
      im /= den;
    }
  }
  return *this;
}

inline complexl complexl::parallel(const complexl& w) {
  if ((w.re == 0.0L && w.im == 0.0L) || (re == 0.0L && im == 0.0L)) {
    re = 0.0L;
    im = 0.0L;
    return *this;
  }
  complexl sum = *this;
  sum += w;
  *this *= w;
  *this /= sum;
  return *this;
}

inline complexl complexl::parallel(long double x) {
  if (x == 0.0L || (re == 0.0L && im == 0.0L)) {
    re = 0.0L;
    im = 0.0L;
    return *this;
  }
  return parallel(complexl(x, 0.0L));
}

// ---- free operators --------------------------------------------------------------------

inline complexl operator-(complexl z) { return complexl(-z.re, -z.im); }
inline complexl Conj(complexl z) { return complexl(z.re, -z.im); }

inline complexl operator+(complexl z, const complexl& w) { return z += w; }
inline complexl operator+(complexl z, long double x) { return complexl(z.re + x, z.im); }
inline complexl operator+(long double x, complexl z) { return complexl(z.re + x, z.im); }

inline complexl operator-(complexl z, const complexl& w) { return z -= w; }
inline complexl operator-(complexl z, long double x) { return complexl(z.re - x, z.im); }
inline complexl operator-(complexl z, double x) { return complexl(z.re - x, z.im); }
inline complexl operator-(complexl z, int x) { return z - static_cast<long double>(x); }
inline complexl operator-(long double x, complexl z) { return complexl(x - z.re, -z.im); }
inline complexl operator-(double x, complexl z) { return complexl(x - z.re, -z.im); }
inline complexl operator-(int x, complexl z) { return static_cast<long double>(x) - z; }

inline complexl operator*(complexl z, const complexl& w) { return z *= w; }
inline complexl operator*(complexl z, long double x) {
  if (x == 0.0L) return complexl(0.0L, 0.0L);
  if (x == 1.0L) return z;
  if (x == -1.0L) return complexl(-z.re, -z.im);
  if (z.im == 0.0L) {
    if (z.re == 1.0L) return complexl(x, 0.0L);
    if (z.re == -1.0L) return complexl(-x, 0.0L);
  } else if (z.re == 0.0L) {
    if (z.im == 1.0L) return complexl(0.0L, x);
    if (z.im == -1.0L) return complexl(0.0L, -x);
  }
  return complexl(z.re * x, z.im * x);
}
inline complexl operator*(long double x, complexl z) { return z * x; }
inline complexl operator*(complexl z, double x) { return complexl(z.re * x, z.im * x); }
inline complexl operator*(double x, complexl z) { return complexl(z.re * x, z.im * x); }
inline complexl operator*(complexl z, int x) { return z * static_cast<long double>(x); }
inline complexl operator*(int x, complexl z) { return z * static_cast<long double>(x); }

inline complexl operator/(complexl z, const complexl& w) { return z /= w; }
inline complexl operator/(complexl z, long double x) {
  if (x == 1.0L) return z;
  if (x == -1.0L) return complexl(-z.re, -z.im);
  return complexl(z.re / x, z.im / x);
}
inline complexl operator/(complexl z, double x) { return complexl(z.re / x, z.im / x); }
inline complexl operator/(complexl z, int x) { return z / static_cast<long double>(x); }
inline complexl operator/(long double x, const complexl& z) {
  complexl q(x, 0.0L);
  return q /= z;
}
inline complexl operator/(double x, const complexl& z) {
  complexl q(x, 0.0L);
  return q /= z;
}
inline complexl operator/(int x, const complexl& z) { return static_cast<long double>(x) / z; }

inline complexl Parallel(complexl z, const complexl& w) { return z.parallel(w); }
inline complexl Parallel(long double x, complexl z) { return z.parallel(x); }

complexl Polar(long double r, long double a);  // (r cos a, r sin a)

// ---- comparisons -----------------------------------------------------------------------
// The order comparisons compare magnitudes: the real operand enters by its absolute
// value, so z < -2 holds for every z of modulus below 2.

inline bool operator==(const complexl& z, const complexl& w) { return z.re == w.re && z.im == w.im; }
inline bool operator==(const complexl& z, long double x) { return z.re == x && z.im == 0.0L; }
inline bool operator==(const complexl& z, double x) { return z.re == x && z.im == 0.0L; }
inline bool operator==(const complexl& z, int x) { return z == static_cast<long double>(x); }
inline bool operator!=(const complexl& z, long double x) { return !(z == x); }
inline bool operator<(long double x, const complexl& z) { return AbsL(x) < Abs(z); }
inline bool operator<(const complexl& z, double x) { return Abs(z) < AbsL(x); }
inline bool operator>(long double x, const complexl& z) { return AbsL(x) > Abs(z); }
inline bool operator>(const complexl& z, double x) { return Abs(z) > AbsL(x); }
inline bool operator<=(const complexl& z, double x) { return Abs(z) <= AbsL(x); }

// ---- elementary functions (principal branches) --------------------------------------

complexl Sqrt(complexl z);
complexl Exp(complexl z);
complexl Log(complexl z);  // Log of zero is zero
complexl Cos(complexl z);
complexl Cosh(complexl z);
complexl Tanh(complexl z);
complexl Csch(complexl z);
complexl Coth(complexl z);
complexl Acos(complexl z);
complexl Acosh(complexl z);
