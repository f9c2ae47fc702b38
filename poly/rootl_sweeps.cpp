// The Aberth sweeps of the joint refinement.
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
#include <cmath>

#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/rootl_internal.h"

namespace rootfinding {
namespace {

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
// An estimate whose doubled step has fallen below kCloseStep after kCloseSweeps doubled
// sweeps (so one in a cluster: a simple root settles in one or two) takes its derivative in
// double-extended too.
constexpr long double kCloseStep = 1e-4L;
constexpr int kCloseSweeps = 3;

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

// p(z)/p'(z) with p(z) and p'(z) in double-extended: in a cluster the extended
// derivative's rounding slows Newton to a linear rate (about a factor 1e-3 a sweep for
// the band-pass image of Butterworth 20), and once an estimate is close the doubled
// derivative's quadratic rate saves more sweeps than it costs; far off it does not.
complexl FullyDoubledNewtonQuotient(const polyl& p, complexl z, long double& residual) {
  SplitPoint sz{z.re, z.im, 0.0L, 0.0L, 0.0L, 0.0L};
  Split(z.re, sz.xh, sz.xl);
  Split(z.im, sz.yh, sz.yl);
  const long double az = Modulus(z);
  constexpr Pair zero{0.0L, 0.0L};
  Pair br{p.c[p.degree], 0.0L}, bi = zero, dr = zero, di = zero;
  long double scale = AbsL(p.c[p.degree]);
  for (int i = p.degree - 1; i >= 0; --i) {
    MultiplyAdd(sz, dr, di, br, bi);
    MultiplyAdd(sz, br, bi, Pair{p.c[i], 0.0L}, zero);
    scale = scale * az + AbsL(p.c[i]);
  }
  const long double fr = br.hi + br.lo, fi = bi.hi + bi.lo;
  const long double value = SqrtL(fr * fr + fi * fi);
  residual = scale > 0.0L ? value / scale : value;
  const long double gr = dr.hi + dr.lo, gi = di.hi + di.lo;
  if (gr == 0.0L && gi == 0.0L) return complexZero;
  return complexl(fr, fi) / complexl(gr, gi);
}

}  // namespace

// p(z)/p'(z) for the joint refinement: p(z) in double-extended arithmetic, p'(z) in
// extended precision (in a cluster that slows Newton to a linear rate, but a doubled
// derivative costs more than the sweeps it saves until the estimate is close). residual
// receives |p(z)| / sum |c_i| |z|^i.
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

namespace {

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

}  // namespace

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
  bool close[rootl::capacity + 1];
  int open = MarkLeaders(z, n, leader);
  for (int k = 1; k <= n; ++k) {
    stage[k] = Stage::plain;
    doubledSweeps[k] = 0;
    close[k] = false;
    residual[k] = kInfinity;
  }
  for (int sweep = 0; sweep < 60 && open > 0; ++sweep) {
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
        q = close[k] ? FullyDoubledNewtonQuotient(p, z[k], residual[k])
                     : DoubledNewtonQuotient(p, z[k], residual[k]);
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
      if (stage[k] == Stage::doubled && size < kCloseStep && doubledSweeps[k] >= kCloseSweeps)
        close[k] = true;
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
  for (int k = 1; k <= n; ++k) {
    if (!leader[k]) continue;
    if (stage[k] != Stage::settled) residual[k] = kInfinity;
    if (!(residual[k] <= worst)) worst = residual[k];
  }
  return worst;
}

}  // namespace rootfinding
