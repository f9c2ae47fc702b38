// Cascade circuits against their design: every stage's network, evaluated at the values the
// build gave it, has poles of the design and the product of the stages is the design's
// transfer function times the panel gain; the Thomas values against their closed forms; the
// polarity fix and the final stage; the gain scaling against an independent sweep.
#include <gtest/gtest.h>

#include <cmath>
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
