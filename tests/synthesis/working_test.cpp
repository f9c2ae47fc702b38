// The working function against scipy's analog designs, its section sets against the
// function, the high-pass and asymmetric forms, the termination rule and the guards.
#include <gtest/gtest.h>

#include <utility>

#include "synthesis/classforms.h"
#include "poly/rootops.h"
#include "synthesis/pairing.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/working_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;
using working::Designs;
using working::Ref;
using working::Type;

namespace {

long double Scale() { return static_cast<long double>(passBandFrequency); }

// The highest pole Q of a set, and the lowest pole frequency that has it (band-pass pairs
// share their Q).
long double HighestQ(const polyml& m, long double* at = nullptr) {
  long double q = 0.0L, w = 0.0L;
  for (int k = 1; k <= m.count; ++k) {
    const bool tie = AbsL(m.poleQ[k] - q) <= 1e-9L * q;
    if ((m.poleQ[k] > q && !tie) || (tie && m.poleFrequency[k] < w)) q = m.poleQ[k], w = m.poleFrequency[k];
  }
  if (at) *at = w;
  return q;
}

class WorkingTest : public working::Fixture {};

// The function and its cascade against scipy: zeros, poles and |H| at the probes. The
// coefficient form of a band order near 40 holds its roots to about 4e-7 and |H| on the
// pass band to about 4e-4 dB (the roots of a polynomial with poles of Q 200 move that much
// for coefficient errors of one unit in the last place); the cascade holds every design to
// 1e-9 in its roots and 1e-7 dB.
TEST_F(WorkingTest, MatchesScipysAnalogDesigns) {
  for (const working::Design& d : Designs()) {
    Build(d, d.order);
    const std::string label = d.label;
    const std::vector<complexl> zeros = protoref::Roots(protoref::One(Ref(), "zeros " + label));
    const std::vector<complexl> poles = protoref::Roots(protoref::One(Ref(), "poles " + label));
    const bool high = workingFunction.denominator.degree >= 30;
    const long double rootTolerance = high ? 1e-6L : 1e-9L;
    EXPECT_TRUE(working::RootsNear(rootl(workingFunction.numerator), zeros, rootTolerance, Scale())) << label << " zeros";
    EXPECT_TRUE(working::RootsNear(rootl(workingFunction.denominator), poles, rootTolerance, Scale())) << label << " poles";
    EXPECT_TRUE(working::RootsNear(CascadeZeros(workingCascade), zeros, 1e-9L, Scale())) << label << " cascade zeros";
    EXPECT_TRUE(working::RootsNear(CascadePoles(workingCascade), poles, 1e-9L, Scale())) << label << " cascade poles";
    const std::vector<long double> probes = protoref::One(Ref(), "probe " + label);
    for (size_t i = 0; i + 1 < probes.size(); i += 2) {
      const complexl s(0.0L, probes[i]);
      const long double want = probes[i + 1];
      // below -300 dB the double references hold only the order of magnitude
      const long double tolerance = want < -300.0L ? 1e-3L * -want : 1e-7L;
      EXPECT_TRUE(NearL(working::Db(workingFunction.valueAt(s)), want, high ? 1e-3L : tolerance))
          << label << " at " << static_cast<double>(probes[i]);
      EXPECT_TRUE(NearL(working::Db(workingCascade.valueAt(s)), want, tolerance))
          << label << " cascade at " << static_cast<double>(probes[i]);
    }
  }
}

TEST_F(WorkingTest, ReferenceFiguresOfSingleDesigns) {
  Build(Designs()[0], 5);  // Butterworth low pass
  EXPECT_TRUE(NearL(HighestQ(workingCascade), 1.618034L, 1e-6L));

  Build(Designs()[1], 4);  // Chebyshev I band pass
  long double at = 0.0L;
  EXPECT_TRUE(NearL(HighestQ(workingCascade, &at), 10.731467L, 1e-6L));
  EXPECT_TRUE(NearL(at, 6315.8695L, 1e-4L));
  // the sorted pole Qs are scipy's |p| / (2 |Re p|), one per conjugate pair
  std::vector<long double> want, got;
  for (const complexl& p : protoref::Roots(protoref::One(Ref(), "poles cheb1_bp4")))
    if (p.im > 0.0L) want.push_back(Abs(p) / (2.0L * AbsL(p.re)));
  for (int k = 1; k <= workingCascade.count; ++k) got.push_back(workingCascade.poleQ[k]);
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(RelL(got[i], want[i], 1e-9L)) << i;

  Build(Designs()[5], 6);  // Bessel: the delay at DC
  EXPECT_TRUE(RelL(workingFunction.groupDelay(0.0L), protoref::One(Ref(), "delay bessel_lp6")[0], 1e-9L));

  Build(Designs()[7], 3);  // Butterworth high pass
  EXPECT_EQ(workingCascade.overallConstant, 1.0L);
  int firstOrder = 0;
  for (int k = 1; k <= workingCascade.count; ++k) {
    if (workingCascade.section[k].denominator.degree != 1) continue;
    ++firstOrder;
    EXPECT_EQ(workingCascade.poleQ[k], -1.0L);
  }
  EXPECT_EQ(firstOrder, 1);

  Build(Designs()[8], 3);  // wide band: the low-pass sections, then the high-pass ones
  ASSERT_EQ(workingCascade.count, 4);
  for (int k = 1; k <= 4; ++k) {
    const polysl& n = workingCascade.section[k].numerator;
    EXPECT_EQ(n.degree, k <= 2 ? 0 : workingCascade.section[k].denominator.degree) << k;
    EXPECT_EQ(n.c[0] == 0.0L, k > 2) << k;
  }
}

// |P(s) - C(s)| against the sum of the magnitudes of P's sections at s: the accuracy a sum
// of partial fractions can have where its terms cancel (deep in a stop band).
long double WorstSumError(const polyml& p, const polyml& c, long double lo, long double hi, int n) {
  long double worst = 0.0L;
  for (int k = 0; k < n; ++k) {
    const complexl s(0.0L, lo * powl(hi / lo, static_cast<long double>(k) / (n - 1)));
    long double size = 0.0L;
    for (int i = 0; i <= p.count; ++i) size += Abs(p.section[i].valueAt(s));
    const long double e = Abs(p.valueAt(s) - c.valueAt(s)) / size;
    worst = e <= worst ? worst : e;  // a NaN stays
  }
  return worst;
}

// Every design of the table and its odd and even neighbours: the cascade multiplies out to
// the function, the parallel form sums to it, and after pairing every parallel section
// stands at the position of the cascade section with its poles.
TEST_F(WorkingTest, SectionSetsReproduceTheFunction) {
  for (const working::Design& d : Designs()) {
    for (int n = std::max(1, d.order - 1); n <= std::min(20, d.order + 1); ++n) {
      Build(d, n);
      const std::string where = std::string(d.label) + " order " + std::to_string(n);
      const long double lo = Scale() * 1e-2L, hi = Scale() * 1e2L;
      // The whole function's coefficients hold a band order near 40 to about 1e-5 on the
      // pass band (the cascade holds scipy's values to 1e-12 there, see above); beside a
      // transmission zero the coefficient form is held to its absolute accuracy.
      const long double functionTolerance = workingFunction.denominator.degree >= 30 ? 1e-4L : 1e-12L;
      EXPECT_LE(working::WorstAgainstFunction(workingCascade, lo, hi, 200, 1e-3L),
                functionTolerance)
          << where;
      ASSERT_EQ(workingParallel.repeatedPoles, 0) << where;
      EXPECT_LE(WorstSumError(workingParallel, workingCascade, lo, hi, 200), 1e-9L) << where;
      PairGlobalSections(false);
      ASSERT_EQ(workingParallel.count, workingCascade.count) << where;
      for (int k = 1; k <= workingCascade.count; ++k) {
        const rootl parallelPoles(workingParallel.section[k].denominator);
        std::vector<complexl> poles;
        for (int i = 1; i <= parallelPoles.count; ++i) poles.push_back(parallelPoles.root[i]);
        EXPECT_TRUE(working::RootsNear(rootl(workingCascade.section[k].denominator), poles, 1e-9L, Scale()))
            << where << " section " << k;
      }
      EXPECT_LE(WorstSumError(workingParallel, workingCascade, lo, hi, 50), 1e-9L) << where << " after pairing";
    }
  }
}

TEST_F(WorkingTest, TwoHighPassBuildsGiveBackThePrototypesScale) {
  const working::Design& hp = Designs()[4];
  Build(hp, 5);
  const double scale = protoFunction.design.frequencyScale;
  BuildWorkingFunction(CurrentDesignControls());
  const double once = protoFunction.design.frequencyScale;
  BuildWorkingFunction(CurrentDesignControls());
  EXPECT_EQ(once, 1.0 / scale);
  EXPECT_EQ(protoFunction.design.frequencyScale, scale);
}

// A prototype whose numerator leads with a negative coefficient: the high-pass function
// and both sets are the s -> 1/s image negated, and agree with each other.
TEST_F(WorkingTest, NegativeLeadingNumeratorNegatesTheHighPass) {
  Type(2, 2);
  working::Class(0, 1, 0, 0);
  passBandFrequency = 1.0;
  const polyl n = polyl(-0.5L, 1.0L);  // 1 - s/2
  const polyl d = polyl(1.0L, 1.4L, 1.0L);
  BuildFrom(n, d);
  ASSERT_TRUE(workingFunction.valid);
  for (long double w : {0.3L, 1.0L, 4.0L}) {
    const complexl s(0.0L, w);
    const complexl image = poly2l(n, d).valueAt(complexOne / s);
    EXPECT_TRUE(NearL(Abs(workingFunction.valueAt(s) + image), 0.0L, 1e-15L)) << static_cast<double>(w);
    EXPECT_TRUE(NearL(Abs(workingCascade.valueAt(s) + image), 0.0L, 1e-15L)) << static_cast<double>(w);
    EXPECT_TRUE(NearL(Abs(workingParallel.valueAt(s) + image), 0.0L, 1e-15L)) << static_cast<double>(w);
  }
}

// Asymmetric band passes: the pass band's largest |H| over its 1001 points is 1 (Chebyshev
// I with both orders even: its ripple above 1), and the orders and the class are back.
TEST_F(WorkingTest, HighSideOrderBringsThePassBandPeakToOne) {
  struct Case {
    int type, low, high;
    long double ripple;
  };
  const Case cases[] = {{2, 4, 2, 0.0L}, {2, 2, 4, 0.0L}, {3, 4, 2, 1.0L}, {3, 3, 5, 0.5L}};
  for (const Case& c : cases) {
    SetUp();
    Type(c.type, c.low, c.ripple);
    filterOrderHi = c.high;
    working::Class(0, 0, 1, 0);
    working::Band(1.0L, 2.0L);
    EnsurePrototype(CurrentDesignControls());
    ASSERT_TRUE(protoFunction.valid) << c.low << "/" << c.high;
    BuildWorkingFunction(CurrentDesignControls());
    ASSERT_TRUE(workingFunction.valid);
    EXPECT_EQ(filterOrder, c.low);
    EXPECT_EQ(filterOrderHi, c.high);
    EXPECT_EQ(highPassClass, 0);
    long double peak = 0.0L;
    for (int k = 0; k <= 1000; ++k) peak = std::max(peak, Abs(workingCascade.valueAt(complexl(0.0L, 1.0L + k * 0.001L))));
    const bool bothEven = c.type == 3 && c.low % 2 == 0 && c.high % 2 == 0;
    EXPECT_TRUE(RelL(peak, bothEven ? powl(10.0L, c.ripple / 20.0L) : 1.0L, 1e-12L)) << c.low << "/" << c.high;
    for (long double w : {1.0L, 1.3L, 2.0L})
      EXPECT_TRUE(RelL(Abs(workingFunction.valueAt(complexl(0.0L, w))), Abs(workingCascade.valueAt(complexl(0.0L, w))), 1e-12L));
  }
}

// Even-order Chebyshev I and elliptic ladders get the source resistance of the ratio 1/h.
TEST_F(WorkingTest, EvenOrderTerminationRule) {
  struct Case {
    int type, order, high;
    long double ripple;
    double rs, rl;
    designflag diplexer, modified;
    double want;
  };
  const Case cases[] = {
      {3, 4, 0, 1.0L, 50, 50, 0, 0, 18.798934}, {3, 4, 0, 0.5L, 50, 50, 0, 0, 25.200880},
      {3, 4, 0, 1.0L, 200, 50, 0, 0, 12.5},     {6, 4, 0, 1.0L, 50, 50, 0, 0, 18.798934},
      {3, 5, 0, 1.0L, 50, 50, 0, 0, 50},        {3, 4, 2, 1.0L, 50, 50, 0, 0, 50},
      {3, 4, 0, 1.0L, 50, 50, 1, 0, 50},        {3, 4, 0, 1.0L, 50, 50, 0, 1, 50},
  };
  for (const Case& c : cases) {
    SetUp();
    Type(c.type, c.order, c.ripple, 2.0L);
    filterOrderHi = c.high;
    sourceResistance = c.rs;
    loadResistance = c.rl;
    diplexer1Class = c.diplexer;
    evenOrderModification = c.modified;
    BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
    EXPECT_TRUE(NearL(sourceResistance, c.want, 1e-6L)) << c.type << " " << c.order << " " << c.rs;
  }
  SetUp();
  Type(3, 4, 1.0L);
  filterOrderHi = 6;
  loadResistance = 0.0;
  workingFunction.valid = 1;
  BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
  EXPECT_FALSE(workingFunction.valid);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "ERROR!");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Load Resistance Is zero");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2, "Load Resistance Must be non-zero");
  EXPECT_EQ(filterOrder, 4);
  EXPECT_EQ(filterOrderHi, 6);
}

