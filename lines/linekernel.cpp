// The double-precision line response (see lines/linekernel.h). The file is compiled once
// per instruction set: Highway's foreach_target includes it again for each, and the
// dispatch picks the best the processor runs on the first call.

#ifndef LINES_LINEKERNEL_SHARED
#define LINES_LINEKERNEL_SHARED

#include "lines/linekernel.h"

#include <hwy/aligned_allocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "numeric/blocksweep.h"
#include "numeric/doubletrust.h"

namespace linekernel {

// The points of one call of the block kernel: a multiple of every vector length.
constexpr int blockPoints = 256;

}  // namespace linekernel

#endif  // LINES_LINEKERNEL_SHARED

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "lines/linekernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace linekernel {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

using doubletrust::cancellationLimit;
constexpr double squareFloor = doubletrust::lineDivisorSquareFloor, squareCeiling = doubletrust::lineDivisorSquareCeiling;
constexpr double responseFloor = doubletrust::lineResponseFloor, responseCeiling = doubletrust::lineResponseCeiling;
constexpr double phaseLimit = doubletrust::linePhaseRange;
// The vectors of one shared slot: a lossy line's zc and three exponentials.
constexpr std::size_t keptVectors = 8;

struct CV {
  V re, im;
};
HWY_INLINE CV operator+(CV a, CV b) { return {hn::Add(a.re, b.re), hn::Add(a.im, b.im)}; }
HWY_INLINE CV operator-(CV a, CV b) { return {hn::Sub(a.re, b.re), hn::Sub(a.im, b.im)}; }
HWY_INLINE CV operator*(CV a, CV b) {
  return {hn::MulSub(a.re, b.re, hn::Mul(a.im, b.im)), hn::MulAdd(a.re, b.im, hn::Mul(a.im, b.re))};
}
HWY_INLINE CV Scaled(CV a, V x) { return {hn::Mul(a.re, x), hn::Mul(a.im, x)}; }
HWY_INLINE V Size(CV z) { return hn::Add(hn::Abs(z.re), hn::Abs(z.im)); }
HWY_INLINE CV Constant(double re, double im) {
  const D d;
  return {hn::Set(d, re), hn::Set(d, im)};
}

// One vector's evaluation: `bad` marks the lanes the double arithmetic cannot vouch for.
struct Lanes {
  V w;
  V rootW, inverseRootW;  // sqrt(w) and 1/sqrt(w)
  M bad;
  double* HWY_RESTRICT kept = nullptr;  // the plan's shared slots, keptVectors vectors each

  // Marks the lanes whose divisor's square `square` is not a normal double.
  HWY_INLINE void CheckSquare(V square) {
    const D d;
    const M normal = hn::And(hn::Ge(square, hn::Set(d, squareFloor)), hn::Le(square, hn::Set(d, squareCeiling)));
    bad = hn::Or(bad, hn::Not(normal));
  }
  HWY_INLINE CV Reciprocal(CV b) {
    const D d;
    const V den = hn::MulAdd(b.re, b.re, hn::Mul(b.im, b.im));
    CheckSquare(den);
    const V m = hn::Div(hn::Set(d, 1.0), den);
    return {hn::Mul(b.re, m), hn::Neg(hn::Mul(b.im, m))};
  }
  HWY_INLINE CV Div(CV a, CV b) { return a * Reciprocal(b); }
  // 1/a and 1/b from one division: conj(a) |b|^2 and conj(b) |a|^2 over |a|^2 |b|^2,
  // marked where that product is not a normal double.
  HWY_INLINE void Reciprocals(CV a, CV b, CV& inverseA, CV& inverseB) {
    const D d;
    const V squareA = hn::MulAdd(a.re, a.re, hn::Mul(a.im, a.im));
    const V squareB = hn::MulAdd(b.re, b.re, hn::Mul(b.im, b.im));
    const V product = hn::Mul(squareA, squareB);
    CheckSquare(product);
    const V m = hn::Div(hn::Set(d, 1.0), product);
    const V ma = hn::Mul(squareB, m), mb = hn::Mul(squareA, m);
    inverseA = {hn::Mul(a.re, ma), hn::Neg(hn::Mul(a.im, ma))};
    inverseB = {hn::Mul(b.re, mb), hn::Neg(hn::Mul(b.im, mb))};
  }
  HWY_INLINE V RealReciprocal(V x) {
    const D d;
    CheckSquare(hn::Mul(x, x));
    return hn::Div(hn::Set(d, 1.0), x);
  }
  // a + b, marked where it keeps less than three digits of its terms' size.
  HWY_INLINE CV Add(CV a, CV b) {
    const D d;
    const CV s = a + b;
    bad = hn::Or(bad, hn::Not(hn::Le(hn::Add(Size(a), Size(b)), hn::Mul(hn::Set(d, cancellationLimit), Size(s)))));
    return s;
  }
  // z w / (z + w)
  HWY_INLINE CV Parallel(CV z, CV v) { return Div(z * v, Add(z, v)); }

