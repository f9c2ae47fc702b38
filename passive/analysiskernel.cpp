// The double-precision ladder response (see passive/analysiskernel.h). The file is compiled
// once per instruction set: Highway's foreach_target includes it again for each, and the
// dispatch picks the best the processor runs on the first call.

#ifndef PASSIVE_ANALYSISKERNEL_SHARED
#define PASSIVE_ANALYSISKERNEL_SHARED

#include "passive/analysiskernel.h"

#include <algorithm>
#include <cmath>

#include "numeric/blocksweep.h"
#include "numeric/doubletrust.h"

namespace analysiskernel {

// The points of one call of the block kernel: a multiple of two of every vector length.
constexpr int blockPoints = 256;

// 1 for an element j c1i w, 2 for j c2i / w (every other constant +0), 0 for any other.
inline unsigned char ElementForm(const Step& step) {
  const auto positiveZero = [](double c) { return c == 0.0 && !std::signbit(c); };
  if (!positiveZero(step.c0r) || !positiveZero(step.c0i) || !positiveZero(step.c1r) || !positiveZero(step.c2r))
    return 0;
  if (positiveZero(step.c2i) && step.c1i != 0.0) return 1;
  if (positiveZero(step.c1i) && step.c2i != 0.0) return 2;
  return 0;
}

}  // namespace analysiskernel

#endif  // PASSIVE_ANALYSISKERNEL_SHARED

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "passive/analysiskernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace analysiskernel {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

// What the kernel trusts, and why: numeric/doubletrust.h.
using doubletrust::cancellationLimit;
constexpr double partCeiling = doubletrust::networkPartCeiling, partFloor = doubletrust::networkPartFloor;
constexpr double responseCeiling = doubletrust::ladderResponseCeiling, responseFloor = doubletrust::ladderResponseFloor;

HWY_INLINE V Size(V re, V im) { return hn::Add(hn::Abs(re), hn::Abs(im)); }

// Whether the sum of terms whose sizes add up to `terms` kept its digits.
HWY_INLINE M Kept(V sum, V terms) {
  const D d;
  return hn::Le(terms, hn::Mul(hn::Set(d, cancellationLimit), sum));
}

// x / y into (re, im).
HWY_INLINE void Divide(V xr, V xi, V yr, V yi, V& re, V& im) {
  const D d;
  const V q = hn::Div(hn::Set(d, 1.0), hn::MulAdd(yr, yr, hn::Mul(yi, yi)));
  re = hn::Mul(hn::MulAdd(xr, yr, hn::Mul(xi, yi)), q);
  im = hn::Mul(hn::MulSub(xi, yr, hn::Mul(xr, yi)), q);
}

// Running state of the walk over one vector of frequencies.
struct Walk {
  V zr, zi;        // the impedance at the node reached
  V ar, ai;        // the node impedance at the load side of the open group
  V br, bi, bt;    // the open group's series impedance and the size of its terms
  V hr, hi;        // the product of the closed groups' ratios
  V low, high;     // the smallest and largest size met
  M ok;
};

HWY_INLINE void Watch(Walk& s, V size) {
  s.low = hn::Min(s.low, size);
  s.high = hn::Max(s.high, size);
}

// The open group's ratio a / (a + b) into the product.
HWY_INLINE void CloseGroup(Walk& s) {
  const V dr = hn::Add(s.ar, s.br), di = hn::Add(s.ai, s.bi);
  const V size = Size(dr, di);
  s.ok = hn::And(s.ok, Kept(size, hn::Add(Size(s.ar, s.ai), s.bt)));
  Watch(s, size);
  V fr, fi;
  Divide(s.ar, s.ai, dr, di, fr, fi);
  const V hr = hn::MulSub(s.hr, fr, hn::Mul(s.hi, fi));
  const V hi = hn::MulAdd(s.hr, fi, hn::Mul(s.hi, fr));
  s.hr = hr;
  s.hi = hi;
}

