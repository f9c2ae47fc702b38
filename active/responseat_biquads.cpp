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

// An admittance of a stage's slot as a factor: at s = j w a slot holding only a resistor is
// real and one holding only a capacitor imaginary, and a product with either takes two
// real products instead of four (the values of the full product: the terms left out are
// zeros times finite values).
struct Factor {
  enum Kind { general, real, imaginary };
  Cx z;
  Kind kind;
  Factor(const complexl& y)  // NOLINT: the values of the frame
      : z(y), kind(y.im == 0.0L ? real : y.re == 0.0L ? imaginary : general) {}
  operator Cx() const { return z; }  // NOLINT: the value in sums
};
inline Cx operator*(const Factor& a, Cx b) {
  if (a.kind == Factor::real) return {a.z.re * b.re, a.z.re * b.im};
  if (a.kind == Factor::imaginary) return {-(a.z.im * b.im), a.z.im * b.re};
  return a.z * b;
}

// The folded loop of a modelled three-op-amp stage: each op-amp's internal node
// E = (G / P) v (v its input node) folded into its output node, each output written through
// the input nodes (o = c v + d v'), leaving three equations in the input nodes, M v = r for a
// unit source. `output` is the output as the weights of the three input-node voltages.
struct FoldedLoop {
  Cx m[3][3];
  Cx output[3];
  bool uses[3] = {true, true, true};  // the input nodes the output is written through
};

// The modelled Thomas loop: op-amps 1 to 3 each inverting, the output at op-amp 1 or 2.
// T, the admittance sum of an output node, is divided out once per output.
bool FoldThomas(const complexl* Y, const Cx& g, const Cx& load, bool outputAtOne, FoldedLoop& f) {
  const Factor y4 = Y[4], y5 = Y[5], y6 = Y[6], y7 = Y[7], y8 = Y[8], y9 = Y[9];
  const Factor y17 = Y[17], y19 = Y[19], y21 = Y[21];
  const Cx T1 = outputAtOne ? y4 + y7 + y17 + load : y4 + y7 + y17;
  const Cx T2 = outputAtOne ? y5 + y8 + y19 : y5 + y8 + y19 + load;
  const Cx T3 = y6 + y9 + y21;
  if (T1.zero() || T2.zero() || T3.zero()) return false;
  // o1 = c1 a1 + d1 a2, o2 = c2 a2 + d2 a3, o3 = c3 a3 + d3 a1
  const Cx i1 = Reciprocal(T1), i2 = Reciprocal(T2), i3 = Reciprocal(T3);
  const Cx c1 = (y4 + y17 * g) * i1, d1 = y7 * i1;
  const Cx c2 = (y5 + y19 * g) * i2, d2 = y8 * i2;
  const Cx c3 = (y6 + y21 * g) * i3, d3 = y9 * i3;
  f.m[0][0] = Cx(Y[1]) + y4 + y9 + Cx(Y[16]) - y4 * c1 - y9 * d3;
  f.m[0][1] = -(y4 * d1);
  f.m[0][2] = -(y9 * c3);
  f.m[1][0] = -(y7 * c1);
  f.m[1][1] = Cx(Y[2]) + y5 + y7 + Cx(Y[18]) - y7 * d1 - y5 * c2;
  f.m[1][2] = -(y5 * d2);
  f.m[2][0] = -(y6 * d3);
  f.m[2][1] = -(y8 * c2);
  f.m[2][2] = Cx(Y[3]) + y6 + y8 + Cx(Y[20]) - y8 * d2 - y6 * c3;
  if (outputAtOne) {
    f.output[0] = c1;
    f.output[1] = d1;
    f.uses[2] = false;
  } else {
    f.output[1] = c2;
    f.output[2] = d2;
    f.uses[0] = false;
  }
  return true;
}

