// The design snapshot and its title.
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Every test starts from the start values and the start-state readers.
class DesignParamTest : public ::testing::Test {
 protected:
  // The design values and the two readers are shared by the whole program, so a value left by any
  // earlier test would show up in the next capture. Resetting here lets a test set only the values
  // it is about and rely on start values for the rest.
  void SetUp() override {
    ResetDesignValues();
    ResetDesignReaders();
  }
  // Resetting again afterwards protects tests outside this fixture. It also drops readers whose
  // lambdas refer to local variables of the finished test body, as in
  // SnapshotsTakenTogetherReadTheReadersOnce; a later capture through such a reader would use dead
  // variables.
  void TearDown() override {
    ResetDesignValues();
    ResetDesignReaders();
  }
  // The lambda holds its own copy of the state, so editing the test's variable afterwards changes
  // nothing that a capture sees. That is why the tests call this again after each edit and before
  // the next capture.
  void useControls(const DesignControlState& state) {
    SetDesignControlReader([state] { return state; });
  }
  // Sets what a capture sees of the working function, also by copy. The initialisers used below
  // give, in order, the numerator degree, the denominator degree, the numerator's constant term
  // and the FIR degree.
  void useResults(const DesignResultShape& shape) {
    SetDesignResultReader([shape] { return shape; });
  }
  // Writes all six flags, so exactly one is set for items 0 to 5 and none for any other item. A
  // test that needs two flags at once must set the second one after this call, as DiplexerLegBands
  // does.
  static void setClass(int item) {  // HiLoPass order: LP, HP, Dip1, BP, BS, Dip2
    lowPassClass = item == 0;
    highPassClass = item == 1;
    diplexer1Class = item == 2;
    bandPassClass = item == 3;
    bandStopClass = item == 4;
    diplexer2Class = item == 5;
  }
};

// The record starts as a low-pass design, so a case for another class has to clear lowPass as well
// as set its own flag. Fields not written here keep the defaults of param.
param designRecord(int type, int order) {
  param p;
  p.filterType = type;
  p.filterOrder = order;
  p.lowPass = true;
  return p;
}

}  // namespace