// z across e.
HWY_INLINE void Across(Walk& s, V er, V ei) {
  const V dr = hn::Add(s.zr, er), di = hn::Add(s.zi, ei);
  const V size = Size(dr, di);
  s.ok = hn::And(s.ok, Kept(size, hn::Add(Size(s.zr, s.zi), Size(er, ei))));
  Watch(s, size);
  const V pr = hn::MulSub(s.zr, er, hn::Mul(s.zi, ei));
  const V pi = hn::MulAdd(s.zr, ei, hn::Mul(s.zi, er));
  Divide(pr, pi, dr, di, s.zr, s.zi);
  Watch(s, Size(s.zr, s.zi));
}

HWY_INLINE void InSeries(Walk& s, V er, V ei) {
  const V zr = hn::Add(s.zr, er), zi = hn::Add(s.zi, ei);
  const V size = Size(zr, zi), esize = Size(er, ei);
  s.ok = hn::And(s.ok, Kept(size, hn::Add(Size(s.zr, s.zi), esize)));
  Watch(s, size);
  s.zr = zr;
  s.zi = zi;
  s.br = hn::Add(s.br, er);
  s.bi = hn::Add(s.bi, ei);
  s.bt = hn::Add(s.bt, esize);
}

// The element's value at w (inverse = 1 / w): its sum kept its digits, its inverse (an
// admittance's) inside the range. A lossless coil's or capacitor's value (form 1 or 2: one
// imaginary term, every other constant +0) is that term plus +0: at a positive w the other
// terms are +0, adding them leaves the term as it is (a -0 becomes +0, as the one + 0 kept
// here does), and a sum of one term keeps its digits.
HWY_INLINE void Element(const Step& step, unsigned char form, V x, V inverse, Walk& s, V& er, V& ei) {
  const D d;
  if (form != 0) {
    er = hn::Zero(d);
    ei = hn::Add(hn::Mul(hn::Set(d, form == 1 ? step.c1i : step.c2i), form == 1 ? x : inverse), er);
    Watch(s, hn::Abs(ei));
  } else {
    const V c0r = hn::Set(d, step.c0r), c0i = hn::Set(d, step.c0i);
    const V ar = hn::Mul(hn::Set(d, step.c1r), x), ai = hn::Mul(hn::Set(d, step.c1i), x);
    const V br = hn::Mul(hn::Set(d, step.c2r), inverse), bi = hn::Mul(hn::Set(d, step.c2i), inverse);
    er = hn::Add(hn::Add(c0r, ar), br);
    ei = hn::Add(hn::Add(c0i, ai), bi);
    const V size = Size(er, ei);
    s.ok = hn::And(s.ok, Kept(size, hn::Add(hn::Add(Size(c0r, c0i), Size(ar, ai)), Size(br, bi))));
    Watch(s, size);
  }
  if (step.admittance) {
    Divide(hn::Set(d, 1.0), hn::Zero(d), er, ei, er, ei);
    Watch(s, Size(er, ei));
  }
}

// The walk's start at the load for the frequencies x.
HWY_INLINE void StartWalk(const Ladder& ladder, V x, Walk& s) {
  const D d;
  const V zero = hn::Zero(d);
  s.zr = hn::Set(d, ladder.loadOhms);
  s.zi = zero;
  s.ar = s.ai = s.br = s.bi = s.bt = zero;
  s.hr = hn::Set(d, 1.0);
  s.hi = zero;
  s.low = hn::Set(d, partCeiling);
  s.high = zero;
  s.ok = hn::And(hn::Gt(x, zero), hn::Lt(x, hn::Set(d, doubletrust::ladderFrequencyCeiling)));
}

// A new series group opens at the node reached; the one open before closes into the product.
HWY_INLINE void OpenGroup(Walk& s, bool closeFirst) {
  if (closeFirst) CloseGroup(s);
  s.ar = s.zr;
  s.ai = s.zi;
  s.br = s.bi = s.bt = hn::Zero(D());
}

// Element k of the ladder's steps (not a group's start).
HWY_INLINE void TakeElement(const Step& step, unsigned char form, V x, V inverse, Walk& s) {
  V er, ei;
  Element(step, form, x, inverse, s, er, ei);
  if (step.op == Op::series) InSeries(s, er, ei);
  else Across(s, er, ei);
}

