// The ladder synthesis' refusals: each with its heading and lines, the success mark
// cleared and the hourglass down.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "tests/passive/ladder_fixture.h"
#include "tests/support/notices.h"

namespace {

using Fixture = ladder::Fixture;

TEST_F(Fixture, RefusalsNameTheirCause) {
  struct Case {
    const char* what;
    std::function<void(DesignControlState&)> set;
    const char* line1;
    const char* line2;
  };
  const Case cases[] = {
      {"degree 61", [](DesignControlState&) { workingFunction.denominator.degree = 61; }, "Filter Circuit",
       "Is Too Large to Synthesize"},
      {"s-plane diplexer",
       [](DesignControlState&) {
         bandPassClass = 1;
         sPlaneGraph.snapshot.diplexer1 = true;
         sPlaneGraph.snapshot.diplexerLegFlags[0] = true;
       },
       "Use Pole/Zero Prototypes to Build", "Band Pass or Band Stop Filters."},
      {"custom Act S",
       [](DesignControlState& c) {
         filterType = 7;
         c.customDefinitionItem = 1;
         workingFunction.numerator = polyl(1.0L, 0.0L);
         workingFunction.denominator = polyl(1.0L, 1.0L, 1.0L);
       },
       "Use Custom Prototypes to Build", "Band Pass or Band Stop Filters."},
      {"custom zero constant",
       [](DesignControlState&) {
         filterType = 7;
         workingFunction.denominator = polyl(1.0L, 1.0L, 0.0L);
       },
       "Lowest Order Denominator Term", "Cannot be Zero to Build Passive Circuits."},
      {"all-pass root right of the axis",
       [](DesignControlState&) {
         equalizerZeros = rootl(1);
         equalizerZeros.root[1] = complexl(-2e-8L, 1.0L);
       },
       "Passive Circuits Require all All Pass Poles", "To Be Left of The Imaginary Axis."},
      {"time-optimised delay", [](DesignControlState&) { workingFunction.design.optimizeTime = true; },
       "Delay Filters Optimized for Time Response", "May not be Synthesised With Passive Filters"},
      {"time-optimised delay, line",
       [](DesignControlState&) {
         workingFunction.design.optimizeTime = true;
         lineRequest = 1;
         lineSourceResistance = lineLoadResistance = 1.0L;
       },
       "Delay Filters Optimized for Time Response", "May not be Synthesised With Tx Line Filters"},
  };
  for (const Case& c : cases) {
    morvane::ClearErrorBoxReports();
    sPlaneGraph = data{};
    workingFunction = poly2l{};
    controls = DesignControlState{};
    Build(butterworth, 3, 0.0L, 1.0, 1.0);
    ASSERT_TRUE(reflectionFunction.valid);
    c.set(controls);
    morvane::ClearErrorBoxReports();
    morvane::test::BusyRecorder busy;
    Synthesize();
    EXPECT_EQ(ladderSynthesisOk, 0) << c.what;
    EXPECT_FALSE(busy.Busy()) << c.what;
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u) << c.what;
    const morvane::Notice& n = morvane::ErrorBoxReports()[0];
    EXPECT_EQ(n.heading, "Error!") << c.what;
    EXPECT_EQ(n.line1, c.line1) << c.what;
    EXPECT_EQ(n.line2.value_or(""), c.line2) << c.what;
    EXPECT_EQ(highPassClass, 0) << c.what << ": the class flag is restored";
    lineRequest = 0;
    equalizerZeros = rootl{};
  }
}

TEST_F(Fixture, InvalidNetworkFunctionsStopWithoutAMessageOfTheirOwn) {
  Build(butterworth, 3, 0.0L, 1.0, 1.0);
  loadResistance = 0.0;  // a zero load: the network functions refuse
  reflectionFunction.valid = 0;
  morvane::ClearErrorBoxReports();
  Synthesize();
  EXPECT_EQ(ladderSynthesisOk, 0);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "ERROR!");  // the network functions' own box
}

TEST_F(Fixture, TheHighPassFlagOfAnAsymmetricOrderHoldsForTheRunOnly) {
  Build(butterworth, 3, 0.0L, 1.0, 1.0);
  filterOrderHi = 5;  // above the order: the synthesis sets the high-pass flag for its run
  workingFunction.denominator.degree = 61;
  Synthesize();
  EXPECT_EQ(ladderSynthesisOk, 0);
  EXPECT_EQ(highPassClass, 0);
}

}  // namespace
