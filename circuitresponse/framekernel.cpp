// The double-precision curves of a circuit record (see circuitresponse/framekernel.h). The
// file is compiled once per instruction set: Highway's foreach_target includes it again
// for each, and the dispatch picks the best the processor runs on the first call.

#ifndef CIRCUITRESPONSE_FRAMEKERNEL_SHARED
#define CIRCUITRESPONSE_FRAMEKERNEL_SHARED

#include "circuitresponse/framekernel.h"

#include <algorithm>

#include "numeric/doubletrust.h"

namespace framekernel {

// The points of one call of the block kernel: a multiple of every vector length.
constexpr int blockPoints = 256;

}  // namespace framekernel

#endif  // CIRCUITRESPONSE_FRAMEKERNEL_SHARED

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "circuitresponse/framekernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace framekernel {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

// What the kernel trusts, and why: numeric/doubletrust.h.
constexpr double partCeiling = doubletrust::networkPartCeiling, partFloor = doubletrust::networkPartFloor;
using doubletrust::pairTurnLimit;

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

HWY_INLINE M InRange(V re, V im) {
  const D d;
  const V size = hn::Add(hn::Abs(re), hn::Abs(im));
  return hn::And(hn::Ge(size, hn::Set(d, partFloor)), hn::Le(size, hn::Set(d, partCeiling)));
}

void PairBlock(const double* HWY_RESTRICT re1, const double* HWY_RESTRICT im1, const double* HWY_RESTRICT re2,
               const double* HWY_RESTRICT im2, int n, double* HWY_RESTRICT db, double* HWY_RESTRICT degrees,
               double* HWY_RESTRICT magnitude, double* HWY_RESTRICT radians, double* HWY_RESTRICT turn,
               double* HWY_RESTRICT sure) {
  const D d;
  const V zero = hn::Zero(d);
  const int lanes = static_cast<int>(hn::Lanes(d));
  for (int i = 0; i < n; i += lanes) {
    const V ar = hn::LoadU(d, re1 + i), ai = hn::LoadU(d, im1 + i);
    const V br = hn::LoadU(d, re2 + i), bi = hn::LoadU(d, im2 + i);
    // (a NaN fails every comparison: such a lane is not sure)
    M ok = hn::And(InRange(ar, ai), InRange(br, bi));
    // the long-double angle of -x - j0 is -pi: leave an exact zero on the negative axis to it
    ok = hn::AndNot(hn::And(hn::Eq(ai, zero), hn::Lt(ar, zero)), ok);
    const V square = hn::Add(hn::Mul(ar, ar), hn::Mul(ai, ai));
    const V level = hn::Mul(hn::Set(d, 10.0), hn::Log10(d, square));
    const V angle = Angle(ai, ar);
    // h1 conj(h2): its angle is the pair's turn
    const V dot = hn::Add(hn::Mul(ar, br), hn::Mul(ai, bi));
    const V cross = hn::Sub(hn::Mul(ai, br), hn::Mul(ar, bi));
    const V sizes = hn::Mul(hn::Add(hn::Abs(ar), hn::Abs(ai)), hn::Add(hn::Abs(br), hn::Abs(bi)));
    ok = hn::And(ok, hn::And(hn::Gt(dot, zero), hn::Ge(hn::Abs(cross), hn::Mul(hn::Set(d, pairTurnLimit), sizes))));
    hn::StoreU(level, d, db + i);
    hn::StoreU(hn::Mul(angle, hn::Set(d, 57.29577951308232)), d, degrees + i);
    hn::StoreU(hn::Sqrt(square), d, magnitude + i);
    hn::StoreU(angle, d, radians + i);
    hn::StoreU(Angle(cross, dot), d, turn + i);
    hn::StoreU(hn::IfThenElseZero(ok, hn::Set(d, 1.0)), d, sure + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace framekernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace framekernel {

HWY_EXPORT(PairBlock);

int PairCurvesDouble(const double* re1, const double* im1, const double* re2, const double* im2, int n,
                     const PairCurves& out) {
  alignas(64) double a[4][blockPoints], c[5][blockPoints], s[blockPoints];
  int unsure = 0;
  for (int start = 0; start < n; start += blockPoints) {
    const int points = std::min(blockPoints, n - start);
    for (int i = 0; i < blockPoints; ++i) {
      const bool inside = i < points;
      a[0][i] = inside ? re1[start + i] : 1.0;
      a[1][i] = inside ? im1[start + i] : 1.0;
      a[2][i] = inside ? re2[start + i] : 1.0;
      a[3][i] = inside ? im2[start + i] : 1.0;
    }
    HWY_DYNAMIC_DISPATCH(PairBlock)(a[0], a[1], a[2], a[3], points, c[0], c[1], c[2], c[3], c[4], s);
    double* curves[5] = {out.db, out.degrees, out.magnitude, out.radians, out.turn};
    for (int k = 0; k < 5; ++k) std::copy(c[k], c[k] + points, curves[k] + start);
    for (int i = 0; i < points; ++i) {
      out.sure[start + i] = s[i] != 0.0 ? 1 : 0;
      unsure += s[i] != 0.0 ? 0 : 1;
    }
  }
  return unsure;
}

}  // namespace framekernel

#endif  // HWY_ONCE
