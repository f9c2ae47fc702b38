// The first-order stages of the extended analysis (active/responseat.cpp runs them): the
// non-inverting, inverting and opposite-zero one-op-amp stages and the passive divider.

#include "active/responseat_evaluation.h"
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

// ---- first-order stages -------------------------------------------------------------------

// The source factor of a one-op-amp first-order stage: -1, or for the final gain stage of
// the parallel form the summed current of the branches (element 1 then stands for the
// summing conductance).
complexl FirstOrderSource(Evaluation& e) {
  complexl F = complexMinusOne;
  if (e.k == e.c.count + 1) {
    e.Y[1] = e.summingConductance;
    F = F * Div(e.response, e.summingConductance);
  }
  return F;
}

// The stage's input admittance `drawn` into the record, and in an impedance analysis its end.
void FirstOrderInputAdmittance(Evaluation& e, const complexl& drawn) {
  e.inputAdmittance = (e.cascade || e.k <= e.c.count) ? drawn : complexZero;
  if (!e.impedance) return;
  if (e.cascade)
    e.finish(Inverse(e.inputAdmittance));
  else
    e.totalInputAdmittance += e.inputAdmittance;
}

// Rows 2 to 4 of a first-order stage with a modelled op-amp, which both forms share: the
// inverting node (coupled to node 1 by Y11, fed back by Y4), the amplifier's gain stage and
// the output node with its output conductance Y12 and load.
void StampModelledLoop(StageMatrix& M, const Evaluation& e, const complexl& G) {
  const complexl* Y = e.Y;
  M.a[2][1] = Y[11];
  M.a[2][2] = -(Y[3] + Y[4] + Y[11]);
  M.a[2][4] = Y[4];
  M.a[3][1] = G;
  M.a[3][2] = -G;
  M.a[3][3] = e.P;
  M.a[4][2] = Y[4];
  M.a[4][3] = Y[12];
  M.a[4][4] = -(Y[4] + Y[12] + e.L);
}

// The current through element 1 from the source F (-1: the unit input) to node 1 at x1.
void FirstOrderInputRule(Evaluation& e, const complexl& F, const complexl& x1) {
  FirstOrderInputAdmittance(e, (-F - x1) * e.Y[1]);
}

}  // namespace

namespace activeresponse::stages {

void NonInvertingStage(Evaluation& e) {
  complexl* Y = e.Y;
  const bool follower = !e.presentNonZero(4);
  if (follower) Y[4] = e.K;  // no feedback element: a follower
  const complexl G(e.G, 0.0L);
  if (e.c.realOpAmps) {
    const complexl F = FirstOrderSource(e);
    // A zero R1 is a short, as the deck writes it: the input drives the amplifier itself.
    // Through the conductance K of a short, the current (1 - v1) K cancels to the last
    // digits of v1 (a follower draws 1e-11 S through 1e6 S); with v1 the input, it is the
    // current its elements draw.
    const actstage& st = *e.st;
    const bool shorted = e.k <= e.c.count && st.hasR[1] && st.R[1] == 0.0L && !st.hasC[1];
    StageMatrix M(4);
    StageVector b(4);
    b.v[1] = shorted ? F : F * Y[1];
    M.a[1][1] = shorted ? complexMinusOne : -(Y[1] + Y[2] + Y[11]);
    M.a[1][2] = shorted ? complexZero : Y[11];
    StampModelledLoop(M, e, G);
    if (follower) {
      // The output row written as the current leaving the inverting input and the output
      // together, which the short K joins: the output's own row summed Y12 + L with K (1e6 S
      // beside R Out's 0.01 S), and the elimination that takes K away again left Y12 + L
      // with K's rounding, a fixed few 1e-12 of it. As the loop gain falls the output leans
      // on Y12 ever more: a modelled cascade ending in a follower drifted smoothly to 9e-13
      // off a 50-digit solve of its nodal equations near 10 MHz (a GIC one now within 3e-17).
      M.a[4][1] = Y[11];
      M.a[4][2] = -(Y[3] + Y[11]);
      M.a[4][4] = -(Y[12] + e.L);
    }
    const StageVector x = SolveStage(M, b, e.c.switched);
    if (shorted)
      FirstOrderInputAdmittance(e, (Y[2] + Y[11]) * x.v[1] - Y[11] * x.v[2]);
    else
      FirstOrderInputRule(e, F, x.v[1]);
    if (e.finished) return;
    e.stageResult = x.v[4];
    return;
  }
  if (e.impedance) {
    const complexl Z = e.present(2) ? Inverse(Y[1]) + Inverse(Y[2]) : e.K;
    if (e.cascade) {
      e.finish(Z);
      return;
    }
    e.inputAdmittance = IsZero(Z) ? complexl(1e100L, 0.0L) : Inverse(Z);
    e.totalInputAdmittance += e.inputAdmittance;
  }
  if (AbsL(Y[4].re) < Abs(e.K))
    e.stageResult = Div(Y[1] * (Y[3] + Y[4]), Y[4] * (Y[1] + Y[2]));
  else
    e.stageResult = Div(Y[1], Y[1] + Y[2]);
}

void InvertingStage(Evaluation& e) {
  complexl* Y = e.Y;
  const actstage& st = *e.st;
  // Elements 7 (non-inverting input to ground) and 8 (output to that input) enter when
  // resistor 7 is marked; an absent element 7 is a short.
  const bool divider = st.hasR[7];
  if (divider && !e.presentNonZero(7)) Y[7] = e.K;
  const complexl G(e.G, 0.0L);
  if (e.c.realOpAmps) {
    const complexl F = FirstOrderSource(e);
    const int n = divider ? 4 : 3;
    StageMatrix M(n);
    StageVector b(n);
    b.v[1] = F * Y[1];
    M.a[1][1] = -(Y[1] + Y[2] + Y[11]);
    M.a[1][3] = Y[2];
    M.a[2][1] = -G;
    M.a[2][2] = e.P;
    M.a[3][1] = Y[2];
    M.a[3][2] = Y[12];
    M.a[3][3] = -(Y[2] + Y[12] + e.L);
    if (divider) {
      // node 4: the non-inverting input; the op-amp's input admittance lies between the inputs
      M.a[1][4] = Y[11];
      M.a[4][1] = Y[11];
      M.a[2][4] = G;
      M.a[3][3] -= Y[8];
      M.a[3][4] = Y[8];
      M.a[4][3] = Y[8];
      M.a[4][4] = -(Y[7] + Y[8] + Y[11]);
    }
    const StageVector x = SolveStage(M, b, e.c.switched);
    FirstOrderInputRule(e, F, x.v[1]);
    if (e.finished) return;
    e.stageResult = x.v[3];
  } else {
    e.stageResult = divider ? Div(Y[1] * (Y[7] + Y[8]), Y[1] * Y[8] - Y[2] * Y[7]) : Div(-Y[1], Y[2]);
    // the inverting input follows the non-inverting one: a virtual ground without the divider
    e.inputAdmittance =
        divider ? Y[1] * (1.0L - e.stageResult * Div(Y[8], Y[7] + Y[8])) : Y[1];
    if (e.impedance) {
      if (e.cascade) {
        e.finish(Inverse(e.inputAdmittance));
        return;
      }
      e.totalInputAdmittance += e.inputAdmittance;
    }
  }
  if (e.inLowPassLadder) e.ladder3.set(e.k, e.stageResult);
}

}  // namespace activeresponse::stages

