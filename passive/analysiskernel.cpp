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

// The chain's state over one vector of frequencies, from the load (1 A through it) to the
// source: the voltage v across the node reached and the current i into it, with the sizes
// of both (each sum's size is known as it is made, so no step takes it again).
struct Chain {
  V vr, vi, ir, ii;
  V vsize, isize;
  V low, high;  // the smallest and largest size met
  M ok;
};

HWY_INLINE void Watch(Chain& s, V size) {
  s.low = hn::Min(s.low, size);
  s.high = hn::Max(s.high, size);
}

// x += e y, the sum checked for cancellation and watched; xsize and ysize are the sizes of
// x and y.
HWY_INLINE void AddProduct(Chain& s, V er, V ei, V yr, V yi, V& xr, V& xi, V& xsize) {
  const V pr = hn::MulSub(er, yr, hn::Mul(ei, yi)), pi = hn::MulAdd(er, yi, hn::Mul(ei, yr));
  const V sr = hn::Add(xr, pr), si = hn::Add(xi, pi);
  const V size = Size(sr, si);
  s.ok = hn::And(s.ok, Kept(size, hn::Add(xsize, Size(pr, pi))));
  Watch(s, size);
  xr = sr;
  xi = si;
  xsize = size;
}

// The same for e = j ei: each part of the sum is one fused step, x's part plus or minus
// ei times y's other part, and the product's size is |ei| times y's.
HWY_INLINE void AddImaginaryProduct(Chain& s, V ei, V yr, V yi, V ysize, V& xr, V& xi, V& xsize) {
  const V sr = hn::NegMulAdd(ei, yi, xr), si = hn::MulAdd(ei, yr, xi);
  const V size = Size(sr, si);
  s.ok = hn::And(s.ok, Kept(size, hn::MulAdd(hn::Abs(ei), ysize, xsize)));
  Watch(s, size);
  xr = sr;
  xi = si;
  xsize = size;
}

// The element's own value at w (inverse = 1 / w), an impedance or, for a tank, an
// admittance: its sum kept its digits. A lossless coil's or capacitor's value (form 1 or
// 2: one imaginary term, every other constant +0) is that term alone.
HWY_INLINE void ElementValue(const Step& step, unsigned char form, V x, V inverse, Chain& s, V& er, V& ei) {
  const D d;
  if (form != 0) {
    er = hn::Zero(d);
    ei = hn::Mul(hn::Set(d, form == 1 ? step.c1i : step.c2i), form == 1 ? x : inverse);
    return;
  }
  const V c0r = hn::Set(d, step.c0r), c0i = hn::Set(d, step.c0i);
  const V ar = hn::Mul(hn::Set(d, step.c1r), x), ai = hn::Mul(hn::Set(d, step.c1i), x);
  const V br = hn::Mul(hn::Set(d, step.c2r), inverse), bi = hn::Mul(hn::Set(d, step.c2i), inverse);
  er = hn::Add(hn::Add(c0r, ar), br);
  ei = hn::Add(hn::Add(c0i, ai), bi);
  const V size = Size(er, ei);
  s.ok = hn::And(s.ok, Kept(size, hn::Add(hn::Add(Size(c0r, c0i), Size(ar, ai)), Size(br, bi))));
  Watch(s, size);
}

// Element k into the chain, where it is not a lossless coil or capacitor taken as one
// imaginary term (LadderBlock's own steps): in series, v += Z i; across, i += Y v. An
// element whose value is the other of the two (a tank in series, an impedance across) is
// inverted; its square must stay a normal double.
HWY_INLINE void TakeGeneralElement(const Step& step, unsigned char form, V x, V inverse, Chain& s) {
  const D d;
  const bool series = step.op == Op::series;
  V er, ei;
  ElementValue(step, form, x, inverse, s, er, ei);
  if (step.admittance == series) {
    if (form != 0) Watch(s, hn::Abs(ei));
    Divide(hn::Set(d, 1.0), hn::Zero(d), er, ei, er, ei);
    Watch(s, Size(er, ei));
  }
  if (series) AddProduct(s, er, ei, s.ir, s.ii, s.vr, s.vi, s.vsize);
  else AddProduct(s, er, ei, s.vr, s.vi, s.ir, s.ii, s.isize);
}

// How LadderBlock takes a step: a group's start adds nothing; a lossless coil or capacitor
// is one imaginary term j c x or j c / x, in series (its impedance) or across (its
// admittance: a term's reciprocal, j c w across is j (-1 / c) / w, or a tank's own); any
// other element is TakeGeneralElement's.
enum class Take : unsigned char { nothing, seriesTimesW, seriesOverW, acrossTimesW, acrossOverW, general };

struct TakenStep {
  Take take;
  unsigned char form;
  int step;  // its place in the ladder's steps
  double c;  // the imaginary term's constant
};

inline TakenStep TakenStepOf(const Step& step) {
  const unsigned char form = ElementForm(step);
  if (step.op == Op::group) return {Take::nothing, form, 0, 0.0};
  const bool series = step.op == Op::series;
  if (form == 0 || (series && step.admittance)) return {Take::general, form, 0, 0.0};
  const double c = form == 1 ? step.c1i : step.c2i;
  if (series) return {form == 1 ? Take::seriesTimesW : Take::seriesOverW, form, 0, c};
  if (step.admittance) return {form == 1 ? Take::acrossTimesW : Take::acrossOverW, form, 0, c};
  return {form == 1 ? Take::acrossOverW : Take::acrossTimesW, form, 0, -1.0 / c};
}

