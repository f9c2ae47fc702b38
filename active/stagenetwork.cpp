#include "active/stagenetwork.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "numeric/capacity.h"
#include "numeric/mathl.h"

namespace {

bool Present(const actstage& st, int k) { return st.hasR[k] || st.hasC[k]; }
bool Effective(const actstage& st, int k) { return (st.hasR[k] && st.R[k] != 0.0L) || st.hasC[k]; }

// Builds a table from named nodes (capital letters); a node gets its number when first
// used, so that the network holds no node without an element. It writes into the caller's
// network, which the point-by-point analysis has built for every stage and frequency.
class Builder {
 public:
  Builder(const actstage& st, StageNetwork& net) : st_(st), net_(net) {}

  // Element `slot` between two named nodes ('i' the input, 'g' ground), when present.
  void add(int slot, char a, char b) {
    if (!Present(st_, slot) || net_.elements >= StageNetwork::maxElements) return;
    net_.element[net_.elements++] = {slot, node(a), node(b)};
  }
  void amplifier(char plus, char minus, char output) {
    net_.plus = node(plus);
    net_.minus = node(minus);
    net_.output = node(output);
  }
  // The name of node k (from 1).
  char name(int node) const { return names_[node - 1]; }

 private:
  int node(char name) {
    if (name == 'i') return StageNetwork::input;
    if (name == 'g' || name < 'A' || name > 'Z') return StageNetwork::ground;
    signed char& number = numbers_[name - 'A'];
    if (number > 0) return number;
    if (count_ >= StageNetwork::maxNodes) return StageNetwork::ground;
    names_[count_++] = name;
    net_.nodes = count_;
    number = static_cast<signed char>(count_);
    return count_;
  }

