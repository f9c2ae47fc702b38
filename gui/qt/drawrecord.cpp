/*
 * Records one paint's drawing calls and works out which pixels a second paint can change. A paint
 * begins with restart, then add appends calls whose points go into one pool shared by the whole
 * record. ChangedRegion compares two such records call by call, collects the boxes of what differs
 * in a vector, and RegionOf turns that vector into a region. AddReach fills the same kind of
 * vector for a single call.
 */
#include "gui/qt/drawrecord.h"

#include <algorithm>
#include <utility>

namespace morvane::qt {

// Only the count goes back to zero: the old calls stay in calls_, so add must reset each slot
// before handing it out.
void DrawingRecord::restart(const QColor& colour) {
  erase_ = colour;
  size_ = 0;
  points_.clear();
}

// The returned reference lasts only until the next add, which may grow calls_ and move its
// elements.
DrawCall& DrawingRecord::add(DrawCall::Kind kind) {
  if (size_ == calls_.size()) calls_.emplace_back();
  DrawCall& call = calls_[size_++];
  // The string is moved out before the reset and put back empty, so that its storage outlives the
  // assignment of a fresh DrawCall.
  std::string text = std::move(call.text);
  call = DrawCall{};
  text.clear();
  call.text = std::move(text);
  call.kind = kind;
  return call;
}

void DrawingRecord::addPoints(DrawCall& call, const TPoint* points, int n) {
  // An index rather than a pointer, since the pool may reallocate as later calls add points. A
  // negative n counts as no points.
  call.first = points_.size();
  call.count = std::size_t(std::max(0, n));
  points_.insert(points_.end(), points, points + call.count);
}

QRect PointsBounds(const TPoint* points, std::size_t n, int margin) {
  if (n == 0) return QRect();
  int x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (std::size_t i = 1; i < n; ++i) {
    x0 = std::min(x0, points[i].x);
    x1 = std::max(x1, points[i].x);
    y0 = std::min(y0, points[i].y);
    y1 = std::max(y1, points[i].y);
  }
  // QRect's two-corner constructor includes both corners, so a single point with margin 3 gives a
  // 7 by 7 box.
  return QRect(QPoint(x0, y0), QPoint(x1, y1)).adjusted(-margin, -margin, margin, margin);
}

namespace {

bool samePoints(const TPoint* a, const TPoint* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// `first` is left out on purpose: it shifts whenever an earlier call has more or fewer points. The
// counts are compared before samePoints, which relies on them being equal.
bool sameCall(const DrawingRecord& xr, const DrawCall& x, const DrawingRecord& yr, const DrawCall& y) {
  return x.kind == y.kind && x.pen == y.pen && x.brush == y.brush && x.rect == y.rect && x.a == y.a &&
         x.b == y.b && x.count == y.count && x.opaque == y.opaque && x.background == y.background &&
         x.text == y.text && x.font == y.font && samePoints(xr.points(x), yr.points(y), x.count);
}

// Segments per run of a polyline compared on their own.
constexpr std::size_t kRun = 4;

// A solid pen draws each segment's pixels whatever the others are (a pattern runs on from
// one segment to the next): the runs of segments whose points are the same draw the same.
void addChangedRuns(const DrawingRecord& xr, const DrawCall& x, const DrawingRecord& yr, const DrawCall& y,
                    std::vector<QRect>& boxes) {
  const int margin = std::max(1, x.pen.width) + 2;
  const TPoint* p = xr.points(x);
  const TPoint* q = yr.points(y);
  for (std::size_t from = 0; from + 1 < x.count; from += kRun) {
    // Neighbouring runs share a point, so no segment is lost between them: 10 points give runs
    // 0-4, 4-8 and 8-9.
    const std::size_t n = std::min(kRun, x.count - 1 - from) + 1;  // the run's points, both ends
    if (samePoints(p + from, q + from, n)) continue;
    // Both boxes are needed, the old one to remove what was there and the new one to draw what is
    // there now.
    boxes.push_back(PointsBounds(p + from, n, margin));
    boxes.push_back(PointsBounds(q + from, n, margin));
  }
}

// Equal counts let addChangedRuns index both point lists alike. With five points or fewer there is
// just one run, so splitting would gain nothing.
bool runsComparable(const DrawCall& x, const DrawCall& y) {
  if (x.kind != DrawCall::Kind::Polyline || y.kind != DrawCall::Kind::Polyline) return false;
  const bool solid = x.pen.width > 1 || x.pen.style == psSolid;
  return solid && x.pen == y.pen && x.count == y.count && x.count > kRun + 1;
}

// The union of the boxes, joined pairwise (one box at a time into a growing region walks
// the whole region each time).
QRegion unionOf(const std::vector<QRect>& boxes, std::size_t from, std::size_t to) {
  if (to - from == 1) return QRegion(boxes[from]);
  if (to == from) return QRegion();
  const std::size_t mid = from + (to - from) / 2;
  return unionOf(boxes, from, mid) | unionOf(boxes, mid, to);
}

}  // namespace

QRegion RegionOf(std::vector<QRect>& boxes) {
  // Empty boxes are removed from the caller's own vector, which is therefore changed on return.
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const QRect& r) { return r.isEmpty(); }),
              boxes.end());
  return unionOf(boxes, 0, boxes.size());
}

