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
#include "tests/support/opamp_model.h"

namespace {

struct Part {
  int slot;
  char kind;
  long double value;
};

struct NodalCase {
  const char* name;
  int type;
  int polarity;
  int lowpassT2;
  std::vector<Part> parts;
  long double w;
  complexl ideal;
  complexl modelled;
  complexl idealImpedance;
  complexl modelledImpedance;
};

const std::vector<NodalCase>& NodalCases() {
  static const std::vector<NodalCase> cases = {
#include "tests/active/data/stage_nodal.inc"
  };
  return cases;
}

constexpr long double turn = 6.28318530717958647692528676655900577L;

long double Off(const complexl& got, const complexl& want) { return Abs(got - want) / Abs(want); }

// A one-stage cascade with the op-amp values of the modelled reference.
std::unique_ptr<Actcir> SingleStage(const NodalCase& nc, bool real) {
  auto c = std::make_unique<Actcir>();
  c->count = 1;
  c->outputStage = 1;
  c->topology = static_cast<int>(ImplementationCode::Thomas1);
  c->realOpAmps = real;
  actstage& st = c->stage[1];
  st.type = nc.type;
  st.rcon = 1000.0L;
  ModelOpAmp(st);
  for (const Part& p : nc.parts) {
    if (p.kind == 'R') {
      st.hasR[p.slot] = true;
      st.R[p.slot] = p.value;
    } else {
      st.hasC[p.slot] = true;
      st.C[p.slot] = p.value;
    }
  }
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

}  // namespace
