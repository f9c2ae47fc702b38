// EnsurePrototype end to end: closed forms against scipy, the cut-off attenuation, the
// driver's end state, the refusals of the validation and the builders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "tests/support/notices.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/driver.h"
#include "prototype/objects.h"
#include "synthesis/assembly.h"
#include "tests/prototype/reference.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

// The references live with the prototype tests, beside this folder's data folder.
const protoref::Table& Ref() {
  const std::string data = MORVANE_TEST_DATA;
  return protoref::Read(data.substr(0, data.rfind("/synthesis/data")) + "/prototype/data");
}

void Design(int type, int order, long double rippleDb = 0.0L) {
  filterType = type;
  filterOrder = order;
  passBandRipple = -rippleDb;
}

class AssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    ResetPrototypeObjects();
    morvane::ClearErrorBoxReports();
    controls = DesignControlState{};
    SetDesignControlReader([this] { return controls; });
    InstallPrototypeAssembly();
  }
  void TearDown() override {
    ResetDesignReaders();
    SetPrototypeAssembly({});
  }
  static void Zeros(std::initializer_list<long double> ratios, std::initializer_list<int> positions = {}) {
    protoref::SetStopBandZeros(ratios, positions);
  }
  static void Rebuild() {
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls());
  }
  DesignControlState controls;
};

TEST_F(AssemblyTest, ClosedFormsHaveScipysPolesAndUnitDcGain) {
  int read = 0;
  for (int n = 1; n <= 20; ++n) {
    Design(2, n);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid && protoCompanion.valid) << n;
    // The closed forms' quadratics against the product of scipy's poles (every
    // coefficient positive, so the comparison does not lean on a root finder).
    EXPECT_TRUE(protoref::CoefficientsNear(protoFunction.denominator, protoref::PolyOf(protoref::Roots(protoref::One(Ref(), "butter " + std::to_string(n)))), 1e-14L)) << n;
    EXPECT_TRUE(RelL(protoFunction.valueAt(0.0L), 1.0L, 1e-18L));
    EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), -10.0L * log10l(2.0L), 1e-13L));
    EXPECT_EQ(protoZeros.count, 0);
    ++read;
    for (const char* rp : {"0.1", "1", "3"}) {
      const long double ripple = std::strtold(rp, nullptr);
      Design(3, n, ripple);
      Rebuild();
      ASSERT_TRUE(protoFunction.valid);
      EXPECT_TRUE(protoref::CoefficientsNear(protoFunction.denominator,
                                             protoref::PolyOf(protoref::Roots(protoref::One(Ref(), "cheb1 " + std::to_string(n) + "_" + rp))), 1e-14L))
          << n << " " << rp;
      // H(0) = 1 for every order: an even order peaks at +ripple, and the edge is the
      // ripple edge.
      EXPECT_TRUE(RelL(protoFunction.valueAt(0.0L), 1.0L, 1e-18L));
      EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), n % 2 == 1 ? -ripple : 0.0L, 1e-11L)) << n << " " << rp;
      ++read;
    }
  }
  EXPECT_EQ(read, 80);
}

TEST_F(AssemblyTest, ButterworthCutOffAttenuationKeepsUnitDcGain) {
  Design(2, 4);
  standardCutOff = 0;
  enteredCutOffAtten = -1.0;
  passBandAtten = -1.0;
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  EXPECT_TRUE(RelL(rippleFactor, 0.508847139909587L, 1e-14L));
  const rootl poles(protoFunction.denominator);
  for (int i = 1; i <= poles.count; ++i) EXPECT_TRUE(RelL(Abs(poles.root[i]), 1.184003988964071L, 1e-14L));
  EXPECT_TRUE(RelL(protoFunction.valueAt(0.0L), 1.0L, 1e-18L));
  EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), -1.0L, 1e-12L));
}

