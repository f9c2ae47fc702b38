// The design validation: one design for every refusal with the exact words of its box,
// the boundaries of the limits, the order of the checks and hostile texts in the edits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/constants.h"
#include "synthesis/validate.h"

namespace {

using Arrange = std::function<void(DesignControlState&)>;

// Each test drives the validation through two inputs: the global design values, and the control
// state that CurrentDesignControls() obtains from the installed reader. Both outlast a single
// design, so Refusal() rebuilds them through Fresh() before each arrangement, and one test can
// loop over many designs without the settings of one leaking into the next.
class ValidateTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    // The installed reader holds this fixture's this pointer, and GoogleTest destroys the fixture
    // after each test. Without the reset, a later call of the reader would use a dead object.
    ResetDesignReaders();
  }
  // The order matters: the global values are reset first, because the type and order set at the
  // end would otherwise be overwritten. Old reports are cleared so that whatever Refusal() finds
  // afterwards belongs to the current design.
  void Fresh() {
    ResetDesignValues();
    morvane::ClearErrorBoxReports();
    controls = DesignControlState{};
    // The lambda captures the fixture rather than a copy of the controls and copies the member out
    // at each call. Changes an arrangement makes after this point are therefore seen by the next
    // CurrentDesignControls().
    SetDesignControlReader([this] { return controls; });
    // A fourth-order passive Butterworth low pass at 1 rad/s: passes every check.
    filterType = 2;
    filterOrder = 4;
  }
  // Runs the validation after `arrange`; gives the one report, or none.
  std::optional<morvane::Notice> Refusal(const Arrange& arrange) {
    Fresh();
    // An arrangement may change both inputs: the controls through its parameter and the design
    // values directly as globals. It runs on top of the base design, so it states only what
    // differs from that.
    arrange(controls);
    // The validation writes nothing: the design values are the same bytes afterwards.
    auto before = std::make_unique<DesignValues>();
    // The copy is made byte by byte because memcmp below also compares padding, which a plain
    // assignment need not carry over. Comparing bytes also lets a NaN in the design values count
    // as unchanged, where comparing with == would report a difference.
    std::memcpy(static_cast<void*>(before.get()), &designValues, sizeof(DesignValues));
    const bool refused = ValidateDesign(CurrentDesignControls());
    unchanged = std::memcmp(before.get(), &designValues, sizeof(DesignValues)) == 0;
    const auto& reports = morvane::ErrorBoxReports();
    // The return value and the boxes must agree: a refusal comes with a report and a pass with
    // none. Together with the next check this means exactly one box per refused design, and it is
    // tested for every design that goes through this helper.
    EXPECT_EQ(refused, !reports.empty());
    EXPECT_LE(reports.size(), 1u);
    if (reports.empty()) return std::nullopt;
    // The report is returned by value, so the caller can still read it after the next Fresh() has
    // cleared the list.
    return reports[0];
  }
  // Refusal() resets and rearranges this for each design. A test may also set it directly and call
  // CurrentDesignControls(), as the end of the last test does.
  DesignControlState controls;
  // Holds the result of the latest Refusal() only, so a test has to check it before running the
  // next design.
  bool unchanged = true;
};

// Derives the edges from centre and width so that upper minus lower is the width and their product
// is the centre squared. Centre 1 and width 1.5 give (2.5 - 1.5) / 2 = 0.5 and 1 / 0.5 = 2. A
// centre of 0 would make the upper edge 0 / 0, so rows that need a bad centre or width call this
// with good numbers first and overwrite the one value afterwards.
void Band(designflag& cls, double centre, double width) {
  // The base design is a low pass, so its flag has to be cleared before another class is set; cls
  // refers to the global flag of the class wanted.
  lowPassClass = 0;
  cls = 1;
  passBandFrequency = centre;
  passBandWidth = width;
  lowerBandEdge = (std::sqrt(width * width + 4.0 * centre * centre) - width) / 2.0;
  upperBandEdge = centre * centre / lowerBandEdge;
}

// A diplexer of the first class over the band 0.5 to 2 rad/s.
void Diplexer1(DesignControlState& c, int dipType) {
  // The edges lie 1.5 apart, but the inner-width rows do not rely on that: they compare the typed
  // second frequency with secondBandWidth, which they set themselves. Text 2 against 2.0 is
  // refused because equality is not enough, while 1.99999 passes. In Hz the text is scaled by two
  // pi, so 1 becomes about 6.283 and exceeds 6.28.
  lowPassClass = 0;
  diplexer1Class = 1;
  c.dipTypeItem = dipType;
  lowerBandEdge = 0.5;
  upperBandEdge = 2.0;
}

// The sample rate in rad/s is two pi divided by the period. A period of pi gives 2, exactly twice
// the 1 rad/s pass band, which prewarping refuses. A period of 7 gives about 0.9, below the pass
// band itself. A period of 0.1 gives about 63, high enough to keep the rate checks quiet while
// another row is tested. Switched-capacitor designs call this for the period and then swap the two
// mode flags.
void Digital(double period) {
  passiveMode = 0;
  digitalMode = 1;
  samplePeriod = period;
}

