/*
 * Decides whether a passive-circuit or line command may go ahead with the user's choices, and
 * words the box to show when it may not. CheckPassiveCommand runs its tests in a fixed order and
 * returns the box of the first that fails, so a user with several wrong settings meets them one at
 * a time; an empty optional lets the command proceed. CheckLineCommand works the same way on bare
 * numbers, and NoCircuitsHint picks a suggestion from its own state. Each works from the arguments
 * handed to it and changes nothing.
 */
#include "circuitcommands/passivechecks.h"

#include <numbers>

#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"

namespace {

// Types without a case read "Elliptic", so a caller has to sort out other types before it shows
// the text.
const char* typeName(int type) {
  switch (type) {
    case filterTypeCode(FilterType::ChebyshevI): return "Chebyshev I";
    case filterTypeCode(FilterType::ChebyshevII): return "Chebyshev II";
    case filterTypeCode(FilterType::Hourglass): return "Hourglass";
    default: return "Elliptic";
  }
}

std::optional<CommandBox> evenOrderAgainstSource(const PassiveCheckState& s) {
  const int t = s.filterType;
  if (!stopBandZerosType(t)) return std::nullopt;
  // Hourglass needs both the pass and the stop tick; the other types here need only the stop one.
  const bool incomplete = !s.evenOrderModification || s.evenStopShownUnticked ||
                          (t == filterTypeCode(FilterType::Hourglass) && s.evenPassShownUnticked);
  // A zero source resistance lifts the requirement. Order 6 with a source of 50 and "Mod Stop"
  // shown unticked is refused; order 7 passes.
  if (!incomplete || s.zigZagOn || s.filterOrder % 2 != 0 || s.source == 0.0L) return std::nullopt;
  std::string line;
  if (t == filterTypeCode(FilterType::Hourglass))
    line = "\"Even Order Mod\", \"Mod Pass\", and \"Mod Stop\" must be checked for even order Hourglass circuits";
  else if (s.evenStopShownUnticked)
    line = std::string("\"Even Order Mod\" and \"Mod Stop\" must be checked for even order ") + typeName(t) + " circuits";
  else
    line = std::string("\"Even Order Mod\" must be checked for even order ") + typeName(t) + " circuits";
  return CommandBox{"ERROR!", line, "When the source resistances is nonzero"};
}

std::optional<CommandBox> evenOrderEqualTerminations(const PassiveCheckState& s) {
  if (s.zigZagOn || s.filterOrder % 2 != 0 || s.source != s.load) return std::nullopt;
  const int t = s.filterType;
  std::string line;
  const std::string tail = std::string(" must be checked for even order ") + typeName(t) + " circuits";
  if (t == filterTypeCode(FilterType::ChebyshevI)) {
    if (s.filterOrderHi != 0 || s.evenOrderModification || s.sourceCompOn || s.asymmetricOn) return std::nullopt;
    line = "\"Comp Src\" or \"Even Order Mod\"" + tail;
  } else if (t == filterTypeCode(FilterType::ChebyshevII)) {
    if (s.evenOrderModification) return std::nullopt;
    line = "\"Even Order Mod\"" + tail;
  } else if (t == filterTypeCode(FilterType::Hourglass) || t == filterTypeCode(FilterType::Elliptic)) {
    if (s.evenOrderModification && !s.sourceCompShownUnticked) return std::nullopt;
    line = (s.evenPassShownUnticked ? "\"Comp Src\" or \"Mod Pass\"" : "\"Even Order Mod\"") + tail;
  } else {
    // The tail was already built with the fallback type name, but it is dropped here.
    return std::nullopt;
  }
  const char* mode = s.lineMode ? "for Tx Line filters" : s.passiveMode ? "for passive filters" : "for Leap Frog active filters";
  return CommandBox{"ERROR!", line, std::string(mode) + " with equal or nearly equal load and source resistances"};
}

std::optional<CommandBox> aliasFrequency(const PassiveCheckState& s) {
  if (!s.lineMode) return std::nullopt;
  double edge;
  const char* text;
  // A first-kind diplexer with item 0 falls through to the plain pass-band tests below.
  if (s.diplexer2 || (s.diplexer1 && s.dipTypeItem >= 1)) {
    edge = s.secondUpperEdge;
    text = "The Upper Band Edge Frequency of ";
  } else if (s.lowPass || s.highPass) {
    edge = s.passBandFrequency;
    text = "The Pass Band Frequency Frequency of ";
  } else {
    edge = s.upperBandEdge;
    text = "The High Pass Frequency of ";
  }
  // Equality is refused too: the alias has to lie strictly above the edge.
  if (s.aliasFrequency > edge) return std::nullopt;
  // Edges are held in rad/s and only the shown text is converted: 6283.19 reads as about 1000 Hz.
  const std::string shown = s.hertzUnits ? FormatEngValue(edge / (2.0L * std::numbers::pi_v<long double>), 4, false, "Hz")
                                         : FormatEngValue(edge, 4, false, "r/s");
  return CommandBox{"ERROR!", "Tx Alias Frequency Must Be Greater Than", text + shown};
}

}  // namespace

