// The mouse read-out and its markers on the headless recording device, against records filled
// from closed forms: H(s) = 1/(s^2 + sqrt2 s + 1) and 1/(s^3 + 2s^2 + 2s + 1) at 501
// log-spaced points, and y(t) = 1 - e^-t, t - 1 + e^-t, e^-t over 0..10 s.
#include "graphs/readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/engnumbers.h"
#include "app/startup.h"
#include "graph_records.h"

namespace {

using namespace graphtest;

class ReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    toolbarHeight = 26;
    form = new TForm(Application);
    form->setBounds(0, 0, 870, 640);
    note = new TImage(form);
    note->setParent(form);
    note->setVisible(false);
    line = new TImage(form);
    line->setParent(form);
    line->setVisible(false);
    rec = std::make_unique<data>();
    FillButterworth2(*rec);
    PlaceFrequencyPlot(*rec);
  }
  void TearDown() override { Application->Reset(); }

  // The texts drawn into the box, top row first.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& r : note->Picture()->Bitmap()->recording()->records())
      if (r.op == TRecordingDevice::Op::Text) out.push_back(r.text);
    return out;
  }
  void press(int x, int y) {
    rec->mousePoint.x = x;
    rec->mousePoint.y = y;
    rec->leftDown = 1;
    rec->readoutOnly = 1;
    ShowGraphReadout(note, line, *rec);
    rec->readoutOnly = 0;
  }

  TForm* form = nullptr;
  TImage* note = nullptr;
  TImage* line = nullptr;
  std::unique_ptr<data> rec;
};

// The value the read-out must show at fraction u of the plot: the curve interpolated at the
// fractional index N u, computed here without the program's helpers.
double interpolated(const data& r, int c, double u) {
  const double pos = r.pointCount * u;
  const int i = int(pos);
  if (i >= r.pointCount) return r.curve[c][r.pointCount];
  return r.curve[c][i] + (r.curve[c][i + 1] - r.curve[c][i]) * (pos - i);
}

TEST_F(ReadoutTest, PressShowsTheFrequencyAndTheShownCurvesInterpolatedAtThePointer) {
  const int left = rec->plotOrigin.x, w = rec->plotSize.x;
  for (int px : {left + 1, left + 137, left + w / 2, left + 611, left + w - 1}) {
    SCOPED_TRACE(px);
    press(px, 300);
    const double u = double(px - left) / w;
    const double omega = std::exp(std::log(0.1) + u * (std::log(10.0) - std::log(0.1)));
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 4u) << "three shown curves and the frequency";
    EXPECT_EQ(texts[3], FormatEngValueDouble(omega, 4, true, "r/s"));
    // Rows from the top: magnitude (dB), phase (Deg), group delay.
    const double dB = interpolated(*rec, 0, u), deg = interpolated(*rec, 1, u);
    const double delay = interpolated(*rec, 2, u);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g dB", dB);
    EXPECT_EQ(texts[0], buf);
    std::snprintf(buf, sizeof buf, "%.4g Deg", deg);
    EXPECT_EQ(texts[1], buf);
    EXPECT_EQ(texts[2], FormatEngValueDouble(delay, 4, false, "Sec"));
    // And the closed forms, which the interpolation approaches between the points.
    EXPECT_NEAR(dB, fixtureMagDb(omega), 1e-3 * std::max(1.0, std::fabs(fixtureMagDb(omega))));
    EXPECT_NEAR(deg, fixturePhaseDeg(omega), 1e-3 * std::fabs(fixturePhaseDeg(omega)));
    EXPECT_NEAR(delay, fixtureDelay(omega), 1e-3 * fixtureDelay(omega));
    EXPECT_TRUE(note->Visible());
    EXPECT_TRUE(line->Visible());
    EXPECT_EQ(line->Left(), px);
    EXPECT_EQ(line->Top(), rec->plotOrigin.y);
    EXPECT_EQ(line->Height(), rec->plotSize.y);
  }
}

