#include "poly/polyml.h"

#include <cstring>

#include "numeric/mathl.h"
#include "poly/evaluate.h"

namespace {

template <typename T>
void Swap(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}

// The constant 1 of a section polynomial: cleared, degree 0, c0 = 1.
void SetOne(polysl& p) {
  p.clear();
  p.c[0] = 1.0L;
}

long double Lead(const polysl& p) { return p.c[p.degree]; }

// |p(x)| against the sum of the magnitudes of its terms: near 0 close to a root.
long double RelativeSize(const polyl& p, long double x) {
  long double scale = 0.0L, power = 1.0L;
  for (int i = 0; i <= p.degree; ++i) {
    scale += AbsL(p.c[i]) * power;
    power *= AbsL(x);
  }
  return scale > 0.0L ? AbsL(valueAt(p, x)) / scale : 0.0L;
}

// Sign and constant of a one-section cascade (closed forms).
void OneSectionGain(polyml& m, const poly2l& h) {
  const long double lead = h.numerator.c[h.numerator.degree] * h.denominator.c[h.denominator.degree];
  if (lead < 0.0L) m.section[1].numerator *= -1.0L;
  const long double x0 = GainMatchPoint(h);
  const long double g = AbsL(h.valueAt(x0)) / AbsL(m.section[1].valueAt(x0));
  m.section[0] = g;
  m.overallConstant = g;
}

// Pole frequency and Q of a section denominator e.
void PoleFigures(const polysl& e, long double& w, long double& q) {
  if (e.degree == 2) {
    w = SqrtL(AbsL(e.c[0] / e.c[2]));
  } else {
    w = e.c[0];
  }
  if (e.degree < 2 || w == 0.0L || e.c[1] == 0.0L || e.c[2] == 0.0L) {
    q = 0.0L;
  } else {
    q = w / (e.c[1] / e.c[2]);
  }
}

void RemoveRoot(rootl& r, int k) {
  for (int i = k; i < r.count; ++i) {
    r.root[i] = r.root[i + 1];
    r.tag[i] = r.tag[i + 1];
  }
  --r.count;
}

// A section polynomial from one real root or a conjugate pair.
polysl Factor(const rootl& r, int k, bool pair) {
  polysl p;
  if (pair) {
    rootl(r.root[k], r.root[k + 1]).multiplyOut(p);
  } else {
    rootl one(1);
    one.root[1] = r.root[k];
    one.multiplyOut(p);
  }
  return p;
}

// The mirror-pair search (a first-order zero that is the image of a first-order pole).
void MirrorPairs(polyml& m, int& npc, int& nzc) {
  const int aFrom = npc + 1;
  for (int a = aFrom; a <= m.count; ++a) {
    const int bFrom = nzc + 1;
    for (int b = bFrom; b <= m.count; ++b) {
      polysl& den = m.section[a].denominator;
      polysl& num = m.section[b].numerator;
      if (den.degree == 1 && num.degree == 1 &&
          AbsL(den.c[0] + num.c[0]) < 1e-5L * AbsL(den.c[0] - num.c[0])) {
        if (a != npc + 1) Swap(m.section[a].denominator, m.section[npc + 1].denominator);
        if (b != nzc + 1) Swap(m.section[b].numerator, m.section[nzc + 1].numerator);
        ++npc;
        ++nzc;
      }
    }
  }
}

// Pairs of first-order denominators combined to stand under surplus second-order
// numerators.
void DenominatorsForSurplus(polyml& m, int& npc, int& npc0, int& nzc, int nzc0, int& np) {
  while (nzc > npc && npc + 2 <= np) {
    m.section[npc + 1].denominator *= m.section[npc + 2].denominator;
    for (int i = npc + 3; i <= np; ++i) m.section[i - 1].denominator = m.section[i].denominator;
    ++npc;
    ++npc0;
    --np;
  }
  nzc = nzc0;
  npc = npc0;
}

// One section holds h: a denominator of degree 0 or 1, or of degree 2 without real
// roots, under a numerator that a section can hold (a longer numerator goes by roots
// like any other, so that no term of it is lost).
bool HasClosedForm(const poly2l& h) {
  const polyl& d = h.denominator;
  if (h.numerator.degree > polysl::capacity) return false;
  return d.degree <= 1 || (d.degree == 2 && d.c[1] * d.c[1] - 4.0L * d.c[0] * d.c[2] <= 0.0L);
}

void FillConstants(polyml& m, int nz, int np) {
  for (int k = nz + 1; k <= np; ++k) SetOne(m.section[k].numerator);
  for (int k = np + 1; k <= nz; ++k) SetOne(m.section[k].denominator);
}

}  // namespace

