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
// polynomial better. In a cluster, the polynomial shifted to the cluster's centre
// (its coefficients formed once in double-extended) places the estimates in extended
// precision nearly as well, and far more cheaply, until the last doubled step.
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


// Unit roundoff of an extended real. (The evaluation loops take |c_i| by std::fabs, one
// instruction, where AbsL, out of line, would cost a call per coefficient.)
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

// The four products of (br.hi + j bi.hi)(x + j y), each with its exact rounding error.
struct SplitProducts {
  long double rx, iy, ry, ix, erx, eiy, ery, eix;
};

inline SplitProducts ProductsWithErrors(const SplitPoint& z, long double r, long double i) {
  long double rh, rl, ih, il;
  Split(r, rh, rl);
  Split(i, ih, il);
  SplitProducts q;
  q.rx = r * z.x;
  q.iy = i * z.y;
  q.ry = r * z.y;
  q.ix = i * z.x;
  q.erx = ((rh * z.xh - q.rx) + rh * z.xl + rl * z.xh) + rl * z.xl;
  q.eiy = ((ih * z.yh - q.iy) + ih * z.yl + il * z.yh) + il * z.yl;
  q.ery = ((rh * z.yh - q.ry) + rh * z.yl + rl * z.yh) + rl * z.yl;
  q.eix = ((ih * z.xh - q.ix) + ih * z.xl + il * z.xh) + il * z.xl;
  return q;
}

// (br + j bi)(x + j y) + (cr + j ci) in double-extended: the products' exact errors and
// the low parts gathered, each part renormalised once.
inline void MultiplyAdd(const SplitPoint& z, Pair& br, Pair& bi, Pair cr, Pair ci) {
  const auto [rx, iy, ry, ix, erx, eiy, ery, eix] = ProductsWithErrors(z, br.hi, bi.hi);
  const Pair s = TwoSum(rx, -iy), t = TwoSum(s.hi, cr.hi);
  const long double lo = ((s.lo + t.lo) + (erx - eiy)) + ((br.lo * z.x - bi.lo * z.y) + cr.lo);
  const Pair u = TwoSum(ry, ix), v = TwoSum(u.hi, ci.hi);
  const long double lo2 = ((u.lo + v.lo) + (ery + eix)) + ((br.lo * z.y + bi.lo * z.x) + ci.lo);
  br = QuickTwoSum(t.hi, lo);
  bi = QuickTwoSum(v.hi, lo2);
}

// The same with a real extended addend c, the coefficients' own case: the terms of the
// addend's low part and imaginary part, all zero, are left out (the result is the same).
inline void MultiplyAddReal(const SplitPoint& z, Pair& br, Pair& bi, long double c) {
  const auto [rx, iy, ry, ix, erx, eiy, ery, eix] = ProductsWithErrors(z, br.hi, bi.hi);
  const Pair s = TwoSum(rx, -iy), t = TwoSum(s.hi, c);
  const long double lo = ((s.lo + t.lo) + (erx - eiy)) + (br.lo * z.x - bi.lo * z.y);
  const Pair u = TwoSum(ry, ix);
  const long double lo2 = (u.lo + (ery + eix)) + (br.lo * z.y + bi.lo * z.x);
  br = QuickTwoSum(t.hi, lo);
  bi = QuickTwoSum(u.hi, lo2);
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
    MultiplyAddReal(sz, br, bi, p.c[i]);
    scale = scale * az + std::fabs(p.c[i]);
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
    MultiplyAddReal(sz, br, bi, p.c[i]);
    scale = scale * az + std::fabs(p.c[i]);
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
// nothing about where the root is; blur receives how far that rounding alone can move
// the step (the bound on the rounding over |p'(z)|), the best this evaluation can place
// a root near z.
complexl PlainNewtonQuotient(const polyl& p, complexl z, bool& noisy, long double& blur) {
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
    scale = scale * az + std::fabs(p.c[i]);
  }
  // each of the 2n roundings of a term adds at most kUnit of it: a value this small
  // may be rounding alone
  const long double rounding = (16.0L * p.degree * kUnit) * scale;
  noisy = AbsL(br) + AbsL(bi) <= rounding;
  if (dr == 0.0L && di == 0.0L) return complexZero;
  blur = rounding / (AbsL(dr) + AbsL(di));
  return complexl(br, bi) / complexl(dr, di);
}

