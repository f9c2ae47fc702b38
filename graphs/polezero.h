#pragma once
// The pole-zero layout of the graph plotter: what PlotGraph draws for an s-plane record
// (graphKind 4, also the reflection-coefficient poles and zeros) and a z-plane record
// (graphKind 5). The vertical axis is the imaginary one, shared by both sets; the horizontal
// axis (the real one) is drawn by DrawXAxisGrid.
//
// Axes and grid: the rectangular grid with its real axis, or in the s-plane the polar grid
// (lines of constant Q through the origin and circles of constant natural frequency), and in
// the z-plane the imaginary axis and the unit circle. Legends: "Imag" and the scale unit, or
// the Q and frequency legends of the polar grid. Root markers: crosses for poles, circles for
// zeros, the base set under them in the base colour, and a count beside coincident roots.
//
// The layout writes back the pixel of every root (rootPixel) and of the origin (originX,
// originY), which the read-out and the editing gesture read. Everything is bounded: offsets
// are limited to +-65000 pixels, and the polar grid stops at the first circle that lies
// wholly outside the plot however wide the plot is.

#include "graphs/plotter.h"
#include "records/data.h"

void DrawPoleZeroAxesAndGrid(data& rec, const PlotFrame& frame);
// The axis scaling of DrawPoleZeroAxesAndGrid alone: the limits and drawn ranges of a
// drawing in the record's last plot area, without drawing.
void ScalePoleZeroAxes(data& rec);
void DrawPoleZeroLegends(data& rec, const PlotFrame& frame);
void DrawPoleZeroRoots(data& rec, data& base, const PlotFrame& frame);

// Installs the three painters in the plotter (the window set-up does this once).
void InstallPoleZeroLayout();
