// The continuous build: the band values it derives, its band-width limits, the clean
// rebuild after start-up, the fast path, the window copies and the three roads (prototype,
// custom definition, edited s-plane plot).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/constants.h"
#include "poly/partialfractions.h"
#include "poly/rootops.h"
#include "prototype/objects.h"
#include "synthesis/assembly.h"
#include "synthesis/discrete.h"
#include "synthesis/editedplot.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"
#include "synthesis/validate.h"
#include "synthesis/working.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/stopband_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

const data& EmptyRecord() {
  static const data record;
  return record;
}

// Butterworth of order n at w0 in closed form: poles w0 exp(j pi (2k + n - 1) / 2n).
rootl ButterworthPoles(int n, long double w0) {
  rootl p;
  for (int k = 1; k <= n; ++k) {
    const long double a = pi * (2 * k + n - 1) / (2.0L * n);
    p.root[++p.count] = complexl(w0 * std::cos(a), w0 * std::sin(a));
  }
  return p;
}

complexl ClosedForm(const rootl& poles, long double gain, long double w) {
  complexl v(gain, 0.0L);
  for (int k = 1; k <= poles.count; ++k) v = v / (complexl(0.0L, w) - poles.root[k]);
  return v;
}

// The working function the stand-in working-function step builds: Butterworth n 5 at
// 2 pi 1000 rad/s, valid.
poly2l Butterworth5() {
  const long double w0 = twoPi * 1000.0L;
  poly2l h(powl(w0, 5), PolylOfRoots(ButterworthPoles(5, w0)));
  h.valid = 1;
  return h;
}

// The stop-band tests' fresh design state with the real assembly, and this build's own
// objects back to their start.
class RecomputeTest : public stopband::Fixture {
 protected:
  void SetUp() override {
    stopband::Fixture::SetUp();
    ResetContinuousBuildReports();
    workingFunction = poly2l{};
    sfuncFunction = poly2l{};
    workingCascade.clear();
    workingParallel.clear();
    sfuncParallel.clear();
    sfuncProtoStandard.clear();
    for (data* g : {&sPlaneGraph, &protoPlaneGraph, &sPlaneBaseGraph, &protoPlaneBaseGraph}) *g = EmptyRecord();
    events.clear();
    // A design change marks the function stale and clears the s-plane record; its
    // numerator is spoiled so that a rebuild shows.
    SetDesignChangedObserver([this] {
      events.push_back(std::string(skipFrequencyReapply ? "changed, edits kept" : "changed") +
                       (workingFunction.valid ? " after a build" : ""));
      workingFunction.valid = 0;
      workingFunction.numerator.c[0] = 42.0L;
      sPlaneGraph = EmptyRecord();
    });
    // Butterworth n 5 at 1 kHz.
    passBandFrequency = static_cast<double>(twoPi * 1000.0L);
    filterType = 2;
    filterOrder = 5;
    firstRecomputePending = 0;
  }
  void TearDown() override {
    SetDesignChangedObserver(nullptr);
    SetEditedRootsHook(nullptr);
    SetZPlaneRealTimeUncheck(nullptr);
    stopband::Fixture::TearDown();
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& r : morvane::ErrorBoxReports()) out.push_back(r.heading + "|" + r.line1 + "|" + r.line2.value_or(""));
    return out;
  }
  std::vector<std::string> events;
};

TEST_F(RecomputeTest, BandValuesFollowThePairTheUserEntered) {
  struct Case {
    const char* what;
    bool centreGiven;
    double a, b;        // centre and width, or the two edges
    double lower, upper, centre, width;
  };
  const double k = 2.0 * 3.14159265358979323846;
  const Case cases[] = {
      {"centre 1, width 1", true, 1.0, 1.0, 0.6180339887498949, 1.6180339887498949, 1.0, 1.0},
      {"1 kHz, 200 Hz", true, k * 1000.0, k * 200.0, k * 904.9875621120890, k * 1104.987562112089, k * 1000.0, k * 200.0},
      {"edges 1 and 4", false, 1.0, 4.0, 1.0, 4.0, 2.0, 3.0},
  };
  for (const Case& c : cases) {
    SetUp();
    lowPassClass = 0;
    bandPassClass = 1;
    filterOrder = 4;
    if (c.centreGiven) {
      passBandFrequency = c.a;
      passBandWidth = c.b;
      bandEntryMarks[2] = bandEntryMarks[3] = 0;
    } else {
      lowerBandEdge = c.a;
      upperBandEdge = c.b;
      bandEntryMarks[0] = bandEntryMarks[1] = 0;
    }
    RecomputeTransferFunction();
    EXPECT_TRUE(RelL(lowerBandEdge, c.lower, 1e-14L)) << c.what << " " << lowerBandEdge;
    EXPECT_TRUE(RelL(upperBandEdge, c.upper, 1e-14L)) << c.what << " " << upperBandEdge;
    EXPECT_TRUE(RelL(passBandFrequency, c.centre, 1e-15L)) << c.what;
    EXPECT_TRUE(RelL(userPassBandFrequency, c.centreGiven ? 1.0 : c.centre, 1e-15L)) << c.what;
    EXPECT_TRUE(RelL(passBandWidth, c.width, 1e-15L)) << c.what;
    EXPECT_TRUE(workingFunction.valid) << c.what;
  }
}

