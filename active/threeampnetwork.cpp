#include "active/threeampnetwork.h"

#include <utility>

#include "active/responseat_evaluation.h"
#include "active/responseat_internal.h"

namespace {

using activeresponse::StageMatrix;
using activeresponse::StageVector;

bool Present(const actstage& st, int slot) { return st.hasR[slot] || st.hasC[slot]; }
bool PresentNonZeroR(const actstage& st, int slot) { return st.hasR[slot] && st.R[slot] != 0.0L; }

// The loop's nodes, counted from its first.
struct Loop {
  int out1, in2, out2, in3, out3, in1;
  explicit Loop(int before)
      : out1(before + 1), in2(before + 2), out2(before + 3), in3(before + 4), out3(before + 5), in1(before + 6) {}
};

// The unknowns of a stage's system, from 1: the entry node, then for each op-amp its input
// node (the inverting one, or the non-inverting one where the inverting input is grounded),
// with modelled op-amps its internal node, and its output. The pivots of the elimination
// follow this order.
struct Unknowns {
  int of[8] = {};  // by node of the entry and the loop; 0 ground
  int internal[3] = {};
  int count = 0;

  Unknowns(const ThreeAmpNetwork& net, bool modelled) {
    if (net.full) of[1] = ++count;
    for (int j = 0; j < 3; ++j) {
      const ThreeAmpNetwork::Amplifier& a = net.amplifier[j];
      of[net.analysed(a.minus) > 0 ? a.minus : net.analysed(a.plus)] = ++count;
      if (modelled) internal[j] = ++count;
      of[a.output] = ++count;
    }
  }
  // The unknown of a node: -1 the input, 0 ground.
  int at(const ThreeAmpNetwork& net, int node) const {
    if (node == ThreeAmpNetwork::input) return -1;
    const int n = net.analysed(node);
    return n > 0 ? of[n] : 0;
  }
};

// A sum whose first term is taken as it is (not added to a zero), so that every entry has
// the bits, signs of zeros included, of its terms written out as one expression.
struct Sum {
  complexl value = complexZero;
  bool started = false;
  void add(const complexl& y) {
    value = started ? value + y : y;
    started = true;
  }
};

// A stage's system M x = rhs in the sign the analysis writes it: +y off the diagonal and
// -(the sum of a node's admittances) on it, -y on the right-hand side for an element on
// the input. Rows in `skipped` (the outputs of ideal op-amps) take no current terms.
class SystemBuilder {
 public:
  SystemBuilder(int n, const bool* skipped) : n_(n), skipped_(skipped) {}

  void admittance(int a, int b, const complexl& y) {
    for (const auto& [here, there] : {std::pair{a, b}, std::pair{b, a}}) {
      if (here <= 0 || skipped_[here]) continue;
      entry_[here][here].add(y);
      if (there > 0) entry_[here][there].add(y);
      if (there < 0) rhs_[here].add(y);
    }
  }
  void entry(int row, int column, const complexl& value) { entry_[row][column].add(value); }
  // The rows whose diagonal is the sum of admittances: the nodes, not the internal sources.
  void node(int row) { isNode_[row] = true; }

  void write(StageMatrix& M, StageVector& rhs) const {
    for (int r = 1; r <= n_; ++r) {
      for (int c = 1; c <= n_; ++c)
        if (entry_[r][c].started) M.a[r][c] = r == c && isNode_[r] ? -entry_[r][c].value : entry_[r][c].value;
      if (rhs_[r].started) rhs.v[r] = -rhs_[r].value;
    }
  }

 private:
  int n_;
  const bool* skipped_;
  Sum entry_[StageMatrix::capacity + 1][StageMatrix::capacity + 1];
  Sum rhs_[StageMatrix::capacity + 1];
  bool isNode_[StageMatrix::capacity + 1] = {};
};

void StampElements(const ThreeAmpNetwork& net, const Unknowns& u, const complexl* Y, SystemBuilder& system) {
  for (int k = 0; k < net.elements; ++k) {
    const ThreeAmpNetwork::Element& el = net.element[k];
    system.admittance(u.at(net, el.a), u.at(net, el.b), Y[el.slot]);
  }
}

// The current drawn from the unit input by the elements on it.
ThreeAmpSolution Finish(const ThreeAmpNetwork& net, const Unknowns& u, const complexl* Y, const StageVector& x) {
  Sum drawn;
  for (int k = 0; k < net.elements; ++k) {
    const ThreeAmpNetwork::Element& el = net.element[k];
    if (el.a != ThreeAmpNetwork::input && el.b != ThreeAmpNetwork::input) continue;
    const int other = u.at(net, el.a == ThreeAmpNetwork::input ? el.b : el.a);
    drawn.add(other > 0 ? (1.0L - x.v[other]) * Y[el.slot] : Y[el.slot]);
  }
  const int out = u.at(net, net.output);
  return {out > 0 ? x.v[out] : complexZero, drawn.value};
}

}  // namespace

