#pragma once
// A fresh design state for the Custom definitions: the stop-band tests' state with the real
// assembly, a clean plot state, a Custom design of order 4 at 1 kHz, and the two memos as
// the test writes them.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "numeric/constants.h"
#include "prototype/objects.h"
#include "synthesis/customroads.h"
#include "synthesis/recompute.h"
#include "tests/synthesis/stopband_fixture.h"

class CustomFixture : public stopband::Fixture {
 protected:
  void SetUp() override {
    stopband::Fixture::SetUp();
    ResetContinuousBuildReports();
    workingFunction = poly2l{};
    discreteFunction = poly2l{};
    workingCascade.clear();
    workingParallel.clear();
    customCascade.clear();
    sPlaneGraph = data{};
    protoPlaneGraph = data{};
    firstRecomputePending = 0;
    filterType = 7;
    filterOrder = 4;
    passBandFrequency = static_cast<double>(twoPi * 1000.0L);
    SetCustomMemoReader([this] { return CustomMemoTexts{num, den}; });
  }
  // The designs built here are no later test's: their results go stale.
  void TearDown() override {
    SetCustomMemoReader(nullptr);
    workingFunction.valid = discreteFunction.valid = 0;
    protoFunction.valid = protoCompanion.valid = 0;
    stopband::Fixture::TearDown();
  }
  // A Custom design of the definition ("Proto S", "Act S", "Act Z") and layout ("Poly",
  // "Biquad", "Root") with the memos, its results stale as a memo's change leaves them.
  void Define(int definition, int layout, std::string numerator, std::string denominator) {
    filterType = 7;
    controls.customDefinitionItem = definition;
    controls.customTypeItem = layout;
    num = std::move(numerator);
    den = std::move(denominator);
    workingFunction.valid = discreteFunction.valid = 0;
    protoFunction.valid = protoCompanion.valid = 0;
  }
  std::string num, den;
};
