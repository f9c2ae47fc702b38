#include "circuitresponse/freqresponse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/framekernel.h"
#include "numeric/constants.h"
#include "numeric/doubletrust.h"
#include "os/host.h"
#include "passive/analysis.h"
#include "records/viewstates.h"
#include "response/freqrecord.h"
#include "response/freqkernel.h"
#include "response/recordtext.h"

namespace {

// The channel word of a diplexer channel's titles; none for any other channel value.
const char* ChannelWord(int channel) {
  switch (channel) {
    case 1: return "Lo";
    case 2: return "Hi";
    case 3: return "Mid";
    default: return nullptr;
  }
}

// A second value the near-zero retry takes the delay around.
bool NearZero(long double w, const complexl& h) { return w != 0.0L && Abs(h) < doubletrust::nearZeroPartner; }

// The double curves of a sweep's points from their pairs of values.
struct DoubleCurves {
  double re1[graphCurveSlots], im1[graphCurveSlots], re2[graphCurveSlots], im2[graphCurveSlots];
  double db[graphCurveSlots], degrees[graphCurveSlots], magnitude[graphCurveSlots], radians[graphCurveSlots],
      turn[graphCurveSlots];
  unsigned char sure[graphCurveSlots];

  void take(const complexl* h, int points) {
    for (int i = 0; i < points; ++i) {
      re1[i] = static_cast<double>(h[2 * i].re);
      im1[i] = static_cast<double>(h[2 * i].im);
      re2[i] = static_cast<double>(h[2 * i + 1].re);
      im2[i] = static_cast<double>(h[2 * i + 1].im);
    }
    framekernel::PairCurvesDouble(re1, im1, re2, im2, points, {db, degrees, magnitude, radians, turn, sure});
  }
};

// The five curves of point i as StoreFrequencyPoint writes them, from their doubles.
void StoreFrequencyCurves(data& record, int i, const double (&values)[5]) {
  for (int c = 0; c < 5; ++c) {
    record.curve[c][i] = values[c];
    record.curveMin[c] = std::min(record.curveMin[c], values[c]);
    record.curveMax[c] = std::max(record.curveMax[c], values[c]);
  }
  record.curveMin[0] = std::max(record.curveMin[0], -200.0);
  record.curveMax[0] = std::max(record.curveMax[0], -190.0);
}

void SetChannelTitles(data& record, const char* word) {
  static const char* const first[5] = {"Magnitude", "Phase", "Group Delay", "Magnitude", "Phase"};
  static const char* const rest[5] = {" (dB)", " (Deg)", " (Sec)", "", " (Rad)"};
  for (int c = 0; c < 5; ++c) {
    const std::string title = std::string(first[c]) + " " + word + rest[c];
    SetText(record.title[1 + c], graphTitleCapacity, title.c_str());
  }
}

// The delay's step factor of every circuit record.
constexpr long double delayStep = 1.0001L;

// A sweep's long-double values: point i's two frequencies at 2i and 2i + 1 (or, for the
// points a double sweep leaves, the k-th such point's at 2k and 2k + 1), and the points'
// own frequencies.
struct LongDoubleSweep {
  long double w[2 * graphCurveSlots];
  complexl h[2 * graphCurveSlots];
  long double sweep[graphCurveSlots];
};

// Point i through the long-double frame from its value h1 and its partner's h2.
void StoreLongDoublePoint(data& record, const CircuitFrequencyView& view, DifferenceDelay& delay, int i,
                          long double wi, const complexl& h1, const complexl& h2) {
  long double arg2 = Arg(h2);
  if (view.nearZeroRetry && NearZero(wi, h2)) {
    // The delay's divisor is 0.0001 w: hand it the difference over 0.005 w, folded
    // as the delay folds it, scaled to that step.
    const long double arg1 = Arg(h1);
    const long double d = FoldedPhaseStep(arg1 - Arg(view.nearZeroRetry(1.005L * wi)));
    arg2 = arg1 - d * (0.0001L / 0.005L);
  }
  const long double tau = delay.next(wi, Arg(h1), arg2);
  StoreFrequencyPoint(record, i, h1, tau, view.dbOffset, view.magnitudeScale);
}

// Every point's two values from the supplier in long double; with curvesInDouble the
// curves of the points whose values a double holds are taken in double.
void SweepLongDoubleValues(data& record, const CircuitFrequencyView& view, const ResponseBatch& supplier,
                           DifferenceDelay& delay, LongDoubleSweep& s, DoubleCurves& fast) {
  const int n = record.pointCount;
  if (view.curvesInDouble) {
    double* const x = fast.db;  // the frequencies in double, read out before take() writes the curves
    SweepFrequenciesDouble(record, x, view.axis.hertzUnits);
    for (int i = 0; i <= n; ++i) s.sweep[i] = x[i];
  } else {
    for (int i = 0; i <= n; ++i) s.sweep[i] = SweepFrequency(record, i, view.axis.hertzUnits);
  }
  for (int i = 0; i <= n; ++i) {
    s.w[2 * i] = delay.first(s.sweep[i]);
    s.w[2 * i + 1] = delay.second(s.sweep[i]);
  }
  const std::size_t points = 2 * static_cast<std::size_t>(n + 1);
  supplier(std::span<const long double>(s.w, points), std::span<complexl>(s.h, points));
  if (view.curvesInDouble) fast.take(s.h, n + 1);
  for (int i = 0; i <= n; ++i) {
    const long double wi = s.sweep[i];
    if (view.curvesInDouble && fast.sure[i] && !(view.nearZeroRetry && NearZero(wi, s.h[2 * i + 1]))) {
      const long double tau = delay.next(wi, fast.turn[i], 0.0L);
      const double values[5] = {fast.db[i] + static_cast<double>(view.dbOffset), fast.degrees[i],
                                static_cast<double>(tau), fast.magnitude[i] * static_cast<double>(view.magnitudeScale),
                                fast.radians[i]};
      StoreFrequencyCurves(record, i, values);
      continue;
    }
    StoreLongDoublePoint(record, view, delay, i, wi, s.h[2 * i], s.h[2 * i + 1]);
  }
}

// A double sweep: the points' frequencies at 0..N and their partners' at N + 1 + i, their
// values, the points' curves and delays, and the points it leaves to the long-double frame.
struct DoubleSweep {
  double w[2 * graphCurveSlots], re[2 * graphCurveSlots], im[2 * graphCurveSlots];
  unsigned char sure[2 * graphCurveSlots];
  double db[graphCurveSlots], degrees[graphCurveSlots], magnitude[graphCurveSlots], radians[graphCurveSlots],
      turn[graphCurveSlots], delay[graphCurveSlots];
  unsigned char curvesHold[graphCurveSlots];
  int left[graphCurveSlots];
};

struct SweepBuffers {
  LongDoubleSweep longDouble;
  DoubleSweep inDouble;
  DoubleCurves curves;
};

// The sweep in double from the family's double values: a point whose two values are sure
// and whose curves a double holds stays in double to its delay (the pair's turn over the
// step between the pair's own frequencies); every other point takes both its values from
// the supplier and the long-double frame. False, with the record untouched, when the
// family has no double values of its circuit.
bool SweepDoubleValues(data& record, const CircuitFrequencyView& view, const ResponseBatch& supplier,
                       DifferenceDelay& delay, DoubleSweep& s, LongDoubleSweep& scratch) {
  const int points = record.pointCount + 1;
  SweepFrequenciesDouble(record, s.w, view.axis.hertzUnits);
  const double factor = static_cast<double>(delayStep);
  for (int i = 0; i < points; ++i) s.w[points + i] = factor * s.w[i];
  if (!view.doubleValues(s.w, 2 * points, s.re, s.im, s.sure)) return false;
  framekernel::PairCurvesDouble(s.re, s.im, s.re + points, s.im + points, points,
                                {s.db, s.degrees, s.magnitude, s.radians, s.turn, s.curvesHold});
  for (int i = 0; i < points; ++i) s.delay[i] = s.turn[i] / (s.w[points + i] - s.w[i]);
  int left = 0;
  for (int i = 0; i < points; ++i) {
    const double re2 = s.re[points + i], im2 = s.im[points + i];
    const bool held = s.sure[i] && s.sure[points + i] && s.curvesHold[i] && s.w[i] != 0.0 &&
                      !(view.nearZeroRetry && re2 * re2 + im2 * im2 < doubletrust::nearZeroPartnerSquare);
    if (held) continue;
    s.left[left] = i;
    scratch.w[2 * left] = delay.first(s.w[i]);
    scratch.w[2 * left + 1] = delay.second(s.w[i]);
    ++left;
  }
  const std::size_t taken = 2 * static_cast<std::size_t>(left);
  if (left > 0) supplier(std::span<const long double>(scratch.w, taken), std::span<complexl>(scratch.h, taken));
  const double dbOffset = static_cast<double>(view.dbOffset), scale = static_cast<double>(view.magnitudeScale);
  for (int i = 0, k = 0; i < points; ++i) {
    if (k < left && s.left[k] == i) {
      StoreLongDoublePoint(record, view, delay, i, s.w[i], scratch.h[2 * k], scratch.h[2 * k + 1]);
      ++k;
      continue;
    }
    const double values[5] = {s.db[i] + dbOffset, s.degrees[i], delay.nextDouble(s.w[i], s.delay[i]),
                              s.magnitude[i] * scale, s.radians[i]};
    StoreFrequencyCurves(record, i, values);
  }
  return true;
}

}  // namespace