void Line() {
  passiveMode = 0;
  txLineMode = 1;
  // The alias frequency is far above the 1 rad/s pass band, so the alias rows stay quiet unless a
  // design lowers it or raises an edge to meet it. Equality already refuses: an upper edge of 100
  // against this 100 is one of the rows.
  lineAliasFrequency = 100.0L;
}

struct Row {
  // Starts with the number of the table row under test and is printed with every failure, since
  // all rows share one test body.
  const char* what;
  Arrange arrange;
  // Kept per row because the wording is compared exactly and is not uniform: the two FIR bandwidth
  // rows expect Error! where the others expect ERROR!.
  const char* heading;
  // May be empty: the diplexer refused by its stop-band frequency shows the heading with an empty
  // first line and no second one.
  const char* line1;
  const char* line2;  // nullptr: no second line
};

// Each design fails exactly the row it names; the rows are in table order.
const std::vector<Row>& Rows() {
  // Some limits are reached indirectly. A directly designed FIR filter has one tap more than
  // filterOrder, so order 10000 means 10001 taps and order 1 means two. The FIR approximation
  // takes its tap count straight from the typed text. Pass-band ripple is stored as negative
  // decibels, so -101 is a ripple of 101 dB. Frequencies are held in rad/s even when hertzUnits is
  // set: two pi times 1500 appears in the box as 1.5 KHz.
  static const std::vector<Row> rows = {
      {"1 inner width equal", [](DesignControlState& c) { Diplexer1(c, 1); c.secondFrequencyText = "2"; secondBandWidth = 2.0; }, "ERROR!", "Outer Band Width Must Be Greater Than", "The Inner Band Width"},
      {"1 inner width in Hz", [](DesignControlState& c) { Diplexer1(c, 1); hertzUnits = 1; c.secondFrequencyText = "1"; secondBandWidth = 6.28; }, "ERROR!", "Outer Band Width Must Be Greater Than", "The Inner Band Width"},
      {"2 strip as thick as the dielectric", [](DesignControlState& c) { Line(); c.physTypeItem = 1; c.dielectricHeightText = "1 mM"; c.stripThicknessText = "1 mM"; }, "ERROR!", "Cannot compute microstrips or striplines", "Conductor thickness must be less than dielectric height."},
      {"3 raised cosine on microstrip", [](DesignControlState& c) { Line(); filterType = 10; c.physTypeItem = 2; c.filterTypeText = "*********"; }, "ERROR!", "Raised Cosine Filters", "Not Available in Microstrips"},
      {"3 delay on stripline", [](DesignControlState& c) { Line(); filterType = 9; c.physTypeItem = 1; c.filterTypeText = "*********"; }, "ERROR!", "Delay Filters", "Not Available in Striplines"},
      {"4 prewarped low pass at Nyquist", [](DesignControlState&) { Digital(pi); prewarpOn = 1; }, "ERROR!", "Prewarping Requires a Sample Rate", "Greater Than Twice The Pass Band Frequency"},
      {"4 prewarped band pass edge", [](DesignControlState&) { Digital(pi / 1.2); prewarpOn = 1; Band(bandPassClass, 1.0, 0.5); }, "ERROR!", "Prewarping Requires a Sample Rate", "Greater Than Twice The Upper Corner Frequency"},
      {"5 order 0", [](DesignControlState&) { filterOrder = 0; }, "ERROR!", "Minimum Order is 1", nullptr},
      {"5 order hi 0", [](DesignControlState& c) { c.orderHiShown = true; c.orderHiText = "0"; }, "ERROR!", "Minimum Order is 1", nullptr},
      {"5 FIR approximation of 0 taps", [](DesignControlState& c) { Digital(0.1); digitalTransform = 4; c.firTapsText = "0"; }, "ERROR!", "Minimum Order is 1", nullptr},
      {"5 FIR approximation of -5 taps", [](DesignControlState& c) { Digital(0.1); digitalTransform = 4; c.firTapsText = "-5"; }, "ERROR!", "Minimum Order is 1", nullptr},
      {"6 raised cosine alpha 0", [](DesignControlState&) { Digital(0.1); firDesign = 1; firType = 9; rolloffAlpha = 0.0; }, "ERROR!", "Alpha Must Be Greater then 0", "and Less than or Equal to 1."},
      {"6 root raised cosine alpha 1.01", [](DesignControlState&) { Digital(0.1); firDesign = 1; firType = 10; rolloffAlpha = 1.01; }, "ERROR!", "Alpha Must Be Greater then 0", "and Less than or Equal to 1."},
      {"7a diplexer alias", [](DesignControlState&) { Line(); lowPassClass = 0; diplexer2Class = 1; secondUpperEdge = 100.0; }, "ERROR!", "Tx Alias Frequency Must Be Greater Than", "The Upper Band Edge Frequency of 100 R/S"},
      {"7a BP 2 alias in Hz", [](DesignControlState& c) { Line(); Diplexer1(c, 2); hertzUnits = 1; secondUpperEdge = twoPi * 1500.0; lineAliasFrequency = twoPi * 1000.0; }, "ERROR!", "Tx Alias Frequency Must Be Greater Than", "The Upper Band Edge Frequency of 1.5 KHz"},
      {"7b low pass alias", [](DesignControlState&) { Line(); lineAliasFrequency = 1.0L; }, "ERROR!", "Tx Alias Frequency Must Be Greater Than", "The Pass Band Frequency Frequency of 1 R/S"},
      {"7c band pass alias", [](DesignControlState&) { Line(); Band(bandPassClass, 1.0, 1.5); lineAliasFrequency = 2.0L; }, "ERROR!", "Tx Alias Frequency Must Be Greater Than", "The High Pass Frequency of 2 R/S"},
      {"7c mapped edges compare the saved edge", [](DesignControlState&) { Line(); Band(bandPassClass, 1.0, 1.5); lineAliasFrequency = 3.0L; lineEdgesMapped = 1; savedUpperBandEdge = 3.0L; }, "ERROR!", "Tx Alias Frequency Must Be Greater Than", "The High Pass Frequency of 2 R/S"},
      {"8 sample rate", [](DesignControlState&) { Digital(7.0); }, "ERROR!", "Sample Rate Must Be", "Greater Than the Pass Band Frequency"},
      {"8 switch rate of a band pass", [](DesignControlState&) { Digital(7.0); digitalMode = 0; switchedCapMode = 1; Band(bandPassClass, 1.0, 0.2); }, "ERROR!", "Switch Rate Must Be", "Greater Than the Center Frequency"},
      {"9 ripple 101 dB", [](DesignControlState& c) { c.rippleShown = true; passBandRipple = -101.0L; }, "ERROR!", "Ripple Must Be Less Than 100 dB", nullptr},
      {"10 odd elliptic sum", [](DesignControlState&) { filterType = 6; filterOrderHi = 3; }, "ERROR!", "The Sum of High and Low Orders Must be even", "For Elliptic Asymmetric Filters"},
      {"11 ripple period 2.80001", [](DesignControlState& c) { c.ripplePeriodShown = true; c.ripplePeriodText = "2.80001"; }, "ERROR!", "Ripple Period Must Be", "Between 0. and 2.8 Inclusive"},
      {"11 hidden negative ripple period", [](DesignControlState& c) { c.ripplePeriodText = "-0.1"; }, "ERROR!", "Ripple Period Must Be", "Between 0. and 2.8 Inclusive"},
      {"12 second ripple period 3", [](DesignControlState& c) { c.ripplePeriod2Shown = true; c.ripplePeriod2Text = "3"; }, "ERROR!", "Ripple Period Must Be", "Between 0. and 2.8 Inclusive"},
      {"13 equaliser order 21", [](DesignControlState& c) { c.equalizerOrderShown = true; c.equalizerOrderText = "21"; }, "ERROR!", "Maximum Order of", "Delay Equalizers is 20"},
      {"14 two-tap band pass FIR", [](DesignControlState&) { Digital(0.1); firDesign = 1; filterOrder = 1; Band(bandPassClass, 1.0, 0.5); }, "ERROR!", "Minimum number of", "band pass FIR taps is 3"},
      {"14 two-tap band stop FIR", [](DesignControlState&) { Digital(0.1); firDesign = 1; filterOrder = 1; Band(bandStopClass, 1.0, 0.5); }, "ERROR!", "Minimum number of", "band stop FIR taps is 3"},
      {"15 first order by attenuation", [](DesignControlState&) { filterType = 4; filterOrder = 1; stopBandByAtten = 1; }, "ERROR!", "Stop Band Attenuation Undefined", "for First Order Stop Band Filters."},
      {"16 modified second order by attenuation", [](DesignControlState&) { filterType = 5; filterOrder = 2; stopBandByAtten = 1; evenOrderModification = 1; }, "ERROR!", "Stop Band Attenuation Undefined", "for Even Order Modified Second Order Stop Band Filters"},
      {"17 load 0", [](DesignControlState&) { loadResistance = 0.0; }, "ERROR!", "Load Resistance Cannot be 0.", nullptr},
      {"17 load negative", [](DesignControlState&) { loadResistance = -50.0; }, "ERROR!", "Load Resistance Cannot be Less Than 0.", nullptr},
      {"18 source negative", [](DesignControlState&) { sourceResistance = -1.0; }, "ERROR!", "Source Resistance Cannot be Less Than 0.", nullptr},
      {"19 attenuation 501", [](DesignControlState&) { stopBandByAtten = 1; stopBandAtten = 501.0; }, "ERROR!", "Stop Band Attenuation Cannot be < -500 dB", nullptr},
      {"19 Dolph-Chebyshev 501", [](DesignControlState&) { Digital(0.1); firDesign = 1; firType = 7; stopBandAtten = 501.0; }, "ERROR!", "Stop Band Attenuation Cannot be < -500 dB", nullptr},
      {"20 wide FIR band stop", [](DesignControlState&) { Digital(1e-7); firDesign = 1; Band(bandStopClass, 1.0, 100001.0); }, "Error!", "Bandwidth may not exceed", "100000 times the Center Frequency"},
      {"21 narrow FIR band pass", [](DesignControlState&) { Digital(0.1); firDesign = 1; Band(bandPassClass, 1.0, 0.00001); }, "Error!", "Bandwidth may not be less than", ".00001 times the Center Frequency"},
      {"22 asymmetric sum 22", [](DesignControlState&) { filterOrder = 12; filterOrderHi = 10; }, "ERROR!", "Maximum Sum of the Low Order and High Order", "of Asymmetric Band Pass Filters is 20."},
      {"22 asymmetric Custom sum 22", [](DesignControlState&) { filterType = 7; filterOrder = 12; filterOrderHi = 10; }, "ERROR!", "Maximum Sum of the Low Order and High Order", "of Asymmetric Band Pass Filters is 20."},
      {"23 order 21", [](DesignControlState&) { filterOrder = 21; }, "ERROR!", "Maximum Allowable Order for Analog and IIR Filters is 20", nullptr},
      {"23 10001 digital FIR taps", [](DesignControlState&) { Digital(0.1); firDesign = 1; filterOrder = 10000; }, "ERROR!", "Maximum Allowable Taps for Digital FIR Filters is 10000", nullptr},
      {"23 201 switched-capacitor FIR taps", [](DesignControlState&) { Digital(0.1); digitalMode = 0; switchedCapMode = 1; firDesign = 1; filterOrder = 200; }, "ERROR!", "Maximum Allowable Taps for Switched Cap FIR Filters is 200", nullptr},
      {"23 Custom FIR of 20000 taps", [](DesignControlState&) { Digital(0.1); filterType = 7; firDesign = 1; filterOrder = 19999; }, "ERROR!", "Maximum Allowable Taps for Digital FIR Filters is 10000", nullptr},
      {"24 FIR approximation of 10001 taps", [](DesignControlState& c) { Digital(0.1); digitalTransform = 4; c.firTapsText = "10001"; }, "ERROR!", "Maximum Allowable Taps for FIR Approximation Filters is 10000", nullptr},
      {"24 Custom FIR approximation of 20000 taps", [](DesignControlState& c) { Digital(0.1); filterType = 7; digitalTransform = 4; c.firTapsText = "20000"; }, "ERROR!", "Maximum Allowable Taps for FIR Approximation Filters is 10000", nullptr},
      {"25 ratio 1", [](DesignControlState&) { filterType = 4; stopBandRatio = 1.0L; }, "ERROR!", "Stop Band Ratio is Less Than 1.", "All Filters Must Have a Stop Band Ratio Greater Than 1.0"},
      {"25 low pass by frequency", [](DesignControlState&) { filterType = 6; stopBandByFreq = 1; stopBandRatio = 0.9L; }, "ERROR!", "Stop band frequency is less than pass band frequency", "For a low pass filter, the stop band frequency must be greater than the pass band"},
      {"25 band stop by frequency", [](DesignControlState&) { filterType = 5; stopBandByFreq = 1; stopBandRatio = 1.0L; Band(bandStopClass, 1.0, 0.5); }, "ERROR!", "Stop band width is greater than pass band width", "For a band stop filter, the stop band width must be less than the pass band"},
      {"25 Remez ratio 1", [](DesignControlState&) { Digital(0.1); firDesign = 1; firType = 8; stopBandRatio = 1.0L; }, "ERROR!", "Stop Band Ratio is Less Than 1.", "All Filters Must Have a Stop Band Ratio Greater Than 1.0"},
      {"25 diplexer by frequency: heading alone", [](DesignControlState&) { filterType = 4; stopBandByFreq = 1; stopBandRatio = 1.0L; lowPassClass = 0; diplexer2Class = 1; }, "ERROR!", "", nullptr},
      {"26 ratio 50", [](DesignControlState&) { filterType = 4; stopBandRatio = 50.0L; }, "ERROR!", "Stop band ratio is greater than 50", "All filters must have a stop band ratio less than 50."},
      {"26 high pass by frequency", [](DesignControlState&) { filterType = 6; stopBandByFreq = 1; stopBandRatio = 60.0L; lowPassClass = 0; highPassClass = 1; }, "ERROR!", "Stop band frequency is too small", "For a hi pass filter, the stop band frequency must be greater than one twentieth of pass band"},
      {"26 Remez ratio 50 without the standard cut-off", [](DesignControlState&) { Digital(0.1); firDesign = 1; firType = 8; stopBandRatio = 50.0L; standardCutOff = 0; }, "ERROR!", "Stop band ratio is greater than 50", "All filters must have a stop band ratio less than 50."},
      {"27 pass-band attenuation 0", [](DesignControlState&) { standardCutOff = 0; passBandAtten = 0.0; }, "ERROR!", "Passband Attenuation Cannot be Zero", nullptr},
      {"28 low pass at 0", [](DesignControlState&) { passBandFrequency = 0.0; }, "ERROR!", "Passband Frequency Must be Greater Than Zero", nullptr},
      {"28 band pass centre 0", [](DesignControlState&) { Band(bandPassClass, 1.0, 0.5); passBandFrequency = 0.0; }, "ERROR!", "Passband Frequency Cannot be Zero", nullptr},
      {"28 band stop centre negative", [](DesignControlState&) { Band(bandStopClass, 1.0, 0.5); passBandFrequency = -1.0; }, "ERROR!", "Passband Frequency Cannot be Negative", nullptr},
      {"28 band pass centre negative while prewarping", [](DesignControlState&) { Band(bandPassClass, 1.0, 0.5); passBandFrequency = -1.0; prewarpInProgress = 1; }, "ERROR!", "Passband Frequency Must be Greater Than Zero", nullptr},
      {"29 width 0", [](DesignControlState&) { Band(bandPassClass, 1.0, 0.5); passBandWidth = 0.0; }, "ERROR!", "Bandwidth Cannot be Zero", nullptr},
      {"29 width negative", [](DesignControlState&) { Band(bandStopClass, 1.0, 0.5); passBandWidth = -0.5; }, "ERROR!", "Bandwidth Cannot be Negative", nullptr},
      {"30 lower edge 0", [](DesignControlState&) { Band(bandPassClass, 1.0, 0.5); lowerBandEdge = 0.0; }, "ERROR!", "Corner Frequency Cannot be Zero", nullptr},
      {"30 diplexer edge negative", [](DesignControlState&) { lowPassClass = 0; diplexer1Class = 1; lowerBandEdge = 0.5; upperBandEdge = -2.0; }, "ERROR!", "Corner Frequency Cannot be Negative", nullptr},
  };
  // The list is built on the first call and shared afterwards. The arrangements capture nothing,
  // so running one leaves no state inside the list; their effects go only to the globals and to
  // the controls passed in.
  return rows;
}

