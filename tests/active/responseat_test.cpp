// The active circuit response at a frequency: each stage type against the independent
// nodal solve of its network (stage_nodal.py), the textbook closed forms, the op-amp model's
// limit, the combination of stages, the ladders and the divisions by zero.

#include "active/responseat.h"
#include "active/transferpolys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "numeric/capacity.h"
#include "numeric/constants.h"
#include "tests/active/stage_nodal_cases.h"
#include "tests/support/opamp_model.h"

namespace {

using stagenodal::Fill;
using stagenodal::NodalCase;
using stagenodal::NodalCases;
using stagenodal::Part;
using stagenodal::SingleStage;

long double RelativeError(const complexl& got, const complexl& want) {
  return Abs(got - want) / Abs(want);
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

namespace {

struct LadderStage {
  int type;
  std::vector<Part> parts;
};
struct LadderCase {
  const char* name;
  int kind;  // 1 low-pass, 2 band-pass
  int polarity;
  std::vector<LadderStage> stages;
  long double w;
  complexl want;
};

const std::vector<LadderCase>& LadderCases() {
  static const std::vector<LadderCase> cases = {
#include "tests/active/data/ladder_nodal.inc"
  };
  return cases;
}

std::unique_ptr<Actcir> Ladder(const LadderCase& lc, bool real, long double gain) {
  auto c = std::make_unique<Actcir>();
  c->count = static_cast<int>(lc.stages.size());
  c->outputStage = c->count;
  c->topology = static_cast<int>(ImplementationCode::LeapFrog);
  c->ladderLowPass = lc.kind == 1;
  c->ladderBandPass = lc.kind == 2;
  c->realOpAmps = real;
  for (int k = 1; k <= c->count; ++k) {
    actstage& st = c->stage[k];
    st.type = lc.stages[k - 1].type;
    st.polarity = lc.polarity;
    st.rcon = 1000.0L;
    st.ampSet = true;
    st.bw = 10.0L;
    st.gbw = gain * 10.0L;
    Fill(st, lc.stages[k - 1].parts);
  }
  return c;
}

TEST(ActiveResponseAt, LaddersEqualTheCoupledNetworkAndTheModelTendsToIt) {
  ASSERT_FALSE(LadderCases().empty());
  for (const LadderCase& lc : LadderCases()) {
    SCOPED_TRACE(testing::Message() << lc.name << " at w = " << static_cast<double>(lc.w));
    EXPECT_LT(RelativeError(ActiveResponseAt(*Ladder(lc, false, 1.0L), lc.w, false), lc.want), 1e-12L);
    // The modelled ladder approaches the ideal one as 1 / A0, held to the rate past the
    // low-gain corner; its own system, stamped from the stages' tables, comes within 1e-4 of
    // the independent solve of the coupled network by A0 = 1e10 (the worst case 1.5e-5). A
    // modelled system that missed an element stayed above the corner, never held to the rate.
    long double previous = 0.0L;
    for (long double a0 = 1e4L; a0 <= 1e10L; a0 *= 10.0L) {
      const long double err =
          RelativeError(ActiveResponseAt(*Ladder(lc, true, a0), lc.w, false), lc.want);
      if (previous > 0.0L && previous < 1e-4L) {  // past the low-gain corner
        EXPECT_NEAR(previous / err, 10.0L, 1.0L) << "A0 " << static_cast<double>(a0);
      }
      previous = err;
    }
    EXPECT_LT(previous, 1e-4L) << "at A0 = 1e10";
  }
}

TEST(ActiveResponseAt, EachModelledStageTendsToItsIdealAsOneOverTheGain) {
  // one fixture of each stage type, near its own band
  std::vector<const NodalCase*> chosen;
  for (const NodalCase& nc : NodalCases()) {
    bool seen = false;
    for (const NodalCase* c : chosen) seen = seen || c->type == nc.type;
    if (!seen && nc.w == 1e4L && nc.type != 6) chosen.push_back(&nc);  // 6 has no op-amp
  }
  ASSERT_GE(chosen.size(), 8u);
  for (const NodalCase* nc : chosen) {
    SCOPED_TRACE(nc->name);
    long double previous = 0.0L;
    for (long double a0 = 1e4L; a0 <= 1e10L; a0 *= 10.0L) {
      auto c = SingleStage(nc->type, true);
      c->stage[1].polarity = nc->polarity;
      c->stage[1].lowpassT2 = nc->lowpassT2;
      c->stage[1].gbw = a0 * c->stage[1].bw;
      c->stage[1].rinSet = c->stage[1].cinSet = c->stage[1].routSet = false;
      Fill(c->stage[1], nc->parts);
      const long double err = RelativeError(ActiveResponseAt(*c, nc->w, false), nc->ideal);
      if (previous > 0.0L && previous < 1e-4L) {  // past the low-gain corner
        EXPECT_NEAR(previous / err, 10.0L, 1.0L) << "A0 " << static_cast<double>(a0);
      }
      previous = err;
    }
  }
}

// A code-1 stage of ω0 = 1/(R C), Q = RQ / R: op-amp 1 a lossy integrator (4 = RQ with C),
// op-amp 2 an integrator (5 = C), op-amp 3 an inverter; 1, 7, 8, 6, 9 all R.
void TowThomas(actstage& st, long double r, long double c, long double rq, int polarity) {
  st.type = 1;
  st.polarity = polarity;
  st.rcon = r;
  for (int k : {1, 4, 6, 7, 8, 9}) {
    st.hasR[k] = true;
    st.R[k] = k == 4 ? rq : r;
  }
  st.hasC[4] = st.hasC[5] = true;
  st.C[4] = st.C[5] = c;
}

TEST(ActiveResponseAt, TowThomasGivesItsBandPassAndLowPassClosedForms) {
  const long double w0 = 1e4L, q = 2.0L;
  struct Case {
    int type, polarity, lowpassT2;
    bool lowPass;
  };
  const Case cases[] = {{1, 0, 0, true}, {1, 1, 0, false}, {2, 0, 1, true}, {2, 0, 0, false}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << "type " << cs.type << " polarity " << cs.polarity
                                    << " lowpassT2 " << cs.lowpassT2);
    auto c = SingleStage(1, false);
    TowThomas(c->stage[1], 10e3L, 10e-9L, 20e3L, cs.polarity);
    c->stage[1].type = cs.type;
    c->stage[1].lowpassT2 = cs.lowpassT2;
    for (int i = 0; i < 30; ++i) {
      const long double w = w0 / 100.0L * std::pow(10.0L, 4.0L * i / 29.0L);
      const complexl s(0.0L, w);
      const complexl d = s * s + s * (w0 / q) + w0 * w0;
      const complexl want = cs.lowPass ? complexl(w0 * w0, 0.0L) / d : -(s * (2.0L * w0 / q)) / d;
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), want), 1e-12L) << "w " << static_cast<double>(w);
    }
  }
}

TEST(ActiveResponseAt, ButterworthCascadeOfTwoTowThomasStages) {
  // fourth order at ω0 = 1: Q = 1/(2 cos(π/8)) and 1/(2 cos(3π/8))
  for (bool real : {false, true}) {
    auto c = SingleStage(1, real);
    c->count = c->outputStage = 2;
    TowThomas(c->stage[1], 1.0L, 1.0L, 0.5L / std::cos(pi / 8.0L), 0);
    TowThomas(c->stage[2], 1.0L, 1.0L, 0.5L / std::cos(3.0L * pi / 8.0L), 0);
    for (int k : {1, 2}) {
      actstage& st = c->stage[k];
      st.ampSet = true;
      st.gbw = 1e12L;
      st.bw = 1.0L;
    }
    for (int i = 0; i < 30; ++i) {
      const long double w = std::pow(10.0L, -2.0L + 4.0L * i / 29.0L);
      const long double want = 1.0L / (1.0L + std::pow(w, 8.0L));
      const long double got = Abs(ActiveResponseAt(*c, w, false));
      EXPECT_NEAR(got * got / want, 1.0L, real ? 1e-6L : 1e-12L) << "w " << static_cast<double>(w);
    }
  }
}

