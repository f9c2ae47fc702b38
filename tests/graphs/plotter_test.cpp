// The plotter on the recording device: the frame, the axes and the texts of a frequency
// graph, the switches, the horizontal axes, staircases, clipping, values that are not
// finite, diplexer records and fixed text fields.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/designparam.h"
#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/curves.h"
#include "graphs/plotter.h"
#include "tests/graphs/fixtures.h"

namespace {

using Op = TRecordingDevice::Op;
using Record = TRecordingDevice::Record;
using morvane::test::newRecord;

int fontHeight(int points) { return FontPixelHeight(points); }

// The tests measure text with the same font name and point sizes they expect on the canvas, so
// expected positions come from measured widths and not from fixed pixel numbers.
TFontState arial(int points) {
  TFontState f;
  f.name = "Arial";
  f.pixelHeight = fontHeight(points);
  return f;
}
int textWidth(const std::string& s, int points) { return morvane::TextWidth(arial(points), s); }
int textHeight(int points) { return morvane::TextHeight(arial(points)); }

// The pointers refer to entries in the device's own record list, so use them before the next
// clearRecords or drawing on that device.
std::vector<const Record*> ofOp(const TRecordingDevice& d, Op op) {
  std::vector<const Record*> out;
  for (const Record& r : d.records())
    if (r.op == op) out.push_back(&r);
  return out;
}

// The whole text must match: a search for "-5" does not find "-50".
std::vector<const Record*> textsEqual(const TRecordingDevice& d, const std::string& s) {
  std::vector<const Record*> out;
  for (const Record* r : ofOp(d, Op::Text))
    if (r->text == s) out.push_back(r);
  return out;
}

// Every segment of the polylines drawn in colour c.
struct Segment {
  TPoint a, b;
};
// Selection is by pen colour alone, so anything else stroked in that colour counts as well. A
// polyline of n points gives n - 1 segments, and a single Line record gives one.
std::vector<Segment> segmentsIn(const TRecordingDevice& d, TColor c) {
  std::vector<Segment> out;
  for (const Record& r : d.records()) {
    if (r.pen.color != c) continue;
    if (r.op == Op::Polyline)
      for (std::size_t i = 1; i < r.points.size(); ++i) out.push_back({r.points[i - 1], r.points[i]});
    if (r.op == Op::Line) out.push_back({r.points[0], r.points[1]});
  }
  return out;
}

// Fixture for whole plots in a window. Each test gets a fresh application state, a filled record
// and an empty base record. The expected geometry is worked out here from the window's client
// size, so the tests compare the plotter with a second, separate calculation.
class Plotting : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Application->CreateForm(graphics);
    // These globals enter the layout: with a toolbar of 26 the plot's top comes to 26 + 32 = 58.
    toolbarHeight = controlHeight = 26;
    colourScheme = colourscheme();
    // The window gets Application as its owner, and no test deletes it.
    window = new TForm(Application);
    window->setBounds(0, 0, 870, 640);
    morvane::test::fillFrequencyFixture(*rec);
  }
  void TearDown() override {
    // The global form pointer is dropped before the reset, so that it does not outlive the form it
    // refers to.
    graphics = nullptr;
    Application->Reset();
  }
  TRecordingDevice& device() { return *window->recording(); }
  void plotFreq() {
    // Clearing first means the records hold one drawing. Tests that plot twice therefore look at
    // the second result alone.
    device().clearRecords();
    PlotFreqGraph(*rec, *base, window, false, false);
  }
  // The margin leaves room for a long label, "-5.55E-05" at 8 points, plus 5 pixels. The same
  // margin is kept on the right, which is why width() subtracts it twice.
  int left() const { return textWidth("-5.55E-05", 8) + 5; }
  int top() const { return toolbarHeight + 32; }
  int width() const { return window->ClientWidth() - 2 * left(); }
  int height() const { return window->ClientHeight() - top() - 60; }
  // Dotted horizontal lines across the plot.
  int horizontalGridLines() {
    int n = 0;
    // Both ends must lie exactly on the frame's sides, so vertical lines and shorter marks are not
    // counted.
    for (const Record* r : ofOp(device(), Op::Line))
      if (r->pen.style == psDot && r->points[0].y == r->points[1].y &&
          r->points[0].x == left() && r->points[1].x == left() + width())
        ++n;
    return n;
  }
  TForm* window = nullptr;
  std::unique_ptr<data> rec = newRecord(), base = newRecord();
};

