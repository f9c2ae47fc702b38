#include "passive/zeroextraction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/designobjects.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/rootl.h"

namespace {

void exchange(rootl& list, int i, int j, bool withTags) {
  const complexl r = list.root[i];
  list.root[i] = list.root[j];
  list.root[j] = r;
  if (withTags) {
    const int t = list.tag[i];
    list.tag[i] = list.tag[j];
    list.tag[j] = t;
  }
}

// The zero selection shared by both routines: a zero due at this element moves to slot k
// with its tag; false when none is due and none is free.
bool selectZero(int k, int element) {
  rootl& zeros = ladderRoots;
  if (k <= 0) return false;
  bool usable = false;
  for (int i = 1; i <= zeros.count && i <= rootl::capacity; ++i) {
    if (zeros.tag[i] == element - 1) {
      exchange(zeros, i, k, true);
      usable = true;
    }
    if (zeros.tag[i] == 0) usable = true;
  }
  return usable;
}

long double limitOf(double x) { return x == 0.0 ? 1e9L : 1.0L / x; }

// Re F(z)/z: the part of F's pole at infinity to remove so that the rest vanishes at z.
long double shift(const poly2l& f, complexl z) { return (f.valueAt(z) / z).re; }

// The pole pair to remove for zero z: {z, -z}, or with a zero source resistance the root
// of `roots` nearest to z (first of equals), taken as a real pair when it lies close to
// the real axis. `used` marks roots already taken.
rootl poleSet(const circuit& c, complexl z, const rootl& roots, bool* used, int* chosen) {
  if (c.sourceOhms != 0.0L || c.design.diplexer1 || c.design.diplexer2)
    return rootl(z, -z);
  long double best = 1e300L;
  int pick = 0;
  for (int i = 1; i <= roots.count; ++i) {
    if (used != nullptr && used[i]) continue;
    const long double d = AbsL(roots.root[i].re - z.re) + AbsL(roots.root[i].im - z.im);
    if (d < best) {
      best = d;
      pick = i;
    }
  }
  if (chosen != nullptr) *chosen = pick;
  if (pick == 0) return rootl(z, -z);
  const complexl r = roots.root[pick];
  if (AbsL(r.re) > 0.01L && AbsL(r.im) < 0.01L)
    return rootl(complexl(AbsL(r.re), 0.0L), complexl(-AbsL(r.re), 0.0L));
  return rootl(r, Conj(r));
}

// K and w^2 of a split-off part K s/(s^2 + w^2).
void residueOf(const poly2l& e, long double& K, long double& w2) {
  K = e.numerator.degree >= 1 ? e.numerator.c[1] : 0.0L;
  w2 = e.denominator.c[0];
}

// The quotient of p by the monic quadratic s^2 + b s + c, the remainder dropped (in exact
// arithmetic it is 0: the quadratic's roots are roots of p). The coefficients of the high
// powers come from the division from the top, those of the low powers from the division
// from the constant term, joined where the two agree best: each recurrence alone loses
// digits at high orders as soon as p has roots on both sides of the quadratic's.
// q receives the quotient's coefficients (and only those: the slots above its degree carry
// no meaning), so that no whole polynomial is cleared or copied.
void divideByQuadratic(const polyl& p, long double b, long double c, polyl& q) {
  const int d = p.degree;
  q.flag = 0;
  if (d < 2) {
    q.degree = 0;
    q.c[0] = 0.0L;
    return;
  }
  const int m = d - 2;
  q.degree = m;
  long double top[polyl::capacity + 1], bottom[polyl::capacity + 1];
  for (int k = m; k >= 0; --k) {
    long double v = p.c[k + 2];
    if (k + 1 <= m) v -= b * top[k + 1];
    if (k + 2 <= m) v -= c * top[k + 2];
    top[k] = v;
  }
  if (c == 0.0L) {
    for (int k = 0; k <= m; ++k) q.c[k] = top[k];
    return;
  }
  for (int k = 0; k <= m; ++k) {
    long double v = p.c[k];
    if (k >= 1) v -= b * bottom[k - 1];
    if (k >= 2) v -= bottom[k - 2];
    bottom[k] = v / c;
  }
  int join = 0;
  long double best = std::numeric_limits<long double>::infinity();
  for (int k = 0; k <= m; ++k) {
    const long double scale = std::max(AbsL(top[k]), AbsL(bottom[k]));
    const long double mismatch = scale == 0.0L ? 0.0L : AbsL(top[k] - bottom[k]) / scale;
    if (mismatch < best) {
      best = mismatch;
      join = k;
    }
  }
  for (int k = 0; k <= m; ++k) q.c[k] = k >= join ? top[k] : bottom[k];
}

// Splits the part over the pole pair {r1, r2} off Y = N/D (deg N < deg D): returns the
// part's numerator alpha s + beta in K (alpha) and the rest of Y in n and d. The residue
// comes from the deflated denominator at the poles, not from a linear system over every
// coefficient, whose condition grows with the degree.
bool splitPolePair(polyl& n, polyl& d, complexl r1, complexl r2, long double& K, long double& w2) {
  if (n.degree >= d.degree || d.degree < 2) return false;
  const long double b = -(r1 + r2).re, c = (r1 * r2).re;
  polyl d2;
  divideByQuadratic(d, b, c, d2);
  const complexl c1 = valueAt(n, r1) / valueAt(d2, r1);
  const complexl c2 = valueAt(n, r2) / valueAt(d2, r2);
  if (!(Abs(r1 - r2) > 0.0L)) return false;
  const long double alpha = ((c1 - c2) / (r1 - r2)).re;
  const long double beta = (c1 - r1 * alpha).re;
  polyl rest = n - d2 * polyl(alpha, beta);
  rest.degree = std::max(std::min(rest.degree, d.degree - 1), 0);
  divideByQuadratic(rest, b, c, n);
  if (rest.degree < 2) n = polyl(0.0L);
  d.degree = d2.degree;
  d.flag = d2.flag;
  std::copy(d2.c, d2.c + d2.degree + 1, d.c);
  K = alpha;
  w2 = c;
  return true;
}

bool usableBranch(long double K, long double w2) {
  return K != 0.0L && w2 != 0.0L && std::isfinite(static_cast<double>(K)) &&
         std::isfinite(static_cast<double>(w2));
}

}  // namespace

