// The pole-zero records: the s-plane, prototype, z-plane and reflection roots against scipy
// and numpy, their axis flags, partners and ranges, the choice of the set the z-plane poles
// come from, the FIR factoring and its cache, the tap limit and the root counts; the
// prototype roots of a custom prototype in each of its layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "poly/polyml.h"
#include "poly/rootl.h"
#include "records/viewstates.h"
#include "response/polezero.h"
#include "synthesis/network.h"
#include "tests/prototype/reference.h"
#include "tests/response/reference.h"
#include "tests/support/notices.h"
#include "tests/synthesis/custom_fixture.h"
#include "tests/synthesis/discrete_fixture.h"

namespace {

// The inputs as the command reads it, from the controls the fixture installs.
PoleZeroInputs InputsOfControls() {
  const DesignControlState c = CurrentDesignControls();
  return {.customLayout = c.customTypeItem,
          .customDefinition = c.customDefinitionItem,
          .designControls = std::make_shared<const DesignControlState>(c)};
}

const protoref::Table& Ref() { return protoref::ReadFile(MORVANE_TEST_DATA, "polezero.txt"); }
// A reference root within 1e-12 of the origin is the origin (scipy's rounding residue).
std::vector<complexl> RefRoots(const std::string& key) {
  std::vector<complexl> roots = protoref::Roots(protoref::One(Ref(), key));
  for (complexl& r : roots)
    if (Abs(r) < 1e-12L) r = complexl(0.0L, 0.0L);
  return roots;
}

std::vector<std::string> Reports() {
  std::vector<std::string> out;
  for (const auto& r : morvane::ErrorBoxReports()) out.push_back(r.heading + "|" + r.line1 + "|" + r.line2.value_or(""));
  return out;
}

// Set s of a record as a root list, each root multiplied by `scale`.
rootl SetOf(const data& r, int s, long double scale = 1.0L) {
  rootl out;
  out.count = r.rootCount[s];
  for (int k = 1; k <= out.count; ++k) out.root[k] = complexl(r.rootReal[s][k] * scale, r.curve[s][k] * scale);
  return out;
}

// The slot-0 origin, mutual conjugate partners that are exact conjugates, and no partner for
// a real root.
void ExpectOriginAndConjugates(const data& r, const std::string& what) {
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(r.rootReal[s][0], 0.0) << what;
    EXPECT_EQ(r.curve[s][0], 0.0) << what;
    EXPECT_EQ(r.onRealAxis[s][0], 1) << what;
    for (int k = 1; k <= r.rootCount[s]; ++k) {
      const int m = r.rootPartner[s][k];
      if (r.curve[s][k] == 0.0) {
        EXPECT_EQ(m, 0) << what << " set " << s << " root " << k;
        continue;
      }
      ASSERT_GT(m, 0) << what << " set " << s << " root " << k;
      EXPECT_EQ(r.rootPartner[s][m], k) << what;
      EXPECT_EQ(r.rootReal[s][m], r.rootReal[s][k]) << what;
      EXPECT_EQ(r.curve[s][m], -r.curve[s][k]) << what;
    }
  }
}

void ExpectLayout(const data& r, const char* title, unsigned char kind) {
  EXPECT_EQ(r.valid, 1) << title;
  EXPECT_STREQ(r.title[0], "Real");
  EXPECT_STREQ(r.title[1], "Imaginary");
  EXPECT_STREQ(r.title[7], title);
  EXPECT_EQ(r.graphKind, kind) << title;
  EXPECT_EQ(r.curveCount, 2) << title;
  EXPECT_EQ(r.hasRoots, 1) << title;
  EXPECT_EQ(r.isPoleZeroGraph, 1) << title;
  EXPECT_EQ(r.isFreqGraph + r.isTimeGraph + r.logX, 0) << title;
  EXPECT_EQ(r.snapshot.discrete, kind == graphZPlane) << title;
  EXPECT_NE(r.dateText[0], '\0') << title;
}