ThreeAmpNetwork ThreeAmpNetworkOf(const actstage& st) {
  ThreeAmpNetwork net;
  const bool akerberg = st.type == stageType(ActiveStageType::AkerbergMossberg);
  if (st.type != stageType(ActiveStageType::Thomas1) && st.type != stageType(ActiveStageType::Thomas2) && !akerberg)
    return net;
  net.full = Present(st, 22);
  net.loop = net.full ? 1 : 0;
  const Loop n(net.loop);
  const int entry = net.full ? 1 : ThreeAmpNetwork::input;
  // Every position is listed, empty or not: an empty one is open (its admittance 0) in the
  // solve, which has always summed it so, and writes no line in the deck.
  auto add = [&](int slot, int position, int a, int b) { net.element[net.elements++] = {slot, position, a, b}; };
  add(1, 1, entry, n.in1);
  add(2, 2, entry, n.in2);
  add(3, 3, entry, n.in3);
  add(4, 4, n.in1, n.out1);
  // Akerberg-Mossberg: op-amp 2 is non-inverting, its output feeding op-amp 1 through 9 and
  // op-amp 3 through 8, and 5 joins its input to op-amp 3's output.
  add(5, 5, n.in2, akerberg ? n.out3 : n.out2);
  add(6, 6, n.in3, n.out3);
  add(7, 7, n.out1, n.in2);
  add(8, 8, n.out2, n.in3);
  add(9, 9, akerberg ? n.out2 : n.out3, n.in1);
  if (net.full) add(22, 16, ThreeAmpNetwork::input, 1);
  add(23, 17, entry, ThreeAmpNetwork::ground);

  const int ins[3] = {n.in1, n.in2, n.in3}, outs[3] = {n.out1, n.out2, n.out3};
  int next = net.loop + 7;  // the first divider node
  for (int j = 0; j < 3; ++j) {
    ThreeAmpNetwork::Amplifier& a = net.amplifier[j];
    a.position = j + 1;
    a.inputSlot = 16 + 2 * j;
    a.outputSlot = 17 + 2 * j;
    a.output = outs[j];
    if (akerberg) {
      (j == 1 ? a.plus : a.minus) = ins[j];
    } else {
      a.minus = ins[j];
      a.groundSlot = 10 + 2 * j;
      a.feedbackSlot = 11 + 2 * j;
      if (PresentNonZeroR(st, a.groundSlot)) a.plus = next++;
    }
  }
  net.nodes = next - 1;
  if (akerberg) {
    net.output = st.polarity == 0 ? n.out2 : st.polarity == 1 ? n.out1 : n.out3;
  } else {
    const bool outputAtOne = st.polarity == 1 || (st.type == stageType(ActiveStageType::Thomas2) && st.lowpassT2 == 0);
    net.output = outputAtOne ? n.out1 : n.out2;
  }
  return net;
}

ThreeAmpSolution SolveThreeAmpModelled(const ThreeAmpNetwork& net, const complexl* Y, long double G,
                                       const complexl& P, const complexl& load) {
  if (net.output <= 0) return {complexZero, complexZero};
  const Unknowns u(net, true);
  const bool skipped[StageMatrix::capacity + 1] = {};
  SystemBuilder system(u.count, skipped);
  StampElements(net, u, Y, system);
  const complexl g(G, 0.0L);
  for (int j = 0; j < 3; ++j) {
    const ThreeAmpNetwork::Amplifier& a = net.amplifier[j];
    const int plus = u.at(net, a.plus), minus = u.at(net, a.minus), out = u.at(net, a.output);
    const int e = u.internal[j];
    system.admittance(plus, minus, Y[a.inputSlot]);
    // the internal source takes whatever current the output draws: its row is the source's
    system.entry(out, out, Y[a.outputSlot]);
    system.entry(out, e, Y[a.outputSlot]);
    if (plus > 0) system.entry(e, plus, g);
    if (minus > 0) system.entry(e, minus, -g);
    system.entry(e, e, P);
    system.node(out);
    if (plus > 0) system.node(plus);
    if (minus > 0) system.node(minus);
  }
  if (net.full) system.node(1);
  StageMatrix M(u.count);
  StageVector rhs(u.count);
  system.write(M, rhs);
  const int out = u.at(net, net.output);
  M.a[out][out] -= load;
  return Finish(net, u, Y, activeresponse::stages::SolveStage(M, rhs));
}

ThreeAmpSolution SolveThreeAmpIdeal(const ThreeAmpNetwork& net, const complexl* Y) {
  if (net.output <= 0) return {complexZero, complexZero};
  const Unknowns u(net, false);
  // An output's current is whatever the network needs: its row says instead that the
  // op-amp's inputs are at one voltage.
  bool skipped[StageMatrix::capacity + 1] = {};
  for (const ThreeAmpNetwork::Amplifier& a : net.amplifier) skipped[u.at(net, a.output)] = true;
  SystemBuilder system(u.count, skipped);
  StampElements(net, u, Y, system);
  for (int r = 1; r <= u.count; ++r)
    if (!skipped[r]) system.node(r);
  for (const ThreeAmpNetwork::Amplifier& a : net.amplifier) {
    const int row = u.at(net, a.output), plus = u.at(net, a.plus), minus = u.at(net, a.minus);
    if (plus > 0) system.entry(row, plus, complexOne);
    if (minus > 0) system.entry(row, minus, -complexOne);
  }
  StageMatrix M(u.count);
  StageVector rhs(u.count);
  system.write(M, rhs);
  return Finish(net, u, Y, activeresponse::stages::SolveStage(M, rhs));
}
