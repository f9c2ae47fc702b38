// The Custom design's three definitions built from the memos: typed functions against
// scipy ("Proto S" moved to a 1 kHz low pass, "Act Z" against freqz), every refusal with
// its box and the design left as it was, and one box for one design and memo text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "synthesis/discrete.h"
#include "synthesis/working.h"
#include "tests/support/reference_table.h"
#include "tests/synthesis/custom_fixture.h"

namespace {

const morvane::test::ReferenceTable& Ref() { return morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/custom.txt"); }

std::string Number(long double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.21Lg", v);
  return text;
}

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

long double Db(complexl h) { return 20.0L * log10l(Abs(h)); }

class CustomTest : public CustomFixture {
 protected:
  void Digital() {
    digitalMode = 1;
    passiveMode = 0;
    samplePeriod = 1e-4;
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& r : morvane::ErrorBoxReports()) out.push_back(r.heading + "|" + r.line1 + "|" + r.line2.value_or(""));
    return out;
  }
};

// The typed polynomial's memos in each layout.
struct Typed {
  int layout;
  std::string num, den;
};
std::vector<Typed> FourthOrderTyped() {
  const auto& roots = Ref().row("roots", "bw4");
  const auto& quads = Ref().row("biquads", "bw4");
  return {
      {0, "1", "1\n2.6131\n3.4142\n2.6131\n1"},
      {1, "1", "1," + Number(quads[0]) + "," + Number(quads[1]) + "\n1," + Number(quads[2]) + "," + Number(quads[3])},
      // a constant and a section scale that the prototype's normalisation takes out
      {1, "-3", "2," + Number(2 * quads[0]) + "," + Number(2 * quads[1]) + "\n1," + Number(quads[2]) + "," +
                    Number(quads[3])},
      {2, "", Number(roots[0]) + "," + Number(roots[1]) + "\n" + Number(roots[2]) + "," + Number(roots[3])},
  };
}

TEST_F(CustomTest, TypedPrototypeIsMovedToItsLowPassAsScipyMovesIt) {
  const auto& probe = Ref().row("probe", "bw4");
  ASSERT_EQ(probe.size(), 14u);
  for (const Typed& t : FourthOrderTyped()) {
    SetUp();
    Define(0, t.layout, t.num, t.den);
    RecomputeTransferFunction();
    ASSERT_TRUE(workingFunction.valid) << t.layout << " " << (Lines().empty() ? "" : Lines()[0]);
    EXPECT_TRUE(Lines().empty()) << t.layout;
    EXPECT_EQ(workingCascade.repeatedPoles, 0) << t.layout;
    for (std::size_t i = 0; i < probe.size(); i += 2) {
      const complexl s(0.0L, probe[i]);
      EXPECT_NEAR(static_cast<double>(Db(workingFunction.valueAt(s))), static_cast<double>(probe[i + 1]), 1e-9)
          << t.layout << " w " << probe[i];
      EXPECT_NEAR(static_cast<double>(Db(workingCascade.valueAt(s))), static_cast<double>(probe[i + 1]), 1e-9)
          << t.layout << " cascade, w " << probe[i];
      EXPECT_NEAR(static_cast<double>(Db(workingParallel.valueAt(s))), static_cast<double>(probe[i + 1]), 1e-9)
          << t.layout << " parallel, w " << probe[i];
    }
  }
}

TEST_F(CustomTest, TypedZDomainBiquadIsScipysDigitalButterworth) {
  const auto& c = Ref().row("zcoef", "butter2");
  const auto& probe = Ref().row("zprobe", "butter2");
  const auto& pole = Ref().row("zroots", "butter2");
  ASSERT_EQ(c.size(), 6u);
  const std::string b = Number(c[0]) + "," + Number(c[1]) + "," + Number(c[2]);
  const std::string a = Number(c[3]) + "," + Number(c[4]) + "," + Number(c[5]);
  const Typed typed[] = {
      {0, Number(c[0]) + "\n" + Number(c[1]) + "\n" + Number(c[2]), Number(c[3]) + "\n" + Number(c[4]) + "\n" + Number(c[5])},
      {1, "1\n" + b, a},
      {2, "-1\n-1", Number(pole[0]) + "," + Number(pole[1])},
  };
  for (const Typed& t : typed) {
    SetUp();
    Digital();
    Define(2, t.layout, t.num, t.den);
    BuildDiscreteTransferFunction(controls);
    ASSERT_TRUE(discreteFunction.valid) << t.layout << " " << (Lines().empty() ? "" : Lines()[0]);
    EXPECT_TRUE(discreteFunction.design.discrete);
    // The roots carry no constant: the product of the factors, (z + 1)^2 over the poles.
    const long double offset = t.layout == 2 ? -20.0L * log10l(c[0]) : 0.0L;
    for (std::size_t i = 0; i < probe.size(); i += 2) {
      const complexl z(cosl(probe[i]), sinl(probe[i]));
      const double want = static_cast<double>(probe[i + 1] + offset);
      EXPECT_NEAR(static_cast<double>(Db(discreteFunction.valueAt(z))), want, 1e-9) << t.layout << " " << probe[i];
      EXPECT_NEAR(static_cast<double>(Db(discreteCascade.valueAt(z))), want, 1e-9) << t.layout << " " << probe[i];
      EXPECT_NEAR(static_cast<double>(Db(discreteParallel.valueAt(z))), want, 1e-9) << t.layout << " " << probe[i];
    }
  }
  // The continuous consumers are told there is no continuous function.
  RecomputeTransferFunction();
  EXPECT_FALSE(workingFunction.valid);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error!|A Custom \"Act Z\" Design|Has No Continuous Transfer Function"});
}