  HWY_INLINE void SinCos(V y, V& s, V& c) {
    const D d;
    bad = hn::Or(bad, hn::Gt(hn::Abs(y), hn::Set(d, phaseLimit)));
    s = hn::Sin(d, y);
    c = hn::Cos(d, y);
  }

  // The principal root of z with Re z >= 0.
  HWY_INLINE CV Root(CV z) {
    const D d;
    const V m = hn::Sqrt(hn::MulAdd(z.re, z.re, hn::Mul(z.im, z.im)));
    const V t = hn::Sqrt(hn::Mul(hn::Add(z.re, m), hn::Set(d, 0.5)));
    return {t, hn::Div(z.im, hn::Add(t, t))};
  }

  // For gl = x + jy with x >= 0: 1 - e^(-2gl), 1 + e^(-2gl) and e^(-gl), the first without
  // the cancellation of 1 - e^(-2x) (expm1) and of 1 - cos 2y (2 sin^2 y).
  struct Hyper {
    CV oneMinus, onePlus, e;
  };
  HWY_INLINE Hyper HyperOf(CV gl) {
    const D d;
    const V one = hn::Set(d, 1.0), two = hn::Set(d, 2.0);
    bad = hn::Or(bad, hn::Lt(gl.re, hn::Zero(d)));
    V s, c;
    SinCos(gl.im, s, c);
    const V m = hn::Expm1(d, hn::Neg(gl.re));  // e^-x - 1
    const V em = hn::Mul(m, hn::Add(m, two));   // e^-2x - 1
    const V e2 = hn::Add(one, em), e1 = hn::Add(one, m);
    const V s2 = hn::Mul(two, hn::Mul(s, c));
    const V c2 = hn::Mul(hn::Sub(c, s), hn::Add(c, s));
    Hyper h;
    h.oneMinus = {hn::NegMulAdd(em, c2, hn::Mul(two, hn::Mul(s, s))), hn::Mul(e2, s2)};
    h.onePlus = {hn::MulAdd(e2, c2, one), hn::Neg(hn::Mul(e2, s2))};
    h.e = {hn::Mul(e1, c), hn::Neg(hn::Mul(e1, s))};
    return h;
  }

  // sqrt(a) and sqrt(b) of a lossy line: a = R + jwL, b = G + jwC.
  HWY_INLINE void Roots(const Element& x, CV& sa, CV& sb) {
    const D d;
    sa = Root({hn::Set(d, x.r), hn::Mul(w, hn::Set(d, x.l))});
    sb = Root({hn::Set(d, x.g), hn::Mul(w, hn::Set(d, x.c))});
  }

