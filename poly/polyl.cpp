#include "poly/polyl.h"

#include <cmath>

namespace {

// The algebra shared by polyl and polysl, written once over the coefficient storage.

template <typename P>
void ClearPoly(P& p) {
  p.degree = 0;
  p.flag = 0;
  for (long double& v : p.c) v = 0.0L;
}

// A degree that an operand may hold, so that no loop below leaves the array even for a
// corrupted operand.
template <typename P>
int SafeDegree(const P& p, const char* what) {
  return static_cast<int>(morvane::clampToCapacity(p.degree, P::capacity, what));
}

template <typename P>
void AddPoly(P& p, const P& q, const char* what) {
  int dp = SafeDegree(p, what);
  int dq = SafeDegree(q, what);
  const int top = dp > dq ? dp : dq;
  for (int i = 0; i <= top; ++i) {
    if (i > dp) {
      p.c[i] = q.c[i];
    } else if (i <= dq) {
      p.c[i] = p.c[i] + q.c[i];
    }
  }
  if (dp == dq) {
    // A top term that has cancelled to a trace of its operands is dropped. The test is
    // strict, so two exact zero tops stay, and degree 0 is never dropped.
    while (dp > 0 && dq > 0 && fabsl(p.c[dp]) < 1e-10L * (fabsl(p.c[dp]) + fabsl(q.c[dp]))) {
      --dp;
      --dq;
    }
  }
  p.degree = dp > dq ? dp : dq;
}

template <typename P>
void NegatePoly(P& p, const char* what) {
  const int n = SafeDegree(p, what);
  for (int i = 0; i <= n; ++i) p.c[i] = p.c[i] * -1.0L;
}

// p becomes t * q, built in p's own storage from the copy t.
template <typename P>
void MultiplyInto(P& p, const P& t, const P& q, const char* what) {
  const int dt = SafeDegree(t, what);
  const int dq = SafeDegree(q, what);
  const int degree = static_cast<int>(morvane::clampToCapacity(dt + dq, P::capacity, what));
  p.degree = degree;
  for (int i = 0; i <= degree; ++i) p.c[i] = 0.0L;
  for (int j = 0; j <= dt; ++j) {
    for (int i = 0; i <= dq && i + j <= degree; ++i) p.c[i + j] += t.c[j] * q.c[i];
  }
}

template <typename P>
void ScalePoly(P& p, long double x, const char* what) {
  const int n = SafeDegree(p, what);
  for (int i = 0; i <= n; ++i) p.c[i] = p.c[i] * x;
}

template <typename P>
void ShiftRight(P& p, int k, const char* what);

// Multiply by s^k: the coefficients move up by k and the k lowest become 0.
template <typename P>
void ShiftLeft(P& p, int k, const char* what) {
  if (k < 0) {
    // -INT_MIN does not fit an int; INT_MAX drops every coefficient just the same.
    ShiftRight(p, k == -2147483647 - 1 ? 2147483647 : -k, what);
    return;
  }
  const int old = SafeDegree(p, what);
  const long wanted = static_cast<long>(old) + k;
  const int degree = static_cast<int>(morvane::clampToCapacity(wanted, P::capacity, what));
  p.degree = degree;
  for (int i = degree; i >= 0; --i) p.c[i] = (i >= k) ? p.c[i - k] : 0.0L;
}

// Divide by s^k: the k lowest coefficients are dropped whatever they hold, the vacated top
// slots keep their old contents. Dropping every coefficient leaves the constant 0.
template <typename P>
void ShiftRight(P& p, int k, const char* what) {
  if (k < 0) {
    ShiftLeft(p, k == -2147483647 - 1 ? 2147483647 : -k, what);
    return;
  }
  const int old = SafeDegree(p, what);
  if (k > old) {
    p.degree = 0;
    p.c[0] = 0.0L;
    return;
  }
  p.degree = old - k;
  for (int i = 0; i <= p.degree; ++i) p.c[i] = p.c[i + k];
}

}  // namespace

// ---- polyl -----------------------------------------------------------------------------

polyl polyl::monomial(long double a, int k) {
  if (k < 0) return polyl();
  polyl p(a);
  p <<= k;
  return p;
}

polyl polyl::fromAscending(std::span<const long double> coefficients) {
  polyl p;
  int i = 0;
  for (long double x : coefficients) {
    if (i > capacity) {
      morvane::capacityOverflow("polyl::fromAscending", static_cast<long>(coefficients.size()) - 1,
                                capacity);
      break;
    }
    p.c[i++] = x;
  }
  p.degree = i > 0 ? i - 1 : 0;
  return p;
}

polyl polyl::fromHighestFirst(std::span<const long double> coefficients) {
  polyl p;
  const int n = static_cast<int>(coefficients.size());
  if (n - 1 > capacity) morvane::capacityOverflow("polyl::fromHighestFirst", n - 1, capacity);
  // Keep the lowest terms when the list is too long, as fromAscending does.
  int i = n - 1;
  for (long double x : coefficients) {
    if (i <= capacity) p.c[i] = x;
    --i;
  }
  p.degree = n > 0 ? (n - 1 < capacity ? n - 1 : capacity) : 0;
  return p;
}

void polyl::clear() { ClearPoly(*this); }

polyl polyl::operator+=(const polyl& q) {
  if (&q == this) {
    const polyl copy = q;
    AddPoly(*this, copy, "polyl");
  } else {
    AddPoly(*this, q, "polyl");
  }
  return *this;
}

