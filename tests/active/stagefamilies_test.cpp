// The switched-capacitor, Akerberg-Mossberg, Leap Frog ladder and GIC stage values: each
// stage's network (solved from its node equations by stage_networks.py), evaluated at the
// values the stage was given, against the section it was to realise; the small numbers of
// the stage forms; the refusals and the fall-backs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include "active/actcir.h"
#include "active/responseat.h"
#include "active/stagevalues.h"
#include "active/synthesize.h"
#include "app/notice.h"
#include "synthesis/discrete.h"
#include "tests/active/active_fixture.h"

namespace {

using active::Rel;

using active::Section;

std::unique_ptr<Actcir> Stage(int type, long double rc = 1e4L, long double w = 1000.0L) {
  auto c = std::make_unique<Actcir>();
  c->count = 1;
  c->noFinalStage = true;
  c->design.referenceFrequency = static_cast<double>(w);
  c->stage[1].type = type;
  c->stage[1].rcon = rc;
  c->stage[1].gain = 1.0L;
  return c;
}

// The stage's network over its section is one real constant at two points (the section's
// shape), and its magnitude is `gain` unless gain is 0 (the sign is the stage's polarity,
// which the build accounts for).
void ExpectShape(const active::StageFunction& h, const polys2l& section, complexl s1, complexl s2, long double gain,
                 const std::string& label) {
  const complexl r1 = h.at(s1) / section.valueAt(s1), r2 = h.at(s2) / section.valueAt(s2);
  EXPECT_LT(Abs(r1 - r2) / Abs(r1), 1e-9L) << label << " (" << h.network << ")";
  EXPECT_LT(std::fabs(r1.im) / Abs(r1), 1e-9L) << label;
  if (gain != 0.0L) {
    EXPECT_LT(Rel(std::fabs(r1.re), gain), 1e-9L) << label << " gain";
  }
}

class StageFamilies : public ::testing::Test {
 protected:
  void SetUp() override { morvane::ClearErrorBoxReports(); }
};

// ---- Akerberg-Mossberg ----

TEST_F(StageFamilies, AkerbergMossbergNumbers) {
  // band pass: Rc 10k, w0 1000, Q 5, b1 1000
  auto c = Stage(10);
  auto m = Section({1000.0L, 0.0L}, {1.0L, 200.0L, 1e6L}, 1000.0L, 5.0L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  const actstage& s = c->stage[1];
  EXPECT_LT(Rel(s.R[1], 1e4L), 1e-15L);
  EXPECT_LT(Rel(s.R[4], 5e4L), 1e-15L);
  EXPECT_LT(Rel(s.C[4], 1e-7L), 1e-15L);
  EXPECT_LT(Rel(s.C[5], 1e-7L), 1e-15L);
  ExpectShape(active::StageOf(s), m->section[1], complexl(0, 300), complexl(0, 2700), 1.0L, "band pass");

  // notch b2 s^2 + b0: C1 = C5 b2, R2 = Rc a0 / b0, no R1 or R3
  c = Stage(10);
  m = Section({2.0L, 0.0L, 3e6L}, {1.0L, 500.0L, 1e6L}, 1000.0L, 2.0L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_LT(Rel(c->stage[1].C[1], 2.0L * c->stage[1].C[5]), 1e-15L);
  EXPECT_LT(Rel(c->stage[1].R[2], 1e4L * 1e6L / 3e6L), 1e-15L);
  EXPECT_FALSE(c->stage[1].hasR[1] || c->stage[1].hasR[3]);
  ExpectShape(active::StageOf(c->stage[1]), m->section[1], complexl(0, 300), complexl(0, 2700), 1.0L, "notch");

  // every shape of numerator realises its section, whichever op-amp it is taken from
  const std::vector<std::vector<long double>> numerators = {
      {5e5L}, {-5e5L}, {3.0L, 0.0L, 0.0L}, {700.0L, 4e5L}, {-700.0L, 4e5L}, {2.0L, 800.0L, 0.0L},
      {2.0L, -800.0L, 0.0L}, {1.5L, 900.0L, 2e6L}, {1.5L, -900.0L, 2e6L}};
  for (const auto& num : numerators) {
    c = Stage(10);
    m = Section(num, {1.0L, 400.0L, 1e6L}, 1000.0L, 2.5L);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(r.built()) << r.reason << " " << num.size();
    ExpectShape(active::StageOf(c->stage[1]), m->section[1], complexl(0, 300), complexl(0, 2700), 1.0L,
                "numerator " + std::to_string(static_cast<double>(num.front())) + " of degree " +
                    std::to_string(num.size() - 1));
  }

  // low pass: polarity 0 ends 2, computed again it ends 0
  c = Stage(10);
  m = Section({1e6L}, {1.0L, 1000.0L, 1e6L});
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_EQ(c->stage[1].polarity, 2);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_EQ(c->stage[1].polarity, 0);
}

// A third-order high pass absorbed into one stage: the input section in front of the
// biquad gives the design's shape.
class StageFamiliesBuild : public active::Fixture {};

TEST_F(StageFamiliesBuild, AkerbergMossbergThirdOrderInputSection) {
  // Gain -1: the inverting first-order stage is absorbed (with gain +1 it keeps its own
  // stage, the biquad's sign being fixed by its high-pass section).
  HighPass(2, 3);
  ActiveBuildOptions o = active::PlainOptions(-1.0L);
  o.absorbFirstActive = true;
  auto c = std::make_unique<Actcir>();
  ASSERT_TRUE(Build(*c, 6, o).built());
  ASSERT_EQ(c->count, 1);
  EXPECT_TRUE(c->stage[1].hasC[22] || c->stage[1].hasR[22]);
  const active::StageFunction h = active::StageOf(c->stage[1]);
  const long double W = c->design.referenceFrequency;
  const complexl s1(0, 0.37L * W), s2(0, 1.9L * W);
  const complexl r1 = h.at(s1) / workingFunction.valueAt(s1), r2 = h.at(s2) / workingFunction.valueAt(s2);
  EXPECT_LT(Abs(r1 - r2), 1e-9L);
  EXPECT_LT(Abs(r1 + complexl(1.0L, 0.0L)), 1e-9L) << "the design times the gain, sign included";
}

// ---- GIC ----

struct GicCase {
  const char* label;
  std::vector<long double> numerator, denominator;
  long double q;
  std::vector<int> resistors, capacitors;  // some elements the case must have
};

TEST_F(StageFamilies, GicClosedFormsRealiseTheirSections) {
  const GicCase cases[] = {
      {"A low pass, k < 2", {1e6L}, {1.0L, 1000.0L, 1e6L}, 1.0L, {7, 6, 5, 4, 1, 2}, {5, 3}},
      {"A low pass, k > 2", {3e6L}, {1.0L, 1000.0L, 1e6L}, 1.0L, {7, 6, 5, 4, 1}, {5, 3}},
      {"C high pass, k < 1", {0.5L, 0.0L, 0.0L}, {1.0L, 1000.0L, 1e6L}, 1.0L, {7, 6, 5, 3, 2}, {4, 1, 2}},
      {"C high pass, k > 1", {3.0L, 0.0L, 0.0L}, {1.0L, 1000.0L, 1e6L}, 1.0L, {7, 6, 5, 3, 2}, {4, 1}},
      {"E band pass, r 0.5", {250.0L, 0.0L}, {1.0L, 500.0L, 1e6L}, 2.0L, {7, 6, 5, 3, 1, 2}, {4, 2}},
      {"E band pass, r 1.0", {500.0L, 0.0L}, {1.0L, 500.0L, 1e6L}, 2.0L, {7, 6, 5, 3, 1, 2}, {4, 2}},
      {"E band pass, r 1.5", {750.0L, 0.0L}, {1.0L, 500.0L, 1e6L}, 2.0L, {7, 6, 5, 3, 1}, {4, 2}},
      {"F notch", {2.0L, 0.0L, 2e6L}, {1.0L, 500.0L, 1e6L}, 2.0L, {8, 6, 5, 3, 2, 1}, {4, 1}},
      {"F all-pass", {1.0L, -500.0L, 1e6L}, {1.0L, 500.0L, 1e6L}, 2.0L, {8, 6, 5, 3, 2}, {4, 1}},
      {"G high-pass notch", {1.0L, 0.0L, 4e5L}, {1.0L, 500.0L, 1e6L}, 2.0L, {8, 5, 4, 3, 2}, {6, 1}},
      {"I low-pass notch", {1.0L, 0.0L, 3e6L}, {1.0L, 500.0L, 1e6L}, 2.0L, {7, 6, 5, 4, 1}, {8, 3}},
      {"J third order", {0.6L, 0.0L, 3e9L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 1.0L, {4, 6, 7, 9, 1}, {3, 8, 10}},
  };
  for (const GicCase& g : cases) {
    auto c = Stage(7);
    auto m = Section(g.numerator, g.denominator, 1000.0L, g.q);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(r.built()) << g.label << ": " << r.reason;
    const actstage& s = c->stage[1];
    for (int k : g.resistors) EXPECT_TRUE(s.hasR[k]) << g.label << " R" << k;
    for (int k : g.capacitors) EXPECT_TRUE(s.hasC[k]) << g.label << " C" << k;
    // The stage realises its section's shape; its gain is set where the shape fixes it.
    ExpectShape(active::StageOf(s), m->section[1], complexl(0, 300), complexl(0, 2700), 0.0L, g.label);
  }
}

TEST_F(StageFamilies, GicRefusals) {
  // r exactly 1.2 takes the middle branch, 0.6 the lower one
  for (long double r : {1.2L, 0.6L}) {
    auto c = Stage(7);
    auto m = Section({500.0L * r, 0.0L}, {1.0L, 500.0L, 1e6L}, 1000.0L, 2.0L);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
    EXPECT_EQ(c->stage[1].hasR[2], true);
    EXPECT_EQ(c->stage[1].R[1] == 2.0L * 2.0L * 1e4L, r == 1.2L) << static_cast<double>(r);
  }
  // b0/a0 exactly 2: no R2, R7 R6 R4 R1 at Rc
  auto c = Stage(7);
  auto m = Section({2e6L}, {1.0L, 1000.0L, 1e6L});
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_FALSE(c->stage[1].hasR[2]);
  for (int k : {7, 6, 4, 1}) EXPECT_EQ(c->stage[1].R[k], 1e4L) << k;

  struct Refusal {
    const char* label;
    std::vector<long double> numerator, denominator;
    StageResult result;
  };
  const Refusal refusals[] = {
      {"second order with an s term, not a notch", {1.0L, 300.0L, 4e5L}, {1.0L, 500.0L, 1e6L},
       StageResult::GicShapeRefused},
      {"third order with b2 = a2", {2000.0L, 0.0L, 3e9L}, {1.0L, 2000.0L, 2e6L, 1e9L},
       StageResult::GicThirdOrderRefused},
      {"low-pass notch with b0 / b2 = a0 (a division by 0)", {1.0L, 0.0L, 1e6L}, {2.0L, 500.0L, 1e6L},
       StageResult::Failed},
      // the third-order notch network has no constant term in its numerator
      {"third-order high pass with a notch and a constant term", {1.0L, 0.0L, 4e5L, 1e7L},
       {1.0L, 2000.0L, 2e6L, 1e9L}, StageResult::Failed},
  };
  for (const Refusal& f : refusals) {
    c = Stage(7);
    m = Section(f.numerator, f.denominator);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    EXPECT_EQ(static_cast<int>(r.result), static_cast<int>(f.result)) << f.label << ": " << r.reason;
  }
}

// The third-order high pass with a notch, k (s^3 + b1 s) over a cubic: the network meets
// the shape at a high-frequency gain of 1 and says that it missed k, which the build's
// final gain stage makes up.
TEST_F(StageFamilies, GicThirdOrderNotchReportsTheGainItLeaves) {
  for (long double k : {1.0L, 2.5L, 0.4L}) {
    auto c = Stage(7);
    auto m = Section({k, 0.0L, k * 4e5L, 0.0L}, {1.0L, 2000.0L, 2e6L, 1e9L});
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(r.built()) << r.reason;
    const actstage& s = c->stage[1];
    EXPECT_LT(Rel(s.levelFactor, 1.0L / k), 1e-15L) << static_cast<double>(k);
    ExpectShape(active::StageOf(s), m->section[1], complexl(0, 300), complexl(0, 2700), s.levelFactor,
                "third-order notch, k " + std::to_string(static_cast<double>(k)));
  }
}

// ---- switched capacitor ----

std::unique_ptr<Actcir> SwitchedStage(int type) {
  auto c = Stage(type, 1e-12L);
  c->switched = true;
  c->design.samplePeriod = 1.0 / 50000.0;
  return c;
}

TEST_F(StageFamilies, SwitchedCapacitorNumbers) {
  // type 12 with z^2 - 1.2 z + 0.5 (before the common end scales the stage)
  auto c = SwitchedStage(12);
  c->stage[1].rcon = 1.0L;  // a unit minimum capacitance keeps the ratios readable
  auto m = Section({-0.1L, -0.2L, -0.1L}, {1.0L, -1.2L, 0.5L});
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  const actstage& s = c->stage[1];
  const long double r9 = std::sqrt(0.3L), c9 = 0.5L / std::sqrt(0.3L);
  // the ratios R9 / C9 and R7 / R9 survive the scaling
  EXPECT_LT(Rel(s.R[9] / s.C[9], r9 / c9), 1e-15L);
  EXPECT_LT(Rel(s.R[7], s.R[9]), 1e-15L);
  EXPECT_EQ(s.swR[7], -1);
  EXPECT_EQ(s.swR[9], 1);
  const long double wT = 0.3L;
  ExpectShape(active::SwitchedStageOf(s), m->section[1], complexl(cosl(wT), sinl(wT)),
              complexl(cosl(2.1L), sinl(2.1L)), 0.0L, "type 12");

  // c0 + c1 + 1 < 0 fails; a type 13 denominator with its top below its constant fails
  c = SwitchedStage(12);
  m = Section({-0.1L, 0.0L, 0.0L}, {1.0L, -2.5L, 0.5L});
  EXPECT_FALSE(ComputeStageComponents(*c, *m, -1).built());
  c = SwitchedStage(13);
  m = Section({-0.1L, 0.0L, 0.0L}, {0.5L, -0.2L, 1.0L});
  EXPECT_FALSE(ComputeStageComponents(*c, *m, -1).built());

  // type 4 with -0.5 z / (z - 0.5): R1 = R2 = C2 = 1 after the division by C2
  c = SwitchedStage(4);
  c->stage[1].rcon = 1.0L;
  m = Section({-0.5L, 0.0L}, {1.0L, -0.5L});
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  EXPECT_LT(Rel(c->stage[1].R[1], 1.0L), 1e-15L);
  EXPECT_LT(Rel(c->stage[1].R[2], 1.0L), 1e-15L);
  EXPECT_LT(Rel(c->stage[1].C[2], 1.0L), 1e-15L);
  EXPECT_FALSE(c->stage[1].hasC[1]);

  // A type 4 split with a negative capacitor fails at once: computing the stage again
  // would give the same values for ever.
  c = SwitchedStage(4);
  m = Section({-3.0L, -1.0L}, {1.0L, -0.5L});  // C1 = u0 = -1
  EXPECT_FALSE(ComputeStageComponents(*c, *m, -1).built());
}

// A first-order stage whose split fails is computed again as the inverting form and the
// run carries on with the next stage.
TEST_F(StageFamilies, SwitchedFirstOrderFallBackCarriesOn) {
  auto c = SwitchedStage(3);
  c->count = 2;
  c->stage[2] = c->stage[1];
  c->stage[2].type = 12;
  auto m = std::make_unique<polyml>();
  m->count = 2;
  m->overallConstant = 1.0L;
  // (0.3 z - 0.05) / (z - 0.5): the split of the non-inverting form refuses it
  m->section[1].numerator = polysl(polyl::fromHighestFirst({0.3L, -0.05L}));
  m->section[1].denominator = polysl(polyl::fromHighestFirst({1.0L, -0.5L}));
  m->section[2].numerator = polysl(polyl::fromHighestFirst({-0.1L, -0.2L, -0.1L}));
  m->section[2].denominator = polysl(polyl::fromHighestFirst({1.0L, -1.2L, 0.5L}));
  const StageOutcome r = ComputeStageComponents(*c, *m, -1);
  ASSERT_TRUE(r.built()) << r.reason << " stage " << r.stage << " type " << c->stage[1].type;
  EXPECT_NE(c->stage[1].type, 3);
  EXPECT_TRUE(c->stage[2].hasR[9]) << "the next stage is computed";
  const long double wT = 0.3L;
  if (c->stage[1].type == 4) {
    ExpectShape(active::SwitchedStageOf(c->stage[1]), m->section[1], complexl(cosl(wT), sinl(wT)),
                complexl(cosl(2.1L), sinl(2.1L)), 0.0L, "fallen back to type 4");
  }
}

class SwitchedBuild : public active::Fixture {};

TEST_F(SwitchedBuild, EveryStageRealisesItsDiscreteSection) {
  struct Row {
    const char* label;
    bool bandPass;
    int transform;  // 0 bilinear, 1 matched Z
    int order;
  };
  const Row rows[] = {{"butterworth 4 lp bilinear", false, 0, 4}, {"butterworth 4 lp matched z", false, 1, 4},
                      {"butterworth 4 bp bilinear", true, 0, 4},  {"butterworth 4 bp matched z", true, 1, 4},
                      {"butterworth 3 lp bilinear", false, 0, 3}, {"butterworth 5 lp matched z", false, 1, 5}};
  for (const Row& row : rows) {
    SetUp();
    if (row.bandPass) BandPass(2, row.order);
    else LowPass(2, row.order);
    SwitchedDesign(row.transform);
    ASSERT_TRUE(discreteFunction.valid) << row.label;
    ActiveBuildOptions o = active::PlainOptions();
    o.miniCapValue = 1e-12L;
    auto c = std::make_unique<Actcir>();
    const StageOutcome r = BuildActiveCircuit(*c, 1e-12L, 1.0L, 10, o);
    ASSERT_TRUE(r.built()) << row.label << " stage " << r.stage << " " << r.reason;
    for (int k = 1; k <= c->count; ++k) {
      const actstage& s = c->stage[k];
      long double smallest = 1e300L;
      for (int i = 1; i < actstage::slots; ++i) {
        if (s.hasR[i] && s.R[i] != 0.0L) {
          smallest = std::min(smallest, s.R[i]);
          EXPECT_NE(s.swR[i], 0) << row.label << " stage " << k << " R" << i << " is a switched capacitor";
        }
        if (s.hasC[i] && s.C[i] != 0.0L) smallest = std::min(smallest, s.C[i]);
      }
      EXPECT_EQ(smallest, 1e-12L) << row.label << " stage " << k;
      if (s.type != 12 && s.type != 13 && s.type != 4) continue;
      const long double T = 1.0L / 50000.0L;
      const long double w1 = 0.2L * c->design.referenceFrequency, w2 = 1.7L * c->design.referenceFrequency;
      ExpectShape(active::SwitchedStageOf(s), discreteCascade.section[k], complexl(cosl(w1 * T), sinl(w1 * T)),
                  complexl(cosl(w2 * T), sinl(w2 * T)), 0.0L,
                  std::string(row.label) + " stage " + std::to_string(k) + " type " + std::to_string(s.type));
    }
  }
}

}  // namespace

namespace {

// The third-order shapes the GIC stage searches for on its network: whatever a search
// returns realises the section, and a search that finds nothing fails its stage. The low
// pass and the high pass are found; the high pass with a notch is not, from the starts the
// search is given.
TEST_F(StageFamilies, GicSearchesRealiseTheirSectionsOrFail) {
  const long double w = 1000.0L, wz = 2500.0L;
  struct Row {
    const char* label;
    std::vector<long double> numerator, denominator;
    bool found;
  };
  const std::vector<long double> butterworth3 = {1.0L, 2.0L * w, 2.0L * w * w, w * w * w};
  const Row rows[] = {
      {"B low pass", {w * w * w}, butterworth3, true},
      {"D high pass", {1.0L, 0.0L, 0.0L, 0.0L}, butterworth3, true},
      {"H high pass with a notch", {1.0L, 0.0L, wz * wz, 0.0L}, butterworth3, false},
  };
  for (const Row& row : rows) {
    auto c = Stage(7, 1e4L, w);
    auto m = Section(row.numerator, row.denominator, w, 1.0L);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    EXPECT_EQ(r.built(), row.found) << row.label;
    if (!r.built()) {
      EXPECT_EQ(static_cast<int>(r.result), static_cast<int>(StageResult::Failed)) << row.label;
      continue;
    }
    ExpectShape(active::StageOf(c->stage[1]), m->section[1], complexl(0, 300), complexl(0, 2700), 0.0L, row.label);
  }
}

}  // namespace

namespace {

// The Leap Frog low-pass ladder's values from the prototype's elements: the Butterworth
// ladder between equal terminations has g_k = 2 sin((2k - 1) pi / 10). Its first input
// resistor already gives the gain between equal terminations, so the gain correction
// leaves it as it is.
TEST_F(StageFamiliesBuild, LeapFrogLowPassLadderValues) {
  LowPass(2, 5);
  auto c = std::make_unique<Actcir>();
  const StageOutcome r = SynthesizeActiveStages(*c, 1e4L, 2.0L, 7, active::PlainOptions(2.0L));
  EXPECT_TRUE(r.built());
  ASSERT_EQ(c->count, 3);
  auto g = [](int k) { return 2.0L * sinl((2 * k - 1) * std::numbers::pi_v<long double> / 10.0L); };
  const long double Rc = 1e4L, F = c->freqScale(), gain = c->stage[1].gain;
  EXPECT_LT(Rel(gain, 2.0L), 1e-15L);
  const actstage& s1 = c->stage[1];
  const actstage& s2 = c->stage[2];
  const actstage& s3 = c->stage[3];
  struct Value {
    const char* name;
    long double got, want;
    bool present;
  };
  const Value values[] = {
      {"stage 1 R4", s1.R[4], g(1) * Rc, s1.hasR[4]},
      {"stage 1 R1", s1.R[1], g(1) * Rc / (2.0L * gain), s1.hasR[1]},
      {"stage 1 R2", s1.R[2], sqrtl(g(2) * g(3)) * Rc, s1.hasR[2]},
      {"stage 1 R7", s1.R[7], sqrtl(g(1) * g(2)) * Rc, s1.hasR[7]},
      {"stage 1 R9", s1.R[9], sqrtl(g(1) * g(2)) * Rc, s1.hasR[9]},
      {"stage 1 C4", s1.C[4], 1.0L / (Rc * F), s1.hasC[4]},
      {"stage 1 C5", s1.C[5], 1.0L / (Rc * F), s1.hasC[5]},
      {"stage 2 R1", s2.R[1], sqrtl(g(2) * g(3)) * Rc, s2.hasR[1]},
      {"stage 2 R2", s2.R[2], sqrtl(g(4) * g(5)) * Rc, s2.hasR[2]},
      {"stage 2 R7", s2.R[7], sqrtl(g(3) * g(4)) * Rc, s2.hasR[7]},
      {"stage 3 R1", s3.R[1], sqrtl(g(4) * g(5)) * Rc, s3.hasR[1]},
      {"stage 3 R2", s3.R[2], g(5) * Rc, s3.hasR[2]},
      {"stage 3 C2", s3.C[2], 1.0L / (Rc * F), s3.hasC[2]},
  };
  for (const Value& v : values) {
    EXPECT_TRUE(v.present) << v.name;
    EXPECT_LT(Rel(v.got, v.want), 1e-9L) << v.name;
  }
  EXPECT_FALSE(s2.hasR[4]) << "only the first stage carries the source's termination";
}

}  // namespace

namespace {

// A band-pass ladder: every ladder stage is an integrator pair of 1/Rc at the reference
// frequency, coupled both ways to its neighbours through equal resistors.
TEST_F(StageFamiliesBuild, LeapFrogBandPassLadderStagesAreCoupled) {
  BandPass(2, 6);
  auto c = std::make_unique<Actcir>();
  const StageOutcome r = SynthesizeActiveStages(*c, 1e4L, 1.0L, 7, active::PlainOptions());
  EXPECT_TRUE(r.built()) << r.reason;
  ASSERT_TRUE(c->ladderBandPass);
  const int last = c->count - c->ladderExtra;
  ASSERT_GE(last, 2);
  const long double W = static_cast<long double>(c->design.bandWidth) / c->freqScale();
  for (int k = 1; k <= last; ++k) {
    const actstage& s = c->stage[k];
    EXPECT_EQ(s.type, 10) << k;
    EXPECT_LT(Rel(s.C[4], 1.0L / (1e4L * c->freqScale())), 1e-15L) << k;
    EXPECT_EQ(s.hasR[1] || s.hasR[2] || s.hasR[3], true) << "stage " << k << " has an input";
    if (k < last) {
      EXPECT_TRUE(k % 2 == 1 ? s.hasR[11] : s.hasR[12]) << "stage " << k << " couples back";
    }
    if (k > 1 && k % 2 == 1) {
      EXPECT_LT(Rel(s.R[1], c->stage[k - 1].R[12]), 1e-15L) << "stage " << k << " is fed by its neighbour's coupling";
    }
    if (k % 2 == 0) {
      EXPECT_LT(Rel(s.R[2], c->stage[k - 1].R[11]), 1e-15L) << k;
    }
  }
  EXPECT_GT(W, 0.0L);
}

}  // namespace

namespace {

// The simulated ladder holds integrators and their couplings only, so a design with
// transmission zeros is refused with a box rather than built without its zeros.
TEST_F(StageFamiliesBuild, LeapFrogLadderRefusesTransmissionZeros) {
  struct Row {
    const char* label;
    void (*design)();
  };
  const Row rows[] = {
      {"elliptic 5 lp", [] { LowPass(6, 5, 0.5L, 1.5L); }},
      {"chebyshev II 4 bp", [] { BandPass(4, 4); }},
  };
  for (const Row& row : rows) {
    row.design();
    morvane::ClearErrorBoxReports();
    auto c = std::make_unique<Actcir>();
    EXPECT_FALSE(Build(*c, 7, active::PlainOptions()).built()) << row.label;
    const auto& reports = morvane::ErrorBoxReports();
    ASSERT_EQ(reports.size(), 1u) << row.label;
    EXPECT_EQ(reports[0].heading, "Error") << row.label;
    EXPECT_EQ(reports[0].line1, "A Leap Frog Ladder Has No Transmission Zeros") << row.label;
  }
}

// A whole Leap Frog ladder, analysed as the coupled network it is, realises the design
// times the panel's gain: its response over the design's is one constant at every
// frequency, a decade either side of the band. A low pass is set to the gain at DC, a band
// pass just beside its centre, where the design of an even-order equal-ripple or a Bessel
// band pass is not 1. The band-pass rows include the centre itself, where every lossless
// resonator of the ladder is at its own resonance. The even-order equal-ripple rows are
// realised between unequal terminations, which the first stage must simulate.
TEST_F(StageFamiliesBuild, LeapFrogLaddersRealiseTheDesignTimesTheGain) {
  struct Row {
    const char* label;
    void (*design)();
    long double gain;
    bool bandPass;
    // The passive panel's generator edit, which the active design does not use.
    const char* generatorText = "";
  };
  const Row rows[] = {
      {"butterworth 5 lp", [] { LowPass(2, 5); }, 1.0L, false},
      {"chebyshev 4 lp, 0.5 dB, generator 1", [] { LowPass(3, 4, 0.5L); }, 1.0L, false, "1"},
      {"chebyshev 6 lp, 1 dB, generator 1, gain 2", [] { LowPass(3, 6, 1.0L); }, 2.0L, false, "1"},
      {"chebyshev 4 lp, 0.5 dB, generator 50", [] { LowPass(3, 4, 0.5L); }, 1.0L, false, "50"},
      {"chebyshev 5 bp, 0.5 dB, generator 1", [] { BandPass(3, 5, 0.5L); }, 1.0L, true, "1"},
      {"butterworth 5 lp, gain 3", [] { LowPass(2, 5); }, 3.0L, false},
      {"chebyshev 4 lp, 0.5 dB", [] { LowPass(3, 4, 0.5L); }, 1.0L, false},
      {"chebyshev 6 lp, 1 dB, gain 2", [] { LowPass(3, 6, 1.0L); }, 2.0L, false},
      {"butterworth 3 bp", [] { BandPass(2, 3); }, 1.0L, true},
      {"butterworth 6 bp, gain 3", [] { BandPass(2, 6); }, 3.0L, true},
      {"bessel 4 bp", [] { BandPass(1, 4); }, 1.0L, true},
      {"chebyshev 4 bp, 0.5 dB", [] { BandPass(3, 4, 0.5L); }, 1.0L, true},
      {"chebyshev 5 bp, 0.5 dB", [] { BandPass(3, 5, 0.5L); }, 1.0L, true},
  };
  for (const Row& row : rows) {
    row.design();
    controls.sourceResistorText = row.generatorText;
    auto c = std::make_unique<Actcir>();
    ASSERT_TRUE(Build(*c, 7, active::PlainOptions(row.gain)).built()) << row.label;
    ASSERT_EQ(c->ladderBandPass, row.bandPass) << row.label;
    ASSERT_EQ(c->ladderLowPass, !row.bandPass) << row.label;
    const long double W = c->freqScale();
    const long double level =
        row.gain / (row.bandPass ? Abs(workingFunction.valueAt(complexl(0, W * 1.000001L)))
                                 : Abs(workingFunction.valueAt(complexl(0, W * 1e-6L))));
    std::optional<complexl> first;
    for (int i = 0; i <= 30; ++i) {
      const long double w = i == 15 ? W : W * powl(10.0L, -1.0L + 2.0L * i / 30.0L);
      const complexl design = workingFunction.valueAt(complexl(0, w));
      if (Abs(design) < 1e-6L) continue;  // at a transmission zero the ratio means nothing
      const complexl ratio = ActiveResponseAt(*c, w, false) / design;
      if (!first) {
        first = ratio;
        EXPECT_LT(Rel(Abs(ratio), level), 1e-9L) << row.label;
      }
      EXPECT_LT(Abs(ratio - *first), 1e-9L * level) << row.label << " at " << static_cast<double>(w / W);
    }
  }
}

}  // namespace