TEST_F(RecomputeTest, BandWidthLimitsKeepTheirMargin) {
  struct Case {
    const char* what;
    bool secondBand;
    double ratio;
    bool prewarping;
    const char* refusal;  // nullptr: builds
  };
  const Case cases[] = {
      {"9.9e-6 passes", false, 9.9e-6, false, nullptr},
      {"below 9.9e-6", false, 9.8999e-6, false, "Error!|Bandwidth may not be less than|1e-05 times the Center Frequency"},
      {"110000 passes", false, 110000.0, false, nullptr},
      {"above 110000", false, 110001.0, false, "Error!|Bandwidth may not exceed|1e+05 times the Center Frequency"},
      {"narrow while prewarping", false, 1e-7, true, nullptr},
      {"wide while prewarping", false, 2e5, true, nullptr},
      {"narrow second band", true, 9.8e-6, false, "Error!|Stop Band Width may not be less than|1e-05 times the Center Frequency"},
      {"wide second band", true, 110001.0, false, "Error!|Stop Band Width may not exceed|1e+05 times the Center Frequency"},
  };
  for (const Case& c : cases) {
    SetUp();
    lowPassClass = 0;
    filterOrder = 4;
    passBandFrequency = 1000.0;
    if (c.secondBand) {
      diplexer2Class = 1;
      passBandWidth = 100.0;
      secondBandWidth = c.ratio * 1000.0;
    } else {
      bandPassClass = 1;
      passBandWidth = c.ratio * 1000.0;
    }
    bandEntryMarks[2] = bandEntryMarks[3] = 0;
    prewarpInProgress = c.prewarping ? 1 : 0;
    RecomputeTransferFunction();
    if (c.refusal) {
      EXPECT_EQ(Lines(), std::vector<std::string>{c.refusal}) << c.what;
      EXPECT_FALSE(workingFunction.valid) << c.what;
    } else {
      EXPECT_TRUE(Lines().empty()) << c.what << ": " << (Lines().empty() ? "" : Lines()[0]);
      EXPECT_TRUE(workingFunction.valid) << c.what;
    }
  }
}

