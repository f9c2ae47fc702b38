// The passive network functions: Feldtkeller's identity across types, orders, classes and
// terminations; published element values through the Cauer expansion of the ladder
// function; the singly terminated, delay, zero-load and cache rules; the faults of the
// termination bound, a non-monic prototype and the ladder marks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "poly/evaluate.h"
#include "prototype/objects.h"
#include "synthesis/assembly.h"
#include "synthesis/network.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/network_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

// The working source resistance: even-order equal-ripple designs are held inside the
// termination bound.
long double WorkingSource(int type, int order, long double rippleDb, long double rs, long double rl) {
  if (order % 2 != 0 || (type != chebyshev1 && type != elliptic)) return rs;
  const long double e2 = powl(10.0L, rippleDb / 10.0L) - 1.0L;
  const long double bound = (1.0L + 2.0L * e2 + 2.0L * sqrtl(e2 * e2 + e2)) * 1.000001L;
  long double r = rs / rl;
  if (r > 1.0L) r = 1.0L / r;
  return std::min(r, 1.0L / bound) * rl;
}

// T = the companion times g k, g its DC (or high-frequency) normalisation.
poly2l Transfer(long double rs, long double rl) {
  poly2l t = protoCompanion;
  const polyl& n = t.numerator;
  const polyl& d = t.denominator;
  const long double g = n.c[0] != 0.0L ? d.c[0] / n.c[0] : d.c[d.degree] / n.c[n.degree];
  t.numerator *= g * rl / (rs + rl);
  return t;
}

// 1 - |rho(jw)|^2 = 4 (Rs/RL) |T(jw)|^2 at 200 points from 0.01 to 100.
::testing::AssertionResult Feldtkeller(const poly2l& rho, const poly2l& t, long double r, long double tolerance) {
  for (int i = 0; i < 200; ++i) {
    const long double w = powl(10.0L, -2.0L + 4.0L * i / 199.0L);
    const long double a = Abs(rho.valueAt(complexl(0, w))), b = Abs(t.valueAt(complexl(0, w)));
    if (AbsL(1.0L - a * a - 4.0L * r * b * b) > tolerance)
      return ::testing::AssertionFailure() << "at w = " << double(w) << ": 1 - |rho|^2 = " << double(1 - a * a)
                                           << ", 4 r |T|^2 = " << double(4 * r * b * b);
  }
  return ::testing::AssertionSuccess();
}

// The Cauer expansion at infinity of a driving-point function: element values g1..gn and
// the constant left at the end.
std::vector<long double> Cauer(poly2l z) {
  std::vector<long double> g;
  polyl a = z.numerator, b = z.denominator;
  while (b.degree >= 0 && a.degree == b.degree + 1) {
    const long double q = a.c[a.degree] / b.c[b.degree];
    g.push_back(q);
    polyl rest = a - (b << 1) * q;
    rest.degree = a.degree - 2 >= 0 ? a.degree - 2 : 0;
    a = b;
    b = rest;
    if (a.degree == 0) break;
  }
  g.push_back(a.c[0] / b.c[0]);
  return g;
}

TEST_F(NetworkTest, FeldtkellerHoldsForEveryClassicalType) {
  struct Termination {
    double rs, rl;
  };
  const Termination terminations[] = {{50, 50}, {25, 50}, {100, 50}, {10, 50}};
  for (int type : {butterworth, chebyshev1, chebyshev2, hourglass, elliptic}) {
    for (int order : {3, 4, 5}) {
      for (const Termination& tr : terminations) {
        for (char cls : {'l', 'p'}) {
          SCOPED_TRACE(::testing::Message() << "type " << type << " order " << order << " Rs " << tr.rs << " class " << cls);
          Build(type, order, 1.0L, tr.rs, tr.rl, cls);
          ASSERT_EQ(reflectionFunction.valid, 1);
          const long double rs = WorkingSource(type, order, 1.0L, tr.rs, tr.rl);
          const bool atBound = rs != tr.rs && rs / tr.rl > 0.37L;
          // An even-order Hourglass design peaks 1.6e-5 above its DC gain, to which T is
          // normalised; between equal terminations that is 3e-5 beyond what a passive
          // network passes, and the reflection zeros sit at K's zeros regardless.
          const bool hourglassPeak = type == hourglass && order % 2 == 0 && tr.rs == tr.rl;
          const long double tolerance = hourglassPeak ? 1e-4L : atBound ? 1e-6L : 1e-9L;
          const poly2l t = Transfer(rs, tr.rl);
          EXPECT_TRUE(Feldtkeller(reflectionWork, t, rs / tr.rl, tolerance));
          if (cls == 'p') {
            // The band-pass reflection is the low pass's at x = (w^2 - 1)/(b w), and its
            // cascade (in rad/s at w0 = 1) the same function.
            for (int i = 1; i < 200; ++i) {
              const long double w = 0.2L + 1.6L * i / 199.0L;
              const long double x = (w * w - 1.0L) / (0.3L * w);
              const complexl bp = reflectionFunction.valueAt(complexl(0, w));
              EXPECT_TRUE(NearL(Abs(bp), Abs(reflectionWork.valueAt(complexl(0, x))), 1e-9L)) << w;
              EXPECT_TRUE(NearL(Abs(reflectionCascade.valueAt(complexl(0, w)) - bp), 0.0L, 1e-12L)) << w;
            }
          }
        }
      }
    }
  }
}