TEST_F(AssemblyTest, ChebyshevICutOffAttenuationScalesTheCutOff) {
  struct Case {
    int n;
    double atten;
    long double w;
    long double edgeDb;
  };
  const Case cases[] = {{4, -3.0, 1.052774617363685L, -2.0L}, {5, -3.0, 1.03367004970264L, -3.0L}, {4, -0.5, 0.979356916814168L, 0.5L}};
  for (const Case& c : cases) {
    SetUp();
    Design(3, c.n, 1.0L);
    standardCutOff = 0;
    passBandAtten = c.atten;
    enteredCutOffAtten = c.atten;
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    BuildClassicalPrototype(CurrentDesignControls());
    EXPECT_TRUE(RelL(cutOffScale, c.w, 1e-14L)) << c.n << " " << c.atten;
    EXPECT_TRUE(RelL(Abs(classicalProto.valueAt(complexJ)), 1.0L, 1e-15L));
    // The driver then runs with this scale (EnsurePrototype sets it to 1 before a rebuild).
    SynthesizePrototype(controls);
    ASSERT_TRUE(protoFunction.valid);
    std::vector<complexl> scaled = protoref::Roots(protoref::One(Ref(), "cheb1 " + std::to_string(c.n) + "_1"));
    for (complexl& p : scaled) p = p / c.w;
    EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator, scaled, 1e-14L)) << c.n;
    EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), c.edgeDb, 1e-12L)) << c.n << " " << c.atten;
  }
  // Attenuations far from the ripple still give finite prototypes at the asked level.
  for (double atten : {-1e-6, -300.0}) {
    SetUp();
    Design(3, 5, 1.0L);
    standardCutOff = 0;
    passBandAtten = enteredCutOffAtten = atten;
    Rebuild();
    ASSERT_TRUE(protoFunction.valid);
    EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), atten, 1e-9L * std::fabs(atten) + 1e-12L)) << atten;
  }
}

// The zeros of a Chebyshev I with zeros 3 and 2 (each with its Position), under both
// sequencing items and every class flag.
TEST_F(AssemblyTest, DriverEndStateCarriesEachZerosOwnPosition) {
  struct Class {
    designflag low, high, pass, stop;
  };
  const Class classes[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (const Class& k : classes) {
    for (int item : {0, 1}) {
      SetUp();
      Design(3, 7, 1.0L);
      Zeros({3.0L, 1.5L, 2.0L}, {7, 8, 9});
      lowPassClass = k.low, highPassClass = k.high, bandPassClass = k.pass, bandStopClass = k.stop;
      passBandWidth = 1.0;
      lowerBandEdge = 0.6180339887498949;  // the band edges of centre 1 and width 1
      upperBandEdge = 1.6180339887498949;
      controls.zeroSequencingItem = item;
      Rebuild();
      ASSERT_TRUE(protoFunction.valid && protoCompanion.valid);
      ASSERT_EQ(protoZeros.count, 3);
      const bool ascending = item == 0 ? (k.low || k.pass) : (k.high || k.stop);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(protoZeros.root[i].re, 0.0L);
        const long double im = protoZeros.root[i].im;
        EXPECT_EQ(protoZeros.tag[i], im < 1.75L ? 8 : im < 2.5L ? 9 : 7) << "zero at " << static_cast<double>(im);
        if (i > 1) {
          EXPECT_EQ(protoZeros.root[i - 1].im < im, ascending);
        }
      }
      const poly2l monic = Normalized(protoFunction);
      EXPECT_EQ(protoCompanion.numerator, monic.numerator);
      EXPECT_EQ(protoCompanion.denominator.c[protoCompanion.denominator.degree], 1.0L);
      const rootl zerosBefore = protoZeros;
      const poly2l before = protoFunction;
      EnsurePrototype(CurrentDesignControls());
      EXPECT_EQ(protoFunction.numerator, before.numerator);
      EXPECT_EQ(protoZeros.count, zerosBefore.count);
      EXPECT_TRUE(protoFunction.valid);
    }
  }
}