// At the last point, and at or beyond both edges, the read-out shows the end values: the index
// stays within 0..N-1 with the fraction in 0..1 (the sanitizer build proves no read past the
// curve), and empty plots, single points and equal ends divide by nothing.
TEST_F(ReadoutTest, AtAndBeyondThePlotEdgesTheEndValuesAreShown) {
  const int left = rec->plotOrigin.x, w = rec->plotSize.x, n = rec->pointCount;
  struct Case {
    const char* name;
    int px;
    int point;
  };
  for (const Case& c : {Case{"last point", left + w, n}, Case{"past the right edge", left + w + 300, n},
                        Case{"far right", 60000, n}, Case{"left edge", left, 0},
                        Case{"left of the plot", left - 40, 0}, Case{"far left", -60000, 0}}) {
    SCOPED_TRACE(c.name);
    press(c.px, 300);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g dB", rec->curve[0][c.point]);
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], buf);
    const double end = c.point == 0 ? 0.1 : 10.0;
    EXPECT_EQ(texts[3], FormatEngValueDouble(end, 4, true, "r/s"));
  }
  // A full record: the last point is slot 2504, the last of the array.
  data& big = *rec;
  big.pointCount = graphMaxPointIndex;
  for (int c = 0; c < 6; ++c) big.curve[c][graphMaxPointIndex] = 7.25;
  press(left + w + 5, 300);
  EXPECT_EQ(boxTexts()[0], "7.25 dB");

  struct Degenerate {
    const char* name;
    int pointCount, width;
    double xStop;
  };
  for (const Degenerate& d : {Degenerate{"no points", 0, 750, 10.0},
                              Degenerate{"no width", 500, 0, 10.0},
                              Degenerate{"equal ends", 500, 750, 0.1}}) {
    SCOPED_TRACE(d.name);
    FillButterworth2(*rec);
    PlaceFrequencyPlot(*rec);
    rec->pointCount = d.pointCount;
    rec->plotSize.x = d.width;
    rec->xStop = d.xStop;
    rec->lnXStop = std::log(d.xStop);
    press(left + 200, 300);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g dB", rec->curve[0][0]);
    EXPECT_EQ(boxTexts()[0], buf);
  }
  // A log axis that starts at 0 and curves holding -inf and NaN read without undefined
  // behaviour (the sanitizer build traps float-to-int conversions of non-finite values).
  FillButterworth2(*rec);
  PlaceFrequencyPlot(*rec);
  rec->xStart = 0.0;
  rec->lnXStart = std::log(0.0);
  rec->curve[0][0] = -HUGE_VAL;
  rec->curve[1][0] = std::nan("");
  press(left + 300, 300);
  const std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "-inf dB");
  EXPECT_EQ(texts[1], "nan Deg");
}

// A linear axis in Hz keeps its values in Hz and reads out in Hz.
TEST_F(ReadoutTest, LinearHertzAxisReadsTheFrequencyInHertz) {
  rec->logX = 0;
  rec->snapshot.hertzUnits = true;
  rec->xStart = 100.0;
  rec->xStop = 850.0;  // 1 Hz a pixel over the 750-pixel plot
  const int left = rec->plotOrigin.x;
  press(left + 250, 300);
  EXPECT_EQ(boxTexts()[3], FormatEngValueDouble(350.0, 4, true, "Hz"));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4g dB", interpolated(*rec, 0, 250.0 / 750.0));
  EXPECT_EQ(boxTexts()[0], buf);
}