  const actstage& st_;
  StageNetwork& net_;
  char names_[StageNetwork::maxNodes] = {};
  signed char numbers_[26] = {};  // by name, 0 while unused
  int count_ = 0;
};

// Type 8. Nodes: S the core's source (the input, or P behind the divider 9, 10), A the
// junction fed by 1, B the non-inverting input, M the inverting input, O the output, Q the
// T network's junction, X the attenuator node, W the pre-section node. Variants are tried
// in this order: the attenuator (slot 18), the T network (resistor 14), the full core with
// the feed 5 (resistor 5), the core without feed 23.
void PositiveSab(const actstage& st, Builder& b) {
  const bool gainByR6 = st.hasR[6];
  auto core = [&](char s, bool gain) {
    b.add(1, s, 'A');
    b.add(2, 'A', 'B');
    b.add(3, 'B', 'g');
    b.add(4, 'A', 'O');
    b.add(8, 'A', 'g');
    if (gain) {
      b.add(6, 'M', 'g');
      b.add(7, 'M', 'O');
      b.amplifier('B', 'M', 'O');
    } else {
      b.amplifier('B', 'O', 'O');
    }
  };
  if (Present(st, 18)) {
    if (Present(st, 20)) {
      b.add(20, 'i', 'W');
      b.add(21, 'W', 'g');
      b.add(18, 'W', 'X');
    } else {
      b.add(18, 'i', 'X');
    }
    b.add(19, 'X', 'O');
    b.add(22, 'X', 'g');
    b.add(9, 'X', 'P');
    b.add(10, 'P', 'g');
    // without the divider the core is fed from the attenuator node
    core(Present(st, 9) ? 'P' : 'X', gainByR6 && st.R[6] != 0.0L);
  } else if (st.hasR[14]) {
    b.add(13, 'i', 'Q');
    b.add(9, 'i', 'P');
    b.add(10, 'P', 'g');
    b.add(1, 'P', 'A');
    b.add(8, 'A', 'g');
    b.add(14, 'Q', 'A');
    b.add(4, 'Q', 'O');
    if (gainByR6) {  // the non-inverting input is the junction itself
      b.add(3, 'A', 'g');
      b.add(6, 'M', 'g');
      b.add(7, 'M', 'O');
      b.amplifier('A', 'M', 'O');
    } else {
      b.add(2, 'A', 'B');
      b.add(3, 'B', 'g');
      b.amplifier('B', 'O', 'O');
    }
  } else {
    const bool fullCore = st.hasR[5];
    const bool divider = fullCore ? Present(st, 9) : Effective(st, 9);
    const char s = divider ? 'P' : 'i';
    if (divider) {
      b.add(9, 'i', 'P');
      b.add(10, 'P', 'g');
    }
    if (fullCore) b.add(23, s, 'B');
    const bool gain = fullCore || gainByR6;
    // without the gain network the inverting input is the output: 5 feeds it directly
    b.add(5, s, gain ? 'M' : 'O');
    core(s, gain);
  }
}

// Type 9. Nodes: F the first entry node (behind 18), E the second entry node (behind 9, or
// the input), J the junction of 1 to 4, N the inverting input, P the non-inverting input,
// O the output. The variant takes only the elements it names.
void NegativeSab(const actstage& st, Builder& b) {
  const bool first = Effective(st, 18);
  const bool second = !first && Effective(st, 9);
  const char e = first || second ? 'E' : 'i';
  b.add(1, e, 'J');
  b.add(2, 'J', 'g');
  b.add(3, 'J', 'N');
  b.add(4, 'J', 'O');
  b.add(5, 'N', 'O');
  auto positiveFeedback = [&](bool feed6) {
    if (feed6) b.add(6, e, 'P');
    b.add(7, 'P', 'g');
    b.add(8, 'O', 'P');
    b.amplifier('P', 'N', 'O');
  };
  if (first) {
    b.add(18, 'i', 'F');
    b.add(20, 'F', 'g');
    b.add(19, 'F', 'O');
    b.add(9, 'F', 'E');
    b.add(10, 'E', 'g');
    b.add(21, 'E', 'O');
    if (st.hasR[8])
      positiveFeedback(false);
    else
      b.amplifier('g', 'N', 'O');
  } else if (second) {
    b.add(9, 'i', 'E');
    b.add(10, 'E', 'g');
    if (st.hasR[6]) {
      b.add(23, e, 'O');
      positiveFeedback(true);
    } else if (Present(st, 13)) {
      b.add(23, e, 'O');
      b.add(13, e, 'N');
      b.amplifier('g', 'N', 'O');
    } else if (st.hasR[7]) {
      positiveFeedback(false);
    } else {
      b.amplifier('g', 'N', 'O');
    }
  } else if (Present(st, 13)) {
    b.add(13, e, 'N');
    if (st.hasR[7])
      positiveFeedback(false);
    else
      b.amplifier('g', 'N', 'O');
  } else if (st.hasR[7]) {
    positiveFeedback(true);
  } else {
    b.amplifier('g', 'N', 'O');
  }
}

bool PresentNonZero(const actstage& st, int k) {
  return (st.hasR[k] && st.R[k] != 0.0L) || (st.hasC[k] && st.C[k] != 0.0L);
}

const complexl notFinite{std::numeric_limits<long double>::quiet_NaN(),
                         std::numeric_limits<long double>::quiet_NaN()};

// A dense complex system of at most this many unknowns, solved by elimination with
// scaled partial pivoting; false when it is singular.
constexpr int maxUnknowns = StageNetwork::maxNodes + 2;

struct SmallSystem {
  int n;
  bool overflow;  // more unknowns than the capacity: nothing is stamped or solved
  // The right-hand side in column n. The solve reads rows 0 to n - 1 and columns 0 to n and
  // the stamps write no other place, so that block alone is made zero: the point-by-point
  // analysis makes one system a stage and frequency, mostly of four to six unknowns.
  union {
    complexl a[maxUnknowns][maxUnknowns + 1];
  };

  // by row, the columns written (bit n the right-hand side): the solve passes over the others
  unsigned written[maxUnknowns];

  explicit SmallSystem(int unknowns) : n(unknowns > maxUnknowns ? 0 : unknowns), overflow(unknowns > maxUnknowns) {
    if (overflow) morvane::capacityOverflow("stage network unknowns", unknowns, maxUnknowns);
    for (int r = 0; r < n; ++r) {
      written[r] = 0;
      for (int k = 0; k <= n; ++k) new (&a[r][k]) complexl();
    }
  }