// One stored root set: its ranges follow from the roots and the origin alone.
struct Extent {
  double reLo = 0.0, reHi = 0.0, imLo = 0.0, imHi = 0.0;
};
Extent ExtentOf(const data& r) {
  Extent e;
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k <= r.rootCount[s]; ++k) {
      e.reLo = std::min(e.reLo, r.rootReal[s][k]);
      e.reHi = std::max(e.reHi, r.rootReal[s][k]);
      e.imLo = std::min(e.imLo, r.curve[s][k]);
      e.imHi = std::max(e.imHi, r.curve[s][k]);
    }
  return e;
}

void ExpectSPlaneRanges(const data& r) {
  const Extent e = ExtentOf(r);
  const double w = 0.1 * std::max(1e-100, e.reHi - e.reLo);
  const double hi = std::max(e.reHi, -0.1 * e.reLo) + w;
  const double lo = std::min(e.reLo, -0.1 * hi) - w;
  EXPECT_EQ(r.xStart, lo);
  EXPECT_EQ(r.xStop, hi);
  EXPECT_EQ(r.curveMin[graphHorizontalAxis], lo);
  EXPECT_EQ(r.curveMax[graphHorizontalAxis], hi);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(r.curveMin[c], 1.1 * e.imLo) << c;
    EXPECT_EQ(r.curveMax[c], 1.1 * e.imHi) << c;
  }
}

class PoleZero : public discrete::Fixture {
 protected:
  void SetUp() override {
    discrete::Fixture::SetUp();
    digitalMode = 0;
    firstRecomputePending = 0;
    for (auto& h : holdLimits) h = 0;
    for (data* r : {&sPlaneGraph, &sPlaneBaseGraph, &protoPlaneGraph, &protoPlaneBaseGraph, &zPlaneGraph,
                    &zPlaneBaseGraph, &record})
      *r = data{};
    reflectionFunction.valid = 0;
    zfuncCascade2.clear();
    zfuncStandard.clear();
    firTaps.flag = 0;
    firTaps.degree = 0;
  }
  // A design of the reference table through the real prototype and continuous build.
  void Design(const std::string& label) {
    if (label == "butter_lp4") {
      working::Type(2, 4);
      passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 1000);
    } else if (label == "cheb1_bp4") {
      working::Type(3, 4, 1.0L);
      working::Class(0, 0, 1, 0);
      working::Band(working::twoPi * 1000, working::twoPi * 2000);
    } else {
      working::Type(6, 5, 1.0L, 1.5L);
    }
  }
  // A valid working function k Z/P with its cascade, and a valid prototype n/d.
  static void Working(const std::vector<complexl>& zeros, const std::vector<complexl>& poles, long double k) {
    // A design that passes the validation the continuous build runs first.
    working::Type(2, 4);
    passBandFrequency = userPassBandFrequency = 1.0;
    respref::FillWorking(zeros, poles, k);
    protoFunction = poly2l(polylOne, polyl::fromAscending({1, 1}));
    protoFunction.valid = 1;
  }
  // A valid discrete function of the current design values (the build then only restamps
  // it) with the given sets.
  static void Discrete(const polyl& n, const polyl& d) {
    discreteFunction = poly2l(n, d);
    discreteFunction.valid = 1;
  }
  static data record;  // the reflection window's record
};
data PoleZero::record;