TEST_F(ReadoutTest, TheBoxMirrorsLeftOfTheLineAndBelowThePointerNearTheEdges) {
  const int left = rec->plotOrigin.x, w = rec->plotSize.x;
  press(left + 300, 300);
  const int h = morvane::TextHeight({.name = "Arial", .pixelHeight = FontPixelHeight(8)});
  const int boxHeight = (2 * 3 + 3) * (h - 2) / 2;
  EXPECT_EQ(note->Left(), left + 300 + h / 2) << "right of the line";
  EXPECT_EQ(note->Top(), 300 - boxHeight - h / 2) << "above the pointer";
  EXPECT_EQ(note->Height(), boxHeight);

  // Past 1.9 x left + width the box flips to the left of the line.
  const int px = left + w - 2;
  press(px, 300);
  const int width = note->Width();
  ASSERT_GT(px + h / 2 + width, left * 19 / 10 + w);
  EXPECT_EQ(note->Left(), 2 * px - width - (px + h / 2));

  // Rising into the band flips it below the pointer.
  const int py = toolbarHeight + 10;
  press(left + 300, py);
  const int top = py - boxHeight - h / 2;
  EXPECT_EQ(note->Top(), 2 * py - top - boxHeight);
}

TEST_F(ReadoutTest, TimeReadoutNamesTheCurvesAndUserDataReadsOutputAndInput) {
  FillTimeResponses(*rec);
  PlaceFrequencyPlot(*rec);
  const int left = rec->plotOrigin.x;
  press(left + 300, 300);  // t = 4 s
  const double t = 4.0;
  std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[3], FormatEngValueDouble(t, 4, true, "Sec"));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4g step", interpolated(*rec, 0, 0.4));
  EXPECT_EQ(texts[0], buf);
  EXPECT_NEAR(interpolated(*rec, 0, 0.4), 1 - std::exp(-t), 1e-3);
  std::snprintf(buf, sizeof buf, "%.4g ramp", interpolated(*rec, 1, 0.4));
  EXPECT_EQ(texts[1], buf);
  std::snprintf(buf, sizeof buf, "%.4g imp", interpolated(*rec, 2, 0.4));
  EXPECT_EQ(texts[2], buf);

  rec->userDataInput = 1;
  rec->rightDown = 1;
  rec->markerCount = 1;
  press(left + 300, 300);
  texts = boxTexts();
  EXPECT_NE(texts[0].find(" output"), std::string::npos);
  EXPECT_NE(texts[1].find(" input"), std::string::npos);
  EXPECT_NE(std::string(rec->markerText[3][1]).find(" output"), std::string::npos);
  EXPECT_NE(std::string(rec->markerText[2][1]).find(" input"), std::string::npos);
}

// A staircase record reads whole samples, and a pointer beyond the plot stays on the samples.
TEST_F(ReadoutTest, SampledTimeReadoutReadsWholeSamplesWithinTheRecord) {
  FillTimeResponses(*rec);
  PlaceFrequencyPlot(*rec);
  rec->sampledCurve = 1;
  rec->samplesPerPoint = 1;
  rec->snapshot.samplePeriod = 0.02;
  rec->firstSampleTime = 0.0;
  rec->lastSampleTime = 10.0;
  const int left = rec->plotOrigin.x, w = rec->plotSize.x;
  // t = 10 * 301 / 750 = 4.0133 s lies in sample 200 (4.00 s) of 0.02 s steps.
  press(left + 301, 300);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4g step", rec->curve[0][200]);
  EXPECT_EQ(boxTexts()[0], buf);
  for (int px : {left + w + 50, -5000}) {
    press(px, 300);
    std::snprintf(buf, sizeof buf, "%.4g step", rec->curve[0][px > left ? rec->pointCount : 0]);
    EXPECT_EQ(boxTexts()[0], buf);
  }
  // Ends between samples widen the range by a sample at each end, which reaches one past the
  // last point at the right edge: the read-out stays on the last sample.
  rec->xStart = 0.005;
  rec->xStop = 9.995;
  rec->firstSampleTime = 0.02;
  rec->lastSampleTime = 9.98;
  press(left + w + 50, 300);
  std::snprintf(buf, sizeof buf, "%.4g step", rec->curve[0][rec->pointCount]);
  EXPECT_EQ(boxTexts()[0], buf);
}