// Checks the layout of a complete graph piece by piece: the geometry stored in both records, the
// frame, the grid lines, the left and right labels, and last the texts around the plot.
TEST_F(Plotting, FrequencyGraphFrameAxesAndTexts) {
  plotFreq();
  EXPECT_EQ(rec->plotOrigin.x, left());
  EXPECT_EQ(rec->plotOrigin.y, top());
  EXPECT_EQ(rec->plotSize.x, width());
  EXPECT_EQ(rec->plotSize.y, height());
  EXPECT_EQ(base->plotSize.x, width()) << "the base record learns the plot size";
  EXPECT_EQ(graphics->Canvas()->Handle(), nullptr) << "the surface points at nothing after";
  EXPECT_FALSE(paintingBusy);

  // The frame: pen 3 in the screen grid colour.
  const auto frames = ofOp(device(), Op::Rectangle);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->pen.width, 3);
  EXPECT_EQ(frames[0]->pen.color, TColor(colourScheme.gridgrcolor));
  EXPECT_EQ(frames[0]->brush.style, bsClear);
  EXPECT_EQ(frames[0]->rect, TRect(left(), top(), left() + width(), top() + height()));

  // -40..0 dB in 8 divisions: nine grid lines and the labels 0, -5 ... -40 in curve 1's colour.
  ASSERT_EQ(rec->divs[0], 8);
  EXPECT_EQ(horizontalGridLines(), 9);
  // Label i belongs to grid line i counted from the top: i = 3 gives "-15" at top() + 3 * height()
  // / 8. The product is formed before the integer division, so the rounding loss stays below one
  // pixel per line and does not add up.
  for (int i = 0; i <= 8; ++i) {
    const std::string label = i == 0 ? "0" : "-" + std::to_string(5 * i);
    const auto found = textsEqual(device(), label);
    ASSERT_FALSE(found.empty()) << label;
    const Record* t = found[0];
    EXPECT_EQ(t->font.color, TColor(colourScheme.cur1grcolor)) << label;
    // Left labels are right-aligned: whatever their width, they end 8 pixels before the frame.
    EXPECT_EQ(t->rect.Left + textWidth(label, 8), left() - 8) << label;
    const int lineY = top() + i * height() / 8;
    EXPECT_EQ(t->rect.Top, lineY - textHeight(8) / 2) << label;
  }

  // The right labels come in two rows per line: the phase above it, the delay below it.
  int phaseRows = 0, delayRows = 0;
  for (const Record* t : ofOp(device(), Op::Text)) {
    // Right labels are left-aligned, 8 pixels beyond the frame. Their colour tells phase from
    // delay, and a grid line touches the bottom of the one and the top of the other.
    if (t->rect.Left != left() + width() + 8) continue;
    for (int n = 0; n <= 8; ++n) {
      const int lineY = top() + n * height() / 8;
      if (t->font.color == TColor(colourScheme.cur2grcolor) && t->rect.Bottom == lineY) ++phaseRows;
      if (t->font.color == TColor(colourScheme.cur3grcolor) && t->rect.Top == lineY) ++delayRows;
    }
  }
  EXPECT_EQ(phaseRows, 9);
  EXPECT_EQ(delayRows, 9);

  // The design line, the titles and the date at their places.
  const int bottom = top() + height();
  // Titles are centred on the plot by taking half their measured width from its middle. The bottom
  // right text is aligned to the window's edge with 8 pixels to spare.
  const struct {
    std::string text;
    int x, y;
  } texts[] = {
      {DescribeDesign(rec->snapshot), 8, bottom + 38},
      {"Frequency Response", left() + width() / 2 - textWidth("Frequency Response", 15) / 2,
       top() - 32},
      {"Frequency (Rad/Sec)", left() + width() / 2 - textWidth("Frequency (Rad/Sec)", 12) / 2,
       bottom + 35},
      {"15 Dec 2026 10:00", window->ClientWidth() - textWidth("15 Dec 2026 10:00", 7) - 8,
       bottom + 40},
  };
  // Exactly one match is required, so a text drawn twice fails just as a missing one does.
  for (const auto& t : texts) {
    const auto found = textsEqual(device(), t.text);
    ASSERT_EQ(found.size(), 1u) << t.text;
    EXPECT_EQ(found[0]->rect.Left, t.x) << t.text;
    EXPECT_EQ(found[0]->rect.Top, t.y) << t.text;
  }
  // The expected design line comes from DescribeDesign itself, so an empty result would make the
  // comparison above worthless.
  EXPECT_FALSE(DescribeDesign(rec->snapshot).empty());
}

