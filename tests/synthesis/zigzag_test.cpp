// The zig-zag band pass: the mirrored zero keeps |rho| and moves one zero across the axis;
// the two precisions agree; the edge cases of the scan and of the section pass.
#include <gtest/gtest.h>

#include <cmath>

#include "poly/evaluate.h"
#include "poly/rootl.h"
#include "poly/rootops.h"
#include "synthesis/reflectionzigzag.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/network_fixture.h"

using morvane::test::NearL;

namespace {

int RightHalfPlaneZeros(const polyl& p) {
  const rootl z(p);
  int n = 0;
  for (int i = 1; i <= z.count; ++i) n += z.root[i].re > 1e-12L;
  return n;
}

// |rho(jw)| at 200 points of 0.05 .. 20.
::testing::AssertionResult SameMagnitude(const poly2l& a, const poly2l& b, long double tolerance) {
  for (int i = 0; i < 200; ++i) {
    const long double w = 0.05L * powl(400.0L, i / 199.0L);
    const long double x = Abs(a.valueAt(complexl(0, w))), y = Abs(b.valueAt(complexl(0, w)));
    if (AbsL(x - y) > tolerance) return ::testing::AssertionFailure() << "at " << double(w) << ": " << double(x) << " vs " << double(y);
  }
  return ::testing::AssertionSuccess();
}

class ZigZagTest : public NetworkTest {
 protected:
  // The band pass with and without the zig-zag option.
  void BuildBoth(int type, int order, long double ripple, double rs, double rl, double b) {
    passiveMode = 1;
    controls.zigZag = {false, true};
    Build(type, order, ripple, rs, rl, 'p', b);
    plain = reflectionFunction;
    controls.zigZag = {true, true};
    Build(type, order, ripple, rs, rl, 'p', b);
  }
  poly2l plain;
};

TEST_F(ZigZagTest, AMirroredRealZeroKeepsTheReflectionMagnitude) {
  // Butterworth n 3 with Rs/RL = 1/2 over a wide band (b = 4): the real low-pass zero on
  // the rho0 circle gives two real band-pass zeros, and the nearer one is mirrored.
  BuildBoth(butterworth, 3, 0, 25, 50, 4.0);
  ASSERT_EQ(reflectionFunction.valid, 1);
  EXPECT_TRUE(SameMagnitude(reflectionFunction, plain, 1e-9L));
  EXPECT_EQ(RightHalfPlaneZeros(reflectionFunction.numerator), RightHalfPlaneZeros(plain.numerator) + 1);
  EXPECT_TRUE(reflectionWork == reflectionFunction);
  // The section set took the same change (passBandFrequency 1: rad/s is normalised).
  for (long double w : {0.1L, 0.7L, 1.0L, 3.0L})
    EXPECT_TRUE(NearL(Abs(reflectionCascade.valueAt(complexl(0, w))), Abs(reflectionFunction.valueAt(complexl(0, w))), 1e-12L));
  const rootl zeros = CascadeZeros(reflectionCascade);
  int right = 0;
  for (int i = 1; i <= zeros.count; ++i) right += zeros.root[i].re > 1e-12L;
  EXPECT_EQ(right, 1);
}

TEST_F(ZigZagTest, BothPrecisionsAgree) {
  struct Case {
    int type, order;
    double rs, b;
  };
  for (const Case& c : {Case{butterworth, 7, 25, 0.2}, Case{butterworth, 3, 25, 4.0}, Case{chebyshev1, 5, 10, 0.5}}) {
    passiveMode = 1;
    controls.zigZag = {false, true};
    Build(c.type, c.order, 0.5L, c.rs, 50, 'p', c.b);
    ASSERT_EQ(reflectionFunction.valid, 1);
    controls.zigZag = {true, true};
    const poly2l function = reflectionFunction, work = reflectionWork;
    const polyml cascade = reflectionCascade;
    ApplyZigZag(false, ZigZagPrecision::extended);
    const poly2l extended = reflectionFunction;
    const polyml extendedCascade = reflectionCascade;
    reflectionFunction = function;
    reflectionWork = work;
    reflectionCascade = cascade;
    ApplyZigZag(false, ZigZagPrecision::multi);
    ASSERT_EQ(reflectionFunction.numerator.degree, extended.numerator.degree) << c.order;
    const long double scale = AbsL(extended.numerator.c[extended.numerator.degree]);
    for (int i = 0; i <= extended.numerator.degree; ++i)
      EXPECT_TRUE(NearL(reflectionFunction.numerator.c[i] / scale, extended.numerator.c[i] / scale, 1e-9L)) << c.order << " c" << i;
    for (long double w : {0.3L, 0.9L, 1.0L, 1.2L})
      EXPECT_TRUE(NearL(Abs(reflectionCascade.valueAt(complexl(0, w)) - extendedCascade.valueAt(complexl(0, w))), 0, 1e-9L));
  }
}

TEST_F(ZigZagTest, TheCharacteristicNumeratorUsesThePairAtMinusOne) {
  // An equal-termination elliptic band pass narrow enough for multi-precision (n 7,
  // b 0.04): the prototype keeps its zig-zag numerator in multi-precision; it is divided
  // by (s + 1)^2 and multiplied by s^2 - 1, and the equal terminations make it even.
  passiveMode = 1;
  controls.zigZag = {true, true};
  filterType = elliptic;
  filterOrder = 7;
  passBandRipple = -0.5L;
  stopBandRatio = 2.0L;
  sourceResistance = loadResistance = 50;
  bandPassClass = 1;
  lowPassClass = 0;
  passBandFrequency = 1.0;
  passBandWidth = 0.04;
  lowerBandEdge = 0.98019;
  upperBandEdge = 1.02019;
  EnsurePrototype(CurrentDesignControls());
  ASSERT_TRUE(protoFunction.valid) << (morvane::ErrorBoxReports().empty() ? "" : morvane::ErrorBoxReports()[0].line1);
  workingFunction.valid = 1;
  Capture(50);
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  ASSERT_EQ(reflectionFunction.valid, 1);
  const polyl& n = reflectionFunction.numerator;
  ASSERT_GE(n.degree, 2);
  for (int i = 1; i <= n.degree; i += 2) EXPECT_EQ(n.c[i], 0.0L) << i;
  EXPECT_GT(n.c[0], 0.0L);
  const long double size = AbsL(n.c[n.degree]) + AbsL(n.c[0]);
  EXPECT_LT(AbsL(valueAt(n, 1.0L)), 1e-9L * size);
  EXPECT_LT(AbsL(valueAt(n, -1.0L)), 1e-9L * size);
  EXPECT_TRUE(reflectionWork == reflectionFunction);
}

// A hand-made odd-order state: reflectionFunction with the given numerator over a fixed
// denominator, reflectionCascade with the given section numerators.
void SetState(const polyl& numerator, std::initializer_list<polysl> sections) {
  filterOrder = 3;
  reflectionFunction = poly2l(numerator, polyl::fromAscending({1, 2, 2, 1}) * polyl(1.0L, 1.0L, 1.0L));
  reflectionWork = reflectionFunction;
  reflectionCascade = polyml();
  reflectionCascade.count = 0;
  for (const polysl& n : sections) {
    polys2l& s = reflectionCascade.section[++reflectionCascade.count];
    s = polys2l(n, polysl(1.0L, 1.0L, 1.0L));
  }
  reflectionCascade.section[0] = 1.0L;
}

TEST_F(ZigZagTest, EdgeCasesOfTheScanAndTheSectionPass) {
  passBandFrequency = 1.0;
  passBandWidth = 0.5;
  // Real zeros on both sides: nothing changes, not even the sign, with equal terminations.
  sourceResistance = loadResistance = 50;
  // (s + 0.5)(s - 0.3)(s^2 + s + 1): a negative constant, odd terms present.
  const polyl both = polyl(1.0L, 0.5L) * polyl(1.0L, -0.3L) * polyl(1.0L, 1.0L, 1.0L);
  SetState(both, {polysl(1.0L, 0.0L, 1.0L)});
  ApplyZigZag(false, ZigZagPrecision::extended);
  EXPECT_TRUE(reflectionFunction.numerator == both);
  EXPECT_LT(reflectionFunction.numerator.c[0], 0.0L);

  // Several degree-2 section numerators, none holding the reference zero -0.4: the
  // degree-4 section that holds it is not examined.
  sourceResistance = 25;
  const polyl real = polyl(1.0L, 0.4L) * polyl(1.0L, 3.0L) * polyl(1.0L, 1.0L, 1.0L);
  const polysl quartic = MakePolysl(polyl(1.0L, 0.4L) * polyl(1.0L, 3.0L) * polyl(1.0L, 0.0L, 1.0L));
  SetState(real, {polysl(1.0L, 0.0L, 1.0L), polysl(1.0L, 2.0L, 5.0L), quartic});
  ApplyZigZag(false, ZigZagPrecision::extended);
  EXPECT_TRUE(reflectionCascade.section[3].numerator == quartic);
  // The function's numerator had its zero -0.4 mirrored.
  EXPECT_TRUE(NearL(valueAt(reflectionFunction.numerator, 0.4L), 0.0L, 1e-15L));
  // Without degree-2 numerators the degree-4 section is taken.
  SetState(real, {polysl(1.0L, 1.0L), quartic});
  ApplyZigZag(false, ZigZagPrecision::extended);
  EXPECT_FALSE(reflectionCascade.section[2].numerator == quartic);
  EXPECT_TRUE(NearL(valueAt(reflectionCascade.section[2].numerator, 0.4L), 0.0L, 1e-15L));

  // An even order with unequal terminations: unchanged.
  SetState(real, {polysl(1.0L, 0.0L, 1.0L)});
  filterOrder = 4;
  ApplyZigZag(false, ZigZagPrecision::extended);
  EXPECT_TRUE(reflectionFunction.numerator == real);
  for (int i = 0; i <= real.degree; ++i) EXPECT_EQ(reflectionFunction.numerator.c[i], real.c[i]);
}

}  // namespace