// A cluster's polynomial q(t) = p(centre + t), for the estimates within reach of the
// centre. Where p's own value at a cluster is lost in the rounding of terms far larger
// than itself (the band-pass image of Butterworth 20 puts twenty roots within 0.3 of j,
// and extended precision cannot place them better than to 1e-2), q's terms are of the
// size of its value: evaluated in extended precision it locates them to 1e-16, at a
// fraction of the cost of a doubled evaluation of p.
struct Shifted {
  complexl centre;
  long double reach = 0.0L;
  long double re[rootl::capacity + 1], im[rootl::capacity + 1];
  long double size[rootl::capacity + 1];  // |re| + |im|, for the rounding bound
  double reDouble[rootl::capacity + 1], imDouble[rootl::capacity + 1];  // re, im rounded to double
  bool fitsDouble = false;  // every coefficient zero or within 1e-150..1e150
};

// q's coefficients by the Taylor shift (repeated synthetic division by t - centre) in
// double-extended, each rounded once to extended at the end: in extended alone the shift
// would carry p's own rounding into q.
void ShiftTo(const polyl& p, complexl centre, Shifted& q) {
  const int n = p.degree;
  Pair ar[rootl::capacity + 1], ai[rootl::capacity + 1];
  for (int i = 0; i <= n; ++i) ar[i] = {p.c[i], 0.0L}, ai[i] = {0.0L, 0.0L};
  SplitPoint sc{centre.re, centre.im, 0.0L, 0.0L, 0.0L, 0.0L};
  Split(centre.re, sc.xh, sc.xl);
  Split(centre.im, sc.yh, sc.yl);
  for (int k = 0; k < n; ++k) {
    for (int i = n - 1; i >= k; --i) {
      Pair br = ar[i + 1], bi = ai[i + 1];
      MultiplyAdd(sc, br, bi, ar[i], ai[i]);
      ar[i] = br;
      ai[i] = bi;
    }
  }
  q.centre = centre;
  q.fitsDouble = true;
  for (int i = 0; i <= n; ++i) {
    q.re[i] = ar[i].hi + ar[i].lo;
    q.im[i] = ai[i].hi + ai[i].lo;
    q.size[i] = AbsL(q.re[i]) + AbsL(q.im[i]);
    q.reDouble[i] = static_cast<double>(q.re[i]);
    q.imDouble[i] = static_cast<double>(q.im[i]);
    if (q.size[i] != 0.0L && !(q.size[i] >= 1e-150L && q.size[i] <= 1e150L)) q.fitsDouble = false;
  }
}

// q(t)/q'(t) at t = z - centre in extended precision; noisy as for the plain quotient.
complexl ShiftedNewtonQuotient(const Shifted& q, int n, complexl z, bool& noisy) {
  const long double tr = z.re - q.centre.re, ti = z.im - q.centre.im;
  const long double at = SqrtL(tr * tr + ti * ti);
  long double br = q.re[n], bi = q.im[n], dr = 0.0L, di = 0.0L;
  long double scale = q.size[n];
  for (int i = n - 1; i >= 0; --i) {
    const long double ur = dr * tr - di * ti + br;
    di = dr * ti + di * tr + bi;
    dr = ur;
    const long double vr = br * tr - bi * ti + q.re[i];
    bi = br * ti + bi * tr + q.im[i];
    br = vr;
    scale = scale * at + q.size[i];
  }
  noisy = AbsL(br) + AbsL(bi) <= (16.0L * n * kUnit) * scale;
  if (dr == 0.0L && di == 0.0L) return complexZero;
  return complexl(br, bi) / complexl(dr, di);
}

// q(t)/q'(t) in double, for the steps far larger than a double's rounding of q's terms
// (an estimate a cluster's starting points leave 1e-2 off takes several of them). Zero,
// and the extended quotient takes the step, where q's coefficients do not all fit a
// double or the value is not well above its rounding (the quotient then within about
// 1e-3 of itself).
complexl RoughShiftedNewtonQuotient(const Shifted& q, int n, complexl z) {
  if (!q.fitsDouble) return complexZero;
  const double tr = static_cast<double>(z.re - q.centre.re), ti = static_cast<double>(z.im - q.centre.im);
  const double at = std::sqrt(tr * tr + ti * ti);
  double br = q.reDouble[n], bi = q.imDouble[n], dr = 0.0, di = 0.0;
  double scale = static_cast<double>(q.size[n]);
  for (int i = n - 1; i >= 0; --i) {
    const double ur = dr * tr - di * ti + br;
    di = dr * ti + di * tr + bi;
    dr = ur;
    const double vr = br * tr - bi * ti + q.reDouble[i];
    bi = br * ti + bi * tr + q.imDouble[i];
    br = vr;
    scale = scale * at + static_cast<double>(q.size[i]);
  }
  // each of the 2n roundings of a term adds at most 2^-53 of it
  if (!(scale < 1e300) || !(std::fabs(br) + std::fabs(bi) > (1024.0 * 16.0 * n * 0x1p-53) * scale))
    return complexZero;
  if (!(std::fabs(dr) + std::fabs(di) > 1e-300) || !(std::fabs(dr) + std::fabs(di) < 1e300)) return complexZero;
  return complexl(br, bi) / complexl(dr, di);
}