TEST(ActiveResponseAt, FirstOrderStagesGiveTheirClosedForms) {
  const long double r1 = 4.7e3L, r2 = 12e3L, c2 = 33e-9L;
  for (long double w : {10.0L, 1e3L, 6447.0L, 1e5L}) {
    SCOPED_TRACE(testing::Message() << "w " << static_cast<double>(w));
    const complexl s(0.0L, w);
    const complexl y1(1.0L / r1, 0.0L);
    const complexl y2 = complexl(1.0L / r2, 0.0L) + s * c2;
    // inverting: exactly -Y1/Y2
    auto c = SingleStage(4, false);
    Fill(c->stage[1], {{1, 'R', r1}, {2, 'R', r2}, {2, 'C', c2}});
    EXPECT_EQ(ActiveResponseAt(*c, w, false), -y1 / y2);
    // all-pass: unit magnitude and phase -2 atan(w R1 C2)
    c = SingleStage(5, false);
    Fill(c->stage[1], {{1, 'R', r1}, {2, 'C', c2}, {3, 'R', r2}, {4, 'R', r2}});
    const complexl h = ActiveResponseAt(*c, w, false);
    EXPECT_NEAR(Abs(h), 1.0L, 1e-15L);
    EXPECT_NEAR(Arg(h), -2.0L * std::atan(w * r1 * c2), 1e-15L);
    // follower: element 4 a zero resistor
    c = SingleStage(3, false);
    Fill(c->stage[1], {{1, 'R', r1}, {2, 'R', r2}, {2, 'C', c2}, {3, 'R', r1}, {4, 'R', 0.0L}});
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), y1 / (y1 + y2)), 1e-15L);
    // and with element 4 absent the same follower, in both branches
    c->stage[1].hasR[4] = false;
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), y1 / (y1 + y2)), 1e-15L);
    // the divider has no op-amp: both branches alike
    c = SingleStage(6, false);
    Fill(c->stage[1], {{1, 'R', r1}, {2, 'R', r2}, {2, 'C', c2}});
    const complexl ideal = ActiveResponseAt(*c, w, false);
    c->realOpAmps = true;
    EXPECT_EQ(ActiveResponseAt(*c, w, false), ideal);
  }
}

}  // namespace

namespace {

struct CascadeStage {
  int type, polarity, lowpassT2;
  std::vector<Part> parts;
};
struct CascadeCase {
  const char* name;
  std::vector<CascadeStage> stages;
  long double w;
  complexl ideal, modelled, idealImpedance;
};

const std::vector<CascadeCase>& CascadeCases() {
  static const std::vector<CascadeCase> cases = {
#include "tests/active/data/cascade_nodal.inc"
  };
  return cases;
}

// The case's stages in a cascade, each starting from the single stage's op-amp and
// element set cleared before the case's parts are filled in.
std::unique_ptr<Actcir> CascadeOf(const CascadeCase& cc, bool real) {
  auto c = SingleStage(1, real);
  c->count = c->outputStage = static_cast<int>(cc.stages.size());
  for (int k = 1; k <= c->count; ++k) {
    c->stage[k] = c->stage[1];
    actstage& st = c->stage[k];
    st.type = cc.stages[k - 1].type;
    st.polarity = cc.stages[k - 1].polarity;
    st.lowpassT2 = cc.stages[k - 1].lowpassT2;
    for (int slot = 0; slot < actstage::slots; ++slot) st.hasR[slot] = st.hasC[slot] = false;
    Fill(st, cc.stages[k - 1].parts);
  }
  return c;
}

TEST(ActiveResponseAt, CascadeLoadsEachStageByTheInputOfTheNext) {
  // The modelled outputs are not ideal sources (100 ohm behind the loop gain): a stage
  // left unloaded, or loaded by a value left from another stage, misses by about 1e-6.
  ASSERT_FALSE(CascadeCases().empty());
  for (const CascadeCase& cc : CascadeCases()) {
    SCOPED_TRACE(testing::Message() << cc.name << " at w = " << static_cast<double>(cc.w));
    for (bool real : {false, true}) {
      auto c = CascadeOf(cc, real);
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, cc.w, false), real ? cc.modelled : cc.ideal),
                real ? 1e-10L : 1e-12L)
          << (real ? "modelled" : "ideal");
      if (!real) {
        EXPECT_LT(RelativeError(ActiveResponseAt(*c, cc.w, true), cc.idealImpedance), 1e-12L);
      }
    }
  }
}

}  // namespace

namespace {

bool IsFinite(const complexl& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// Two Tow-Thomas branches summed through R0 with an input element in stage 0.
std::unique_ptr<Actcir> ParallelPair(bool real, int finalType) {
  auto c = SingleStage(1, real);
  c->topology = static_cast<int>(ImplementationCode::Parallel);
  c->count = 2;
  c->outputStage = 3;
  c->finalGain = finalType != 0;
  for (int k : {1, 2}) {
    c->stage[k] = c->stage[1];
    TowThomas(c->stage[k], 10e3L, 10e-9L, k == 1 ? 5e3L : 30e3L, k - 1);
    c->stage[k].rinSet = c->stage[k].cinSet = c->stage[k].routSet = false;
    c->stage[k].hasR[0] = true;
  }
  c->stage[0].hasR[0] = true;
  c->stage[0].R[0] = 47e3L;
  c->stage[1].R[0] = 22e3L;
  c->stage[2].R[0] = 15e3L;
  actstage& F = c->stage[3];
  F = c->stage[1];
  for (int slot = 0; slot < actstage::slots; ++slot) F.hasR[slot] = F.hasC[slot] = false;
  F.type = finalType;
  Fill(F, {{2, 'R', 33e3L}, {3, 'R', 10e3L}, {4, 'R', 27e3L}});
  return c;
}

TEST(ActiveResponseAt, ParallelFormSumsItsBranchesIntoTheSummer) {
  const long double w = 8e3L;
  const complexl s(0.0L, w);
  // the branches' closed forms: low-pass of stage 1 (Q 0.5), band-pass of stage 2 (Q 3)
  const long double w0 = 1e4L;
  const complexl h1 = complexl(w0 * w0, 0.0L) / (s * s + s * (w0 / 0.5L) + w0 * w0);
  const complexl h2 = -(s * w0) / (s * s + s * (w0 / 3.0L) + w0 * w0);
  const long double g0 = 1.0L / 47e3L, g1 = 1.0L / 22e3L, g2 = 1.0L / 15e3L;
  const complexl current = complexl(g0, 0.0L) + h1 * g1 + h2 * g2;
  struct Case {
    int finalType;
    complexl want;
  };
  const Case cases[] = {
      {0, current / (g0 + g1 + g2)},                                       // the summing node alone
      {4, -(current * 33e3L)},                                             // inverting summer
      {3, current / (1.0L / 33e3L + g0 + g1 + g2) * (1.0L + 27e3L / 10e3L)},  // non-inverting
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << "final stage type " << cs.finalType);
    EXPECT_LT(RelativeError(ActiveResponseAt(*ParallelPair(false, cs.finalType), w, false), cs.want), 1e-12L);
    if (cs.finalType != 0) {
      // modelled, the final gain stage is solved as a stage of its own
      auto c = ParallelPair(true, cs.finalType);
      for (int k = 1; k <= 3; ++k) c->stage[k].gbw = 1e14L;
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), cs.want), 1e-6L);
    }
  }
}