// Terminations handed to the build: the rule lowers them as it lowers the design's (the
// generator's pair rounded to a double, the line pair not), the design's pairs stay as they
// were, and a zero load given is refused whatever the design's load.
TEST_F(WorkingTest, GivenTerminationsTakeTheRuleInPlaceOfTheDesign) {
  struct Case {
    long double rs, rl;
    bool line;
  };
  const Case cases[] = {{50.0L, 50.0L, false}, {200.0L, 50.0L, false}, {1.0L, 1.0L, false},
                        {50.0L, 50.0L, true},  {0.3L, 0.7L, true}};
  for (const Case& c : cases) {
    SetUp();
    Type(3, 4, 1.0L, 2.0L);
    lineRequest = c.line ? 1 : 0;
    if (c.line) {
      lineSourceResistance = c.rs;
      lineLoadResistance = c.rl;
    } else {
      sourceResistance = static_cast<double>(c.rs);
      loadResistance = static_cast<double>(c.rl);
    }
    BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
    const long double byDesign = c.line ? lineSourceResistance : static_cast<long double>(sourceResistance);
    const poly2l designFunction = workingFunction;

    // Other terminations in the design, the same ones given.
    SetUp();
    Type(3, 4, 1.0L, 2.0L);
    lineRequest = c.line ? 0 : 1;
    sourceResistance = 7.0, loadResistance = 3.0;
    lineSourceResistance = 11.0L, lineLoadResistance = 5.0L;
    WorkingTerminations given{c.rs, c.rl, c.line};
    protoFunction = poly2l{};
    protoFunction.numerator = polyl(1.0L);
    protoFunction.denominator = polyl(1.0L, 1.0L);
    protoFunction.valid = 1;
    protoCompanion = protoFunction;
    BuildWorkingFunction(CurrentDesignControls(), given);
    ASSERT_TRUE(workingFunction.valid);
    EXPECT_EQ(given.source, byDesign) << static_cast<double>(c.rs) << " " << c.line;
    EXPECT_LT(given.source, c.rs);
    EXPECT_EQ(given.load, c.rl);
    for (const auto& [built, byDesignValues] : {std::pair{&workingFunction.numerator, &designFunction.numerator},
                                                std::pair{&workingFunction.denominator, &designFunction.denominator}}) {
      ASSERT_EQ(built->degree, byDesignValues->degree);
      for (int i = 0; i <= built->degree; ++i) EXPECT_EQ(built->c[i], byDesignValues->c[i]);
    }
    EXPECT_EQ(sourceResistance, 7.0);
    EXPECT_EQ(loadResistance, 3.0);
    EXPECT_EQ(lineSourceResistance, 11.0L);
    EXPECT_EQ(lineLoadResistance, 5.0L);
  }
  // The line pair's source is not rounded: 0.3/0.7 lowered is no double.
  WorkingTerminations line{0.3L, 0.7L, true};
  BuildWorkingFunction(CurrentDesignControls(), line);
  EXPECT_NE(line.source, static_cast<long double>(static_cast<double>(line.source)));

  SetUp();
  Type(3, 4, 1.0L);
  loadResistance = 50.0;
  WorkingTerminations zeroLoad{50.0L, 0.0L, false};
  BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
  ASSERT_TRUE(workingFunction.valid);
  BuildWorkingFunction(CurrentDesignControls(), zeroLoad);
  EXPECT_FALSE(workingFunction.valid);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Load Resistance Is zero");
}

