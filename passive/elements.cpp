/*
 * Builds single-element polynomial ratios in s without shared state; the inverse form folds its
 * constant in last.
 */
#include "passive/elements.h"

poly2l ElementRationalLinear(long double a, long double b, bool useB) {
  return poly2l(polyl(a, useB ? b : 0.0L));
}

poly2l ElementRationalInverse(long double a, long double b, bool useB) {
  poly2l h = MakePoly2l(1.0L, polyl::monomial(a, 1));
  if (useB && b != 0.0L) h.parallel(b);
  return h;
}
