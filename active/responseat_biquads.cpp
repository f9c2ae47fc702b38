// The biquad stages of the extended analysis (active/responseat.cpp runs them): the
// three-op-amp loops (Thomas and Akerberg-Mossberg), the switched-capacitor biquad, the
// two-op-amp GIC biquad and the single-amplifier biquads.

#include <cmath>

#include "active/responseat_evaluation.h"
#include "active/responseat_internal.h"
#include "active/stagenetwork.h"
#include "active/threeampnetwork.h"
#include "numeric/mathl.h"

namespace {

using activeresponse::StageMatrix;
using activeresponse::StageVector;
using activeresponse::stages::Div;
using activeresponse::stages::Evaluation;
using activeresponse::stages::Inverse;
using activeresponse::stages::IsZero;
using activeresponse::stages::Loaded;
using activeresponse::stages::SolveStage;

// ---- three-op-amp biquads (Thomas and Akerberg-Mossberg) ----------------------------------

// The ideal input admittance of a three-op-amp biquad: the divider of element 22 into the
// virtual grounds and element 23.
complexl BiquadIdealInputAdmittance(const Evaluation& e) {
  const complexl* Y = e.Y;
  // element 23 hangs on the stage's input node: without element 22 that is the source
  const complexl S = Y[1] + Y[2] + Y[3] + Y[23];
  if (!e.present(22)) return S;
  if (IsZero(Y[22]) || IsZero(S)) return complexZero;
  return Y[22] * S / (Y[22] + S);
}

complexl BiquadDivider(const Evaluation& e) {
  const complexl* Y = e.Y;
  if (!e.present(22)) return complexOne;
  return Div(Y[22], Y[22] + Y[23] + Y[1] + Y[2] + Y[3]);
}

// Plain complex arithmetic for the closed forms evaluated at every point: for finite values
// the products and sums of complexl's operators, without their special-case tests.
struct Cx {
  long double re, im;
  Cx() : re(0.0L), im(0.0L) {}
  Cx(long double r, long double i) : re(r), im(i) {}
  Cx(const complexl& z) : re(z.re), im(z.im) {}  // NOLINT: the values of the frame
  complexl value() const { return complexl(re, im); }
  bool zero() const { return re == 0.0L && im == 0.0L; }
  bool finite() const { return std::isfinite(re) && std::isfinite(im); }
};
inline Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx operator-(Cx a) { return {-a.re, -a.im}; }
inline Cx operator*(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Cx Reciprocal(Cx b) {
  const long double m = 1.0L / (b.re * b.re + b.im * b.im);
  return {b.re * m, -b.im * m};
}
inline Cx operator/(Cx a, Cx b) { return a * Reciprocal(b); }

struct StageAdmittances {
  const complexl* y;
  Cx operator[](int k) const { return y[k]; }
};

template <class C>
struct FoldedInputsOf;

// The closed forms of the modelled two-integrator loops, in extended arithmetic.
struct ExtendedOps {
  using Flag = bool;
  static bool Zero(const Cx& z) { return z.zero(); }
  static bool NotFinite(const Cx& z) { return !z.finite(); }
  static bool Or(bool a, bool b) { return a || b; }
  static bool SolveFolded(const Cx (&m)[3][3], const StageAdmittances& Y, bool full, const Cx& one,
                          FoldedInputsOf<Cx>& f, Cx& det);
};
#include "active/biquadloops.inc"

// Both parts not zero: adding a zero of either sign leaves the value as it is.
inline bool NoZeroPart(const Cx& z) { return z.re != 0.0L && z.im != 0.0L; }

// The folded system of a stage driven through one of elements 1 to 3, the other two absent
// (exactly zero): the inputs from the one row of the adjugate that source weighs, instead of
// all nine cofactors and their products with the zero sources. A left-out term is a zero times
// a finite value (det is finite where the values are used), a zero of some sign, which the
// term kept absorbs unchanged when neither of its parts is zero; where one is (at w = 0 every
// imaginary part is) the whole solve is taken, so the values are SolveFoldedInputsOf's to the
// last bit, the signs of the zeros included.
bool ExtendedOps::SolveFolded(const Cx (&m)[3][3], const StageAdmittances& Y, bool full, const Cx& one,
                              FoldedInputsOf<Cx>& f, Cx& det) {
  const Cx r1 = Y[1], r2 = Y[2], r3 = Y[3];
  const int driven = (r1.zero() ? 0 : 1) + (r2.zero() ? 0 : 2) + (r3.zero() ? 0 : 4);
  if (driven != 1 && driven != 2 && driven != 4) return SolveFoldedInputsOf<ExtendedOps>(m, Y, full, one, f, det);
  const Cx k11 = m[1][1] * m[2][2] - m[1][2] * m[2][1], k12 = m[1][2] * m[2][0] - m[1][0] * m[2][2],
           k13 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  det = m[0][0] * k11 + m[0][1] * k12 + m[0][2] * k13;
  bool bad = Zero(det) || NotFinite(det);
  const Cx inverse = Reciprocal(det);
  // the driving source's products with its row of the adjugate, as SolveFoldedInputsOf forms them
  Cx t1, t2, t3;
  if (driven == 1) {
    t1 = r1 * k11;
    t2 = r1 * k12;
    t3 = r1 * k13;
  } else if (driven == 2) {
    t1 = r2 * (m[0][2] * m[2][1] - m[0][1] * m[2][2]);
    t2 = r2 * (m[0][0] * m[2][2] - m[0][2] * m[2][0]);
    t3 = r2 * (m[0][1] * m[2][0] - m[0][0] * m[2][1]);
  } else {
    t1 = r3 * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
    t2 = r3 * (m[0][2] * m[1][0] - m[0][0] * m[1][2]);
    t3 = r3 * (m[0][0] * m[1][1] - m[0][1] * m[1][0]);
  }
  if (!NoZeroPart(t1) || !NoZeroPart(t2) || !NoZeroPart(t3))
    return SolveFoldedInputsOf<ExtendedOps>(m, Y, full, one, f, det);
  f.a1 = t1 * inverse;
  f.a2 = t2 * inverse;
  f.a3 = t3 * inverse;
  // (1 - a) y and y a of a zero y are zeros only while a is finite
  if (!f.a1.finite() || !f.a2.finite() || !f.a3.finite()) return SolveFoldedInputsOf<ExtendedOps>(m, Y, full, one, f, det);
  const Cx& a = driven == 1 ? f.a1 : driven == 2 ? f.a2 : f.a3;
  const Cx& y = driven == 1 ? r1 : driven == 2 ? r2 : r3;
  f.source = one;
  if (full) {
    const Cx drawnIn = y * a;
    if (!NoZeroPart(drawnIn)) return SolveFoldedInputsOf<ExtendedOps>(m, Y, full, one, f, det);
    const Cx rest = Y[1] + Y[2] + Y[3] + Y[22] + Y[23] - drawnIn;
    bad = bad || Zero(rest);
    f.source = Y[22] / rest;
    f.drawn = (one - f.source) * Y[22];
  } else {
    const Cx drawnIn = (one - a) * y;
    if (!NoZeroPart(drawnIn)) return SolveFoldedInputsOf<ExtendedOps>(m, Y, full, one, f, det);
    f.drawn = drawnIn + Y[23];
  }
  return bad;
}

// The modelled loop of a three-op-amp stage in closed form (ThomasLoopOf, or AkerbergLoopOf
// where `akerberg`): the same equations as the nodal solve of the stage's network
// (SolveThreeAmpModelled), in some forty complex operations instead of a 10 x 10
// elimination. `output` says where the output is: a Thomas stage's output at op-amp 1 (1) or
// not (0), an Akerberg-Mossberg stage's node of the full network (AkerbergOutputFull).
// False, leaving the nodal solve to answer, where a divisor is zero.
bool LoopModelled(const Evaluation& e, bool akerberg, int output, complexl& out, complexl& drawn) {
  const Cx P = e.P;
  if (P.zero()) return false;
  const Cx g = Cx(e.G, 0.0L) / P;
  const Cx load = Loaded(e) ? Cx(e.L) : Cx();
  const StageAdmittances Y{e.Y};
  Cx o, d, det;
  const bool failed =
      akerberg ? AkerbergLoopOf<ExtendedOps>(Y, g, load, e.present(22), output, Cx(), Cx(1.0L, 0.0L), o, d, det)
               : ThomasLoopOf<ExtendedOps>(Y, g, load, e.present(22), output != 0, Cx(), Cx(1.0L, 0.0L), o, d, det);
  if (failed) return false;
  out = o.value();
  drawn = d.value();
  return true;
}

}  // namespace

namespace activeresponse::stages {

void ThomasStage(Evaluation& e) {
  const actstage& st = *e.st;
  const complexl* Y = e.Y;
  const bool outputAtOne = st.polarity == 1 || (st.type == stageType(ActiveStageType::Thomas2) && st.lowpassT2 == 0);
  if (e.c.realOpAmps) {
    complexl out, drawn;
    if (LoopModelled(e, false, outputAtOne ? 1 : 0, out, drawn)) {
      e.inputAdmittance = drawn;
      if (e.impedance) {
        e.finish(IsZero(drawn) ? e.K : Inverse(drawn));
        return;
      }
      e.stageResult = out;
      return;
    }
    const ThreeAmpSolution x = SolveThreeAmpModelled(ThreeAmpNetworkOf(st), Y, e.G, e.P, Loaded(e) ? e.L : complexZero);
    e.inputAdmittance = x.inputAdmittance;
    if (e.impedance) {
      e.finish(IsZero(e.inputAdmittance) ? e.K : Inverse(e.inputAdmittance));
      return;
    }
    e.stageResult = x.output;
    return;
  }
  if (e.impedance) {
    e.inputAdmittance = BiquadIdealInputAdmittance(e);
    // with A = 0 the input is open: the same large value as the modelled branch
    e.finish(IsZero(e.inputAdmittance) ? e.K : Inverse(e.inputAdmittance));
    return;
  }
  const auto y = [Y](int k) { return Cx(Y[k]); };
  const Cx D = y(4) * y(5) * y(6) + y(7) * y(8) * y(9);
  const Cx N = outputAtOne ? y(3) * y(5) * y(9) - y(1) * y(5) * y(6) - y(2) * y(8) * y(9)
                           : y(1) * y(6) * y(7) - y(2) * y(4) * y(6) - y(3) * y(7) * y(9);
  e.stageResult = Div(N.value(), D.value()) * BiquadDivider(e);
}

}  // namespace activeresponse::stages

namespace {

// The Akerberg-Mossberg numerator terms of Y1, Y2, Y3 at the output chosen by `polarity`
// (0 op-amp 2, 1 op-amp 1, other op-amp 3), with op-amps ideal; D = Y4 Y5 Y8 + Y6 Y7 Y9.
void AkerbergTerms(const Evaluation& e, int polarity, complexl terms[3]) {
  const complexl* Y = e.Y;
  if (polarity == 0) {
    terms[0] = -(Y[1] * Y[6] * Y[7]);
    terms[1] = Y[2] * Y[4] * Y[6];
    terms[2] = -(Y[3] * Y[4] * Y[5]);
  } else if (polarity == 1) {
    terms[0] = -(Y[1] * Y[5] * Y[8]);
    terms[1] = -(Y[2] * Y[6] * Y[9]);
    terms[2] = Y[3] * Y[5] * Y[9];
  } else {
    terms[0] = Y[1] * Y[7] * Y[8];
    terms[1] = -(Y[2] * Y[4] * Y[8]);
    terms[2] = -(Y[3] * Y[7] * Y[9]);
  }
}

}  // namespace

int activeresponse::AkerbergOutputFull(int polarity) { return polarity == 0 ? 7 : polarity == 1 ? 4 : 10; }

namespace activeresponse::stages {

void AkerbergStage(Evaluation& e) {
  const actstage& st = *e.st;
  const complexl* Y = e.Y;
  const int outputFull = AkerbergOutputFull(st.polarity);
  if (e.c.realOpAmps) {
    complexl out, drawn;
    // (a modelled ladder's stages are stamped into the ladder's system, its Z in included)
    if (LoopModelled(e, true, outputFull, out, drawn)) {
      e.inputAdmittance = drawn;
      if (e.impedance) {
        e.finish(Inverse(drawn));
        return;
      }
      e.stageResult = out;
      return;
    }
    const ThreeAmpSolution x = SolveThreeAmpModelled(ThreeAmpNetworkOf(st), Y, e.G, e.P, Loaded(e) ? e.L : complexZero);
    e.inputAdmittance = x.inputAdmittance;
    if (e.impedance) {
      e.finish(Inverse(e.inputAdmittance));
      return;
    }
    e.stageResult = x.output;
    return;
  }
  // ideal op-amps
  if (e.impedance) {
    if (e.inLowPassLadder) {
      e.finish(Inverse(Y[1]));
      return;
    }
    e.inputAdmittance = BiquadIdealInputAdmittance(e);
    e.finish(IsZero(e.inputAdmittance) ? e.K : Inverse(e.inputAdmittance));
    return;
  }
  const complexl D = Y[4] * Y[5] * Y[8] + Y[6] * Y[7] * Y[9];
  if (e.inLowPassLadder) {
    complexl at2[3], at1[3];
    AkerbergTerms(e, 0, at2);
    AkerbergTerms(e, 1, at1);
    // slot 3 hangs on the stage's source as in the nodal solves: it enters both pairs
    e.ladder1.set(e.k, Div(at2[0] + at2[2], D));
    e.ladder2.set(e.k, Div(at2[1] + at2[2], D));
    e.ladder3.set(e.k, Div(at1[0] + at1[2], D));
    e.ladder4.set(e.k, Div(at1[1] + at1[2], D));
    return;
  }
  complexl terms[3];
  AkerbergTerms(e, st.polarity, terms);
  if (e.inBandPassLadder) {
    const int slot = st.hasR[1] ? 1 : st.hasR[2] ? 2 : 3;
    e.bandRowWeight.set(e.k, D);
    e.ladder1.set(e.k, terms[slot - 1]);
    if (slot == 3) {
      e.ladder2.set(e.k, complexZero);
    } else {
      // the same term with the coupling slot in place of the input slot
      complexl coupled[3];
      Evaluation& m = e;
      const complexl saved = m.Y[slot];
      m.Y[slot] = m.Y[slot == 1 ? 11 : 12];
      AkerbergTerms(m, st.polarity, coupled);
      m.Y[slot] = saved;
      e.ladder2.set(e.k, coupled[slot - 1]);
    }
    return;
  }
  e.stageResult = Div(terms[0] + terms[1] + terms[2], D) * BiquadDivider(e);
}

}  // namespace activeresponse::stages

// ---- switched-capacitor biquad -------------------------------------------------------------

void activeresponse::BuildSwitchedSystem(const complexl* Y, const complexl& G, const complexl& P, StageMatrix& M,
                                         StageVector& b) {
  const complexl Y78 = Y[7] + Y[8];
  b.v[1] = -Y[1];
  b.v[4] = -Y[2];
  M.a[1][1] = -(Y[1] + Y[4] + Y[9] + Y[16]);
  M.a[1][3] = Y[4];
  M.a[1][6] = Y[9];
  M.a[2][1] = -G;
  M.a[2][2] = P;
  M.a[3][1] = Y[4];
  M.a[3][2] = Y[17];
  M.a[3][3] = -(Y[4] + Y78 + Y[17]);
  M.a[3][4] = Y78;
  M.a[4][3] = Y78;
  M.a[4][4] = -(Y[2] + Y[5] + Y78 + Y[18]);
  M.a[4][6] = Y[5];
  M.a[5][4] = -G;
  M.a[5][5] = P;
  M.a[6][1] = Y[9];
  M.a[6][4] = Y[5];
  M.a[6][5] = Y[19];
  M.a[6][6] = -(Y[5] + Y[9] + Y[19]);
}

namespace activeresponse::stages {

void SwitchedBiquadStage(Evaluation& e) {
  const complexl* Y = e.Y;
  const complexl Y78 = Y[7] + Y[8];
  if (e.c.realOpAmps) {
    StageMatrix M(6);
    StageVector b(6);
    activeresponse::BuildSwitchedSystem(Y, complexl(e.G, 0.0L), e.P, M, b);
    const StageVector x = SolveStage(M, b, e.c.switched);
    const complexl U = (1.0L - x.v[1]) * Y[1] + (1.0L - x.v[4]) * Y[2];
    // written in both modes, so that the stage before it in a cascade sees this load
    e.inputAdmittance = U;
    if (e.impedance) {
      if (e.cascade) {
        e.finish(IsZero(U) ? e.K : Inverse(U));
        return;
      }
      e.totalInputAdmittance += U;
    }
    e.stageResult = x.v[6];
    return;
  }
  e.inputAdmittance = Y[1] + Y[2];  // both inputs are virtual grounds
  if (e.impedance) {
    if (e.cascade) {
      e.finish(IsZero(e.inputAdmittance) ? e.K : Inverse(e.inputAdmittance));
      return;
    }
    e.totalInputAdmittance += e.inputAdmittance;
    return;
  }
  e.stageResult = Div(Y[1] * Y78 - Y[2] * Y[4], Y[4] * Y[5] - Y78 * Y[9]);
}

}  // namespace activeresponse::stages

// ---- the two-op-amp GIC biquad ----------------------------------------------------------------

int activeresponse::GicNode(bool attenuator, int fullNumber) { return fullNumber - (attenuator ? 0 : 1); }

void activeresponse::BuildGicSystem(const complexl* Y, const complexl& G, const complexl& P, const complexl& L,
                                    bool attenuator, StageMatrix& M, StageVector& b) {
  // nodes: entry, outer +, inner output, shared -, outer internal, output, inner +, inner internal
  auto id = [&](int fullNumber) { return GicNode(attenuator, fullNumber); };
  auto at = [&](int r, int col) -> complexl& { return M.a[id(r)][id(col)]; };
  if (attenuator) {
    at(1, 1) = -(Y[1] + Y[8] + Y[9] + Y[10] + Y[21]);
    at(1, 2) = Y[1];
    at(1, 6) = Y[21];
    at(1, 7) = Y[8];
    at(2, 1) = Y[1];
    at(6, 1) = Y[21];
    at(7, 1) = Y[8];
    b.v[id(1)] = -Y[9];
  } else {
    b.v[id(2)] = -Y[1];
    b.v[id(7)] = -Y[8];
    // the return 21 from the input to the output, as the drawing and the deck have it
    if (Y[21].re != 0.0L || Y[21].im != 0.0L) b.v[id(6)] = -Y[21];
  }
  at(2, 2) = -(Y[1] + Y[2] + Y[3] + Y[11]);
  at(2, 3) = Y[3];
  at(2, 4) = Y[11];
  at(3, 2) = Y[3];
  at(3, 3) = -(Y[3] + Y[4] + Y[12]);
  at(3, 4) = Y[4];
  at(3, 8) = Y[12];
  at(4, 2) = Y[11];
  at(4, 3) = Y[4];
  at(4, 4) = -(Y[4] + Y[5] + Y[11] + Y[11]);
  at(4, 6) = Y[5];
  at(4, 7) = Y[11];
  at(5, 2) = G;
  at(5, 4) = -G;
  at(5, 5) = P;
  at(6, 4) = Y[5];
  at(6, 5) = Y[12];
  at(6, 6) = -(Y[5] + Y[6] + Y[12] + L + Y[21]);
  at(6, 7) = Y[6];
  at(7, 4) = Y[11];
  at(7, 6) = Y[6];
  at(7, 7) = -(Y[6] + Y[7] + Y[8] + Y[11]);
  at(8, 4) = -G;
  at(8, 7) = G;
  at(8, 8) = P;
}

namespace activeresponse::stages {

void GicStage(Evaluation& e) {
  const actstage& st = *e.st;
  const complexl* Y = e.Y;
  const bool attenuator = e.present(9);
  if (e.c.realOpAmps) {
    auto id = [&](int fullNumber) { return activeresponse::GicNode(attenuator, fullNumber); };
    StageMatrix M(attenuator ? 8 : 7);
    StageVector b(attenuator ? 8 : 7);
    activeresponse::BuildGicSystem(Y, complexl(e.G, 0.0L), e.P, e.L, attenuator, M, b);
    const StageVector x = SolveStage(M, b);
    e.stageResult = x.v[id(6)];
    if (attenuator)
      e.inputAdmittance = Y[9] * (1.0L - x.v[1]);
    else
      e.inputAdmittance = Y[1] * (1.0L - x.v[id(2)]) + Y[21] * (1.0L - x.v[id(6)]) +
                          Y[8] * (1.0L - x.v[id(7)]);
  } else {
    const complexl S = Y[6] + Y[7] + Y[8];
    const complexl T = Y[1] + Y[2] + Y[3];
    const complexl A = Y[1] * Y[4] * (Y[6] + Y[7]) + Y[8] * (Y[3] * Y[5] - Y[2] * Y[4]);
    const complexl Pd = Y[4] * Y[6] * (Y[1] + Y[2]) + Y[3] * Y[5] * (Y[7] + Y[8]);
    if (attenuator) {
      const complexl Q = (Y[1] + Y[8]) * (Y[6] + Y[7]) + (Y[9] + Y[10] + Y[21]) * S;
      const complexl R = Y[6] * (Y[1] + Y[8]) + Y[21] * S;
      e.stageResult = Div(A * Y[9] * S, Pd * Q - A * R);
      if (e.impedance) {
        const complexl Y45 = Y[4] + Y[5];
        const complexl KK =
            Div((Y[6] * Y45 - Y[5] * S) * (Y[4] * T - Y[3] * Y45) + Y[4] * T * Y[5] * S,
                Y[8] * Y45 * (Y[4] * T - Y[3] * Y45) - Y[1] * Y[4] * S * Y45);
        e.inputAdmittance = Y[9] * (1.0L + e.stageResult * KK);
      }
    } else {
      e.stageResult = Div(A, Pd);
      if (e.impedance) {
        const complexl U =
            Div(Y[8] * Y[5] * (Y[3] + Y[2]) + Y[1] * (Y[6] * Y[4] - Y[7] * Y[5]),
                Y[5] * Y[3] * (Y[8] + Y[7]) + Y[6] * Y[4] * (Y[2] + Y[1]));
        const complexl V2 = Div(U * Y[3] + Y[1], T);
        const complexl V7 = Div(e.stageResult * Y[6] + Y[8], S);
        e.inputAdmittance = complexZero;
        if (e.present(1)) e.inputAdmittance += Y[1] * (1.0L - V2);
        if (e.present(21)) e.inputAdmittance += Y[21] * (1.0L - e.stageResult);
        if (e.present(8)) e.inputAdmittance += Y[8] * (1.0L - V7);
      }
    }
  }
  (void)st;
  if (e.impedance) {
    if (e.cascade)
      e.finish(Inverse(e.inputAdmittance));
    else
      e.totalInputAdmittance += e.inputAdmittance;
  }
}

// ---- the single-amplifier biquads (types 8 and 9) ----------------------------------------------

// Solved from the stage's node table, so that the ideal and modelled values and the
// transfer polynomials describe one circuit. The load is the next stage's input in a
// cascade and nothing in the parallel form (e.L). The input admittance is written in every
// mode; in the parallel form an impedance analysis adds it to the total and goes on.
namespace {
void SolveSingleAmplifier(Evaluation& e, const StageNetwork& net) {
  const StageSolution x =
      e.c.realOpAmps ? SolveStageModelled(net, e.Y, e.G, e.P, e.L) : SolveStageIdeal(net, e.Y);
  e.inputAdmittance = x.inputAdmittance;
  if (e.impedance) {
    if (e.cascade) {
      e.finish(Inverse(x.inputAdmittance));
      return;
    }
    e.totalInputAdmittance += x.inputAdmittance;
  }
  e.stageResult = x.output;
}
}  // namespace

void SingleAmplifierStage(Evaluation& e) {
  // a sweep reads the network its constants hold instead of copying it at every point
  if (e.constants)
    SolveSingleAmplifier(e, e.constants[e.k].network);
  else
    SolveSingleAmplifier(e, SingleAmplifierNetwork(*e.st));
}

}  // namespace activeresponse::stages
