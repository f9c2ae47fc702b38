// Reflection-zero selection: closed forms of the classical equal-termination cases, the
// rho0 circle, the conjugate repair and the shift rules, the all-zero input; and the
// reflection coefficient of an edited design against Feldtkeller's identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "numeric/constants.h"
#include "poly/evaluate.h"
#include "prototype/chebyshev.h"
#include "prototype/objects.h"
#include "poly/rootops.h"
#include "synthesis/editedplot.h"
#include "synthesis/reflection.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;

namespace {

class ReflectionZerosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    ResetPrototypeObjects();
    sPlaneGraph = data{};
    protoPlaneGraph = data{};
    reflectionZeros = rootl();
    sourceResistance = loadResistance = 50.0;
    controls = DesignControlState{};
    SetDesignControlReader([this] { return controls; });
  }
  void TearDown() override {
    SetEditedRootsHook({});
    ResetDesignReaders();
  }
  DesignControlState controls;
};

// The zeros sorted by imaginary, then real part.
std::vector<complexl> Sorted(const rootl& r) {
  std::vector<complexl> v(r.root + 1, r.root + 1 + r.count);
  std::sort(v.begin(), v.end(), [](complexl a, complexl b) { return a.im != b.im ? a.im < b.im : a.re < b.re; });
  return v;
}