  // Every entry is written through these two (row and column from 0).
  void add(int r, int k, const complexl& y) {
    a[r][k] += y;
    written[r] |= 1u << k;
  }
  void subtract(int r, int k, const complexl& y) {
    a[r][k] -= y;
    written[r] |= 1u << k;
  }
  void stamp(int p, int q, const complexl& y) {  // an admittance between two unknowns
    if (p > 0) add(p - 1, p - 1, y);
    if (q > 0) add(q - 1, q - 1, y);
    if (p > 0 && q > 0) {
      subtract(p - 1, q - 1, y);
      subtract(q - 1, p - 1, y);
    }
  }
  // Each pivot is weighed against its row's largest entry: the output conductance of 1e10 /
  // Rc that stands for an op-amp with no R Out (1e6 S beside 1e-3 S) otherwise wins every
  // pivot of its rows, and the solve kept only about 11 of its 19 digits (a positive SAB
  // band pass 1.5e-8 off an exact solve of its deck, now 1.5e-13).
  //
  // The point-by-point analysis solves one of these a stage and frequency, and the rows are
  // sparse (a band pass's positive SAB: 19 entries of its 5 x 6). So the solve works on the
  // parts in plain real arithmetic, which for finite values is what complexl's operators
  // give without their special-case tests; it keeps a mask of each row's columns that may
  // be non-zero (those the stamps wrote, then the fill-in), so that no other is read; it
  // weighs a pivot by its squared modulus over its row's largest, which orders them as the
  // moduli do with no root taken, each row's scale one reciprocal; and each pivot's
  // reciprocal serves its whole column of the elimination.
  bool solve(complexl* x) {
    const int rhs = n;
    unsigned rowMask[maxUnknowns];
    long double inverseScale[maxUnknowns];
    // Where a row's largest square is not a normal number (an entry past the root of the
    // range, either way) the squares cannot weigh it: every size is then |re| + |im|, within
    // a factor of the root of 2 of the modulus.
    bool squares = true;
    for (int pass = 0; pass < 2; ++pass) {
      for (int r = 0; r < n; ++r) {
        rowMask[r] = written[r];
        long double largest = 0.0L;
        for (unsigned m = written[r] & ~(1u << rhs); m; m &= m - 1)
          largest = std::max(largest, Size(a[r][__builtin_ctz(m)], squares));
        if (squares && largest != 0.0L && !std::isnormal(largest)) squares = false;
        inverseScale[r] = largest > 0.0L && std::isfinite(largest) ? 1.0L / largest : 1.0L;
      }
      if (squares) break;
    }
    for (int col = 0; col < n; ++col) {
      const unsigned bit = 1u << col;
      int pivot = col;
      long double best = (rowMask[col] & bit) ? Size(a[col][col], squares) * inverseScale[col] : 0.0L;
      for (int r = col + 1; r < n; ++r) {
        if (!(rowMask[r] & bit)) continue;  // a zero is never a better pivot
        const long double size = Size(a[r][col], squares) * inverseScale[r];
        if (size > best) {
          best = size;
          pivot = r;
        }
      }
      if (best == 0.0L || !std::isfinite(best)) return false;
      if (pivot != col) {
        std::swap(inverseScale[col], inverseScale[pivot]);
        std::swap(rowMask[col], rowMask[pivot]);
        for (int k = col; k <= rhs; ++k) std::swap(a[col][k], a[pivot][k]);
      }
      const long double pr = a[col][col].re, pi = a[col][col].im;
      // the reciprocal as the division operator forms it: a real or imaginary pivot's by one
      // division, another's by the squared modulus
      long double ir = 0.0L, ii = 0.0L;
      if (pi == 0.0L) {
        ir = 1.0L / pr;
      } else if (pr == 0.0L) {
        ii = -1.0L / pi;
      } else {
        const long double den = pr * pr + pi * pi;
        ir = pr / den;
        ii = -pi / den;
      }
      const unsigned right = rowMask[col] & ~((bit << 1) - 1);  // the pivot row's entries past the pivot
      for (int r = col + 1; r < n; ++r) {
        if (!(rowMask[r] & bit)) continue;
        const long double er = a[r][col].re, ei = a[r][col].im;
        // a zero takes nothing away, nor a NaN from a non-finite entry of the pivot row
        if (er == 0.0L && ei == 0.0L) continue;
        const long double fr = er * ir - ei * ii, fi = er * ii + ei * ir;
        for (unsigned m = right; m; m &= m - 1) {
          const int k = __builtin_ctz(m);
          const long double ur = a[col][k].re, ui = a[col][k].im;
          a[r][k].re -= fr * ur - fi * ui;
          a[r][k].im -= fr * ui + fi * ur;
        }
        rowMask[r] = (rowMask[r] | right) & ~bit;
      }
    }
    for (int r = n - 1; r >= 0; --r) {
      long double vr = 0.0L, vi = 0.0L;
      if (rowMask[r] & (1u << rhs)) {
        vr = a[r][rhs].re;
        vi = a[r][rhs].im;
      }
      for (unsigned m = rowMask[r] & ~((2u << r) - 1) & ~(1u << rhs); m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        const long double ur = a[r][k].re, ui = a[r][k].im;
        vr -= ur * x[k].re - ui * x[k].im;
        vi -= ur * x[k].im + ui * x[k].re;
      }
      // the quotient by the pivot as the division operator forms it (its real, imaginary and
      // general branches), which keeps more of the last digit than the product with the
      // reciprocal
      const long double pr = a[r][r].re, pi = a[r][r].im;
      if (pi == 0.0L) {
        x[r] = complexl(vr / pr, vi / pr);
      } else if (pr == 0.0L) {
        x[r] = complexl(vi / pi, -vr / pi);
      } else {
        const long double den = pr * pr + pi * pi;
        x[r] = complexl((vr * pr + vi * pi) / den, (vi * pr - vr * pi) / den);
      }
    }
    return true;
  }