TEST_F(RecomputeTest, FirstRecomputeRebuildsOnceMoreFromACleanState) {
  // Outside digital mode: build, one design change with the frequency edits kept, build.
  firstRecomputePending = 1;
  RecomputeTransferFunction();
  EXPECT_EQ(events, std::vector<std::string>{"changed, edits kept after a build"});
  EXPECT_EQ(firstRecomputePending, 0);
  EXPECT_EQ(skipFrequencyReapply, 0);
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_TRUE(RelL(workingFunction.valueAt(0.0L), 1.0L, 1e-15L)) << "rebuilt after the change";
  RecomputeTransferFunction();
  EXPECT_EQ(events.size(), 1u) << "once only";

  // In digital mode it builds once and the rebuild stays pending.
  SetUp();
  firstRecomputePending = 1;
  digitalMode = 1;
  passiveMode = 0;
  samplePeriod = 1e-5;
  RecomputeTransferFunction();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(workingFunction.valid);
  EXPECT_EQ(firstRecomputePending, 1);

  // The s-plane window's four records survive the design change while it is shown, and
  // only then.
  for (const bool shown : {true, false}) {
    SetUp();
    firstRecomputePending = 1;
    controls.sPlaneWindowExists = true;
    controls.sPlaneWindowVisible = shown;
    for (data* g : {&sPlaneGraph, &protoPlaneGraph, &sPlaneBaseGraph, &protoPlaneBaseGraph}) {
      g->valid = 1;
      g->rootCount[0] = 5;
    }
    RecomputeTransferFunction();
    EXPECT_EQ(sPlaneGraph.valid, shown ? 1 : 0) << shown;
    for (const data* g : {&sPlaneGraph, &protoPlaneGraph, &sPlaneBaseGraph, &protoPlaneBaseGraph}) {
      EXPECT_EQ(g->rootCount[0], shown ? 5 : (g == &sPlaneGraph ? 0 : 5)) << shown;
    }
  }

  // The controls are read again after the change: a window that the change closed gets
  // no records back, and the clean rebuild starts from the controls the change left.
  SetUp();
  firstRecomputePending = 1;
  controls.sPlaneWindowExists = controls.sPlaneWindowVisible = true;
  sPlaneGraph.valid = 1;
  sPlaneGraph.rootCount[0] = 5;
  int reads = 0;
  SetDesignChangedObserver([this] {
    events.push_back("changed");
    workingFunction.valid = 0;
    sPlaneGraph = EmptyRecord();
    controls.sPlaneWindowExists = controls.sPlaneWindowVisible = false;
  });
  RecomputeTransferFunction([&] {
    ++reads;
    return controls;
  });
  EXPECT_EQ(events, std::vector<std::string>{"changed"});
  EXPECT_EQ(sPlaneGraph.valid, 0) << "closed by the change";
  EXPECT_EQ(sPlaneGraph.rootCount[0], 0);
  EXPECT_EQ(reads, 3) << "before, after the change, for the clean rebuild";
  EXPECT_TRUE(workingFunction.valid);

  // Given a snapshot, both builds take it: with the installed reader refusing the design,
  // the clean rebuild still builds, and no box is shown.
  SetUp();
  firstRecomputePending = 1;
  const DesignControlState given = controls;
  controls.orderHiShown = true;
  controls.orderHiText = "0";
  ASSERT_TRUE(ValidateDesign(CurrentDesignControls()));
  morvane::ClearErrorBoxReports();
  RecomputeTransferFunction(given);
  EXPECT_EQ(events, std::vector<std::string>{"changed, edits kept after a build"});
  EXPECT_TRUE(workingFunction.valid);
  EXPECT_TRUE(RelL(workingFunction.valueAt(0.0L), 1.0L, 1e-15L)) << "rebuilt after the change";
  EXPECT_TRUE(Lines().empty());
}

TEST_F(RecomputeTest, SecondCallRestampsAndRefreshesStaleCopiesOnce) {
  sfuncRefreshRequested = 1;
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_STREQ(workingFunction.name, "Continuous Transfer Function");
  EXPECT_EQ(std::strlen(workingFunction.date), 21u);
  // The copies of the window: the function, its sets and the normalised prototype.
  EXPECT_TRUE(sfuncFunction.valid);
  EXPECT_EQ(sfuncCascade.count, workingCascade.count);
  EXPECT_STREQ(sfuncCascade.factored.name, "Continuous Transfer Function");
  EXPECT_EQ(sfuncParallel.count, workingParallel.count);
  EXPECT_TRUE(sfuncProtoStandard.factored.valid);
  EXPECT_TRUE(sfuncProtoStandard.factored.design.normalised);
  EXPECT_EQ(sfuncProtoCascade.count, 3) << "the fifth-order prototype in three sections";

  static poly2l before;
  before = workingFunction;
  std::strcpy(workingFunction.date, "stale");
  sfuncFunction.numerator.c[0] = 42.0L;  // a valid copy is left alone
  workingCascade.poleQ[1] = 99.0L;       // a rebuild starts the pole data afresh
  RecomputeTransferFunction();
  EXPECT_EQ(workingCascade.poleQ[1], 99.0L) << "nothing rebuilt";
  EXPECT_EQ(std::memcmp(workingFunction.numerator.c, before.numerator.c, sizeof before.numerator.c), 0);
  EXPECT_EQ(std::memcmp(workingFunction.denominator.c, before.denominator.c, sizeof before.denominator.c), 0);
  EXPECT_EQ(std::strlen(workingFunction.date), 21u) << "restamped";
  EXPECT_EQ(sfuncFunction.numerator.c[0], 42.0L);

  // Stale copies are refreshed once.
  sfuncFunction.valid = 0;
  RecomputeTransferFunction();
  EXPECT_EQ(sfuncFunction.numerator.c[0], workingFunction.numerator.c[0]);
  EXPECT_TRUE(sfuncFunction.valid);
}

