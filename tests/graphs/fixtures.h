// Graph records filled from closed forms, not by the response code, for the tests of the
// plotter and of the graph windows.
//
// Frequency: H(s) = 1 / (s^2 + sqrt2 s + 1) at 501 points log-spaced from 0.1 to 10 rad/s:
// dB magnitude -10 log10(1 + w^4), phase -atan2(sqrt2 w, 1 - w^2) in degrees and radians,
// group delay sqrt2 (1 + w^2) / (1 + w^4) and the arithmetic magnitude.
// Time: y(t) = 1 - e^-t (step), t - 1 + e^-t (ramp), e^-t (impulse) at 501 points over 0..10 s.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "records/data.h"
#include "records/recordtext.h"

namespace morvane::test {

inline constexpr int kFixturePoints = 500;  // N: points 0..500

inline double fixtureMagDb(double w) { return -10.0 * std::log10(1.0 + w * w * w * w); }
inline double fixtureMag(double w) { return 1.0 / std::sqrt(1.0 + w * w * w * w); }
inline double fixturePhaseRad(double w) { return -std::atan2(std::sqrt(2.0) * w, 1.0 - w * w); }
inline double fixturePhaseDeg(double w) { return fixturePhaseRad(w) * 180.0 / M_PI; }
inline double fixtureDelay(double w) {
  return std::sqrt(2.0) * (1.0 + w * w) / (1.0 + w * w * w * w);
}
inline double fixtureStep(double t) { return 1.0 - std::exp(-t); }
inline double fixtureRamp(double t) { return t - 1.0 + std::exp(-t); }
inline double fixtureImpulse(double t) { return std::exp(-t); }

// The frequency of point j of the frequency fixture.
inline double fixtureFrequency(int j) {
  const double a = std::log(0.1), b = std::log(10.0);
  return std::exp(a + j * (b - a) / kFixturePoints);
}
inline double fixtureTime(int j) { return 10.0 * j / kFixturePoints; }

inline void setText(char* field, std::size_t capacity, const char* text) {
  CopyRecordText(field, capacity, text);
}

// The extremes of each curve, as the record's writers keep them.
inline void fixtureExtremes(data& rec) {
  for (int c = 0; c < rec.curveCount; ++c) {
    rec.curveMin[c] = 1e300;
    rec.curveMax[c] = -1e300;
    for (int j = 0; j <= rec.pointCount; ++j) {
      rec.curveMin[c] = std::min(rec.curveMin[c], rec.curve[c][j]);
      rec.curveMax[c] = std::max(rec.curveMax[c], rec.curve[c][j]);
    }
  }
}

// A fresh valid record of a second-order low-pass design.
inline void startFixture(data& rec, int curves, unsigned char kind) {
  rec = data();
  rec.valid = 1;
  rec.pointCount = kFixturePoints;
  rec.curveCount = curves;
  rec.graphKind = kind;
  rec.snapshot.filterOrder = 2;
  rec.snapshot.lowPass = true;
}

// Magnitude in dB, phase in degrees and group delay shown; log frequency axis in rad/s.
inline void fillFrequencyFixture(data& rec) {
  startFixture(rec, 5, graphFrequency);
  rec.isFreqGraph = 1;
  rec.logX = 1;
  rec.snapshot.logFrequencyAxis = true;
  rec.xStart = 0.1;
  rec.xStop = 10.0;
  rec.lnXStart = std::log(rec.xStart);
  rec.lnXStop = std::log(rec.xStop);
  for (int j = 0; j <= kFixturePoints; ++j) {
    const double w = fixtureFrequency(j);
    rec.curve[0][j] = fixtureMagDb(w);
    rec.curve[1][j] = fixturePhaseDeg(w);
    rec.curve[2][j] = fixtureDelay(w);
    rec.curve[3][j] = fixtureMag(w);
    rec.curve[4][j] = fixturePhaseRad(w);
  }
  fixtureExtremes(rec);
  rec.curveEngLabels[2] = 1;
  rec.showMag = rec.showPhase = rec.showDelay = 1;
  rec.magInDb = rec.phaseInDeg = 1;
  setText(rec.title[0], graphTitleCapacity, "Frequency (Rad/Sec)");
  setText(rec.title[1], graphTitleCapacity, "Mag (dB)");
  setText(rec.title[2], graphTitleCapacity, "Phase (Deg)");
  setText(rec.title[3], graphTitleCapacity, "Grp Delay (Sec)");
  setText(rec.title[4], graphTitleCapacity, "Mag (Arith)");
  setText(rec.title[5], graphTitleCapacity, "Phase (Rad)");
  setText(rec.title[7], graphTitleCapacity, "Frequency Response");
  setText(rec.dateText, graphDateCapacity, "15 Dec 2026 10:00");
}

// Step, ramp and impulse shown; continuous (not sampled).
inline void fillTimeFixture(data& rec) {
  startFixture(rec, 3, graphTime);
  rec.isTimeGraph = 1;
  rec.xStart = 0.0;
  rec.xStop = 10.0;
  for (int j = 0; j <= kFixturePoints; ++j) {
    const double t = fixtureTime(j);
    rec.curve[0][j] = fixtureStep(t);
    rec.curve[1][j] = fixtureRamp(t);
    rec.curve[2][j] = fixtureImpulse(t);
  }
  fixtureExtremes(rec);
  rec.showStep = rec.showRamp = rec.showImpulse = 1;
  setText(rec.title[0], graphTitleCapacity, "Time (Sec)");
  setText(rec.title[1], graphTitleCapacity, "Step");
  setText(rec.title[2], graphTitleCapacity, "Ramp");
  setText(rec.title[3], graphTitleCapacity, "Impulse");
  setText(rec.title[7], graphTitleCapacity, "Time Response");
  setText(rec.dateText, graphDateCapacity, "15 Dec 2026 10:00");
}

// Records are about 150 KB: tests keep them on the heap.
inline std::unique_ptr<data> newRecord() { return std::make_unique<data>(); }

}  // namespace morvane::test
