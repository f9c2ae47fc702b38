/*
 * Scales and draws a pole-zero record: its axes, a rectangular or polar grid, legends and root
 * markers. DrawPoleZeroAxesAndGrid has to run first, because it writes the axis limits into the
 * record, and DrawPoleZeroLegends and DrawPoleZeroRoots build a Frame from those limits to turn
 * values into pixels. The painters share the canvas of the graphics surface and return at once
 * when there is none. Set 0 holds the poles and set 1 the zeros, with real parts in rootReal and
 * imaginary parts in curve, counted from index 1.
 */
#include "graphs/polezero.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/drawprimitives.h"
#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "graphs/curves.h"
#include "response/scale.h"
#include "numeric/capacity.h"
#include "records/colourscheme.h"

namespace {

constexpr double kPixelLimit = 65000.0;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

TCanvas* surface() { return graphics != nullptr ? graphics->Canvas() : nullptr; }

// NaN needs its own test, since std::clamp would pass it on and converting it to int is undefined.
// An infinite value becomes the limit of its sign, so truncated() and roundedHalfDown() can
// convert whatever the axis arithmetic yields.
double limited(double v) {
  if (std::isnan(v)) return 0.0;
  return std::clamp(v, -kPixelLimit, kPixelLimit);
}
int truncated(double v) { return int(std::trunc(limited(v))); }
// Nearest, an exact half going down.
int roundedHalfDown(double v) { return int(std::ceil(limited(v) - 0.5)); }

std::string printed(const char* format, int precision, double v) {
  char s[64];
  std::snprintf(s, sizeof s, format, precision, v);
  return s;
}

// The plot area and the value ranges of the record's drawing.
struct Frame {
  int left, top, width, height;
  double range0, range5;
  // The ranges are computed once here, while the offset methods read the limits from the record at
  // each call. A Frame therefore goes stale when the limits change and must be built again. The
  // floor of 1e-100 keeps the divisions defined when both limits of an axis are equal.
  explicit Frame(const data& rec)
      : left(rec.plotOrigin.x),
        top(rec.plotOrigin.y),
        width(rec.plotSize.x),
        height(rec.plotSize.y),
        range0(std::max(1e-100, rec.limitMax[0] - rec.limitMin[0])),
        range5(std::max(1e-100, rec.limitMax[5] - rec.limitMin[5])) {}
  // Offsets of a value from the left edge and (upwards) from the bottom edge.
  double xOffset(const data& rec, double x) const { return limited(width * (x - rec.limitMin[5]) / range5); }
  double yOffset(const data& rec, double y) const { return limited(height * (y - rec.limitMin[0]) / range0); }
  // The origin's offsets from the left and the top edge.
  double u(const data& rec) const { return limited((0.0 - rec.limitMin[5]) * width / range5); }
  // Pixel y grows downwards, so the distance from the top comes from the upper limit: with a
  // height of 400 and limits -1 to 3, v is 400 * 3 / 4 = 300.
  double v(const data& rec) const { return limited(height * rec.limitMax[0] / range0); }
};

int rootCountOf(const data& rec, int set) {
  // Loops over roots run up to and including this count, so it is bounded by the highest index,
  // not by a number of slots.
  return int(morvane::clampToCapacity(rec.rootCount[set], graphMaxRootIndex, "pole-zero roots"));
}

// ---- the rectangular grid ----

void rectangularGrid(data& rec, TCanvas* c, const Frame& f, double step, bool print) {
  const int divs = std::max(1, rec.divs[0]);
  // The value counts up from limitMin at the bottom while y counts down from the top, which is why
  // the label's height uses divs - i. The products are widened to long long so that i times the
  // height cannot overflow an int.
  for (int i = 0; i <= rec.divs[0]; ++i) {
    const int y = f.top + int((long long)i * f.height / divs);
    DrawGridLine(f.left, y, f.left + f.width, y, print);
    double value = i * step + rec.limitMin[0];
    // Values within one percent of the range around zero are written as 0. With limits -0.3 to 0.3
    // and a step of 0.1, 3 * 0.1 - 0.3 leaves about 5.6e-17, which would otherwise be the label of
    // the zero line.
    if (std::fabs(value) <= 0.01 * std::fabs(rec.limitMax[0] - rec.limitMin[0])) value = 0.0;
    const std::string label = rec.curveEngLabels[0] ? FormatEngValueDouble(value, 3, false, " ")
                                                   : printed("%.*g", 3, value);
    const int yc = f.top + int((long long)(rec.divs[0] - i) * f.height / divs);
    c->TextOut(f.left - HorizontalLength(8, print) - c->TextWidth(label), yc - c->TextHeight(label) / 2,
               label);
  }
  c->Pen()->setStyle(psSolid);
  c->Pen()->setWidth(HorizontalLength(2, print));
  const int y = f.top + truncated(f.height * rec.limitMax[0] / f.range0);
  c->MoveTo(f.left, y);
  c->LineTo(f.left + f.width, y);
}

// ---- the polar grid: lines of constant Q ----

// One end of the two lines of a Q, with the last label drawn there.
struct LineEnd {
  int lastX = 0;
  int lastY = 0;
  bool edgeLabelDrawn = false;  // a label was placed on the top or bottom edge
};

// The label value of a step of Q, rounded as its range writes it (halves down).
double roundedQ(double q) {
  // With unit 1, 12.5 gives ceil(12.0) = 12 and 12.6 gives ceil(12.1) = 13. From 100 up q is
  // returned as it is, because advance() moves in tens there.
  auto to = [](double v, double unit) { return std::ceil(v / unit - 0.5) * unit; };
  if (q < 1.0) return to(q, 0.01);
  if (q < 10.0) return to(q, 0.1);
  if (q < 100.0) return to(q, 1.0);
  return q;
}

// Steps Q upwards from 0.5 and draws a mirrored pair of lines through the origin whenever their
// angle on the screen has grown by about six degrees. It keeps references to the record and the
// Frame, so both must outlive it. Use a new object for each drawing, since draw() does not clear
// edgeLabelDrawn.
class ConstantQLines {
 public:
  ConstantQLines(data& rec, TCanvas* c, const Frame& f, double u, double v, bool print)
      : rec_(rec), c_(c), f_(f), u_(u), v_(v), print_(print) {}

