// The starting points of the finder: eigenvalues of the companion matrix.
//
// The joint refinement converges in two or three sweeps from points this close; the
// eigenvalues come from a balanced companion matrix (already in Hessenberg form) by the
// Francis double-shift QR iteration in double, the values only; a palindromic polynomial's
// from the colleague matrix of its half-degree image in s + 1/s.
#include <cmath>
#include <cstddef>
#include <vector>

#include "numeric/mathl.h"
#include "poly/rootl_internal.h"

namespace rootfinding {
namespace {

// A subdiagonal entry this small against its diagonal neighbours splits the matrix. The
// eigenvalues are starting points only: the joint refinement in extended precision places
// every root, and a set it does not settle goes to the root-by-root iteration. Splitting
// at 1e-6 instead of at a double's rounding moves the starts by about that much (the
// refinement's first steps square it away) and saves the last QR step or two of every
// split. (At 1e-3 the starts of Butterworth 20 no longer settle in the sweeps.)
constexpr double kSplitBelow = 1e-6;

// How far apart, against the largest coefficient, the coefficients c_k and c_(n-k) of a
// palindromic polynomial may lie: a few roundings of a double, which the companion matrix
// makes of every coefficient anyway.
constexpr long double kPalindromicApart = 0x1p-50L;

// Balances a (n x n, row-major) by powers of two so that each row and column have
// similar norms; the eigenvalues do not change and come out far more accurate.
void Balance(double* a, int n) {
  bool done = false;
  for (int sweep = 0; !done && sweep < 100; ++sweep) {
    done = true;
    for (int i = 0; i < n; ++i) {
      double c = 0.0, r = 0.0;
      for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        c += std::fabs(a[j * n + i]);
        r += std::fabs(a[i * n + j]);
      }
      if (c == 0.0 || r == 0.0) continue;
      const double total = c + r;
      double f = 1.0;
      while (c < r / 2.0) f *= 2.0, c *= 4.0;
      while (c > r * 2.0) f /= 2.0, c /= 4.0;
      if ((c + r) / f < 0.95 * total) {
        done = false;
        for (int j = 0; j < n; ++j) a[i * n + j] /= f;
        for (int j = 0; j < n; ++j) a[j * n + i] *= f;
      }
    }
  }
}

// Eigenvalues of the upper Hessenberg matrix a (destroyed) into re/im; a complex pair
// comes as exact conjugates in neighbouring entries. False when the iteration does not
// settle.
bool HessenbergEigenvalues(double* a, int n, double* re, double* im) {
  auto A = [a, n](int i, int j) -> double& { return a[i * n + j]; };
  double norm = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = i > 0 ? i - 1 : 0; j < n; ++j) norm += std::fabs(A(i, j));
  int hi = n - 1, its = 0;
  double shift = 0.0;
  while (hi >= 0) {
    int l = hi;
    for (; l >= 1; --l) {  // a negligible subdiagonal entry splits the matrix
      double t = std::fabs(A(l - 1, l - 1)) + std::fabs(A(l, l));
      if (t == 0.0) t = norm;
      if (std::fabs(A(l, l - 1)) <= kSplitBelow * t) {
        A(l, l - 1) = 0.0;
        break;
      }
    }
    double x = A(hi, hi);
    if (l == hi) {
      re[hi] = x + shift;
      im[hi--] = 0.0;
      its = 0;
      continue;
    }
    double y = A(hi - 1, hi - 1), w = A(hi, hi - 1) * A(hi - 1, hi);
    if (l == hi - 1) {  // a 2 x 2 block: two real roots or a pair
      const double p = 0.5 * (y - x), q = p * p + w;
      double z = std::sqrt(std::fabs(q));
      x += shift;
      if (q >= 0.0) {
        z = p + std::copysign(z, p);
        re[hi - 1] = re[hi] = x + z;
        if (z != 0.0) re[hi] = x - w / z;
        im[hi - 1] = im[hi] = 0.0;
      } else {
        re[hi - 1] = re[hi] = x + p;
        im[hi - 1] = -z;
        im[hi] = z;
      }
      hi -= 2;
      its = 0;
      continue;
    }
    if (its == 60) return false;
    if (its == 10 || its == 20) {  // exceptional shift
      shift += x;
      for (int i = 0; i <= hi; ++i) A(i, i) -= x;
      const double t = std::fabs(A(hi, hi - 1)) + std::fabs(A(hi - 1, hi - 2));
      y = x = 0.75 * t;
      w = -0.4375 * t * t;
    }
    ++its;
    int m = hi - 2;
    double p = 0.0, q = 0.0, r = 0.0, z = 0.0;
    for (; m >= l; --m) {  // where two small subdiagonal entries let the step start
      z = A(m, m);
      r = x - z;
      double t = y - z;
      p = (r * t - w) / A(m + 1, m) + A(m, m + 1);
      q = A(m + 1, m + 1) - z - r - t;
      r = A(m + 2, m + 1);
      t = std::fabs(p) + std::fabs(q) + std::fabs(r);
      p /= t, q /= t, r /= t;
      if (m == l) break;
      const double u = std::fabs(A(m, m - 1)) * (std::fabs(q) + std::fabs(r));
      const double v = std::fabs(p) * (std::fabs(A(m - 1, m - 1)) + std::fabs(z) + std::fabs(A(m + 1, m + 1)));
      if (u + v == v) break;
    }
    for (int i = m + 2; i <= hi; ++i) {
      A(i, i - 2) = 0.0;
      if (i != m + 2) A(i, i - 3) = 0.0;
    }
    for (int k = m; k <= hi - 1; ++k) {  // the double-shift step, reflector by reflector
      if (k != m) {
        p = A(k, k - 1);
        q = A(k + 1, k - 1);
        r = k != hi - 1 ? A(k + 2, k - 1) : 0.0;
        x = std::fabs(p) + std::fabs(q) + std::fabs(r);
        if (x != 0.0) p /= x, q /= x, r /= x;
      }
      const double t = std::copysign(std::sqrt(p * p + q * q + r * r), p);
      if (t == 0.0) continue;
      if (k == m) {
        if (l != m) A(k, k - 1) = -A(k, k - 1);
      } else {
        A(k, k - 1) = -t * x;
      }
      p += t;
      x = p / t, y = q / t, z = r / t;
      q /= p, r /= p;
      for (int j = k; j <= hi; ++j) {
        double v = A(k, j) + q * A(k + 1, j);
        if (k != hi - 1) {
          v += r * A(k + 2, j);
          A(k + 2, j) -= v * z;
        }
        A(k + 1, j) -= v * y;
        A(k, j) -= v * x;
      }
      const int last = hi < k + 3 ? hi : k + 3;
      for (int i = l; i <= last; ++i) {
        double v = x * A(i, k) + y * A(i, k + 1);
        if (k != hi - 1) {
          v += z * A(i, k + 2);
          A(i, k + 2) -= v * r;
        }
        A(i, k + 1) -= v * q;
        A(i, k) -= v;
      }
    }
  }
  return true;
}

