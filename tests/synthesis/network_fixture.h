#pragma once
// The fixture of the network-function tests: a design's prototype through the assembly,
// the working function marked valid with its snapshot, then the network functions.

#include <gtest/gtest.h>

#include <string>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "prototype/objects.h"
#include "synthesis/assembly.h"
#include "synthesis/network.h"
#include "tests/synthesis/stopband_fixture.h"

enum Type { butterworth = 2, chebyshev1 = 3, chebyshev2 = 4, hourglass = 5, elliptic = 6, delay = 9 };

// The stop-band tests' fresh design state with the real assembly, plus a clean plot state.
class NetworkTest : public stopband::Fixture {
 protected:
  void SetUp() override {
    stopband::Fixture::SetUp();
    firstRecomputePending = 0;
    sPlaneGraph = data{};
    protoPlaneGraph = data{};
    reflectionFunction.valid = 0;
  }
  // The prototype of a design, the working function marked valid with its snapshot, and
  // the network functions. Band classes at centre 1 with relative width b.
  void Build(int type, int order, long double rippleDb, double rs, double rl, char cls = 'l', double b = 0.3,
             long double ratio = 2.0L) {
    Prepare(type, order, rippleDb, rs, rl, cls, b, ratio);
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  }
  // All of Build but the network functions.
  void Prepare(int type, int order, long double rippleDb, double rs, double rl, char cls = 'l', double b = 0.3,
               long double ratio = 2.0L) {
    filterType = type;
    filterOrder = order;
    passBandRipple = -rippleDb;
    stopBandRatio = ratio;
    sourceResistance = rs;
    loadResistance = rl;
    passBandFrequency = 1.0;
    // The prototype is the class's low pass.
    lowPassClass = 1;
    highPassClass = bandPassClass = bandStopClass = 0;
    passBandWidth = 0.0;
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    ASSERT_TRUE(protoFunction.valid && protoCompanion.valid) << type << " " << order;
    ASSERT_TRUE(morvane::ErrorBoxReports().empty());
    lowPassClass = cls == 'l';
    highPassClass = cls == 'h';
    bandPassClass = cls == 'p';
    bandStopClass = cls == 's';
    passBandWidth = cls == 'p' || cls == 's' ? b : 0.0;
    workingFunction.valid = 1;
    Capture(rs);
    reflectionFunction.valid = 0;
  }
  // The working function's snapshot, its source resistance as the edit holds it.
  void Capture(double enteredRs) {
    controls.sourceResistorText = std::to_string(enteredRs);
    CaptureDesignParam(workingFunction.design);
  }
};

