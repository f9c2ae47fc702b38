// The double-precision cascade response (see active/responsekernel.h). The file is compiled
// once per instruction set: Highway's foreach_target includes it again for each, and the
// dispatch picks the best the processor runs on the first call.

#ifndef ACTIVE_RESPONSEKERNEL_SHARED
#define ACTIVE_RESPONSEKERNEL_SHARED

#include "active/responsekernel.h"

#include <algorithm>
#include <cmath>

#include "numeric/blocksweep.h"

namespace activekernel {

// The points of one call of the block kernel: a multiple of every vector length.
constexpr int blockPoints = 256;

}  // namespace activekernel

#endif  // ACTIVE_RESPONSEKERNEL_SHARED

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "active/responsekernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace activekernel {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

// A sum may cancel down to this fraction of its terms' size: the double rounding then
// stays near 1e-13 of the sum.
constexpr double cancellationLimit = 1024.0;
// The range of the response itself: its square stays a normal double.
constexpr double responseCeiling = 1e140, responseFloor = 1e-140;

// A vector of complex values, one to a lane.
struct CV {
  V re, im;
};
HWY_INLINE CV operator+(CV a, CV b) { return {hn::Add(a.re, b.re), hn::Add(a.im, b.im)}; }
HWY_INLINE CV operator-(CV a, CV b) { return {hn::Sub(a.re, b.re), hn::Sub(a.im, b.im)}; }
HWY_INLINE CV operator-(CV a) { return {hn::Neg(a.re), hn::Neg(a.im)}; }
HWY_INLINE CV operator*(CV a, CV b) {
  return {hn::MulSub(a.re, b.re, hn::Mul(a.im, b.im)), hn::MulAdd(a.re, b.im, hn::Mul(a.im, b.re))};
}
HWY_INLINE CV Reciprocal(CV b) {
  const D d;
  const V m = hn::Div(hn::Set(d, 1.0), hn::MulAdd(b.re, b.re, hn::Mul(b.im, b.im)));
  return {hn::Mul(b.re, m), hn::Neg(hn::Mul(b.im, m))};
}
HWY_INLINE CV operator/(CV a, CV b) { return a * Reciprocal(b); }
HWY_INLINE V Size(CV z) { return hn::Add(hn::Abs(z.re), hn::Abs(z.im)); }

struct VectorOps {
  using Flag = M;
  static HWY_INLINE M Zero(const CV& z) {
    const D d;
    return hn::And(hn::Eq(z.re, hn::Zero(d)), hn::Eq(z.im, hn::Zero(d)));
  }
  static HWY_INLINE M NotFinite(const CV& z) { return hn::Not(hn::And(hn::IsFinite(z.re), hn::IsFinite(z.im))); }
  static HWY_INLINE M Or(M a, M b) { return hn::Or(a, b); }
};

#include "active/biquadloops.inc"

// Whether a sum of size `sum` kept its digits against terms whose sizes add up to `terms`.
HWY_INLINE M Lost(V sum, V terms) {
  const D d;
  return hn::Not(hn::Le(terms, hn::Mul(hn::Set(d, cancellationLimit), sum)));
}

struct Admittances {
  const CV* y;
  HWY_INLINE CV operator[](int k) const { return y[k]; }
};

// The slots the closed forms read: 1 to 9 and 16 to 23 of a three-op-amp stage, 1 to 12
// of a first-order one.
HWY_INLINE void FormAdmittances(const Stage& st, V w, CV (&Y)[Stage::slots]) {
  const D d;
  const bool threeAmp = st.type == 1 || st.type == 2 || st.type == 10;
  for (int k = 1; k < Stage::slots; ++k) {
    if (threeAmp ? k >= 10 && k <= 15 : k > 12) continue;
    Y[k] = CV{hn::Set(d, st.g[k]), hn::Mul(w, hn::Set(d, st.c[k]))};
  }
}