// Poles that coincide in two sections cannot be split into partial fractions: both sets
// say so instead of offering zero terms as a parallel form.
TEST_F(WorkingTest, CoincidentPolesLeaveNoParallelForm) {
  Type(2, 3);
  BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L) ^ 3);
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_EQ(workingParallel.repeatedPoles, 1);
  EXPECT_EQ(workingCascade.repeatedPoles, 1);
  EXPECT_LE(working::WorstAgainstFunction(workingCascade, 0.1L, 10.0L, 20),
            1e-12L);
}

// A custom cascade given as biquads or roots brings its own coincident-poles byte: the
// parallel form is then neither built nor scaled.
TEST_F(WorkingTest, CustomCascadeWithCoincidentPolesHasNoParallelForm) {
  Type(7, 2);
  controls.customTypeItem = 1;
  passBandFrequency = 2.0;
  customCascade.count = 2;
  customCascade.section[1] = polys2l(polysl(polyl(1.0L)), polysl(1.0L, 1.0L));
  customCascade.section[2] = customCascade.section[1];
  customCascade.repeatedPoles = 1;
  workingParallel.count = 5;
  BuildFrom(polyl(1.0L), polyl(1.0L, 2.0L, 1.0L));
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_EQ(workingParallel.repeatedPoles, 1);
  EXPECT_EQ(workingParallel.count, 5);
  EXPECT_EQ(workingCascade.count, 2);
  EXPECT_TRUE(RelL(workingCascade.valueAt(0.0L), 1.0L, 1e-18L));
  EXPECT_TRUE(RelL(workingCascade.section[1].denominator.c[0], 2.0L, 1e-18L)) << "scaled to the pass-band frequency";
}

