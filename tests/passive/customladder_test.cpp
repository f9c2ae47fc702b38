// The passive ladder of a Custom "Act S" function: a Butterworth typed as its polynomial in
// rad/s builds the built-in Butterworth's ladder; a function whose gain exceeds what the
// terminations pass, or a class that would transform it, is refused with a box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/notice.h"
#include "numeric/constants.h"
#include "synthesis/customroads.h"
#include "synthesis/recompute.h"
#include "tests/passive/ladder_fixture.h"

namespace {

class CustomLadder : public ladder::Fixture {
 protected:
  void SetUp() override {
    ladder::Fixture::SetUp();
    ResetContinuousBuildReports();
    SetCustomMemoReader([this] { return CustomMemoTexts{num, den}; });
  }
  void TearDown() override {
    SetCustomMemoReader(nullptr);
    workingFunction.valid = protoFunction.valid = protoCompanion.valid = reflectionFunction.valid = 0;
    ladder::Fixture::TearDown();
  }
  // The memos of n/d, highest power first, at 20 digits.
  void Type(const polyl& n, const polyl& d) {
    num.clear();
    den.clear();
    for (int k = n.degree; k >= 0; --k) num += FormatSignificant(n.c[k], 20) + "\n";
    for (int k = d.degree; k >= 0; --k) den += FormatSignificant(d.c[k], 20) + "\n";
    filterType = 7;
    controls.customDefinitionItem = 1;
    controls.customTypeItem = 0;
    workingFunction.valid = protoFunction.valid = protoCompanion.valid = reflectionFunction.valid = 0;
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
    RecomputeTransferFunction();
  }
  std::string num, den;
};

// w0^n over the Butterworth polynomial of order n at w0 rad/s, from its poles.
poly2l ButterworthAt(int n, long double w0) {
  rootl p;
  for (int k = 1; k <= n; ++k) {
    const long double a = pi * (2 * k + n - 1) / (2.0L * n);
    p.root[++p.count] = complexl(w0 * cosl(a), w0 * sinl(a));
  }
  poly2l h;
  h.numerator = polyl(powl(w0, n));
  h.denominator = PolylOfRoots(p);
  return h;
}

TEST_F(CustomLadder, TypedButterworthBuildsTheBuiltInLadder) {
  const double w0 = static_cast<double>(twoPi * 1000.0L);
  struct Case {
    int order;
    double rs, rl;
  };
  for (const Case c : {Case{3, 50.0, 50.0}, Case{5, 50.0, 50.0}, Case{4, 25.0, 50.0}}) {
    const std::string what = std::to_string(c.order) + ", Rs " + std::to_string(c.rs);
    SetUp();
    Build(butterworth, c.order, 0.0L, c.rs, c.rl);
    passBandFrequency = w0;
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1) << what;
    const circuit builtIn = A();

    const poly2l h = ButterworthAt(c.order, w0);
    Type(h.numerator, h.denominator);
    ASSERT_TRUE(workingFunction.valid) << what;
    morvane::ClearErrorBoxReports();
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1) << what;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << what;
    ASSERT_EQ(A().elementCount, builtIn.elementCount) << what;
    for (int k = 1; k <= builtIn.elementCount; ++k) {
      EXPECT_EQ(A().kind[k], builtIn.kind[k]) << what << " element " << k;
      EXPECT_EQ(A().position[k], builtIn.position[k]) << what << " element " << k;
      EXPECT_NEAR(static_cast<double>(A().value[k] / builtIn.value[k]), 1.0, 1e-9) << what << " element " << k;
    }
  }
}

TEST_F(CustomLadder, ClassOfAnEarlierDesignIsRefusedNotApplied) {
  Build(butterworth, 3, 0.0L, 50.0, 50.0, 'p');
  bandEntryMarks[2] = bandEntryMarks[3] = 0;  // the edges from the centre and width
  const poly2l h = ButterworthAt(3, 1000.0L);
  Type(h.numerator, h.denominator);
  ASSERT_TRUE(workingFunction.valid);
  morvane::ClearErrorBoxReports();
  Synthesize();
  EXPECT_EQ(ladderSynthesisOk, 0);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "Only With the Low Pass Class in Force");
}

TEST_F(CustomLadder, GainAboveWhatTheTerminationsPassIsRefused) {
  Build(butterworth, 3, 0.0L, 50.0, 50.0);
  // A second-order pole pair of Q 2 peaks 6 dB above its unit gain at DC.
  const long double w0 = 1000.0L;
  Type(polyl(w0 * w0), polyl(1.0L, w0 / 2.0L, w0 * w0));
  ASSERT_TRUE(workingFunction.valid);
  morvane::ClearErrorBoxReports();
  Synthesize();
  EXPECT_EQ(ladderSynthesisOk, 0);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "The Custom Function's Gain Exceeds");
}

}  // namespace
