#pragma once
// Root lists and the polynomial root finder in extended precision.
//
// A rootl holds up to 203 complex roots in slots 1..count (slot 0 holds no root) and one
// integer tag per slot, which callers outside this folder use to remember where a root
// came from; whatever moves a root moves its tag with it.
//
// The finder strips zero leading terms and the roots at the origin, optionally cleans
// negligible coefficients (conditionForRoots, skipped while skipConditioning is set),
// solves degrees 1 and 2 in closed form, and otherwise works on a monic,
// frequency-normalised copy: it halves the degree while the polynomial is even in s,
// takes the eigenvalues of the balanced companion matrix as starting points (for a
// palindromic polynomial, whose roots pair as r and 1/r, those of a matrix of half the
// size) and refines them together against the polynomial (see RefineRoots), and only
// where that does not settle finds the roots one at a time by a safeguarded Newton iteration with deflation
// (falling back to a shrinking square search when Newton fails), refined in the same
// way. Every complex root is stored next to its exact conjugate; real roots have an
// imaginary part of exactly 0.
//
// How well the roots satisfy the polynomial is left in `residual`: the largest, over the
// roots found, of |p(r)| / sum |c_i| |r|^i (about 1e-19 or less for roots as good as the
// coefficients allow; a large value marks a root the iteration did not really find).
// A root or residual that is not finite makes it +inf.
//
// A polynomial whose degree lies outside 0..polyl::capacity, or with a coefficient that
// is infinite or not a number, is refused: the list comes back empty (count 0) with
// residual +inf. Both finders behave alike here.

#include "numeric/complexl.h"
#include "poly/polyl.h"

class RootListKeep;  // poly/resultkeeps.h

struct rootl {
  static constexpr int capacity = 203;

  int count = 0;
  unsigned char flag = 0;
  complexl root[capacity + 1];
  int tag[capacity + 1] = {};
  long double residual = 0.0L;  // see above; 0 for lists not made by the finder

  rootl() = default;
  explicit rootl(int n);                 // n roots (0, 0)
  rootl(complexl a, complexl b);         // two roots
  // The roots of p, or of a section polynomial. With a keep, the list it holds for p (of
  // degree three and above) is handed out again and a new one is put in it; without one
  // (null), or with result keeping off, the roots are found.
  explicit rootl(polyl p, RootListKeep* keep = nullptr);
  explicit rootl(const polysl& p, RootListKeep* keep = nullptr);

  // The monic polynomial with these roots; imaginary parts of the coefficients are
  // dropped, so a list closed under conjugation gives the true product.
  void multiplyOut(polyl& p) const;
  void multiplyOut(polysl& p) const;

  // Low-pass to high-pass: every root r becomes x/r; roots at the origin, which have
  // no finite image, are removed, and each tag moves with its root.
  void highPass(long double x);

 private:
  void find(polyl p);  // the finder itself, behind the caller's keep
};

// The monic polynomial of a root list (cleared, then multiplyOut).
polyl PolylOfRoots(const rootl& r);

// Roots without conditioning pass, closed forms or even reduction, on a monic
// frequency-normalised copy.
rootl FindRootsScaled(polyl p);
void FindRootsScaledInto(polyl p, rootl& r);

// Refines the roots in r (r.count of them, p of that degree) together against p. Complex
// roots sit in adjacent slots as exact conjugates and stay so, real roots stay real and
// roots on the imaginary axis stay there, with one exception: a pair close to the real
// axis that does not settle is tried as two real roots and kept as such when that lowers
// the residual (deflation can leave such a pair in place of two close real roots). The
// refined list replaces r only when it satisfies p at least as well; r.residual receives
// the relative residual of the list kept, its values taken in double-extended arithmetic.
void RefineRoots(const polyl& p, rootl& r);

// The iterative core: the roots of p (made monic and deflated in place) into r.
void IterateRoots(polyl& p, rootl& r);

// One move of the square search: corners[1..4] hold the rectangle, best the index of the
// best corner, h the shrink factor.
void StepSearchSquare(int best, complexl* corners, long double h);

// Negligible coefficients to exact zeros, near-zero roots to exact roots at the origin,
// and top terms dropped where they are negligible against the value of the rest on a
// circle (and so on the imaginary axis) beyond all the rest's roots; a small top
// coefficient alone drops nothing, since the far roots it carries are roots like the
// others. Does nothing while skipConditioning is set.
void conditionForRoots(polyl& p);
