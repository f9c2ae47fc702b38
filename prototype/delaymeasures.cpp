/*
 * Finds denominator factors whose group delay takes a given value at chosen frequencies, and
 * measures how uneven the ripple of such a delay is. MatchDelayAtFrequencies moves the matching
 * points gradually from a simple start to their targets and calls SolveDelayMatch after each move,
 * so that Newton's method begins close to its answer. DelayExtremaSpread takes factors and
 * compares the heights of their delay's peaks and dips. The factors are s^2 + b s + c in entries 1
 * to n/2 and, for odd n, one s + d.
 */
#include "prototype/delaymeasures.h"

#include <vector>

#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "numeric/vectorl.h"
#include "poly/evaluate.h"
#include "poly/poly2l.h"
#include "poly/rootl.h"
#include "prototype/bessel.h"

namespace {

long double spacingThreshold(int n) {
  static constexpr long double g[21] = {0.1L,  0.1L,  0.1L,  0.1L,  0.1L,  0.1L, 0.1L,
                                        0.15L, 0.2L,  0.3L,  0.35L, 0.45L, 0.55L, 0.65L,
                                        0.75L, 0.85L, 0.95L, 1.0L,  1.1L,  1.15L, 1.25L};
  return g[MaxInt(0, MinInt(n, 20))];
}

// Gives the fraction of the remaining distance that the matching points travel per pass; high
// orders mostly move more cautiously. For e = 2.5 and n = 10, row 2 and column 5 give 0.35.
long double stepFactor(long double e, int n) {
  // Rows by mean spacing, columns n = 20, 18-19, 16-17, 14-15, 12-13, 10-11, 8-9, <= 7.
  static constexpr long double f[6][8] = {
      {0.11L, 0.125L, 0.15L, 0.175L, 0.2L, 0.25L, 0.35L, 0.5L},
      {0.125L, 0.15L, 0.15L, 0.2L, 0.2L, 0.3L, 0.4L, 0.5L},
      {0.15L, 0.15L, 0.2L, 0.2L, 0.25L, 0.35L, 0.5L, 0.5L},
      {0.2L, 0.25L, 0.25L, 0.3L, 0.4L, 0.5L, 0.5L, 0.5L},
      {0.3L, 0.4L, 0.5L, 0.5L, 0.5L, 0.5L, 0.5L, 0.5L},
      {0.5L, 0.5L, 0.5L, 0.5L, 0.5L, 0.5L, 0.5L, 0.5L}};
  if (e < 1.2L) return 0.1L;
  if (e < 1.7L) return 0.25L;
  int row = 5;
  if (e > 2.7001L) row = 0;
  else if (e > 2.6001L) row = 1;
  else if (e > 2.4001L) row = 2;
  else if (e > 2.2001L) row = 3;
  else if (e > 2.101L) row = 4;
  int column = 7;
  if (n == 20) column = 0;
  else if (n >= 18) column = 1;
  else if (n >= 16) column = 2;
  else if (n >= 14) column = 3;
  else if (n >= 12) column = 4;
  else if (n >= 10) column = 5;
  else if (n >= 8) column = 6;
  return f[row][column];
}

// The Bessel factors of order n with the delay 1/2 at DC.
DelayFactors besselFactors(int n) {
  const poly2l h = BesselPrototypeFunction(n, CutOffPlacement{});
  // Multiplying every pole by k divides the delay by k, so k = 2 * delay(0) leaves 1/2. A DC delay
  // of 1 gives k = 2, and a pole at -1 moves to -2.
  const long double k = 2.0L * h.groupDelay(0.0L);
  const rootl r(h.denominator);
  DelayFactors f;
  int pair = 0;
  for (int i = 1; i <= r.count; ++i) {
    const complexl p = r.root[i];
    if (p.im > 0.0L) {
      ++pair;
      f.b[pair] = -2.0L * p.re * k;
      f.c[pair] = (p.re * p.re + p.im * p.im) * k * k;
    } else if (p.im == 0.0L) {
      f.d = -p.re * k;
    }
  }
  return f;
}

// Sorts by falling b and carries c along, so that entry k of two factor sets can be compared pair
// by pair.
void orderPairsByB(DelayFactors& f, int m) {
  for (int i = 1; i < m; ++i) {
    for (int j = i + 1; j <= m; ++j) {
      if (f.b[j] > f.b[i]) {
        const long double b = f.b[i], c = f.c[i];
        f.b[i] = f.b[j], f.c[i] = f.c[j];
        f.b[j] = b, f.c[j] = c;
      }
    }
  }
}

}  // namespace

long double DelayOfFactors(const DelayFactors& f, int n, long double w) {
  const long double u = w * w;
  long double t = 0.0L;
  for (int k = 1; k <= n / 2; ++k) {
    const long double e = f.c[k] - u;
    t += f.b[k] * (u + f.c[k]) / (e * e + f.b[k] * f.b[k] * u);
  }
  if (n % 2 == 1) t += f.d / (f.d * f.d + u);
  return t;
}