// In curveAxis the index is the curve (0 magnitude, 1 phase, 2 delay) and the value is its place:
// 1 for the left axis, 2 for the right, 0 for none. Hiding the magnitude moves the phase to the
// left.
TEST_F(Plotting, SwitchesChooseTheAxes) {
  rec->showMag = 0;
  plotFreq();
  EXPECT_EQ(rec->curveAxis[1], 1) << "the phase takes the left axis";
  EXPECT_EQ(rec->curveAxis[2], 2);
  EXPECT_EQ(rec->curveAxis[0], 0);
  // Its labels are the left ones, in its colour.
  int leftPhaseLabels = 0;
  for (const Record* t : ofOp(device(), Op::Text))
    if (t->font.color == TColor(colourScheme.cur2grcolor) &&
        t->rect.Left + textWidth(t->text, 8) == left() - 8)
      ++leftPhaseLabels;
  // One label for each grid line, and n divisions have n + 1 lines.
  EXPECT_EQ(leftPhaseLabels, rec->divs[1] + 1);

  // Everything off: frame, horizontal axis and texts only.
  rec->showPhase = rec->showDelay = 0;
  // The magnitude is still switched off from the first half of the test, so no curve is left now.
  plotFreq();
  EXPECT_EQ(ofOp(device(), Op::Rectangle).size(), 1u);
  EXPECT_EQ(horizontalGridLines(), 0);
  for (TColor c : {TColor(colourScheme.cur1grcolor), TColor(colourScheme.cur2grcolor),
                   TColor(colourScheme.cur3grcolor)})
    EXPECT_TRUE(segmentsIn(device(), c).empty());
  EXPECT_FALSE(textsEqual(device(), FormatEngValue(1.0L, 3, false, "")).empty())
      << "the log axis keeps its decade labels";
  EXPECT_FALSE(textsEqual(device(), "Frequency Response").empty());
  EXPECT_TRUE(textsEqual(device(), "-40").empty());
}

// The horizontal axis on its own, drawn into a recording surface.
class HorizontalAxis : public Plotting {
 protected:
  // The shared canvas points at the test surface just for this one call and is detached again
  // afterwards, as the whole-plot functions leave it too.
  void draw() {
    surface.clearRecords();
    graphics->Canvas()->setHandle(&surface);
    DrawXAxisGrid(*rec, true, false);
    graphics->Canvas()->setHandle(nullptr);
  }
  // x of the dotted vertical lines, from the plot's left edge.
  std::vector<int> lines() {
    // Positions are relative to the plot, so 0 is the left edge and 600 the right edge of the
    // records built below.
    std::vector<int> xs;
    for (const Record* r : ofOp(surface, Op::Line))
      if (r->points[0].x == r->points[1].x) xs.push_back(r->points[0].x - rec->plotOrigin.x);
    return xs;
  }
  bool hasLineNear(int x) {
    // One pixel of tolerance absorbs the difference between rounding and truncating a position.
    for (int v : lines())
      if (std::abs(v - x) <= 1) return true;
    return false;
  }
  // The record keeps its range in radians per second, hence the factor 2 pi, while hertzUnits
  // makes the labels read in hertz. The plot spans x 50 to 650 and y 40 to 340, which is where the
  // fixed numbers in the tests come from. A new record is made, so earlier changes to rec are
  // lost.
  void logRecord(double fromHz, double toHz) {
    rec = newRecord();
    rec->logX = 1;
    rec->snapshot.hertzUnits = true;
    rec->xStart = 2 * M_PI * fromHz;
    rec->xStop = 2 * M_PI * toHz;
    rec->plotOrigin.x = 50;
    rec->plotOrigin.y = 40;
    rec->plotSize.x = 600;
    rec->plotSize.y = 300;
  }
  TRecordingDevice surface{900, 500};
};

// Three decades share 600 pixels, 200 for each. 100 Hz lies log10(100 / 20) = 0.699 decades from
// the start, at 139.8, and the next powers of ten follow at 339.8 and 539.8; the whole pixels are
// 139, 339 and 539.
TEST_F(HorizontalAxis, LogDecadesAndDigits) {
  logRecord(20.0, 20000.0);
  draw();
  for (int x : {0, 139, 339, 539, 600}) EXPECT_TRUE(hasLineNear(x)) << x;
  const int bottom = 40 + 300;
  EXPECT_EQ(FormatEngValue(1000.0L, 3, false, ""), "1 K");
  EXPECT_EQ(FormatEngValue(10000.0L, 3, false, ""), "10 K");
  const struct {
    std::string label;
    int x;
  } decades[] = {{FormatEngValue(100.0L, 3, false, ""), 139}, {"1 K", 339}, {"10 K", 539}};
  for (const auto& d : decades) {
    const auto found = textsEqual(surface, d.label);
    ASSERT_EQ(found.size(), 1u) << d.label;
    EXPECT_EQ(found[0]->font.pixelHeight, fontHeight(10)) << d.label;
    // The label's centre is compared, since its left edge depends on its width; the tolerance
    // covers the half pixel of an odd width and the rounding of the line.
    EXPECT_NEAR(found[0]->rect.Left + textWidth(d.label, 10) / 2.0, 50 + d.x, 1.5) << d.label;
    EXPECT_EQ(found[0]->rect.Top, bottom + 20) << d.label;
  }
  for (int digit = 2; digit <= 9; ++digit) {
    const auto found = textsEqual(surface, std::to_string(digit));
    // Digit 5 occurs at 50, 500 and 5000 Hz, three times. Digit 2 can also occur at 20000 Hz, the
    // right end, so the count is a lower bound.
    EXPECT_GE(found.size(), 3u) << digit;  // one in each full decade
    for (const Record* t : found) EXPECT_EQ(t->rect.Top, bottom + 6);
  }
  for (const Record* t : ofOp(surface, Op::Text))
    EXPECT_EQ(t->text.find("X "), std::string::npos) << "a decade line is drawn: no multiplier";
}

