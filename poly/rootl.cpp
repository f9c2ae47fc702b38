// The extended-precision root finder: the closed forms, the order of the steps, the
// root-by-root iteration with its square search, the scaled variant and the conditioning.
// The starting points, the sweeps and the refinement are rootl_companion.cpp,
// rootl_sweeps.cpp and rootl_refinement.cpp; the list operations rootl_lists.cpp.
#include "poly/rootl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "numeric/capacity.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/poly2l.h"
#include "poly/resultkeeps.h"
#include "poly/rootl_internal.h"

namespace {

using rootfinding::kInfinity;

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

// Beyond 2^+-4096 the square of a coefficient, or of the polynomial's value near its roots,
// leaves the range of an extended real: the sweeps' residuals and quotients would overflow.
constexpr int kWideExponent = 4096;

bool ReachesBeyondSquares(const polyl& p) {
  for (int i = 0; i <= p.degree; ++i)
    if (p.c[i] != 0.0L && std::abs(std::ilogb(p.c[i])) > kWideExponent) return true;
  return false;
}

// 2^-e p(2^k t), its largest coefficient within 1..2 in magnitude: exact (every coefficient
// is scaled by a power of two once), so that its roots are p's times 2^-k to the bit.
polyl ScaledByPowersOfTwo(const polyl& p, int k) {
  int top = std::numeric_limits<int>::min();
  for (int i = 0; i <= p.degree; ++i)
    if (p.c[i] != 0.0L) top = std::max(top, std::ilogb(p.c[i]) + k * i);
  polyl q = p;
  for (int i = 0; i <= p.degree; ++i) q.c[i] = std::ldexp(p.c[i], k * i - top);
  return q;
}

void ScaleRootsByPowerOfTwo(complexl* z, int n, int k) {
  for (int i = 1; i <= n; ++i) z[i] = complexl(std::ldexp(z[i].re, k), std::ldexp(z[i].im, k));
}

// The largest relative residual of the roots in r against p; +inf as soon as a root or
// its residual is not finite (a NaN would otherwise pass every comparison unseen).
// With `shift` the residuals are taken on p scaled by powers of two (ScaledByPowersOfTwo),
// whose relative residuals are p's, where p's own values would overflow.
long double RelativeResidual(const polyl& given, const rootl& r, int shift = 0) {
  const polyl p = shift != 0 ? ScaledByPowersOfTwo(given, shift) : given;
  long double worst = 0.0L;
  for (int k = 1; k <= r.count; ++k) {
    const complexl x(std::ldexp(r.root[k].re, -shift), std::ldexp(r.root[k].im, -shift));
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

}  // namespace

// ---- the finder ------------------------------------------------------------------------

rootl::rootl(const polysl& p, RootListKeep* keep) : rootl(ToPolyl(p), keep) {}

namespace {

// Lists of lower degrees come from closed forms, quicker to find again than to look up.
constexpr int kRememberedFromDegree = 3;

}  // namespace

// The finder reads nothing but the coefficients and the conditioning switch.
ValueKey RootListKeep::KeyOf(const polyl& p) {
  ValueKey key;
  key.add(skipConditioning ? 1 : 0);
  key.addPolynomial(p);
  return key;
}

rootl::rootl(polyl p, RootListKeep* keep) {
  if (keep == nullptr || !ResultKeepingOn() || p.degree < kRememberedFromDegree || p.degree > polyl::capacity) {
    find(std::move(p));
    return;
  }
  ValueKey key = RootListKeep::KeyOf(p);
  if (const rootl* kept = keep->find(key)) {
    *this = *kept;
    return;
  }
  find(std::move(p));
  keep->keep(std::move(key), *this);
}

void rootl::find(polyl p) {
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
    // Coefficients beyond the squares' range: the roots are refined against the copy whose
    // roots lie near 1, scaled by powers of two (the relative residual is the same), and
    // scaled back.
    const int shift = ReachesBeyondSquares(p) ? std::ilogb(f) : 0;
    const polyl refined = shift != 0 ? ScaledByPowersOfTwo(p, shift) : p;
    // A palindromic polynomial's starting points come from a matrix of half the size; where
    // they do not settle, those of the whole companion matrix are tried before the iteration.
    long double swept = kInfinity;
    for (const bool reciprocal : {true, false}) {
      rootl start;
      if (!(reciprocal ? rootfinding::ReciprocalRoots(w, start) : rootfinding::CompanionRoots(w, start))) continue;
      undoHalvingsAndScale(start);
      complexl zs[rootl::capacity + 1];
      for (int k = 1; k <= n; ++k) zs[k] = start.root[k];
      ScaleRootsByPowerOfTwo(zs, n, -shift);
      bool settled = false;
      swept = rootfinding::SettleRoots(refined, zs, n, settled);
      if (settled && rootfinding::CleanRefined(zs, n) && swept <= rootfinding::AcceptableResidual(n)) {
        ScaleRootsByPowerOfTwo(zs, n, shift);
        for (int k = 1; k <= n; ++k) root[k] = zs[k];
        count = n;
        break;
      }
      swept = kInfinity;
    }
    if (swept == kInfinity) {
      rootl found;
      IterateRoots(w, found);
      undoHalvingsAndScale(found);
      ScaleRootsByPowerOfTwo(found.root, found.count, -shift);
      RefineRoots(refined, found);
      ScaleRootsByPowerOfTwo(found.root, found.count, shift);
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
    residual = untouched ? swept : RelativeResidual(given, *this, shift);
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

namespace rootfinding {

// The rest of the polynomial (its terms below the top, the highest non-zero one a_m s^m)
// has all its roots within R = 2 M, M = max over k of (a_(m-k) / a_m)^(1/k). On the
// circle |s| = W = 4 M, the imaginary axis's points j W included, each lower term is at
// most 4^-k of the rest's top, so the rest's value there is at least (2/3) a_m W^m. The
// top term is negligible when it stays below 1e-9 of that: inside W it moves the value
// by less, the rest's roots keep their places to that order, and the roots it alone
// brings lie beyond W. Coefficients that cannot be compared so (a rest that is a
// monomial has no such circle) prove nothing, and the term stays. The comparison is
// made in logarithms: a high-order numerator spans a range no power of W could hold.
bool TopTermNegligible(const long double* a, int n) {
  if (n <= 0 || !(a[n] > 0.0L)) return false;
  int m = n - 1;
  while (m >= 0 && a[m] == 0.0L) --m;
  if (m < 0) return false;
  const long double logTop = logl(a[m]);
  long double logM = -std::numeric_limits<long double>::infinity();
  for (int k = 1; k <= m; ++k)
    if (a[m - k] > 0.0L) logM = MaxLL(logM, (logl(a[m - k]) - logTop) / k);
  if (!std::isfinite(logM)) return false;
  const long double logW = logl(4.0L) + logM;
  const long double bound = logl(1e-9L * 2.0L / 3.0L) + logTop;
  const long double term = logl(a[n]) + (n - m) * logW;
  return std::isfinite(term) && term <= bound;
}

}  // namespace rootfinding

void conditionForRoots(polyl& p) {
  if (skipConditioning) return;
  while (p.c[p.degree] == 0.0L && p.degree > 0) --p.degree;
  const polyl w = Normalized(p);
  for (int i = p.degree - 1; i >= 0; --i)
    if (AbsL(w.c[i]) < 1e-9L) p.c[i] = 0.0L;
  long double a[polyl::capacity + 1];
  for (int i = 0; i <= p.degree; ++i) a[i] = AbsL(p.c[i]);
  while (p.degree > 0 && rootfinding::TopTermNegligible(a, p.degree)) --p.degree;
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