 private:
  static long double Size(const complexl& z, bool squared) {
    return squared ? z.re * z.re + z.im * z.im : std::fabs(z.re) + std::fabs(z.im);
  }
};

// The element stamps shared by both solves: the admittances between nodes and, for an
// element at the input, its share of the source on the right-hand side.
void StampElements(const StageNetwork& net, const complexl* Y, SmallSystem& m) {
  if (m.overflow) return;
  for (int k = 0; k < net.elements; ++k) {
    const StageNetwork::Element& el = net.element[k];
    const complexl& y = Y[el.slot];
    const int p = el.a > 0 ? el.a : 0, q = el.b > 0 ? el.b : 0;
    m.stamp(p, q, y);
    if (el.a == StageNetwork::input && q > 0) m.add(q - 1, m.n, y);
    if (el.b == StageNetwork::input && p > 0) m.add(p - 1, m.n, y);
  }
}

StageSolution Finish(const StageNetwork& net, const complexl* Y, SmallSystem& m) {
  complexl x[maxUnknowns];
  if (m.overflow || net.output <= 0 || !m.solve(x)) return {notFinite, notFinite};
  auto voltage = [&](int node) {
    return node == StageNetwork::input ? complexOne : node == StageNetwork::ground ? complexZero : x[node - 1];
  };
  // the current each element at the input draws, (1 - V) Y, in plain arithmetic as the solve
  long double drawnRe = 0.0L, drawnIm = 0.0L;
  for (int k = 0; k < net.elements; ++k) {
    const StageNetwork::Element& el = net.element[k];
    const int other = el.a == StageNetwork::input ? el.b : el.b == StageNetwork::input ? el.a : StageNetwork::input;
    if (other == StageNetwork::input) continue;  // not at the input, or both ends there
    const complexl v = voltage(other), y = Y[el.slot];
    const long double dr = 1.0L - v.re, di = -v.im;
    drawnRe += dr * y.re - di * y.im;
    drawnIm += dr * y.im + di * y.re;
  }
  return {voltage(net.output), complexl(drawnRe, drawnIm)};
}

}  // namespace

// ---- polynomials -----------------------------------------------------------------------------

// A polynomial wide enough for the determinants of the largest network (one degree per row).
// Named, not file-local, for the workspace that holds the minors.
namespace stagenetwork {
struct WidePoly {
  static constexpr int capacity = StageNetwork::maxNodes + 1;
  int degree = 0;
  long double c[capacity + 1] = {};

  bool isZero() const {
    for (int i = 0; i <= degree; ++i)
      if (c[i] != 0.0L) return false;
    return true;
  }
  void addProduct(const WidePoly& p, const WidePoly& q, long double sign) {
    const int d = p.degree + q.degree;
    if (d > capacity) return;  // cannot happen: each row adds at most one degree
    for (int i = degree + 1; i <= d; ++i) c[i] = 0.0L;
    if (d > degree) degree = d;
    for (int i = 0; i <= p.degree; ++i) {
      if (p.c[i] == 0.0L) continue;
      for (int j = 0; j <= q.degree; ++j) c[i + j] += sign * p.c[i] * q.c[j];
    }
  }
};

}  // namespace stagenetwork

struct StageNetworkWorkspace::Minors {
  std::vector<stagenetwork::WidePoly> minor;  // by the mask of the columns taken
};

StageNetworkWorkspace::StageNetworkWorkspace() = default;
StageNetworkWorkspace::~StageNetworkWorkspace() = default;

