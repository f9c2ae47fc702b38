/*
 * Polynomial and rational-function arithmetic over complex coefficients, ending in the split of a
 * rational function into partial fractions. The split builds one denominator factor from a root
 * list, gets the other by long division, solves a linear system for the two numerators and adds
 * any polynomial part back through the rational sum. The operators work in place, and coefficient
 * slots above the degree may hold stale values, so a step that raises a degree must first write
 * the slots it brings into use.
 */
#include "poly/polycl.h"

#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "poly/longdivision.h"

namespace {

bool exactlyZero(const complexl& z) { return z.re == 0.0L && z.im == 0.0L; }

int clampDegree(int wanted, const char* what) {
  return static_cast<int>(morvane::clampToCapacity(wanted, polycl::capacity, what));
}

void stripZeroTop(polycl& p) {
  while (p.degree > 0 && exactlyZero(p.c[p.degree])) --p.degree;
}

// Common factors s of numerator and denominator go.
void removeCommonS(poly2cl& h) {
  // The degree tests end the loop when one side is down to a constant, so a zero numerator over s
  // stays as it is. Example: (s^2 + s) / s^3 becomes (s + 1) / s^2, where the numerator's constant
  // 1 stops it.
  while (exactlyZero(h.numerator.c[0]) && exactlyZero(h.denominator.c[0]) &&
         h.numerator.degree > 0 && h.denominator.degree > 0) {
    h.numerator >>= 1;
    h.denominator >>= 1;
  }
}

// Top coefficients below 1e-10 of the polynomial's value at 1 go (strict).
void trimAgainstValueAtOne(polycl& p) {
  long double a = Abs(p.valueAt(complexOne));
  // A polynomial such as s - 1 has the value 0 at 1; the limit then becomes an absolute 1e-10
  // instead of 0, which would trim nothing.
  if (a == 0.0L) a = 1.0L;
  while (p.degree > 0 && Abs(p.c[p.degree]) < 1e-10L * a) --p.degree;
}

}  // namespace

// ---- polycl ----------------------------------------------------------------------------

polycl::polycl(const polyl& p) : polycl() {
  degree = clampDegree(p.degree, "polycl from polyl");
  for (int i = 0; i <= degree; ++i) c[i] = complexl(p.c[i], 0.0L);
}

polycl::polycl(const rootl& roots) : polycl() {
  polycl t;
  MultiplyOut(roots, t);
  *this = t;
}

void MultiplyOut(const rootl& roots, polycl& p) {
  p.degree = 0;
  p.c[0] = complexOne;
  const int n = clampDegree(roots.count, "polycl of roots");
  if (n == 0) return;
  if (n == 1) {
    p.degree = 1;
    p.c[1] = complexOne;
    p.c[0] = -roots.root[1];
    return;
  }
  if (n == 2) {
    p.degree = 2;
    p.c[2] = complexOne;
    p.c[1] = -(roots.root[1] + roots.root[2]);
    p.c[0] = roots.root[1] * roots.root[2];
    return;
  }
  // Each pass multiplies by (s - r_k) in place: new c[i] = old c[i] * factor + old c[i-1], with
  // previous carrying the old neighbour that has just been overwritten. Example: roots 1, 2, 3
  // reach 2 - 3s + s^2 after two passes; factor -3 then gives -6, 9 + 2 = 11, -3 - 3 = -6 and 1.
  for (int k = 1; k <= n; ++k) {
    ++p.degree;
    p.c[p.degree] = complexZero;
    const complexl factor = complexZero - roots.root[k];
    complexl previous;
    for (int i = 0; i <= p.degree; ++i) {
      const complexl old = p.c[i];
      if (i < p.degree) p.c[i] = p.c[i] * factor;
      if (i > 0) p.c[i] = p.c[i] + previous;
      previous = old;
    }
  }
}

polycl polycl::operator=(long double x) {
  degree = 0;
  c[0] = complexl(x, 0.0L);
  return *this;
}

polycl polycl::operator=(const complexl& z) {
  degree = 0;
  c[0] = z;
  return *this;
}

polycl polycl::operator+=(const polycl& q) {
  int dp = degree, dq = q.degree;
  const int top = dp > dq ? dp : dq;
  for (int i = 0; i <= top; ++i) {
    // Above the old degree the slot may be stale, so q's term is copied rather than added.
    if (i > dp) {
      c[i] = q.c[i];
    } else if (i <= dq) {
      c[i] += q.c[i];
    }
  }
  if (dp == dq) {
    // The sum is weighed against itself plus q's term: 1 + (-1 + 1e-12) leaves 1e-12, below about
    // 1e-10, and is dropped. The test is strict, so two exact zero tops stay.
    while (dp > 0 && dq > 0 && Abs(c[dp]) < 1e-10L * (Abs(c[dp]) + Abs(q.c[dp]))) {
      --dp;
      --dq;
    }
  }
  degree = dp > dq ? dp : dq;
  return *this;
}