long double GainMatchPoint(const poly2l& h) {
  // 1.5 first; the others only where the function nearly vanishes (or has a pole) there
  static constexpr long double points[] = {1.5L, 2.5L, 0.75L, 3.5L, 1.25L, 5.0L, 0.4L, 7.0L};
  long double best = points[0], bestSize = -1.0L;
  for (long double x : points) {
    const long double size = MinLL(RelativeSize(h.numerator, x), RelativeSize(h.denominator, x));
    if (size > 1e-2L) return x;
    if (size > bestSize) bestSize = size, best = x;
  }
  return best;
}

// ---- construction -------------------------------------------------------------------

namespace {
// A set as its constructor leaves it, to recognise one that clear() need not write.
constexpr polyml kClearedSet{};
}  // namespace

void polyml::clear() {
  // The process-wide sets start out cleared in the program image, where pages nobody writes
  // cost nothing; clearing them again on start-up copied every page of each into memory.
  // Equal bytes mean equal fields, so a set that compares equal is already cleared (one
  // cleared at run time may differ in its padding and is simply written again).
  if (std::memcmp(static_cast<const void*>(this), &kClearedSet, sizeof *this) == 0) return;
  count = 0;
  for (auto& s : section) s.clear();
  section[0] = 1.0L;
  overallConstant = 1.0L;
  valid = repeatedPoles = parallel = 0;
  for (int i = 0; i <= capacity; ++i)
    poleQ[i] = poleFrequency[i] = zeroFrequency[i] = secondPoleQ[i] = secondPoleFrequency[i] =
        reserved[i] = 0.0L;
  standard.clear();
  factored.clear();
}

polyml::polyml(const poly2l& h) : polyml() { factorCleared(h); }

void polyml::factor(const poly2l& h, RootListKeep* keep) {
  const char* at = reinterpret_cast<const char*>(&h);
  if (at >= reinterpret_cast<const char*>(this) && at < reinterpret_cast<const char*>(this + 1)) {
    const poly2l own = h;  // one of this set's own functions: cleared below
    factor(own, keep);
    return;
  }
  clear();
  factorCleared(h, keep);
}

void polyml::factorCleared(const poly2l& h, RootListKeep* keep) {
  const polyl& n = h.numerator;
  const polyl& d = h.denominator;
  const int dd = d.degree;
  const bool closed = HasClosedForm(h);
  if (closed && dd == 0) {
    section[1] = MakePolysl(Normalized(n / d.c[0]));
  } else if (closed) {
    section[1].numerator = MakePolysl(Normalized(n));
    section[1].denominator = MakePolysl(Normalized(d));
  } else {
    rootl z(n, keep), p(d, keep);
    PairIntoClearedSet(z, p, h, *this);
    return;
  }
  count = 1;
  OneSectionGain(*this, h);
  if (dd == 1) {
    poleQ[1] = 0.0L;
    poleFrequency[1] = d.c[0] / d.c[1];
  } else if (dd == 2) {
    PoleFigures(section[1].denominator, poleFrequency[1], poleQ[1]);
    const rootl r(d);
    if (r.root[1] == r.root[2]) repeatedPoles = 1;
  }
}

polyml::polyml(const polys2l& s) : polyml(MakePoly2l(ToPolyl(s.numerator), ToPolyl(s.denominator))) {}

polyml MakeSingleSectionSet(poly2l h) {
  polyml m;
  m.count = 1;
  m.section[1] = polys2l(h);
  m.standard = h;
  m.factored = h;
  m.valid = h.valid;
  return m;
}

// ---- ordering -----------------------------------------------------------------------