TEST_F(RecomputeTest, CoincidentPolesLeaveTheParallelCopyItsSections) {
  // The prototype's poles were edited into a double pole: no parallel form exists.
  sfuncRefreshRequested = 1;
  sfuncParallel.count = 7;
  controls.sPlaneWindowExists = controls.sPlaneWindowVisible = true;
  controls.sPlaneProto = {true, true};
  protoPlaneGraph.polesEdited = 1;
  protoPlaneGraph.repeatedPoles = 1;
  protoPlaneGraph.rootCount[0] = 2;
  for (int j = 1; j <= 2; ++j) {
    protoPlaneGraph.rootReal[0][j] = -1.0;
    protoPlaneGraph.onRealAxis[0][j] = 1;
  }
  filterOrder = 2;
  protoFunction.numerator = polyl(1.0L);  // the plot edited only the poles
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_EQ(workingParallel.repeatedPoles, 1);
  EXPECT_EQ(sfuncParallel.count, 7);
  EXPECT_EQ(sfuncParallel.repeatedPoles, 1);
  // The edited prototype 1/(s + 1)^2 moved to 1 kHz.
  const long double w0 = passBandFrequency;
  EXPECT_TRUE(RelL(Abs(workingFunction.valueAt(complexl(0.0L, w0))), 0.5L, 1e-15L));
}

TEST_F(RecomputeTest, FirDesignsHaveAPrototypeButNoContinuousFunction) {
  digitalMode = 1;
  passiveMode = 0;
  firDesign = 1;
  samplePeriod = 1e-5;
  RecomputeTransferFunction();
  EXPECT_TRUE(protoFunction.valid);
  EXPECT_FALSE(workingFunction.valid);
  EXPECT_TRUE(Lines().empty());
}

class EditedPlotTest : public RecomputeTest {
 protected:
  void SetUp() override {
    RecomputeTest::SetUp();
    controls.sPlaneWindowExists = controls.sPlaneWindowVisible = true;
    controls.sPlaneProto = {false, true};
    sPlaneGraph.polesEdited = 1;
    sPlaneGraph.rootCount[0] = 1;
    sPlaneGraph.rootReal[0][1] = -1.0;
  }
};

