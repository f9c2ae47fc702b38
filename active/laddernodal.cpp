#include "active/laddernodal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "active/threeampnetwork.h"

namespace activeresponse {

namespace {

const complexl notFinite{std::numeric_limits<long double>::quiet_NaN(),
                         std::numeric_limits<long double>::quiet_NaN()};

}  // namespace

int ModelledLadder::node() {
  rhs_.push_back(complexZero);
  return ++unknowns_;
}

// The entry of `value` x v(column) in the row of node `row`; ground (0) has no row and no
// column, and the unit source's column moves to the right-hand side.
void ModelledLadder::entry(int row, int column, const complexl& value) {
  if (row <= 0 || column == 0) return;
  if (column == source)
    rhs_[static_cast<size_t>(row)] -= value;
  else
    entries_.push_back({row, column, value});
}

void ModelledLadder::admittance(int a, int b, const complexl& y) {
  if (y.re == 0.0L && y.im == 0.0L) return;
  if (a == source && b != source) onSource_.emplace_back(b, y);
  if (b == source && a != source) onSource_.emplace_back(a, y);
  entry(a, a, y);
  entry(b, b, y);
  entry(a, b, -y);
  entry(b, a, -y);
}

// An op-amp as the analysis models it: its input admittance between the inputs, and behind
// its output admittance a source node E whose row is G (v+ - v-) + P E = 0 (the source
// takes whatever current the output draws, so E has no current row).
void ModelledLadder::amplifier(int plus, int minus, int output, const complexl& inputAdmittance,
                               const complexl& outputAdmittance, long double G, const complexl& P) {
  const int e = node();
  admittance(plus, minus, inputAdmittance);
  entry(output, output, outputAdmittance);
  entry(output, e, -outputAdmittance);
  entry(e, plus, complexl(G, 0.0L));
  entry(e, minus, complexl(-G, 0.0L));
  entry(e, e, P);
}

// The node of stage k's first output: numbered by the stage before it where that stage's R2
// leaves it, so that each stage's unknowns stay together.
int ModelledLadder::reserved(int k) {
  if (static_cast<size_t>(k) < coupling_.size() && coupling_[static_cast<size_t>(k)] > 0)
    return coupling_[static_cast<size_t>(k)];
  return node();
}

bool ModelledLadder::add(int k, bool last, const LadderStageAtFrequency& f) {
  if (k != static_cast<int>(output_.size())) return false;  // stages in turn from 1
  if (f.st->type == stageType(ActiveStageType::FirstOrderInverting) && lowPass_ && last) return addInverting(k, f);
  if (f.st->type != stageType(ActiveStageType::AkerbergMossberg)) return false;
  return addThreeAmplifier(k, last, f);
}

// An Akerberg-Mossberg stage from its network table (active/threeampnetwork.h), whose deck
// lines are made from the same table. Its nodes become unknowns in the order the ladder has
// always numbered them: the entry node behind element 22, then each op-amp's input and
// output in turn, op-amp 1's output numbered by the stage before where that stage's R2
// leaves it; its elements are stamped in the ladder's order too, 22, 23, 1, 3, 2 and 4 to 9,
// so that every sum of the system adds its terms as it did.
bool ModelledLadder::addThreeAmplifier(int k, bool last, const LadderStageAtFrequency& f) {
  const actstage& st = *f.st;
  const complexl* Y = f.Y;
  const ThreeAmpNetwork net = ThreeAmpNetworkOf(st);
  const int in = k == 1 ? source : output_[static_cast<size_t>(k - 1)];
  int unknown[16] = {};  // by table node
  if (net.nodes >= 16) return false;
  if (net.full) unknown[1] = node();
  for (int j = 0; j < 3; ++j) {
    const ThreeAmpNetwork::Amplifier& a = net.amplifier[j];
    unknown[a.minus > 0 ? a.minus : a.plus] = node();
    unknown[a.output] = j == 0 ? reserved(k) : node();
  }
  auto at = [&](int n) { return n == ThreeAmpNetwork::input ? in : n > 0 ? unknown[n] : 0; };
  for (int slot : {22, 23, 1, 3, 2, 4, 5, 6, 7, 8, 9}) {
    const ThreeAmpNetwork::Element* el = nullptr;
    for (int e = 0; e < net.elements; ++e)
      if (net.element[e].slot == slot) el = &net.element[e];
    if (el == nullptr) continue;
    // In a low-pass ladder R2 comes from the next stage's first output; C2 stays on the input.
    if (slot == 2 && lowPass_ && !last && st.hasR[2]) {
      const int next = node();
      if (coupling_.size() <= static_cast<size_t>(k + 1)) coupling_.resize(static_cast<size_t>(k + 2), 0);
      coupling_[static_cast<size_t>(k + 1)] = next;
      admittance(next, at(el->b), st.R[2] != 0.0L ? complexl(1.0L / st.R[2], 0.0L) : f.K);
      if (st.hasC[2]) admittance(at(el->a), at(el->b), complexl(f.s.re * st.C[2], f.s.im * st.C[2]));
      continue;
    }
    admittance(at(el->a), at(el->b), Y[slot]);
  }
  for (const ThreeAmpNetwork::Amplifier& a : net.amplifier)
    amplifier(at(a.plus), at(a.minus), at(a.output), Y[a.inputSlot], Y[a.outputSlot], f.G, f.P);
  const int out = at(net.output);
  // A band-pass stage's output feeds the previous stage back through that stage's R11 (onto
  // its op-amp 1's inverting input) and R12 (onto op-amp 2's non-inverting input).
  if (!lowPass_ && k > 1) {
    admittance(previousMinus_, out, previousY11);
    admittance(previousPlus_, out, previousY12);
  }
  previousMinus_ = at(net.amplifier[0].minus);
  previousPlus_ = at(net.amplifier[1].plus);
  previousY11 = Y[11];
  previousY12 = Y[12];
  output_.push_back(out);
  return true;
}

// The closing inverting first-order stage of an odd low-pass ladder: R/C1 from the input
// onto the inverting input (node 1), R/C2 from there to the output, and with element 7
// marked the divider R/C7, R/C8 on the non-inverting input.
bool ModelledLadder::addInverting(int k, const LadderStageAtFrequency& f) {
  const actstage& st = *f.st;
  const complexl* Y = f.Y;
  const int in = k == 1 ? source : output_[static_cast<size_t>(k - 1)];
  const int minus = node(), out = reserved(k);
  const bool divider = st.hasR[7];
  const int plus = divider ? node() : 0;
  admittance(in, minus, Y[1]);
  admittance(minus, out, Y[2]);
  if (divider) {
    const bool open = !((st.hasR[7] && st.R[7] != 0.0L) || st.hasC[7]);
    admittance(plus, 0, open ? f.K : Y[7]);
    admittance(out, plus, Y[8]);
  }
  amplifier(plus, minus, out, Y[11], Y[12], f.G, f.P);
  output_.push_back(out);
  return true;
}

void ModelledLadder::loadLastOutput(const complexl& y) {
  if (output_.size() > 1) admittance(output_.back(), 0, y);
}

// Gaussian elimination with partial pivoting on the larger |re| + |im|, in plain real
// arithmetic on the parts as the stage solves do. The stages are numbered in turn and each
// couples only to its neighbours, so the system is banded: a row's elimination runs only to
// the last column its pivot row reaches.
bool ModelledLadder::solve() {
  const int n = unknowns_;
  x_.assign(static_cast<size_t>(n) + 1, complexZero);
  if (n < 1) return false;
  const size_t width = static_cast<size_t>(n) + 1;
  std::vector<long double>& wr = eliminationRe_;
  std::vector<long double>& wi = eliminationIm_;
  std::vector<int>& reach = reach_;
  wr.assign(static_cast<size_t>(n) * width, 0.0L);
  wi.assign(static_cast<size_t>(n) * width, 0.0L);
  reach.assign(static_cast<size_t>(n), 0);
  auto at = [&](std::vector<long double>& w, int r, int c) -> long double& {
    return w[static_cast<size_t>(r) * width + static_cast<size_t>(c)];
  };
  bool finite = true;
  for (const Entry& e : entries_) {
    at(wr, e.row - 1, e.column - 1) += e.value.re;
    at(wi, e.row - 1, e.column - 1) += e.value.im;
    int& last = reach[static_cast<size_t>(e.row - 1)];
    last = std::max(last, e.column - 1);
    finite = finite && std::isfinite(e.value.re) && std::isfinite(e.value.im);
  }
  for (int r = 0; r < n; ++r) {
    at(wr, r, n) = rhs_[static_cast<size_t>(r) + 1].re;
    at(wi, r, n) = rhs_[static_cast<size_t>(r) + 1].im;
    finite = finite && std::isfinite(at(wr, r, n)) && std::isfinite(at(wi, r, n));
  }
  if (!finite) {
    for (int i = 1; i <= n; ++i) x_[static_cast<size_t>(i)] = notFinite;
    return false;
  }
  // The pivot search reads every entry below the diagonal: fabs inline rather than a call
  // of AbsL per part (the two differ only in a NaN's sign, which no comparison sees).
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    long double best = std::fabs(at(wr, col, col)) + std::fabs(at(wi, col, col));
    for (int r = col + 1; r < n; ++r) {
      const long double m = std::fabs(at(wr, r, col)) + std::fabs(at(wi, r, col));
      if (m > best) {
        best = m;
        pivot = r;
      }
    }
    if (!(best > 0.0L)) return false;  // singular: the outputs read as zeros
    if (pivot != col) {
      for (int c = col; c <= n; ++c) {
        std::swap(at(wr, col, c), at(wr, pivot, c));
        std::swap(at(wi, col, c), at(wi, pivot, c));
      }
      std::swap(reach[static_cast<size_t>(col)], reach[static_cast<size_t>(pivot)]);
    }
    const complexl inverse = complexOne / complexl(at(wr, col, col), at(wi, col, col));
    const long double ir = inverse.re, ii = inverse.im;
    const int end = reach[static_cast<size_t>(col)];
    for (int r = col + 1; r < n; ++r) {
      const long double ar = at(wr, r, col), ai = at(wi, r, col);
      if (ar == 0.0L && ai == 0.0L) continue;
      const long double fr = ar * ir - ai * ii, fi = ar * ii + ai * ir;
      for (int c = col + 1; c <= end; ++c) {
        const long double pr = at(wr, col, c), pi = at(wi, col, c);
        if (pr == 0.0L && pi == 0.0L) continue;
        at(wr, r, c) -= fr * pr - fi * pi;
        at(wi, r, c) -= fr * pi + fi * pr;
      }
      const long double pr = at(wr, col, n), pi = at(wi, col, n);
      at(wr, r, n) -= fr * pr - fi * pi;
      at(wi, r, n) -= fr * pi + fi * pr;
      int& last = reach[static_cast<size_t>(r)];
      last = std::max(last, end);
    }
    at(wr, col, col) = ir;
    at(wi, col, col) = ii;
  }
  for (int r = n - 1; r >= 0; --r) {
    long double vr = at(wr, r, n), vi = at(wi, r, n);
    for (int c = r + 1; c <= reach[static_cast<size_t>(r)]; ++c) {
      const complexl& xc = x_[static_cast<size_t>(c) + 1];
      vr -= at(wr, r, c) * xc.re - at(wi, r, c) * xc.im;
      vi -= at(wr, r, c) * xc.im + at(wi, r, c) * xc.re;
    }
    const long double dr = at(wr, r, r), di = at(wi, r, r);
    x_[static_cast<size_t>(r) + 1] = complexl(vr * dr - vi * di, vr * di + vi * dr);
  }
  return true;
}

complexl ModelledLadder::output(int k) const {
  if (k < 1 || static_cast<size_t>(k) >= output_.size()) return notFinite;
  const int at = output_[static_cast<size_t>(k)];
  if (at == source) return complexOne;
  return static_cast<size_t>(at) < x_.size() ? x_[static_cast<size_t>(at)] : notFinite;
}

complexl ModelledLadder::sourceCurrent() const {
  complexl drawn = complexZero;
  for (const auto& [other, y] : onSource_) {
    const complexl v = other == 0 ? complexZero
                       : static_cast<size_t>(other) < x_.size() ? x_[static_cast<size_t>(other)]
                                                                 : notFinite;
    drawn += (complexOne - v) * y;
  }
  return drawn;
}

}  // namespace activeresponse
