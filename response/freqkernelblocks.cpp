// The vector kernels of the double-precision frequency sweeps (response/freqkernelsets.h).
// The file is compiled once per instruction set: Highway's foreach_target includes it again
// for each, and the dispatch picks the best the processor runs on the first call.

#ifndef RESPONSE_FREQKERNELBLOCKS_SHARED
#define RESPONSE_FREQKERNELBLOCKS_SHARED

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/doubletrust.h"
#include "response/freqkernel.h"
#include "response/freqkernelsets.h"

#endif  // RESPONSE_FREQKERNELBLOCKS_SHARED

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "response/freqkernelblocks.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace freqkernel {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using DU = hn::RebindToUnsigned<D>;
using DI = hn::RebindToSigned<D>;
using V = hn::Vec<D>;
using VU = hn::Vec<DU>;
using VI = hn::Vec<DI>;
using M = hn::Mask<D>;

// What the kernel trusts, and why: numeric/doubletrust.h.
using doubletrust::cancellationLimit;
using doubletrust::circleCancellationLimit;
constexpr double partCeiling = doubletrust::sectionPartCeiling, partFloor = doubletrust::sectionPartFloor;
constexpr int sectionsPerRescale = 4;

// re + j im scaled by the power of two that brings max(|re|, |im|) into [1, 2), its
// exponent added to e. (A lane outside the normal range gives garbage, never a trap; such
// a lane is marked and recomputed.)
HWY_INLINE void Rescale(V& re, V& im, VI& e) {
  const D d;
  const DU du;
  const DI di;
  const V size = hn::Max(hn::Abs(re), hn::Abs(im));
  const VU biased = hn::ShiftRight<52>(hn::BitCast(du, size));
  const V scale = hn::BitCast(d, hn::ShiftLeft<52>(hn::Sub(hn::Set(du, 2046), biased)));
  re = hn::Mul(re, scale);
  im = hn::Mul(im, scale);
  e = hn::Add(e, hn::Sub(hn::BitCast(di, biased), hn::Set(di, 1023)));
}

// 2^k for k clamped into the normal exponents.
HWY_INLINE V PowerOfTwo(VI k) {
  const D d;
  const DI di;
  const VI clamped = hn::Min(hn::Max(k, hn::Set(di, -1022)), hn::Set(di, 1023));
  return hn::BitCast(d, hn::ShiftLeft<52>(hn::Add(clamped, hn::Set(di, 1023))));
}

// The parts of q at s = j w (re = c0 - c2 w^2, im = c1 w, in the long-double kernel's
// order), and whether they are sure: no cancellation beyond the limit, inside the range.
HWY_INLINE M AxisParts(const Quadratic& q, V w, V p2, V& re, V& im) {
  const D d;
  const V c0 = hn::Set(d, q.c0), c2 = hn::Set(d, q.c2);
  re = hn::Add(c0, hn::Mul(c2, p2));
  im = hn::Mul(hn::Set(d, q.c1), w);
  const V terms = hn::Add(hn::Add(hn::Abs(c0), hn::Abs(hn::Mul(c2, p2))), hn::Abs(im));
  const V size = hn::Add(hn::Abs(re), hn::Abs(im));
  const M cancelled = hn::Le(terms, hn::Mul(hn::Set(d, cancellationLimit), size));
  const M ranged = hn::And(hn::Le(terms, hn::Set(d, partCeiling)), hn::Ge(size, hn::Set(d, partFloor)));
  return hn::And(cancelled, ranged);
}

// The rise of d/dw arg q(jw) over |q|^2: c1 (c0 + c2 w^2).
HWY_INLINE V AxisRise(const Quadratic& q, V p2) {
  const D d;
  return hn::Mul(hn::Set(d, q.c1), hn::Sub(hn::Set(d, q.c0), hn::Mul(hn::Set(d, q.c2), p2)));
}