// The ideal stage: N / D of its closed form and the divider of element 22.
HWY_INLINE CV IdealStage(const Stage& st, const CV (&Y)[Stage::slots], M& bad) {
  CV t[3];
  CV den0, den1;
  if (st.akerberg) {
    den0 = Y[4] * Y[5] * Y[8];
    den1 = Y[6] * Y[7] * Y[9];
    if (st.polarity == 0) {
      t[0] = -(Y[1] * Y[6] * Y[7]);
      t[1] = Y[2] * Y[4] * Y[6];
      t[2] = -(Y[3] * Y[4] * Y[5]);
    } else if (st.polarity == 1) {
      t[0] = -(Y[1] * Y[5] * Y[8]);
      t[1] = -(Y[2] * Y[6] * Y[9]);
      t[2] = Y[3] * Y[5] * Y[9];
    } else {
      t[0] = Y[1] * Y[7] * Y[8];
      t[1] = -(Y[2] * Y[4] * Y[8]);
      t[2] = -(Y[3] * Y[7] * Y[9]);
    }
  } else {
    den0 = Y[4] * Y[5] * Y[6];
    den1 = Y[7] * Y[8] * Y[9];
    if (st.outputAtOne) {
      t[0] = Y[3] * Y[5] * Y[9];
      t[1] = -(Y[1] * Y[5] * Y[6]);
      t[2] = -(Y[2] * Y[8] * Y[9]);
    } else {
      t[0] = Y[1] * Y[6] * Y[7];
      t[1] = -(Y[2] * Y[4] * Y[6]);
      t[2] = -(Y[3] * Y[7] * Y[9]);
    }
  }
  const CV den = den0 + den1;
  const CV num = t[0] + t[1] + t[2];
  bad = hn::Or(bad, Lost(Size(den), hn::Add(Size(den0), Size(den1))));
  bad = hn::Or(bad, Lost(Size(num), hn::Add(hn::Add(Size(t[0]), Size(t[1])), Size(t[2]))));
  bad = hn::Or(bad, VectorOps::Zero(den));
  CV h = num * Reciprocal(den);
  if (st.full) {
    const CV sum = Y[22] + Y[23] + Y[1] + Y[2] + Y[3];
    bad = hn::Or(bad, VectorOps::Zero(sum));
    h = h * (Y[22] * Reciprocal(sum));
  }
  return h;
}

HWY_INLINE M Either(M a, M b) { return hn::Or(a, b); }

// A first-order stage with ideal op-amps, in transfer mode.
HWY_INLINE CV IdealFirstOrder(const Stage& st, const CV (&Y)[Stage::slots], M& bad) {
  switch (st.type) {
    case 3: {
      const CV den = st.twoTerm ? Y[4] * (Y[1] + Y[2]) : Y[1] + Y[2];
      bad = Either(bad, VectorOps::Zero(den));
      return (st.twoTerm ? Y[1] * (Y[3] + Y[4]) : Y[1]) * Reciprocal(den);
    }
    case 4:
      bad = Either(bad, VectorOps::Zero(Y[2]));
      return -(Y[1] * Reciprocal(Y[2]));
    case 5: {
      const CV a = Y[1] * Y[4], b = Y[2] * Y[3];
      const CV num = a - b, den = a + Y[2] * Y[4];
      bad = Either(bad, Lost(Size(num), hn::Add(Size(a), Size(b))));
      bad = Either(bad, VectorOps::Zero(den));
      return num * Reciprocal(den);
    }
    default: {  // 6: the divider
      const CV den = Y[1] + Y[2];
      bad = Either(bad, VectorOps::Zero(den));
      return Y[1] * Reciprocal(den);
    }
  }
}

