// Every ladder the passive build synthesises realises its design through the circuit
// analysis: 4 (Rs/RL)|V_L/E|^2, or 4 (RL/Rs)|I_L/I_S|^2 for a current source, is the
// design's transducer gain 1 - |rho(jw)|^2.
#include <gtest/gtest.h>

#include <cmath>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "passive/analysis.h"
#include "passive/build.h"
#include "passive/normalize.h"
#include "tests/passive/analysis_fixture.h"
#include "tests/passive/ladder_fixture.h"

namespace {

class AnalysisBuild : public ladder::Fixture {
 protected:
  void SetUp() override {
    ladder::Fixture::SetUp();
    voltageSourceFilters = 1;
    currentSourceFilters = 1;
  }
  // ... and from the gain of the record's own chain matrix (plain kinds only).
  long double chain = 0.0L;
  // The largest distance from the design's gain over 60 frequencies.
  long double Worst(const circuit& c, long double lo, long double hi) {
    long double worst = 0.0L;
    chain = 0.0L;
    const long double rs = c.sourceOhms, rl = c.loadOhms;
    for (int i = 0; i < 60; ++i) {
      const long double w = lo * powl(hi / lo, i / 59.0L);
      const long double rho = Abs(reflectionFunction.valueAt(complexl(0.0L, w)));
      const long double h = Abs(CircuitResponseAt(c, c, c, w));
      const long double gain = c.sourceKind == 'V' ? 4.0L * rs / rl * h * h : 4.0L * rl / rs * h * h;
      worst = std::max(worst, AbsL(gain - (1.0L - rho * rho)));
      chain = std::max(chain, AbsL(gain - ladder::TransducerGain(c, w)));
    }
    return worst;
  }
};

TEST_F(AnalysisBuild, EveryRecordRealisesTheDesignsGain) {
  struct Case {
    int type, order;
    long double ripple;
    double rs, rl;
    char cls;
    long double tolerance;  // what the synthesis reaches for the design
  };
  const Case cases[] = {
      {butterworth, 3, 0.0L, 25.0, 50.0, 'l', 1e-9L},  {butterworth, 5, 0.0L, 50.0, 50.0, 'l', 1e-9L},
      {butterworth, 4, 0.0L, 100.0, 50.0, 'l', 1e-9L}, {chebyshev1, 5, 0.5L, 25.0, 50.0, 'l', 1e-9L},
      {chebyshev1, 4, 1.0L, 50.0, 50.0, 'l', 8e-7L},   {elliptic, 3, 0.5L, 1.0, 1.0, 'l', 1e-9L},
      {elliptic, 5, 1.0L, 1.0, 1.0, 'l', 1e-9L},       {butterworth, 3, 0.0L, 1.0, 1.0, 'h', 1e-9L},
      {butterworth, 3, 0.0L, 1.0, 1.0, 'p', 1e-9L},    {butterworth, 3, 0.0L, 1.0, 1.0, 's', 1e-9L},
      {elliptic, 3, 0.5L, 1.0, 1.0, 'p', 1e-9L},       {elliptic, 3, 0.5L, 1.0, 1.0, 's', 1e-9L},
      // The order-20 ladder's element values carry the design to 1.5e-8 only (its chain
      // matrix agrees with the analysis to rounding).
      {butterworth, 20, 0.0L, 50.0, 50.0, 'l', 3e-8L},     {chebyshev1, 20, 0.5L, 50.0, 50.0, 'l', 3e-8L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " n " << c.order << " " << c.cls << " "
                                    << c.rs << "/" << c.rl);
    for (auto& array : circuitSlots)
      for (circuit& r : array) r.clear();
    Build(c.type, c.order, c.ripple, c.rs, c.rl, c.cls, 0.3, 1.5L);
    ASSERT_TRUE(reflectionFunction.valid);
    ladder::BuildCircuits(NetworkInputs());
    ASSERT_EQ(ladderSynthesisOk, 1);
    int checked = 0;
    for (int j = 1; j <= 8; ++j) {
      const circuit& r = circuitSlots[0][j];
      if (!r.valid || r.sourceOhms == 0.0L) continue;
      ++checked;
      EXPECT_LE(Worst(r, 0.05L, 20.0L), c.tolerance) << "record " << j;
      EXPECT_LE(chain, 1e-12L) << "record " << j;
      // The double sweep of the graph curves keeps to the long-double walk, and takes most
      // points itself.
      const analysis::SweepError e = analysis::DoubleSweepError(r, 0.01L * r.design.referenceFrequency,
                                                                100.0L * r.design.referenceFrequency, 400);
      EXPECT_LE(e.magnitude, 1e-12L) << "record " << j;
      EXPECT_LE(e.degrees, 1e-9L) << "record " << j;
      EXPECT_LE(e.delay, 1e-10L) << "record " << j;
      EXPECT_LE(e.longDouble, e.points / 2) << "record " << j;
      // The normalised copy answers at w/w0 what the record answers at w.
      static circuit copy;
      copy = NormalizeCircuit(r);
      const long double w0 = r.design.referenceFrequency;
      ASSERT_GT(w0, 0.0L);
      for (long double x : {0.13L, 0.6L, 1.0L, 1.7L, 4.0L}) {
        const complexl want = CircuitResponseAt(r, r, r, x * w0);
        EXPECT_LE(Abs(CircuitResponseAt(copy, copy, copy, x) - want), 1e-12L * Abs(want)) << "record " << j;
      }
    }
    EXPECT_GE(checked, 2);
  }
}

}  // namespace