// atan2(y, x) from the vector arc tangent of a ratio at most 1, with the quadrant fixed.
HWY_INLINE V Angle(V y, V x) {
  const D d;
  const V ax = hn::Abs(x), ay = hn::Abs(y);
  const V t = hn::Div(hn::Min(ax, ay), hn::Max(ax, ay));
  V a = hn::Atan(d, t);
  a = hn::IfThenElse(hn::Gt(ay, ax), hn::Sub(hn::Set(d, 1.5707963267948966), a), a);
  a = hn::IfThenElse(hn::Lt(x, hn::Zero(d)), hn::Sub(hn::Set(d, 3.141592653589793), a), a);
  return hn::IfThenElse(hn::Lt(y, hn::Zero(d)), hn::Neg(a), a);
}

// From the two running products N and D (each with its exponent) of the lanes at i: the
// curves of H = N / D, and the sure mark.
HWY_INLINE void Store(V nr, V ni, VI ne, V dr, V dj, VI de, M ok, int i, double* HWY_RESTRICT db,
                      double* HWY_RESTRICT degrees, double* HWY_RESTRICT magnitude, double* HWY_RESTRICT radians,
                      double* HWY_RESTRICT sure) {
  const D d;
  Rescale(nr, ni, ne);
  Rescale(dr, dj, de);
  // the angle from N conj(D), |H|^2 from the two sizes and the exponents
  const V hr = hn::Add(hn::Mul(nr, dr), hn::Mul(ni, dj));
  const V hi = hn::Sub(hn::Mul(ni, dr), hn::Mul(nr, dj));
  const V ratio = hn::Div(hn::Add(hn::Mul(nr, nr), hn::Mul(ni, ni)), hn::Add(hn::Mul(dr, dr), hn::Mul(dj, dj)));
  const VI exponent = hn::Sub(ne, de);
  const V e = hn::ConvertTo(d, exponent);
  // 20 log10 |H| = 10 log10 ratio + 20 log10(2) e
  V level = hn::Add(hn::Mul(hn::Set(d, 10.0), hn::Log10(d, ratio)), hn::Mul(hn::Set(d, 6.020599913279624), e));
  level = hn::Max(level, hn::Set(d, -6000.0));
  // |H| = sqrt(ratio) 2^e, the power in two halves that are both normal numbers
  const VI half = hn::ShiftRight<1>(exponent);
  const V size = hn::Mul(hn::Mul(hn::Sqrt(ratio), PowerOfTwo(half)), PowerOfTwo(hn::Sub(exponent, half)));
  const V angle = Angle(hi, hr);
  // an angle next to +-pi may lie on the other side of the cut in long double
  const M nearCut = hn::And(hn::Lt(hr, hn::Zero(d)),
                            hn::Le(hn::Abs(hi), hn::Mul(hn::Set(d, doubletrust::cutMargin), hn::Abs(hr))));
  ok = hn::AndNot(nearCut, ok);
  hn::StoreU(level, d, db + i);
  hn::StoreU(hn::Mul(angle, hn::Set(d, 57.29577951308232)), d, degrees + i);
  hn::StoreU(size, d, magnitude + i);
  hn::StoreU(angle, d, radians + i);
  hn::StoreU(hn::IfThenElseZero(ok, hn::Set(d, 1.0)), d, sure + i);
}