// No power of ten lies between 200 and 800 Hz, so the labels alone would not give the scale. They
// read as multiples, 2.2 for 220 Hz, and a multiplier "X 100" stands centred below the plot at 50
// + 300.
TEST_F(HorizontalAxis, LogSpanInsideOneDecade) {
  logRecord(200.0, 800.0);
  draw();
  for (const char* label : {"2.2", "2.4", "2.6", "2.8"})
    EXPECT_EQ(textsEqual(surface, label).size(), 1u) << label;
  const std::string x100 = "X " + FormatEngValue(100.0L, 3, false, "");
  const auto multiplier = textsEqual(surface, x100);
  ASSERT_EQ(multiplier.size(), 1u);
  EXPECT_NEAR(multiplier[0]->rect.Left + textWidth(x100, 10) / 2.0, 50 + 300, 1.0);
  EXPECT_EQ(multiplier[0]->rect.Top, 340 + 20);
}

// The position on a log axis needs the logarithm of the start, which has no finite value for these
// four. NaN is in the list because it fails every ordered comparison, so a plain test for start <=
// 0 would let it through.
TEST_F(HorizontalAxis, LogWithoutAPositiveFiniteEndDrawsNoGrid) {
  for (double start : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    // The range is rebuilt for each case, so that the start is the one bad value in the record.
    logRecord(20.0, 20000.0);
    rec->xStart = start;
    draw();
    EXPECT_TRUE(lines().empty()) << start;
    EXPECT_TRUE(ofOp(surface, Op::Text).empty()) << start;
  }
}

TEST_F(HorizontalAxis, LinearTimeAxisLabels) {
  morvane::test::fillTimeFixture(*rec);
  // The plot rectangle is set after the fixture has filled the record, so these numbers hold
  // whatever the fixture put there.
  rec->plotOrigin.x = 50;
  rec->plotOrigin.y = 40;
  rec->plotSize.x = 600;
  rec->plotSize.y = 300;
  draw();
  // 0..10 s fills the plot: 0 at its left edge, 10 at its right edge.
  const std::string zeroText = FormatEngValueDouble(0.0, 3, false, "");
  const std::string tenText = FormatEngValueDouble(10.0, 3, false, "");
  const auto zero = textsEqual(surface, zeroText);
  const auto ten = textsEqual(surface, tenText);
  ASSERT_EQ(zero.size(), 1u);
  ASSERT_EQ(ten.size(), 1u);
  // Labels of the linear axis are 8 points high, against 10 for the decades of the log axis, and
  // are centred under their ticks.
  EXPECT_NEAR(zero[0]->rect.Left + textWidth(zeroText, 8) / 2.0, 50, 1.0);
  EXPECT_NEAR(ten[0]->rect.Left + textWidth(tenText, 8) / 2.0, 650, 1.0);
  EXPECT_TRUE(hasLineNear(0));
  EXPECT_TRUE(hasLineNear(600));
}

// The tick at zero of a time axis reads "0" whatever rounding its sum of steps leaves, and
// no other tick lies within a step of it.
TEST_F(HorizontalAxis, TheTickAtZeroReadsZero) {
  // Ends of time ranges across nine decades: most give a sum of steps that misses zero.
  for (int k = 0; k <= 200; ++k) {
    // The factor 1.11 applied 200 times is about 1.2e9, so the ends run from 1e-6 to roughly 1.2e3
    // seconds in steps that seldom meet a round number.
    const double stop = 1e-6 * std::pow(1.11, k);
    // Adds the current end of the range to any failure message inside the loop.
    SCOPED_TRACE(stop);
    morvane::test::fillTimeFixture(*rec);
    rec->xStart = 0.0;
    rec->xStop = stop;
    rec->plotOrigin.x = 50;
    rec->plotOrigin.y = 40;
    rec->plotSize.x = 600;
    rec->plotSize.y = 300;
    draw();
    int zeros = 0;
    for (const Record* t : ofOp(surface, Op::Text)) {
      if (t->rect.Top < 340) continue;  // the tick labels stand below the plot
      zeros += t->text == "0";
      // A remainder of rounding printed in place of zero would be a tiny number with a prefix such
      // as f.
      EXPECT_EQ(t->text.find('f'), std::string::npos) << t->text;
      // Every label but "0" must be larger than a hundredth of the range: for an end of 1e-6 that
      // is 1e-8, far above any rounding remainder.
      EXPECT_TRUE(t->text == "0" || std::fabs(double(ParseEngValue(t->text))) > stop / 100.0) << t->text;
    }
    EXPECT_EQ(zeros, 1);
  }
}