TEST_F(PoleZero, SPlaneAndPrototypeRootsMatchScipyInBothUnits) {
  for (const char* label : {"butter_lp4", "cheb1_bp4", "ellip_lp5"}) {
    for (const designflag hz : {0, 1}) {
      const std::string what = std::string(label) + (hz ? " Hz" : " rad/s");
      SetUp();
      Design(label);
      hertzUnits = hz;
      ComputeContinuousPoleZero(InputsOfControls());
      ASSERT_TRUE(workingFunction.valid) << what;
      ExpectLayout(sPlaneGraph, "Continuous Pole Zero Plot", graphSPlane);
      ExpectLayout(protoPlaneGraph, "Prototype Pole Zero Plot", graphSPlane);
      // Hz mode divides the s-plane roots by 2 pi, never the prototype's.
      const long double unit = hz ? working::twoPi : 1.0L;
      const long double scale = Abs(RefRoots(std::string("spoles ") + label)[0]);
      EXPECT_TRUE(working::RootsNear(SetOf(sPlaneGraph, 0, unit), RefRoots(std::string("spoles ") + label), 1e-9L, scale))
          << what;
      EXPECT_TRUE(working::RootsNear(SetOf(sPlaneGraph, 1, unit), RefRoots(std::string("szeros ") + label), 1e-9L, scale))
          << what;
      EXPECT_TRUE(working::RootsNear(SetOf(protoPlaneGraph, 0), RefRoots(std::string("ppoles ") + label), 1e-9L, 1.0L))
          << what;
      EXPECT_TRUE(working::RootsNear(SetOf(protoPlaneGraph, 1), RefRoots(std::string("pzeros ") + label), 1e-9L, 1.0L))
          << what;
      ExpectOriginAndConjugates(sPlaneGraph, what);
      ExpectOriginAndConjugates(protoPlaneGraph, what);
      ExpectSPlaneRanges(sPlaneGraph);
      ExpectSPlaneRanges(protoPlaneGraph);
      // The elliptic zeros lie on the imaginary axis, every pole off it.
      for (int k = 1; k <= sPlaneGraph.rootCount[1]; ++k)
        EXPECT_EQ(sPlaneGraph.onStabilityBoundary[1][k], sPlaneGraph.curve[1][k] != 0.0) << what;
      for (int k = 1; k <= sPlaneGraph.rootCount[0]; ++k) EXPECT_EQ(sPlaneGraph.onStabilityBoundary[0][k], 0) << what;

      const polyl& n = workingFunction.numerator;
      const polyl& d = workingFunction.denominator;
      EXPECT_EQ(sPlaneGraph.rootGain, static_cast<double>(n.c[n.degree] / d.c[d.degree])) << what;
      // The live records are copied into their bases; the prototype's base is drawn thin.
      EXPECT_EQ(std::memcmp(sPlaneGraph.rootReal, sPlaneBaseGraph.rootReal, sizeof sPlaneGraph.rootReal), 0);
      EXPECT_EQ(sPlaneBaseGraph.rootCount[0], sPlaneGraph.rootCount[0]);
      EXPECT_EQ(sPlaneBaseGraph.isBaseCopy, 0);
      EXPECT_EQ(protoPlaneBaseGraph.rootCount[0], protoPlaneGraph.rootCount[0]);
      EXPECT_EQ(std::memcmp(protoPlaneGraph.curve[0], protoPlaneBaseGraph.curve[0], sizeof(double) * graphRootSlots), 0);
      EXPECT_EQ(protoPlaneBaseGraph.isBaseCopy, 1);
      EXPECT_EQ(protoPlaneGraph.isBaseCopy, 0);
      EXPECT_EQ(protoPlaneGraph.baseCaptured, 1);
    }
  }
}