// The five curves and the sure mark (1 sure, 0 not) of n points; every buffer holds
// blockPoints (the points past n are read and written as whole vectors).
void AxisBlock(const AxisSet& s, const double* HWY_RESTRICT w, int n, double* HWY_RESTRICT db,
               double* HWY_RESTRICT degrees, double* HWY_RESTRICT delay, double* HWY_RESTRICT magnitude,
               double* HWY_RESTRICT radians, double* HWY_RESTRICT sure) {
  const D d;
  const DI di;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const int sections = s.numerators > s.denominators ? s.numerators : s.denominators;
  for (int i = 0; i < n; i += lanes) {
    const V x = hn::LoadU(d, w + i);
    const V p2 = hn::Neg(hn::Mul(x, x));
    V nr = hn::Set(d, s.gainMantissa), ni = hn::Zero(d), dr = hn::Set(d, 1.0), dj = hn::Zero(d);
    VI ne = hn::Set(di, s.gainExponent), de = hn::Zero(di);
    V tau = hn::Zero(d);
    M ok = hn::FirstN(d, static_cast<std::size_t>(lanes));
    for (int k = 0; k < sections; ++k) {
      if (k < s.denominators) {
        const Quadratic& q = s.denominator[k];
        V re, im;
        ok = hn::And(ok, AxisParts(q, x, p2, re, im));
        const V size = hn::Add(hn::Mul(re, re), hn::Mul(im, im));
        const V a = dr;
        dr = hn::Sub(hn::Mul(a, re), hn::Mul(dj, im));
        dj = hn::Add(hn::Mul(a, im), hn::Mul(dj, re));
        if (k < s.numerators && s.numeratorTurns[k]) {
          const Quadratic& z = s.numerator[k];
          V zr, zi;
          ok = hn::And(ok, AxisParts(z, x, p2, zr, zi));
          const V zsize = hn::Add(hn::Mul(zr, zr), hn::Mul(zi, zi));
          // one quotient for both slopes: the sizes are bounded, so is their product
          const V rise = hn::Sub(hn::Mul(AxisRise(q, p2), zsize), hn::Mul(AxisRise(z, p2), size));
          tau = hn::Add(tau, hn::Div(rise, hn::Mul(size, zsize)));
          const V b = nr;
          nr = hn::Sub(hn::Mul(b, zr), hn::Mul(ni, zi));
          ni = hn::Add(hn::Mul(b, zi), hn::Mul(ni, zr));
        } else {
          tau = hn::Add(tau, hn::Div(AxisRise(q, p2), size));
        }
      }
      if (k < s.numerators && !(k < s.denominators && s.numeratorTurns[k])) {
        V zr, zi;
        ok = hn::And(ok, AxisParts(s.numerator[k], x, p2, zr, zi));
        const V b = nr;
        nr = hn::Sub(hn::Mul(b, zr), hn::Mul(ni, zi));
        ni = hn::Add(hn::Mul(b, zi), hn::Mul(ni, zr));
        if (s.numeratorTurns[k]) {
          const V zsize = hn::Add(hn::Mul(zr, zr), hn::Mul(zi, zi));
          tau = hn::Sub(tau, hn::Div(AxisRise(s.numerator[k], p2), zsize));
        }
      }
      if (k % sectionsPerRescale == sectionsPerRescale - 1) {
        Rescale(nr, ni, ne);
        Rescale(dr, dj, de);
      }
    }
    Store(nr, ni, ne, dr, dj, de, ok, i, db, degrees, magnitude, radians, sure);
    hn::StoreU(tau, d, delay + i);
  }
}

// The factor z - r at a point z = x + j y of the unit circle, and whether it is sure. A
// section's value from its roots keeps each factor's error relative to that factor alone,
// where the polynomial's terms cancel against each other all around a pair of nearby roots.
HWY_INLINE M CircleFactor(double rr, double ri, V x, V y, V& re, V& im) {
  const D d;
  const V a = hn::Set(d, rr), b = hn::Set(d, ri);
  re = hn::Sub(x, a);
  im = hn::Sub(y, b);
  const V terms = hn::Add(hn::Add(hn::Abs(x), hn::Abs(y)), hn::Set(d, std::fabs(rr) + std::fabs(ri)));
  const V size = hn::Add(hn::Abs(re), hn::Abs(im));
  return hn::Le(terms, hn::Mul(hn::Set(d, circleCancellationLimit), size));
}

// Where the product t gains the factor (z2 - r) conj(z1 - r) of a root r between two
// nearby points z1 and z2 = z1 + dz, whose angle is the factor's own turn from z1 to z2:
// |z1 - r|^2 + dz conj(z1 - r), which keeps the small imaginary part to a few units of
// itself, however small it is.
HWY_INLINE void MultiplyTurn(V re, V im, V dzr, V dzi, V& tr, V& ti) {
  const V wr = hn::Add(hn::Add(hn::Mul(re, re), hn::Mul(im, im)), hn::Add(hn::Mul(dzr, re), hn::Mul(dzi, im)));
  const V wi = hn::Sub(hn::Mul(dzi, re), hn::Mul(dzr, im));
  const V a = tr;
  tr = hn::Sub(hn::Mul(a, wr), hn::Mul(ti, wi));
  ti = hn::Add(hn::Mul(a, wi), hn::Mul(ti, wr));
}