FrequencyRecordAxis RecordAxisOf(const CircuitFrequencyAxis& axis, unsigned char graphKind) {
  return {.minFrequency = axis.minFrequency,
          .maxFrequency = axis.maxFrequency,
          .pointCount = axis.pointCount,
          .logAxis = axis.logFrequencyAxis,
          .hertzUnits = axis.hertzUnits,
          .limitsHeld = graphKind == graphInputImpedance ? axis.impedanceLimitsHeld : axis.frequencyLimitsHeld};
}

CircuitFrequencyAxis CircuitFrequencyAxisOfDesignValues() {
  return {.hertzUnits = hertzUnits != 0,
          .logFrequencyAxis = logFrequencyAxis != 0,
          .minFrequency = minFrequency,
          .maxFrequency = maxFrequency,
          .pointCount = frequencyPointCount,
          .frequencyLimitsHeld = holdLimits[graphFrequency],
          .impedanceLimitsHeld = holdLimits[graphInputImpedance]};
}

void ComputeCircuitFreqResponse(data& record, const CircuitFrequencyView& view,
                                const ResponseBatch& supplier) {
  record.overlayMode = view.overlayMode;
  const FrequencyRecordAxis axis = RecordAxisOf(view.axis, view.graphKind);
  if (FrequencyResponseUpToDate(record, axis)) return;
  SetUpFrequencyRecord(record, axis, view.graphKind, view.graphTitle);
  {
    const morvane::BusyCursor hourglass(view.busy);
    // The sweep's buffers, some 700 kB: too much for a stack, and written before they are
    // read, so nothing of one sweep reaches the next.
    const auto buffers = std::make_unique_for_overwrite<SweepBuffers>();
    DifferenceDelay delay(delayStep, record, axis.hertzUnits);
    if (!(view.curvesInDouble && view.doubleValues &&
          SweepDoubleValues(record, view, supplier, delay, buffers->inDouble, buffers->longDouble)))
      SweepLongDoubleValues(record, view, supplier, delay, buffers->longDouble, buffers->curves);
  }
  if (view.channelWord) SetChannelTitles(record, view.channelWord);
  if (view.design) record.snapshot = *view.design;
  record.snapshot.hertzUnits = view.axis.hertzUnits;
  record.snapshot.logFrequencyAxis = view.axis.logFrequencyAxis;
  SetAnnotation(record.annotation1, view.annotation1);
  SetAnnotation(record.annotation2, view.annotation2);
  record.channel = view.channel;
  record.graphKind = view.graphKind;
  record.isBaseCopy = 0;
  record.valid = 1;
}