TEST_F(PoleZero, SPlaneFlagsPartnersAndRanges) {
  // Poles -1 +- j and -2; zeros at their mirror 1 +- j, on the axis at +- 2j and at the origin.
  Working({{1, 1}, {0, 2}, {0, 0}}, {{-1, 1}, {-2, 0}}, 3.0L);
  // Held s-plane limits, and a drag left over from the window.
  holdLimits[graphSPlane] = 1;
  sPlaneGraph.selectedRoot[0] = sPlaneGraph.selectedPartner[1] = 2;
  sPlaneGraph.rootGrabbed = sPlaneGraph.editPending = 1;
  ComputeContinuousPoleZero(InputsOfControls());
  const data& r = sPlaneGraph;
  ASSERT_EQ(r.valid, 1);
  for (int a = 0; a < graphAxes; ++a) EXPECT_EQ(r.minFixed[a] + r.maxFixed[a], 2) << a;
  EXPECT_EQ(r.divsFixed[0] + r.divsFixed[1], 2);
  EXPECT_EQ(r.selectedRoot[0] + r.selectedPartner[1] + r.rootGrabbed + r.editPending, 0);
  ASSERT_EQ(r.rootCount[0], 3);
  ASSERT_EQ(r.rootCount[1], 5);
  EXPECT_EQ(r.rootGain, 3.0);
  ExpectOriginAndConjugates(r, "fixture");
  ExpectSPlaneRanges(r);
  EXPECT_DOUBLE_EQ(r.xStop, 1.3);
  EXPECT_DOUBLE_EQ(r.xStart, -2.3);
  EXPECT_DOUBLE_EQ(r.curveMax[2], 2.2);
  for (int k = 1; k <= r.rootCount[1]; ++k) {
    const double re = r.rootReal[1][k], im = r.curve[1][k];
    SCOPED_TRACE("zero " + std::to_string(re) + " " + std::to_string(im));
    EXPECT_EQ(r.onRealAxis[1][k], im == 0.0);  // the origin counts as real
    EXPECT_EQ(r.onStabilityBoundary[1][k], re == 0.0 && im != 0.0);
    const int tag = r.rootTag[1][k];
    if (re == 1.0) {
      // The all-pass partner is the pole at -conj(q), and it points back.
      ASSERT_GT(tag, 0);
      EXPECT_EQ(r.rootTag[0][tag], k);
      EXPECT_NEAR(r.rootReal[0][tag], -re, 1e-15);
      EXPECT_NEAR(r.curve[0][tag], im, 1e-15);
    } else {
      EXPECT_EQ(tag, 0);
    }
  }
  EXPECT_EQ(r.rootTag[0][0], 0);

  // An all-real pole set and no zeros: the vertical range is 0..0.
  SetUp();
  Working({}, {{-1, 0}, {-3, 0}}, 1.0L);
  ComputeContinuousPoleZero(InputsOfControls());
  EXPECT_EQ(sPlaneGraph.curveMin[0], 0.0);
  EXPECT_EQ(sPlaneGraph.curveMax[1], 0.0);
  EXPECT_DOUBLE_EQ(sPlaneGraph.xStart, -3.3);
  EXPECT_DOUBLE_EQ(sPlaneGraph.xStop, 0.6);

  // No roots at all: the ranges still hold the origin.
  SetUp();
  Working({}, {}, 2.0L);
  ComputeContinuousPoleZero(InputsOfControls());
  EXPECT_EQ(sPlaneGraph.valid, 1);
  EXPECT_LT(sPlaneGraph.xStart, 0.0);
  EXPECT_GT(sPlaneGraph.xStop, 0.0);
}

TEST_F(PoleZero, RecordsAreCachesAndAFailedSourceLeavesThemInvalid) {
  Working({}, {{-1, 0}}, 1.0L);
  ComputeContinuousPoleZero(InputsOfControls());
  ASSERT_EQ(sPlaneGraph.valid, 1);
  // A valid s-plane record is not refilled, and the prototype is left as it is.
  workingCascade = polyml(poly2l(polylOne, polyl::fromAscending({2, 1})));
  protoPlaneGraph.valid = 0;
  ComputeContinuousPoleZero(InputsOfControls());
  EXPECT_EQ(sPlaneGraph.rootReal[0][1], -1.0);
  EXPECT_EQ(protoPlaneGraph.valid, 0);

  // A refused discrete build: no record, and only the build's own box.
  samplePeriod = 0.0;
  digitalMode = 1;
  ComputeDiscretePoleZero(InputsOfControls(), controls);
  EXPECT_EQ(zPlaneGraph.valid, 0);
  EXPECT_EQ(Reports(), std::vector<std::string>{"ERROR!|Sample Rate Cannot be Zero|"});
}

