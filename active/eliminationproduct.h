#pragma once
// The complex product, pivot reciprocal and quotient of the stage solves' eliminations, to
// the bit complexl's operators form them.

#include "numeric/complexl.h"

namespace activeresponse {

// z w exactly as z * w gives it, the signs of zeros and the non-finite parts included.
// complexl's operator tests for twenty special operands before it multiplies; in an
// elimination most products are of two full values or of a full value and a real or
// imaginary one (a conductance, a capacitor's s C), and those are reached here in a few tests.
// Each shortcut is the operator's own branch for those operands: none of its earlier
// branches takes them (a part of 0 or 1 where it asks, or -1 for a real w), and a NaN part
// fails its comparisons as it fails these.
inline complexl EliminationProduct(const complexl& z, const complexl& w) {
  const long double a = z.re, b = z.im, c = w.re, d = w.im;
  if (c != 0.0L && d != 0.0L) {
    if (a != 0.0L && b != 0.0L) return complexl(a * c - b * d, a * d + b * c);
    if (b == 0.0L && a != 0.0L && a != 1.0L) return complexl(a * c, a * d);   // z real
    if (a == 0.0L && b != 0.0L && b != 1.0L) return complexl(-b * d, b * c);  // z imaginary
  } else if (a != 0.0L && b != 0.0L) {
    if (d == 0.0L && c != 0.0L && c != 1.0L && c != -1.0L) return complexl(a * c, b * c);  // w real
    if (c == 0.0L && d != 0.0L && d != 1.0L) return complexl(-b * d, a * d);              // w imaginary
  }
  return z * w;
}

// 1 / w exactly as complexOne / w gives it. A full w takes the operator's general branch,
// where (1, 0) (c, -d) is its unit-operand case (c, -d), divided by c^2 + d^2 unless that is
// 1; a real w other than 0 and +-1 its real branch, which leaves the imaginary part +0.
inline complexl EliminationReciprocal(const complexl& w) {
  const long double c = w.re, d = w.im;
  if (c != 0.0L && d != 0.0L) {
    const long double den = c * c + d * d;
    if (den != 1.0L) return complexl(c / den, -d / den);
    return complexl(c, -d);
  }
  if (d == 0.0L && c != 0.0L && c != 1.0L && c != -1.0L) return complexl(1.0L / c, 0.0L);
  return complexOne / w;
}

// z / w exactly as the operator gives it: where no part of either is zero and z is not w, its
// general branch, the product with (c, -d) in full divided by c^2 + d^2 unless that is 1.
inline complexl EliminationQuotient(const complexl& z, const complexl& w) {
  const long double a = z.re, b = z.im, c = w.re, d = w.im;
  if (a != 0.0L && b != 0.0L && c != 0.0L && d != 0.0L && !(a == c && b == d)) {
    const long double den = c * c + d * d, minusD = -d;
    long double re = a * c - b * minusD, im = a * minusD + b * c;
    if (den != 1.0L) {
      re /= den;
      im /= den;
    }
    return complexl(re, im);
  }
  return z / w;
}

}  // namespace activeresponse
