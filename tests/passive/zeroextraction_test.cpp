// Zero shifting on small functions worked by hand: the zero selection by tags, the retry
// that exchanges roots and leaves tags, the pole pair chosen with a zero source, the pair
// routine's cancelled factor s and its refusal of a branch with no K or no omega^2.
#include <gtest/gtest.h>

#include "app/designobjects.h"
#include "passive/zeroextraction.h"
#include "poly/poly2l.h"
#include "records/circuit.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;

namespace {

rootl Zeros(std::initializer_list<std::pair<complexl, int>> zeros) {
  rootl r;
  for (const auto& [z, tag] : zeros) {
    ++r.count;
    r.root[r.count] = z;
    r.tag[r.count] = tag;
  }
  return r;
}

// F = (s^2 + 1)/s: v(z) = 1 - 1/w^2 at z = jw, negative at w = 0.5, 0.75 at w = 2, where
// F - 0.75 s = (s^2 + 4)/(4 s) leaves the branch 4 s/(s^2 + 4): L 1/4, C 1.
poly2l Tank() { return MakePoly2l(polyl(1.0L, 0.0L, 1.0L), polyl(1.0L, 0.0L)); }

class ZeroExtraction : public ::testing::Test {
 protected:
  void SetUp() override {
    c.clear();
    c.sourceOhms = 1.0L;
    c.elementCount = 3;
  }
  static circuit c;
};
circuit ZeroExtraction::c;

TEST_F(ZeroExtraction, NothingLeftOrNothingDueChangesNothing) {
  poly2l f = Tank();
  ladderRoots = Zeros({{complexl(0, 2), 0}});
  int k = 0;
  EXPECT_FALSE(ExtractTransmissionZero(k, f, c, 5, 0.2));
  EXPECT_EQ(f.numerator, Tank().numerator);
  EXPECT_EQ(c.value[4], 0.0L);
  // Every zero tagged for another element.
  ladderRoots = Zeros({{complexl(0, 2), 7}, {complexl(0, 3), 9}});
  k = 2;
  EXPECT_FALSE(ExtractTransmissionZero(k, f, c, 5, 0.2));
  EXPECT_FALSE(ExtractTransmissionZeroPair(k, f, c, 5, 0.2));
  EXPECT_EQ(k, 2);
  EXPECT_EQ(ladderRoots.root[1].im, 2.0L);
  EXPECT_EQ(f.numerator, Tank().numerator);
}

TEST_F(ZeroExtraction, ADueZeroMovesToTheTopWithItsTag) {
  poly2l f = Tank();
  ladderRoots = Zeros({{complexl(0, 2), 4}, {complexl(0, 3), 0}});
  int k = 2;
  ASSERT_TRUE(ExtractTransmissionZero(k, f, c, 5, 0.2));
  EXPECT_EQ(k, 1);
  EXPECT_EQ(ladderRoots.root[2].im, 2.0L);
  EXPECT_EQ(ladderRoots.tag[2], 4);
  EXPECT_EQ(ladderRoots.tag[1], 0);
  EXPECT_PRED3(NearL, c.value[4], 0.75L, 1e-18L);
  EXPECT_PRED3(NearL, c.pairValue1, 0.25L, 1e-18L);
  EXPECT_PRED3(NearL, c.pairValue2, 1.0L, 1e-18L);
}

TEST_F(ZeroExtraction, ANegativeShiftTriesTheZerosBelowAndLeavesTheTags) {
  poly2l f = Tank();
  ladderRoots = Zeros({{complexl(0, 2), 7}, {complexl(0, 0.5), 0}});
  int k = 2;
  ASSERT_TRUE(ExtractTransmissionZero(k, f, c, 3, 0.2));
  EXPECT_EQ(ladderRoots.root[2].im, 2.0L);
  EXPECT_EQ(ladderRoots.root[1].im, 0.5L);
  EXPECT_EQ(ladderRoots.tag[2], 0);
  EXPECT_EQ(ladderRoots.tag[1], 7);
  EXPECT_PRED3(NearL, c.value[4], 0.75L, 1e-18L);
  // A small positive shift starts no search: x = 0.2 and v = 0.1 at w = 1/sqrt(0.9).
  f = Tank();
  ladderRoots = Zeros({{complexl(0, 2), 0}, {complexl(0, 1.0L / sqrtl(0.9L)), 0}});
  k = 2;
  ASSERT_TRUE(ExtractTransmissionZero(k, f, c, 3, 0.2));
  EXPECT_PRED3(NearL, c.value[4], 0.1L, 1e-17L);
  EXPECT_EQ(ladderRoots.root[1].im, 2.0L);
}

TEST_F(ZeroExtraction, WithoutSourceResistanceTheNearestRootChoosesThePair) {
  // F = M/D + s with M = (s^2 - s + q)(s + q - 4), D = s^2 + 1: M(j2) is real, so the shift
  // at z = j2 is exactly 1 and F - s = M/D. The root of M nearest to j2 is 0.5 + j sqrt(q - 1/4).
  c.sourceOhms = 0.0L;
  for (const long double im : {0.001L, 0.02L}) {
    const long double q = 0.25L + im * im;
    const polyl m = polyl(1.0L, -1.0L, q) * polyl(1.0L, q - 4.0L);
    const polyl d(1.0L, 0.0L, 1.0L);
    poly2l f = MakePoly2l(m + polyl::monomial(1.0L, 1) * d, d);
    ladderRoots = Zeros({{complexl(0, 2), 0}});
    int k = 1;
    ExtractTransmissionZero(k, f, c, 3, 0.2);
    EXPECT_PRED3(NearL, c.value[4], 1.0L, 1e-15L) << im;
    // The branch's product L C is 1/w^2 of the pair: -4 for the real pair +-0.5, 1/q for
    // the root and its conjugate.
    const long double lc = c.pairValue1 * c.pairValue2;
    if (im < 0.01L) EXPECT_PRED3(NearL, lc, -4.0L, 1e-9L) << im;
    else EXPECT_PRED3(NearL, lc, 1.0L / q, 1e-9L) << im;
  }
}

}  // namespace