polycl polycl::operator*=(const polycl& q) {
  // The product is accumulated in c, which is cleared first, so the left factor must be read from
  // a copy.
  const polycl t = *this;
  degree = clampDegree(t.degree + q.degree, "polycl product");
  for (int i = 0; i <= degree; ++i) c[i] = complexZero;
  for (int i = 0; i <= t.degree; ++i)
    for (int j = 0; j <= q.degree && i + j <= degree; ++j) c[i + j] += t.c[i] * q.c[j];
  return *this;
}

polycl polycl::operator*=(double x) {
  for (int i = 0; i <= degree; ++i) c[i] = complexl(c[i].re * x, c[i].im * x);
  return *this;
}

polycl polycl::operator<<=(int k) {
  if (k <= 0) return k < 0 ? (*this >>= -k) : *this;
  const int newDegree = clampDegree(degree + k, "polycl shift");
  // Runs from the top down so that c[i - k] is read before it is overwritten.
  for (int i = newDegree; i >= 0; --i) c[i] = i >= k ? c[i - k] : complexZero;
  degree = newDegree;
  return *this;
}

polycl polycl::operator>>=(int k) {
  if (k <= 0) return k < 0 ? (*this <<= -k) : *this;
  // With k equal to the degree the top coefficient survives as the constant; one more leaves the
  // constant 0.
  if (k > degree) {
    *this = complexZero;
    return *this;
  }
  degree -= k;
  for (int i = 0; i <= degree; ++i) c[i] = c[i + k];
  return *this;
}

complexl polycl::valueAt(const complexl& z) const {
  if (exactlyZero(z)) return c[0];
  complexl p = complexOne;
  complexl v = c[0];
  for (int i = 1; i <= degree; ++i) {
    p *= z;
    v += c[i] * p;
  }
  return v;
}

bool operator==(const polycl& a, const polycl& b) {
  if (a.degree != b.degree) return false;
  for (int i = 0; i <= a.degree; ++i) {
    // b is the divisor of the ratio, so a tiny b is handled apart and asks for an equally tiny a.
    // The negated comparisons make a NaN count as unequal.
    if (Abs(b.c[i]) < 1e-300L) {
      if (!(Abs(a.c[i]) <= 1e-300L)) return false;
    } else if (!(Abs(complexOne - a.c[i] / b.c[i]) <= 1e-10L)) {
      return false;
    }
  }
  return true;
}

polycl operator+(polycl a, const polycl& b) { return a += b; }
polycl operator*(polycl a, const polycl& b) { return a *= b; }

vectorcl ToVectorcl(const polycl& p) {
  vectorcl v(p.degree + 1);
  for (int i = 1; i <= v.count; ++i) v.v[i] = p.c[i - 1];
  return v;
}

// The complex family: as the extended whole polynomials (zero tops stripped, a zero
// remainder at a magnitude sum of at most 1e-20, tops below 1e-15 of it dropped) but
// without keeping a large top coefficient.
template <>
struct DivisionRules<polycl> {
  static constexpr bool stripsZeroTops = true;
  static bool isZero(const complexl& c) { return exactlyZero(c); }
  static long double magnitude(const complexl& c) { return Abs(c); }
  static int tolerance(const polycl&) { return 0; }  // fixed
  static bool negligibleSum(long double sum, int) { return sum <= 1e-20L; }
  // Written as a negation, so a NaN ratio keeps the top. With a sum of 1, a top of 1e-16 goes and
  // one of 1e-14 stays.
  static bool keepsTop(const complexl& top, long double sum, int) { return !(Abs(top / sum) < 1e-15L); }
  static void setZero(polycl& p) { p = 0.0L; }
};

poly2cl DividePolynomials(polycl dividend, polycl divisor) {
  poly2cl result;
  LongDivide(dividend, divisor, result.numerator, result.denominator);
  return result;
}

// ---- poly2cl ---------------------------------------------------------------------------

poly2cl::poly2cl()
    : valid(0), numerator(), denominator(), name{}, digits(4), fit(0), design(), date{},
      point(), reservedByte(0) {}

poly2cl::poly2cl(const complexl& z) : poly2cl() {
  numerator = polycl(z);
  denominator = polycl(complexOne);
}

poly2cl::poly2cl(const polycl& n, const polycl& d) : poly2cl() {
  numerator = n;
  denominator = d;
}

poly2cl::poly2cl(const poly2l& h) : poly2cl() {
  numerator = polycl(h.numerator);
  denominator = polycl(h.denominator);
}

poly2cl poly2cl::operator+=(const poly2cl& h) {
  // Denominators that agree within 1e-13, tighter than operator==, let the numerators be added
  // directly, so repeated sums over the same poles do not raise the degree. Otherwise the
  // fractions are cross-multiplied and the denominator degrees add up.
  bool agree = denominator.degree == h.denominator.degree;
  for (int i = 0; agree && i <= denominator.degree; ++i) {
    if (Abs(h.denominator.c[i]) < 1e-300L) {
      agree = Abs(denominator.c[i]) < 1e-300L;
    } else {
      agree = Abs(complexOne - denominator.c[i] / h.denominator.c[i]) <= 1e-13L;
    }
  }
  if (agree) {
    numerator += h.numerator;
  } else {
    const polycl oldDenominator = denominator;
    numerator = numerator * h.denominator + h.numerator * oldDenominator;
    denominator = oldDenominator * h.denominator;
  }
  // Cross-multiplying poles at 0 leaves common factors: 1/s + 1/s^2 gives (s^2 + s) / s^3, reduced
  // here to (s + 1) / s^2.
  removeCommonS(*this);
  return *this;
}

