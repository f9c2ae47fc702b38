// Every stage of a built switched-capacitor cascade against the H(z) of its two-phase charge
// equations (data/switched_charge.inc, written by switched_charge.py from the switch
// networks of the deck alone): the analysis of each stage is the circuit's own function.
// (The Circuits command's tests hold the whole cascade against the design.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "active/build.h"
#include "active/responseat.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"
#include "tests/active/active_fixture.h"

namespace {

struct ChargeTerm {
  int coefficient;
  int zPower;
  std::vector<int> elements;  // k: capacitor Ck; 100 + k: switched capacitor Rk
};
struct ChargeNetwork {
  const char* name;
  std::vector<ChargeTerm> numerator, denominator;
};

const std::vector<ChargeNetwork>& ChargeNetworks() {
  static const std::vector<ChargeNetwork> networks = {
#include "tests/active/data/switched_charge.inc"
  };
  return networks;
}

long double ElementValue(const actstage& s, int id) {
  if (id < 100) return s.hasC[id] ? s.C[id] : 0.0L;
  const int k = id - 100;
  return s.hasR[k] ? s.R[k] : 0.0L;
}

complexl Sum(const std::vector<ChargeTerm>& terms, const actstage& s, const complexl& z) {
  complexl sum(0.0L, 0.0L);
  for (const ChargeTerm& t : terms) {
    complexl v(static_cast<long double>(t.coefficient), 0.0L);
    for (int p = 0; p < t.zPower; ++p) v = v * z;
    for (int id : t.elements) v = v * ElementValue(s, id);
    sum += v;
  }
  return sum;
}

char Sign(const actstage& s, int k) { return s.hasR[k] && s.swR[k] < 0 ? 'n' : 'p'; }

// The charge network of a stage by its type and the senses of its switched capacitors; none
// for a stage whose switched capacitors sit where the networks have none of that sense.
const ChargeNetwork* NetworkOf(const actstage& s) {
  std::string name;
  switch (s.type) {
    case 3:
      // no feedback element 4 (or a zero resistor there, a short): a follower
      if (!(s.hasR[4] && s.R[4] != 0.0L) && !s.hasC[4]) {
        if ((s.hasR[3] && s.R[3] != 0.0L) || s.hasC[3]) return nullptr;
        name = std::string("first_order_3_follower_") + Sign(s, 1) + Sign(s, 2);
      } else {
        name = std::string("first_order_3_") + Sign(s, 1) + Sign(s, 2) + Sign(s, 3) + Sign(s, 4);
      }
      break;
    case 4: name = std::string("first_order_4_") + Sign(s, 1) + Sign(s, 2); break;
    case 12:
    case 13:
      if ((s.hasR[7] && s.swR[7] > 0) || (s.hasR[9] && s.swR[9] < 0) || s.hasR[4]) return nullptr;
      name = std::string("switched_biquad_") + Sign(s, 1) + Sign(s, 2) + Sign(s, 5) + "np";
      break;
    default: return nullptr;
  }
  for (const ChargeNetwork& n : ChargeNetworks())
    if (name == n.name) return &n;
  return nullptr;
}

class SwitchedCharge : public active::Fixture {};

TEST_F(SwitchedCharge, EveryStageIsItsChargeEquations) {
  struct Row {
    const char* label;
    void (*design)();
    int code;
    long double gain;
    bool absorbFirst = false;  // "Absorb 1st Orders": the first-order stage goes last
  };
  const Row rows[] = {
      {"butterworth 5 lp", [] { LowPass(2, 5); }, 10, 1.0L},
      {"chebyshev 4 bp", [] { BandPass(3, 4, 0.5L); }, 10, 1.0L},
      {"elliptic 4 lp, gain 0.5", [] { LowPass(6, 4, 0.5L, 1.5L); }, 10, 0.5L},
      // the first-order stage of an odd high pass is the non-inverting switched form
      {"butterworth 5 hp", [] { HighPass(2, 5); }, 10, 1.0L},
      {"elliptic 5 hp", [] { HighPass(6, 5); working::Type(6, 5, 0.5L, 1.5L); }, 10, 1.0L},
      {"chebyshev 3 hp, gain 3", [] { HighPass(3, 3); working::Type(3, 3, 0.5L); }, 10, 3.0L},
      {"butterworth 5 hp, ladder code", [] { HighPass(2, 5); }, 12, 1.0L},
      // with "Absorb 1st Orders" the first-order section, which no switched biquad takes,
      // once became the active RC stage, its z coefficients read as an s section
      {"butterworth 3 lp, absorb 1st orders", [] { LowPass(2, 3); }, 10, 1.0L, true},
      {"chebyshev 5 hp, absorb 1st orders", [] { HighPass(3, 5); working::Type(3, 5, 0.5L); }, 10, 1.0L, true},
  };
  int nonInverting = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    SetUp();
    row.design();
    switchedCapMode = 1;
    digitalMode = activeMode = 0;
    samplePeriod = 1.0 / 50000.0;
    workingFunction.valid = 0;
    RecomputeTransferFunction();
    discreteFunction.valid = 0;
    BuildDiscreteTransferFunction(controls);
    ASSERT_TRUE(discreteFunction.valid);
    ActiveBuildOptions o = active::PlainOptions(row.gain);
    o.miniCapValue = 1e-12L;
    o.absorbFirstSwitched = row.absorbFirst;
    auto c = std::make_unique<Actcir>();
    const StageOutcome r = BuildActiveCircuit(*c, 1e-12L, row.gain, row.code, o);
    ASSERT_TRUE(r.built()) << "stage " << r.stage << " " << r.reason;
    ASSERT_TRUE(c->switched);
    const long double T = c->design.samplePeriod, W = c->design.referenceFrequency;
    const long double points[] = {0.05L, 0.4L, 0.9L, 1.0L, 1.3L, 3.0L};
    for (int k = 1; k <= c->count; ++k) {
      const actstage& s = c->stage[k];
      nonInverting += s.type == 3;
      const ChargeNetwork* n = NetworkOf(s);
      ASSERT_NE(n, nullptr) << "stage " << k << " type " << s.type << ": no charge network";
      auto one = std::make_unique<Actcir>(*c);
      one->count = one->outputStage = 1;
      one->stage[1] = s;
      for (long double x : points) {
        const complexl zz(cosl(x * W * T), sinl(x * W * T));
        const complexl want = Sum(n->numerator, s, zz) / Sum(n->denominator, s, zz);
        const complexl got = ActiveResponseAt(*one, x * W, false);
        EXPECT_LT(double(Abs(got - want) / Abs(want)), 1e-12)
            << "stage " << k << " type " << s.type << " (" << n->name << ") at " << double(x);
      }
    }
  }
  EXPECT_GT(nonInverting, 0) << "no row gave a non-inverting switched stage";
}