// The source's end of the walk: the response and its sure marks into re, im and sure.
HWY_INLINE void FinishWalk(const Ladder& ladder, int depth, Walk& s, double* HWY_RESTRICT re,
                           double* HWY_RESTRICT im, double* HWY_RESTRICT sure) {
  const D d;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  const V source = hn::Set(d, ladder.sourceOhms);
  if (ladder.voltageSource) {
    if (ladder.sourceInLastGroup) {
      s.br = hn::Add(s.br, source);
      s.bt = hn::Add(s.bt, hn::Abs(source));
    }
    if (depth > 0) CloseGroup(s);
    if (!ladder.sourceInLastGroup && ladder.sourceOhms != 0.0) {
      s.ar = s.zr;
      s.ai = s.zi;
      s.br = source;
      s.bi = zero;
      s.bt = hn::Abs(source);
      CloseGroup(s);
    }
  } else {
    if (depth > 0) CloseGroup(s);
    if (ladder.sourceOhms != 0.0) Across(s, source, zero);
    const V hr = hn::MulSub(s.hr, s.zr, hn::Mul(s.hi, s.zi));
    const V hi = hn::MulAdd(s.hr, s.zi, hn::Mul(s.hi, s.zr));
    const V load = hn::Set(d, 1.0 / ladder.loadOhms);
    s.hr = hn::Mul(hr, load);
    s.hi = hn::Mul(hi, load);
  }
  const V size = Size(s.hr, s.hi);
  M ok = hn::And(s.ok, hn::And(hn::Ge(s.low, hn::Set(d, partFloor)), hn::Le(s.high, hn::Set(d, partCeiling))));
  ok = hn::And(ok, hn::And(hn::Ge(size, hn::Set(d, responseFloor)), hn::Le(size, hn::Set(d, responseCeiling))));
  hn::StoreU(s.hr, d, re);
  hn::StoreU(s.hi, d, im);
  hn::StoreU(hn::IfThenElseZero(ok, one), d, sure);
}

// Two vectors of frequencies walk the ladder side by side: each element's division waits on
// the walk's last node, and the other walk's operations fill that wait. Each walk takes
// the operations it would take alone.
void LadderBlock(const Ladder& ladder, const double* HWY_RESTRICT w, int n, double* HWY_RESTRICT re,
                 double* HWY_RESTRICT im, double* HWY_RESTRICT sure) {
  const D d;
  const V one = hn::Set(d, 1.0);
  const int lanes = static_cast<int>(hn::Lanes(d));
  unsigned char forms[Ladder::capacity];
  for (int k = 0; k < ladder.count; ++k) forms[k] = ElementForm(ladder.steps[k]);
  // n is at most the block's points, a multiple of two vectors: the second vector of the
  // last pair lies inside the block (past n it is padding, written and not read)
  for (int i = 0; i < n; i += 2 * lanes) {
    const V x0 = hn::LoadU(d, w + i), x1 = hn::LoadU(d, w + i + lanes);
    const V inverse0 = hn::Div(one, x0), inverse1 = hn::Div(one, x1);
    Walk s0, s1;
    StartWalk(ladder, x0, s0);
    StartWalk(ladder, x1, s1);
    int depth = 0;
    for (int k = 0; k < ladder.count; ++k) {
      const Step& step = ladder.steps[k];
      if (step.op == Op::group) {
        OpenGroup(s0, depth > 0);
        OpenGroup(s1, depth > 0);
        ++depth;
        continue;
      }
      TakeElement(step, forms[k], x0, inverse0, s0);
      TakeElement(step, forms[k], x1, inverse1, s1);
    }
    FinishWalk(ladder, depth, s0, re + i, im + i, sure + i);
    FinishWalk(ladder, depth, s1, re + i + lanes, im + i + lanes, sure + i + lanes);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace analysiskernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace analysiskernel {

HWY_EXPORT(LadderBlock);

int LadderResponseDouble(const Ladder& ladder, const double* w, int n, double* re, double* im,
                         unsigned char* sure) {
  return SweepInBlocks<blockPoints>(w, n, re, im, sure,
                                    [&](const double* x, int points, double* r, double* j, double* s) {
    HWY_DYNAMIC_DISPATCH(LadderBlock)(ladder, x, points, r, j, s);
  });
}

}  // namespace analysiskernel

#endif  // HWY_ONCE
