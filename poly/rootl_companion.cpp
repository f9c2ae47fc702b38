// The starting points of the finder: eigenvalues of the companion matrix.
//
// The joint refinement converges in two or three sweeps from points this close; the
// eigenvalues come from a balanced companion matrix (already in Hessenberg form) by the
// Francis double-shift QR iteration in double, the values only.
#include <cmath>
#include <cstddef>
#include <vector>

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

}  // namespace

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
