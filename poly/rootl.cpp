#include "poly/rootl.h"

#include <cmath>
#include <limits>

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
// which keeps each estimate away from the others) with the polynomial and its
// derivative evaluated in double-extended arithmetic (pairs of extended reals), and the
// refined set is kept only when it satisfies the polynomial better.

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

inline Pair TwoProduct(long double a, long double b) {
  const long double p = a * b;
  long double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline Pair Add(Pair a, Pair b) {
  Pair s = TwoSum(a.hi, b.hi);
  s.lo += a.lo + b.lo;
  return QuickTwoSum(s.hi, s.lo);
}

inline Pair Mul(Pair a, Pair b) {
  Pair p = TwoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

inline Pair Neg(Pair a) { return {-a.hi, -a.lo}; }

struct ComplexPair {
  Pair re, im;
};

inline ComplexPair Mul(ComplexPair a, ComplexPair b) {
  return {Add(Mul(a.re, b.re), Neg(Mul(a.im, b.im))), Add(Mul(a.re, b.im), Mul(a.im, b.re))};
}

inline ComplexPair Add(ComplexPair a, ComplexPair b) { return {Add(a.re, b.re), Add(a.im, b.im)}; }

// p(z)/p'(z) with both values in double-extended arithmetic; sets value to |p(z)|.
complexl NewtonQuotient(const polyl& p, complexl z, long double& value) {
  const ComplexPair x{{z.re, 0.0L}, {z.im, 0.0L}};
  ComplexPair b{{p.c[p.degree], 0.0L}, {0.0L, 0.0L}};
  ComplexPair d{{0.0L, 0.0L}, {0.0L, 0.0L}};
  for (int i = p.degree - 1; i >= 0; --i) {
    d = Add(Mul(d, x), b);
    b = Add(Mul(b, x), ComplexPair{{p.c[i], 0.0L}, {0.0L, 0.0L}});
  }
  const complexl f(b.re.hi + b.re.lo, b.im.hi + b.im.lo);
  const complexl df(d.re.hi + d.re.lo, d.im.hi + d.im.lo);
  value = Abs(f);
  if (df == complexZero) return complexZero;
  return f / df;
}

// p(z)/p'(z) for the joint refinement: p(z) in double-extended arithmetic (the point
// itself is an extended real pair, so each product needs one exact product per part),
// p'(z) in extended precision, which is all a Newton correction needs of it. residual
// receives |p(z)| / sum |c_i| |z|^i.
complexl FastNewtonQuotient(const polyl& p, complexl z, long double& residual) {
  long double xh, xl, yh, yl;
  Split(z.re, xh, xl);
  Split(z.im, yh, yl);
  // one exact product a * x with x pre-split
  auto product = [](long double a, long double x, long double hi, long double lo) {
    const long double prod = a * x;
    long double ah, al;
    Split(a, ah, al);
    return Pair{prod, ((ah * hi - prod) + ah * lo + al * hi) + al * lo};
  };
  const long double az = Abs(z);
  Pair br{p.c[p.degree], 0.0L}, bi{0.0L, 0.0L};
  complexl d = complexZero;
  long double scale = AbsL(p.c[p.degree]);
  for (int i = p.degree - 1; i >= 0; --i) {
    d = d * z + complexl(br.hi, bi.hi);
    // (br + j bi) (x + j y) + c_i
    const Pair rx = product(br.hi, z.re, xh, xl), iy = product(bi.hi, z.im, yh, yl);
    const Pair ry = product(br.hi, z.im, yh, yl), ix = product(bi.hi, z.re, xh, xl);
    Pair re = Add(Add(rx, Neg(iy)), Pair{br.lo * z.re - bi.lo * z.im, 0.0L});
    const Pair im = Add(Add(ry, ix), Pair{br.lo * z.im + bi.lo * z.re, 0.0L});
    re = Add(re, Pair{p.c[i], 0.0L});
    br = re;
    bi = im;
    scale = scale * az + AbsL(p.c[i]);
  }
  const complexl f(br.hi + br.lo, bi.hi + bi.lo);
  const long double value = Abs(f);
  residual = scale > 0.0L ? value / scale : value;
  if (d == complexZero) return complexZero;
  return f / d;
}

// The largest, over roots from..to, of |p(r)| / sum |c_i| |r|^i, values in double-extended.
long double PairResidual(const polyl& p, const complexl* r, int from, int to) {
  long double worst = 0.0L;
  for (int k = from; k <= to; ++k) {
    long double v = 0.0L, scale = 0.0L, power = 1.0L;
    NewtonQuotient(p, r[k], v);
    const long double ar = Abs(r[k]);
    for (int i = 0; i <= p.degree; ++i) {
      scale += AbsL(p.c[i]) * power;
      power *= ar;
    }
    if (scale > 0.0L) worst = MaxLL(worst, v / scale);
  }
  return worst;
}

// Aberth sweeps over z[1..n]. leader[k] marks a real root or the lower member of a
// conjugate pair, whose partner in slot k + 1 follows it; real roots stay real and roots
// on the imaginary axis stay there.
void AberthSweeps(const polyl& p, complexl* z, const bool* leader, int n) {
  for (int sweep = 0; sweep < 40; ++sweep) {
    long double largest = 0.0L;
    for (int k = 1; k <= n; ++k) {
      if (!leader[k]) continue;
      const bool real = z[k].im == 0.0L;
      const bool imaginary = z[k].re == 0.0L;  // e.g. a transmission zero on the axis
      long double v = 0.0L;
      const complexl q = NewtonQuotient(p, z[k], v);
      if (q == complexZero) continue;
      complexl sum = complexZero;
      for (int j = 1; j <= n; ++j)
        if (j != k) sum += complexOne / (z[k] - z[j]);
      const complexl denom = complexOne - q * sum;
      complexl step = denom == complexZero ? q : q / denom;
      if (real) step.im = 0.0L;
      if (imaginary) step.re = 0.0L;
      z[k] -= step;
      if (!real && k < n) z[k + 1] = Conj(z[k]);
      largest = MaxLL(largest, Abs(step) / MaxLL(1.0L, Abs(z[k])));
    }
    // Newton steps converge quadratically: once they are this small the next one is
    // below the rounding of the estimates
    if (largest < 1e-16L) break;
  }
}

// p(z)/p'(z) in extended precision alone, for the sweeps far from convergence.
complexl PlainNewtonQuotient(const polyl& p, complexl z, long double& residual) {
  // written out: the complex type's special-operand tests cost more than the arithmetic
  long double br = p.c[p.degree], bi = 0.0L, dr = 0.0L, di = 0.0L;
  for (int i = p.degree - 1; i >= 0; --i) {
    const long double tr = dr * z.re - di * z.im + br;
    di = dr * z.im + di * z.re + bi;
    dr = tr;
    const long double ur = br * z.re - bi * z.im + p.c[i];
    bi = br * z.im + bi * z.re;
    br = ur;
  }
  residual = 0.0L;
  if (dr == 0.0L && di == 0.0L) return complexZero;
  return complexl(br, bi) / complexl(dr, di);
}

// sum over j != k of 1 / (z_k - z_j), written out for the same reason
complexl AberthSum(const complexl* z, int k, int n) {
  long double sr = 0.0L, si = 0.0L;
  for (int j = 1; j <= n; ++j) {
    if (j == k) continue;
    const long double dr = z[k].re - z[j].re, di = z[k].im - z[j].im;
    const long double m = dr * dr + di * di;
    if (m == 0.0L) continue;
    sr += dr / m;
    si -= di / m;
  }
  return complexl(sr, si);
}

// Aberth sweeps as above with the faster quotients: in extended precision while the
// steps are large (a cluster can leave the starting points 1e-2 off), in double-extended
// from there on. Returns the largest relative residual of the last sweep (one root of
// each pair: its partner has the same), or +inf when the sweeps did not settle.
long double FastAberthSweeps(const polyl& p, complexl* z, const bool* leader, int n) {
  long double worst = kInfinity;
  bool plain = true;
  for (int sweep = 0; sweep < 60; ++sweep) {
    long double largest = 0.0L;
    worst = 0.0L;
    for (int k = 1; k <= n; ++k) {
      if (!leader[k]) continue;
      const bool real = z[k].im == 0.0L;
      const bool imaginary = z[k].re == 0.0L;
      long double e = 0.0L;
      const complexl q = plain ? PlainNewtonQuotient(p, z[k], e) : FastNewtonQuotient(p, z[k], e);
      if (!(e <= worst)) worst = e;
      if (q == complexZero) continue;
      const complexl denom = complexOne - q * AberthSum(z, k, n);
      complexl step = denom == complexZero ? q : q / denom;
      if (real) step.im = 0.0L;
      if (imaginary) step.re = 0.0L;
      z[k] -= step;
      if (!real && k < n) z[k + 1] = Conj(z[k]);
      largest = MaxLL(largest, Abs(step) / MaxLL(1.0L, Abs(z[k])));
    }
    if (plain) {
      plain = largest > 1e-9L && sweep < 30;
      continue;
    }
    if (!(largest < 1e-16L)) continue;
    // the residuals were taken before steps this small: they are those of the result
    return worst;
  }
  return kInfinity;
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

// Refines roots 1..n of p in place (see above); conjugate pairs stay exact conjugates
// in adjacent slots and real roots stay real.
void RefineRoots(const polyl& p, rootl& r, int n) {
  if (n < 2 || p.degree != n) return;
  complexl z[rootl::capacity + 1];
  bool leader[rootl::capacity + 1] = {};
  for (int k = 1; k <= n; ++k) {
    z[k] = r.root[k];
    leader[k] = true;
    if (z[k].im != 0.0L && k < n) ++k, z[k] = r.root[k];
  }
  AberthSweeps(p, z, leader, n);
  if (CleanRefined(z, n) && PairResidual(p, z, 1, n) <= PairResidual(p, r.root, 1, n))
    for (int k = 1; k <= n; ++k) r.root[k] = z[k];
}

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
      bool leader[rootl::capacity + 1] = {};
      for (int k = 1; k <= n; ++k) {
        zs[k] = start.root[k];
        leader[k] = true;
        if (zs[k].im != 0.0L && k < n) ++k, zs[k] = start.root[k];
      }
      swept = FastAberthSweeps(p, zs, leader, n);
      if (CleanRefined(zs, n) && swept <= 0x1p-58L * n) {
        for (int k = 1; k <= n; ++k) root[k] = zs[k];
        count = n;
      } else {
        swept = kInfinity;
      }
    }
    if (swept == kInfinity) {
      rootl found;
      IterateRoots(w, found);
      undoHalvingsAndScale(found);
      RefineRoots(p, found, found.count);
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
