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

namespace {

// The non-inverting amplifier with its non-inverting input at the source itself (the
// first-order stage of a shorted R1): 3 from the inverting input 1 to ground, 4 from it to
// the output 2. Ideal: 1 + Y3 / Y4, drawing no current. Modelled with no current between
// the inputs, the same as the amplifier whose input node is fed from the source by a lone
// element (that node then sits at the source's voltage exactly).
StageNetwork AmplifierAtTheSource(bool throughNode) {
  StageNetwork net;
  constexpr int in = StageNetwork::input, g = StageNetwork::ground;
  net.element[net.elements++] = {3, 1, g, 0};
  net.element[net.elements++] = {4, 1, 2, 0};
  if (throughNode) net.element[net.elements++] = {1, in, 3, 0};
  net.nodes = throughNode ? 3 : 2;
  net.plus = throughNode ? 3 : in;
  net.minus = 1;
  net.output = 2;
  return net;
}

TEST(StageSolve, AnOpAmpInputAtTheSourceTakesItsVoltage) {
  struct Case {
    complexl y3, y4;
  };
  const Case cases[] = {
      {complexl(1e-4L, 0.0L), complexl(1e-4L, 0.0L)},       // a gain of 2
      {complexl(1e-4L, 0.0L), complexl(2.5e-5L, 3e-5L)},    // a capacitor beside the feedback
      {complexl(0.0L, 6.283e-3L), complexl(1e-3L, 0.0L)},   // a capacitive arm to ground
  };
  for (const Case& c : cases) {
    complexl Y[actstage::slots];
    Y[3] = c.y3;
    Y[4] = c.y4;
    Y[1] = complexl(1e-3L, 0.0L);
    const StageSolution ideal = SolveStageIdeal(AmplifierAtTheSource(false), Y);
    const complexl want = complexl(1.0L, 0.0L) + c.y3 / c.y4;
    EXPECT_LE(Abs(ideal.output - want), 1e-15L * Abs(want)) << c.y3.re << " " << c.y4.re;
    EXPECT_LE(Abs(ideal.inputAdmittance), 1e-18L);
    // a finite gain and pole, an output resistance, a load; no current between the inputs
    Y[11] = complexl(0.0L, 0.0L);
    Y[12] = complexl(1e-2L, 0.0L);
    const complexl pole(1.0L, 2e-3L), load(1e-4L, 0.0L);
    const StageSolution atSource = SolveStageModelled(AmplifierAtTheSource(false), Y, 2e5L, pole, load);
    const StageSolution throughNode = SolveStageModelled(AmplifierAtTheSource(true), Y, 2e5L, pole, load);
    EXPECT_LE(Abs(atSource.output - throughNode.output), 1e-15L * Abs(throughNode.output));
    EXPECT_GT(Abs(atSource.output - want), 1e-9L * Abs(want));  // the model's own gain error shows
    EXPECT_LE(Abs(atSource.output - want), 1e-3L * Abs(want));
  }
}

}  // namespace