// The records are built by hand, with no capture, so this test needs no fixture. A FIR title
// counts taps, one more than the degree: filterOrder 20 reads as 21 Tap and firDegree 300 as 301
// Tap, while an IIR title uses the order itself.
TEST(DescribeDesign, TitlesOfDesigns) {
  struct Case { const char* title; param record; };
  // Each edit is applied to a fresh fifth-order low-pass Butterworth record, so a case lists only
  // what differs from it. This is why the raised cosine cases, which set no order, still expect
  // 5th Order. The parameter is auto because each lambda passed in has a type of its own.
  auto make = [](auto edit) {
    param p = designRecord(2, 5);
    edit(p);
    return p;
  };
  const Case cases[] = {
      {"5th Order Low Pass Butterworth", designRecord(2, 5)},
      {"5th Order Prototype Butterworth", make([](param& p) { p.normalised = true; })},
      {"21 Tap Low Pass Hamming", make([](param& p) { p.fir = true; p.firType = 3; p.filterOrder = 20; })},
      {"1st Order High Pass Chebyshev I",
       make([](param& p) { p.filterType = 3; p.filterOrder = 1; p.lowPass = false; p.highPass = true; })},
      {"2nd Order Band Pass Chebyshev II",
       make([](param& p) { p.filterType = 4; p.filterOrder = 2; p.lowPass = false; p.bandPass = true; })},
      {"3rd Order Band Stop Elliptic",
       make([](param& p) { p.filterType = 6; p.filterOrder = 3; p.lowPass = false; p.bandStop = true; })},
      {"4th Order Low Pass Gaussian", make([](param& p) { p.filterType = 0; p.filterOrder = 4; })},
      {"11th Order Low Pass Bessel", make([](param& p) { p.filterType = 1; p.filterOrder = 11; })},
      {"21th Order Low Pass Linear Phase",
       make([](param& p) { p.filterType = 1; p.filterOrder = 21; p.besselEquiripple = true; })},
      {"22th Order Low Pass Hourglass", make([](param& p) { p.filterType = 5; p.filterOrder = 22; })},
      {"4 Low, 6 High Order Band Pass Hourglass",
       make([](param& p) { p.filterType = 5; p.filterOrder = 4; p.filterOrderHi = 6; p.lowPass = false; p.bandPass = true; })},
      {"5th Order Lo/Hi Diplexer Butterworth", make([](param& p) { p.lowPass = false; p.diplexer1 = true; })},
      {"5th Order BP/BP Diplexer Butterworth",
       make([](param& p) { p.lowPass = false; p.diplexer1 = true; p.diplexerType = 1; })},
      {"5th Order BP/BS Diplexer Butterworth", make([](param& p) { p.lowPass = false; p.diplexer2 = true; })},
      {"5th Order Triplexer Butterworth",
       make([](param& p) { p.lowPass = false; p.diplexer2 = true; p.diplexerType = 2; })},
      {"6th Order Low Pass Custom", make([](param& p) { p.filterType = 7; p.filterOrder = 6; })},
      // A custom function in actual frequencies has no class, whatever flags a band-pass
      // design before it left.
      {"6th Order Custom",
       make([](param& p) { p.filterType = 7; p.filterOrder = 6; p.customDefinition = 1; p.lowPass = false; p.bandPass = true; })},
      {"6th Order Custom", make([](param& p) { p.filterType = 7; p.filterOrder = 6; p.customDefinition = 2; })},
      // Types from 8 on carry no class.
      {"7th Order Matched", make([](param& p) { p.filterType = 8; p.filterOrder = 7; })},
      {"3rd Order Delay", make([](param& p) { p.filterType = 9; p.filterOrder = 3; })},
      {"5th Order Raised Cosine", make([](param& p) { p.filterType = 10; })},
      {"5th Order Root Raised Cosine", make([](param& p) { p.filterType = 10; p.rootRaised = true; })},
      {"5th Order Data Transmission 1", make([](param& p) { p.filterType = 10; p.dataTransmission1 = true; })},
      {"5th Order Data Transmission", make([](param& p) { p.filterType = 10; p.dataTransmission2 = true; })},
      {"5th Order Data Transmission 3", make([](param& p) { p.filterType = 10; p.dataTransmission3 = true; })},
      {"5th Order Custom", make([](param& p) { p.filterType = 11; })},
      {"5th Order", make([](param& p) { p.filterType = 12; })},
      // FIR windows; types 13 and 14 carry no class.
      {"31 Tap Band Pass Kaiser",
       make([](param& p) { p.fir = true; p.firType = 6; p.filterOrder = 30; p.filterOrderHi = 3; p.lowPass = false; p.bandPass = true; })},
      {"64 Tap High Pass Blackman-Harris",
       make([](param& p) { p.fir = true; p.firType = 5; p.filterOrder = 63; p.lowPass = false; p.highPass = true; })},
      {"11 Tap Matched Filter", make([](param& p) { p.fir = true; p.firType = 13; p.filterOrder = 10; })},
      {"11 Tap Delay Filter", make([](param& p) { p.fir = true; p.firType = 14; p.filterOrder = 10; })},
      {"11 Tap Low Pass Remez", make([](param& p) { p.fir = true; p.firType = 8; p.filterOrder = 10; })},
      // A FIR approximation of an IIR design keeps both counts and names the response.
      {"301 Tap 5th Order Low Pass Butterworth",
       make([](param& p) { p.fir = true; p.firApproximation = true; p.firDegree = 300; p.firType = 14; })},
      // A digital record without fir is named by its response type.
      {"5th Order Low Pass Butterworth", make([](param& p) { p.discrete = true; p.bilinear = true; p.firType = 3; })},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeDesign(c.record), c.title);
}

// Each name of a response type is the code the title names it by, and belongs to the families
// its response has: a name on the wrong code, or a family range one code off, fails here.
TEST(DescribeDesign, ResponseTypeNamesTitleTheirTypes) {
  // The three booleans are the expected answers of classicalType, stopBandZerosType and
  // allPoleType for the code of the type. Families may overlap: Butterworth is both classical and
  // all-pole.
  struct Case {
    FilterType type;
    const char* title;
    bool classical, stopBandZeros, allPole;
  };
  // With the codes that the titles pin down, the classical family is 2 to 6, the one with
  // stop-band zeros 4 to 6 and the all-pole one 0 to 3, so both ends of each range are covered.
  // Custom and CustomMagnitude share a name, but only the first keeps Low Pass in its title, so
  // exchanging their codes still fails.
  const Case cases[] = {
      {FilterType::Gaussian, "5th Order Low Pass Gaussian", false, false, true},
      {FilterType::Bessel, "5th Order Low Pass Bessel", false, false, true},
      {FilterType::Butterworth, "5th Order Low Pass Butterworth", true, false, true},
      {FilterType::ChebyshevI, "5th Order Low Pass Chebyshev I", true, false, true},
      {FilterType::ChebyshevII, "5th Order Low Pass Chebyshev II", true, true, false},
      {FilterType::Hourglass, "5th Order Low Pass Hourglass", true, true, false},
      {FilterType::Elliptic, "5th Order Low Pass Elliptic", true, true, false},
      {FilterType::Custom, "5th Order Low Pass Custom", false, false, false},
      {FilterType::Matched, "5th Order Matched", false, false, false},
      {FilterType::Delay, "5th Order Delay", false, false, false},
      {FilterType::RaisedCosine, "5th Order Raised Cosine", false, false, false},
      {FilterType::CustomMagnitude, "5th Order Custom", false, false, false},
  };
  for (const Case& c : cases) {
    const int code = static_cast<int>(c.type);
    // designRecord sets lowPass for every code, so the titles without Low Pass also show that the
    // types from Matched on ignore the class flags.
    EXPECT_EQ(DescribeDesign(designRecord(code, 5)), c.title) << code;
    EXPECT_EQ(classicalType(code), c.classical) << code;
    EXPECT_EQ(stopBandZerosType(code), c.stopBandZeros) << code;
    EXPECT_EQ(allPoleType(code), c.allPole) << code;
  }
}

