#include "poly/poly2l.h"

#include <cstring>

#include "numeric/mathl.h"
#include "poly/longdivision.h"

namespace {

// p agrees with the reference q at tolerance t: equal degrees, and every coefficient
// ratio within t of 1, where the reference's coefficients below 1e-300 count as zero.
template <typename P, typename Q>
bool Agrees(const P& p, const Q& q, long double t) {
  if (p.degree != q.degree) return false;
  for (int i = 0; i <= p.degree; ++i) {
    if (AbsL(q.c[i]) < 1e-300L) {
      if (!(AbsL(p.c[i]) < 1e-300L)) return false;
    } else if (!(AbsL(1.0L - p.c[i] / q.c[i]) <= t)) {
      return false;
    }
  }
  return true;
}

// The tolerant equality shared by polyl and polysl (non-strict zero test).
template <typename P>
bool TolerantEqual(const P& a, const P& b) {
  if (a.degree != b.degree) return false;
  for (int i = 0; i <= a.degree; ++i) {
    if (AbsL(b.c[i]) < 1e-300L) {
      if (!(AbsL(a.c[i]) <= 1e-300L)) return false;
    } else if (!(AbsL(1.0L - a.c[i] / b.c[i]) <= 1e-10L)) {
      return false;
    }
  }
  return true;
}

// The constant 1 without clearing: only the degree and coefficient 0 are set.
template <typename P>
void SetOne(P& p) {
  p.degree = 0;
  p.c[0] = 1.0L;
}

// The constant 1 on a cleared polynomial.
template <typename P>
void SetClearedOne(P& p) {
  p.clear();
  p.c[0] = 1.0L;
}

// Common factors of s out of a sum, then a vanishing top term of the numerator.
void ReduceSum(poly2l& h, long double m) {
  while (h.numerator.c[0] == 0.0L && h.denominator.c[0] == 0.0L && h.numerator.degree > 0 &&
         h.denominator.degree > 0) {
    h.numerator >>= 1;
    h.denominator >>= 1;
  }
  while (h.numerator.degree > 0 && AbsL(h.numerator.c[h.numerator.degree]) < 1e-10L * m)
    --h.numerator.degree;
}

// Product with cancellation of whole agreeing operands (rational functions and sections).
template <typename R>
void ProductWithCancellation(R& h, const R& g) {
  const bool a = Agrees(h.numerator, g.denominator, 1e-10L);
  const bool b = Agrees(h.denominator, g.numerator, 1e-10L);
  if (a && b) {
    SetOne(h.numerator);
    SetOne(h.denominator);
  } else if (a) {
    h.numerator = g.numerator;
  } else if (b) {
    h.denominator = g.denominator;
  } else {
    h.numerator *= g.numerator;
    h.denominator *= g.denominator;
  }
}

template <typename P>
void Swap(P& a, P& b) {
  P t = a;
  a = b;
  b = t;
}

}  // namespace

// ---- polynomial helpers ---------------------------------------------------------------

polyl ToPolyl(const polysl& p) {
  polyl r;
  r.degree = p.degree;
  for (int i = 0; i <= p.degree; ++i) r.c[i] = p.c[i];
  return r;
}

polysl ToPolysl(const polyl& p) { return polysl(p); }

bool operator==(const polysl& a, const polysl& b) { return TolerantEqual(a, b); }

bool operator==(const poly2l& a, const poly2l& b) {
  return a.numerator == b.numerator && a.denominator == b.denominator;
}

polyl operator-(const polyl& p) {
  polyl r;
  r.degree = p.degree;
  for (int i = 0; i <= p.degree; ++i) r.c[i] = -p.c[i];
  return r;
}

polysl operator-(long double x, const polysl& p) {
  polysl r = p;
  r.c[0] -= x;
  r.negate();
  return r;
}