TEST_F(EditedPlotTest, WithoutTheRootsTheRoadSaysSoOncePerEdit) {
  const std::string notAvailable = "Error!|Editing the Continuous Poles and Zeros|Is Not Available: Check Proto";
  RecomputeTransferFunction();
  RecomputeTransferFunction();
  EXPECT_EQ(Lines(), std::vector<std::string>{notAvailable});
  EXPECT_FALSE(workingFunction.valid);
  EXPECT_FALSE(protoFunction.valid) << "no prototype road";
  sPlaneGraph.rootReal[0][1] = -2.0;  // the pole is dragged again
  RecomputeTransferFunction();
  EXPECT_EQ(Lines(), (std::vector<std::string>{notAvailable, notAvailable}));
  // With Proto checked the prototype road is taken again.
  controls.sPlaneProto.checked = true;
  RecomputeTransferFunction();
  EXPECT_TRUE(workingFunction.valid);
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(EditedPlotTest, SuppliedRootsReachTheReflectionRebuildAndTheZPlaneWindow) {
  const long double w0 = twoPi * 1000.0L;
  int unchecks = 0;
  controls.zPlaneWindowExists = true;
  SetZPlaneRealTimeUncheck([&] { ++unchecks; });
  SetEditedRootsHook([](rootl&, rootl& p) {
    workingFunction = Butterworth5();
    p = rootl(workingFunction.denominator);
  });
  sourceResistance = 50.0;
  loadResistance = 200.0;
  reflectionCascade = polyml();
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_EQ(unchecks, 1);
  // The reflection rebuilt for Rs/RL = 1/4 matches the edited function scaled by
  // RL/(Rs + RL) = 0.8 around its 1 kHz edge: 1 - |rho|^2 = 4 (Rs/RL) |T|^2.
  ASSERT_GT(reflectionCascade.count, 0);
  for (int i = 0; i < 100; ++i) {
    const long double w = w0 * powl(10.0L, -1.0L + 2.0L * i / 99.0L);
    const long double rho = Abs(reflectionCascade.valueAt(complexl(0, w)));
    const long double t = Abs(workingFunction.valueAt(complexl(0, w))) * 0.8L;
    EXPECT_TRUE(NearL(1.0L - rho * rho, 4.0L * 0.25L * t * t, 1e-9L)) << w;
  }
  EXPECT_FALSE(reflectionFunction.valid);
  EXPECT_TRUE(Lines().empty());
}

// Taking the z-plane window's box off runs its click handler, a design change. The road does
// it before it reads the roots, so the function it builds is the one left standing (why the
// box is taken off from inside the build, not by its caller before or after it).
TEST_F(EditedPlotTest, TheZPlaneBoxComesOffBeforeTheRootsAreRead) {
  controls.zPlaneWindowExists = true;
  SetZPlaneRealTimeUncheck([&] {
    events.push_back("box off");
    DesignChanged();
  });
  SetEditedRootsHook([&](rootl&, rootl& p) {
    events.push_back("roots");
    workingFunction = Butterworth5();
    p = rootl(workingFunction.denominator);
  });
  RecomputeTransferFunction();
  EXPECT_EQ(events, (std::vector<std::string>{"box off", "changed", "roots"}));
  ASSERT_TRUE(workingFunction.valid);
  const poly2l expected = Butterworth5();
  for (long double w : {0.5L, 1.0L, 3.0L}) {
    const long double at = w * static_cast<long double>(passBandFrequency);
    EXPECT_TRUE(RelL(Abs(workingFunction.valueAt(complexl(0.0L, at))), Abs(expected.valueAt(complexl(0.0L, at))), 1e-12L))
        << w;
  }
}

TEST_F(EditedPlotTest, SetsOfTheRoadEqualThoseOfThePrototypeAndTheClosedForm) {
  // The same design by the prototype road (Proto checked), kept aside.
  static polyml cascade, parallel;
  controls.sPlaneProto.checked = true;
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  cascade = workingCascade;
  parallel = workingParallel;
  static poly2l built;
  built = workingFunction;

  SetUp();
  SetEditedRootsHook([](rootl& z, rootl& p) {
    workingFunction = built;
    z = rootl(workingFunction.numerator);
    p = rootl(workingFunction.denominator);
  });
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_EQ(workingCascade.count, 3);
  EXPECT_EQ(workingCascade.count, cascade.count);
  EXPECT_EQ(workingParallel.count, parallel.count);
  const long double w0 = twoPi * 1000.0L;
  const rootl poles = ButterworthPoles(5, w0);
  for (int i = 0; i < 200; ++i) {
    const long double w = w0 * powl(10.0L, -2.0L + 4.0L * i / 199.0L);
    const complexl s(0.0L, w);
    const complexl want = ClosedForm(poles, powl(w0, 5), w);
    const long double m = Abs(want);
    EXPECT_LT(Abs(workingCascade.valueAt(s) - want), 1e-12L * m) << w;
    EXPECT_LT(Abs(workingParallel.valueAt(s) - want), 1e-9L * m) << w;
    EXPECT_LT(Abs(workingCascade.valueAt(s) - cascade.valueAt(s)), 1e-12L * m) << w;
    EXPECT_LT(Abs(workingParallel.valueAt(s) - parallel.valueAt(s)), 1e-9L * m) << w;
  }
}

TEST_F(EditedPlotTest, MoreZerosThanPolesAreRefused) {
  SetEditedRootsHook([](rootl& z, rootl& p) {
    workingFunction = poly2l(PolylOfRoots(rootl(complexl(-1.0L, 0.0L), complexl(-2.0L, 0.0L))),
                             PolylOfRoots(rootl(1)));
    workingFunction.denominator.c[0] = 3.0L;  // s + 3
    workingFunction.valid = 1;
    z = rootl(workingFunction.numerator);
    p = rootl(workingFunction.denominator);
  });
  RecomputeTransferFunction();
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error!|Number of S Transform Zeros|Exceed Number of S Transform Poles"});
  EXPECT_FALSE(workingFunction.valid);
}


// The value bytes of what a build leaves for its consumers: the function, the cascade and
// the parallel form with their pole data, and the terminations the build may lower.
std::vector<unsigned char> BuildBits() {
  std::vector<unsigned char> bits;
  const auto value = [&bits](long double x) {
    unsigned char b[10];
    std::memcpy(b, &x, sizeof b);
    bits.insert(bits.end(), b, b + sizeof b);
  };
  const auto polynomial = [&](const auto& p) {
    value(p.degree);
    for (int i = 0; i <= p.degree; ++i) value(p.c[i]);
  };
  polynomial(workingFunction.numerator);
  polynomial(workingFunction.denominator);
  value(workingFunction.valid);
  for (const polyml* set : {&workingCascade, &workingParallel}) {
    value(set->count);
    value(set->repeatedPoles);
    if (set == &workingParallel && set->repeatedPoles) continue;
    value(set->overallConstant);
    for (int k = 0; k <= set->count; ++k) {
      polynomial(set->section[k].numerator);
      polynomial(set->section[k].denominator);
      value(set->poleQ[k]);
      value(set->poleFrequency[k]);
    }
  }
  value(sourceResistance);
  return bits;
}

// The modes one keystroke's re-runs force, in their order.
void ForceMode(int which) {
  passiveMode = which == 0;
  digitalMode = which == 1;
  activeMode = which == 2;
}

// Under a hand-on, each rebuild of a keystroke's re-runs gets the bits its own build makes,
// and the road runs once for the passive, digital and active re-runs however often the
// windows ask, as no mode tells these designs' road anything; a design change inside the
// hand-on builds again. The cases share the spares, as the keystrokes of the program do:
// each case's roads are kept in the records of the case before, which held another
// design's sets.
TEST_F(RecomputeTest, AHandOnGivesEachRebuildTheBitsOfItsOwnBuildOncePerState) {
  const int modes[] = {0, 1, 0, 2, 0, 1, 2};
  struct Case {
    const char* name;
    designflag* band;
    int order;
  };
  const Case cases[] = {{"low pass 5", &lowPassClass, 5}, {"high pass 6", &highPassClass, 6},
                        {"band pass 4", &bandPassClass, 4}, {"band stop 5", &bandStopClass, 5}};
  HandOnSpares spares;
  for (const Case& c : cases) {
    SetUp();
    samplePeriod = 1e-5;
    lowPassClass = 0;
    *c.band = 1;
    filterOrder = c.order;
    passBandWidth = passBandFrequency / 2;
    lowerBandEdge = passBandFrequency * 0.78;
    upperBandEdge = passBandFrequency / 0.78;
    RecomputeTransferFunction();
    ASSERT_TRUE(workingFunction.valid) << c.name;
    std::vector<std::vector<unsigned char>> own;
    for (int mode : modes) {
      ForceMode(mode);
      workingFunction.valid = 0;
      BuildContinuousTransferFunction(CurrentDesignControls());
      own.push_back(BuildBits());
    }
    const WorkingFunctionHandOn handOn(&spares);
    for (std::size_t i = 0; i < std::size(modes); ++i) {
      ForceMode(modes[i]);
      workingFunction.valid = 0;
      BuildContinuousTransferFunction(CurrentDesignControls());
      EXPECT_EQ(BuildBits(), own[i]) << c.name << ", re-run " << i;
    }
    EXPECT_EQ(handOn.built(), 1) << c.name;
    EXPECT_EQ(handOn.handedOn(), 6) << c.name;
    // Another order is another design: built, not handed on, and handed on to the re-runs after it.
    filterOrder += 1;
    protoFunction.valid = 0;
    workingFunction.valid = 0;
    BuildContinuousTransferFunction(CurrentDesignControls());
    ASSERT_TRUE(workingFunction.valid) << c.name;
    EXPECT_EQ(workingFunction.denominator.degree, (c.band == &bandPassClass || c.band == &bandStopClass ? 2 : 1) * (c.order + 1))
        << c.name;
    EXPECT_EQ(handOn.built(), 2) << c.name;
    EXPECT_EQ(handOn.handedOn(), 6) << c.name;
    workingFunction.valid = 0;
    BuildContinuousTransferFunction(CurrentDesignControls());
    EXPECT_EQ(handOn.built(), 2) << c.name;
    EXPECT_EQ(handOn.handedOn(), 7) << c.name;
  }
}

// A later road takes the kept one exactly when it differs from it only in values the road
// never reads; each gets the bits its own build makes. The changes come between two re-runs
// of one keystroke, as the steps after a road and the windows' modes leave them. The modes
// matter only where they tell the zig-zag rule (an even-order elliptic's source) or the
// wide-band form whether it applies.
void ActiveMode(DesignControlState&) {
  passiveMode = 0;
  activeMode = 1;
}

void EvenElliptic(DesignControlState&) {
  filterType = filterTypeCode(FilterType::Elliptic);
  filterOrder = 4;
  passBandRipple = 1.0L;
  sourceResistance = loadResistance = 50.0;
}

TEST_F(RecomputeTest, AHandOnTakesOnlyValuesTheRoadReadsForAnotherInput) {
  using Step = void (*)(DesignControlState& controls);
  struct Case {
    const char* name;
    Step design;  // null: the fixture's Butterworth
    Step change;
    bool handedOn;
  };
  const Case cases[] = {
      {"the stop-band edge the build before placed", nullptr,
       [](DesignControlState&) { stopBandFrequencyFound *= 3.0; }, true},
      {"the centre and upper edge the passive check saved", nullptr,
       [](DesignControlState&) {
         userCentre = 7.0;
         savedUpperBandEdge = 9.0L;
       },
       true},
      {"the pass-band frequency one step up", nullptr,
       [](DesignControlState&) { passBandFrequency = std::nextafter(passBandFrequency, 1e300); }, false},
      {"the user's time samples, first and last", nullptr,
       [](DesignControlState&) {
         userData[0] = 1.0L;
         userData[std::size(userData) - 1] = -2.0L;
       },
       true},
      // Read past the samples in the record: the line pair in force of a line command.
      {"the line request of a line command",
       [](DesignControlState& controls) {
         EvenElliptic(controls);
         lineSourceResistance = lineLoadResistance = 50.0L;
       },
       [](DesignControlState&) { lineRequest = 1; }, false},
      {"the active mode where no rule reads it", nullptr, ActiveMode, true},
      {"the active mode of an elliptic the zig-zag rule leaves alone", EvenElliptic, ActiveMode, true},
      {"the active mode with the zig-zag box on",
       [](DesignControlState& controls) {
         EvenElliptic(controls);
         controls.zigZag = {true, true};
       },
       ActiveMode, false},
      {"the active mode with the high/low box on",
       [](DesignControlState& controls) { controls.hiLoApprox = {true, true}; }, ActiveMode, false},
      // A window that asks for the prototype again gets the same one, and the same road.
      {"the prototype built again", nullptr, [](DesignControlState&) { protoFunction.valid = 0; }, true},
      {"the prototype built again for another order", nullptr,
       [](DesignControlState&) {
         filterOrder += 1;
         protoFunction.valid = 0;
       },
       false},
  };
  // With the line source, which the road lowers in place of the design's for a line command.
  const auto build = [](const DesignControlState& controls) {
    workingFunction.valid = 0;
    BuildContinuousTransferFunction(controls);
    std::vector<unsigned char> bits = BuildBits();
    const auto* line = reinterpret_cast<const unsigned char*>(&lineSourceResistance);
    bits.insert(bits.end(), line, line + 10);
    return bits;
  };
  for (const Case& c : cases) {
    SetUp();
    DesignControlState base = CurrentDesignControls();
    if (c.design != nullptr) c.design(base);
    build(base);
    ASSERT_TRUE(workingFunction.valid) << c.name;
    const auto start = std::make_unique<DesignValues>(designValues);
    DesignControlState changed = base;
    c.change(changed);
    const std::vector<unsigned char> own = build(changed);
    designValues = *start;
    protoFunction.valid = 0;  // the design's own prototype again, where the change built another
    const std::vector<unsigned char> first = build(base);
    {
      const WorkingFunctionHandOn handOn;
      EXPECT_EQ(build(base), first) << c.name;
      DesignControlState controls = base;
      c.change(controls);
      EXPECT_EQ(build(controls), own) << c.name;
      EXPECT_EQ(handOn.handedOn(), c.handedOn ? 1 : 0) << c.name;
      EXPECT_EQ(handOn.built(), c.handedOn ? 1 : 2) << c.name;
    }
    if (!c.handedOn) {
      EXPECT_NE(own, first) << c.name;
    }
  }
}

// Terminations given to the prototype road are the build's, not the design's: the function
// is the one the design's pair gives, the given pair is lowered by the even-order rule and
// the design's left alone. Under a hand-on a road for given terminations and a road for the
// design's are different inputs, each built once and handed on to its own kind, with the
// terminations as it left them.
TEST_F(RecomputeTest, GivenTerminationsAreInputsOfTheirOwn) {
  filterType = 3;
  filterOrder = 4;
  passBandRipple = 1.0L;
  sourceResistance = loadResistance = 50.0;
  const auto byDesign = [](double source) {
    sourceResistance = source;
    workingFunction.valid = 0;
    BuildContinuousTransferFunction(CurrentDesignControls());
  };
  const auto oneOhm = [] {
    WorkingTerminations t{1.0L, 1.0L, false};
    ContinuousBuildRequest request;
    request.terminations = &t;
    workingFunction.valid = 0;
    BuildContinuousTransferFunction(CurrentDesignControls(), request);
    return t;
  };
  byDesign(50.0);
  ASSERT_TRUE(workingFunction.valid);
  const std::vector<unsigned char> designBits = BuildBits();
  const double lowered = sourceResistance;
  ASSERT_LT(lowered, 50.0);
  const WorkingTerminations own = oneOhm();
  ASSERT_TRUE(workingFunction.valid);
  EXPECT_EQ(BuildBits(), designBits);
  EXPECT_EQ(sourceResistance, lowered);
  EXPECT_EQ(loadResistance, 50.0);
  EXPECT_LT(own.source, 1.0L);
  EXPECT_EQ(own.source, static_cast<long double>(static_cast<double>(own.source)));
  EXPECT_EQ(own.load, 1.0L);

  // The design's source already lowered: the design values a road for given terminations
  // sees are those the design's road was built from.
  const WorkingFunctionHandOn handOn;
  byDesign(lowered);
  ASSERT_EQ(sourceResistance, lowered);
  const WorkingTerminations first = oneOhm();
  EXPECT_EQ(handOn.built(), 2);
  EXPECT_EQ(handOn.handedOn(), 0);
  EXPECT_EQ(first.source, own.source);
  EXPECT_EQ(sourceResistance, lowered);
  const WorkingTerminations again = oneOhm();
  EXPECT_EQ(handOn.handedOn(), 1);
  EXPECT_EQ(again.source, own.source);
  EXPECT_EQ(BuildBits(), designBits);
  byDesign(lowered);
  EXPECT_EQ(handOn.built(), 2);
  EXPECT_EQ(handOn.handedOn(), 2);
  EXPECT_EQ(sourceResistance, lowered);
}
}  // namespace