void PassiveSourceBias(const circuit& c, bool includeBias, long double& dbOffset,
                       long double& magnitudeScale) {
  dbOffset = 0.0L;
  magnitudeScale = 1.0L;
  const long double rt = c.sourceOhms + (c.balanced ? c.balancedSourceResistance : 0.0L);
  const long double rl = c.loadOhms;
  if (includeBias || rt == 0.0L) return;
  const long double ratio = c.sourceKind == 'V' ? rl / (rt + rl) : rt / (rt + rl);
  if (!(ratio != 0.0L) || !std::isfinite(ratio)) return;  // a zero load: nothing to divide by
  dbOffset = -20.0L * log10l(fabsl(ratio));
  magnitudeScale = 1.0L / ratio;
}

void ComputePassiveFreqResponse(const circuit& c, const circuit& companion1,
                                const circuit& companion2, data& record, bool includeBias,
                                const CircuitFrequencyAxis& axis) {
  CircuitFrequencyView view;
  view.overlayMode = c.overlayMode;
  view.design = &c.design;
  view.annotation1 = c.annotation1;
  view.annotation2 = c.annotation2;
  view.channel = c.filterNumber;
  view.channelWord = IsDiplexerChannel(c) ? ChannelWord(c.filterNumber) : nullptr;
  view.graphKind = graphFrequency;
  view.graphTitle = "Passive Circuit Frequency Response";
  view.axis = axis;
  view.curvesInDouble = true;
  PassiveSourceBias(c, includeBias, view.dbOffset, view.magnitudeScale);
  view.doubleValues = [&](const double* w, int n, double* re, double* im, unsigned char* sure) {
    return CircuitResponseDoubleKernel(c, w, n, re, im, sure);
  };
  ComputeCircuitFreqResponse(record, view, [&](std::span<const long double> w, std::span<complexl> out) {
    CircuitResponseSweep(c, companion1, companion2, w, out);
  });
}