namespace {

using stagenetwork::WidePoly;

constexpr int maxRows = StageNetwork::maxNodes;

// The determinant of an m x m matrix of polynomials, by expansion over the subsets of its
// columns (every minor of the leading rows computed once), the 2^m minors kept in work.
WidePoly Determinant(const WidePoly (&a)[maxRows][maxRows], int m, StageNetworkWorkspace& work) {
  if (!work.minors) work.minors = std::make_unique<StageNetworkWorkspace::Minors>();
  std::vector<WidePoly>& minors = work.minors->minor;
  if (minors.size() < (std::size_t{1} << m)) minors.resize(std::size_t{1} << m);
  WidePoly* const minor = minors.data();
  minor[0] = WidePoly();
  minor[0].c[0] = 1.0L;
  for (unsigned mask = 1; mask < (1u << m); ++mask) {
    const int k = __builtin_popcount(mask);  // the minor of rows 0..k-1
    // Summed in place from the zero polynomial: addProduct clears each coefficient it raises
    // the degree over, so what lies above the degree from an earlier call is never read.
    WidePoly& sum = minor[mask];
    sum.degree = 0;
    sum.c[0] = 0.0L;
    int position = 0;
    for (int j = 0; j < m; ++j) {
      if (!(mask & (1u << j))) continue;
      const WidePoly& entry = a[k - 1][j];
      if (!entry.isZero()) {
        const long double sign = ((k - 1 + position) % 2 == 0) ? 1.0L : -1.0L;
        sum.addProduct(entry, minor[mask & ~(1u << j)], sign);
      }
      ++position;
    }
  }
  return minor[(1u << m) - 1];
}

// Drops leading coefficients that are only the rounding left by cancelled products, and
// converts back from the scaled variable; false past the section polynomial's degree.
bool ToSection(const WidePoly& p, long double scale, polysl& out) {
  long double largest = 0.0L;
  for (int i = 0; i <= p.degree; ++i) largest = std::fmax(largest, AbsL(p.c[i]));
  int degree = p.degree;
  while (degree > 0 && AbsL(p.c[degree]) <= 1e-15L * largest) --degree;
  if (degree > polysl::capacity) return false;
  out = polysl();
  out.degree = degree;
  long double power = 1.0L;
  for (int i = 0; i <= degree; ++i) {
    out.c[i] = p.c[i] / power;
    power *= scale;
  }
  return true;
}

}  // namespace

StageNetwork SingleAmplifierNetwork(const actstage& st) {
  StageNetwork net;
  Builder b(st, net);
  if (st.type == stageType(ActiveStageType::PositiveSab)) PositiveSab(st, b);
  else if (st.type == stageType(ActiveStageType::NegativeSab)) NegativeSab(st, b);
  return net;
}

