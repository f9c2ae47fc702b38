#include "active/responseat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "active/laddernodal.h"
#include "active/responseat_evaluation.h"
#include "active/responseat_internal.h"
#include "active/stagenetwork.h"
#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "numeric/vectorl.h"

void activeresponse::FormConstants(const actstage& st, StageConstants& k) {
  k.K = complexl(1e10L / st.rcon, 0.0L);
  k.network = SingleAmplifierNetwork(st);
  for (int slot = 0; slot < actstage::slots; ++slot)
    k.conductance[slot] = st.hasR[slot] && st.R[slot] != 0.0L ? 1.0L / st.R[slot] : k.K.re;
}

namespace {

using activeresponse::StageConstants;
using activeresponse::StageMatrix;
using activeresponse::StageVector;
using activeresponse::FormConstants;
using activeresponse::stages::Div;
using activeresponse::stages::Evaluation;
using activeresponse::stages::Inverse;
using activeresponse::stages::IsZero;
using activeresponse::stages::Loaded;
using activeresponse::stages::ladderEntries;
using activeresponse::stages::notFinite;
using activeresponse::stages::ThomasStage;
using activeresponse::stages::AkerbergStage;
using activeresponse::stages::NonInvertingStage;
using activeresponse::stages::InvertingStage;
using activeresponse::stages::OppositeZeroStage;
using activeresponse::stages::DividerStage;
using activeresponse::stages::SwitchedBiquadStage;
using activeresponse::stages::GicStage;
using activeresponse::stages::SingleAmplifierStage;

// A square complex system of a ladder's size from the workspace, cleared over its own rows
// and columns only: the full matrix type is large, and a ladder is solved at every point.
matrixcl& ClearedSystem(std::unique_ptr<matrixcl>& held, int n) {
  if (!held) held = std::make_unique<matrixcl>(matrixcl::capacity);
  matrixcl& m = *held;
  m.n = n;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) m.a[i][j] = complexZero;
  return m;
}

// The solution of M x = b from a copy of M (the solver eliminates its matrix in place);
// a singular system reads as zeros, one with a non-finite entry as non-finite values.
vectorcl SolveCopy(const matrixcl& M, const vectorcl& b, ActiveResponseWorkspace::LadderSystems& systems) {
  matrixcl& work = ClearedSystem(systems.eliminated, M.n);
  for (int i = 1; i <= M.n; ++i)
    for (int j = 1; j <= M.n; ++j) work.a[i][j] = M.a[i][j];
  vectorcl x = SolveLinearSystem(work, b);
  if (x.count < M.n) {
    vectorcl zero(M.n);
    bool finite = true;
    for (int i = 1; i <= M.n; ++i) {
      finite = finite && std::isfinite(b.v[i].re) && std::isfinite(b.v[i].im);
      for (int j = 1; j <= M.n; ++j) finite = finite && std::isfinite(M.a[i][j].re) && std::isfinite(M.a[i][j].im);
    }
    // a non-finite element has no solution, rather than a silent zero
    if (!finite)
      for (int i = 1; i <= M.n; ++i) zero.v[i] = notFinite;
    return zero;
  }
  return x;
}

}  // namespace