// The product p times the factors of one root entry, and with Turn the turn product t.
template <bool Turn>
HWY_INLINE M MultiplyEntry(const Root& r, V x, V y, V dzr, V dzi, V& pr, V& pi, V& tr, V& ti) {
  V re, im;
  M ok = CircleFactor(r.re, r.im, x, y, re, im);
  V a = pr;
  pr = hn::Sub(hn::Mul(a, re), hn::Mul(pi, im));
  pi = hn::Add(hn::Mul(a, im), hn::Mul(pi, re));
  if constexpr (Turn) {
    if (!r.onCircle) MultiplyTurn(re, im, dzr, dzi, tr, ti);
  }
  if (r.pair) {
    ok = hn::And(ok, CircleFactor(r.re, -r.im, x, y, re, im));
    a = pr;
    pr = hn::Sub(hn::Mul(a, re), hn::Mul(pi, im));
    pi = hn::Add(hn::Mul(a, im), hn::Mul(pi, re));
    if constexpr (Turn) {
      if (!r.onCircle) MultiplyTurn(re, im, dzr, dzi, tr, ti);
    }
  }
  return ok;
}

// The curves but the delay of n points z1 = e^(j (theta[i] + step[i])), step[i] the small
// remainder of an angle that theta[i] rounds. With Turn, turn[i] = arg H(z2) - arg H(z1)
// for z2 = e^(j span[i]) z1 (span[i] small), from the roots' own turns, without taking the
// difference of two angles; a point where the zeros' and the poles' turns cancel, or a
// root lies between z1 and z2, is not sure.
template <bool Turn>
HWY_INLINE void Circle(const CircleSet& s, const double* HWY_RESTRICT theta, const double* HWY_RESTRICT step,
                       const double* HWY_RESTRICT span, int n, double* HWY_RESTRICT db,
                       double* HWY_RESTRICT degrees, double* HWY_RESTRICT magnitude, double* HWY_RESTRICT radians,
                       double* HWY_RESTRICT turn, double* HWY_RESTRICT sure) {
  const D d;
  const DI di;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const int entries = s.zeros > s.poles ? s.zeros : s.poles;
  for (int i = 0; i < n; i += lanes) {
    const V t = hn::LoadU(d, theta + i), u = hn::LoadU(d, step + i);
    const V c = hn::Cos(d, t), sn = hn::Sin(d, t);
    // e^(j (t + u)) = e^(j t) (1 + j u) to the square of u, below any rounding
    const V x = hn::Sub(c, hn::Mul(sn, u)), y = hn::Add(sn, hn::Mul(c, u));
    V dzr = hn::Zero(d), dzi = hn::Zero(d);
    if constexpr (Turn) {
      // z2 - z1 = z1 (e^(j h) - 1) = z1 (-2 sin^2(h/2) + j sin h)
      const V h = hn::LoadU(d, span + i);
      const V half = hn::Sin(d, hn::Mul(h, hn::Set(d, 0.5)));
      const V er = hn::Mul(hn::Set(d, -2.0), hn::Mul(half, half)), ei = hn::Sin(d, h);
      dzr = hn::Sub(hn::Mul(x, er), hn::Mul(y, ei));
      dzi = hn::Add(hn::Mul(x, ei), hn::Mul(y, er));
    }
    V nr = hn::Set(d, s.gainMantissa), ni = hn::Zero(d), dr = hn::Set(d, 1.0), dj = hn::Zero(d);
    V tnr = hn::Set(d, 1.0), tni = hn::Zero(d), tdr = hn::Set(d, 1.0), tdi = hn::Zero(d);
    VI ne = hn::Set(di, s.gainExponent), de = hn::Zero(di);
    VI tne = hn::Zero(di), tde = hn::Zero(di);
    M ok = hn::Lt(hn::Abs(t), hn::Set(d, doubletrust::vectorSineRange));
    for (int k = 0; k < entries; ++k) {
      if (k < s.poles) ok = hn::And(ok, MultiplyEntry<Turn>(s.pole[k], x, y, dzr, dzi, dr, dj, tdr, tdi));
      if (k < s.zeros) ok = hn::And(ok, MultiplyEntry<Turn>(s.zero[k], x, y, dzr, dzi, nr, ni, tnr, tni));
      if (k % 2 == 1) {  // at most four factors between rescalings
        Rescale(nr, ni, ne);
        Rescale(dr, dj, de);
        if constexpr (Turn) {
          Rescale(tnr, tni, tne);
          Rescale(tdr, tdi, tde);
        }
      }
    }
    if constexpr (Turn) {
      // a root on the circle turns by exactly half the step: e^(jt) - e^(jp) = 2j sin((t - p)/2) e^(j(t + p)/2)
      const V circle = hn::Mul(hn::Set(d, 0.5 * s.circleTurns), hn::LoadU(d, span + i));
      const V zeroTurn = Angle(tni, tnr), poleTurn = Angle(tdi, tdr);
      const V total = hn::Add(hn::Sub(zeroTurn, poleTurn), circle);
      const M forward = hn::And(hn::Gt(tnr, hn::Zero(d)), hn::Gt(tdr, hn::Zero(d)));
      const M kept = hn::Ge(hn::Abs(total), hn::Mul(hn::Set(d, doubletrust::keptTurnShare),
                                                    hn::Add(hn::Add(hn::Abs(zeroTurn), hn::Abs(poleTurn)), hn::Abs(circle))));
      ok = hn::And(ok, hn::And(forward, kept));
      hn::StoreU(total, d, turn + i);
    }
    Store(nr, ni, ne, dr, dj, de, ok, i, db, degrees, magnitude, radians, sure);
  }
}