// Whether the monic w of even degree is palindromic, c_k = c_(n-k), to within a few
// roundings of a double against its largest coefficient: its roots then come in pairs r,
// 1/r (a Butterworth polynomial, or a band image normalised to its centre frequency, is
// such a polynomial with its coefficients rounded).
bool Palindromic(const polyl& w) {
  const int n = w.degree;
  if (n < 4 || n % 2 != 0) return false;
  long double largest = 0.0L, apart = 0.0L;
  for (int k = 0; k <= n; ++k) largest = MaxLL(largest, AbsL(w.c[k]));
  for (int k = 0; k < n / 2; ++k) apart = MaxLL(apart, AbsL(w.c[k] - w.c[n - k]));
  return largest > 0.0L && apart <= kPalindromicApart * largest;
}

// The two roots of s^2 - x s + 1, the larger first; the smaller is its reciprocal, without
// the cancellation of the closed form.
void ReciprocalPair(complexl x, complexl& larger, complexl& smaller) {
  const complexl h(x.re / 2.0L, x.im / 2.0L);
  const complexl q = Sqrt(h * h - complexOne);
  const complexl plus(h.re + q.re, h.im + q.im), minus(h.re - q.re, h.im - q.im);
  larger = Modulus(plus) >= Modulus(minus) ? plus : minus;
  smaller = complexOne / larger;
}

}  // namespace