// Curves drawn on their own into a recording surface.
class Curves : public HorizontalAxis {
 protected:
  // One curve in red on the left axis, with values -1 to 1 over the plot's height and 0 to 1 s
  // over its width. A curve of n points has n + 1 values, index 0 to n, so the tests fill both
  // ends.
  void curveRecord(int points) {
    rec = newRecord();
    rec->pointCount = points;
    rec->curveCount = 3;
    rec->isTimeGraph = 1;
    rec->graphKind = graphTime;
    rec->xStart = 0.0;
    rec->xStop = 1.0;
    rec->curveAxis[0] = 1;
    rec->curveColour[0] = 0x0000FF;
    rec->limitMin[0] = -1.0;
    rec->limitMax[0] = 1.0;
    rec->plotOrigin.x = 50;
    rec->plotOrigin.y = 40;
    rec->plotSize.x = 600;
    rec->plotSize.y = 300;
  }
  void drawCurves() {
    surface.clearRecords();
    graphics->Canvas()->setHandle(&surface);
    DrawGraphCurves(*rec, false);
    graphics->Canvas()->setHandle(nullptr);
  }
  std::vector<Segment> segments() { return segmentsIn(surface, 0x0000FF); }
  // Pixel rows grow downwards, so the value is measured up from the bottom row 340: 0.5 gives 340
  // - trunc(300 * 1.5 / 2) = 115, while 1 gives 40 and -1 gives 340.
  int yOf(double v) const { return 40 + 300 - int(std::trunc(300 * (v + 1.0) / 2.0)); }
};

TEST_F(Curves, SampledResponsesAreStaircasesAtOneSamplePerPoint) {
  const int N = 20;
  curveRecord(N);
  rec->sampledCurve = 1;
  rec->snapshot.samplePeriod = 1.0 / N;
  // Neighbouring values must land on different rows, or a step would have no vertical part to
  // count. The closest pair, j = 9 and 10, is still more than two pixels apart.
  for (int j = 0; j <= N; ++j) rec->curve[0][j] = std::sin(0.5 * j);
  rec->samplesPerPoint = 1;
  drawCurves();
  int horizontal = 0, vertical = 0;
  for (const Segment& s : segments()) {
    EXPECT_TRUE(s.a.x == s.b.x || s.a.y == s.b.y) << "a slanted piece in a staircase";
    horizontal += s.a.y == s.b.y && s.a.x != s.b.x;
    vertical += s.a.x == s.b.x && s.a.y != s.b.y;
  }
  EXPECT_EQ(horizontal, N);
  // A lower bound, because the step at the right edge may or may not be drawn.
  EXPECT_GE(vertical, N - 1);

  // The same data with more than one sample per point no longer shows single samples, so the
  // points are joined directly and each of the 20 pieces is slanted.
  rec->samplesPerPoint = 2;
  drawCurves();
  int slanted = 0;
  for (const Segment& s : segments()) slanted += s.a.x != s.b.x && s.a.y != s.b.y;
  EXPECT_EQ(slanted, N) << "two samples per point: a polyline through the points";
}

TEST_F(Curves, StaircaseOffsetAndRightEdge) {
  // The first sample 0.1 s into the axis; 0.06 s per sample runs past the right edge
  // after 16 samples of the 20.
  const int N = 20;
  curveRecord(N);
  rec->sampledCurve = 1;
  rec->samplesPerPoint = 1;
  // On 600 pixels for 1 s the offset of 0.1 s is 60 pixels and a sample 36, so sample 0 stands at
  // x = 110 and sample 15 at 110 + 540 = 650, the right edge.
  rec->snapshot.samplePeriod = 0.06;
  rec->firstSampleTime = 0.1;
  // A constant level removes the vertical steps, leaving the horizontal extent to be checked.
  for (int j = 0; j <= N; ++j) rec->curve[0][j] = 0.5;
  drawCurves();
  const int y = yOf(0.5);
  // Start values outside the surface: if nothing is drawn, both comparisons at the end fail.
  int leftmost = 1 << 30, rightmost = -1;
  for (const Segment& s : segments()) {
    EXPECT_EQ(s.a.y, y);
    EXPECT_EQ(s.b.y, y);
    leftmost = std::min({leftmost, s.a.x, s.b.x});
    rightmost = std::max({rightmost, s.a.x, s.b.x});
  }
  EXPECT_EQ(leftmost, 50) << "the level of point 0 runs in from the left edge";
  EXPECT_EQ(rightmost, 650) << "the last level runs on to the right edge and stops";
}

