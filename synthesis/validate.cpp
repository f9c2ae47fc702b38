/*
 * Decides whether the design as entered can be built, and tells the user the first reason why not.
 * The checks run in a fixed order over two sources, the texts of the controls and the stored
 * design values, and each group hands back either nothing or a Refusal, which ends the search.
 * ValidateDesign shows that refusal as a notice and returns true for it. The order matters, since
 * early groups weed out texts and frequencies that later comparisons would report in misleading
 * words.
 */
#include "synthesis/validate.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "app/plainnumbers.h"
#include "numeric/constants.h"
#include "records/linekind.h"

namespace {

// One notice. An unset line2 leaves a notice of one line, and the heading needs giving only where
// it differs from the usual one.
struct Refusal {
  std::string line1;
  std::optional<std::string> line2;
  std::string heading = "ERROR!";
};

// The frequencies a design may take, in the unit they are entered in: beyond them the
// prototypes and the axes lose their digits long before the extended range ends.
constexpr long double kLowestFrequency = 1e-12L;
constexpr long double kHighestFrequency = 1e15L;

std::string quotedEntry(const NumberEntry& e) { return e.label + " \"" + e.text + "\""; }

// An order or tap count as it stands: blanks, an optional sign and digits, nothing else.
bool wholeNumber(std::string_view text) {
  // " +12 " passes, while "12a", "1.5", "+" and a blank text fail.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // No digit was read, as with a lone sign.
  if (i == digits) return false;
  // After the digits nothing but blanks may follow, so the point in "1.5" is refused here.
  return text.find_first_not_of(" \t", i) == std::string_view::npos;
}

// Before any row: a text that no typing can make a number is refused by its label.
std::optional<Refusal> unreadableEntry(const DesignControlState& controls) {
  for (const NumberEntry& e : controls.numberEntries) {
    if (e.kind == EntryKind::Order) continue;  // row 5 speaks for the orders
    // The first unreadable entry in list order is the one reported.
    if (ReadingOfEngText(e.text) == EngTextReading::NotANumber) {
      return Refusal{"Not a Number:", quotedEntry(e)};
    }
  }
  return std::nullopt;
}

// Looks at the text itself, because a stored order may be a valid number even where the text is
// not a whole one.
bool unreadableOrder(const DesignControlState& controls) {
  for (const NumberEntry& e : controls.numberEntries) {
    if (e.kind == EntryKind::Order && !wholeNumber(e.text)) return true;
  }
  return false;
}

// Before the rows, which compare the stored values and could speak of an unbounded one in
// the words of another limit: a frequency as entered (zero has its own rows) within the
// range above.
std::optional<Refusal> frequencyOutOfRange(const DesignControlState& controls) {
  for (const NumberEntry& e : controls.numberEntries) {
    if (e.kind != EntryKind::Frequency) continue;
    const long double v = ParseEngValue(e.text);
    const long double size = std::fabs(v);
    // The range test is negated as a whole so that a NaN, which fails both comparisons, is refused
    // as well. The bounds themselves pass. A negative frequency is judged by its size here, so -5
    // goes on to the later rows about negative values.
    if (v != 0.0L && !(size >= kLowestFrequency && size <= kHighestFrequency)) {
      return Refusal{"Frequencies Must Lie Between", std::string("1e-12 and 1e15")};
    }
  }
  return std::nullopt;
}

// After the rows, which refuse an unbounded ripple, attenuation or ratio in their own words:
// any other number that is not finite.
std::optional<Refusal> unboundedValue(const DesignControlState& controls) {
  // Frequencies are left out because their range check has already refused unbounded ones, and
  // orders because they must be plain digits.
  for (const NumberEntry& e : controls.numberEntries) {
    if (e.kind == EntryKind::Value && !std::isfinite(ParseEngValue(e.text))) {
      return Refusal{"Not a Finite Number:", quotedEntry(e)};
    }
  }
  return std::nullopt;
}

// Tests a span of type codes, so it depends on their numeric order: a type added between these two
// would count as a stop band type.
bool stopBandType() { return !firDesign && filterType >= filterTypeCode(FilterType::ChebyshevII) && filterType <= filterTypeCode(FilterType::Elliptic); }

// The lines of a stop band that is too close (row 25) or too far (row 26).
Refusal stopBandLines(bool tooFar) {
  // With the stop band given by frequency, the wording follows the filter class. For high pass and
  // band stop the directions are reversed: the stop band lies inside the pass band limits, so too
  // far away means too small a value. The last pair of texts in this branch serves the band stop.
  if (stopBandByFreq) {
    if (diplexer1Class || diplexer2Class) return {"", std::nullopt};
    if (lowPassClass) {
      return tooFar ? Refusal{"Stop band frequency is too large",
                              "For a low pass filter, the stop band frequency must be less than twenty times the pass band"}
                    : Refusal{"Stop band frequency is less than pass band frequency",
                              "For a low pass filter, the stop band frequency must be greater than the pass band"};
    }
    if (highPassClass) {
      return tooFar ? Refusal{"Stop band frequency is too small",
                              "For a hi pass filter, the stop band frequency must be greater than one twentieth of pass band"}
                    : Refusal{"Stop band frequency is greater than pass band frequency",
                              "For a hi pass filter, the stop band frequency must be less than the pass band"};
    }
    if (bandPassClass) {
      return tooFar ? Refusal{"Stop band width is too large",
                              "For a band pass filter, the stop band width must be less than twenty times the pass band"}
                    : Refusal{"Stop band width is less Than pass band width",
                              "For a band pass filter, the stop band width must be greater than the pass band"};
    }
    return tooFar ? Refusal{"Stop band width is too small",
                            "For a band stop filter, the stop band width must be greater than one twentieth of the pass band"}
                  : Refusal{"Stop band width is greater than pass band width",
                            "For a band stop filter, the stop band width must be less than the pass band"};
  }
  return tooFar ? Refusal{"Stop band ratio is greater than 50", "All filters must have a stop band ratio less than 50."}
                : Refusal{"Stop Band Ratio is Less Than 1.", "All Filters Must Have a Stop Band Ratio Greater Than 1.0"};
}

// Zero and 2.8 are both allowed. The upper limit applies only while the entry is shown, but a
// negative value is refused even when it is hidden.
bool ripplePeriodOutside(const std::string& text, bool shown) {
  const double value = ReadPlainReal(text);
  return (shown && value > 2.8) || value < 0.0;
}

bool bandClass() { return bandPassClass || bandStopClass; }
bool lowOrHighPass() { return lowPassClass || highPassClass; }
bool sampled() { return digitalMode || switchedCapMode; }
bool firApproximation() { return digitalMode && digitalTransform == 4; }

// A frequency of the alias rows, in the unit the window shows.
std::string shownFrequency(double w) {
  // Stored frequencies are in radians per second, so a value of 6283.19 is shown as about 1000 Hz
  // when the window uses hertz.
  return FormatEngValueDouble(hertzUnits ? w / twoPi : w, 4, false, hertzUnits ? "Hz" : "R/S");
}

// Picks the highest edge that matters for the class and requires the alias frequency to lie
// strictly above it; equality is refused. The diplexer test comes first, so those designs are
// measured against the second band's upper edge whatever the other class flags say.
std::optional<Refusal> lineRefusal(const DesignControlState& controls) {
  const std::string heading = "Tx Alias Frequency Must Be Greater Than";
  const long double alias = lineAliasFrequency;
  if (diplexer2Class || (diplexer1Class && controls.dipTypeItem >= 1)) {
    if (alias <= secondUpperEdge) return Refusal{heading, "The Upper Band Edge Frequency of " + shownFrequency(secondUpperEdge)};
    return std::nullopt;
  }
  if (lowOrHighPass()) {
    if (alias <= passBandFrequency) {
      return Refusal{heading, "The Pass Band Frequency Frequency of " + shownFrequency(passBandFrequency)};
    }
    return std::nullopt;
  }
  // While the line edges are mapped, the limit is the saved upper edge and not the working one.
  const long double edge = lineEdgesMapped ? savedUpperBandEdge : static_cast<long double>(upperBandEdge);
  if (alias <= edge) return Refusal{heading, "The High Pass Frequency of " + shownFrequency(upperBandEdge)};
  return std::nullopt;
}

// Rows 1 to 8: the entries of the panels and the sampling limits.
std::optional<Refusal> panelRefusal(const DesignControlState& controls) {
  if (diplexer1Class && controls.dipTypeItem == 1) {
    // The inner width is read from its text, in the unit of the window, and must be brought to
    // radians per second before it is compared with the stored outer width.
    long double inner = ParseEngValue(controls.secondFrequencyText);
    if (hertzUnits) inner *= twoPi;
    // The small factor makes equal widths fail even if the conversion rounds the inner one
    // slightly down.
    if (inner * 1.00000001L >= secondBandWidth) {
      return Refusal{"Outer Band Width Must Be Greater Than", std::string("The Inner Band Width")};
    }
  }
  const bool stripMedium =
      controls.physTypeItem == lineKindStripline || controls.physTypeItem == lineKindMicrostrip;
  if (txLineMode && stripMedium) {
    // Written as "not above 0" so that two unbounded entries (inf - inf) are refused too.
    const long double room = ParseEngValue(controls.dielectricHeightText) - ParseEngValue(controls.stripThicknessText);
    if (!(room > 0.0L)) {
      return Refusal{"Cannot compute microstrips or striplines",
                     std::string("Conductor thickness must be less than dielectric height.")};
    }
  }
  // The row of asterisks in the type text marks a response that the line medium does not offer.
  // For media other than stripline and microstrip the second line stays unset.
  if (txLineMode && controls.filterTypeText == "*********") {
    std::optional<std::string> medium;
    if (controls.physTypeItem == lineKindStripline) medium = "Not Available in Striplines";
    if (controls.physTypeItem == lineKindMicrostrip) medium = "Not Available in Microstrips";
    return Refusal{filterType == filterTypeCode(FilterType::RaisedCosine) ? "Raised Cosine Filters" : "Delay Filters", medium};
  }
  // Keeps the highest edge about one percent below half the sample rate. With a sample period of 1
  // ms the limit is 3141.6 rad/s: an edge of 3100 gives 3131 and passes, 3120 gives 3151.2 and is
  // refused. The test is skipped while a prewarp is already running.
  if (sampled() && prewarpOn && !prewarpInProgress) {
    const double nyquist = pi / samplePeriod;
    bool tooHigh = false;
    if (lowOrHighPass()) tooHigh = 1.01 * passBandFrequency >= nyquist;
    // Taking the larger edge keeps the test right even if the two were entered in reverse.
    if (bandClass()) tooHigh = 1.01 * std::fmax(lowerBandEdge, upperBandEdge) >= nyquist;
    if (tooHigh) {
      return Refusal{"Prewarping Requires a Sample Rate",
                     std::string(bandClass() ? "Greater Than Twice The Upper Corner Frequency"
                                             : "Greater Than Twice The Pass Band Frequency")};
    }
  }
  // An FIR approximation needs at least one tap as much as a design needs an order.
  const bool noTaps = firApproximation() && ReadPlainInteger(controls.firTapsText) < 1;
  // Four faults share one message. The stored order catches zero and negative values, the high
  // order and tap texts are read directly, and unreadableOrder catches texts such as "3.5" whose
  // stored value could still look valid.
  if (filterOrder <= 0 || (controls.orderHiShown && ReadPlainInteger(controls.orderHiText) < 1) || noTaps ||
      unreadableOrder(controls)) {
    return Refusal{"Minimum Order is 1", std::nullopt};
  }
  // Written as a negated range so that a NaN is refused too; 0 fails and 1 passes.
  if (firDesign && (firType == 9 || firType == 10) && !(rolloffAlpha > 0.0 && rolloffAlpha <= 1.0)) {
    return Refusal{"Alpha Must Be Greater then 0", std::string("and Less than or Equal to 1.")};
  }
  if (txLineMode) {
    if (std::optional<Refusal> line = lineRefusal(controls)) return line;
  }
  // The product is the frequency in hertz over the sample rate, so 1000 Hz sampled every 1 ms
  // gives exactly 1 and is refused. This looser limit holds whether or not prewarping is on.
  if (sampled() && passBandFrequency * samplePeriod / twoPi >= 1.0) {
    return Refusal{switchedCapMode ? "Switch Rate Must Be" : "Sample Rate Must Be",
                   std::string(lowOrHighPass() ? "Greater Than the Pass Band Frequency"
                                               : "Greater Than the Center Frequency")};
  }
  return std::nullopt;
}

// Rows 9 to 19: ripple, orders, delay entries, FIR widths and terminations.
std::optional<Refusal> orderRefusal(const DesignControlState& controls, const GeneratorPair& pair) {
  // The absolute value is tested, so -150 is refused like 150, and an infinite ripple is caught
  // here in its own words. Exactly 100 passes.
  if (controls.rippleShown && std::fabs(static_cast<double>(passBandRipple)) > 100.0) {
    return Refusal{"Ripple Must Be Less Than 100 dB", std::nullopt};
  }
  // A nonzero high order marks an asymmetric design. Orders 3 and 5 pass with a sum of 8, 3 and 4
  // fail with 7.
  if (filterOrderHi != 0 && filterType > filterTypeCode(FilterType::ChebyshevI) && (filterOrder + filterOrderHi) % 2 != 0) {
    std::optional<std::string> type;
    if (filterType == filterTypeCode(FilterType::ChebyshevII)) type = "For Chebyshev II Asymmetric Filters";
    if (filterType == filterTypeCode(FilterType::Hourglass)) type = "For Hourglass Asymmetric Filters";
    if (filterType == filterTypeCode(FilterType::Elliptic)) type = "For Elliptic Asymmetric Filters";
    return Refusal{"The Sum of High and Low Orders Must be even", type};
  }
  const Refusal period{"Ripple Period Must Be", std::string("Between 0. and 2.8 Inclusive")};
  if (ripplePeriodOutside(controls.ripplePeriodText, controls.ripplePeriodShown)) return period;
  if (ripplePeriodOutside(controls.ripplePeriod2Text, controls.ripplePeriod2Shown)) return period;
  if (controls.equalizerOrderShown && ReadPlainInteger(controls.equalizerOrderText) > 20) {
    return Refusal{"Maximum Order of", std::string("Delay Equalizers is 20")};
  }
  // An FIR order is one less than its tap count, so order 1 means two taps and order 2 is the
  // first to pass.
  if (firDesign && bandClass() && filterOrder <= 1) {
    return Refusal{"Minimum number of", std::string(bandPassClass ? "band pass FIR taps is 3" : "band stop FIR taps is 3")};
  }
  if (stopBandType() && stopBandByAtten && filterOrder == 1) {
    return Refusal{"Stop Band Attenuation Undefined", std::string("for First Order Stop Band Filters.")};
  }
  if (stopBandType() && stopBandByAtten && evenOrderModification && filterOrder == 2) {
    return Refusal{"Stop Band Attenuation Undefined",
                   std::string("for Even Order Modified Second Order Stop Band Filters")};
  }
  // The load must be above zero, while the row below lets a source of exactly zero through. Both
  // come from the pair handed in, which may differ from the stored resistances.
  if (passiveMode && pair.load <= 0.0) {
    return Refusal{pair.load == 0.0 ? "Load Resistance Cannot be 0." : "Load Resistance Cannot be Less Than 0.",
                   std::nullopt};
  }
  if (passiveMode && pair.source < 0.0) return Refusal{"Source Resistance Cannot be Less Than 0.", std::nullopt};
  // Attenuation is stored as a positive number although the message writes it as a negative one.
  // An infinite entry is refused here, and 500 itself passes.
  if (((!firDesign && stopBandByAtten) || (firDesign && firType == 7)) && stopBandAtten > 500.0) {
    return Refusal{"Stop Band Attenuation Cannot be < -500 dB", std::nullopt};
  }
  return std::nullopt;
}

// Rows 20 to 30: FIR band widths, the order and tap limits, the stop band and the band
// values. The limits of rows 22 to 24 hold for every response type: a Custom type kept
// from before an FIR design would otherwise reach the fixed tap and section capacities
// with an unbounded count.
std::optional<Refusal> limitRefusal(const DesignControlState& controls) {
  // Both FIR limits scale with the centre frequency: at 1000 the width may reach 1e8, while 0.005
  // is too narrow. A zero width at a positive centre frequency is therefore refused by the second
  // test and does not reach the later bandwidth row.
  if (firDesign && bandClass() && passBandWidth > 100000.0 * passBandFrequency) {
    return Refusal{"Bandwidth may not exceed", std::string("100000 times the Center Frequency"), "Error!"};
  }
  if (firDesign && bandClass() && passBandWidth <= 0.00001 * passBandFrequency) {
    return Refusal{"Bandwidth may not be less than", std::string(".00001 times the Center Frequency"), "Error!"};
  }
  // Low and high orders of 10 each pass, 11 and 10 do not. The zig-zag option lifts this limit on
  // the sum, but the limit of 20 on the low order below still applies.
  if (!firDesign && filterOrderHi != 0 && !controls.zigZag.on() && filterOrder + filterOrderHi > 20) {
    return Refusal{"Maximum Sum of the Low Order and High Order", std::string("of Asymmetric Band Pass Filters is 20.")};
  }
  // The stored order is one less than the tap count, hence 9999 for 10000 taps and 199 for 200.
  if (digitalMode && firDesign) {
    if (filterOrder > 9999) return Refusal{"Maximum Allowable Taps for Digital FIR Filters is 10000", std::nullopt};
  } else if (switchedCapMode && firDesign) {
    if (filterOrder > 199) return Refusal{"Maximum Allowable Taps for Switched Cap FIR Filters is 200", std::nullopt};
  } else if (filterOrder > 20) {
    return Refusal{"Maximum Allowable Order for Analog and IIR Filters is 20", std::nullopt};
  }
  // This entry holds the tap count itself, so it is compared with 10000 directly.
  if (firApproximation() && ReadPlainInteger(controls.firTapsText) > 10000) {
    return Refusal{"Maximum Allowable Taps for FIR Approximation Filters is 10000", std::nullopt};
  }
  const bool remez = firDesign && firType == 8;
  // A ratio of exactly 1 is too close. A NaN fails this comparison and is caught by the next test
  // as unbounded.
  if (((stopBandType() && !stopBandByAtten) || remez) && stopBandRatio <= 1.0L) return stopBandLines(false);
  // A ratio beyond every bound is too far whatever the cut-off.
  const bool ratioUnbounded = !std::isfinite(stopBandRatio);
  // The limit of 50 needs the standard cut-off, except for the FIR type above. A stop band type
  // with another cut-off may thus have a ratio of 80, but not an infinite one.
  if (((stopBandType() && !stopBandByAtten && (standardCutOff || ratioUnbounded)) || remez) &&
      (stopBandRatio >= 50.0L || ratioUnbounded)) {
    return stopBandLines(true);
  }
  if (!standardCutOff && !firDesign && passBandAtten == 0.0) {
    return Refusal{"Passband Attenuation Cannot be Zero", std::nullopt};
  }
  // A band value is checked only when its mark is set. Zero has to be caught here because
  // frequencyOutOfRange lets it through.
  if (bandEntryMarks[0] && passBandFrequency <= 0.0) {
    if (bandClass() && !prewarpInProgress) {
      return Refusal{passBandFrequency == 0.0 ? "Passband Frequency Cannot be Zero" : "Passband Frequency Cannot be Negative",
                     std::nullopt};
    }
    return Refusal{"Passband Frequency Must be Greater Than Zero", std::nullopt};
  }
  if (bandEntryMarks[1] && bandClass() && passBandWidth <= 0.0) {
    return Refusal{passBandWidth == 0.0 ? "Bandwidth Cannot be Zero" : "Bandwidth Cannot be Negative", std::nullopt};
  }
  if (bandEntryMarks[2] && bandEntryMarks[3] && (bandClass() || diplexer1Class) &&
      (lowerBandEdge <= 0.0 || upperBandEdge <= 0.0)) {
    // A zero edge decides the wording even when the other is negative: edges 0 and -5 are reported
    // as zero.
    const bool zero = lowerBandEdge == 0.0 || upperBandEdge == 0.0;
    return Refusal{zero ? "Corner Frequency Cannot be Zero" : "Corner Frequency Cannot be Negative", std::nullopt};
  }
  return std::nullopt;
}

// Unreadable texts go first because the later groups parse the same texts as numbers, and the
// general test for finite values goes last so that more specific messages win.
std::optional<Refusal> firstRefusal(const DesignControlState& controls, const GeneratorPair& pair) {
  if (std::optional<Refusal> r = unreadableEntry(controls)) return r;
  if (std::optional<Refusal> r = frequencyOutOfRange(controls)) return r;
  if (std::optional<Refusal> r = panelRefusal(controls)) return r;
  if (std::optional<Refusal> r = orderRefusal(controls, pair)) return r;
  if (std::optional<Refusal> r = limitRefusal(controls)) return r;
  return unboundedValue(controls);
}

}  // namespace

// Checks against the resistances stored in the design; the other form takes a pair from the
// caller.
bool ValidateDesign(const DesignControlState& controls) {
  return ValidateDesign(controls, GeneratorPair{sourceResistance, loadResistance});
}

// Returns true when the design is refused and false when it may be built, so a caller must stop on
// true. A refusal also shows its notice before returning.
bool ValidateDesign(const DesignControlState& controls, const GeneratorPair& pair) {
  const std::optional<Refusal> refusal = firstRefusal(controls, pair);
  if (!refusal) return false;
  morvane::ShowNotice(refusal->heading, refusal->line1, refusal->line2);
  return true;
}

// Gives the label and quoted text of the first unreadable entry without showing a notice, or an
// empty string if there is none. Orders are not covered, as unreadableEntry passes over them.
std::string UnreadableEntryText(const DesignControlState& controls) {
  const std::optional<Refusal> refusal = unreadableEntry(controls);
  return refusal ? refusal->line2.value_or("") : std::string();
}
