#pragma once
// Designs for the discrete tests: the working-function fixture with a sample period, the
// continuous function rebuilt through RecomputeTransferFunction (which gives the section
// sets their design snapshot), and the reference table of gen_discrete_reference.py.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "synthesis/recompute.h"
#include "tests/prototype/reference.h"
#include "tests/synthesis/working_fixture.h"

namespace discrete {

inline const protoref::Table& Ref() {
  const std::string data = MORVANE_TEST_DATA;
  return protoref::ReadFile(data, "discrete.txt");
}

inline constexpr double period = 1e-4;

// The worst |got - want| / |want| of a set on the reference circle of a case.
inline long double WorstOnCircle(const polyml& m, const std::string& label) {
  const std::vector<long double> h = protoref::One(Ref(), "circle " + label);
  EXPECT_EQ(h.size(), 2000u) << label;
  long double worst = 0.0L;
  for (size_t k = 0; k + 1 < h.size(); k += 2) {
    const long double theta = std::numbers::pi_v<long double> * (static_cast<long double>(k / 2) + 0.5L) / 1000.0L;
    const complexl want(h[k], h[k + 1]);
    const long double e = Abs(m.valueAt(complexl(cosl(theta), sinl(theta))) - want) / Abs(want);
    worst = e <= worst ? worst : e;
  }
  return worst;
}

class Fixture : public working::Fixture {
 protected:
  void SetUp() override {
    working::Fixture::SetUp();
    samplePeriod = period;
    digitalMode = 1;
    discreteFunction = poly2l{};
    discreteCascade.clear();
    discreteParallel.clear();
  }
  // The continuous function of the current design values, rebuilt.
  static void Rebuild() {
    workingFunction.valid = 0;
    RecomputeTransferFunction();
    ASSERT_TRUE(workingFunction.valid);
  }
  // A valid working function n/d that the continuous build keeps: its cascade, its
  // parallel form where the poles are distinct, and the current design's snapshot.
  static void Working(const polyl& n, const polyl& d, bool coincident) {
    Rebuild();
    const param design = workingFunction.design;
    workingFunction.numerator = n;
    workingFunction.denominator = d;
    workingCascade = polyml(workingFunction);
    workingCascade.repeatedPoles = coincident ? 1 : 0;
    if (!coincident) workingParallel = ToParallelForm(workingCascade);
    workingParallel.repeatedPoles = workingCascade.repeatedPoles;
    workingCascade.factored.design = workingParallel.factored.design = design;
    workingFunction.valid = workingCascade.valid = 1;
  }
  static void ButterworthLowPass4() {
    working::Type(2, 4);
    working::Class(1, 0, 0, 0);
    passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 1000);
  }
  // Butterworth band pass of order 3 between 1 and 2 kHz, entered as its edges or as
  // centre and width.
  static void ButterworthBandPass3(bool byCentre) {
    working::Type(2, 3);
    working::Class(0, 0, 1, 0);
    working::Band(working::twoPi * 1000, working::twoPi * 2000);
    userPassBandFrequency = passBandFrequency;
    const designflag c = byCentre ? 1 : 0;
    bandEntryMarks[0] = bandEntryMarks[1] = c;
    bandEntryMarks[2] = bandEntryMarks[3] = static_cast<designflag>(1 - c);
  }
};

}  // namespace discrete
