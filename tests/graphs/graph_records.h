// Graph records filled by the tests from closed forms, not by the response code:
//   H(s) = 1/(s^2 + sqrt2 s + 1) and 1/(s^3 + 2s^2 + 2s + 1) at 501 points log-spaced over
//   0.1..10 rad/s (dB, degrees, group delay, arithmetic magnitude, radians), and
//   y(t) = 1 - e^-t (step), t - 1 + e^-t (ramp), e^-t (impulse) at 501 points over 0..10 s.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "records/data.h"

namespace graphtest {

inline constexpr int kPoints = 500;  // N: points 0..500
inline constexpr double kPi = 3.14159265358979323846;

inline double MagnitudeDb2(double w) { return -10 * std::log10(1 + w * w * w * w); }
inline double PhaseRad2(double w) { return -std::atan2(std::sqrt(2.0) * w, 1 - w * w); }
inline double PhaseDeg2(double w) { return PhaseRad2(w) * 180 / kPi; }
inline double GroupDelay2(double w) {
  return std::sqrt(2.0) * (1 + w * w) / (1 + w * w * w * w);
}

inline void setTitle(char (&out)[graphTitleCapacity], const char* text) {
  std::snprintf(out, sizeof out, "%s", text);
}

inline void resetExtremes(data& r) {
  for (int c = 0; c < 6; ++c) {
    r.curveMin[c] = 1e300;
    r.curveMax[c] = -1e300;
  }
  for (int c = 0; c < r.curveCount; ++c)
    for (int j = 0; j <= r.pointCount; ++j) {
      r.curveMin[c] = std::min(r.curveMin[c], r.curve[c][j]);
      r.curveMax[c] = std::max(r.curveMax[c], r.curve[c][j]);
    }
}

// The frequency record's frame: log axis over 0.1..10 rad/s, switches and axes of
// magnitude (dB) on the left and phase (Deg) and group delay on the right.
inline void frequencyFrame(data& r) {
  r.pointCount = kPoints;
  r.valid = 1;
  r.graphKind = graphFrequency;
  r.isFreqGraph = 1;
  r.isTimeGraph = 0;
  r.logX = 1;
  r.xStart = 0.1;
  r.xStop = 10.0;
  r.lnXStart = std::log(r.xStart);
  r.lnXStop = std::log(r.xStop);
  r.curveCount = 5;
  r.showMag = r.showPhase = r.showDelay = 1;
  r.magInDb = r.phaseInDeg = 1;
  r.curveEngLabels[2] = 1;
  const int axes[6] = {1, 2, 2, 0, 0, 0};
  std::copy(axes, axes + 6, r.curveAxis);
  r.snapshot.logFrequencyAxis = true;
  setTitle(r.title[0], "Frequency (r/s)");
  setTitle(r.title[1], "Magnitude (dB)");
  setTitle(r.title[2], "Phase (Deg)");
  setTitle(r.title[3], "Group Delay (Sec)");
  setTitle(r.title[4], "Magnitude");
  setTitle(r.title[5], "Phase (Rad)");
  setTitle(r.title[7], "Frequency Response");
}

inline double FrequencyAt(const data& r, int j) {
  return std::exp(r.lnXStart + j * (r.lnXStop - r.lnXStart) / r.pointCount);
}

inline void FillButterworth2(data& r) {
  frequencyFrame(r);
  for (int j = 0; j <= r.pointCount; ++j) {
    const double w = FrequencyAt(r, j);
    r.curve[0][j] = MagnitudeDb2(w);
    r.curve[1][j] = PhaseDeg2(w);
    r.curve[2][j] = GroupDelay2(w);
    r.curve[3][j] = 1 / std::sqrt(1 + w * w * w * w);
    r.curve[4][j] = PhaseRad2(w);
  }
  resetExtremes(r);
}

// 1/(s^3 + 2s^2 + 2s + 1): D(jw) = (1 - 2w^2) + j(2w - w^3).
inline void FillButterworth3(data& r) {
  frequencyFrame(r);
  double unwrapped = 0.0, previous = 0.0;
  for (int j = 0; j <= r.pointCount; ++j) {
    const double w = FrequencyAt(r, j);
    const double a = 1 - 2 * w * w, b = 2 * w - w * w * w;
    double phase = -std::atan2(b, a);
    if (j > 0) {
      while (phase - previous > kPi) phase -= 2 * kPi;
      while (phase - previous < -kPi) phase += 2 * kPi;
    }
    previous = unwrapped = phase;
    const double w6 = std::pow(w, 6);
    r.curve[0][j] = -10 * std::log10(1 + w6);
    r.curve[1][j] = unwrapped * 180 / kPi;
    r.curve[2][j] = ((2 - 3 * w * w) * a + 4 * w * b) / (1 + w6);
    r.curve[3][j] = 1 / std::sqrt(1 + w6);
    r.curve[4][j] = unwrapped;
  }
  resetExtremes(r);
}

inline void FillTimeResponses(data& r) {
  r.pointCount = kPoints;
  r.valid = 1;
  r.graphKind = graphTime;
  r.isTimeGraph = 1;
  r.isFreqGraph = 0;
  r.logX = 0;
  r.xStart = 0.0;
  r.xStop = 10.0;
  r.lnXStart = r.lnXStop = 0.0;
  r.curveCount = 3;
  r.showStep = r.showRamp = r.showImpulse = 1;
  const int axes[6] = {1, 2, 2, 0, 0, 0};
  std::copy(axes, axes + 6, r.curveAxis);
  for (int j = 0; j <= r.pointCount; ++j) {
    const double t = 10.0 * j / r.pointCount;
    r.curve[0][j] = 1 - std::exp(-t);
    r.curve[1][j] = t - 1 + std::exp(-t);
    r.curve[2][j] = std::exp(-t);
  }
  setTitle(r.title[0], "Time (Sec)");
  setTitle(r.title[1], "Step Response");
  setTitle(r.title[2], "Ramp Response");
  setTitle(r.title[3], "Impulse Response");
  setTitle(r.title[7], "Time Response");
  resetExtremes(r);
}

// The plot area an 870 x 640 window gives with a 26-pixel band.
inline void PlaceFrequencyPlot(data& r) {
  r.plotOrigin.x = 60;
  r.plotOrigin.y = 26 + 32;
  r.plotSize.x = 750;
  r.plotSize.y = 522;
}

}  // namespace graphtest