// The extended families: a remainder is zero when its magnitudes sum to at most 1e-20,
// a top coefficient negligible below 1e-15 of that sum. A whole polynomial strips exact
// zero tops first and keeps a top coefficient above 1 in magnitude whatever the sum; a
// section polynomial does neither.
template <>
struct DivisionRules<polyl> {
  static constexpr bool stripsZeroTops = true;
  static bool isZero(long double c) { return c == 0.0L; }
  static long double magnitude(long double c) { return AbsL(c); }
  static int tolerance(const polyl&) { return 0; }  // fixed
  static bool negligibleSum(long double sum, int) { return sum <= 1e-20L; }
  static bool keepsTop(long double top, long double sum, int) { return AbsL(top / sum) >= 1e-15L || AbsL(top) > 1.0L; }
  static void setZero(polyl& p) { p.clear(); }
};

template <>
struct DivisionRules<polysl> {
  static constexpr bool stripsZeroTops = false;
  static bool isZero(long double c) { return c == 0.0L; }
  static long double magnitude(long double c) { return AbsL(c); }
  static int tolerance(const polysl&) { return 0; }  // fixed
  static bool negligibleSum(long double sum, int) { return sum <= 1e-20L; }
  static bool keepsTop(long double top, long double sum, int) { return !(AbsL(top / sum) < 1e-15L); }
  static void setZero(polysl& p) { p.clear(); }
};

poly2l DividePolynomials(polyl a, polyl b) {
  poly2l result;
  LongDivide(a, b, result.numerator, result.denominator);
  return result;
}

polys2l DividePolynomials(polysl a, const polysl& b) {
  polys2l result;
  LongDivide(a, b, result.numerator, result.denominator);
  return result;
}

void ProductOfSumFactors(const polyl& c, polyl& out) {
  out.degree = 0;
  out.c[0] = 1.0L;
  const int n = static_cast<int>(morvane::clampToCapacity(c.degree, polyl::capacity, "polyl"));
  for (int i = 1; i <= n; ++i) {
    const long double a = c.c[i];
    const int t = out.degree + 1;  // at most i <= capacity
    out.c[t] = out.c[t - 1];
    for (int j = t - 1; j > 0; --j) out.c[j] = a * out.c[j] + out.c[j - 1];
    out.c[0] = a * out.c[0];
    out.degree = t;
  }
}

// ---- poly2l ---------------------------------------------------------------------------

poly2l::poly2l(const polyl& n, const polyl& d) : numerator(n), denominator(d) {
  if (n == d) {
    numerator = polylOne;
    denominator = polylOne;
  }
}

poly2l::poly2l(const polyl& p) : numerator(p), denominator(polylOne) {}

poly2l::poly2l(long double x) : poly2l(polyl(x), polylOne) {}

poly2l::poly2l(long double x, const polyl& d) : poly2l(polyl(x), d) {}

poly2l::poly2l(const polys2l& s)
    : numerator(ToPolyl(s.numerator)), denominator(ToPolyl(s.denominator)), design(s.design) {}

poly2l MakePoly2l(const polyl& n, const polyl& d) {
  poly2l h;
  h.numerator = n;
  h.denominator = d;
  return h;
}


poly2l Reciprocal(const poly2l& h) { return poly2l(h.denominator, h.numerator); }

void poly2l::clear() {
  numerator.clear();
  denominator.clear();
  valid = 0;
  std::memset(name, 0, sizeof name);
  digits = 4;
  reservedInt = 0;
  design.reset();
  std::memset(date, 0, sizeof date);
  point = plot();
  reservedByte = 0;
  std::memset(note1, 0, sizeof note1);
  std::memset(note2, 0, sizeof note2);
}

poly2l poly2l::operator=(long double c) {
  numerator = polyl(c);
  denominator = polylOne;
  return *this;
}

void poly2l::swapNumeratorDenominator() { Swap(numerator, denominator); }
void poly2l::negate() { numerator.negate(); }
void poly2l::invert() { Swap(numerator, denominator); }

poly2l poly2l::operator+=(poly2l h) {
  const long double m = MaxLL(AbsL(numerator.c[numerator.degree]), AbsL(h.numerator.c[h.numerator.degree]));
  if (Agrees(denominator, h.denominator, 1e-13L)) {
    numerator += h.numerator;
  } else {
    polyl n1 = numerator;
    n1 *= h.denominator;
    polyl n2 = h.numerator;
    n2 *= denominator;
    n1 += n2;
    numerator = n1;
    denominator *= h.denominator;
  }
  ReduceSum(*this, m);
  return *this;
}

