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
    SetPrototypeAssembly({[] { SynthesizePrototype(); },
                          [] {
                            if (filterType == 2) BuildButterworthPrototype();
                            if (filterType == 3) BuildChebyshevIPrototype();
                          }});
  }
  void TearDown() override {
    ResetDesignReaders();
    SetPrototypeAssembly({});
  }

  // A low-pass design of the classical type and order, standard cut-off.
  static void LowPass(int type, int order, long double rippleDb = 0.0L) {
    filterType = type;
    filterOrder = order;
    passBandRipple = -rippleDb;
    rippleFactor = type == 3 ? sqrtl(powl(10.0L, rippleDb / 10.0L) - 1.0L) : 1.0L;
  }
  static void Zeros(std::initializer_list<long double> ratios) { protoref::SetStopBandZeros(ratios); }
  // Builder, then the driver, as the assembly runs them for a valid design.
  static void Build() {
    if (filterType == 2) BuildButterworthPrototype();
    if (filterType == 3) BuildChebyshevIPrototype();
    if (classicalProto.valid) SynthesizePrototype();
  }

  DesignControlState controls;
};