// Joins the two halves: the shared design values are captured into a record, and the title is then
// made from that record alone.
TEST_F(DesignParamTest, CapturedDesignReadsAsItsTitle) {
  filterType = 2;
  filterOrder = 5;
  setClass(0);
  param p;
  CaptureDesignParam(p);
  EXPECT_EQ(DescribeDesign(p), "5th Order Low Pass Butterworth");
  // normalised is the caller's mark, an input to the capture and not a result of it. The second
  // capture keeps it, and the title then says Prototype in place of the class.
  p.normalised = true;
  CaptureDesignParam(p);
  EXPECT_EQ(DescribeDesign(p), "5th Order Prototype Butterworth");
}

// The numbers set here differ from one another where fields could be confused, so a capture that
// copies from the wrong variable gives a wrong number and not a lucky match.
TEST_F(DesignParamTest, CopiesTheDesignValues) {
  filterType = 6;
  firType = 4;
  filterOrder = 7;
  filterOrderHi = 0;
  setClass(3);
  hertzUnits = 1;
  stopBandByAtten = 1;
  standardCutOff = 0;
  bandByCentre = 0;
  txLineMode = 1;
  // The four band values agree with each other: the edges differ by 200, and their product is
  // about 1000000, whose square root is the pass-band frequency of 1000.
  passBandFrequency = 1000.0;
  passBandWidth = 200.0;
  lowerBandEdge = 904.98756;
  upperBandEdge = 1104.98756;
  stopBandFrequency = 2500.0;
  passBandAtten = -1.5;
  passBandRipple = -0.25L;
  rippleRatio = 15.0;
  stopBandRatio = 2.5L;
  stopBandAtten = 45.0;
  stopBandFrequencyFound = 2345.0;
  stopBandRatioFound = 2.345L;
  stopBandAttenReached = 47.5;
  cutOffScale = 1.0625L;
  samplePeriod = 1e-4;
  loadResistance = 50.0;
  evenOrderModification = 1;
  kaiserParameter = 6.5;
  rolloffAlpha = 0.35;
  continuousDisplayForm = 2;
  discreteDisplayForm = 3;
  groupDelayRollOff = 0.8;
  defaultCapacitorQ = 200.0;
  defaultInductorQ = 80.0;
  lineLoadResistance = 75.0L;
  lineVelocity = 149896229.0L;
  lineVelocityPercent = 50.0L;
  segmentLength = 0.01L;
  combineStubs = 1;
  lineUnits = 2;

  DesignControlState controls;
  // These edits go through a number reader that knows suffixes and a leading r. As checked below,
  // 1.2K becomes 1200 and 1 M becomes 1e6 in spite of the space, while r50 becomes -50, the r
  // showing up as a negative sign in the record.
  controls.sourceResistorText = "1.2K";
  controls.lineSourceResistorText = "r50";
  controls.lineInductorQText = "100";
  controls.lineCapacitorRpText = "1 M";
  useControls(controls);

  param p;
  CaptureDesignParam(p);
  EXPECT_EQ(p.filterType, 6);
  EXPECT_EQ(p.firType, 4);
  EXPECT_EQ(p.filterOrder, 7);
  EXPECT_TRUE(p.bandPass);
  EXPECT_FALSE(p.lowPass || p.highPass || p.bandStop || p.diplexer1 || p.diplexer2);
  EXPECT_TRUE(p.hertzUnits && p.stopBandByAtten && p.transmissionLine && p.evenOrderModification);
  EXPECT_FALSE(p.standardCutOff || p.centreDefined);
  EXPECT_DOUBLE_EQ(p.referenceFrequency, 1000.0);
  EXPECT_DOUBLE_EQ(p.bandWidth, 200.0);
  EXPECT_DOUBLE_EQ(p.lowerEdge, 904.98756);
  EXPECT_DOUBLE_EQ(p.stopBandFrequency, 2500.0);
  EXPECT_DOUBLE_EQ(p.passBandRipple, -0.25);
  EXPECT_DOUBLE_EQ(p.stopBandRatio, 2.5);
  EXPECT_DOUBLE_EQ(p.stopBandRatioFound, 2.345);
  EXPECT_DOUBLE_EQ(p.cutOffScale, 1.0625);
  EXPECT_DOUBLE_EQ(p.samplePeriod, 1e-4);
  EXPECT_DOUBLE_EQ(p.sourceResistance, 1200.0);
  EXPECT_DOUBLE_EQ(p.lineSourceResistance, -50.0);
  EXPECT_DOUBLE_EQ(p.lineInductorQ, 100.0);
  EXPECT_DOUBLE_EQ(p.lineCapacitorRp, 1e6);
  EXPECT_DOUBLE_EQ(p.capacitorQ, 200.0);
  EXPECT_DOUBLE_EQ(p.inductorQ, 80.0);
  EXPECT_DOUBLE_EQ(p.lineVelocity, 149896229.0);
  EXPECT_EQ(p.continuousForm, 2);
  EXPECT_EQ(p.discreteForm, 3);
  EXPECT_EQ(p.lineUnits, 2);
  EXPECT_TRUE(p.combineStubs);
  EXPECT_DOUBLE_EQ(p.groupDelayRollOff, 0.8);
  // This field and the next two come from edits and a check box that the test left at their
  // defaults in DesignControlState. equalizeStopBand is the inverse of its control: it is true
  // while equalizePassBandChecked is false.
  EXPECT_DOUBLE_EQ(p.ripplePeriod, 2.0) << "the Ndel edit starts at 2";
  EXPECT_DOUBLE_EQ(p.equalizeTo, 3.01);
  EXPECT_TRUE(p.equalizeStopBand) << "Equw unchecked";
}