TEST_F(NetworkTest, LadderFunctionGivesThePublishedElementValues) {
  struct Case {
    const char* what;
    int type, order;
    long double ripple;
    double rs, rl;
    double snapshotRs;  // the source resistance the user entered
    std::vector<long double> g;
  };
  const Case cases[] = {
      {"Butterworth n 3, equal", butterworth, 3, 0, 50, 50, 50, {1, 2, 1, 1}},
      {"Chebyshev I n 3, 1 dB, equal", chebyshev1, 3, 1, 50, 50, 50, {2.023593L, 0.994102L, 2.023593L, 1}},
      {"Chebyshev I n 4, 1 dB, entered 50/50", chebyshev1, 4, 1, 18.798934, 50, 50,
       {2.099051L, 1.064441L, 2.831117L, 0.789199L, 2.659723L}},
      {"Chebyshev I n 4, 1 dB, 10/50", chebyshev1, 4, 1, 10, 50, 10, {5.946285L, 0.419488L, 6.847515L, 0.254894L, 5}},
      {"Chebyshev I n 5, 0.5 dB, equal", chebyshev1, 5, 0.5L, 50, 50, 50,
       {1.705770L, 1.229627L, 2.540827L, 1.229627L, 1.705770L, 1}},
  };
  for (const Case& c : cases) {
    // The working-function build lowered the source of an even-order design in place; its
    // snapshot keeps the pair as entered.
    loadResistance = c.rl;
    filterType = c.type;
    filterOrder = c.order;
    passBandRipple = -c.ripple;
    sourceResistance = c.rs;
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    ASSERT_TRUE(protoFunction.valid) << c.what;
    ASSERT_TRUE(morvane::ErrorBoxReports().empty()) << morvane::ErrorBoxReports()[0].line1;
    workingFunction.valid = 1;
    Capture(c.snapshotRs);
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
    ASSERT_EQ(reflectionFunction.valid, 1) << c.what;
    ASSERT_EQ(ladderFunction.valid, 1) << c.what;
    const std::vector<long double> g = Cauer(ladderFunction);
    ASSERT_EQ(g.size(), c.g.size()) << c.what;
    for (std::size_t i = 0; i < g.size(); ++i) EXPECT_TRUE(NearL(g[i], c.g[i], 5e-7L)) << c.what << " g" << i + 1;
  }
}

TEST_F(NetworkTest, TheTerminationBoundForOneDbRipple) {
  const long double rs = WorkingSource(chebyshev1, 4, 1.0L, 50, 50);
  EXPECT_TRUE(NearL(rs / 50, 0.375979L, 5e-7L));
  Build(chebyshev1, 4, 1.0L, 50, 50);
  EXPECT_TRUE(Feldtkeller(reflectionWork, Transfer(rs, 50), rs / 50, 1e-6L));
}