StageNetwork SingleAmplifierDeckNetwork(const actstage& st) {
  StageNetwork net;
  Builder b(st, net);
  const bool positive = st.type == stageType(ActiveStageType::PositiveSab);
  if (positive) PositiveSab(st, b);
  else if (st.type == stageType(ActiveStageType::NegativeSab)) NegativeSab(st, b);
  // The deck's order of nodes and lines (by name and by slot), the one its hand-written
  // decks had.
  const char* const nodeOrder = positive ? "WXPQABMO" : "FEJNOP";
  static constexpr int positiveLines[] = {20, 21, 18, 19, 22, 9, 10, 13, 14, 1, 2, 23, 3, 4, 5, 6, 7, 8};
  static constexpr int negativeLines[] = {18, 20, 19, 9, 10, 21, 1, 2, 3, 4, 5, 6, 13, 7, 8, 23};

  // A zero resistor is a short: its two nodes are one (the analysis's 1e10 / Rc), and the deck
  // writes neither it nor a capacitor beside it.
  auto isShort = [&](const StageNetwork::Element& el) { return st.hasR[el.slot] && st.R[el.slot] == 0.0L; };
  // joined[k]: the node that node k (from 1) is one with, input and ground as themselves
  int joined[StageNetwork::maxNodes + 1];
  for (int k = 0; k <= net.nodes; ++k) joined[k] = k;
  auto root = [&](int node) {
    while (node > 0 && joined[node] != node) node = joined[node];
    return node;
  };
  for (int k = 0; k < net.elements; ++k) {
    const StageNetwork::Element& el = net.element[k];
    if (!isShort(el)) continue;
    const int one = root(el.a), other = root(el.b);
    if (one == other || (one <= 0 && other <= 0)) continue;
    // an end at the input or ground keeps its meaning; else the node the deck numbers first
    if (other <= 0 || (one > 0 && std::strchr(nodeOrder, b.name(other)) < std::strchr(nodeOrder, b.name(one))))
      joined[one] = other;
    else
      joined[other] = one;
  }
  int number[StageNetwork::maxNodes + 1] = {};
  StageNetwork deck;
  for (const char* n = nodeOrder; *n; ++n)
    for (int k = 1; k <= net.nodes; ++k)
      if (b.name(k) == *n && root(k) == k) number[k] = ++deck.nodes;
  auto renumbered = [&](int node) {
    const int r = root(node);
    return r > 0 ? number[r] : r;
  };
  // Alone, the attenuator 18, 19, 22 takes positions 11 to 13, as the T network's 13 and 14
  // take 11 and 12.
  auto position = [&](int slot) {
    if (positive && !Present(st, 9) && (slot == 18 || slot == 19 || slot == 22))
      return slot == 18 ? 11 : slot == 19 ? 12 : 13;
    if (positive && (slot == 13 || slot == 14)) return slot - 2;
    return 0;
  };
  bool written[StageNetwork::maxElements] = {};
  auto write = [&](int k) {
    const StageNetwork::Element& el = net.element[k];
    written[k] = true;
    if (!isShort(el)) deck.element[deck.elements++] = {el.slot, renumbered(el.a), renumbered(el.b), position(el.slot)};
  };
  auto writeLines = [&](const auto& slots) {
    for (int slot : slots)
      for (int k = 0; k < net.elements; ++k)
        if (net.element[k].slot == slot && !written[k]) write(k);
  };
  if (positive) writeLines(positiveLines);
  else writeLines(negativeLines);
  // an element of no slot in the deck's order still has its line, after the others
  for (int k = 0; k < net.elements; ++k)
    if (!written[k]) write(k);
  deck.plus = renumbered(net.plus);
  deck.minus = renumbered(net.minus);
  deck.output = renumbered(net.output);
  return deck;
}

// Types 3 to 6, the nodes numbered by hand (the deck's numbers), the elements in the order
// the deck writes them.
StageNetwork FirstOrderNetwork(const actstage& st, bool summing) {
  StageNetwork net;
  constexpr int in = StageNetwork::input, g = StageNetwork::ground;
  auto add = [&](int slot, int a, int b, int position, bool switchable, bool nonZeroOnly) {
    if (!Present(st, slot)) return;
    net.element[net.elements++] = {slot, a, b, position, switchable, nonZeroOnly};
  };
  auto amplifier = [&](int plus, int minus, int output) {
    net.plus = plus;
    net.minus = minus;
    net.output = output;
  };
  switch (st.type) {
    // 1 to the non-inverting input 1, 2 from it to ground, 3 and 4 the gain network
    case stageType(ActiveStageType::FirstOrderNonInverting): {
      const int out = PresentNonZero(st, 4) ? 3 : 2;  // without 4 a follower
      const bool shorted = !summing && st.hasR[1] && st.R[1] == 0.0L && !st.hasC[1];
      if (!summing && !shorted) add(1, in, 1, 0, true, false);
      add(2, 1, g, 0, true, false);
      add(3, 2, g, 0, true, false);
      add(4, 2, out, 0, true, true);
      amplifier(shorted ? in : 1, 2, out);
      net.nodes = out;
      break;
    }
    // 1 to the inverting input 1, 2 its feedback; 7 and 8 the divider on node 3
    case stageType(ActiveStageType::FirstOrderInverting): {
      // The divider is there when resistor 7 is, as the analysis and the drawing have it; a
      // zero 7 without a capacitor is a short that grounds the non-inverting input.
      const int divider = st.hasR[7] && PresentNonZero(st, 7) ? 3 : g;
      if (!summing) add(1, in, 1, 0, true, false);
      add(2, 1, 2, 0, true, false);
      if (st.hasR[7]) {
        add(7, divider, g, 3, false, true);
        add(8, divider, 2, 4, false, false);
      }
      amplifier(divider, 1, 2);
      net.nodes = divider == g ? 2 : 3;
      break;
    }
    // the divider 1, 2 on the non-inverting input, 3 and 4 the inverting side
    case stageType(ActiveStageType::FirstOrderOppositeZero):
      add(1, in, 1, 0, false, false);
      add(2, 1, g, 0, false, false);
      add(3, in, 2, 0, false, false);
      add(4, 2, 3, 0, false, false);
      amplifier(1, 2, 3);
      net.nodes = 3;
      break;
    case stageType(ActiveStageType::FirstOrderLast):
      add(1, in, 1, 0, false, false);
      add(2, 1, g, 0, false, false);
      net.output = 1;
      net.nodes = 1;
      net.amplified = false;
      break;
    default:
      break;
  }
  return net;
}