// A capture updates an existing record and does not rebuild it. The display settings, scales,
// pass-band limits and leg flags belong to the caller, so values unlike the defaults are put in
// first to show that they survive.
TEST_F(DesignParamTest, LeavesDisplayFieldsAndCallerMarksAlone) {
  param p;
  p.digits = 6;
  p.digitalFormat = 3;
  p.zoom = true;
  p.displayKind = 2;
  p.frequencyScale = 0.25;
  p.numeratorScale = 2.0;
  p.denominatorScale = 4.0;
  p.passBandLow = 0.1;
  p.passBandHigh = 0.9;
  p.diplexerLegFlags[1] = true;
  p.discrete = true;
  p.normalised = false;
  CaptureDesignParam(p);
  EXPECT_EQ(p.digits, 6);
  EXPECT_EQ(p.digitalFormat, 3);
  EXPECT_TRUE(p.zoom);
  EXPECT_EQ(p.displayKind, 2);
  EXPECT_DOUBLE_EQ(p.frequencyScale, 0.25);
  EXPECT_DOUBLE_EQ(p.numeratorScale, 2.0);
  EXPECT_DOUBLE_EQ(p.denominatorScale, 4.0);
  EXPECT_DOUBLE_EQ(p.passBandLow, 0.1);
  EXPECT_DOUBLE_EQ(p.passBandHigh, 0.9);
  EXPECT_TRUE(p.diplexerLegFlags[1]);
  EXPECT_TRUE(p.discrete);
  EXPECT_FALSE(p.normalised);
}

// Each band value is divided by the reference, here 1000, so the width of 250 becomes 0.25 and the
// stop band at 3000 becomes 3.0. The reference itself is then recorded as 1.0.
TEST_F(DesignParamTest, NormalisedRecordHoldsRatiosToThePassBand) {
  bandByCentre = 0;
  passBandFrequency = 1000.0;
  passBandWidth = 250.0;
  lowerBandEdge = 500.0;
  upperBandEdge = 2000.0;
  secondBandWidth = 125.0;
  secondLowerEdge = 750.0;
  secondUpperEdge = 1500.0;
  stopBandFrequency = 3000.0;
  stopBandFrequencyFound = 2900.0;
  param p;
  p.normalised = true;
  CaptureDesignParam(p);
  EXPECT_DOUBLE_EQ(p.referenceFrequency, 1.0);
  EXPECT_TRUE(p.centreDefined) << "whatever the pass-band definition";
  EXPECT_DOUBLE_EQ(p.bandWidth, 0.25);
  EXPECT_DOUBLE_EQ(p.lowerEdge, 0.5);
  EXPECT_DOUBLE_EQ(p.upperEdge, 2.0);
  EXPECT_DOUBLE_EQ(p.secondBandWidth, 0.125);
  EXPECT_DOUBLE_EQ(p.secondLowerEdge, 0.75);
  EXPECT_DOUBLE_EQ(p.secondUpperEdge, 1.5);
  EXPECT_DOUBLE_EQ(p.stopBandFrequency, 3.0);
  EXPECT_DOUBLE_EQ(p.stopBandFrequencyFound, 2900.0) << "found values are not divided";

  // While band edges are mapped for a line design, the user's pass band is the reference.
  lineEdgesMapped = 1;
  // The reference moves from 1000 to 500, so the unchanged lower edge of 500 now reads 1.0 where
  // it read 0.5 before.
  userCentre = 500.0;
  CaptureDesignParam(p);
  EXPECT_DOUBLE_EQ(p.lowerEdge, 1.0);
  // Without the mark nothing is divided, and the reference is recorded as it is: 500 from
  // userCentre, although passBandFrequency still holds 1000.
  p.normalised = false;
  CaptureDesignParam(p);
  EXPECT_DOUBLE_EQ(p.referenceFrequency, 500.0);
}

