/*
 * Evaluates polynomials and rational functions at real and complex points, makes them monic,
 * rescales their frequency variable and finds phase slopes on the imaginary axis. The algorithms
 * sit in templates over the coefficient layout c[0] (constant term) to c[degree], and the public
 * overloads and members mostly just pick an instance. Complex points with a zero imaginary part
 * are handed to the real routines, so both give the same value there. Scaling a rational function
 * also normalises it, whereas scaling a plain polynomial leaves its top coefficient scaled.
 */
#include "poly/evaluate.h"

#include <cmath>

#include "numeric/mathl.h"

namespace {

template <typename P>
long double RealValue(const P& p, long double x) {
  if (x == 0.0L) return p.c[0];
  long double power = 1.0L, v = p.c[0];
  for (int i = 1; i <= p.degree; ++i) {
    power *= x;
    v += p.c[i] * power;
  }
  return v;
}

template <typename P>
complexl ComplexValue(const P& p, complexl s) {
  // Real arithmetic on the real axis keeps the imaginary part of the result exactly 0.
  if (s.im == 0.0L) return complexl(RealValue(p, s.re), 0.0L);
  complexl power = complexOne, v(p.c[0], 0.0L);
  for (int i = 1; i <= p.degree; ++i) {
    power *= s;
    v += p.c[i] * power;
  }
  return v;
}

// N(x)/D(x) in one loop over both polynomials.
template <typename R>
long double RationalValue(const R& h, long double x) {
  const auto& n = h.numerator;
  const auto& d = h.denominator;
  if (x == 0.0L) return n.c[0] / d.c[0];
  long double power = 1.0L, nv = n.c[0], dv = d.c[0];
  // The loop runs to the higher degree so that one running power serves both sums; the degree
  // tests inside keep each sum from reading coefficients above its own degree.
  const int top = MaxInt(n.degree, d.degree);
  for (int i = 1; i <= top; ++i) {
    power *= x;
    if (i <= n.degree) nv += n.c[i] * power;
    if (i <= d.degree) dv += d.c[i] * power;
  }
  // Both comparisons are false for a NaN denominator, so a NaN carries through to the quotient
  // instead of turning into 0.
  if (-1e-300L < dv && dv < 1e-300L) return 0.0L;
  return nv / dv;
}

template <typename R>
complexl RationalValue(const R& h, complexl s) {
  if (s.im == 0.0L) return complexl(RationalValue(h, s.re), 0.0L);
  const auto& n = h.numerator;
  const auto& d = h.denominator;
  complexl power = complexOne, nv(n.c[0], 0.0L), dv(d.c[0], 0.0L);
  const int top = MaxInt(n.degree, d.degree);
  for (int i = 1; i <= top; ++i) {
    power *= s;
    if (i <= n.degree) nv += n.c[i] * power;
    if (i <= d.degree) dv += d.c[i] * power;
  }
  // Both parts must be tiny: a denominator that is purely real or purely imaginary still divides
  // normally.
  if (-1e-300L < dv.re && dv.re < 1e-300L && -1e-300L < dv.im && dv.im < 1e-300L)
    return complexZero;
  return nv / dv;
}

// Only exact zeros are dropped, and degree 0 stops the loop, so a zero polynomial ends as the
// constant 0.
template <typename P>
void StripLeadingZeros(P& p) {
  while (p.c[p.degree] == 0.0L && p.degree > 0) --p.degree;
}

template <typename P>
void NormalizeFrequencyOf(P& p, long double& w) {
  // Set before the early returns, so that w is defined on every path.
  w = 1.0L;
  if (p.degree == 0) return;
  // With the top coefficient at 1, the later division by powers of w, which starts from w^0 at the
  // top, keeps the polynomial monic.
  normalize(p);
  int a = 0;
  while (a <= p.degree && p.c[a] == 0.0L) ++a;
  if (a >= p.degree) return;  // zero polynomial, or nothing below the top to scale by
  const long double low = AbsL(p.c[a]);
  if (low == 1.0L) return;
  const int n = p.degree;
  // The lowest non-zero coefficient sits n - a powers below the top, so dividing it by w^(n-a)
  // brings its magnitude to 1. For s^2 + 4, a = 0 and n = 2 give w = 2 and the result s^2 + 1,
  // whose roots ±j times 2 are the original ±2j.
  w = powl(low, 1.0L / static_cast<long double>(n - a));
  long double power = 1.0L;
  // Runs from the top down because c[i] is divided by w^(n-i).
  for (int i = n; i >= 0; --i) {
    p.c[i] /= power;
    power *= w;
  }
}

// Multiplies c[i] by x^i, which divides the roots by x: s + 4 with x = 2 becomes 2s + 4, and its
// root moves from -4 to -2. The constant term does not change.
template <typename P>
void ScaleFrequencyOf(P& p, long double x) {
  if (p.degree == 0) return;
  long double power = 1.0L;
  for (int i = 1; i <= p.degree; ++i) {
    power *= x;
    p.c[i] *= power;
  }
}

template <typename R>
void ScaleRational(R& h, long double x) {
  const int top = MaxInt(h.numerator.degree, h.denominator.degree);
  long double power = 1.0L;
  for (int i = 1; i <= top; ++i) {
    power *= x;
    if (i <= h.numerator.degree) h.numerator.c[i] *= power;
    if (i <= h.denominator.degree) h.denominator.c[i] *= power;
  }
}

}  // namespace