polyl polyl::operator-=(const polyl& q) {
  polyl negated = q;
  negated.negate();
  return *this += negated;
}

polyl polyl::operator*=(const polyl& q) {
  const polyl t = *this;
  // The product is built in place, so a square reads its operand from the copy.
  MultiplyInto(*this, t, &q == this ? t : q, "polyl");
  return *this;
}

polyl polyl::operator*=(long double x) {
  ScalePoly(*this, x, "polyl");
  return *this;
}

polyl polyl::operator*=(double x) { return *this *= static_cast<long double>(x); }

polyl polyl::operator/=(long double x) {
  const int n = SafeDegree(*this, "polyl");
  for (int i = 0; i <= n; ++i) c[i] = c[i] / x;
  return *this;
}

polyl polyl::operator/=(double x) { return *this /= static_cast<long double>(x); }

void polyl::negate() { NegatePoly(*this, "polyl"); }

polyl polyl::operator<<=(int k) {
  ShiftLeft(*this, k, "polyl");
  return *this;
}

polyl polyl::operator>>=(int k) {
  ShiftRight(*this, k, "polyl");
  return *this;
}

polyl polyl::operator^=(int n) {
  polyl product(1.0L);
  for (int i = 0; i < n; ++i) product *= *this;
  *this = product;
  return *this;
}

polyl operator+(polyl p, const polyl& q) { return p += q; }
polyl operator-(polyl p, const polyl& q) { return p -= q; }
polyl operator*(polyl p, const polyl& q) { return p *= q; }
polyl operator*(polyl p, long double x) { return p *= x; }
polyl operator*(long double x, polyl p) { return p *= x; }
polyl operator*(polyl p, double x) { return p *= x; }
polyl operator*(polyl p, int x) { return p *= static_cast<long double>(x); }
polyl operator/(polyl p, long double x) { return p /= x; }
polyl operator/(polyl p, double x) { return p /= x; }
polyl operator^(polyl p, int n) { return p ^= n; }
polyl operator<<(polyl p, int k) { return p <<= k; }

polyl operator+(polyl p, long double x) {
  p.c[0] += x;
  return p;
}

polyl operator-(polyl p, long double x) {
  p.c[0] -= x;
  return p;
}

bool operator==(const polyl& a, const polyl& b) {
  if (a.degree != b.degree) return false;
  const int n = SafeDegree(a, "polyl");
  for (int i = 0; i <= n; ++i) {
    if (fabsl(b.c[i]) < 1e-300L) {
      if (!(fabsl(a.c[i]) <= 1e-300L)) return false;
    } else if (!(fabsl(1.0L - a.c[i] / b.c[i]) <= 1e-10L)) {
      return false;
    }
  }
  return true;
}

// ---- polysl ----------------------------------------------------------------------------

polysl::polysl(const polyl& p) : polysl() {
  const int n = SafeDegree(p, "polyl");
  degree = n < capacity ? n : capacity;
  for (int i = 0; i <= degree; ++i) c[i] = p.c[i];
  // Terms above s^5 are lost by definition: this is the assignment callers use to
  // keep the low part of a polynomial, so it is not a capacity overflow.
}

vectorl ToVectorl(const polyl& p) {
  vectorl v(SafeDegree(p, "polyl") + 1);
  for (int i = 1; i <= v.count; ++i) v.v[i] = p.c[i - 1];
  return v;
}

polysl MakePolysl(const polyl& p) {
  polysl s;
  const int n = SafeDegree(p, "polyl");
  s.degree = static_cast<int>(morvane::clampToCapacity(n, polysl::capacity, "polysl"));
  for (int i = 0; i <= s.degree; ++i) s.c[i] = p.c[i];
  return s;
}

void polysl::clear() { ClearPoly(*this); }

polysl polysl::operator+=(const polysl& q) {
  const polysl operand = q;  // q may be this very polynomial
  AddPoly(*this, operand, "polysl");
  return *this;
}

polysl polysl::operator-=(const polysl& q) {
  polysl negated = q;
  negated.negate();
  return *this += negated;
}

polysl polysl::operator*=(const polysl& q) {
  polysl product;
  MultiplyInto(product, *this, q, "polysl");
  *this = product;
  return *this;
}

polysl polysl::operator*=(long double x) {
  ScalePoly(*this, x, "polysl");
  return *this;
}

polysl polysl::operator*=(double x) { return *this *= static_cast<long double>(x); }

void polysl::negate() { NegatePoly(*this, "polysl"); }

polysl polysl::operator<<=(int k) {
  ShiftLeft(*this, k, "polysl");
  return *this;
}

polysl polysl::operator>>=(int k) {
  ShiftRight(*this, k, "polysl");
  return *this;
}

polysl polysl::operator^=(int n) {
  polysl product;
  product.c[0] = 1.0L;
  for (int i = 0; i < n; ++i) product *= *this;
  *this = product;
  return *this;
}

polysl operator+(polysl p, const polysl& q) { return p += q; }
polysl operator-(polysl p, const polysl& q) { return p -= q; }
polysl operator*(polysl p, const polysl& q) { return p *= q; }
polysl operator*(long double x, polysl p) { return p *= x; }
polysl operator^(polysl p, int n) { return p ^= n; }
polysl operator<<(polysl p, int k) { return p <<= k; }

polysl operator+(polysl p, long double x) {
  p.c[0] += x;
  return p;
}

// ---- polyL -----------------------------------------------------------------------------

polyL::polyL(int n) : polyL() {
  degree = static_cast<int>(morvane::clampToCapacity(n, capacity, "polyL"));
}
