// Cascade circuits against their design: every stage's network, evaluated at the values the
// build gave it, has poles of the design and the product of the stages is the design's
// transfer function times the panel gain; the Thomas values against their closed forms; the
// polarity fix and the final stage; the gain scaling against an independent sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "active/build.h"
#include "numeric/mathl.h"
#include "poly/rootl.h"
#include "tests/active/active_fixture.h"

namespace active {

class CascadeTest : public Fixture {
 public:
  static void LowPassFor(int type, int order, long double ripple = 0.0L, long double ratio = 1.1L) {
    LowPass(type, order, ripple, ratio);
  }
  static void HighPassFor(int type, int order) { HighPass(type, order); }
  static void BandPassFor(int type, int order) { BandPass(type, order); }

  // max |H| of the design over the gain scaling's band (20000 points) and at s = 0.
  static long double DesignPeak(const Actcir& c) {
    const long double W = c.design.referenceFrequency;
    long double lo = 0.05L * W, hi = 20.0L * W;
    if (c.design.lowPass) lo = 0.025L * W, hi = 2.0L * W;
    if (c.design.bandPass) lo = 0.5L * c.design.lowerEdge, hi = 2.0L * c.design.upperEdge;
    long double peak = Abs(workingFunction.valueAt(complexl(0.0L, 0.0L)));
    for (int k = 0; k <= 20000; ++k)
      peak = MaxLL(peak, Abs(workingFunction.valueAt(complexl(0.0L, lo * powl(hi / lo, k / 20000.0L)))));
    return peak;
  }

