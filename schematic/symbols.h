#pragma once
// The circuit symbols every schematic is drawn from: resistor, capacitor, inductor, the
// switched-capacitor resistor, the LC resonator of a ladder position, the two sources, the
// op-amp triangle, the grounds, the ohm and mho glyphs and the two stroke helpers.
//
// All of them draw through the canvas of the drawing surface `graphics`
// (app/graphicsform.h), which the painter has pointed at its target and furnished with pen,
// brush and font. Coordinates and lengths arrive in device pixels, already scaled for the
// target; only the two glyphs size themselves, from the canvas font size. Each primitive
// leaves pen, brush and font as it found them.
//
// Conventions: (x, y) is a vertical element's top end or a horizontal element's left end. u
// is the element length (its sign a flag where said). A vertical element spans n units from
// y to y + n*u with its one-unit body centred in the span; a negative n moves its texts to
// the other side. A value of 0 is absent: a Q, Rs or Rp of 0 adds no text line, an element
// value of 0 draws plain wire. Value texts use FormatEngValue with trailing zeros kept: "H"
// for inductors, "F" for capacitors, the ohm glyph after resistances.

#include "gui/gui.h"

struct circuit;

namespace morvane::schematic {

// Integer rounding to the nearest value, exact halves to the lower neighbour.
int Nearest(double v);

// A shunt LC position whose R, L and C are all present: drawn as one series branch hanging
// from lines half a unit outside the rails.
bool IsThreePartBranch(const circuit& c, int index);

}  // namespace morvane::schematic

// One half circle of diameter d: direction 1 the upper half between (x, y) and (x + d, y),
// direction 0 the right half between (x, y) and (x, y + d); other directions draw nothing.
void DrawCoilLoop(int x, int y, int d, int direction);
// One zigzag period of length m from (x, y); other directions only move the pen.
void DrawZigzagPeriod(int x, int y, int m, int direction);
// The ohm and mho signs with the top-left corner of their cell at (x, y), sized from the
// canvas font size.
void DrawOhmGlyph(int x, int y);
void DrawMhoGlyph(int x, int y);

// orientation: 0 vertical, 1 horizontal. scKind selects a switched-capacitor resistor
// (0 plain).
void DrawResistor(int x, int y, int u, int orientation, long double value, bool highlight,
                  int scKind, int digits, int span);
void DrawSwitchedCapResistor(int x, int y, int u, int orientation, long double value,
                             bool highlight, int scKind, int digits, int span);
// A negative y is drawn at |y| and only moves the value text (a third of a unit down).
void DrawCapacitor(int x, int y, int u, int orientation, long double value, bool highlight,
                   long double q, bool qAsResistance, long double rs, long double rp, int digits,
                   int span);
// couplingDot: 0 none, positive or negative for the dot at either end of the winding.
void DrawInductor(int x, int y, int couplingDot, int u, int orientation, long double value,
                  bool highlight, long double q, bool qAsResistance, long double rs,
                  long double rp, int digits, int span);
// The LC arm of a ladder position `index` (0 or more; from the second leg's arrays with
// secondLeg), or the junction resonator at the source (-1) or the load (-2).
void DrawResonator(int x, int y, int u, const circuit& c, bool secondLeg, int index);
void DrawVoltageSource(int x, int y, int u, int span);
void DrawCurrentSource(int x, int y, int u, int span);
// Variants 0..4 (output right, top, bottom, right with the inputs swapped, left).
void DrawOpAmp(int x, int y, int u, int variant);
void DrawGroundSymbol(int x, int y, int c);
void DrawGroundLeft(int x, int y, int c);
void DrawGroundRight(int x, int y, int c);
