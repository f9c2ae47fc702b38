#include "graphs/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "response/scale.h"
#include "numeric/mathl.h"

namespace {

constexpr double kPixelLimit = 65000.0;

TCanvas* surface() { return graphics != nullptr ? graphics->Canvas() : nullptr; }

// A double limited to +-65000 and converted by truncation; NaN gives 0.
int clampedTrunc(double v) {
  if (std::isnan(v)) return 0;
  return int(std::trunc(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

std::string formatted(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// v with `places` decimals.
std::string decimals(int places, double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, v);
  return text;
}

// The plot area of the record's last drawing.
struct Area {
  int left, top, width, height;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
};
Area areaOf(const data& rec) {
  return {rec.plotOrigin.x, rec.plotOrigin.y, rec.plotSize.x, rec.plotSize.y};
}

void centredText(TCanvas* c, int x, int y, const std::string& s) {
  c->TextOut(x - c->TextWidth(s) / 2, y, s);
}

// Connected runs of a curve, handed to the canvas as polylines.
class CurveRun {
 public:
  explicit CurveRun(TCanvas* c) : canvas_(c) {}
  ~CurveRun() { flush(); }
  void moveTo(int x, int y) {
    flush();
    points_.push_back(TPoint(x, y));
  }
  void lineTo(int x, int y) {
    if (points_.empty()) points_.push_back(pen_);
    points_.push_back(TPoint(x, y));
    pen_ = TPoint(x, y);
  }
  void setPen(int x, int y) {
    flush();
    pen_ = TPoint(x, y);
  }
  TPoint pen() const { return points_.empty() ? pen_ : points_.back(); }
  void flush() {
    if (points_.size() >= 2) canvas_->Polyline(points_);
    if (!points_.empty()) pen_ = points_.back();
    points_.clear();
  }

 private:
  TCanvas* canvas_;
  std::vector<TPoint> points_;
  TPoint pen_;
};

// A point of a curve in pixels, and where its value lies: 0 within the axis limits (on an
// edge included), 1 beyond the top, -1 beyond the bottom. A value just beyond a limit
// can share the edge's pixel row and is still outside.
struct CurvePoint {
  int x = 0, y = 0;
  int side = 0;
};

// The segment from the previous point p to n, clipped at the top and bottom edges. The pen
// draws from where it stands (after a staircase step, the step's end); crossings lie on the
// straight segment from p.
void clippedSegment(CurveRun& run, const CurvePoint& p, const CurvePoint& n, const Area& a) {
  auto crossing = [&](int edge) {
    if (n.y == p.y) return n.x;
    return p.x + int(std::trunc(double(n.x - p.x) * (edge - p.y) / double(n.y - p.y)));
  };
  auto edgeOf = [&](int side) { return side > 0 ? a.top : a.bottom(); };
  if (p.side == 0 && n.side == 0) {
    run.lineTo(n.x, n.y);
  } else if (p.side == 0) {
    const int edge = edgeOf(n.side);
    run.lineTo(crossing(edge), edge);
    run.setPen(n.x, n.y);
  } else if (n.side == 0) {
    const int edge = edgeOf(p.side);
    run.moveTo(crossing(edge), edge);
    run.lineTo(n.x, n.y);
  } else if (p.side != n.side) {
    // Through the whole plot in one step: the part between the edges.
    run.moveTo(crossing(edgeOf(p.side)), edgeOf(p.side));
    run.lineTo(crossing(edgeOf(n.side)), edgeOf(n.side));
    run.setPen(n.x, n.y);
  } else {
    run.setPen(n.x, n.y);
  }
}

}  // namespace

void DrawGridLine(int x1, int y1, int x2, int y2, bool print) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  if (print) {
    // Solid dashes: a dotted pen as wide as a paper line would draw dots.
    const TPenStyle style = c->Pen()->Style();
    c->Pen()->setStyle(psSolid);
    DrawDashedLine(x1, y1, x2, y2, std::max(1, c->Pen()->Width()));
    c->Pen()->setStyle(style);
  } else {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  }
}

int HorizontalLength(int n, bool print) {
  return print ? int((long long)n * Printer()->PageWidth() / 1024) : n;
}
int VerticalLength(int n, bool print) {
  return print ? int((long long)n * Printer()->PageHeight() / 721) : n;
}
void SetGraphFontSize(int size, bool print) {
  if (TCanvas* c = surface()) c->Font()->setSize(std::max(1, HorizontalLength(size, print)));
}

TColor GraphBackground(bool print) { return print ? clWhite : TColor(colourScheme.backgrcolor); }
TColor GraphTextColour(bool print) {
  return TColor(print ? colourScheme.txtprcolor : colourScheme.txtgrcolor);
}
TColor GraphGridColour(bool print) {
  return TColor(print ? colourScheme.gridprcolor : colourScheme.gridgrcolor);
}
TColor GraphBaseColour(bool print) {
  return TColor(print ? colourScheme.baseprcolor : colourScheme.basegrcolor);
}

void DrawGraphCurves(data& rec, bool print) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  const Area a = areaOf(rec);
  const int N = std::clamp(rec.pointCount, 0, graphMaxPointIndex);
  const bool staircase = rec.sampledCurve && rec.samplesPerPoint == 1;

  // Staircase spacing: k pixels per second, the first sample at offset o.
  double k = 0.0, T = rec.snapshot.samplePeriod;
  int o = 0;
  if (staircase) {
    const double span = rec.xStop - rec.xStart;
    k = a.width / (span != 0.0 && std::isfinite(span) ? span : 1e-100);
    o = clampedTrunc(k * (rec.firstSampleTime - rec.xStart));
  }
  auto xOf = [&](int j) {
    if (!staircase) return a.left + int((long long)j * a.width / std::max(1, N));
    if (o != 0) return a.left + o + clampedTrunc(k * T * (j - 1));
    return a.left + clampedTrunc(k * T * j);
  };

  for (int cv = 0; cv < 6; ++cv) {
    if (rec.curveAxis[cv] <= 0) continue;
    c->Pen()->setWidth(HorizontalLength(rec.isBaseCopy ? 1 : 2, print));
    c->Pen()->setColor(rec.isBaseCopy ? GraphBaseColour(print) : TColor(rec.curveColour[cv]));
    const double floor = (rec.isFreqGraph && cv == 2) ? 1e-100 : 1e-10;
    const double range = std::max(floor, rec.limitMax[cv] - rec.limitMin[cv]);
    const double lo = rec.limitMin[cv];
    const double* values = rec.curve[cv];
    // False for NaN: the curve breaks there.
    auto pointAt = [&](int j, int x, CurvePoint& pt) {
      const double r = a.height * (values[j] - lo) / range;
      if (std::isnan(r)) return false;
      pt.x = x;
      pt.y = a.top + a.height - clampedTrunc(r);
      pt.side = r > a.height ? 1 : (r < 0.0 ? -1 : 0);
      return true;
    };

    CurveRun run(c);
    CurvePoint prev;
    bool prevValid = pointAt(0, staircase && o != 0 ? a.left + o : a.left, prev);
    if (prevValid) {
      if (staircase && o != 0 && prev.side == 0) {
        run.moveTo(a.left, prev.y);
        run.lineTo(prev.x, prev.y);
      }
      if (prev.side == 0) run.moveTo(prev.x, prev.y);
      else run.setPen(prev.x, prev.y);
    }
    for (int j = 1; j <= N; ++j) {
      const int xn = xOf(j);
      if (xn > a.right()) {
        // Past the right edge (a staircase only): the last level runs on to the edge.
        if (prevValid && prev.side == 0) {
          run.moveTo(prev.x, prev.y);
          run.lineTo(a.right(), prev.y);
        }
        break;
      }
      if (staircase && prevValid && prev.side == 0) {
        if (run.pen() != TPoint(prev.x, prev.y)) run.moveTo(prev.x, prev.y);
        run.lineTo(xn, prev.y);
      }
      CurvePoint next;
      if (!pointAt(j, xn, next)) {
        run.flush();
        prevValid = false;
        continue;
      }
      if (!prevValid) {
        if (next.side == 0) run.moveTo(next.x, next.y);
        else run.setPen(next.x, next.y);
      } else {
        if (!staircase && run.pen() != TPoint(prev.x, prev.y)) run.setPen(prev.x, prev.y);
        clippedSegment(run, prev, next, a);
      }
      prev = next;
      prevValid = true;
    }
  }
}

namespace {

// The logarithmic horizontal axis: decade lines, digit lines and finer subdivisions.
class LogAxis {
 public:
  LogAxis(TCanvas* c, const Area& a, bool print, double lo, int D0, double m)
      : c_(c), a_(a), print_(print), lo_(lo), D0_(D0), m_(m) {}
  // The decade offset of the last line drawn (0 while none is).
  int lastDecade() const { return lastDecade_; }

