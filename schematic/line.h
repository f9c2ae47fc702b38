#pragma once
// The transmission-line schematic: the main line drawn as two conductors a tenth of a unit
// apart, the source with its resistance on the left, one column per position with its stubs
// hanging from the conductors and its segment labelled beside it, capacitors bridging
// series segments, the load on the right, the design caption above and the date,
// annotations and warning below. One routine draws on the line circuit window, on a
// landscape printer page and into the clipboard picture.
//
// The painter writes its layout into the shown record on every paint (the grid unit, the two
// conductors' y, each column's x, the mean stub length that scales the stub drawings, and
// each placed stub's point, position and dash count) and the two drawers read it in the same
// paint. A record of a diplexer channel is drawn as one channel; its junction is not drawn.
//
// Stub lengths are drawn in proportion to the mean stub length, between a quarter of a unit
// and 1.8 units (0.9 with a lower twin); the ratio is taken in 64 bits and capped, so no
// length overflows.

#include <string>

#include "lines/transline.h"

class TForm;
class TScrollBar;

// The painter's figures of a drawing, for the window and its tests.
struct linelayout {
  int columns = 0;       // N
  int extraRows = 0;     // E
  int baseStep = 0;      // A
  int pitch = 0;         // S
  int drawingWidth = 0;  // V
  int unit = 0;          // u
  int x0 = 0;
  int y0 = 0;            // top of the source
  bool drawn = false;
};

// The shown record's layout is written back into it. At most one of the two flags is set;
// with toPrinter the caller has begun the print job.
linelayout DrawTransLineCircuit(transline& shown, TForm* window, TScrollBar* scrollBar, bool toPrinter,
                                bool toClipboard);

// The labels of segment `index` (a junction segment with `junction`) with their left edge at
// x beside the conductor at y; forceAll shows every label whatever the comparisons with the
// input segment say.
void DrawLineSegmentLabel(int x, int y, int index, bool junction, bool forceAll, const transline& t);

// One stub at its placed point with its labels; a stub without length gets a bare base and
// becomes a shunt arm (position 0).
void DrawLineStub(tstub& stub, const transline& t, bool toPrinter);

// The length unit's name (metres "Mr", feet "Ft", inches "In") and a length in metres
// converted to it.
std::string LineUnitName(int unitCode);
long double LengthInLineUnits(long double metres, int unitCode);
// A per-metre value converted to per unit of length.
long double PerLineUnit(long double perMetre, int unitCode);

// The drawn length of a stub in pixels for grid unit u: its ratio to the mean length, in
// millionths capped at 2^31, clamped to 0.25 .. rMax (0.2 for a lumped stub, 0 without
// length).
int StubDrawnLength(long double length, long double meanLength, bool lumped, bool hasLength, double rMax, int u);