namespace activeresponse::stages {

// The solution of M x = b, M left as it is; a singular system reads as zeros (one whose
// pivot is NaN as NaNs). Elimination with partial pivoting on the larger |re| + |im|
// (with `weighRows`, relative to the row's largest entry), skipping the rows whose entry is
// already zero (the stage systems are sparse), with one reciprocal per pivot.
//
// A switched-capacitor stage's systems weigh their rows: an op-amp's output row holds its
// output conductance K (1e22 on the picofarad scale of the charges) beside admittances 1e-33
// of it, and near z = 1, where the capacitors' C (z - 1) vanish, the largest entry of a
// column taken as it is chose rows whose K then swamped the rows that carry the solution (a
// modelled switched biquad at 20 times its clock rate came out 1e-9 where an 80-digit solve
// of the same equations gives 0.029). The continuous stages keep the plain choice, which
// serves their follower's short (K beside 0.01 siemens) better.
StageVector SolveStage(const StageMatrix& M, const StageVector& b, bool weighRows) {
  // Plain real arithmetic on the parts: for finite values it gives the products and sums
  // of complexl's operators, without their special-case tests in the inner loop.
  const int n = M.n;
  long double wr[StageMatrix::capacity][StageMatrix::capacity + 1];
  long double wi[StageMatrix::capacity][StageMatrix::capacity + 1];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      wr[i][j] = M.a[i + 1][j + 1].re;
      wi[i][j] = M.a[i + 1][j + 1].im;
    }
    wr[i][n] = b.v[i + 1].re;
    wi[i][n] = b.v[i + 1].im;
  }
  long double rowScale[StageMatrix::capacity];
  for (int i = 0; i < n; ++i) {
    long double largest = 0.0L;
    for (int j = 0; j < n; ++j) largest = std::max(largest, AbsL(wr[i][j]) + AbsL(wi[i][j]));
    rowScale[i] = weighRows && largest > 0.0L && std::isfinite(largest) ? largest : 1.0L;
  }
  StageVector x(n);
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    long double best = AbsL(wr[col][col]) + AbsL(wi[col][col]);
    long double bestWeighed = best / rowScale[col];
    for (int r = col + 1; r < n; ++r) {
      const long double m = AbsL(wr[r][col]) + AbsL(wi[r][col]);
      if (m / rowScale[r] > bestWeighed) {
        best = m;
        bestWeighed = m / rowScale[r];
        pivot = r;
      }
    }
    if (std::isnan(best)) {
      // a non-finite element reached the system: no solution, rather than a silent zero
      for (int i = 1; i <= n; ++i) x.v[i] = notFinite;
      return x;
    }
    if (!(best > 0.0L)) return x;
    if (pivot != col) {
      for (int k = col; k <= n; ++k) {
        std::swap(wr[col][k], wr[pivot][k]);
        std::swap(wi[col][k], wi[pivot][k]);
      }
      std::swap(rowScale[col], rowScale[pivot]);
    }
    const complexl inverse = complexOne / complexl(wr[col][col], wi[col][col]);
    const long double ir = inverse.re, ii = inverse.im;
    for (int r = col + 1; r < n; ++r) {
      const long double ar = wr[r][col], ai = wi[r][col];
      if (ar == 0.0L && ai == 0.0L) continue;
      const long double fr = ar * ir - ai * ii, fi = ar * ii + ai * ir;
      for (int k = col + 1; k <= n; ++k) {
        const long double pr = wr[col][k], pi = wi[col][k];
        if (pr == 0.0L && pi == 0.0L) continue;
        wr[r][k] -= fr * pr - fi * pi;
        wi[r][k] -= fr * pi + fi * pr;
      }
    }
    wr[col][col] = ir;
    wi[col][col] = ii;
  }
  for (int r = n - 1; r >= 0; --r) {
    long double vr = wr[r][n], vi = wi[r][n];
    for (int k = r + 1; k < n; ++k) {
      const long double xr = x.v[k + 1].re, xi = x.v[k + 1].im;
      vr -= wr[r][k] * xr - wi[r][k] * xi;
      vi -= wr[r][k] * xi + wi[r][k] * xr;
    }
    x.v[r + 1] = complexl(vr * wr[r][r] - vi * wi[r][r], vr * wi[r][r] + vi * wr[r][r]);
  }
  return x;
}

}  // namespace activeresponse::stages