  // The terms of a line at these frequencies: computed, or read from the slot where the
  // first line of equal constants in the walk kept them (the same operations on the same
  // values: the same bits and the same marks).
  HWY_INLINE double* Slot(const Element& x) const {
    const D d;
    return kept + static_cast<std::size_t>(x.shared) * keptVectors * hn::Lanes(d);
  }
  // sin and cos of w k for a lossless line.
  HWY_INLINE void LosslessTerms(const Element& x, V& s, V& c) {
    const D d;
    const std::size_t n = hn::Lanes(d);
    if (x.shared >= 0 && !x.keepsShared) {
      const double* slot = Slot(x);
      s = hn::Load(d, slot);
      c = hn::Load(d, slot + n);
      return;
    }
    SinCos(hn::Mul(w, hn::Set(d, x.k)), s, c);
    if (x.shared < 0) return;
    double* slot = Slot(x);
    hn::Store(s, d, slot);
    hn::Store(c, d, slot + n);
  }
  // zc and the exponentials of gl for a lossy line.
  HWY_INLINE void LossyTerms(const Element& x, CV& zc, Hyper& h) {
    const D d;
    const std::size_t n = hn::Lanes(d);
    CV* parts[4] = {&zc, &h.oneMinus, &h.onePlus, &h.e};
    if (x.shared >= 0 && !x.keepsShared) {
      const double* slot = Slot(x);
      for (std::size_t k = 0; k < 4; ++k) {
        parts[k]->re = hn::Load(d, slot + 2 * k * n);
        parts[k]->im = hn::Load(d, slot + (2 * k + 1) * n);
      }
      return;
    }
    CV sa, sb;
    if (x.reactiveShunt) {
      // sb = k sqrt(w) (1 + j), k = sqrt(C/2): zc = sa (1 - j) / (2 k sqrt(w)) and
      // gamma = k sqrt(w) sa (1 + j), without a root or a quotient of their own
      sa = Root({hn::Set(d, x.r), hn::Mul(w, hn::Set(d, x.l))});
      const V toZc = hn::Mul(inverseRootW, hn::Set(d, x.inverseRootTwoC));
      zc = {hn::Mul(hn::Add(sa.re, sa.im), toZc), hn::Mul(hn::Sub(sa.im, sa.re), toZc)};
      const V toGamma = hn::Mul(rootW, hn::Set(d, x.rootHalfC));
      const CV gamma = {hn::Mul(hn::Sub(sa.re, sa.im), toGamma), hn::Mul(hn::Add(sa.re, sa.im), toGamma)};
      h = HyperOf(Scaled(gamma, hn::Set(d, x.length)));
    } else {
      Roots(x, sa, sb);
      zc = Div(sa, sb);
      h = HyperOf(Scaled(sa * sb, hn::Set(d, x.length)));
    }
    if (x.shared < 0) return;
    double* slot = Slot(x);
    for (std::size_t k = 0; k < 4; ++k) {
      hn::Store(parts[k]->re, d, slot + 2 * k * n);
      hn::Store(parts[k]->im, d, slot + (2 * k + 1) * n);
    }
  }

  // A line's input impedance into zl, and its voltage transfer zl / (zl cosh + zc sinh)
  // when `transfer` is given.
  HWY_INLINE CV LineInto(const Element& x, CV zl, CV* transfer) {
    const D d;
    if (x.kind == Element::lossless) {
      V s, c;
      LosslessTerms(x, s, c);
      const V z0 = hn::Set(d, x.z0);
      // (zl + j z0 tan) and (z0 + j zl tan), both times cos
      const CV num = Add(Scaled(zl, c), CV{hn::Zero(d), hn::Mul(z0, s)});
      const CV den = Add(CV{hn::Mul(z0, c), hn::Zero(d)}, CV{hn::Neg(hn::Mul(zl.im, s)), hn::Mul(zl.re, s)});
      if (transfer == nullptr) return Scaled(Div(num, den), z0);
      CV inverseNum, inverseDen;
      Reciprocals(num, den, inverseNum, inverseDen);
      *transfer = zl * inverseNum;
      return Scaled(num * inverseDen, z0);
    }
    CV zc;
    Hyper h;
    LossyTerms(x, zc, h);
    // the tanh form times 1 + e^(-2gl)
    const CV num = Add(zl * h.onePlus, zc * h.oneMinus);
    const CV den = Add(zc * h.onePlus, zl * h.oneMinus);
    if (transfer == nullptr) return zc * Div(num, den);
    CV inverseNum, inverseDen;
    Reciprocals(num, den, inverseNum, inverseDen);
    *transfer = Scaled(zl * h.e, hn::Set(d, 2.0)) * inverseNum;
    return zc * (num * inverseDen);
  }

