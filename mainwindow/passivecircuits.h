#pragma once
// The passive "Circuits" command from the main window: the controls of the circuit panels
// and the termination grids gathered into the plain input record of the ladder synthesis,
// the synthesis into the circuit slots, the check of every ladder against the designed
// function at three frequencies, the compensation and variants of the filters kept, and
// one passive circuit window per kept filter.

#include <optional>
#include <string>

#include "app/designvalues.h"
#include "circuitcommands/passiveshow.h"
#include "mainwindow/main.h"
#include "passive/build.h"

// The inputs as the window holds them: the line panel's complex box and grids while
// `lineRequest` is set, the passive panel's otherwise.
LadderInputs ReadLadderInputs(TMain& m);

// The working function, then the circuit slots of the design (none for the diplexer
// classes). False when the synthesis refused (it has shown its notice); the success mark
// is re-armed for the next run.
bool RunPassiveSynthesis(TMain& m);

// The synthesis of an asymmetric design with "Set Src Res": the generator resistance is
// stepped until the ladder's own source resistance is the one asked for (a secant search,
// then the same from the load's side for the second ladder); the user's resistance and
// class flags are back afterwards. A search that does not get there says so and keeps the
// plain build. False when the synthesis refused.
bool RunSourceResistanceSearch(TMain& m);

// The whole command: checks, synthesis, verification, variants and windows.
void RunPassiveCircuitCommand(TMain& m);

// The three frequencies (rad/s) a ladder is checked at, and the levels (dB) and tolerances
// it must meet there, for the design in force; G0 and G1 are the plain divider levels of a
// voltage and a current source.
struct CircuitCheckPoints {
  long double edge = 0, high = 0, low = 0;
  long double expectedEdge = 0, expectedHigh = 0, expectedLow = 0;
  long double edgeTolerance = 1.5L, outerTolerance = 4.0L;
  long double g0 = 0, g1 = 0;
  bool edgeOnly = false;  // line mode: only the edge decides
  // A line band pass or band stop whose ladder was designed on a band warped for its stubs
  // (the upper edge fu' = fl tan(k fu/fa) / tan(k fl/fa), k = pi/2): the ladder is looked
  // at where that warp puts each point, f' = fl tan(k f/fa) / tan(k fl/fa). 0: no warp.
  long double warpLowerEdge = 0, warpAlias = 0;
  // The level corrections of even orders whose pass band keeps its unmodified level at
  // zero frequency: "Even Order Mod" on without "Mod Pass" (Elliptic), and whether the
  // modification is in force at all (Chebyshev I).
  bool evenOrderWithoutModPass = false;
  bool evenOrderModification = false;
};
CircuitCheckPoints PassiveCheckPoints(TMain& m);

// Whether the ladder of `reference` (evaluated with ideal elements and plain resistive
// terminations) meets the points; `plain` gives the terminations of the level corrections.
// A non-finite response fails.
bool PassiveCircuitPasses(circuit& reference, const circuit& plain, const CircuitCheckPoints& p);

// The band edges the ladder of a line band pass or band stop is synthesised for, so that
// the line's band edges fall where the user put them: with k = pi/2,
// fu' = fl tan(k fu / fa) / tan(k fl / fa), bandwidth fu' - fl and centre sqrt(fl fu').
struct MappedBandEdges {
  long double upper = 0, bandWidth = 0, centre = 0;
};
MappedBandEdges MapLineBandEdges(long double lower, long double upper, long double alias);

// The line "Circuits" command: its three tests, then the passive command in line mode, with
// the passive windows' circuits put back afterwards.
void RunLineCircuitCommand(TMain& m);
