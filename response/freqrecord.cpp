/*
 * Prepares, sweeps and finishes the record of a frequency response. A caller checks the range and
 * date first, then sets up the record, whose point count, x range and logarithms the sweep
 * functions read back. Points then arrive one at a time with their bounds, or as whole curves
 * whose bounds are taken in a final pass. The difference delay carries a reference from point to
 * point, so its points must come in sweep order. Overloads without an axis or unit argument read
 * the design values at the time of the call.
 */
#include "response/freqrecord.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/constants.h"
#include "os/host.h"
#include "records/viewstates.h"
#include "response/recordtext.h"

namespace {

}  // namespace

int FrequencyIntervals() { return std::clamp(frequencyPointCount, 1, graphPointCapacity); }

FrequencyRecordAxis FrequencyRecordAxisOfDesignValues(unsigned char graphKind) {
  return {.minFrequency = minFrequency,
          .maxFrequency = maxFrequency,
          .pointCount = frequencyPointCount,
          .logAxis = logFrequencyAxis != 0,
          .hertzUnits = hertzUnits != 0,
          .limitsHeld = holdLimits[graphKind]};
}

// The range check does not read the held-limit mark, so graph kind 0 serves here for every record.
bool CheckFrequencyRange(data& record) { return CheckFrequencyRange(record, FrequencyRecordAxisOfDesignValues(0)); }

bool CheckFrequencyRange(data& record, const FrequencyRecordAxis& axis) {
  const double first = axis.minFrequency, last = axis.maxFrequency;
  // Tested before the order of the limits, so a log axis starting at 0 or below gets this message
  // even when its limits are also reversed. Past this test a log axis has a positive start, which
  // the logarithms of the set-up need.
  if (axis.logAxis && first <= 0.0) {
    morvane::ShowNotice("ERROR!",
                 first == 0.0 ? "Initial Frequency Is 0." : "Initial Frequency Is Less Than 0.",
                 "Initial Frequency Must be Greater Than Zero for Log Plots.");
  } else if (first >= last) {
    morvane::ShowNotice("ERROR!", first > last
                               ? "Initial Frequency Is Greater Than Final Frequency"
                               : "Initial Frequency Is The Same As Final Frequency");
  } else {
    return false;
  }
  record.valid = 0;
  return true;
}

bool FrequencyResponseUpToDate(data& record) {
  return FrequencyResponseUpToDate(record, FrequencyRecordAxisOfDesignValues(0));
}

bool FrequencyResponseUpToDate(data& record, const FrequencyRecordAxis& axis) {
  // A failed range also returns true, with the valid mark cleared: the caller stops in both cases
  // and must read record.valid to tell them apart.
  if (CheckFrequencyRange(record, axis)) return true;
  // Stamped before the valid mark is read, so a record that is still current gets the new date
  // too.
  SetText(record.dateText, graphDateCapacity, morvane::os::dateStampNow().c_str());
  return record.valid != 0;
}

void SetUpFrequencyRecord(data& record, unsigned char graphKind, const char* graphTitle) {
  SetUpFrequencyRecord(record, FrequencyRecordAxisOfDesignValues(graphKind), graphKind, graphTitle);
}