TEST_F(Curves, LeavingThroughTheTopDrawsNothingAlongTheEdge) {
  curveRecord(100);
  // The arc starts at -0.5 and peaks at 1.5, above the limit of 1. It crosses the limit just
  // before j = 27 and again just after j = 73.
  for (int j = 0; j <= 100; ++j) rec->curve[0][j] = 2.0 * std::sin(M_PI * j / 100.0) - 0.5;
  drawCurves();
  const auto segs = segments();
  // Without this the loop below would pass on an empty drawing.
  ASSERT_FALSE(segs.empty());
  for (const Segment& s : segs) {
    EXPECT_FALSE(s.a.y == 40 && s.b.y == 40) << "a line along the top edge";
    EXPECT_GE(std::min(s.a.y, s.b.y), 40);
  }
  // It leaves and comes back exactly at the edge.
  int atTop = 0;
  // Ends on row 40 are counted: one where the curve leaves and one where it returns, and nothing
  // in between.
  for (const Segment& s : segs) atTop += (s.a.y == 40) + (s.b.y == 40);
  EXPECT_EQ(atTop, 2);
}

TEST_F(Curves, NonFiniteValuesClampOrBreakTheCurve) {
  curveRecord(100);
  const double inf = std::numeric_limits<double>::infinity();
  for (int j = 0; j <= 100; ++j) rec->curve[0][j] = 0.5 * std::cos(M_PI * j / 100.0);
  rec->curve[0][30] = -inf;
  rec->curve[0][60] = std::numeric_limits<double>::quiet_NaN();
  rec->curve[0][80] = inf;
  drawCurves();
  // Points are 6 pixels apart, so the three special values stand at x = 230, 410 and 530.
  auto xOf = [](int j) { return 50 + j * 600 / 100; };
  bool toBottom = false, fromTop = false;
  for (const Segment& s : segments()) {
    EXPECT_FALSE(s.a.x < xOf(60) && s.b.x > xOf(60)) << "NaN is a break";
    EXPECT_NE(s.a.x, xOf(60));
    EXPECT_NE(s.b.x, xOf(60));
    toBottom = toBottom || (s.b.y == 340 && s.a.x == xOf(29));
    fromTop = fromTop || (s.a.y == 40 && s.b.x == xOf(81));
  }
  EXPECT_TRUE(toBottom) << "-inf leaves through the bottom";
  EXPECT_TRUE(fromTop) << "+inf comes back from the top";
  // The rest of the curve is in place.
  bool found = false;
  // Point 50 is the zero of the cosine, at (350, 190). Looking for it as the end of a segment also
  // proves that point 49 is joined to it.
  for (const Segment& s : segments())
    found = found || (s.b == TPoint(xOf(50), yOf(rec->curve[0][50])));
  EXPECT_TRUE(found);
}

// The same values in a full plot, now with useless extremes in the record as well. The axis must
// still come out as -40 to 0, or every finite point would be misplaced.
TEST_F(Plotting, NonFiniteRecordDrawsTheRestOfTheCurve) {
  const double inf = std::numeric_limits<double>::infinity();
  rec->curve[0][100] = -inf;
  rec->curve[0][200] = std::numeric_limits<double>::quiet_NaN();
  rec->curveMin[0] = -inf;  // what a plain minimum search makes of it
  rec->curveMax[0] = std::numeric_limits<double>::quiet_NaN();
  plotFreq();
  EXPECT_EQ(rec->limitMin[0], -40.0);
  EXPECT_EQ(rec->limitMax[0], 0.0);
  const auto segs = segmentsIn(device(), TColor(colourScheme.cur1grcolor));
  auto xOf = [&](int j) { return left() + j * width() / 500; };
  // Point 400 lies well past both bad values, so finding it shows that drawing went on after them.
  const int j = 400;
  const double p = rec->curve[0][j];
  const int y = top() + height() - int(std::trunc(height() * (p + 40.0) / 40.0));
  bool found = false;
  for (const Segment& s : segs) found = found || s.b == TPoint(xOf(j), y);
  EXPECT_TRUE(found);
}

TEST_F(Plotting, DiplexerRecordClearsTheAreaAndWritesTheDesignLine) {
  // An ordinary graph is drawn first, so the window has one to clear when the record turns into a
  // diplexer's.
  plotFreq();
  rec->snapshot.diplexer1 = true;
  plotFreq();
  bool cleared = false;
  // The cleared area begins below the toolbar and reaches the window's other three edges.
  for (const Record* f : ofOp(device(), Op::FillRect))
    cleared = cleared || (f->rect == TRect(0, toolbarHeight, window->ClientWidth(),
                                           window->ClientHeight()) &&
                          f->brush.color == TColor(colourScheme.backgrcolor));
  EXPECT_TRUE(cleared);
  const auto line = textsEqual(device(), DescribeDesign(rec->snapshot));
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0]->rect.Left, 8);
  EXPECT_EQ(line[0]->rect.Top, top() + height() + 38);
  EXPECT_TRUE(ofOp(device(), Op::Rectangle).empty()) << "no graph of a diplexer design";
  EXPECT_FALSE(paintingBusy);
  EXPECT_EQ(graphics->Canvas()->Handle(), nullptr);
}

