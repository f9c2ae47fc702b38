// The three-amplifier stages (Thomas 1 and 2, Akerberg-Mossberg) solved from their network
// table as plain nodal systems, against the analysis's closed forms of the same records:
// the ideal and the modelled loops, in extended precision and in the double sweep, each
// stage loaded by the input of the stage after it; and the stage's input impedance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "active/responseat.h"
#include "active/threeampnetwork.h"
#include "tests/active/active_fixture.h"
#include "tests/support/opamp_model.h"

namespace {

constexpr long double turn = 6.28318530717958647692528676655900577L;

// The admittances of the stage's slots at w, formed here from the record: a resistor's
// conductance (a zero resistor the short of 1e10 / Rc), a capacitor's j w C, and with the
// op-amp modelled R In and C In across its inputs and R Out (or the short) at its output.
void AdmittancesAt(const actstage& st, long double w, bool modelled, bool withRout, complexl (&Y)[actstage::slots]) {
  const long double K = 1e10L / st.rcon;
  for (int k = 0; k < actstage::slots; ++k) {
    Y[k] = complexZero;
    if (st.hasR[k]) Y[k] += complexl(st.R[k] != 0.0L ? 1.0L / st.R[k] : K, 0.0L);
    if (st.hasC[k]) Y[k] += complexl(0.0L, w * st.C[k]);
  }
  const complexl in = modelled ? complexl(st.rinSet ? 1.0L / st.rin : 0.0L, st.cinSet ? w * st.cin : 0.0L)
                               : complexZero;
  const complexl out(withRout && st.routSet && st.rout != 0.0L ? 1.0L / st.rout : K, 0.0L);
  for (int j = 0; j < 3; ++j) {
    Y[16 + 2 * j] = in;
    Y[17 + 2 * j] = out;
  }
}

struct Solved {
  complexl response;   // the product of the stage outputs, each loaded by the next stage
  complexl impedance;  // the input impedance
};

ThreeAmpSolution SolveStage(const actstage& st, long double w, bool modelled, bool withRout, const complexl& load) {
  complexl Y[actstage::slots];
  AdmittancesAt(st, w, modelled, withRout, Y);
  const ThreeAmpNetwork net = ThreeAmpNetworkOf(st);
  return modelled ? SolveThreeAmpModelled(net, Y, st.gbw, complexl(-st.bw, -w / turn), load)
                  : SolveThreeAmpIdeal(net, Y);
}

// The cascade solved stage by stage from the last, each stage's table solved with the
// input admittance of the stage after it across its output. The analysis takes a
// cascade's input impedance from its first stage alone, unloaded and with no R Out.
Solved SolveFromTables(const Actcir& c, long double w) {
  complexl response = complexOne, load = complexZero;
  for (int k = c.count; k >= 1; --k) {
    const ThreeAmpSolution x = SolveStage(c.stage[k], w, c.realOpAmps, true, load);
    response = response * x.output;
    load = x.inputAdmittance;
  }
  return {response, complexOne / SolveStage(c.stage[1], w, c.realOpAmps, false, complexZero).inputAdmittance};
}

long double Off(const complexl& got, const complexl& want, long double scale) {
  return Abs(got - want) / std::max(Abs(want), scale);
}

class ThreeAmpNetworkTest : public active::Fixture {
 protected:
  // The design's circuit in `code` (0 Thomas 1, 1 Thomas 2, 6 Akerberg-Mossberg) at 1 kHz.
  std::unique_ptr<Actcir> Built(int code, int shape, int order) {
    SetUp();
    if (shape == 0) LowPass(6, order, 0.5L, 1.5L);
    if (shape == 1) BandPass(3, order, 0.5L);
    if (shape == 2) {
      BandPass(1, order);
      working::Class(0, 0, 0, 1);
    }
    auto c = std::make_unique<Actcir>();
    const StageOutcome r = Build(*c, code, active::PlainOptions());
    EXPECT_TRUE(r.built()) << "code " << code << " shape " << shape << ": " << r.reason;
    return c;
  }
};

// Every stage of the built cascades in every output it offers, with and without the input
// section (element 22 behind the input, 23 to ground), driven through element 1, 2 or 3
// alone or through two of them, ideal and modelled op-amps (with and without R Out), at
// w = 0 and from 10 Hz to 100 kHz: the extended closed forms within 1e-15 of the
// tables' nodal solves, the double sweep within 1e-12 (of the value, or of a thousandth of
// the peak where the response is below that: the notches of the band stop), the input
// impedance within 1e-15.
TEST_F(ThreeAmpNetworkTest, ClosedFormsMeetTheTableSolves) {
  struct Case {
    const char* label;
    int code, shape, order;
  };
  const Case cases[] = {
      {"thomas 1 elliptic low pass", 0, 0, 4},  {"thomas 1 chebyshev band pass", 0, 1, 2},
      {"thomas 2 elliptic low pass", 1, 0, 4},  {"thomas 2 butterworth band stop", 1, 2, 2},
      {"akerberg elliptic low pass", 6, 0, 4},  {"akerberg chebyshev band pass", 6, 1, 2},
      {"akerberg butterworth band stop", 6, 2, 2},
  };
  std::vector<long double> w = {0.0L};
  for (int i = 0; i <= 40; ++i) w.push_back(turn * 10.0L * std::pow(10.0L, i / 10.0L));
  long double worstExtended = 0.0L, worstDouble = 0.0L, worstImpedance = 0.0L;
  int circuits = 0;
  for (const Case& cs : cases) {
    for (int variant = 0; variant < 6; ++variant) {
      for (int model = 0; model < 3; ++model) {
        std::unique_ptr<Actcir> c = Built(cs.code, cs.shape, cs.order);
        ASSERT_GE(c->count, 2) << cs.label;
        for (int k = 1; k <= c->count; ++k) {
          actstage& st = c->stage[k];
          ASSERT_TRUE(st.type == 1 || st.type == 2 || st.type == 10) << cs.label << " stage " << k;
          if (variant == 1) {
            st.polarity = (st.polarity + 1) % 3;
            st.lowpassT2 = st.lowpassT2 == 0 ? 1 : 0;
          } else if (variant == 2) {
            st.polarity = (st.polarity + 2) % 3;
          } else if (variant == 3) {
            st.hasR[22] = st.hasR[23] = st.hasC[23] = true;
            st.R[22] = 4.7e3L;
            st.R[23] = 22e3L;
            st.C[23] = 1e-9L;
          } else {
            // the input through element 2 (variant 4) or 3 (5) in place of its own, and
            // through element 1 beside it
            const int from = st.hasR[1] ? 1 : st.hasR[2] ? 2 : 3, to = variant == 4 ? 2 : 3;
            ASSERT_TRUE(st.hasR[from]) << cs.label << " stage " << k;
            const long double r = st.R[from];
            st.hasR[from] = false;
            st.hasR[to] = true;
            st.R[to] = r;
            if (k == 1) {
              st.hasR[1] = true;
              st.R[1] = 2.0L * r;
            }
          }
          if (model > 0) ModelOpAmp(st, model == 1);
        }
        c->realOpAmps = model > 0;
        ++circuits;
        const std::string label = std::string(cs.label) + ", variant " + std::to_string(variant) +
                                  (model == 0 ? ", ideal" : model == 1 ? ", modelled" : ", modelled without R Out");
        std::vector<Solved> want(w.size());
        long double peak = 0.0L;
        for (size_t i = 0; i < w.size(); ++i) {
          want[i] = SolveFromTables(*c, w[i]);
          peak = std::max(peak, Abs(want[i].response));
        }
        ASSERT_TRUE(peak > 0.0L && std::isfinite(peak)) << label;
        std::vector<complexl> swept(w.size());
        ActiveResponseSweepDouble(*c, w, swept, false);
        for (size_t i = 0; i < w.size(); ++i) {
          const long double extended = Off(ActiveResponseAt(*c, w[i], false), want[i].response, 1e-3L * peak);
          const long double inDouble = Off(swept[i], want[i].response, 1e-3L * peak);
          const long double impedance = Off(ActiveResponseAt(*c, w[i], true), want[i].impedance, 0.0L);
          worstExtended = std::max(worstExtended, extended);
          worstDouble = std::max(worstDouble, inDouble);
          worstImpedance = std::max(worstImpedance, impedance);
          EXPECT_LE(extended, 1e-15L) << label << " at " << static_cast<double>(w[i] / turn) << " Hz";
          EXPECT_LE(inDouble, 1e-12L) << label << " (double) at " << static_cast<double>(w[i] / turn) << " Hz";
          EXPECT_LE(impedance, 1e-15L) << label << " (Z in) at " << static_cast<double>(w[i] / turn) << " Hz";
        }
      }
    }
  }
  std::printf("%d circuits: worst %.2Lg extended, %.2Lg double, %.2Lg Z in\n", circuits, worstExtended, worstDouble,
              worstImpedance);
}

// A modelled cascade and its values at w from a 40-digit solve of its networks
// (threeamp_modelled.py): the response for a unit input, every stage loaded by the next,
// and the input impedance.
struct ReferencePart {
  int slot;
  char kind;
  long double value;
};
struct ReferenceStage {
  int type, polarity, lowpassT2;
  std::vector<ReferencePart> parts;
};
struct ReferenceCase {
  const char* name;
  std::vector<ReferenceStage> stages;
  long double rcon, cin, w;
  complexl response, impedance;
};

const std::vector<ReferenceCase>& ReferenceCases() {
  static const std::vector<ReferenceCase> cases = {
#include "tests/active/data/threeamp_modelled.inc"
  };
  return cases;
}

std::unique_ptr<Actcir> ReferenceCircuit(const ReferenceCase& rc) {
  auto c = std::make_unique<Actcir>();
  c->count = c->outputStage = static_cast<int>(rc.stages.size());
  c->topology = static_cast<int>(ImplementationCode::Thomas1);
  c->realOpAmps = true;
  for (int k = 1; k <= c->count; ++k) {
    const ReferenceStage& from = rc.stages[k - 1];
    actstage& st = c->stage[k];
    st.type = from.type;
    st.polarity = from.polarity;
    st.lowpassT2 = from.lowpassT2;
    st.rcon = rc.rcon;
    ModelOpAmp(st);
    st.cin = rc.cin;
    st.cinSet = rc.cin != 0.0L;
    for (const ReferencePart& p : from.parts) {
      (p.kind == 'R' ? st.hasR : st.hasC)[p.slot] = true;
      (p.kind == 'R' ? st.R : st.C)[p.slot] = p.value;
    }
  }
  return c;
}

// Every output and input form of the three stages, alone and loaded by a second stage,
// and the benchmark's order-20 cascades through their resonances: the extended analysis
// point by point within 1e-17 of the 40-digit values for the response (the worst seen
// 2.5e-18, in the products of the order-20 cascades' ten stages) and within 1e-18 for the
// input impedance (2.1e-19, two units of the last place); a stage solved without the load
// of the next, or with an op-amp's input admittance left out, is out by 1e-3 or more.
TEST(ThreeAmpReference, ModelledCascadesMeetTheirFortyDigitSolves) {
  ASSERT_GT(ReferenceCases().size(), 800u);
  long double worstResponse = 0.0L, worstImpedance = 0.0L;
  for (const ReferenceCase& rc : ReferenceCases()) {
    const std::unique_ptr<Actcir> c = ReferenceCircuit(rc);
    const long double response = Off(ActiveResponseAt(*c, rc.w, false), rc.response, 0.0L);
    const long double impedance = Off(ActiveResponseAt(*c, rc.w, true), rc.impedance, 0.0L);
    worstResponse = std::max(worstResponse, response);
    worstImpedance = std::max(worstImpedance, impedance);
    EXPECT_LE(response, 1e-17L) << rc.name << " at w = " << static_cast<double>(rc.w);
    EXPECT_LE(impedance, 1e-18L) << rc.name << " (Z in) at w = " << static_cast<double>(rc.w);
  }
  std::printf("worst %.4Lg response, %.4Lg Z in\n", worstResponse, worstImpedance);
}

}  // namespace