// The two divisions by a measured gain: a peak of 0 and a parallel gain equal to its
// constant leave the function unscaled instead of dividing by 0.
TEST_F(WorkingTest, ZeroDivisorsLeaveTheGainAlone) {
  // an asymmetric band pass whose band is the single point 0, where it has a zero
  Type(2, 2);
  filterOrderHi = 2;
  working::Class(0, 0, 1, 0);
  lowerBandEdge = upperBandEdge = 0.0;
  BuildFrom(polyl(1.0L, 0.0L), polyl(1.0L, 1.0L, 1.0L));
  ASSERT_TRUE(workingFunction.valid);
  for (long double w : {0.5L, 1.0L, 2.0L}) {
    const complexl s(0.0L, w);
    EXPECT_TRUE(std::isfinite(static_cast<double>(Abs(workingFunction.valueAt(s))))) << static_cast<double>(w);
    EXPECT_TRUE(RelL(Abs(workingCascade.valueAt(s)), Abs(workingFunction.valueAt(s)), 1e-12L));
  }
  // an asymmetric band pass with a notch at its centre: there the parallel form's gain
  // equals its (cleared) constant
  SetUp();
  Type(2, 2);
  filterOrderHi = 2;
  working::Class(0, 0, 1, 0);
  working::Band(0.5L, 2.0L);
  BuildFrom(polyl(1.0L, 0.0L, 1.0L), polyl(1.0L, 1.0L, 1.0L));
  ASSERT_TRUE(workingFunction.valid);
  ASSERT_EQ(workingParallel.repeatedPoles, 0);
  EXPECT_LE(working::WorstAgainstFunction(workingParallel, 0.1L, 10.0L, 40),
            1e-12L);
}

