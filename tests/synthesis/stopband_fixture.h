#pragma once
// A fresh design state with the real assembly installed, for the tests of the stop-band
// families and the searches, and the references of tests/prototype/data/stopband.txt.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "poly/evaluate.h"
#include "prototype/classical.h"
#include "prototype/driver.h"
#include "prototype/objects.h"
#include "prototype/searches.h"
#include "synthesis/assembly.h"
#include "tests/prototype/reference.h"

namespace stopband {

inline const protoref::Table& Ref() {
  const std::string data = MORVANE_TEST_DATA;
  return protoref::ReadFile(data.substr(0, data.rfind("/synthesis/data")) + "/prototype/data", "stopband.txt");
}

// |H(jw)| in dB.
inline long double Db(long double w) { return protoref::Db(protoFunction, w); }

// |K(jw)| of the characteristic function.
inline long double K(long double w) { return Abs(classicalProto.valueAt(complexl(0.0L, w))); }

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    ResetPrototypeObjects();
    search = PrototypeSearchContext{};
    morvane::ClearErrorBoxReports();
    controls = DesignControlState{};
    SetDesignControlReader([this] { return controls; });
    InstallPrototypeAssembly();
  }
  void TearDown() override {
    ResetDesignReaders();
    SetPrototypeAssembly({});
  }
  // A low-pass design of the type and order; the stop band by ratio, standard cut-off.
  static void Design(int type, int order, long double ratio, long double rippleDb = 0.0L) {
    filterType = type;
    filterOrder = order;
    passBandRipple = -rippleDb;
    stopBandRatio = stopBandRatioEntered = ratio;
  }
  // The explicit inputs of the same design, for the family functions.
  static ClassicalInputs Inputs(int type, int order, long double ratio, long double rippleDb = 0.0L) {
    ClassicalInputs in;
    in.filterType = type;
    in.filterOrder = order;
    in.passBandRipple = -rippleDb;
    in.stopBandRatio = ratio;
    return in;
  }
  // The stop band by its attenuation (dB, positive).
  static void ByAttenuation(double a) {
    stopBandByAtten = 1;
    stopBandByRatio = 0;
    stopBandAtten = a;
  }
  // A cut-off attenuation other than the standard one (dB, negative).
  void CutOff(double a) {
    standardCutOff = 0;
    controls.standardCutChecked = false;
    enteredCutOffAtten = a;
    passBandAtten = a;
  }
  static void AsymmetricBand(int n, int h, double width) {
    filterOrder = n;
    filterOrderHi = h;
    bandPassClass = 1;
    lowPassClass = 0;
    passBandFrequency = 1.0;
    passBandWidth = width;
    lowerBandEdge = (std::sqrt(4.0 + width * width) - width) / 2.0;
    upperBandEdge = lowerBandEdge + width;
  }
  // A build of the design in force, its searches' context the fixture's.
  void Rebuild() {
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls(), GeneratorPair{sourceResistance, loadResistance}, &search);
  }
  DesignControlState controls;
  // The limits a test lowers and the progress it reads after a build.
  PrototypeSearchContext search;
};

}  // namespace stopband