void AddReach(const DrawingRecord& record, const DrawCall& call, std::vector<QRect>& boxes) {
  switch (call.kind) {
    case DrawCall::Kind::FillRect: return;
    case DrawCall::Kind::Polyline: {
      const int margin = std::max(1, call.pen.width) + 2;
      const TPoint* p = record.points(call);
      for (std::size_t from = 0; from + 1 < call.count; from += kRun)
        boxes.push_back(PointsBounds(p + from, std::min(kRun, call.count - 1 - from) + 1, margin));
      // A single point has no segment, so the loop above adds nothing for it.
      if (call.count == 1) boxes.push_back(call.bounds);
      return;
    }
    case DrawCall::Kind::Rectangle:
      if (call.brush.style == bsClear) {
        const QRect& b = call.bounds;
        const int m = std::max(1, call.pen.width) + 2;
        // With a pen of width 1, m is 3 and side 7; for bounds covering rows 0 to 19 the bottom
        // strip then starts at 13 and ends at 19.
        const int side = 2 * m + 1;  // the outline and its margin on both sides
        boxes.push_back(QRect(b.left(), b.top(), b.width(), side));
        boxes.push_back(QRect(b.left(), b.bottom() - side + 1, b.width(), side));
        boxes.push_back(QRect(b.left(), b.top(), side, b.height()));
        boxes.push_back(QRect(b.right() - side + 1, b.top(), side, b.height()));
        return;
      }
      break;
    default: break;
  }
  boxes.push_back(call.bounds);
}

QRegion ChangedRegion(const DrawingRecord& before, const DrawingRecord& now) {
  const std::size_t n0 = before.size(), n1 = now.size(), shorter = std::min(n0, n1);
  std::size_t head = 0;
  while (head < shorter && sameCall(before, before[head], now, now[head])) ++head;
  // The tail may not reach into the head: going from A A to A A A, the head takes two calls, and a
  // tail that counted them again would hide the added third.
  std::size_t tail = 0;
  while (tail < shorter - head && sameCall(before, before[n0 - 1 - tail], now, now[n1 - 1 - tail])) ++tail;
  std::vector<QRect> boxes;
  if (n0 == n1) {
    // Matched call by call: a pixel that no differing call may touch is drawn by the same
    // calls in the same order.
    for (std::size_t i = head; i < n0 - tail; ++i) {
      const DrawCall& x = before[i];
      const DrawCall& y = now[i];
      if (sameCall(before, x, now, y)) continue;
      if (runsComparable(x, y)) {
        addChangedRuns(before, x, now, y, boxes);
        continue;
      }
      boxes.push_back(x.bounds);
      boxes.push_back(y.bounds);
    }
  } else {
    // With different counts the calls between head and tail have no partners, so all their boxes
    // count. One call inserted at index 2 of five leaves head 2 and tail 3, and only the new
    // call's box is added.
    for (std::size_t i = head; i < n0 - tail; ++i) boxes.push_back(before[i].bounds);
    for (std::size_t i = head; i < n1 - tail; ++i) boxes.push_back(now[i].bounds);
  }
  return RegionOf(boxes);
}

}  // namespace morvane::qt