// Snapshots taken together are each the snapshot a capture of its own gives, the two
// readers read once for all of them: a normalised record, a plain one and a discrete one
// from the same controls.
TEST_F(DesignParamTest, SnapshotsTakenTogetherReadTheReadersOnce) {
  passBandFrequency = 1000.0;
  passBandWidth = 250.0;
  lowerBandEdge = 500.0;
  DesignControlState controls;
  controls.customDefinitionItem = 2;
  controls.sourceResistorText = "50";
  int controlReads = 0, resultReads = 0;
  // Unlike useControls, this lambda captures by reference so that it can count its calls in the
  // test's own variable.
  SetDesignControlReader([&] {
    ++controlReads;
    return controls;
  });
  SetDesignResultReader([&] {
    ++resultReads;
    return DesignResultShape{3, 4, 2.0L, 7};
  });
  // Both arrays descend from one record and get the same marks before any capture. The later
  // memcmp looks at whole records, so a difference in any field fails, including fields this test
  // never names.
  param start;
  param together[3] = {start, start, start};
  together[0].normalised = true;
  together[2].discrete = true;
  param alone[3] = {together[0], together[1], together[2]};
  // Each single capture calls both readers once, which brings both counters to 3. The joint
  // capture below may add only one more call to each, whatever the number of records.
  for (param& p : alone) CaptureDesignParam(p);
  ASSERT_EQ(controlReads, 3);
  ASSERT_EQ(resultReads, 3);
  // The joint capture takes pointers, so the snapshots do not have to lie next to each other in
  // memory.
  param* const records[] = {&together[0], &together[1], &together[2]};
  CaptureDesignParams(records);
  EXPECT_EQ(controlReads, 4);
  EXPECT_EQ(resultReads, 4);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(std::memcmp(&together[k], &alone[k], sizeof(param)), 0) << k;
  // Agreement with the single captures would not show that the marks were applied per record.
  // These values do: the normalised record has reference 1.0, while its plain neighbour, from the
  // same readings, has 1000.
  EXPECT_DOUBLE_EQ(together[0].referenceFrequency, 1.0);
  EXPECT_DOUBLE_EQ(together[1].referenceFrequency, 1000.0);
  EXPECT_DOUBLE_EQ(together[1].sourceResistance, 50.0);
  EXPECT_EQ(together[2].firDegree, 7);
}

// With the class choice hidden, the band-stop class set here must be ignored, and the capture
// derives the class from the degrees and the constant term. A zero constant term means no gain at
// zero frequency, which separates high and band pass from low pass and band stop.
TEST_F(DesignParamTest, HiddenClassChoiceClassesByTheWorkingFunction) {
  DesignControlState controls;
  controls.classChoiceShown = false;
  useControls(controls);
  filterType = 9;
  setClass(4);
  struct Case { int m; int n; long double c; const char* cls; };
  const Case cases[] = {
      {0, 5, 1.0L, "low"},    // constant over a higher degree
      {5, 5, 0.0L, "high"},   // equal degrees, no constant term
      {2, 4, 0.0L, "band"},   // lower degree, no constant term
      {4, 4, 2.0L, "stop"},   // equal degrees with a constant
      {3, 2, 1.0L, "low"},    // anything else
  };
  // The record is new in each round, so no flag from the previous case can make this one pass. For
  // 2/4 with constant 0 the numerator degree is lower and the constant is missing, which gives
  // band pass.
  for (const Case& c : cases) {
    useResults({c.m, c.n, c.c, 0});
    param p;
    CaptureDesignParam(p);
    const std::string cls = p.lowPass ? "low" : p.highPass ? "high" : p.bandPass ? "band" : p.bandStop ? "stop" : "";
    EXPECT_EQ(cls, c.cls) << c.m << "/" << c.n;
    // The chain above stops at the first flag it finds, so a second flag would go unseen. The sum
    // shows that exactly one of the six is set.
    EXPECT_EQ(p.lowPass + p.highPass + p.bandPass + p.bandStop + p.diplexer1 + p.diplexer2, 1);
    EXPECT_FALSE(p.delayType) << "left alone while the choice is hidden";
  }
  // The last shape, 3/2 with constant 1, is still in force and would give low pass. Getting band
  // stop shows that a visible choice takes precedence over the working function, and delayType is
  // now set because filterType is 9.
  controls.classChoiceShown = true;
  useControls(controls);
  param p;
  CaptureDesignParam(p);
  EXPECT_TRUE(p.bandStop);
  EXPECT_TRUE(p.delayType);
}