// The non-inverting switched stage over a spread of first-order sections k (z - a)/(z - p):
// its analysis is its charge equations' and it realises its section. None of its nodes is
// held at ground, so a split that needs a negative switched capacitor hands the section to
// the inverting form (whose analysis is its charge equations' too).
TEST_F(SwitchedCharge, NonInvertingStagesOverTheirSections) {
  int built = 0, negative = 0, fallBack = 0;
  for (long double k : {0.2L, 0.5L, 0.9L, 1.0L, 1.7L})
    for (long double a : {1.0L, 0.6L, 0.2L, -0.3L})
      for (long double p : {0.95L, 0.7L, 0.3L, -0.2L}) {
        auto c = std::make_unique<Actcir>();
        c->count = 1;
        c->noFinalStage = true;
        c->switched = true;
        c->design.referenceFrequency = 1000.0;
        c->design.samplePeriod = 1.0 / 50000.0;
        actstage& s = c->stage[1];
        s.type = 3;
        s.rcon = 1.0L;
        s.gain = 1.0L;
        auto m = active::Section({k, -k * a}, {1.0L, -p});
        m->section[1].reservedValue = 1.0L;
        const std::string label = "k " + std::to_string(double(k)) + " a " + std::to_string(double(a)) + " p " +
                                  std::to_string(double(p));
        if (!ComputeStageComponents(*c, *m, -1).built()) continue;
        ++built;
        if (s.type != 3) ++fallBack;
        for (int i = 1; i <= 4; ++i) negative += s.hasR[i] && s.swR[i] < 0;
        const ChargeNetwork* n = NetworkOf(s);
        ASSERT_NE(n, nullptr) << label;
        c->outputStage = 1;
        for (long double wT : {0.01L, 0.3L, 1.1L, 2.9L}) {
          const complexl zz(cosl(wT), sinl(wT));
          const complexl want = Sum(n->numerator, s, zz) / Sum(n->denominator, s, zz);
          const complexl got = ActiveResponseAt(*c, wT / c->design.samplePeriod, false);
          EXPECT_LT(double(Abs(got - want) / Abs(want)), 1e-12) << label << " (" << n->name << ") at " << double(wT);
          const complexl section = m->section[1].valueAt(zz);
          if (s.type == 3) {
            EXPECT_LT(double(Abs(got - section) / Abs(section)), 1e-12) << label << " against its section";
          }
        }
      }
  EXPECT_GT(built - fallBack, 0);
  EXPECT_GT(fallBack, 0) << "no section needed the inverting form";
  EXPECT_EQ(negative, 0) << "a non-inverting stage with a negative switched capacitor";
}

}  // namespace