  // A line stub's impedance as a fraction n / d (false for a lumped element or an open end):
  // -j z0 cos / sin or j z0 sin / cos, zc (1 + e^(-2gl)) / (1 - e^(-2gl)) or its inverse
  // ratio, so that the branch it joins takes one division for both.
  HWY_INLINE bool StubFraction(const Element& x, CV& n, CV& den) {
    const D d;
    if (x.kind == Element::lossless) {
      V s, c;
      LosslessTerms(x, s, c);
      const V z0 = hn::Set(d, x.z0);
      if (x.open) {
        n = {hn::Zero(d), hn::Neg(hn::Mul(z0, c))};
        den = {s, hn::Zero(d)};
      } else {
        n = {hn::Zero(d), hn::Mul(z0, s)};
        den = {c, hn::Zero(d)};
      }
      return true;
    }
    if (x.kind != Element::lossy) return false;
    CV zc;
    Hyper h;
    LossyTerms(x, zc, h);
    n = zc * (x.open ? h.onePlus : h.oneMinus);
    den = x.open ? h.oneMinus : h.onePlus;
    return true;
  }

  // ((1/(jwC) parallel Q/(wC)) + rs) parallel rp, as CapacitorImpedance.
  HWY_INLINE CV Capacitor(double value, double q, double rs, double rp, bool ideal) {
    const D d;
    const V inverse = RealReciprocal(hn::Mul(w, hn::Set(d, value)));
    CV z;
    if (ideal || q == 0.0) {
      z = {hn::Zero(d), hn::Neg(inverse)};
    } else {
      // -j/x parallel q/x = (q / (1 + q^2)) (1 - jq) / x
      const double share = q / (1.0 + q * q);
      z = {hn::Mul(inverse, hn::Set(d, share)), hn::Mul(inverse, hn::Set(d, -share * q))};
    }
    if (ideal) return z;
    z.re = hn::Add(z.re, hn::Set(d, rs));
    if (rp != 0.0) z = Parallel(z, Constant(rp, 0.0));
    return z;
  }
  // ((wL/Q + jwL) parallel rp) + rs, as InductorImpedance.
  HWY_INLINE CV Inductor(double value, double q, double rs, double rp, bool ideal) {
    const D d;
    const V x = hn::Mul(w, hn::Set(d, value));
    CV z{ideal || q == 0.0 ? hn::Zero(d) : hn::Div(x, hn::Set(d, q)), x};
    if (ideal) return z;
    if (rp != 0.0) z = Parallel(z, Constant(rp, 0.0));
    z.re = hn::Add(z.re, hn::Set(d, rs));
    return z;
  }

  // A stub's impedance: a line with its far end open or shorted, or the lumped element.
  HWY_INLINE CV Stub(const Element& x) {
    const D d;
    switch (x.kind) {
      case Element::openEnd: return Constant(x.z0, 0.0);
      case Element::capacitor: return Capacitor(x.value, x.q, x.seriesLoss, x.parallelLoss, x.ideal);
      case Element::inductor: return Inductor(x.value, x.q, x.seriesLoss, x.parallelLoss, x.ideal);
      case Element::lossless: {
        V s, c;
        LosslessTerms(x, s, c);
        const V z0 = hn::Set(d, x.z0);
        // -j z0 / tan, or j z0 tan
        if (x.open) return {hn::Zero(d), hn::Neg(hn::Mul(z0, hn::Mul(c, RealReciprocal(s))))};
        return {hn::Zero(d), hn::Mul(z0, hn::Mul(s, RealReciprocal(c)))};
      }
      default: {
        CV zc;
        Hyper h;
        LossyTerms(x, zc, h);
        // zc / tanh, or zc tanh
        return x.open ? zc * Div(h.onePlus, h.oneMinus) : zc * Div(h.oneMinus, h.onePlus);
      }
    }
  }

