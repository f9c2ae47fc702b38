// The drawing calls of one paint of a surface, kept so that the next paint can be compared
// with them. A window repainted after a keystroke mostly draws what it drew before: where
// the calls are the same, so are the pixels, and only the boxes of the calls that differ
// need drawing again and showing again.
#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>

#include <cstddef>
#include <string>
#include <vector>

#include "gui/graphics.h"

namespace morvane::qt {

struct DrawCall {
  enum class Kind : unsigned char { Line, Polyline, Arc, Pie, Polygon, Rectangle, FillRect, Text };
  Kind kind = Kind::Line;
  TPenState pen;
  TBrushState brush;
  TFontState font;
  TRect rect;       // box of an arc, pie, rectangle or fill
  TPoint a, b;      // line ends, arc rays, text origin
  std::size_t first = 0;  // points of a polyline or polygon in the record's pool
  std::size_t count = 0;
  std::string text;
  bool opaque = false;
  TColor background = clWhite;
  QRect bounds;  // every pixel the call may write (a margin for pens, glyph overhang)
};

class DrawingRecord {
 public:
  // Starts a paint over an erase in `colour`.
  void restart(const QColor& colour);
  // A new call at the end; its points follow in points() when it has any.
  DrawCall& add(DrawCall::Kind kind);
  void addPoints(DrawCall& call, const TPoint* points, int n);
  std::size_t size() const { return size_; }
  const DrawCall& operator[](std::size_t i) const { return calls_[i]; }
  const TPoint* points(const DrawCall& call) const { return points_.data() + call.first; }
  const QColor& erase() const { return erase_; }

 private:
  QColor erase_;
  // Calls beyond size_ are kept for their storage (their strings), reused by later paints.
  std::vector<DrawCall> calls_;
  std::size_t size_ = 0;
  std::vector<TPoint> points_;
};

// The pixels where drawing `now` over its erase can differ from drawing `before` over its
// own (both on a surface of the same size and erase colour): the boxes of the calls that
// differ, matched in order; a polyline whose points moved in part gives only the boxes of
// the runs of segments that moved.
QRegion ChangedRegion(const DrawingRecord& before, const DrawingRecord& now);

// The boxes a call may draw in but a fill's (a polyline's runs of segments, a hollow
// rectangle's sides), added to `boxes`.
void AddReach(const DrawingRecord& record, const DrawCall& call, std::vector<QRect>& boxes);

// The union of the boxes (empty ones left out).
QRegion RegionOf(std::vector<QRect>& boxes);

// The box of a polyline's or polygon's points widened by a pen margin.
QRect PointsBounds(const TPoint* points, std::size_t n, int margin);

}  // namespace morvane::qt