poly2cl poly2cl::operator+=(const polycl& q) {
  numerator += q * denominator;
  removeCommonS(*this);
  return *this;
}

poly2cl poly2cl::operator*=(double x) {
  numerator *= x;
  return *this;
}


poly2cl poly2cl::extractPartialFraction(const rootl& poles) {
  poly2cl h = *this;
  stripZeroTop(h.numerator);
  stripZeroTop(h.denominator);
  const int n = h.denominator.degree;
  const int m1 = poles.count;
  polycl N = h.numerator;
  polycl Q;
  bool polynomialPart = false;
  // The linear system below has n equations, for s^0 to s^(n-1), so the numerator must be of lower
  // degree than the denominator. The quotient Q is set aside and only the remainder N is split.
  if (N.degree >= n) {
    const poly2cl division = DividePolynomials(N, h.denominator);
    Q = division.numerator;
    N = division.denominator;
    polynomialPart = true;
    // With as many poles as the denominator's degree no second factor is left: the remainder over
    // the whole denominator is the fraction, and this function keeps Q / 1.
    if (m1 == n) {
      poly2cl result = *this;  // valid mark and trailer of this function
      result.numerator = N;
      result.denominator = h.denominator;
      numerator = Q;
      denominator = complexOne;
      return result;
    }
  }
  const polycl D1(poles);
  // D1 is monic, so the quotient D2 carries the denominator's leading coefficient.
  const polycl D2 = DividePolynomials(h.denominator, D1).numerator;
  const int m2 = D2.degree;
  poly2cl fraction;
  poly2cl rest = *this;
  // Nothing has been written to this function yet, so it returns unchanged.
  if (n < 1 || n > matrixcl::capacity || m1 < 1 || m1 + m2 != n) {
    // Not poles of this function (or nothing to split): nothing is split off.
    fraction.numerator = complexZero;
    fraction.denominator = D1;
    return fraction;
  }
  polycl padded = N;
  for (int i = N.degree + 1; i <= n - 1; ++i) padded.c[i] = complexZero;
  padded.degree = n - 1;
  // Solves N1 * D2 + N2 * D1 = N, row r holding the power r - 1. Columns 1..m2 are D1 shifted by
  // m2 - i, the rest D2 shifted by n - i. Example: 1 / ((s + 1)(s + 2)) with pole -1 gives x1 + 2
  // x2 = 1 and x1 + x2 = 0, so x = (-1, 1) and the split is 1/(s + 1) - 1/(s + 2).
  const auto solveSplit = [&](auto& A) {
    for (int i = 1; i <= m2; ++i)
      for (int k = 0; k <= m1; ++k) A.a[m2 - i + 1 + k][i] = D1.c[k];
    for (int i = m2 + 1; i <= n; ++i)
      for (int k = 0; k <= m2; ++k) A.a[n - i + 1 + k][i] = D2.c[k];
    return SolveLinearSystem(A, ToVectorcl(padded));
  };
  // The usual split (a section of degree 2 out of a function of degree 4 or less) takes the
  // small system, eliminated step for step as the large one is: the large one's
  // constructor alone clears some 120 kB, and a keystroke makes this split about twenty times.
  vectorcl x;
  if (n <= matrixcl4::capacity) {
    matrixcl4 A(n);
    x = solveSplit(A);
  } else {
    matrixcl A(n);
    x = solveSplit(A);
  }
  polycl N1, N2;
  N1.degree = m1 - 1;
  // The columns run from the highest power down, so the unknowns are read back in reverse: N1 from
  // x[n] downwards, N2 from x[m2].
  for (int b = 0; b <= m1 - 1; ++b) N1.c[b] = x.v[n - b];
  if (m2 > 0) {
    N2.degree = m2 - 1;
    for (int b = 0; b <= m2 - 1; ++b) N2.c[b] = x.v[m2 - b];
  } else {
    N2 = complexZero;
  }
  trimAgainstValueAtOne(N1);
  trimAgainstValueAtOne(N2);
  rest.numerator = N2;
  rest.denominator = D2;
  // Adding Q after the split keeps the total equal to the original function; rest began as a copy
  // of it, so its trailer is kept too.
  if (polynomialPart) rest += Q;
  if (rest.numerator.degree < 0) rest.numerator.degree = 0;
  if (rest.denominator.degree < 0) rest.denominator.degree = 0;
  *this = rest;
  fraction.numerator = N1;
  fraction.denominator = D1;
  return fraction;
}