TEST_F(ValidateTest, EachRowRefusesWithItsOwnWordsAndChangesNothing) {
  // Without this check the rows would prove little: if the base design were refused, a row might
  // fail for a reason that has nothing to do with its own arrangement.
  EXPECT_FALSE(Refusal([](DesignControlState&) {}).has_value()) << "the base design passes";
  for (const Row& row : Rows()) {
    const auto report = Refusal(row.arrange);
    if (!report) {
      // A missing report is recorded and the loop moves on, so the remaining rows still run and
      // the empty optional is not dereferenced below.
      ADD_FAILURE() << row.what << " passed";
      continue;
    }
    EXPECT_EQ(report->heading, row.heading) << row.what;
    EXPECT_EQ(report->line1, row.line1) << row.what;
    // An absent second line is replaced by a marker on both sides. This keeps a null pointer out
    // of the string comparison and tells a missing line from an empty one, so a report with an
    // empty second line would fail a row that expects none.
    EXPECT_EQ(report->line2.value_or("(none)"), row.line2 ? row.line2 : "(none)") << row.what;
    EXPECT_TRUE(unchanged) << row.what;
  }
}

TEST_F(ValidateTest, BoundariesPassOnTheirInclusiveSide) {
  struct Pass {
    const char* what;
    Arrange arrange;
  };
  // Several designs pass only because a condition switches the check off. A ripple period of 5 is
  // accepted while its edit is hidden, although a hidden -0.1 is refused. Orders 12 and 10 pass
  // with both zig-zag flags set. With mapped line edges the alias of 1.9 is compared with the
  // saved edge 1.5, not with the upper edge 2 that Band() sets. Ratio 50 passes for type 4 without
  // the standard cut-off, but the Remez row still refuses it.
  const Pass passes[] = {
      {"ripple period 2.8", [](DesignControlState& c) { c.ripplePeriodShown = true; c.ripplePeriodText = "2.8"; }},
      {"hidden ripple period above 2.8", [](DesignControlState& c) { c.ripplePeriodText = "5"; }},
      {"10000 digital FIR taps", [](DesignControlState&) { Digital(0.1); firDesign = 1; filterOrder = 9999; }},
      {"200 switched-capacitor FIR taps", [](DesignControlState&) { Digital(0.1); digitalMode = 0; switchedCapMode = 1; firDesign = 1; filterOrder = 199; }},
      {"10000 FIR approximation taps", [](DesignControlState& c) { Digital(0.1); digitalTransform = 4; c.firTapsText = "10000"; }},
      {"order 20", [](DesignControlState&) { filterOrder = 20; }},
      {"asymmetric sum 20", [](DesignControlState&) { filterOrder = 12; filterOrderHi = 8; }},
      {"zig-zag asymmetric sum 22", [](DesignControlState& c) { filterOrder = 12; filterOrderHi = 10; c.zigZag = {true, true}; }},
      {"three-tap band pass FIR", [](DesignControlState&) { Digital(0.1); firDesign = 1; filterOrder = 2; Band(bandPassClass, 1.0, 0.5); }},
      {"ratio 50 without the standard cut-off", [](DesignControlState&) { filterType = 4; stopBandRatio = 50.0L; standardCutOff = 0; }},
      {"ratio 1.0001", [](DesignControlState&) { filterType = 4; stopBandRatio = 1.0001L; }},
      {"Nyquist low pass without prewarping", [](DesignControlState&) { Digital(pi); }},
      {"Nyquist band edge while prewarping", [](DesignControlState&) { Digital(pi); prewarpOn = 1; prewarpInProgress = 1; }},
      {"inner width just below the outer", [](DesignControlState& c) { Diplexer1(c, 1); c.secondFrequencyText = "1.99999"; secondBandWidth = 2.0; }},
      {"mapped line edges below the alias", [](DesignControlState&) { Line(); Band(bandPassClass, 1.0, 1.5); lineAliasFrequency = 1.9L; lineEdgesMapped = 1; savedUpperBandEdge = 1.5L; }},
      {"zero source", [](DesignControlState&) { sourceResistance = 0.0; }},
      {"FIR width 100000 times the centre", [](DesignControlState&) { Digital(1e-7); firDesign = 1; Band(bandStopClass, 1.0, 100000.0); }},
  };
  for (const Pass& p : passes) {
    const auto report = Refusal(p.arrange);
    EXPECT_FALSE(report.has_value()) << p.what << ": " << (report ? report->line1 : "");
  }
}