  // Pixel offset from the left edge of 10^(D0 + o) x mantissa.
  double offset(int o, double mantissa) const {
    return (std::log10(mantissa) + o - (lo_ - D0_)) * m_;
  }
  bool visible(double x) const {
    return x >= -1.0 && x <= a_.width + 1.0;
  }
  // Draws the line of the value and its label with its top `below` under the plot.
  bool line(int o, double mantissa, const std::string& label, int below) {
    const double x = offset(o, mantissa);
    if (!visible(x)) return false;
    const int px = a_.left + clampedTrunc(x);
    lastDecade_ = o;
    DrawGridLine(px, a_.top, px, a_.bottom(), print_);
    centredText(c_, px, a_.bottom() + VerticalLength(below, print_), label);
    return true;
  }
  // Divides [from, from + length) of decade o when it is wide enough, `level` decimals.
  void subdivide(int o, double from, double length, int level) {
    if (level > 5) return;
    const double x0 = offset(o, from), x1 = offset(o, from + length);
    const double distance = x1 - x0;
    if (!(distance > a_.width / 4.0)) return;
    if (x1 < -1.0 || x0 > a_.width + 1.0) return;  // nothing of it shows
    const int every = distance > a_.width / 2.0 ? 1 : 2;
    const double tenth = length / 10.0;
    for (int t = 0; t < 10; t += every) {
      const double v = from + t * tenth;
      if (t > 0 || level > 1) line(o, v, decimals(level, v), 6);
      subdivide(o, v, every * tenth, level + 1);
    }
  }