// The roots of a palindromic w of degree n = 2m, through w(s) = s^m R(s + 1/s): with
// s^k + s^-k = 2 T_k(x/2), R(x) = c_m + sum over k of (c_(m+k) + c_(m-k)) T_k(x/2), a
// Chebyshev series in y = x/2 whose roots are the eigenvalues of its colleague matrix, of
// size m. Each root x gives two of w through s^2 - x s + 1 = 0. A QR step costs the square
// of the size, and the iteration on the half-size matrix takes fewer of them.
bool ReciprocalRoots(const polyl& w, rootl& r) {
  if (!Palindromic(w)) return false;
  const int n = w.degree, m = n / 2;
  double beta[rootl::capacity + 1];
  beta[0] = static_cast<double>(w.c[m]);
  for (int k = 1; k <= m; ++k) beta[k] = static_cast<double>(w.c[m + k] + w.c[m - k]);
  if (!(std::fabs(beta[m]) > 0.0)) return false;
  // The transpose of the colleague matrix, upper Hessenberg: y T_0 = T_1, y T_k = (T_(k+1)
  // + T_(k-1)) / 2, and T_m = -sum over k < m of beta_k T_k / beta_m at a root.
  std::vector<double> matrix(static_cast<std::size_t>(m) * static_cast<std::size_t>(m), 0.0);
  double* const a = matrix.data();
  a[1 * m + 0] = 1.0;
  for (int k = 1; k < m; ++k) a[(k - 1) * m + k] = 0.5;
  for (int k = 2; k < m; ++k) a[k * m + k - 1] = 0.5;
  for (int j = 0; j < m; ++j) {
    const double c = beta[j] / (2.0 * beta[m]);
    if (!std::isfinite(c)) return false;
    a[j * m + m - 1] -= c;
  }
  double re[rootl::capacity + 1], im[rootl::capacity + 1];
  Balance(a, m);
  if (!HessenbergEigenvalues(a, m, re, im)) return false;
  int slot = 0;
  for (int k = 0; k < m; ++k) {
    const complexl x(2.0L * re[k], 2.0L * im[k]);
    if (im[k] == 0.0) {
      if (AbsL(x.re) < 2.0L) {  // a pair on the unit circle
        const long double b = SqrtL(1.0L - (x.re / 2.0L) * (x.re / 2.0L));
        r.root[++slot] = complexl(x.re / 2.0L, -b);
        r.root[++slot] = complexl(x.re / 2.0L, b);
      } else {  // two real roots
        complexl larger, smaller;
        ReciprocalPair(complexl(x.re, 0.0L), larger, smaller);
        r.root[++slot] = complexl(larger.re, 0.0L);
        r.root[++slot] = complexl(smaller.re, 0.0L);
      }
      continue;
    }
    // x and its conjugate in slots k, k + 1: two conjugate pairs of w
    complexl larger, smaller;
    ReciprocalPair(x, larger, smaller);
    for (const complexl z : {larger, smaller}) {
      r.root[++slot] = complexl(z.re, -AbsL(z.im));
      r.root[++slot] = complexl(z.re, AbsL(z.im));
    }
    ++k;
  }
  r.count = n;
  return slot == n;
}

// The roots of the monic polynomial w as eigenvalues of its companion matrix, into
// r.root[1..n] with every pair adjacent and exactly conjugate; false when a coefficient
// does not fit a double or the iteration does not settle.
bool CompanionRoots(const polyl& w, rootl& r) {
  const int n = w.degree;
  // The matrix of this call, n by n and cleared: a few kilobytes for the usual degrees,
  // where a matrix of the full capacity kept per thread held 330 kB in every thread that
  // ever found a root.
  std::vector<double> matrix(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
  double* const a = matrix.data();
  double re[rootl::capacity + 1], im[rootl::capacity + 1];
  for (int j = 0; j < n; ++j) {
    const double c = static_cast<double>(-w.c[n - 1 - j] / w.c[n]);
    if (!std::isfinite(c)) return false;
    a[j] = c;
  }
  for (int i = 1; i < n; ++i) a[i * n + i - 1] = 1.0;
  Balance(a, n);
  if (!HessenbergEigenvalues(a, n, re, im)) return false;
  r.count = n;
  for (int k = 0; k < n; ++k) r.root[k + 1] = complexl(re[k], im[k]);
  return true;
}

}  // namespace rootfinding