  void draw() {
    c_->Pen()->setStyle(psDot);
    c_->Pen()->setWidth(HorizontalLength(1, print_));
    const double r = rec_.limitMax[0] / rec_.limitMin[5];
    const int th = c_->TextHeight("0");
    const int vy = truncated(v_);
    c_->TextOut(f_.left - HorizontalLength(28, print_), f_.top + vy - th / 2, "0.5");
    c_->TextOut(f_.left + f_.width + HorizontalLength(8, print_), f_.top + vy - th / 2, "0.5");
    for (LineEnd& e : ends_) {
      e.lastX = 0;
      e.lastY = vy;
    }
    double q = 0.5, a0 = 0.0, a = 0.0;
    bool entered[4] = {};
    while (q < 10000.0 && a < 89.0) {
      advance(q, entered);
      // On a line of constant Q the imaginary part is s times the size of the real part: Q = 1
      // gives s = 1.732, or 60 degrees when both axes have the same scale. Multiplying by v_ / r
      // turns s into d, the line's pixel offset from the real axis at the left edge.
      const double s = std::sqrt(4.0 * q * q - 1.0);
      const double d = limited(v_ * s / r);
      // The origin on the left edge: every line is vertical there.
      a = angleOf(d);
      // With equal scales Q = 0.502 lies at 5.1 degrees and is passed over, and 0.503 at 6.3
      // degrees gives the first line. From 87.5 degrees on, the lines would crowd the vertical, so
      // none is drawn.
      if (a - a0 < 5.99999 || a >= 87.5) continue;
      double label = q;
      const double rq = roundedQ(q);
      if (rq != q) {
        const double ar = angleOf(limited(v_ * std::sqrt(std::max(0.0, 4.0 * rq * rq - 1.0)) / r));
        // The round value is taken only if it turns the line by less than one degree. For 0.503 it
        // would be 0.5, whose angle of 0 is 6.3 degrees away, so the label stays 0.503. Setting q
        // as well lets the stepping go on from the round value.
        if (std::fabs(ar - a) < 1.0) {
          q = label = rq;
          a = ar;
        }
      }
      lines(d, label);
      a0 = a;
    }
  }

