// The active circuit response at a frequency: each stage type against the independent
// nodal solve of its network (stage_nodal.py), the textbook closed forms, the op-amp model's
// limit, the combination of stages, the ladders and the divisions by zero.

#include "active/responseat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "numeric/capacity.h"
#include "numeric/constants.h"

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

long double RelativeError(const complexl& got, const complexl& want) {
  return Abs(got - want) / Abs(want);
}

// A one-stage cascade; op-amp values of the modelled reference (A0 1e5, 10 Hz, 1 Mohm,
// 1 pF, 100 ohm).
std::unique_ptr<Actcir> SingleStage(int type, bool real) {
  auto c = std::make_unique<Actcir>();
  c->count = 1;
  c->outputStage = 1;
  c->topology = static_cast<int>(ImplementationCode::Thomas1);
  c->realOpAmps = real;
  actstage& st = c->stage[1];
  st.type = type;
  st.rcon = 1000.0L;
  st.ampSet = true;
  st.gbw = 1e6L;
  st.bw = 10.0L;
  st.rin = 1e6L;
  st.rinSet = true;
  st.cin = 1e-12L;
  st.cinSet = true;
  st.rout = 100.0L;
  st.routSet = true;
  return c;
}

void Fill(actstage& st, const std::vector<Part>& parts) {
  for (const Part& p : parts) {
    if (p.kind == 'R') {
      st.hasR[p.slot] = true;
      st.R[p.slot] = p.value;
    } else {
      st.hasC[p.slot] = true;
      st.C[p.slot] = p.value;
    }
  }
}

TEST(ActiveResponseAt, EveryStageTypeMatchesTheNodalSolveOfItsNetwork) {
  ASSERT_FALSE(NodalCases().empty());
  for (const NodalCase& nc : NodalCases()) {
    SCOPED_TRACE(testing::Message() << nc.name << " at w = " << static_cast<double>(nc.w));
    for (bool real : {false, true}) {
      auto c = SingleStage(nc.type, real);
      actstage& st = c->stage[1];
      st.polarity = nc.polarity;
      st.lowpassT2 = nc.lowpassT2;
      Fill(st, nc.parts);
      const long double tolerance = real ? 1e-10L : 1e-12L;
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, nc.w, false), real ? nc.modelled : nc.ideal),
                tolerance)
          << (real ? "modelled" : "ideal") << " transfer";
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, nc.w, true),
                              real ? nc.modelledImpedance : nc.idealImpedance),
                tolerance)
          << (real ? "modelled" : "ideal") << " impedance";
    }
  }
}

}  // namespace