TEST_F(DesignParamTest, DigitalTransformationFlags) {
  digitalMode = 1;
  passiveMode = 0;
  struct Case { int code; const char* flag; };
  // Code 4 is absent because it selects no transformation flag; it is checked on its own further
  // down.
  const Case cases[] = {{0, "bilinear"}, {1, "matchedZ"}, {2, "impulse"}, {3, "step"},
                        {5, "impulseMod"}, {6, "stepMod"}};
  // Joins the names of all the set flags, so two flags at once give a longer string that matches
  // no case, and no flag gives the empty string.
  auto setFlag = [](const param& p) {
    std::string s;
    if (p.bilinear) s += "bilinear";
    if (p.matchedZ) s += "matchedZ";
    if (p.impulseInvariant) s += "impulse";
    if (p.stepInvariant) s += "step";
    if (p.impulseModified) s += "impulseMod";
    if (p.stepModified) s += "stepMod";
    return s;
  };
  for (const Case& c : cases) {
    digitalTransform = c.code;
    param p;
    p.discrete = true;
    CaptureDesignParam(p);
    EXPECT_EQ(setFlag(p), c.flag) << c.code;
    EXPECT_FALSE(p.fir);
    // The same record is captured again with its flag still set, so the empty result shows that
    // the capture clears flags and does not merely refrain from setting them.
    p.discrete = false;
    CaptureDesignParam(p);
    EXPECT_EQ(setFlag(p), "") << "a continuous record of a digital design";
  }
  // Bilinear with prewarping: the design is prewarped whatever its band.
  digitalTransform = 0;
  prewarpOn = 1;
  param p;
  p.discrete = true;
  CaptureDesignParam(p);
  EXPECT_TRUE(p.prewarped);
  prewarpOn = 0;
  CaptureDesignParam(p);
  EXPECT_FALSE(p.prewarped);
  // Code 4 is the FIR approximation: fir, no transformation flag.
  digitalTransform = 4;
  CaptureDesignParam(p);
  EXPECT_TRUE(p.fir);
  EXPECT_TRUE(p.firApproximation);
  EXPECT_EQ(setFlag(p), "");
  // Transformation code 4 alone does not decide firApproximation: with the FIR item chosen the
  // code may still be 4, yet the design is FIR in its own right.
  DesignControlState controls;
  controls.iirFirItem = 1;
  useControls(controls);
  CaptureDesignParam(p);
  EXPECT_FALSE(p.firApproximation) << "the FIR item is a FIR design, not an approximation";
}

TEST_F(DesignParamTest, SwitchedCapacitorFlagsAndClock) {
  switchedCapMode = 1;
  passiveMode = 0;
  DesignControlState controls;
  // The sample period is the reciprocal of the clock rate: 10K reads as 10000, which gives 1e-4.
  controls.clockRateText = "10K";
  // This list is numbered differently from digitalTransform: item 4 here is the modified impulse
  // transformation, which has code 5 there.
  controls.switchedDigitalItem = 4;
  useControls(controls);
  param p;  // not discrete: the switched-capacitor flags do not need it
  CaptureDesignParam(p);
  EXPECT_TRUE(p.impulseModified);
  EXPECT_DOUBLE_EQ(p.samplePeriod, 1e-4);

  controls.switchedDigitalItem = 0;
  controls.switchedPrewarpChecked = true;
  // The record is reused on purpose: the new choice must also clear impulseModified, which the
  // first capture set.
  useControls(controls);
  CaptureDesignParam(p);
  EXPECT_TRUE(p.bilinear && p.prewarped);
  EXPECT_FALSE(p.impulseModified);

  controls.analogEquivalentChecked = true;
  useControls(controls);
  CaptureDesignParam(p);
  EXPECT_FALSE(p.bilinear || p.prewarped) << "the analog equivalent has no transformation";

  // An empty or zero clock gives a finite period.
  for (const char* text : {"", "0", "Inf"}) {
    // Each of the three texts ends at the same period of 1e50, so an infinite rate is treated like
    // a zero one and does not give a period of zero. The analog equivalent is still checked here,
    // which shows that the period is filled in even without a transformation.
    controls.clockRateText = text;
    useControls(controls);
    CaptureDesignParam(p);
    EXPECT_TRUE(std::isfinite(p.samplePeriod)) << '"' << text << '"';
    EXPECT_DOUBLE_EQ(p.samplePeriod, 1e50);
  }
}

// This differs from the digital mode, where capturing a continuous record clears the flags. A
// record used again in an analog mode therefore still carries the flags of its earlier digital
// capture.
TEST_F(DesignParamTest, AnalogModesKeepEarlierTransformationFlags) {
  param p;
  p.matchedZ = true;
  p.prewarped = true;
  p.stepModified = true;
  CaptureDesignParam(p);  // passive mode
  EXPECT_TRUE(p.matchedZ && p.prewarped && p.stepModified);
}

