// The prototype rebuilt from the classical prototype it keeps: a command that marks only
// the normalised prototype stale (the s-plane window showing the prototype, a passive
// build) converts the kept characteristic function again, and must find the function of a
// build from nothing, to the last bit.
#include <gtest/gtest.h>

#include <string>

#include "tests/synthesis/stopband_fixture.h"

namespace stopband {

namespace {

void ExpectSameFunction(const poly2l& got, const poly2l& want, const std::string& label) {
  EXPECT_TRUE(got.numerator == want.numerator) << label << ": numerator";
  EXPECT_TRUE(got.denominator == want.denominator) << label << ": denominator";
  EXPECT_EQ(got.design.frequencyScale, want.design.frequencyScale) << label;
}

}  // namespace

TEST_F(Fixture, APrototypeRebuiltFromTheKeptClassicalOneIsTheColdOne) {
  struct Case {
    const char* label;
    int type, order;
    long double ratio, rippleDb;
    double cutOffDb;     // 0 the standard cut-off
    double stopBandDb;   // 0 the stop band by its ratio
    int orderHi = 0;     // an asymmetric band pass of these orders, of relative width
    double width = 0.0;  // `width` (below 0.2 built on a wider reference band)
  };
  const Case cases[] = {
      {"Butterworth 5", 2, 5, 2.0L, 0.0L, 0.0, 0.0},
      {"Butterworth 4 cut at -1", 2, 4, 2.0L, 0.0L, -1.0, 0.0},
      {"Chebyshev I 4", 3, 4, 2.0L, 0.5L, 0.0, 0.0},
      {"Chebyshev I 5 cut at -3", 3, 5, 2.0L, 1.0L, -3.0, 0.0},
      {"Chebyshev I 4 cut at -0.5", 3, 4, 2.0L, 1.0L, -0.5, 0.0},
      {"Chebyshev II 5", 4, 5, 2.0L, 0.0L, 0.0, 0.0},
      {"Hourglass 5", 5, 5, 1.5L, 0.0L, 0.0, 0.0},
      {"Hourglass 5 cut at -3, stop band at 40", 5, 5, 1.5L, 0.0L, -3.0, 40.0},
      {"elliptic 4", 6, 4, 1.5L, 0.5L, 0.0, 0.0},
      {"elliptic 5", 6, 5, 1.3L, 0.1L, 0.0, 0.0},
      {"elliptic 5 cut at -3", 6, 5, 1.3L, 0.1L, -3.0, 0.0},
      {"elliptic 5 cut at -3, stop band at 40", 6, 5, 1.5L, 1.0L, -3.0, 40.0},
      {"Chebyshev I band 4 + 2, narrow", 3, 4, 2.0L, 0.5L, 0.0, 0.0, 2, 0.05},
      {"Chebyshev I band 4 + 2, wide", 3, 4, 2.0L, 0.5L, 0.0, 0.0, 2, 1.0},
      {"elliptic band 4 + 2, narrow", 6, 4, 1.5L, 0.5L, 0.0, 0.0, 2, 0.05},
  };
  for (const Case& k : cases) {
    SetUp();
    Design(k.type, k.order, k.ratio, k.rippleDb);
    if (k.cutOffDb != 0.0) CutOff(k.cutOffDb);
    if (k.stopBandDb != 0.0) ByAttenuation(k.stopBandDb);
    if (k.orderHi != 0) AsymmetricBand(k.order, k.orderHi, k.width);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << k.label;
    const poly2l cold = protoFunction;
    const poly2l coldCompanion = protoCompanion;
    const poly2l coldClassical = classicalProto;
    const bool coldOnReference = classicalProtoBuilt != 0;
    if (k.orderHi != 0) {
      EXPECT_EQ(coldOnReference, k.width < 0.2) << k.label;
    }
    for (int pass = 1; pass <= 2; ++pass) {
      const std::string label = std::string(k.label) + ", rebuild " + std::to_string(pass);
      protoFunction.valid = 0;
      EnsurePrototype(CurrentDesignControls());
      ASSERT_TRUE(protoFunction.valid) << label;
      ExpectSameFunction(protoFunction, cold, label);
      ExpectSameFunction(protoCompanion, coldCompanion, label + " companion");
      ExpectSameFunction(classicalProto, coldClassical, label + " classical");
      EXPECT_EQ(classicalProtoBuilt != 0, coldOnReference) << label << ": built on a wider reference band";
    }
    // The companion alone stale (a re-run with the s-plane window showing the prototype):
    // it is taken again from the prototype and the classical prototype, both kept.
    protoCompanion.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    ExpectSameFunction(protoFunction, cold, std::string(k.label) + ", asked again");
    ExpectSameFunction(classicalProto, coldClassical, std::string(k.label) + ", asked again, classical");
    EXPECT_EQ(classicalProtoBuilt != 0, coldOnReference) << k.label << ", asked again: built on a wider reference band";
  }
}

}  // namespace stopband
