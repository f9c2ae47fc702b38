#pragma once
// The complex product of the stage solves' eliminations, to the bit the one complexl's
// operator forms.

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

}  // namespace activeresponse
