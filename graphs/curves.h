#pragma once
// The pieces of the graph plotter that are used on their own: the curves of a record, the
// horizontal axis with its grid and labels (linear or logarithmic), and the primitives that
// draw on the drawing surface (dashed line, ellipse, cross).
//
// Everything draws through the canvas of the drawing surface `graphics`, which the caller
// has pointed at the target, and reads the plot area of the record's last drawing
// (plotOrigin, plotSize). Lengths are screen pixels; on paper a horizontal length or a
// font size n becomes n x W / 1024 and a vertical length n x H / 721 (W, H the printer's
// page size), and the paper colour set replaces the screen set.
//
// Values that are not finite never reach an integer conversion: +inf and -inf map to the
// +-65000 pixel limit, NaN breaks the curve (the pen moves on without drawing), and a log
// axis with an end that is not positive and finite draws no log grid.

#include "gui/gui.h"
#include "records/data.h"

// Screen length n on the current target.
int HorizontalLength(int n, bool print);
int VerticalLength(int n, bool print);
// Sets the surface's font size, scaled on paper like a horizontal length.
void SetGraphFontSize(int size, bool print);

// The colours of the roles of a drawing: screen set on screen and on the clipboard, paper
// set on the printer.
TColor GraphBackground(bool print);
TColor GraphTextColour(bool print);
TColor GraphGridColour(bool print);
TColor GraphBaseColour(bool print);

void DrawGraphCurves(data& rec, bool print);
void DrawXAxisGrid(data& rec, bool fresh, bool print);
// The scaling DrawXAxisGrid runs for a linear horizontal axis, without drawing.
void ScaleLinearXAxis(data& rec);

// A grid line: dotted with the current pen on screen, on paper solid dashes of the pen's
// width (DrawDashedLine).
void DrawGridLine(int x1, int y1, int x2, int y2, bool print);

// Dashes one unit long every four units, from (x1, y1) towards (x2, y2); the number of
// units in the length.
int DrawDashedLine(int x1, int y1, int x2, int y2, int unit);
void DrawEllipse(int x, int y, int rx, int ry);
void DrawCross(int x, int y, int dx, int dy);