TEST_F(NetworkTest, SinglyTerminatedAndDelayDesigns) {
  // A doubly terminated build first, so that a stale cascade would show.
  Build(chebyshev1, 5, 0.5L, 25, 50);
  ASSERT_GT(reflectionCascade.count, 1);
  Build(chebyshev1, 5, 0.5L, 0, 50);
  ASSERT_EQ(reflectionFunction.valid, 1);
  EXPECT_EQ(reflectionFunction.numerator.degree, 0);
  EXPECT_EQ(reflectionFunction.valueAt(complexl(0, 0.7L)), complexOne);
  for (long double w : {0.0L, 0.5L, 3.0L}) EXPECT_TRUE(NearL(Abs(reflectionCascade.valueAt(complexl(0, w)) - complexOne), 0, 1e-15L)) << w;
  // The even/odd split of D: D's own parity over the other.
  const polyl& d = protoCompanion.denominator;
  ASSERT_EQ(ladderFunction.valid, 1);
  ASSERT_EQ(ladderFunction.numerator.degree, 5);
  ASSERT_EQ(ladderFunction.denominator.degree, 4);
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(ladderFunction.numerator.c[i], i % 2 == 1 ? d.c[i] / d.c[5] : 0.0L) << i;
    if (i < 5) {
      EXPECT_EQ(ladderFunction.denominator.c[i], i % 2 == 0 ? d.c[i] / d.c[5] : 0.0L) << i;
    }
  }
  EXPECT_EQ(ladderFunction2.valid, 0);

  // The delay type: no ladder functions, rho scaled by (Rs - RL)/(Rs + RL).
  morvane::ClearErrorBoxReports();
  Build(delay, 3, 0, 25, 50);
  ASSERT_EQ(reflectionFunction.valid, 1);
  EXPECT_EQ(ladderFunction.valid, 0);
  EXPECT_EQ(ladderFunction2.valid, 0);
  // The prototype is an all-pass, so |T| = RL/(Rs + RL) everywhere: the mismatch alone.
  const long double mismatch = (25.0L - 50.0L) / 75.0L;
  for (long double w : {0.0L, 0.1L, 1.0L, 2.0L, 50.0L}) {
    const complexl rho = reflectionFunction.valueAt(complexl(0, w));
    EXPECT_TRUE(NearL(rho.re, mismatch, 1e-15L)) << w;
    EXPECT_TRUE(NearL(rho.im, 0.0L, 1e-15L)) << w;
  }
}

TEST_F(NetworkTest, AZeroLoadIsRefusedAndMarksTheDesignStale) {
  lineRequest = 1;
  lineSourceResistance = 50;
  lineLoadResistance = 0;
  Build(butterworth, 3, 0, 50, 50);
  EXPECT_EQ(reflectionFunction.valid, 0);
  EXPECT_EQ(workingFunction.valid, 0);
  const auto& reports = morvane::ErrorBoxReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].heading, "ERROR!");
  EXPECT_EQ(reports[0].line1, "Load Resistance Is zero");
  EXPECT_EQ(reports[0].line2.value_or(""), "Load Resistance Must be non-zero");
}

TEST_F(NetworkTest, ALaterCallReturnsAtOnce) {
  Build(butterworth, 3, 0, 25, 50);
  const poly2l before = reflectionWork;
  protoCompanion.denominator.c[0] *= 2;
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  EXPECT_TRUE(reflectionWork == before);
  reflectionFunction.valid = 0;
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  EXPECT_FALSE(reflectionWork == before);
}

TEST_F(NetworkTest, ClassTransformsKeepFunctionAndCascadeAlike) {
  for (char cls : {'h', 'p', 's'}) {
    Build(elliptic, 5, 0.5L, 30, 50, cls, 0.4);
    ASSERT_EQ(reflectionFunction.valid, 1) << cls;
    // The cascade is in rad/s: scale it to a centre other than 1 to see the scaling.
  }
  for (char cls : {'h', 'p', 's'}) {
    Build(chebyshev2, 4, 0, 30, 50, cls, 0.4);
    passBandFrequency = 1.0;
    for (int i = 0; i < 200; ++i) {
      const long double w = powl(10.0L, -1.5L + 3.0L * i / 199.0L);
      const complexl a = reflectionFunction.valueAt(complexl(0, w)), b = reflectionCascade.valueAt(complexl(0, w));
      EXPECT_LE(Abs(a - b), 1e-12L * std::max(1.0L, Abs(a))) << cls << " " << double(w);
    }
  }
  // At a centre of 1000 rad/s the cascade is the function at w / 1000.
  filterType = chebyshev2;
  Build(chebyshev2, 4, 0, 30, 50, 'p', 0.4);
  const polyml unit = reflectionCascade;
  passBandFrequency = 1000.0;
  passBandWidth = 400.0;
  reflectionFunction.valid = 0;
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  for (long double w : {0.3L, 0.9L, 1.1L, 4.0L}) {
    const complexl a = unit.valueAt(complexl(0, w)), b = reflectionCascade.valueAt(complexl(0, 1000.0L * w));
    EXPECT_LE(Abs(a - b), 1e-12L) << double(w);
  }
}