TEST(ActiveResponseAt, DivisionsByZeroGiveNonFiniteValuesAndNeverTrap) {
  struct Case {
    const char* what;
    std::function<void(Actcir&)> spoil;
    bool impedance;
  };
  const Case cases[] = {
      {"zero summing resistor", [](Actcir& c) { c.stage[1].R[0] = 0.0L; }, false},
      {"zero R3 of the non-inverting summer",
       [](Actcir& c) {
         c.stage[3].type = 3;
         c.stage[3].R[3] = 0.0L;
       },
       false},
      {"no summing elements at all",
       [](Actcir& c) {
         for (int k = 0; k <= 2; ++k) c.stage[k].hasR[0] = false;
         c.finalGain = false;
       },
       false},
      {"Thomas loop with no elements",
       [](Actcir& c) {
         for (int k : {4, 5, 6, 7, 8, 9}) c.stage[1].hasR[k] = c.stage[1].hasC[k] = false;
       },
       false},
      {"impedance without any input element",
       [](Actcir& c) {
         c.finalGain = false;
         for (int k = 1; k <= 2; ++k) {
           c.stage[k].type = 6;
           c.stage[k].hasR[1] = false;
         }
         c.stage[0].hasR[0] = false;
       },
       true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    auto c = ParallelPair(false, 4);
    cs.spoil(*c);
    EXPECT_FALSE(IsFinite(ActiveResponseAt(*c, 1e4L, cs.impedance)));
  }
  // a switched-capacitor summer with C2 = 0
  auto c = ParallelPair(false, 4);
  c->switched = true;
  c->design.samplePeriod = 1e-5;
  for (int k = 0; k <= 2; ++k) {
    c->stage[k].hasR[0] = false;
    c->stage[k].hasC[0] = true;
    c->stage[k].C[0] = 1e-12L;
  }
  c->stage[3].hasC[2] = true;
  c->stage[3].C[2] = 0.0L;
  EXPECT_FALSE(IsFinite(ActiveResponseAt(*c, 1e4L, false)));
}

TEST(ActiveResponseAt, RecordsOutsideTheirCapacityAreRefused) {
  morvane::CapacityTrapOff quiet;
  auto c = SingleStage(10, false);
  c->ladderLowPass = true;
  c->count = c->outputStage = 24;  // one more than the ladder arrays hold
  for (int k = 1; k <= 24; ++k) c->stage[k] = c->stage[1];
  EXPECT_FALSE(IsFinite(ActiveResponseAt(*c, 1.0L, false)));
  c->ladderLowPass = false;
  c->count = c->outputStage = 200;
  EXPECT_FALSE(IsFinite(ActiveResponseAt(*c, 1.0L, false)));
}

TEST(ActiveResponseAt, OppositeZeroStageComparesMagnitudesWhenItDropsATinyInputAdmittance) {
  // Y1 + Y3 purely imaginary and negative (a negative R3 with a negative C3): not negligible.
  auto c = SingleStage(5, false);
  Fill(c->stage[1], {{1, 'R', 1e3L}, {2, 'R', 2e3L}, {3, 'R', -1e3L}, {3, 'C', -1e-6L}, {4, 'R', 1e3L}});
  const long double w = 1e3L;
  const complexl y1(1e-3L, 0.0L), y2(5e-4L, 0.0L), y3(-1e-3L, -1e-3L);
  const complexl want = Parallel(1.0L / y1 + 1.0L / y2, 1.0L / ((1.0L - y1 / (y1 + y2)) * y3));
  EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, true), want), 1e-15L);
}

TEST(ActiveResponseAt, SwitchedCapacitorDampedIntegratorInTheZDomain) {
  // A1 = 0.1 pF switched into the input, C2 = 1 pF with A3 = 0.2 pF switched damping across it
  const long double T = 1e-5L, a1 = 0.1e-12L, c2 = 1e-12L, a3 = 0.2e-12L;
  auto c = SingleStage(4, false);
  c->switched = true;
  c->design.samplePeriod = static_cast<double>(T);
  actstage& st = c->stage[1];
  st.rcon = 1e-13L;
  Fill(st, {{1, 'R', a1}, {2, 'C', c2}, {2, 'R', a3}});
  st.swR[1] = st.swR[2] = 1;
  for (long double w : {1e2L, 3e3L, 1e5L, 3e5L}) {
    const complexl z = Exp(complexl(0.0L, w * T));
    const complexl want = -(z * a1) / (z * (c2 + a3) - c2);
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), want), 1e-12L) << static_cast<double>(w);
    // the s-domain equivalent's input: the switched capacitor as the resistor T / A1
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, true), complexl(T / a1, 0.0L)), 1e-15L);
  }
}

// Equal parts, or both NaN (any NaN: the sweep and the single point may take different ways
// to one).
bool sameBits(const complexl& a, const complexl& b) {
  auto same = [](long double x, long double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
  return same(a.re, b.re) && same(a.im, b.im);
}

TEST(ActiveResponseAt, ArbitraryRecordsReturnWithoutTrapping) {
  morvane::CapacityTrapOff quiet;
  std::mt19937 random(37);
  std::uniform_int_distribution<int> code(0, 15), flag(0, 1), pick(0, 6);
  const long double values[] = {0.0L, -1.0L, 1e3L, 1e-9L, 1e300L, NAN, 47e3L};
  for (int trial = 0; trial < 300; ++trial) {
    auto c = std::make_unique<Actcir>();
    c->count = 1 + trial % 4;
    c->outputStage = c->count + flag(random);
    c->topology = flag(random) ? 4 : 0;
    c->realOpAmps = flag(random);
    c->switched = trial % 5 == 0;
    c->finalGain = flag(random);
    c->ladderLowPass = trial % 7 == 0;
    c->ladderBandPass = trial % 11 == 0;
    c->design.samplePeriod = 1e-5;
    for (int k = 0; k <= c->count + 1; ++k) {
      actstage& st = c->stage[k];
      st.type = code(random);
      st.polarity = pick(random) % 3;
      st.rcon = values[pick(random)];
      st.ampSet = flag(random);
      st.gbw = values[pick(random)];
      st.bw = values[pick(random)];
      for (int slot = 0; slot < actstage::slots; ++slot) {
        st.hasR[slot] = flag(random);
        st.hasC[slot] = flag(random);
        st.R[slot] = values[pick(random)];
        st.C[slot] = values[pick(random)];
        st.swR[slot] = pick(random) % 3 - 1;
      }
    }
    // Whatever the record holds: it is only read, and the value at a frequency is the sweep's
    // at that frequency to the last bit (a non-finite value included, never a trap).
    std::vector<unsigned char> before(sizeof(Actcir));
    std::memcpy(before.data(), static_cast<const void*>(c.get()), sizeof(Actcir));
    const long double w[] = {1e3L * (trial % 3), 1e3L, 3e4L};
    for (bool impedance : {false, true}) {
      complexl swept[3];
      ActiveResponseSweep(*c, w, swept, impedance);
      for (int i = 0; i < 3; ++i) {
        const complexl at = ActiveResponseAt(*c, w[i], impedance);
        EXPECT_TRUE(sameBits(at, swept[i])) << "trial " << trial << " point " << i << " impedance " << impedance;
      }
    }
    complexl swept[3];
    (void)ActiveResponseSweepDouble(*c, w, swept, false, true);
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(c.get()), sizeof(Actcir)), 0)
        << "trial " << trial << ": the analysis wrote into the record";
  }
}

}  // namespace

