/*
 * Builds N/D from a table row of poles and zero frequencies, and derives the delay function from
 * that result by changing only its numerator. The builders copy either one into the global
 * prototype.
 */
#include "prototype/matched.h"

#include "app/designvalues.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"
#include "prototype/bessel.h"
#include "prototype/objects.h"
#include "prototype/poletables.h"

poly2l MatchedPrototypeFunction(int n) {
  // Orders outside the table use its nearest row: 0 gives 1 and 25 gives 20.
  n = MaxInt(1, MinInt(n, 20));
  const MatchedRow& row = matchedRows[n - 1];
  const rootl poles = PolesOfTableRow(row.pole, n);
  // Orders 3 and 4 both have one zero pair, so N stays at least one degree below D.
  rootl zeros(2 * ((n - 1) / 2));
  for (int k = 0; k < (n - 1) / 2; ++k) {
    zeros.root[2 * k + 1] = complexl(0.0L, row.zero[k]);
    zeros.root[2 * k + 2] = complexl(0.0L, -static_cast<long double>(row.zero[k]));
  }
  poly2l h = MakePoly2l(PolylOfRoots(zeros), PolylOfRoots(poles));
  h.normalize();
  // Must follow normalize, which may change the constant terms whose ratio sets H(0) = 1.
  h.numerator *= h.denominator.c[0] / h.numerator.c[0];
  h.design.frequencyScale = 1.0;
  return h;
}

poly2l DelayTimeResponseFunction(int n) {
  poly2l h = MatchedPrototypeFunction(n);
  polyl sn = h.numerator << 1;
  sn *= twoPi;
  h.numerator = h.denominator - sn;
  return h;
}

namespace {

void store(const poly2l& h) {
  // Copied field by field, so the other fields of protoFunction keep their values.
  protoFunction.numerator = h.numerator;
  protoFunction.denominator = h.denominator;
  protoFunction.design.frequencyScale = 1.0;
}

}  // namespace

void BuildMatchedPrototype() { store(MatchedPrototypeFunction(filterOrder)); }
void BuildDelayTimeResponse() { store(DelayTimeResponseFunction(filterOrder)); }