TEST_F(AssemblyTest, CustomDesignsAreNeverConvertedFromAnEarlierCharacteristicFunction) {
  Design(2, 3);
  Rebuild();
  ASSERT_TRUE(classicalProto.valid);
  for (int definition : {0, 1, 2}) {
    filterType = 7;
    controls.customDefinitionItem = definition;
    protoFunction.valid = protoCompanion.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    EXPECT_FALSE(protoFunction.valid) << definition;
    EXPECT_EQ(protoFunction.numerator.degree, 0);
    EXPECT_EQ(protoFunction.denominator.degree, 0);
    EXPECT_EQ(protoFunction.valueAt(0.5L), 1.0L);
  }
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

// "Raised Cos" takes its prototype from the tables: all poles left, unit gain at s = 0, the
// stored zeros as its equaliser.
TEST_F(AssemblyTest, RaisedCosineBuildsFromItsTables) {
  Design(10, 3);
  stopBandRatio = 2.0L;
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  ASSERT_TRUE(protoCompanion.valid);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(protoFunction.denominator.degree, 6);
  EXPECT_EQ(protoCompanion.denominator.degree, 3);
  EXPECT_EQ(equalizerZeros.count, 2);
  EXPECT_NEAR(protoFunction.valueAt(0.0L), 1.0L, 1e-15L);
}

void ZerosOf(std::initializer_list<long double> ratios) { protoref::SetStopBandZeros(ratios); }

struct Refusal {
  const char* what;
  void (*arrange)(DesignControlState&);
  const char* heading;
  const char* line1;
  const char* line2;  // nullptr: none
};

// The band values and both orders equal those of `entry`, bit for bit.
void ExpectBandAndOrdersAsAt(const DesignValues& entry, const char* what) {
  EXPECT_EQ(filterOrder, entry.filterOrder) << what;
  EXPECT_EQ(filterOrderHi, entry.filterOrderHi) << what;
  EXPECT_EQ(passBandFrequency, entry.passBandFrequency) << what;
  EXPECT_EQ(passBandWidth, entry.passBandWidth) << what;
  EXPECT_EQ(lowerBandEdge, entry.lowerBandEdge) << what;
  EXPECT_EQ(upperBandEdge, entry.upperBandEdge) << what;
}

void AsymmetricBand(double width) {
  bandPassClass = 1;
  lowPassClass = 0;
  passBandFrequency = 1.0;
  passBandWidth = width;
  lowerBandEdge = (std::sqrt(4.0 + width * width) - width) / 2.0;
  upperBandEdge = lowerBandEdge + width;
}

const Refusal refusals[] = {
    {"order 0", [](DesignControlState&) { Design(2, 0); }, "ERROR!", "Minimum Order is 1", nullptr},
    {"order 21", [](DesignControlState&) { Design(3, 21, 1.0L); }, "ERROR!", "Maximum Allowable Order for Analog and IIR Filters is 20", nullptr},
    {"shown high order 0", [](DesignControlState& c) { Design(2, 4); c.orderHiShown = true; c.orderHiText = "0"; }, "ERROR!", "Minimum Order is 1", nullptr},
    {"sum above 20", [](DesignControlState&) { Design(2, 12); filterOrderHi = 10; AsymmetricBand(0.5); }, "ERROR!", "Maximum Sum of the Low Order and High Order", "of Asymmetric Band Pass Filters is 20."},
    {"ripple 0", [](DesignControlState&) { Design(3, 4, 0.0L); }, "ERROR!", "Passband Ripple Cannot be Zero", nullptr},
    {"ripple 101 shown", [](DesignControlState& c) { Design(3, 4, 101.0L); c.rippleShown = true; }, "ERROR!", "Ripple Must Be Less Than 100 dB", nullptr},
    {"cut-off 0", [](DesignControlState&) { Design(2, 4); standardCutOff = 0; passBandAtten = 0.0; enteredCutOffAtten = 0.0; }, "ERROR!", "Passband Attenuation Cannot be Zero", nullptr},
    {"zero ratio 1", [](DesignControlState&) { Design(2, 4); ZerosOf({1.0L}); }, "Error!", "At least one of your Stop Band Zeros", "has a ratio of less than or equal to 1."},
    {"zero frequency", [](DesignControlState& c) { Design(3, 4, 1.0L); ZerosOf({2.0L, 0.5L}); c.zeroFormatItem = 1; }, "Error!", "At least one of your Stop Band Zeros", "is less than or equal to the pass band frequeNcy"},
    {"zeros below centre", [](DesignControlState&) { Design(2, 4); filterOrderHi = 2; AsymmetricBand(0.5); ZerosOf({0.8L, 0.7L}); }, "ERROR!", "Number of Zeros Less Than Center Frequency", "Cannot Exceed Half the High Order."},
    {"zeros above centre", [](DesignControlState&) { Design(3, 4, 1.0L); filterOrderHi = 2; AsymmetricBand(0.5); ZerosOf({1.5L, 2.0L, 3.0L}); }, "ERROR!", "Number of Zeros Greater Than Center Frequency", "Cannot Exceed Half the Low Order."},
    {"exchanged zeros", [](DesignControlState&) { Design(3, 2, 1.0L); filterOrderHi = 4; AsymmetricBand(0.5); ZerosOf({0.8L, 0.7L, 0.6L}); }, "ERROR!", "Number of Zeros Less Than Center Frequency", "Cannot Exceed Half the High Order."},
    {"ripple period 2.9 shown", [](DesignControlState& c) { Design(2, 3); c.ripplePeriodShown = true; c.ripplePeriodText = "2.9"; }, "ERROR!", "Ripple Period Must Be", "Between 0. and 2.8 Inclusive"},
    {"Bessel period 2.80001 shown", [](DesignControlState& c) { Design(1, 8); c.besselEquiripple = {true, true}; c.ripplePeriodShown = true; c.ripplePeriodText = "2.80001"; }, "ERROR!", "Ripple Period Must Be", "Between 0. and 2.8 Inclusive"},
    {"hidden negative period", [](DesignControlState& c) { Design(2, 3); c.ripplePeriod2Text = "-0.1"; }, "ERROR!", "Ripple Period Must Be", "Between 0. and 2.8 Inclusive"},
    {"odd asymmetric sum", [](DesignControlState&) { Design(6, 4); filterOrderHi = 3; AsymmetricBand(0.5); }, "ERROR!", "The Sum of High and Low Orders Must be even", "For Elliptic Asymmetric Filters"},
    {"stop-band ratio 1", [](DesignControlState&) { Design(4, 4); stopBandRatio = 1.0L; }, "ERROR!", "Stop Band Ratio is Less Than 1.", "All Filters Must Have a Stop Band Ratio Greater Than 1.0"},
    {"stop-band ratio 50", [](DesignControlState&) { Design(4, 4); stopBandRatio = 50.0L; }, "ERROR!", "Stop band ratio is greater than 50", "All filters must have a stop band ratio less than 50."},
    {"stop band by frequency", [](DesignControlState&) { Design(5, 4); stopBandByFreq = 1; stopBandRatio = 0.5L; lowPassClass = 0; highPassClass = 1; }, "ERROR!", "Stop band frequency is greater than pass band frequency", "For a hi pass filter, the stop band frequency must be less than the pass band"},
    {"first-order attenuation", [](DesignControlState&) { Design(6, 1); stopBandByAtten = 1; }, "ERROR!", "Stop Band Attenuation Undefined", "for First Order Stop Band Filters."},
    {"attenuation 501", [](DesignControlState&) { Design(6, 3); stopBandByAtten = 1; stopBandAtten = 501.0; }, "ERROR!", "Stop Band Attenuation Cannot be < -500 dB", nullptr},
    {"modified second order by attenuation", [](DesignControlState&) { Design(4, 2); stopBandByAtten = 1; evenOrderModification = 1; }, "ERROR!", "Stop Band Attenuation Undefined", "for Even Order Modified Second Order Stop Band Filters"},
    {"odd Chebyshev II sum", [](DesignControlState&) { Design(4, 4); filterOrderHi = 3; AsymmetricBand(0.5); }, "ERROR!", "The Sum of High and Low Orders Must be even", "For Chebyshev II Asymmetric Filters"},
    {"odd Hourglass sum", [](DesignControlState&) { Design(5, 3); filterOrderHi = 2; AsymmetricBand(0.5); }, "ERROR!", "The Sum of High and Low Orders Must be even", "For Hourglass Asymmetric Filters"},
    {"elliptic ripple 0", [](DesignControlState&) { Design(6, 4, 0.0L); stopBandRatio = 1.5L; }, "ERROR!", "Passband Ripple Cannot be Zero", nullptr},
};

TEST_F(AssemblyTest, EveryRefusalShowsOneBoxAndChangesNoDesignValue) {
  for (const Refusal& r : refusals) {
    SetUp();
    r.arrange(controls);
    const DesignValues entry = designValues;
    protoFunction.valid = protoCompanion.valid = 1;
    protoFunction.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    EXPECT_FALSE(protoFunction.valid) << r.what;
    EXPECT_FALSE(classicalProto.valid) << r.what;
    const auto& reports = morvane::ErrorBoxReports();
    ASSERT_EQ(reports.size(), 1u) << r.what;
    EXPECT_EQ(reports[0].heading, r.heading) << r.what;
    EXPECT_EQ(reports[0].line1, r.line1) << r.what;
    EXPECT_EQ(reports[0].line2.value_or("(none)"), r.line2 ? r.line2 : "(none)") << r.what;
    ExpectBandAndOrdersAsAt(entry, r.what);
    EXPECT_EQ(stopBandRatio, entry.stopBandRatio) << r.what;
  }
  // A ratio just above 1 is accepted, and so is a narrow asymmetric band, which is built
  // on the reference band and then restored.
  SetUp();
  Design(2, 4);
  Zeros({1.0001L});
  Rebuild();
  EXPECT_TRUE(protoFunction.valid);
  SetUp();
  Design(2, 4);
  filterOrderHi = 2;
  AsymmetricBand(0.1);
  const DesignValues entry = designValues;
  Rebuild();
  EXPECT_TRUE(protoFunction.valid);
  EXPECT_EQ(passBandWidth, entry.passBandWidth);
  EXPECT_EQ(lowerBandEdge, entry.lowerBandEdge);
  const long double lo = lowerBandEdge, hi = upperBandEdge;
  long double peak = 0.0L;
  for (int i = 0; i <= 1000; ++i) peak = std::fmax(peak, Abs(protoFunction.valueAt(complexl(0.0L, lo + (hi - lo) * i / 1000.0L))));
  EXPECT_TRUE(NearL(peak, 1.0L, 1e-12L));
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

}  // namespace

TEST_F(AssemblyTest, RipplePeriodAtItsLimitBuilds) {
  const morvane::test::BusyRecorder busy;
  // 2.8 passes; order 8 above the period 2.5501 runs the refinement under the hourglass,
  // and the default cursor is back afterwards.
  Design(1, 8);
  DesignControlState c;
  c.besselEquiripple = {true, true};
  c.ripplePeriodShown = true;
  c.ripplePeriodText = "2.8";
  SetDesignControlReader([&] { return c; });
  EnsurePrototype(CurrentDesignControls());
  EXPECT_TRUE(protoFunction.valid);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));
  EXPECT_GT(groupDelayRollOff, 0.0);
}