// Each design here breaks at least two rows, so the reported one shows which check runs first. A
// period of 7 gives a rate of about 0.9 rad/s, which fails both the prewarp limit of 2 and the
// plain limit of 1, and the prewarp row wins. Moving a check in the validation can break this test
// even when each single-fault row still passes.
TEST_F(ValidateTest, OnlyTheFirstFaultInTableOrderIsReported) {
  struct Case {
    const char* what;
    Arrange arrange;
    const char* line1;
  };
  const Case cases[] = {
      {"stripline thickness before the unavailable type",
       [](DesignControlState& c) { Line(); filterType = 9; c.physTypeItem = 1; c.filterTypeText = "*********"; c.stripThicknessText = "2 mM"; },
       "Cannot compute microstrips or striplines"},
      {"order 0 before load 0 and ratio 1", [](DesignControlState&) { filterType = 4; filterOrder = 0; loadResistance = 0.0; stopBandRatio = 1.0L; }, "Minimum Order is 1"},
      {"prewarp before the sample rate", [](DesignControlState&) { Digital(7.0); prewarpOn = 1; }, "Prewarping Requires a Sample Rate"},
      {"load 0 before order 21", [](DesignControlState&) { filterOrder = 21; loadResistance = 0.0; }, "Load Resistance Cannot be 0."},
  };
  for (const Case& c : cases) {
    const auto report = Refusal(c.arrange);
    // Stops the whole test when a design passes, because the next line dereferences the report.
    ASSERT_TRUE(report.has_value()) << c.what;
    EXPECT_EQ(report->line1, c.line1) << c.what;
  }
}