namespace {

complexl SetAt(const Actcir& c, long double w) {
  bool complete = false;
  const polyml set = ActiveTransferPolys(c, &complete);
  EXPECT_TRUE(complete);
  const long double T = static_cast<long double>(c.design.samplePeriod);
  return set.valueAt(c.switched ? Exp(complexl(0.0L, w * T)) : complexl(0.0L, w));
}

TEST(ActiveTransferPolys, EveryStageSectionEqualsItsNodalSolve) {
  for (const NodalCase& nc : NodalCases()) {
    SCOPED_TRACE(testing::Message() << nc.name << " at w = " << static_cast<double>(nc.w));
    auto c = SingleStage(nc.type, false);
    c->stage[1].polarity = nc.polarity;
    c->stage[1].lowpassT2 = nc.lowpassT2;
    Fill(c->stage[1], nc.parts);
    EXPECT_LT(RelativeError(SetAt(*c, nc.w), nc.ideal), 1e-12L);
  }
}

TEST(ActiveTransferPolys, CircuitSetsEqualTheResponseAtAFrequency) {
  for (const CascadeCase& cc : CascadeCases()) {
    SCOPED_TRACE(testing::Message() << cc.name << " at w = " << static_cast<double>(cc.w));
    auto c = SingleStage(1, false);
    c->count = c->outputStage = static_cast<int>(cc.stages.size());
    for (int k = 1; k <= c->count; ++k) {
      c->stage[k] = actstage();
      c->stage[k].rcon = 1000.0L;
      c->stage[k].type = cc.stages[k - 1].type;
      c->stage[k].polarity = cc.stages[k - 1].polarity;
      c->stage[k].lowpassT2 = cc.stages[k - 1].lowpassT2;
      Fill(c->stage[k], cc.stages[k - 1].parts);
    }
    EXPECT_LT(RelativeError(SetAt(*c, cc.w), cc.ideal), 1e-11L);
  }
  for (int finalType : {0, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "parallel form, final stage type " << finalType);
    auto c = ParallelPair(false, finalType);
    for (long double w : {3e3L, 1e4L, 4e4L})
      EXPECT_LT(RelativeError(SetAt(*c, w), ActiveResponseAt(*c, w, false)), 1e-11L);
  }
}

TEST(ActiveTransferPolys, SwitchedCapacitorSetsInZ) {
  // the damped integrator of the charge equations, and a parallel form of two of them
  const long double T = 1e-5L, a1 = 0.1e-12L, c2 = 1e-12L, a3 = 0.2e-12L;
  auto c = SingleStage(4, false);
  c->switched = true;
  c->design.samplePeriod = static_cast<double>(T);
  actstage& st = c->stage[1];
  st.rcon = 1e-13L;
  Fill(st, {{1, 'R', a1}, {2, 'C', c2}, {2, 'R', a3}});
  st.swR[1] = st.swR[2] = 1;
  for (long double w : {1e2L, 3e3L, 1e5L}) {
    const complexl z = Exp(complexl(0.0L, w * T));
    EXPECT_LT(RelativeError(SetAt(*c, w), -(z * a1) / (z * (c2 + a3) - c2)), 1e-12L);
  }
  c->topology = static_cast<int>(ImplementationCode::SwitchedParallel);
  c->count = 2;
  c->outputStage = 3;
  c->stage[2] = c->stage[1];
  c->stage[2].C[2] = 3e-12L;
  c->stage[0].hasC[0] = true;
  c->stage[0].C[0] = 0.5e-12L;
  c->stage[1].hasC[0] = true;
  c->stage[1].C[0] = 1e-12L;  // stage 2 has no summing capacitor: it takes no part
  for (long double w : {1e2L, 3e3L, 1e5L})
    EXPECT_LT(RelativeError(SetAt(*c, w), ActiveResponseAt(*c, w, false)), 1e-12L);
}

TEST(ActiveTransferPolys, SectionsAreCleaned) {
  polysl Y[actstage::slots];
  auto c = SingleStage(0, false);
  for (int type : {0, 11, 14}) {
    c->stage[1].type = type;
    const polys2l h = StageTransferPolys(*c, Y, 1);
    EXPECT_EQ(h.numerator.degree, 0);
    EXPECT_EQ(h.denominator.degree, 0);
    EXPECT_EQ(h.numerator.c[0], 1.0L);
    EXPECT_EQ(h.denominator.c[0], 1.0L);
  }
  // an inverting stage C1 s over C2 s: the common s goes, leaving -C1/C2
  c->stage[1].type = 4;
  Y[1] = polysl(2e-9L, 0.0L);
  Y[2] = polysl(1e-9L, 0.0L);
  polys2l h = StageTransferPolys(*c, Y, 1);
  EXPECT_EQ(h.numerator.degree, 0);
  EXPECT_EQ(h.denominator.degree, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(h.numerator.c[0] / h.denominator.c[0]), -2.0);
  // a notch numerator's tiny s term is cleared (type 5: Y1 Y4 - Y2 Y3 with Y1 = s C1 + eps)
  c->stage[1].type = 5;
  Y[1] = polysl(1e-6L, 0.0L);
  Y[4] = polysl(1e-6L, 1e-30L);
  Y[2] = polysl(0.0L, 1e-3L);
  Y[3] = polysl(0.0L, -1e-6L);
  h = StageTransferPolys(*c, Y, 1);
  ASSERT_EQ(h.numerator.degree, 2);
  EXPECT_EQ(h.numerator.c[1], 0.0L);
  EXPECT_NE(h.numerator.c[0], 0.0L);
}

}  // namespace

namespace {

// Every named position a 1-ohm resistor (admittance 1 at w = 0), value R6 = R7 = 1.
std::unique_ptr<Actcir> UnitSab(std::initializer_list<int> slots, bool real, long double g) {
  auto c = SingleStage(8, real);
  actstage& st = c->stage[1];
  st.rcon = 1.0L;
  st.gbw = g;
  st.bw = 1.0L;  // the pole term -1 at w = 0
  st.rinSet = st.cinSet = false;
  st.rout = 1.0L;  // Y12 = 1
  for (int k : slots) {
    st.hasR[k] = true;
    st.R[k] = 1.0L;
  }
  return c;
}

TEST(ActiveResponseAt, SingleAmplifierBiquadsGiveTheirUnitAdmittanceValues) {
  struct Case {
    const char* what;
    std::initializer_list<int> slots;
    complexl transfer;
    complexl inputAdmittance;
  };
  // The follower with C5 set takes 5 from the source to the output: it draws current but
  // leaves the transfer of the follower, 1/6 (the gain-network form with Y7 = 1 would give -1).
  const Case ideal[] = {
      {"follower", {1, 2, 3, 4, 8}, {1.0L / 6.0L, 0.0L}, {2.0L / 3.0L, 0.0L}},
      {"gain network", {1, 2, 3, 4, 6, 7}, {2.0L / 3.0L, 0.0L}, {1.0L / 3.0L, 0.0L}},
      {"divider", {1, 2, 3, 4, 6, 7, 9, 10}, {2.0L / 7.0L, 0.0L}, {4.0L / 7.0L, 0.0L}},
      {"attenuator, gain 2", {1, 2, 3, 4, 6, 7, 9, 10, 18, 19, 22}, {2.0L / 23.0L, 0.0L},
       {16.0L / 23.0L, 0.0L}},
  };
  for (const Case& cs : ideal) {
    SCOPED_TRACE(cs.what);
    auto c = UnitSab(cs.slots, false, 1.0L);
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, 0.0L, false), cs.transfer), 1e-15L);
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, 0.0L, true), complexOne / cs.inputAdmittance), 1e-15L);
    EXPECT_LT(RelativeError(SetAt(*c, 0.0L), cs.transfer), 1e-15L);
  }
  {
    auto c = UnitSab({1, 2, 3, 4, 8}, false, 1.0L);
    c->stage[1].hasC[5] = true;
    c->stage[1].C[5] = 1.0L;
    for (long double w : {0.0L, 2.0L})
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), complexl(1.0L / 6.0L, 0.0L)), 1e-15L);
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, 2.0L, true),
                            complexOne / (complexl(2.0L / 3.0L, 0.0L) + complexl(5.0L / 6.0L, 0.0L) * complexl(0.0L, 2.0L))),
              1e-15L);
  }
  {  // position 2 a capacitor c: c s / (3 c s + 3)
    auto c = UnitSab({1, 3, 4, 8}, false, 1.0L);
    c->stage[1].hasC[2] = true;
    c->stage[1].C[2] = 2.5e-3L;
    for (long double w : {10.0L, 400.0L, 1e5L}) {
      const complexl cs(0.0L, 2.5e-3L * w);
      const complexl want = cs / (3.0L * cs + 3.0L);
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), want), 1e-15L);
      EXPECT_LT(RelativeError(SetAt(*c, w), want), 1e-15L);
    }
  }
  // modelled op-amp, g = gbw, Pa = -1, Y12 = 1
  struct Modelled {
    const char* what;
    std::initializer_list<int> slots;
    long double g;
    long double transfer;
    long double tolerance;
  };
  const Modelled modelled[] = {
      {"follower, g 1", {1, 2, 3, 4, 8}, 1.0L, 1.0L / 6.0L, 1e-15L},
      {"follower, g 1e6", {1, 2, 3, 4, 8}, 1e6L, 1.0L / 6.0L, 1e-15L},
      {"gain network, g 1", {1, 2, 3, 4, 6, 7}, 1.0L, 1.0L / 4.0L, 1e-15L},
      {"gain network with divider, g 1", {1, 2, 3, 4, 6, 7, 9, 10}, 1.0L, 1.0L / 10.0L, 1e-15L},
  };
  for (const Modelled& m : modelled) {
    SCOPED_TRACE(m.what);
    auto c = UnitSab(m.slots, true, m.g);
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, 0.0L, false), complexl(m.transfer, 0.0L)), m.tolerance);
  }
  {
    auto c = UnitSab({1, 2, 3, 4, 6, 7}, true, 1e9L);
    const long double h = ActiveResponseAt(*c, 0.0L, false).re;
    EXPECT_LT(h, 2.0L / 3.0L);
    EXPECT_GT(h, 2.0L / 3.0L - 4e-9L);
  }
  {  // loaded by a next stage that draws 1 (a divider of two halves): 3/25
    auto c = UnitSab({1, 2, 3, 4, 8}, true, 1.0L);
    c->count = c->outputStage = 2;
    actstage& d = c->stage[2];
    d.type = 6;
    d.rcon = 1.0L;
    d.hasR[1] = d.hasR[2] = true;
    d.R[1] = d.R[2] = 0.5L;
    EXPECT_LT(RelativeError(ActiveResponseAt(*c, 0.0L, false), complexl(3.0L / 25.0L * 0.5L, 0.0L)), 1e-15L);
  }
}