 private:
  double angleOf(double d) const {
    if (u_ == 0.0) return 90.0;
    return std::atan(std::fabs(d / u_)) * kDegreesPerRadian;
  }

  // The step grows with Q. On the first entry to a range q is set back so that the next step
  // starts the range afresh, for example 9.0 + 1.0 = 10. Without the flags this would happen at
  // every call and q would never leave the range.
  static void advance(double& q, bool (&entered)[4]) {
    auto enter = [&](int range, double start) {
      if (!entered[range]) {
        entered[range] = true;
        q = start;
      }
    };
    if (q < 0.6) {
      q += 0.001;
    } else if (q < 1.0) {
      enter(0, 0.599);
      q += 0.01;
    } else if (q < 10.0) {
      enter(1, 0.9);
      q += 0.1;
    } else if (q < 100.0) {
      enter(2, 9.0);
      q += 1.0;
    } else {
      enter(3, 90.0);
      q += 10.0;
    }
  }

  // An end moved along its line onto the top or bottom edge when it lies beyond it; the
  // result is the inset from the left (atLeft) or right edge.
  void clipEnd(double x0, double y0, double x1, double y1, int& x, int& y, int& inset, bool atLeft) const {
    x = int(std::trunc(x1));
    y = truncated(y1);
    inset = 0;
    if (y1 >= 0.0 && y1 <= f_.height) return;
    const double edge = y1 < 0.0 ? 0.0 : f_.height;
    // t is the fraction of the way from the other end to the edge. With a height of 100, a line
    // from (200, 50) to (0, 150) gives t = 0.5 and meets the bottom at x = 100, so the left inset
    // is 100.
    const double t = (y1 != y0) ? (edge - y0) / (y1 - y0) : 1.0;
    const double xe = x0 + t * (x1 - x0);
    x = truncated(xe);
    y = int(edge);
    inset = atLeft ? x : f_.width - x;
  }

  void lines(double d, double q) {
    // By similar triangles about the origin, the offset d at distance u_ on the left becomes e at
    // distance width - u_ on the right. u_ is not zero here, because angleOf() then returns 90 and
    // draw() skips the call.
    const double e = limited(d * (f_.width - u_) / u_);
    // Line 1 from (0, v + d) to (width, v - e), line 2 from (0, v - d) to (width, v + e).
    const double y1l = v_ + d, y1r = v_ - e, y2l = v_ - d, y2r = v_ + e;
    int x[4], y[4], inset[4];
    clipEnd(f_.width, y1r, 0.0, y1l, x[0], y[0], inset[0], true);
    clipEnd(0.0, y1l, f_.width, y1r, x[1], y[1], inset[1], false);
    clipEnd(f_.width, y2r, 0.0, y2l, x[2], y[2], inset[2], true);
    clipEnd(0.0, y2l, f_.width, y2r, x[3], y[3], inset[3], false);
    for (int line = 0; line < 2; ++line) {
      const int a = 2 * line, b = 2 * line + 1;
      DrawGridLine(f_.left + x[a], f_.top + y[a], f_.left + x[b], f_.top + y[b], print_);
    }
    const std::string text = printed("%.*g", q >= 1000.0 ? 4 : 3, q);
    const int hg = HorizontalLength(q >= 1000.0 ? 22 : 18, print_);
    const int vg = VerticalLength(10, print_);
    const int th = c_->TextHeight(text), tw = c_->TextWidth(text);
    for (int k = 0; k < 4; ++k) {
      LineEnd& end = ends_[k];
      const bool leftEnd = k % 2 == 0;
      // An end with an inset lies on the top or bottom edge; so does the right end of line 2
      // at y = 0.
      const bool onTopOrBottom = inset[k] != 0 || (k == 3 && y[k] == 0);
      if (!onTopOrBottom) {
        // A label too close to the last one at this end is dropped, though its line is already
        // drawn. lastY starts at the real axis, where draw() wrote 0.5, so the first labels keep
        // clear of that one too.
        if (std::abs(y[k] - end.lastY) < vg) continue;
        const int lx = leftEnd ? f_.left - HorizontalLength(28, print_)
                               : f_.left + f_.width + HorizontalLength(8, print_);
        c_->TextOut(lx, f_.top + y[k] - th / 2, text);
      } else {
        // Until an edge label exists, lastX is only its starting 0 or the x of a side label, so
        // the distance to it would mean nothing.
        if (end.edgeLabelDrawn && std::abs(x[k] - end.lastX) < hg) continue;
        const int ly = y[k] == 0 ? f_.top - VerticalLength(13, print_)
                                 : f_.top + f_.height + VerticalLength(5, print_);
        c_->TextOut(f_.left + x[k] - tw / 2, ly, text);
        end.edgeLabelDrawn = true;
      }
      end.lastX = x[k];
      end.lastY = y[k];
    }
  }