// q'(z - centre) in extended precision: in a cluster it keeps the digits that p'(z) in
// extended precision loses, and so Newton's quadratic rate for the doubled value.
complexl ShiftedDerivative(const Shifted& q, int n, complexl z) {
  const long double tr = z.re - q.centre.re, ti = z.im - q.centre.im;
  long double br = q.re[n], bi = q.im[n], dr = 0.0L, di = 0.0L;
  for (int i = n - 1; i >= 1; --i) {
    const long double ur = dr * tr - di * ti + br;
    di = dr * ti + di * tr + bi;
    dr = ur;
    const long double vr = br * tr - bi * ti + q.re[i];
    bi = br * ti + bi * tr + q.im[i];
    br = vr;
  }
  return complexl(dr * tr - di * ti + br, dr * ti + di * tr + bi);
}

// p(z) in double-extended; residual as for DoubledNewtonQuotient.
complexl DoubledValue(const polyl& p, complexl z, long double& residual) {
  SplitPoint sz{z.re, z.im, 0.0L, 0.0L, 0.0L, 0.0L};
  Split(z.re, sz.xh, sz.xl);
  Split(z.im, sz.yh, sz.yl);
  const long double az = Modulus(z);
  constexpr Pair zero{0.0L, 0.0L};
  Pair br{p.c[p.degree], 0.0L}, bi = zero;
  long double scale = AbsL(p.c[p.degree]);
  for (int i = p.degree - 1; i >= 0; --i) {
    MultiplyAddReal(sz, br, bi, p.c[i]);
    scale = scale * az + std::fabs(p.c[i]);
  }
  const long double fr = br.hi + br.lo, fi = bi.hi + bi.lo;
  const long double value = SqrtL(fr * fr + fi * fi);
  residual = scale > 0.0L ? value / scale : value;
  return complexl(fr, fi);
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

// The same sum in double, for a step taken in double (RoughShiftedNewtonQuotient).
complexl RoughAberthSum(const complexl* z, const bool* leader, int k, int n) {
  double sr = 0.0, si = 0.0;
  const double xr = static_cast<double>(z[k].re), xi = static_cast<double>(z[k].im);
  for (int j = 1; j <= n; ++j) {
    const double ur = xr - static_cast<double>(z[j].re);
    const double b = static_cast<double>(z[j].im);
    if (b != 0.0 && leader[j] && j < n && j != k && j + 1 != k) {
      const double dr = ur * ur - (xi - b) * (xi + b), di = 2.0 * ur * xi;
      const double m = dr * dr + di * di;
      ++j;
      if (m == 0.0) continue;
      const double s = 2.0 / m;
      sr += s * (ur * dr + xi * di);
      si += s * (xi * dr - ur * di);
      continue;
    }
    if (j == k) continue;
    const double di = xi - b;
    const double m = ur * ur + di * di;
    if (m == 0.0) continue;
    const double s = 1.0 / m;
    sr += ur * s;
    si -= di * s;
  }
  return complexl(sr, si);
}

// Where an estimate of the sweeps stands: plain and shifted evaluate in extended
// precision (p itself, or the q of the estimate's cluster), doubled in double-extended;
// waiting marks a plain estimate that p's rounding blurs too much, whose cluster gets
// its q at the end of the sweep.
enum class Stage : unsigned char { plain, waiting, shifted, doubled, settled };

// At most this many clusters get their own q in one run of the sweeps; the estimates of
// any further ones go on doubled as before.
constexpr int kClusterCapacity = 4;
// A plain estimate whose step the rounding alone could move by more than this (relative)
// is in a cluster where p itself, in extended precision, cannot place it: the shifted q
// can. Below it the doubled sweeps end the work in a step or two.
constexpr long double kShiftBlur = 1e-6L;
// The others of a waiting estimate's cluster lie within this of it (relative to its
// modulus).
constexpr long double kClusterReach = 0.4L;
// The shift costs as much as n / 2 doubled evaluations of p, and saves a few of them
// for each estimate of the cluster: a cluster of fewer than n / kShiftMembers estimates
// goes on doubled.
constexpr int kShiftMembers = 16;
// While an estimate's last step was larger than this (relative), its shifted quotient is
// taken in double: the step's own error, a few units of 1e-16 of q's terms over q', is
// far below the distance still to go, and the extended steps that follow remove it.
constexpr long double kRoughStep = 1e-6L;
// A shifted step this small (relative) leaves the rest to the doubled value of p.
constexpr long double kShiftedDone = 1e-14L;

// The state of every estimate over the sweeps, and the clusters' polynomials.
struct Sweeps {
  bool leader[rootl::capacity + 1];
  Stage stage[rootl::capacity + 1];
  unsigned char laterSweeps[rootl::capacity + 1];  // shifted or doubled
  bool close[rootl::capacity + 1];
  signed char cluster[rootl::capacity + 1];  // which q, or -1
  long double blur[rootl::capacity + 1];
  long double lastStep[rootl::capacity + 1];  // the size of the estimate's last step (relative)
  int clusters = 0;
  Shifted shifted[kClusterCapacity];
};

// Gives the waiting estimates their clusters: one within reach of a cluster already
// shifted joins it; the rest, the most blurred first, gather the plain and waiting
// estimates within kClusterReach |z| and, enough of them, shift p to their mean, which
// reaches a quarter beyond the farthest of them. One left with too few, or one past the
// capacity, goes on doubled.
void ShiftClusters(const polyl& p, const complexl* z, int n, Sweeps& s) {
  for (int k = 1; k <= n; ++k) {
    if (s.stage[k] != Stage::waiting) continue;
    for (int c = 0; c < s.clusters; ++c) {
      if (Modulus(z[k] - s.shifted[c].centre) <= s.shifted[c].reach) {
        s.cluster[k] = static_cast<signed char>(c);
        s.stage[k] = Stage::shifted;
        break;
      }
    }
  }
  for (;;) {
    int seed = 0;
    for (int k = 1; k <= n; ++k)
      if (s.stage[k] == Stage::waiting && (seed == 0 || s.blur[k] > s.blur[seed])) seed = k;
    if (seed == 0) return;
    const long double reach = kClusterReach * Modulus(z[seed]);
    int members = 0;
    complexl sum = complexZero;
    for (int k = 1; k <= n; ++k) {
      const bool open = s.stage[k] == Stage::waiting || (s.stage[k] == Stage::plain && s.leader[k]);
      if (open && Modulus(z[k] - z[seed]) <= reach) {
        ++members;
        sum = complexl(sum.re + z[k].re, sum.im + z[k].im);
      }
    }
    if (members < 2 || kShiftMembers * members < p.degree || s.clusters == kClusterCapacity) {
      s.stage[seed] = Stage::doubled;
      continue;
    }
    const int c = s.clusters++;
    Shifted& q = s.shifted[c];
    const complexl centre(sum.re / members, sum.im / members);
    ShiftTo(p, centre, q);
    long double farthest = 0.0L;
    for (int k = 1; k <= n; ++k) {
      const bool open = s.stage[k] == Stage::waiting || (s.stage[k] == Stage::plain && s.leader[k]);
      if (open && Modulus(z[k] - z[seed]) <= reach) {
        s.cluster[k] = static_cast<signed char>(c);
        s.stage[k] = Stage::shifted;
        farthest = MaxLL(farthest, Modulus(z[k] - centre));
      }
    }
    q.reach = 1.25L * farthest;
  }
}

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
// can leave the starting points 1e-2 off), against its cluster's shifted polynomial where
// p itself no longer does, in double-extended from there on, and is left alone once its
// correction has fallen below the rounding of the estimates. residual[k] receives the
// relative residual of each leader's last evaluation, +inf for one that did not settle
// (in a cluster a small residual alone proves little); the result is the largest of them.
long double AberthSweeps(const polyl& p, complexl* z, int n, long double* residual) {
  Sweeps s;
  int open = MarkLeaders(z, n, s.leader);
  for (int k = 1; k <= n; ++k) {
    s.stage[k] = Stage::plain;
    s.laterSweeps[k] = 0;
    s.close[k] = false;
    s.cluster[k] = -1;
    s.lastStep[k] = kInfinity;
    residual[k] = kInfinity;
  }
  for (int sweep = 0; sweep < 60 && open > 0; ++sweep) {
    bool waiting = false;
    for (int k = 1; k <= n; ++k) {
      if (!s.leader[k] || s.stage[k] == Stage::settled) continue;
      const bool real = z[k].im == 0.0L;
      // e.g. a transmission zero on the axis; but a start on the axis can stand in for a
      // root just off it (rounded coefficients push some off), and one that does not
      // settle there is let go
      const bool imaginary = z[k].re == 0.0L && s.laterSweeps[k] < 8;
      complexl q;
      bool rough = false;
      if (s.stage[k] == Stage::plain) {
        bool noisy = false;
        q = PlainNewtonQuotient(p, z[k], noisy, s.blur[k]);
        // a plain value lost in rounding moves nothing, nor does one that p's rounding
        // blurs too much (it waits for its cluster's q); a long wander goes on in the
        // precision that can end it
        if (q != complexZero && sweep < 20 && s.blur[k] > kShiftBlur * MaxLL(1.0L, Modulus(z[k])) &&
            s.clusters < kClusterCapacity) {
          s.stage[k] = Stage::waiting;
          waiting = true;
          continue;
        }
        if (noisy || q == complexZero || sweep >= 20) s.stage[k] = Stage::doubled;
      } else if (s.stage[k] == Stage::shifted) {
        bool noisy = false;
        q = s.lastStep[k] > kRoughStep ? RoughShiftedNewtonQuotient(s.shifted[s.cluster[k]], p.degree, z[k])
                                       : complexZero;
        rough = q != complexZero;
        if (!rough) q = ShiftedNewtonQuotient(s.shifted[s.cluster[k]], p.degree, z[k], noisy);
        if (noisy || q == complexZero || sweep >= 40)
          s.stage[k] = Stage::doubled;
        else
          ++s.laterSweeps[k];
      }
      if (s.stage[k] == Stage::doubled) {
        ++s.laterSweeps[k];
        if (s.cluster[k] >= 0) {
          const complexl value = DoubledValue(p, z[k], residual[k]);
          const complexl slope = ShiftedDerivative(s.shifted[s.cluster[k]], p.degree, z[k]);
          q = value == complexZero || slope == complexZero ? complexZero : value / slope;
        } else {
          q = s.close[k] ? FullyDoubledNewtonQuotient(p, z[k], residual[k])
                         : DoubledNewtonQuotient(p, z[k], residual[k]);
        }
        if (q == complexZero) {  // an exact root, or a flat point no step leaves
          s.stage[k] = Stage::settled;
          --open;
          continue;
        }
      }
      const complexl others = rough ? RoughAberthSum(z, s.leader, k, n) : AberthSum(z, s.leader, k, n);
      const complexl denom = complexOne - q * others;
      complexl step = denom == complexZero ? q : q / denom;
      if (real) step.im = 0.0L;
      if (imaginary) step.re = 0.0L;
      z[k] = complexl(z[k].re - step.re, z[k].im - step.im);
      if (k < n && !s.leader[k + 1]) z[k + 1] = Conj(z[k]);
      const long double size = Modulus(step) / MaxLL(1.0L, Modulus(z[k]));
      s.lastStep[k] = size;
      if (s.stage[k] == Stage::doubled && size < kCloseStep && s.laterSweeps[k] >= kCloseSweeps)
        s.close[k] = true;
      if (s.stage[k] == Stage::plain) {
        if (size < 1e-9L) s.stage[k] = Stage::doubled;
      } else if (s.stage[k] == Stage::shifted) {
        if (size < kShiftedDone) s.stage[k] = Stage::doubled;
      } else if (size < 1e-16L) {
        // Newton steps converge quadratically: once they are this small the next one
        // is below the rounding of the estimate, and the residual taken before this
        // step is that of the result
        s.stage[k] = Stage::settled;
        --open;
      }
    }
    if (waiting) ShiftClusters(p, z, n, s);
  }
  long double worst = 0.0L;
  for (int k = 1; k <= n; ++k) {
    if (!s.leader[k]) continue;
    if (s.stage[k] != Stage::settled) residual[k] = kInfinity;
    if (!(residual[k] <= worst)) worst = residual[k];
  }
  return worst;
}

}  // namespace rootfinding
