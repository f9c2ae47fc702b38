#pragma once
// Roots of multi-precision polynomials, and the polynomial of a root list.
//
// rootp(polyp) finds every root: zero top coefficients are dropped, roots at the origin
// are split off exactly (and returned last), the polynomial is conditioned (unless
// skipConditioning is set), made monic and frequency-normalised, halved while it is even
// in s, and then solved root by root with Newton iterations from three start points,
// falling back to a shrinking-square search for a root Newton cannot pin down. Real
// roots come back with an imaginary part that is exactly zero, complex roots as exact
// conjugate pairs in neighbouring slots.
//
// The finder has no failure result: every slot receives its best point. How good the
// roots are is kept in `residual`: the largest relative residual
// |P(r)| / sum |c_i| |r|^i of the polynomial as passed, over the roots found; +inf
// when a root or its residual is not finite. The square roots of the closing quadratics
// and of the undoing of the halvings are taken to the working precision, like every
// other step.
//
// A polynomial whose degree lies outside 0..polyp::capacity, or with an infinite
// coefficient (the precise type's stand-in for a NaN too), is refused: the list comes
// back empty (count 0) with residual +inf.
//
// Not re-entrant (working objects in function-level statics), single thread only.

#include "numeric/complexp.h"
#include "poly/polyp.h"

struct rootp {
  static constexpr int capacity = 43;

  int count;
  unsigned char flag;
  complexp root[capacity + 1];  // slots 1..count
  int tag[capacity + 1];
  long double residual;  // 0 for an empty list or a list not made by the finder

  rootp();
  rootp(const complexp& a, const complexp& b);
  explicit rootp(polyp p);

  // The monic product of (s - r_k) into p; only real parts go into the coefficients.
  void multiplyOut(polyp& p) const;
};

// The Newton iteration and deflation behind rootp(polyp), on a monic polynomial.
void IterateRoots(polyp& p, rootp& roots);
// One move of the square search: corners z[1..4], best corner index, shrink factor.
void StepSearchSquare(int best, complexp* z, precise h);