// The roads that stop early: the termination search takes only the prototype moved to
// the pass-band frequency; s-plane edits without the Proto box, and a custom "Act S"
// design, leave the function to their own builders.
TEST_F(WorkingTest, EarlyReturnsBuildNoSectionSets) {
  Type(2, 3);
  passBandFrequency = 4.0;
  terminationSearchActive = 1;
  BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
  EXPECT_TRUE(workingFunction.valid);
  EXPECT_EQ(workingCascade.count, 0);
  EXPECT_TRUE(RelL(workingFunction.denominator.c[0], 4.0L, 1e-18L)) << "the pole moved to -4";
  EXPECT_TRUE(RelL(workingFunction.valueAt(4.0L), 0.5L, 1e-18L));

  for (int road = 0; road < 2; ++road) {
    SetUp();
    Type(road == 0 ? 2 : 7, 3);
    if (road == 0) sPlaneGraph.polesEdited = 1;
    controls.customDefinitionItem = 1;
    controls.sPlaneWindowExists = true;
    controls.sPlaneProto = {false, true};
    workingFunction.numerator = polyl(7.0L);
    BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
    EXPECT_FALSE(workingFunction.valid) << road;
    EXPECT_EQ(workingFunction.numerator.c[0], 7.0L) << road;
    EXPECT_EQ(workingCascade.count, 0) << road;
  }
  // with the Proto box checked the edits belong to the prototype: the build goes on
  SetUp();
  Type(2, 3);
  sPlaneGraph.polesEdited = 1;
  controls.sPlaneWindowExists = true;
  controls.sPlaneProto = {true, true};
  BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
  EXPECT_TRUE(workingFunction.valid);
  EXPECT_EQ(workingCascade.count, 1);
}

TEST_F(WorkingTest, FirDesignsHaveNoWorkingFunction) {
  Type(2, 3);
  firDesign = 1;
  workingFunction.numerator = polyl(7.0L);
  BuildFrom(polyl(1.0L), polyl(1.0L, 1.0L));
  EXPECT_FALSE(workingFunction.valid);
  EXPECT_EQ(workingFunction.numerator.c[0], 7.0L);
  EXPECT_EQ(workingCascade.count, 0);
}

}  // namespace