bool ExtractTransmissionZero(int& k, poly2l& f, circuit& c, int element, double x) {
  rootl& zeros = ladderRoots;
  if (!selectZero(k, element)) return false;
  zeros.root[k].re = AbsL(zeros.root[k].re);
  const long double limit = limitOf(x);
  long double v = shift(f, zeros.root[k]);
  if ((v < x || v > limit) && k > 1) {
    for (int j = k - 1; j >= 1 && !(v > 0.0L); --j) {
      exchange(zeros, j, k, false);
      v = shift(f, zeros.root[k]);
    }
  }
  const complexl z = zeros.root[k];
  if (c.elementCount + 1 < circuit::slotCount) c.value[c.elementCount + 1] = v;
  f.normalize();
  f -= polyl(static_cast<long double>(v), 0.0L);
  rootl candidates;
  if (c.sourceOhms == 0.0L && !c.design.diplexer1 && !c.design.diplexer2) candidates = rootl(f.numerator);
  const rootl poles = poleSet(c, z, candidates, nullptr, nullptr);
  // The pair is split off the reciprocal 1/f, read in place (numerator and denominator
  // exchanged) rather than inverted and inverted back.
  long double K = 0.0L, w2 = 0.0L;
  bool inverted = false;
  if (!splitPolePair(f.denominator, f.numerator, poles.root[1], poles.root[2], K, w2)) {
    f.invert();
    inverted = true;
    const poly2l e = ExtractPartialFraction(f, poles);
    residueOf(e, K, w2);
  }
  if (!usableBranch(K, w2)) {
    c.pairValue1 = c.pairValue2 = 1.0L;
    if (!inverted) f.invert();  // f as it was left: its reciprocal
    return false;
  }
  c.pairValue1 = 1.0L / K;
  c.pairValue2 = K / w2;
  --k;
  if (inverted) f.invert();
  return true;
}