::testing::AssertionResult ZerosAre(const rootl& got, std::vector<complexl> want, long double tolerance) {
  std::sort(want.begin(), want.end(), [](complexl a, complexl b) { return a.im != b.im ? a.im < b.im : a.re < b.re; });
  const std::vector<complexl> have = Sorted(got);
  if (have.size() != want.size()) return ::testing::AssertionFailure() << have.size() << " zeros, not " << want.size();
  for (std::size_t i = 0; i < want.size(); ++i)
    if (Abs(have[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "zero " << i << ": (" << double(have[i].re) << ", " << double(have[i].im)
                                           << ") not (" << double(want[i].re) << ", " << double(want[i].im) << ")";
  return ::testing::AssertionSuccess();
}

// eps^2 C_n(s) C_n(-s): the squared characteristic numerator of a Chebyshev I design.
polyl ChebyshevSquare(int n, long double rippleDb) {
  polyl k = ChebyshevPolynomial(n) * sqrtl(powl(10.0L, rippleDb / 10.0L) - 1.0L);
  mirrorProduct(k);
  return k;
}

TEST_F(ReflectionZerosTest, ClassicalEqualTerminations) {
  // Maximally flat: every zero at the origin, F = s^n (the tiny constant is the one the
  // equal terminations clear).
  filterType = 2;
  for (int n : {1, 3, 4}) {
    polyl p = polyl::monomial(n % 2 ? -1.0L : 1.0L, 2 * n) + 1e-30L;
    const polyl f = SelectReflectionZeros(p, true, false, false, 0.0L);
    ASSERT_EQ(f.degree, n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(f.c[i], 0.0L) << n;
    EXPECT_EQ(f.c[n], 1.0L);
    EXPECT_TRUE(ZerosAre(reflectionZeros, std::vector<complexl>(n, complexZero), 0.0L));
  }

  // Equal ripple, odd order: one zero at the origin, the rest conjugate pairs on the axis
  // at the zeros of T_n.
  filterType = 3;
  const long double c30 = cosl(pi / 6), c50 = cosl(pi / 10), c51 = cosl(3 * pi / 10);
  EXPECT_TRUE(NearL(c30, 0.8660254L, 5e-8L) && NearL(c50, 0.9510565L, 5e-8L) && NearL(c51, 0.5877853L, 5e-8L));
  SelectReflectionZeros(ChebyshevSquare(3, 1.0L), true, false, false, 0.0L);
  EXPECT_TRUE(ZerosAre(reflectionZeros, {complexZero, {0, c30}, {0, -c30}}, 1e-9L));
  const polyl f5 = SelectReflectionZeros(ChebyshevSquare(5, 0.5L), true, false, false, 0.0L);
  EXPECT_TRUE(ZerosAre(reflectionZeros, {complexZero, {0, c50}, {0, -c50}, {0, c51}, {0, -c51}}, 1e-9L));
  // F is then T_5's polynomial made monic: s (s^2 + c50^2)(s^2 + c51^2).
  EXPECT_TRUE(NearL(f5.c[1], c50 * c50 * c51 * c51, 1e-15L));
  EXPECT_TRUE(NearL(f5.c[3], c50 * c50 + c51 * c51, 1e-15L));

  // Even order: C_4 C_4(-s) with its constant cleared is 16 w (w + 1)(2 w + 1)^2 in w; the
  // two largest roots, 0 and -1/2, stay as they are, the next two become +-j sqrt(3/4).
  SelectReflectionZeros(ChebyshevSquare(4, 1.0L), true, false, false, 0.0L);
  EXPECT_TRUE(ZerosAre(reflectionZeros, {complexZero, {-0.5L, 0}, {0, sqrtl(0.75L)}, {0, -sqrtl(0.75L)}}, 1e-9L));
}

TEST_F(ReflectionZerosTest, UnequalTerminationsPutTheZerosOnTheRho0Circle) {
  // Butterworth n 3 with Rs/RL = 0.5: rho0 = 1/3, F F(-s) = -s^6 + rho0^2.
  filterType = 2;
  sourceResistance = 25.0;
  const polyl p = polyl::monomial(-1.0L, 6) + 1.0L / 9.0L;
  const polyl f = SelectReflectionZeros(p, false, false, false, 0.0L);
  const long double radius = cbrtl(1.0L / 3.0L);
  EXPECT_TRUE(NearL(radius, 0.6933613L, 5e-8L));
  ASSERT_EQ(reflectionZeros.count, 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(NearL(Abs(reflectionZeros.root[i]), radius, 1e-15L)) << i;
    EXPECT_LT(reflectionZeros.root[i].re, 0.0L) << i;
  }
  // F(s) F(-s) = p.
  polyl mirrored = f;
  mirrorProduct(mirrored);
  ASSERT_EQ(mirrored.degree, 6);
  for (int i = 0; i <= 6; ++i) EXPECT_TRUE(NearL(mirrored.c[i], p.c[i], 1e-15L)) << i;
}

// The reflection zeros of a long even-order-modified Chebyshev I between unequal
// terminations, against mpmath's roots of the same polynomial
// (gen_reflection_evenmod.py). Its constant term, rho0^2, is 2e-11 of the top
// coefficient at order 20: taken for rounding noise, it put two zeros at the origin and
// moved every other one (the ladders then missed their design by orders of magnitude).
// A constant that is rounding noise still leaves the zeros at the origin.
TEST_F(ReflectionZerosTest, ASmallConstantThatCountsPlacesTheLowestZeros) {
  filterType = 3;
  struct Case {
    int n = 0;
    long double ratio = 0.0L;
    polyl p;
    std::vector<complexl> zeros;
  };
  std::vector<Case> cases;
  std::ifstream in(MORVANE_TEST_DATA "/reflection_evenmod.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "case") {
      cases.emplace_back();
      long double ripple;
      s >> cases.back().n >> ripple >> cases.back().ratio;
      cases.back().p.degree = 2 * cases.back().n;
    } else if (tag == "c" || tag == "z") {
      std::string a, b;
      s >> a >> b;
      ASSERT_FALSE(cases.empty());
      if (tag == "c") cases.back().p.c[2 * std::stoi(a)] = std::strtold(b.c_str(), nullptr);
      else cases.back().zeros.push_back(complexl(std::strtold(a.c_str(), nullptr), std::strtold(b.c_str(), nullptr)));
    }
  }
  ASSERT_EQ(cases.size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << c.n << " at " << double(c.ratio) << ":1");
    sourceResistance = loadResistance * static_cast<double>(c.ratio);
    ASSERT_EQ(int(c.zeros.size()), c.n);
    SelectReflectionZeros(c.p, false, false, false, 0.0L);
    EXPECT_TRUE(ZerosAre(reflectionZeros, c.zeros, 1e-16L));
  }

  // s^2 (s^2 + 1)(s^2 + 4) with a constant of rounding size: a double zero at the origin.
  polyl p = polyl(1.0L, 0.0L, 0.0L);
  p *= polyl(1.0L, 0.0L, 1.0L);
  p *= polyl(1.0L, 0.0L, 4.0L);
  p.c[0] = 1e-30L;
  sourceResistance = 2.0 * loadResistance;
  SelectReflectionZeros(p, false, false, false, 0.0L);
  EXPECT_TRUE(ZerosAre(reflectionZeros, {complexZero, {0, 1}, {0, 2}}, 1e-12L));
}

TEST_F(ReflectionZerosTest, ConjugateRepairAndShiftRules) {
  // (s^2 + 4)^2 (s^2 + 1) F(-s)-style input: a double root at w = -4, a single one at -1;
  // unequal terminations, so the general branch runs.
  sourceResistance = 10.0;
  polyl p = polyl(1.0L, 0.0L, 4.0L);
  p *= polyl(1.0L, 0.0L, 4.0L);
  p *= polyl(1.0L, 0.0L, 1.0L);
  p.negate();
  struct Case {
    const char* what;
    int type;
    bool zigZagOdd;
    long double zeroFrequency;
    bool editing;
    bool conjugated;
  };
  const Case cases[] = {
      {"Chebyshev I", 3, false, 0.0L, false, false},
      {"zeroFrequency 1 is not a shift", 3, false, 1.0L, false, false},
      {"Custom", 7, false, 0.0L, false, true},
      {"Raised Cos", 10, false, 0.0L, false, true},
      {"custom magnitude", 11, false, 0.0L, false, true},
      {"zig-zag, odd order", 3, true, 0.0L, false, true},
      {"pole-zero editing", 3, false, 0.0L, true, true},
  };
  for (const Case& c : cases) {
    filterType = c.type;
    sPlaneGraph.polesEdited = c.editing;
    controls.sPlaneWindowExists = true;
    controls.sPlaneWindowVisible = true;
    const bool editing = PoleZeroEditing(controls.sPlaneWindowExists, controls.sPlaneProto.checked);
    SelectReflectionZeros(p, false, c.zigZagOdd, editing, c.zeroFrequency);
    if (c.conjugated) {
      EXPECT_TRUE(ZerosAre(reflectionZeros, {{0, 2}, {0, -2}, {0, 1}}, 1e-9L)) << c.what;
    } else {
      EXPECT_TRUE(ZerosAre(reflectionZeros, {{0, 2}, {0, 2}, {0, 1}}, 1e-9L)) << c.what;
    }
  }
  // The window must exist for its marks to count, and its Proto box selects the record
  // whose marks count (the prototype's carries none here).
  filterType = 3;
  EXPECT_FALSE(PoleZeroEditing(true, true));
  controls.sPlaneWindowExists = false;
  EXPECT_FALSE(PoleZeroEditing(controls.sPlaneWindowExists, controls.sPlaneProto.checked));
  SelectReflectionZeros(p, false, false, false, 0.0L);
  EXPECT_TRUE(ZerosAre(reflectionZeros, {{0, 2}, {0, 2}, {0, 1}}, 1e-9L));

  // A shifted asymmetric design: the pair is repaired, every zero moved onto the axis, and
  // with an odd count the last one to the real axis at -|y|.
  SelectReflectionZeros(p, false, false, false, 1.5L);
  ASSERT_EQ(reflectionZeros.count, 3);
  const std::vector<complexl> z = Sorted(reflectionZeros);
  int real = 0;
  for (const complexl& x : z) real += x.im == 0.0L;
  EXPECT_EQ(real, 1);
  for (const complexl& x : z)
    if (x.im != 0.0L) {
      EXPECT_EQ(x.re, 0.0L);
    }
  // Shifted Butterworth with equal terminations: every zero at j zeroFrequency, the last
  // moved to -zeroFrequency.
  filterType = 2;
  sourceResistance = loadResistance;
  SelectReflectionZeros(p, false, false, false, 1.5L);
  EXPECT_TRUE(ZerosAre(reflectionZeros, {{0, 1.5L}, {0, -1.5L}, {-1.5L, 0}}, 1e-15L));
}

TEST_F(ReflectionZerosTest, AnAllZeroPolynomialLeavesTheZerosAlone) {
  reflectionZeros = rootl(complexl(1, 2), complexl(1, -2));
  rootl mine(complexl(3, 0), complexl(4, 0));
  polyl p;
  p.degree = 6;
  for (int i = 0; i <= 6; ++i) p.c[i] = 0.0L;
  const polyl f = SelectReflectionZeros(p, true, false, false, 0.0L, mine);
  EXPECT_EQ(f.degree, 0);
  EXPECT_EQ(f.c[0], 0.0L);
  EXPECT_EQ(reflectionZeros.count, 2);
  EXPECT_EQ(reflectionZeros.root[1].re, 1.0L);
  EXPECT_EQ(mine.root[1].re, 3.0L);
}

TEST_F(ReflectionZerosTest, EditedDesignsReflectionSatisfiesFeldtkeller) {
  // The edited road, its roots supplied by a hook: a Butterworth band pass (n 3, relative
  // width 0.5) at 2000 rad/s, with Rs = 30 and RL = 50 ohms.
  const long double w0 = 2000.0L, rs = 30.0L, rl = 50.0L;
  poly2l h(polyl(1.0L), polyl(1.0L, 1.0L) * polyl(1.0L, 1.0L, 1.0L));
  h.bandPass(0.5L);
  h.numerator *= 0.125L;  // the transform balances the degrees by s^3, not (b s)^3
  h.scaleFrequency(1.0L / w0);
  passiveMode = 1;
  sourceResistance = rs;
  loadResistance = rl;
  SetEditedRootsHook([&](rootl& zeros, rootl& poles) {
    zeros = rootl(h.numerator);
    poles = rootl(h.denominator);
    workingFunction = h;
    workingFunction.valid = 1;
  });
  sPlaneGraph.polesEdited = 1;  // the road runs for an edited plot
  reflectionFunction.valid = 1;
  reflectionCascade = polyml();
  BuildFromEditedPlot(CurrentDesignControls());
  EXPECT_EQ(reflectionFunction.valid, 0);
  ASSERT_GT(reflectionCascade.count, 0);
  for (int i = 0; i < 200; ++i) {
    const long double w = w0 * powl(10.0L, -1.0L + 2.0L * i / 199.0L);
    const long double rho = Abs(reflectionCascade.valueAt(complexl(0, w)));
    const long double t = Abs(h.valueAt(complexl(0, w))) * rl / (rs + rl);
    EXPECT_TRUE(NearL(1.0L - rho * rho, 4.0L * rs / rl * t * t, 1e-9L)) << w;
  }
  // Every reflection zero in the left half plane, none at the origin.
  const rootl zeros = CascadeZeros(reflectionCascade);
  ASSERT_EQ(zeros.count, 6);
  for (int i = 1; i <= 6; ++i) EXPECT_LT(zeros.root[i].re, 0.0L) << i;
}

}  // namespace