  // Stubs 1, 2, 5 and 6 of a position, as LinePositionImpedance.
  HWY_INLINE CV Branch(const Position& p) {
    CV z = Stub(p.stub1);
    switch (p.second) {
      case Position::section: z = LineInto(p.stub2, z, nullptr); break;
      case Position::parallel: z = Parallel(z, Stub(p.stub2)); break;
      case Position::series: z = Add(z, Stub(p.stub2)); break;
      default: break;
    }
    if (p.has5) {
      CV v = Stub(p.stub5);
      if (p.has6) v = Parallel(v, Stub(p.stub6));
      z = Add(z, v);
    }
    return z;
  }

  // The segment's input impedance into z (replacing z), its transfer multiplied into h.
  HWY_INLINE void SegmentStep(const Segment& s, CV& z, CV& h) {
    const D d;
    if (s.kind == Segment::skipped) return;
    if (s.kind == Segment::plainLine) {
      CV transfer;
      z = LineInto(s.line, z, &transfer);
      h = h * transfer;
      return;
    }
    // The two-port of the line with the capacitors across it: y11 = y22, y21 = y12.
    CV yc, gamma;
    if (s.line.kind == Element::lossy) {
      CV sa, sb;
      Roots(s.line, sa, sb);
      yc = Div(sb, sa);
      gamma = sa * sb;
    } else {
      yc = Constant(1.0 / s.zc, 0.0);
      gamma = {hn::Zero(d), hn::Mul(w, hn::Set(d, s.beta))};
    }
    const Hyper half = HyperOf(Scaled(gamma, hn::Set(d, 0.5 * s.line.length)));
    const CV q = half.e * half.e;                         // e^(-gl)
    const CV inverse = Reciprocal(half.oneMinus * half.onePlus);  // 1 / (1 - e^(-2gl))
    const CV tanhHalf = half.oneMinus * half.oneMinus * inverse;
    const CV coth = (Constant(1.0, 0.0) + q * q) * inverse;
    const CV csch = Scaled(q * inverse, hn::Set(d, 2.0));
    const auto bridge = [&](const Bridge& b) {
      return Capacitor(b.value, b.q, b.seriesLoss, b.parallelLoss, s.bridgeIdeal);
    };
    CV zb = bridge(s.bridge[0]);
    if (s.bridges > 1) zb = zb + bridge(s.bridge[1]);
    const CV yb = Reciprocal(zb);
    const CV y11 = coth * yc + yb;
    const CV minusY21 = csch * yc + yb;
    // zin = (yl + y11) / (yl y11 + y11^2 - y21^2) and transfer = -y21 / (yl + y11), both
    // times zl, with y11^2 - y21^2 = yc (yc + 2 yb tanh(gl / 2))
    const CV through = Add(Constant(1.0, 0.0), z * y11);
    const CV det = yc * Add(yc, Scaled(yb * tanhHalf, hn::Set(d, 2.0)));
    const CV den = Add(y11, z * det);
    const CV zin = Div(through, den);
    h = h * Div(minusY21 * z, through);
    z = zin;
  }
};

