#pragma once
// The check of every ladder the passive and line commands synthesise against the designed
// function at three frequencies of the design in force, and the points, levels and
// tolerances of that check (the whole-band comparison is passiverealises.h); the band edges
// a line band design's ladder is synthesised for, and their holder for a run.

#include "records/circuit.h"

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
// What the check points read of the panels: the Custom definition typed as a function
// ("CusDef" item 1), a transitional Gaussian ("GausTrans" past its first item), "Even Order
// Mod" and "Mod Pass" ticked and shown, and the line panel's "Combine" stubs ticked and
// segments ("ETsegs") ticked and shown.
struct CheckPointChoices {
  bool customTyped = false;
  bool gaussianTransitional = false;
  bool evenOrderShown = false, evenPassShown = false;
  bool combineStubs = false, segments = false;
};
CircuitCheckPoints PassiveCheckPoints(const CheckPointChoices& choices);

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

// The band edges of a line band pass or band stop held mapped for the synthesis (the user's
// edges kept aside); every way out of the command puts the user's edges back.
class MappedEdges {
 public:
  MappedEdges();
  ~MappedEdges() { restore(); }
  MappedEdges(const MappedEdges&) = delete;
  MappedEdges& operator=(const MappedEdges&) = delete;
  // The mapped edges for alias frequency `alias` in force, the functions built on the
  // user's edges marked stale.
  void map(long double alias);
  // The user's edges back (nothing when none are mapped), the functions marked stale again.
  void restore();

 private:
  double userWidth_ = 0, userUpper_ = 0;
  bool mapped_ = false;
};