TEST_F(DesignParamTest, DiplexerLegBands) {
  setClass(2);
  bandPassClass = 1;  // the Circuits command builds a band-pass leg
  passBandWidth = 10.0;
  lowerBandEdge = 100.0;
  upperBandEdge = 200.0;
  secondLowerEdge = 50.0;
  secondUpperEdge = 300.0;
  secondBandWidth = 7.0;
  DesignControlState controls;
  controls.dipTypeItem = 2;
  useControls(controls);

  // The first leg lies between the outer lower edge and the inner one, 50 to 100. The second width
  // is worked out from the outer edges, 300 - 50 = 250, and the stored secondBandWidth of 7 is not
  // used.
  diplexerLegFlags[0] = 1;
  param p;
  CaptureDesignParam(p);
  EXPECT_EQ(p.diplexerType, 2);
  EXPECT_DOUBLE_EQ(p.bandWidth, 10.0);
  EXPECT_DOUBLE_EQ(p.lowerEdge, 50.0);
  EXPECT_DOUBLE_EQ(p.upperEdge, 100.0);
  EXPECT_DOUBLE_EQ(p.secondBandWidth, 250.0);

  // The first flag is cleared before the third is set, so that one leg is selected at a time. The
  // third leg lies above the inner band, from 200 to 300.
  diplexerLegFlags[0] = 0;
  diplexerLegFlags[2] = 1;
  CaptureDesignParam(p);
  EXPECT_DOUBLE_EQ(p.lowerEdge, 200.0);
  EXPECT_DOUBLE_EQ(p.upperEdge, 300.0);
  EXPECT_DOUBLE_EQ(p.secondLowerEdge, 50.0);
  EXPECT_DOUBLE_EQ(p.secondUpperEdge, 300.0);

  // With no leg flag the band fields stay as they were.
  diplexerLegFlags[2] = 0;
  // Negative marks that no band here could produce, so finding them afterwards proves that the
  // fields were not written.
  p.lowerEdge = -1.0;
  p.bandWidth = -2.0;
  CaptureDesignParam(p);
  EXPECT_DOUBLE_EQ(p.lowerEdge, -1.0);
  EXPECT_DOUBLE_EQ(p.bandWidth, -2.0);

  // Outside the diplexer classes the type is 0.
  setClass(0);
  // With a plain class the lower edge is copied directly again, giving 100, and the type falls to
  // 0 although the control still holds item 2.
  CaptureDesignParam(p);
  EXPECT_EQ(p.diplexerType, 0);
  EXPECT_DOUBLE_EQ(p.lowerEdge, 100.0);
}

TEST_F(DesignParamTest, StopBandZerosCountForButterworthAndChebyshevOnly) {
  stopBandZeroCount = 2;
  // The count stays at 2 for every type, so only the type decides the result; the part after the
  // loop changes the count instead.
  for (int type = 0; type <= 11; ++type) {
    filterType = type;
    param p;
    CaptureDesignParam(p);
    EXPECT_EQ(p.stopBandZeros, type == 2 || type == 3) << type;
  }
  stopBandZeroCount = 0;
  filterType = 2;
  param p;
  CaptureDesignParam(p);
  EXPECT_FALSE(p.stopBandZeros);
}

TEST_F(DesignParamTest, ControlStatesAndTheirMappings) {
  DesignControlState controls;
  // Each pair holds the checked state first and the visible state second, and the field is set
  // only when both are true.
  controls.sincDroop = {true, false};   // checked but hidden: counts as unchecked
  // Items count from 0 and orders from 1, so item 2 is recorded as order 3. It is recorded even
  // though the correction itself is off.
  controls.sincOrderItem = 2;
  controls.linearStopBand = {true, true};
  controls.besselEquiripple = {true, false};
  controls.delayEqualize = {false, true};
  controls.rootRaised = {true, true};
  controls.optimizeTime = {true, true};
  controls.lineSegments = {true, false};
  // These edits are read more simply than the resistor texts: reading stops where the number ends,
  // so 4.7 gives 4, 2.5K gives 2.5 and not 2500, and 6 dB gives 6.
  controls.equalizerOrderText = "4.7";      // a plain integer: 4
  controls.ripplePeriodText = "2.5K";       // a plain real: no suffix
  controls.ripplePeriod2Text = "3";
  controls.delayEquiripple2Checked = false;
  controls.equalizePassBandChecked = true;
  controls.equalizeToText = "6 dB";
  controls.customDefinitionItem = 2;
  controls.customTypeItem = 1;
  controls.gaussianTransitionItem = 3;
  useControls(controls);
  param p;
  CaptureDesignParam(p);
  EXPECT_FALSE(p.sincCorrection);
  EXPECT_EQ(p.sincCorrectionOrder, 3);
  EXPECT_TRUE(p.linearStopBand);
  EXPECT_FALSE(p.besselEquiripple);
  EXPECT_FALSE(p.delayEqualize);
  EXPECT_TRUE(p.rootRaised);
  EXPECT_TRUE(p.optimizeTime);
  EXPECT_FALSE(p.lineSegments);
  EXPECT_EQ(p.equalizerOrder, 4);
  EXPECT_DOUBLE_EQ(p.ripplePeriod, 2.5);
  EXPECT_DOUBLE_EQ(p.ripplePeriod2, 0.0) << "read only while DelEqui is checked";
  EXPECT_FALSE(p.equalizeStopBand);
  EXPECT_DOUBLE_EQ(p.equalizeTo, 6.0);
  EXPECT_EQ(p.customDefinition, 2);
  EXPECT_EQ(p.customType, 1);
  EXPECT_EQ(p.gaussianTransition, 3);
  controls.delayEquiripple2Checked = true;
  useControls(controls);
  CaptureDesignParam(p);
  EXPECT_DOUBLE_EQ(p.ripplePeriod2, 3.0);

  // Radio items to per cent and to alpha; an item outside the list leaves the field.
  const double ripple[] = {0.0, 0.5, 1.0, 2.0, 5.0, 10.0};
  // The values follow the order of the radio items, not their size: item 1 is 0.40 and item 2 is
  // 0.20.
  const double alpha[] = {0.15, 0.40, 0.20, 0.45, 0.25, 0.50, 0.30, 0.75, 0.35, 1.00};
  for (int item = 0; item < 10; ++item) {
    // The two ripple choices run in opposite directions, so they never pick the same item and a
    // mix-up of the fields is noticed. From item 6 on, one is below its list and the other just
    // past its end, which covers both ways of being outside.
    controls.delayRippleItem = item < 6 ? item : -1;
    controls.delayRipple2Item = item < 6 ? 5 - item : 6;
    controls.cosineAlphaItem = item;
    useControls(controls);
    param q;
    // -7 is not in the ripple list, so it can only remain if the capture left the field alone.
    q.delayRipple = q.delayRipple2 = -7.0;
    CaptureDesignParam(q);
    EXPECT_DOUBLE_EQ(q.delayRipple, item < 6 ? ripple[item] : -7.0) << item;
    EXPECT_DOUBLE_EQ(q.delayRipple2, item < 6 ? ripple[5 - item] : -7.0) << item;
    EXPECT_DOUBLE_EQ(q.cosineAlpha, alpha[item]) << item;
  }
  controls.cosineAlphaItem = -1;
  useControls(controls);
  param q;
  q.cosineAlpha = 0.99;
  CaptureDesignParam(q);
  EXPECT_DOUBLE_EQ(q.cosineAlpha, 0.99);
}

