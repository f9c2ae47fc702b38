#pragma once
// The passive ladder schematic: the source with its internal resistance on the left, the
// ladder positions between the top rail and the return rail, the load on the right, the
// design caption above and the date, warnings and annotations below. One routine draws on
// the passive circuit window, on a landscape printer page and into the clipboard picture.
//
// The painter writes the drawing's geometry back into the shown record (drawScale, the
// label font size, each element's position, the load's in slot 62 and the bottom text line)
// and recomputes it every time. A record whose elementCount lies outside 0..60 draws
// nothing. A diplexer channel is drawn as an ordinary ladder.

#include "records/circuit.h"

class TForm;
class TScrollBar;

// The painter's figures of a drawing, for the window and its tests.
struct passivelayout {
  int columns = 0;   // N
  int unit = 0;
  int rows = 1;
  int x0 = 0;        // column 0
  int y0 = 0;        // top rail
  int yB = 0;        // return rail
  bool drawn = false;
};

// Where the painter drew element i (the record's elementX/elementY); an index outside the
// slots reaches the record's one spare entry.
int& ElementX(circuit& c, int i);
int& ElementY(circuit& c, int i);
inline constexpr int loadSlot = 62;

// shown: the variant on screen; reference: the plain ladder it was derived from (read by
// the stage texts of bridged sections). At most one of the two flags is set; with toPrinter
// the caller has begun the print job.
passivelayout DrawPassiveCircuit(circuit& shown, const circuit& reference, TForm* window,
                                 TScrollBar* scrollBar, bool toPrinter, bool toClipboard);