namespace {

// ---- element admittances -----------------------------------------------------------------

void FormAdmittances(Evaluation& e) {
  const actstage& st = *e.st;
  const bool zDomain = e.c.switched && !e.impedance;
  // the empty slots as one block: a stage fills a handful of its 25
  std::fill(e.Y + 1, e.Y + actstage::slots, complexZero);
  for (int k = 1; k < actstage::slots; ++k) {
    if (!st.hasC[k] && !st.hasR[k]) continue;
    complexl y = complexZero;
    if (!e.c.switched) {
      // s = j w: the capacitor's admittance written out (the same values as s * C)
      if (st.hasC[k]) y += complexl(e.s.re * st.C[k], e.s.im * st.C[k]);
      if (st.hasR[k])
        y += e.constants ? complexl(e.constants[e.k].conductance[k], 0.0L)
             : st.R[k] != 0.0L ? complexl(1.0L / st.R[k], 0.0L)
                               : e.K;
    } else if (!zDomain) {
      if (st.hasC[k]) y += e.s * st.C[k];
      if (st.hasR[k] && st.R[k] != 0.0L) y += complexl(st.R[k] / e.T, 0.0L);
    } else {
      if (st.hasC[k]) y += e.s * st.C[k] - st.C[k];
      if (st.hasR[k]) {
        if (st.swR[k] > 0) {
          y += e.s * st.R[k];
        } else if (st.swR[k] < 0) {
          y += complexl(-st.R[k], 0.0L);
        } else if (st.R[k] == 0.0L) {
          y = e.K;
        } else {
          y += e.s / st.R[k];
        }
      }
    }
    e.Y[k] = y;
  }
}

}  // namespace

namespace activeresponse::stages {

// Whether the stage's output carries the load e.L: the next stage's input in a cascade (the
// last stage drives nothing), and in the parallel form the summing resistor when the stage
// is solved again for its output impedance (e.L is 0 otherwise).
bool Loaded(const Evaluation& e) { return e.cascade ? e.k < e.c.count : e.k <= e.c.count; }

}  // namespace activeresponse::stages