  data& rec_;
  TCanvas* c_;
  const Frame& f_;
  double u_, v_;
  bool print_;
  LineEnd ends_[4];
};

// ---- circles ----

// Four quarter arcs of 101 points, every point kept within the plot area.
void drawCircle(const Frame& f, int cx, int cy, int rx, int ry) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  constexpr double kPi = 3.14159265358979323846;
  TPoint arc[101];
  for (int quarter = 0; quarter < 4; ++quarter) {
    const int sx = (quarter == 1 || quarter == 2) ? -1 : 1;
    const int sy = quarter >= 2 ? -1 : 1;
    for (int i = 0; i <= 100; ++i) {
      const double theta = i * kPi / 200.0;
      const int x = sx * int(std::trunc(std::cos(theta) * rx)) + cx;
      const int y = sy * int(std::trunc(std::sin(theta) * ry)) + cy;
      // Parts of the ellipse outside the plot collapse onto its edges, so the margins with their
      // labels stay free of arcs.
      arc[i] = TPoint(std::clamp(x, f.left, f.left + f.width), std::clamp(y, f.top, f.top + f.height));
    }
    c->Polyline(arc, 101);
  }
}

// The plot area lies wholly inside the ellipse: its curve no longer meets the plot.
bool enclosesPlot(const Frame& f, int cx, int cy, double rx, double ry) {
  if (rx <= 0.0 || ry <= 0.0) return false;
  // An ellipse is convex, so four corners strictly inside it prove that the whole rectangle is. A
  // corner exactly on the curve still counts as meeting the plot.
  for (int corner = 0; corner < 4; ++corner) {
    const double X = (corner % 2 == 0 ? f.left : f.left + f.width) - cx;
    const double Y = (corner < 2 ? f.top : f.top + f.height) - cy;
    if ((X / rx) * (X / rx) + (Y / ry) * (Y / ry) >= 1.0) return false;
  }
  return true;
}

void polarCircles(data& rec, TCanvas* c, const Frame& f, double step, int cx, int cy, bool print) {
  // With a zero or negative step the radius would never pass the largest limit and the loop below
  // could not end by its condition.
  if (!(step > 0.0) || !std::isfinite(step)) return;
  const double px = limited(f.width / f.range5), py = limited(f.height / f.range0);
  const double largest = std::max({std::fabs(rec.limitMin[5]), std::fabs(rec.limitMax[5]),
                                   std::fabs(rec.limitMin[0]), std::fabs(rec.limitMax[0])});
  const int divs = std::max(1, rec.divs[0]);
  const int th = c->TextHeight("0");
  const int labelX = cx + HorizontalLength(10, print);
  double k = 1.0;
  // One radius beyond the largest limit is still tried, because it can cross the corners of the
  // plot: with step 1 and a largest limit of 3, k runs up to 4.
  while (largest >= (k - 1.0) * step) {
    const double rho = k * step;
    const double rxExact = px * rho, ryExact = py * rho;
    const int rx = truncated(rxExact), ry = truncated(ryExact);
    // Larger circles would enclose the plot as well, so the loop ends here instead of skipping
    // one.
    if (enclosesPlot(f, cx, cy, rxExact, ryExact)) break;
    const std::string label = FormatEngValueDouble(rho, 4, false, "");
    // The step is one vertical division, so circle k crosses the vertical axis k divisions from
    // the origin: a height of 300 with 6 divisions puts circle 2 at 100 pixels above and below.
    const double rise = limited(k * f.height / divs);
    const int upper = cy - int(rise), lower = cy + int(rise);
    if (upper >= f.top && upper <= f.top + f.height)
      c->TextOut(labelX, upper == f.top ? upper : upper - th, label);
    if (lower >= f.top && lower <= f.top + f.height) c->TextOut(labelX, lower - th, label);
    c->Pen()->setStyle(psSolid);
    c->Pen()->setWidth(HorizontalLength(1, print));
    drawCircle(f, cx, cy, rx, ry);
    // A plot far wider than high: once the circles reach beyond its top and bottom they
    // differ only where their horizontal semi-axis reaches another pixel.
    double next = k + 1.0;
    const bool beyondHeight = cy - ry < f.top && cy + ry > f.top + f.height;
    const double perStep = px * step;
    // With 0.25 pixel per step and k = 40 the semi-axis is 10 pixels. The next one that reaches 11
    // is k = 11 / 0.25 = 44, so 41 to 43 are passed over.
    if (beyondHeight && perStep > 0.0 && perStep < 1.0)
      next = std::max(next, std::ceil((std::trunc(rxExact) + 1.0) / perStep));
    k = next;
  }
}

