#pragma once
// The graph plotter: draws one graph record, and under it the record's base record, on the
// window that owns it, on the printer's page (the caller has begun the print job) or into
// the clipboard picture, which it then puts on the clipboard.
//
// The window code sets the record's display switches and calls one of the two wrappers,
// which assign the curve axes and colours first: at most three curves, the first on the left
// axis and the others on the right. A record of a diplexer design has no graph: on the
// window the wrappers clear the drawing area and write the design line instead.
//
// All drawing goes through the canvas of the drawing surface `graphics`, pointed at the
// target for the drawing and at nothing afterwards. The plotter writes back into the record
// the plot area (plotOrigin, plotSize; the size into the base record too), the axis limits
// and overlayStarted. paintingBusy is set while it draws.

#include <functional>

#include "gui/gui.h"
#include "records/data.h"

void PlotGraph(data& rec, data& base, TForm* window, bool print, bool clip);
void PlotFreqGraph(data& rec, data& base, TForm* window, bool print, bool clip);
void PlotTimeGraph(data& rec, data& base, TForm* window, bool print, bool clip);

// What the pole-zero layout needs of a drawing in progress.
struct PlotFrame {
  bool print = false;
  bool fresh = true;   // not an overlay drawing that adds to an earlier one
  int titleEnd = 0;    // x just right of the graph title
  TColor textColour = 0;
};
// The pole-zero records' axes and grid, legends and root markers are drawn by the pole-zero
// layout, which installs its painters here; until then those records get the frame and the
// texts only.
struct PoleZeroPainters {
  std::function<void(data& rec, const PlotFrame&)> axesAndGrid;
  std::function<void(data& rec, const PlotFrame&)> legends;
  std::function<void(data& rec, data& base, const PlotFrame&)> rootMarkers;
};
void SetPoleZeroPainters(PoleZeroPainters painters);
