// The coupled-coil tee of the ladder synthesis on small ladders built by hand: a shunt arm of
// negative coil between two larger series coils becomes two coupled coils around a shunt
// capacitor with the same response; the arm's own coil, not its unused value slot, decides;
// a tee that would pass 60 elements is refused.
#include <gtest/gtest.h>

#include "app/designvalues.h"
#include "app/notice.h"
#include "passive/ladder.h"
#include "tests/passive/analysis_fixture.h"

using analysis::Put;

namespace {

// Between 1 and 1 ohm: series coil `left`, a shunt arm of coil -1 and capacitor 0.5 (its
// value slot 0, as the extraction leaves it), series coil `right`, shunt capacitor 1.
circuit NegativeArm(long double left, long double right) {
  circuit c;
  c.clear();
  c.resistiveAnalysis = 1;
  c.sourceOhms = c.loadOhms = 1.0L;
  Put(c, 1, 1, 1, left);
  Put(c, 2, 0, 3, 0.0L);
  c.resonatorL[2] = -1.0L;
  c.resonatorC[2] = 0.5L;
  c.qFrequency[2] = 2.0L;
  Put(c, 3, 1, 1, right);
  Put(c, 4, 0, 0, 1.0L);
  return c;
}

complexl H(const circuit& c, long double w) { return CircuitResponseAt(c, c, c, w); }

TEST(CoupledCoilTee, TheTeeKeepsTheResponse) {
  static circuit c;
  c = NegativeArm(3.0L, 2.5L);
  static circuit before;
  before = c;
  ladderSynthesisOk = 1;
  ASSERT_TRUE(FormCoupledCoilTees(c));
  ASSERT_EQ(c.elementCount, 6);
  // Coils 3 - 2, 1 and 1 coupled around the arm's capacitor, 2.5 - 2, then the capacitor.
  const int kind[] = {1, 1, 0, 1, 1, 0}, position[] = {1, 1, 0, 1, 1, 0};
  const long double value[] = {1.0L, 1.0L, 0.5L, 1.0L, 0.5L, 1.0L};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(c.kind[k], kind[k - 1]) << k;
    EXPECT_EQ(c.position[k], position[k - 1]) << k;
    EXPECT_EQ(c.value[k], value[k - 1]) << k;
  }
  EXPECT_EQ(c.coupling[2], 4);
  EXPECT_EQ(c.coupling[4], -2);
  EXPECT_EQ(CouplingCoefficientAt(c, 2), 1.0);
  EXPECT_EQ(c.qFrequency[3], 2.0L);
  EXPECT_EQ(ladderSynthesisOk, 1);
  // The same circuit: the coupled pair (k 1) puts -1 back into the shunt branch.
  for (const long double w : {0.1L, 0.5L, 1.0L, 1.4142135623730950488L, 1.7L, 3.0L, 10.0L}) {
    const complexl want = H(before, w);
    EXPECT_LE(Abs(H(c, w) - want), 1e-15L * (1.0L + Abs(want))) << w;
  }
}

TEST(CoupledCoilTee, OnlyNeighboursLargerThanTheArmsOwnCoilFormATee) {
  struct Case {
    const char* what;
    long double left, right;
  };
  // The arm's value slot is 0: read there, every neighbour would pass and a coil of 0.8
  // would be left at -1.2.
  const Case cases[] = {{"right smaller", 3.0L, 0.8L}, {"left smaller", 0.8L, 3.0L}, {"left equal", 1.0L, 3.0L}};
  for (const Case& t : cases) {
    static circuit c;
    c = NegativeArm(t.left, t.right);
    ASSERT_TRUE(FormCoupledCoilTees(c)) << t.what;
    EXPECT_EQ(c.elementCount, 4) << t.what;
    EXPECT_EQ(c.kind[2], 3) << t.what;
    EXPECT_EQ(c.value[1], t.left) << t.what;
    EXPECT_EQ(c.value[3], t.right) << t.what;
  }
  // A positive arm coil is a plain arm.
  static circuit p;
  p = NegativeArm(3.0L, 3.0L);
  p.resonatorL[2] = 1.0L;
  ASSERT_TRUE(FormCoupledCoilTees(p));
  EXPECT_EQ(p.elementCount, 4);
}

TEST(CoupledCoilTee, ATeePastSixtyElementsIsRefused) {
  for (const int count : {58, 59}) {
    static circuit c;
    c = NegativeArm(3.0L, 2.5L);
    for (int k = 5; k <= count; ++k) Put(c, k, k % 2, k % 2, 1.0L);
    static circuit before;
    before = c;
    morvane::ClearErrorBoxReports();
    ladderSynthesisOk = 1;
    const bool ok = FormCoupledCoilTees(c);
    if (count + 2 <= circuit::maxElements) {
      EXPECT_TRUE(ok) << count;
      EXPECT_EQ(c.elementCount, 60) << count;
      EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << count;
      continue;
    }
    EXPECT_FALSE(ok) << count;
    EXPECT_EQ(ladderSynthesisOk, 1) << count << ": the refusal is the result, no design value";
    EXPECT_EQ(c.elementCount, count);
    for (int k = 1; k <= count; ++k) EXPECT_EQ(c.value[k], before.value[k]) << k;
    EXPECT_EQ(c.kind[2], 3);
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    const morvane::Notice& n = morvane::ErrorBoxReports()[0];
    EXPECT_EQ(n.heading, "Error!");
    EXPECT_EQ(n.line1, "Filter Circuit");
    EXPECT_EQ(n.line2.value_or(""), "Is Too Large to Synthesize");
  }
  ladderSynthesisOk = 1;
}

}  // namespace