// The vertical axis; a square z-plane always fits the unit circle.
void scaleVerticalAxis(data& rec) {
  // The widened range serves only the ScaleGraphAxis call and the poles' own range is put back
  // afterwards. In a square z-plane, poles within -0.4 to 0.4 and zeros within -0.7 to 0.7 are
  // scaled as -0.999999 to 0.999999.
  const double keptMin = rec.curveMin[0], keptMax = rec.curveMax[0];
  if (rec.squareAxes && rec.snapshot.discrete) {
    rec.curveMin[0] = std::min({rec.curveMin[0], rec.curveMin[1], -0.999999});
    rec.curveMax[0] = std::max({rec.curveMax[0], rec.curveMax[1], 0.999999});
  }
  ScaleGraphAxis(rec, 0, rec.limitMax, rec.limitMin, rec.divs, true);
  rec.curveMin[0] = keptMin;
  rec.curveMax[0] = keptMax;
}

// The zeros' axis entry follows the poles'.
void zerosAxisFollowsPoles(data& rec) {
  // Must run after scaleVerticalAxis: it overwrites curveMin[1] and curveMax[1], which that
  // function reads for a square z-plane.
  rec.curveMin[1] = rec.curveMin[0];
  rec.curveMax[1] = rec.curveMax[0];
  rec.userMin[1] = rec.userMin[0];
  rec.userMax[1] = rec.userMax[0];
  rec.drawnMin[1] = rec.drawnMin[0];
  rec.drawnMax[1] = rec.drawnMax[0];
  rec.autoMin[1] = rec.autoMin[0];
  rec.autoMax[1] = rec.autoMax[0];
  rec.maxFixed[1] = rec.maxFixed[0];
  rec.minFixed[1] = rec.minFixed[0];
}

}  // namespace

void ScalePoleZeroAxes(data& rec) {
  scaleVerticalAxis(rec);
  ScaleLinearXAxis(rec);
  zerosAxisFollowsPoles(rec);
}

void DrawPoleZeroAxesAndGrid(data& rec, const PlotFrame& frame) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  const bool print = frame.print;
  const bool discrete = rec.snapshot.discrete;
  c->Font()->setColor(TColor(rec.curveColour[0]));

  scaleVerticalAxis(rec);
  DrawXAxisGrid(rec, true, print);
  c->Font()->setColor(TColor(rec.curveColour[0]));

  const double step = (rec.limitMax[0] - rec.limitMin[0]) / std::max(1, rec.divs[0]);
  zerosAxisFollowsPoles(rec);

  const Frame f0(rec);
  if (!rec.polarGrid) rectangularGrid(rec, c, f0, step, print);
  if (!(discrete || rec.polarGrid)) return;

  // ConstantQLines::draw divides limitMax[0] by limitMin[5] and then divides by the result, so
  // neither may be zero. The replacements stay in the record, so markers drawn later use the same
  // limits as this grid. The Frame is built again because its ranges have changed with them.
  if (rec.limitMin[5] == 0.0) rec.limitMin[5] = 1e-6;
  if (rec.limitMax[0] == 0.0) rec.limitMax[0] = 1e-6;
  const Frame f(rec);
  const double u = f.u(rec), v = f.v(rec);
  if (discrete) {
    c->MoveTo(f.left + int(std::trunc(u)), f.top);
    c->LineTo(f.left + int(std::trunc(u)), f.top + f.height);
  } else {
    ConstantQLines(rec, c, f, u, v, print).draw();
    c->Pen()->setStyle(psSolid);
    c->Pen()->setWidth(HorizontalLength(2, print));
    c->MoveTo(f.left, f.top + int(std::trunc(v)));
    c->LineTo(f.left + f.width, f.top + int(std::trunc(v)));
  }
  const int cx = f.left + int(std::trunc(u)), cy = f.top + int(std::trunc(v));
  if (discrete) {
    const double px = limited(f.width / f.range5), py = limited(f.height / f.range0);
    // The pixels per unit on each axis are the semi-axes of the unit circle: a width of 400 over a
    // real range of 2.5 gives 160.
    drawCircle(f, cx, cy, int(std::trunc(px)), int(std::trunc(py)));
  } else {
    polarCircles(rec, c, f, step, cx, cy, print);
  }
  c->Pen()->setStyle(psDot);
  c->Pen()->setWidth(HorizontalLength(1, print));
}

