/*
 * Turns transmission zeros into an equiripple numerator and reflection zeros back into
 * transmission zeros for asymmetric band passes, and carries zig-zag functions between s and a
 * second variable y. No state is kept between calls; coefficients count from 0 and roots from 1.
 * EvenOddRatioFromRoots moves a denominator's roots to the y plane and splits their polynomial by
 * parity, and ComposeEvenPart leads from an even polynomial in y back to s. These two have
 * multi-precision twins that follow the same steps.
 */
#include "prototype/asymmetric.h"

#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootops.h"
#include "poly/rootp.h"

namespace {

void append(rootl& list, complexl z) {
  // A root beyond the capacity is dropped without notice to the caller.
  if (list.count >= rootl::capacity) return;
  list.root[++list.count] = z;
}

// The solution t of t + 1/t = v that the predicate picks from u + w and u - w.
template <class Pick>
complexl reciprocalSolution(complexl v, Pick pick) {
  // (u + w)(u - w) = u^2 - w^2 = 1, so the two candidates are reciprocals. For v = 2.5, u = 1.25
  // and w = 0.75 give 2 and 0.5.
  const complexl u = v / 2.0L;
  const complexl w = Sqrt(v * v - 4.0L) / 2.0L;
  return pick(u + w) ? u + w : u - w;
}

}  // namespace

void BuildAsymmetricNumerator(const polyl& w, long double x, poly2l& target) {
  polyl p = ProductOfRootFactors(w);
  // The sum below starts from 1 in place of p.c[0], so this scaling has to come first.
  if (p.c[0] != 0.0L) p /= p.c[0];
  polyl numerator(1.0L);
  polyl t(1.0L);
  const polyl unitPair(1.0L, 0.0L, 1.0L);
  const polyl edgePair(1.0L, 0.0L, x * x);
  // Multiplying by s^2 + 1 raises the terms already summed. For degree 4 the result is (s^2+1)^2 +
  // p2 (s^2+x^2)(s^2+1) + p4 (s^2+x^2)^2; odd coefficients are not read.
  for (int k = 2; k <= w.degree; k += 2) {
    numerator *= unitPair;
    t *= edgePair;
    numerator += p.c[k] * t;
  }
  // Centres the band on 1: for x = 4 the frequencies 1 and 4 move to 0.5 and 2.
  scaleFrequency(numerator, SqrtL(x));
  target.numerator = numerator;
}