StageNetwork GicNetwork(const actstage& st) {
  StageNetwork net;
  if (st.type != stageType(ActiveStageType::Gic)) return net;
  constexpr int g = StageNetwork::ground;
  auto add = [&](int slot, int a, int b, int position) {
    if (Present(st, slot)) net.element[net.elements++] = {slot, a, b, position};
  };
  const bool attenuator = Present(st, 9);
  const int entry = attenuator ? 1 : StageNetwork::input, before = attenuator ? 1 : 0;
  // the outer op-amp's non-inverting input, the inner one's output, the shared inverting
  // input, the stage output (the outer op-amp's), the inner op-amp's non-inverting input
  const int outerPlus = before + 1, innerOut = before + 2, minus = before + 3, out = before + 4,
            innerPlus = before + 5;
  if (attenuator) {
    add(9, StageNetwork::input, entry, 0);
    add(10, entry, g, 0);
  }
  add(21, entry, out, 11);  // the return from the attenuator's node, or the input, to the output
  add(1, entry, outerPlus, 0);
  add(2, outerPlus, g, 0);
  add(3, outerPlus, innerOut, 0);
  add(4, innerOut, minus, 0);
  add(5, minus, out, 0);
  add(6, out, innerPlus, 0);
  add(7, innerPlus, g, 0);
  add(8, innerPlus, entry, Present(st, 7) ? 0 : 7);  // the deck numbers it 7 without a 7
  net.plus = outerPlus;
  net.minus = minus;
  net.output = out;
  net.second = {innerPlus, minus, innerOut};
  net.nodes = innerPlus;
  return net;
}

StageSolution SolveStageIdeal(const StageNetwork& net, const complexl* Y) {
  // unknowns: the node voltages, then each op-amp's output current
  const bool two = net.second.output > 0;
  SmallSystem m(net.amplified ? net.nodes + (two ? 2 : 1) : net.nodes);
  StampElements(net, Y, m);
  if (!net.amplified || m.overflow) return Finish(net, Y, m);
  auto source = [&](const StageNetwork::Amplifier& a, int current) {  // current: its index
    if (a.output > 0) m.subtract(a.output - 1, current, complexOne);
    if (a.plus > 0) m.add(current, a.plus - 1, complexOne);
    if (a.minus > 0) m.subtract(current, a.minus - 1, complexOne);
    // an input at the source: its unit voltage goes to the right-hand side
    if (a.plus == StageNetwork::input) m.subtract(current, m.n, complexOne);
    if (a.minus == StageNetwork::input) m.add(current, m.n, complexOne);
  };
  source({net.plus, net.minus, net.output}, net.nodes);
  if (two) source(net.second, net.nodes + 1);
  return Finish(net, Y, m);
}

