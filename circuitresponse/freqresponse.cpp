#include "circuitresponse/freqresponse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/notice.h"
#include "circuitresponse/framekernel.h"
#include "numeric/constants.h"
#include "os/host.h"
#include "passive/analysis.h"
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
bool NearZero(long double w, const complexl& h) { return w != 0.0L && Abs(h) < 1e-10L; }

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

}  // namespace

void ComputeCircuitFreqResponse(data& record, const CircuitFrequencyView& view,
                                const ResponseBatch& supplier) {
  record.overlayMode = view.overlayMode;
  if (FrequencyResponseUpToDate(record)) return;
  SetUpFrequencyRecord(record, view.graphKind, view.graphTitle);
  {
    const morvane::BusyCursor hourglass(view.busy);
    // Point i's two frequencies at 2i and 2i + 1, taken in one batch.
    static long double w[2 * graphCurveSlots];
    static complexl h[2 * graphCurveSlots];
    static long double sweep[graphCurveSlots];
    const int n = record.pointCount;
    DifferenceDelay delay(1.0001L, record);
    if (view.curvesInDouble) {
      static double x[graphCurveSlots];
      SweepFrequenciesDouble(record, x);
      for (int i = 0; i <= n; ++i) sweep[i] = x[i];
    } else {
      for (int i = 0; i <= n; ++i) sweep[i] = SweepFrequency(record, i);
    }
    for (int i = 0; i <= n; ++i) {
      w[2 * i] = delay.first(sweep[i]);
      w[2 * i + 1] = delay.second(sweep[i]);
    }
    const std::size_t points = 2 * static_cast<std::size_t>(n + 1);
    supplier(std::span<const long double>(w, points), std::span<complexl>(h, points));
    static DoubleCurves fast;
    if (view.curvesInDouble) fast.take(h, n + 1);
    for (int i = 0; i <= n; ++i) {
      const long double wi = sweep[i];
      if (view.curvesInDouble && fast.sure[i] && !(view.nearZeroRetry && NearZero(wi, h[2 * i + 1]))) {
        const long double tau = delay.next(wi, fast.turn[i], 0.0L);
        const double values[5] = {fast.db[i] + static_cast<double>(view.dbOffset), fast.degrees[i],
                                  static_cast<double>(tau), fast.magnitude[i] * static_cast<double>(view.magnitudeScale),
                                  fast.radians[i]};
        StoreFrequencyCurves(record, i, values);
        continue;
      }
      long double arg2 = Arg(h[2 * i + 1]);
      if (view.nearZeroRetry && NearZero(wi, h[2 * i + 1])) {
        // The delay's divisor is 0.0001 w: hand it the difference over 0.005 w, folded
        // as the delay folds it, scaled to that step.
        const long double arg1 = Arg(h[2 * i]);
        long double d = arg1 - Arg(view.nearZeroRetry(1.005L * wi));
        if (d >= 1.5L * pi) {
          d -= twoPi;
        } else if (d <= -1.5L * pi) {
          d += twoPi;
        } else if (d >= halfPi) {
          d -= pi;
        } else if (d <= -halfPi) {
          d += pi;
        }
        arg2 = arg1 - d * (0.0001L / 0.005L);
      }
      const long double tau = delay.next(wi, Arg(h[2 * i]), arg2);
      StoreFrequencyPoint(record, i, h[2 * i], tau, view.dbOffset, view.magnitudeScale);
    }
  }
  if (view.channelWord) SetChannelTitles(record, view.channelWord);
  if (view.design) record.snapshot = *view.design;
  record.snapshot.hertzUnits = hertzUnits;
  record.snapshot.logFrequencyAxis = logFrequencyAxis;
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
                                const circuit& companion2, data& record, bool includeBias) {
  CircuitFrequencyView view;
  view.overlayMode = c.overlayMode;
  view.design = &c.design;
  view.annotation1 = c.annotation1;
  view.annotation2 = c.annotation2;
  view.channel = c.filterNumber;
  view.channelWord = IsDiplexerChannel(c) ? ChannelWord(c.filterNumber) : nullptr;
  view.graphKind = graphFrequency;
  view.graphTitle = "Passive Circuit Frequency Response";
  view.curvesInDouble = true;
  PassiveSourceBias(c, includeBias, view.dbOffset, view.magnitudeScale);
  ComputeCircuitFreqResponse(record, view, [&](std::span<const long double> w, std::span<complexl> out) {
    CircuitResponseSweepDouble(c, companion1, companion2, w, out, true);
  });
}