TEST_F(ReadoutTest, PoleZeroReadoutGivesMagnitudeQOrAngleAndBothParts) {
  rec->graphKind = graphSPlane;
  rec->plotSize.y = 520;
  rec->drawnMin[5] = -2;
  rec->drawnMax[5] = 0;
  rec->drawnMin[0] = -1;
  rec->drawnMax[0] = 1;
  const int left = rec->plotOrigin.x, top = rec->plotOrigin.y;
  const int w = rec->plotSize.x, h = rec->plotSize.y;
  press(left + w / 2, top + h / 4);  // Re -1, Im 0.5
  std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Wo=" + FormatEngValueDouble(std::sqrt(1.25), 4, true, "r/s"));
  char buf[64];
  std::snprintf(buf, sizeof buf, "Q=%.4g", std::sqrt(1.25) / 2);
  EXPECT_EQ(texts[1], buf);
  EXPECT_EQ(texts[2], "Re=-1");
  EXPECT_EQ(texts[3], "Im=0.5");
  press(left + w, top + h / 4);  // Re exactly 0
  EXPECT_EQ(boxTexts()[1], "Q=Inf");

  rec->graphKind = graphZPlane;
  press(left + w / 2, top + h / 2);  // Re -1, Im exactly 0: on the negative real axis
  texts = boxTexts();
  EXPECT_EQ(texts[0], "Mag=" + FormatEngValueDouble(1.0, 4, true, ""));
  EXPECT_EQ(texts[1], "Ang=0 deg");
  press(left + w / 2, top + h / 4);  // Re -1, Im 0.5: 153.43 degrees, truncated
  EXPECT_EQ(boxTexts()[1], "Ang=153 deg");
}

class MarkerTest : public ReadoutTest {};

// Markers stored on one curve follow a refill: the same count, the texts of the new curve at
// each marker's pixel, and nothing shown on the host images.
TEST_F(MarkerTest, ReevaluatedMarkersReadTheRefilledCurvesAtTheirPixels) {
  const int left = rec->plotOrigin.x, w = rec->plotSize.x;
  const int pixels[3] = {left + 80, left + 375, left + 700};
  for (int px : pixels) {
    rec->markerCount += 1;
    const int k = rec->markerCount;
    rec->markerPoint[k].x = px;
    rec->markerPoint[k].y = 250;
    rec->mousePoint = rec->markerPoint[k];
    rec->rightDown = 1;
    rec->leftDown = 0;
    ShowGraphReadout(note, line, *rec);
    rec->rightDown = 0;
    EXPECT_DOUBLE_EQ(rec->markerXFrac[k], double(px - left) / w);
  }
  TImage* hostNote = new TImage(form);
  TImage* hostLine = new TImage(form);
  hostNote->setVisible(false);
  hostLine->setVisible(false);

  FillButterworth3(*rec);
  rec->leftDown = 1;  // a stale press must not show the host's box
  ReevaluateGraphMarkers(*rec, hostNote, hostLine);
  EXPECT_EQ(rec->markerCount, 3);
  EXPECT_EQ(rec->rightDown, 0);
  EXPECT_FALSE(hostNote->Visible());
  EXPECT_FALSE(hostLine->Visible());
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const double u = double(pixels[k - 1] - left) / w;
    const double omega = std::exp(std::log(0.1) + u * std::log(100.0));
    EXPECT_EQ(std::string(rec->markerText[0][k]), FormatEngValueDouble(omega, 4, true, "r/s"));
    // Line v holds curve curveCount - v: line 5 the dB magnitude.
    const double dB = std::strtod(rec->markerText[5][k], nullptr);
    EXPECT_NEAR(dB, -10 * std::log10(1 + std::pow(omega, 6)),
                1e-3 * std::max(1.0, 10 * std::log10(1 + std::pow(omega, 6))));
    const double arith = std::strtod(rec->markerText[2][k], nullptr);
    EXPECT_NEAR(arith, 1 / std::sqrt(1 + std::pow(omega, 6)), 1e-3 / std::sqrt(1 + std::pow(omega, 6)));
  }
}

}  // namespace