bool ExtractTransmissionZeroPair(int& k, poly2l& f, circuit& c, int element, double x) {
  rootl& zeros = ladderRoots;
  if (!selectZero(k, element) || k < 2) return false;
  zeros.root[k].re = AbsL(zeros.root[k].re);
  zeros.root[k - 1].re = AbsL(zeros.root[k - 1].re);
  const long double limit = limitOf(x);
  long double C = 0.0L, L = 0.0L;
  auto solve = [&] {
    const complexl z1 = zeros.root[k], z2 = zeros.root[k - 1];
    const complexl f1 = f.valueAt(z1), f2 = f.valueAt(z2);
    C = ((z1 * z1 - z2 * z2) / (z1 * z2 * (z1 * f2 - z2 * f1))).re;
    L = ((f1 * C * z1 - complexl(1.0L, 0.0L)) / (z1 * z1 * C)).re;
  };
  solve();
  auto outside = [&] { return C < x || L < x || C > limit || L > limit; };
  if (outside() && k > 1) {
    for (int j = k - 1; j >= 1 && !(C > 0.0L && L > 0.0L); --j) {
      exchange(zeros, j, k, false);
      solve();
    }
  }
  if (!(C != 0.0L) || !std::isfinite(static_cast<double>(C)) || !std::isfinite(static_cast<double>(L))) {
    c.pairValue1 = c.pairValue2 = c.pairValue3 = c.pairValue4 = 1.0L;
    return false;
  }
  const complexl z1 = zeros.root[k], z2 = zeros.root[k - 1];
  if (c.elementCount + 2 < circuit::slotCount) {
    c.value[c.elementCount + 1] = C;
    c.value[c.elementCount + 2] = L;
  }
  // F - (L C s^2 + 1)/(C s).
  f -= MakePoly2l(polyl(L * C, 0.0L, 1.0L), polyl::monomial(C, 1));
  if (AbsL(f.numerator.c[0]) < 1e-8L && AbsL(f.denominator.c[0]) < 1e-8L) {
    f.numerator >>= 1;
    f.denominator >>= 1;
  }
  f.invert();
  rootl poles(4);
  if (c.sourceOhms != 0.0L || c.design.diplexer1 || c.design.diplexer2) {
    poles.root[1] = z1;
    poles.root[2] = -z1;
    poles.root[3] = z2;
    poles.root[4] = -z2;
  } else {
    const rootl candidates(f.denominator);
    bool used[rootl::capacity + 1] = {};
    int chosen = 0;
    const rootl first = poleSet(c, z1, candidates, used, &chosen);
    // The two roots of the first pair leave the candidates.
    for (int r = 1; r <= 2; ++r)
      for (int i = 1; i <= candidates.count; ++i)
        if (!used[i] && candidates.root[i].re == first.root[r].re && candidates.root[i].im == first.root[r].im) {
          used[i] = true;
          break;
        }
    const rootl second = poleSet(c, z2, candidates, used, nullptr);
    poles.root[1] = first.root[1];
    poles.root[2] = first.root[2];
    poles.root[3] = second.root[1];
    poles.root[4] = second.root[2];
  }
  long double K1 = 0.0L, w1 = 0.0L, K2 = 0.0L, w2 = 0.0L;
  const poly2l whole = f;
  if (!splitPolePair(f.numerator, f.denominator, poles.root[1], poles.root[2], K1, w1) ||
      !splitPolePair(f.numerator, f.denominator, poles.root[3], poles.root[4], K2, w2)) {
    f = whole;
    poly2l e = ExtractPartialFraction(f, poles);
    const poly2l e1 = ExtractPartialFraction(e, rootl(poles.root[1], poles.root[2]));
    residueOf(e1, K1, w1);
    residueOf(e, K2, w2);
  }
  if (!usableBranch(K1, w1) || !usableBranch(K2, w2)) {
    // No rule of its own for a lost branch: refused as the single routine refuses.
    c.pairValue1 = c.pairValue2 = c.pairValue3 = c.pairValue4 = 1.0L;
    return false;
  }
  c.pairValue1 = 1.0L / K2;
  c.pairValue2 = K2 / w2;
  c.pairValue3 = 1.0L / K1;
  c.pairValue4 = K1 / w1;
  k -= 2;
  f.invert();
  return true;
}

bool BuildResonatorVariants(circuit&, circuit&, circuit&, circuit&, circuit&, double, int) { return false; }