  // Stage by stage and as a whole against the design at the frequencies given (W the
  // reference frequency).
  void ExpectRealisesDesign(const Actcir& c, long double gain, const std::string& label) {
    const long double W = c.design.referenceFrequency;
    ASSERT_GT(c.count, 0) << label;
    // The design's poles, and its monic denominator.
    const rootl poles(workingFunction.denominator);
    polyl product(1.0L);
    for (int k = 1; k <= c.count; ++k) {
      const StageFunction h = StageOf(c.stage[k]);
      ASSERT_GE(h.denominator.degree, 0);
      polyl monic = h.denominator * (1.0L / h.denominator.c[h.denominator.degree]);
      product = product * monic;
      if (monic.degree == 0) continue;
      const rootl r(monic);
      for (int i = 1; i <= r.count; ++i) {
        long double best = 1e300L;
        for (int j = 1; j <= poles.count; ++j) best = MinLL(best, Abs(r.root[i] - poles.root[j]) / Abs(poles.root[j]));
        EXPECT_LT(best, 1e-7L) << label << " stage " << k << " (" << h.network << ") pole " << i;
      }
    }
    const polyl& d = workingFunction.denominator;
    ASSERT_EQ(product.degree, d.degree) << label;
    for (int i = 0; i <= d.degree; ++i) {
      const long double want = d.c[i] / d.c[d.degree];
      if (want == 0.0L) EXPECT_LT(std::fabs(product.c[i]), 1e-12L * powl(W, d.degree - i)) << label << " s^" << i;
      else EXPECT_LT(Rel(product.c[i], want), 1e-9L) << label << " s^" << i;
    }
    // The gain scaling sets the circuit's peak over its sweep to |gain|: a design that
    // peaks at P (on a dense grid of the same band, with s = 0) is realised as gain H / P.
    const long double P = DesignPeak(c);
    const long double tolerance = std::fabs(P - 1.0L) < 1e-12L ? 1e-9L : 1e-3L;
    complexl ratio[2];
    int i = 0;
    for (long double x : {0.37L, 1.9L}) {
      const complexl s(0.0L, x * W);
      complexl h(1.0L, 0.0L);
      for (int k = 1; k <= c.count; ++k) h = h * StageOf(c.stage[k]).at(s);
      const complexl want = workingFunction.valueAt(s) * complexl(gain / P, 0.0L);
      ratio[i++] = h / want;
      EXPECT_LT(Abs(h - want) / Abs(want), tolerance) << label << " at " << static_cast<double>(x) << " W";
    }
    EXPECT_LT(Abs(ratio[0] - ratio[1]), 1e-9L) << label << ": the stages' product has the design's shape";
  }
};

TEST_F(CascadeTest, EveryStageRealisesItsSectionAndTheStagesTheDesign) {
  struct Row {
    const char* label;
    void (*design)();
    int code;
    long double gain;
    bool absorbFirst;
  };
  const Row rows[] = {
      {"butterworth 4 lp, thomas 1", [] { LowPassFor(2, 4); }, 0, 1.0L, false},
      {"butterworth 4 lp, thomas 2", [] { LowPassFor(2, 4); }, 1, 1.0L, false},
      {"chebyshev 5 lp, thomas 1", [] { LowPassFor(3, 5, 0.5L); }, 0, 1.0L, false},
      {"chebyshev 5 lp absorbed, thomas 1", [] { LowPassFor(3, 5, 0.5L); }, 0, 1.0L, true},
      {"chebyshev 5 lp absorbed, thomas 2", [] { LowPassFor(3, 5, 0.5L); }, 1, 1.0L, true},
      {"butterworth 3 hp, thomas 2", [] { HighPassFor(2, 3); }, 1, 1.0L, false},
      {"butterworth 3 hp, thomas 1", [] { HighPassFor(2, 3); }, 0, 1.0L, false},
      {"butterworth 4 bp, thomas 2", [] { BandPassFor(2, 4); }, 1, 1.0L, false},
      {"butterworth 4 bp, thomas 1", [] { BandPassFor(2, 4); }, 0, 1.0L, false},
      {"elliptic 4 lp, thomas 1", [] { LowPassFor(6, 4, 0.5L, 1.5L); }, 0, 1.0L, false},
      {"butterworth 4 lp gain -2, thomas 1", [] { LowPassFor(2, 4); }, 0, -2.0L, false},
      {"butterworth 4 lp gain 5, thomas 2", [] { LowPassFor(2, 4); }, 1, 5.0L, false},
      {"butterworth 3 bp absorbed, thomas 1", [] { BandPassFor(2, 3); }, 0, 1.0L, true},
      {"butterworth 3 bp absorbed, thomas 2", [] { BandPassFor(2, 3); }, 1, 1.0L, true},
      {"butterworth 3 bp, thomas 1", [] { BandPassFor(2, 3); }, 0, 1.0L, false},
      {"chebyshev 8 lp, thomas 2", [] { LowPassFor(3, 8, 0.5L); }, 1, 1.0L, false},
      {"delay 3 lp, thomas 1", [] { LowPassFor(9, 3); }, 0, 1.0L, false},
      {"delay 7 lp, thomas 2", [] { LowPassFor(9, 7); }, 1, 1.0L, false},
      {"chebyshev ii 5 hp, thomas 1", [] { HighPassFor(4, 5); }, 0, 1.0L, false},
      {"butterworth 4 lp, akerberg-mossberg", [] { LowPassFor(2, 4); }, 6, 1.0L, false},
      {"butterworth 4 bp, akerberg-mossberg", [] { BandPassFor(2, 4); }, 6, 1.0L, false},
      {"elliptic 4 lp, akerberg-mossberg", [] { LowPassFor(6, 4, 0.5L, 1.5L); }, 6, 1.0L, false},
      {"butterworth 4 lp gain -2, akerberg-mossberg", [] { LowPassFor(2, 4); }, 6, -2.0L, false},
      {"butterworth 4 lp, gic", [] { LowPassFor(2, 4); }, 5, 1.0L, false},
      {"butterworth 4 hp, gic", [] { HighPassFor(2, 4); }, 5, 1.0L, false},
      {"butterworth 4 bp, gic", [] { BandPassFor(2, 4); }, 5, 1.0L, false},
      {"butterworth 3 hp absorbed, thomas 1", [] { HighPassFor(2, 3); }, 0, 1.0L, true},
      {"butterworth 3 hp absorbed, thomas 2", [] { HighPassFor(2, 3); }, 1, 1.0L, true},
      {"butterworth 3 hp absorbed, akerberg-mossberg", [] { HighPassFor(2, 3); }, 6, 1.0L, true},
      {"butterworth 3 hp absorbed gain -3, thomas 1", [] { HighPassFor(2, 3); }, 0, -3.0L, true},
      {"elliptic 4 lp, gic", [] { LowPassFor(6, 4, 0.5L, 1.5L); }, 5, 1.0L, false},
      {"elliptic 4 lp gain -2, gic", [] { LowPassFor(6, 4, 0.5L, 1.5L); }, 5, -2.0L, false},
  };
  for (const Row& row : rows) {
    SetUp();
    row.design();
    ActiveBuildOptions o = PlainOptions(row.gain);
    o.absorbFirstActive = row.absorbFirst;
    auto c = std::make_unique<Actcir>();
    const StageOutcome r = Build(*c, row.code, o);
    ASSERT_TRUE(r.built()) << row.label << " stage " << r.stage << " " << r.reason;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << row.label;
    EXPECT_TRUE(c->valid) << row.label;
    ExpectRealisesDesign(*c, row.gain, row.label);
  }
}

}  // namespace active