poly2l poly2l::operator+=(polyl p) {
  const long double m = MaxLL(AbsL(p.c[p.degree]), AbsL(numerator.c[numerator.degree]));
  p *= denominator;
  numerator += p;
  ReduceSum(*this, m);
  return *this;
}

poly2l poly2l::operator+=(long double x) { return *this += polyl(x); }

poly2l poly2l::operator-=(poly2l h) {
  h.negate();
  return *this += h;
}

poly2l poly2l::operator-=(polyl p) {
  p.negate();
  return *this += p;
}

poly2l poly2l::operator*=(poly2l h) {
  ProductWithCancellation(*this, h);
  return *this;
}

namespace {

// Agrees for a whole polynomial against a section's (the section's degree is the shorter
// array's, so a differing degree is decided before any slot is read).
bool AgreesWithSection(const polyl& p, const polysl& q, long double t) {
  return q.degree >= 0 && q.degree <= polysl::capacity && Agrees(p, q, t);
}

// p *= q in p's own storage, each coefficient summed in the order of the general
// product (the term of q's highest power first), so that the result is the same bit for
// bit; false (p untouched) where the product would pass the capacity or an operand's
// degree is out of range, which the general product reports.
template <int dq>
void MultiplyBySectionOfDegree(polyl& p, const polysl& q) {
  const int dt = p.degree;
  const auto coefficient = [&](int k) {
    long double sum = 0.0L;
    const int top = dq < k ? dq : k;
    const int bottom = k - dt > 0 ? k - dt : 0;
    for (int i = top; i >= bottom; --i) sum += p.c[k - i] * q.c[i];
    return sum;
  };
  int k = dt + dq;
  for (; k > dt && k >= dq; --k) p.c[k] = coefficient(k);
  // Every term of q meets a coefficient of p: the loop of fixed length unrolls.
  for (; k >= dq; --k) {
    long double sum = 0.0L;
    for (int i = dq; i >= 0; --i) sum += p.c[k - i] * q.c[i];
    p.c[k] = sum;
  }
  for (; k >= 0; --k) p.c[k] = coefficient(k);
  p.degree = dt + dq;
}

bool MultiplyBySectionInPlace(polyl& p, const polysl& q) {
  const int dt = p.degree;
  const int dq = q.degree;
  if (dt < 0 || dq < 0 || dq > polysl::capacity || dt + dq > polyl::capacity) return false;
  switch (dq) {
    case 0: MultiplyBySectionOfDegree<0>(p, q); break;
    case 1: MultiplyBySectionOfDegree<1>(p, q); break;
    case 2: MultiplyBySectionOfDegree<2>(p, q); break;
    case 3: MultiplyBySectionOfDegree<3>(p, q); break;
    case 4: MultiplyBySectionOfDegree<4>(p, q); break;
    default: MultiplyBySectionOfDegree<5>(p, q); break;
  }
  return true;
}

}  // namespace

void poly2l::multiplyBySection(const polys2l& s) {
  const bool a = AgreesWithSection(numerator, s.denominator, 1e-10L);
  const bool b = AgreesWithSection(denominator, s.numerator, 1e-10L);
  if (a && b) {
    SetOne(numerator);
    SetOne(denominator);
    return;
  }
  if (a) {
    numerator = ToPolyl(s.numerator);
    return;
  }
  if (b) {
    denominator = ToPolyl(s.denominator);
    return;
  }
  if (!MultiplyBySectionInPlace(numerator, s.numerator)) numerator *= ToPolyl(s.numerator);
  if (!MultiplyBySectionInPlace(denominator, s.denominator)) denominator *= ToPolyl(s.denominator);
}

poly2l poly2l::operator*=(polyl p) {
  if (Agrees(denominator, p, 1e-10L)) {
    SetClearedOne(denominator);
  } else {
    numerator *= p;
  }
  return *this;
}

poly2l poly2l::operator/=(poly2l h) {
  h.invert();
  return *this *= h;
}

poly2l poly2l::operator/=(polyl p) {
  invert();
  *this *= p;
  invert();
  return *this;
}

poly2l poly2l::operator*=(long double x) {
  numerator *= x;
  return *this;
}

