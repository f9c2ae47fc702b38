#include "active/responseat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "active/laddernodal.h"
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

constexpr int ladderEntries = 24;  // stage numbers 0..23

const complexl notFinite{std::numeric_limits<long double>::quiet_NaN(),
                         std::numeric_limits<long double>::quiet_NaN()};

bool IsZero(const complexl& z) { return z.re == 0.0L && z.im == 0.0L; }

// a / b, with a zero divisor giving a non-finite value (the complex quotient alone reads
// 0 / 0 as 0).
complexl Div(const complexl& a, const complexl& b) { return IsZero(b) ? notFinite : a / b; }
complexl Div(const complexl& a, long double b) {
  return b == 0.0L ? notFinite : a / complexl(b, 0.0L);
}
complexl Inverse(const complexl& b) { return Div(complexOne, b); }

// Ladder coefficients by stage number, read and written only inside 0..23.
struct LadderArray {
  complexl v[ladderEntries] = {};
  complexl get(int k) const {
    return morvane::withinCapacity(k, ladderEntries - 1, "active ladder") ? v[k] : notFinite;
  }
  void set(int k, const complexl& x) {
    if (morvane::withinCapacity(k, ladderEntries - 1, "active ladder")) v[k] = x;
  }
};

using activeresponse::StageConstants;
using activeresponse::StageMatrix;
using activeresponse::StageVector;
using activeresponse::FormConstants;

// A square complex system of the size of one stage or ladder, cleared over its own rows
// and columns only: the full matrix type is large, and a stage is solved at every point.
class Scratch {
 public:
  static matrixcl& Matrix(int which, int n) {
    // Allocated on a thread's first call: as thread_local matrices they were cleared in
    // every thread the program starts, the painting threads included.
    static thread_local std::unique_ptr<matrixcl> m0, m1;
    std::unique_ptr<matrixcl>& held = which == 0 ? m0 : m1;
    if (!held) held = std::make_unique<matrixcl>(matrixcl::capacity);
    matrixcl& m = *held;
    m.n = n;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) m.a[i][j] = complexZero;
    return m;
  }
};

