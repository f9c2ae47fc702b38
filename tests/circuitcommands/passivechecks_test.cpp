// The tests the passive and line Circuits commands run before synthesising, as one table of
// design states against the box each one must show (or none).
#include "circuitcommands/passivechecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "app/engnumbers.h"

namespace {

using State = PassiveCheckState;

// Calls CheckPassiveCommand, CheckLineCommand and NoCircuitsHint directly and compares what each
// returns with a literal expectation. Every table row is independent: the first test builds a
// default state and lets the row's function alter it, while the other two hold their arguments in
// the row itself. The box texts go through Box, so a one-line message and a two-line message are
// built the same way. No state is shared between rows or tests, so rows may be added or moved
// without affecting their neighbours.
struct CheckCase {
  const char* name;
  // Changes only the fields that matter to the row; whatever it leaves alone keeps the default of
  // PassiveCheckState. A change to those defaults can therefore alter what many rows test.
  std::function<void(State&)> set;
  // std::nullopt means the command may go on without showing a box.
  std::optional<CommandBox> box;
};

// A missing l2 stays std::nullopt, which does not compare equal to a present but empty string, so
// one-line boxes must leave the argument out.
CommandBox Box(const char* h, const char* l1, std::optional<std::string> l2 = std::nullopt) {
  return CommandBox{h, l1, std::move(l2)};
}

// Second line of the C5 boxes. The expected texts are matched character for character, so wording
// changes here and in the checks have to be made together.
const char* const kNonzero = "When the source resistances is nonzero";
// Second line of the C6 boxes in the default passive mode. The rows for line mode and for
// passiveMode false spell out their own versions.
const char* const kPassive = "for passive filters with equal or nearly equal load and source resistances";

// The Cn at the start of a row's name says which check it aims at. Order is pinned by "C1 before
// C2": both selections are missing there, yet only the source box may appear.
TEST(PassiveChecks, EachTestShowsItsBoxInItsOrder) {
  // Rows sit on both sides of each limit: odd orders 13 and 15, even orders 12 and 14. C5 rows
  // that expect a box set the load to 75 so that the terminations differ and C6 cannot be what
  // answers. Several C6 rows instead set source and load to 0, which keeps them equal while the
  // zero source rules C5 out. The pair 50 and 50.0001 shows that the equality has no tolerance,
  // although the box says "nearly equal".
  const CheckCase cases[] = {
      {"a plain odd Butterworth passes", [](State&) {}, std::nullopt},
      {"C1 no source kind", [](State& s) { s.voltage = s.current = false; },
       Box("Error", "You Must Select Current Source or Voltage Source")},
      {"C1 before C2", [](State& s) { s.voltage = s.current = s.shunt = s.series = false; },
       Box("Error", "You Must Select Current Source or Voltage Source")},
      {"C1 and C2 not for a diplexer",
       [](State& s) { s.voltage = s.current = s.shunt = s.series = false; s.diplexer1 = true; }, std::nullopt},
      {"C2 lumped", [](State& s) { s.shunt = s.series = false; },
       Box("Error", "You Must Select a Shunt or Series First Element")},
      {"C2 line", [](State& s) { s.shunt = s.series = false; s.lineMode = true; s.aliasFrequency = 1e9L; },
       Box("Error", "You Must Select a Shunt or Series First Stub")},
      {"C3 odd 13 passes", [](State& s) { s.filterOrder = 13; s.zigZagOn = true; }, std::nullopt},
      {"C3 odd 15 fails", [](State& s) { s.filterOrder = 15; s.zigZagOn = true; },
       Box("ERROR!", "Odd Order ZigZags", "Limited to 13th Order or Less")},
      {"C3 skipped with Zig Zag hidden", [](State& s) { s.filterOrder = 15; s.zigZagOn = false; }, std::nullopt},
      {"C3 not for another implementation",
       [](State& s) { s.filterOrder = 15; s.zigZagOn = true; s.passiveMode = false; }, std::nullopt},
      {"C4 even 12 passes", [](State& s) { s.filterOrder = 12; s.zigZagOn = true; s.lumpedLoad = 75; }, std::nullopt},
      {"C4 even 14 with 50 and 75 fails",
       [](State& s) { s.filterOrder = 14; s.zigZagOn = true; s.lumpedLoad = 75; s.load = 75; },
       Box("ERROR!", "Even Order ZigZags With Unequal Terminations", "Limited to 12th Order or Less")},
      {"C4 even 14 equal passes", [](State& s) { s.filterOrder = 14; s.zigZagOn = true; }, std::nullopt},
      {"C4 skipped with Zig Zag hidden",
       [](State& s) { s.filterOrder = 14; s.lumpedLoad = 75; s.load = 75; s.filterType = 2; }, std::nullopt},
      {"C5 Chebyshev II with Mod Stop unticked",
       [](State& s) { s.filterType = 4; s.filterOrder = 4; s.load = 75; s.evenOrderModification = true; s.evenStopShownUnticked = true; },
       Box("ERROR!", "\"Even Order Mod\" and \"Mod Stop\" must be checked for even order Chebyshev II circuits", kNonzero)},
      {"C5 Chebyshev II without the modification",
       [](State& s) { s.filterType = 4; s.filterOrder = 4; s.load = 75; },
       Box("ERROR!", "\"Even Order Mod\" must be checked for even order Chebyshev II circuits", kNonzero)},
      {"C5 Hourglass without Mod Pass",
       [](State& s) { s.filterType = 5; s.filterOrder = 6; s.load = 75; s.evenOrderModification = true; s.evenPassShownUnticked = true; },
       Box("ERROR!", "\"Even Order Mod\", \"Mod Pass\", and \"Mod Stop\" must be checked for even order Hourglass circuits", kNonzero)},
      {"C5 Elliptic with Mod Stop unticked",
       [](State& s) { s.filterType = 6; s.filterOrder = 4; s.load = 75; s.evenStopShownUnticked = true; },
       Box("ERROR!", "\"Even Order Mod\" and \"Mod Stop\" must be checked for even order Elliptic circuits", kNonzero)},
      {"C5 Elliptic without the modification", [](State& s) { s.filterType = 6; s.filterOrder = 4; s.load = 75; },
       Box("ERROR!", "\"Even Order Mod\" must be checked for even order Elliptic circuits", kNonzero)},
      {"C5 not with a zero source", [](State& s) { s.filterType = 6; s.filterOrder = 4; s.source = 0; s.lumpedSource = 0; }, std::nullopt},
      {"C5 not with Zig Zag", [](State& s) { s.filterType = 6; s.filterOrder = 4; s.load = 75; s.zigZagOn = true; }, std::nullopt},
      {"C5 Elliptic modified passes",
       [](State& s) { s.filterType = 6; s.filterOrder = 4; s.load = 75; s.evenOrderModification = true; }, std::nullopt},
      {"C6 Chebyshev I even equal", [](State& s) { s.filterType = 3; s.filterOrder = 4; },
       Box("ERROR!", "\"Comp Src\" or \"Even Order Mod\" must be checked for even order Chebyshev I circuits", kPassive)},
      {"C6 Chebyshev I with Comp Src passes", [](State& s) { s.filterType = 3; s.filterOrder = 4; s.sourceCompOn = true; }, std::nullopt},
      {"C6 Chebyshev I asymmetric passes", [](State& s) { s.filterType = 3; s.filterOrder = 4; s.asymmetricOn = true; }, std::nullopt},
      {"C6 compares exactly: 50 and 50.0001 pass",
       [](State& s) { s.filterType = 3; s.filterOrder = 4; s.load = 50.0001L; s.lumpedLoad = 50.0001; }, std::nullopt},
      {"C6 Chebyshev II", [](State& s) { s.filterType = 4; s.filterOrder = 4; s.source = 0; s.load = 0; },
       Box("ERROR!", "\"Even Order Mod\" must be checked for even order Chebyshev II circuits", kPassive)},
      {"C6 Hourglass with Mod Pass unticked",
       [](State& s) { s.filterType = 5; s.filterOrder = 4; s.source = s.load = 0; s.evenPassShownUnticked = true; },
       Box("ERROR!", "\"Comp Src\" or \"Mod Pass\" must be checked for even order Hourglass circuits", kPassive)},
      {"C6 Elliptic modified but Comp Src unticked",
       [](State& s) { s.filterType = 6; s.filterOrder = 4; s.source = s.load = 0; s.evenOrderModification = true; s.sourceCompShownUnticked = true; },
       Box("ERROR!", "\"Even Order Mod\" must be checked for even order Elliptic circuits", kPassive)},
      {"C6 Elliptic modified passes",
       [](State& s) { s.filterType = 6; s.filterOrder = 4; s.source = s.load = 0; s.evenOrderModification = true; }, std::nullopt},
      {"C6 line mode text",
       [](State& s) { s.filterType = 3; s.filterOrder = 4; s.lineMode = true; s.aliasFrequency = 1e9L; },
       Box("ERROR!", "\"Comp Src\" or \"Even Order Mod\" must be checked for even order Chebyshev I circuits",
           "for Tx Line filters with equal or nearly equal load and source resistances")},
      {"C6 another implementation's text",
       [](State& s) { s.filterType = 3; s.filterOrder = 4; s.passiveMode = false; },
       Box("ERROR!", "\"Comp Src\" or \"Even Order Mod\" must be checked for even order Chebyshev I circuits",
           "for Leap Frog active filters with equal or nearly equal load and source resistances")},
      {"C7 only in line mode", [](State& s) { s.aliasFrequency = 0; }, std::nullopt},
      {"C7 low pass: equal to the edge fails",
       [](State& s) { s.lineMode = true; s.passBandFrequency = 1000; s.aliasFrequency = 1000; },
       Box("ERROR!", "Tx Alias Frequency Must Be Greater Than", "The Pass Band Frequency Frequency of 1 Kr/s")},
      {"C7 low pass: above passes",
       [](State& s) { s.lineMode = true; s.passBandFrequency = 1000; s.aliasFrequency = 1000.001L; }, std::nullopt},
      {"C7 band pass tests the upper edge",
       [](State& s) { s.lineMode = true; s.lowPass = false; s.bandPass = true; s.passBandFrequency = 1000;
                      // The alias of 1200 lies above the pass band frequency of 1000 but below the
                      // upper edge of 1500, so the box appears only if the upper edge is the one
                      // compared.
                      s.upperBandEdge = 1500; s.aliasFrequency = 1200; },
       Box("ERROR!", "Tx Alias Frequency Must Be Greater Than", "The High Pass Frequency of 1.5 Kr/s")},
      {"C7 Diplexer 1 item 0 tests the upper edge",
       [](State& s) { s.lineMode = true; s.lowPass = false; s.diplexer1 = true; s.upperBandEdge = 1500;
                      // 1200 would clear the second edge of 900, so a box quoting 1.5 Kr/s proves
                      // that upperBandEdge was used.
                      s.secondUpperEdge = 900; s.aliasFrequency = 1200; },
       Box("ERROR!", "Tx Alias Frequency Must Be Greater Than", "The High Pass Frequency of 1.5 Kr/s")},
      {"C7 Diplexer 1 item 1 tests the second band",
       [](State& s) { s.lineMode = true; s.lowPass = false; s.diplexer1 = true; s.dipTypeItem = 1;
                      // The reverse of the row before: 2000 clears upperBandEdge at 1500 and fails
                      // only against secondUpperEdge at 3000.
                      s.upperBandEdge = 1500; s.secondUpperEdge = 3000; s.aliasFrequency = 2000; },
       Box("ERROR!", "Tx Alias Frequency Must Be Greater Than", "The Upper Band Edge Frequency of 3 Kr/s")},
      {"C7 in hertz shows the edge over 2 pi",
       [](State& s) { s.lineMode = true; s.hertzUnits = true; s.passBandFrequency = 2000 * std::numbers::pi;
                      // The edge is stored in rad/s: 2000 pi over 2 pi gives the 1000 Hz expected
                      // in the text. An alias of 10 is below the edge in either unit, so this row
                      // tests the displayed value and not the unit of the comparison.
                      s.aliasFrequency = 10; },
       Box("ERROR!", "Tx Alias Frequency Must Be Greater Than",
           "The Pass Band Frequency Frequency of " + FormatEngValue(1000.0L, 4, false, "Hz"))},
  };
  for (const CheckCase& c : cases) {
    // A fresh state for each row keeps one row's settings from reaching the next.
    State s;
    c.set(s);
    // Compares the whole optional, so an unexpected box, a missing box and a wrong text all fail.
    // EXPECT rather than ASSERT lets the remaining rows run, and the name identifies the one that
    // failed.
    EXPECT_EQ(CheckPassiveCommand(s), c.box) << c.name;
  }
}

// The alias must be strictly above the edge and at most 1000 times it. With an edge of 1000, 1000
// is refused and 1000.5 passes, while 1e6 passes and 1.000001e6 is refused. The zero-speed row
// uses an alias of 5000, inside that range, so only the speed can cause its box. No row breaks
// both rules, so the order of the alias and speed tests is not fixed here.
TEST(PassiveChecks, LineCommandTests) {
  struct Case {
    long double alias;
    double edge;
    long double speed;
    std::optional<CommandBox> box;
  } const cases[] = {
      {1000, 1000, 3e8L, Box("Error", "Alias frequency must be greater", "than the cutoff or center frequency")},
      {999, 1000, 3e8L, Box("Error", "Alias frequency must be greater", "than the cutoff or center frequency")},
      {1000.5L, 1000, 3e8L, std::nullopt},
      {1e6L, 1000, 3e8L, std::nullopt},  // exactly 1000 times passes
      {1.000001e6L, 1000, 3e8L, Box("Error", "Alias frequncy must be less than", "1000 times the cutoff or center frequency")},
      {5000, 1000, 0, Box("Error", "Propagation Speed", "may not be zero.")},
  };
  // The edge is left out of the failure message because it is 1000 in every row.
  for (const Case& c : cases)
    EXPECT_EQ(CheckLineCommand(c.alias, c.edge, c.speed), c.box) << double(c.alias) << " " << double(c.speed);
}

// Type 11 gets the Max Q hint with or without a zero source. For type 2 with a zero source, the
// hint names the first element that is not selected: series alone suggests shunt, and shunt alone
// suggests series. Type 6 at order 4 is told to tick Even Order Mod when that box is shown
// unticked and the modification is off.
TEST(PassiveChecks, NoCircuitsHints) {
  struct Case {
    // Designated initialisers must follow the declaration order of NoCircuitsState, so reordering
    // its fields means reordering them in these rows too.
    NoCircuitsState s;
    const char* hint;
  } const cases[] = {
      {{.filterType = 11, .sourceZero = true, .series = true}, "Try a Smaller Max Q Setting"},
      {{.filterType = 11}, "Try a Smaller Max Q Setting"},
      {{.filterType = 2, .sourceZero = true, .series = true, .shunt = false}, "try a shunt first element"},
      {{.filterType = 2, .sourceZero = true, .series = false, .shunt = true}, "try a series first element"},
      {{.filterType = 2, .sourceZero = true, .series = true, .shunt = true}, ""},
      {{.filterType = 6, .filterOrder = 4, .evenOrderShownUnticked = true}, "try checking Even Order Mod and try again"},
      {{.filterType = 6, .evenOrderModification = true, .filterOrder = 4, .evenOrderShownUnticked = true}, ""},
      {{.filterType = 6, .filterOrder = 5, .evenOrderShownUnticked = true}, ""},
      {{.filterType = 3, .filterOrder = 4, .evenOrderShownUnticked = true}, ""},
      {{.filterType = 2}, ""},
  };
  // Several rows share a type and order, so use the expected hint in the failure output to tell
  // them apart.
  for (const Case& c : cases) EXPECT_EQ(NoCircuitsHint(c.s), c.hint) << c.s.filterType << " " << c.s.filterOrder;
}

}  // namespace