TEST_F(CustomTest, ZDomainLinesArePowersOfZHighestFirst) {
  // "1" over "1, -0.5" is 1/(z - 0.5), not 1/(1 - 0.5/z): the same magnitude on the
  // circle, another phase, and no zero at the origin.
  Digital();
  Define(2, 0, "1", "1\n-0.5");
  BuildDiscreteTransferFunction(controls);
  ASSERT_TRUE(discreteFunction.valid);
  const complexl z(cosl(0.7L), sinl(0.7L));
  const complexl want = complexl(1.0L, 0.0L) / (z - complexl(0.5L, 0.0L));
  for (const complexl got : {discreteFunction.valueAt(z), discreteCascade.valueAt(z), discreteParallel.valueAt(z)})
    EXPECT_LT(Abs(got - want), 1e-15L * Abs(want));
  EXPECT_EQ(discreteFunction.numerator.degree, 0);
}

// What a refusal must leave alone: the band values, the terminations, the order, and the
// last function built.
struct DesignValuesSeen {
  double frequency, width, lower, upper, rs, rl;
  int order;
  int numeratorDegree, denominatorDegree;
  long double n0, d0;
  bool operator==(const DesignValuesSeen&) const = default;
};
DesignValuesSeen Seen(const poly2l& h) {
  return {passBandFrequency, passBandWidth, lowerBandEdge, upperBandEdge, sourceResistance, loadResistance,
          filterOrder, h.numerator.degree, h.denominator.degree, h.numerator.c[0], h.denominator.c[0]};
}