void LineBlock(const LinePlan& plan, const double* HWY_RESTRICT w, int points, double* HWY_RESTRICT re,
               double* HWY_RESTRICT im, double* HWY_RESTRICT sure) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  // (at least one slot: the allocator refuses an empty block)
  const auto kept = hwy::AllocateAligned<double>(static_cast<std::size_t>(std::max(plan.sharedSlots, 1)) *
                                                 keptVectors * static_cast<std::size_t>(lanes));
  for (int i = 0; i < points; i += lanes) {
    Lanes e;
    e.kept = kept.get();
    e.w = hn::LoadU(d, w + i);
    e.bad = hn::Not(hn::And(hn::IsFinite(e.w), hn::Gt(e.w, zero)));
    e.rootW = hn::Sqrt(e.w);
    e.inverseRootW = hn::Div(one, e.rootW);
    CV z = Constant(plan.loadOhms, 0.0);
    CV h = Constant(1.0, 0.0);
    e.SegmentStep(plan.last, z, h);
    for (const Position& p : plan.positions) {
      CV n, den;
      if (p.branch && p.second == Position::alone && !p.has5 && e.StubFraction(p.stub1, n, den)) {
        // One line stub: z + n / den = (z den + n) / den in series (the ratio z / that is
        // z den / (z den + n)), z n / (z den + n) in shunt.
        const CV sum = e.Add(z * den, n);
        if (p.seriesArm) {
          CV inverseDen, inverseSum;
          e.Reciprocals(den, sum, inverseDen, inverseSum);
          h = h * ((z * den) * inverseSum);
          z = sum * inverseDen;
        } else {
          z = (z * n) * e.Reciprocal(sum);
        }
      } else if (p.branch) {
        const CV branch = e.Branch(p);
        if (p.seriesArm) {
          const CV without = z;
          z = e.Add(z, branch);
          h = h * e.Div(without, z);
        } else {
          z = e.Parallel(z, branch);
        }
      }
      e.SegmentStep(p.before, z, h);
    }
    // The source divider: the voltage at the input over the source's, or for a current
    // source the input voltage over the load resistance.
    const CV zs = Constant(plan.sourceOhms, 0.0);
    CV divider = Constant(1.0, 0.0);
    if (plan.currentSource) {
      const CV input = plan.sourceOhms != 0.0 ? e.Parallel(z, zs) : z;
      divider = e.Div(input, Constant(plan.loadOhms, 0.0));
    } else if (plan.sourceOhms != 0.0) {
      divider = e.Div(z, e.Add(z, zs));
    }
    h = divider * h;
    const V size = Size(h);
    const M ok = hn::AndNot(e.bad, hn::And(hn::And(hn::IsFinite(h.re), hn::IsFinite(h.im)),
                                           hn::And(hn::Ge(size, hn::Set(d, responseFloor)),
                                                   hn::Le(size, hn::Set(d, responseCeiling)))));
    hn::StoreU(h.re, d, re + i);
    hn::StoreU(h.im, d, im + i);
    hn::StoreU(hn::IfThenElseZero(ok, one), d, sure + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace linekernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace linekernel {

HWY_EXPORT(LineBlock);

namespace {

// What a line's terms depend on: lossless, w k; lossy, R, L, G, C and the length.
std::array<double, 6> TermsKey(const Element& x) {
  if (x.kind == Element::lossless) return {0.0, x.k, 0.0, 0.0, 0.0, 0.0};
  return {1.0, x.r, x.l, x.g, x.c, x.length};
}

}  // namespace

void ShareLineTerms(LinePlan& plan) {
  // The lines in the kernel's order: the last segment, then each position's stubs and the
  // segment before it.
  std::vector<Element*> lines;
  const auto take = [&](Element& x) {
    x.shared = -1;
    x.keepsShared = false;
    if (x.kind == Element::lossless || x.kind == Element::lossy) lines.push_back(&x);
  };
  if (plan.last.kind == Segment::plainLine) take(plan.last.line);
  for (Position& p : plan.positions) {
    if (p.branch) {
      take(p.stub1);
      if (p.second != Position::alone) take(p.stub2);
      if (p.has5) {
        take(p.stub5);
        if (p.has6) take(p.stub6);
      }
    }
    if (p.before.kind == Segment::plainLine) take(p.before.line);
  }
  plan.sharedSlots = 0;
  std::vector<std::array<double, 6>> keys(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) keys[i] = TermsKey(*lines[i]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]->shared >= 0) continue;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      // equal bits, so that the terms computed once are those each would compute
      if (lines[j]->shared >= 0 || std::memcmp(keys[j].data(), keys[i].data(), sizeof keys[i]) != 0) continue;
      if (lines[i]->shared < 0) {
        lines[i]->shared = plan.sharedSlots++;
        lines[i]->keepsShared = true;
      }
      lines[j]->shared = lines[i]->shared;
    }
  }
}

int LineResponseDouble(const LinePlan& plan, const double* w, int n, double* re, double* im, unsigned char* sure) {
  const auto block = [&](const double* x, int points, double* r, double* j, double* s) {
    HWY_DYNAMIC_DISPATCH(LineBlock)(plan, x, points, r, j, s);
  };
  return SweepInBlocks<blockPoints>(w, n, re, im, sure, block);
}

}  // namespace linekernel

#endif  // HWY_ONCE