TEST_F(NetworkTest, EvenOrderTerminationBoundKeepsTheLoad) {
  // Chebyshev I n 4, 1 dB, Rs 10, RL 50: the reflection at the zeros of K is not rho0 for
  // a transfer function normalised to DC; the ladder must end in the load (ratio 5).
  Build(chebyshev1, 4, 1.0L, 10, 50);
  const std::vector<long double> g = Cauer(ladderFunction);
  ASSERT_EQ(g.size(), 5u);
  EXPECT_TRUE(NearL(g[4], 5.0L, 5e-7L));
  EXPECT_TRUE(Feldtkeller(reflectionWork, Transfer(10, 50), 0.2L, 1e-9L));
  // The same with the elliptic type.
  Build(elliptic, 4, 1.0L, 10, 50);
  EXPECT_TRUE(Feldtkeller(reflectionWork, Transfer(10, 50), 0.2L, 1e-9L));
}

TEST_F(NetworkTest, AsymmetricBandPassesKeepRho0) {
  // Unequal orders (Rs 25, RL 50, relative width 0.5): T is the companion times
  // RL/(Rs + RL), and 10^(rp/20) for a Chebyshev I with both orders even. The prototypes
  // fit their band edges to 1e-5, which bounds the identity here.
  struct Case {
    int type, order, orderHi;
  };
  for (const Case& c : {Case{chebyshev1, 4, 2}, Case{chebyshev1, 3, 1}, Case{butterworth, 3, 1}, Case{butterworth, 4, 2},
                        Case{elliptic, 4, 2}}) {
    filterType = c.type;
    filterOrder = c.order;
    filterOrderHi = c.orderHi;
    passBandRipple = -1.0L;
    stopBandRatio = 2.0L;
    sourceResistance = 25;
    loadResistance = 50;
    bandPassClass = 1;
    lowPassClass = 0;
    passBandFrequency = 1.0;
    passBandWidth = 0.5;
    lowerBandEdge = (std::sqrt(4.25) - 0.5) / 2.0;
    upperBandEdge = lowerBandEdge + 0.5;
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    ASSERT_TRUE(protoFunction.valid) << c.type;
    workingFunction.valid = 1;
    Capture(25);
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
    ASSERT_EQ(reflectionFunction.valid, 1) << c.type;
    const bool bothEven = c.type == chebyshev1 && c.order % 2 == 0 && c.orderHi % 2 == 0;
    poly2l t = protoCompanion;
    t.numerator *= (bothEven ? powl(10.0L, -0.05L) : 1.0L) * 50.0L / 75.0L;
    EXPECT_TRUE(Feldtkeller(reflectionWork, t, 0.5L, 1e-5L)) << c.type << " " << c.order << "/" << c.orderHi;
  }
}

TEST_F(NetworkTest, ANonMonicPrototypeDenominatorIsNormalised) {
  filterType = butterworth;
  filterOrder = 3;
  EnsurePrototype(CurrentDesignControls());
  ASSERT_TRUE(protoCompanion.valid);
  protoCompanion.numerator *= 3.0L;
  protoCompanion.denominator *= 3.0L;
  sourceResistance = 25;
  loadResistance = 50;
  workingFunction.valid = 1;
  Capture(25);
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  ASSERT_EQ(reflectionFunction.valid, 1);
  EXPECT_TRUE(Feldtkeller(reflectionWork, Transfer(25, 50), 0.5L, 1e-9L));
}

TEST_F(NetworkTest, NoLadderFunctionWhenTheMirroredDenominatorVanishesAtDc) {
  // A prototype with a pole at the origin: M's denominator has a zero constant term.
  filterType = 8;  // matched: the general path
  filterOrder = 2;
  protoFunction.valid = protoCompanion.valid = 1;
  protoCompanion = poly2l(polyl(1.0L), polyl(1.0L, 1.0L, 0.0L));
  protoCompanion.valid = 1;
  sourceResistance = 25;
  loadResistance = 50;
  workingFunction.valid = 1;
  Capture(25);
  ladderFunction.valid = ladderFunction2.valid = 1;
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  EXPECT_EQ(reflectionFunction.valid, 1);
  EXPECT_EQ(ladderFunction.valid, 0);
  EXPECT_EQ(ladderFunction2.valid, 0);
  EXPECT_EQ(ladderFunction.numerator.degree, 0);
  EXPECT_EQ(ladderFunction.denominator.degree, 0);
}

}  // namespace