// Every text the user can type into the edits the validation reads: refused by the row of
// its edit, or harmless. Never a crash, never a second box.
TEST_F(ValidateTest, HostileTextsAreRefusedByTheirRowOrHarmless) {
  // Ten thousand nines exceed the range of double as well as of any built-in integer type, so this
  // text exercises overflow in both kinds of number reading.
  const std::string longText(10000, '9');
  // The position of a text is its index into each refused list below, so adding, removing or
  // reordering texts means changing every one of those lists as well. Nothing is put into
  // numberEntries here, so these texts reach the rows through their own control fields.
  const std::vector<std::string> texts = {"", "-", "1e999999", "nan", longText};
  struct Edit {
    const char* name;
    // Builds a design in which the edit is actually consulted and then stores the text; a field
    // whose control is hidden or whose mode is off could be skipped and prove nothing.
    std::function<void(DesignControlState&, const std::string&)> put;
    const char* row;                  // line1 of the edit's row
    // Needs one value per text, since the loop indexes it without a bounds check.
    std::vector<bool> refused;        // per text above
  };
  // The same text can be harmless in one edit and refused in another. The nines are too large as
  // an inner width, a tap count, an equaliser order or a ripple period, but a huge dielectric
  // height is still greater than the strip thickness, and the high order has no upper limit in
  // this design. The whole-number edits accept 1e999999, which fits a reading that stops at the e
  // and yields 1.
  const Edit edits[] = {
      {"F2", [](DesignControlState& c, const std::string& t) { Diplexer1(c, 1); secondBandWidth = 2.0; c.secondFrequencyText = t; },
       "Outer Band Width Must Be Greater Than", {false, false, true, false, true}},
      {"OrderHi", [](DesignControlState& c, const std::string& t) { c.orderHiShown = true; c.orderHiText = t; },
       "Minimum Order is 1", {true, true, false, true, false}},
      {"FIRtaps", [](DesignControlState& c, const std::string& t) { Digital(0.1); digitalTransform = 4; c.firTapsText = t; },
       nullptr, {true, true, false, true, true}},
      {"Nequ", [](DesignControlState& c, const std::string& t) { c.equalizerOrderShown = true; c.equalizerOrderText = t; },
       "Maximum Order of", {false, false, false, false, true}},
      {"Ndel", [](DesignControlState& c, const std::string& t) { c.ripplePeriodShown = true; c.ripplePeriodText = t; },
       "Ripple Period Must Be", {false, false, true, false, true}},
      {"Diel_Height", [](DesignControlState& c, const std::string& t) { Line(); c.physTypeItem = 2; c.dielectricHeightText = t; },
       "Cannot compute microstrips or striplines", {true, true, false, true, false}},
  };
  for (const Edit& e : edits) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string& t = texts[i];
      const auto report = Refusal([&](DesignControlState& c) { e.put(c, t); });
      // Only the first twelve characters go into the label, so a failure with the long text does
      // not print ten thousand digits.
      const std::string label = std::string(e.name) + " \"" + t.substr(0, 12) + "\"";
      // Covers both directions, a refusal that was not expected and one that did not come. In the
      // second case there is no report, hence the test before its first line is added to the
      // message.
      ASSERT_EQ(report.has_value(), e.refused[i]) << label << (report ? ": " + report->line1 : "");
      if (!report) continue;
      // FIRtaps: too few taps is row 5, too many row 24.
      const std::string want = e.row ? e.row
                               : t == longText ? "Maximum Allowable Taps for FIR Approximation Filters is 10000"
                                               : "Minimum Order is 1";
      EXPECT_EQ(report->line1, want) << label;
    }
  }
}