void polyml::sortSections(bool rule) {
  const polys2l saved = section[0];
  auto swapDen = [&](int i, int j) {
    Swap(section[i].denominator, section[j].denominator);
    Swap(poleQ[i], poleQ[j]);
    Swap(poleFrequency[i], poleFrequency[j]);
  };
  auto num = [&](int i) -> polysl& { return section[i].numerator; };
  auto den = [&](int i) -> polysl& { return section[i].denominator; };
  int m2 = 0, m1 = 0;
  for (int i = 1; i <= count; ++i) {
    if (num(i).degree == 2) ++m2;
    if (num(i).degree == 1) ++m1;
  }
  for (int i = 1; i < count; ++i) {
    for (int j = i + 1; j <= count; ++j) {
      if (num(i).degree < num(j).degree) Swap(num(i), num(j));
      if (den(i).degree < den(j).degree) swapDen(i, j);
    }
  }
  // s^2 before s^2 + a, s before s + a
  for (int i = 1; i < m2; ++i)
    for (int j = i + 1; j <= m2; ++j)
      if (num(i).c[0] != 0.0L && num(j).c[0] == 0.0L) Swap(num(i), num(j));
  for (int i = m2 + 1; i < m2 + m1; ++i)
    for (int j = i + 1; j <= m2 + m1; ++j)
      if (num(i).c[0] != 0.0L && num(j).c[0] == 0.0L) Swap(num(i), num(j));
  // a denominator moves to the numerator whose constant has its magnitude (all-pass and
  // notch sections meet their own poles)
  for (int i = 1; i <= count; ++i) {
    for (int j = 1; j <= count; ++j) {
      if (j == i) continue;
      if (den(j).c[0] != 0.0L && num(i).c[0] != 0.0L && den(j).degree == den(i).degree &&
          AbsL(AbsL(den(j).c[0]) - AbsL(num(i).c[0])) < 1e-5L * AbsL(den(j).c[0])) {
        swapDen(i, j);
        break;
      }
    }
  }
  if (rule) {
    for (int i = 1; i < count; ++i) {
      for (int j = i + 1; j <= count; ++j) {
        if (num(i).degree == 1 && num(i).c[0] != 0.0L && den(i).degree == 2 && num(j).degree == 0 &&
            den(j).degree == 1) {
          Swap(num(i), num(j));
          break;
        }
      }
    }
  }
  section[0] = saved;
}

// ---- factoring by roots -------------------------------------------------------------

polyml PairIntoSections(rootl& z, rootl& p, const poly2l& h) {
  polyml m;
  PairIntoClearedSet(z, p, h, m);
  return m;
}

