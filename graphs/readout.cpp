/*
 * Turns the mouse position in a plot into a small text box of values, and records markers with the
 * same pass. ShowGraphReadout lets one of three collectors, chosen by graph kind, fill a Box, then
 * measures, places and paints it. With the right button down and a usable markerCount, texts and
 * position also go into that marker's slot; ReevaluateGraphMarkers replays stored points this way
 * after setting the button flags itself. The record carries the state between these steps, so
 * pointer and flags must be set before the call. PrintGraph separately sends a record to the
 * printer.
 */
#include "graphs/readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/plotter.h"
#include "numeric/mathl.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;

// These two kinds get the fixed four-line box, with no cursor line and no marker text.
bool isPoleZero(const data& rec) {
  return rec.graphKind == graphSPlane || rec.graphKind == graphZPlane;
}

std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string withWord(double value, const char* word) {
  char text[96];
  std::snprintf(text, sizeof text, "%.4g %s", value, word);
  return text;
}

// Copies a marker text within its capacity, cut short when it is longer.
void storeMarkerText(data& rec, int line, int k, const std::string& s) {
  if (line < 0 || line > 5 || k < 1 || k > graphMaxMarkers) return;
  char* out = rec.markerText[line][k];
  // One character is kept back for the terminator, which std::string::copy does not write.
  const std::size_t n = std::min(s.size(), std::size_t(graphMarkerTextCapacity - 1));
  s.copy(out, n);
  out[n] = '\0';
}

int pointCountOf(const data& rec) { return std::clamp(rec.pointCount, 0, graphMaxPointIndex); }

// The fraction of the plot width at pixel px, 0 for an empty plot.
double widthFraction(const data& rec, int px) {
  // The result is not limited to 0..1: a pixel left of the plot gives a negative fraction, and
  // callers that need the limits clamp it themselves.
  const int w = rec.plotSize.x;
  if (w <= 0) return 0.0;
  return double(px - rec.plotOrigin.x) / double(w);
}

// The fraction of a span, 0 when the span is empty or not a number.
double spanFraction(double offset, double span) {
  if (span == 0.0 || !std::isfinite(span)) return 0.0;
  const double t = offset / span;
  return std::isfinite(t) ? t : 0.0;
}

// The sample of a staircase curve at time t: points 0..N hold the samples from
// firstSampleTime to lastSampleTime, widened by a sample at an end that falls between
// samples.
int sampleIndex(const data& rec, double t) {
  const int n0 = pointCountOf(rec);
  double n = n0 - 1;
  double a = rec.firstSampleTime;
  double b = rec.lastSampleTime;
  const double period = rec.snapshot.samplePeriod;
  if (period > 0.0 && std::isfinite(period)) {
    const double startSteps = rec.xStart / period;
    const double stopSteps = rec.xStop / period;
    // A start more than a thousandth of a period off a sample adds the sample before it. With
    // period 1, xStart 0.5, samples from 1 to 4 and pointCount 4, a becomes 0 and n becomes 4, so
    // t = 2.3 gives floor(4 * 2.3 / 4) = 2. The tolerance absorbs rounding in the division.
    if (std::isfinite(startSteps) && std::fabs(startSteps - double(RoundNearestD(startSteps))) > 0.001) {
      a -= period;
      n += 1;
    }
    if (std::isfinite(stopSteps) && std::fabs(stopSteps - double(RoundNearestD(stopSteps))) > 0.001) {
      b += period;
      n += 1;
    }
  }
  const double at = std::floor(n * spanFraction(t - a, b - a));
  // Written as a negation so that a NaN also ends at point 0; the other end is held at the last
  // point.
  if (!(at > 0.0)) return 0;
  return at >= double(n0) ? n0 : int(at);
}

// Filled by one collector per read-out: pole-zero kinds use poleZeroLines alone, the others
// curveLines and abscissa.
struct Box {
  std::vector<std::string> curveLines;  // in the order collected
  std::string abscissa;
  std::vector<std::string> poleZeroLines;
};