// The edits as they stand: a text that cannot be a number is refused by its label before
// any row; a frequency outside 1e-12 .. 1e15 (in the unit it is entered in) next; an order
// that is not a whole number by the minimum-order row; an unbounded ratio by the too-far
// row whatever the cut-off; any other unbounded number after the rows. Unfinished texts and
// zeros are left to the rows as before.
TEST_F(ValidateTest, EntriesAreReadAsTheyStand) {
  struct Case {
    const char* what;
    // Holds the label shown in the box, the text as typed and the kind. The kind decides the
    // treatment: 1e9999 is out of range as a frequency, falls under the minimum-order row as an
    // order, and as a plain value is left to the rows before it is called not finite.
    NumberEntry entry;
    Arrange arrange;
    const char* line1;  // nullptr: passes
    const char* line2;
  };
  const char* range = "Frequencies Must Lie Between";
  const char* rangeLine = "1e-12 and 1e15";
  // Leaves the base design as it is, so a refusal in such a case can come only from the entry.
  const auto none = [](DesignControlState&) {};
  // Both range limits are inclusive and prefixes are case-sensitive: 1P is 1e15 and passes, 2P is
  // 2e15 and does not, and 1 p with a blank is 1e-12 and passes. An entry does not set the
  // matching design value in this test, so the cases that must reach a row, such as the unbounded
  // ratio and ripple, also store the infinity themselves. Conversely, a bad order text is refused
  // although filterOrder is still 4.
  const Case cases[] = {
      {"comma", {"Pass Band Freq", "1,5", EntryKind::Frequency}, none, "Not a Number:", "Pass Band Freq \"1,5\""},
      {"two prefixes", {"Pass Band Freq", "10kk", EntryKind::Frequency}, none, "Not a Number:", "Pass Band Freq \"10kk\""},
      {"two points", {"Pass Band Ripple (dB)", "2.7.1", EntryKind::Value}, none, "Not a Number:", "Pass Band Ripple (dB) \"2.7.1\""},
      {"nan", {"Samp Rate", "nan", EntryKind::Frequency}, none, "Not a Number:", "Samp Rate \"nan\""},
      {"unreadable before an earlier row", {"Pass Band Freq", "1,5", EntryKind::Frequency}, [](DesignControlState&) { filterOrder = 0; }, "Not a Number:", "Pass Band Freq \"1,5\""},
      {"infinite frequency", {"Pass Band Freq", "1e9999", EntryKind::Frequency}, none, range, rangeLine},
      {"minus infinite frequency", {"Pass Band Freq", "-1e9999", EntryKind::Frequency}, none, range, rangeLine},
      {"1e300", {"Samp Rate", "1e300", EntryKind::Frequency}, none, range, rangeLine},
      {"1e-300", {"Pass Band Width", "1e-300", EntryKind::Frequency}, none, range, rangeLine},
      {"just above the top", {"Pass Band Freq", "1.0001e15", EntryKind::Frequency}, none, range, rangeLine},
      {"2 P", {"Pass Band Freq", "2P", EntryKind::Frequency}, none, range, rangeLine},
      {"the top", {"Pass Band Freq", "1e15", EntryKind::Frequency}, none, nullptr, nullptr},
      {"1 P", {"Pass Band Freq", "1P", EntryKind::Frequency}, none, nullptr, nullptr},
      {"the bottom", {"Pass Band Freq", "1e-12", EntryKind::Frequency}, none, nullptr, nullptr},
      {"1 p", {"Pass Band Freq", "1 p", EntryKind::Frequency}, none, nullptr, nullptr},
      {"just below the bottom", {"Pass Band Freq", "0.9999e-12", EntryKind::Frequency}, none, range, rangeLine},
      {"zero is left to the rows", {"Pass Band Freq", "0", EntryKind::Frequency}, none, nullptr, nullptr},
      {"unfinished exponent", {"Pass Band Freq", "1e", EntryKind::Frequency}, none, nullptr, nullptr},
      {"a sign alone", {"Pass Band Freq", "-", EntryKind::Frequency}, none, nullptr, nullptr},
      {"empty", {"Pass Band Freq", "", EntryKind::Frequency}, none, nullptr, nullptr},
      {"lower-case kilo", {"Pass Band Freq", "10k", EntryKind::Frequency}, none, nullptr, nullptr},
      {"empty order", {"Order", "", EntryKind::Order}, none, "Minimum Order is 1", nullptr},
      {"order with a comma", {"Order", "1,5", EntryKind::Order}, none, "Minimum Order is 1", nullptr},
      {"order with an exponent", {"Order", "1e9999", EntryKind::Order}, none, "Minimum Order is 1", nullptr},
      {"order of blanks", {"Order", "  ", EntryKind::Order}, none, "Minimum Order is 1", nullptr},
      {"whole order", {"Order", " 4 ", EntryKind::Order}, none, nullptr, nullptr},
      {"unbounded ratio without the standard cut-off", {"Stop Band Ratio", "1e9999", EntryKind::Value}, [](DesignControlState&) { filterType = 6; standardCutOff = 0; stopBandRatio = INFINITY; }, "Stop band ratio is greater than 50", "All filters must have a stop band ratio less than 50."},
      {"unbounded constant", {"Kaiser", "1e9999", EntryKind::Value}, none, "Not a Finite Number:", "Kaiser \"1e9999\""},
      {"unbounded ripple is row 9", {"Pass Band Ripple (dB)", "-1e9999", EntryKind::Value}, [](DesignControlState& c) { c.rippleShown = true; passBandRipple = -INFINITY; }, "Ripple Must Be Less Than 100 dB", nullptr},
  };
  for (const Case& c : cases) {
    const auto report = Refusal([&](DesignControlState& state) {
      c.arrange(state);
      // Assigned after the arrangement has run, so the list holds exactly the entry under test.
      state.numberEntries = {c.entry};
    });
    // Has to come before the comparisons below, which would otherwise build a string from a null
    // pointer and read a report that is not there.
    if (c.line1 == nullptr) {
      EXPECT_FALSE(report.has_value()) << c.what << ": " << (report ? report->line1 : "");
      continue;
    }
    if (!report) {
      ADD_FAILURE() << c.what << " passed";
      continue;
    }
    // Every refusal in this table uses the same heading, so the cases carry no column for it.
    EXPECT_EQ(report->heading, "ERROR!") << c.what;
    EXPECT_EQ(report->line1, c.line1) << c.what;
    EXPECT_EQ(report->line2.value_or("(none)"), c.line2 ? c.line2 : "(none)") << c.what;
    EXPECT_TRUE(unchanged) << c.what;
  }
  // What a re-run while typing asks: the first unreadable entry, by its label.
  controls.numberEntries = {{"Order", "x", EntryKind::Order}, {"Pass Band Freq", "1e", EntryKind::Frequency},
                            {"Stop Band Ratio", "1..5", EntryKind::Value}};
  // Two entries are passed over before the answer. The order x is not reported here because orders
  // are judged by the minimum-order row, and 1e counts as unfinished rather than unreadable. The
  // text 1..5 can no longer become a number, so its label and quoted text are returned.
  EXPECT_EQ(UnreadableEntryText(CurrentDesignControls()), "Stop Band Ratio \"1..5\"");
  controls.numberEntries.pop_back();
  // With the last entry removed only the two tolerated ones remain, and an empty string stands for
  // nothing unreadable.
  EXPECT_EQ(UnreadableEntryText(CurrentDesignControls()), "");
}

}  // namespace
