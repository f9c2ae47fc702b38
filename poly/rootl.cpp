#include "poly/rootl.h"

#include <cmath>
#include <limits>
#include <cstdio>

#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/poly2l.h"

namespace {

// Power-sum value of p at x (the order of the sums matters for the iteration).
complexl PowerValue(const polyl& p, complexl x) {
  complexl w = complexOne, f(p.c[0], 0.0L);
  for (int k = 1; k <= p.degree; ++k) {
    w *= x;
    f += p.c[k] * w;
  }
  return f;
}

long double Magnitude1(complexl z) { return AbsL(z.re) + AbsL(z.im); }

// Drop a negligible part of a computed root: ratio 1e5 in the finder's closed form,
// 1e10 in the iteration's.
complexl CleanRoot(complexl r, long double ratio) {
  if (r.im != 0.0L && AbsL(r.re / r.im) >= ratio) r.im = 0.0L;
  if (r.re != 0.0L && AbsL(r.im / r.re) >= ratio) r.re = 0.0L;
  return r;
}

void ShiftDown(polyl& p) {
  for (int i = 0; i < p.degree; ++i) p.c[i] = p.c[i + 1];
  --p.degree;
}

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

bool Finite(complexl z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// A degree outside the coefficient array, or a coefficient that is not a number or
// infinite: there is nothing to find the roots of.
bool Unusable(const polyl& p) {
  if (p.degree < 0 || p.degree > polyl::capacity) return true;
  for (int i = 0; i <= p.degree; ++i)
    if (!std::isfinite(p.c[i])) return true;
  return false;
}

void Refuse(rootl& r) {
  r.count = 0;
  r.residual = kInfinity;
}

// The largest relative residual of the roots in r against p; +inf as soon as a root or
// its residual is not finite (a NaN would otherwise pass every comparison unseen).
long double RelativeResidual(const polyl& p, const rootl& r) {
  long double worst = 0.0L;
  for (int k = 1; k <= r.count; ++k) {
    const complexl x = r.root[k];
    if (!Finite(x)) return kInfinity;
    const long double ax = Abs(x);
    long double scale = 0.0L, power = 1.0L;
    for (int i = 0; i <= p.degree; ++i) {
      scale += AbsL(p.c[i]) * power;
      power *= ax;
    }
    const long double e = scale > 0.0L ? Abs(valueAt(p, x)) / scale : 0.0L;
    if (!std::isfinite(e)) return kInfinity;
    worst = MaxLL(worst, e);
  }
  return worst;
}

// The roots of c2 s^2 + c1 s + c0 (c2 and c0 not zero) by the closed form, worked on
// 2^-m p(2^k t), whose coefficients c2 and c0 are near 1, so that neither c1^2 nor
// c2 c0 leaves the range of an extended real. Scaling by powers of two is exact: where
// the unscaled formula stays in range, the roots are the same to the last bit.
void ClosedFormQuadratic(long double c2, long double c1, long double c0, complexl& r1, complexl& r2) {
  const int k = (std::ilogb(c0) - std::ilogb(c2)) / 2;
  const int m = std::ilogb(c0);
  const long double a = std::ldexp(c2, 2 * k - m), b = std::ldexp(c1, k - m), c = std::ldexp(c0, -m);
  complexl t1, t2;
  if (AbsL(b) < 0x1p4000L) {
    const long double d = b * b - (4.0L * a) * c;
    const complexl q = Sqrt(complexl(d, 0.0L));
    t1 = (-b + q) / (2.0L * a);
    t2 = (-b - q) / (2.0L * a);
  } else {
    // b^2 would overflow and 4ac is negligible against it: the larger root without
    // cancellation, the smaller from the product of the two
    const long double q = AbsL(b) * SqrtL(1.0L - ((4.0L * a) * c / b) / b);
    const long double big = (b > 0.0L ? -b - q : -b + q) / (2.0L * a);
    const long double small = c / (a * big);
    t1 = complexl(b > 0.0L ? small : big, 0.0L);
    t2 = complexl(b > 0.0L ? big : small, 0.0L);
  }
  r1 = complexl(std::ldexp(t1.re, k), std::ldexp(t1.im, k));
  r2 = complexl(std::ldexp(t2.re, k), std::ldexp(t2.im, k));
}

// Frequency normalisation whose lowest non-zero coefficient is exactly +-1, as the
// normalisation intends: computed, it can be one rounding off, and a coefficient just
// below 1 would fail the conditioning's "below 1" test by rounding alone.
void NormalizeFrequencyExactly(polyl& p, long double& w) {
  normalizeFrequency(p, w);
  int a = 0;
  while (a < p.degree && p.c[a] == 0.0L) ++a;
  if (a < p.degree) p.c[a] = p.c[a] < 0.0L ? -1.0L : 1.0L;
}

polyl FrequencyNormalizedExactly(polyl p, long double& w) {
  NormalizeFrequencyExactly(p, w);
  return p;
}

// The shrinking square search of the iteration's fallback; the best point, scaled back.
complexl SquareSearch(const polyl& p, long double newtonBest, complexl newtonX) {
  long double fs = 1.0L;
  const polyl w2 = FrequencyNormalizedExactly(p, fs);
  long double stageE[8];
  complexl stageC[8];
  int stages = 0;
  long double h = 1.65L;
  const long double tol = p.degree <= 50 ? 1e-16L : 1e-13L;
  for (;;) {
    const int passes = static_cast<int>(18.0L / Log10L(h));
    complexl corner[5] = {complexZero, complexl(-0.3L, -0.3L), complexl(0.3L, -0.3L),
                          complexl(0.3L, 0.3L), complexl(-0.3L, 0.3L)};
    long double e = 0.0L;
    for (int pass = 0; pass <= passes; ++pass) {
      int b = 1;
      long double eb = 0.0L;
      for (int i = 1; i <= 4; ++i) {
        const long double ei = Magnitude1(PowerValue(w2, corner[i]));
        if (i == 1 || ei < eb) {
          eb = ei;
          b = i;
        }
      }
      e = eb;
      StepSearchSquare(b, corner, h);
    }
    stageE[stages] = e;
    stageC[stages] = corner[1];
    ++stages;
    if (e <= tol) break;
    h -= 0.15L;
    if (h <= 1.01L || stages == 8) break;
  }
  int chosen = stages - 1;
  if (h < 1.0L) {
    long double least = 1e300L;
    for (int k = 0; k < stages; ++k) {
      if (stageE[k] < least) {
        least = stageE[k];
        chosen = k;
      }
    }
  }
  if (newtonBest <= stageE[stages - 1]) return newtonX;
  return stageC[chosen] * fs;
}

// The two roots of the monic quadratic s^2 + c1 s + c0 into slots 1 and 2.
void MonicQuadratic(const polyl& p, rootl& r) {
  const long double d = p.c[1] * p.c[1] - 4.0L * p.c[0];
  const complexl q = Sqrt(complexl(d, 0.0L));
  r.root[1] = CleanRoot((-p.c[1] + q) / 2.0L, 1e10L);
  r.root[2] = CleanRoot((-p.c[1] - q) / 2.0L, 1e10L);
}


// ---- refinement against the polynomial itself ---------------------------------------
//
// Deflation leaves every root but the first with the errors of the quotients it was
// found from, and a root of an ill-conditioned polynomial (a band-pass image of a
// high-order prototype has clusters of close roots) cannot be located better than the
// rounding of an extended-precision evaluation allows, which can be 1e-2 at degree 40.
// The roots are therefore refined together (Aberth's simultaneous Newton correction,
// which keeps each estimate away from the others) with the polynomial evaluated in
// double-extended arithmetic (pairs of extended reals) once extended precision no
// longer tells it anything, and the refined set is kept only when it satisfies the
// polynomial better.

struct Pair {  // hi + lo, |lo| <= ulp(hi)/2
  long double hi, lo;
};

inline Pair QuickTwoSum(long double a, long double b) {
  const long double s = a + b;
  return {s, b - (s - a)};
}

inline Pair TwoSum(long double a, long double b) {
  const long double s = a + b;
  const long double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

inline void Split(long double a, long double& hi, long double& lo) {
  const long double t = 4294967297.0L * a;  // 2^32 + 1 for a 64-bit significand
  hi = t - (t - a);
  lo = a - hi;
}


// Unit roundoff of an extended real.
constexpr long double kUnit = 0x1p-64L;

// |z| without the complex type's special-operand tests; the estimates are finite.
inline long double Modulus(complexl z) { return SqrtL(z.re * z.re + z.im * z.im); }

// A point of the doubled evaluation with its parts split for exact products.
struct SplitPoint {
  long double x, y, xh, xl, yh, yl;
};

// (br + j bi)(x + j y) + (cr + j ci) in double-extended: the products' exact errors and
// the low parts gathered, each part renormalised once.
inline void MultiplyAdd(const SplitPoint& z, Pair& br, Pair& bi, Pair cr, Pair ci) {
  long double rh, rl, ih, il;
  Split(br.hi, rh, rl);
  Split(bi.hi, ih, il);
  const long double rx = br.hi * z.x, iy = bi.hi * z.y, ry = br.hi * z.y, ix = bi.hi * z.x;
  const long double erx = ((rh * z.xh - rx) + rh * z.xl + rl * z.xh) + rl * z.xl;
  const long double eiy = ((ih * z.yh - iy) + ih * z.yl + il * z.yh) + il * z.yl;
  const long double ery = ((rh * z.yh - ry) + rh * z.yl + rl * z.yh) + rl * z.yl;
  const long double eix = ((ih * z.xh - ix) + ih * z.xl + il * z.xh) + il * z.xl;
  const Pair s = TwoSum(rx, -iy), t = TwoSum(s.hi, cr.hi);
  const long double lo = ((s.lo + t.lo) + (erx - eiy)) + ((br.lo * z.x - bi.lo * z.y) + cr.lo);
  const Pair u = TwoSum(ry, ix), v = TwoSum(u.hi, ci.hi);
  const long double lo2 = ((u.lo + v.lo) + (ery + eix)) + ((br.lo * z.y + bi.lo * z.x) + ci.lo);
  br = QuickTwoSum(t.hi, lo);
  bi = QuickTwoSum(v.hi, lo2);
}

// p(z)/p'(z) for the joint refinement: p(z) in double-extended arithmetic, p'(z) in
// extended precision (in a cluster that slows Newton to a linear rate, but a doubled
// derivative costs more than the sweeps it saves). residual receives
// |p(z)| / sum |c_i| |z|^i.
complexl DoubledNewtonQuotient(const polyl& p, complexl z, long double& residual) {
  SplitPoint sz{z.re, z.im, 0.0L, 0.0L, 0.0L, 0.0L};
  Split(z.re, sz.xh, sz.xl);
  Split(z.im, sz.yh, sz.yl);
  const long double az = Modulus(z);
  constexpr Pair zero{0.0L, 0.0L};
  Pair br{p.c[p.degree], 0.0L}, bi = zero;
  long double dr = 0.0L, di = 0.0L;
  long double scale = AbsL(p.c[p.degree]);
  for (int i = p.degree - 1; i >= 0; --i) {
    const long double tr = dr * z.re - di * z.im + br.hi;
    di = dr * z.im + di * z.re + bi.hi;
    dr = tr;
    MultiplyAdd(sz, br, bi, Pair{p.c[i], 0.0L}, zero);
    scale = scale * az + AbsL(p.c[i]);
  }
  const long double fr = br.hi + br.lo, fi = bi.hi + bi.lo;
  const long double value = SqrtL(fr * fr + fi * fi);
  residual = scale > 0.0L ? value / scale : value;
  if (dr == 0.0L && di == 0.0L) return complexZero;
  return complexl(fr, fi) / complexl(dr, di);
}

// p(z)/p'(z) in extended precision alone, for the sweeps far from convergence. noisy is
// set when |p(z)| is within the rounding of its own evaluation, where the quotient says
// nothing about where the root is.
complexl PlainNewtonQuotient(const polyl& p, complexl z, bool& noisy) {
  // written out: the complex type's special-operand tests cost more than the arithmetic
  const long double az = Modulus(z);
  long double br = p.c[p.degree], bi = 0.0L, dr = 0.0L, di = 0.0L;
  long double scale = AbsL(br);
  for (int i = p.degree - 1; i >= 0; --i) {
    const long double tr = dr * z.re - di * z.im + br;
    di = dr * z.im + di * z.re + bi;
    dr = tr;
    const long double ur = br * z.re - bi * z.im + p.c[i];
    bi = br * z.im + bi * z.re;
    br = ur;
    scale = scale * az + AbsL(p.c[i]);
  }
  // each of the 2n roundings of a term adds at most kUnit of it: a value this small
  // may be rounding alone
  noisy = AbsL(br) + AbsL(bi) <= (16.0L * p.degree * kUnit) * scale;
  if (dr == 0.0L && di == 0.0L) return complexZero;
  return complexl(br, bi) / complexl(dr, di);
}

// sum over j != k of 1 / (z_k - z_j), written out for the same reason; a conjugate pair
// j, j + 1 (leader[j]) enters as one term 2 u / (u^2 + b^2), u = z_k - re z_j, b = im z_j.
complexl AberthSum(const complexl* z, const bool* leader, int k, int n) {
  long double sr = 0.0L, si = 0.0L;
  const complexl x = z[k];
  for (int j = 1; j <= n; ++j) {
    const long double ur = x.re - z[j].re;
    const long double b = z[j].im;
    if (b != 0.0L && leader[j] && j < n && j != k && j + 1 != k) {
      const long double ui = x.im;
      // u^2 + b^2 = (u - jb)(u + jb), formed so that the small factor of an estimate
      // near z_j keeps its digits
      const long double dr = ur * ur - (ui - b) * (ui + b), di = 2.0L * ur * ui;
      const long double m = dr * dr + di * di;
      ++j;
      if (m == 0.0L) continue;
      // 2 u conj(D) / |D|^2
      const long double s = 2.0L / m;
      sr += s * (ur * dr + ui * di);
      si += s * (ui * dr - ur * di);
      continue;
    }
    if (j == k) continue;
    const long double di = x.im - b;
    const long double m = ur * ur + di * di;
    if (m == 0.0L) continue;
    const long double s = 1.0L / m;
    sr += ur * s;
    si -= di * s;
  }
  return complexl(sr, si);
}

// Where an estimate of the sweeps stands.
enum class Stage : unsigned char { plain, doubled, settled };

// Marks each real root and the first of each conjugate pair, whose partner in slot
// k + 1 follows it; returns how many there are.
int MarkLeaders(const complexl* z, int n, bool* leader) {
  int count = 0;
  for (int k = 1; k <= n; ++k) {
    leader[k] = true;
    ++count;
    if (z[k].im != 0.0L && k < n) leader[++k] = false;
  }
  return count;
}

// Aberth sweeps over z[1..n]: real roots stay real, roots on the imaginary axis stay
// there and the partner of a pair follows its leader as the exact conjugate. Each
// estimate is evaluated in extended precision while that still locates it (a cluster
// can leave the starting points 1e-2 off), in double-extended from there on, and is
// left alone once its correction has fallen below the rounding of the estimates.
// residual[k] receives the relative residual of each leader's last evaluation, +inf for
// one that did not settle (in a cluster a small residual alone proves little); the
// result is the largest of them.
long double AberthSweeps(const polyl& p, complexl* z, int n, long double* residual) {
  bool leader[rootl::capacity + 1];
  Stage stage[rootl::capacity + 1];
  unsigned char doubledSweeps[rootl::capacity + 1];
  int open = MarkLeaders(z, n, leader);
  for (int k = 1; k <= n; ++k) {
    stage[k] = Stage::plain;
    doubledSweeps[k] = 0;
    residual[k] = kInfinity;
  }
  for (int sweep = 0; sweep < 60 && open > 0; ++sweep) {
    if (getenv("RDEBUG")) fprintf(stderr, "sweep %d open %d\n", sweep, open);
    for (int k = 1; k <= n; ++k) {
      if (!leader[k] || stage[k] == Stage::settled) continue;
      const bool real = z[k].im == 0.0L;
      // e.g. a transmission zero on the axis; but a start on the axis can stand in for a
      // root just off it (rounded coefficients push some off), and one that does not
      // settle there is let go
      const bool imaginary = z[k].re == 0.0L && doubledSweeps[k] < 8;
      complexl q;
      if (stage[k] == Stage::plain) {
        bool noisy = false;
        q = PlainNewtonQuotient(p, z[k], noisy);
        // a plain value lost in rounding moves nothing; a long wander goes on in the
        // precision that can end it
        if (noisy || q == complexZero || sweep >= 20) stage[k] = Stage::doubled;
      }
      if (stage[k] == Stage::doubled) {
        ++doubledSweeps[k];
        q = DoubledNewtonQuotient(p, z[k], residual[k]);
        if (q == complexZero) {  // an exact root, or a flat point no step leaves
          stage[k] = Stage::settled;
          --open;
          continue;
        }
      }
      const complexl denom = complexOne - q * AberthSum(z, leader, k, n);
      complexl step = denom == complexZero ? q : q / denom;
      if (real) step.im = 0.0L;
      if (imaginary) step.re = 0.0L;
      z[k] = complexl(z[k].re - step.re, z[k].im - step.im);
      if (k < n && !leader[k + 1]) z[k + 1] = Conj(z[k]);
      const long double size = Modulus(step) / MaxLL(1.0L, Modulus(z[k]));
      if (stage[k] == Stage::plain) {
        if (size < 1e-9L) stage[k] = Stage::doubled;
      } else if (size < 1e-16L) {
        // Newton steps converge quadratically: once they are this small the next one
        // is below the rounding of the estimate, and the residual taken before this
        // step is that of the result
        stage[k] = Stage::settled;
        --open;
      }
    }
  }
  long double worst = 0.0L;
  if (getenv("RDEBUG")) { fprintf(stderr, "n %d open %d:", n, open); for (int k = 1; k <= n; ++k) if (leader[k]) fprintf(stderr, " %d", doubledSweeps[k]); fprintf(stderr, "\n"); }
  for (int k = 1; k <= n; ++k) {
    if (!leader[k]) continue;
    if (stage[k] != Stage::settled) residual[k] = kInfinity;
    if (!(residual[k] <= worst)) worst = residual[k];
  }
  return worst;
}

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
// kept only when the roots then reproduce p's coefficients better and satisfy p no worse.
void CollapseClusters(const polyl& p, complexl* z, int n, long double& worst) {
  if (n < 2) return;
  int clusterOf[rootl::capacity + 1] = {};
  int clusters = 0;
  for (int seed = 1; seed <= n; ++seed) {
    if (clusterOf[seed] != 0 || z[seed].im < 0.0L) continue;
    const long double radius = 1e-3L * MaxLL(Abs(z[seed]), 1e-300L);
    int members = 0;
    for (int j = seed; j <= n; ++j) {
      if (clusterOf[j] == 0 && z[j].im >= 0.0L && Abs(z[j] - z[seed]) <= radius) {
        clusterOf[j] = clusters + 1;
        ++members;
      }
    }
    if (members < 2) {
      clusterOf[seed] = -1;  // a simple root
      for (int j = seed + 1; j <= n; ++j)
        if (clusterOf[j] == clusters + 1) clusterOf[j] = 0;
      continue;
    }
    ++clusters;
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
    const long double m = CoefficientMismatch(p, trial, n);
    if (!(m < before)) return false;
    const long double e = SetResidual(p, trial, n);
    if (!(e <= MaxLL(worst, AcceptableResidual(n)))) return false;
    for (int k = 1; k <= n; ++k) z[k] = trial[k];
    worst = e;
    return true;
  };
  if (attempt(1, clusters) || clusters == 1) return;
  for (int c = 1; c <= clusters; ++c) attempt(c, c);
}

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

}  // namespace

void RefineRoots(const polyl& p, rootl& r) {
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

namespace {

// ---- starting points: eigenvalues of the companion matrix -----------------------------
//
// The joint refinement converges in two or three sweeps from points this close; the
// eigenvalues come from a balanced companion matrix (already in Hessenberg form) by the
// Francis double-shift QR iteration in double, the values only.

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
      if (std::fabs(A(l, l - 1)) + t == t) {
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

// The roots of the monic polynomial w as eigenvalues of its companion matrix, into
// r.root[1..n] with every pair adjacent and exactly conjugate; false when a coefficient
// does not fit a double or the iteration does not settle.
bool CompanionRoots(const polyl& w, rootl& r) {
  const int n = w.degree;
  static thread_local double a[(rootl::capacity + 1) * (rootl::capacity + 1)];
  double re[rootl::capacity + 1], im[rootl::capacity + 1];
  for (int i = 0; i < n * n; ++i) a[i] = 0.0;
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

}  // namespace

// ---- construction -------------------------------------------------------------------

rootl::rootl(int n) {
  count = static_cast<int>(morvane::clampToCapacity(n, capacity, "rootl"));
}

rootl::rootl(complexl a, complexl b) : count(2) {
  root[1] = a;
  root[2] = b;
}

rootl::rootl(const polysl& p) : rootl(ToPolyl(p)) {}

rootl::rootl(polyl p) {
  if (Unusable(p)) {
    Refuse(*this);
    return;
  }
  int n = p.degree;
  if (n <= 0) return;
  while (p.c[n] == 0.0L) {
    --n;
    if (n == 0) return;
  }
  p.degree = n;
  const polyl given = p;
  int z = 0;
  auto takeOrigin = [&]() {
    while (p.degree > 0 && p.c[0] == 0.0L) {
      ShiftDown(p);
      ++z;
    }
  };
  takeOrigin();
  if (!skipConditioning) {
    conditionForRoots(p);
    takeOrigin();
  }
  n = p.degree;
  if (n <= 0) {
    count = z;
  } else if (n == 1) {
    count = z + 1;
    root[1] = complexl(-p.c[0] / p.c[1], 0.0L);
  } else if (n == 2) {
    count = z + 2;
    ClosedFormQuadratic(p.c[2], p.c[1], p.c[0], root[1], root[2]);
    root[1] = CleanRoot(root[1], 1e5L);
    root[2] = CleanRoot(root[2], 1e5L);
  } else {
    polyl w = Normalized(p);
    long double s = 0.0L, f = 1.0L;
    for (int i = 0; i <= w.degree; ++i) s += AbsL(w.c[i]);
    if (s > 0.001L) {
      NormalizeFrequencyExactly(w, f);
      s = Abs(valueAt(w, complexOne));
      if (s == 0.0L) s = 1.0L;
    }
    int halvings = 0;
    auto isEven = [&]() {
      if (w.degree % 2 != 0 || w.degree < 2) return false;
      for (int k = 1; k < w.degree; k += 2)
        if (!(AbsL(w.c[k]) < 1e-6L * s)) return false;
      return true;
    };
    while (isEven()) {
      for (int k = 0; k <= w.degree; k += 2) w.c[k / 2] = w.c[k];
      w.degree /= 2;
      ++halvings;
    }
    auto undoHalvingsAndScale = [&](rootl& list) {
      for (int h = 0; h < halvings; ++h) {
        list.count *= 2;
        for (int m = list.count; m >= 2; m -= 2) {
          const complexl r = list.root[m / 2];
          complexl q = Sqrt(r);
          if (!(q.im >= 0.0L)) q = -q;
          list.root[m] = q;
          list.root[m - 1] = r.im == 0.0L ? -q : Conj(q);
        }
      }
      for (int k = 1; k <= list.count; ++k) list.root[k] = list.root[k] * f;
    };
    // First the eigenvalues of the companion matrix, refined together against p; the
    // root-by-root iteration only where that does not give roots as good as the
    // coefficients allow.
    long double swept = kInfinity;
    rootl start;
    if (CompanionRoots(w, start)) {
      undoHalvingsAndScale(start);
      complexl zs[rootl::capacity + 1];
      for (int k = 1; k <= n; ++k) zs[k] = start.root[k];
      bool settled = false;
      swept = SettleRoots(p, zs, n, settled);
      if (settled && CleanRefined(zs, n) && swept <= AcceptableResidual(n)) {
        for (int k = 1; k <= n; ++k) root[k] = zs[k];
        count = n;
      } else {
        swept = kInfinity;
      }
    }
    if (swept == kInfinity) {
      if (getenv("RDEBUG")) fprintf(stderr, "FALLBACK\n");
      rootl found;
      IterateRoots(w, found);
      undoHalvingsAndScale(found);
      RefineRoots(p, found);
      for (int k = 1; k <= found.count; ++k) root[k] = found.root[k];
      count = found.count;
    }
    for (int k = count + 1; k <= count + z; ++k) root[k] = complexZero;
    count += z;
    for (int i = 0; i <= capacity; ++i) tag[i] = 0;
    flag = 0;
    // the sweeps' residual is that against the given polynomial when the conditioning
    // took nothing but the roots at the origin (which satisfy it exactly)
    bool untouched = swept != kInfinity && p.degree + z == given.degree;
    for (int i = 0; untouched && i <= p.degree; ++i) untouched = p.c[i] == given.c[i + z];
    residual = untouched ? swept : RelativeResidual(given, *this);
    return;
  }
  residual = RelativeResidual(given, *this);
}

// ---- the iterative core -------------------------------------------------------------

void IterateRoots(polyl& p, rootl& r) {
  r.count = p.degree;
  r.residual = 0.0L;
  normalize(p);
  int n = p.degree;
  if (n <= 0) {
    r.count = 0;
    return;
  }
  if (n == 1) {
    r.count = 1;
    r.root[1] = complexl(-p.c[0], 0.0L);
    return;
  }
  if (n == 2) {
    r.count = 2;
    MonicQuadratic(p, r);
    return;
  }
  bool a = true, b = false;
  polyl d;
  while (n >= 3) {
    d.degree = n - 1;
    for (int i = 0; i < n; ++i) d.c[i] = static_cast<long double>(i + 1) * p.c[i + 1];
    long double best = 1e300L;
    complexl bestX;
    bool first = true;
    complexl fv = complexOne, dv = complexZero, fPrev = complexZero;
    complexl x;
    for (;;) {
      int iter = 0;
      x = a ? complexl(-1.0L, 0.0L) : b ? complexl(-1.1234L, 0.0L) : complexl(-0.5L, 0.5L);
      for (;;) {
        if (AbsL(fv.re) <= 1e-18L && AbsL(fv.im) <= 1e-18L) break;
        if (iter >= 40) break;
        fPrev = fv;
        ++iter;
        complexl w = complexOne;
        dv = complexl(d.c[0], 0.0L);
        fv = complexl(p.c[0], 0.0L);
        for (int k = 1; k <= n; ++k) {
          w *= x;
          if (k <= n - 1) dv += d.c[k] * w;
          fv += p.c[k] * w;
        }
        const long double e = Magnitude1(fv);
        if (e < best || first) {
          best = e;
          bestX = x;
          first = false;
        }
        if (fv == fPrev) {
          if (AbsL(fv.re) <= 1e-15L && AbsL(fv.im) <= 1e-15L) break;
          x = 2.0L * x;
        }
        if (dv == complexZero) dv = complexl(1.0L, 1.0L);
        x = x - fv / dv;
      }
      const complexl v = valueAt(p, x);
      if (Magnitude1(v) < best) {
        best = Magnitude1(v);
        bestX = x;
      }
      if ((iter < 40 || best < 1e-15L) && Abs(dv) > 1e-13L) {
        x = bestX;
        break;
      }
      if (a) {
        a = false;
        b = true;
      } else if (b) {
        b = false;
      } else {
        x = SquareSearch(p, best, bestX);
        break;
      }
    }
    if (best > r.residual) r.residual = best;
    // accept into slot n
    if (AbsL(x.im) <= 1e-100L) {
      x.im = 0.0L;
    } else if (AbsL(x.re / x.im) >= 1e10L) {
      x.im = 0.0L;
    }
    if (AbsL(x.re) <= 1e-100L) {
      x.re = 0.0L;
    } else if (AbsL(x.im / x.re) >= 1e10L) {
      x.re = 0.0L;
    }
    r.root[n] = x;
    const int old = n;
    const bool complexRoot = x.re == 0.0L || AbsL(x.im / x.re) >= 1e-15L;
    polyl q = p;  // the coefficients before the division
    if (!complexRoot) {
      const long double q0 = -x.re;
      --n;
      const int m = old - 1;
      p.c[m] = 1.0L;
      for (int i = m - 1; i >= 0; --i) p.c[i] = q.c[i + 1] - q0 * p.c[i + 1];
      p.degree = m;
    } else {
      --n;
      r.root[n] = Conj(r.root[n + 1]);
      const complexl rr = r.root[n + 1];
      const long double q1 = -(rr + Conj(rr)).re;
      const long double q0 = (rr * Conj(rr)).re;
      a = false;
      --n;
      const int m = old - 2;
      p.c[m] = 1.0L;
      if (m >= 1) p.c[m - 1] = q.c[m + 1] - q1;
      for (int i = m - 2; i >= 0; --i) p.c[i] = q.c[i + 2] - q0 * p.c[i + 2] - q1 * p.c[i + 1];
      p.degree = m;
    }
  }
  p.degree = n;
  normalize(p);
  if (n == 1) {
    r.root[1] = complexl(-p.c[0], 0.0L);
  } else if (n == 2) {
    MonicQuadratic(p, r);
  }
}

void StepSearchSquare(int best, complexl* c, long double h) {
  const long double x0 = c[1].re, x1 = c[2].re, y0 = c[1].im, y1 = c[3].im;
  long double nx0, nx1, ny0, ny1;
  switch (best) {
    case 1:
      nx0 = x0 + (x0 - x1) / h, nx1 = x0, ny0 = y0 + (y0 - y1) / h, ny1 = y0;
      break;
    case 2:
      nx0 = x1, nx1 = x1 + (x1 - x0) / h, ny0 = y0 + (y0 - y1) / h, ny1 = y0;
      break;
    case 3:
      nx0 = x1, nx1 = x1 + (x1 - x0) / h, ny0 = y1, ny1 = y1 + (y1 - y0) / h;
      break;
    case 4:
      nx0 = x0 + (x0 - x1) / h, nx1 = x0, ny0 = y1, ny1 = y1 + (y1 - y0) / h;
      break;
    default:
      return;
  }
  c[1] = complexl(nx0, ny0);
  c[2] = complexl(nx1, ny0);
  c[3] = complexl(nx1, ny1);
  c[4] = complexl(nx0, ny1);
}

// ---- the scaled variant -------------------------------------------------------------

void FindRootsScaledInto(polyl p, rootl& r) {
  if (Unusable(p)) {
    Refuse(r);
    return;
  }
  while (p.c[p.degree] == 0.0L && p.degree > 0) --p.degree;
  const polyl given = p;
  int z = 0;
  while (p.c[0] == 0.0L) {
    if (p.degree == 0) {  // the zero polynomial
      r.count = 0;
      r.residual = 0.0L;
      return;
    }
    ShiftDown(p);
    ++z;
  }
  normalize(p);
  long double f = 1.0L;
  NormalizeFrequencyExactly(p, f);
  IterateRoots(p, r);
  for (int k = 1; k <= r.count; ++k) r.root[k] = r.root[k] * f;
  const int total = static_cast<int>(morvane::clampToCapacity(r.count + z, rootl::capacity, "rootl"));
  for (int k = r.count + 1; k <= total; ++k) r.root[k] = complexZero;
  r.count = total;
  r.residual = RelativeResidual(given, r);
}

rootl FindRootsScaled(polyl p) {
  rootl r;
  FindRootsScaledInto(p, r);
  return r;
}

// ---- conditioning -------------------------------------------------------------------

void conditionForRoots(polyl& p) {
  if (skipConditioning) return;
  while (p.c[p.degree] == 0.0L && p.degree > 0) --p.degree;
  const polyl w = Normalized(p);
  for (int i = p.degree - 1; i >= 0; --i)
    if (AbsL(w.c[i]) < 1e-9L) p.c[i] = 0.0L;
  long double m = 0.0L;
  for (int i = 0; i <= p.degree; ++i) m = MaxLL(m, AbsL(p.c[i]));
  m = MinLL(m, 1.0L);
  while (AbsL(p.c[p.degree]) <= 1e-9L * m && p.degree > 0) --p.degree;
  int k = 0;
  // a constant is left alone: dividing it by s would never end
  while (p.degree > 0 && (p.c[0] == 0.0L || AbsL(p.c[0]) < 1e-8L * AbsL(p.c[1]))) {
    p >>= 1;
    ++k;
  }
  long double scale = 1.0L;
  const polyl v = FrequencyNormalizedExactly(p, scale);
  long double t = 0.0L;
  for (int i = 0; i <= v.degree; ++i) t += SqrtL(AbsL(v.c[i]));
  t *= 1e-8L;
  for (int i = 0; i < p.degree; ++i)
    if (AbsL(v.c[i]) <= t && AbsL(v.c[i]) < 1.0L) p.c[i] = 0.0L;
  while (p.c[p.degree] == 0.0L && p.degree > 0) --p.degree;
  p <<= k;
}

// ---- products -----------------------------------------------------------------------

namespace {

template <typename P>
void MultiplyOutInto(const rootl& r, P& p) {
  p.degree = 0;
  p.c[0] = 1.0L;
  if (r.count == 0) return;
  if (r.count == 1) {
    p.degree = 1;
    p.c[1] = 1.0L;
    p.c[0] = -r.root[1].re;
    return;
  }
  if (r.count == 2) {
    p.degree = 2;
    p.c[2] = 1.0L;
    p.c[1] = -(r.root[1].re + r.root[2].re);
    p.c[0] = (r.root[1] * r.root[2]).re;
    return;
  }
  const int n = static_cast<int>(morvane::clampToCapacity(r.count, P::capacity, "polynomial"));
  complexl a[rootl::capacity + 1];
  a[0] = complexOne;
  for (int k = 1; k <= n; ++k) {
    a[k] = complexZero;
    const complexl minusR = -r.root[k];
    for (int i = k; i >= 0; --i) {
      // descending, so a[i - 1] still holds its old value
      complexl v = i < k ? a[i] * minusR : complexZero;
      if (i > 0) v += a[i - 1];
      a[i] = v;
    }
  }
  p.degree = n;
  for (int i = 0; i <= n; ++i) p.c[i] = a[i].re;
}

}  // namespace

void rootl::multiplyOut(polyl& p) const { MultiplyOutInto(*this, p); }
void rootl::multiplyOut(polysl& p) const { MultiplyOutInto(*this, p); }

polyl PolylOfRoots(const rootl& r) {
  polyl p;
  r.multiplyOut(p);
  return p;
}

void rootl::highPass(long double x) {
  int k = 1;
  while (k <= count) {
    const complexl r = root[k];
    if (r.re == 0.0L && r.im == 0.0L) {
      for (int i = k; i < count; ++i) {
        root[i] = root[i + 1];
        tag[i] = tag[i + 1];
      }
      tag[count] = 0;
      --count;
      continue;
    }
    root[k] = x / r;
    ++k;
  }
}