namespace {

void FormOpAmpSlots(Evaluation& e) {
  const actstage& st = *e.st;
  const int type = st.type;
  const bool threeAmp = type == stageType(ActiveStageType::Thomas1) || type == stageType(ActiveStageType::Thomas2) ||
                        type == stageType(ActiveStageType::AkerbergMossberg) ||
                        type == stageType(ActiveStageType::SwitchedCap) ||
                        type == stageType(ActiveStageType::SwitchedCapAlternative);
  const int a = threeAmp ? 16 : 11;
  e.Y[a] = complexZero;
  if (st.ampSet && st.gbw != 0.0L) {
    const bool zDomain = e.c.switched && !e.impedance;
    if (!e.c.switched) {
      if (st.cinSet) e.Y[a] += e.s * st.cin;
      if (st.rinSet && st.rin != 0.0L) e.Y[a] += complexl(1.0L / st.rin, 0.0L);
    } else if (!zDomain) {
      if (st.cinSet) e.Y[a] += e.s * st.cin;
      if (st.rinSet && st.rin != 0.0L) e.Y[a] += complexl(st.rin / e.T, 0.0L);
    } else if (st.cinSet) {
      e.Y[a] += e.s * st.cin - st.cin;
    }
  }
  if (e.inLowPassLadder && e.w == 0.0L) {
    for (int slot : {4, 5}) {
      const long double floor = 1e-5L * e.Y[6].re;
      e.Y[slot] = complexl(e.Y[slot].re > floor ? e.Y[slot].re : floor, 0.0L);
    }
  }
  e.Y[a + 1] = e.K;
  if (!e.c.switched && !e.impedance && st.routSet && st.rout != 0.0L)
    e.Y[a + 1] = complexl(1.0L / st.rout, 0.0L);
  if (threeAmp) {
    e.Y[18] = e.Y[20] = e.Y[16];
    e.Y[19] = e.Y[21] = e.Y[17];
    if (!st.hasR[22] && !st.hasC[22]) e.Y[22] = e.K;
  } else if (type == stageType(ActiveStageType::Gic)) {
    e.Y[13] = e.Y[11];
    e.Y[14] = e.Y[12];
  }
}

void RunHandler(Evaluation& e) {
  switch (e.st->type) {
    case stageType(ActiveStageType::Thomas1):
    case stageType(ActiveStageType::Thomas2):
      ThomasStage(e);
      break;
    case stageType(ActiveStageType::FirstOrderNonInverting):
      NonInvertingStage(e);
      break;
    case stageType(ActiveStageType::FirstOrderInverting):
      InvertingStage(e);
      break;
    case stageType(ActiveStageType::FirstOrderOppositeZero):
      OppositeZeroStage(e);
      break;
    case stageType(ActiveStageType::FirstOrderLast):
      DividerStage(e);
      break;
    case stageType(ActiveStageType::Gic):
      GicStage(e);
      break;
    case stageType(ActiveStageType::AkerbergMossberg):
      AkerbergStage(e);
      break;
    case stageType(ActiveStageType::SwitchedCap):
    case stageType(ActiveStageType::SwitchedCapAlternative):
      SwitchedBiquadStage(e);
      break;
    case stageType(ActiveStageType::PositiveSab):
    case stageType(ActiveStageType::NegativeSab):
      SingleAmplifierStage(e);
      break;
    default:  // no handler: the stage result stays as it was
      break;
  }
}

// Stage k's admittances, op-amp slots and pole at the evaluation's frequency.
void PrepareStage(Evaluation& e, int k) {
  e.k = k;
  e.st = &e.c.stage[k];
  const actstage& st = *e.st;
  e.K = e.constants ? e.constants[k].K : complexl(1e10L / st.rcon, 0.0L);
  FormAdmittances(e);
  const long double bw = st.bw == 0.0L ? 1.0L : st.bw;
  e.P = complexl(-bw, -e.frequencyHz);
  e.G = st.gbw;
  const int ladderLength = e.c.count - e.c.ladderExtra;
  e.inLowPassLadder = e.c.ladderLowPass && k <= ladderLength;
  e.inBandPassLadder = e.c.ladderBandPass && k <= ladderLength;
  FormOpAmpSlots(e);
}

// Whether the ladder is solved as one nodal system (ModelledLadderResponse): its response
// with modelled op-amps.
bool SolvedWhole(const Evaluation& e) { return e.c.realOpAmps && !e.impedance; }

void EvaluateStage(Evaluation& e, int k) {
  PrepareStage(e, k);
  const actstage& st = *e.st;
  e.L = e.cascade ? e.inputAdmittance : complexZero;
  if ((e.inLowPassLadder || e.inBandPassLadder) && SolvedWhole(e)) {
    // the stage is stamped into the ladder's system; the last one drives the stage after it
    if (k == e.c.count - e.c.ladderExtra) e.ladderLoad = Loaded(e) ? e.L : complexZero;
    return;
  }
  RunHandler(e);
  if (e.finished || e.inLowPassLadder || e.inBandPassLadder) return;
  const actstage& s0 = st;
  if (e.cascade) {
    e.response = e.response * e.stageResult;
  } else if (s0.hasR[0]) {
    // A modelled stage's output has the output impedance Z of its closed loop, which the
    // current its R0 draws into the summing node passes through: solved again loaded by R0,
    // the stage gives open R0 / (R0 + Z), its Norton current into the node over R0 and its
    // conductance 1 / (R0 + Z) that over the open output.
    complexl loaded = e.stageResult;
    if (e.c.realOpAmps && !e.impedance && k <= e.c.count && !IsZero(e.stageResult)) {
      const complexl open = e.stageResult;
      e.L = complexl(1.0L / s0.R[0], 0.0L);
      RunHandler(e);
      loaded = e.stageResult;
      e.summingConductance += Div(loaded, open * s0.R[0]);
    } else {
      e.summingConductance += complexl(1.0L / s0.R[0], 0.0L);
    }
    e.response += Div(loaded, s0.R[0]);
  } else if (s0.hasC[0]) {
    e.response += e.stageResult * s0.C[0];
    e.summingConductance += complexl(s0.C[0], 0.0L);
  }
}

// The modelled ladder: every stage stamped into one nodal system, the last loaded by the
// stage after it; the output as the ladders below read it.
bool StampModelledLadder(Evaluation& e, activeresponse::ModelledLadder& ladder) {
  const int m = e.c.count - e.c.ladderExtra;
  for (int k = 1; k <= m; ++k) {
    PrepareStage(e, k);
    activeresponse::LadderStageAtFrequency f;
    f.st = e.st;
    f.Y = e.Y;
    f.s = e.s;
    f.G = e.G;
    f.P = e.P;
    f.K = e.K;
    if (!ladder.add(k, k == m, f)) return false;
  }
  ladder.loadLastOutput(e.ladderLoad);
  return true;
}

complexl ModelledLadderResponse(Evaluation& e, int outputAt) {
  const Actcir& c = e.c;
  const int m = c.count - c.ladderExtra;
  activeresponse::ModelledLadder ladder(c.ladderLowPass);
  if (!StampModelledLadder(e, ladder)) return notFinite;
  ladder.solve();
  return outputAt >= 1 ? ladder.output(outputAt) : e.response * ladder.output(m);
}

// The modelled ladder's input impedance: the inverse of the current its whole system draws
// from the source, so the later stages' loading and every R Out reach it as they reach the
// response (stage 1 alone, its coupling at rest, missed them).
complexl ModelledLadderInputImpedance(Evaluation& e) {
  activeresponse::ModelledLadder ladder(e.c.ladderLowPass);
  if (!StampModelledLadder(e, ladder) || !ladder.solve()) return notFinite;
  return Inverse(ladder.sourceCurrent());
}

// The modelled ladder's response read where the ideal ladders read theirs: a ladder
// stage's output where the output stage lies inside the ladder (or ends it while stages
// follow), otherwise the last output times the stages after the ladder.
complexl ModelledLadderOutput(Evaluation& e) {
  const Actcir& c = e.c;
  const int m = c.count - c.ladderExtra;
  if (c.outputStage < m || (c.outputStage == m && c.ladderExtra >= 1))
    return c.outputStage >= 1 ? ModelledLadderResponse(e, c.outputStage) : notFinite;
  return ModelledLadderResponse(e, 0);
}

complexl LowPassLadder(Evaluation& e, ActiveResponseWorkspace& work) {
  if (SolvedWhole(e)) return ModelledLadderOutput(e);
  ActiveResponseWorkspace::LadderSystems& systems = work.ladderSystems();
  const Actcir& c = e.c;
  const int m = c.count - c.ladderExtra;
  const int n = 2 * m - (c.stage[m].type == stageType(ActiveStageType::FirstOrderInverting) ? 1 : 0);
  if (n < 1) return notFinite;
  matrixcl& M = ClearedSystem(systems.system, n);
  vectorcl b(n);
  for (int i = 1; i <= n; ++i) M.a[i][i] = complexMinusOne;
  b.v[1] = complexMinusOne;
  if (n >= 2) b.v[2] = complexMinusOne;
  M.a[1][1] = -Inverse(e.ladder3.get(1));
  if (n >= 3) M.a[1][3] = Div(e.ladder4.get(1), e.ladder3.get(1));
  if (n >= 2) {
    M.a[2][2] = -Inverse(e.ladder1.get(1));
    if (n >= 3) M.a[2][3] = Div(e.ladder2.get(1), e.ladder1.get(1));
  }
  for (int k = 2;; ++k) {
    const int r = 2 * k - 1;
    if (r > n) break;
    M.a[r][r - 1] = e.ladder3.get(k);
    if (c.stage[k].type == stageType(ActiveStageType::FirstOrderInverting)) break;
    if (r + 2 <= n) M.a[r][r + 2] = e.ladder4.get(k);
    if (r + 1 <= n) {
      M.a[r + 1][r - 1] = e.ladder1.get(k);
      if (r + 2 <= n) M.a[r + 1][r + 2] = e.ladder2.get(k);
    }
  }
  const vectorcl x = SolveCopy(M, b, systems);
  const int h = (n + 1) / 2;
  if (c.outputStage < h || (c.outputStage == h && c.ladderExtra >= 1)) {
    const int at = 2 * c.outputStage < n ? 2 * c.outputStage : n;
    return at >= 1 ? x.v[at] : notFinite;
  }
  return e.response * x.v[n];
}

complexl BandPassLadder(Evaluation& e, ActiveResponseWorkspace& work) {
  if (SolvedWhole(e)) return ModelledLadderOutput(e);
  ActiveResponseWorkspace::LadderSystems& systems = work.ladderSystems();
  const Actcir& c = e.c;
  const int n = c.count - c.ladderExtra;
  if (n < 1) return notFinite;
  matrixcl& M = ClearedSystem(systems.system, n);
  vectorcl b(n);
  for (int i = 1; i <= n; ++i) M.a[i][i] = -e.bandRowWeight.get(i);
  b.v[1] = -e.ladder1.get(1);
  if (n >= 2) M.a[1][2] = e.ladder2.get(1);
  for (int k = 2; k <= n; ++k) {
    M.a[k][k - 1] = e.ladder1.get(k);
    if (k + 1 <= n) M.a[k][k + 1] = e.ladder2.get(k);
  }
  const vectorcl x = SolveCopy(M, b, systems);
  if (c.outputStage < n || (c.outputStage == n && c.ladderExtra >= 1)) {
    const int at = c.outputStage < n ? c.outputStage : n;
    return at >= 1 ? x.v[at] : notFinite;
  }
  return e.response * x.v[n];
}

}  // namespace

