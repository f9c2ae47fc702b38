/*
 * Polynomial and rational-function arithmetic on multi-precision coefficients, where c[i] belongs
 * to the power i and degree marks the highest index in use. Sums, products, shifts and powers are
 * built as in-place operators, and the free operators apply them to a by-value copy. Division
 * hands its stopping rules to a shared long-division template through a specialization. The
 * rational functions apply the same polynomial steps to numerator and denominator, and convert to
 * and from a long double form.
 */
#include "poly/polyp.h"

#include <cstring>

#include "numeric/capacity.h"
#include "poly/longdivision.h"
#include "poly/poly2l.h"

namespace {

const precise& zeroP() { return preciseInt[0]; }
const precise& oneP() { return preciseInt[1]; }
bool exactlyZero(const precise& p) { return p == preciseInt[0]; }

int clampDegree(int wanted, const char* what) {
  return static_cast<int>(morvane::clampToCapacity(wanted, polyp::capacity, what));
}

// Stops at degree 0, so a zero polynomial ends as the single coefficient c[0] = 0.
void stripZeroTop(polyp& p) {
  while (p.degree > 0 && exactlyZero(p.c[p.degree])) --p.degree;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------

polyp MakePolyp(const precise& a, const precise& b) { return polyp(a, b); }
polyp MakePolyp(const precise& a, const precise& b, const precise& c) { return polyp(a, b, c); }

// Coefficients above index 0 keep their old values; degree alone says that they no longer count.
polyp polyp::operator=(const precise& a) {
  degree = 0;
  flag = 0;
  c[0] = a;
  return *this;
}

polyp polyp::operator=(const polyl& p) {
  degree = clampDegree(p.degree, "polyp from polyl");
  flag = p.flag;
  for (int i = 0; i <= degree; ++i) c[i] = precise(p.c[i]);
  return *this;
}

// A negative degree becomes degree 0 with no coefficient copied, so r.c[0] stays as polyl's
// constructor left it.
polyl ToPolyl(const polyp& p) {
  polyl r;
  r.degree = p.degree < 0 ? 0 : p.degree;
  for (int i = 0; i <= r.degree && p.degree >= 0; ++i) r.c[i] = ToLongDouble(p.c[i]);
  return r;
}

// ---- arithmetic ------------------------------------------------------------------------

polyp polyp::operator+=(const polyp& q) {
  int dp = degree;
  int dq = q.degree;
  const int top = dp > dq ? dp : dq;
  for (int i = 0; i <= top; ++i) {
    if (i > dp) {
      c[i] = q.c[i];
    } else if (i <= dq) {
      c[i] += q.c[i];
    }
  }
  if (dp == dq) {
    // A top term that cancelled to nothing against its operands goes.
    while (dp > 0 && dq > 0 && Abs(c[dp]) < precise(1e-50) * (Abs(c[dp]) + Abs(q.c[dp]))) {
      --dp;
      --dq;
    }
  }
  degree = dp > dq ? dp : dq;
  return *this;
}

// Works from a copy of the left operand because c is cleared to collect the sums. q has to be a
// different object, since it is read after that clearing.
polyp polyp::operator*=(const polyp& q) {
  const polyp t = *this;
  degree = clampDegree(t.degree + q.degree, "polyp product");
  for (int i = 0; i <= degree; ++i) c[i] = zeroP();
  for (int i = 0; i <= t.degree; ++i) {
    for (int j = 0; j <= q.degree; ++j) {
      // When the degree was clamped, products beyond it are dropped instead of being written past
      // the top.
      if (i + j > degree) break;
      c[i + j] += t.c[i] * q.c[j];
    }
  }
  return *this;
}

polyp polyp::operator*=(const precise& a) {
  for (int i = 0; i <= degree; ++i) c[i] *= a;
  return *this;
}

polyp polyp::operator/=(const precise& a) {
  for (int i = 0; i <= degree; ++i) c[i] /= a;
  return *this;
}

polyp polyp::negate() {
  for (int i = 0; i <= degree; ++i) c[i] = -c[i];
  return *this;
}

// Multiplies by x^k: coefficients 2, 3 shifted by 2 become 0, 0, 2, 3. Copying runs from the top
// down so that no source is overwritten before it is read. A negative k shifts the other way.
polyp polyp::operator<<=(int k) {
  if (k <= 0) return k < 0 ? (*this >>= -k) : *this;
  const int oldDegree = degree;
  const int newDegree = clampDegree(degree + k, "polyp shift");
  (void)oldDegree;
  for (int i = newDegree; i >= 0; --i) c[i] = i >= k ? c[i - k] : precise(0.0L);
  degree = newDegree;
  return *this;
}

// Drops the k lowest coefficients and moves the rest down, this time in ascending order for the
// same in-place reason.
polyp polyp::operator>>=(int k) {
  if (k <= 0) return k < 0 ? (*this <<= -k) : *this;
  if (k > degree) {  // nothing is left but the constant 0
    *this = zeroP();
    return *this;
  }
  degree -= k;
  for (int i = 0; i <= degree; ++i) c[i] = c[i + k];
  return *this;
}

// Repeated multiplication starting from 1, so n of zero or less gives the constant 1.
polyp polyp::operator^=(int n) {
  const polyp base = *this;
  polyp r(oneP());
  for (int i = 0; i < n; ++i) r *= base;
  *this = r;
  return *this;
}

polyp operator+(polyp p, const polyp& q) { return p += q; }
polyp operator*(polyp p, const polyp& q) { return p *= q; }
polyp operator*(polyp p, const precise& a) { return p *= a; }
polyp operator*(const precise& a, polyp p) { return p *= a; }
polyp operator^(polyp p, int n) { return p ^= n; }

// ---- division --------------------------------------------------------------------------

namespace {

// The multi-precision family: both tolerances from the digit count of the dividend's
// constant, 10^((1080 - 540 m) / 64) for m words; exact zero tops stripped first, a top
// coefficient above 1 in magnitude kept whatever the sum.
double DivisionTolerance(const polyp& dividend) {
  // Integer division truncates toward zero: 4 words give -1080 / 64 = -16 and a tolerance near
  // 1e-16, while 2 words give exactly 1.
  const int e = (1080 - 540 * dividend.c[0].count) / 64;
  double t = 1.0;
  for (int i = 0; i < (e < 0 ? -e : e); ++i) t = e < 0 ? t / 10.0 : t * 10.0;
  return t;
}

}  // namespace

// An explicit specialization must be declared before anything instantiates it, so this stays ahead
// of DividePolynomials.
template <>
struct DivisionRules<polyp> {
  static constexpr bool stripsZeroTops = true;
  static bool isZero(const precise& c) { return exactlyZero(c); }
  static precise magnitude(const precise& c) { return Abs(c); }
  static double tolerance(const polyp& dividend) { return DivisionTolerance(dividend); }
  static bool negligibleSum(const precise& sum, double t) { return ToDouble(sum) <= t; }
  // With t = 1e-16 and a sum of 1, a top of 1e-20 is not kept, but against a sum of 1e-10 the
  // ratio is 1e-10 and it is.
  static bool keepsTop(const precise& top, const precise& sum, double t) {
    const precise a = Abs(top);
    return ToDouble(a / sum) >= t || a > oneP();
  }
  static void setZero(polyp& p) { p = zeroP(); }
};

poly2p DividePolynomials(polyp dividend, polyp divisor) {
  poly2p result;
  LongDivide(dividend, divisor, result.numerator, result.denominator);
  return result;
}

// ---- evaluation ------------------------------------------------------------------------

precise polyp::valueAt(const precise& x) const {
  if (exactlyZero(x)) return c[0];
  precise p = oneP();
  precise v = c[0];
  for (int i = 1; i <= degree; ++i) {
    p *= x;
    v += p * c[i];
  }
  return v;
}

complexp polyp::valueAt(const complexp& z) const {
  if (exactlyZero(z.im)) return MakeComplexp(valueAt(z.re));
  complexp p = complexpOne;
  complexp v(c[0]);
  for (int i = 1; i <= degree; ++i) {
    p *= z;
    v += p * complexp(c[i]);
  }
  return v;
}

// ---- normalisation and scaling ---------------------------------------------------------

polyp polyp::normalize() {
  stripZeroTop(*this);
  if (c[degree].isZero()) return *this;  // the zero polynomial has no monic form
  if (!(c[degree] == oneP())) {
    // A copy, because the division overwrites the coefficient that supplies the divisor.
    const precise top = c[degree];
    *this /= top;
  }
  return *this;
}

polyp Normalized(polyp p) { return p.normalize(); }

// Makes the polynomial monic, then replaces x by w * x and divides by w^n, which brings the lowest
// nonzero coefficient to magnitude 1. For x^2 + 4x + 16, w is 4 and the result is x^2 + x + 1. The
// caller gets w = 1 when nothing is rescaled.
polyp polyp::normalizeFrequency(precise& w) {
  if (degree == 0) {
    w = oneP();
    return *this;
  }
  normalize();
  const int n = degree;
  int a = 0;
  while (a < n && ToDouble(c[a]) == 0.0) ++a;
  const precise deviation = c[a] - precise(1.0L);
  // The test a < n also keeps the root's exponent 1 / (n - a) from dividing by zero when just the
  // top term is left.
  if (a < n && ToDouble(Abs(deviation)) > 1e-8) {
    w = Pow(Abs(c[a]), 1.0L / static_cast<long double>(n - a));
    precise x = w;
    for (int j = n - 1; j >= 0; --j) {
      c[j] /= x;
      x *= w;
    }
  } else {
    w = oneP();
  }
  return *this;
}

polyp FrequencyNormalized(polyp p, precise& w) { return p.normalizeFrequency(w); }

// Substitutes A / B for the variable and multiplies by B^n to clear fractions: degree 1 gives c[0]
// * B + c[1] * A. A constant is returned unchanged.
polyp polyp::bandPass(const precise& b) const {
  if (degree == 0) return *this;
  const int n = degree;
  const polyp A(oneP(), zeroP(), oneP());
  const polyp B(b, zeroP());
  polyp R(zeroP());
  for (int i = 0; i <= n; ++i) R += (c[i] * (B ^ (n - i))) * (A ^ i);
  stripZeroTop(R);
  return R;
}

// ---- rational functions ----------------------------------------------------------------

poly2p::poly2p()
    : valid(0), numerator(), denominator(), name{}, digits(4), reserved(0), fit(0), design(),
      date{}, point(), reservedByte(0), note1{}, note2{} {}

// Resets everything to the constructor's defaults except fit, which survives.
void poly2p::clear() {
  const unsigned char keepFit = fit;
  *this = poly2p();
  fit = keepFit;
}

// Both parts are divided by the denominator's top coefficient, so the ratio is unchanged: (4x + 2)
// / (2x + 6) becomes (2x + 1) / (x + 3).
poly2p poly2p::normalize() {
  stripZeroTop(numerator);
  stripZeroTop(denominator);
  if (denominator.c[denominator.degree].isZero()) return *this;
  if (!(denominator.c[denominator.degree] == oneP())) {
    const precise top = denominator.c[denominator.degree];
    numerator /= top;
    denominator /= top;
  }
  return *this;
}

// Multiplies c[i] by x^i in both parts, then makes the denominator monic again. With x = 2, 1 / (s
// + 1) becomes 0.5 / (s + 0.5), and the recorded frequencyScale is divided by 2.
poly2p poly2p::scaleFrequency(const precise& x) {
  if (numerator.degree == 0 && denominator.degree == 0) return *this;
  const int top = numerator.degree > denominator.degree ? numerator.degree : denominator.degree;
  precise p = x;
  for (int i = 1; i <= top; ++i) {
    if (i <= numerator.degree) numerator.c[i] *= p;
    if (i <= denominator.degree) denominator.c[i] *= p;
    p *= x;
  }
  normalize();
  design.frequencyScale = static_cast<double>(design.frequencyScale / ToLongDouble(x));
  return *this;
}

poly2p poly2p::bandPass(const precise& b) {
  if (numerator.degree == 0 && denominator.degree == 0) return *this;
  numerator = numerator.bandPass(b);
  denominator = denominator.bandPass(b);
  // Both degrees are taken before shifting, so at most one part moves. A constant over degree 2
  // becomes degrees 0 and 4, and the numerator is shifted by 2.
  const int dN = numerator.degree;
  const int dD = denominator.degree;
  if (dD > dN) numerator <<= (dD - dN) / 2;
  if (dN > dD) denominator <<= (dN - dD) / 2;
  return *this;
}

// The name, date and notes are not taken over; they stay empty from the delegated constructor.
poly2p::poly2p(const poly2l& h) : poly2p() {
  numerator = h.numerator;
  denominator = h.denominator;
  design = h.design;
  valid = h.valid;
  digits = h.digits;
  reserved = h.reservedInt;
  fit = h.fit;
  point = h.point;
  reservedByte = h.reservedByte;
}

poly2l ToPoly2l(const poly2p& h) {
  poly2l r;
  r.numerator = ToPolyl(h.numerator);
  r.denominator = ToPolyl(h.denominator);
  r.design = h.design;
  r.valid = h.valid;
  r.digits = h.digits;
  r.reservedInt = h.reserved;
  r.point = h.point;
  r.reservedByte = h.reservedByte;
  // Sizes come from the destination, so each source field must be at least as long.
  std::memcpy(r.name, h.name, sizeof r.name);
  std::memcpy(r.date, h.date, sizeof r.date);
  std::memcpy(r.note1, h.note1, sizeof r.note1);
  std::memcpy(r.note2, h.note2, sizeof r.note2);
  // Forces a terminator into each text, at the cost of the last character if the field was full.
  r.name[sizeof r.name - 1] = r.date[sizeof r.date - 1] = 0;
  r.note1[sizeof r.note1 - 1] = r.note2[sizeof r.note2 - 1] = 0;
  r.fit = 0;
  return r;
}