void SetUpFrequencyRecord(data& record, const FrequencyRecordAxis& axis, unsigned char graphKind,
                          const char* graphTitle) {
  record.pointCount = std::clamp(axis.pointCount, 1, graphPointCapacity);
  record.curveCount = 5;
  // Only a linear axis is divided by 2 pi: 0..62.83 rad/s is kept as 0..10 Hz. SweepFrequency
  // multiplies it back, so the units flag must be the same at set-up and sweep.
  const bool inHertz = !axis.logAxis && axis.hertzUnits;
  record.xStart = inHertz ? axis.minFrequency / static_cast<double>(twoPi) : axis.minFrequency;
  record.xStop = inHertz ? axis.maxFrequency / static_cast<double>(twoPi) : axis.maxFrequency;
  record.logX = axis.logAxis ? 1 : 0;
  record.lnXStart = axis.logAxis ? std::log(record.xStart) : 0.0;
  record.lnXStop = axis.logAxis ? std::log(record.xStop) : 0.0;
  record.isFreqGraph = 1;
  record.isTimeGraph = 0;
  record.isPoleZeroGraph = 0;
  record.hasRoots = 0;
  record.sampledCurve = 0;
  record.graphKind = graphKind;
  record.isBaseCopy = 0;
  const unsigned char held = axis.limitsHeld;
  for (int c = 0; c < 5; ++c) {
    // An inverted pair of bounds, so that the first stored point replaces both.
    record.curveMin[c] = 1e300;
    record.curveMax[c] = -1e300;
    record.minFixed[c] = held;
    record.maxFixed[c] = held;
    record.curveEngLabels[c] = c == curveGroupDelay ? 1 : 0;
  }
  record.divsFixed[0] = record.divsFixed[1] = held;
  SetText(record.title[0], graphTitleCapacity, axis.hertzUnits ? "Frequency (Hz)" : "Frequency (Rad/Sec)");
  static const char* const curveTitles[5] = {"Magnitude (dB)", "Phase (Deg)", "Group Delay (Sec)",
                                             "Magnitude", "Phase (Rad)"};
  for (int c = 0; c < 5; ++c) SetText(record.title[1 + c], graphTitleCapacity, curveTitles[c]);
  SetText(record.title[7], graphTitleCapacity, graphTitle);
}

long double SweepFrequency(const data& record, int i) { return SweepFrequency(record, i, hertzUnits != 0); }

long double SweepFrequency(const data& record, int i, bool inHertz) {
  // N intervals give points 0..N with both ends included. On a log axis from 1 to 100 with N = 2
  // the points are 1, 10 and 100. Held as long double, so the division by n is not an integer one.
  const long double n = record.pointCount;
  if (record.logX) {
    const long double a = record.lnXStart, b = record.lnXStop;
    return expl(a + i * (b - a) / n);
  }
  const long double a = record.xStart, b = record.xStop;
  const long double x = a + i * (b - a) / n;
  return inHertz ? x * twoPi : x;
}

void SweepFrequencies(const data& record, long double* w) {
  const int n = record.pointCount;
  if (!record.logX) {
    for (int i = 0; i <= n; ++i) w[i] = SweepFrequency(record, i);
    return;
  }
  constexpr int span = 8;
  const long double a = record.lnXStart, b = record.lnXStop;
  long double rise[span];
  rise[0] = 1.0L;
  for (int j = 1; j < span; ++j) rise[j] = expl(j * (b - a) / n);
  // Point 13 is w[8] * rise[5]. The ascending order matters, as w[8] must be written before it is
  // read. Each point is one product away from a fresh exponential, so rounding does not build up
  // along the sweep.
  for (int i = 0; i <= n; ++i) w[i] = i % span == 0 ? SweepFrequency(record, i) : w[i - i % span] * rise[i % span];
}

long double MagnitudeDb(long double magnitude) {
  return 20.0L * log10l(std::max(magnitude, 1e-300L));
}

void StoreFrequencyPoint(data& record, int i, complexl h, long double delay, long double dbOffset,
                         long double magnitudeScale) {
  const polarl p(h);
  const long double values[5] = {MagnitudeDb(p.magnitude) + dbOffset, p.angle * radToDeg, delay,
                                 p.magnitude * magnitudeScale, p.angle};
  // The running bound stands first in min and max, so a NaN value compares false and leaves the
  // bound as it was.
  for (int c = 0; c < 5; ++c) {
    const double v = static_cast<double>(values[c]);
    record.curve[c][i] = v;
    record.curveMin[c] = std::min(record.curveMin[c], v);
    record.curveMax[c] = std::max(record.curveMax[c], v);
  }
  // Only the bounds are limited, not the stored dB values: a zero of the response stays at -6000
  // dB in the curve while the lower bound stops at -200. The upper bound of at least -190 keeps
  // the range open when the whole curve lies below it.
  record.curveMin[0] = std::max(record.curveMin[0], -200.0);
  record.curveMax[0] = std::max(record.curveMax[0], -190.0);
}