void CircleBlock(const CircleSet& s, const double* HWY_RESTRICT theta, const double* HWY_RESTRICT step, int n,
                 double* HWY_RESTRICT db, double* HWY_RESTRICT degrees, double* HWY_RESTRICT magnitude,
                 double* HWY_RESTRICT radians, double* HWY_RESTRICT sure) {
  Circle<false>(s, theta, step, nullptr, n, db, degrees, magnitude, radians, nullptr, sure);
}

void CirclePairBlock(const CircleSet& s, const double* HWY_RESTRICT theta, const double* HWY_RESTRICT step,
                     const double* HWY_RESTRICT span, int n, double* HWY_RESTRICT db, double* HWY_RESTRICT degrees,
                     double* HWY_RESTRICT magnitude, double* HWY_RESTRICT radians, double* HWY_RESTRICT turn,
                     double* HWY_RESTRICT sure) {
  Circle<true>(s, theta, step, span, n, db, degrees, magnitude, radians, turn, sure);
}

// q(j w) of a quartic into (re, im), and whether it is sure (as AxisParts).
HWY_INLINE M QuarticParts(const Quartic& q, V w, V& re, V& im) {
  const D d;
  const V w2 = hn::Mul(w, w);
  const V w4 = hn::Mul(w2, w2);
  const V t0 = hn::Set(d, q.c[0]), t2 = hn::Mul(hn::Set(d, q.c[2]), w2), t4 = hn::Mul(hn::Set(d, q.c[4]), w4);
  const V t1 = hn::Mul(hn::Set(d, q.c[1]), w), t3 = hn::Mul(hn::Mul(hn::Set(d, q.c[3]), w2), w);
  re = hn::Add(hn::Sub(t0, t2), t4);
  im = hn::Sub(t1, t3);
  const V terms = hn::Add(hn::Add(hn::Add(hn::Abs(t0), hn::Abs(t2)), hn::Add(hn::Abs(t4), hn::Abs(t1))), hn::Abs(t3));
  const V size = hn::Add(hn::Abs(re), hn::Abs(im));
  const M kept = hn::Le(terms, hn::Mul(hn::Set(d, cancellationLimit), size));
  const M ranged = hn::And(hn::Le(terms, hn::Set(d, partCeiling)), hn::Ge(size, hn::Set(d, partFloor)));
  return hn::And(kept, ranged);
}

