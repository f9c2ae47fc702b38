/*
 * Both routines find the roots of a polynomial, move them and multiply them out again, so the
 * polynomials they return are monic and any leading factor is lost.
 */
#include "prototype/halfplane.h"

#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"

namespace {

complexl displaced(complexl r, long double d) {
  if (r.im > 0.0L) return complexJ + (r - complexJ) / d;
  if (r.im < 0.0L) return -complexJ + (r + complexJ) / d;
  return r / d;
}

}  // namespace

polyl ExtractHurwitzFactor(polyl p) {
  polyl q;
  q.degree = p.degree / 2;
  // With x = s^2 the even polynomial has half the degree, and each root x stands for a pair
  // +-sqrt(x), of which the left one is kept.
  for (int k = 0; k <= q.degree; ++k) q.c[k] = p.c[2 * k];
  rootl x;
  {
    // The conditioning pass would zero the small coefficients that a squared magnitude
    // legitimately has.
    ConditioningOff plain;
    x = rootl(q);
  }
  rootl w;
  w.count = x.count;
  for (int k = 1; k <= x.count; ++k) {
    complexl root = Sqrt(x.root[k]);
    root.re = -AbsL(root.re);
    // Example: x = -4 gives the root j2, which becomes -2e-10 + j2. A root at the origin stays
    // there.
    root.re = MinLL(root.re, -1e-10L * AbsL(root.im));
    w.root[k] = root;
  }
  return PolylOfRoots(w);
}

long double NarrowBandReference(int totalOrder) {
  if (totalOrder >= 18) return 0.4L;
  if (totalOrder >= 14) return 0.25L;
  return 0.2L;
}

void displaceNarrowBand(rootl& r) {
  // The distances shrink only if d exceeds 1, that is for a relative bandwidth below the
  // reference.
  const long double d = NarrowBandReference(filterOrder + filterOrderHi) *
                        static_cast<long double>(passBandFrequency) /
                        static_cast<long double>(passBandWidth);
  for (int i = 1; i <= r.count; ++i) r.root[i] = displaced(r.root[i], d);
}

void displaceNarrowBand(polyl& p) {
  rootl r(p);
  displaceNarrowBand(r);
  p = PolylOfRoots(r);
}

void displaceNarrowBand(poly2l& h) {
  displaceNarrowBand(h.numerator);
  displaceNarrowBand(h.denominator);
}