// The band values and the orders are those at entry on every path of the classical
// build; a wide asymmetric band that the remap cannot meet in its 30 passes is built
// with a warning.
TEST_F(AssemblyTest, ClassicalBuildRestoresTheBandOnEveryPath) {
  struct Case {
    const char* what;
    int type, n, hi;
    double width;      // 0: a symmetric low pass
    long double ratio;
    bool warned;
  };
  const Case cases[] = {
      {"symmetric", 2, 5, 0, 0.0, 1.1L, false},
      {"narrow asymmetric", 2, 4, 2, 0.1, 1.1L, false},
      {"narrow asymmetric, exchanged", 3, 2, 4, 0.1, 1.1L, false},
      {"even asymmetric Chebyshev II", 4, 4, 2, 0.5, 1.5L, false},
      {"wide Chebyshev II", 4, 4, 2, 2.5, 1.5L, false},
      {"wide Hourglass", 5, 6, 2, 3.0, 1.5L, false},
      {"wide elliptic", 6, 4, 2, 2.5, 1.5L, false},
      // (the remap met this band only once the root finder kept the far zeros of order 16)
      {"wide Chebyshev II of order 16", 4, 12, 4, 2.0, 4.0L, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Design(c.type, c.n, 1.0L);
    stopBandRatio = c.ratio;
    filterOrderHi = c.hi;
    if (c.hi != 0) evenOrderModification = 1;
    if (c.width != 0.0) AsymmetricBand(c.width);
    const DesignValues entry = designValues;
    Rebuild();
    EXPECT_TRUE(protoFunction.valid) << c.what;
    ExpectBandAndOrdersAsAt(entry, c.what);
    std::vector<std::string> lines;
    for (const auto& r : morvane::ErrorBoxReports()) lines.push_back(r.heading + "|" + r.line1 + "|" + r.line2.value_or(""));
    EXPECT_EQ(lines, c.warned ? std::vector<std::string>{"Warning!|Asymmetric Band Width|Did Not Converge"}
                              : std::vector<std::string>{})
        << c.what;
  }
}

// Stop-band zeros entered as frequencies must lie in the stop band, whatever their ratio.
TEST_F(AssemblyTest, StopBandZerosEnteredAsFrequenciesLieInTheStopBand) {
  struct Case {
    const char* what;
    designflag* cls;
    bool hertz;
    long double entry;
    const char* refusal;  // the third line, nullptr: built
  };
  const Case cases[] = {
      {"low pass at the pass-band frequency", &lowPassClass, false, 1.0L, "is less than or equal to the pass band frequeNcy"},
      {"low pass above it", &lowPassClass, false, 1.0001L, nullptr},
      {"low pass below it in Hz", &lowPassClass, true, 999.99L, "is less than or equal to the pass band frequeNcy"},
      {"low pass above it in Hz", &lowPassClass, true, 1000.1L, nullptr},
      {"entered as 0", &lowPassClass, false, 0.0L, nullptr},
      {"high pass at the pass-band frequency", &highPassClass, false, 1.0L, "is greater than or equal to the pass band frequency"},
      {"high pass below it", &highPassClass, false, 0.9L, nullptr},
      {"band pass within the width", &bandPassClass, false, 0.5L, "is less than or equal to the pass band width"},
      {"band stop outside the width", &bandStopClass, false, 0.5L, "is greater than or equal to the pass band width"},
  };
  for (const Case& c : cases) {
    SetUp();
    Design(2, 4);
    controls.zeroFormatItem = 1;
    hertzUnits = c.hertz ? 1 : 0;
    passBandFrequency = c.hertz ? 2.0 * 3.14159265358979323846 * 1000.0 : 1.0;
    if (c.cls != &lowPassClass) {
      AsymmetricBand(0.5);
      bandPassClass = 0;
      *c.cls = 1;
    }
    Zeros({3.0L});                           // a ratio well inside the stop band
    stopBandZerosEntered.c[1] = c.entry;     // and the frequency as entered
    Rebuild();
    const auto& reports = morvane::ErrorBoxReports();
    if (c.refusal) {
      ASSERT_EQ(reports.size(), 1u) << c.what;
      EXPECT_EQ(reports[0].line1, "At least one of your Stop Band Zeros") << c.what;
      EXPECT_EQ(reports[0].line2.value_or(""), c.refusal) << c.what;
      EXPECT_FALSE(protoFunction.valid) << c.what;
    } else {
      EXPECT_TRUE(reports.empty()) << c.what;
      EXPECT_TRUE(protoFunction.valid) << c.what;
    }
  }
  // Asymmetric orders skip the check.
  SetUp();
  Design(2, 4);
  filterOrderHi = 2;
  AsymmetricBand(0.5);
  controls.zeroFormatItem = 1;
  Zeros({3.0L});
  stopBandZerosEntered.c[1] = 0.1L;
  Rebuild();
  for (const auto& r : morvane::ErrorBoxReports()) EXPECT_NE(r.line1, "At least one of your Stop Band Zeros");
}

// The prototype rebuilt from its edited pole-zero plot.
TEST_F(AssemblyTest, PrototypeFromTheEditedPlot) {
  // Poles of the third-order Butterworth, a zero pair dragged onto the imaginary axis at
  // j 2 (within 1e-8 of it), and a zero left free.
  static const data empty;
  const auto plot = [](data& g) {
    g = empty;
    g.polesEdited = g.zerosEdited = 1;
    g.rootCount[0] = 3;
    const double h = std::sqrt(3.0) / 2.0;
    const double re[] = {-0.5, -0.5, -1.0}, im[] = {h, -h, 0.0};
    for (int j = 1; j <= 3; ++j) {
      g.rootReal[0][j] = re[j - 1];
      g.curve[0][j] = im[j - 1];
    }
    g.onRealAxis[0][3] = 1;
    g.rootCount[1] = 2;
    g.rootReal[1][1] = g.rootReal[1][2] = 5e-9;
    g.curve[1][1] = 2.0;
    g.curve[1][2] = -2.0;
  };
  plot(protoPlaneGraph);
  Design(2, 3);
  controls.zigZag = {true, true};
  passBandRipple = 0.0L;
  protoFunction.valid = protoCompanion.valid = 0;
  EnsurePrototype(CurrentDesignControls());
  ASSERT_TRUE(protoFunction.valid);
  // Only the zero of positive imaginary part is a transmission zero.
  ASSERT_EQ(protoZeros.count, 1);
  EXPECT_EQ(protoZeros.root[1].im, 2.0L);
  // (s^2 + 4 + ...)/((s + 1)(s^2 + s + 1)) brought to a pass-band peak of 1 for the
  // odd-order zig-zag ladder.
  long double largest = 0.0L;
  for (int k = 0; k <= 1000; ++k) largest = MaxLL(largest, Abs(protoFunction.valueAt(complexl(0.0L, k * 0.001L))));
  EXPECT_TRUE(NearL(largest, 1.0L, 2e-19L)) << morvane::test::ShowL(largest);
  EXPECT_EQ(protoFunction.denominator.degree, 3);
  EXPECT_EQ(protoFunction.numerator.degree, 2);
  EXPECT_TRUE(RelL(protoFunction.denominator.c[0], 1.0L, 1e-15L)) << "the plotted poles are doubles";
  protoPlaneGraph = empty;
}

TEST_F(AssemblyTest, UnityRationalIsOneEverywhereAndNotValid) {
  const poly2l one = MakeUnityRational();
  EXPECT_FALSE(one.valid);
  for (const long double x : {0.0L, 1.0L, -3.5L, 1e30L}) EXPECT_EQ(one.valueAt(x), 1.0L);
  EXPECT_EQ(one.valueAt(complexl(0.3L, 7.0L)).re, 1.0L);
  EXPECT_EQ(one.valueAt(complexl(0.3L, 7.0L)).im, 0.0L);
  EXPECT_EQ(one.digits, 4);
}
