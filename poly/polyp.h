#pragma once
// Polynomials and rational functions over the multi-precision real.
//
//   polyp    polynomial in s, up to degree 43, coefficients in ascending powers
//   polysp   section polynomial, up to degree 5 (only its two constants are used)
//   poly2p   rational function of two polyp with the display and design trailer of
//            the extended rational functions
//
// Used where extended reals lose too many digits: elliptic-type prototypes, products
// p(s) p(-s) and passive network functions. Constructors taking several coefficients
// take them highest power first. Slots above the degree carry no meaning. A result that
// would pass degree 43 keeps degree 43 (the excess terms dropped) and is reported
// through morvane::capacityOverflow.

#include "numeric/complexp.h"
#include "records/param.h"
#include "records/plot.h"
#include "numeric/precise.h"
#include "poly/polyl.h"

struct poly2l;
struct poly2p;
struct rootp;

struct polyp {
  static constexpr int capacity = 43;  // highest degree

  int degree;
  unsigned char flag;
  precise c[capacity + 1];

  constexpr polyp() : degree(0), flag(0), c{} {}
  constexpr explicit polyp(const precise& a) : degree(0), flag(0), c{a} {}
  // a s + b.
  constexpr polyp(const precise& a, const precise& b) : degree(1), flag(0), c{b, a} {}
  // a s^2 + b s + c0.
  constexpr polyp(const precise& a, const precise& b, const precise& c0)
      : degree(2), flag(0), c{c0, b, a} {}
  // The monic polynomial with the given roots (real coefficients); see rootp.h.
  explicit polyp(const rootp& roots);

  void clear() { *this = polyp(); }

  // Degree 0, flag 0, c[0] = a; higher slots keep their contents.
  polyp operator=(const precise& a);
  // Degree and flag from p, coefficients converted exactly.
  polyp operator=(const polyl& p);

  // Sum; with equal degrees a top term cancelled below 1e-50 of its operands is dropped.
  polyp operator+=(const polyp& q);
  polyp operator*=(const polyp& q);
  polyp operator*=(const precise& a);
  polyp operator/=(const precise& a);
  // Flips the sign word of every coefficient, zeros included.
  polyp negate();
  polyp operator<<=(int k);  // times s^k (k >= 0)
  polyp operator>>=(int k);  // divided by s^k, the k lowest coefficients dropped
  polyp operator^=(int n);   // n <= 0 gives the constant 1

  precise valueAt(const precise& x) const;   // running powers, not Horner
  complexp valueAt(const complexp& z) const;

  // Monic form (exactly zero top coefficients stripped first).
  polyp normalize();
  // Monic, then p(w s) / w^n so that the lowest non-zero coefficient is 1; w returned.
  polyp normalizeFrequency(precise& w);
  // (b s)^n p((s^2 + 1) / (b s)).
  polyp bandPass(const precise& b) const;

  // Root-finding conditioning pass (see rootp.h).
  void conditionForRoots();
};

struct polysp {
  static constexpr int capacity = 5;

  int degree;
  unsigned char flag;
  precise c[capacity + 1];

  constexpr polysp() : degree(0), flag(0), c{} {}
  constexpr explicit polysp(const precise& a) : degree(0), flag(0), c{a} {}
};

struct poly2p {
  unsigned char valid;
  polyp numerator;
  polyp denominator;
  char name[200];
  int digits;
  int reserved;
  unsigned char fit;
  param design;
  char date[40];
  plot point;
  unsigned char reservedByte;
  char note1[150];
  char note2[150];

  poly2p();
  // From an extended function: polynomials converted exactly; design, valid mark,
  // digits, reserved fields, fit and plot copied; name, date and notes left empty.
  explicit poly2p(const poly2l& h);
  // Both polynomials cleared, trailer reset (the fit byte stays).
  void clear();
  // Monic denominator: both divided by the denominator's top coefficient.
  poly2p normalize();
  // s -> x s, then normalised; the design's frequency scale is divided by x.
  poly2p scaleFrequency(const precise& x);
  // Low-pass to band-pass; the lower-degree side is balanced by s^k.
  poly2p bandPass(const precise& b);
};

polyp MakePolyp(const precise& a, const precise& b);
polyp MakePolyp(const precise& a, const precise& b, const precise& c);

polyp operator+(polyp p, const polyp& q);
polyp operator*(polyp p, const polyp& q);
polyp operator*(polyp p, const precise& a);
polyp operator*(const precise& a, polyp p);
polyp operator^(polyp p, int n);

// Long division: the numerator of the result is the quotient, its denominator the
// remainder (the constant 0 when the remainder's magnitude sum is at most 1e-67).
// With a dividend of lower degree than the divisor the quotient is the constant 0.
poly2p DividePolynomials(polyp dividend, polyp divisor);

polyp Normalized(polyp p);
polyp FrequencyNormalized(polyp p, precise& w);

// Conversions to the extended family.
polyl ToPolyl(const polyp& p);
// Polynomials rounded to extended reals; design, valid mark, digits, reserved fields,
// plot, name, date and notes copied; the fit byte is 0.
poly2l ToPoly2l(const poly2p& h);

inline constexpr polyp polypOne{preciseInt[1]};
inline constexpr polyp polypZero{preciseInt[0]};
inline constexpr polysp polyspOne{preciseInt[1]};
inline constexpr polysp polyspZero{preciseInt[0]};