// Three things are varied: the item, its visibility and the class. Extra bands need the second
// diplexer class together with a visible choice.
TEST_F(DesignParamTest, DiplexerBandsNeedTheVisibleChoice) {
  setClass(5);
  DesignControlState controls;
  controls.dipTypeItem = 1;
  controls.dipTypeShown = true;
  useControls(controls);
  param p;
  CaptureDesignParam(p);
  EXPECT_TRUE(p.diplexerBands);
  EXPECT_EQ(p.diplexerType, 1);
  controls.dipTypeShown = false;
  useControls(controls);
  CaptureDesignParam(p);
  EXPECT_FALSE(p.diplexerBands);
  setClass(2);
  controls.dipTypeShown = true;
  useControls(controls);
  CaptureDesignParam(p);
  EXPECT_FALSE(p.diplexerBands) << "Diplexer 1 has no extra bands";
}

// The tap count in the title is the degree plus one, 20 + 1 = 21. The test sets no class, so Low
// Pass in the title comes from the start values.
TEST_F(DesignParamTest, FirTapDegreeIsCapturedForTheTitle) {
  digitalMode = 1;
  firDesign = 1;
  firType = 3;
  filterOrder = 20;
  useResults({0, 0, 0.0L, 20});
  param p;
  p.discrete = true;
  CaptureDesignParam(p);
  EXPECT_EQ(p.firDegree, 20);
  EXPECT_TRUE(p.fir);
  EXPECT_FALSE(p.firApproximation);
  EXPECT_EQ(DescribeDesign(p), "21 Tap Low Pass Hamming");
}

TEST_F(DesignParamTest, ResetRestoresTheStartValues) {
  // SetUp has already reset everything, so the values must be disturbed first or the checks below
  // would pass without a working reset.
  evenOrderModification = 1;
  bandEntryMarks[2] = 0;
  userData[2504] = 1.0L;
  userDataLast = 2504;
  filterOrder = 9;

  ResetDesignValues();
  EXPECT_EQ(evenOrderModification, 0);
  EXPECT_EQ(filterOrder, 0);
  // The last index is -1 when there is no user data, since 0 would mean one entry.
  EXPECT_EQ(userDataLast, -1);
  EXPECT_EQ(userData[2504], 0.0L);
  // Several start values are not zero, such as this mark, the ratio of 1.1 and the 500 points, so
  // clearing everything to zero would not be a correct reset.
  EXPECT_EQ(bandEntryMarks[2], 1);
  EXPECT_EQ(stopBandRatio, 1.1L);
  EXPECT_DOUBLE_EQ(stopBandFrequencyFound, 60.0);
  EXPECT_EQ(frequencyPointCount, 500);
  EXPECT_EQ(lowPassClass + highPassClass + bandPassClass + bandStopClass + diplexer1Class + diplexer2Class, 1);
}
