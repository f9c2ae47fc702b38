// The small solve behind SolveStageIdeal and SolveStageModelled, held to the 40-digit solves
// of the full nodal equations (stage_solve_exact.py, data/stage_solve_exact.inc): the node
// tables of the single-amplifier cores, the two-op-amp GIC and the passive divider, with
// element admittances of a built stage's sizes and the hard kinds the analysis hands it (an
// op-amp without R Out, a zero resistor's short, direct current), the same binary inputs on
// both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "active/stagenetwork.h"

namespace {

struct TableNetwork {
  const char* name;
  int nodes;
  std::vector<StageNetwork::Element> elements;
  std::vector<StageNetwork::Amplifier> amplifiers;
  int output;
};

const std::vector<TableNetwork>& TableNetworks() {
  static const std::vector<TableNetwork> networks = {
#define STAGE_SOLVE_NETWORKS
#include "tests/active/data/stage_solve_exact.inc"
#undef STAGE_SOLVE_NETWORKS
  };
  return networks;
}

struct Pair {
  double re, im;
};
struct ExactPair {
  long double re, im;
};
struct SlotAdmittance {
  int slot;
  Pair y;
};
struct SolveCase {
  int network;
  bool modelled;
  const char* kind;
  std::vector<SlotAdmittance> admittances;
  double g;
  Pair pole, load;
  bool solvable;
  ExactPair output, drawn;
};

const std::vector<SolveCase>& SolveCases() {
  static const std::vector<SolveCase> cases = {
#include "tests/active/data/stage_solve_exact.inc"
  };
  return cases;
}

StageNetwork Network(const TableNetwork& t) {
  StageNetwork net;
  net.nodes = t.nodes;
  for (const StageNetwork::Element& el : t.elements) net.element[net.elements++] = el;
  net.output = t.output;
  net.amplified = !t.amplifiers.empty();
  if (net.amplified) {
    net.plus = t.amplifiers[0].plus;
    net.minus = t.amplifiers[0].minus;
    net.output = t.amplifiers[0].output;
  }
  if (t.amplifiers.size() > 1) net.second = t.amplifiers[1];
  return net;
}

void Admittances(const SolveCase& c, complexl (&Y)[actstage::slots]) {
  for (const SlotAdmittance& a : c.admittances) Y[a.slot] = complexl(a.y.re, a.y.im);
}

StageSolution Solve(const SolveCase& c) {
  complexl Y[actstage::slots];
  Admittances(c, Y);
  const StageNetwork net = Network(TableNetworks()[c.network]);
  return c.modelled ? SolveStageModelled(net, Y, c.g, complexl(c.pole.re, c.pole.im), complexl(c.load.re, c.load.im))
                    : SolveStageIdeal(net, Y);
}

// Relative to the exact value; an output that is exactly 0 (a node cut off from the source
// at direct current) against the unit source.
long double Off(const complexl& got, const ExactPair& want) {
  const complexl w(want.re, want.im);
  return Abs(w) > 0.0L ? Abs(got - w) / Abs(w) : Abs(got);
}

// The drawn current's error over the current the elements at the source would draw with
// their far ends at 0 V: the error of the voltages behind it against the unit source's, which
// stays a measure where the drawn current itself is near 0 (a node left at the source's
// voltage at direct current).
long double OffAtTheSource(const complexl& got, const SolveCase& c, const complexl (&Y)[actstage::slots]) {
  long double scale = 0.0L;
  for (const StageNetwork::Element& el : TableNetworks()[c.network].elements)
    if ((el.a == StageNetwork::input) != (el.b == StageNetwork::input)) scale += Abs(Y[el.slot]);
  return scale > 0.0L ? Abs(got - complexl(c.drawn.re, c.drawn.im)) / scale : Abs(got);
}

bool Finite(const complexl& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// The largest error each kind of case may show (the output relative to its own value, the
// drawn current as OffAtTheSource weighs it), about ten times the worst the solve shows.
// Plain networks keep all but their last digit or so, and an elimination without the row
// weights falls out (2.6e-16); an op-amp without R Out, its 1e6 S beside milli-siemens, as
// well; at direct current the open capacitors leave nodes that hang on one element (2.6e-15);
// a zero resistor's 1e7 S short beside micro-siemens is cancelled against itself in its
// nodes' rows and takes some ten digits of the nineteen (7.4e-9).
struct Tolerance {
  long double output, drawn;
};
const std::map<std::string, Tolerance>& Tolerances() {
  static const std::map<std::string, Tolerance> byKind = {
      {"plain", {1e-16L, 2e-17L}}, {"no_rout", {1e-16L, 1e-16L}}, {"open", {2e-14L, 2e-14L}}, {"short", {1e-7L, 1e-7L}}};
  return byKind;
}

// Every case of the table: a solvable one within its kind's tolerance (output and drawn
// current, ideal and modelled), one without a solution given as non-finite values.
TEST(StageSolve, MeetsTheFortyDigitNodalSolveOfItsTable) {
  ASSERT_FALSE(SolveCases().empty());
  for (const SolveCase& c : SolveCases()) {
    const TableNetwork& t = TableNetworks()[c.network];
    SCOPED_TRACE(testing::Message() << t.name << (c.modelled ? " modelled, " : " ideal, ") << c.kind);
    const StageSolution x = Solve(c);
    if (!c.solvable) {
      EXPECT_FALSE(Finite(x.output)) << "no solution";
      continue;
    }
    if (!Finite(x.output) || !Finite(x.inputAdmittance)) {
      ADD_FAILURE() << "not finite";
      continue;
    }
    complexl Y[actstage::slots];
    Admittances(c, Y);
    const Tolerance& tolerance = Tolerances().at(c.kind);
    EXPECT_LE(Off(x.output, c.output), tolerance.output) << "output";
    EXPECT_LE(OffAtTheSource(x.inputAdmittance, c, Y), tolerance.drawn) << "drawn current";
  }
}

}  // namespace
