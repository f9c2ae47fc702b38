// The double-precision cascade response (see active/responsekernel.h). The file is compiled
// once per instruction set: Highway's foreach_target includes it again for each, and the
// dispatch picks the best the processor runs on the first call.

#ifndef ACTIVE_RESPONSEKERNEL_SHARED
#define ACTIVE_RESPONSEKERNEL_SHARED

#include "active/responsekernel.h"

#include <algorithm>
#include <cmath>

#include "active/actcir.h"
#include "active/responsekernel_pivot.h"
#include "numeric/blocksweep.h"
#include "numeric/doubletrust.h"

namespace activekernel {

// The points of one call of the block kernel: a multiple of twice every vector length (the
// kernel takes its vectors two at a time).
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

using doubletrust::cancellationLimit;
constexpr double responseCeiling = doubletrust::stageResponseCeiling, responseFloor = doubletrust::stageResponseFloor;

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

// The closed forms' check of a sum: unsure where it lost its digits, and the largest ratio
// of terms to sum kept in `ratio` (a branch of the parallel form reports its error from it).
HWY_INLINE void Kept(V sum, V terms, M& bad, V& ratio) {
  bad = hn::Or(bad, Lost(sum, terms));
  // a sum of no terms (absent elements) cancels nothing
  ratio = hn::Max(ratio, hn::IfThenElse(hn::Gt(terms, hn::Zero(D())), hn::Div(terms, sum), ratio));
}

struct Admittances {
  const CV* y;
  HWY_INLINE CV operator[](int k) const { return y[k]; }
};

// The slots the closed forms read: 1 to 9 and 16 to 23 of a three-op-amp stage, 1 to 12
// of a first-order one, 1 to 10 and 21 of a GIC, 1 to 9 of a switched biquad. In the z
// domain (sampled) an admittance g + z u whose parts cancel is unsure.
HWY_INLINE void FormAdmittances(const Stage& st, V w, bool sampled, const CV& u, CV (&Y)[Stage::slots], M& bad,
                                V& ratio) {
  const D d;
  const bool threeAmp = st.type == stageType(ActiveStageType::Thomas1) ||
                        st.type == stageType(ActiveStageType::Thomas2) ||
                        st.type == stageType(ActiveStageType::AkerbergMossberg);
  for (int k = 1; k < Stage::slots; ++k) {
    if (threeAmp ? k >= 10 && k <= 15 : k > 12 && k != 21) continue;
    Y[k] = CV{hn::Set(d, st.g[k]), hn::Mul(w, hn::Set(d, st.c[k]))};
    if (!sampled || st.z[k] == 0.0) continue;
    const V zk = hn::Set(d, st.z[k]);
    Y[k] = CV{hn::MulAdd(zk, u.re, Y[k].re), hn::MulAdd(zk, u.im, Y[k].im)};
    if (st.g[k] != 0.0)
      Kept(Size(Y[k]), hn::MulAdd(hn::Abs(zk), Size(u), hn::Set(d, std::fabs(st.g[k]))), bad, ratio);
  }
}

// The ideal stage: N / D of its closed form and the divider of element 22.
HWY_INLINE CV IdealStage(const Stage& st, const CV (&Y)[Stage::slots], M& bad, V& ratio) {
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
  Kept(Size(den), hn::Add(Size(den0), Size(den1)), bad, ratio);
  Kept(Size(num), hn::Add(hn::Add(Size(t[0]), Size(t[1])), Size(t[2])), bad, ratio);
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
HWY_INLINE CV IdealFirstOrder(const Stage& st, const CV (&Y)[Stage::slots], M& bad, V& ratio) {
  switch (st.type) {
    case stageType(ActiveStageType::FirstOrderNonInverting): {
      const CV den = st.twoTerm ? Y[4] * (Y[1] + Y[2]) : Y[1] + Y[2];
      bad = Either(bad, VectorOps::Zero(den));
      return (st.twoTerm ? Y[1] * (Y[3] + Y[4]) : Y[1]) * Reciprocal(den);
    }
    case stageType(ActiveStageType::FirstOrderInverting):
      bad = Either(bad, VectorOps::Zero(Y[2]));
      return -(Y[1] * Reciprocal(Y[2]));
    case stageType(ActiveStageType::FirstOrderOppositeZero): {
      const CV a = Y[1] * Y[4], b = Y[2] * Y[3];
      const CV num = a - b, den = a + Y[2] * Y[4];
      Kept(Size(num), hn::Add(Size(a), Size(b)), bad, ratio);
      bad = Either(bad, VectorOps::Zero(den));
      return num * Reciprocal(den);
    }
    default: {  // FirstOrderLast: the divider
      const CV den = Y[1] + Y[2];
      bad = Either(bad, VectorOps::Zero(den));
      return Y[1] * Reciprocal(den);
    }
  }
}

// The unit roundoff of double, for the running error bounds of the closed forms.
constexpr double unitRoundoff = 1.1102230246251565e-16;  // 2^-53

// The sum a + b's share of the error its terms carry (each within `error` of its size,
// relative) and of its own rounding, relative to the sum: a running bound, first order in u.
HWY_INLINE V SumError(const CV& sum, V aSize, V bSize, V error) {
  const D d;
  const V size = Size(sum);
  return hn::MulAdd(hn::Div(hn::Add(aSize, bSize), size), error, hn::Set(d, 2.0 * unitRoundoff));
}

// A first-order stage with the modelled op-amp: its three or four node equations with the
// internal node folded in (E = g a for the inverting stage, E = -g (v1 - v2) for the
// non-inverting ones, g = G / P), written through the op-amp's differential input d so that
// no term of the size of the loop gain cancels. `drawn` is the current from the source;
// `drawnError` its error relative to it where the stage bounds it (the unloaded
// non-inverting stage: a closing gain stage that loads a nodal stage before it), else
// negative.
HWY_INLINE CV ModelledFirstOrder(const Stage& st, const CV (&Y)[Stage::slots], const CV& g,
                                 const CV& load, const CV& one, CV& drawn, V& drawnError, M& bad, V& ratio) {
  drawnError = hn::Set(D(), -1.0);
  if (st.type == stageType(ActiveStageType::FirstOrderLast)) {
    const CV shunt = Y[2] + load;
    const CV den = Y[1] + shunt;
    bad = Either(bad, Either(VectorOps::Zero(den), Either(VectorOps::Zero(shunt), VectorOps::Zero(Y[1]))));
    const CV r = Reciprocal(den);
    drawn = Y[1] * shunt * r;
    return Y[1] * r;
  }
  if (st.type == stageType(ActiveStageType::FirstOrderInverting)) {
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
  if (st.type == stageType(ActiveStageType::FirstOrderNonInverting)) {
    v1 = Y[1] * iden;
    dd = u * v1 * iq;
    // 1 - v1 as (den - Y1) / den: a divider near 1 (R2 large or absent) leaves 1 - v1 small
    const CV through = Y[11] * u * iq, rest = Y[2] + through;
    drawn = Y[1] * rest * iden;
    if (!st.loaded) {
      // each admittance within 4 u, each product or reciprocal adding 4 u, each sum
      // weighing its terms' errors by its cancellation (the sums of T, u, q, den, rest)
      const D d;
      const V eY = hn::Set(d, 4.0 * unitRoundoff), op = hn::Set(d, 4.0 * unitRoundoff);
      const V eT = SumError(T, Size(Y[4]), Size(Y[12]), eY);
      const CV fold = Y[4] * Y[12] * iT;
      const V eFold = hn::Add(hn::Add(eY, eY), hn::MulAdd(op, hn::Set(d, 3.0), eT));
      const V eU = SumError(u, Size(Y[3]), Size(fold), hn::Max(eY, eFold));
      const V eGain = hn::Add(eFold, hn::Mul(op, hn::Set(d, 4.0)));
      const V eQ = SumError(q, hn::Add(Size(u), Size(Y[11])), Size(fold * g), hn::Max(hn::Max(eU, eY), eGain));
      const V eThrough = hn::Add(hn::Add(eY, eU), hn::MulAdd(op, hn::Set(d, 2.0), eQ));
      const V eDen = SumError(den, hn::Add(Size(Y[1]), Size(Y[2])), Size(through), hn::Max(eY, eThrough));
      const V eRest = SumError(rest, Size(Y[2]), Size(through), hn::Max(eY, eThrough));
      drawnError = hn::Add(hn::Add(eY, eRest), hn::MulAdd(op, hn::Set(d, 3.0), eDen));
    }
  } else {
    v1 = (Y[1] + Y[11] * Y[3] * iq) * iden;
    const CV uv = u * v1;
    const CV lifted = uv - Y[3];
    Kept(Size(lifted), hn::Add(Size(uv), Size(Y[3])), bad, ratio);
    dd = lifted * iq;
    const CV v2 = v1 - dd;
    drawn = (one - v1) * Y[1] + (one - v2) * Y[3];
    // a drawn current the extended analysis would read as negligible
    bad = Either(bad, hn::Lt(Size(drawn), hn::Mul(hn::Set(D(), 1e-9), hn::Add(Size(Y[1]), Size(Y[3])))));
  }
  const CV fed = Y[4] * v1, fedBack = (Y[4] + Y[12] * g) * dd;
  const CV sum = fed - fedBack;
  Kept(Size(sum), hn::Add(Size(fed), Size(fedBack)), bad, ratio);
  return sum * iT;
}

// The two-op-amp GIC biquad with ideal op-amps: A / P of its closed form, or with the
// attenuator (element 9) A Y9 S / (P Q - A R).
HWY_INLINE CV IdealGic(const Stage& st, const CV (&Y)[Stage::slots], M& bad, V& ratio) {
  const CV S = Y[6] + Y[7] + Y[8];
  const CV t1 = Y[3] * Y[5], t2 = Y[2] * Y[4];
  const CV inner = t1 - t2;
  Kept(Size(inner), hn::Add(Size(t1), Size(t2)), bad, ratio);
  const CV a1 = Y[1] * Y[4] * (Y[6] + Y[7]), a2 = Y[8] * inner;
  const CV A = a1 + a2;
  Kept(Size(A), hn::Add(Size(a1), Size(a2)), bad, ratio);
  const CV p1 = Y[4] * Y[6] * (Y[1] + Y[2]), p2 = Y[3] * Y[5] * (Y[7] + Y[8]);
  const CV Pd = p1 + p2;
  Kept(Size(Pd), hn::Add(Size(p1), Size(p2)), bad, ratio);
  if (!st.attenuator) {
    bad = Either(bad, VectorOps::Zero(Pd));
    return A * Reciprocal(Pd);
  }
  const CV Y18 = Y[1] + Y[8];
  const CV Q = Y18 * (Y[6] + Y[7]) + (Y[9] + Y[10] + Y[21]) * S;
  const CV R = Y[6] * Y18 + Y[21] * S;
  const CV d1 = Pd * Q, d2 = A * R;
  const CV den = d1 - d2;
  Kept(Size(den), hn::Add(Size(d1), Size(d2)), bad, ratio);
  bad = Either(bad, VectorOps::Zero(den));
  return A * Y[9] * S * Reciprocal(den);
}

// The switched-capacitor biquad with ideal op-amps, in z:
// (Y1 (Y7 + Y8) - Y2 Y4) / (Y4 Y5 - (Y7 + Y8) Y9).
HWY_INLINE CV IdealSwitched(const CV (&Y)[Stage::slots], M& bad, V& ratio) {
  const CV Y78 = Y[7] + Y[8];
  Kept(Size(Y78), hn::Add(Size(Y[7]), Size(Y[8])), bad, ratio);
  const CV n1 = Y[1] * Y78, n2 = Y[2] * Y[4], d1 = Y[4] * Y[5], d2 = Y78 * Y[9];
  const CV num = n1 - n2, den = d1 - d2;
  Kept(Size(num), hn::Add(Size(n1), Size(n2)), bad, ratio);
  Kept(Size(den), hn::Add(Size(d1), Size(d2)), bad, ratio);
  bad = Either(bad, VectorOps::Zero(den));
  return num * Reciprocal(den);
}

#include "active/nodalsolve.inc"

// The sizes of the terms of a three-op-amp or first-order stage's drawn current: twice the
// admittances at its input (each times one less a voltage that is at most about 1): 1, 2,
// 3, 22 and 23 of a three-op-amp stage, 1 of a first-order one and 3 of the opposite-zero
// stage.
HWY_INLINE V InputTerms(const Stage& st, V w, V uSize) {
  const D d;
  V sum = hn::Zero(d);
  const bool threeAmp = st.type == stageType(ActiveStageType::Thomas1) ||
                        st.type == stageType(ActiveStageType::Thomas2) ||
                        st.type == stageType(ActiveStageType::AkerbergMossberg);
  for (int k : {1, 2, 3, 22, 23}) {
    if (!threeAmp && k != 1 && !(k == 3 && st.type == stageType(ActiveStageType::FirstOrderOppositeZero))) continue;
    sum = hn::Add(sum, hn::MulAdd(w, hn::Set(d, std::fabs(st.c[k])), hn::Set(d, std::fabs(st.g[k]))));
    sum = hn::MulAdd(uSize, hn::Set(d, std::fabs(st.z[k])), sum);
  }
  return hn::Add(sum, sum);
}

// What the walk over the stages carries from one stage to the next at one vector of
// frequencies: the load the stage sees (the current the next stage draws) and its error.
struct Walk {
  CV load;
  V loadError;
  bool loadFromNodal = false;
  M bad;
  CV loadLow = CV{hn::Zero(D()), hn::Zero(D())};  // a nodal stage's current: what it has beyond load
};

// One stage's value at one vector of frequencies, `low` what a nodal stage's value has
// beyond its double (zero otherwise) and `error` the value's error (without its rounding
// to double) relative to it: a nodal stage's estimate, 16 u times the largest cancellation
// of a closed form's sums, the cancellation limit for the modelled loops.
struct StageValue {
  CV h, low;
  V error;
  // a nodal stage: the error the extended analysis leaves in its elimination of the same
  // system, relative, taken as the double elimination's error at the output times the
  // share of the extended unit roundoff in double's (2^-64 / 2^-53); zero otherwise
  V extendedError;
};

// A closed-form stage's value at one vector of frequencies (a nodal stage's is
// EvaluateStages'), `element1` (or null) the summer's summed conductance.
HWY_INLINE StageValue EvaluateClosedForm(const Stage& st, V x, const SampledDD& u, Walk& walk,
                                         const CV* element1 = nullptr) {
  const D d;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  const CV czero{zero, zero}, cone{one, zero};
  StageValue value{czero, czero, zero, zero};
  walk.loadLow = czero;  // the closed forms' currents are doubles
  // a load from a single-amplifier stage, handed to a stage that keeps no bound
  if (walk.loadFromNodal && st.modelled)
    walk.bad = hn::Or(walk.bad, hn::Not(hn::Le(walk.loadError, hn::Mul(hn::Set(d, foreignLoadBound), Size(walk.load)))));
  walk.loadFromNodal = false;
  const CV uv{u.re.hi, u.im.hi};
  V ratio = one;
  CV Y[Stage::slots];
  FormAdmittances(st, x, u.sampled, uv, Y, walk.bad, ratio);
  if (element1) Y[1] = *element1;  // the summer: the branches' summed conductance
  const bool firstOrder = st.type >= stageType(ActiveStageType::FirstOrderNonInverting) &&
                          st.type <= stageType(ActiveStageType::FirstOrderLast);
  if (!st.modelled) {
    value.h = st.type == stageType(ActiveStageType::Gic) ? IdealGic(st, Y, walk.bad, ratio)
              : st.type == stageType(ActiveStageType::SwitchedCap) ||
                      st.type == stageType(ActiveStageType::SwitchedCapAlternative)
                  ? IdealSwitched(Y, walk.bad, ratio)
              : firstOrder ? IdealFirstOrder(st, Y, walk.bad, ratio)
                           : IdealStage(st, Y, walk.bad, ratio);
    value.error = hn::Mul(hn::Set(d, 16.0 * unit), ratio);
    return value;
  }
  const V hertz = hn::Set(d, 1.0 / (2.0 * 3.14159265358979323846));
  const CV P{hn::Set(d, -st.bw), hn::Neg(hn::Mul(x, hertz))};
  const CV g = CV{hn::Set(d, st.gain), zero} / P;
  const CV L = st.loaded ? walk.load : czero;
  CV drawn;
  if (firstOrder) {
    V drawnError;
    value.h = ModelledFirstOrder(st, Y, g, L, cone, drawn, drawnError, walk.bad, ratio);
    value.error = hn::Mul(hn::Set(d, 16.0 * unit), ratio);
    if (st.type == stageType(ActiveStageType::FirstOrderNonInverting) && !st.loaded) {
      // its own bound, twice over; where that is not finite (a sum of no terms: no input
      // resistance, no R2) the bound of the other closed forms
      walk.load = drawn;
      walk.loadError = hn::IfThenElse(
          hn::IsFinite(drawnError), hn::Mul(hn::Add(drawnError, drawnError), Size(drawn)),
          hn::Mul(hn::Set(d, foreignLoadBound), hn::Add(Size(drawn), InputTerms(st, x, Size(uv)))));
      return value;
    }
  } else {
    CV det;
    const M failed = st.akerberg
                         ? AkerbergLoopOf<VectorOps>(Admittances{Y}, g, L, st.full, st.outputFull, czero, cone,
                                                     value.h, drawn, det)
                         : ThomasLoopOf<VectorOps>(Admittances{Y}, g, L, st.full, st.outputAtOne, czero, cone,
                                                   value.h, drawn, det);
    walk.bad = hn::Or(walk.bad, failed);
    value.error = hn::Set(d, 16.0 * unit * cancellationLimit);
  }
  walk.load = drawn;
  walk.loadError = hn::Mul(hn::Set(d, foreignLoadBound), hn::Add(Size(drawn), InputTerms(st, x, Size(uv))));
  return value;
}

// One stage's values at the pair of vectors of frequencies of a nodal solve, each with its
// walk; `keepLow[q]`: a nodal stage keeps vector q's once-corrected solution in
// double-double (see SolveNodal). `element1` (or null) is one per vector, as `sensitivity`.
HWY_INLINE void EvaluateStages(const Cascade& cascade, const Stage& st, const PivotOrder& order,
                               const V (&x)[solvedVectors], const V (&xLow)[solvedVectors],
                               const SampledDD (&u)[solvedVectors], bool drawnRead,
                               const bool (&keepLow)[solvedVectors], Walk (&walk)[solvedVectors],
                               StageValue (&value)[solvedVectors], const CV* element1 = nullptr,
                               LoadSensitivity* sensitivity = nullptr) {
  const D d;
  const V zero = hn::Zero(d);
  if (st.nodal < 0) {
    for (int q = 0; q < solvedVectors; ++q)
      value[q] = EvaluateClosedForm(st, x[q], u[q], walk[q], element1 ? &element1[q] : nullptr);
    return;
  }
  if (!order.valid) {
    for (int q = 0; q < solvedVectors; ++q) {
      walk[q].bad = hn::Not(hn::Eq(zero, zero));
      value[q] = StageValue{CV{zero, zero}, CV{zero, zero}, zero, zero};
    }
    return;
  }
  NodalPoint point[solvedVectors];
  M bad[solvedVectors];
  for (int q = 0; q < solvedVectors; ++q) {
    point[q] = NodalPoint{DD{x[q], xLow[q]}, u[q], walk[q].load, walk[q].loadLow, walk[q].loadError, keepLow[q]};
    bad[q] = walk[q].bad;
  }
  NodalSolution solved[solvedVectors];
  SolveNodal(cascade.nodal[st.nodal], order, point, drawnRead, solved, bad, sensitivity);
  for (int q = 0; q < solvedVectors; ++q) {
    const NodalSolution& s = solved[q];
    value[q].h = s.out;
    value[q].low = s.outLow;
    value[q].error = hn::Div(s.outError, Size(s.out));
    value[q].extendedError = hn::Div(hn::Mul(hn::Set(d, extendedShare), s.eliminated), Size(s.out));
    walk[q].bad = bad[q];
    walk[q].load = s.drawn;
    walk[q].loadLow = s.drawnLow;
    walk[q].loadError = s.drawnError;
    walk[q].loadFromNodal = true;
  }
}

#include "active/parallelsum.inc"

// The vectors that start in double-double after one that its refinement mended.
constexpr int keptVectorsAfterMend = 7;

// The cascade's response at a pair of vectors of frequencies into h, and the lanes where it
// holds into ok.
HWY_INLINE void PointValues(const Cascade& cascade, const PivotOrder* orders, const bool* drawnRead, bool nodal,
                            const V (&x)[solvedVectors], const V (&xLow)[solvedVectors],
                            const SampledDD (&u)[solvedVectors], const bool (&keepLow)[solvedVectors],
                            CV (&h)[solvedVectors], M (&ok)[solvedVectors]) {
  constexpr int pair = solvedVectors;
  const D d;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  const CV czero{zero, zero}, cone{one, zero};
  M bad[pair];
  V bound[pair];
  for (int q = 0; q < pair; ++q) {
    bad[q] = hn::Not(hn::IsFinite(x[q]));
    h[q] = cone;
    bound[q] = zero;
  }
  if (cascade.parallel) {
    ParallelSum(cascade, orders, x, xLow, u, keepLow, bad, h);
  } else {
    Walk walk[pair] = {Walk{czero, zero, false, bad[0]}, Walk{czero, zero, false, bad[1]}};
    for (int k = 0; k < cascade.count; ++k) {
      const Stage& st = cascade.stage[k];
      const bool wasNodal = st.nodal >= 0;
      StageValue v[pair];
      EvaluateStages(cascade, st, orders[k], x, xLow, u, drawnRead[k], keepLow, walk, v);
      if (wasNodal && cascade.impedance) {
        // the impedance: 1 / the current the first stage draws
        for (int q = 0; q < pair; ++q) {
          h[q] = Reciprocal(walk[q].load);
          bound[q] = hn::MulAdd(hn::Set(d, 1.5), hn::Div(walk[q].loadError, Size(walk[q].load)),
                                hn::Set(d, 8.0 * unit));
        }
        break;
      }
      for (int q = 0; q < pair; ++q) {
        h[q] = h[q] * v[q].h;
        // the value's rounding to double and the product's own: at most sqrt(5) u of its modulus
        if (wasNodal) bound[q] = hn::Add(bound[q], hn::MulAdd(hn::Set(d, 1.5), v[q].error, hn::Set(d, 4.5 * unit)));
      }
    }
    for (int q = 0; q < pair; ++q) bad[q] = walk[q].bad;
  }
  for (int q = 0; q < pair; ++q) {
    const V size = Size(h[q]);
    ok[q] = hn::AndNot(bad[q], hn::And(hn::Ge(size, hn::Set(d, responseFloor)),
                                       hn::Le(size, hn::Set(d, responseCeiling))));
    if (nodal && !cascade.parallel) ok[q] = hn::And(ok[q], hn::Le(bound[q], hn::Set(d, responseBound)));
  }
}

void CascadeBlock(const Cascade& cascade, const double* HWY_RESTRICT w, const double* HWY_RESTRICT wLow,
                  const double* HWY_RESTRICT uRe, const double* HWY_RESTRICT uIm, const double* HWY_RESTRICT uReLow,
                  const double* HWY_RESTRICT uImLow, int points, double* HWY_RESTRICT re, double* HWY_RESTRICT im,
                  double* HWY_RESTRICT sure) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0);
  // the nodal stages' pivot orders for this block, at its middle point
  PivotOrder orders[Cascade::capacity];
  bool nodal = false;
  const int stages = cascade.count + (cascade.parallel && cascade.summer ? 1 : 0);
  // whether a nodal stage's drawn current is read: by the impedance, or by the stage that
  // drives it (the next one evaluated) where that one takes a load: a modelled closed form,
  // or a nodal system with a load entry (a modelled switched biquad's has none: the
  // extended analysis takes its output unloaded). With ideal op-amps throughout, every
  // output is a source and no load matters.
  bool drawnRead[Cascade::capacity] = {};
  for (int k = 0; k < cascade.count && !cascade.parallel; ++k) {
    const Stage* driver = k + 1 < cascade.count ? &cascade.stage[k + 1] : nullptr;
    const bool takesLoad =
        driver && (driver->nodal >= 0 ? cascade.nodal[driver->nodal].loadEntry >= 0 : driver->modelled);
    drawnRead[k] = cascade.impedance || takesLoad;
  }
  const int middle = points / 2;
  for (int k = 0; k < stages; ++k) {
    const Stage& st = cascade.stage[k];
    if (st.nodal < 0) continue;
    orders[k] = FindPivotOrder(cascade.nodal[st.nodal], w[middle], cascade.sampled ? uRe[middle] : 0.0,
                               cascade.sampled ? uIm[middle] : 0.0);
    nodal = true;
  }
  // the vectors at `at` (two: a lone vector is taken twice), vector q's nodal stages
  // refined in double-double where keep[q]
  auto evaluate = [&](const int (&at)[solvedVectors], const bool (&keep)[solvedVectors], CV (&h)[solvedVectors],
                      M (&ok)[solvedVectors]) {
    V x[solvedVectors], xLow[solvedVectors];
    SampledDD u[solvedVectors];
    for (int q = 0; q < solvedVectors; ++q) {
      x[q] = hn::LoadU(d, w + at[q]);
      xLow[q] = hn::LoadU(d, wLow + at[q]);
      u[q] = SampledDD{cascade.sampled, DD{zero, zero}, DD{zero, zero}};
      if (cascade.sampled)
        u[q] = SampledDD{true, DD{hn::LoadU(d, uRe + at[q]), hn::LoadU(d, uReLow + at[q])},
                         DD{hn::LoadU(d, uIm + at[q]), hn::LoadU(d, uImLow + at[q])}};
    }
    PointValues(cascade, orders, drawnRead, nodal, x, xLow, u, keep, h, ok);
  };
  // A vector is first taken with the nodal stages' plain refinement; the lanes it leaves
  // unsure are taken again with their once-corrected solutions in double-double. Where a
  // vector needed that, its neighbours likely do too (a sum that cancels past the plain
  // estimates does so over a band): the next few start in double-double, then the plain
  // one is tried again. The vectors are taken two at a time, each as it would be alone
  // in that order: the second of a pair is taken plainly beside the first, and again in
  // double-double where the first's retry mends it or it fails on its own.
  int keptVectorsLeft = 0;
  // vector q of `h` where `ok`, else vector q of the retry `kept`; whether the retry mended any lane
  auto merge = [&](CV& h, M& ok, const CV& kept, M again) {
    h = CV{hn::IfThenElse(ok, h.re, kept.re), hn::IfThenElse(ok, h.im, kept.im)};
    const bool mended = !hn::AllFalse(d, hn::AndNot(ok, again));
    ok = hn::Or(ok, again);
    return mended;
  };
  // the second vector of a pair taken alone in double-double where its plain value fails
  auto retrySecond = [&](int at, CV& h, M& ok) {
    if (!nodal || hn::AllTrue(d, ok) || at >= points) return;
    CV kept[solvedVectors];
    M again[solvedVectors];
    evaluate({at, at}, {true, true}, kept, again);
    if (merge(h, ok, kept[0], again[0])) keptVectorsLeft = keptVectorsAfterMend;
  };
  for (int i = 0; i < points; i += solvedVectors * lanes) {
    // the second vector may lie past the points, within the block's padded arrays
    const int second = i + lanes;
    CV h[solvedVectors];
    M ok[solvedVectors];
    if (keptVectorsLeft > 0) {
      --keptVectorsLeft;
      const bool keepSecond = keptVectorsLeft > 0;
      if (keepSecond) --keptVectorsLeft;
      evaluate({i, second}, {true, keepSecond}, h, ok);
      if (!keepSecond) retrySecond(second, h[1], ok[1]);
    } else {
      evaluate({i, second}, {false, false}, h, ok);
      if (nodal && !hn::AllTrue(d, ok[0])) {
        CV kept[solvedVectors];
        M again[solvedVectors];
        evaluate({i, second}, {true, true}, kept, again);
        if (merge(h[0], ok[0], kept[0], again[0])) {
          // the first's mend starts the second in double-double
          keptVectorsLeft = keptVectorsAfterMend - 1;
          h[1] = kept[1];
          ok[1] = again[1];
        } else if (!hn::AllTrue(d, ok[1]) && second < points) {
          if (merge(h[1], ok[1], kept[1], again[1])) keptVectorsLeft = keptVectorsAfterMend;
        }
      } else {
        retrySecond(second, h[1], ok[1]);
      }
    }
    for (int q = 0; q < solvedVectors; ++q) {
      const int at = i + q * lanes;
      hn::StoreU(h[q].re, d, re + at);
      hn::StoreU(h[q].im, d, im + at);
      hn::StoreU(hn::IfThenElseZero(ok[q], one), d, sure + at);
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace activekernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace activekernel {

HWY_EXPORT(CascadeBlock);

int CascadeResponseDouble(const Cascade& cascade, const double* w, const double* wLow, int n, double* re,
                          double* im, unsigned char* sure, const SampledPoints& u) {
  // the block loop of numeric/blocksweep.h with the frequencies' low parts and u beside them
  alignas(64) double low[blockPoints], ur[blockPoints], ui[blockPoints], urLow[blockPoints], uiLow[blockPoints];
  int start = 0;
  auto part = [](const double* from, int at, int i, int points) { return from && i < points ? from[at + i] : 0.0; };
  return SweepInBlocks<blockPoints>(w, n, re, im, sure,
                                    [&](const double* x, int points, double* r, double* j, double* s) {
    for (int i = 0; i < blockPoints; ++i) {
      low[i] = part(wLow, start, i, points);
      ur[i] = part(u.re, start, i, points);
      ui[i] = part(u.im, start, i, points);
      urLow[i] = part(u.reLow, start, i, points);
      uiLow[i] = part(u.imLow, start, i, points);
    }
    start += points;
    HWY_DYNAMIC_DISPATCH(CascadeBlock)(cascade, x, low, ur, ui, urLow, uiLow, points, r, j, s);
  });
}

}  // namespace activekernel

#endif  // HWY_ONCE
