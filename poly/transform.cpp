/*
 * Turns a normalised low-pass into a high-pass, band-pass or band-stop by substituting for s.
 * High-pass reverses the order of the coefficients, while the band forms rebuild a polynomial from
 * powers of s^2 + 1 and b s. The rational versions transform numerator and denominator separately,
 * then multiply one of them to balance their degrees. A section set passes the call on to its
 * sections and to the other forms it keeps.
 */
#include "poly/transform.h"

#include "numeric/mathl.h"
#include "poly/polyml.h"

namespace {

template <typename P>
void StripTop(P& p) {
  while (p.degree > 0 && p.c[p.degree] == 0.0L) --p.degree;
}

// Sum over a = 0..n of the band-pass or band-stop terms of p.
template <typename P>
P BandTransform(const P& p, long double b, bool pass) {
  if (p.degree == 0) return p;
  const int n = p.degree;
  const P bs(b, 0.0L);
  const P quad(1.0L, 0.0L, 1.0L);
  P result;
  // With p = s + 2 and b = 0.5, the band-pass sum is 2 * 0.5 s + (s^2 + 1) = s^2 + s + 1, and the
  // band-stop sum is 2 (s^2 + 1) + 0.5 s.
  for (int a = 0; a <= n; ++a) {
    const int quadPower = pass ? a : n - a;
    const int linPower = pass ? n - a : a;
    P term = quad;
    term ^= quadPower;
    P lin = bs;
    lin ^= linPower;
    lin *= p.c[a];
    term *= lin;
    result += term;
  }
  StripTop(result);
  return result;
}

// s -> 1/s of a rational function or section: both multiplied by s^dd.
template <typename R>
R HighPassRational(const R& h) {
  R r = h;
  const int dn = h.numerator.degree, dd = h.denominator.degree;
  if (dn == 0 && dd == 0) return r;
  for (int i = 0; i <= dd; ++i) r.denominator.c[i] = h.denominator.c[dd - i];
  r.denominator.degree = dd;
  // 1 / (s + 2) becomes s / (2 s + 1). A numerator root at the origin turns into a zero top
  // coefficient, which top leaves out of the degree.
  int top = -1;
  for (int i = 0; i <= dd; ++i) {
    r.numerator.c[i] = i >= dd - dn ? h.numerator.c[dd - i] : 0.0L;
    if (r.numerator.c[i] != 0.0L) top = i;
  }
  r.numerator.degree = top >= 0 ? top : dn;
  return r;
}

template <typename R>
void BandPassRational(R& h, long double b) {
  if (h.numerator.degree == 0 && h.denominator.degree == 0) return;
  h.numerator = bandPass(h.numerator, b);
  h.denominator = bandPass(h.denominator, b);
  // Read after the transformation has doubled the degrees, so half the difference is the original
  // one: 1 / (s + 2) has degrees 0 and 2 here, and its numerator moves up by one power of s.
  const int dn = h.numerator.degree, dd = h.denominator.degree;
  if (dd > dn) {
    h.numerator <<= (dd - dn) / 2;
  } else if (dn > dd) {
    h.denominator <<= (dn - dd) / 2;
  }
}

// The band-stop image of N/D is (s^2 + 1)^(dd - dn) times the quotient of the two
// transformed polynomials: the polynomial of lower degree takes that factor, so the
// result is the exact transform whatever the two degrees.
template <typename R, typename P>
void BandStopRational(R& h, long double b) {
  if (h.numerator.degree == 0 && h.denominator.degree == 0) return;
  // Taken before the transformation, because StripTop can lower the new degrees and k could not be
  // recovered from them.
  const int k = h.denominator.degree - h.numerator.degree;
  h.numerator = bandStop(h.numerator, b);
  h.denominator = bandStop(h.denominator, b);
  P balance(1.0L, 0.0L, 1.0L);
  if (k > 0) {
    balance ^= k;
    h.numerator *= balance;
  } else if (k < 0) {
    balance ^= -k;
    h.denominator *= balance;
  }
}

}  // namespace

void highPassInto(const polyl& p, long double x, polyl& out) {
  const int n = p.degree;
  if (n == 0) {
    out = p;
    return;
  }
  out.degree = n;
  // p and out must be different objects: in place, low coefficients would be overwritten before
  // they are read.
  for (int i = 0; i <= n; ++i) out.c[i] = p.c[n - i];
  long double m = 0.0L;
  for (int i = 0; i <= n; ++i) m += p.c[i];
  m = AbsL(m);
  if (m <= 1e-5L) m = 1.0L;
  while (out.degree > 0 && AbsL(out.c[out.degree]) <= 1e-20L * m) --out.degree;
  // The top coefficient keeps its value and each lower one gains a further factor x: s + 2 with x
  // = 3 becomes 2 s + 3.
  long double power = 1.0L;
  for (int i = out.degree; i >= 0; --i) {
    out.c[i] *= power;
    power *= x;
  }
}

polyl highPass(const polyl& p, long double x) {
  polyl r = p;
  highPassInto(p, x, r);
  return r;
}

polyl bandPass(const polyl& p, long double b) { return BandTransform(p, b, true); }
polysl bandPass(const polysl& p, long double b) { return BandTransform(p, b, true); }
polyl bandStop(const polyl& p, long double b) { return BandTransform(p, b, false); }
polysl bandStop(const polysl& p, long double b) { return BandTransform(p, b, false); }

poly2l poly2l::highPass() const { return HighPassRational(*this); }
polys2l polys2l::highPass() const { return HighPassRational(*this); }

void poly2l::bandPass(long double b) { BandPassRational(*this, b); }
void polys2l::bandPass(long double b) { BandPassRational(*this, b); }
void poly2l::bandStop(long double b) { BandStopRational<poly2l, polyl>(*this, b); }
void polys2l::bandStop(long double b) { BandStopRational<polys2l, polysl>(*this, b); }

void polyml::highPass() {
  if (count == 0) return;
  for (int k = 1; k <= count; ++k) {
    section[k] = section[k].highPass();
    // A frequency of 0 has no reciprocal and stays 0.
    if (poleFrequency[k] != 0.0L) poleFrequency[k] = 1.0L / poleFrequency[k];
    if (k == 1) factored = factored.highPass();
  }
  normalize();
}

void polyml::bandPass(long double b) {
  if (count == 0) return;
  for (int k = 0; k <= count; ++k) section[k].bandPass(b);
  standard.bandPass(b);
  factored.bandPass(b);
}

void polyml::bandStop(long double b) {
  if (count == 0) return;
  for (int k = 0; k <= count; ++k) section[k].bandStop(b);
  standard.bandStop(b);
  factored.bandStop(b);
}
