#pragma once
// Complex number of two multi-precision parts.
//
// Products and quotients first look for special operands (0, +-1, j, a zero real or
// imaginary part) and skip the multiplications those make unnecessary. The tests are
// exact precise equalities, so a part holding a negative zero does not count as zero
// there; a later case then gives the same value. Modulus and the general square root
// go through extended precision.

#include "numeric/complexl.h"
#include "numeric/precise.h"

struct complexp {
  precise re;
  precise im;

  constexpr complexp() : re(), im() {}
  constexpr complexp(const precise& r, const precise& i) : re(r), im(i) {}
  constexpr explicit complexp(const precise& r) : re(r), im() {}
  explicit complexp(const complexl& z) : re(z.re), im(z.im) {}
  complexp(const complexp&) = default;
  complexp& operator=(const complexp&) = default;

  complexp operator=(const precise& p) {
    re = p;
    im = precise(0.0L);
    return *this;
  }
  complexp operator=(const complexl& z) {
    re = precise(z.re);
    im = precise(z.im);
    return *this;
  }
  // (ToLongDouble(re), ToLongDouble(im)).
  explicit operator complexl() const { return complexl(ToLongDouble(re), ToLongDouble(im)); }

  complexp operator+=(const complexp& w) {
    re += w.re;
    im += w.im;
    return *this;
  }
  complexp operator-=(const complexp& w) {
    re -= w.re;
    im -= w.im;
    return *this;
  }
  complexp operator-=(const complexl& z) {
    re -= z.re;
    im -= z.im;
    return *this;
  }
  complexp operator*=(const complexp& w);
  complexp operator/=(const complexp& w);
  complexp operator*=(const precise& x);
  complexp operator/=(const precise& x);
  complexp negate() {
    re = -re;
    im = -im;
    return *this;
  }
};

inline complexp MakeComplexp(const precise& re, const precise& im) { return complexp(re, im); }
inline complexp MakeComplexp(const precise& re) { return complexp(re, precise()); }
inline complexl ToComplexl(const complexp& z) { return static_cast<complexl>(z); }

inline complexp operator+(complexp a, const complexp& b) { return a += b; }
inline complexp operator-(complexp a, const complexp& b) { return a -= b; }
inline complexp operator*(complexp a, const complexp& b) { return a *= b; }
inline complexp operator/(complexp a, const complexp& b) { return a /= b; }
inline complexp operator*(complexp a, const precise& x) { return a *= x; }
inline complexp operator/(complexp a, const precise& x) { return a /= x; }
// z - p, formed as p -= z and then negated.
inline complexp operator-(const complexl& z, complexp p) {
  p -= z;
  return p.negate();
}
inline complexp operator-(complexp a) { return a.negate(); }
inline complexp Conj(complexp a) {
  a.im = -a.im;
  return a;
}
// Exact, part by part (the sign words count).
inline bool operator==(const complexp& a, const complexp& b) { return a.re == b.re && a.im == b.im; }
inline bool operator!=(const complexp& a, const complexp& b) { return !(a == b); }

precise Abs(const complexp& z);
complexp Sqrt(const complexp& z);

inline constexpr complexp complexpZero{preciseInt[0], preciseInt[0]};
inline constexpr complexp complexpOne{preciseInt[1], preciseInt[0]};
inline constexpr complexp complexpJ{preciseInt[0], preciseInt[1]};
inline constexpr complexp complexpMinusOne{preciseMinusOne, preciseInt[0]};