complexl activeresponse::IdealSummer(const Actcir& c, complexl response) {
  const actstage& F = c.stage[c.count + 1];
  if (!c.switched) {
    if (F.type == stageType(ActiveStageType::FirstOrderNonInverting)) {
      long double g = F.hasR[2] ? 1.0L / F.R[2] : 0.0L;
      for (int i = 0; i <= c.count; ++i)
        if (c.stage[i].hasR[0]) g += 1.0L / c.stage[i].R[0];
      if (g != 0.0L) response = response / complexl(g, 0.0L);
      if (F.hasR[4]) response = response * Div(complexl(F.R[4], 0.0L), F.R[3]) + response;
    } else {
      const long double q = F.hasR[8] ? F.R[7] / (F.R[7] + F.R[8]) : 0.0L;
      long double d = (q - 1.0L) / F.R[2];
      for (int i = 0; i <= c.count; ++i)
        if (c.stage[i].hasR[0]) d += q / c.stage[i].R[0];
      response = Div(response, d);
    }
  } else {
    if (F.type == stageType(ActiveStageType::FirstOrderNonInverting)) {
      long double g = F.hasC[2] ? F.C[2] : 0.0L;
      for (int i = 0; i <= c.count; ++i)
        if (c.stage[i].hasC[0]) g += c.stage[i].C[0];
      if (g != 0.0L) response = response / complexl(g, 0.0L);
      if (F.hasC[4] && F.C[4] != 0.0L) response = response * (1.0L + F.C[3] / F.C[4]);
    } else {
      response = Div(response, -F.C[2]);
    }
  }
  return response;
}