// The turn of q(j w) from w = x to y = x + h as t = q(j y) conj(q(j x)): its real part from
// the two values, its imaginary part in closed form, h times
//   c1 c0 + c2 c1 P + c3 c2 P^2 + c4 c3 P^3 - (c3 c0 + c4 c1 P) (x^2 + P + y^2),  P = x y,
// never as the difference of two nearby values. Whether it is sure: the closed form kept
// its digits, and the value turned by less than a quarter.
HWY_INLINE M AxisTurnFactor(const Quartic& q, V x, V h, V re1, V im1, V& tr, V& ti) {
  const D d;
  const V y = hn::Add(x, h);
  V re2, im2;
  QuarticParts(q, y, re2, im2);
  const V pp = hn::Mul(x, y);
  const V s3 = hn::Add(hn::Add(hn::Mul(x, x), pp), hn::Mul(y, y));
  const double* c = q.c;
  const V a = hn::Set(d, c[1] * c[0]);
  const V b = hn::Mul(hn::Set(d, c[2] * c[1]), pp);
  const V e = hn::Mul(hn::Mul(hn::Set(d, c[3] * c[2]), pp), pp);
  const V f = hn::Mul(hn::Mul(hn::Mul(hn::Set(d, c[4] * c[3]), pp), pp), pp);
  const V g = hn::Mul(hn::Add(hn::Set(d, c[3] * c[0]), hn::Mul(hn::Set(d, c[4] * c[1]), pp)), s3);
  const V inner = hn::Sub(hn::Add(hn::Add(a, b), hn::Add(e, f)), g);
  const V terms = hn::Add(hn::Add(hn::Add(hn::Abs(a), hn::Abs(b)), hn::Add(hn::Abs(e), hn::Abs(f))),
                          hn::Add(hn::Abs(hn::Mul(hn::Set(d, c[3] * c[0]), s3)),
                                  hn::Abs(hn::Mul(hn::Mul(hn::Set(d, c[4] * c[1]), pp), s3))));
  ti = hn::Mul(h, inner);
  tr = hn::Add(hn::Mul(re1, re2), hn::Mul(im1, im2));
  const M kept = hn::Le(terms, hn::Mul(hn::Set(d, cancellationLimit), hn::Abs(inner)));
  const M noTurn = hn::Eq(terms, hn::Zero(d));
  return hn::And(hn::Or(kept, noTurn), hn::Gt(tr, hn::Zero(d)));
}

// p times t (conj t for a denominator), and whether its imaginary part kept its digits.
HWY_INLINE M TurnProduct(V& pr, V& pi, V tr, V ti, bool conjugate) {
  const D d;
  if (conjugate) ti = hn::Neg(ti);
  const V a = hn::Mul(pr, ti), b = hn::Mul(pi, tr);
  const V im = hn::Add(a, b);
  const V re = hn::Sub(hn::Mul(pr, tr), hn::Mul(pi, ti));
  const M kept = hn::Le(hn::Add(hn::Abs(a), hn::Abs(b)), hn::Mul(hn::Set(d, cancellationLimit), hn::Abs(im)));
  pr = re;
  pi = im;
  return hn::Or(kept, hn::Eq(hn::Add(hn::Abs(a), hn::Abs(b)), hn::Zero(d)));
}