// The solution of M x = b from a copy of M (the solver eliminates its matrix in place);
// a singular system reads as zeros, one with a non-finite entry as non-finite values.
vectorcl SolveCopy(const matrixcl& M, const vectorcl& b) {
  matrixcl& work = Scratch::Matrix(1, M.n);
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
StageVector SolveStage(const StageMatrix& M, const StageVector& b, bool weighRows = false) {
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

struct Evaluation {
  const Actcir& c;
  long double w;
  bool impedance;
  bool cascade;
  complexl s;
  long double T = 0.0L;
  long double frequencyHz = 0.0L;

  // of the current stage
  int k = 0;
  const actstage* st = nullptr;
  complexl K;
  complexl Y[actstage::slots];
  complexl P;
  long double G = 0.0L;
  complexl L;
  bool inLowPassLadder = false;
  bool inBandPassLadder = false;
  const StageConstants* constants = nullptr;  // by stage number, when a sweep found them

  complexl stageResult;
  complexl inputAdmittance;
  complexl totalInputAdmittance;
  complexl response;
  complexl ladderLoad = complexZero;  // the input of the stage after a ladder, across its last output
  complexl summingConductance = complexZero;
  bool nonIdealParallel = false;
  LadderArray ladder1, ladder2, ladder3, ladder4;
  // The weight of a band-pass ladder stage's own variable in its row of the ladder system:
  // an ideal stage keeps its coefficients over the common divisor D and puts D here, so a
  // lossless resonator at its own frequency (D exactly 0) leaves its row finite.
  LadderArray bandRowWeight;

  bool finished = false;  // a handler ended the evaluation with `result`
  complexl result;

  Evaluation(const Actcir& circuit, long double frequency, bool inputImpedanceMode)
      : c(circuit), w(frequency), impedance(inputImpedanceMode), cascade(!IsParallelForm(circuit)) {
    for (complexl& x : bandRowWeight.v) x = complexOne;
  }

  void finish(const complexl& value) {
    finished = true;
    result = value;
  }
  bool present(int slot) const { return st->hasR[slot] || st->hasC[slot]; }
  // A resistor of a non-zero value or a capacitor in the slot.
  bool presentNonZero(int slot) const {
    return (st->hasR[slot] && st->R[slot] != 0.0L) || st->hasC[slot];
  }
};

// ---- element admittances -----------------------------------------------------------------

void FormAdmittances(Evaluation& e) {
  const actstage& st = *e.st;
  const bool zDomain = e.c.switched && !e.impedance;
  for (int k = 1; k < actstage::slots; ++k) {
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

// Whether the stage's output carries the load e.L: the next stage's input in a cascade (the
// last stage drives nothing), and in the parallel form the summing resistor when the stage
// is solved again for its output impedance (e.L is 0 otherwise).
bool Loaded(const Evaluation& e) { return e.cascade ? e.k < e.c.count : e.k <= e.c.count; }

void FormOpAmpSlots(Evaluation& e) {
  const actstage& st = *e.st;
  const int type = st.type;
  const bool threeAmp = type == 1 || type == 2 || type == 10 || type == 12 || type == 13;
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
  } else if (type == 7) {
    e.Y[13] = e.Y[11];
    e.Y[14] = e.Y[12];
  }
}

// ---- three-op-amp biquads (Thomas and Akerberg-Mossberg) ----------------------------------

// The nodal system of a three-op-amp biquad. Nodes of the full form: 1 the input node
// behind element 22; 2, 3, 4 op-amp 1 (input, internal node, output); 5, 6, 7 op-amp 2;
// 8, 9, 10 op-amp 3. The reduced form (no element 22) drops node 1. `akerberg` selects the
// loop of the Akerberg-Mossberg stage (op-amp 2 in the middle, non-inverting).
struct BiquadSystem {
  bool full;
  int n;
  int node(int fullNumber) const { return fullNumber - (full ? 0 : 1); }
};

BiquadSystem BuildBiquad(Evaluation& e, bool akerberg, StageMatrix& M, StageVector& b, int outputFull) {
  complexl* Y = e.Y;
  BiquadSystem sys;
  sys.full = e.st->hasR[22] || e.st->hasC[22];
  if (!sys.full) Y[22] = e.K;  // element 23 stays out of the reduced network's matrix
  sys.n = sys.full ? 10 : 9;
  const complexl G(e.G, 0.0L);
  auto at = [&](int r, int col) -> complexl& { return M.a[sys.node(r)][sys.node(col)]; };
  // the input node (full form), or the source terms (reduced)
  if (sys.full) {
    at(1, 1) = -(Y[1] + Y[2] + Y[3] + Y[22] + Y[23]);
    at(1, 2) = Y[1];
    at(1, 5) = Y[2];
    at(1, 8) = Y[3];
    at(2, 1) = Y[1];
    at(5, 1) = Y[2];
    at(8, 1) = Y[3];
    b.v[sys.node(1)] = -Y[22];
  } else {
    b.v[sys.node(2)] = -Y[1];
    b.v[sys.node(5)] = -Y[2];
    b.v[sys.node(8)] = -Y[3];
  }
  if (!akerberg) {
    at(2, 2) = -(Y[1] + Y[4] + Y[9] + Y[16]);
    at(2, 4) = Y[4];
    at(2, 10) = Y[9];
    at(3, 2) = -G;
    at(3, 3) = e.P;
    at(4, 2) = Y[4];
    at(4, 3) = Y[17];
    at(4, 4) = -(Y[4] + Y[7] + Y[17]);
    at(4, 5) = Y[7];
    at(5, 4) = Y[7];
    at(5, 5) = -(Y[2] + Y[5] + Y[7] + Y[18]);
    at(5, 7) = Y[5];
    at(6, 5) = -G;
    at(6, 6) = e.P;
    at(7, 5) = Y[5];
    at(7, 6) = Y[19];
    at(7, 7) = -(Y[5] + Y[8] + Y[19]);
    at(7, 8) = Y[8];
    at(8, 7) = Y[8];
    at(8, 8) = -(Y[3] + Y[6] + Y[8] + Y[20]);
    at(8, 10) = Y[6];
    at(9, 8) = -G;
    at(9, 9) = e.P;
    at(10, 2) = Y[9];
    at(10, 8) = Y[6];
    at(10, 9) = Y[21];
    at(10, 10) = -(Y[6] + Y[9] + Y[21]);
  } else {
    at(2, 2) = -(Y[1] + Y[4] + Y[9] + Y[16]);
    at(2, 4) = Y[4];
    at(2, 7) = Y[9];
    at(3, 2) = -G;
    at(3, 3) = e.P;
    at(4, 2) = Y[4];
    at(4, 3) = Y[17];
    at(4, 4) = -(Y[4] + Y[7] + Y[17]);
    at(4, 5) = Y[7];
    at(5, 4) = Y[7];
    at(5, 5) = -(Y[2] + Y[5] + Y[7] + Y[18]);
    at(5, 10) = Y[5];
    at(6, 5) = G;
    at(6, 6) = e.P;
    at(7, 2) = Y[9];
    at(7, 6) = Y[19];
    at(7, 7) = -(Y[9] + Y[8] + Y[19]);
    at(7, 8) = Y[8];
    at(8, 7) = Y[8];
    at(8, 8) = -(Y[3] + Y[6] + Y[8] + Y[20]);
    at(8, 10) = Y[6];
    at(9, 8) = -G;
    at(9, 9) = e.P;
    at(10, 5) = Y[5];
    at(10, 8) = Y[6];
    at(10, 9) = Y[21];
    at(10, 10) = -(Y[5] + Y[6] + Y[21]);
  }
  if (Loaded(e)) at(outputFull, outputFull) -= e.L;
  return sys;
}

complexl BiquadInputAdmittance(const Evaluation& e, const BiquadSystem& sys, const StageVector& x) {
  const complexl* Y = e.Y;
  if (sys.full) return (1.0L - x.v[1]) * Y[22];
  // element 23, when marked, lies across the source (it takes no part in the transfer)
  return (1.0L - x.v[1]) * Y[1] + (1.0L - x.v[4]) * Y[2] + (1.0L - x.v[7]) * Y[3] + Y[23];
}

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

// The closed forms of the modelled two-integrator loops, in extended arithmetic.
struct ExtendedOps {
  using Flag = bool;
  static bool Zero(const Cx& z) { return z.zero(); }
  static bool NotFinite(const Cx& z) { return !z.finite(); }
  static bool Or(bool a, bool b) { return a || b; }
};
#include "active/biquadloops.inc"

struct StageAdmittances {
  const complexl* y;
  Cx operator[](int k) const { return y[k]; }
};

// The modelled loop of a Thomas stage in closed form (ThomasLoopOf): the same equations as
// the matrix solve of BuildBiquad, in some forty complex operations instead of a 10 x 10
// elimination. False, leaving the matrix solve to answer, where a divisor is zero.
bool ThomasModelled(const Evaluation& e, bool outputAtOne, complexl& out, complexl& drawn) {
  const Cx P = e.P;
  if (P.zero()) return false;
  const Cx g = Cx(e.G, 0.0L) / P;
  const Cx load = Loaded(e) ? Cx(e.L) : Cx();
  Cx o, d, det;
  if (ThomasLoopOf<ExtendedOps>(StageAdmittances{e.Y}, g, load, e.present(22), outputAtOne, Cx(),
                                Cx(1.0L, 0.0L), o, d, det))
    return false;
  out = o.value();
  drawn = d.value();
  return true;
}

void ThomasStage(Evaluation& e) {
  const actstage& st = *e.st;
  const complexl* Y = e.Y;
  const bool outputAtOne = st.polarity == 1 || (st.type == 2 && st.lowpassT2 == 0);
  if (e.c.realOpAmps) {
    complexl out, drawn;
    if (ThomasModelled(e, outputAtOne, out, drawn)) {
      e.inputAdmittance = drawn;
      if (e.impedance) {
        e.finish(IsZero(drawn) ? e.K : Inverse(drawn));
        return;
      }
      e.stageResult = out;
      return;
    }
    const bool full = e.present(22);
    const int outputFull = outputAtOne ? 4 : 7;
    StageMatrix M(full ? 10 : 9);
    StageVector b(full ? 10 : 9);
    const BiquadSystem sys = BuildBiquad(e, false, M, b, outputFull);
    const StageVector x = SolveStage(M, b);
    e.inputAdmittance = BiquadInputAdmittance(e, sys, x);
    if (e.impedance) {
      e.finish(IsZero(e.inputAdmittance) ? e.K : Inverse(e.inputAdmittance));
      return;
    }
    e.stageResult = x.v[sys.node(outputFull)];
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

namespace {

using activeresponse::AkerbergOutputFull;

// The modelled Akerberg-Mossberg loop in closed form (AkerbergLoopOf), as ThomasModelled.
bool AkerbergModelled(const Evaluation& e, int outputFull, complexl& out, complexl& drawn) {
  const Cx P = e.P;
  if (P.zero()) return false;
  const Cx g = Cx(e.G, 0.0L) / P;
  const Cx load = Loaded(e) ? Cx(e.L) : Cx();
  Cx o, d, det;
  if (AkerbergLoopOf<ExtendedOps>(StageAdmittances{e.Y}, g, load, e.present(22), outputFull, Cx(),
                                  Cx(1.0L, 0.0L), o, d, det))
    return false;
  out = o.value();
  drawn = d.value();
  return true;
}

void AkerbergStage(Evaluation& e) {
  const actstage& st = *e.st;
  const complexl* Y = e.Y;
  const int outputFull = AkerbergOutputFull(st.polarity);
  if (e.c.realOpAmps) {
    complexl out, drawn;
    // (a modelled ladder's stages are stamped into the ladder's system, its Z in included)
    if (AkerbergModelled(e, outputFull, out, drawn)) {
      e.inputAdmittance = drawn;
      if (e.impedance) {
        e.finish(Inverse(drawn));
        return;
      }
      e.stageResult = out;
      return;
    }
    const bool full = e.present(22);
    StageMatrix M(full ? 10 : 9);
    StageVector b(full ? 10 : 9);
    const BiquadSystem sys = BuildBiquad(e, true, M, b, outputFull);
    const StageVector x = SolveStage(M, b);
    e.inputAdmittance = BiquadInputAdmittance(e, sys, x);
    if (e.impedance) {
      e.finish(Inverse(e.inputAdmittance));
      return;
    }
    e.stageResult = x.v[sys.node(outputFull)];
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

// The current through element 1 from the source F (-1: the unit input) to node 1 at x1.
void FirstOrderInputRule(Evaluation& e, const complexl& F, const complexl& x1) {
  FirstOrderInputAdmittance(e, (-F - x1) * e.Y[1]);
}

void NonInvertingStage(Evaluation& e) {
  complexl* Y = e.Y;
  if (!e.presentNonZero(4)) Y[4] = e.K;  // no feedback element: a follower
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
    M.a[2][1] = Y[11];
    M.a[2][2] = -(Y[3] + Y[4] + Y[11]);
    M.a[2][4] = Y[4];
    M.a[3][1] = G;
    M.a[3][2] = -G;
    M.a[3][3] = e.P;
    M.a[4][2] = Y[4];
    M.a[4][3] = Y[12];
    M.a[4][4] = -(Y[4] + Y[12] + e.L);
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

bool Negligible(const complexl& y, long double threshold) {
  return AbsL(y.re) < threshold && AbsL(y.im) < threshold;
}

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
    M.a[2][1] = Y[11];
    M.a[2][2] = -Y[3] - Y[4] - Y[11];
    M.a[2][4] = Y[4];
    M.a[3][1] = G;
    M.a[3][2] = -G;
    M.a[3][3] = e.P;
    M.a[4][2] = Y[4];
    M.a[4][3] = Y[12];
    M.a[4][4] = -Y[4] - Y[12] - e.L;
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

// ---- switched-capacitor biquad -------------------------------------------------------------

}  // namespace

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

namespace {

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

// ---- the two-op-amp GIC biquad ----------------------------------------------------------------

}  // namespace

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
  at(6, 6) = -(Y[5] + Y[6] + Y[12] + L + (attenuator ? Y[21] : complexZero));
  at(6, 7) = Y[6];
  at(7, 4) = Y[11];
  at(7, 6) = Y[6];
  at(7, 7) = -(Y[6] + Y[7] + Y[8] + Y[11]);
  at(8, 4) = -G;
  at(8, 7) = G;
  at(8, 8) = P;
}

namespace {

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
      e.inputAdmittance = Y[1] * (1.0L - x.v[id(2)]) + Y[21] * (1.0L - x.v[id(5)]) +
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
void SingleAmplifierStage(Evaluation& e) {
  const StageNetwork net = e.constants ? e.constants[e.k].network : SingleAmplifierNetwork(*e.st);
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

void RunHandler(Evaluation& e) {
  switch (e.st->type) {
    case 1:
    case 2:
      ThomasStage(e);
      break;
    case 3:
      NonInvertingStage(e);
      break;
    case 4:
      InvertingStage(e);
      break;
    case 5:
      OppositeZeroStage(e);
      break;
    case 6:
      DividerStage(e);
      break;
    case 7:
      GicStage(e);
      break;
    case 10:
      AkerbergStage(e);
      break;
    case 12:
    case 13:
      SwitchedBiquadStage(e);
      break;
    case 8:
    case 9:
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

complexl LowPassLadder(Evaluation& e) {
  if (SolvedWhole(e)) return ModelledLadderOutput(e);
  const Actcir& c = e.c;
  const int m = c.count - c.ladderExtra;
  const int n = 2 * m - (c.stage[m].type == 4 ? 1 : 0);
  if (n < 1) return notFinite;
  matrixcl& M = Scratch::Matrix(0, n);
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
    if (c.stage[k].type == 4) break;
    if (r + 2 <= n) M.a[r][r + 2] = e.ladder4.get(k);
    if (r + 1 <= n) {
      M.a[r + 1][r - 1] = e.ladder1.get(k);
      if (r + 2 <= n) M.a[r + 1][r + 2] = e.ladder2.get(k);
    }
  }
  const vectorcl x = SolveCopy(M, b);
  const int h = (n + 1) / 2;
  if (c.outputStage < h || (c.outputStage == h && c.ladderExtra >= 1)) {
    const int at = 2 * c.outputStage < n ? 2 * c.outputStage : n;
    return at >= 1 ? x.v[at] : notFinite;
  }
  return e.response * x.v[n];
}

complexl BandPassLadder(Evaluation& e) {
  if (SolvedWhole(e)) return ModelledLadderOutput(e);
  const Actcir& c = e.c;
  const int n = c.count - c.ladderExtra;
  if (n < 1) return notFinite;
  matrixcl& M = Scratch::Matrix(0, n);
  vectorcl b(n);
  for (int i = 1; i <= n; ++i) M.a[i][i] = -e.bandRowWeight.get(i);
  b.v[1] = -e.ladder1.get(1);
  if (n >= 2) M.a[1][2] = e.ladder2.get(1);
  for (int k = 2; k <= n; ++k) {
    M.a[k][k - 1] = e.ladder1.get(k);
    if (k + 1 <= n) M.a[k][k + 1] = e.ladder2.get(k);
  }
  const vectorcl x = SolveCopy(M, b);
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
    if (F.type == 3) {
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
    if (F.type == 3) {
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
                                    const StageConstants* constants) {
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
  if (c.ladderLowPass && !inputImpedance) return LowPassLadder(e);
  if (c.ladderBandPass && !inputImpedance) return BandPassLadder(e);
  return FinalCombination(e);
}

complexl ActiveResponseAt(const Actcir& c, long double w, bool inputImpedance) {
  return activeresponse::ResponseAt(c, w, inputImpedance, nullptr);
}

void ActiveResponseSweep(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                         bool inputImpedance) {
  std::vector<StageConstants> constants(Actcir::stageSlots);
  for (int k = 0; k < Actcir::stageSlots; ++k) FormConstants(c.stage[k], constants[k]);
  const std::size_t n = std::min(w.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = activeresponse::ResponseAt(c, w[i], inputImpedance, constants.data());
}
