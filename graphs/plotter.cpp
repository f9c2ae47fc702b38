/*
 * Draws frequency, time and pole-zero graphs to the window, printer, an overlay image or the
 * clipboard's picture, through one canvas on the graphics form that is pointed at the target. The
 * frequency and time entry points assign axes and colours in the record, then call the shared
 * drawing routine. That routine stores the plot geometry in the record and draws texts, axes and
 * curves in that order, since scaling the axes comes before the limits are used for curves and
 * titles. Once an overlay has started, later passes skip the background, vertical axes and frame.
 * Pole-zero parts come from registered callbacks.
 */
#include "graphs/plotter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/designparam.h"
#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/curves.h"
#include "response/scale.h"
#include "records/recordtext.h"

namespace {

// A function-local static is built on first use, so painters can be registered even while other
// static objects are still being initialised.
PoleZeroPainters& poleZeroPainters() {
  static PoleZeroPainters painters;
  return painters;
}

// Accepts only a char array, not a pointer, so the field's size is still part of its type when it
// reaches RecordText.
template <std::size_t N>
std::string text(const char (&field)[N]) {
  return std::string(RecordText(field));
}

std::string tickLabel(double v, bool eng) {
  if (eng) return FormatEngValueDouble(v, 3, false, " ");
  char s[64];
  std::snprintf(s, sizeof s, "%.3g", v);
  return s;
}

bool isPoleZeroKind(const data& rec) {
  return rec.graphKind == graphSPlane || rec.graphKind == graphZPlane;
}

// The cast gives the null a type, which selects the Assign that takes a picture pointer.
void clearPicture(TImage* image) { image->Picture()->Assign(static_cast<const TPicture*>(nullptr)); }

// The design line under the plot.
void designLine(const data& rec, TCanvas* c, int top, int height, bool print) {
  SetGraphFontSize(print ? 8 : (controlHeight >= 20 ? 7 : 9), print);
  c->TextOut(print ? HorizontalLength(16, print) : 8, top + height + VerticalLength(38, print),
             DescribeDesign(rec.snapshot));
}

// Repeats the size choice made in designLine so that the date, drawn at the other end of the same
// area, matches it. Change both together.
int designLineFontSize(bool print) { return print ? 8 : (controlHeight >= 20 ? 7 : 9); }

// The geometry of one drawing.
struct Layout {
  int W = 0, H = 0;  // drawing size
  int left = 0, top = 0, width = 0, height = 0;
};

// The plot area: left margin from the widest tick label, top below the band and titles.
Layout layoutFor(TCanvas* c, int W, int H, bool print, bool toClip) {
  Layout g;
  g.W = W;
  g.H = H;
  SetGraphFontSize(8, print);
  // The margin is measured after size 8 is set, because TextWidth depends on the current font and
  // the tick labels are drawn at that size. The sample has a sign, three digits and an exponent,
  // the long form that tickLabel gives.
  g.left = c->TextWidth("-5.55E-05") + HorizontalLength(5, print);
  g.top = print ? 80 * H / 721 : toolbarHeight + 32;
  // The left margin is taken off on both sides, which leaves the right-hand axis labels as much
  // room as the left-hand ones.
  g.width = W - 2 * g.left;
  g.height = H - g.top - (print ? 40 * H / 721 : 60);
  // The page and the clipboard picture have no toolbar band, so the plot moves up by its height.
  // The height is worked out before this, so the shift moves the plot without stretching it.
  if (print || toClip) g.top -= VerticalLength(toolbarHeight, print);
  return g;
}

// Tick value i of an axis from lo with the given step; a value within 1 % of the range
// of zero is zero.
double tickValue(int i, double step, double lo, double hi) {
  // Rounding can leave a residue where zero is meant: with lo = -0.3 and step = 0.1, i = 3 gives
  // about 5.6e-17, which would be printed as such without the test.
  const double v = i * step + lo;
  return std::fabs(v) <= 0.01 * std::fabs(hi - lo) ? 0.0 : v;
}

// Scales the axes, then draws the horizontal grid and the labels on both sides. It needs exactly
// one curve on the left axis, whose divisions fix the grid; otherwise it returns with nothing
// scaled or drawn. At most two right-hand curves get labels.
void verticalAxes(data& rec, TCanvas* c, const Layout& g, bool print) {
  int leftCount = 0, rightCount = 0, L = -1, R1 = -1, R2 = -1;
  for (int cv = 0; cv < 6; ++cv) {
    if (rec.curveAxis[cv] == 1) {
      ++leftCount;
      if (L < 0) L = cv;
    } else if (rec.curveAxis[cv] == 2) {
      ++rightCount;
      if (R1 < 0)
        R1 = cv;
      else if (R2 < 0)
        R2 = cv;
    }
  }
  const int gap = HorizontalLength(8, print);
  if (leftCount != 1) return;
  c->Font()->setColor(TColor(rec.curveColour[L]));
  // The left axis is scaled first because the calls for the other curves are given L as their
  // reference. Divisions and steps are read only after these calls.
  ScaleGraphAxis(rec, L, rec.limitMax, rec.limitMin, rec.divs, true);
  for (int k = 0; k < 5; ++k)
    if (k != L) ScaleSecondAxis(rec, L, k, rec.limitMax, rec.limitMin, rec.divs);
  // At least one division, since the count is a divisor in lineY and in both steps.
  const int divs = std::max(1, rec.divs[L]);
  auto lineY = [&](int i) { return g.top + int((long long)i * g.height / divs); };
  const double step = (rec.limitMax[L] - rec.limitMin[L]) / divs;
  for (int i = 0; i <= divs; ++i) {
    DrawGridLine(g.left, lineY(i), g.left + g.width, lineY(i), print);
    const std::string label =
        tickLabel(tickValue(i, step, rec.limitMin[L], rec.limitMax[L]), rec.curveEngLabels[L]);
    // Values rise with i while pixel rows grow downwards, hence divs - i: the label for i = 0, the
    // lower limit, goes to the bottom line.
    c->TextOut(g.left - c->TextWidth(label) - gap, lineY(divs - i) - c->TextHeight(label) / 2,
               label);
  }
  // Right-hand labels: one curve centred on each grid line, two in rows above and below.
  auto rightLabels = [&](int R, int row) {
    c->Font()->setColor(TColor(rec.curveColour[R]));
    // The right-hand range is divided by the left axis's count, so its labels fall on the same
    // grid lines. A range of 0 to 50 over 10 divisions is labelled in steps of 5.
    const double stepR = (rec.limitMax[R] - rec.limitMin[R]) / divs;
    for (int n = 0; n <= divs; ++n) {
      const std::string label =
          tickLabel(tickValue(n, stepR, rec.limitMin[R], rec.limitMax[R]), rec.curveEngLabels[R]);
      const int h = c->TextHeight(label);
      const int y = lineY(divs - n);
      c->TextOut(g.left + g.width + gap, row == 0 ? y - h / 2 : (row < 0 ? y - h : y), label);
    }
  };
  if (rightCount == 1) {
    rightLabels(R1, 0);
  } else if (rightCount >= 2) {
    rightLabels(R1, -1);
    ScaleSecondAxis(rec, L, R2, rec.limitMax, rec.limitMin, rec.divs);
    rightLabels(R2, 1);
  }
}

// The title of curve c beside the curve at point j: its y from the value there, above the
// curve when the value lies above the middle of the axis, below it otherwise.
bool curveLabelY(const data& rec, int cv, int j, double limit, const Layout& g, bool print,
                 int& y) {
  // Returns false, leaving y untouched, when the value or the computed height is not a number; the
  // caller then skips the title.
  const double p = rec.curve[cv][j];
  if (std::isnan(p)) return false;
  // Height above the bottom of the plot in pixels. The floor on the span prevents a division by
  // zero when both limits are equal.
  double r = g.height * (p - rec.limitMin[cv]) /
             std::max(1e-10, rec.limitMax[cv] - rec.limitMin[cv]);
  if (std::isnan(r)) return false;
  // Clamping comes before the cast to int below, because converting an infinite or out-of-range
  // double is undefined. Points outside the limits get their title at the edge of the plot.
  r = std::clamp(std::min(r, limit), 0.0, double(g.height));
  // Goes by the half the point lies in: with limits 0 to 10, a value of 2 is below the middle, so
  // the offset is negative and the title moves up the screen; a value of 8 moves it down. Both
  // directions lead towards the middle of the plot.
  const int e = (rec.limitMin[cv] + rec.limitMax[cv]) / 2.0 > p ? -VerticalLength(20, print)
                                                                 : VerticalLength(5, print);
  y = g.top + (g.height - int(r)) + e;
  return true;
}

// Puts the left curve's title at its first point and the titles of up to two right-hand curves at
// the last point, each in its curve's colour. Like verticalAxes, it does nothing unless exactly
// one curve is on the left.
void curveLabels(const data& rec, TCanvas* c, const Layout& g, bool print) {
  int leftCount = 0, L = -1, rights[2] = {-1, -1}, rightCount = 0;
  for (int cv = 0; cv < 6; ++cv) {
    // The count goes up only when the axis test succeeds, so L keeps the first left curve while
    // further ones are still counted for the check below.
    if (rec.curveAxis[cv] == 1 && leftCount++ == 0) L = cv;
    if (rec.curveAxis[cv] == 2 && rightCount < 2) rights[rightCount++] = cv;
  }
  if (leftCount != 1) return;
  // pointCount serves as the index of the last point here, so it is capped at the largest valid
  // index.
  const int N = std::clamp(rec.pointCount, 0, graphMaxPointIndex);
  int y = 0;
  c->Font()->setColor(TColor(rec.curveColour[L]));
  // Curve titles sit one place after the curve number, because title[0] holds the x axis title;
  // title[7] is the graph's own title.
  if (curveLabelY(rec, L, 0, 65000.0, g, print, y))
    c->TextOut(g.left + HorizontalLength(10, print), y, text(rec.title[L + 1]));
  const double limit = rightCount == 2 ? 64000.0 : 65000.0;
  int firstY = 0;
  bool firstDrawn = false;
  for (int i = 0; i < rightCount; ++i) {
    const int R = rights[i];
    if (!curveLabelY(rec, R, N, limit, g, print, y)) continue;
    const std::string s = text(rec.title[R + 1]);
    const int h = c->TextHeight(s);
    // Keeps two right-hand titles from overlapping. With a text height of 14 and the first title
    // at 100, a second one at 95 moves to 114. firstDrawn matters because the first may have been
    // skipped and left no position.
    if (i == 1 && firstDrawn && std::abs(y - firstY) < h) y = firstY + h;
    c->Font()->setColor(TColor(rec.curveColour[R]));
    c->TextOut(g.left + g.width - c->TextWidth(s) - HorizontalLength(10, print), y, s);
    if (i == 0) {
      firstY = y;
      firstDrawn = true;
    }
  }
}

// Turns a coordinate into a pixel that is fit for the int conversion: not-a-number gives 0, and
// huge values stop at 65000 either way.
int clampedPixel(double v) {
  if (std::isnan(v)) return 0;
  return int(std::trunc(std::clamp(v, -65000.0, 65000.0)));
}

// Draws for each marker a vertical line and a text box: the x text at the bottom and the values of
// the visible curves stacked above it. The brush must already hold the background colour, as it
// fills the boxes.
void markers(const data& rec, TCanvas* c, const Layout& g, bool print, TColor textColour) {
  c->Pen()->setWidth(HorizontalLength(1, print));
  c->Font()->setColor(textColour);
  static constexpr int kTimeOrder[] = {1, 2, 3};
  static constexpr int kOtherOrder[] = {3, 1, 4, 2, 5};
  // Text rows run opposite to curve numbers, cv = curveCount - v. With five curves the second list
  // visits curves 2, 4, 1, 3, 0; with three, the first visits 2, 1, 0. The first visible one is
  // drawn lowest.
  const int* order = rec.isTimeGraph ? kTimeOrder : kOtherOrder;
  const int orderCount = rec.isTimeGraph ? 3 : 5;
  const int count = std::clamp(rec.markerCount, 0, graphMaxMarkers);
  // Markers are numbered from 1, so index 0 of the marker arrays is not used here.
  for (int k = 1; k <= count; ++k) {
    const int lineX = clampedPixel(g.width * rec.markerXFrac[k] + g.left);
    int E = lineX + HorizontalLength(rec.markerLabelDx[k], print);
    int J = clampedPixel(g.height * rec.markerYFrac[k] + g.top);
    if (print) E -= HorizontalLength(2, print);
    // The pen is borrowed for the marker line only; its style and colour are put back afterwards.
    const TPenStyle style = c->Pen()->Style();
    const TColor colour = c->Pen()->Color();
    c->Pen()->setStyle(print ? psSolid : psDot);
    c->Pen()->setColor(print ? GraphGridColour(true) : textColour);
    c->MoveTo(lineX, g.top);
    c->LineTo(lineX, g.top + g.height);
    c->Pen()->setStyle(style);
    c->Pen()->setColor(colour);

    const std::string xText = text(rec.markerText[0][k]);
    const int h = c->TextHeight(xText) * 7 / 8;
    J -= h;
    int shown = 0, widest = c->TextWidth(xText);
    std::string lines[5];
    for (int i = 0; i < orderCount; ++i) {
      const int v = order[i];
      const int cv = rec.curveCount - v;
      if (cv < 0 || cv >= 6 || rec.curveAxis[cv] == 0) continue;
      lines[shown] = text(rec.markerText[v][k]);
      widest = std::max(widest, c->TextWidth(lines[shown]));
      ++shown;
    }
    // For a text height of 16, h is 14; with two values the box is 45 high and reaches from J - 31
    // to J + 16. The values then start at J - 17 and J - 31, the upper one level with the box's
    // top.
    const int boxHeight = h * 5 / 4 + h * shown;
    c->FillRect(TRect(E - HorizontalLength(2, print), J + h - boxHeight,
                      E + widest + HorizontalLength(2, print), J + h * 8 / 7));
    c->TextOut(E, J, xText);
    for (int m = 1; m <= shown; ++m) c->TextOut(E, J - m * h - h / 4, lines[m - 1]);
  }
}

// The texts above and below the plot: the delay's deviation, the x grid, the design line,
// the notes, the titles and the date; the frame the pole-zero painters draw in back.
PlotFrame DrawPlotTexts(data& rec, TCanvas* c, const Layout& g, TForm* window, bool print, bool fresh,
                        TColor textColour) {
  if (window->Name() == "GSfreq" && rec.showDelayStdDev) {
    SetGraphFontSize(8, print);
    c->Font()->setColor(TColor(rec.curveColour[2]));
    c->TextOut(HorizontalLength(3, print), HorizontalLength(20, print), "Group Delay");
    char line[80];
    std::snprintf(line, sizeof line, "Pass Band Std Dev = %.4g", rec.delayStdDev);
    c->TextOut(HorizontalLength(3, print), VerticalLength(32, print), line);
    c->Font()->setColor(textColour);
  }
  // On a fresh pole-zero plot the registered axes painter, called later, takes the place of this
  // grid.
  if (!(isPoleZeroKind(rec) && fresh)) DrawXAxisGrid(rec, fresh, print);
  c->Font()->setColor(textColour);
  designLine(rec, c, g.top, g.height, print);
  SetGraphFontSize(9, print);
  const std::string note1 = text(rec.annotation1), note2 = text(rec.annotation2);
  if (!note1.empty()) c->TextOut(HorizontalLength(5, print), g.top - VerticalLength(32, print), note1);
  if (!note2.empty()) c->TextOut(HorizontalLength(5, print), g.top - VerticalLength(20, print), note2);
  // Measured while the notes' font size is still set; the title's larger font would give a
  // different width.
  const int annotationWidth =
      std::max(c->TextWidth(note1), c->TextWidth(note2)) + HorizontalLength(10, print);
  SetGraphFontSize(15, print);
  const std::string graphTitle = text(rec.title[7]);
  // The title is centred over the plot unless the notes reach that far. With the centred start at
  // 260 and notes ending at 300, it starts at 300.
  const int titleX =
      std::max(g.left + g.width / 2 - c->TextWidth(graphTitle) / 2, annotationWidth);
  c->TextOut(titleX, g.top - VerticalLength(32, print), graphTitle);
  PlotFrame frame;
  frame.print = print;
  frame.fresh = fresh;
  frame.titleEnd = titleX + c->TextWidth(graphTitle);
  frame.textColour = textColour;
  SetGraphFontSize(12, print);
  const std::string xTitle = rec.polarGrid ? std::string() : text(rec.title[0]);
  c->TextOut(g.left + g.width / 2 - c->TextWidth(xTitle) / 2,
             g.top + g.height + VerticalLength(35, print), xTitle);
  SetGraphFontSize(designLineFontSize(print), print);
  const std::string date = text(rec.dateText);
  c->TextOut(g.W - c->TextWidth(date) - HorizontalLength(8, print),
             g.top + g.height + VerticalLength(40, print), date);

  return frame;
}

// The vertical axes with their grids and the plot's frame.
void DrawAxesAndFrame(data& rec, TCanvas* c, const Layout& g, const PlotFrame& frame, bool print, bool fresh,
                      TColor background) {
  c->Pen()->setColor(GraphGridColour(print));
  c->Pen()->setStyle(psDot);
  SetGraphFontSize(8, print);
  // The painters are optional, so each is tested before its call; without one, that part of the
  // plot is left out.
  if (isPoleZeroKind(rec) && fresh) {
    if (poleZeroPainters().axesAndGrid) poleZeroPainters().axesAndGrid(rec, frame);
  } else if (fresh) {
    verticalAxes(rec, c, g, print);
  }
  if (fresh) {
    c->Pen()->setColor(GraphGridColour(print));
    c->Pen()->setStyle(psSolid);
    c->Pen()->setWidth(HorizontalLength(3, print));
    // A clear brush makes Rectangle draw only the outline. A solid one would paint over the grid
    // just drawn.
    c->Brush()->setStyle(bsClear);
    c->Rectangle(g.left, g.top, g.left + g.width, g.top + g.height);
    c->Brush()->setStyle(bsSolid);
    c->Brush()->setColor(background);
    if (isPoleZeroKind(rec) && poleZeroPainters().legends) poleZeroPainters().legends(rec, frame);
  }
}

// Curves (the base curves under them), roots, curve labels and markers.
void DrawPlotCurves(data& rec, data& base, TCanvas* c, const Layout& g, const PlotFrame& frame, bool print,
                    TColor background, TColor textColour) {
  c->Pen()->setStyle(psSolid);
  c->Pen()->setWidth(HorizontalLength(2, print));
  SetGraphFontSize(8, print);
  // Records with roots get root markers instead of curves and curve titles. The text markers at
  // the end are drawn in either case.
  if (rec.hasRoots) {
    if (poleZeroPainters().rootMarkers) poleZeroPainters().rootMarkers(rec, base, frame);
  } else {
    // The base record takes over axes, limits, divisions and plot area so that both sets of curves
    // share one scale. It is drawn first and so lies underneath.
    if (rec.showBase && rec.baseAvailable) {
      for (int a = 0; a < graphAxes; ++a) {
        // Copied even when 0, so a curve switched off in the record does not keep an old axis in
        // the base; limits are taken only for curves in use.
        base.curveAxis[a] = rec.curveAxis[a];
        if (rec.curveAxis[a] != 0) {
          base.limitMin[a] = rec.limitMin[a];
          base.limitMax[a] = rec.limitMax[a];
          base.divs[a] = rec.divs[a];
        }
      }
      base.plotOrigin = rec.plotOrigin;
      base.plotSize = rec.plotSize;
      DrawGraphCurves(base, print);
    }
    DrawGraphCurves(rec, print);
    curveLabels(rec, c, g, print);
  }
  // The curve drawing may have used the brush, and markers fills its text boxes with whatever is
  // set.
  c->Brush()->setColor(background);
  c->Brush()->setStyle(bsSolid);
  markers(rec, c, g, print, textColour);
}

// The clipboard's copy of the picture, and an overlay's picture back on the window.
void HandOver(data& rec, TCanvas* c, TForm* window, TImage* monClip, TImage* overlay, int W, int H, bool print,
              bool clip, bool toClip) {
  if (toClip || clip) {
    // Moves the shared canvas to the window before the clipboard picture is copied and cleared, as
    // it may still be drawing into that picture.
    c->setHandle(window->Canvas()->Handle());
    // In overlay mode the accumulated drawing is in the overlay image, so the clipboard picture is
    // made from it, less the toolbar band.
    if (rec.overlayMode && overlay != nullptr) {
      clearPicture(monClip);
      monClip->setBounds(0, 0, overlay->Width(), std::max(1, overlay->Height() - toolbarHeight));
      monClip->Canvas()->CopyRect(TRect(0, 0, W, H - toolbarHeight), overlay->Canvas(),
                                  TRect(0, toolbarHeight, W, H));
    }
    Clipboard()->Assign(monClip->Picture());
    clearPicture(monClip);
  }
  paintingBusy = false;
  // Overlay drawing happens off screen, and this is where it becomes visible. The fill first
  // covers window areas the image does not reach.
  if (rec.overlayMode && overlay != nullptr && !print) {
    TCanvas* wc = window->Canvas();
    wc->Brush()->setColor(TColor(colourScheme.backgrcolor));
    wc->Brush()->setStyle(bsSolid);
    wc->FillRect(TRect(0, toolbarHeight, window->Width(), window->Height()));
    wc->CopyRect(TRect(0, toolbarHeight, W, H), overlay->Canvas(), TRect(0, toolbarHeight, W, H));
  }
}

}  // namespace