void DrawPoleZeroLegends(data& rec, const PlotFrame& frame) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  const bool print = frame.print;
  const TColor colour = TColor(rec.curveColour[0]);
  c->Font()->setColor(colour);
  SetGraphFontSize(12, print);
  const Frame f(rec);
  const bool hertz = rec.snapshot.hertzUnits && !rec.showPrototype;
  if (!rec.polarGrid) {
    c->TextOut(f.left - c->TextWidth("Imag"), f.top - 3 * c->TextHeight("Imag") / 2, "Imag");
    if (!rec.snapshot.discrete) {
      const std::string scale = hertz ? "Scale=Hz" : "Scale=r/s";
      c->TextOut(f.left + f.width - c->TextWidth(scale) / 2,
                 f.top - c->TextHeight(scale) - VerticalLength(2, print), scale);
    }
    return;
  }
  const int w = c->TextWidth("Q"), h = c->TextHeight("Q");
  const int X = f.left - 2 * w, Y = f.top - 3 * h / 2;
  c->TextOut(X, Y, "Q");
  c->Pen()->setColor(colour);
  c->Pen()->setWidth(1);
  c->Pen()->setStyle(psSolid);
  const int ax = X + 3 * w / 2, ay = Y + w / 2;
  c->MoveTo(ax, ay);
  c->LineTo(ax + HorizontalLength(15, print), ay);
  // The angle counts clockwise from upwards: 90 points right here, 180 down and 0 up in the calls
  // below.
  DrawArrowHead(ax + HorizontalLength(15, print), ay, HorizontalLength(6, print), 90.0, colour);
  const int bx = X - HorizontalLength(7, print), by = Y + 3 * w / 2;
  c->MoveTo(bx, by);
  c->LineTo(bx, by + VerticalLength(15, print));
  DrawArrowHead(bx, by + VerticalLength(15, print), VerticalLength(6, print), 180.0, colour);

  const std::string legend = hertz ? "Fo (Hz)" : "Wo (r/s)";
  const int ox = f.left + int(std::trunc(f.u(rec)));
  const int x = ox - c->TextWidth(legend) / 2;
  const int lh = c->TextHeight(legend);
  // The upper frequency legend gives way to a graph title that reaches it. The lower one is drawn
  // in either case.
  if (frame.titleEnd < x + HorizontalLength(2, print)) {
    c->TextOut(x, f.top - lh - VerticalLength(12, print), legend);
    c->MoveTo(ox, f.top - VerticalLength(10, print));
    c->LineTo(ox, f.top - VerticalLength(2, print));
    DrawArrowHead(ox, f.top - VerticalLength(2, print), VerticalLength(6, print), 180.0, colour);
  }
  const int bottom = f.top + f.height;
  c->TextOut(x, bottom + VerticalLength(18, print), legend);
  c->MoveTo(ox, bottom + VerticalLength(16, print));
  c->LineTo(ox, bottom + VerticalLength(6, print));
  DrawArrowHead(ox, bottom + VerticalLength(6, print), VerticalLength(6, print), 0.0, colour);
}