// In the parallel form the modelled stage is loaded by nothing (not by a stage that happens
// to be evaluated before it), and an impedance analysis sums the stages' input admittances.
TEST(ActiveResponseAt, SingleAmplifierBiquadsInTheParallelForm) {
  for (int type : {8, 9}) {
    SCOPED_TRACE(type);
    for (bool real : {false, true}) {
      auto one = UnitSab({1, 2, 3, 4, 8}, real, 1e5L);
      one->stage[1].type = type;
      auto c = std::make_unique<Actcir>(*one);
      c->topology = static_cast<int>(ImplementationCode::Parallel);
      c->count = 2;
      c->outputStage = 3;  // the whole sum
      c->stage[2] = c->stage[1];
      c->stage[2].R[1] = 0.25L;  // draws more: a wrong load would show
      for (int k : {0, 1, 2}) {
        c->stage[k].hasR[0] = true;
        c->stage[k].R[0] = 1.0L;
      }
      auto two = std::make_unique<Actcir>(*one);
      two->stage[1] = c->stage[2];
      const long double w = 0.5L;
      // summed through R0 = 1 into three inputs (stage 0 the direct path of gain 1); a
      // modelled stage drives its R0 through its output impedance Z: with its output V
      // open and L loaded by 1 ohm (the stage followed by a divider of 1 ohm into 1e-12
      // ohm, whose ratio is divided out), its current into the node is L and its
      // conductance 1 / (1 + Z) = L / V
      auto loaded = [&](const Actcir& branch) {
        auto d = std::make_unique<Actcir>(branch);
        d->count = d->outputStage = 2;
        actstage& div = d->stage[2];
        div = actstage();
        div.type = 6;
        div.rcon = 1.0L;
        div.hasR[1] = div.hasR[2] = true;
        div.R[1] = 1.0L;
        div.R[2] = 1e-12L;
        return ActiveResponseAt(*d, w, false) * complexl(1.0L + 1e12L, 0.0L);
      };
      complexl want = (complexOne + ActiveResponseAt(*one, w, false) + ActiveResponseAt(*two, w, false)) / 3.0L;
      if (real) {
        const complexl L1 = loaded(*one), L2 = loaded(*two);
        want = (complexOne + L1 + L2) / (complexOne + L1 / ActiveResponseAt(*one, w, false) +
                                         L2 / ActiveResponseAt(*two, w, false));
      }
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, false), want), real ? 1e-11L : 1e-15L) << real;
      if (real) continue;  // an impedance analysis takes modelled outputs as shorts: another sum
      // the branches' input admittances and the direct path's summing resistor
      const complexl drawn = complexOne / ActiveResponseAt(*one, w, true) +
                             complexOne / ActiveResponseAt(*two, w, true) + (complexOne - want);
      EXPECT_LT(RelativeError(ActiveResponseAt(*c, w, true), complexOne / drawn), 1e-15L) << real;
    }
  }
}

// The figures of third- and fourth-order sections against numpy's roots of the same
// network's denominator (characterise.py).
struct FigureCase {
  const char* name;
  int degree;
  std::vector<Part> parts;
  long double q, w, q2, w2;
};

TEST(ActiveTransferPolys, ThirdAndFourthOrderSectionsAreCharacterisedByTheirPoles) {
  const FigureCase cases[] = {
#include "tests/active/data/characterise.inc"
  };
  auto near = [](long double got, long double want) {
    return want == -1.0L ? got == -1.0L : AbsL(got - want) <= 1e-12L * AbsL(want);
  };
  for (const FigureCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    auto c = SingleStage(8, false);
    Fill(c->stage[1], fc.parts);
    bool complete = false;
    const polyml set = ActiveTransferPolys(*c, &complete);
    ASSERT_TRUE(complete);
    EXPECT_EQ(set.section[1].denominator.degree, fc.degree);
    EXPECT_PRED2(near, set.poleQ[1], fc.q);
    EXPECT_PRED2(near, set.poleFrequency[1], fc.w);
    EXPECT_PRED2(near, set.secondPoleQ[1], fc.q2);
    EXPECT_PRED2(near, set.secondPoleFrequency[1], fc.w2);
  }
}

}  // namespace