// A build given a hand-on keeps and takes its roads there, not in the one in force (the
// dispatcher's): the continuous build asked directly, and through the discrete and network
// builds that rebuild a stale working function (a prewarped band pass's discrete build
// rebuilds it for the warped edges too, another road). The inner hand-on is made while the
// outer lives, which leaves the outer one in force.
TEST_F(RecomputeTest, ABuildKeepsItsRoadsInTheHandOnItIsGiven) {
  struct Case {
    const char* name;
    bool prewarpedBandPass;
    bool (*build)(WorkingFunctionHandOn* handOn);  // whether its result is valid
    int roads;                                     // built once, then handed on
  };
  const auto continuous = [](WorkingFunctionHandOn* handOn) {
    BuildContinuousTransferFunction(CurrentDesignControls(), {.handOn = handOn});
    return workingFunction.valid != 0;
  };
  const auto discrete = [](WorkingFunctionHandOn* handOn) {
    discreteFunction.valid = 0;
    BuildDiscreteTransferFunction(CurrentDesignControls(), {.handOn = handOn});
    return discreteFunction.valid != 0;
  };
  const auto network = [](WorkingFunctionHandOn* handOn) {
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()), handOn);
    return reflectionFunction.valid != 0;
  };
  const Case cases[] = {{"continuous", false, continuous, 1},
                        {"discrete", false, discrete, 1},
                        {"discrete, prewarped band pass", true, discrete, 2},
                        {"network", false, network, 1}};
  for (const Case& c : cases) {
    SetUp();
    samplePeriod = 1e-5;
    sourceResistance = loadResistance = 1.0;
    if (c.prewarpedBandPass) {
      lowPassClass = 0;
      bandPassClass = 1;
      filterOrder = 4;
      passBandWidth = passBandFrequency / 2;
      lowerBandEdge = passBandFrequency * 0.78;
      upperBandEdge = passBandFrequency / 0.78;
      digitalMode = 1;
      prewarpOn = 1;
    }
    RecomputeTransferFunction();
    ASSERT_TRUE(workingFunction.valid) << c.name;
    HandOnSpares spares;
    const WorkingFunctionHandOn outer;
    WorkingFunctionHandOn inner(&spares);
    for (int run = 0; run < 2; ++run) {
      workingFunction.valid = 0;
      ASSERT_TRUE(c.build(&inner)) << c.name << ", run " << run;
    }
    EXPECT_EQ(inner.built(), c.roads) << c.name;
    EXPECT_EQ(inner.handedOn(), c.roads) << c.name;
    EXPECT_EQ(outer.built() + outer.handedOn(), 0) << c.name;
  }
}
