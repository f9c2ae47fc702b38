#pragma once
// A fresh design state for every prototype test: design values, prototype objects, error
// reports and the main-window controls (the test's `controls`), and the assembly entry
// points, which rebuild the characteristic function directly here.

#include <gtest/gtest.h>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "tests/support/notices.h"
#include "prototype/butterworth.h"
#include "prototype/chebyshev1.h"
#include "prototype/classical.h"
#include "prototype/driver.h"
#include "prototype/objects.h"
#include "tests/prototype/reference.h"

class PrototypeFixture : public ::testing::Test {
 protected:
  morvane::test::BusyRecorder busy;
  void SetUp() override {
    ResetDesignValues();
    ResetPrototypeObjects();
    morvane::ClearErrorBoxReports();
    SetDesignControlReader([this] { return controls; });
    SetPrototypeAssembly({[](const DesignControlState& shown, const GeneratorPair& pair, PrototypeSearchContext* search) {
                            SynthesizePrototype(shown, pair, search);
                          },
                          [](const DesignControlState&, const GeneratorPair&) {
                            if (filterType == 2) BuildButterworthPrototype();
                            if (filterType == 3) BuildChebyshevIPrototype();
                          }});
  }
  void TearDown() override {
    ResetDesignReaders();
    SetPrototypeAssembly({});
  }

  // The explicit inputs of a low-pass design of the classical type and order, standard
  // cut-off, and the zero list of them.
  static ClassicalInputs LowPassInputs(int type, int order, long double rippleDb = 0.0L) {
    ClassicalInputs in;
    in.filterType = type;
    in.filterOrder = order;
    in.passBandRipple = -rippleDb;
    in.rippleFactor = type == 3 || type == 6 ? sqrtl(powl(10.0L, rippleDb / 10.0L) - 1.0L) : 1.0L;
    return in;
  }
  static void ZerosOf(ClassicalInputs& in, std::initializer_list<long double> ratios) {
    in.stopBandZeroCount = static_cast<int>(ratios.size());
    in.stopBandZeroRatios = polyl{};
    in.stopBandZeroRatios.degree = in.stopBandZeroCount;
    int k = 0;
    for (long double r : ratios) in.stopBandZeroRatios.c[++k] = r;
  }
  // The design values of the inputs, for the driver that follows a build.
  static void UseInputs(const ClassicalInputs& in) {
    filterType = in.filterType;
    filterOrder = in.filterOrder;
    filterOrderHi = in.filterOrderHi;
    passBandFrequency = in.passBandFrequency;
    passBandWidth = in.passBandWidth;
    lowerBandEdge = in.lowerBandEdge;
    upperBandEdge = in.upperBandEdge;
    lowPassClass = in.lowPassClass;
    highPassClass = in.highPassClass;
    bandPassClass = in.bandPassClass;
    passBandRipple = in.passBandRipple;
    passBandAtten = in.passBandAtten;
    rippleFactor = in.rippleFactor;
    standardCutOff = in.standardCutOff;
    stopBandZeroCount = in.stopBandZeroCount;
    stopBandZeroRatios = stopBandZerosEntered = in.stopBandZeroRatios;
    evenOrderModification = in.evenOrderModification;
  }
  // A family's result and the driver after it, as the assembly runs them for a valid design.
  static void Synthesize(const ClassicalInputs& in, const ClassicalResult& r) {
    UseInputs(in);
    WriteClassicalResult(r);
    SynthesizePrototype(CurrentDesignControls());
  }

  DesignControlState controls;
};
