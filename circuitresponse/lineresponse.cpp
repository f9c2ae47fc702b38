#include "circuitresponse/lineresponse.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/engnumbers.h"
#include "app/notice.h"
#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "lines/lineanalysis.h"
#include "lines/linedouble.h"
#include "lines/scale.h"
#include "os/host.h"
#include "response/recordtext.h"
#include "response/timeresp.h"

namespace {

bool IsDiplexerLine(const transline& t) { return t.design.diplexer1 || t.design.diplexer2; }

const char* ChannelWord(int channel) {
  switch (channel) {
    case 1: return "Lo";
    case 2: return "Hi";
    case 3: return "Mid";
    default: return nullptr;
  }
}

}  // namespace

void LineSourceBias(const transline& t, bool includeBias, long double& dbOffset, long double& magnitudeScale) {
  dbOffset = 0.0L;
  magnitudeScale = 1.0L;
  const long double rt = t.sourceOhms + (t.balanced ? t.balancedSourceOhms : 0.0);
  const long double rl = t.loadOhms;
  if (includeBias || rt == 0.0L) return;
  const long double ratio = t.sourceKind == 'V' ? rl / (rt + rl) : rt / (rt + rl);
  if (!(ratio != 0.0L) || !std::isfinite(ratio)) return;
  dbOffset = -20.0L * log10l(fabsl(ratio));
  magnitudeScale = 1.0L / ratio;
}

void ComputeLineFreqResponse(const transline& t, const transline& companion1, const transline& companion2,
                             data& record, bool includeBias, const CircuitFrequencyAxis& axis) {
  CircuitFrequencyView view;
  view.overlayMode = record.overlayMode;  // a line record carries no overlay byte
  view.design = &t.design;
  view.annotation1 = t.annotation1;
  view.annotation2 = t.annotation2;
  view.channel = t.filterNumber;
  view.channelWord = IsDiplexerLine(t) ? ChannelWord(t.filterNumber) : nullptr;
  view.graphKind = graphFrequency;
  view.graphTitle = "Transmission Line Frequency Response";
  view.axis = axis;
  LineSourceBias(t, includeBias, view.dbOffset, view.magnitudeScale);
  // A plain walk's values are doubles: their curves are taken in double where the values and
  // the curves hold, as the passive records take theirs.
  view.curvesInDouble = true;
  view.doubleValues = [&t](const double* w, int n, double* re, double* im, unsigned char* sure) {
    return LineResponsesInDouble(t, w, n, re, im, sure);
  };
  ComputeCircuitFreqResponse(record, view, [&](std::span<const long double> w, std::span<complexl> out) {
    // The curves are doubles: a plain walk is evaluated in double precision, each point it
    // cannot vouch for in extended precision.
    if (LineCircuitResponsesDouble(t, w, out)) return;
    LineCircuitResponsesAt(t, companion1, companion2, w, out);
  });
}

void ComputeLineTimeResponse(const transline& t1, const transline& t2, const transline& t3, data& record,
                             bool includeBias, const CircuitTimeInputs& inputs) {
  CircuitTimeWorkspace work;
  ComputeLineTimeResponse(t1, t2, t3, record, includeBias, inputs, work);
}

void ComputeLineTimeResponse(const transline& t1, const transline& t2, const transline& t3, data& record,
                             bool includeBias, const CircuitTimeInputs& inputs, CircuitTimeWorkspace& work,
                             bool forPlotRanges) {
  if (CheckTimeRange(record, inputs.minTime, inputs.maxTime)) return;
  SetText(record.dateText, graphDateCapacity, morvane::os::dateStampNow().c_str());
  if (record.valid) return;
  const param& d = t1.design;
  const long double w0c = d.referenceFrequency;
  if (!(w0c > 0.0L)) {
    record.valid = 0;
    return;
  }
  long double end = 0.0L;
  if (!SetCircuitTimeSpan(record, inputs, 250.0L / w0c, end)) return;

  // The terminations at the pass-band frequency: the divider gain and the bias flag.
  const complexl zs = t1.source.last >= 0
                          ? LineSourceImpedanceAt(t1, w0c)
                          : complexl(t1.sourceOhms + (t1.balanced ? t1.balancedSourceOhms : 0.0), 0.0L);
  const complexl zl = t1.load.last >= 0 ? LineLoadImpedanceAt(t1, w0c) : complexl(t1.loadOhms, 0.0L);
  long double g = Abs((t1.sourceKind == 'V' ? zl : zs) / (zs + zl));
  if (g == 0.0L || !std::isfinite(g)) g = 1.0L;
  const bool b = includeBias && zs != 0.0L;

  // The scaled copies live on the heap: each is some 600 kB. The companions enter the
  // response of a diplexer channel alone (LineCircuitResponseAt reads the second channel
  // there and never the third): a single line needs its own copy only.
  const bool diplexer = IsDiplexerLine(t1);
  const auto copies = std::make_unique<transline[]>(diplexer ? 3 : 1);
  ScaleTransline(copies[0], t1);
  if (diplexer) {
    ScaleTransline(copies[1], t2);
    ScaleTransline(copies[2], t3);
  }
  CircuitTimeSetup setup;
  setup.design = &d;
  setup.channel = t1.filterNumber;
  setup.gain = g;
  setup.bias = b;
  setup.complexSource = t1.source.last >= 0;
  setup.end = end;
  setup.time = inputs;
  setup.transformInDouble = forPlotRanges;
  setup.lineAlone = [&](long double w) { return LineCircuitResponseAt(t1, t1, t1, w); };
  const transline* c = copies.get();
  const transline& c1 = diplexer ? c[1] : c[0];
  const transline& c2 = diplexer ? c[2] : c[0];
  // The spectrum's samples (about a thousand) feed double curves: a plain walk in double,
  // the samples in one batch.
  const bool plain = LineWalkIsPlain(c[0]);
  setup.normalisedSweep = [c, &c1, &c2](std::span<const long double> w, std::span<complexl> out) {
    if (LineCircuitResponsesDouble(c[0], w, out)) return;
    LineCircuitResponsesAt(c[0], c1, c2, w, out);
  };
  FrequencyDomainTimeResponse(
      record, setup,
      [c, &c1, &c2, plain](long double w) {
        complexl h;
        if (plain && LineCircuitResponsesDouble(c[0], std::span<const long double>(&w, 1), std::span<complexl>(&h, 1)))
          return h;
        return LineCircuitResponseAt(c[0], c1, c2, w);
      },
      [&](long double w) { return LineCircuitResponseAt(t1, t2, t3, w); }, work);

  std::string suffix;
  if (IsDiplexerLine(t1) && ChannelWord(t1.filterNumber)) suffix = std::string(" ") + ChannelWord(t1.filterNumber);
  FinishCircuitTimeRecord(record, d, "Transmission Line Time Response", suffix, inputs, t1.annotation1,
                          t1.annotation2, t1.filterNumber);
}