void SetPoleZeroPainters(PoleZeroPainters painters) { poleZeroPainters() = std::move(painters); }

// Draws the record with the axes already assigned in it. Without a graphics form or window it
// returns before changing anything. Past that point, each way out must detach the canvas handle
// and clear paintingBusy; HandOver does the latter on the normal path.
void PlotGraph(data& rec, data& base, TForm* window, bool print, bool clip) {
  if (graphics == nullptr || window == nullptr) return;
  TCanvas* c = graphics->Canvas();
  TImage* monClip = graphics->MonClip;

  // Start and target.
  paintingBusy = true;
  window->HorzScrollBar()->setVisible(false);
  // True for an ordinary drawing and for the first pass of an overlay; later passes add to the
  // existing image.
  const bool fresh = !(rec.overlayMode && rec.overlayStarted);
  const bool toClip = clip && fresh;
  clearPicture(monClip);
  const int W = print ? Printer()->PageWidth() : window->ClientWidth();
  const int H = print ? Printer()->PageHeight() : window->ClientHeight();
  if (toClip) monClip->setBounds(0, 0, W, std::max(1, H - toolbarHeight));
  c->setHandle(nullptr);
  TCanvas* target = nullptr;
  TImage* overlay = rec.overlayMode ? rec.overlayImage : nullptr;
  if (print) {
    target = Printer()->Canvas();
  } else if (overlay != nullptr) {
    if (fresh) {
      clearPicture(overlay);
      overlay->setBounds(overlay->Left(), overlay->Top(), window->ClientWidth(),
                         window->ClientHeight());
    }
    target = overlay->Canvas();
  } else if (toClip) {
    target = monClip->Canvas();
  } else {
    target = window->Canvas();
  }
  // The target must be attached before layoutFor runs, since text is measured on this canvas.
  c->setHandle(target->Handle());
  c->Font()->setName("Arial");

  // Geometry.
  const Layout g = layoutFor(c, W, H, print, toClip);
  // Stored before any drawing because DrawGraphCurves receives only the record, not the layout.
  rec.plotOrigin.x = g.left;
  rec.plotOrigin.y = g.top;
  rec.plotSize.x = base.plotSize.x = g.width;
  rec.plotSize.y = base.plotSize.y = g.height;

  // Background and pens.
  const TColor foreground = TColor(colourScheme.foregrcolor);
  const TColor background = GraphBackground(print);
  const TColor textColour = GraphTextColour(print);
  window->setColor(foreground);
  const bool onScreen = !print && !toClip;
  if (onScreen) {
    c->Brush()->setColor(foreground);
    c->Brush()->setStyle(bsSolid);
    c->FillRect(TRect(0, 0, window->ClientWidth(), toolbarHeight));
  }
  c->Brush()->setColor(background);
  c->Brush()->setStyle(bsSolid);
  c->Font()->setColor(textColour);
  SetGraphFontSize(15, print);
  c->Pen()->setWidth(HorizontalLength(1, print));
  c->Pen()->setStyle(psSolid);
  c->Pen()->setColor(textColour);
  if (toClip)
    c->FillRect(TRect(0, 0, monClip->Width(), monClip->Height()));
  else if (onScreen && fresh)
    c->FillRect(TRect(0, toolbarHeight, window->ClientWidth(), window->ClientHeight()));
  // An overlay is printed by copying the window's picture, so nothing is redrawn and
  // overlayStarted keeps its value. On a page 2000 wide the picture spans 100 to 1900.
  if (print && rec.overlayMode) {
    // The window's picture, reduced to the page less a 5 % margin on each side.
    c->FillRect(TRect(0, 0, W, H));
    c->CopyRect(TRect(W / 20, H / 20, 19 * W / 20, 19 * H / 20), window->Canvas(),
                TRect(0, toolbarHeight, window->ClientWidth(), window->ClientHeight()));
    c->setHandle(nullptr);
    paintingBusy = false;
    return;
  }

  const PlotFrame frame = DrawPlotTexts(rec, c, g, window, print, fresh, textColour);
  DrawAxesAndFrame(rec, c, g, frame, print, fresh, background);
  DrawPlotCurves(rec, base, c, g, frame, print, background, textColour);
  HandOver(rec, c, window, monClip, overlay, W, H, print, clip, toClip);
  // The next call in overlay mode then draws on top. A call with the mode off resets the flag, so
  // a later overlay starts fresh.
  rec.overlayStarted = rec.overlayMode;
  c->setHandle(nullptr);
}