// AxisBlock's curves but the delay at x, and the turn of H from x to x + h[i] (radians):
// the pair sweep of a record with the difference delay.
void AxisPairBlock(const QuarticSet& s, const double* HWY_RESTRICT w, const double* HWY_RESTRICT step, int n,
                   double* HWY_RESTRICT db, double* HWY_RESTRICT degrees, double* HWY_RESTRICT magnitude,
                   double* HWY_RESTRICT radians, double* HWY_RESTRICT turn, double* HWY_RESTRICT sure) {
  const D d;
  const DI di;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const int sections = s.numerators > s.denominators ? s.numerators : s.denominators;
  for (int i = 0; i < n; i += lanes) {
    const V x = hn::LoadU(d, w + i);
    const V h = hn::LoadU(d, step + i);
    V nr = hn::Set(d, s.gainMantissa), ni = hn::Zero(d), dr = hn::Set(d, 1.0), dj = hn::Zero(d);
    // (the turn's product keeps an exponent only to be rescaled: its angle alone is read)
    VI ne = hn::Set(di, s.gainExponent), de = hn::Zero(di), te = hn::Zero(di);
    V pr = hn::Set(d, 1.0), pi = hn::Zero(d);
    M ok = hn::FirstN(d, static_cast<std::size_t>(lanes));
    for (int k = 0; k < sections; ++k) {
      for (int side = 0; side < 2; ++side) {
        if (k >= (side == 0 ? s.numerators : s.denominators)) continue;
        const Quartic& q = side == 0 ? s.numerator[k] : s.denominator[k];
        V re, im, tr, ti;
        ok = hn::And(ok, QuarticParts(q, x, re, im));
        ok = hn::And(ok, AxisTurnFactor(q, x, h, re, im, tr, ti));
        ok = hn::And(ok, TurnProduct(pr, pi, tr, ti, side == 1));
        V& ar = side == 0 ? nr : dr;
        V& ai = side == 0 ? ni : dj;
        const V a = ar;
        ar = hn::Sub(hn::Mul(a, re), hn::Mul(ai, im));
        ai = hn::Add(hn::Mul(a, im), hn::Mul(ai, re));
      }
      if (k % sectionsPerRescale == sectionsPerRescale - 1) {
        Rescale(nr, ni, ne);
        Rescale(dr, dj, de);
        Rescale(pr, pi, te);
      }
    }
    Store(nr, ni, ne, dr, dj, de, ok, i, db, degrees, magnitude, radians, sure);
    hn::StoreU(Angle(pi, pr), d, turn + i);
  }
}

// x[i] = e^x[i] for i < n (the buffer holds whole vectors past n).
void ExpBlock(double* HWY_RESTRICT x, int n) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  for (int i = 0; i < n; i += lanes) hn::StoreU(hn::Exp(d, hn::LoadU(d, x + i)), d, x + i);
}

std::int64_t Target() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace freqkernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace freqkernel {

HWY_EXPORT(AxisBlock);
HWY_EXPORT(Target);
HWY_EXPORT(ExpBlock);
HWY_EXPORT(CircleBlock);
HWY_EXPORT(CirclePairBlock);
HWY_EXPORT(AxisPairBlock);

void RunAxisBlock(const AxisSet& s, const double* w, int n, double* db, double* degrees, double* delay,
                  double* magnitude, double* radians, double* sure) {
  HWY_DYNAMIC_DISPATCH(AxisBlock)(s, w, n, db, degrees, delay, magnitude, radians, sure);
}

void RunAxisPairBlock(const QuarticSet& s, const double* w, const double* step, int n, double* db, double* degrees,
                      double* magnitude, double* radians, double* turn, double* sure) {
  HWY_DYNAMIC_DISPATCH(AxisPairBlock)(s, w, step, n, db, degrees, magnitude, radians, turn, sure);
}

void RunCircleBlock(const CircleSet& s, const double* theta, const double* step, int n, double* db, double* degrees,
                    double* magnitude, double* radians, double* sure) {
  HWY_DYNAMIC_DISPATCH(CircleBlock)(s, theta, step, n, db, degrees, magnitude, radians, sure);
}

void RunCirclePairBlock(const CircleSet& s, const double* theta, const double* step, const double* span, int n,
                        double* db, double* degrees, double* magnitude, double* radians, double* turn, double* sure) {
  HWY_DYNAMIC_DISPATCH(CirclePairBlock)(s, theta, step, span, n, db, degrees, magnitude, radians, turn, sure);
}

void RunExpBlock(double* x, int n) { HWY_DYNAMIC_DISPATCH(ExpBlock)(x, n); }

}  // namespace freqkernel

const char* FrequencyKernelTarget() { return hwy::TargetName(HWY_DYNAMIC_DISPATCH(freqkernel::Target)()); }

std::vector<std::int64_t> FrequencyKernelTargets() { return hwy::SupportedAndGeneratedTargets(); }

void ChooseFrequencyKernelTarget(std::int64_t target) { hwy::SetSupportedTargetsForTest(target); }

#endif  // HWY_ONCE