void DrawPoleZeroRoots(data& rec, data& base, const PlotFrame& frame) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  const bool print = frame.print;
  const Frame f(rec);
  const int sets = std::clamp(rec.curveCount, 0, 2);
  auto marker = [&](int set, int x, int y) {
    if (set == 1 && rec.showZeros) DrawEllipse(x, y, HorizontalLength(4, print), VerticalLength(4, print));
    if (set == 0 && rec.showPoles) DrawCross(x, y, HorizontalLength(4, print), HorizontalLength(4, print));
  };
  // Base roots go through rec's limits too, so both records share one scale. The grouping arrays
  // have no set index, so one set must be counted and labelled before the next is placed.
  auto place = [&](const data& from, int set, int i) {
    rec.rootGroup[i] = 0;
    rec.rootMultiplicity[i] = 0;
    rec.rootPixel[set][i].x = f.left + roundedHalfDown(f.xOffset(rec, from.rootReal[set][i]));
    rec.rootPixel[set][i].y = f.top + f.height - roundedHalfDown(f.yOffset(rec, from.curve[set][i]));
    marker(set, rec.rootPixel[set][i].x, rec.rootPixel[set][i].y);
  };
  for (int s = 0; s < sets; ++s) {
    // With a height of 400 and limits -1 to 3 this adds 400 * -1 / 4 = -100, putting the origin
    // 100 pixels above the bottom edge.
    rec.originY = f.top + f.height + roundedHalfDown(f.height * rec.limitMin[0] / f.range0);
    rec.originX = f.left - roundedHalfDown(f.width * rec.limitMin[5] / f.range5);
    const TColor colour = TColor(rec.curveColour[s]);
    // The base goes first, so rec's markers lie on top and its pixels replace the base's in
    // rootPixel wherever both have a root of that index.
    if (rec.baseCaptured && rec.showBase) {
      c->Pen()->setColor(GraphBaseColour(print));
      c->Pen()->setWidth(print ? HorizontalLength(1, print) : 2);
      c->Font()->setColor(colour);
      const int n = rootCountOf(base, s);
      for (int i = 1; i <= n; ++i) place(base, s, i);
    }
    c->Pen()->setWidth(HorizontalLength(2, print));
    c->Pen()->setColor(colour);
    c->Font()->setColor(colour);
    const int n = rootCountOf(rec, s);
    for (int i = 1; i <= n; ++i) place(rec, s, i);

    // Coincident roots: one marker with the count beside it.
    for (int i = 1; i < n; ++i) {
      if (rec.rootMultiplicity[i] != 0) continue;
      for (int j = i + 1; j <= n; ++j) {
        if (rec.rootPixel[s][j].x != rec.rootPixel[s][i].x || rec.rootPixel[s][j].y != rec.rootPixel[s][i].y)
          continue;
        // If roots 1, 2 and 4 share a pixel, root 2 is left with multiplicity 1, while roots 1 and
        // 4 end with 2. All three get group 1, and their nonzero multiplicity stops them from
        // starting a group of their own.
        ++rec.rootMultiplicity[i];
        rec.rootMultiplicity[j] = rec.rootMultiplicity[i];
        rec.rootGroup[j] = rec.rootGroup[i] = i;
      }
    }
    SetGraphFontSize(8, print);
    for (int i = 1; i <= n; ++i) {
      if (rec.rootGroup[i] == 0) continue;
      bool last = true;
      // Only the last member of a group writes the count, since it holds the final multiplicity:
      // root 4 of the example above writes 2 + 1 = 3.
      for (int j = i + 1; j <= n && last; ++j) last = rec.rootGroup[j] != rec.rootGroup[i];
      if (!last) continue;
      char count[16];
      std::snprintf(count, sizeof count, "%d", rec.rootMultiplicity[i] + 1);
      c->TextOut(rec.rootPixel[s][i].x + HorizontalLength(5, print), rec.rootPixel[s][i].y - VerticalLength(2, print),
                 count);
    }
  }
}

// The order must match the fields of PoleZeroPainters. The first two painters have the same
// signature, so swapping them would still compile.
void InstallPoleZeroLayout() {
  SetPoleZeroPainters({DrawPoleZeroAxesAndGrid, DrawPoleZeroLegends, DrawPoleZeroRoots});
}