StageSolution SolveStageModelled(const StageNetwork& net, const complexl* Y, long double g,
                                 const complexl& pole, const complexl& load) {
  if (!net.amplified) {
    SmallSystem m(net.nodes);
    StampElements(net, Y, m);
    if (!m.overflow && net.output > 0) m.stamp(net.output, 0, load);
    return Finish(net, Y, m);
  }
  // unknowns: the node voltages, then each op-amp's internal source node E. The row of E is
  // the op-amp's equation; the current the source sends into E would balance E's own node
  // row alone, so neither that row nor the current is written: one unknown fewer an op-amp
  // in the solve taken at every stage and frequency, the other rows as they were.
  const bool two = net.second.output > 0;
  SmallSystem m(net.nodes + (two ? 2 : 1));
  StampElements(net, Y, m);
  if (m.overflow) return Finish(net, Y, m);
  const complexl G(g, 0.0L);
  // op-amp j: E is node nodes + 1 + j; its slots are 11 + 2 j between the inputs and
  // 12 + 2 j from E to its output
  auto amplifier = [&](const StageNetwork::Amplifier& a, int j) {
    const int e = net.nodes + 1 + j;
    m.stamp(a.plus > 0 ? a.plus : 0, a.minus > 0 ? a.minus : 0, Y[11 + 2 * j]);
    if (a.output > 0) {
      const complexl& y = Y[12 + 2 * j];  // E's share of the output's node row
      m.add(a.output - 1, a.output - 1, y);
      m.subtract(a.output - 1, e - 1, y);
      if (a.output == net.output) m.stamp(a.output, 0, load);
    }
    if (a.plus > 0) m.add(e - 1, a.plus - 1, G);
    if (a.minus > 0) m.subtract(e - 1, a.minus - 1, G);
    // an input at the source: its unit voltage, through the gain and the input admittance,
    // goes to the right-hand side (the current between the inputs is not in the drawn
    // current, which counts the elements at the source)
    if (a.plus == StageNetwork::input) {
      m.subtract(e - 1, m.n, G);
      if (a.minus > 0) m.add(a.minus - 1, m.n, Y[11 + 2 * j]);
    }
    if (a.minus == StageNetwork::input) {
      m.add(e - 1, m.n, G);
      if (a.plus > 0) m.add(a.plus - 1, m.n, Y[11 + 2 * j]);
    }
    m.add(e - 1, e - 1, pole);
  };
  amplifier({net.plus, net.minus, net.output}, 0);
  if (two) amplifier(net.second, 1);
  return Finish(net, Y, m);
}

bool StageNetworkPolys(const StageNetwork& net, const polysl* Y, polysl& N, polysl& D, StageNetworkWorkspace& work) {
  if (net.output <= 0 || net.minus <= 0 || net.second.output > 0) return false;
  // Ideal op-amp: the output row goes (its current is whatever the network needs) and the
  // inverting input's column joins the non-inverting one's (equal voltages).
  int column[StageNetwork::maxNodes + 1];
  int columns = 0;
  for (int node = 1; node <= net.nodes; ++node)
    if (node != net.minus) column[node] = columns++;
  column[net.minus] = net.plus > 0 ? column[net.plus] : -1;
  int row[StageNetwork::maxNodes + 1];
  int rows = 0;
  for (int node = 1; node <= net.nodes; ++node) row[node] = node == net.output ? -1 : rows++;
  if (rows != columns || rows < 1 || column[net.output] < 0) return false;

  // In the variable s / scale, the typical conductance over capacitance of the stage, the
  // coefficients are of one size and rounding left by cancelled terms stands out.
  long double g = 0.0L, cap = 0.0L;
  for (int k = 0; k < net.elements; ++k) {
    const polysl& y = Y[net.element[k].slot];
    g += AbsL(y.c[0]);
    if (y.degree >= 1) cap += AbsL(y.c[1]);
  }
  const long double scale = g > 0.0L && cap > 0.0L ? g / cap : 1.0L;

  WidePoly a[maxRows][maxRows];
  WidePoly rhs[maxRows];
  auto scaled = [&](const polysl& y) {
    WidePoly w;
    w.degree = y.degree;
    long double power = 1.0L;
    for (int i = 0; i <= y.degree; ++i) {
      w.c[i] = y.c[i] * power;
      power *= scale;
    }
    return w;
  };
  auto accumulate = [](WidePoly& into, const WidePoly& y, long double sign) {
    for (int i = into.degree + 1; i <= y.degree; ++i) into.c[i] = 0.0L;
    if (y.degree > into.degree) into.degree = y.degree;
    for (int i = 0; i <= y.degree; ++i) into.c[i] += sign * y.c[i];
  };
  for (int k = 0; k < net.elements; ++k) {
    const StageNetwork::Element& el = net.element[k];
    const WidePoly y = scaled(Y[el.slot]);
    for (const auto& [here, there] : {std::pair{el.a, el.b}, std::pair{el.b, el.a}}) {
      if (here <= 0 || row[here] < 0) continue;
      if (column[here] >= 0) accumulate(a[row[here]][column[here]], y, 1.0L);
      if (there == StageNetwork::input)
        accumulate(rhs[row[here]], y, 1.0L);
      else if (there > 0 && column[there] >= 0)
        accumulate(a[row[here]][column[there]], y, -1.0L);
    }
  }
  const WidePoly den = Determinant(a, rows, work);
  const int out = column[net.output];
  for (int r = 0; r < rows; ++r) a[r][out] = rhs[r];
  const WidePoly num = Determinant(a, rows, work);
  if (den.isZero()) return false;
  return ToSection(num, scale, N) && ToSection(den, scale, D);
}
