#pragma once
// The mouse read-out of a graph window, its stored markers, and graph printing.
//
// While the left button is held, a small box beside the pointer shows the abscissa and the
// value of every shown curve, with a dotted cursor line through the plot; pole-zero plots show
// the real and imaginary parts, the magnitude and the Q or the angle. The same routine stores
// a marker's texts and place while the record's rightDown is set, and re-reads the stored
// markers after a refill.
//
// The pointer may lie anywhere: the point index is kept within the curve's points and the
// fraction within 0..1, so a read-out at or beyond the plot's edges shows the end values and
// never reads outside the curve arrays; empty plots, single points and equal ends divide by
// nothing.

#include <string>

#include "gui/gui.h"
#include "records/data.h"

// Computes the read-out at rec.mousePoint, redraws `note` (the box) and moves `line` (the
// cursor line); stores marker rec.markerCount while rec.rightDown is set; shows the box only
// while rec.leftDown is set.
void ShowGraphReadout(TImage* note, TImage* line, data& rec);

// After a refill: the texts and boxes of every stored marker follow the new curves, at the
// markers' pixel positions. Give hidden host images: nothing is shown.
void ReevaluateGraphMarkers(data& rec, TImage* note, TImage* line);

// Runs a print dialog and, when it is confirmed, prints the graph on a landscape page under the
// job title (in overlay mode, the form as it looks on screen).
void PrintGraph(const std::string& title, TForm* form, data& rec, data& base);

namespace morvane {
// Where a read-out at a fraction of the plot width (any value) falls among the points 0..N:
// index within 0..N-1 (0 when N is 0) and fraction within 0..1.
struct ReadoutIndex {
  int index = 0;
  double fraction = 0.0;
};
ReadoutIndex ReadoutPosition(double pos, int pointCount);
// Curve c of the record at the read-out position, interpolated linearly.
double ReadoutValue(const data& rec, int c, ReadoutIndex at);
}  // namespace morvane