// Frequency, impedance and reflection kinds.
void frequencyReadout(data& rec, int px, Box& box, bool capture) {
  const bool hertz = rec.snapshot.hertzUnits;
  const double u = std::clamp(widthFraction(rec, px), 0.0, 1.0);
  double x = 0.0, t = 0.0;
  if (rec.logX) {
    // x is in radians per second after either branch. On a log axis from 1 to 100, the middle of
    // the plot gives exp(2.303) = 10.
    x = std::exp(rec.lnXStart + u * (rec.lnXStop - rec.lnXStart));
    t = spanFraction(std::log(x) - rec.lnXStart, rec.lnXStop - rec.lnXStart);
  } else {
    const double plain = rec.xStart + u * (rec.xStop - rec.xStart);
    // A hertz axis stores its limits in hertz, so the value is converted here and back for the
    // text: the middle of 0 to 1000 Hz gives x = 3141.6 and prints as 500 Hz.
    x = hertz ? plain * kTwoPi : plain;
    t = spanFraction((hertz ? x / kTwoPi : x) - rec.xStart, rec.xStop - rec.xStart);
  }
  box.abscissa = hertz ? FormatEngValueDouble(x / kTwoPi, 4, true, "Hz")
                       : FormatEngValueDouble(x, 4, true, "r/s");
  const int k0 = capture ? rec.markerCount : 0;
  if (capture) storeMarkerText(rec, 0, k0, box.abscissa);
  const int n = pointCountOf(rec);
  const morvane::ReadoutIndex at = morvane::ReadoutPosition(n * t, n);
  static constexpr int kCurveOfRow[5] = {0, 3, 1, 4, 2};
  const int curves = std::clamp(rec.curveCount, 0, 6);
  for (int k = curves - 1; k >= 0; --k) {
    // Rows are collected from last to first and painted in reverse. With five curves the box
    // therefore reads, from the top, curves 0, 3, 1, 4, 2; a sixth keeps its own number.
    const int c = k < 5 ? kCurveOfRow[k] : k;
    const double v = morvane::ReadoutValue(rec, c, at);
    std::string text;
    switch (c) {
      case 0: text = withWord(v, "dB"); break;
      case 1: text = withWord(v, "Deg"); break;
      case 2: text = FormatEngValueDouble(v, 4, false, "Sec"); break;
      case 4: text = withWord(v, "Rad"); break;
      default: text = withWord(v, ""); break;
    }
    if (capture) storeMarkerText(rec, rec.curveCount - c, k0, text);
    // A curve without an axis is left out of the box, though its marker text has already been
    // stored above.
    if (rec.curveAxis[c] > 0) box.curveLines.push_back(std::move(text));
  }
}

void timeReadout(data& rec, int px, Box& box, bool capture) {
  const double u = std::clamp(widthFraction(rec, px), 0.0, 1.0);
  const double t = rec.xStart + u * (rec.xStop - rec.xStart);
  box.abscissa = FormatEngValueDouble(t, 4, true, "Sec");
  const int k0 = capture ? rec.markerCount : 0;
  if (capture) storeMarkerText(rec, 0, k0, box.abscissa);
  const int n = pointCountOf(rec);
  const morvane::ReadoutIndex at =
      morvane::ReadoutPosition(n * spanFraction(t - rec.xStart, rec.xStop - rec.xStart), n);
  // A sampled curve holds its value between samples, so one stored point is read instead of
  // interpolating between two.
  const int sample = rec.sampledCurve ? sampleIndex(rec, t) : 0;
  const int curves = std::clamp(rec.curveCount, 0, 6);
  for (int k = curves - 1; k >= 0; --k) {
    const double v = rec.sampledCurve ? rec.curve[k][sample] : morvane::ReadoutValue(rec, k, at);
    const char* word = k == 0   ? (rec.userDataInput ? "output" : "step")
                       : k == 1 ? (rec.userDataInput ? "input" : "ramp")
                       : k == 2 ? "imp"
                                : "";
    std::string text = withWord(v, word);
    if (capture) storeMarkerText(rec, rec.curveCount - k, k0, text);
    if (rec.curveAxis[k] > 0) box.curveLines.push_back(std::move(text));
  }
}

