// Stub-pair resonances against scipy's brentq on the exact resonance conditions, the closed
// cases, and the estimates returned without refinement.
#include <gtest/gtest.h>

#include <cmath>

#include "lines/stubpairs.h"
#include "tests/lines/line_fixture.h"

namespace {

// A lossless line stub of delay tau (velocity ratio 1) and impedance z.
tstub Line(long double tau, long double z, bool shorted) {
  tstub s;
  s.present = 1;
  s.length = tau * speedOfLight;
  s.z0 = z;
  s.shorted = shorted;
  return s;
}

tstub Lumped(long double value, bool inductor) {
  tstub s;
  s.present = 1;
  s.lumped = 1;
  s.value = value;
  s.shorted = inductor;
  return s;
}

const tseg plainSegment;

}  // namespace

TEST(PairResonance, OpenAndShortedStubsAgainstTheExactCondition) {
  const auto rows = lines::Rows("pairline");
  ASSERT_EQ(rows.size(), 9u);
  for (const auto& r : rows) {
    const tstub shorted = Line(r[0], r[2], true), open = Line(r[1], r[3], false);
    // Either order: the shorted one is found by its flag.
    EXPECT_LT(fabsl(PairResonance(open, plainSegment, shorted) / r[4] - 1), 1e-10L) << r[1] / r[0] << " " << r[3] / r[2];
    EXPECT_LT(fabsl(PairResonance(shorted, plainSegment, open) / r[4] - 1), 1e-10L);
  }
  // Equal delays and impedances: tan^2(w tau) = 1 at pi / (4 tau).
  const long double tau = 0.7e-9L;
  EXPECT_LT(fabsl(PairResonance(Line(tau, 50, false), plainSegment, Line(tau, 50, true)) / (pi / (4 * tau)) - 1),
            1e-15L);
}

TEST(PairResonance, AStubAndALumpedElementAgainstTheExactCondition) {
  const auto rows = lines::Rows("pairlumped");
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& r : rows) {
    // r = X / Z for an inductor, X Z for a capacitor.
    const long double z = 50.0L;
    EXPECT_LT(fabsl(PairResonance(Lumped(r[1] * z, true), plainSegment, Line(r[0], z, false)) / r[2] - 1), 1e-10L);
    EXPECT_LT(fabsl(PairResonance(Line(r[0], z, true), plainSegment, Lumped(r[1] / z, false)) / r[2] - 1), 1e-10L);
  }
  // Two lumped elements: 1 H and 1 F at 1 rad/s.
  EXPECT_EQ(PairResonance(Lumped(1, true), plainSegment, Lumped(1, false)), 1.0L);
}

TEST(PairResonance, EstimatesAndTheSegmentCase) {
  // A negative impedance returns the series estimate, near the root but not refined.
  const long double tau = 1e-9L;
  const long double refined = PairResonance(Line(tau, 50, false), plainSegment, Line(2 * tau, 25, true));
  const long double estimate = PairResonance(Line(tau, -50, false), plainSegment, Line(2 * tau, 25, true));
  EXPECT_NE(estimate, refined);
  EXPECT_LT(fabsl(estimate / refined - 1), 0.05L);
  // Lines of no delay have no root: a large finite estimate, never an infinity.
  const long double none = PairResonance(Line(0, 50, false), plainSegment, Line(0, 50, true));
  EXPECT_TRUE(std::isfinite(none));
  // Values that give no frequency at all (a negative product, an impedance of 0) give 1.
  EXPECT_EQ(PairResonance(Lumped(1, true), plainSegment, Lumped(-1, false)), 1.0L);
  EXPECT_EQ(PairResonance(Lumped(0, true), plainSegment, Lumped(1, false)), 1.0L);
  // A series segment with a lumped a and no b: the segment's capacitor with a.
  tseg series;
  series.seriesElement = 1;
  series.value = 4.0L;
  tstub absent;
  EXPECT_EQ(PairResonance(Lumped(0.25L, true), series, absent), 1.0L);
  EXPECT_EQ(PairResonance(Lumped(1.0L / 16, true), series, absent), 2.0L);
  EXPECT_EQ(PairResonance(Line(tau, 50, true), series, absent), 1.0L);
}

TEST(PairResonance, RealisationStatesTheLossesOfATwoStubResonatorAtItsResonance) {
  // A shunt LC pair (kind 3) without Combine Stubs: two stubs whose pair resonance lies
  // near the lumped 1/sqrt(LC) when the alias frequency is far above it.
  const long double w0 = 2 * pi * 100e6L;
  circuit c = lines::LowPassLadder({1.0L, 1.0L, 1.0L}, true, 50.0L, w0);
  analysis::Put(c, 2, 0, 3, 0);
  c.resonatorL[2] = 50e-9L;
  c.resonatorC[2] = 1.0L / (w0 * w0 * 50e-9L);
  const auto t = lines::Realised(c, lines::Ideal(40 * w0));
  const tstub& s1 = t->stubs[1][2];
  const tstub& s2 = t->stubs[2][2];
  ASSERT_TRUE(s1.present && s2.present);
  EXPECT_EQ(s1.qFrequency, s2.qFrequency);
  EXPECT_LT(fabsl(s1.qFrequency / w0 - 1), 0.01L);
  // The resonance of the pair is where the two stubs' susceptances cancel.
  const long double w = s1.qFrequency;
  const long double b1 = tanl(w * s1.length / speedOfLight) / s1.z0;
  const long double b2 = 1.0L / (s2.z0 * tanl(w * s2.length / speedOfLight));
  EXPECT_LT(fabsl(b1 / b2 - 1), 1e-9L);
}