// Diplexers skip the source, first-element and even-order tests, but still meet the zig-zag limits
// and the alias test.
std::optional<CommandBox> CheckPassiveCommand(const PassiveCheckState& s) {
  const bool diplexer = s.diplexer1 || s.diplexer2;
  if (!diplexer && !s.voltage && !s.current)
    return CommandBox{"Error", "You Must Select Current Source or Voltage Source", std::nullopt};
  if (!diplexer && !s.shunt && !s.series)
    return CommandBox{"Error",
                      s.lineMode ? "You Must Select a Shunt or Series First Stub"
                                 : "You Must Select a Shunt or Series First Element",
                      std::nullopt};
  if (s.filterOrder % 2 != 0 && s.filterOrder > 13 && s.passiveMode && s.zigZagOn)
    return CommandBox{"ERROR!", "Odd Order ZigZags", "Limited to 13th Order or Less"};
  // For even orders, > 13 first refuses 14, so 12 is the highest allowed, as the text says.
  if (s.filterOrder % 2 == 0 && s.filterOrder > 13 && s.lumpedSource != s.lumpedLoad && s.passiveMode && s.zigZagOn)
    return CommandBox{"ERROR!", "Even Order ZigZags With Unequal Terminations", "Limited to 12th Order or Less"};
  if (!diplexer)
    if (auto box = evenOrderAgainstSource(s)) return box;
  if (!diplexer)
    if (auto box = evenOrderEqualTerminations(s)) return box;
  return aliasFrequency(s);
}

std::optional<CommandBox> CheckLineCommand(long double alias, double edge, long double propagationSpeed) {
  // Written as a negation so that a NaN on either side is refused as well.
  if (!(alias > edge))
    return CommandBox{"Error", "Alias frequency must be greater", "than the cutoff or center frequency"};
  // The upper limit is inclusive: with an edge of 1000, an alias of 1,000,000 passes and 1000 does
  // not. An edge of 0 lets no alias through, since any positive one exceeds 1000 times 0.
  if (alias > 1000.0L * edge)
    return CommandBox{"Error", "Alias frequncy must be less than", "1000 times the cutoff or center frequency"};
  if (propagationSpeed == 0.0L) return CommandBox{"Error", "Propagation Speed", "may not be zero."};
  return std::nullopt;
}

std::string NoCircuitsHint(const NoCircuitsState& s) {
  if (s.filterType == filterTypeCode(FilterType::CustomMagnitude)) return "Try a Smaller Max Q Setting";
  // A zero source always returns inside this block, so the even-order hint below is reached only
  // with a nonzero source. With both or neither first element selected there is no other one to
  // suggest.
  if (s.sourceZero) {
    if (s.series && !s.shunt) return "try a shunt first element";
    if (s.shunt && !s.series) return "try a series first element";
    return "";
  }
  if (stopBandZerosType(s.filterType) && !s.evenOrderModification && s.filterOrder % 2 == 0 &&
      s.evenOrderShownUnticked)
    return "try checking Even Order Mod and try again";
  return "";
}
