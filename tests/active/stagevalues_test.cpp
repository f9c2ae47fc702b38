// The circuit record and the stage-value frame on hand-made circuits: the clears, the
// overall-constant element, a single stage alone, a Leap Frog biquad, and the
// Thomas and first-order values of their edge sections, each checked against its network.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "active/actcir.h"
#include "active/stagevalues.h"
#include "app/notice.h"
#include "tests/active/active_fixture.h"

namespace {

using active::Rel;

// A one-section set: numerator and denominator highest power first, with its pole data.
std::unique_ptr<polyml> OneSection(std::initializer_list<long double> num, std::initializer_list<long double> den,
                                   long double w, long double q) {
  auto m = std::make_unique<polyml>();
  m->count = 1;
  m->section[1].numerator = polysl(polyl::fromHighestFirst(num));
  m->section[1].denominator = polysl(polyl::fromHighestFirst(den));
  m->poleFrequency[1] = w;
  m->poleQ[1] = q;
  m->overallConstant = 1.0L;
  return m;
}

std::unique_ptr<Actcir> OneStage(int type, long double rc = 1e4L, long double w = 1000.0L) {
  auto c = std::make_unique<Actcir>();
  c->count = 1;
  c->noFinalStage = true;
  c->design.referenceFrequency = static_cast<double>(w);
  c->stage[1].type = type;
  c->stage[1].rcon = rc;
  return c;
}

// The stage's network equals its section (times the stage gain) at two points.
void ExpectNetworkIsSection(const Actcir& c, const polyml& m, const char* label) {
  const active::StageFunction h = active::StageOf(c.stage[1]);
  for (long double x : {0.3L, 2.7L}) {
    const complexl s(0.0L, x * m.poleFrequency[1]);
    const complexl want = m.section[1].valueAt(s) * complexl(c.stage[1].gain, 0.0L);
    EXPECT_LT(Abs(h.at(s) - want) / Abs(want), 1e-12L) << label << " (" << h.network << ")";
  }
}

class StageValues : public ::testing::Test {
 protected:
  void SetUp() override { morvane::ClearErrorBoxReports(); }
};

TEST_F(StageValues, ClearAndClearMarks) {
  auto c = std::make_unique<Actcir>();
  c->stage[7].R[3] = 5.0L;
  c->stage[7].hasC[2] = true;
  c->stage[7].Rx[4] = 12;
  c->stage[7].Cx[4] = 13;
  c->stage[7].markR[4] = c->stage[7].markS2 = true;
  c->selected[2] = 3;
  c->tCaps = false;
  c->count = 4;
  c->drawUnit = 9;
  c->clearMarks();
  EXPECT_EQ(c->stage[7].R[3], 5.0L);
  EXPECT_TRUE(c->stage[7].hasC[2]);
  EXPECT_EQ(c->stage[7].Rx[4], 12);
  EXPECT_FALSE(c->stage[7].markR[4] || c->stage[7].markS2);
  EXPECT_EQ(c->selected[2], -1);
  EXPECT_EQ(c->count, 4);
  c->clear();
  for (const actstage& s : c->stage)
    for (int k = 1; k < actstage::slots; ++k) {
      ASSERT_EQ(s.R[k], 1.0L);
      ASSERT_EQ(s.C[k], 1.0L);
      ASSERT_FALSE(s.hasR[k] || s.hasC[k]);
      ASSERT_EQ(s.Rx[k], -1000000);
    }
  EXPECT_EQ(c->stage[7].wn, -1.0L);
  EXPECT_EQ(c->stage[7].Cx[4], 13) << "drawing positions of capacitors are not reset";
  EXPECT_EQ(c->drawUnit, 9);
  EXPECT_TRUE(c->tCaps);
  EXPECT_EQ(c->count, 0);
  for (int s : c->selected) EXPECT_EQ(s, -1);
  c->setAnnotations(std::string(200, 'a'), "b");
  EXPECT_EQ(c->annotation1.size(), 149u);
  // whole-record copies
  c->stage[3].C[5] = 2.5e-9L;
  auto d = std::make_unique<Actcir>(*c);
  EXPECT_EQ(d->stage[3].C[5], 2.5e-9L);
  EXPECT_EQ(d->annotation1, c->annotation1);
}

TEST_F(StageValues, OverallConstantElementAndEmptyStages) {
  // A parallel circuit with K = 4 and Rc 10k: R0 = 2.5k, present.
  auto c = OneStage(0);
  c->count = 0;
  c->stage[0].rcon = 1e4L;
  auto m = std::make_unique<polyml>();
  m->overallConstant = 4.0L;
  m->parallel = 1;
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_EQ(c->stage[0].R[0], 2500.0L);
  EXPECT_TRUE(c->stage[0].hasR[0]);

  // A stage of type 0 keeps R = Rc, C = 1 and nothing present.
  c = OneStage(0);
  m = OneSection({1.0L}, {1.0L, 1.0L, 1.0L}, 1.0L, 1.0L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  for (int k = 1; k < actstage::slots; ++k) {
    EXPECT_EQ(c->stage[1].R[k], 1e4L);
    EXPECT_FALSE(c->stage[1].hasR[k] || c->stage[1].hasC[k]);
  }

  // A Leap Frog biquad is computed as an Akerberg-Mossberg stage.
  c = OneStage(11);
  EXPECT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_EQ(c->stage[1].type, 10);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

// A degenerate section gives an element no finite value: the stage fails instead of
// handing out an infinite resistor as a circuit.
TEST_F(StageValues, ValuesThatAreNotNumbersFailTheStage) {
  auto c = OneStage(2);
  auto m = OneSection({1e6L}, {1.0L, 1000.0L, 0.0L}, 1000.0L, 1.0L);  // a pole at the origin
  const StageOutcome r = ComputeStageComponents(*c, *m, -1);
  EXPECT_FALSE(r.built());
  EXPECT_EQ(r.stage, 1);
  EXPECT_FALSE(r.told);
}

// A non-inverting zero-pole section with both numerator coefficients negative never finds
// its input resistor by halving: the stage fails instead of halving for ever.
TEST_F(StageValues, ZeroPoleSearchThatCannotEndFailsTheStage) {
  auto c = OneStage(3);
  auto m = OneSection({-0.5L, -200.0L}, {1.0L, 1000.0L}, 1000.0L, 0.5L);
  const StageOutcome r = ComputeStageComponents(*c, *m, -1);
  EXPECT_FALSE(r.built());
  EXPECT_EQ(r.stage, 1);
}

TEST_F(StageValues, OnlyOneStageAndTheEndOfTheRun) {
  auto c = OneStage(4);
  c->count = 3;
  c->topology = 10;  // the end of the run clears switch marks of an analogue circuit
  auto m = std::make_unique<polyml>();
  m->count = 3;
  for (int k = 1; k <= 3; ++k) {
    m->section[k].numerator = polysl(polyl(2.0L));
    m->section[k].denominator = polysl(polyl(1.0L, 3.0L));
    m->poleFrequency[k] = 3.0L;
    c->stage[k].type = 4;
    c->stage[k].rcon = 1e4L;
  }
  c->stage[1].hasR[1] = true;
  c->stage[1].swR[1] = 1;
  c->stage[1].R[1] = 77.0L;
  ASSERT_TRUE(ComputeStageComponents(*c, *m, 3).built());
  EXPECT_EQ(c->stage[1].R[1], 77.0L) << "stage 1 is not computed";
  EXPECT_EQ(c->stage[1].swR[1], 0) << "the end of the run ran";
  EXPECT_FALSE(c->stage[2].hasR[1]);
  EXPECT_TRUE(c->stage[3].hasR[1]);
}

TEST_F(StageValues, ThomasEdgeSections) {
  // Thomas 1, unit-gain low pass at 1000 rad/s, Q 0.707, Rc 10k.
  auto c = OneStage(1);
  auto m = OneSection({1e6L}, {1.0L, 1000.0L / 0.707L, 1e6L}, 1000.0L, 0.707L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  const actstage& s = c->stage[1];
  EXPECT_LT(Rel(s.R[3], 1e4L), 1e-15L);
  EXPECT_TRUE(s.hasR[3]);
  EXPECT_FALSE(s.hasR[1] || s.hasR[2]);
  EXPECT_EQ(s.R[1], 0.0L);
  EXPECT_EQ(s.R[2], 0.0L);
  EXPECT_LT(Rel(s.C[4], 1e-7L), 1e-15L);
  EXPECT_LT(Rel(s.C[6], 1e-7L), 1e-15L);
  EXPECT_LT(Rel(s.R[4], 7070.0L), 1e-15L);
  EXPECT_EQ(s.polarity, 0);
  // the network inverts: -H
  c->stage[1].gain = -1.0L;
  ExpectNetworkIsSection(*c, *m, "thomas 1 low pass");

  // b0 < 0 alone: R3 would be negative, so the output moves and R3 is positive.
  c = OneStage(1);
  m = OneSection({-1e6L}, {1.0L, 1000.0L / 0.707L, 1e6L}, 1000.0L, 0.707L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_EQ(c->stage[1].polarity, 1);
  EXPECT_GT(c->stage[1].R[3], 0.0L);
  c->stage[1].gain = -1.0L;
  ExpectNetworkIsSection(*c, *m, "thomas 1 negative low pass");

  // Thomas 2 band pass with polarity 1: the input is R3 = Rc wo / b1, not R1.
  c = OneStage(2);
  c->stage[1].polarity = 1;
  m = OneSection({500.0L, 0.0L}, {1.0L, 500.0L, 1e6L}, 1000.0L, 2.0L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_TRUE(c->stage[1].hasR[3]);
  EXPECT_FALSE(c->stage[1].hasR[1]);
  EXPECT_LT(Rel(c->stage[1].R[3], 1e4L * 1000.0L / 500.0L), 1e-15L);
  ExpectNetworkIsSection(*c, *m, "thomas 2 band pass, op-amp 1: not inverted");

  // Thomas 2 with a constant numerator in the all-pole form: the input resistor is R1.
  c = OneStage(2);
  c->stage[1].lowpassT2 = 1;
  m = OneSection({1e6L}, {1.0L, 1000.0L / 0.707L, 1e6L}, 1000.0L, 0.707L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_TRUE(c->stage[1].hasR[1]);
  EXPECT_FALSE(c->stage[1].hasR[2]);
  ExpectNetworkIsSection(*c, *m, "thomas 2 all-pole");
}

TEST_F(StageValues, ZeroPoleStageNearUnityEndsExactOrRefused) {
  // K (s + z) / (s + p), p = 1000, K near 1 on either side: the build ends with a stage
  // whose network is its section, every part positive, or refuses it. A DC gain K z / p at
  // or below 0 (a zero right of the origin, or at it but for a rounding) cannot be the
  // divider's: it took a negative R1 for K >= 1 and 4000 halving passes for K < 1.
  const long double offsets[] = {0.0L, 1e-15L, 1e-12L, 1e-9L, 1e-6L, 1e-3L, 2e-3L};
  const long double zeros[] = {500.0L, 2900.0L, -500.0L, -1e-30L};
  for (long double offset : offsets) {
    for (int side : {1, -1}) {
      if (offset == 0.0L && side < 0) continue;
      for (long double zero : zeros) {
        const long double K = 1.0L + side * offset;
        char label[64];
        std::snprintf(label, sizeof label, "K = 1 %c %g, z = %g", side > 0 ? '+' : '-', static_cast<double>(offset),
                      static_cast<double>(zero));
        auto c = OneStage(3);
        auto m = OneSection({K, K * zero}, {1.0L, 1000.0L}, 1000.0L, 0.5L);
        const StageOutcome r = ComputeStageComponents(*c, *m, -1);
        const actstage& s = c->stage[1];
        if (zero > 0.0L) {
          EXPECT_TRUE(r.built()) << label << " " << r.reason;
        }
        if (!r.built()) continue;
        for (int i = 1; i <= 4; ++i) {
          EXPECT_TRUE(!s.hasR[i] || s.R[i] >= 0.0L) << label << " R" << i;
          EXPECT_TRUE(!s.hasC[i] || s.C[i] >= 0.0L) << label << " C" << i;
        }
        ExpectNetworkIsSection(*c, *m, label);
      }
    }
  }
}

TEST_F(StageValues, FirstOrderEdgeSections) {
  struct Row {
    const char* label;
    int type;
    std::initializer_list<long double> num, den;
    bool networkHoldsSection;
  };
  const Row rows[] = {
      // A low pass with K just above 1 once had K rounded to 1 (within 1e-5) or lost its
      // feedback resistor to the negligible-element rule (within 1e-3): a follower, off by
      // K - 1. It is the amplifier of 2 behind a divider of K / 2, exact.
      {"type 3 low pass, K = 1.000004", 3, {1000.004L}, {1.0L, 1000.0L}, true},
      {"type 3 low pass, K = 1 + 1e-9", 3, {1000.0L + 1e-6L}, {1.0L, 1000.0L}, true},
      {"type 3 low pass, K = 1 + 1e-6", 3, {1000.0L + 1e-3L}, {1.0L, 1000.0L}, true},
      {"type 3 low pass, K = 1 + 1e-4", 3, {1000.1L}, {1.0L, 1000.0L}, true},
      // A gain just below 1 once got the follower's branch and a negative feedback resistor;
      // one rounding below 1 (the gain scaling's products) is a follower, with no part of
      // 1e-15 Rc.
      {"type 3 gain 1 - 1e-7", 3, {1.0L - 1e-7L}, {1.0L}, true},
      {"type 3 gain 1 - 2^-63", 3, {1.0L - 0x1p-63L}, {1.0L}, true},
      {"type 3 gain 1 + 1e-3", 3, {1.0L + 1e-3L}, {1.0L}, true},
      {"type 3 low pass, K = 0.8", 3, {800.0L}, {1.0L, 1000.0L}, true},
      {"type 3 low pass, K = 3", 3, {3000.0L}, {1.0L, 1000.0L}, true},
      {"type 3 high pass, K = 0.5", 3, {0.5L, 0.0L}, {1.0L, 1000.0L}, true},
      {"type 3 high pass, K = 2", 3, {2.0L, 0.0L}, {1.0L, 1000.0L}, true},
      {"type 3 zero-pole, halving", 3, {3.0L, 2900.0L}, {1.0L, 1000.0L}, true},
      {"type 3 zero-pole, K < 1", 3, {0.5L, 200.0L}, {1.0L, 1000.0L}, true},
      // The high pass and the zero-pole stage near K = 1 once rounded K to 1 (within 1e-5)
      // or lost R4 to the negligible-element rule (within 1e-3): followers, off by K - 1.
      {"type 3 high pass, K = 1 + 1e-9", 3, {1.0L + 1e-9L, 0.0L}, {1.0L, 1000.0L}, true},
      {"type 3 high pass, K = 1 + 1e-6", 3, {1.0L + 1e-6L, 0.0L}, {1.0L, 1000.0L}, true},
      {"type 3 high pass, K = 1 + 1e-4", 3, {1.0L + 1e-4L, 0.0L}, {1.0L, 1000.0L}, true},
      {"type 3 high pass, K = 1 - 1e-4", 3, {1.0L - 1e-4L, 0.0L}, {1.0L, 1000.0L}, true},
      {"type 3 zero-pole, K = 1 + 1e-9", 3, {1.0L + 1e-9L, 500.0L}, {1.0L, 1000.0L}, true},
      {"type 3 zero-pole, K = 1 + 1e-6", 3, {1.0L + 1e-6L, 500.0L}, {1.0L, 1000.0L}, true},
      {"type 3 zero-pole, K = 1 + 1e-4", 3, {1.0L + 1e-4L, 500.0L}, {1.0L, 1000.0L}, true},
      {"type 3 zero-pole, K = 1 - 1e-4", 3, {1.0L - 1e-4L, 500.0L}, {1.0L, 1000.0L}, true},
      // a DC gain above 2 needs an amplifier above 2
      {"type 3 zero-pole, K = 1 + 1e-6, DC gain 2.9", 3, {1.0L + 1e-6L, 2900.0L}, {1.0L, 1000.0L}, true},
      {"type 4 low pass", 4, {2000.0L}, {1.0L, 1000.0L}, true},
      {"type 4 low pass, b0 < 0", 4, {-2000.0L}, {1.0L, 1000.0L}, true},
      {"type 4 integrator", 4, {2000.0L}, {3.0L, 0.0L}, true},
      {"type 4 zero-pole", 4, {1.0L, 500.0L}, {1.0L, 1000.0L}, true},
      // the build gives these stages the gain -1 on a monic numerator
      {"type 5, all-pass", 5, {1.0L, -1000.0L}, {1.0L, 1000.0L}, true},
      {"type 5", 5, {1.0L, -500.0L}, {1.0L, 1000.0L}, true},
  };
  for (const Row& row : rows) {
    auto c = OneStage(row.type);
    auto m = OneSection(row.num, row.den, 1000.0L, 0.5L);
    if (row.type == 5) c->stage[1].gain = -1.0L;
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(r.built()) << row.label << " " << r.reason;
    const actstage& s = c->stage[1];
    const std::string label = row.label;
    if (label.starts_with("type 3 low pass, K = 1")) {
      // DC gain R2 / (R1 + R2) (1 + R4 / R3), pole 1 / (C2 R1 || R2), every part near Rc
      const long double k = *row.num.begin() / 1000.0L;
      ASSERT_TRUE(s.hasR[1] && s.hasR[2] && s.hasR[3] && s.hasR[4] && s.hasC[2]) << label;
      EXPECT_EQ(s.R[3], 1e4L) << label;
      EXPECT_EQ(s.R[4], 1e4L) << label;
      EXPECT_EQ(s.R[2], 1e4L) << label;
      EXPECT_LT(Rel(s.R[2] / (s.R[1] + s.R[2]) * (1.0L + s.R[4] / s.R[3]), k), 1e-17L) << label;
      EXPECT_LT(Rel(s.C[2] * s.R[1] * s.R[2] / (s.R[1] + s.R[2]), 1.0L / 1000.0L), 1e-17L) << label;
      EXPECT_GT(s.R[1], 0.99e4L) << label;
      EXPECT_LT(s.R[1], 1.01e4L) << label;
    }
    if (label.starts_with("type 3 high pass, K = 1") || label.starts_with("type 3 zero-pole, K = 1")) {
      // an amplifier (R3 and R4 kept), no resistor below 1e-3 Rc and no capacitor whose
      // impedance at the pole is below 1e-3 Rc
      EXPECT_TRUE(s.hasR[3] && s.hasR[4]) << label;
      EXPECT_GE(s.R[4], 1e4L) << label;
      for (int i = 1; i <= 4; ++i) {
        if (s.hasR[i]) {
          EXPECT_GE(s.R[i], 1e-3L * 1e4L) << label << " R" << i;
        }
        if (s.hasC[i]) {
          EXPECT_GT(s.C[i], 0.0L) << label << " C" << i;
          EXPECT_LE(s.C[i], 1.0L / (1000.0L * 1e-3L * 1e4L)) << label << " C" << i;
        }
      }
    }
    if (label.starts_with("type 3 gain")) {
      for (int i = 0; i < actstage::slots; ++i) EXPECT_TRUE(!s.hasR[i] || s.R[i] >= 0.0L) << label << " R" << i;
    }
    if (label == "type 3 gain 1 - 2^-63") {
      EXPECT_EQ(s.R[4], 0.0L);
      EXPECT_EQ(s.R[1], 0.0L);
      EXPECT_FALSE(s.hasR[2]);
    }
    if (label == "type 3 low pass, K = 0.8") {
      EXPECT_EQ(s.R[2], 1e4L);
      EXPECT_EQ(s.R[4], 1e4L);
      EXPECT_TRUE(s.hasR[3]);
    }
    if (label == "type 4 low pass, b0 < 0") {
      EXPECT_LT(s.R[1], 0.0L);
    }
    if (label == "type 4 integrator") {
      EXPECT_EQ(s.R[1], 1e4L);
      EXPECT_LT(Rel(s.C[2], 3.0L / (1e4L * 2000.0L)), 1e-15L);
    }
    if (row.type == 4) c->stage[1].gain = -1.0L;  // the inverting form: -H
    if (row.type == 5) c->stage[1].gain = 1.0L;   // -G H, G = -1
    if (row.networkHoldsSection) ExpectNetworkIsSection(*c, *m, row.label);
  }
  // The low-pass input resistor has a floor of 1e-10 ohms.
  auto c = OneStage(3);
  auto m = OneSection({0.76L}, {1.0L, 1.0L}, 1.0L, 0.5L);
  c->stage[1].rcon = 1e-12L;
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_EQ(c->stage[1].R[1], static_cast<long double>(1e-10)) << "K = 0.76: (1 - c) Rc / c is below the floor";

  // A type-3 integrator cannot be realised by the non-inverting stage.
  c = OneStage(3);
  m = OneSection({1.0L}, {1.0L, 0.0L}, 1.0L, 0.5L);
  const StageOutcome r = ComputeStageComponents(*c, *m, -1);
  EXPECT_FALSE(r.built());
  EXPECT_TRUE(r.told);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error!");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Use Positive or Negative SAB's");
  EXPECT_EQ(*morvane::ErrorBoxReports()[0].line2, "To Implement Integration");
}

TEST_F(StageValues, GainsNearOneAreRealisedExactly) {
  // A type-3 gain stage's gain is R2 / (R1 + R2) (1 + R4 / R3). Gains within a thousandth
  // of 1 once lost their feedback resistor to the negligible-element rule and became
  // followers (1e-4 off at 1 + 1e-4); just below 1 the divider's arm was a milliohm. Each
  // gain is held to the closed form, no part below a thousandth of Rc; only a gain within
  // 1e-15 of 1 is a follower (no part), within that of its gain.
  const long double gains[] = {1.0L - 1e-7L, 1.0L + 1e-15L, 1.0L + 1e-9L, 1.0L + 1e-6L,
                               1.0L + 1e-4L, 1.0L - 1e-4L,  1.0L + 1e-3L, 1.01L};
  const long double rc = 1e4L;
  for (long double g : gains) {
    SCOPED_TRACE(static_cast<double>(g - 1.0L));
    auto c = OneStage(3, rc);
    auto m = OneSection({g}, {1.0L}, 1000.0L, 0.5L);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
    const actstage& s = c->stage[1];
    const bool follower = AbsL(g - 1.0L) <= 1e-15L;
    const long double divider = s.hasR[2] ? s.R[2] / (s.R[1] + s.R[2]) : 1.0L;
    const long double feedback = s.hasR[3] && s.hasR[4] ? 1.0L + s.R[4] / s.R[3] : 1.0L;
    const long double tolerance = follower ? 1e-15L : 1e-17L;
    EXPECT_LT(Rel(divider * feedback, g), tolerance);
    const complexl h = active::StageOf(s).at(complexl(0.0L, 1000.0L));
    EXPECT_LT(Abs(h - complexl(g, 0.0L)) / g, tolerance) << active::StageOf(s).network;
    for (int i = 1; i <= 4; ++i) {
      if (s.hasR[i] && s.R[i] != 0.0L) {
        EXPECT_GE(s.R[i], 1e-3L * rc) << "R" << i;
      }
    }
    if (follower) {
      EXPECT_EQ(s.R[4], 0.0L);
      EXPECT_FALSE(s.hasR[2]);
    }
  }
}

}  // namespace

namespace {

// A stage takes a second-degree numerator's middle term below 1 % of the root of its
// constant as none only when it is negligible against the poles' damping too (the rounding
// a notch's zeros keep off the axis). An all-pass section of Q 200 at 1000 rad/s, whose
// middle term is 0.5 % of that root, was built as the notch s^2 + w0^2 over its poles: 0 at
// w0, where the all-pass passes 1, and its phase off by 1.6e-3 rad at 0.3 w0. Each stage type
// with such sections in the raised cosine's equaliser realises the all-pass; a notch whose
// middle term is 2e-10 of the poles' damping still loses it.
TEST_F(StageValues, AHighQAllPassKeepsItsMiddleTermANotchLosesItsRounding) {
  struct Row {
    const char* label;
    int type;
  };
  const Row rows[] = {
      {"thomas 1", static_cast<int>(ActiveStageType::Thomas1)},
      {"thomas 2", static_cast<int>(ActiveStageType::Thomas2)},
      {"akerberg-mossberg", static_cast<int>(ActiveStageType::AkerbergMossberg)},
      {"gic", static_cast<int>(ActiveStageType::Gic)},
  };
  const long double w0 = 1000.0L, q = 200.0L;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    auto c = OneStage(row.type);
    auto m = OneSection({1.0L, -w0 / q, w0 * w0}, {1.0L, w0 / q, w0 * w0}, w0, q);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
    // The network over the section: one real constant of magnitude 1 (the stage may
    // invert), at w0 and either side.
    const active::StageFunction h = active::StageOf(c->stage[1]);
    const complexl ratio = h.at(complexl(0.0L, w0)) / m->section[1].valueAt(complexl(0.0L, w0));
    EXPECT_LT(AbsL(AbsL(ratio.re) - 1.0L), 1e-12L) << h.network;
    for (long double x : {0.3L, 1.0L, 2.7L}) {
      const complexl s(0.0L, x * w0);
      EXPECT_LT(Abs(h.at(s) / m->section[1].valueAt(s) - ratio), 1e-12L) << x << " w0, " << h.network;
    }
  }
  // Thomas 1: R1 = Rc wo Q / (b2 wo - b1 Q), Rc Q exactly once the middle term is gone.
  auto c = OneStage(static_cast<int>(ActiveStageType::Thomas1));
  auto m = OneSection({1.0L, 1e-9L, w0 * w0}, {1.0L, w0 / q, w0 * w0}, w0, q);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_TRUE(c->stage[1].hasR[1]);
  EXPECT_EQ(c->stage[1].R[1], 1e4L * q);
}

}  // namespace