TEST_F(PoleZero, CountsAreTheRootsFoundNotTheDegrees) {
  // s / (s (s + 1)): the pairing cancels the roots at the origin, the function keeps them.
  Working({}, {{-1, 0}}, 1.0L);
  workingFunction.numerator = polyl::fromAscending({0, 1});
  workingFunction.denominator = polyl::fromAscending({0, 1, 1});
  ComputeContinuousPoleZero(InputsOfControls());
  EXPECT_EQ(sPlaneGraph.rootCount[0], 1);
  EXPECT_EQ(sPlaneGraph.rootCount[1], 0);

  // The reflection record likewise, from a network-function set that lost its origin roots.
  reflectionFunction = poly2l(polyl::fromAscending({0, 0, 1}), polyl::fromAscending({0, 1, 3, 2}));
  reflectionFunction.valid = 1;
  reflectionCascade = polyml(poly2l(polyl::fromAscending({0, 1}), polyl::fromAscending({1, 3, 2})));
  holdLimits[graphSPlane] = 1;
  ComputeReflectionPoleZero(record, NetworkControlsOf(CurrentDesignControls()));
  EXPECT_EQ(record.valid, 1);
  EXPECT_EQ(record.rootCount[0], 2);
  EXPECT_EQ(record.rootCount[1], 1);
  // The reflection record holds the limits of its two curves only.
  EXPECT_EQ(record.minFixed[1] + record.maxFixed[1], 2);
  EXPECT_EQ(record.minFixed[2] + record.maxFixed[5], 0);
}

TEST_F(PoleZero, ReflectionRootsOfAButterworthLadder) {
  // Equal terminations: rho = s^4 / B(s), the Butterworth poles and four zeros at the origin.
  Design("butter_lp4");
  passBandFrequency = userPassBandFrequency = 1.0;
  sourceResistance = loadResistance = 1.0;
  for (const designflag hz : {0, 1}) {
    hertzUnits = hz;
    record = data{};
    reflectionFunction.valid = 0;
    ComputeReflectionPoleZero(record, NetworkControlsOf(CurrentDesignControls()));
    ASSERT_EQ(record.valid, 1) << int(hz);
    ExpectLayout(record, "Reflection Coeficient Pole Zero Plot", graphSPlane);
    const long double unit = hz ? working::twoPi : 1.0L;
    EXPECT_TRUE(working::RootsNear(SetOf(record, 0, unit), RefRoots("ppoles butter_lp4"), 1e-9L, 1.0L));
    EXPECT_TRUE(working::RootsNear(SetOf(record, 1, unit), std::vector<complexl>(4, complexl(0, 0)), 1e-9L, 1.0L));
    ExpectSPlaneRanges(record);
    EXPECT_EQ(record.baseCaptured, 0);
  }
}