TEST_F(CustomTest, RefusalsShowTheirBoxAndLeaveTheDesignAsItWas) {
  struct Case {
    const char* what;
    int definition, layout;
    std::string num, den, box;
  };
  const Case cases[] = {
      {"empty numerator", 1, 0, "", "1\n1", "ERROR!|The Numerator Is Empty|"},
      {"empty denominator", 0, 2, "-1", "", "ERROR!|The Denominator Is Empty|"},
      {"leading denominator 0", 1, 0, "1", "0\n1", "ERROR!|The Leading Denominator Coefficient Is 0|"},
      {"denominator over the order limit", 1, 2, "", Repeat("-1,1", 11),
       "ERROR!|The Denominator's Degree 22 Exceeds the Order Limit of 20|"},
      {"more zeros than poles, Act S", 1, 0, "1\n0\n0", "1\n1",
       "Error!|Number of S Transform Zeros|Exceed Number of S Transform Poles"},
      {"more zeros than poles, Proto S", 0, 1, "1\n1,0,1", "1,1",
       "Error!|Number of S Transform Zeros|Exceed Number of S Transform Poles"},
      {"pole right of the axis, Act S", 1, 0, "1", "1\n-3\n2", "ERROR!|Pole 2 Is On or Right of the jw Axis|"},
      {"pole on the axis, Proto S", 0, 2, "", "0,1\n-1", "ERROR!|Pole 0 +/- j1 Is On or Right of the jw Axis|"},
      {"pole outside the unit circle, Act Z", 2, 1, "1\n1,1", "1,-2.5,1", "ERROR!|Pole 2 Is On or Outside the Unit Circle|"},
      {"biquad section of degree 3", 1, 1, "1", "1,1,1,1", "ERROR!|Denominator line 1: \"1,1,1,1\" Is a Section of Degree Above 2|"},
      {"not finite", 2, 0, "1", "1\n-1e5000", "ERROR!|Denominator line 2: \"-1e5000\" Is Not a Finite Number|"},
      {"10,000 lines of digits", 0, 0, Repeat("9876543210", 10000), "1", "ERROR!|The Numerator Holds More Than 21 Lines: the Order Limit Is 20|"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.definition == 2) Digital();
    // A good design first: the function the refusal must leave as it was.
    Define(c.definition, 0, "1", c.definition == 2 ? "1\n0.5\n0.06" : "1\n3\n2");
    if (c.definition == 2)
      BuildDiscreteTransferFunction(controls);
    else
      RecomputeTransferFunction();
    poly2l& built = c.definition == 2 ? discreteFunction : workingFunction;
    ASSERT_TRUE(built.valid) << c.what;
    const DesignValuesSeen before = Seen(built);
    morvane::ClearErrorBoxReports();

    Define(c.definition, c.layout, c.num, c.den);
    if (c.definition == 2)
      BuildDiscreteTransferFunction(controls);
    else
      RecomputeTransferFunction();
    EXPECT_EQ(Lines(), std::vector<std::string>{c.box}) << c.what;
    EXPECT_FALSE(built.valid) << c.what;
    EXPECT_TRUE(Seen(built) == before) << c.what;
  }
}

TEST_F(CustomTest, ARefusalIsToldOnceForOneDesignAndMemoText) {
  Define(1, 0, "1", "1\n-1");
  RecomputeTransferFunction();
  RecomputeTransferFunction();  // every open window recomputes: no second box
  EXPECT_EQ(Lines().size(), 1u);
  Define(1, 0, "1", "1\n-2");  // another text is told again
  RecomputeTransferFunction();
  EXPECT_EQ(Lines().size(), 2u);
  filterOrder = 6;  // and so is another design
  RecomputeTransferFunction();
  EXPECT_EQ(Lines().size(), 3u);
  Define(1, 0, "1", "1\n2");  // mended: built without a box
  RecomputeTransferFunction();
  EXPECT_TRUE(workingFunction.valid);
  Define(1, 0, "1", "1\n-2");  // the same mistake again is told again
  RecomputeTransferFunction();
  EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(CustomTest, ARefusalForAGivenPairIsToldOnceWhateverLoadTheDesignHolds) {
  // A build given the pair standing for the design's tells a design by that pair's load: a
  // change of the design's own load between two such builds is no other design.
  for (int definition : {0, 1}) {
    morvane::ClearErrorBoxReports();
    ResetContinuousBuildReports();
    Define(definition, 0, "1", "1\n-1");
    WorkingTerminations pair{.source = 1.0L, .load = 1.0L, .line = false};
    loadResistance = 50;
    RecomputeTransferFunction({.designPair = &pair});
    loadResistance = 75;
    RecomputeTransferFunction({.designPair = &pair});
    EXPECT_EQ(Lines().size(), 1u) << definition;
    EXPECT_FALSE(workingFunction.valid) << definition;
  }
}

TEST_F(CustomTest, CoincidentPolesLeaveTheActualFunctionWithoutParallelForm) {
  Define(1, 2, "", "-1000\n-1000\n-2000");
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_EQ(workingCascade.repeatedPoles, 1);
  EXPECT_EQ(workingParallel.repeatedPoles, 1);
  // gain 1: the product of the factors
  const complexl s(0.0L, 1500.0L);
  const complexl want = complexl(1.0L, 0.0L) / ((s + 1000.0L) * (s + 1000.0L) * (s + 2000.0L));
  EXPECT_LT(Abs(workingFunction.valueAt(s) - want), 1e-15L * Abs(want));
  EXPECT_LT(Abs(workingCascade.valueAt(s) - want), 1e-15L * Abs(want));
}

}  // namespace
