// The first-order stages (non-inverting, inverting, opposite zero, passive divider) and the
// GIC stage solved from the network table the deck writes them from, against the
// independent nodal solve of their circuits (stage_nodal.py) and against the analysis's
// closed forms and small systems: ideal and modelled op-amps, the transfer and the input
// impedance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "active/actcir.h"
#include "active/responseat.h"
#include "active/stagenetwork.h"
#include "numeric/constants.h"
#include "tests/active/stage_nodal_cases.h"
#include "tests/support/opamp_model.h"

namespace {

using stagenodal::Fill;
using stagenodal::NodalCase;
using stagenodal::NodalCases;
using stagenodal::Part;

constexpr long double turn = 6.28318530717958647692528676655900577L;

long double Off(const complexl& got, const complexl& want) { return Abs(got - want) / Abs(want); }

// A one-stage cascade with the op-amp values of the modelled reference, holding the case's parts.
std::unique_ptr<Actcir> SingleStage(const NodalCase& nc, bool real) {
  auto c = stagenodal::SingleStage(nc.type, real);
  Fill(c->stage[1], nc.parts);
  return c;
}

// The table of the stage solved at w: its slots' admittances formed here from the record
// (a zero resistor the short of 1e10 / Rc), the op-amp's R In and C In across its inputs and
// R Out at its output (the impedance, as the analysis takes it, without R Out); the GIC's
// second op-amp the same.
StageSolution SolveTable(const actstage& st, long double w, bool modelled, bool withRout) {
  const long double K = 1e10L / st.rcon;
  complexl Y[actstage::slots];
  for (int k = 0; k < actstage::slots; ++k) {
    Y[k] = complexZero;
    if (st.hasR[k]) Y[k] += complexl(st.R[k] != 0.0L ? 1.0L / st.R[k] : K, 0.0L);
    if (st.hasC[k]) Y[k] += complexl(0.0L, w * st.C[k]);
  }
  Y[11] = Y[13] = complexl(1.0L / st.rin, w * st.cin);
  Y[12] = Y[14] = complexl(withRout ? 1.0L / st.rout : K, 0.0L);
  const StageNetwork net = st.type == 7 ? GicNetwork(st) : FirstOrderNetwork(st, false);
  return modelled ? SolveStageModelled(net, Y, st.gbw, complexl(-st.bw, -w / turn), complexZero)
                  : SolveStageIdeal(net, Y);
}

// Every first-order and GIC case of the independent solve (the follower, the capacitor gain
// network, the inverting divider and integrator, both opposite-zero forms, the divider; the
// plain GIC, with its feed 8, with the attenuator, with the attenuator's return 21), three
// frequencies each: the table meets it within 1e-12 ideal and 1e-10 modelled, and the
// analysis meets the table within the same.
TEST(StageTables, FirstOrderAndGicTablesAreTheCircuitsTheAnalysisSolves) {
  int cases = 0;
  for (const NodalCase& nc : NodalCases()) {
    if (nc.type < 3 || nc.type > 7) continue;
    ++cases;
    SCOPED_TRACE(testing::Message() << nc.name << " at w = " << static_cast<double>(nc.w));
    for (bool real : {false, true}) {
      SCOPED_TRACE(real ? "modelled" : "ideal");
      auto c = SingleStage(nc, real);
      const actstage& st = c->stage[1];
      const long double tolerance = real ? 1e-10L : 1e-12L;
      const StageSolution transfer = SolveTable(st, nc.w, real, true);
      const StageSolution impedance = SolveTable(st, nc.w, real, false);
      EXPECT_LT(Off(transfer.output, real ? nc.modelled : nc.ideal), tolerance) << "transfer";
      EXPECT_LT(Off(complexOne / impedance.inputAdmittance, real ? nc.modelledImpedance : nc.idealImpedance),
                tolerance)
          << "impedance";
      EXPECT_LT(Off(ActiveResponseAt(*c, nc.w, false), transfer.output), tolerance) << "analysis transfer";
      EXPECT_LT(Off(ActiveResponseAt(*c, nc.w, true), complexOne / impedance.inputAdmittance), tolerance)
          << "analysis impedance";
    }
  }
  EXPECT_GE(cases, 36);
}

// A GIC stage with the return 21 and no attenuator (no build makes one, the record can hold
// it): the drawing and the analysis's ideal input impedance have 21 from the stage's input to
// its output, where the table, and so the deck, left it out, and the modelled system too,
// which took the current through it at the outer op-amp's internal node. The table's solve
// meets the analysis in every mode, the double sweep's too, and 21 changes the input impedance by some tenth.
TEST(StageTables, GicReturnWithoutTheAttenuatorJoinsTheInputToTheOutput) {
  NodalCase nc{"gic return", 7, 0, 0,
               {{1, 'R', 18995.7L}, {2, 'R', 37589.7L}, {3, 'R', 33575.9L}, {4, 'R', 10637.0L},
                {5, 'R', 1817.38L}, {6, 'R', 45039.0L}, {7, 'R', 20552.5L}, {3, 'C', 4.16059e-08L},
                {6, 'C', 3.20069e-09L}, {21, 'R', 150000.0L}},
               0.0L, {}, {}, {}, {}};
  for (long double w : {1000.0L, 10000.0L, 100000.0L}) {
    for (bool real : {false, true}) {
      SCOPED_TRACE(testing::Message() << (real ? "modelled" : "ideal") << " at w = " << static_cast<double>(w));
      auto c = SingleStage(nc, real);
      const actstage& st = c->stage[1];
      const long double tolerance = real ? 1e-10L : 1e-12L;
      const StageSolution transfer = SolveTable(st, w, real, true);
      const complexl impedance = complexOne / SolveTable(st, w, real, false).inputAdmittance;
      EXPECT_LT(Off(ActiveResponseAt(*c, w, false), transfer.output), tolerance) << "transfer";
      EXPECT_LT(Off(ActiveResponseAt(*c, w, true), impedance), tolerance) << "impedance";
      for (bool inputImpedance : {false, true}) {
        const std::vector<long double> at = {w};
        std::vector<complexl> swept(1);
        ActiveResponseSweepDouble(*c, at, swept, inputImpedance, false);
        EXPECT_LT(Off(swept[0], inputImpedance ? impedance : transfer.output), 1e-10L) << "the double sweep";
      }
      auto without = SingleStage(nc, real);
      without->stage[1].hasR[21] = false;
      EXPECT_GT(Off(ActiveResponseAt(*without, w, true), impedance), 1e-2L) << "21 weighs in the impedance";
    }
  }
}

// An inverting first-order stage with capacitors 7 and 8 and no resistor 7: the analysis,
// the drawing and the ladder take no divider without resistor 7, where the table, and so the
// deck, wrote one of the capacitors; the table's solve meets the analysis.
TEST(StageTables, InvertingDividerIsThereWithItsResistor) {
  NodalCase nc{"inverting, capacitors 7 and 8", 4, 0, 0,
               {{1, 'R', 4254.39L}, {2, 'R', 22000.0L}, {2, 'C', 1.8046e-09L}, {7, 'C', 1e-08L}, {8, 'C', 2.2e-08L}},
               0.0L, {}, {}, {}, {}};
  for (long double w : {1000.0L, 10000.0L, 100000.0L}) {
    for (bool real : {false, true}) {
      SCOPED_TRACE(testing::Message() << (real ? "modelled" : "ideal") << " at w = " << static_cast<double>(w));
      auto c = SingleStage(nc, real);
      const long double tolerance = real ? 1e-10L : 1e-12L;
      EXPECT_LT(Off(ActiveResponseAt(*c, w, false), SolveTable(c->stage[1], w, real, true).output), tolerance);
    }
  }
}

// One workspace through single-amplifier networks of different sizes: the attenuator's
// (eight nodes, the minors of the highest degrees), the follower's, the attenuator's again.
// A minor is summed in place over what the workspace last held, so a coefficient left above
// a minor's degree would show in N or D: each must be the bits a fresh workspace gives.
TEST(StageTables, ANetworkWorkspaceCarriesNothingIntoTheNextNetwork) {
  struct Network {
    const char* name;
    std::vector<int> resistors, capacitors;
  };
  const Network attenuator{"attenuator", {1, 2, 3, 4, 6, 7, 9, 10, 18, 19, 22}, {2, 3, 4, 19, 22}};
  const Network follower{"follower", {1, 2, 3, 4, 8}, {2, 3}};
  StageNetworkWorkspace kept;
  for (const Network* n : {&attenuator, &follower, &attenuator}) {
    SCOPED_TRACE(n->name);
    auto c = stagenodal::SingleStage(8, false);
    actstage& st = c->stage[1];
    polysl Y[actstage::slots];
    for (int k = 0; k < actstage::slots; ++k) st.hasR[k] = st.hasC[k] = false;
    for (int k : n->resistors) {
      st.hasR[k] = true;
      Y[k] += polysl(0.0L, 1.0L / (1.0L + k / 10.0L));
    }
    for (int k : n->capacitors) {
      st.hasC[k] = true;
      Y[k] += polysl(1.0L + k / 7.0L, 0.0L);
    }
    const StageNetwork net = SingleAmplifierNetwork(st);
    polysl keptN, keptD, freshN, freshD;
    StageNetworkWorkspace fresh;
    const bool keptFound = StageNetworkPolys(net, Y, keptN, keptD, kept);
    ASSERT_EQ(keptFound, StageNetworkPolys(net, Y, freshN, freshD, fresh));
    ASSERT_TRUE(keptFound);
    EXPECT_GE(freshD.degree, 2);
    ASSERT_EQ(keptN.degree, freshN.degree);
    ASSERT_EQ(keptD.degree, freshD.degree);
    for (int i = 0; i <= freshN.degree; ++i) EXPECT_EQ(keptN.c[i], freshN.c[i]) << "N " << i;
    for (int i = 0; i <= freshD.degree; ++i) EXPECT_EQ(keptD.c[i], freshD.c[i]) << "D " << i;
  }
}

}  // namespace