TEST_F(Plotting, TextFieldsAreDrawnAsPlainBoundedText) {
  // Used as a printf format, this text would read and write through arguments that were not
  // passed. Finding it unchanged on the device shows it is handled as plain characters.
  EXPECT_TRUE(CopyRecordText(rec->title[0], "%s%n"));
  const std::string longText(300, 'A');
  EXPECT_FALSE(CopyRecordText(rec->annotation1, longText)) << "a cut copy says so";
  // The cut copy keeps one place for the terminator, so it holds one character less than the
  // field.
  EXPECT_EQ(std::string(rec->annotation1), longText.substr(0, graphAnnotationCapacity - 1));
  // A graph title with no terminator at all (the record's next field is not text).
  std::memset(rec->title[7], 'T', graphTitleCapacity);
  plotFreq();
  EXPECT_EQ(textsEqual(device(), "%s%n").size(), 1u);
  EXPECT_EQ(textsEqual(device(), longText.substr(0, graphAnnotationCapacity - 1)).size(), 1u);
  // With no terminator in the field, its capacity is what ends the text: exactly that many
  // characters are drawn.
  EXPECT_EQ(textsEqual(device(), std::string(graphTitleCapacity, 'T')).size(), 1u);
}

TEST_F(Plotting, BaseCurvesUseTheBaseColourAndTheThinPen) {
  morvane::test::fillFrequencyFixture(*base);
  // Moves the base magnitude 3 dB down, so that it does not coincide with the record's own curve.
  for (int j = 0; j <= base->pointCount; ++j) base->curve[0][j] -= 3.0;
  base->isBaseCopy = 1;
  rec->showBase = rec->baseAvailable = 1;
  plotFreq();
  // The base takes over the scale of the main record; on a scale of its own the two curves could
  // not be compared by eye.
  EXPECT_EQ(base->limitMin[0], rec->limitMin[0]);
  EXPECT_EQ(base->divs[0], rec->divs[0]);
  int thin = 0;
  for (const Record* r : ofOp(device(), Op::Polyline))
    thin += r->pen.color == TColor(colourScheme.basegrcolor) && r->pen.width == 1;
  EXPECT_GE(thin, 3) << "three base curves";
}

}  // namespace

namespace {

// The other targets and the overlays, markers drawn from the record.
TEST_F(Plotting, ClipboardPictureLeavesOutTheBand) {
  // The last argument selects the clipboard. The picture has no toolbar band, so its height
  // shrinks by toolbarHeight and the plot's top drops from 58 to 32.
  PlotFreqGraph(*rec, *base, window, false, true);
  TBitmap picture;
  ASSERT_TRUE(Clipboard()->GetPicture(picture));
  EXPECT_EQ(picture.Width(), window->ClientWidth());
  EXPECT_EQ(picture.Height(), window->ClientHeight() - toolbarHeight);
  EXPECT_EQ(rec->plotOrigin.y, 32) << "the frame 32 pixels below the picture's top";
  EXPECT_FALSE(graphics->MonClip->Picture()->HasGraphic()) << "empty between uses";
  EXPECT_EQ(graphics->Canvas()->Handle(), nullptr);
}

TEST_F(Plotting, PrintedPageScalesToThePage) {
  Printer()->clearPages();
  Printer()->setOrientation(poLandscape);
  Printer()->BeginDoc();
  PlotFreqGraph(*rec, *base, window, true, false);
  Printer()->EndDoc();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  const TRecordingDevice& page = *Printer()->Pages()[0].surface;
  const int W = Printer()->PageWidth(), H = Printer()->PageHeight();
  ASSERT_GT(W, H);
  // Page sizes scale from a layout of 1024 by 721. A page 2048 wide would give 16-point labels, a
  // frame pen of 6 and a curve pen of 4.
  const int left = textWidth("-5.55E-05", 8 * W / 1024) + 5 * W / 1024;
  // Each term is divided by 721 on its own, in whole numbers. Joining them before the division
  // could move the result by a pixel.
  const int top = 80 * H / 721 - toolbarHeight * H / 721;
  const int height = H - 80 * H / 721 - 40 * H / 721;
  const auto frames = ofOp(page, Op::Rectangle);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->rect, TRect(left, top, W - left, top + height));
  EXPECT_EQ(frames[0]->pen.width, 3 * W / 1024);
  EXPECT_EQ(frames[0]->pen.color, TColor(colourScheme.gridprcolor));
  EXPECT_EQ(rec->curveColour[0], colourScheme.cur1prcolor) << "the paper colours";
  int curveRuns = 0;
  // A curve's pen is two units wide on paper, against three for the frame, and scales in the same
  // way.
  for (const Record* r : ofOp(page, Op::Polyline))
    curveRuns += r->pen.color == TColor(colourScheme.cur1prcolor) && r->pen.width == 2 * W / 1024;
  EXPECT_GE(curveRuns, 1);
  const auto title = textsEqual(page, "Frequency Response");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]->font.pixelHeight, FontPixelHeight(15 * W / 1024))
      << "sizes scale with the page width at 96 per inch";
  EXPECT_TRUE(ofOp(page, Op::FillRect).size() <= 2u) << "paper is not filled with the screen colour";
  // Grid lines on paper are dashed: short pieces in the paper grid colour, no dotted pen.
  for (const Record* r : ofOp(page, Op::Line)) EXPECT_NE(r->pen.style, psDot);
}