namespace {

// The circuits of the tests above, for the sweeps: every stage type and variant alone (ideal
// and modelled, in s, and switched in z), the loaded cascades, the ladders, the parallel
// forms with each final stage, 20th-order cascades of Thomas and Akerberg-Mossberg
// stages, and cascades of single-amplifier stages.
struct SweepCircuit {
  std::string name;
  std::unique_ptr<Actcir> c;
  long double w0;  // the sweep runs from w0 / 100 to 100 w0
};

std::vector<SweepCircuit> OrderTwentyCascades();
std::vector<SweepCircuit> SingleAmplifierCascades();

std::vector<SweepCircuit> BuildSweepCircuits() {
  std::vector<SweepCircuit> all;
  for (const NodalCase& nc : NodalCases()) {
    if (nc.w != 1e4L) continue;  // each fixture once
    for (bool real : {false, true}) {
      for (bool switched : {false, true}) {
        auto c = SingleStage(nc.type, real);
        actstage& st = c->stage[1];
        st.polarity = nc.polarity;
        st.lowpassT2 = nc.lowpassT2;
        Fill(st, nc.parts);
        if (switched) {
          // every resistor slot a switched capacitance of either sign, or plain
          c->switched = true;
          c->design.samplePeriod = 1e-5;
          for (int slot = 0; slot < actstage::slots; ++slot) {
            st.swR[slot] = slot % 3 - 1;
            if (st.hasR[slot] && st.swR[slot] != 0) st.R[slot] = 1e-12L * (1 + slot % 4);
          }
        }
        all.push_back({std::string(nc.name) + (real ? " modelled" : " ideal") + (switched ? " z" : ""),
                       std::move(c), 1e4L});
      }
    }
  }
  std::vector<std::string> seen;  // the cascade and ladder fixtures hold each circuit at three w
  auto first = [&seen](const char* name) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) return false;
    seen.emplace_back(name);
    return true;
  };
  for (const CascadeCase& cc : CascadeCases()) {
    if (!first(cc.name)) continue;
    for (bool real : {false, true}) {
      auto c = CascadeOf(cc, real);
      all.push_back({std::string(cc.name) + (real ? " modelled" : " ideal"), std::move(c), cc.w});
    }
  }
  for (const LadderCase& lc : LadderCases()) {
    if (!first(lc.name)) continue;
    for (bool real : {false, true})
      all.push_back({std::string(lc.name) + (real ? " modelled" : " ideal"), Ladder(lc, real, 1e5L), lc.w});
  }
  for (int finalType : {0, 3, 4})
    for (bool real : {false, true})
      all.push_back({"parallel final " + std::to_string(finalType) + (real ? " modelled" : " ideal"),
                     ParallelPair(real, finalType), 1e4L});
  std::vector<SweepCircuit> orderTwenty = OrderTwentyCascades();
  for (SweepCircuit& sc : orderTwenty) all.push_back(std::move(sc));
  std::vector<SweepCircuit> singleAmplifier = SingleAmplifierCascades();
  for (SweepCircuit& sc : singleAmplifier) all.push_back(std::move(sc));
  return all;
}

std::vector<SweepCircuit> OrderTwentyCascades() {
  std::vector<SweepCircuit> all;
  for (int type : {1, 2, 10}) {
    for (bool real : {false, true}) {
      auto c = SingleStage(type, real);
      c->topology = static_cast<int>(type == 10 ? ImplementationCode::AkerbergMossberg
                                                : ImplementationCode::Thomas1);
      c->count = c->outputStage = 10;
      for (int k = 1; k <= 10; ++k) {
        c->stage[k] = c->stage[1];
        TowThomas(c->stage[k], 10e3L, 10e-9L, 10e3L * (0.5L + 0.3L * k), k % 3);
        c->stage[k].type = type;
        c->stage[k].lowpassT2 = k % 2;
        if (type == 10) {
          c->stage[k].hasR[5] = true;  // the Akerberg-Mossberg stage's own damping
          c->stage[k].R[5] = 30e3L;
        }
        if (k % 4 == 0) Fill(c->stage[k], {{22, 'R', 4.7e3L}, {23, 'R', 22e3L}});  // input section
      }
      all.push_back({"order 20 type " + std::to_string(type) + (real ? " modelled" : " ideal"),
                     std::move(c), 1e4L});
    }
  }
  // each first-order type loaded by the stage after it, then Thomas and Akerberg-Mossberg
  for (bool real : {false, true}) {
    auto c = SingleStage(3, real);
    c->count = c->outputStage = 7;
    for (int k = 2; k <= 7; ++k) c->stage[k] = c->stage[1];
    Fill(c->stage[1], {{1, 'R', 4.7e3L}, {2, 'C', 22e-9L}, {3, 'R', 10e3L}, {4, 'R', 15e3L}});
    c->stage[2].type = 4;
    Fill(c->stage[2], {{1, 'R', 10e3L}, {2, 'R', 22e3L}, {2, 'C', 4.7e-9L}});
    c->stage[3].type = 5;
    Fill(c->stage[3], {{1, 'R', 8.2e3L}, {2, 'C', 10e-9L}, {3, 'R', 10e3L}, {4, 'R', 10e3L}});
    c->stage[4].type = 6;
    Fill(c->stage[4], {{1, 'R', 3.3e3L}, {2, 'C', 33e-9L}});
    c->stage[5].type = 3;  // the gain stage without element 3 (a follower's short is apart)
    Fill(c->stage[5], {{1, 'R', 6.8e3L}, {2, 'C', 15e-9L}, {4, 'R', 10e3L}});
    TowThomas(c->stage[6], 10e3L, 10e-9L, 14e3L, 0);
    TowThomas(c->stage[7], 10e3L, 10e-9L, 30e3L, 1);
    c->stage[7].type = 10;
    all.push_back({std::string("first-order mix") + (real ? " modelled" : " ideal"), std::move(c), 1e4L});
  }
  return all;
}

// The single-amplifier stages of a built 20th-order elliptic band pass (positive, and
// negative with its final gain stage), and every single-amplifier fixture of a type in one
// cascade, each loaded by the next; ideal and modelled.
std::vector<SweepCircuit> SingleAmplifierCascades() {
  std::vector<SweepCircuit> all;
  struct BuiltStage {
    int type;
    int polarity;
    std::vector<Part> parts;
  };
  static const std::vector<BuiltStage> built = {
#include "tests/active/data/sab_elliptic.inc"
  };
  for (int type : {8, 9}) {
    for (bool real : {false, true}) {
      auto c = SingleStage(type, real);
      c->topology = static_cast<int>(type == 8 ? ImplementationCode::PositiveSab : ImplementationCode::NegativeSab);
      c->count = 0;
      const actstage model = c->stage[1];
      for (std::size_t i = 0; i < built.size(); ++i) {
        const bool ours = (type == 8) == (i < 10);
        if (!ours) continue;
        actstage& st = c->stage[++c->count];
        st = model;
        st.rcon = 1e4L;
        st.type = built[i].type;
        st.polarity = built[i].polarity;
        Fill(st, built[i].parts);
      }
      c->outputStage = c->count;
      all.push_back({std::string("elliptic 20 type ") + std::to_string(type) + (real ? " modelled" : " ideal"),
                     std::move(c), twoPi * 995.0L});
    }
  }
  // every single-amplifier fixture of a type in one cascade, each loaded by the next
  for (int type : {8, 9}) {
    for (bool real : {false, true}) {
      auto c = SingleStage(type, real);
      const actstage model = c->stage[1];
      c->count = 0;
      for (const NodalCase& nc : NodalCases()) {
        if (nc.type != type || nc.w != 1e4L || c->count >= 20) continue;
        actstage& st = c->stage[++c->count];
        st = model;
        st.polarity = nc.polarity;
        Fill(st, nc.parts);
      }
      c->outputStage = c->count;
      all.push_back({"every type " + std::to_string(type) + " variant loaded" + (real ? " modelled" : " ideal"),
                     std::move(c), 1e4L});
    }
  }
  return all;
}

// built once for the tests that share them
const std::vector<SweepCircuit>& SweepCircuits() {
  static const std::vector<SweepCircuit> all = BuildSweepCircuits();
  return all;
}

std::vector<long double> SweepFrequencies(long double w0) {
  std::vector<long double> w = {0.0L, w0};
  for (int i = 0; i <= 24; ++i) w.push_back(w0 / 100.0L * std::pow(10.0L, 4.0L * i / 24.0L));
  return w;
}