namespace {

// Colours of the curves: 0 and 3 the first, 1 and 4 the second, 2 the third.
void assignColours(data& rec, bool paper) {
  const TColor first = TColor(paper ? colourScheme.cur1prcolor : colourScheme.cur1grcolor);
  const TColor second = TColor(paper ? colourScheme.cur2prcolor : colourScheme.cur2grcolor);
  const TColor third = TColor(paper ? colourScheme.cur3prcolor : colourScheme.cur3grcolor);
  rec.curveColour[0] = rec.curveColour[3] = std::uint32_t(first);
  rec.curveColour[1] = rec.curveColour[4] = std::uint32_t(second);
  rec.curveColour[2] = std::uint32_t(third);
}

void clearAxes(data& rec) {
  // The clamp keeps a bad curveCount from writing outside the six entries. Entries from curveCount
  // upwards keep their old axis.
  const int count = std::clamp(rec.curveCount, 0, 6);
  for (int cv = 0; cv < count; ++cv) rec.curveAxis[cv] = 0;
}

// A diplexer design has no graph of its own: on the window the old picture goes and the
// design line says which design this is.
void showNoGraph(data& rec, TForm* window, bool print, bool clip) {
  // Printing and copying produce no output for such a design.
  if (print || clip || graphics == nullptr || window == nullptr) return;
  TCanvas* c = graphics->Canvas();
  paintingBusy = true;
  c->setHandle(window->Canvas()->Handle());
  c->Font()->setName("Arial");
  const Layout g = layoutFor(c, window->ClientWidth(), window->ClientHeight(), false, false);
  c->Brush()->setColor(GraphBackground(false));
  c->Brush()->setStyle(bsSolid);
  c->FillRect(TRect(0, toolbarHeight, window->ClientWidth(), window->ClientHeight()));
  c->Font()->setColor(GraphTextColour(false));
  designLine(rec, c, g.top, g.height, false);
  c->setHandle(nullptr);
  paintingBusy = false;
}

void plotUnlessDiplexer(data& rec, data& base, TForm* window, bool print, bool clip) {
  if (rec.snapshot.diplexer1 || rec.snapshot.diplexer2)
    showNoGraph(rec, window, print, clip);
  else
    PlotGraph(rec, base, window, print, clip);
}

}  // namespace