long double valueAt(const polyl& p, long double x) { return RealValue(p, x); }
complexl valueAt(const polyl& p, complexl s) { return ComplexValue(p, s); }
long double valueAt(const polysl& p, long double x) { return RealValue(p, x); }
complexl valueAt(const polysl& p, complexl s) { return ComplexValue(p, s); }

// After the loop power holds x^degree, so one division turns the sum into powers of 1/x.
// Coefficients 1, 2, 3 at x = 2 give 17 / 4 = 4.25, which is 3 + 2/2 + 1/4. The point 0 returns
// early because power would be 0 there.
long double valueAt(const polyL& p, long double x) {
  if (x == 0.0L) return p.c[0];
  long double power = 1.0L, v = p.c[0];
  for (int i = 1; i <= p.degree; ++i) {
    power *= x;
    v += p.c[i] * power;
  }
  return v / power;
}

complexl valueAt(const polyL& p, complexl z) {
  if (z.re == 0.0L && z.im == 0.0L) return complexZero;
  if (p.degree == 0) return complexl(p.c[0], 0.0L);
  if (z.im == 0.0L) return complexl(valueAt(p, z.re), 0.0L);
  complexl power = complexOne, v(p.c[0], 0.0L);
  for (int i = 1; i <= p.degree; ++i) {
    power *= z;
    v += p.c[i] * power;
  }
  return v / power;
}

long double poly2l::valueAt(long double x) const { return RationalValue(*this, x); }
complexl poly2l::valueAt(complexl s) const { return RationalValue(*this, s); }
long double polys2l::valueAt(long double x) const { return RationalValue(*this, x); }
complexl polys2l::valueAt(complexl s) const { return RationalValue(*this, s); }

// May lower the degree as well as rescale, so a degree read before the call can be stale.
void normalize(polyl& p) {
  StripLeadingZeros(p);
  const long double top = p.c[p.degree];
  if (top == 1.0L || top == 0.0L) return;
  for (int i = 0; i <= p.degree; ++i) p.c[i] /= top;
}

void normalize(polysl& p) {
  StripLeadingZeros(p);
  const long double top = p.c[p.degree];
  if (top == 1.0L || top == 0.0L) return;
  const long double r = 1.0L / top;
  for (int i = 0; i <= p.degree; ++i) p.c[i] *= r;
}

void poly2l::normalize() {
  StripLeadingZeros(numerator);
  StripLeadingZeros(denominator);
  // Both parts are divided by the denominator's top coefficient, which leaves the quotient
  // unchanged: 4s/(2s + 6) becomes 2s/(s + 3). The numerator need not end up monic.
  const long double top = denominator.c[denominator.degree];
  if (top == 1.0L || top == 0.0L) return;
  for (int i = 0; i <= numerator.degree; ++i) numerator.c[i] /= top;
  for (int i = 0; i <= denominator.degree; ++i) denominator.c[i] /= top;
}

void polys2l::normalize() {
  StripLeadingZeros(numerator);
  StripLeadingZeros(denominator);
  const long double top = denominator.c[denominator.degree];
  if (top == 1.0L || top == 0.0L) return;
  const long double r = 1.0L / top;
  for (int i = 0; i <= numerator.degree; ++i) numerator.c[i] *= r;
  for (int i = 0; i <= denominator.degree; ++i) denominator.c[i] *= r;
}

polyl Normalized(polyl p) {
  normalize(p);
  return p;
}
polysl Normalized(polysl p) {
  normalize(p);
  return p;
}
poly2l Normalized(poly2l h) {
  h.normalize();
  return h;
}
polys2l Normalized(polys2l h) {
  h.normalize();
  return h;
}

void normalizeFrequency(polyl& p, long double& w) { NormalizeFrequencyOf(p, w); }
void normalizeFrequency(polysl& p, long double& w) { NormalizeFrequencyOf(p, w); }

polyl FrequencyNormalized(polyl p, long double& w) {
  NormalizeFrequencyOf(p, w);
  return p;
}