// Newton's method on n equations, one per frequency A[i]: twice the factors' delay must equal x /
// (2 pi). The unknowns are ordered b[1..m], c[1..m], then d for odd n. f is both the starting
// point and the result, and the return value is the number of iterations, at most 20.
int SolveDelayMatch(DelayFactors& f, const long double* A, long double x, int n) {
  const int m = n / 2;
  const long double r = x / twoPi;
  const long double tolerance = n <= 12 ? 1e-10L : 1e-7L;
  // A step counts as best only if its absolute sum is below 10; if none is, f goes back to the
  // caller as it came in.
  long double bestStep = 10.0L;
  DelayFactors best = f;
  int iterations = 0;
  while (bestStep > tolerance && iterations < 20) {
    ++iterations;
    matrixl J(n);
    vectorl F(n);
    for (int i = 1; i <= n; ++i) {
      const long double u = A[i] * A[i];
      const long double u2 = u * u;
      long double sum = 0.0L;
      for (int k = 1; k <= m; ++k) {
        const long double b = f.b[k], c = f.c[k];
        // This is (c - u)^2 + b^2 u multiplied out, the squared magnitude of the pair at w^2 = u.
        const long double D = u2 + (b * b - 2.0L * c) * u + c * c;
        sum += b * (u + c) / D;
        J.a[i][k] = 2.0L * (u + c) * (D - 2.0L * b * b * u) / (D * D);
        J.a[i][m + k] = b * (2.0L * D - 4.0L * (u + c) * (c - u)) / (D * D);
      }
      if (n % 2 == 1) {
        const long double D1 = f.d * f.d + u;
        sum += f.d / D1;
        J.a[i][n] = 2.0L * (D1 - 4.0L * f.d * f.d) / (D1 * D1);
      }
      F.v[i] = 2.0L * sum - r;
    }
    const vectorl step = SolveLinearSystem(J, F);
    long double e = 0.0L;
    for (int j = 1; j <= step.count; ++j) e += AbsL(step.v[j]);
    if (step.count == n) {
      for (int k = 1; k <= m; ++k) {
        f.b[k] -= step.v[k];
        f.c[k] -= step.v[m + k];
      }
      if (n % 2 == 1) f.d -= step.v[n];
    }
    // Keeps the iterate reached by the smallest step, so a later divergent step does no harm to
    // the result.
    if (e < bestStep) {
      best = f;
      bestStep = e;
    }
    if (step.count != n) break;  // a zero pivot: no step, the iterate stands
  }
  f = best;
  return iterations;
}

// Returns the number of solves, 0 when no matching was needed. The caller's T is overwritten when
// E is below the threshold G.
int MatchDelayAtFrequencies(DelayFactors& f, long double* T, long double x, int n) {
  f = DelayFactors{};
  if (n <= 1) {
    f.d = 2.0L;  // s + 2: the delay 1/2 at DC, and no spacing to match
    return 0;
  }
  const int m = n / 2;
  const long double E = (T[n] - T[0]) / static_cast<long double>(n - 1);
  const long double G = spacingThreshold(n);
  DelayFactors bessel;
  // Below G the points lie so close together that their equations become nearly alike. The code
  // then solves at the spacing G and moves the result towards the Bessel factors; below 0.05 it
  // takes those factors as they are.
  if (E < G) {
    bessel = besselFactors(n);
    if (E < 0.05L) {
      f = bessel;
      return 0;
    }
  }
  // Start values and matching frequencies 1, 3, 5, ...
  complexl z(static_cast<long double>(n - 1), n % 2 == 0 ? 2.5L : 5.0L);
  // Each z is a trial pole with its sign reversed. For n = 4, 3 + 2.5j gives b = 6 and c = 15.25,
  // and the next, 1.8 + 7j, gives b = 3.6 and c = 52.24.
  for (int k = 1; k <= (n + 1) / 2; ++k) {
    f.b[k] = 2.0L * z.re;
    f.c[k] = z.re * z.re + z.im * z.im;
    z.im += 4.5L;
    z.re -= 1.2L;
  }
  f.d = n > 12 ? static_cast<long double>(n - 2) : static_cast<long double>(n);
  long double A[22] = {};
  for (int i = 1; i <= n; ++i) A[i] = static_cast<long double>(2 * i - 1);
  SolveDelayMatch(f, A, x, n);
  int solves = 1;
  if (E < G) {
    for (int l = 1; l <= n; ++l) T[l] = static_cast<long double>(l - 1) * G;
  }
  const long double step = stepFactor(E, n);
  for (int pass = 0; pass < 100; ++pass) {
    bool arrived = true;
    for (int i = 1; i <= n; ++i) {
      // The same number serves as the fraction moved and as the distance at which a point snaps to
      // its target. With step 0.5 a gap of 2 shrinks to 1, then 0.5, and closes on the third pass;
      // without the snap it would never close.
      if (AbsL(T[i] - A[i]) <= step) {
        A[i] = T[i];
      } else {
        A[i] += (T[i] - A[i]) * step;
        arrived = false;
      }
    }
    // Starts from the factors of the previous pass, which is why the points may move only a little
    // at a time. The pass in which all points arrive is still solved before the loop ends.
    SolveDelayMatch(f, A, x, n);
    ++solves;
    if (arrived) break;
  }
  if (E < G) {
    // Linear blend, pure Bessel at a = 0 and the solved factors at a = 1. For n = 10, G is 0.35,
    // so E = 0.07 takes a fifth of the difference. Both sets are sorted first, or unrelated pairs
    // would be mixed.
    const long double a = E / G;
    orderPairsByB(f, m);
    orderPairsByB(bessel, m);
    for (int k = 1; k <= m; ++k) {
      f.b[k] = bessel.b[k] + (f.b[k] - bessel.b[k]) * a;
      f.c[k] = bessel.c[k] + (f.c[k] - bessel.c[k]) * a;
    }
    if (n % 2 == 1) f.d = bessel.d + (f.d - bessel.d) * a;
  }
  return solves;
}