// The first shown quantity, in the order magnitude, phase, delay, gets the left axis (1) and the
// others the right (2). That yields the single left curve and at most two right ones that
// verticalAxes expects. With decibel magnitude and delay shown, curve 0 gets 1 and curve 2 gets 2.
void PlotFreqGraph(data& rec, data& base, TForm* window, bool print, bool clip) {
  clearAxes(rec);
  assignColours(rec, print && !clip);
  if (rec.showMag) {
    rec.curveAxis[rec.magInDb ? 0 : 3] = 1;
    if (rec.showPhase) rec.curveAxis[rec.phaseInDeg ? 1 : 4] = 2;
    if (rec.showDelay) rec.curveAxis[2] = 2;
  } else if (rec.showPhase) {
    rec.curveAxis[rec.phaseInDeg ? 1 : 4] = 1;
    if (rec.showDelay) rec.curveAxis[2] = 2;
  } else if (rec.showDelay) {
    rec.curveAxis[2] = 1;
  }
  plotUnlessDiplexer(rec, base, window, print, clip);
}

// Same scheme as for frequency graphs, in the order step, ramp, impulse on curves 0, 1 and 2. If
// none is shown, no axis is assigned and the plot has no vertical axis labels.
void PlotTimeGraph(data& rec, data& base, TForm* window, bool print, bool clip) {
  clearAxes(rec);
  assignColours(rec, print && !clip);
  if (rec.showStep) {
    rec.curveAxis[0] = 1;
    if (rec.showRamp) rec.curveAxis[1] = 2;
    if (rec.showImpulse) rec.curveAxis[2] = 2;
  } else if (rec.showRamp) {
    rec.curveAxis[1] = 1;
    if (rec.showImpulse) rec.curveAxis[2] = 2;
  } else if (rec.showImpulse) {
    rec.curveAxis[2] = 1;
  }
  plotUnlessDiplexer(rec, base, window, print, clip);
}