void poleZeroReadout(data& rec, int px, int py, Box& box) {
  const int w = rec.plotSize.x, h = rec.plotSize.y;
  const double fx = w > 0 ? double(px - rec.plotOrigin.x) / w : 0.0;
  const double fy = h > 0 ? double(py - rec.plotOrigin.y) / h : 0.0;
  const double re = rec.drawnMin[5] + fx * (rec.drawnMax[5] - rec.drawnMin[5]);
  // Pixels grow downwards, so the top of the plot is the maximum. Nothing is clamped: a pointer
  // outside the plot reads values beyond the drawn range.
  const double im = rec.drawnMax[0] - fy * (rec.drawnMax[0] - rec.drawnMin[0]);
  rec.mousePoint.xValue = re;
  rec.mousePoint.yValue = im;
  const double m = std::sqrt(re * re + im * im);
  const bool z = rec.graphKind == graphZPlane;
  const bool hertz = rec.snapshot.hertzUnits;
  const char* name = z ? "Mag" : hertz ? "Fo" : "Wo";
  const char* unit = z ? "" : hertz ? "Hz" : "r/s";
  // Both branches push exactly four lines in this order; the painter reads them by index 0 to 3,
  // so adding or skipping one needs a change there too.
  box.poleZeroLines.push_back(std::string(name) + "=" + FormatEngValueDouble(m, 4, true, unit));
  if (z) {
    int degrees = 0;
    if (re != 0.0 && im != 0.0) {
      // Cut towards zero: re = 1, im = 2 is 63.43 degrees and prints 63, and im = -2 prints -63.
      const double a = std::trunc(std::atan2(im, re) * kDegreesPerRadian);
      degrees = std::isfinite(a) ? int(a) : 0;
    }
    box.poleZeroLines.push_back("Ang=" + std::to_string(degrees) + " deg");
  } else {
    // Re 3 and Im 4 give a magnitude of 5 and Q = 5 / 6 = 0.8333. The absolute value keeps Q
    // positive in the right half plane, and re = 0 is caught before the division.
    box.poleZeroLines.push_back(re == 0.0 ? std::string("Q=Inf")
                                          : printed("Q=%.4g", m / std::fabs(2.0 * re)));
  }
  box.poleZeroLines.push_back(printed("Re=%.4g", re));
  box.poleZeroLines.push_back(printed("Im=%.4g", im));
}

void setReadoutFont(TFont& f) {
  f.setName("Arial");
  f.setSize(8);
  f.setColor(clWindowText);
}

// The dotted cursor line through the plot, drawn afresh into its image.
void drawCursorLine(TImage* line, const data& rec, int px) {
  line->setTransparent(colourScheme.backgrcolor != 0xFFFFFF);
  line->Picture()->Assign(static_cast<const TPicture*>(nullptr));
  const int height = std::max(rec.plotSize.y, 1);
  // One pixel wide and as high as the plot, so ShowGraphReadout can afterwards move it by setting
  // Left alone.
  line->setBounds(px, rec.plotOrigin.y, 1, height);
  TCanvas* c = line->Canvas();
  c->Pen()->setStyle(psDot);
  c->Pen()->setWidth(1);
  c->Pen()->setColor(TColor(colourScheme.txtgrcolor));
  c->MoveTo(0, 0);
  c->LineTo(0, height);
  line->setVisible(true);
}

}  // namespace