namespace {

complexl FinalCombination(Evaluation& e) {
  const Actcir& c = e.c;
  const actstage& s0 = c.stage[0];
  if (s0.hasR[0])
    e.totalInputAdmittance += Div(1.0L - Div(e.response, e.summingConductance), s0.R[0]);
  if (s0.hasC[0])
    e.totalInputAdmittance += (1.0L - Div(e.response, e.summingConductance)) * s0.C[0] * e.s;
  // Without a summer (a single section with no constant term, the stage the whole circuit)
  // the output is the stage's own, which nothing loads: the summing node's open value, not
  // the stage's output loaded by its summing resistor. A switched stage has no summing
  // capacitor there to weigh it (the deck writes none): its output is read as it is.
  if (!e.cascade && (!c.finalGain || c.noFinalStage)) {
    if (e.impedance) return Inverse(e.totalInputAdmittance);
    if (c.switched && IsZero(e.summingConductance)) return e.stageResult;
    return Div(e.response, e.summingConductance);
  }
  const int last = c.count + 1;
  if (!e.cascade && !e.nonIdealParallel && last < Actcir::stageSlots) {
    e.response = activeresponse::IdealSummer(c, e.response);
  } else if (e.nonIdealParallel) {
    e.response = e.stageResult;
  }
  return e.impedance ? Inverse(e.totalInputAdmittance) : e.response;
}

}  // namespace