// The modelled Akerberg-Mossberg loop: op-amp 2 non-inverting (E = -(G / P) p2, p2 its
// input node), its output o2 feeding op-amp 1 through 9 and op-amp 3 through 8. Unknowns
// a1, p2, a3; `outputFull` the output's node of the full network (4, 7 or 10: op-amp 1, 2, 3).
bool FoldAkerberg(const complexl* Y, const Cx& g, const Cx& load, int outputFull, FoldedLoop& f) {
  const Factor y4 = Y[4], y5 = Y[5], y6 = Y[6], y7 = Y[7], y8 = Y[8], y9 = Y[9];
  const Factor y17 = Y[17], y19 = Y[19], y21 = Y[21];
  const Cx T1 = outputFull == 4 ? y4 + y7 + y17 + load : y4 + y7 + y17;
  const Cx T2 = outputFull == 7 ? y9 + y8 + y19 + load : y9 + y8 + y19;
  const Cx T3 = outputFull == 10 ? y5 + y6 + y21 + load : y5 + y6 + y21;
  if (T1.zero() || T2.zero() || T3.zero()) return false;
  // o1 = c1 a1 + d1 p2, o2 = e2 a1 + f2 p2 + h2 a3, o3 = c3 a3 + d3 p2
  const Cx i1 = Reciprocal(T1), i2 = Reciprocal(T2), i3 = Reciprocal(T3);
  const Cx c1 = (y4 + y17 * g) * i1, d1 = y7 * i1;
  const Cx e2 = y9 * i2, f2 = -(y19 * g) * i2, h2 = y8 * i2;
  const Cx c3 = (y6 + y21 * g) * i3, d3 = y5 * i3;
  f.m[0][0] = Cx(Y[1]) + y4 + y9 + Cx(Y[16]) - y4 * c1 - y9 * e2;
  f.m[0][1] = -(y4 * d1) - y9 * f2;
  f.m[0][2] = -(y9 * h2);
  f.m[1][0] = -(y7 * c1);
  f.m[1][1] = Cx(Y[2]) + y5 + y7 + Cx(Y[18]) - y7 * d1 - y5 * d3;
  f.m[1][2] = -(y5 * c3);
  f.m[2][0] = -(y8 * e2);
  f.m[2][1] = -(y8 * f2) - y6 * d3;
  f.m[2][2] = Cx(Y[3]) + y6 + y8 + Cx(Y[20]) - y8 * h2 - y6 * c3;
  if (outputFull == 4) {
    f.output[0] = c1;
    f.output[1] = d1;
    f.uses[2] = false;
  } else if (outputFull == 7) {
    f.output[0] = e2;
    f.output[1] = f2;
    f.output[2] = h2;
  } else {
    f.output[1] = d3;
    f.output[2] = c3;
    f.uses[0] = false;
  }
  return true;
}

// Behind element 22 the loop's input is the entry node, at Y22 / (Y22 + `across`) of the
// source, `across` the admittance the loop and element 23 present to it; the loop's output
// for a unit entry voltage is o / det (`inverse` 1 / det).
bool EntryNode(const Cx& inverse, const Cx& across, const Cx& o, const complexl& y22, Cx& out, Cx& drawn) {
  const Cx y(y22);
  const Cx sum = y + across;
  if (sum.zero()) return false;
  const Cx entry = y * Reciprocal(sum);
  out = entry * (o * inverse);
  drawn = (Cx(1.0L, 0.0L) - entry) * y;
  return true;
}

