// Zero shifting on small functions worked by hand: the zero selection by tags, the retry
// that exchanges roots and leaves tags, and the pole pair chosen with a zero source.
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