namespace morvane {

// Splits a position into a point and the fraction towards the next: 3.25 of 10 gives 3 and 0.25.
// Position 10 gives 9 and 1.0 rather than 10 and 0, so index + 1 remains a point of the curve.
ReadoutIndex ReadoutPosition(double pos, int pointCount) {
  ReadoutIndex at;
  const int n = std::clamp(pointCount, 0, graphMaxPointIndex);
  if (n == 0 || !(pos > 0.0)) return at;  // also NaN
  if (pos >= double(n)) {
    at.index = n - 1;
    at.fraction = 1.0;
    return at;
  }
  at.index = std::min(int(pos), n - 1);
  at.fraction = std::clamp(pos - at.index, 0.0, 1.0);
  return at;
}

double ReadoutValue(const data& rec, int c, ReadoutIndex at) {
  if (c < 0 || c >= 6) return 0.0;
  const int i = std::clamp(at.index, 0, graphMaxPointIndex);
  const double a = rec.curve[c][i];
  // Fractions 0 and 1 return the stored points untouched; the formula below would turn an infinite
  // neighbour into NaN. Between them, 2 and 6 at 0.25 give 3.
  if (at.fraction <= 0.0 || i + 1 > graphMaxPointIndex) return a;
  const double b = rec.curve[c][i + 1];
  if (at.fraction >= 1.0) return b;
  return a + (b - a) * at.fraction;
}

}  // namespace morvane

void ShowGraphReadout(TImage* note, TImage* line, data& rec) {
  const int px = rec.mousePoint.x, py = rec.mousePoint.y;
  const bool poleZero = isPoleZero(rec);
  // The marker slot must already be counted in markerCount, because the texts and position go into
  // slot markerCount itself.
  const bool capture = rec.rightDown && rec.markerCount >= 1 && rec.markerCount <= graphMaxMarkers;

  // The pole-zero windows pass the same image as note and line, so it must not be moved as a
  // cursor line.
  if (!poleZero && line != nullptr) {
    line->setLeft(px);
    if (rec.readoutOnly && !line->Visible()) drawCursorLine(line, rec, px);
  }
  if (note != nullptr) note->Picture()->Assign(static_cast<const TPicture*>(nullptr));

  Box box;
  if (poleZero) {
    poleZeroReadout(rec, px, py, box);
  } else if (rec.graphKind == graphTime) {
    timeReadout(rec, px, box, capture);
  } else {
    frequencyReadout(rec, px, box, capture);
  }

  // Box geometry.
  TFont font;
  setReadoutFont(font);
  const std::vector<std::string>& lines = poleZero ? box.poleZeroLines : box.curveLines;
  const int h = morvane::TextHeight(font.state());
  int widest = poleZero ? 0 : morvane::TextWidth(font.state(), box.abscissa);
  for (const std::string& s : lines) widest = std::max(widest, morvane::TextWidth(font.state(), s));
  const int width = widest + 4;
  const int count = int(box.curveLines.size());
  // Rows are h - 2 apart, with an extra half row before the last group. For h = 14, two curves
  // need 7 * 12 / 2 = 42 pixels and the pole-zero box needs 54.
  const int height = poleZero ? 9 * (h - 2) / 2 : (2 * count + 3) * (h - 2) / 2;
  const int lineLeft = (!poleZero && line != nullptr) ? line->Left() : px;
  int left = px + h / 2;
  int top = py - height - h / 2;
  // Past the right limit the box is mirrored about the cursor: with the line at 300, h 14 and
  // width 60, left goes from 307 to 233, which ends 7 pixels before the line. The next test
  // mirrors the top about the pointer in the same way.
  if (left + width > rec.plotOrigin.x * 19 / 10 + rec.plotSize.x)
    left = 2 * lineLeft - width - left;
  if (top < rec.plotOrigin.y / 10 + toolbarHeight) top = 2 * py - top - height;

  if (capture) {
    const int k = rec.markerCount;
    const int w = rec.plotSize.x, ph = rec.plotSize.y;
    // Stored as a fraction of the plot, independent of its pixel size: a line at 150 in a plot
    // from 50, 400 wide, gives 0.25. The label offset stays in pixels, and the vertical fraction
    // refers to the bottom edge of the box.
    rec.markerXFrac[k] = w != 0 ? double(lineLeft - rec.plotOrigin.x) / w : 0.0;
    rec.markerLabelDx[k] = left - lineLeft;
    rec.markerYFrac[k] = ph != 0 ? double(top + height - rec.plotOrigin.y) / ph : 0.0;
  }

  // Comes after the marker has been stored, so a capture works without a note image.
  if (note == nullptr) return;
  note->setBounds(left, top, width, std::max(height, 1));
  TCanvas* c = note->Canvas();
  c->Brush()->setStyle(bsSolid);
  c->Brush()->setColor(TColor(colourScheme.foregrcolor));
  c->FillRect(TRect(0, 0, width, std::max(height, 1)));
  c->Brush()->setStyle(bsClear);
  c->Font()->Assign(&font);
  if (poleZero) {
    const int rows[4] = {-1, h - 3, (5 * h - 10) / 2 - 1, (7 * h - 14) / 2 - 1};
    for (int j = 0; j < 4; ++j) c->TextOut(2, rows[j], box.poleZeroLines[std::size_t(j)]);
  } else {
    // Undoes the collecting order, so the curve collected last is painted on top.
    for (int j = 0; j < count; ++j)
      c->TextOut(2, j * (h - 2) - 1, box.curveLines[std::size_t(count - 1 - j)]);
    c->TextOut(2, (2 * count + 1) * (h - 2) / 2 - 1, box.abscissa);
  }
  // A right press alone fills the box without showing it. Hiding it again is left to the caller.
  if (rec.leftDown) note->setVisible(true);
}