polyl MapAsymmetricZeros(const polyl& n, long double relativeWidth, int highOrder, double lowerRatio,
                         double upperRatio, double& scale, rootl& r) {
  const rootl z(n);
  // The upper-half-plane reflection zeros (and those at the origin), by imaginary part;
  // a root at the origin sorts as if its imaginary part were 1.
  rootl w;
  int realRoots = 0;
  for (int i = 1; i <= z.count; ++i) {
    const complexl zi = z.root[i];
    // Real roots off the origin stay out of the sorted list, but their number shifts the index of
    // the second middle zero below.
    if (zi.im == 0.0L && zi.re != 0.0L) {
      ++realRoots;
      continue;
    }
    if (zi.im >= 0.0L) append(w, zi);
  }
  auto key = [](complexl v) { return v == complexZero ? 1.0L : v.im; };
  for (int i = 1; i < w.count; ++i) {
    for (int j = i + 1; j <= w.count; ++j) {
      if (key(w.root[i]) > key(w.root[j])) {
        const complexl t = w.root[i];
        w.root[i] = w.root[j];
        w.root[j] = t;
      }
    }
  }
  auto imagAt = [&w](int index) { return index >= 1 && index <= w.count ? w.root[index].im : 0.0L; };
  // The centre is the zero at the join of the two halves, or the geometric mean of its neighbours.
  // With highOrder = 4 and no real roots, entries 2 and 3 are averaged. An index outside the list
  // reads as 0, which ends in the fallback c = 1.
  long double c = imagAt((highOrder + 1) / 2);
  if (highOrder % 2 == 0 || (n.degree - highOrder) % 2 == 0) {
    c = SqrtL(c * imagAt((highOrder - realRoots + 1) / 2 + 1));
  }
  if (c == 0.0L) c = 1.0L;
  scale = static_cast<double>(c);
  rootl scaled = z;
  scaled /= c;
  // The edges satisfy lo0 * hi0 = 1 and hi0 - lo0 = relativeWidth: a width of 1.5 gives 0.5 and 2.
  const long double lo0 = (SqrtL(4.0L + relativeWidth * relativeWidth) - relativeWidth) / 2.0L;
  const long double hi0 = lo0 + relativeWidth;
  const long double lo = lo0 / c;
  const long double hi = hi0 / c;
  const long double dLo = 1.0L / lo - lo;
  const long double dHi = hi - 1.0L / hi;
  rootl upper;
  rootl lower;
  rootl centre;
  int centreCount = 0;
  for (int i = 1; i <= scaled.count; ++i) {
    const complexl zi = scaled.root[i];
    if (zi.im < 0.0L) continue;
    // A root on the real axis, the origin included, contributes the fixed pair +j and -j, which
    // skips the reciprocal mapping.
    if (zi.im == 0.0L) {
      append(centre, complexJ);
      append(centre, -complexJ);
    } else if (Abs(zi) > 1.000001L) {
      // Maps the upper half of the band onto 0 to 1 on the imaginary axis: with c = 1 and hi = 2,
      // dHi is 1.5 and z = 2j becomes j. The conjugate is added because roots below the real axis
      // were skipped.
      const complexl a = (zi * zi + 1.0L) / (zi * dHi);
      append(upper, a);
      append(upper, Conj(a));
    } else if (Abs(zi) < 0.9999999L) {
      const complexl b = (zi * zi + 1.0L) / (zi * dLo);
      append(lower, b);
      append(lower, Conj(b));
    } else {
      // Roots within the tolerance of the unit circle count as centre zeros. They come back as
      // powers of s in q and are not listed in r.
      ++centreCount;
    }
  }
  upper.highPass(static_cast<long double>(upperRatio));
  for (int i = 1; i <= upper.count; ++i) {
    // The reciprocal pair holds one solution on each side of the centre; the upper half takes the
    // one with |Im| above 1, the lower half the one below 1.
    upper.root[i] = reciprocalSolution(upper.root[i] * dHi, [](complexl t) { return AbsL(t.im) > 1.0L; });
  }
  lower.highPass(static_cast<long double>(lowerRatio));
  for (int i = 1; i <= lower.count; ++i) {
    lower.root[i] = reciprocalSolution(lower.root[i] * dLo, [](complexl t) { return AbsL(t.im) < 1.0L; });
  }
  polyl q = PolylOfRoots(upper) * PolylOfRoots(lower) * PolylOfRoots(centre);
  q <<= centreCount;
  // q and the roots in r are both still relative to the centre c; this and the loop at the end
  // undo that division, so the two stay consistent.
  scaleFrequency(q, 1.0L / c);
  r = rootl{};
  r += upper;
  r += lower;
  r += centre;
  for (int i = 1; i <= r.count; ++i) r.root[i] = r.root[i] * c;
  return q;
}

poly2l EvenOddRatioFromRoots(const poly2l& p, const polyl& values, long double a, long double b) {
  rootl r(p.denominator);
  for (int i = 1; i <= r.count; ++i) {
    const complexl x = r.root[i];
    // This is y for the root x, with the sign chosen negative: x = 0, a = 1, b = 2 gives y = -2.
    r.root[i] = -Sqrt((x * x + b * b) / (x * x + a * a));
  }
  // Orders not covered by the denominator's degree stand for roots at infinity, where the quotient
  // under the square root tends to 1 and y to -1.
  const int missing = p.design.filterOrder + p.design.filterOrderHi - p.denominator.degree;
  for (int i = 0; i < missing; ++i) append(r, complexMinusOne);
  for (int i = 1; i <= values.degree; ++i) append(r, complexl(-values.c[i], 0.0L));
  const polyl x = PolylOfRoots(r);
  poly2l out = p;
  // Roots -1 and -2 give y^2 + 3y + 2, hence even = 1 + 0.5 y^2 and odd = y after the scaling.
  polyl even = x;
  polyl odd = x;
  for (int i = 0; i <= x.degree; ++i) {
    if (i % 2 == 0) {
      odd.c[i] = 0.0L;
    } else {
      even.c[i] = 0.0L;
    }
  }
  while (even.degree > 0 && even.c[even.degree] == 0.0L) --even.degree;
  while (odd.degree > 0 && odd.c[odd.degree] == 0.0L) --odd.degree;
  if (even.c[0] != 0.0L) even /= even.c[0];
  if (odd.degree >= 1 && odd.c[1] != 0.0L) odd /= odd.c[1];
  out.numerator = even;
  out.denominator = odd;
  return out;
}