void PairIntoClearedSet(rootl& z, rootl& p, const poly2l& h, polyml& m) {
  // zeros and poles exactly at the origin cancel in pairs
  for (int i = 1; i <= z.count;) {
    bool removed = false;
    if (z.root[i] == complexZero) {
      for (int j = 1; j <= p.count; ++j) {
        if (p.root[j] == complexZero) {
          RemoveRoot(z, i);
          RemoveRoot(p, j);
          removed = true;
          break;
        }
      }
    }
    if (!removed) ++i;
  }
  int nz = 0, nzc = 0, np = 0, npc = 0;
  for (int k = 1; k <= z.count; ++k) {
    const bool pair = z.root[k].im != 0.0L && k < z.count;
    ++nz;
    if (nz > polyml::capacity) break;
    if (pair) ++nzc;
    m.section[nz].numerator = Factor(z, k, pair);
    if (pair) ++k;
  }
  for (int k = 1; k <= p.count; ++k) {
    const bool pair = p.root[k].im != 0.0L && k < p.count;
    ++np;
    if (np > polyml::capacity) break;
    if (pair) ++npc;
    m.section[np].denominator = Factor(p, k, pair);
    if (pair) ++k;
  }
  nz = MinInt(nz, polyml::capacity);
  np = MinInt(np, polyml::capacity);
  FillConstants(m, nz, np);
  m.count = MaxInt(nz, np);
  m.sortSections(false);
  int nzc0 = nzc, npc0 = npc;
  MirrorPairs(m, npc, nzc);
  DenominatorsForSurplus(m, npc, npc0, nzc, nzc0, np);

  // more first-order numerators than denominators: combine them in pairs, mirror zeros
  // first, then double zeros, then any two
  for (int pass = 1; pass <= 3 && nz > np; ++pass) {
    for (int i = 1; i < nz && nz > np; ++i) {
      for (int j = i + 1; j <= nz && nz > np; ++j) {
        polysl& a = m.section[i].numerator;
        const polysl& b = m.section[j].numerator;
        if (a.degree != 1 || b.degree != 1) continue;
        bool match;
        if (pass == 1) {
          match = AbsL(a.c[0] + b.c[0]) < 1e-5L * AbsL(a.c[0]) || (a.c[0] == 0.0L && b.c[0] == 0.0L);
        } else if (pass == 2) {
          match = AbsL(a.c[0] - b.c[0]) < 1e-5L * AbsL(a.c[0]);
        } else {
          match = true;
        }
        if (!match) continue;
        a *= b;
        for (int k = j + 1; k <= nz; ++k) m.section[k - 1].numerator = m.section[k].numerator;
        --nz;
        ++nzc;
        break;
      }
    }
  }
  nzc0 = nzc;
  npc0 = npc;
  MirrorPairs(m, npc, nzc);
  DenominatorsForSurplus(m, npc, npc0, nzc, nzc0, np);
  m.count = MaxInt(nz, np);
  FillConstants(m, nz, np);
  m.sortSections(true);

  // a zero goes to the section of its mirror pole (first order) or of the pole with the
  // same constant (second order); not for functions of z
  if (!h.design.discrete) {
    for (int a = m.count; a >= 2; --a) {
      for (int b = a - 1; b >= 1; --b) {
        const polysl& den = m.section[a].denominator;
        const polysl& num = m.section[b].numerator;
        const long double size = AbsL(den.c[0]) + AbsL(num.c[0]);
        if ((den.degree == 1 && num.degree == 1 && AbsL(den.c[0] + num.c[0]) < 1e-5L * size) ||
            (den.degree == 2 && num.degree == 2 && AbsL(den.c[0] - num.c[0]) < 1e-5L * size)) {
          Swap(m.section[a].numerator, m.section[b].numerator);
          break;
        }
      }
    }
  }

  // monic sections; the constant, with the sign of the function, matched at a point
  // where the function does not vanish
  const long double x0 = GainMatchPoint(h);
  const complexl hv = h.valueAt(complexl(x0, 0.0L));
  complexl product = complexOne;
  for (int k = 1; k <= m.count; ++k) {
    polys2l& s = m.section[k];
    const long double sign = Lead(s.numerator) * Lead(s.denominator) < 0.0L ? -1.0L : 1.0L;
    s.numerator = sign * Normalized(s.numerator);
    s.denominator = Normalized(s.denominator);
    product = product * complexl(s.valueAt(x0), 0.0L);
  }
  SetOne(m.section[0].denominator);
  const long double g = (hv / product).re;
  m.overallConstant = g;
  m.section[0].numerator.clear();
  m.section[0].numerator.c[0] = g;

  for (int k = 1; k <= m.count; ++k) PoleFigures(m.section[k].denominator, m.poleFrequency[k], m.poleQ[k]);

  m.parallel = 0;
  m.valid = 1;
  m.repeatedPoles = 0;
  for (int i = 1; i <= p.count && !m.repeatedPoles; ++i) {
    for (int j = i + 1; j <= p.count; ++j) {
      const complexl a = p.root[i], b = p.root[j];
      if (AbsL(a.re - b.re) <= 1e-5L * AbsL(a.re + b.re) && AbsL(a.im - b.im) <= 1e-5L * AbsL(a.im + b.im)) {
        m.repeatedPoles = 1;
        break;
      }
    }
  }
  m.factored = h;
}

polyml FactorLikeCascade(const poly2l& h, const polyml& c) {
  if (HasClosedForm(h)) {
    const int dd = h.denominator.degree;
    polyml m(h);
    if (dd >= 1) {
      m.poleQ[1] = c.poleQ[1];
      m.poleFrequency[1] = c.poleFrequency[1];
    }
    return m;
  }
  return FactorLikeCascade(rootl(h.numerator), h, c);
}

polyml FactorLikeCascade(rootl z, const poly2l& h, const polyml& c) {
  if (HasClosedForm(h)) return FactorLikeCascade(h, c);
  rootl p(0);
  for (int k = 1; k <= c.count; ++k) {
    const polysl& den = c.section[k].denominator;
    const rootl r(den);
    for (int i = 1; i <= den.degree && i <= r.count && p.count < rootl::capacity; ++i)
      p.root[++p.count] = r.root[i];
  }
  polyml m = PairIntoSections(z, p, h);
  for (int i = 1; i < c.count; ++i) {
    for (int j = i + 1; j <= m.count; ++j) {
      if (c.section[i].denominator == m.section[j].denominator) {
        Swap(m.section[i], m.section[j]);
        Swap(m.poleQ[i], m.poleQ[j]);
        Swap(m.poleFrequency[i], m.poleFrequency[j]);
        break;
      }
    }
  }
  return m;
}