void ReevaluateGraphMarkers(data& rec, TImage* note, TImage* line) {
  const int count = std::min(rec.markerCount, graphMaxMarkers);
  if (count <= 0) return;
  // The host images stay hidden: no box is shown and no cursor line drawn.
  const unsigned char leftDown = rec.leftDown, readoutOnly = rec.readoutOnly;
  rec.leftDown = 0;
  rec.readoutOnly = 0;
  rec.rightDown = 1;
  for (int k = 1; k <= count; ++k) {
    // Aims the capture at marker k. The loop ends at count, so markerCount finishes at its old
    // value, or at the maximum if it was above that.
    rec.markerCount = k;
    rec.mousePoint = rec.markerPoint[k];
    ShowGraphReadout(note, line, rec);
  }
  rec.rightDown = 0;
  rec.leftDown = leftDown;
  rec.readoutOnly = readoutOnly;
}

void PrintGraph(const std::string& title, TForm* form, data& rec, data& base) {
  // The dialog falls back to the application as its owner when the graphics form or its print
  // dialog does not exist.
  TComponent* owner = graphics != nullptr && graphics->PrintDialog1 != nullptr
                          ? static_cast<TComponent*>(graphics->PrintDialog1)
                          : static_cast<TComponent*>(Application);
  TPrintDialog* dialog = new TPrintDialog(owner);
  if (dialog->Execute()) {
    if (rec.overlayMode) {
      form->Print();
    } else {
      TPrinter* printer = Printer();
      // Orientation and title are set before BeginDoc because they have to be known when the job
      // starts.
      printer->setOrientation(poLandscape);
      printer->setTitle(title);
      printer->BeginDoc();
      if (rec.isFreqGraph) {
        PlotFreqGraph(rec, base, form, true, false);
      } else if (rec.isTimeGraph || rec.hasRoots) {
        PlotTimeGraph(rec, base, form, true, false);
      }
      printer->EndDoc();
    }
  }
  // Reached after printing and after a cancelled dialog alike, so the dialog does not stay with
  // its owner.
  delete dialog;
}