bool SameBits(long double a, long double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(ActiveResponseSweep, GivesTheResponseAtEveryFrequencyToTheLastBit) {
  morvane::CapacityTrapOff quiet;
  for (const SweepCircuit& sc : SweepCircuits()) {
    SCOPED_TRACE(sc.name);
    const std::vector<long double> w = SweepFrequencies(sc.w0);
    for (bool impedance : {false, true}) {
      std::vector<complexl> swept(w.size());
      ActiveResponseSweep(*sc.c, w, swept, impedance);
      for (std::size_t i = 0; i < w.size(); ++i) {
        const complexl at = ActiveResponseAt(*sc.c, w[i], impedance);
        EXPECT_TRUE(SameBits(swept[i].re, at.re) && SameBits(swept[i].im, at.im))
            << (impedance ? "impedance" : "transfer") << " at w = " << static_cast<double>(w[i]);
      }
    }
  }
}

// One workspace kept over every circuit, forwards and backwards (a longer ladder before a
// shorter one, a cascade's kernel arrays after a ladder's systems), gives each value the
// forms with a workspace of their own give, to the last bit.
TEST(ActiveResponseWorkspace, CarriesNothingFromOneCircuitToTheNext) {
  morvane::CapacityTrapOff quiet;
  const auto& circuits = SweepCircuits();
  ActiveResponseWorkspace work;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < circuits.size(); ++k) {
      const SweepCircuit& sc = circuits[pass == 0 ? k : circuits.size() - 1 - k];
      SCOPED_TRACE(sc.name);
      const std::vector<long double> w = SweepFrequencies(sc.w0);
      for (bool impedance : {false, true}) {
        std::vector<complexl> own(w.size()), kept(w.size()), ownDouble(w.size()), keptDouble(w.size());
        ActiveResponseSweep(*sc.c, w, own, impedance);
        ActiveResponseSweep(*sc.c, w, kept, impedance, work);
        ActiveResponseSweepDouble(*sc.c, w, ownDouble, impedance);
        ActiveResponseSweepDouble(*sc.c, w, keptDouble, impedance, false, work);
        for (std::size_t i = 0; i < w.size(); ++i) {
          const complexl at = ActiveResponseAt(*sc.c, w[i], impedance, work);
          EXPECT_TRUE(SameBits(kept[i].re, own[i].re) && SameBits(kept[i].im, own[i].im) &&
                      SameBits(at.re, own[i].re) && SameBits(at.im, own[i].im) &&
                      SameBits(keptDouble[i].re, ownDouble[i].re) && SameBits(keptDouble[i].im, ownDouble[i].im))
              << (impedance ? "impedance" : "transfer") << " at w = " << static_cast<double>(w[i]);
        }
      }
    }
}

TEST(ActiveResponseSweepDouble, AgreesWithTheExtendedAnalysis) {
  morvane::CapacityTrapOff quiet;
  int inDouble = 0;
  for (const SweepCircuit& sc : SweepCircuits()) {
    SCOPED_TRACE(sc.name);
    const std::vector<long double> w = SweepFrequencies(sc.w0);
    for (bool impedance : {false, true}) {
      std::vector<complexl> swept(w.size());
      const int extended = ActiveResponseSweepDouble(*sc.c, w, swept, impedance);
      inDouble += static_cast<int>(w.size()) - extended;
      for (std::size_t i = 0; i < w.size(); ++i) {
        const complexl at = ActiveResponseAt(*sc.c, w[i], impedance);
        if (!IsFinite(at)) {
          EXPECT_FALSE(IsFinite(swept[i])) << static_cast<double>(w[i]);
          continue;
        }
        // the z-domain first-order fixtures' tiny switched capacitances beside the gain cost
        // the extended elimination about eight of its digits
        // (SwitchedFirstOrderStagesKeepTheirDigitsInDouble)
        const bool losesDigits = sc.name == "nonInverting_rc modelled z" || sc.name == "oppositeZero_rc modelled z";
        const long double tolerance = losesDigits ? 1e-7L : 1e-13L;
        EXPECT_LE(Abs(swept[i] - at), tolerance * Abs(at))
            << (impedance ? "impedance" : "transfer") << " at w = " << static_cast<double>(w[i]);
      }
    }
  }
  // the Thomas and Akerberg-Mossberg cascades' points (but w = 0) come from the double kernel
  EXPECT_GT(inDouble, 500);
}

TEST(ActiveResponseSweepDouble, TakesSingleAmplifierCascadesAndTheirImpedanceInDouble) {
  // The cascades are held to the extended analysis by AgreesWithTheExtendedAnalysis; here,
  // that the double kernel answers for them rather than handing every point on: the
  // positive band pass's response and impedance and the variants' responses at every point
  // but w = 0 and the few the residual check refuses. The modelled negative band pass (its
  // resistors of a few ohms beside R Out 100 ohms, R4 equal to R3 within 1e-16) was refused
  // at about a third of its points while each stage's drawn current, rounded to double,
  // entered the next stage's load error and grew through the cascade past 2^-45.
  for (const SweepCircuit& sc : SingleAmplifierCascades()) {
    SCOPED_TRACE(sc.name);
    const std::vector<long double> w = SweepFrequencies(sc.w0);
    std::vector<complexl> swept(w.size());
    const int extended = ActiveResponseSweepDouble(*sc.c, w, swept, false);
    EXPECT_LE(extended, 3);
    if (sc.name.rfind("elliptic 20 type 8", 0) == 0) {
      EXPECT_LE(ActiveResponseSweepDouble(*sc.c, w, swept, true), 1);
    }
  }
}

TEST(ActiveResponseSweepDouble, NegativeSabBandPassKeepsItsDigitsInDouble) {
  // The ideal negative elliptic band pass in its stop band (|H| 3.6e-10, R4 equal to R3
  // within 1e-16): the extended elimination is 2.6e-13 off the 50-digit solve of
  // negsab_elliptic_exact.py, the refined double value 3.3e-14.
  const std::vector<SweepCircuit> all = SingleAmplifierCascades();
  const auto found = std::find_if(all.begin(), all.end(),
                                  [](const SweepCircuit& sc) { return sc.name == "elliptic 20 type 9 ideal"; });
  ASSERT_NE(found, all.end());
  const complexl exact(-3.591333425930922148444381e-10L, 4.944881196200003271177415e-11L);
  const std::vector<long double> w = {2914.6060923046063438L};
  std::vector<complexl> swept(1);
  EXPECT_EQ(ActiveResponseSweepDouble(*found->c, w, swept, false), 0);
  EXPECT_LT(RelativeError(swept[0], exact), 1e-13L);
  EXPECT_LT(RelativeError(ActiveResponseAt(*found->c, w[0], false), exact), 1e-12L);
}

// A frequency record's pairs (each point and its delay's partner at 1.0001 times it): steps + 1
// points over `decades` decades from `from`.
std::vector<long double> RecordPairs(long double from, int decades, int steps) {
  std::vector<long double> w;
  for (int i = 0; i <= steps; ++i) {
    const long double x = from * std::pow(10.0L, static_cast<long double>(decades) * i / steps);
    w.push_back(x);
    w.push_back(1.0001L * x);
  }
  return w;
}

TEST(ActiveResponseSweepDouble, DelayPairsKeepTheirDifference) {
  // the 20th-order cascades at the frequency record's pairs (step 1.0001): the difference
  // delay from the double values against the one from the extended values
  for (const SweepCircuit& sc : OrderTwentyCascades()) {
    SCOPED_TRACE(sc.name);
    const std::vector<long double> w = RecordPairs(sc.w0 / 100.0L, 4, 200);
    std::vector<complexl> swept(w.size());
    const int extended = ActiveResponseSweepDouble(*sc.c, w, swept, false, true);
    EXPECT_LT(extended, static_cast<int>(w.size()) / 2);
    std::vector<long double> delay, want;
    long double largest = 0.0L;
    for (std::size_t i = 0; i < w.size(); i += 2) {
      auto turn = [](const complexl& a, const complexl& b) { return Arg(b / a); };
      const long double dw = w[i + 1] - w[i];
      delay.push_back(-turn(swept[i], swept[i + 1]) / dw);
      want.push_back(-turn(ActiveResponseAt(*sc.c, w[i], false), ActiveResponseAt(*sc.c, w[i + 1], false)) / dw);
      largest = std::max(largest, AbsL(want.back()));
    }
    for (std::size_t i = 0; i < delay.size(); ++i)
      EXPECT_LE(AbsL(delay[i] - want[i]), 1e-7L * largest) << static_cast<double>(w[2 * i]);
  }
}

