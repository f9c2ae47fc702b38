// The double sweep of the active analysis: the circuit handed to the vector kernel
// (active/responsekernel.h) stage by stage, and the points the kernel is not sure of (or
// whose delay needs the extended digits) computed again by the extended analysis.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "active/responseat.h"
#include "active/responseat_internal.h"
#include "active/responsekernel.h"
#include "numeric/constants.h"
#include "numeric/doubletrust.h"
#include "numeric/mathl.h"

namespace {

using activeresponse::FormConstants;
using activeresponse::StageConstants;
using activeresponse::StageMatrix;
using activeresponse::StageVector;

bool Usable(long double v) {
  const long double a = AbsL(v);
  return std::isfinite(v) && (a == 0.0L || (a >= 1e-30L && a <= 1e30L));
}

// An admittance at a nodal stage's input for the kernel, each part as hi + lo of its
// extended value.
activekernel::NodalStage::Input InputOf(int unknown, long double g, long double c, long double z) {
  activekernel::NodalStage::Input in{unknown, static_cast<double>(g), static_cast<double>(c), static_cast<double>(z)};
  in.gLow = static_cast<double>(g - in.g);
  in.cLow = static_cast<double>(c - in.c);
  in.zLow = static_cast<double>(z - in.z);
  return in;
}

// Whether entry (r, col) of a nodal stage's system is there, as the kernel's elimination
// pattern takes it.
bool Present(const activekernel::NodalStage& ns, int r, int col) {
  return ns.sizeA[r][col] + ns.sizeB[r][col] + ns.sizeZ[r][col] > 0.0 || (r == ns.loadEntry && col == r);
}

// The system without equation `holder` and unknown `col`, the rest renumbered in order.
void RemoveEquationAndUnknown(activekernel::NodalStage& ns, int holder, int col) {
  constexpr int maxU = activekernel::NodalStage::maxUnknowns;
  const int n = ns.n - 1;
  auto unknownAfter = [col](int k) { return k < col ? k : k - 1; };
  int rows[maxU], kept = 0;
  for (int r = 0; r < ns.n; ++r)
    if (r != holder) rows[kept++] = r;
  activekernel::NodalStage out = ns;
  out.n = n;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c <= n; ++c) {
      const int from = c == n ? ns.n : (c < col ? c : c + 1);
      out.a[r][c] = ns.a[rows[r]][from];
      out.b[r][c] = ns.b[rows[r]][from];
      out.z[r][c] = ns.z[rows[r]][from];
      out.aLow[r][c] = ns.aLow[rows[r]][from];
      out.bLow[r][c] = ns.bLow[rows[r]][from];
      out.zLow[r][c] = ns.zLow[rows[r]][from];
      out.sizeA[r][c] = ns.sizeA[rows[r]][from];
      out.sizeB[r][c] = ns.sizeB[rows[r]][from];
      out.sizeZ[r][c] = ns.sizeZ[rows[r]][from];
    }
  for (int r = 0; r < maxU; ++r)
    for (int c = r < n ? n + 1 : 0; c <= maxU; ++c)
      out.a[r][c] = out.b[r][c] = out.z[r][c] = out.aLow[r][c] = out.bLow[r][c] = out.zLow[r][c] =
          out.sizeA[r][c] = out.sizeB[r][c] = out.sizeZ[r][c] = 0.0;
  out.output = unknownAfter(ns.output);
  if (ns.loadEntry >= 0) out.loadEntry = unknownAfter(ns.loadEntry);
  for (int i = 0; i < ns.inputs; ++i)
    if (ns.input[i].unknown >= 0) out.input[i].unknown = unknownAfter(ns.input[i].unknown);
  ns = out;
}

// Whether the kernel reads unknown `col` (the output, the load's, at an input) or its
// equation `holder` (the load's), or taking both out would move the load's entry off the
// diagonal (the equation and the unknown on two sides of it).
bool Kept(const activekernel::NodalStage& ns, int holder, int col) {
  bool read = col == ns.output || col == ns.loadEntry || holder == ns.loadEntry;
  for (int i = 0; i < ns.inputs; ++i) read = read || ns.input[i].unknown == col;
  return read || (ns.loadEntry >= 0 && (holder < ns.loadEntry) != (col < ns.loadEntry));
}

// Takes out of a nodal stage's system each unknown that only one equation holds (an op-amp's
// output current, found from its node's equation alone) together with that equation: the
// rest of the system does not depend on either, and the kernel reads neither (the unknown is
// not the output, nor at an input, nor the load's), so every point then solves a system one
// smaller. A modelled single-amplifier stage drops its op-amp's current and the equation of
// its internal source's node.
void DropDecoupledUnknowns(activekernel::NodalStage& ns) {
  for (bool dropped = true; dropped && ns.n > 1;) {
    dropped = false;
    for (int col = 0; col < ns.n && !dropped; ++col) {
      int holder = -1, count = 0;
      for (int r = 0; r < ns.n; ++r)
        if (Present(ns, r, col)) {
          holder = r;
          ++count;
        }
      if (count != 1 || Kept(ns, holder, col)) continue;
      RemoveEquationAndUnknown(ns, holder, col);
      dropped = true;
    }
  }
}