namespace {

// Sample variance with divisor k - 1: the values 1 and 3 give (2 * 10 - 16) / 2 = 2. Fewer than
// two values have no spread and give 0.
long double variance(const std::vector<long double>& x) {
  const long double k = static_cast<long double>(x.size());
  if (x.size() < 2) return 0.0L;
  long double sum = 0.0L, squares = 0.0L;
  for (const long double v : x) {
    sum += v;
    squares += v * v;
  }
  return (k * squares - sum * sum) / (k * (k - 1.0L));
}

// The delay as a rational function of u = w^2, and its derivative's numerator.
polyl delayDerivativeNumerator(const DelayFactors& f, int n) {
  const int m = n / 2;
  std::vector<polyl> num, den;
  for (int k = 1; k <= m; ++k) {
    num.push_back(polyl(f.b[k], f.b[k] * f.c[k]));
    den.push_back(polyl(1.0L, f.b[k] * f.b[k] - 2.0L * f.c[k], f.c[k] * f.c[k]));
  }
  if (n % 2 == 1) {
    num.push_back(polyl(f.d));
    den.push_back(polyl(1.0L, f.d * f.d));
  }
  // sum_k (N_k' D_k - N_k D_k') prod_(j != k) D_j^2
  polyl total;
  for (size_t k = 0; k < num.size(); ++k) {
    polyl dn, dd;
    dn.degree = MaxInt(0, num[k].degree - 1);
    for (int i = 1; i <= num[k].degree; ++i) dn.c[i - 1] = i * num[k].c[i];
    dd.degree = MaxInt(0, den[k].degree - 1);
    for (int i = 1; i <= den[k].degree; ++i) dd.c[i - 1] = i * den[k].c[i];
    polyl term = dn * den[k] - num[k] * dd;
    for (size_t j = 0; j < num.size(); ++j) {
      // Squared because each quotient's derivative has D_k^2 below it; the common denominator is
      // the product of all D_j^2 and adds no roots of its own to the numerator.
      if (j != k) term *= den[j] * den[j];
    }
    total += term;
  }
  return total;
}

}  // namespace

// Peaks are compared with peaks and dips with dips, so an equal-ripple delay gives 0 whatever its
// ripple height. R matters only for the orders that are sampled.
long double DelayExtremaSpread(const DelayFactors& f, int n, long double R) {
  std::vector<long double> maxima, minima;
  const bool byRoots = n <= 7 || n == 9 || n == 11;
  if (byRoots) {
    const rootl r(delayDerivativeNumerator(f, n));
    for (int i = 1; i <= r.count; ++i) {
      // Only real positive roots in u = w^2 belong to a real frequency above 0. The extremum is
      // then sorted by whether the delay lies above 1/2, not by its curvature.
      if (r.root[i].im != 0.0L || !(r.root[i].re > 0.0L)) continue;
      const long double t = DelayOfFactors(f, n, SqrtL(r.root[i].re));
      (t > 0.5L ? maxima : minima).push_back(2.0L * t);
    }
  } else {
    // Samples run from h to 101 h, just past n * R. A sample counts as an extremum only if it is
    // strictly above or below both neighbours, so ripples narrower than the spacing can be missed.
    const long double h = static_cast<long double>(n) * R / 100.0L;
    long double q0 = 0.0L, q1 = 0.0L;
    for (int j = 1; j <= 101; ++j) {
      const long double t = DelayOfFactors(f, n, static_cast<long double>(j) * h);
      if (t < q1 && q0 < q1) maxima.push_back(q1);
      if (t > q1 && q0 > q1) minima.push_back(q1);
      q0 = q1;
      q1 = t;
    }
  }
  return variance(maxima) + variance(minima);
}