void FinishFrequencyCurves(data& record, double dbOffset, double magnitudeScale) {
  const int n = record.pointCount;
  // Offset and scale go in before the bounds are taken, so the bounds describe the final values.
  // They change the curves in place, so a second call with the same arguments would apply them
  // twice.
  if (dbOffset != 0.0)
    for (int i = 0; i <= n; ++i) record.curve[curveMagnitudeDb][i] += dbOffset;
  if (magnitudeScale != 1.0)
    for (int i = 0; i <= n; ++i) record.curve[curveMagnitude][i] *= magnitudeScale;
  for (int c = 0; c < 5; ++c) {
    double low = record.curveMin[c], high = record.curveMax[c];
    for (int i = 0; i <= n; ++i) {
      low = std::min(low, record.curve[c][i]);
      high = std::max(high, record.curve[c][i]);
    }
    record.curveMin[c] = low;
    record.curveMax[c] = high;
  }
  record.curveMin[0] = std::max(record.curveMin[0], -200.0);
  record.curveMax[0] = std::max(record.curveMax[0], -190.0);
}

long double FoldedPhaseStep(long double d) {
  // The whole-turn tests must come first, since such steps also pass the half-turn tests. A step
  // of 6.2 becomes -0.083; a half turn alone would leave 3.06. For two arguments within -pi..pi
  // the result lies within -pi/2..pi/2.
  if (d >= 1.5L * pi) return d - twoPi;
  if (d <= -1.5L * pi) return d + twoPi;
  if (d >= halfPi) return d - pi;
  if (d <= -halfPi) return d + pi;
  return d;
}

DifferenceDelay::DifferenceDelay(long double stepFactor, const data& record)
    : DifferenceDelay(stepFactor, record, hertzUnits != 0) {}

DifferenceDelay::DifferenceDelay(long double stepFactor, const data& record, bool inHertz)
    : factor_(stepFactor), step_(stepFactor - 1.0L), low_(1e-4L * SweepFrequency(record, record.pointCount, inHertz)) {}

long double DifferenceDelay::next(long double w, long double arg1, long double arg2) {
  // Takes up the reference left by a preceding run of nextDouble, so mixing the two forms keeps
  // one continuous filter.
  if (referenceInDouble_) {
    reference_ = referenceDouble_;
    referenceInDouble_ = false;
  }
  // First argument less second, so a phase that falls with frequency gives a positive delay.
  const long double d = FoldedPhaseStep(arg1 - arg2);
  long double tau = d / (step_ * first(w));
  // In effect this catches |tau| above 51 times the reference; a sudden drop never triggers it.
  // The replacement is the reference itself, which carries no sign. The first point has no
  // reference and passes unfiltered.
  if (started_ && fabsl(reference_ - fabsl(tau)) > 50.0L * reference_) tau = reference_;
  // The 1 / w floor keeps a delay near zero from making the next ordinary value look like a spike:
  // at w = 10 the reference is at least 0.1, so delays up to 5.1 s pass.
  reference_ = std::max(fabsl(tau), w == 0.0L ? 1.0L : 1.0L / w);
  started_ = true;
  return tau;
}

double DifferenceDelay::nextDouble(double w, double tau) {
  // Reads whichever form of the reference was written last.
  const double reference = referenceInDouble_ ? referenceDouble_ : static_cast<double>(reference_);
  if (started_ && std::fabs(reference - std::fabs(tau)) > 50.0 * reference) tau = reference;
  referenceDouble_ = std::max(std::fabs(tau), w == 0.0 ? 1.0 : 1.0 / w);
  referenceInDouble_ = true;
  started_ = true;
  return tau;
}

void SweepWithDifferenceDelay(data& record, long double stepFactor, const ResponseBatch& values) {
  // Point i's two frequencies at 2i and 2i + 1.
  const int n = record.pointCount;
  const std::size_t points = 2 * static_cast<std::size_t>(n + 1);
  std::vector<long double> w(points);
  std::vector<complexl> h(points);
  DifferenceDelay delay(stepFactor, record);
  for (int i = 0; i <= n; ++i) {
    const long double wi = SweepFrequency(record, i);
    w[2 * i] = delay.first(wi);
    w[2 * i + 1] = delay.second(wi);
  }
  values(std::span<const long double>(w), std::span<complexl>(h));
  for (int i = 0; i <= n; ++i) {
    const long double wi = SweepFrequency(record, i);
    // The filter's state makes this loop order-dependent, even though the responses were all taken
    // beforehand.
    const long double tau = delay.next(wi, Arg(h[2 * i]), Arg(h[2 * i + 1]));
    StoreFrequencyPoint(record, i, h[2 * i], tau);
  }
}