long double Extended(double hi, double lo) { return static_cast<long double>(hi) + static_cast<long double>(lo); }

// A value as a pair of extended reals hi + lo (|lo| within half an ulp of hi), so that
// the folds below keep the digits of the system the kernel is given (the extended entries
// to the last bit), where one rounding to extended would add its own error to them.
struct Pair {
  long double hi, lo;
};

Pair TwoSumL(long double a, long double b) {
  const long double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a / b to about twice the extended digits: the quotient's remainder is exact through fmal
Pair QuotientL(long double a, long double b) {
  const long double q = a / b;
  return {q, std::fmal(-q, b, a) / b};
}

// e - m h with m a pair, to about twice the extended digits
Pair FoldL(long double e, const Pair& m, long double h) {
  const long double t = m.hi * h, tError = std::fmal(m.hi, h, -t);
  const Pair s = TwoSumL(e, -t);
  return {s.hi, s.lo - (tError + m.lo * h)};
}

// A pair as the kernel's hi + lo doubles.
void SplitInto(const Pair& v, double& hi, double& lo) {
  hi = static_cast<double>(v.hi);
  lo = static_cast<double>((v.hi - hi) + v.lo);
}

// Takes out once per stage each unknown whose column and one equation are real constants
// (a node of resistors alone, such as a single-amplifier stage's feedback divider) with at
// most one other unknown in that equation: the equation gives it as beta + gamma V(other),
// and its column is folded into the other equations in extended precision (a constant
// multiple of that equation taken from each), so every point solves a system one smaller.
// An input at the unknown then takes 1 - V from the constants (see the header). The
// unknown is not the output nor the load's; the constants' products stay in the double
// range, or the unknown stays.
void EliminateConstantUnknowns(activekernel::NodalStage& ns) {
  auto constant = [&ns](int r, int col) { return ns.sizeB[r][col] == 0.0 && ns.sizeZ[r][col] == 0.0; };
  for (bool taken = true; taken && ns.n > 1;) {
    taken = false;
    for (int col = 0; col < ns.n && !taken; ++col) {
      bool columnConstant = true, inputOk = true;
      for (int r = 0; r < ns.n; ++r) columnConstant = columnConstant && constant(r, col);
      for (int i = 0; i < ns.inputs; ++i) inputOk = inputOk && !(ns.input[i].eliminated && ns.input[i].unknown == col);
      if (!columnConstant || !inputOk || col == ns.output || col == ns.loadEntry) continue;
      for (int holder = 0; holder < ns.n && !taken; ++holder) {
        if (holder == ns.loadEntry || !Present(ns, holder, col)) continue;
        bool rowConstant = true;
        int other = -1, others = 0;
        for (int c = 0; c <= ns.n; ++c) {
          rowConstant = rowConstant && constant(holder, c);
          if (c < ns.n && c != col && Present(ns, holder, c)) {
            other = c;
            ++others;
          }
        }
        const long double pivot = Extended(ns.a[holder][col], ns.aLow[holder][col]);
        if (!rowConstant || others > 1 || pivot == 0.0L) continue;
        // the straddle and read rules of the drop, inputs aside (they take the constants)
        const int saved = ns.inputs;
        ns.inputs = 0;
        const bool kept = Kept(ns, holder, col);
        ns.inputs = saved;
        if (kept) continue;
        const long double rhs = Extended(ns.a[holder][ns.n], ns.aLow[holder][ns.n]);
        const long double otherEntry = other >= 0 ? Extended(ns.a[holder][other], ns.aLow[holder][other]) : 0.0L;
        // 1 - beta and gamma of x(col) = beta + gamma x(other)
        const Pair beta = QuotientL(rhs, pivot), gamma = QuotientL(-otherEntry, pivot);
        const Pair oneLess = TwoSumL(1.0L, -beta.hi);
        const Pair rest{oneLess.hi, oneLess.lo - beta.lo};
        // the folded entries, all formed before any is written
        Pair folded[activekernel::NodalStage::maxUnknowns][2] = {};
        bool usable = Usable(rest.hi) && Usable(gamma.hi);
        for (int r = 0; r < ns.n; ++r) {
          if (r == holder || !Present(ns, r, col)) continue;
          const Pair m = QuotientL(Extended(ns.a[r][col], ns.aLow[r][col]), pivot);
          for (int k = 0; k < 2; ++k) {
            const int c = k == 0 ? other : ns.n;
            if (c < 0) continue;
            const long double entry = Extended(ns.a[r][c], ns.aLow[r][c]);
            const long double h = Extended(ns.a[holder][c], ns.aLow[holder][c]);
            folded[r][k] = FoldL(entry, m, h);
            usable = usable && Usable(m.hi) && Usable(folded[r][k].hi) &&
                     Usable(ns.sizeA[r][c] + AbsL(m.hi) * ns.sizeA[holder][c]);
          }
        }
        if (!usable) continue;
        for (int r = 0; r < ns.n; ++r) {
          if (r == holder || !Present(ns, r, col)) continue;
          const long double m = AbsL(Extended(ns.a[r][col], ns.aLow[r][col]) / pivot);
          for (int k = 0; k < 2; ++k) {
            const int c = k == 0 ? other : ns.n;
            if (c < 0) continue;
            SplitInto(folded[r][k], ns.a[r][c], ns.aLow[r][c]);
            ns.sizeA[r][c] = static_cast<double>(ns.sizeA[r][c] + m * ns.sizeA[holder][c]);
          }
        }
        for (int i = 0; i < ns.inputs; ++i) {
          activekernel::NodalStage::Input& in = ns.input[i];
          if (in.unknown != col) continue;
          in.eliminated = true;
          in.unknown = other;
          SplitInto(rest, in.rest, in.restLow);
          SplitInto(gamma, in.gamma, in.gammaLow);
        }
        RemoveEquationAndUnknown(ns, holder, col);
        taken = true;
      }
    }
  }
}

// A single-amplifier stage's nodal system for the double kernel, entry by entry as
// SolveStageIdeal writes it, and for a modelled op-amp with its source current and the row of
// its internal node as unknown and equation (SolveStageModelled folds both into the op-amp's
// equation), each admittance g + j w c split into its two parts (the sums formed here in
// extended precision); false where the network has no
// output or a value could leave the double range. In an impedance analysis the op-amp's
// output is a short (K), as FormOpAmpSlots makes it.
bool FormNodalStage(const actstage& st, const StageConstants& k, bool modelled, bool impedance,
                    activekernel::NodalStage& ns) {
  const StageNetwork& net = k.network;
  if (net.output <= 0) return false;
  long double g[actstage::slots] = {}, cap[actstage::slots] = {};
  for (int slot = 1; slot < actstage::slots; ++slot) {
    if (st.hasR[slot]) g[slot] = k.conductance[slot];
    if (st.hasC[slot]) cap[slot] = st.C[slot];
  }
  g[11] = cap[11] = 0.0L;
  if (st.ampSet && st.gbw != 0.0L) {
    if (st.cinSet) cap[11] = st.cin;
    if (st.rinSet && st.rin != 0.0L) g[11] = 1.0L / st.rin;
  }
  g[12] = !impedance && st.routSet && st.rout != 0.0L ? 1.0L / st.rout : k.K.re;
  cap[12] = 0.0L;
  constexpr int maxU = activekernel::NodalStage::maxUnknowns;
  const int n = net.nodes + (modelled ? 2 : 1);
  if (n > maxU) return false;
  long double a[maxU][maxU + 1] = {}, b[maxU][maxU + 1] = {}, sa[maxU][maxU + 1] = {}, sb[maxU][maxU + 1] = {};
  auto add = [&](int r, int col, long double re, long double im) {
    a[r][col] += re;
    b[r][col] += im;
    sa[r][col] += AbsL(re);
    sb[r][col] += AbsL(im);
  };
  // an admittance between two unknowns (numbers from 1; 0 or less: none)
  auto stamp = [&](int p, int q, int slot) {
    if (p > 0) add(p - 1, p - 1, g[slot], cap[slot]);
    if (q > 0) add(q - 1, q - 1, g[slot], cap[slot]);
    if (p > 0 && q > 0) {
      add(p - 1, q - 1, -g[slot], -cap[slot]);
      add(q - 1, p - 1, -g[slot], -cap[slot]);
    }
  };
  ns = activekernel::NodalStage();
  ns.n = n;
  for (int e = 0; e < net.elements; ++e) {
    const StageNetwork::Element& el = net.element[e];
    const int p = el.a > 0 ? el.a : 0, q = el.b > 0 ? el.b : 0;
    stamp(p, q, el.slot);
    if (el.a == StageNetwork::input && q > 0) add(q - 1, n, g[el.slot], cap[el.slot]);
    if (el.b == StageNetwork::input && p > 0) add(p - 1, n, g[el.slot], cap[el.slot]);
    // the current drawn from the input
    for (const auto& [here, there] : {std::pair{el.a, el.b}, std::pair{el.b, el.a}}) {
      if (here != StageNetwork::input || there == StageNetwork::input) continue;
      if (ns.inputs >= activekernel::NodalStage::maxInputs) return false;
      ns.input[ns.inputs++] = InputOf(there > 0 ? there - 1 : -1, g[el.slot], cap[el.slot], 0.0L);
    }
  }
  if (!modelled) {
    const int current = net.nodes;
    add(net.output - 1, current, -1.0L, 0.0L);
    if (net.plus > 0) add(current, net.plus - 1, 1.0L, 0.0L);
    if (net.minus > 0) add(current, net.minus - 1, -1.0L, 0.0L);
  } else {
    const int e = net.nodes + 1;  // node number of E
    const int current = net.nodes + 1;
    stamp(net.plus > 0 ? net.plus : 0, net.minus > 0 ? net.minus : 0, 11);
    stamp(e, net.output, 12);
    ns.loadEntry = net.output - 1;
    add(e - 1, current, -1.0L, 0.0L);
    if (net.plus > 0) add(current, net.plus - 1, st.gbw, 0.0L);
    if (net.minus > 0) add(current, net.minus - 1, -st.gbw, 0.0L);
    const long double bw = st.bw == 0.0L ? 1.0L : st.bw;
    add(current, e - 1, -bw, -1.0L / twoPi);
  }
  for (int r = 0; r < n; ++r)
    for (int col = 0; col <= n; ++col) {
      if (!Usable(a[r][col]) || !Usable(b[r][col]) || !Usable(sa[r][col]) || !Usable(sb[r][col])) return false;
      ns.a[r][col] = static_cast<double>(a[r][col]);
      ns.b[r][col] = static_cast<double>(b[r][col]);
      ns.aLow[r][col] = static_cast<double>(a[r][col] - ns.a[r][col]);
      ns.bLow[r][col] = static_cast<double>(b[r][col] - ns.b[r][col]);
      ns.sizeA[r][col] = static_cast<double>(sa[r][col]);
      ns.sizeB[r][col] = static_cast<double>(sb[r][col]);
    }
  for (int i = 0; i < ns.inputs; ++i)
    if (!Usable(ns.input[i].g) || !Usable(ns.input[i].c)) return false;
  ns.output = net.output - 1;
  ns.secondCheckInDouble = true;
  DropDecoupledUnknowns(ns);
  EliminateConstantUnknowns(ns);
  return true;
}

// The admittance of each slot of a stage in a transfer analysis, g + j w cap + z u (u = z - 1
// in the z domain), as the extended analysis forms its elements and op-amp slots.
struct SlotParts {
  long double g[actstage::slots] = {}, cap[actstage::slots] = {}, z[actstage::slots] = {};
};

void FormSlotParts(const Actcir& c, const actstage& st, const StageConstants& k, SlotParts& p) {
  const long double K = k.K.re;
  for (int slot = 1; slot < actstage::slots; ++slot) {
    if (!c.switched) {
      if (st.hasC[slot]) p.cap[slot] = st.C[slot];
      if (st.hasR[slot]) p.g[slot] = k.conductance[slot];
      continue;
    }
    // C (z - 1); a switched capacitance R as R z, -R or z / R; a zero one a short
    if (st.hasC[slot]) p.z[slot] = st.C[slot];
    if (!st.hasR[slot]) continue;
    const long double R = st.R[slot];
    if (st.swR[slot] > 0) {
      p.g[slot] += R;
      p.z[slot] += R;
    } else if (st.swR[slot] < 0) {
      p.g[slot] -= R;
    } else if (R == 0.0L) {
      p.g[slot] = K;
      p.z[slot] = 0.0L;
    } else {
      p.g[slot] += 1.0L / R;
      p.z[slot] += 1.0L / R;
    }
  }
  const bool threeAmp =
      st.type == stageType(ActiveStageType::Thomas1) || st.type == stageType(ActiveStageType::Thomas2) ||
      st.type == stageType(ActiveStageType::AkerbergMossberg) || st.type == stageType(ActiveStageType::SwitchedCap) ||
      st.type == stageType(ActiveStageType::SwitchedCapAlternative);
  const int a = threeAmp ? 16 : 11;
  p.g[a] = p.cap[a] = p.z[a] = 0.0L;
  if (st.ampSet && st.gbw != 0.0L) {
    if (!c.switched) {
      if (st.cinSet) p.cap[a] = st.cin;
      if (st.rinSet && st.rin != 0.0L) p.g[a] = 1.0L / st.rin;
    } else if (st.cinSet) {
      p.z[a] = st.cin;
    }
  }
  p.g[a + 1] = !c.switched && st.routSet && st.rout != 0.0L ? 1.0L / st.rout : K;
  p.cap[a + 1] = p.z[a + 1] = 0.0L;
  auto copy = [&p](int to, int from) {
    p.g[to] = p.g[from];
    p.cap[to] = p.cap[from];
    p.z[to] = p.z[from];
  };
  if (threeAmp) {
    copy(18, 16);
    copy(20, 16);
    copy(19, 17);
    copy(21, 17);
    if (!st.hasR[22] && !st.hasC[22]) {
      p.g[22] = K;
      p.cap[22] = p.z[22] = 0.0L;
    }
  } else if (st.type == stageType(ActiveStageType::Gic)) {
    copy(13, 11);
    copy(14, 12);
  }
}

// A modelled GIC or switched-capacitor biquad as a nodal stage for the kernel. Its system
// is a signed sum of admittances, gain, pole and load in every entry, so building it from
// the parts of each (the conductances, the capacitances, the z parts, a unit load) gives
// the entries' coefficients exactly as the extended analysis sums them; the sizes come
// from the parts' magnitudes. The load must enter one diagonal entry (its row is negated
// where it enters with a minus sign) or none. False where a value could leave the double
// range.
template <class Build>
bool NodalFromSystem(int n, int output, const std::vector<std::pair<int, int>>& inputs, const SlotParts& p,
                     const actstage& st, const Build& build, activekernel::NodalStage& ns) {
  constexpr int maxU = activekernel::NodalStage::maxUnknowns;
  if (n > maxU || n > StageMatrix::capacity) return false;
  const long double bw = st.bw == 0.0L ? 1.0L : st.bw;
  complexl Y[actstage::slots];
  struct Part {
    StageMatrix M;
    StageVector b;
  };
  auto part = [&](const long double* values, bool sizes, long double G, long double P, long double L) {
    for (int k = 0; k < actstage::slots; ++k) Y[k] = complexl(values ? (sizes ? AbsL(values[k]) : values[k]) : 0.0L, 0.0L);
    auto made = std::make_unique<Part>(Part{StageMatrix(n), StageVector(n)});
    build(Y, complexl(G, 0.0L), complexl(P, 0.0L), complexl(L, 0.0L), made->M, made->b);
    return made;
  };
  const auto a = part(p.g, false, st.gbw, -bw, 0.0L), b = part(p.cap, false, 0.0L, -1.0L / twoPi, 0.0L),
             z = part(p.z, false, 0.0L, 0.0L, 0.0L), load = part(nullptr, false, 0.0L, 0.0L, 1.0L),
             sa = part(p.g, true, AbsL(st.gbw), AbsL(bw), 0.0L), sb = part(p.cap, true, 0.0L, 1.0L / twoPi, 0.0L),
             sz = part(p.z, true, 0.0L, 0.0L, 0.0L);
  ns = activekernel::NodalStage();
  ns.n = n;
  long double sign[maxU];
  for (int r = 0; r < n; ++r) {
    sign[r] = 1.0L;
    for (int col = 0; col < n; ++col) {
      const long double l = load->M.a[r + 1][col + 1].re;
      if (l == 0.0L) continue;
      if (col != r || AbsL(l) != 1.0L || ns.loadEntry >= 0) return false;
      ns.loadEntry = r;
      sign[r] = l;
    }
  }
  auto entry = [](const Part& q, int r, int col, int size) {
    return col < size ? q.M.a[r + 1][col + 1].re : q.b.v[r + 1].re;
  };
  for (int r = 0; r < n; ++r)
    for (int col = 0; col <= n; ++col) {
      const long double ea = sign[r] * entry(*a, r, col, n), eb = sign[r] * entry(*b, r, col, n),
                        ez = sign[r] * entry(*z, r, col, n);
      const long double za = AbsL(entry(*sa, r, col, n)), zb = AbsL(entry(*sb, r, col, n)),
                        zz = AbsL(entry(*sz, r, col, n));
      for (long double v : {ea, eb, ez, za, zb, zz})
        if (!Usable(v)) return false;
      ns.a[r][col] = static_cast<double>(ea);
      ns.b[r][col] = static_cast<double>(eb);
      ns.z[r][col] = static_cast<double>(ez);
      ns.aLow[r][col] = static_cast<double>(ea - ns.a[r][col]);
      ns.bLow[r][col] = static_cast<double>(eb - ns.b[r][col]);
      ns.zLow[r][col] = static_cast<double>(ez - ns.z[r][col]);
      ns.sizeA[r][col] = static_cast<double>(za);
      ns.sizeB[r][col] = static_cast<double>(zb);
      ns.sizeZ[r][col] = static_cast<double>(zz);
    }
  for (const auto& [unknown, slot] : inputs) {
    if (ns.inputs >= activekernel::NodalStage::maxInputs) return false;
    for (long double v : {p.g[slot], p.cap[slot], p.z[slot]})
      if (!Usable(v)) return false;
    ns.input[ns.inputs++] = InputOf(unknown, p.g[slot], p.cap[slot], p.z[slot]);
  }
  ns.output = output;
  DropDecoupledUnknowns(ns);
  EliminateConstantUnknowns(ns);
  return true;
}

// One stage for the kernel, appended to the cascade (`loaded`: a next stage loads its
// output); false where the kernel does not take it: a stage of another type (or the
// inverting first-order stage with its divider 7, 8), a three-op-amp or single-amplifier
// stage in the z domain, a switched biquad in the s domain, a value that could leave the
// double range.
bool FormKernelStage(const Actcir& c, const actstage& st, bool loaded, activekernel::Cascade& kc) {
  if (kc.count >= activekernel::Cascade::capacity) return false;
  const bool threeAmp = st.type == stageType(ActiveStageType::Thomas1) ||
                        st.type == stageType(ActiveStageType::Thomas2) ||
                        st.type == stageType(ActiveStageType::AkerbergMossberg);
  const bool firstOrder = st.type >= stageType(ActiveStageType::FirstOrderNonInverting) &&
                          st.type <= stageType(ActiveStageType::FirstOrderLast);
  const bool gic = st.type == stageType(ActiveStageType::Gic),
             switchedBiquad = st.type == stageType(ActiveStageType::SwitchedCap) ||
                              st.type == stageType(ActiveStageType::SwitchedCapAlternative);
  const bool singleAmplifier =
      st.type == stageType(ActiveStageType::PositiveSab) || st.type == stageType(ActiveStageType::NegativeSab);
  if (c.switched ? threeAmp || singleAmplifier || gic : switchedBiquad) return false;
  if (!threeAmp && !firstOrder && !gic && !switchedBiquad && !singleAmplifier) return false;
  if (st.type == stageType(ActiveStageType::FirstOrderInverting) && st.hasR[7]) return false;
  StageConstants constants;
  FormConstants(st, constants);
  const long double K = constants.K.re;
  if (!Usable(K) || !Usable(st.gbw) || !Usable(st.bw)) return false;
  activekernel::Stage ks;
  ks.type = st.type;
  ks.modelled = c.realOpAmps;
  ks.loaded = loaded;
  if (singleAmplifier || (c.realOpAmps && (gic || switchedBiquad))) {
    // formed in its place: a nodal system is some ten kilobytes
    activekernel::NodalStage& ns = kc.nodal.emplace_back();
    if (singleAmplifier) {
      if (!FormNodalStage(st, constants, c.realOpAmps, false, ns)) return false;
    } else {
      SlotParts p;
      FormSlotParts(c, st, constants, p);
      bool made;
      if (gic) {
        const bool attenuator = st.hasR[9] || st.hasC[9];
        auto id = [attenuator](int full) { return activeresponse::GicNode(attenuator, full) - 1; };
        std::vector<std::pair<int, int>> inputs;
        if (attenuator)
          inputs = {{id(1), 9}};
        else
          inputs = {{id(2), 1}, {id(6), 21}, {id(7), 8}};
        made = NodalFromSystem(attenuator ? 8 : 7, id(6), inputs, p, st,
                               [attenuator](const complexl* Y, const complexl& G, const complexl& P,
                                            const complexl& L, StageMatrix& M, StageVector& b) {
                                 activeresponse::BuildGicSystem(Y, G, P, L, attenuator, M, b);
                               },
                               ns);
        ns.secondCheckInDouble = true;
      } else {
        made = NodalFromSystem(6, 5, {{0, 1}, {3, 2}}, p, st,
                               [](const complexl* Y, const complexl& G, const complexl& P, const complexl&,
                                  StageMatrix& M, StageVector& b) {
                                 activeresponse::BuildSwitchedSystem(Y, G, P, M, b);
                               },
                               ns);
        ns.secondCheckInDouble = true;
      }
      if (!made) return false;
    }
    ks.nodal = static_cast<int>(kc.nodal.size()) - 1;
    kc.stage[kc.count++] = ks;
    return true;
  }
  SlotParts p;
  FormSlotParts(c, st, constants, p);
  ks.full = st.hasR[22] || st.hasC[22];
  // the first-order stages' shorts: no feedback element 4 makes type 3 a follower
  const bool feedback4 = (st.hasR[4] && st.R[4] != 0.0L) || st.hasC[4];
  if (st.type == stageType(ActiveStageType::FirstOrderNonInverting) && !feedback4) {
    p.g[4] = K;
    p.cap[4] = p.z[4] = 0.0L;
  }
  // the ideal type 3 takes its two-term form where |Re Y4| < K: decided here for every
  // frequency, or refused where the z part could carry Re Y4 across K
  const long double swing = 2.0L * AbsL(p.z[4]);
  ks.twoTerm = st.type == stageType(ActiveStageType::FirstOrderNonInverting) && AbsL(p.g[4]) + swing < AbsL(K);
  if (st.type == stageType(ActiveStageType::FirstOrderNonInverting) && !ks.twoTerm && AbsL(p.g[4]) - swing < AbsL(K))
    return false;
  for (int slot = 1; slot < activekernel::Stage::slots; ++slot) {
    if (!Usable(p.g[slot]) || !Usable(p.cap[slot]) || !Usable(p.z[slot])) return false;
    ks.g[slot] = static_cast<double>(p.g[slot]);
    ks.c[slot] = static_cast<double>(p.cap[slot]);
    ks.z[slot] = static_cast<double>(p.z[slot]);
  }
  ks.attenuator = st.hasR[9] || st.hasC[9];
  ks.akerberg = st.type == stageType(ActiveStageType::AkerbergMossberg);
  ks.outputAtOne = st.polarity == 1 || (st.type == stageType(ActiveStageType::Thomas2) && st.lowpassT2 == 0);
  ks.outputFull = activeresponse::AkerbergOutputFull(st.polarity);
  ks.polarity = st.polarity == 0 ? 0 : st.polarity == 1 ? 1 : 2;
  ks.gain = static_cast<double>(st.gbw);
  ks.bw = static_cast<double>(st.bw == 0.0L ? 1.0L : st.bw);
  kc.stage[kc.count++] = ks;
  return true;
}

void Split(long double v, double& hi, double& lo) {
  hi = static_cast<double>(v);
  lo = static_cast<double>(v - hi);
}

// The parallel form for the kernel: its branches (the stages the extended analysis sums,
// each with its weight 1 / R0 or C0, a modelled one with R0 loaded by it) and its summer
// (the modelled final gain stage, its element 1 the summed conductance), or the ideal summer's factor. False where the form is
// not one the kernel sums: a zero summing element, a branch the kernel does not take, a
// response that would be a branch's own.
bool FormKernelParallel(const Actcir& c, activekernel::Cascade& kc) {
  if (c.count < 1 || c.count > Actcir::stageSlots - 2 || c.outputStage < 1 || c.outputStage > c.count + 1)
    return false;
  const bool modelled = c.realOpAmps;
  const int first = c.count < c.outputStage ? 1 : c.outputStage;
  const int lastStage = c.outputStage <= c.count ? c.outputStage : (modelled && c.finalGain) ? c.count + 1 : c.count;
  if (modelled && c.finalGain && lastStage != c.count + 1) return false;
  kc.parallel = true;
  const actstage& s0 = c.stage[0];
  if (s0.hasR[0] && s0.R[0] == 0.0L) return false;
  const long double offset = c.switched ? (s0.hasC[0] ? s0.C[0] : 0.0L) : (s0.hasR[0] ? 1.0L / s0.R[0] : 0.0L);
  long double summing = s0.hasR[0] ? 1.0L / s0.R[0] : s0.hasC[0] ? s0.C[0] : 0.0L;
  for (int k = first; k <= std::min(lastStage, c.count); ++k) {
    const actstage& st = c.stage[k];
    long double weight;
    if (st.hasR[0]) {
      if (st.R[0] == 0.0L) return false;
      weight = 1.0L / st.R[0];
    } else if (st.hasC[0]) {
      weight = st.C[0];
    } else {
      continue;  // a stage that no summing element takes: it adds nothing
    }
    summing += weight;
    if (!Usable(weight) || !FormKernelStage(c, st, false, kc)) return false;
    activekernel::Stage& branch = kc.stage[kc.count - 1];
    Split(weight, branch.weight, branch.weightLow);
    // a modelled output drives R0 through the stage's output impedance: solved loaded by R0
    // too, as the extended analysis does
    branch.drivesSummingResistor = modelled && st.hasR[0];
    branch.loaded = branch.drivesSummingResistor;
  }
  long double scale = 0.0L;
  if (!c.finalGain || modelled) {
    if (summing == 0.0L) return false;
    scale = 1.0L / summing;
  } else if (c.count + 1 < Actcir::stageSlots) {
    const complexl factor = activeresponse::IdealSummer(c, complexOne);
    if (factor.im != 0.0L) return false;
    scale = factor.re;
  } else {
    scale = 1.0L;
  }
  if (!Usable(offset) || !Usable(summing) || !Usable(scale) || scale == 0.0L) return false;
  Split(offset, kc.offset, kc.offsetLow);
  kc.scale = static_cast<double>(scale);
  if (modelled && c.finalGain) {
    const actstage& F = c.stage[c.count + 1];
    const int branches = kc.count;
    if ((F.type != stageType(ActiveStageType::FirstOrderNonInverting) &&
         F.type != stageType(ActiveStageType::FirstOrderInverting)) ||
        !FormKernelStage(c, F, false, kc))
      return false;
    activekernel::Stage& summer = kc.stage[branches];
    summer.g[1] = static_cast<double>(summing);
    summer.c[1] = summer.z[1] = 0.0L;
    kc.count = branches;
    kc.summer = true;
  }
  return true;
}

// The kernel's form of the circuit, or false where the circuit is not one that the double
// kernel evaluates: a ladder, a stage FormKernelStage refuses, a value whose products could
// leave the double range. An impedance is taken in double where the circuit is an s-domain
// cascade whose first stage (the only one it depends on) is a single-amplifier stage.
bool FormKernelCascade(const Actcir& c, activekernel::Cascade& kc, bool impedance) {
  if (c.ladderLowPass || c.ladderBandPass) return false;
  // every field the form sets (a cascade is reused from sweep to sweep)
  kc.count = 0;
  kc.parallel = kc.summer = false;
  kc.offset = kc.offsetLow = 0.0;
  kc.scale = 1.0;
  kc.nodal.clear();
  kc.nodal.reserve(c.count >= 0 && c.count < Actcir::stageSlots ? c.count + 2 : 0);
  kc.impedance = impedance;
  kc.sampled = c.switched && !impedance;
  if (IsParallelForm(c)) return !impedance && FormKernelParallel(c, kc);
  if (c.count < 1 || c.count > Actcir::stageSlots - 2 || c.outputStage < 1 || c.outputStage > c.count)
    return false;
  if (impedance) {
    const actstage& st = c.stage[1];
    if (c.switched ||
        (st.type != stageType(ActiveStageType::PositiveSab) && st.type != stageType(ActiveStageType::NegativeSab)))
      return false;
    if (!Usable(st.gbw) || !Usable(st.bw)) return false;
    StageConstants constants;
    FormConstants(st, constants);
    activekernel::NodalStage ns;
    if (!Usable(constants.K.re) || !FormNodalStage(st, constants, c.realOpAmps, true, ns)) return false;
    kc.nodal.push_back(ns);
    activekernel::Stage& ks = kc.stage[kc.count++];
    ks = activekernel::Stage();
    ks.type = st.type;
    ks.modelled = c.realOpAmps;
    ks.nodal = 0;
    return true;
  }
  for (int k = c.outputStage; k >= 1; --k)
    if (!FormKernelStage(c, c.stage[k], k < c.count, kc)) return false;
  return true;
}

// The difference delay of a pair is its turn over its step. The double values are within
// about 1e-13 of their size, so a turn of at least 1e-5 rad keeps its delay to about 1e-8;
// a pair that turns less keeps its delay to 1e-8 of the record's largest when that largest
// delay would turn the pair's step by 1e-5. Any other pair, and one whose turn is not finite,
// is marked for the extended sweep. The largest delay is taken from the pairs that turn by
// between 1e-5 rad and a quarter (past that the record folds the turn).
void MarkPairsTooStillForDouble(std::span<const long double> w, const double* re, const double* im, std::size_t n,
                                unsigned char* sure) {
  constexpr double turnLimit = doubletrust::pairTurnLimit, foldLimit = doubletrust::pairFoldLimit;
  std::vector<double> turn(n / 2), step(n / 2);
  double largest = 0.0;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const double t = std::atan2(re[i] * im[i + 1] - im[i] * re[i + 1], re[i] * re[i + 1] + im[i] * im[i + 1]);
    const double dw = static_cast<double>(w[i + 1] - w[i]);
    turn[i / 2] = t;
    step[i / 2] = dw;
    if (sure[i] && sure[i + 1] && std::fabs(t) >= turnLimit && std::fabs(t) <= foldLimit && dw > 0.0)
      largest = std::max(largest, std::fabs(t) / dw);
  }
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const double t = turn[i / 2];
    const bool turns = std::fabs(t) >= turnLimit;
    const bool smallBesideLargest = std::isfinite(t) && largest * step[i / 2] >= turnLimit;
    if (!turns && !smallBesideLargest) sure[i] = sure[i + 1] = 0;
  }
}

}  // namespace

