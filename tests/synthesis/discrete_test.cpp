// The discrete build: its refusals, the dispatch by transformation code, the sin(x)/x
// correction, the clean-up, the fast path, the display copies and the section sets it
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/discrete_fixture.h"

using morvane::test::NearL;

namespace {

// Joins the parts of a box with bars so that a whole list of boxes can be compared at once. A
// missing second line becomes an empty string, so the text of such a box ends in a bar.
std::vector<std::string> Reports() {
  std::vector<std::string> out;
  for (const auto& r : morvane::ErrorBoxReports()) out.push_back(r.heading + "|" + r.line1 + "|" + r.line2.value_or(""));
  return out;
}

complexl OnCircle(long double theta) { return complexl(cosl(theta), sinl(theta)); }

// Relative to max(|H|, floor): a parallel sum of terms near 1 cannot resolve a value far
// below them.
long double WorstAgainst(const polyml& m, long double floor = 0.0L) {
  long double worst = 0.0L;
  // Angles in radians per sample, from z = 1 to nearly z = -1. 0.6283 is the 1 kHz edge of the low
  // pass at the fixture's period: 2 pi * 1000 * 1e-4.
  for (const long double theta : {0.0L, 0.1L, 0.6283L, 1.3L, 2.9L, 3.1L}) {
    // The reference is the global discreteFunction, so a build must have succeeded before this is
    // called.
    const complexl want = discreteFunction.valueAt(OnCircle(theta));
    const long double e = Abs(m.valueAt(OnCircle(theta)) - want) / std::max(Abs(want), floor);
    worst = e <= worst ? worst : e;
  }
  return worst;
}

// Starts each test from the order 4 Butterworth low pass with no reports, display copies or valid
// taps. Tests that loop over cases call SetUp again themselves, because the build works on globals
// that one case would hand on to the next.
class DiscreteBuild : public discrete::Fixture {
 protected:
  void SetUp() override {
    discrete::Fixture::SetUp();
    // Reports are compared as a whole list, so boxes left from an earlier case would fail the next
    // one.
    ResetContinuousBuildReports();
    zfuncFunction = poly2l{};
    zfuncCascade2.clear();
    zfuncParallel2.clear();
    firTaps.flag = 0;
    ButterworthLowPass4();
  }
  // Clearing valid forces a full build. With a valid function BuildDiscreteTransferFunction takes
  // its fast path and would leave the result of the previous code in place.
  void Build(int code) {
    digitalTransform = code;
    discreteFunction.valid = 0;
    BuildDiscreteTransferFunction(controls);
  }
};

TEST_F(DiscreteBuild, RefusalsAndTheirBoxes) {
  const polyl doublePole = polyl::fromAscending({1, 2, 1});
  struct Case {
    const char* what;
    int code;
    double period;
    polyl denominator;  // degree 0: the design's own function
    bool valid;
    const char* report;
  };
  // Codes 2 and 3 refuse the double pole of (s + 1)^2 while their modified forms 5 and 6 accept
  // it. Both step codes refuse s^2 + s, which has its pole at 0 in a section of degree 2, but 1/s
  // alone is accepted. The box texts are compared letter for letter, spelling included.
  const Case cases[] = {
      {"zero period", 0, 0.0, polyl(), false, "ERROR!|Sample Rate Cannot be Zero|"},
      {"negative period", 2, -1e-4, polyl(), false, "ERROR!|Sample Rate Cannot be Zero|"},
      {"impulse, double pole", 2, 1e-4, doublePole, false,
       "Error|Impulse and Step Invariant Transformations|Do Not Support Repeated Poles"},
      {"step, double pole", 3, 1e-4, doublePole, false,
       "Error|Impulse and Step Invariant Transformations|Do Not Support Repeated Poles"},
      {"modified impulse, double pole", 5, 1e-4, doublePole, true, ""},
      {"modified step, double pole", 6, 1e-4, doublePole, true, ""},
      {"step, pole at 0 of degree 2", 3, 1e-4, polyl::fromAscending({0, 1, 1}), false,
       "Error|Step Invarient Transformation|Does Not Support This Tranfser Function"},
      {"modified step, pole at 0 of degree 2", 6, 1e-4, polyl::fromAscending({0, 1, 1}), false,
       "Error|Step Invarient Transformation|Does Not Support This Tranfser Function"},
      {"step, pole at 0 of degree 1", 3, 1e-4, polyl::fromAscending({0, 1}), true, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    // The default polyl has degree 0 and keeps the low pass from SetUp. Working rebuilds the
    // continuous function first, so it has to come after SetUp.
    if (c.denominator.degree > 0) Working(polylOne, c.denominator, c.denominator == doublePole);
    // Set last, because SetUp puts the period back to 1e-4.
    samplePeriod = c.period;
    Build(c.code);
    EXPECT_EQ(discreteFunction.valid != 0, c.valid) << c.what;
    const std::vector<std::string> want = c.report[0] ? std::vector<std::string>{c.report} : std::vector<std::string>{};
    EXPECT_EQ(Reports(), want) << c.what;
  }
}

TEST_F(DiscreteBuild, EveryCodeGivesOneFunctionInAllThreeForms) {
  // Code 4 is left out: the FIR approximation makes no sections, so there would be no cascade or
  // parallel form to compare.
  for (const int code : {0, 1, 2, 3, 5, 6}) {
    SetUp();
    Build(code);
    ASSERT_TRUE(discreteFunction.valid) << code;
    EXPECT_STREQ(discreteFunction.name, "Discrete Transfer Function");
    EXPECT_TRUE(discreteFunction.design.discrete) << code;
    EXPECT_LT(WorstAgainst(discreteCascade), 1e-12L) << "cascade, code " << code;
    // The floor of 1 makes this an absolute error wherever the function is below 1, as near z =
    // -1, where the parallel terms cancel.
    EXPECT_LT(WorstAgainst(discreteParallel, 1.0L), 1e-12L) << "parallel, code " << code;
    EXPECT_FALSE(discreteCascade.parallel);
    EXPECT_TRUE(discreteParallel.parallel);
    // The clean-up leaves no rounding residue: a coefficient is either exactly 0 or at least 1e-12
    // of the sum of all magnitudes. With a sum of 4, a term of 1e-13 would have to be 0, since the
    // limit is 4e-12.
    long double sum = 0.0L;
    const polyl& n = discreteFunction.numerator;
    for (int i = 0; i <= n.degree; ++i) sum += fabsl(n.c[i]);
    for (int i = 0; i <= n.degree; ++i)
      EXPECT_TRUE(n.c[i] == 0.0L || fabsl(n.c[i]) >= 1e-12L * sum) << "code " << code << " term " << i;
  }
}

TEST_F(DiscreteBuild, ModifiedInvariantsHaveUnitGainAtTheirReferencePoint) {
  struct Case {
    const char* what;
    void (*set)();
    long double theta;  // the reference point e^(j theta)
  };
  const Case cases[] = {
      {"low pass", [] {}, 0.0L},
      {"high pass", [] { working::Class(0, 1, 0, 0); }, std::numbers::pi_v<long double>},
      {"band pass", [] { ButterworthBandPass3(false); }, 0.0L},
  };
  for (const Case& c : cases) {
    for (const int code : {5, 6}) {
      SetUp();
      // Runs between SetUp, which restores the low pass, and Build, which reads the design values.
      c.set();
      Build(code);
      ASSERT_TRUE(discreteFunction.valid) << c.what;
      // For a band pass the reference angle follows from the design's own centre, so the 0 in its
      // table row is not used.
      const long double theta = bandPassClass ? passBandFrequency * samplePeriod : c.theta;
      EXPECT_TRUE(NearL(Abs(discreteFunction.valueAt(OnCircle(theta))), 1.0L, 1e-12L)) << c.what << " code " << code;
    }
  }
}

TEST_F(DiscreteBuild, SincCorrection) {
  Build(0);
  // Kept as the baseline: each corrected build must have exactly one section more, also for the
  // second and third item, so corrections do not pile up from build to build.
  const int plain = discreteCascade.count;
  const long double dc = Abs(discreteFunction.valueAt(complexl(1.0L, 0.0L)));
  for (const int item : {0, 1, 2}) {
    controls.sincDroop = {true, true};
    controls.sincOrderItem = item;
    Build(0);
    EXPECT_EQ(discreteCascade.count, plain + 1) << item;
    // The correction has gain 1 at z = 1 for all three items, so the gain there stays that of the
    // plain build.
    EXPECT_TRUE(NearL(Abs(discreteFunction.valueAt(complexl(1.0L, 0.0L))), dc, 1e-15L)) << item;
    EXPECT_LT(WorstAgainst(discreteCascade), 1e-12L) << item;
    EXPECT_LT(WorstAgainst(discreteParallel, 1.0L), 1e-12L) << item;
    for (const int code : {2, 5}) {
      Build(code);
      ASSERT_TRUE(discreteFunction.valid);
      EXPECT_LT(WorstAgainst(discreteCascade), 1e-12L) << "code " << code << " item " << item;
      EXPECT_LT(WorstAgainst(discreteParallel, 1.0L), 1e-12L) << "code " << code << " item " << item;
    }
  }
}

// An FIR design with the sin(x)/x correction, rebuilt while its taps are still valid (only
// the discrete function invalidated): the taps come back as the first build made them, the
// correction applied to the taps as designed, not a second time to the corrected ones.
TEST_F(DiscreteBuild, FirRebuildCorrectsTheTapsAsDesignedOnce) {
  firDesign = 1;
  Build(0);
  ASSERT_TRUE(discreteFunction.valid);
  // Copied out, because the next build overwrites firTaps. A filter of degree n has n + 1 taps.
  const std::vector<long double> plain(firTaps.c, firTaps.c + firTaps.degree + 1);
  controls.sincDroop = {true, true};
  // Marks the taps as not valid, so this build designs them again before correcting them. The
  // rebuilds below leave the flag alone.
  firTaps.flag = 0;
  Build(0);
  ASSERT_TRUE(discreteFunction.valid);
  const std::vector<long double> corrected(firTaps.c, firTaps.c + firTaps.degree + 1);
  // The correction lengthens the filter, so applying it twice would already show in the number of
  // taps.
  EXPECT_GT(corrected.size(), plain.size());
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    Build(0);
    ASSERT_TRUE(discreteFunction.valid);
    EXPECT_EQ(std::vector<long double>(firTaps.c, firTaps.c + firTaps.degree + 1), corrected) << rebuild;
  }
  // Puts the switch back, so that it does not stay on after this test.
  firDesign = 0;
}

TEST_F(DiscreteBuild, SecondCallOnlyRenewsSnapshotAndDate) {
  Build(0);
  // Planted values show what the second call touches: 42 must survive, since the coefficients are
  // not built again, while the order 99 and the emptied date must be replaced. The call is made
  // directly, as Build would clear valid and force a full build.
  discreteFunction.numerator.c[0] = 42.0L;
  discreteFunction.design.filterOrder = 99;
  std::memset(discreteFunction.date, 0, sizeof discreteFunction.date);
  BuildDiscreteTransferFunction(controls);
  EXPECT_EQ(discreteFunction.numerator.c[0], 42.0L);
  EXPECT_EQ(discreteFunction.design.filterOrder, 4);
  EXPECT_NE(discreteFunction.date[0], '\0');
}

TEST_F(DiscreteBuild, DisplayCopiesOnlyOnRequest) {
  Build(0);
  EXPECT_FALSE(zfuncFunction.valid);
  EXPECT_EQ(zfuncCascade2.count, 0);
  // The function is still valid, so the next call takes the fast path, and the copies must be
  // filled there as well.
  zfuncRefreshRequested = 1;
  BuildDiscreteTransferFunction(controls);  // the fast path fills them too
  zfuncRefreshRequested = 0;
  EXPECT_TRUE(zfuncFunction.valid);
  EXPECT_TRUE(zfuncFunction == discreteFunction);
  EXPECT_EQ(zfuncCascade.count, discreteCascade.count);
  EXPECT_EQ(zfuncParallel.count, discreteParallel.count);
  EXPECT_EQ(zfuncStandard.count, 1);
  EXPECT_STREQ(zfuncCascade2.factored.name, "Discrete Transfer Function");
}

TEST_F(DiscreteBuild, SetsTheBuildDoesNotMakeAreEmptied) {
  // coincident poles: no parallel form for the modified invariant
  Build(2);
  // The set must hold sections first, or finding it empty later would prove nothing.
  ASSERT_GT(discreteParallel.count, 0);
  Working(polylOne, polyl::fromAscending({1, 2, 1}), true);
  Build(5);
  ASSERT_TRUE(discreteFunction.valid);
  EXPECT_EQ(discreteParallel.count, 0);
  // The emptied set still carries the mark that tells why it has no sections.
  EXPECT_TRUE(discreteParallel.repeatedPoles);
  // FIR approximation: no sections at all
  SetUp();
  Build(0);
  ASSERT_GT(discreteCascade.count, 0);
  controls.iirFirItem = 0;
  Build(4);
  ASSERT_TRUE(discreteFunction.valid);
  EXPECT_EQ(discreteCascade.count, 0);
  EXPECT_EQ(discreteParallel.count, 0);
  EXPECT_FALSE(discreteCascade.valid);
}

TEST_F(DiscreteBuild, FirApproximationIsTheTruncatedImpulseResponse) {
  controls.firTapsText = "60";
  Build(4);
  ASSERT_TRUE(discreteFunction.valid);
  EXPECT_EQ(firTaps.degree, 59);
  // 60 taps make degree 59, and in powers of z the common denominator is z^59.
  EXPECT_EQ(discreteFunction.denominator.degree, 59);
  // Cutting the response after 60 taps, or 6 ms, drops a tail far larger than 1e-15, so a gain
  // this close to 1 means that the taps are scaled.
  EXPECT_TRUE(NearL(Abs(discreteFunction.valueAt(complexl(1.0L, 0.0L))), 1.0L, 1e-15L));
}

}  // namespace