poly2l poly2l::operator*=(double x) {
  numerator *= x;
  return *this;
}

poly2l poly2l::operator/=(long double x) {
  numerator /= x;
  return *this;
}

poly2l poly2l::parallel(poly2l h) {
  polyl a = denominator;
  a *= h.numerator;
  polyl b = numerator;
  b *= h.denominator;
  a += b;
  numerator *= h.numerator;
  denominator = a;
  return *this;
}

poly2l poly2l::parallel(polyl q) {
  polyl d = denominator;
  d *= q;
  d += numerator;
  numerator *= q;
  denominator = d;
  return *this;
}

poly2l poly2l::parallel(long double c) { return parallel(polyl(c)); }

poly2l operator+(poly2l a, const poly2l& b) { return a += b; }
poly2l operator+(poly2l h, long double x) { return h += x; }
poly2l operator+(long double x, poly2l h) { return h += x; }
poly2l operator-(poly2l a, const poly2l& b) { return a -= b; }
poly2l operator*(poly2l a, const poly2l& b) { return a *= b; }
poly2l operator*(long double x, poly2l h) { return h *= x; }
poly2l operator/(poly2l a, const poly2l& b) { return a /= b; }
poly2l Parallel(poly2l a, const poly2l& b) { return a.parallel(b); }

poly2l operator-(const poly2l& h) { return poly2l(-h.numerator, h.denominator); }

poly2l operator-(long double x, poly2l h) {
  h += -x;
  return -h;
}

poly2l operator/(const polyl& p, poly2l h) {
  h /= p;
  return Reciprocal(h);
}

poly2l operator/(long double x, poly2l h) {
  h /= x;
  return Reciprocal(h);
}

// ---- polys2l --------------------------------------------------------------------------

polys2l::polys2l(const polysl& p) : numerator(p) { SetClearedOne(denominator); }

polys2l::polys2l(const polysl& n, const polysl& d) : numerator(n), denominator(d) {
  if (n == d) {
    SetClearedOne(numerator);
    SetClearedOne(denominator);
  }
}

namespace {

// Coefficients 0..5 of p: a one-section set keeps the whole function beside its section,
// so the terms a section cannot hold are dropped on purpose here, not reported.
polysl LowTerms(const polyl& p) {
  polysl s;
  s.degree = MinInt(MaxInt(p.degree, 0), polysl::capacity);
  for (int i = 0; i <= s.degree; ++i) s.c[i] = p.c[i];
  return s;
}

}  // namespace

polys2l::polys2l(const poly2l& h) : numerator(LowTerms(h.numerator)), denominator(LowTerms(h.denominator)) {}

void polys2l::clear() {
  numerator.clear();
  denominator.clear();
  valid = 0;
  std::memset(name, 0, sizeof name);
  digits = 4;
  reservedByte1 = 0;
  reservedByte2 = 0;
  design.reset();
  std::memset(date, 0, sizeof date);
  point = plot();
  reservedValue = 0.0L;
}

polys2l polys2l::operator=(long double x) {
  numerator.clear();
  numerator.c[0] = x;
  SetClearedOne(denominator);
  return *this;
}

polys2l polys2l::operator=(const polysl& p) {
  numerator = p;
  SetClearedOne(denominator);
  return *this;
}

void polys2l::negate() { numerator.negate(); }

polys2l polys2l::operator*=(polys2l h) {
  ProductWithCancellation(*this, h);
  return *this;
}

polys2l polys2l::operator*=(polysl p) { return *this *= polys2l(p); }

polys2l polys2l::operator*=(const poly2l& h) { return *this *= polys2l(h); }

polys2l polys2l::operator/=(polysl p) {
  Swap(numerator, denominator);
  *this *= p;
  Swap(numerator, denominator);
  return *this;
}

polys2l polys2l::operator*=(long double x) {
  numerator *= x;
  return *this;
}

polys2l polys2l::operator/=(long double x) {
  if (x == 0.0L) x = 1.0L;
  numerator *= 1.0L / x;
  return *this;
}

polys2l polys2l::operator>>=(int k) {
  numerator >>= k;
  denominator >>= k;
  return *this;
}

polys2l operator*(long double x, polys2l s) { return s *= x; }