namespace active {

// Butterworth 4 at 1 kHz with Rc = 10k: C = 1/(Rc w0) and R4 = Q Rc with the closed-form
// pole Qs 1/(2 sin((2k - 1) pi / 8)).
TEST_F(CascadeTest, ThomasValuesOfAButterworthLowPassAreItsClosedForms) {
  const long double w0 = 2.0L * std::numbers::pi_v<long double> * 1000.0L, rc = 1e4L;
  const long double q1 = 1.0L / (2.0L * sinl(std::numbers::pi_v<long double> / 8.0L));
  const long double q2 = 1.0L / (2.0L * sinl(3.0L * std::numbers::pi_v<long double> / 8.0L));
  EXPECT_NEAR(static_cast<double>(rc * q1), 13065.6, 0.1);
  EXPECT_NEAR(static_cast<double>(rc * q2), 5411.96, 0.01);
  for (int code : {0, 1}) {
    SetUp();
    LowPass(2, 4);
    auto c = std::make_unique<Actcir>();
    ASSERT_TRUE(Build(*c, code, PlainOptions()).built());
    ASSERT_EQ(c->count, 2);
    const int second = code == 0 ? 6 : 5;  // the other integrating capacitor
    std::vector<long double> r4;
    for (int k = 1; k <= 2; ++k) {
      const actstage& s = c->stage[k];
      EXPECT_EQ(s.type, code + 1);
      EXPECT_LT(Rel(s.C[4], 1.0L / (rc * w0)), 1e-12L) << code;
      EXPECT_LT(Rel(s.C[second], 1.0L / (rc * w0)), 1e-12L) << code;
      EXPECT_NEAR(static_cast<double>(s.C[4]), 15.9155e-9, 1e-13);
      r4.push_back(s.R[4]);
      // the low-pass input: Rc w0^2 / b0 for b0 the stage's numerator constant, read off
      // the network as the DC gain times w0^2 (Thomas 1: R3; Thomas 2: R1 or R2)
      const StageFunction h = StageOf(s);
      const long double dcGain = std::fabs(h.at(complexl(0.0L, 0.0L)).re);
      const int input = code == 0 ? 3 : (s.hasR[1] ? 1 : 2);
      const long double want = code == 0 ? rc * w0 * w0 / (dcGain * w0 * w0) : 1.0L / (dcGain * w0 * w0 * rc * s.C[5] * s.C[5]);
      EXPECT_LT(Rel(s.R[input], want), 1e-12L) << code << " stage " << k;
    }
    std::sort(r4.begin(), r4.end());
    EXPECT_LT(Rel(r4[0], rc * q2), 1e-12L) << code;
    EXPECT_LT(Rel(r4[1], rc * q1), 1e-12L) << code;
  }
}

TEST_F(CascadeTest, StageFormsFollowTheSections) {
  // Chebyshev I 5: two biquads (each inverting) and a first-order stage, which takes the
  // non-inverting form for a positive gain and keeps the inverting one for a negative gain.
  auto c = std::make_unique<Actcir>();
  for (long double gain : {1.0L, -1.0L}) {
    SetUp();
    LowPass(3, 5, 0.5L);
    ASSERT_TRUE(Build(*c, 0, PlainOptions(gain)).built());
    ASSERT_EQ(c->count, 3);
    int firstOrder = 0;
    for (int k = 1; k <= 3; ++k) firstOrder += c->stage[k].type == (gain > 0.0L ? 3 : 4);
    EXPECT_EQ(firstOrder, 1) << static_cast<double>(gain);
    ExpectRealisesDesign(*c, gain, "chebyshev 5");
  }

  // Absorbed: the first-order section rides on a biquad as its input RC, one section per
  // stage, the biquad's denominator now third order.
  for (int code : {0, 1}) {
    SetUp();
    LowPass(3, 5, 0.5L);
    ActiveBuildOptions o = PlainOptions();
    o.absorbFirstActive = true;
    ASSERT_TRUE(Build(*c, code, o).built());
    ASSERT_EQ(c->count, 2) << code;
    int withInput = 0;
    for (int k = 1; k <= 2; ++k) {
      const actstage& s = c->stage[k];
      EXPECT_EQ(s.type, code + 1);
      if (s.hasR[22] || s.hasC[22]) {
        ++withInput;
        EXPECT_EQ(StageOf(s).denominator.degree, 3);
      }
    }
    EXPECT_EQ(withInput, 1) << code;
  }

  // Thomas 2 band pass: band-pass sections take their input at R1 or R3 by polarity, and
  // no stage is an all-pole form.
  SetUp();
  BandPass(2, 4);
  ASSERT_TRUE(Build(*c, 1, PlainOptions()).built());
  ASSERT_EQ(c->count, 4);
  for (int k = 1; k <= 4; ++k) {
    const actstage& s = c->stage[k];
    EXPECT_EQ(s.lowpassT2, 0);
    EXPECT_NE(s.hasR[1], s.hasR[3]) << k;
    EXPECT_FALSE(s.hasR[2]) << k;
  }
  // "High/Low Stages": band-pass pairs become a high pass and a low pass.
  SetUp();
  BandPass(2, 4);
  ActiveBuildOptions hiLo = PlainOptions();
  hiLo.highLowStagesActive = true;
  ASSERT_TRUE(Build(*c, 0, hiLo).built());
  int high = 0, low = 0;
  for (int k = 1; k <= c->count; ++k) {
    const StageFunction h = StageOf(c->stage[k]);
    const long double W = c->design.referenceFrequency;
    high += h.numerator.degree == 2 && std::fabs(h.numerator.c[0]) < 1e-9L * std::fabs(h.numerator.c[2]) * W * W &&
            std::fabs(h.numerator.c[1]) < 1e-9L * std::fabs(h.numerator.c[2]) * W;
    low += h.numerator.degree == 0;
  }
  EXPECT_EQ(high, 2);
  EXPECT_EQ(low, 2);
  ExpectRealisesDesign(*c, 1.0L, "butterworth 4 bp, high/low stages");

  // Thomas 2 high pass: the s^2 term through C1.
  SetUp();
  HighPass(2, 3);
  ASSERT_TRUE(Build(*c, 1, PlainOptions()).built());
  int withC1 = 0;
  for (int k = 1; k <= c->count; ++k) withC1 += c->stage[k].type == 2 && c->stage[k].hasC[1];
  EXPECT_EQ(withC1, 1);
}

// A negative gain is met by moving one invertible Thomas stage to its other output; only
// where no stage can change its sign does "Final Gain Stage" add an inverting stage.
TEST_F(CascadeTest, PolarityFixAndFinalStage) {
  LowPass(2, 4);
  ActiveBuildOptions o = PlainOptions(-2.0L);
  o.finalGainActive = true;
  auto c = std::make_unique<Actcir>();
  ASSERT_TRUE(Build(*c, 0, o).built());
  EXPECT_EQ(c->count, 2) << "no final stage";
  int toggled = 0;
  for (int k = 1; k <= 2; ++k) toggled += c->stage[k].canInvert && c->stage[k].polarity == 1;
  EXPECT_EQ(toggled, 1);
  ExpectRealisesDesign(*c, -2.0L, "butterworth 4, gain -2");

  // Gain 5 is spread over the free stages: ac is 1 afterwards, so no final stage.
  SetUp();
  LowPass(2, 4);
  o = PlainOptions(5.0L);
  o.finalGainActive = true;
  ASSERT_TRUE(Build(*c, 0, o).built());
  EXPECT_EQ(c->count, 2);
  ExpectRealisesDesign(*c, 5.0L, "butterworth 4, gain 5");

  // Elliptic notch biquads cannot change sign: gain -1 needs the final inverting stage.
  SetUp();
  LowPass(6, 4, 0.5L, 1.5L);
  o = PlainOptions(-1.0L);
  o.finalGainActive = true;
  ASSERT_TRUE(Build(*c, 0, o).built());
  ASSERT_EQ(c->count, 3);
  EXPECT_EQ(c->stage[3].type, 4);
  ExpectRealisesDesign(*c, -1.0L, "elliptic 4, gain -1");
  o.finalGainActive = false;
  ASSERT_TRUE(Build(*c, 0, o).built());
  EXPECT_EQ(c->count, 2) << "without the box the sign stays wrong";
}

// Every free stage's cumulative output peaks at the same level, and the last at |Gain|,
// on a grid of 20000 points over the band of the scaling, from the stage networks.
TEST_F(CascadeTest, GainScalingLevelsTheStageOutputs) {
  LowPass(3, 8, 0.5L);
  auto c = std::make_unique<Actcir>();
  ASSERT_TRUE(Build(*c, 0, PlainOptions(3.0L)).built());
  ASSERT_EQ(c->count, 4);
  const long double W = c->design.referenceFrequency, lo = 0.025L * W, hi = 2.0L * W;
  std::vector<complexl> product(20002, complexl(1.0L, 0.0L));
  std::vector<long double> peaks;
  for (int k = 1; k <= c->count; ++k) {
    const StageFunction h = StageOf(c->stage[k]);
    long double peak = 0.0L;
    for (int i = 0; i <= 20001; ++i) {
      const complexl s = i == 20001 ? complexl(0.0L, 0.0L) : complexl(0.0L, lo * powl(hi / lo, i / 20000.0L));
      product[i] = product[i] * h.at(s);
      peak = MaxLL(peak, Abs(product[i]));
    }
    peaks.push_back(peak);
  }
  for (long double p : peaks) EXPECT_LT(std::fabs(20.0L * log10l(p / peaks.back())), 0.05L);
  EXPECT_LT(std::fabs(20.0L * log10l(peaks.back() / 3.0L)), 0.05L);
}

// The build reads the design's section sets and writes none of them; two builds in a row
// give the same circuit.
TEST_F(CascadeTest, BuildsLeaveTheSectionSetsAloneAndRepeat) {
  LowPass(3, 5, 0.5L);
  ActiveBuildOptions o = PlainOptions(-3.0L);
  o.finalGainActive = true;
  auto first = std::make_unique<Actcir>(), second = std::make_unique<Actcir>();
  ASSERT_TRUE(Build(*first, 0, o).built());
  auto sets = std::make_unique<polyml[]>(4);
  sets[0] = workingCascade, sets[1] = workingParallel, sets[2] = discreteCascade, sets[3] = discreteParallel;
  ASSERT_TRUE(BuildActiveCircuit(*second, 1e4L, -3.0L, 0, o).built());
  const polyml* now[4] = {&workingCascade, &workingParallel, &discreteCascade, &discreteParallel};
  for (int i = 0; i < 4; ++i) {
    const polyml& a = sets[i];
    const polyml& b = *now[i];
    ASSERT_EQ(a.count, b.count) << i;
    EXPECT_EQ(a.overallConstant, b.overallConstant) << i;
    for (int k = 0; k <= a.count; ++k) {
      EXPECT_EQ(a.poleQ[k], b.poleQ[k]);
      EXPECT_EQ(a.poleFrequency[k], b.poleFrequency[k]);
      EXPECT_EQ(a.zeroFrequency[k], b.zeroFrequency[k]);
      for (const auto& [p, q] : {std::pair{&a.section[k].numerator, &b.section[k].numerator},
                                 std::pair{&a.section[k].denominator, &b.section[k].denominator}}) {
        ASSERT_EQ(p->degree, q->degree) << i << " section " << k;
        EXPECT_EQ(std::memcmp(p->c, q->c, sizeof(long double) * (p->degree + 1)), 0) << i << " section " << k;
      }
    }
  }
  ASSERT_EQ(first->count, second->count);
  for (int k = 0; k <= first->count + 1; ++k)
    for (int i = 0; i < actstage::slots; ++i) {
      EXPECT_EQ(first->stage[k].R[i], second->stage[k].R[i]);
      EXPECT_EQ(first->stage[k].C[i], second->stage[k].C[i]);
      EXPECT_EQ(first->stage[k].hasR[i], second->stage[k].hasR[i]);
    }
}

}  // namespace active