namespace {

// Chebyshev polynomial T_n(w) by its recursion.
long double ChebyshevT(int n, long double w) {
  long double t0 = 1.0L, t1 = w;
  if (n == 0) return t0;
  for (int j = 2; j <= n; ++j) {
    const long double t2 = 2.0L * w * t1 - t0;
    t0 = t1;
    t1 = t2;
  }
  return t1;
}

// High orders between unequal terminations: the reflection zeros are the roots of a
// polynomial of degree 2n in s, found in extended reals. |rho(jw)|^2 must stay
// 1 - 4 r/(1 + r)^2 p / (1 + eps^2 T_n(w)^2) (Butterworth: T_n(w)^2 = w^2n; p = 1 + eps^2
// for an even order, whose transfer is set to its DC value); elliptic
// designs are held to Feldtkeller's identity with their own transfer function. With the
// roots as the extended root finder left them, Chebyshev I n 19 at Rs/RL 0.5 missed the
// gain by 8.6e16, n 17 by 2.1e3, n 15 by 2.8e-10; elliptic n 19 by 2.0e3.
TEST_F(NetworkTest, HighOrderReflectionZerosKeepTheTransducerGain) {
  struct Case {
    int type, order;
    long double ripple;
    double rs;
    long double tolerance;
  };
  // The elliptic rows are held to what the same design reaches between equal
  // terminations, where F is the characteristic function's numerator itself: the
  // prototype's own consistency, not the reflection zeros, bounds them.
  const Case cases[] = {
      {chebyshev1, 13, 0.5L, 0.5, 1e-12L}, {chebyshev1, 15, 0.5L, 0.5, 1e-12L}, {chebyshev1, 17, 0.5L, 0.5, 1e-12L},
      {chebyshev1, 19, 0.5L, 0.5, 1e-12L}, {chebyshev1, 19, 0.1L, 2.0, 1e-12L}, {chebyshev1, 20, 0.01L, 0.25, 1e-12L},
      {butterworth, 17, 0.0L, 0.5, 1e-12L}, {butterworth, 19, 0.0L, 0.5, 1e-12L}, {elliptic, 13, 0.5L, 0.5, 1e-10L},
      {elliptic, 15, 0.5L, 0.5, 1e-8L},     {elliptic, 17, 0.5L, 0.5, 1e-6L},     {elliptic, 19, 0.5L, 0.5, 1e-5L},
      {elliptic, 19, 0.1L, 0.5, 1e-5L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " n " << c.order << " Rs " << c.rs);
    Build(c.type, c.order, c.ripple, c.rs, 1.0, 'l', 0.3, 1.5L);
    ASSERT_EQ(reflectionFunction.valid, 1);
    const long double r = c.rs, k = 4.0L * r / ((1.0L + r) * (1.0L + r));
    const long double eps2 = c.type == butterworth ? 1.0L : powl(10.0L, c.ripple / 10.0L) - 1.0L;
    const poly2l t = Transfer(r, 1.0L);
    long double worst = 0.0L;
    for (int i = 0; i < 400; ++i) {
      const long double w = powl(10.0L, -2.0L + 4.0L * i / 399.0L);
      const long double rho = Abs(reflectionWork.valueAt(complexl(0, w)));
      long double gain;
      if (c.type == elliptic) {
        const long double h = Abs(t.valueAt(complexl(0, w)));
        gain = 4.0L * r * h * h;
      } else {
        const long double tn = ChebyshevT(c.order, w);
        const long double peak = c.order % 2 == 0 && c.type == chebyshev1 ? 1.0L + eps2 : 1.0L;
        gain = k * peak / (1.0L + eps2 * (c.type == butterworth ? powl(w, 2.0L * c.order) : tn * tn));
      }
      worst = std::max(worst, AbsL(1.0L - rho * rho - gain));
    }
    EXPECT_LE(worst, c.tolerance);
  }
}

// The network takes the controls its caller hands down: a control reader that holds the
// opposite of each option leaves the functions bit for bit as they were, and the options
// handed down the other way change them (the even-order elliptic's "EvenPass" keeps the
// terminations equal).
TEST_F(NetworkTest, TheNetworkTakesItsControlsFromItsCallerAlone) {
  Prepare(elliptic, 4, 0.5L, 50, 50);
  const poly2l prototype = classicalProto;
  const NetworkControls asRead = NetworkControlsOf(controls);
  DesignControlState contrary = controls;
  contrary.evenPass = {true, true};
  contrary.zigZag = {true, true};
  contrary.sPlaneWindowExists = contrary.sPlaneWindowVisible = true;
  contrary.sourceResistorText = "75";
  struct Built {
    poly2l reflection, ladder;
  };
  auto build = [&](const NetworkControls& given) {
    classicalProto = prototype;
    reflectionFunction.valid = 0;
    workingFunction.valid = 1;
    BuildNetworkFunctions(given);
    EXPECT_EQ(reflectionFunction.valid, 1);
    return Built{reflectionWork, ladderFunction};
  };
  auto same = [](const Built& a, const Built& b) {
    for (const auto& [x, y] : {std::pair{&a.reflection, &b.reflection}, std::pair{&a.ladder, &b.ladder}}) {
      if (x->numerator.degree != y->numerator.degree || x->denominator.degree != y->denominator.degree) return false;
      for (int i = 0; i <= x->numerator.degree; ++i)
        if (x->numerator.c[i] != y->numerator.c[i]) return false;
      for (int i = 0; i <= x->denominator.degree; ++i)
        if (x->denominator.c[i] != y->denominator.c[i]) return false;
    }
    return true;
  };
  const Built first = build(asRead);
  controls = contrary;
  EXPECT_TRUE(same(first, build(asRead))) << "the network read the main window's controls";
  EXPECT_EQ(DesignTerminations(asRead).statedSource, 50.0L);
  EXPECT_FALSE(same(first, build(NetworkControlsOf(contrary)))) << "the options change nothing";
  EXPECT_EQ(DesignTerminations(NetworkControlsOf(contrary)).statedSource, 75.0L);
}

// A stale working function is rebuilt from the controls its caller read, which the
// network's own controls carry: while the installed reader gives controls that refuse the
// design (a shown high order of 0), the functions are bit for bit those built while it gave
// the caller's, and the refusing controls handed down are refused with their box. Controls
// filled by hand, with none of the window's, rebuild nothing and build nothing.
TEST_F(NetworkTest, AStaleWorkingFunctionIsRebuiltFromTheCallersControls) {
  Prepare(chebyshev1, 5, 0.5L, 50, 50);
  const NetworkControls asRead = NetworkControlsOf(controls);
  ASSERT_NE(asRead.designControls, nullptr);
  struct Built {
    bool valid;
    poly2l working, reflection, ladder;
  };
  auto build = [&](const NetworkControls& given) {
    workingFunction.valid = reflectionFunction.valid = 0;
    morvane::ClearErrorBoxReports();
    BuildNetworkFunctions(given);
    return Built{reflectionFunction.valid == 1, workingFunction, reflectionWork, ladderFunction};
  };
  auto same = [](const Built& a, const Built& b) {
    for (const auto& [x, y] : {std::pair{&a.working, &b.working}, std::pair{&a.reflection, &b.reflection},
                               std::pair{&a.ladder, &b.ladder}}) {
      for (const auto& [p, q] : {std::pair{&x->numerator, &y->numerator}, std::pair{&x->denominator, &y->denominator}}) {
        if (p->degree != q->degree) return false;
        for (int i = 0; i <= p->degree; ++i)
          if (p->c[i] != q->c[i]) return false;
      }
    }
    return true;
  };
  const Built first = build(asRead);
  ASSERT_TRUE(first.valid);
  ASSERT_TRUE(first.working.valid);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());

  DesignControlState refusing = controls;
  refusing.orderHiShown = true;
  refusing.orderHiText = "0";
  const DesignControlState fixtures = controls;
  controls = refusing;
  const Built again = build(asRead);
  const bool quiet = morvane::ErrorBoxReports().empty();
  const Built refused = build(NetworkControlsOf(refusing));
  const bool refusalTold = !morvane::ErrorBoxReports().empty();
  controls = fixtures;
  EXPECT_TRUE(again.valid) << "the rebuild read the installed reader";
  EXPECT_TRUE(quiet);
  EXPECT_TRUE(same(first, again));
  EXPECT_FALSE(refused.valid);
  EXPECT_FALSE(refused.working.valid);
  EXPECT_TRUE(refusalTold);

  NetworkControls byHand = asRead;
  byHand.designControls = nullptr;
  const Built none = build(byHand);
  EXPECT_FALSE(none.valid);
  EXPECT_FALSE(none.working.valid);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

}  // namespace