int ActiveResponseSweepDouble(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                              bool inputImpedance, bool delayPairs) {
  ActiveResponseWorkspace work;
  return ActiveResponseSweepDouble(c, w, out, inputImpedance, delayPairs, work);
}

int ActiveResponseSweepDouble(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                              bool inputImpedance, bool delayPairs, ActiveResponseWorkspace& work) {
  const std::size_t n = std::min(w.size(), out.size());
  ActiveResponseWorkspace::SweepArrays& working = work.sweepArrays();
  activekernel::Cascade* cascade = &working.cascade;
  if (!FormKernelCascade(c, *cascade, inputImpedance)) {
    ActiveResponseSweep(c, w, out, inputImpedance, work);
    return static_cast<int>(n);
  }
  std::vector<double> &x = working.x, &low = working.low, &re = working.re, &im = working.im;
  std::vector<unsigned char>& sure = working.sure;
  for (std::vector<double>* part : {&x, &low, &re, &im}) part->resize(n);
  sure.resize(n);
  for (std::size_t i = 0; i < n; ++i) Split(w[i], x[i], low[i]);
  // the z domain's u = z - 1 = exp(j w T) - 1, its real part -2 sin^2(w T / 2) without the
  // cancellation of cos - 1
  std::vector<double>* u = working.u;
  activekernel::SampledPoints sampled;
  if (cascade->sampled) {
    const long double T = static_cast<long double>(c.design.samplePeriod);
    for (int part = 0; part < 4; ++part) u[part].resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const long double angle = 0.5L * w[i] * T, sine = std::sin(angle), cosine = std::cos(angle);
      Split(-2.0L * sine * sine, u[0][i], u[2][i]);
      Split(2.0L * sine * cosine, u[1][i], u[3][i]);
    }
    sampled = {u[0].data(), u[1].data(), u[2].data(), u[3].data()};
  }
  activekernel::CascadeResponseDouble(*cascade, x.data(), low.data(), static_cast<int>(n), re.data(), im.data(),
                                      sure.data(), sampled);
  if (delayPairs) MarkPairsTooStillForDouble(w, re.data(), im.data(), n, sure.data());
  std::vector<StageConstants> constants;
  int extended = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (sure[i]) {
      out[i] = complexl(re[i], im[i]);
      continue;
    }
    if (constants.empty()) {
      constants.resize(Actcir::stageSlots);
      for (int k = 0; k < Actcir::stageSlots; ++k) FormConstants(c.stage[k], constants[k]);
    }
    out[i] = activeresponse::ResponseAt(c, w[i], inputImpedance, constants.data(), work);
    ++extended;
  }
  return extended;
}