TEST_F(PoleZero, ZPlaneRootsOfTheDigitalButterworthMatchScipy) {
  struct Case {
    const char* label;
    int code;
    designflag prewarp;
  };
  for (const Case& c : {Case{"bilinear", 0, 0}, Case{"bilinear_prewarped", 0, 1}, Case{"impulse", 2, 0},
                        Case{"step", 3, 0}}) {
    for (const designflag hz : {0, 1}) {
      SetUp();
      ButterworthLowPass4();
      digitalMode = 1;
      digitalTransform = c.code;
      prewarpOn = c.prewarp;
      hertzUnits = hz;
      ComputeDiscretePoleZero(InputsOfControls(), controls);
      const std::string what = std::string(c.label) + (hz ? " Hz" : "");
      ASSERT_EQ(zPlaneGraph.valid, 1) << what;
      ExpectLayout(zPlaneGraph, "Discrete Pole Zero Plot", graphZPlane);
      const data& r = zPlaneGraph;
      EXPECT_TRUE(working::RootsNear(SetOf(r, 0), RefRoots(std::string("zpoles ") + c.label), 1e-9L, 1.0L)) << what;
      EXPECT_TRUE(working::RootsNear(SetOf(r, 1), RefRoots(std::string("zzeros ") + c.label), 1e-9L, 1.0L)) << what;
      ExpectOriginAndConjugates(r, what);
      for (int k = 1; k <= r.rootCount[0]; ++k) {
        EXPECT_LT(std::hypot(r.rootReal[0][k], r.curve[0][k]), 1.0) << what;
        EXPECT_EQ(r.onStabilityBoundary[0][k], 0) << what;
      }
      if (c.code == 0)
        for (int k = 1; k <= 4; ++k) {
          EXPECT_EQ(r.rootReal[1][k], -1.0) << what;
          EXPECT_EQ(r.onRealAxis[1][k], 1) << what;
        }
      // The z-plane view has no margin.
      const Extent e = ExtentOf(r);
      EXPECT_EQ(r.xStart, e.reLo);
      EXPECT_EQ(r.xStop, e.reHi);
      EXPECT_EQ(r.curveMin[graphHorizontalAxis], e.reLo);
      EXPECT_EQ(r.curveMax[graphHorizontalAxis], e.reHi);
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(r.curveMin[a], e.imLo);
        EXPECT_EQ(r.curveMax[a], e.imHi);
      }
      EXPECT_EQ(zPlaneBaseGraph.valid, 1);
      EXPECT_EQ(std::memcmp(zPlaneBaseGraph.curve[1], r.curve[1], sizeof(double) * graphRootSlots), 0);
    }
  }
}

TEST_F(PoleZero, ZPlaneFlagsAndInversePartners) {
  // Poles 0.5 +- 0.5j, -0.6 +- 0.2j, 0.25; zeros at the first pair's inverse conjugates
  // 1 +- j, on the circle at e^(+-j pi/3), and at 0.5 on the real axis.
  digitalMode = 1;
  const rootl p = respref::RootList({{0.5L, 0.5L}, {-0.6L, 0.2L}, {0.25L, 0}});
  const rootl z = respref::RootList({{1, 1}, {0.5L, sqrtl(3.0L) / 2}, {0.5L, 0}});
  Discrete(PolylOfRoots(z), PolylOfRoots(p));
  rootl zc = z, pc = p;
  discreteCascade = PairIntoSections(zc, pc, discreteFunction);
  holdLimits[graphZPlane] = 1;
  ComputeDiscretePoleZero(InputsOfControls(), controls);
  const data& r = zPlaneGraph;
  ASSERT_EQ(r.valid, 1);
  EXPECT_EQ(r.minFixed[graphHorizontalAxis] + r.maxFixed[0] + r.divsFixed[1], 3);
  ASSERT_EQ(r.rootCount[0], 5);
  ASSERT_EQ(r.rootCount[1], 5);
  ExpectOriginAndConjugates(r, "fixture");
  int linked = 0;
  for (int k = 1; k <= r.rootCount[1]; ++k) {
    const double re = r.rootReal[1][k], im = r.curve[1][k];
    EXPECT_EQ(r.onRealAxis[1][k], im == 0.0);
    EXPECT_EQ(r.onStabilityBoundary[1][k], std::fabs(std::hypot(re, im) - 1.0) < 1e-12);
    const int tag = r.rootTag[1][k];
    if (std::fabs(re - 1.0) < 1e-12) {
      ASSERT_GT(tag, 0);
      EXPECT_EQ(r.rootTag[0][tag], k);
      EXPECT_NEAR(r.rootReal[0][tag], 0.5, 1e-12);
      EXPECT_NEAR(r.curve[0][tag], im / 2, 1e-12);
      ++linked;
    } else {
      EXPECT_EQ(tag, 0);
    }
  }
  EXPECT_EQ(linked, 2);
}