namespace {

bool Negligible(const complexl& y, long double threshold) {
  return AbsL(y.re) < threshold && AbsL(y.im) < threshold;
}

}  // namespace

namespace activeresponse::stages {

void OppositeZeroStage(Evaluation& e) {
  const complexl* Y = e.Y;
  const complexl G(e.G, 0.0L);
  if (e.c.realOpAmps) {
    StageMatrix M(4);
    StageVector b(4);
    b.v[1] = -Y[1];
    b.v[2] = -Y[3];
    M.a[1][1] = -Y[1] - Y[2] - Y[11];
    M.a[1][2] = Y[11];
    StampModelledLoop(M, e, G);
    const StageVector x = SolveStage(M, b, e.c.switched);
    e.inputAdmittance = (1.0L - x.v[1]) * Y[1] + (1.0L - x.v[2]) * Y[3];
    if (Negligible(e.inputAdmittance, 1e-10L * (Abs(Y[3]) + Abs(Y[1]))))
      e.inputAdmittance = complexZero;
    if (e.impedance) {
      e.finish(IsZero(e.inputAdmittance) ? complexl(1e100L, 0.0L) : Inverse(e.inputAdmittance));
      return;
    }
    e.stageResult = x.v[4];
    return;
  }
  if (e.impedance) {
    const complexl S = Y[1] + Y[3];
    if (Negligible(S, 1e-10L * Abs(Y[1]))) {
      e.inputAdmittance = complexZero;
      e.finish(complexl(1e100L, 0.0L));
      return;
    }
    const complexl a = Inverse(Y[1]) + Inverse(Y[2]);
    const complexl bb = Inverse((1.0L - Div(Y[1], Y[1] + Y[2])) * Y[3]);
    const complexl Z = Parallel(a, bb);
    e.inputAdmittance = Inverse(Z);
    e.finish(Z);
    return;
  }
  e.stageResult = Div(Y[1] * Y[4] - Y[2] * Y[3], Y[1] * Y[4] + Y[2] * Y[4]);
}

// No op-amp: the divider draws Y1 in series with Y2 (and, with modelled op-amps, the load
// of the next stage across Y2); it writes its input admittance in every mode, so that the
// stage before it is loaded by it and not by a value left from another stage.
void DividerStage(Evaluation& e) {
  const complexl* Y = e.Y;
  const complexl shunt = e.c.realOpAmps ? Y[2] + e.L : Y[2];
  e.stageResult = Div(Y[1], Y[1] + shunt);
  e.inputAdmittance = IsZero(shunt) ? complexZero : Parallel(Y[1], shunt);
  if (!e.impedance) return;
  if (e.cascade)
    e.finish(Inverse(e.inputAdmittance));
  else
    e.totalInputAdmittance += e.inputAdmittance;
}

}  // namespace activeresponse::stages