void scaleFrequency(polyl& p, long double x) { ScaleFrequencyOf(p, x); }
void scaleFrequency(polysl& p, long double x) { ScaleFrequencyOf(p, x); }

polyl scaledFrequency(const polyl& p, long double x) {
  polyl r = p;
  ScaleFrequencyOf(r, x);
  return r;
}

void polys2l::scaleFrequency(long double x) {
  if (numerator.degree == 0 && denominator.degree == 0) return;
  ScaleRational(*this, x);
  normalize();
}

polys2l polys2l::scaledFrequency(long double x) const {
  polys2l r = *this;
  r.scaleFrequency(x);
  return r;
}

void poly2l::scaleFrequency(long double x) {
  // A ratio of constants does not depend on s, so it returns before both the normalisation and the
  // frequencyScale update.
  if (numerator.degree == 0 && denominator.degree == 0) return;
  ScaleRational(*this, x);
  normalize();
  // Frequencies of the scaled function are divided by x, and the recorded scale follows them; the
  // polys2l form keeps no such record.
  design.frequencyScale /= static_cast<double>(x);
}

poly2l poly2l::scaledFrequency(long double x) const {
  poly2l r = *this;
  r.scaleFrequency(x);
  return r;
}

polyl ProductOfRootFactors(const polyl& c) {
  // The two-argument constructor takes the higher coefficient first, so each factor is s - c[i].
  // With c[1] = 2 and c[2] = 3 the product is s^2 - 5s + 6.
  polyl r = polylOne;
  for (int i = 1; i <= c.degree; ++i) r *= polyl(1.0L, -c.c[i]);
  return r;
}

namespace {

// Real and imaginary parts of P(jw) and their derivatives in w, accumulated term by term:
// c_k (jw)^k is +c_k w^k, +j c_k w^k, -c_k w^k, -j c_k w^k for k = 0, 1, 2, 3 mod 4.
struct AxisParts {
  long double re = 0.0L, im = 0.0L, dre = 0.0L, dim = 0.0L;

  // Adds c_k (jw)^k given w^k and w^(k-1).
  void add(int k, long double ck, long double power, long double lower) {
    // Bit 1 of k gives the sign and bit 0 selects the real or imaginary part. For 3s^2 at w = 2, c
    // = -3 adds -12 to re and 2 * -3 * 2 = -12 to dre.
    const long double c = (k & 2) != 0 ? -ck : ck;
    if ((k & 1) == 0) {
      re += c * power;
      dre += k * c * lower;
    } else {
      im += c * power;
      dim += k * c * lower;
    }
  }
  // The slope is rise / size; size 0 (P(jw) exactly 0) has slope 0.
  long double rise() const { return re * dim - im * dre; }
  long double size() const { return re * re + im * im; }
  long double slope() const {
    if (re == 0.0L && im == 0.0L) return 0.0L;
    return rise() / size();
  }
};

template <typename P>
AxisParts PartsOf(const P& p, long double w) {
  AxisParts a;
  // There is no w^-1 to supply for k = 0; the factor k in the derivative cancels that term, so 0
  // serves as a start.
  long double power = 1.0L, lower = 0.0L;  // w^k, w^(k-1)
  for (int k = 0; k <= p.degree; ++k) {
    a.add(k, p.c[k], power, lower);
    lower = power;
    power *= w;
  }
  return a;
}

template <typename P>
long double PhaseSlopeOf(const P& p, long double w) {
  // A monomial c s^k (a constant, 0, the zeros at the origin of a band pass) has a
  // constant phase: exactly the 0 that the sums give.
  int low = 0;
  while (low < p.degree && p.c[low] == 0.0L) ++low;
  if (low == p.degree) return 0.0L;
  return PartsOf(p, w).slope();
}

}  // namespace

long double PhaseSlope(const polysl& p, long double w) { return PhaseSlopeOf(p, w); }

// Numerator and denominator in one pass with one running power.
long double poly2l::groupDelay(long double w) const {
  AxisParts n, d;
  long double power = 1.0L, lower = 0.0L;
  const int top = MaxInt(numerator.degree, denominator.degree);
  for (int k = 0; k <= top; ++k) {
    if (k <= numerator.degree) n.add(k, numerator.c[k], power, lower);
    if (k <= denominator.degree) d.add(k, denominator.c[k], power, lower);
    lower = power;
    power *= w;
  }
  // Delay is the negative slope of the total phase, hence denominator minus numerator. For 1/(s +
  // 1) at w = 1 the denominator has re = im = dim = 1 and dre = 0, so its slope and the delay are
  // 1/2.
  return d.slope() - n.slope();
}