TEST(ActiveResponseSweepDouble, DelayPairsTakeExtendedPrecisionOnlyWhereTheirDelayNeedsIt) {
  // The 20th-order and single-amplifier cascades at a record's pairs (step 1.0001) from
  // w0 / 1e4 to 100 w0, against the extended sweep: above -200 dB each value within 1e-12
  // in magnitude and 1e-9 rad in phase; each delay within 1e-8 of the larger of its own and
  // the largest; a pair that turns by less than 1e-5 rad while the largest delay turns its
  // step by less than that too (with a margin of two) is the extended pair to the bit.
  std::vector<SweepCircuit> all = OrderTwentyCascades();
  for (SweepCircuit& sc : SingleAmplifierCascades()) all.push_back(std::move(sc));
  for (const SweepCircuit& sc : all) {
    SCOPED_TRACE(sc.name);
    const std::vector<long double> w = RecordPairs(sc.w0 / 1e4L, 6, 300);
    std::vector<complexl> swept(w.size()), extended(w.size());
    ActiveResponseSweepDouble(*sc.c, w, swept, false, true);
    ActiveResponseSweep(*sc.c, w, extended, false);
    std::vector<long double> turn;
    long double largest = 0.0L;
    for (std::size_t i = 0; i < w.size(); i += 2) {
      turn.push_back(Arg(extended[i + 1] / extended[i]));
      if (AbsL(turn.back()) <= 0.25L) largest = std::max(largest, AbsL(turn.back()) / (w[i + 1] - w[i]));
    }
    int still = 0;
    for (std::size_t i = 0; i < w.size(); i += 2) {
      const long double dw = w[i + 1] - w[i];
      for (std::size_t j : {i, i + 1}) {
        if (!(Abs(extended[j]) > 1e-10L)) continue;
        EXPECT_LT(AbsL(Abs(swept[j]) / Abs(extended[j]) - 1.0L), 1e-12L) << static_cast<double>(w[j]);
        EXPECT_LT(AbsL(Arg(swept[j] / extended[j])), 1e-9L) << static_cast<double>(w[j]);
      }
      const long double delay = -Arg(swept[i + 1] / swept[i]) / dw, want = -turn[i / 2] / dw;
      EXPECT_LE(AbsL(delay - want), 1e-8L * std::max(AbsL(want), largest)) << static_cast<double>(w[i]);
      if (AbsL(turn[i / 2]) < 0.5e-5L && largest * dw < 0.5e-5L) {
        ++still;
        for (std::size_t j : {i, i + 1})
          EXPECT_TRUE(SameBits(swept[j].re, extended[j].re) && SameBits(swept[j].im, extended[j].im))
              << static_cast<double>(w[j]);
      }
    }
    // the sweep reaches down to where the ideal low passes' delays need extended values
    if (sc.name.rfind("order 20 type", 0) == 0 && sc.name.find("ideal") != std::string::npos) {
      EXPECT_GT(still, 0);
    }
  }
}

TEST(ActiveResponseSweepDouble, NonFiniteElementGivesTheExtendedNonFiniteValueAtEveryPoint) {
  // one element of one stage NaN or infinite, in every kind of cascade the kernel takes: a
  // NaN gives a non-finite value at every point but w = 0, the extended sweep's to the bit;
  // an infinite resistor is an open one, and its values keep to the extended ones
  std::vector<SweepCircuit> all = OrderTwentyCascades();
  for (SweepCircuit& sc : SingleAmplifierCascades()) all.push_back(std::move(sc));
  const long double bad[] = {std::numeric_limits<long double>::quiet_NaN(),
                             std::numeric_limits<long double>::infinity()};
  for (const SweepCircuit& sc : all) {
    for (long double value : bad) {
      for (bool capacitor : {false, true}) {
        SCOPED_TRACE(sc.name + (capacitor ? " C " : " R ") + std::to_string(static_cast<double>(value)));
        auto copy = std::make_unique<Actcir>(*sc.c);
        Actcir& c = *copy;
        actstage& st = c.stage[c.count / 2 + 1];
        int slot = 1;
        while (slot < actstage::slots && !(capacitor ? st.hasC[slot] : st.hasR[slot])) ++slot;
        ASSERT_LT(slot, actstage::slots);
        (capacitor ? st.C[slot] : st.R[slot]) = value;
        std::vector<long double> w = SweepFrequencies(sc.w0);
        for (long double x : std::vector<long double>(w)) w.push_back(1.0001L * x);
        for (bool pairs : {false, true}) {
          std::vector<complexl> swept(w.size()), extended(w.size());
          ActiveResponseSweepDouble(c, w, swept, false, pairs);
          ActiveResponseSweep(c, w, extended, false);
          for (std::size_t i = 0; i < w.size(); ++i) {
            const bool finite = std::isfinite(extended[i].re) && std::isfinite(extended[i].im);
            if (finite) {
              EXPECT_LE(Abs(swept[i] - extended[i]), 1e-12L * Abs(extended[i])) << static_cast<double>(w[i]);
            } else {
              EXPECT_TRUE(SameBits(swept[i].re, extended[i].re) && SameBits(swept[i].im, extended[i].im))
                  << static_cast<double>(w[i]);
            }
            if (std::isnan(value) && w[i] != 0.0L) {
              EXPECT_FALSE(finite) << static_cast<double>(w[i]);
            }
          }
        }
      }
    }
  }
}

TEST(ActiveResponseSweepDouble, HandsAPointItIsNotSureOfToTheExtendedAnalysis) {
  // a lossless Tow-Thomas stage (no R4) at its own frequency: the denominator cancels
  auto c = SingleStage(1, false);
  TowThomas(c->stage[1], 10e3L, 10e-9L, 20e3L, 1);
  c->stage[1].hasR[4] = false;
  const std::vector<long double> w = {0.5e4L, 1e4L, 2e4L};
  std::vector<complexl> swept(w.size());
  EXPECT_EQ(ActiveResponseSweepDouble(*c, w, swept, false), 1);
  const complexl at = ActiveResponseAt(*c, 1e4L, false);
  EXPECT_TRUE(SameBits(swept[1].re, at.re) && SameBits(swept[1].im, at.im));
}

TEST(ActiveResponseSweepDouble, FollowerShortKeepsItsDigitsInDouble) {
  // The modelled non-inverting follower (R1 6056.83, C2 65.6077 nF, R4 a zero resistor:
  // K = 1e7) at 1e6 rad/s, its four node equations solved by mpmath at 40 digits. The
  // extended analysis was 1e-11 off while the output's row summed Y12 with K.
  const NodalCase* follower = nullptr;
  for (const NodalCase& nc : NodalCases())
    if (std::string(nc.name) == "nonInverting_follower") follower = &nc;
  ASSERT_NE(follower, nullptr);
  auto c = SingleStage(3, true);
  Fill(c->stage[1], follower->parts);
  const complexl exact(-3.844429468183967592564898e-4L, -2.455276063102291286279307e-3L);
  const std::vector<long double> w = {1e6L};
  std::vector<complexl> swept(1);
  EXPECT_EQ(ActiveResponseSweepDouble(*c, w, swept, false), 0);
  EXPECT_LT(RelativeError(swept[0], exact), 1e-14L);
  EXPECT_LT(RelativeError(ActiveResponseAt(*c, 1e6L, false), exact), 1e-16L);
}

}  // namespace