// The chain's start at the load for the frequencies x: 1 A through the load.
HWY_INLINE void StartChain(const Ladder& ladder, V x, Chain& s) {
  const D d;
  const V zero = hn::Zero(d);
  s.vr = hn::Set(d, ladder.loadOhms);
  s.vi = s.ii = zero;
  s.ir = hn::Set(d, 1.0);
  s.vsize = hn::Abs(s.vr);
  s.isize = s.ir;
  s.low = hn::Min(s.vsize, s.isize);
  s.high = hn::Max(s.vsize, s.isize);
  s.ok = hn::And(hn::Gt(x, zero), hn::Lt(x, hn::Set(d, doubletrust::ladderFrequencyCeiling)));
}

// The source's end of the chain: the response (the load's voltage over the source's, or
// the load's current over the source's) and its sure marks into re, im and sure.
HWY_INLINE void FinishChain(const Ladder& ladder, Chain& s, double* HWY_RESTRICT re, double* HWY_RESTRICT im,
                            double* HWY_RESTRICT sure) {
  const D d;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  V hr, hi;
  if (ladder.voltageSource) {
    // E = v + Rs i; H = R_L / E
    if (ladder.sourceOhms != 0.0)
      AddProduct(s, hn::Set(d, ladder.sourceOhms), zero, s.ir, s.ii, s.vr, s.vi, s.vsize);
    Divide(hn::Set(d, ladder.loadOhms), zero, s.vr, s.vi, hr, hi);
  } else {
    // the source's current i + v / Rs; H = 1 / that
    if (ladder.sourceOhms != 0.0)
      AddProduct(s, hn::Set(d, 1.0 / ladder.sourceOhms), zero, s.vr, s.vi, s.ir, s.ii, s.isize);
    Divide(one, zero, s.ir, s.ii, hr, hi);
  }
  const V size = Size(hr, hi);
  M ok = hn::And(s.ok, hn::And(hn::Ge(s.low, hn::Set(d, partFloor)), hn::Le(s.high, hn::Set(d, partCeiling))));
  ok = hn::And(ok, hn::And(hn::Ge(size, hn::Set(d, responseFloor)), hn::Le(size, hn::Set(d, responseCeiling))));
  hn::StoreU(hr, d, re);
  hn::StoreU(hi, d, im);
  hn::StoreU(hn::IfThenElseZero(ok, one), d, sure);
}

// The lossless coils and capacitors of a plain ladder into the chain, the steps' order
// being all the branching they take.
HWY_INLINE void TakeImaginarySteps(const TakenStep* taken, int count, V x, V inverse, Chain& s) {
  const D d;
  for (int k = 0; k < count; ++k) {
    const TakenStep& t = taken[k];
    const bool timesW = t.take == Take::seriesTimesW || t.take == Take::acrossTimesW;
    const V e = hn::Mul(hn::Set(d, t.c), timesW ? x : inverse);
    if (t.take == Take::seriesTimesW || t.take == Take::seriesOverW) {
      AddImaginaryProduct(s, e, s.ir, s.ii, s.isize, s.vr, s.vi, s.vsize);
    } else {
      AddImaginaryProduct(s, e, s.vr, s.vi, s.vsize, s.ir, s.ii, s.isize);
    }
  }
}

// One vector of frequencies at a time: its chain's state fills the vector registers. The
// groups' starts add nothing to a chain and are left out; a ladder of lossless coils and
// capacitors alone takes them without a test of anything but their place and frequency.
void LadderBlock(const Ladder& ladder, const double* HWY_RESTRICT w, int n, double* HWY_RESTRICT re,
                 double* HWY_RESTRICT im, double* HWY_RESTRICT sure) {
  const D d;
  const V one = hn::Set(d, 1.0);
  const int lanes = static_cast<int>(hn::Lanes(d));
  TakenStep taken[Ladder::capacity];
  int count = 0;
  bool imaginaryOnly = true;
  for (int k = 0; k < ladder.count; ++k) {
    const TakenStep t = TakenStepOf(ladder.steps[k]);
    if (t.take == Take::nothing) continue;
    imaginaryOnly = imaginaryOnly && t.take != Take::general;
    taken[count] = t;
    taken[count].step = k;
    ++count;
  }
  // n is at most the block's points, a multiple of every vector length (past n it is
  // padding, written and not read)
  for (int i = 0; i < n; i += lanes) {
    const V x = hn::LoadU(d, w + i);
    const V inverse = hn::Div(one, x);
    Chain s;
    StartChain(ladder, x, s);
    if (imaginaryOnly) {
      TakeImaginarySteps(taken, count, x, inverse, s);
    } else {
      for (int k = 0; k < count; ++k) {
        const TakenStep& t = taken[k];
        if (t.take == Take::general) {
          TakeGeneralElement(ladder.steps[t.step], t.form, x, inverse, s);
        } else {
          TakeImaginarySteps(&t, 1, x, inverse, s);
        }
      }
    }
    FinishChain(ladder, s, re + i, im + i, sure + i);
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