TEST_F(Plotting, MarkersListTheShownCurvesAboveTheirX) {
  rec->markerCount = 1;
  // Markers count from 1, and their position is a fraction of the plot's width and height.
  rec->markerXFrac[1] = 0.5;
  rec->markerYFrac[1] = 0.5;
  const char* lines[6] = {"X", "PhaseRad", "MagArith", "Delay", "PhaseDeg", "MagDb"};
  for (int v = 0; v < 6; ++v) CopyRecordText(rec->markerText[v][1], lines[v]);
  plotFreq();
  const int x = int(std::trunc(width() * 0.5 + left()));
  bool line = false;
  for (const Record* r : ofOp(device(), Op::Line))
    line = line || (r->points[0] == TPoint(x, top()) && r->points[1] == TPoint(x, top() + height()) &&
                    r->pen.style == psDot && r->pen.color == TColor(colourScheme.txtgrcolor));
  EXPECT_TRUE(line);
  // The lines of a marker are set at seven eighths of the text height and stacked upwards from J,
  // with an extra quarter line above the X value. For h = 14 the offsets are 0, 17, 31 and 45
  // pixels.
  const int h = textHeight(8) * 7 / 8;
  const int J = int(std::trunc(height() * 0.5 + top())) - h;
  const struct {
    const char* text;
    int y;
  } shown[] = {{"X", J}, {"Delay", J - h - h / 4}, {"PhaseDeg", J - 2 * h - h / 4},
               {"MagDb", J - 3 * h - h / 4}};
  for (const auto& s : shown) {
    const auto found = textsEqual(device(), s.text);
    ASSERT_EQ(found.size(), 1u) << s.text;
    EXPECT_EQ(found[0]->rect.Left, x);
    EXPECT_EQ(found[0]->rect.Top, s.y) << s.text;
  }
  EXPECT_TRUE(textsEqual(device(), "PhaseRad").empty()) << "curves not shown have no line";
  EXPECT_TRUE(textsEqual(device(), "MagArith").empty());

  rec->markerCount = 1000;  // never read past the twenty markers
  plotFreq();
  int markerLines = 0;
  for (const Record* r : ofOp(device(), Op::Line))
    markerLines += r->pen.color == TColor(colourScheme.txtgrcolor) && r->pen.style == psDot;
  // The count is cut to the size of the marker arrays, and each marker within it draws one
  // vertical line.
  EXPECT_EQ(markerLines, graphMaxMarkers);
}

TEST_F(Plotting, OverlayDrawingsAccumulateInTheImage) {
  // The overlay collects the curves outside the window. It is kept invisible, so the window can
  // show it only through a copy.
  auto* overlay = new TImage(window);
  overlay->setParent(window);
  overlay->setVisible(false);
  rec->overlayMode = 1;
  rec->overlayImage = overlay;
  plotFreq();
  EXPECT_TRUE(rec->overlayStarted);
  TRecordingDevice* image = overlay->Picture()->Bitmap()->recording();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ofOp(*image, Op::Rectangle).size(), 1u) << "the first drawing frames the image";
  // plotFreq clears the window's records but not the image's, so the image's count can be compared
  // before and after the second drawing.
  const std::size_t before = ofOp(*image, Op::Polyline).size();

  // Shifts the curve by 5 dB, so the second drawing differs from the first.
  for (int j = 0; j <= rec->pointCount; ++j) rec->curve[0][j] -= 5.0;
  plotFreq();
  EXPECT_EQ(ofOp(*image, Op::Rectangle).size(), 1u) << "no second frame";
  EXPECT_GT(ofOp(*image, Op::Polyline).size(), before) << "the curves are added";
  bool copied = false;
  // The source is compared by address, so a copy from some other bitmap does not count.
  for (const Record* r : ofOp(device(), Op::CopyRect)) copied = copied || r->source == image;
  EXPECT_TRUE(copied) << "the window shows the overlay image";
}

}  // namespace
