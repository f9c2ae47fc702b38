#include "poly/partialfractions.h"

#include <algorithm>
#include <vector>

#include "numeric/mathl.h"
#include "numeric/vectorl.h"
#include "poly/evaluate.h"
#include "poly/recentresults.h"
#include "poly/rootops.h"

namespace {

void stripZeroTop(polyl& p) {
  while (p.degree > 0 && p.c[p.degree] == 0.0L) --p.degree;
}

// Top coefficients negligible against the polynomial's value at 1 go; a polynomial with
// nothing left is the constant 0.
void trimNumerator(polyl& p) {
  long double v = Abs(valueAt(p, complexOne));
  if (v == 0.0L) v = 1.0L;
  int top = p.degree;
  while (top >= 0 && AbsL(p.c[top]) <= 1e-15L * v) --top;
  if (top < 0) {
    p.degree = 0;
    p.c[0] = 0.0L;
  } else {
    p.degree = top;
  }
}

}  // namespace

poly2l ExtractPartialFraction(poly2l& h, rootl roots) {
  polyl nw = h.numerator;
  polyl dw = h.denominator;
  poly2l h2 = h;
  poly2l t;  // 0/1 with a fresh trailer
  t.numerator = polyl(0.0L);
  t.denominator = polyl(1.0L);

  stripZeroTop(nw);
  stripZeroTop(dw);
  bool polynomialPart = false;
  polyl q;
  if (dw.degree <= nw.degree) {
    const poly2l division = DividePolynomials(nw, dw);
    q = division.numerator;
    nw = division.denominator;
    polynomialPart = true;
    if (h.denominator.degree == roots.count) {
      poly2l all = h;  // the whole function is the partial fraction
      all.numerator = nw;
      all.denominator = dw;
      h.numerator = q;
      h.denominator = polyl(1.0L);
      return all;
    }
  }

  const polyl d1 = PolylOfRoots(roots);
  const polyl d2 = DividePolynomials(dw, d1).numerator;
  const int n = dw.degree;
  const int m1 = d1.degree, m2 = d2.degree;
  if (n < 1 || n > matrixl::capacity || m1 + m2 != n || roots.count < 1) {
    t.denominator = d1;  // not roots of this denominator: nothing is split off
    return t;
  }
  matrixl a(n);
  for (int i = 1; i <= m2; ++i)
    for (int k = 0; k <= m1; ++k) a.a[n - m1 - i + 1 + k][i] = d1.c[k];
  for (int i = m2 + 1; i <= n; ++i)
    for (int k = 0; k <= m2; ++k) a.a[n - i + 1 + k][i] = d2.c[k];
  polyl padded = nw;
  for (int i = nw.degree + 1; i <= n - 1; ++i) padded.c[i] = 0.0L;
  padded.degree = n - 1;
  const vectorl x = SolveLinearSystem(a, ToVectorl(padded));

  polyl n1, n2;
  n1.degree = m1 - 1;
  for (int j = 0; j <= m1 - 1; ++j) n1.c[j] = x.v[n - j];
  if (m2 >= 1) {
    n2.degree = m2 - 1;
    for (int j = 0; j <= m2 - 1; ++j) n2.c[j] = x.v[m2 - j];
  }
  trimNumerator(n1);
  trimNumerator(n2);

  h2.numerator = n2;
  h2.denominator = d2;
  if (polynomialPart) h2 += q;
  if (h2.numerator.degree < 0) h2.numerator.degree = 0;
  if (h2.denominator.degree < 0) h2.denominator.degree = 0;
  h = h2;
  t.numerator = n1;
  t.denominator = d1;
  return t;
}

polys2l ExtractPartialFraction(polys2l& s, rootl roots) {
  poly2l p(s);
  const poly2l t = ExtractPartialFraction(p, roots);
  s = polys2l(p);
  return polys2l(t);
}

namespace {

// The terms of a parallel form and its constant: what MakeParallelForm computes, a function
// of the function's coefficients and of the cascade's denominators and pole frequencies
// alone (a term keeps nothing of the function's trailer).
struct ParallelTerms {
  std::vector<polys2l> term;  // sections 1..count
  long double constant = 0.0L;
};
struct ParallelFormsFound;

ValueKey parallelFormKey(const polyml& c, const poly2l& h) {
  ValueKey key;
  key.addPolynomial(h.numerator);
  key.addPolynomial(h.denominator);
  key.add(c.count);
  for (int k = 1; k <= c.count; ++k) {
    key.addPolynomial(c.section[k].denominator);
    key.add(c.poleFrequency[k]);
  }
  return key;
}

ParallelTerms splitIntoTerms(const polyml& c, const poly2l& h) {
  ParallelTerms found;
  found.term.reserve(static_cast<std::size_t>(std::max(c.count, 0)));
  // The terms are split off at a unit frequency scale and scaled back: in rad/s the
  // linear system's coefficients span the powers of the poles' frequencies (1e31 at
  // order 8 near 10^4 rad/s), and its solution loses every digit.
  long double f = 1.0L;
  polyl unit = h.denominator;
  normalizeFrequency(unit, f);
  poly2l w = f != 1.0L ? h.scaledFrequency(f) : h;
  for (int k = 1; k <= c.count; ++k) {
    rootl r(c.section[k].denominator);
    r /= f;
    const poly2l t = ExtractPartialFraction(w, r);
    polys2l term(t);
    if (f != 1.0L) term.scaleFrequency(1.0L / f);
    polysl& num = term.numerator;
    // A band-pass term whose constant is negligible at the pole frequency is a s.
    if (num.degree == 1 && AbsL(num.c[0] * c.poleFrequency[k]) < 1e-12L * AbsL(num.c[1]))
      num.c[0] = 0.0L;
    found.term.push_back(term);
  }
  found.constant = w.numerator.c[0] / w.denominator.c[0];
  return found;
}

}  // namespace

polyml MakeParallelForm(const polyml& c, const poly2l& h) {
  polyml l = c;
  MakeParallelFormInto(l, h, l);
  return l;
}

void MakeParallelFormInto(const polyml& c, const poly2l& h, polyml& l) {
  // Each re-run of a window rebuilds the same parallel form: the last few are kept. A
  // system beyond the solver's capacity is split again each time, so that its report is
  // not lost.
  const bool remembered = c.count >= 1 && h.denominator.degree <= matrixl::capacity;
  ParallelTerms computed;
  const ParallelTerms* terms = nullptr;
  if (remembered) {
    auto& found = RecentResults<ParallelFormsFound, ParallelTerms, 8>::Of();
    ValueKey key = parallelFormKey(c, h);
    terms = found.find(key);
    if (terms == nullptr) terms = &found.keep(std::move(key), splitIntoTerms(c, h));
  } else {
    computed = splitIntoTerms(c, h);
    terms = &computed;
  }
  if (&l != &c) l = c;
  for (int k = 1; k <= l.count; ++k) l.section[k] = terms->term[static_cast<std::size_t>(k - 1)];
  l.overallConstant = terms->constant;
  l.section[0] = terms->constant;
  l.parallel = 1;
  l.valid = 1;
}

polyml ToParallelForm(const polyml& c) {
  poly2l h(1.0L);
  for (int k = 0; k <= c.count; ++k) h *= poly2l(c.section[k]);
  return MakeParallelForm(c, h);
}
