// The FIR branch of the discrete build: the approximation's taps against scipy's
// impulse-invariant image (dimpulse of cont2discrete, gen_timeresp_reference.py), its gain
// references, the sin(x)/x correction on fresh taps only, and what discreteFunction holds
// for long tap sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "synthesis/discrete.h"
#include "tests/support/near_l.h"
#include "tests/support/reference_table.h"
#include "tests/synthesis/discrete_fixture.h"

using morvane::test::NearL;
using morvane::test::ReferenceTableAt;

namespace {

complexl OnCircle(long double theta) { return complexl(cosl(theta), sinl(theta)); }

class FirBranch : public discrete::Fixture {
 protected:
  void SetUp() override {
    discrete::Fixture::SetUp();
    morvane::ClearErrorBoxReports();
    firTaps = polyL();
    ButterworthLowPass4();
    controls.iirFirItem = 0;
    digitalTransform = 4;
  }
  void Build(const char* taps) {
    controls.firTapsText = taps;
    discreteFunction.valid = 0;
    firTaps.flag = 0;
    BuildDiscreteTransferFunction(controls);
  }
};

TEST_F(FirBranch, ApproximationIsScipysImpulseInvariantResponse) {
  Build("300");
  ASSERT_TRUE(discreteFunction.valid);
  ASSERT_EQ(firTaps.degree, 299);
  const std::vector<long double>& want =
      ReferenceTableAt(MORVANE_TEST_DATA "/timeresp_reference.txt").row("approx", "lp4");
  ASSERT_EQ(want.size(), 300u);
  const long double largest = fabsl(*std::max_element(want.begin(), want.end(), [](long double a, long double b) {
    return fabsl(a) < fabsl(b);
  }));
  long double worst = 0.0L;
  for (int i = 0; i < 300; ++i) worst = std::max(worst, fabsl(firTaps.c[299 - i] - want[static_cast<std::size_t>(i)]));
  EXPECT_LT(worst / largest, 1e-10L);
  EXPECT_TRUE(NearL(Abs(valueAt(firTaps, complexl(1.0L, 0.0L))), 1.0L, 1e-15L));
}

// The build reads the controls it is given, not the installed reader's: a tap count given
// while the reader holds another comes out as given, the very taps of a build whose reader
// holds that count.
TEST_F(FirBranch, TheTapCountIsTheGivenControlsNotTheReaders) {
  Build("21");
  ASSERT_TRUE(discreteFunction.valid);
  const polyL asked = firTaps;
  const DesignControlState given = controls;
  controls.firTapsText = "300";
  discreteFunction.valid = 0;
  firTaps.flag = 0;
  BuildDiscreteTransferFunction(given);
  ASSERT_TRUE(discreteFunction.valid);
  ASSERT_EQ(firTaps.degree, 20);
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(firTaps.c[i], asked.c[i]) << "tap " << i;
}

TEST_F(FirBranch, GainReferenceOfEachClass) {
  struct Case {
    const char* what;
    void (*set)();
    long double theta;  // where |H| is 1; negative: at the pass-band centre
  };
  const Case cases[] = {
      {"low pass", [] {}, 0.0L},
      {"high pass", [] { working::Class(0, 1, 0, 0); }, std::numbers::pi_v<long double>},
      {"band pass", [] { ButterworthBandPass3(false); }, -1.0L},
      {"band stop", [] { ButterworthBandPass3(false); working::Class(0, 0, 0, 1); }, 0.0L},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set();
    Build("300");
    ASSERT_TRUE(discreteFunction.valid) << c.what;
    const long double theta = c.theta < 0.0L ? passBandFrequency * samplePeriod : c.theta;
    EXPECT_TRUE(NearL(Abs(valueAt(firTaps, OnCircle(theta))), 1.0L, 1e-14L)) << c.what;
  }
}

TEST_F(FirBranch, PoleAtTheOriginIsRefused) {
  Working(polylOne, polyl::fromAscending({0, 1, 1}), false);
  controls.firTapsText = "300";
  discreteFunction.valid = 0;
  BuildDiscreteTransferFunction(controls);
  EXPECT_FALSE(discreteFunction.valid);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  const auto& r = morvane::ErrorBoxReports()[0];
  EXPECT_EQ(r.heading + "|" + r.line1 + "|" + r.line2.value_or(""),
            "Error|FIR Approximation|Does Not Support This Tranfser Function");
}

TEST_F(FirBranch, CorrectionRaisesTheDegreeAndKeepsTheDcGain) {
  Build("300");
  const long double dc = Abs(valueAt(firTaps, complexl(1.0L, 0.0L)));
  controls.sincDroop = {true, true};
  controls.sincOrderItem = 1;  // order 2
  Build("300");
  ASSERT_TRUE(discreteFunction.valid);
  EXPECT_EQ(firTaps.degree, 301);
  EXPECT_TRUE(NearL(Abs(valueAt(firTaps, complexl(1.0L, 0.0L))), dc, 1e-15L));
}

TEST_F(FirBranch, CorrectionAppliesToFreshTapsOnly) {
  // A window design whose taps stay valid while the discrete function is rebuilt: the
  // correction must not be applied to already corrected taps.
  digitalTransform = 0;
  firDesign = 1;
  firType = 0;
  filterOrder = 50;
  controls.sincDroop = {true, true};
  controls.sincOrderItem = 1;
  discreteFunction.valid = 0;
  BuildDiscreteTransferFunction(controls);
  ASSERT_TRUE(discreteFunction.valid);
  ASSERT_EQ(firTaps.degree, 52);
  const polyL first = firTaps;
  discreteFunction.valid = 0;  // the taps keep their mark
  BuildDiscreteTransferFunction(controls);
  ASSERT_TRUE(discreteFunction.valid);
  EXPECT_EQ(firTaps.degree, 52);
  long double worst = 0.0L;
  for (int i = 0; i <= 52; ++i) worst = std::max(worst, fabsl(firTaps.c[i] - first.c[i]));
  EXPECT_EQ(worst, 0.0L);
  EXPECT_EQ(discreteFunction.numerator.degree, 52);
}

TEST_F(FirBranch, DiscreteFunctionHoldsAtMost204Taps) {
  Build("204");
  ASSERT_TRUE(discreteFunction.valid);
  EXPECT_EQ(discreteFunction.numerator.degree, 203);
  EXPECT_EQ(discreteFunction.denominator.degree, 203);
  EXPECT_EQ(discreteFunction.denominator.c[203], 1.0L);
  for (int i = 0; i <= 203; ++i) ASSERT_EQ(discreteFunction.numerator.c[i], firTaps.c[i]) << i;
  // Longer sets live in the taps alone; no earlier design stays in the function.
  Build("205");
  ASSERT_TRUE(discreteFunction.valid);
  EXPECT_EQ(firTaps.degree, 204);
  EXPECT_EQ(discreteFunction.numerator.degree, 0);
  EXPECT_EQ(discreteFunction.numerator.c[0], 0.0L);
  EXPECT_EQ(discreteFunction.denominator.degree, 0);
  EXPECT_EQ(discreteFunction.denominator.c[0], 1.0L);
}

}  // namespace
