// A build given the generator pair reads that pair, not the design's: the network build's
// snapshots and zig-zag rule, the continuous build's validation and snapshots. A build that
// still read the design's pair sees another pair here, and fails.
#include <gtest/gtest.h>

#include "app/generatorpair.h"
#include "synthesis/recompute.h"
#include "synthesis/working.h"
#include "tests/synthesis/network_fixture.h"

namespace {

class GeneratorPairTest : public NetworkTest {
 protected:
  // The equal-termination elliptic band pass of the zig-zag tests (n 7, b 0.04), whose
  // numerator the zig-zag rule makes even for an equal pair.
  void PrepareZigZagBandPass() {
    passiveMode = 1;
    controls.zigZag = {true, true};
    Prepare(elliptic, 7, 0.5L, 50, 50, 'p', 0.04);
  }
};

bool OddTermsVanish(const polyl& n) {
  for (int i = 1; i <= n.degree; i += 2)
    if (n.c[i] != 0.0L) return false;
  return true;
}

TEST_F(GeneratorPairTest, TheNetworkBuildReadsTheGivenPair) {
  PrepareZigZagBandPass();
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  ASSERT_EQ(reflectionFunction.valid, 1);
  const poly2l designs = reflectionFunction;
  ASSERT_TRUE(OddTermsVanish(designs.numerator));

  struct Case {
    GeneratorPair given;
    bool even;
  };
  for (const Case& c : {Case{{50, 50}, true}, Case{{20, 80}, false}}) {
    PrepareZigZagBandPass();
    // The design now holds another pair than the one given, unequal where the given one is
    // equal and the reverse.
    sourceResistance = c.even ? 20 : 50;
    loadResistance = c.even ? 80 : 50;
    NetworkTerminations ends;
    ends.source = ends.load = ends.statedSource = 50.0L;
    ends.generatorPair = c.given;
    BuildNetworkFunctions(ends, NetworkControlsOf(CurrentDesignControls()));
    ASSERT_EQ(reflectionFunction.valid, 1) << c.given.source;
    EXPECT_EQ(OddTermsVanish(reflectionFunction.numerator), c.even) << c.given.source;
    if (c.even) {
      EXPECT_TRUE(reflectionFunction.numerator == designs.numerator);
    }
    for (const poly2l* h : {&reflectionFunction, &ladderFunction, &reflectionWork})
      EXPECT_EQ(h->design.loadResistance, c.given.load) << c.given.source;
    EXPECT_EQ(sourceResistance, c.even ? 20 : 50);
    EXPECT_EQ(loadResistance, c.even ? 80 : 50);
  }
}

TEST_F(GeneratorPairTest, TheContinuousBuildValidatesAndCapturesTheGivenPair) {
  // A passive design whose load the user has cleared: refused for its own pair, built for
  // the pair given (with its working terminations), whose load its snapshot captures.
  Prepare(butterworth, 3, 0, 50, 50);
  passiveMode = 1;
  loadResistance = 0;
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  EXPECT_EQ(workingFunction.valid, 0);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Load Resistance Cannot be 0.");

  morvane::ClearErrorBoxReports();
  WorkingTerminations given{.source = 50.0L, .load = 50.0L, .line = false};
  WorkingTerminations pair = given;
  RecomputeTransferFunction({.terminations = &given, .designPair = &pair});
  EXPECT_EQ(workingFunction.valid, 1);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(workingFunction.design.loadResistance, 50);
  EXPECT_EQ(loadResistance, 0);
}

}  // namespace
