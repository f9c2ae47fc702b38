#include "gui/qt/widestroke.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace morvane::qt {

namespace {

// The pixels of one row whose centres lie in (left, right].
void fillRow(QRgb* row, int width, double left, double right, QRgb color) {
  // Clamped to the row, the values are above -4, where truncation is the floor.
  left = std::max(left, -1.0);
  right = std::min(right, width + 1.0);
  const int first = std::max(0, static_cast<int>(left - 0.5 + 4.0) - 4 + 1);
  const int last = std::min(width - 1, static_cast<int>(right - 0.5 + 4.0) - 4);
  if (last >= first) std::fill(row + first, row + last + 1, color);
}

// The two bounds of the band along a segment on a row, as x - ax in terms of ey, the
// row's centre less the segment start's y.
struct BandBounds {
  double slope1 = 0, half1 = 0;          // x - ax in slope1 * ey -+ half1: within r of the line
  double slope2 = 0, low2 = 0, high2 = 0;  // x - ax in slope2 * ey + [low2, high2]: between the ends
  bool along1 = true, along2 = true;     // the bound limits x (false: a condition on ey alone)
};

// One segment with the round end at a, and at b too when `endDisc` (the next segment's
// start draws it otherwise).
void strokeSegment(QRgb* pixels, int stride, int width, int height, QPointF a, QPointF b,
                   double r, QRgb color, bool endDisc) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length = std::hypot(dx, dy);
  const double r2 = r * r;
  // Rows whose centres lie in (top, bottom].
  const double top = std::min(a.y(), b.y()) - r, bottom = std::max(a.y(), b.y()) + r;
  const int y0 = std::max(0, static_cast<int>(std::floor(top - 0.5)) + 1);
  const int y1 = std::min(height - 1, static_cast<int>(std::floor(bottom - 0.5)));
  // The band: the unit direction (ux, uy) and normal (-uy, ux); a point p of the row is in
  // it when |normal . (p - a)| <= r and 0 <= direction . (p - a) <= length.
  const double ux = length > 0.0 ? dx / length : 0.0, uy = length > 0.0 ? dy / length : 0.0;
  BandBounds band;
  band.along1 = uy != 0.0;
  if (band.along1) {
    band.slope1 = ux / uy;
    band.half1 = r / std::fabs(uy);
  }
  band.along2 = ux != 0.0;
  if (band.along2) {
    band.slope2 = -uy / ux;
    band.low2 = std::min(0.0, length / ux);
    band.high2 = std::max(0.0, length / ux);
  }
  for (int y = y0; y <= y1; ++y) {
    const double cy = y + 0.5;
    double left = 1.0, right = 0.0;  // empty
    const auto unite = [&](double l, double rr) {
      if (l > rr) return;
      if (left > right) {
        left = l;
        right = rr;
      } else {
        left = std::min(left, l);
        right = std::max(right, rr);
      }
    };
    // The round ends.
    const auto disc = [&](QPointF p) {
      const double ey = cy - p.y();
      if (ey * ey <= r2) {
        const double h = std::sqrt(r2 - ey * ey);
        unite(p.x() - h, p.x() + h);
      }
    };
    disc(a);
    if (endDisc) disc(b);
    if (length > 0.0) {
      const double ey = cy - a.y();
      double l = -1e300, rr = 1e300;
      bool inside = true;
      if (band.along1) {
        const double mid = a.x() + band.slope1 * ey;
        l = mid - band.half1;
        rr = mid + band.half1;
      } else {
        inside = std::fabs(ux * ey) <= r;
      }
      if (band.along2) {
        const double from = a.x() + band.slope2 * ey;
        l = std::max(l, from + band.low2);
        rr = std::min(rr, from + band.high2);
      } else {
        inside = inside && uy * ey >= 0.0 && uy * ey <= length;
      }
      if (inside) unite(l, rr);
    }
    if (left <= right) fillRow(pixels + std::ptrdiff_t(y) * stride, width, left, right, color);
  }
}

}  // namespace

void StrokeWidePolyline(QRgb* pixels, int stride, int width, int height, const QPoint* points,
                        int n, int penWidth, QRgb color) {
  if (pixels == nullptr || n < 1 || width <= 0 || height <= 0 || penWidth < 1) return;
  const double r = penWidth / 2.0;
  if (n == 1) {
    strokeSegment(pixels, stride, width, height, points[0], points[0], r, color, false);
    return;
  }
  for (int i = 0; i + 1 < n; ++i)
    strokeSegment(pixels, stride, width, height, points[i], points[i + 1], r, color, i + 2 == n);
}

void DrawThinAxisLine(QRgb* pixels, int stride, QPoint from, QPoint to, const int* dashes,
                      int dashCount, QRgb color, bool gapsFilled, QRgb gapColor) {
  const bool alongRow = from.y() == to.y();
  const int count = (alongRow ? std::abs(to.x() - from.x()) : std::abs(to.y() - from.y())) + 1;
  const bool forward = alongRow ? to.x() > from.x() : to.y() > from.y();
  const std::ptrdiff_t step = (alongRow ? 1 : std::ptrdiff_t(stride)) * (forward ? 1 : -1);
  QRgb* pixel = pixels + std::ptrdiff_t(from.y()) * stride + from.x();
  if (dashCount == 0) {
    for (int i = 0; i < count; ++i, pixel += step) *pixel = color;
    return;
  }
  // Through the pattern dash by dash: even entries are on, odd ones gaps.
  int dash = 0, left = dashes[0];
  for (int i = 0; i < count; ++i, pixel += step) {
    if ((dash & 1) == 0)
      *pixel = color;
    else if (gapsFilled)
      *pixel = gapColor;
    if (--left == 0) {
      dash = dash + 1 == dashCount ? 0 : dash + 1;
      left = dashes[dash];
    }
  }
}

}  // namespace morvane::qt