 private:
  TCanvas* c_;
  Area a_;
  bool print_;
  double lo_;
  int D0_;
  double m_;
  int lastDecade_ = 0;
};

void drawLogAxis(data& rec, TCanvas* c, const Area& a, bool print) {
  const double k = rec.snapshot.hertzUnits ? 2.0 * M_PI : 1.0;
  if (!(rec.xStart > 0.0) || !(rec.xStop > 0.0) || !std::isfinite(rec.xStart) ||
      !std::isfinite(rec.xStop))
    return;
  const double lo = std::log10(rec.xStart / k), hi = std::log10(rec.xStop / k);
  if (!(hi > lo) || a.width <= 0) return;
  const double flo = std::floor(lo), fhi = std::floor(hi);
  const int D0 = int(flo) + ((lo - flo < 0.05 && lo != flo) ? 1 : 0);
  const int D1 = int(fhi) + ((hi - fhi >= 0.05 && hi != fhi) ? 1 : 0);
  const double m = std::trunc(std::min(a.width / (hi - lo), 1e9));
  LogAxis axis(c, a, print, lo, D0, m);
  bool decadeDrawn = false;
  for (int o = -1; o <= D1 - D0; ++o) {
    for (int mant = 1; mant <= 9; ++mant) {
      if (mant == 1) {
        SetGraphFontSize(10, print);  // stays at 10 for the rest of the axis
        if (axis.line(o, 1.0, FormatEngValue(Pow10Int(D0 + o), 3, false, ""), 20))
          decadeDrawn = true;
      } else {
        axis.line(o, mant, formatted("%.0f", mant), 6);
      }
      axis.subdivide(o, mant, 1.0, 1);
    }
  }
  if (!decadeDrawn) {
    SetGraphFontSize(10, print);
    centredText(c, a.left + a.width / 2, a.bottom() + VerticalLength(20, print),
                "X " + FormatEngValue(Pow10Int(D0 + axis.lastDecade()), 3, false, ""));
  }
}

// The horizontal axis's scaling: the extremes it scales (widened for the pole-zero plots),
// the record's limits and drawn range set, the extremes given back.
void scaleLinearAxis(data& rec) {
  const double range = std::max(1e-100, rec.xStop - rec.xStart);
  const double keptMin0 = rec.curveMin[0], keptMax0 = rec.curveMax[0];
  const double keptMin5 = rec.curveMin[5], keptMax5 = rec.curveMax[5];
  const unsigned char keptKind = rec.graphKind;
  const bool zPlane = rec.graphKind == graphZPlane && rec.snapshot.discrete;
  const bool poleZero = rec.graphKind == graphSPlane || rec.graphKind == graphZPlane;

  // Symmetric range covering both axes (square pole-zero axes).
  auto symmetric = [&] {
    const double mx = std::max({rec.curveMax[5], -rec.curveMin[5], rec.curveMax[0], -rec.curveMin[0]});
    const double mn = std::min({rec.curveMin[5], -rec.curveMax[5], rec.curveMin[0], -rec.curveMax[0]});
    rec.curveMax[5] = mx;
    rec.curveMin[5] = mn;
  };
  if (zPlane && rec.squareAxes) {
    rec.xStop = std::max(rec.xStop, 0.999999);
    rec.xStart = std::min(rec.xStart, -0.999999);
    rec.curveMax[5] = rec.xStop;
    rec.curveMin[5] = rec.xStart;
    symmetric();
    rec.curveMin[0] = std::min({-0.999999, rec.curveMin[0], rec.curveMin[1]});
    rec.curveMax[0] = std::max({0.999999, rec.curveMax[0], rec.curveMax[1]});
  } else if (zPlane) {
    const double margin = 0.1 * std::max(1e-100, rec.curveMax[5] - rec.curveMin[5]);
    rec.curveMax[5] = std::max(rec.curveMax[5], 1.1) + margin;
    rec.curveMin[5] = std::min(rec.curveMin[5], -1.1) - margin;
    rec.curveMin[0] *= 1.1;
    rec.curveMax[0] *= 1.1;
  } else if (rec.graphKind == graphSPlane && rec.squareAxes) {
    symmetric();
  } else {
    rec.curveMin[5] = rec.xStart - 0.1 * range;
    rec.curveMax[5] = rec.xStop + 0.1 * range;
    if (!poleZero) rec.graphKind = 6;  // no held limits on the horizontal axis of curves
  }
  ScaleGraphAxis(rec, 5, rec.limitMax, rec.limitMin, rec.divs, true);
  rec.curveMin[0] = keptMin0;
  rec.curveMax[0] = keptMax0;
  rec.curveMin[5] = keptMin5;
  rec.curveMax[5] = keptMax5;
  rec.graphKind = keptKind;
}

void drawLinearAxis(data& rec, TCanvas* c, const Area& a, bool print) {
  const double range = std::max(1e-100, rec.xStop - rec.xStart);
  const bool poleZero = rec.graphKind == graphSPlane || rec.graphKind == graphZPlane;
  scaleLinearAxis(rec);

  const double lo5 = rec.limitMin[5], hi5 = rec.limitMax[5];
  const int below = VerticalLength(10, print);
  if (rec.hasRoots && rec.squareAxes && !rec.polarGrid) {
    // Lines symmetric about the imaginary axis with the vertical axis's step, dotted on
    // every target.
    const double span0 = rec.limitMax[0] - rec.limitMin[0];
    const double P = span0 / std::max(1, rec.divs[0]);
    const int s = span0 != 0.0 ? clampedTrunc(a.height * P / span0) : 0;
    const double span5 = hi5 - lo5;
    const int z = span5 != 0.0 ? clampedTrunc(-lo5 / span5 * a.width) : 0;
    if (s > 0) {
      for (int n = 1; n < 65000 / s + 2; ++n) {
        const int prevRight = z + (n - 1) * s, prevLeft = z - (n - 1) * s;
        if (prevRight >= a.width && prevLeft <= 0) break;
        const int right = a.left + z + n * s, left = a.left + z - n * s;
        if (right < a.right()) {
          c->MoveTo(right, a.top);
          c->LineTo(right, a.bottom());
          centredText(c, right, a.bottom() + below, formatted("%.3g", n * P));
        }
        if (left > a.left) {
          c->MoveTo(left, a.top);
          c->LineTo(left, a.bottom());
          centredText(c, left, a.bottom() + below, formatted("%.3g", -n * P));
        }
      }
    }
    centredText(c, a.left + z, a.bottom() + below, "0");
  } else {
    const int d = std::max(1, rec.divs[5]);
    const double step = (hi5 - lo5) / d;
    const double span5 = std::max(1e-100, hi5 - lo5);
    const long long S = clampedTrunc(a.width * (hi5 - lo5) / range);
    const int shift = clampedTrunc(S * (rec.xStart - lo5) / span5);
    for (int i = 0; i <= rec.divs[5]; ++i) {
      const long long off = poleZero ? (long long)i * a.width / d : i * S / d - shift;
      if (off < -HorizontalLength(5, print) || off > a.width + HorizontalLength(20, print))
        continue;
      const int x = a.left + int(off);
      if (!rec.polarGrid) DrawGridLine(x, a.top, x, a.bottom(), print);
      double v = i * step + lo5;
      // A tick within the rounding of the sum from zero is zero, as on the vertical axes.
      if (!poleZero && std::fabs(v) <= 0.01 * span5) v = 0.0;
      std::string label;
      if (poleZero) {
        if (std::fabs(v) < 1e-8) v = 0.0;
        label = formatted("%.3g", v);
      } else {
        label = FormatEngValueDouble(v, 3, false, "");
      }
      // The polar grid labels its circles and lines itself; tick labels would overprint them.
      if (!rec.polarGrid) centredText(c, x, a.bottom() + below, label);
    }
  }
  if (rec.graphKind == graphSPlane) {
    const int w = c->Pen()->Width();
    const TPenStyle style = c->Pen()->Style();
    c->Pen()->setWidth(HorizontalLength(2, print));
    c->Pen()->setStyle(psSolid);
    const int x = a.left + clampedTrunc(a.width * (0.0 - lo5) / std::max(1e-100, hi5 - lo5));
    c->MoveTo(x, a.top);
    c->LineTo(x, a.bottom());
    c->Pen()->setWidth(w);
    c->Pen()->setStyle(style);
  }
}

}  // namespace

void ScaleLinearXAxis(data& rec) { scaleLinearAxis(rec); }

void DrawXAxisGrid(data& rec, bool fresh, bool print) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  c->Pen()->setWidth(HorizontalLength(1, print));
  SetGraphFontSize(8, print);
  c->Pen()->setColor(GraphGridColour(print));
  c->Pen()->setStyle(psDot);
  if (!fresh) return;
  const Area a = areaOf(rec);
  if (rec.logX)
    drawLogAxis(rec, c, a, print);
  else
    drawLinearAxis(rec, c, a, print);
  c->Pen()->setStyle(psDot);
  c->Pen()->setWidth(HorizontalLength(1, print));
}

int DrawDashedLine(int x1, int y1, int x2, int y2, int unit) {
  TCanvas* c = surface();
  if (unit < 1) unit = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double theta = std::atan2(dy, dx);
  const int n = int(std::trunc(std::sqrt(dx * dx + dy * dy))) / unit;
  if (c == nullptr) return n;
  const double cs = std::cos(theta), sn = std::sin(theta);
  for (int k = 0; k <= n; k += 4) {
    c->MoveTo(x1 + int(std::trunc(k * unit * cs)), y1 + int(std::trunc(k * unit * sn)));
    c->LineTo(x1 + int(std::trunc((k + 1) * unit * cs)), y1 + int(std::trunc((k + 1) * unit * sn)));
  }
  return n;
}

void DrawEllipse(int x, int y, int rx, int ry) {
  if (TCanvas* c = surface()) c->Arc(x - rx, y - ry, x + rx, y + ry, x + rx, y, x + rx, y);
}

void DrawCross(int x, int y, int dx, int dy) {
  TCanvas* c = surface();
  if (c == nullptr) return;
  c->MoveTo(x - dx, y - dy);
  c->LineTo(x + dx, y + dy);
  c->MoveTo(x - dx, y + dy);
  c->LineTo(x + dx, y - dy);
}
