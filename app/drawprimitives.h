#pragma once
// Small drawing primitives shared by the graph plotter and the schematics, drawn through the
// canvas of the drawing surface `graphics` (app/graphicsform.h), which the caller has pointed
// at the target.

#include "gui/gui.h"

// A filled arrowhead with its tip at (x, y) and sides `length` long. The direction is a
// bearing in degrees, clockwise on the screen from straight up (0 up, 90 right, 180 down);
// the sides leave the tip 15 degrees either side of the opposite bearing. Filled through the
// brush in `colour` (the brush is restored afterwards), outlined with the current pen.
void DrawArrowHead(int x, int y, int length, double direction, TColor colour);
