// Wide polylines, and thin lines along a row or a column, drawn straight into a surface's
// pixels. Qt strokes a wide pen by building
// the outline of every segment and join as a path, with round joins from curves, and then
// fills that path: most of the time a graph window spends on its curves. The pixels of a
// round-capped, round-joined pen are simply those whose centre lies within half the pen's
// width of some segment, which a few lines per row find directly.
#pragma once

#include <QPoint>
#include <QRgb>

namespace morvane::qt {

// Sets to `color` every pixel of the width x height RGB32 buffer (rows `stride` pixels
// apart) whose centre (x + 1/2, y + 1/2) lies within width/2 of one of the n - 1 segments
// from points[i] to points[i + 1], the points at pixel corners as Qt places them. A pixel
// centre on the edge counts on the right and bottom edges only, as in Qt's own drawing, so
// that a horizontal or vertical pen of width w covers exactly w rows or columns. A single
// point draws its dot.
void StrokeWidePolyline(QRgb* pixels, int stride, int width, int height, const QPoint* points,
                        int n, int penWidth, QRgb color);

// A one-pixel line along a row or a column, from `from` to `to` (both drawn, both inside the
// buffer), as Qt's cosmetic square-capped pen draws it: with `dashCount` on/off lengths in
// `dashes`, the pattern starts afresh at `from`, and the gap pixels take `gapColor` when
// `gapsFilled`, else stay as they are. Qt strokes every such line through its dash and clip
// machinery; the grid of a graph is a few hundred of them at every paint.
void DrawThinAxisLine(QRgb* pixels, int stride, QPoint from, QPoint to, const int* dashes,
                      int dashCount, QRgb color, bool gapsFilled, QRgb gapColor);

}  // namespace morvane::qt