// A first-order stage with the modelled op-amp: its three or four node equations with the
// internal node folded in (E = g a for the inverting stage, E = -g (v1 - v2) for the
// non-inverting ones, g = G / P), written through the op-amp's differential input d so that
// no term of the size of the loop gain cancels. `drawn` is the current from the source.
HWY_INLINE CV ModelledFirstOrder(const Stage& st, const CV (&Y)[Stage::slots], const CV& g,
                                 const CV& load, const CV& one, CV& drawn, M& bad) {
  if (st.type == 6) {
    const CV shunt = Y[2] + load;
    const CV den = Y[1] + shunt;
    bad = Either(bad, Either(VectorOps::Zero(den), Either(VectorOps::Zero(shunt), VectorOps::Zero(Y[1]))));
    const CV r = Reciprocal(den);
    drawn = Y[1] * shunt * r;
    return Y[1] * r;
  }
  if (st.type == 4) {
    // a the inverting input: -(Y1 + Y2 + Y11) a + Y2 o = -Y1, o = (Y2 + Y12 g) a / T
    const CV T = Y[2] + Y[12] + load;
    const CV c = (Y[2] + Y[12] * g) * Reciprocal(T);
    const CV den = Y[1] + Y[2] + Y[11] - Y[2] * c;
    bad = Either(bad, Either(VectorOps::Zero(T), VectorOps::Zero(den)));
    const CV a = Y[1] * Reciprocal(den);
    drawn = (one - a) * Y[1];
    return c * a;
  }
  // 3 and 5: v1 the non-inverting input (Y1 from the source, Y2 to ground), v2 the
  // inverting one (Y3 to ground, or from the source for type 5; Y4 to the output),
  // Y11 between them; the output o = (Y4 v1 - (Y4 + Y12 g) d) / T with d = v1 - v2.
  const CV T = Y[4] + Y[12] + load;
  const CV iT = Reciprocal(T);
  // u = Y3 + Y4 - Y4^2 / T and q = u + Y11 - Y4 Y12 g / T, written without the difference
  // Y4 - Y4^2 / T that a large Y4 (a follower's short) would cancel
  const CV u = Y[3] + Y[4] * (Y[12] + load) * iT;
  const CV q = u + Y[11] - Y[4] * Y[12] * g * iT;
  bad = Either(bad, Either(VectorOps::Zero(T), VectorOps::Zero(q)));
  const CV iq = Reciprocal(q);
  const CV den = Y[1] + Y[2] + Y[11] * u * iq;
  bad = Either(bad, VectorOps::Zero(den));
  const CV iden = Reciprocal(den);
  CV v1, dd;
  if (st.type == 3) {
    v1 = Y[1] * iden;
    dd = u * v1 * iq;
    drawn = (one - v1) * Y[1];
  } else {
    v1 = (Y[1] + Y[11] * Y[3] * iq) * iden;
    const CV uv = u * v1;
    const CV lifted = uv - Y[3];
    bad = Either(bad, Lost(Size(lifted), hn::Add(Size(uv), Size(Y[3]))));
    dd = lifted * iq;
    const CV v2 = v1 - dd;
    drawn = (one - v1) * Y[1] + (one - v2) * Y[3];
    // a drawn current the extended analysis would read as negligible
    bad = Either(bad, hn::Lt(Size(drawn), hn::Mul(hn::Set(D(), 1e-9), hn::Add(Size(Y[1]), Size(Y[3])))));
  }
  const CV fed = Y[4] * v1, fedBack = (Y[4] + Y[12] * g) * dd;
  const CV sum = fed - fedBack;
  bad = Either(bad, Lost(Size(sum), hn::Add(Size(fed), Size(fedBack))));
  return sum * iT;
}

void CascadeBlock(const Cascade& cascade, const double* HWY_RESTRICT w, int points,
                  double* HWY_RESTRICT re, double* HWY_RESTRICT im, double* HWY_RESTRICT sure) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  const CV czero{zero, zero}, cone{one, zero};
  const V hertz = hn::Set(d, 1.0 / (2.0 * 3.14159265358979323846));
  for (int i = 0; i < points; i += lanes) {
    const V x = hn::LoadU(d, w + i);
    CV h = cone, load = czero;
    M bad = hn::Not(hn::IsFinite(x));
    CV Y[Stage::slots];
    for (int k = 0; k < cascade.count; ++k) {
      const Stage& st = cascade.stage[k];
      FormAdmittances(st, x, Y);
      const bool firstOrder = st.type >= 3 && st.type <= 6;
      if (!st.modelled) {
        h = h * (firstOrder ? IdealFirstOrder(st, Y, bad) : IdealStage(st, Y, bad));
        continue;
      }
      const CV P{hn::Set(d, -st.bw), hn::Neg(hn::Mul(x, hertz))};
      const CV g = CV{hn::Set(d, st.gain), zero} / P;
      const CV L = st.loaded ? load : czero;
      if (firstOrder) {
        CV drawn;
        h = h * ModelledFirstOrder(st, Y, g, L, cone, drawn, bad);
        load = drawn;
        continue;
      }
      CV out, drawn, det;
      const M failed = st.akerberg
                           ? AkerbergLoopOf<VectorOps>(Admittances{Y}, g, L, st.full, st.outputFull, czero,
                                                       cone, out, drawn, det)
                           : ThomasLoopOf<VectorOps>(Admittances{Y}, g, L, st.full, st.outputAtOne, czero,
                                                     cone, out, drawn, det);
      bad = hn::Or(bad, failed);
      h = h * out;
      load = drawn;
    }
    const V size = Size(h);
    const M ok = hn::AndNot(bad, hn::And(hn::Ge(size, hn::Set(d, responseFloor)),
                                         hn::Le(size, hn::Set(d, responseCeiling))));
    hn::StoreU(h.re, d, re + i);
    hn::StoreU(h.im, d, im + i);
    hn::StoreU(hn::IfThenElseZero(ok, one), d, sure + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace activekernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace activekernel {

HWY_EXPORT(CascadeBlock);

int CascadeResponseDouble(const Cascade& cascade, const double* w, int n, double* re, double* im,
                          unsigned char* sure) {
  return SweepInBlocks<blockPoints>(w, n, re, im, sure,
                                    [&](const double* x, int points, double* r, double* j, double* s) {
    HWY_DYNAMIC_DISPATCH(CascadeBlock)(cascade, x, points, r, j, s);
  });
}

}  // namespace activekernel

#endif  // HWY_ONCE
