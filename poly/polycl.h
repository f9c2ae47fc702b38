#pragma once
// Polynomials and rational functions with complex (extended) coefficients, for the
// discretisation of sections: partial fractions over complex poles and sections rebuilt
// from mapped complex roots.
//
//   polycl   polynomial in s, up to degree 43, coefficients in ascending powers
//   poly2cl  rational function of two polycl with a display and design trailer
//
// A result that would pass degree 43 keeps degree 43 (the excess terms dropped) and is
// reported through morvane::capacityOverflow.

#include "numeric/complexl.h"
#include "records/param.h"
#include "records/plot.h"
#include "numeric/vectorl.h"
#include "poly/poly2l.h"
#include "poly/rootl.h"

struct polycl {
  static constexpr int capacity = 43;

  int degree;
  unsigned char flag;
  complexl c[capacity + 1];

  constexpr polycl() : degree(0), flag(0), c{} {}
  constexpr explicit polycl(const complexl& z) : degree(0), flag(0), c{z} {}
  // a s + b.
  constexpr polycl(const complexl& a, const complexl& b) : degree(1), flag(0), c{b, a} {}
  // The real polynomial with zero imaginary parts.
  explicit polycl(const polyl& p);
  // The monic polynomial with the listed roots.
  explicit polycl(const rootl& roots);

  void clear() { *this = polycl(); }
  // Degree 0, c[0] = x; higher slots and the flag stay.
  polycl operator=(long double x);
  polycl operator=(const complexl& z);

  // Sum; with equal degrees a top term cancelled below 1e-10 of its operands is dropped.
  polycl operator+=(const polycl& q);
  polycl operator*=(const polycl& q);
  polycl operator*=(double x);
  polycl operator<<=(int k);
  polycl operator>>=(int k);

  complexl valueAt(const complexl& z) const;  // running powers
};

// The monic product of (s - r_k) over the list, complex coefficients kept whole.
void MultiplyOut(const rootl& roots, polycl& p);

// Tolerant equality: equal degrees and every coefficient ratio within 1e-10 of 1;
// magnitudes below 1e-300 count as zero.
bool operator==(const polycl& a, const polycl& b);
inline bool operator!=(const polycl& a, const polycl& b) { return !(a == b); }

polycl operator+(polycl a, const polycl& b);
polycl operator*(polycl a, const polycl& b);

// Coefficients c[0..degree] at indices 1..degree + 1.
vectorcl ToVectorcl(const polycl& p);

struct poly2cl {
  unsigned char valid;
  polycl numerator;
  polycl denominator;
  char name[200];
  int digits;
  unsigned char fit;
  param design;
  char date[40];
  plot point;
  unsigned char reservedByte;

  poly2cl();
  // z / 1.
  explicit poly2cl(const complexl& z);
  poly2cl(const polycl& n, const polycl& d);
  // The real function with complex coefficients; trailer at its defaults.
  explicit poly2cl(const poly2l& h);

  poly2cl operator+=(const poly2cl& h);
  poly2cl operator+=(const polycl& q);
  poly2cl operator*=(double x);  // numerator only

  // Splits off the partial fraction over the listed poles (poles of this function):
  // returns it, and this function keeps the rest (with any polynomial part).
  poly2cl extractPartialFraction(const rootl& poles);
};


// Long division: the numerator of the result is the quotient, its denominator the
// remainder (the constant 0 when the remainder's magnitude sum is at most 1e-20).
poly2cl DividePolynomials(polycl dividend, polycl divisor);

inline constexpr polycl polyclOne{complexOne};
inline constexpr polycl polyclZero{complexZero};
