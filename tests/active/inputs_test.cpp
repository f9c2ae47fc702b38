// A build from its inputs alone: the section sets, their design snapshot and the panel's
// options given in the build's options, with no main window and no design value set. The
// build then reads nothing of the design: neither its values nor its transfer functions,
// which it neither rebuilds nor writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "active/build.h"
#include "active/realisation.h"
#include "app/designparam.h"
#include "poly/recentresults.h"
#include "tests/active/active_fixture.h"

namespace active {

namespace {

// The bytes of the design values, to show that a build wrote none of them.
std::vector<unsigned char> DesignValueBytes() {
  std::vector<unsigned char> bytes(sizeof(DesignValues));
  std::memcpy(bytes.data(), static_cast<const void*>(&designValues), sizeof(DesignValues));
  return bytes;
}

// Every value a circuit's stages hold, but the build's date.
void ExpectSameStages(const Actcir& got, const Actcir& want, const std::string& label) {
  ASSERT_EQ(got.count, want.count) << label;
  EXPECT_EQ(got.valid, want.valid) << label;
  EXPECT_EQ(got.switched, want.switched) << label;
  EXPECT_EQ(got.finalGain, want.finalGain) << label;
  EXPECT_EQ(got.noFinalStage, want.noFinalStage) << label;
  EXPECT_EQ(got.design.referenceFrequency, want.design.referenceFrequency) << label;
  EXPECT_EQ(got.design.samplePeriod, want.design.samplePeriod) << label;
  for (int k = 0; k <= want.count + 1 && k < Actcir::stageSlots; ++k) {
    const actstage &g = got.stage[k], &w = want.stage[k];
    const std::string at = label + " stage " + std::to_string(k);
    EXPECT_EQ(g.type, w.type) << at;
    EXPECT_EQ(g.polarity, w.polarity) << at;
    EXPECT_EQ(g.xform, w.xform) << at;
    for (long double actstage::*v : {&actstage::wo, &actstage::Q, &actstage::wn, &actstage::gain, &actstage::rcon})
      EXPECT_EQ(g.*v, w.*v) << at;
    for (int i = 0; i < actstage::slots; ++i) {
      EXPECT_EQ(g.hasR[i], w.hasR[i]) << at << " R" << i;
      EXPECT_EQ(g.hasC[i], w.hasC[i]) << at << " C" << i;
      EXPECT_EQ(g.swR[i], w.swR[i]) << at << " R" << i;
      EXPECT_EQ(g.R[i], w.R[i]) << at << " R" << i;
      EXPECT_EQ(g.C[i], w.C[i]) << at << " C" << i;
    }
  }
}

// The design's transfer functions forgotten and their sets emptied, and every design value
// at the start value of a new process.
void ForgetTheDesign() {
  ResetDesignValues();
  workingFunction.valid = 0;
  discreteFunction.valid = 0;
  for (polyml* set : {&workingCascade, &workingParallel, &discreteCascade, &discreteParallel}) *set = polyml();
}

// The prototype and every function built from it forgotten, so that a build starts from the
// design alone: the network build scales the classical prototype it keeps.
void ForgetTheFunctions() {
  protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
  workingFunction.valid = reflectionFunction.valid = discreteFunction.valid = 0;
}

}  // namespace

// The sets and snapshot of a design, taken after the design's own build, give the very
// circuit again when the design is gone: had the build read a design value or set (the
// mode, the transformation, the sample period, the order, the class), it would have found
// the start values and empty sets instead.
TEST_F(Fixture, TheSetsAndSnapshotOfADesignBuildItsCircuitWithTheDesignGone) {
  struct Case {
    const char* label;
    bool bandPass;
    int code;
    int transform;  // -1 active, else the switched design's transformation code
  };
  const Case cases[] = {
      {"Thomas 1 low pass", false, 0, -1},        {"Thomas 2 band pass", true, 1, -1},
      {"Pos SAB band pass", true, 2, -1},         {"Neg SAB low pass", false, 3, -1},
      {"parallel low pass", false, 4, -1},        {"GIC band pass", true, 5, -1},
      {"Akerberg band pass", true, 6, -1},        {"switched cascade band pass", true, 10, 0},
      {"switched cascade matched z", false, 10, 1}, {"switched parallel low pass", false, 11, 0},
  };
  for (const Case& k : cases) {
    SetUp();
    if (k.bandPass) BandPass(2, 4);
    else LowPass(6, 5, 0.5L, 1.5L);
    if (k.transform >= 0) SwitchedDesign(k.transform);
    ActiveBuildOptions o = PlainOptions();
    const bool switched = k.code >= 10;
    o.switchedParallelForm = k.code == 11;
    const long double scale = switched ? 1e-12L : 1e4L;
    auto byDesign = std::make_unique<Actcir>();
    workingFunction.valid = 0;
    ASSERT_TRUE(BuildActiveCircuit(*byDesign, scale, 1.0L, k.code, o).built()) << k.label;

    const auto continuousCascade = std::make_unique<polyml>(workingCascade);
    const auto continuousParallel = std::make_unique<polyml>(workingParallel);
    const auto discreteCascadeCopy = std::make_unique<polyml>(discreteCascade);
    const auto discreteParallelCopy = std::make_unique<polyml>(discreteParallel);
    ActiveSections sets;
    sets.continuousCascade = continuousCascade.get();
    sets.continuousParallel = continuousParallel.get();
    sets.discreteCascade = discreteCascadeCopy.get();
    sets.discreteParallel = discreteParallelCopy.get();
    sets.design = byDesign->design;
    o.sections = &sets;

    ForgetTheDesign();
    const std::vector<unsigned char> before = DesignValueBytes();
    auto alone = std::make_unique<Actcir>();
    morvane::ClearErrorBoxReports();
    ASSERT_TRUE(BuildActiveCircuit(*alone, scale, 1.0L, k.code, o).built()) << k.label;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << k.label;
    ExpectSameStages(*alone, *byDesign, k.label);
    EXPECT_TRUE(DesignValueBytes() == before) << k.label << ": a design value was written";
    EXPECT_FALSE(workingFunction.valid) << k.label << ": the design's function was rebuilt";
    EXPECT_FALSE(discreteFunction.valid) << k.label;
    EXPECT_EQ(workingCascade.count, 0) << k.label;
  }
}

// A design's build with no sections given rebuilds its functions from the controls its
// options hold, as the command read them: while the installed reader gives controls that
// refuse the design (a shown high order of 0), an active cascade, a parallel form and a
// switched cascade (whose discrete function is rebuilt too) are to the last bit those built
// while it gave the options' own, and options that hold the refusing controls are refused.
TEST_F(Fixture, ADesignBuildRebuildsFromTheControlsItsOptionsHold) {
  struct Case {
    const char* label;
    int code;
    bool switched;
  };
  const Case cases[] = {{"Thomas 1 low pass", 0, false},
                        {"parallel low pass", 4, false},
                        {"switched cascade", 10, true},
                        {"Leap Frog low pass", 7, false}};
  for (const Case& k : cases) {
    SetUp();
    LowPass(3, 5, 0.5L);
    if (k.switched) SwitchedDesign(0);
    const ActiveBuildOptions o = PlainOptions();
    const long double scale = k.switched ? 1e-12L : 1e4L;
    auto asRead = std::make_unique<Actcir>();
    ForgetTheFunctions();
    ASSERT_TRUE(BuildActiveCircuit(*asRead, scale, 1.0L, k.code, o).built()) << k.label;

    DesignControlState refusing = controls;
    refusing.orderHiShown = true;
    refusing.orderHiText = "0";
    ActiveBuildOptions refusingOptions = o;
    refusingOptions.designControls = refusing;
    refusingOptions.ladderControls.network.designControls = std::make_shared<const DesignControlState>(refusing);
    SetDesignControlReader([refusing] { return refusing; });
    auto given = std::make_unique<Actcir>();
    ForgetTheFunctions();
    morvane::ClearErrorBoxReports();
    const bool givenBuilt = BuildActiveCircuit(*given, scale, 1.0L, k.code, o).built();
    const bool quiet = morvane::ErrorBoxReports().empty();
    SetDesignControlReader([this] { return controls; });
    auto refused = std::make_unique<Actcir>();
    ForgetTheFunctions();
    morvane::ClearErrorBoxReports();
    EXPECT_FALSE(BuildActiveCircuit(*refused, scale, 1.0L, k.code, refusingOptions).built()) << k.label;
    EXPECT_FALSE(workingFunction.valid) << k.label;
    EXPECT_FALSE(morvane::ErrorBoxReports().empty()) << k.label << ": the refusal was not told";

    ASSERT_TRUE(givenBuilt) << k.label << ": the build read the installed reader";
    EXPECT_TRUE(quiet) << k.label;
    ExpectSameStages(*given, *asRead, k.label);
  }
}

// The Leap Frog ladder is simulated from a prototype between 1-ohm ends, whatever the
// design's terminations: its controls (among them the ripple that the lower source of an
// even-order equal-ripple ladder comes from) and the design's function alone decide it. A
// Chebyshev I of even order (the Leap Frog's realised with a lowered source), a band pass
// and the switched ladder are each built from the design alone (no prototype kept); the
// design's terminations, the line pair and its request, and the marks of the commands then
// move, and the same options give the very circuit again from the prototype the first
// build kept, its prototype values, scale and stages to the last bit. Nor does the build
// move the design's source, load or line request for a moment to make its prototype's
// functions: wherever it reads the controls or the results (each continuous build between
// the 1-ohm ends begins with the one, each snapshot reads both), they stand as set.
TEST_F(Fixture, TheLeapFrogPrototypeIsItsControlsAndTheFunctionAlone) {
  struct Case {
    const char* label;
    bool bandPass;
    int code;
  };
  const Case cases[] = {{"Leap Frog Chebyshev I order 4", false, 7},
                        {"Leap Frog band pass", true, 7},
                        {"switched ladder Chebyshev I order 4", false, 12}};
  for (const Case& k : cases) {
    SetUp();
    if (k.bandPass) BandPass(2, 4);
    else LowPass(3, 4, 0.5L);
    if (k.code >= 10) SwitchedDesign(0);
    sourceResistance = 50.0;
    loadResistance = 50.0;
    const ActiveBuildOptions o = PlainOptions();
    const long double scale = k.code >= 10 ? 1e-12L : 1e4L;
    auto byDesign = std::make_unique<Actcir>();
    ForgetTheFunctions();
    ASSERT_TRUE(BuildActiveCircuit(*byDesign, scale, 1.0L, k.code, o).built()) << k.label;
    if (k.code == 7 && !k.bandPass) {
      EXPECT_NE(byDesign->ladderScale, 1.0) << k.label << ": the source is not lowered";
    }

    sourceResistance = 7.0;
    loadResistance = 3.0;
    lineRequest = 1;
    lineSourceResistance = 11.0L;
    lineLoadResistance = 13.0L;
    ladderSynthesisMark = 0;
    ladderSynthesisOk = 0;
    auto moved = std::make_unique<Actcir>();
    morvane::ClearErrorBoxReports();
    int reads = 0, readsMoved = 0;
    const auto seeTerminations = [&reads, &readsMoved] {
      ++reads;
      if (sourceResistance != 7.0 || loadResistance != 3.0 || lineRequest != 1) ++readsMoved;
    };
    // The readers give what the fixture's give: its controls, and the start-state results.
    SetDesignControlReader([this, &seeTerminations] {
      seeTerminations();
      return controls;
    });
    SetDesignResultReader([&seeTerminations] {
      seeTerminations();
      return DesignResultShape{};
    });
    const bool movedBuilt = BuildActiveCircuit(*moved, scale, 1.0L, k.code, o).built();
    SetDesignControlReader([this] { return controls; });
    SetDesignResultReader(nullptr);
    ASSERT_TRUE(movedBuilt) << k.label;
    EXPECT_GT(reads, 0) << k.label;
    EXPECT_EQ(readsMoved, 0) << k.label << ": the terminations moved in " << readsMoved << " of " << reads << " reads";
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << k.label;
    ExpectSameStages(*moved, *byDesign, k.label);
    EXPECT_EQ(moved->ladderScale, byDesign->ladderScale) << k.label;
    EXPECT_EQ(moved->ladderIndex, byDesign->ladderIndex) << k.label;
    EXPECT_EQ(moved->ladderElements, byDesign->ladderElements) << k.label;
    for (int i = 0; i < Actcir::ladderValueCount; ++i)
      EXPECT_EQ(moved->ladderValues[i], byDesign->ladderValues[i]) << k.label << " value " << i;
    EXPECT_EQ(sourceResistance, 7.0) << k.label;
    EXPECT_EQ(loadResistance, 3.0) << k.label;
    EXPECT_EQ(lineRequest, 1) << k.label;
    EXPECT_EQ(lineLoadResistance, 13.0L) << k.label;
  }
}

// A Leap Frog build twice in a row, nothing changed between, then again after the kept
// prototype and functions are forgotten, gives the circuit of a cold build with no result
// kept at all: its prototype values, scale and stages to the last bit. The even orders of
// an equal-ripple design take their reflection zeros at the lowered source, from the
// characteristic function scaled to its pass-band edge; the odd Butterworth and the
// band pass take them as the characteristic function gives them.
TEST_F(Fixture, ALeapFrogBuildIsTheSameWithItsPrototypeKeptOrNot) {
  struct Case {
    const char* label;
    bool bandPass;
    int type, order;
    long double rippleDb;
    int code;
  };
  const Case cases[] = {{"Leap Frog Chebyshev I order 4", false, 3, 4, 0.5L, 7},
                        {"Leap Frog Chebyshev I order 6", false, 3, 6, 1.0L, 7},
                        {"Leap Frog Butterworth order 5", false, 2, 5, 0.0L, 7},
                        {"Leap Frog band pass", true, 3, 4, 0.5L, 7},
                        {"switched ladder Chebyshev I order 4", false, 3, 4, 0.5L, 12}};
  for (const Case& k : cases) {
    SetUp();
    if (k.bandPass) BandPass(k.type, k.order, k.rippleDb);
    else LowPass(k.type, k.order, k.rippleDb);
    if (k.code >= 10) SwitchedDesign(0);
    const ActiveBuildOptions o = PlainOptions();
    const long double scale = k.code >= 10 ? 1e-12L : 1e4L;
    auto cold = std::make_unique<Actcir>();
    SetResultKeeping(false);
    ForgetTheFunctions();
    const bool coldBuilt = BuildActiveCircuit(*cold, scale, 1.0L, k.code, o).built();
    SetResultKeeping(true);
    ASSERT_TRUE(coldBuilt) << k.label;
    const auto expectSameLadder = [&](const Actcir& got, const std::string& label) {
      ExpectSameStages(got, *cold, label);
      EXPECT_EQ(got.ladderScale, cold->ladderScale) << label;
      EXPECT_EQ(got.ladderIndex, cold->ladderIndex) << label;
      EXPECT_EQ(got.ladderElements, cold->ladderElements) << label;
      for (int i = 0; i < Actcir::ladderValueCount; ++i)
        EXPECT_EQ(got.ladderValues[i], cold->ladderValues[i]) << label << " value " << i;
    };
    ForgetTheFunctions();
    for (const char* pass : {"first", "second", "third"}) {
      auto again = std::make_unique<Actcir>();
      ASSERT_TRUE(BuildActiveCircuit(*again, scale, 1.0L, k.code, o).built()) << k.label << " " << pass;
      expectSameLadder(*again, std::string(k.label) + ", " + pass + " build in a row");
    }
    ForgetTheFunctions();
    auto forgotten = std::make_unique<Actcir>();
    ASSERT_TRUE(BuildActiveCircuit(*forgotten, scale, 1.0L, k.code, o).built()) << k.label;
    expectSameLadder(*forgotten, std::string(k.label) + ", the prototype forgotten");
  }
}

// Sets written down from the closed form, a third-order Butterworth low pass at 1 kHz
// (a pole pair of Q 1 and a real pole, both at w0) and a snapshot that says only what the
// design is: the circuit realises them, its stages carry the pole frequency and Q, and a
// set the implementation needs but was not given is refused with the stage box.
TEST(ActiveFromInputs, ClosedFormSetsAreRealisedWithNoDesignAtAll) {
  ResetDesignValues();
  const long double w0 = 2.0L * std::numbers::pi_v<long double> * 1000.0L;
  auto cascade = std::make_unique<polyml>();
  cascade->count = 2;
  cascade->overallConstant = 1.0L;
  cascade->section[0] = 1.0L;
  cascade->section[1].numerator = polysl(w0 * w0);
  cascade->section[1].denominator = polysl(1.0L, w0, w0 * w0);
  cascade->poleFrequency[1] = w0;
  cascade->poleQ[1] = 1.0L;
  cascade->section[2].numerator = polysl(w0);
  cascade->section[2].denominator = polysl(1.0L, w0);
  cascade->poleFrequency[2] = w0;
  cascade->poleQ[2] = -1.0L;
  ActiveSections sets;
  sets.continuousCascade = cascade.get();
  sets.design.lowPass = true;
  sets.design.filterOrder = 3;
  sets.design.filterType = 2;
  sets.design.referenceFrequency = static_cast<double>(w0);
  sets.design.passBandAtten = -3.0102999566398125;
  ActiveBuildOptions o = PlainOptions(2.0L);
  o.sections = &sets;
  const std::vector<unsigned char> before = DesignValueBytes();
  for (int code : {0, 1, 2, 3, 5, 6}) {
    const std::string label = ImplementationName(code);
    auto c = std::make_unique<Actcir>();
    morvane::ClearErrorBoxReports();
    const StageOutcome r = BuildActiveCircuit(*c, 1e4L, 2.0L, code, o);
    ASSERT_TRUE(r.built()) << label << " stage " << r.stage << " " << r.reason;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << label;
    const RealisationCheck check = CheckRealisation(*c, *cascade, 2.0L, r.sections.get());
    EXPECT_EQ(check.miss, RealisationMiss::None) << label << " misses by " << check.worst;
    bool pair = false;
    for (int k = 1; k <= c->count; ++k)
      if (c->stage[k].Q == 1.0L) {
        pair = true;
        EXPECT_EQ(c->stage[k].wo, w0) << label;
      }
    EXPECT_TRUE(pair) << label << ": no stage carries the pole pair";
  }
  EXPECT_TRUE(DesignValueBytes() == before);

  // The parallel form reads the parallel set, which these inputs do not have.
  auto c = std::make_unique<Actcir>();
  morvane::ClearErrorBoxReports();
  EXPECT_FALSE(BuildActiveCircuit(*c, 1e4L, 1.0L, 4, o).built());
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Stage 1 Cannot Be Realised");
  EXPECT_FALSE(c->valid);
}

}  // namespace active
