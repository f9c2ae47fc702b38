// The joint refinement of a root set: the sweeps, then near-real pairs tried as two real
// roots and clusters tried as multiple roots, each kept only where it does better.
#include <cmath>

#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootl_internal.h"

namespace rootfinding {

// The iteration's cleaning of a refined set; false when a value is not finite.
bool CleanRefined(complexl* z, int n) {
  for (int k = 1; k <= n; ++k) {
    if (!(Abs(z[k]) <= 1e4000L)) return false;  // NaN or infinite
    // a real part negligible against the imaginary one is 0
    if (z[k].re != 0.0L && AbsL(z[k].im / z[k].re) >= 1e10L) z[k].re = 0.0L;
  }
  return true;
}

// A residual as small as the coefficients of a degree-n polynomial allow.
long double AcceptableResidual(int n) { return 0x1p-58L * n; }

namespace {

// The largest relative residual of z[1..n] (one root of each pair: its partner has the
// same), values in double-extended; +inf for a value that is not finite.
long double SetResidual(const polyl& p, const complexl* z, int n) {
  bool leader[rootl::capacity + 1];
  MarkLeaders(z, n, leader);
  long double worst = 0.0L;
  for (int k = 1; k <= n; ++k) {
    if (!leader[k]) continue;
    long double e = kInfinity;
    DoubledNewtonQuotient(p, z[k], e);
    if (!(e <= worst)) worst = e;
  }
  return std::isfinite(worst) ? worst : kInfinity;
}

// A conjugate pair close to the real axis.
bool NearReal(complexl z) { return z.im != 0.0L && 8.0L * AbsL(z.im) < AbsL(z.re); }

// How far the monic polynomial of z[1..n] (conjugate pairs adjacent) lies from p's own,
// summed over the coefficients and relative to their sum. Near a multiple root every
// estimate within the cluster's radius has a negligible residual, so the residual alone
// cannot tell a faithful cluster from a set of roots that p no longer has.
long double CoefficientMismatch(const polyl& p, const complexl* z, int n) {
  long double q[rootl::capacity + 1] = {1.0L};
  int d = 0;
  for (int k = 1; k <= n; ++k) {
    if (z[k].im != 0.0L && k < n) {  // times s^2 + b s + c
      const long double b = -2.0L * z[k].re;
      const long double c = z[k].re * z[k].re + z[k].im * z[k].im;
      for (int i = d + 2; i >= 0; --i) {
        long double v = i <= d ? c * q[i] : 0.0L;
        if (i >= 1 && i - 1 <= d) v += b * q[i - 1];
        if (i >= 2) v += q[i - 2];
        q[i] = v;
      }
      d += 2;
      ++k;
    } else {  // times s - r
      for (int i = d + 1; i >= 0; --i) {
        long double v = i <= d ? -z[k].re * q[i] : 0.0L;
        if (i >= 1) v += q[i - 1];
        q[i] = v;
      }
      d += 1;
    }
  }
  const long double lead = p.c[n];
  long double off = 0.0L, size = 0.0L;
  for (int i = 0; i <= n; ++i) {
    const long double c = p.c[i] / lead;
    off += AbsL(q[i] - c);
    size += AbsL(c);
  }
  const long double m = off / size;
  return std::isfinite(m) ? m : kInfinity;
}

// The derivative of p.
polyl Derivative(const polyl& p) {
  polyl d;
  d.degree = p.degree > 0 ? p.degree - 1 : 0;
  for (int i = 1; i <= p.degree; ++i) d.c[i - 1] = i * p.c[i];
  return d;
}

// The conjugate partner of slot k (pairs are adjacent), or 0 for a real root.
int PartnerOf(const complexl* z, int n, int k) {
  if (z[k].im == 0.0L) return 0;
  if (k < n && z[k + 1].re == z[k].re && z[k + 1].im == -z[k].im) return k + 1;
  if (k > 1 && z[k - 1].re == z[k].re && z[k - 1].im == -z[k].im) return k - 1;
  return 0;
}

// A multiple root comes out as a cluster of estimates whose spread is the m-th root of
// the rounding, while their mean is as well determined as a simple root. Each cluster of
// estimates (within 1e-3 of each other, relative) is tried as one root of its
// multiplicity at the cluster's mean: all clusters together, then one at a time, each
// kept only when the roots then reproduce p's coefficients better (a lone close pair: no
// worse) and satisfy p no worse.
void CollapseClusters(const polyl& p, complexl* z, int n, long double& worst) {
  if (n < 2) return;
  int clusterOf[rootl::capacity + 1] = {};
  // whether a cluster is one close pair and nothing else
  bool lonePair[rootl::capacity + 1] = {};
  int clusters = 0;
  for (int seed = 1; seed <= n; ++seed) {
    if (clusterOf[seed] != 0 || z[seed].im < 0.0L) continue;
    const long double radius = 1e-3L * MaxLL(Abs(z[seed]), 1e-300L);
    int members = 0, entries = 0;
    for (int j = seed; j <= n; ++j) {
      if (clusterOf[j] == 0 && z[j].im >= 0.0L && Abs(z[j] - z[seed]) <= radius) {
        clusterOf[j] = clusters + 1;
        // a pair within the radius of its own partner holds two estimates of a real
        // multiple root: the sweeps keep a pair a pair, so a double real root the starting
        // points gave as a pair stays one unless it is collapsed here
        const bool closePair = z[j].im > 0.0L && 2.0L * z[j].im <= radius && PartnerOf(z, n, j) != 0;
        members += closePair ? 2 : 1;
        ++entries;
      }
    }
    if (members < 2) {
      clusterOf[seed] = -1;  // a simple root
      for (int j = seed + 1; j <= n; ++j)
        if (clusterOf[j] == clusters + 1) clusterOf[j] = 0;
      continue;
    }
    ++clusters;
    lonePair[clusters] = entries == 1;
  }
  if (clusters == 0) return;
  const long double before = CoefficientMismatch(p, z, n);
  complexl trial[rootl::capacity + 1];
  auto attempt = [&](int from, int to) {
    for (int k = 1; k <= n; ++k) trial[k] = z[k];
    for (int c = from; c <= to; ++c) {
      // a cluster that holds a real estimate, or a pair whose two members are within its
      // radius of each other, is a real multiple root: its mean counts both members
      bool real = false;
      for (int k = 1; k <= n; ++k)
        if (clusterOf[k] == c && 2.0L * z[k].im <= 1e-3L * Abs(z[k])) real = true;
      long double sumRe = 0.0L, sumIm = 0.0L;
      int count = 0;
      for (int k = 1; k <= n; ++k) {
        if (clusterOf[k] != c) continue;
        const int weight = real && PartnerOf(z, n, k) != 0 ? 2 : 1;
        sumRe += weight * z[k].re;
        sumIm += z[k].im;
        count += weight;
      }
      complexl mean(sumRe / count, real ? 0.0L : sumIm / count);
      // The mean is only as good as the estimates; the m-fold root is a simple root of
      // the (m-1)-th derivative, where Newton's steps are well conditioned.
      if (count <= p.degree) {
        polyl d = p, dd;
        for (int order = 1; order < count; ++order) d = Derivative(d);
        dd = Derivative(d);
        for (int step = 0; step < 8; ++step) {
          const complexl slope = valueAt(dd, mean);
          if (!(Abs(slope) > 0.0L)) break;
          complexl next = mean - valueAt(d, mean) / slope;
          if (real) next.im = 0.0L;
          if (!(Abs(next - mean) <= 1e-3L * MaxLL(Abs(mean), 1e-300L))) break;
          const bool settledHere = Abs(next - mean) <= 1e-19L * Abs(mean);
          mean = next;
          if (settledHere) break;
        }
      }
      for (int k = 1; k <= n; ++k) {
        if (clusterOf[k] != c) continue;
        const int partner = PartnerOf(z, n, k);
        trial[k] = mean;
        if (partner != 0) trial[partner] = Conj(mean);
      }
    }
    // A lone pair whose collapse reproduces the coefficients as well as the pair does
    // (both to the last bit, as a double root's pair split by rounding alone does) is
    // taken as the real double root: the coefficients cannot tell the two apart, and the
    // double root is what a real polynomial with such a pair of roots most likely has.
    bool onlyLonePairs = true;
    for (int c = from; c <= to; ++c) onlyLonePairs = onlyLonePairs && lonePair[c];
    const long double m = CoefficientMismatch(p, trial, n);
    if (!(m < before || (onlyLonePairs && m <= before))) return false;
    const long double e = SetResidual(p, trial, n);
    if (!(e <= MaxLL(worst, AcceptableResidual(n)))) return false;
    for (int k = 1; k <= n; ++k) z[k] = trial[k];
    worst = e;
    return true;
  };
  if (attempt(1, clusters) || clusters == 1) return;
  for (int c = 1; c <= clusters; ++c) attempt(c, c);
}

}  // namespace

// The sweeps from z[1..n]; then, unless every root is as good as the coefficients allow,
// each near-real pair that did not get there is tried as two real roots about re:
// deflation can leave such a pair in place of two close real roots, and the sweeps keep
// every root's kind. All of them together first, then one at a time; a split is kept
// when it lowers the residual and reproduces p's coefficients no worse. Returns the residual of z as left; settled tells whether
// every estimate settled (a small residual alone proves little in a cluster).
long double SettleRoots(const polyl& p, complexl* z, int n, bool& settled) {
  long double each[rootl::capacity + 1];
  long double worst = AberthSweeps(p, z, n, each);
  settled = worst != kInfinity;
  const long double good = AcceptableResidual(n);
  if (worst <= good) {
    CollapseClusters(p, z, n, worst);
    return worst;
  }
  if (!settled) worst = SetResidual(p, z, n);
  int candidate[rootl::capacity + 1];
  int candidates = 0;
  for (int k = 1; k < n; ++k) {
    if (z[k].im == 0.0L) continue;
    if (NearReal(z[k]) && !(each[k] <= good)) candidate[candidates++] = k;
    ++k;
  }
  complexl trial[rootl::capacity + 1];
  long double mismatch = candidates > 0 ? CoefficientMismatch(p, z, n) : 0.0L;
  auto attempt = [&](int from, int to) {
    for (int k = 1; k <= n; ++k) trial[k] = z[k];
    for (int c = from; c < to; ++c) {
      // (two estimates much closer than the roots they must reach push each other
      // away too slowly)
      const complexl pair = z[candidate[c]];
      const long double spread = MaxLL(AbsL(pair.im), 1e-3L * AbsL(pair.re));
      trial[candidate[c]] = complexl(pair.re - spread, 0.0L);
      trial[candidate[c] + 1] = complexl(pair.re + spread, 0.0L);
    }
    long double e = AberthSweeps(p, trial, n, each);
    const bool trialSettled = e != kInfinity;
    if (!trialSettled) e = SetResidual(p, trial, n);
    if (!(e < worst)) return false;
    const long double m = CoefficientMismatch(p, trial, n);
    if (!(m <= mismatch)) return false;
    for (int k = 1; k <= n; ++k) z[k] = trial[k];
    worst = e;
    mismatch = m;
    settled = trialSettled;
    return true;
  };
  if (candidates > 0 && !attempt(0, candidates) && candidates > 1)
    for (int c = 0; c < candidates; ++c) attempt(c, c + 1);
  CollapseClusters(p, z, n, worst);
  return worst;
}

}  // namespace rootfinding

void RefineRoots(const polyl& p, rootl& r) {
  using namespace rootfinding;
  const int n = r.count;
  if (n < 1 || n > rootl::capacity || p.degree != n) return;
  complexl z[rootl::capacity + 1];
  for (int k = 1; k <= n; ++k) z[k] = r.root[k];
  const long double before = SetResidual(p, r.root, n);
  bool settled = false;
  const long double after = SettleRoots(p, z, n, settled);
  r.residual = before;
  if (CleanRefined(z, n) && after <= before) {
    for (int k = 1; k <= n; ++k) r.root[k] = z[k];
    r.residual = after;
  }
}