poly2p EvenOddRatioFromRootsPrecise(const poly2p& p, const vectorp& values, const precise& a, const precise& b) {
  rootp r(p.denominator);
  const precise minusOne = -preciseInt[1];
  auto appendRoot = [&r](const complexp& z) {
    if (r.count < rootp::capacity) r.root[++r.count] = z;
  };
  for (int i = 1; i <= r.count; ++i) {
    const complexp x = r.root[i];
    const complexp x2 = x * x;
    r.root[i] = Sqrt((x2 + complexp(b * b)) / (x2 + complexp(a * a))) * minusOne;
  }
  const int missing = p.design.filterOrder + p.design.filterOrderHi - p.denominator.degree;
  for (int i = 0; i < missing; ++i) appendRoot(complexp(minusOne));
  for (int i = 1; i <= values.count; ++i) appendRoot(complexp(values.v[i] * minusOne));
  const polyp x(r);
  poly2p out = p;
  polyp even = x;
  polyp odd = x;
  for (int i = 0; i <= x.degree; ++i) {
    if (i % 2 == 0) {
      odd.c[i] = preciseInt[0];
    } else {
      even.c[i] = preciseInt[0];
    }
  }
  while (even.degree > 0 && ToLongDouble(even.c[even.degree]) == 0.0L) --even.degree;
  while (odd.degree > 0 && ToLongDouble(odd.c[odd.degree]) == 0.0L) --odd.degree;
  // The divisor is copied first, since the division overwrites the coefficient it comes from. Zero
  // tests here go through long double, so a coefficient that rounds to 0 there counts as 0.
  if (ToLongDouble(even.c[0]) != 0.0L) even /= precise(even.c[0]);
  if (odd.degree >= 1 && ToLongDouble(odd.c[1]) != 0.0L) odd /= precise(odd.c[1]);
  out.numerator = even;
  out.denominator = odd;
  return out;
}

namespace {

template <class Poly, class Real, class IsZero, class Pair>
Poly composeEvenPart(const Poly& p, const Real& a, const Real& b, IsZero aIsZero, Pair pair) {
  const int n = p.degree;
  const Poly withB = pair(b);
  // With a = 0 the factor s^2 + a^2 is a plain s^2, so shifts replace the products: n = 2 gives c0
  // s^2 + c2 (s^2 + b^2).
  if (aIsZero(a)) {
    Poly out = Poly(p.c[0]);
    out <<= n;
    Poly power = Poly(Real(1));
    for (int k = 2; k <= n; k += 2) {
      power *= withB;
      Poly term = power;
      term *= p.c[k];
      term <<= n - k;
      out += term;
    }
    return out;
  }
  const Poly withA = pair(a);
  // The constant term is taken as 1 here, so p has to arrive scaled to p.c[0] = 1. For p = 1 + 0.5
  // y^2, a = 1 and b = 2 the result is 1.5 s^2 + 3.
  Poly out = Poly(Real(1));
  Poly power = Poly(Real(1));
  for (int k = 2; k <= n; k += 2) {
    out *= withA;
    power *= withB;
    Poly term = power;
    term *= p.c[k];
    out += term;
  }
  return out;
}

}  // namespace

polyl ComposeEvenPart(const polyl& p, long double a, long double b) {
  return composeEvenPart<polyl, long double>(
      p, a, b, [](long double v) { return v == 0.0L; },
      [](long double v) { return polyl(1.0L, 0.0L, v * v); });
}

polyp ComposeEvenPartPrecise(const polyp& p, const precise& a, const precise& b) {
  return composeEvenPart<polyp, precise>(
      p, a, b, [](const precise& v) { return ToLongDouble(v) == 0.0L; },
      [](const precise& v) { return MakePolyp(preciseInt[1], preciseInt[0], v * v); });
}