namespace {

// The ladder F = s + 1/s + 1/Y with Y = s/(s^2 + 4) + 2 s/(s^2 + 9) + s/(s + 1): the series
// arm L 1, C 1 meets F at j2 and j3, where Y has its poles; the branches are L 1, C 1/4 (j2)
// and L 1/2, C 2/9 (j3), and the rest is the series R 1, C 1: (s + 1)/s. F's own pole at 0
// makes the constant terms of F - arm vanish together, a factor s to cancel; `residue` is
// what rounding leaves of F's denominator constant, so that the terms are tiny, not 0.
poly2l PairLadder(long double residue = 0.0L) {
  const polyl s = polyl::monomial(1.0L, 1);
  const polyl q2(1.0L, 0.0L, 4.0L), q3(1.0L, 0.0L, 9.0L), r(1.0L, 1.0L);
  const polyl m = q3 * r + polyl(2.0L) * q2 * r + q2 * q3;  // Y = s m / (q2 q3 r)
  const polyl dy = q2 * q3 * r;
  polyl d = s * m;
  d.c[0] = residue;
  return MakePoly2l(polyl(1.0L, 0.0L, 1.0L) * m + dy, d);
}

TEST_F(ZeroExtraction, ThePairRoutineCancelsTheCommonFactorS) {
  for (const long double residue : {0.0L, 1e-12L, 1e-10L}) {
    poly2l f = PairLadder(residue);
    ladderRoots = Zeros({{complexl(0, 3), 0}, {complexl(0, 2), 0}});
    int k = 2;
    ASSERT_TRUE(ExtractTransmissionZeroPair(k, f, c, 3, 0.2)) << residue;
    EXPECT_EQ(k, 0);
    EXPECT_PRED3(NearL, c.value[4], 1.0L, 1e-7L) << residue;  // C
    EXPECT_PRED3(NearL, c.value[5], 1.0L, 1e-7L) << residue;  // L
    // The part over the second zero (j3) first, then the first (j2).
    EXPECT_PRED3(NearL, c.pairValue1, 0.5L, 1e-7L) << residue;
    EXPECT_PRED3(NearL, c.pairValue2, 2.0L / 9.0L, 1e-7L) << residue;
    EXPECT_PRED3(NearL, c.pairValue3, 1.0L, 1e-7L) << residue;
    EXPECT_PRED3(NearL, c.pairValue4, 0.25L, 1e-7L) << residue;
    // The rest is (s + 1)/s of degree 1 over 1: no near pole and zero left at the origin.
    EXPECT_EQ(f.numerator.degree, 1) << residue;
    EXPECT_EQ(f.denominator.degree, 1) << residue;
    for (const complexl s : {complexl(0.0L, 0.7L), complexl(1.3L, 0.0L), complexl(0.2L, 5.0L)}) {
      const complexl want = (s + complexl(1.0L, 0.0L)) / s;
      EXPECT_PRED3(NearL, Abs(f.valueAt(s) - want), 0.0L, 1e-7L) << residue << " at " << s.re << " " << s.im;
    }
  }
}

TEST_F(ZeroExtraction, APairWithAZeroBranchIsRefusedWithUnitBranchValues) {
  struct Case {
    const char* name;
    poly2l f;
    rootl zeros;
  };
  // A zero at the origin: its omega^2 is 0 and the arm has no finite C.
  // A pole pair at j3 carrying 1/(s^2 + 9) and no s term: its K is 0.
  const polyl s = polyl::monomial(1.0L, 1);
  const polyl q2(1.0L, 0.0L, 4.0L), q3(1.0L, 0.0L, 9.0L);
  // Y = s/(s^2 + 4) + 1/(s^2 + 9) + 1 = (s q3 + q2 + q2 q3)/(q2 q3).
  const polyl ny = s * q3 + q2 + q2 * q3, dy = q2 * q3;
  const poly2l lossy = MakePoly2l(polyl(1.0L, 0.0L, 1.0L) * ny + s * dy, s * ny);
  const Case cases[] = {
      {"zero at the origin", PairLadder(), Zeros({{complexl(0, 2), 0}, {complexl(0, 0), 0}})},
      {"no s term at j3", lossy, Zeros({{complexl(0, 2), 0}, {complexl(0, 3), 0}})},
  };
  for (const Case& t : cases) {
    poly2l f = t.f;
    ladderRoots = t.zeros;
    c.pairValue1 = c.pairValue2 = c.pairValue3 = c.pairValue4 = 7.0L;
    int k = 2;
    EXPECT_FALSE(ExtractTransmissionZeroPair(k, f, c, 3, 0.2)) << t.name;
    EXPECT_EQ(k, 2) << t.name;
    EXPECT_EQ(c.pairValue1, 1.0L) << t.name;
    EXPECT_EQ(c.pairValue2, 1.0L) << t.name;
    EXPECT_EQ(c.pairValue3, 1.0L) << t.name;
    EXPECT_EQ(c.pairValue4, 1.0L) << t.name;
  }
}

}  // namespace