// The folded loop solved by Cramer's rule for the sources r = (Y1, Y2, Y3) that are not
// zero (most stages are driven through one element: one column of the adjugate, and the
// output's weights taken over the cofactors before the source's admittance). With
// w = adj(M) r the input nodes are at a = w / det for a unit source at the loop, which draws
// the sum of r (1 - a) and Y23; behind element 22 (`full`) EntryNode scales both. False
// where a divisor is zero or not finite.
bool SolveFoldedLoop(const FoldedLoop& f, const complexl* Yp, bool full, Cx& out, Cx& drawn) {
  const Cx(&m)[3][3] = f.m;
  const Cx k00 = m[1][1] * m[2][2] - m[1][2] * m[2][1], k10 = m[1][2] * m[2][0] - m[1][0] * m[2][2],
           k20 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const Cx det = m[0][0] * k00 + m[0][1] * k10 + m[0][2] * k20;
  if (det.zero() || !det.finite()) return false;
  const Cx inverse = Reciprocal(det);
  const Factor r1 = Yp[1], r2 = Yp[2], r3 = Yp[3];
  const auto weighed = [&f](const Cx& v0, const Cx& v1, const Cx& v2) {
    Cx o;
    if (f.uses[0]) o = f.output[0] * v0;
    if (f.uses[1]) o = o + f.output[1] * v1;
    if (f.uses[2]) o = o + f.output[2] * v2;
    return o;
  };
  const Cx y23 = Yp[23];
  if (r2.z.zero() && r3.z.zero()) {
    // through element 1 alone: w = r1 (k00, k10, k20)
    const Cx o = r1 * weighed(k00, k10, k20), a1 = r1 * k00 * inverse;
    if (!full) {
      out = o * inverse;
      drawn = r1 * (Cx(1.0L, 0.0L) - a1) + y23;
      return true;
    }
    return EntryNode(inverse, r1.z + y23 - r1 * a1, o, Yp[22], out, drawn);
  }
  Cx w0, w1, w2;
  if (!r1.z.zero()) {
    w0 = r1 * k00;
    w1 = r1 * k10;
    w2 = r1 * k20;
  }
  if (!r2.z.zero()) {
    w0 = w0 + r2 * (m[0][2] * m[2][1] - m[0][1] * m[2][2]);
    w1 = w1 + r2 * (m[0][0] * m[2][2] - m[0][2] * m[2][0]);
    w2 = w2 + r2 * (m[0][1] * m[2][0] - m[0][0] * m[2][1]);
  }
  if (!r3.z.zero()) {
    w0 = w0 + r3 * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
    w1 = w1 + r3 * (m[0][2] * m[1][0] - m[0][0] * m[1][2]);
    w2 = w2 + r3 * (m[0][0] * m[1][1] - m[0][1] * m[1][0]);
  }
  const Cx o = weighed(w0, w1, w2);
  if (!full) {
    out = o * inverse;
    const Cx one(1.0L, 0.0L);
    drawn = y23;
    if (!r1.z.zero()) drawn = drawn + r1 * (one - w0 * inverse);
    if (!r2.z.zero()) drawn = drawn + r2 * (one - w1 * inverse);
    if (!r3.z.zero()) drawn = drawn + r3 * (one - w2 * inverse);
    return true;
  }
  return EntryNode(inverse, r1.z + r2.z + r3.z + y23 - (r1 * w0 + r2 * w1 + r3 * w2) * inverse, o, Yp[22], out, drawn);
}

// The modelled loop of a three-op-amp stage in closed form (FoldThomas, or FoldAkerberg
// where `akerberg`): the same equations as the nodal solve of the stage's network
// (SolveThreeAmpModelled), in some forty complex operations instead of a 10 x 10
// elimination. `output` says where the output is: a Thomas stage's output at op-amp 1 (1) or
// not (0), an Akerberg-Mossberg stage's node of the full network (AkerbergOutputFull).
// False, leaving the nodal solve to answer, where a divisor is zero.
bool LoopModelled(const Evaluation& e, bool akerberg, int output, complexl& out, complexl& drawn) {
  const Cx P = e.P;
  if (P.zero()) return false;
  // G / P with one division
  const long double scale = e.G / (P.re * P.re + P.im * P.im);
  const Cx g(P.re * scale, -P.im * scale);
  if (!g.finite()) return false;
  const Cx load = Loaded(e) ? Cx(e.L) : Cx();
  FoldedLoop f;
  const bool folded =
      akerberg ? FoldAkerberg(e.Y, g, load, output, f) : FoldThomas(e.Y, g, load, output != 0, f);
  Cx o, d;
  if (!folded || !SolveFoldedLoop(f, e.Y, e.present(22), o, d)) return false;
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