TEST_F(PoleZero, ZPlanePolesComeFromTheSetTheDesignWasMadeIn) {
  // Each source holds other poles: the cascade 0.5 and 0.25, the parallel set -0.5 and
  // -0.25, the function itself 0.1 and 0.2. A modified invariant of coincident poles has no
  // parallel set, yet its cascade holds every pole.
  struct Case {
    int type, code, customType;
    long double first, second;
  };
  const Case cases[] = {
      {2, 0, 0, 0.25L, 0.5L},  {2, 1, 0, 0.25L, 0.5L}, {2, 2, 0, -0.5L, -0.25L}, {2, 3, 0, -0.5L, -0.25L},
      {2, 5, 0, 0.25L, 0.5L},  {2, 6, 0, 0.25L, 0.5L}, {7, 2, 1, 0.25L, 0.5L},   {7, 2, 0, 0.1L, 0.2L},
  };
  for (const Case& c : cases) {
    SetUp();
    digitalMode = 1;
    filterType = c.type;
    digitalTransform = c.code;
    controls.customTypeItem = c.customType;
    controls.customDefinitionItem = 0;
    Discrete(polyl::fromAscending({1, 1}), polyl::fromAscending({0.02L, -0.3L, 1}));
    discreteCascade = polyml(poly2l(polylOne, polyl::fromAscending({0.125L, -0.75L, 1})));
    discreteParallel = polyml(poly2l(polylOne, polyl::fromAscending({0.125L, 0.75L, 1})));
    if (c.code >= 5) {
      discreteParallel.count = 0;
      discreteParallel.valid = 0;
    }
    ComputeDiscretePoleZero(InputsOfControls(), controls);
    const std::string what = "type " + std::to_string(c.type) + " code " + std::to_string(c.code);
    ASSERT_EQ(zPlaneGraph.valid, 1) << what;
    ASSERT_EQ(zPlaneGraph.rootCount[0], 2) << what;
    const double a = std::min(zPlaneGraph.rootReal[0][1], zPlaneGraph.rootReal[0][2]);
    const double b = std::max(zPlaneGraph.rootReal[0][1], zPlaneGraph.rootReal[0][2]);
    EXPECT_NEAR(a, static_cast<double>(c.first), 1e-15) << what;
    EXPECT_NEAR(b, static_cast<double>(c.second), 1e-15) << what;
  }
}

class FirPoleZero : public PoleZero {
 protected:
  // A valid FIR design of the given taps (t_0 first).
  static void Taps(const std::vector<long double>& t) {
    digitalMode = 1;
    firDesign = 1;
    firTaps.degree = static_cast<int>(t.size()) - 1;
    for (size_t i = 0; i < t.size(); ++i) firTaps.c[i] = t[i];
    firTaps.flag = 1;
    Discrete(polyl::fromAscending(t), polyl::monomial(1.0L, firTaps.degree));
    std::strcpy(zfuncStandard.factored.name, "Discrete Transfer Function");
  }
};

TEST_F(FirPoleZero, PolesAtTheOriginZerosFromTheFactoredTapsAndTheFactoringKept) {
  const morvane::test::BusyRecorder busy;
  const std::vector<long double> taps = protoref::One(Ref(), "taps fir31");
  ASSERT_EQ(taps.size(), 31u);
  Taps(taps);
  ComputeDiscretePoleZero(InputsOfControls(), controls);
  const data& r = zPlaneGraph;
  ASSERT_EQ(r.valid, 1);
  ASSERT_EQ(r.rootCount[0], 30);
  for (int k = 1; k <= 30; ++k) {
    EXPECT_EQ(r.rootReal[0][k], 0.0);
    EXPECT_EQ(r.curve[0][k], 0.0);
  }
  EXPECT_TRUE(working::RootsNear(SetOf(r, 1), RefRoots("tapzeros fir31"), 1e-6L, 1.0L));
  ExpectOriginAndConjugates(r, "fir31");
  EXPECT_EQ(zfuncCascade2.valid, 1);
  EXPECT_EQ(discreteCascade.valid, 1);
  EXPECT_EQ(discreteCascade.count, zfuncCascade2.count);
  EXPECT_STREQ(zfuncCascade2.factored.name, "Discrete Transfer Function");
  EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));

  // A second run takes the kept factoring: a mark left in the cascade survives.
  discreteCascade.section[1].numerator.c[0] *= 1.5L;
  const long double marked = discreteCascade.section[1].numerator.c[0];
  zPlaneGraph.valid = 0;
  ComputeDiscretePoleZero(InputsOfControls(), controls);
  ASSERT_EQ(zPlaneGraph.valid, 1);
  EXPECT_EQ(discreteCascade.section[1].numerator.c[0], marked);
  // Once the factoring is invalidated the taps are factored again.
  zfuncCascade2.valid = 0;
  zPlaneGraph.valid = 0;
  ComputeDiscretePoleZero(InputsOfControls(), controls);
  EXPECT_TRUE(working::RootsNear(SetOf(zPlaneGraph, 1), RefRoots("tapzeros fir31"), 1e-6L, 1.0L));
}

