#include "poly/partialfractions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/complexp.h"
#include "numeric/mathl.h"
#include "numeric/precisemath.h"
#include "numeric/vectorl.h"
#include "poly/evaluate.h"
#include "poly/resultkeeps.h"
#include "poly/rootops.h"
#include "records/changedbytes.h"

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

// The terms are a function of h's coefficients and of c's denominators and pole frequencies
// alone.
ValueKey ParallelFormKeep::KeyOf(const polyml& c, const poly2l& h) {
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

namespace {

// A section polynomial's value at z in multi-precision, from its coefficients as they
// stand.
complexp preciseValueAt(const polysl& p, const complexp& z) {
  complexp v(precise(p.c[p.degree]));
  for (int i = p.degree - 1; i >= 0; --i) {
    v *= z;
    v += complexp(precise(p.c[i]));
  }
  return v;
}

// The band-pass rule of a term: a constant negligible at the pole frequency is a s.
void dropNegligibleConstant(polys2l& term, long double poleFrequency) {
  polysl& num = term.numerator;
  if (num.degree == 1 && AbsL(num.c[0] * poleFrequency) < 1e-12L * AbsL(num.c[1])) num.c[0] = 0.0L;
}

// One linear system per section, each on the rest the one before left: kept for a
// function whose degrees are not those of the cascade.
void extractInTurn(const polyml& c, poly2l w, long double f, ParallelTerms& found) {
  for (int k = 1; k <= c.count; ++k) {
    rootl r(c.section[k].denominator);
    r /= f;
    polys2l term(ExtractPartialFraction(w, r));
    if (f != 1.0L) term.scaleFrequency(1.0L / f);
    dropNegligibleConstant(term, c.poleFrequency[k]);
    found.term.push_back(term);
  }
  found.constant = w.numerator.c[0] / w.denominator.c[0];
}

// The poles of a section polynomial in multi-precision, from its coefficients as they
// stand: a pair near the real axis takes its imaginary part from a difference of nearly
// equal squares, which extended arithmetic keeps to about 1e-16 (the terms of a Bessel low
// pass of order 20 in z at ten times its band then sum to 1e-11 off its peak). Degrees
// above 2 take the root finder's roots.
std::vector<complexp> polesOf(const polysl& d) {
  std::vector<complexp> p;
  if (d.degree == 1) {
    p.push_back(complexp(-(precise(d.c[0]) / precise(d.c[1]))));
  } else if (d.degree == 2) {
    const precise a(d.c[2]), b(d.c[1]), c(d.c[0]);
    const precise disc = b * b - precise(4) * a * c;
    const precise twiceA = precise(2) * a;
    if (disc.isNegative()) {
      const precise re = -(b / twiceA), im = SqrtP(-disc) / twiceA;
      p.push_back(complexp(re, im));
      p.push_back(complexp(re, -im));
    } else {
      // the larger root from the sum of like signs, the other from the product
      const precise root = SqrtP(disc);
      const precise q = b.isNegative() ? (root - b) / precise(2) : -(b + root) / precise(2);
      if (q.isZero()) return std::vector<complexp>(2, complexpZero);
      p.push_back(complexp(q / a));
      p.push_back(complexp(c / q));
    }
  } else if (d.degree > 2) {
    const rootl r(d);
    for (int i = 1; i <= r.count; ++i) p.push_back(complexp(r.root[i]));
  }
  return p;
}

// Each term from the residues of h at the poles of its cascade section, r = N(p) / D'(p),
// in multi-precision, with N and D taken in the cascade's factors: h's leading coefficients
// times the products of the sections' own polynomials (each over its leading coefficient),
// D' with the own section's distances between its poles. The systems split off one after
// the other, on the expanded N and D, passed each one's rounding on: the terms of order 20
// in s kept 1e-7 of their coefficients, and near clustered roots an expanded polynomial
// keeps nothing of its value (a switched Chebyshev II band stop of order 12, poles and
// zeros near z = 1, came out 660 times its function). The term's denominator is its
// section's, made monic. False when the cascade does not hold h's degrees. A pole that
// meets another exactly has no residue: its term is 0, as the singular system left it.
bool fromResidues(const polyml& c, const poly2l& h, ParallelTerms& found) {
  polyl nh = h.numerator, dh = h.denominator;
  stripZeroTop(nh);
  stripZeroTop(dh);
  int numeratorDegree = 0, denominatorDegree = 0;
  for (int j = 1; j <= c.count; ++j) {
    numeratorDegree += c.section[j].numerator.degree;
    denominatorDegree += c.section[j].denominator.degree;
  }
  if (numeratorDegree != nh.degree || denominatorDegree != dh.degree || dh.degree < 1) return false;
  precise scale = precise(nh.c[nh.degree]) / precise(dh.c[dh.degree]);
  for (int j = 1; j <= c.count; ++j) {
    const polysl& n = c.section[j].numerator;
    const polysl& d = c.section[j].denominator;
    scale = scale * precise(d.c[d.degree]) / precise(n.c[n.degree]);
  }
  if (scale.isInfinite() || scale.isZero()) return false;
  for (int k = 1; k <= c.count; ++k) {
    const polysl& dk = c.section[k].denominator;
    const std::vector<complexp> own = polesOf(dk);
    const int m = static_cast<int>(own.size());
    // The term's numerator: the sum over its poles of r_i times the product of (s - p_j)
    // over the section's other poles.
    std::vector<complexp> sum(static_cast<std::size_t>(m) + 1, complexpZero);
    bool lost = m != dk.degree;
    for (int i = 0; i < m && !lost; ++i) {
      const complexp& p = own[static_cast<std::size_t>(i)];
      complexp above{scale}, below{precise(dk.c[dk.degree])};
      for (int j = 0; j < m; ++j)
        if (j != i) below *= p - own[static_cast<std::size_t>(j)];
      for (int j = 1; j <= c.count; ++j) {
        above *= preciseValueAt(c.section[j].numerator, p);
        if (j != k) below *= preciseValueAt(c.section[j].denominator, p);
      }
      if (below == complexpZero || below.re.isInfinite() || below.im.isInfinite()) {
        lost = true;
        break;
      }
      const complexp residue = above / below;
      std::vector<complexp> product(1, complexpOne);
      for (int j = 0; j < m; ++j) {
        if (j == i) continue;
        const complexp& q = own[static_cast<std::size_t>(j)];
        product.push_back(complexpZero);
        for (std::size_t e = product.size() - 1; e >= 1; --e) product[e] = product[e - 1] - product[e] * q;
        product[0] = -(product[0] * q);
      }
      for (std::size_t e = 0; e < product.size(); ++e) sum[e] += residue * product[e];
    }
    polyl n1;
    n1.degree = m >= 1 ? m - 1 : 0;
    for (int e = 0; e <= n1.degree; ++e)
      n1.c[e] = lost || m == 0 ? 0.0L : ToLongDouble(sum[static_cast<std::size_t>(e)].re);
    for (int e = 0; e <= n1.degree; ++e)
      if (!std::isfinite(n1.c[e])) n1.c[e] = 0.0L, lost = true;
    if (lost) n1 = polyl(0.0L);
    trimNumerator(n1);
    polyl monic = ToPolyl(dk);
    normalize(monic);
    polys2l term(poly2l(n1, m == 0 ? polyl(1.0L) : monic));
    dropNegligibleConstant(term, c.poleFrequency[k]);
    found.term.push_back(term);
  }
  found.constant = nh.degree >= dh.degree ? DividePolynomials(nh, dh).numerator.c[0] : 0.0L;
  return true;
}

ParallelTerms splitIntoTerms(const polyml& c, const poly2l& h) {
  ParallelTerms found;
  found.term.reserve(static_cast<std::size_t>(std::max(c.count, 0)));
  if (fromResidues(c, h, found)) return found;
  found = ParallelTerms{};
  // The systems are solved at a unit frequency scale and the terms scaled back: in rad/s
  // their coefficients span the powers of the poles' frequencies (1e31 at order 8 near
  // 10^4 rad/s).
  long double f = 1.0L;
  polyl unit = h.denominator;
  normalizeFrequency(unit, f);
  extractInTurn(c, f != 1.0L ? h.scaledFrequency(f) : h, f, found);
  return found;
}

}  // namespace

polyml MakeParallelForm(const polyml& c, const poly2l& h, ParallelFormKeep* keep) {
  polyml l = c;
  MakeParallelFormInto(l, h, l, keep);
  return l;
}

void MakeParallelFormInto(const polyml& c, const poly2l& h, polyml& l, ParallelFormKeep* keep) {
  // A system beyond the solver's capacity is split again each time, so that its report is
  // not lost.
  const bool remembered = keep != nullptr && ResultKeepingOn() && c.count >= 1 && h.denominator.degree <= matrixl::capacity;
  ParallelTerms computed;
  const ParallelTerms* terms = nullptr;
  if (remembered) {
    ValueKey key = ParallelFormKeep::KeyOf(c, h);
    terms = keep->find(key);
    if (terms == nullptr) terms = &keep->keep(std::move(key), splitIntoTerms(c, h));
  } else {
    computed = splitIntoTerms(c, h);
    terms = &computed;
  }
  // l is mostly a set of the same design already: only the blocks that differ are written.
  if (&l != &c) morvane::AssignChangedBytes(l, c);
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
