#include "app/drawprimitives.h"

#include <cmath>

#include "app/graphicsform.h"

namespace {
int nearest(double v) { return int(std::lround(v)); }
}  // namespace

void DrawArrowHead(int x, int y, int length, double direction, TColor colour) {
  if (graphics == nullptr) return;
  TCanvas* c = graphics->Canvas();
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  // Screen axes, y down: a bearing b points along (sin b, -cos b), which is the angle b - 90
  // from the x axis; the sides run back along b - 270 = b + 90, 15 degrees either way.
  const double a = (direction - 270.0) * kDegree;
  const double spread = 15.0 * kDegree;
  const TPoint points[3] = {
      TPoint(x, y),
      TPoint(x + nearest(length * std::cos(a + spread)), y + nearest(length * std::sin(a + spread))),
      TPoint(x + nearest(length * std::cos(a - spread)), y + nearest(length * std::sin(a - spread))),
  };
  const TColor kept = c->Brush()->Color();
  const TBrushStyle keptStyle = c->Brush()->Style();
  c->Brush()->setColor(colour);
  c->Brush()->setStyle(bsSolid);
  c->Polygon(points, 3);
  c->Brush()->setColor(kept);
  c->Brush()->setStyle(keptStyle);
}