TEST_F(FirPoleZero, MoreThan204TapsAreRefused) {
  // The discrete function still holds an earlier 31-tap design when the taps outgrow it.
  const std::vector<long double> taps = protoref::One(Ref(), "taps fir31");
  for (const int count : {204, 205, 300}) {
    SetUp();
    Taps(taps);
    firTaps.degree = count - 1;
    for (int i = 31; i < count; ++i) firTaps.c[i] = 0.001L * (i % 7 + 1);
    if (count == 204) Discrete(polyl::fromAscending(std::span<const long double>(firTaps.c, 204)),
                               polyl::monomial(1.0L, 203));
    ComputeDiscretePoleZero(InputsOfControls(), controls);
    const bool refused = count > 204;
    EXPECT_EQ(zPlaneGraph.valid, refused ? 0 : 1) << count;
    EXPECT_EQ(zPlaneGraph.rootCount[0], refused ? 0 : 203) << count;
    const std::vector<std::string> want =
        refused ? std::vector<std::string>{"Error!|Pole Zero Plots of FIR Filters|Are Limited to 204 Taps"}
                : std::vector<std::string>{};
    EXPECT_EQ(Reports(), want) << count;
  }
}

}  // namespace

namespace {

// One prototype typed in each layout under "Proto S": (s^2 + 4) / ((s^2 + 0.5 s + 1)
// (s^2 + 1.5 s + 2)). The prototype plot holds its two zeros and four poles whatever the
// layout, as the quadratic formula gives them.
class CustomPrototypePoleZero : public CustomFixture {};

TEST_F(CustomPrototypePoleZero, EveryLayoutShowsThePrototypesRoots) {
  struct Layout {
    int item;
    const char* numerator;
    const char* denominator;
  };
  const Layout layouts[] = {
      {0, "1\n0\n4", "1\n2\n3.75\n2.5\n2"},
      {1, "1\n1,0,4", "1,0.5,1\n1,1.5,2"},
      {2, "0,2", "-0.25,0.968245836551854221\n-0.75,1.19895788082817988"},
  };
  const long double a = sqrtl(1.0L - 0.0625L), b = sqrtl(2.0L - 0.5625L);
  const std::vector<complexl> poles = {{-0.25L, a}, {-0.25L, -a}, {-0.75L, b}, {-0.75L, -b}};
  const std::vector<complexl> zeros = {{0.0L, 2.0L}, {0.0L, -2.0L}};
  for (const Layout& l : layouts) {
    SetUp();
    SCOPED_TRACE(l.item);
    Define(0, l.item, l.numerator, l.denominator);
    sPlaneGraph = data{};
    protoPlaneGraph = data{};
    ComputeContinuousPoleZero(InputsOfControls());
    ASSERT_EQ(protoPlaneGraph.valid, 1);
    EXPECT_TRUE(working::RootsNear(SetOf(protoPlaneGraph, 0), poles, 1e-14L, 1.0L));
    EXPECT_TRUE(working::RootsNear(SetOf(protoPlaneGraph, 1), zeros, 1e-14L, 1.0L));
    EXPECT_EQ(protoPlaneBaseGraph.rootCount[0], 4);
  }
}

}  // namespace
