// What the window tests add to the closed-form fixtures: the curve axes the plotter's
// wrappers would assign, the plot area of an 870 x 640 window, and a third-order record
// 1/(s^3 + 2s^2 + 2s + 1) on the same frequencies (dB -10 log10(1 + w^6)).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "fixtures.h"

namespace graphtest {

using namespace morvane::test;

inline void shownOnThreeAxes(data& r) {
  const int axes[6] = {1, 2, 2, 0, 0, 0};
  std::copy(axes, axes + 6, r.curveAxis);
}

// The frequency fixture with magnitude on the left, phase and delay on the right.
inline void FillButterworth2(data& r) {
  fillFrequencyFixture(r);
  shownOnThreeAxes(r);
}

// The time fixture with step on the left, ramp and impulse on the right.
inline void FillTimeResponses(data& r) {
  fillTimeFixture(r);
  shownOnThreeAxes(r);
}

// D(jw) = (1 - 2w^2) + j(2w - w^3): the curves of the third-order record, phase unwrapped,
// written over a filled frequency record as a recomputation does (markers, switches, limits
// and geometry stay).
inline void FillButterworth3(data& r) {
  double previous = 0.0;
  for (int j = 0; j <= r.pointCount; ++j) {
    const double w = fixtureFrequency(j);
    const double a = 1 - 2 * w * w, b = 2 * w - w * w * w;
    double phase = -std::atan2(b, a);
    if (j > 0) {
      while (phase - previous > M_PI) phase -= 2 * M_PI;
      while (phase - previous < -M_PI) phase += 2 * M_PI;
    }
    previous = phase;
    const double w6 = std::pow(w, 6);
    r.curve[0][j] = -10 * std::log10(1 + w6);
    r.curve[1][j] = phase * 180 / M_PI;
    r.curve[2][j] = ((2 - 3 * w * w) * a + 4 * w * b) / (1 + w6);
    r.curve[3][j] = 1 / std::sqrt(1 + w6);
    r.curve[4][j] = phase;
  }
  fixtureExtremes(r);
}

// A refill as the response code makes it: new curves, titles and ranges, while what the
// window owns (switches, base switch, overlay image, markers, plot geometry) stays.
template <class Fill>
void Refill(data& rec, Fill fill) {
  const auto keep = std::make_unique<data>(rec);
  fill(rec);
  rec.showMag = keep->showMag;
  rec.showPhase = keep->showPhase;
  rec.showDelay = keep->showDelay;
  rec.magInDb = keep->magInDb;
  rec.phaseInDeg = keep->phaseInDeg;
  rec.showStep = keep->showStep;
  rec.showRamp = keep->showRamp;
  rec.showImpulse = keep->showImpulse;
  rec.showBase = keep->showBase;
  rec.overlayImage = keep->overlayImage;
  rec.plotOrigin = keep->plotOrigin;
  rec.plotSize = keep->plotSize;
  rec.markerCount = keep->markerCount;
  std::copy(std::begin(keep->markerXFrac), std::end(keep->markerXFrac), rec.markerXFrac);
  std::copy(std::begin(keep->markerYFrac), std::end(keep->markerYFrac), rec.markerYFrac);
  std::copy(std::begin(keep->clickXFrac), std::end(keep->clickXFrac), rec.clickXFrac);
  std::copy(std::begin(keep->clickYFrac), std::end(keep->clickYFrac), rec.clickYFrac);
  std::copy(std::begin(keep->markerLabelDx), std::end(keep->markerLabelDx), rec.markerLabelDx);
  std::copy(std::begin(keep->markerPoint), std::end(keep->markerPoint), rec.markerPoint);
  std::memcpy(rec.markerText, keep->markerText, sizeof rec.markerText);
}

// The plot area an 870 x 640 window gives with a 26-pixel band.
inline void PlaceFrequencyPlot(data& r) {
  r.plotOrigin.x = 60;
  r.plotOrigin.y = 26 + 32;
  r.plotSize.x = 750;
  r.plotSize.y = 522;
}

}  // namespace graphtest