complexl activeresponse::ResponseAt(const Actcir& c, long double w, bool inputImpedance,
                                    const StageConstants* constants, ActiveResponseWorkspace& work) {
  // A modelled ladder's input impedance comes from the system its response is solved in:
  // the stages are evaluated as for the response, and the current drawn read at the end.
  const bool ladder = c.ladderLowPass || c.ladderBandPass;
  const bool ladderImpedance = inputImpedance && ladder && c.realOpAmps && !c.switched;
  Evaluation e(c, w, inputImpedance && !ladderImpedance);
  e.constants = constants;
  e.T = static_cast<long double>(c.design.samplePeriod);
  e.s = complexl(0.0L, w);
  if (c.switched && !inputImpedance) e.s = Exp(complexl(0.0L, w * e.T));
  const actstage& s0 = c.stage[0];
  if (e.cascade)
    e.response = complexOne;
  else if (c.switched)
    e.response = s0.hasC[0] ? complexl(s0.C[0], 0.0L) : complexZero;
  else
    e.response = s0.hasR[0] ? complexl(1.0L / s0.R[0], 0.0L) : complexZero;
  e.frequencyHz = w / twoPi;
  e.summingConductance = complexl(s0.hasR[0] ? 1.0L / s0.R[0] : s0.hasC[0] ? s0.C[0] : 0.0L, 0.0L);
  e.nonIdealParallel = c.realOpAmps && !e.cascade;

  // the stage range, inside the record
  const int ladderLength = c.count - c.ladderExtra;
  if (c.count < 0 || c.count > Actcir::stageSlots - 2 || c.outputStage < 0 ||
      c.outputStage > Actcir::stageSlots - 1 || c.ladderExtra < 0) {
    morvane::capacityOverflow("active circuit stages", c.count, Actcir::stageSlots - 2);
    return notFinite;
  }
  if (ladder && (ladderLength > ladderEntries - 1 || ladderLength < 1)) {
    morvane::capacityOverflow("active ladder", ladderLength, ladderEntries - 1);
    return notFinite;
  }
  const int H = ladder && ladderLength > c.outputStage ? ladderLength : c.outputStage;
  if (e.cascade) {
    const int from = e.impedance ? 1 : H;
    for (int k = from; k >= 1 && !e.finished; --k) EvaluateStage(e, k);
  } else {
    const int first = c.count < H ? 1 : H;
    const int lastStage = c.outputStage <= c.count ? c.outputStage
                          : (e.nonIdealParallel && c.finalGain) ? c.count + 1
                                                                 : c.count;
    for (int k = first; k <= lastStage && k >= 1 && !e.finished; ++k) EvaluateStage(e, k);
  }
  if (e.finished) return e.result;
  if (ladderImpedance) return ModelledLadderInputImpedance(e);
  if (c.ladderLowPass && !inputImpedance) return LowPassLadder(e, work);
  if (c.ladderBandPass && !inputImpedance) return BandPassLadder(e, work);
  return FinalCombination(e);
}

ActiveResponseWorkspace::ActiveResponseWorkspace() = default;
ActiveResponseWorkspace::~ActiveResponseWorkspace() = default;

ActiveResponseWorkspace::LadderSystems& ActiveResponseWorkspace::ladderSystems() {
  if (!ladderSystems_) ladderSystems_ = std::make_unique<LadderSystems>();
  return *ladderSystems_;
}

ActiveResponseWorkspace::SweepArrays& ActiveResponseWorkspace::sweepArrays() {
  if (!sweepArrays_) sweepArrays_ = std::make_unique<SweepArrays>();
  return *sweepArrays_;
}

complexl ActiveResponseAt(const Actcir& c, long double w, bool inputImpedance) {
  ActiveResponseWorkspace work;
  return ActiveResponseAt(c, w, inputImpedance, work);
}

complexl ActiveResponseAt(const Actcir& c, long double w, bool inputImpedance, ActiveResponseWorkspace& work) {
  return activeresponse::ResponseAt(c, w, inputImpedance, nullptr, work);
}

void ActiveResponseSweep(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                         bool inputImpedance) {
  ActiveResponseWorkspace work;
  ActiveResponseSweep(c, w, out, inputImpedance, work);
}

void ActiveResponseSweep(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                         bool inputImpedance, ActiveResponseWorkspace& work) {
  std::vector<StageConstants> constants(Actcir::stageSlots);
  for (int k = 0; k < Actcir::stageSlots; ++k) FormConstants(c.stage[k], constants[k]);
  const std::size_t n = std::min(w.size(), out.size());
  for (std::size_t i = 0; i < n; ++i)
    out[i] = activeresponse::ResponseAt(c, w[i], inputImpedance, constants.data(), work);
}
