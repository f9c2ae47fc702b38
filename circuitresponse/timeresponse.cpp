/*
 * Computes a circuit's time curves: its step, ramp and impulse responses, or the user's data
 * filtered by it beside the input. A passive circuit that passes a screening is run as discrete
 * sections made from its transfer function. Any other, or one whose function proves unusable, goes
 * through the frequency domain: its step spectrum is tabulated, splined onto a uniform grid,
 * transformed and scaled to its level. Callers with their own response functions enter that second
 * route directly. Both routes work in a CircuitTimeWorkspace, which a caller may keep between
 * runs. The span is set before the curves, the titles and valid mark after them.
 */
#include "circuitresponse/timeresponse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "app/engnumbers.h"
#include "app/notice.h"
#include "numeric/capacity.h"
#include "numeric/constants.h"
#include "os/host.h"
#include "passive/analysis.h"
#include "passive/normalize.h"
#include "passive/transfer.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "poly/resultkeeps.h"
#include "response/fft.h"
#include "response/interpolation.h"
#include "response/recordtext.h"
#include "response/timeresp.h"
#include "response/userinput.h"
#include "synthesis/bilinear.h"
#include "synthesis/invariance.h"

namespace {

// The user's samples of the inputs, joined as they say.
UserInput UserInputOf(const CircuitTimeInputs& inputs) {
  return UserInput(inputs.interpolation, inputs.userData, inputs.userDataLast, inputs.userDataInterval);
}

// The transform is radix-2, so this is a power of two, and stepScale can halve it while thinning
// the samples. It also fixes the grid spacing: 200 / 16384, about 0.0122 of the pass-band
// frequency.
constexpr int gridPoints = 16384;
constexpr int tablePoints = 1001;
// stepScale halves its sample count until it is below this value, so p is at most 2503 and the
// samples 0..p fit arrays of sampleCapacity + 1.
constexpr int sampleCapacity = 2504;

enum class ChannelClass { lowPass, highPass, bandPass, bandStop };

// The diplexer flags are tested before the plain ones, because a diplexer channel's class depends
// on its number: channel 2 is the high-pass or band-stop side, any other number the low-pass or
// band-pass side. A design with no flag set counts as low pass.
ChannelClass ClassOf(const param& d, int channel) {
  if (d.diplexer1) return channel == 2 ? ChannelClass::highPass : ChannelClass::lowPass;
  if (d.diplexer2) return channel == 2 ? ChannelClass::bandStop : ChannelClass::bandPass;
  if (d.highPass) return ChannelClass::highPass;
  if (d.bandPass) return ChannelClass::bandPass;
  if (d.bandStop) return ChannelClass::bandStop;
  return ChannelClass::lowPass;
}

bool Inside(long double f, long double low, long double high) { return f > low && f < high; }

// Extends the ranges of the three curves to take in point i. The ranges must have been preset to
// 1e300 and -1e300, so that the first point sets both ends.
void Widen(data& record, int i) {
  for (int c = 0; c < 3; ++c) {
    record.curveMin[c] = std::min(record.curveMin[c], record.curve[c][i]);
    record.curveMax[c] = std::max(record.curveMax[c], record.curve[c][i]);
  }
}

constexpr int gridSampled = 53;  // grid points 3..53 are sampled, the rest interpolated

}  // namespace

// One heap block for both routes, made at first use. A run overwrites the sample arrays, while the
// twiddles, plans, roots and parallel forms are worth keeping from one run to the next.
struct CircuitTimeWorkspace::Tables {
  // The frequency-domain method's tables.
  struct Spectrum {
    long double tableF[tablePoints];
    complexl tableS[tablePoints];
    complexl buffer[gridPoints + 1];
    long double times[sampleCapacity + 1];
    long double step[sampleCapacity + 1], ramp[sampleCapacity + 1], impulse[sampleCapacity + 1];
    // Sized for the whole batch: frequencyTable returns a count of at most 1000, so up to 999
    // table points (1..count - 1) are followed by the 51 grid points 3..53.
    long double batchW[tablePoints + gridSampled];
    complexl batchH[tablePoints + gridSampled];
    Radix2Twiddles twiddles;  // of the grid's transform, kept for the runs that follow
    // The grid as re, im pairs for the transform in double, and its plans, kept likewise.
    std::vector<double> doubleGrid;
    FftDoublePlans doublePlans;
  };
  // The section sets of the transfer route (each some 300 kB).
  struct Transfer {
    polyml cascade, parallel, impulse, step, bilinear;
  };
  Spectrum spectrum;
  Transfer transfer;
  circuit normalised[3];  // the passive circuits' normalised copies
  // The transfer route's roots and parallel forms: a window's re-run finds those of the
  // design it ran before (typing back and forth comes back to it).
  RootListKeep roots;
  ParallelFormKeep parallels;
};

CircuitTimeWorkspace::CircuitTimeWorkspace() = default;
CircuitTimeWorkspace::~CircuitTimeWorkspace() = default;

CircuitTimeWorkspace::Tables& CircuitTimeWorkspace::tables() {
  // The tables are large, so a workspace that is created but stopped by a range check or a still
  // valid record does not allocate them.
  if (!tables_) tables_ = std::make_unique<Tables>();
  return *tables_;
}

namespace {

using TimeWork = CircuitTimeWorkspace::Tables::Spectrum;
using TransferScratch = CircuitTimeWorkspace::Tables::Transfer;

// The step's spectrum at f, taken at f / 1.06 with the integrator's 1 / s.
complexl stepSampleAt(const FrequencyResponse& normalised, long double f) {
  const long double x = f / 1.06L;
  return normalised(x) / complexl(0.0L, x) / 1.045L;
}

// The batch form of stepSampleAt. batchW already holds f / 1.06, so the division is not repeated
// here; the integrator and the constant must stay the same in both, or batch and single samples
// would not join into one spectrum.
complexl batchStepSample(const TimeWork& w, int j) { return w.batchH[j] / complexl(0.0L, w.batchW[j]) / 1.045L; }

// The copy's band edges e1, e2 and relative width r, where its frequency table is refined.
struct TableShape {
  ChannelClass kind;
  long double e1, e2, r;
  bool wideBand;  // a band or second diplexer whose width can take wide steps
};

// Near the copy's band edges (its pass-band frequency 1).
bool refinedAt(const TableShape& shape, long double f) {
  const long double w0n = 1.0L, e1 = shape.e1, e2 = shape.e2;
  switch (shape.kind) {
    // The pass-band edge lies at 1 in the scaled copy, so a low pass is refined from 0.5 to 1.1
    // and a high pass from about 0.91 to 2: the wider side of the window is the pass side for the
    // first and likewise for the second.
    case ChannelClass::lowPass: return Inside(f, w0n / 2, 1.1L * w0n);
    case ChannelClass::highPass: return Inside(f, w0n / 1.1L, 2 * w0n);
    case ChannelClass::bandPass: return Inside(f, e1 / 1.1L, 2 * e1) || Inside(f, e2 / 2, 1.1L * e2);
    case ChannelClass::bandStop: return Inside(f, e1 / 2, 1.1L * e1) || Inside(f, e2 / 1.1L, 2 * e2);
  }
  return false;
}

// The frequency table: fine steps near the band edges, coarse elsewhere. Its frequencies
// do not depend on its samples: with a batch at hand they are found first and sampled in
// one batch with the grid's first points. Returns the table's point count.
int frequencyTable(TimeWork& w, const CircuitTimeSetup& setup, const FrequencyResponse& normalised,
                   const TableShape& shape, long double fMax, long double df) {
  const long double w0n = 1.0L;
  // Without a batch supplier each point is sampled as it is added; with one, the loop below finds
  // frequencies alone and the samples follow after it.
  const bool batch = static_cast<bool>(setup.normalisedSweep);
  long double* tableF = w.tableF;
  complexl* tableS = w.tableS;
  int count = 3;
  tableF[0] = 0.0L;
  tableF[1] = df;
  tableF[2] = 2 * df;
  if (!batch) {
    tableS[1] = stepSampleAt(normalised, df);
    tableS[2] = stepSampleAt(normalised, 2 * df);
  }
  // Set once a coarse step has been taken, and then for band shapes with r above 5 alone. A
  // refined step is then r * df: with r = 8, 8 df instead of df, which saves table points where
  // the band is broad.
  bool wide = false;
  while (tableF[count - 1] < fMax && count < tablePoints) {
    const long double last = tableF[count - 1];
    long double stepSize;
    // Points 3 to 10 keep the grid's own spacing, so the table starts with the uniform run 0, df,
    // ... 10 df whatever the class.
    if (count < 11) {
      stepSize = df;
    } else if (refinedAt(shape, last)) {
      stepSize = wide ? df * shape.r : df;
    } else {
      // Below 10 a coarse step is 4 df, about 0.049; above it 50 df, about 0.61, so the long tail
      // from 10 to 200 costs only some 310 of the 1001 points.
      stepSize = last < 10 * w0n ? 4 * df : 50 * df;
      wide = shape.wideBand && shape.r > 5;
    }
    tableF[count] = last + stepSize;
    if (!batch) tableS[count] = stepSampleAt(normalised, tableF[count]);
    ++count;
  }
  --count;  // the last point added is dropped
  if (batch) {
    // table points 1..count - 1, then grid points 3..53, each at f / 1.06 as stepSampleAt takes it
    int k = 0;
    for (int i = 1; i < count; ++i) w.batchW[k++] = tableF[i] / 1.06L;
    for (int u = 3; u <= gridSampled; ++u) w.batchW[k++] = (u * df) / 1.06L;
    // One call serves table and grid. Table point i lands in slot i - 1, as point 0 is not
    // sampled, and grid point u in slot count - 1 + u - 3; transformGrid relies on this layout and
    // on the returned count.
    setup.normalisedSweep(std::span<const long double>(w.batchW, k), std::span<complexl>(w.batchH, k));
    for (int i = 1; i < count; ++i) tableS[i] = batchStepSample(w, i - 1);
  }
  // Zero frequency cannot be sampled, since the integrator divides by it, so its value is built
  // from the first two samples. Both must be in place, which is why this follows the batch.
  tableS[0] = 3.0L * tableS[1] - 2.0L * tableS[2];
  return count;
}

// The uniform grid of the step's spectrum from the table, and its transform.
void transformGrid(TimeWork& w, const CircuitTimeSetup& setup, const FrequencyResponse& normalised, int count,
                   long double df) {
  const bool batch = static_cast<bool>(setup.normalisedSweep);
  TableInterpolation<complexl> spline;
  for (int u = 0; u <= gridSampled; ++u) {
    const long double f = u * df;
    // Grid points 0, 1 and 2 have the same frequencies as the first three table points, so their
    // samples are reused; this also gives the grid its value at zero.
    if (u <= 2) w.buffer[u] = w.tableS[u];
    else w.buffer[u] = batch ? batchStepSample(w, count - 1 + u - 3) : stepSampleAt(normalised, f);
  }
  InterpolateComplexSplineOnGrid(df, gridSampled + 1, gridPoints, count, w.tableF, w.tableS, spline, w.buffer);
  // The entry past the grid is not part of the transform, but stepScale's search reads it when u
  // reaches gridPoints.
  w.buffer[gridPoints] = complexZero;
  if (!setup.transformInDouble) {
    Fft(gridPoints, w.buffer, w.twiddles);
    return;
  }
  w.doubleGrid.resize(2 * static_cast<std::size_t>(gridPoints));
  double* grid = w.doubleGrid.data();
  for (int u = 0; u < gridPoints; ++u) {
    grid[2 * u] = static_cast<double>(w.buffer[u].re);
    grid[2 * u + 1] = static_cast<double>(w.buffer[u].im);
  }
  FftDouble(gridPoints, grid, w.doublePlans);
  // The later steps read w.buffer whichever precision was used, so the result goes back there.
  for (int u = 0; u < gridPoints; ++u) w.buffer[u] = complexl(grid[2 * u], grid[2 * u + 1]);
}

// The step's samples as buffer[i].re s + c, wrapped by `wrap`, over the first m points of
// the transform; p + 1 samples are taken.
struct StepScale {
  long double s, c, wrap;
  int m, p;
};

// The level and length of the step from the transform: its samples thinned to the sample
// capacity, its level s and offset c from the design and the response at zero and at the
// alias frequency.
StepScale stepScale(TimeWork& w, const CircuitTimeSetup& setup, const FrequencyResponse& original, ChannelClass kind,
                    long double fMax) {
  const param& d = *setup.design;
  const int channel = setup.channel;
  complexl* buffer = w.buffer;
  const long double w0n = 1.0L;
  const bool lowPassChannel = kind == ChannelClass::lowPass && !d.diplexer2;
  long double wrap = 1.0L;
  if (lowPassChannel) {
    // Looks from sample 1000 on for the first place where the transform falls through its starting
    // value. Found at u = 16000, it gives wrap = 1 + 384 / 16384, about 1.023; if there is none,
    // wrap stays 1.
    for (int u = 1000; u <= gridPoints; ++u)
      if (buffer[u - 1].re > buffer[0].re && buffer[0].re > buffer[u].re) {
        wrap = 1.0L + static_cast<long double>(gridPoints - u) / gridPoints;
        break;
      }
  }
  // The number of transform samples that cover the span. With end = 500 / referenceFrequency it is
  // about 0.15 * 500 * 200 = 15000, which the loop below halves three times to about 1875, leaving
  // m = 2048.
  long long pl = static_cast<long long>(0.15L * setup.end * fMax * d.referenceFrequency);
  int m = gridPoints;
  while (pl >= sampleCapacity) {
    m /= 2;
    pl /= 2;
    // Keeps every second sample in place. Going upwards is safe because the source 2 * i has not
    // yet been overwritten, and buffer[0] stays as it is. m and pl are halved together so that the
    // samples still cover the same time.
    for (int i = 1; i <= m - 1; ++i) buffer[i] = buffer[2 * i];
  }
  const int p = static_cast<int>(std::max(0LL, pl));
  const long double g = setup.gain;
  const bool b = setup.bias;
  long double s = 2.0L * (twoPi * w0n * 5.0L / gridPoints);
  // With the bias left out, the curves are relative to the divider of source and load, so its gain
  // is taken out of the scale.
  if (!b) s /= g;
  const bool even = d.filterOrder % 2 == 0;
  const bool highChannel = (d.diplexer1 || d.diplexer2) ? channel == 2 : (d.highPass || d.bandStop);
  long double c = 0.0L;
  if (setup.lineAlone && d.lowPass) {
    // A low-pass line: the level of a delay design by its order, of the low-pass channel
    // from the transform itself, of any other from the line's response at zero.
    if (d.delayType && !even) {
      c = b ? 0.25L : 0.5L;
    } else if (d.delayType) {
      s *= 2.0L / 3.0L;
      c = 0.35L;
    } else if (lowPassChannel) {
      // Makes buffer[0].re * s + c zero, so the step starts from zero.
      c = -buffer[0].re * s;
    } else if (Abs(setup.lineAlone(0.0L)) > 0.0001L) {
      c = b ? 0.25L : 0.5L;
    }
    if (highChannel) buffer[0] = complexl(((b ? 0.5L : 1.0L) - c) / s, 0.0L);
  } else {
    // Both levels come from the unscaled circuit and so take real frequencies. Without bias they
    // are divided by g, as s was above, to be on the same footing.
    long double a = Abs(original(d.lineAliasFrequency));
    const long double z = Abs(original(0.0L)) / (b ? 1.0L : g);
    if (!b) a /= g;
    if (even && fabsl(a) > 0.001L && !d.bandStop && z > 1.01L * a) s /= 1.0L + a / 2;
    c = z / 2;
    if (c != 0.0L && fabsl(a) > 0.001L && even && !(d.diplexer2 ? channel == 2 : d.bandStop) &&
        (z > 1.01L * a || d.delayType)) {
      a = sqrtl(a);
      c -= a / 6;
    }
    // A channel that passes high frequencies jumps at time zero. The first sample is replaced so
    // that buffer[0].re * s + c gives 1, or g with the bias included.
    if (highChannel) buffer[0] = complexl(((b ? g : 1.0L) - c) / s, 0.0L);
    // A tabulated source overrides the offset found from the response at zero: the first sample is
    // brought to zero instead.
    if (setup.complexSource && lowPassChannel) c = -buffer[0].re * s;
  }
  if (d.delayType && even && d.filterOrder > 3) {
    // Trims the level of an even-order delay design by the sample a tenth of the way in. The
    // division is repeated because c does not scale with s, so one pass does not bring the level
    // to 1 (to g with bias); a zero level is skipped, as it cannot be divided by.
    for (int k = 0; k < 10; ++k) {
      const int q = m / 10;
      long double v = (buffer[q].re * s + c) * wrap / (1.0L - wrap * q / m);
      if (b) v /= g;
      if (v != 0.0L) s /= v;
    }
  }
  return {s, c, wrap, m, p};
}

// The step, ramp and impulse curves from the p + 1 step samples (the first at `start`),
// at the graph's n + 1 points from `firstTime` to tEnd.
void curvesFromStep(data& record, TimeWork& w, int p, int n, long double tEnd, long double delta, long double start,
                    double firstTime) {
  // The ramp is the running sum of the step and the impulse its backward difference. Steps 0, 0.2,
  // 0.5 with delta 0.1 and start 0 give ramps 0, 0.02, 0.07 and impulses 0, 2, 3.
  long double sum = 0.0L, previous = start;
  for (int i = 0; i <= p; ++i) {
    sum += w.step[i];
    w.ramp[i] = delta * sum;
    w.impulse[i] = (w.step[i] - previous) / delta;
    previous = w.step[i];
  }
  const long double* tables[3] = {w.step, w.ramp, w.impulse};
  for (int c2 = 0; c2 < 3; ++c2) {
    TableInterpolation<long double> linear;
    for (int k = 0; k <= n; ++k) {
      // The samples lie on 0..tEnd, the graph's points on firstTime..tEnd, so the curves are
      // interpolated from one to the other. Ramp and impulse are formed on the samples first, so
      // the ramp still counts the time before firstTime.
      const long double t = firstTime + k * (tEnd - firstTime) / n;
      record.curve[c2][k] = static_cast<double>(InterpolateTable(t, p + 1, w.times, tables[c2], linear, 1));
    }
  }
  record.pointCount = n;
  for (int k = 0; k <= n; ++k) Widen(record, k);
}

// The user's data through the impulse response of the p + 1 step samples (the first at
// `start`): the output in curve 0, the input in curve 1, from the first time shown.
void userDataThroughImpulse(data& record, TimeWork& w, const CircuitTimeSetup& setup, int p, long double tEnd,
                            long double delta, long double start) {
  const param& d = *setup.design;
  const long double g = setup.gain;
  const bool b = setup.bias;
  const bool highChannel = (d.diplexer1 || d.diplexer2) ? setup.channel == 2 : (d.highPass || d.bandStop);
  long double previous = start;
  for (int i = 0; i <= p; ++i) {
    w.impulse[i] = (w.step[i] - previous) / delta;
    previous = w.step[i];
  }
  // The first differences touch the start of the step, where its first sample may have been set by
  // hand, so the third value stands in for them.
  if (p >= 2) w.impulse[0] = w.impulse[1] = w.impulse[2];
  UserInput input = UserInputOf(setup.time);
  const int kept = std::min(p, graphMaxPointIndex);
  for (int i = 0; i <= kept; ++i) record.curve[1][i] = static_cast<double>(input.at(i * delta));
  // The differences hold no trace of a jump at time zero, as the first sample is compared with
  // itself. For these designs the direct path is therefore added back as the input, times g when
  // the bias is included.
  const bool addInput = highChannel || d.delayEqualize;
  for (int k = 0; k <= kept; ++k) {
    long double y = 0.0L;
    // A direct convolution from time zero, even when the graph starts later, because the output at
    // any time depends on the input before it.
    for (int i = 0; i <= k; ++i) y += record.curve[1][i] * w.impulse[k - i];
    y *= delta;
    if (addInput) y = b ? (y / g + record.curve[1][k]) * g : y + record.curve[1][k];
    record.curve[0][k] = static_cast<double>(y);
    record.curve[2][k] = 0.0;
  }
  const double firstTime = setup.time.minTime;
  // The sample nearest the first time shown: 0.2 of a span of 1 with p = 1000 gives k0 = 200. The
  // clamp keeps at least one point.
  int k0 = firstTime > 0.0 ? static_cast<int>(lroundl(firstTime / tEnd * p)) : 0;
  k0 = std::clamp(k0, 0, kept);
  // The range is taken before the shift, while the shown points still lie at k0..kept; the shift
  // then moves them down to 0, which is safe upwards since the target is not above the source.
  for (int k = k0; k <= kept; ++k) Widen(record, k);
  for (int c2 = 0; c2 < 3; ++c2)
    for (int k = k0; k <= kept; ++k) record.curve[c2][k - k0] = record.curve[c2][k];
  record.pointCount = kept - k0;
}

}  // namespace

void FrequencyDomainTimeResponse(data& record, const CircuitTimeSetup& setup,
                                 const FrequencyResponse& normalised, const FrequencyResponse& original) {
  CircuitTimeWorkspace work;
  FrequencyDomainTimeResponse(record, setup, normalised, original, work);
}

void FrequencyDomainTimeResponse(data& record, const CircuitTimeSetup& setup,
                                 const FrequencyResponse& normalised, const FrequencyResponse& original,
                                 CircuitTimeWorkspace& workspace) {
  const morvane::BusyCursor hourglass;
  TimeWork& work = workspace.tables().spectrum;
  const param& d = *setup.design;
  const ChannelClass kind = ClassOf(d, setup.channel);
  const long double w0c = d.referenceFrequency;
  const long double w0n = 1.0L;  // the copy's pass-band frequency
  const bool band = d.bandPass || d.bandStop;
  // The width relative to the reference frequency; other classes use 1, so that r does not alter
  // their steps.
  const long double r = band && w0c != 0.0L ? fabsl(d.bandWidth / w0c) : 1.0L;
  // The copy's band edges; a band without a second lower edge brackets its upper edge.
  const long double e2 = d.lowerEdge / w0c;
  const long double e1 = d.diplexer1 || d.diplexer2 ? d.secondLowerEdge / w0c : d.upperEdge / w0c;
  const TableShape shape{kind, e1, e2, r, band || d.diplexer2};
  const long double fMax = 200.0L * w0n, df = fMax / gridPoints;
  const int count = frequencyTable(work, setup, normalised, shape, fMax, df);
  transformGrid(work, setup, normalised, count, df);
  const StepScale scale = stepScale(work, setup, original, kind, fMax);
  const long double s = scale.s, c = scale.c, wrap = scale.wrap;
  const int m = scale.m, p = scale.p;
  const long double tEnd = setup.end;

  // The step samples, then the curves.
  for (int i = 0; i <= p; ++i) {
    // The remainder keeps the index within the m samples that stepScale left valid; entries beyond
    // them are leftovers of the thinning.
    work.step[i] = (work.buffer[i % m].re * s + c) * wrap / (1.0L - wrap * (i % m) / m);
    work.times[i] = i * tEnd / std::max(p, 1);
  }
  // A very short span can give p = 0 (end below about 1 / 30 of 1 / referenceFrequency); the floor
  // of 1 then avoids a division by zero here and in the times above.
  const long double delta = tEnd / std::max(p, 1);
  const int n = std::clamp(setup.time.pointCount, 1, graphPointCapacity);
  for (int c2 = 0; c2 < 3; ++c2) {
    record.curveMin[c2] = 1e300;
    record.curveMax[c2] = -1e300;
  }
  const long double start = work.buffer[0].re * s + c;
  if (!setup.time.withUserData()) curvesFromStep(record, work, p, n, tEnd, delta, start, setup.time.minTime);
  else userDataThroughImpulse(record, work, setup, p, tEnd, delta, start);
}

// True sends a circuit past the transfer route. A band of relative width 0.05 goes at any order,
// one of 0.3 from order 9, one of 0.5 from order 12. A zero reference frequency makes the width 0,
// so a band then goes as well.
bool PassiveNeedsFrequencyDomain(const circuit& c) {
  const param& d = c.design;
  const bool band = d.bandPass || d.bandStop;
  const long double relative = d.referenceFrequency != 0.0 ? d.bandWidth / d.referenceFrequency : 0.0;
  if (band && relative < 0.1L) return true;
  if (c.sectionCount > 6 || c.finiteQ || d.diplexer1 || d.diplexer2) return true;
  if (band && (d.filterOrder >= 12 || (d.filterOrder >= 9 && relative < 0.4L))) return true;
  if (c.elementCount >= 30) return true;
  if (c.ampEquShunt || c.ampEquSeries) return true;
  if (!c.resistiveAnalysis && (c.source.last >= 0 || c.load.last >= 0)) return true;
  const int n = std::clamp(c.elementCount, 0, circuit::maxElements);
  for (int k = 1; k <= n; ++k) {
    if (c.kind[k] != 1 || c.position[k] != 1 || c.coupling[k] == 0) continue;
    if (CouplingCoefficientAt(c, k) != 1.0) return true;
    // A negative coupling takes its coefficient from index k - 2, a positive one from k. For k = 1
    // the former would be -1, which the test below keeps off the array.
    const int firstCoil = c.coupling[k] > 0 ? k : k - 2;
    if (c.balancedPresent[k] && firstCoil >= 0 && c.balancedCouplingCoefficient[firstCoil] != 1.0) return true;
    if (c.group[k] != 0) return true;
  }
  return false;
}

void SimulateNormalisedSet(data& record, const polyml& cascade, const polyml& parallel,
                           bool stepFromBilinear, long double h, long long v, long double w0c,
                           long double g, bool b, const CircuitTimeInputs& inputs,
                           CircuitTimeWorkspace& work) {
  CircuitTimeWorkspace::Tables& tables = work.tables();
  TransferScratch& s = tables.transfer;
  const int n = std::clamp(inputs.pointCount, 1, graphPointCapacity);
  // TransferRoute passes the workspace's own cascade, which needs no copy; a caller's separate set
  // is copied in.
  if (&s.cascade != &cascade) s.cascade = cascade;
  DiscretizeImpulseInvariantInto(parallel, s.impulse, static_cast<double>(h));
  DiscretizeBilinearInto(s.cascade, s.bilinear, static_cast<double>(h), false);
  if (stepFromBilinear)
    s.step = s.bilinear;
  else
    DiscretizeStepInvariantInto(parallel, s.step, static_cast<double>(h), &tables.roots);

  const bool withUserData = inputs.withUserData();
  UserInput input = UserInputOf(inputs);
  // Without bias the inputs are divided by the gain, so that the curves come out relative to the
  // divider. The user's data is passed in undivided.
  const long double divide = !withUserData && !b ? g : 1.0L;
  for (int c2 = 0; c2 < 3; ++c2) {
    record.curveMin[c2] = 1e300;
    record.curveMax[c2] = -1e300;
  }
  long long f = 0;
  int kept = 0;
  long long previous = 0;
  const long long last = static_cast<long long>(n) * v;
  for (long long k = 0; k <= last; ++k) {
    const bool reset = k == 0;
    const long double time = k * h / w0c;
    const long double u = (withUserData ? input.at(time) : 1.0L) / divide;
    const long double rampIn = time / divide;
    // One sample of height w0c / h and width h / w0c seconds has area 1, the discrete form of a
    // unit impulse.
    const long double impulseIn = (k == 0 ? w0c / h : 0.0L) / divide;
    const bool before = w0c * inputs.minTime > k * h;
    // Until the minimum time f follows the group k / v, so the index stays 0 and that point is
    // overwritten. With v = 4 and the minimum time reached at k = 10, f is 2; k = 10 and 11 still
    // go to point 0, and k = 12 starts point 1.
    if (before) f = k / v;
    const long long index = k / v - f;
    // The sections carry state from sample to sample, so they are run from k = 0 and before the
    // index test, also for samples that are not shown.
    const double y0 = static_cast<double>(s.step.processSample(u, 0, reset));
    const double y1 = static_cast<double>(withUserData ? u : s.bilinear.processSample(rampIn, 1, reset));
    const double y2 = static_cast<double>(withUserData ? 0.0L : s.impulse.processSample(impulseIn, 2, reset));
    if (index < 0 || index > graphMaxPointIndex) continue;
    const int i = static_cast<int>(index);
    record.curve[0][i] = y0;
    record.curve[1][i] = y1;
    record.curve[2][i] = y2;
    if (!before) {
      if (k / v != previous && k != 0) ++kept;
      // The range takes in all v samples of a point, though the curve keeps the last one alone; a
      // peak between two points still counts.
      Widen(record, i);
    }
    previous = k / v;
  }
  record.pointCount = kept;
}

namespace {

// Runs the circuit's own function through its discrete images; false when the function is
// not usable.
bool TransferRoute(data& record, const circuit& c, long double tEnd, long double g, bool b,
                   const CircuitTimeInputs& inputs, CircuitTimeWorkspace& work) {
  const param& d = c.design;
  const long double w0c = d.referenceFrequency;
  const int n = std::clamp(inputs.pointCount, 1, graphPointCapacity);
  // The step is in the scaled copy's time, in units of 1 / w0c: a span of 500 / w0c over 500
  // points gives h = 1. With the limit 0.25 it is halved twice, to h = 0.25 with v = 4 samples to
  // a point.
  long double h = tEnd * w0c / n;
  long long v = 1;
  // A band's step follows its lower edge; a record that names no band edge (no class at all)
  // would halve the step for ever, so it is sampled as a low pass is.
  const long double bandLimit = std::max(d.secondLowerEdge, d.lowerEdge) / (4 * w0c);
  const long double limit = d.lowPass || d.highPass || !(bandLimit > 0) ? 0.25L : bandLimit;
  while (h > limit && v < (1LL << 40)) {
    h /= 2;
    v *= 2;
  }
  const double firstTime = inputs.minTime;
  if (firstTime != 0.0) v = std::max(1LL, v / std::max(1LL, std::llround(tEnd / (tEnd - firstTime))));
  CircuitTimeWorkspace::Tables& tables = work.tables();
  const poly2l t = CircuitTransferPolys(NormalizeCircuit(c), &tables.roots);
  if (!t.valid) return false;
  const long double d0 = fabsl(t.denominator.c[0]);
  // A constant term this far from 1 is refused. Nothing has been written to the curves by then, so
  // the caller can go on to the frequency domain.
  if (d0 > 1e4L || d0 < 1e-4L) return false;
  TransferScratch& s = tables.transfer;
  // The cascade must be factored first, as the parallel form is made from it; both take earlier
  // results from the keeps when the design comes back.
  s.cascade.factor(t, &tables.roots);
  s.parallel = MakeParallelForm(s.cascade, t, &tables.parallels);
  SimulateNormalisedSet(record, s.cascade, s.parallel, false, h, v, w0c, g, b, inputs, work);
  return true;
}

const char* Suffix(const circuit& c) {
  if (!IsDiplexerChannel(c)) return "";
  switch (c.filterNumber) {
    case 1: return " Lo";
    case 2: return " Hi";
    case 3: return " Mid";
    default: return "";
  }
}

}  // namespace

void ComputePassiveTimeResponse(const circuit& c1, const circuit& c2, const circuit& c3, data& record,
                                bool includeBias, const CircuitTimeInputs& inputs) {
  CircuitTimeWorkspace work;
  ComputePassiveTimeResponse(c1, c2, c3, record, includeBias, inputs, work);
}

void ComputePassiveTimeResponse(const circuit& c1, const circuit& c2, const circuit& c3, data& record,
                                bool includeBias, const CircuitTimeInputs& inputs, CircuitTimeWorkspace& work) {
  record.overlayMode = c1.overlayMode;
  if (CheckTimeRange(record, inputs.minTime, inputs.maxTime)) return;
  // The date is renewed before the valid test, so a record that is kept as it is still gets the
  // current stamp.
  SetText(record.dateText, graphDateCapacity, morvane::os::dateStampNow().c_str());
  if (record.valid) return;
  const param& d = c1.design;
  const long double w0c = d.referenceFrequency;
  // Written as a negated comparison so that a NaN is refused along with zero and negative values;
  // the spans and scaling below divide by it.
  if (!(w0c > 0.0L)) {
    record.valid = 0;
    return;
  }
  long double end = 0.0L;
  if (!SetCircuitTimeSpan(record, inputs, 500.0L / w0c, end)) return;

  // The terminations at the pass-band frequency: the divider gain and the bias flag.
  const bool tables = !c1.resistiveAnalysis;
  const complexl zs = tables && c1.source.last >= 0
                          ? SourceImpedanceAt(c1, w0c)
                          : complexl(c1.sourceOhms + (c1.balanced ? c1.balancedSourceResistance : 0.0L), 0.0L);
  const complexl zl = tables && c1.load.last >= 0 ? LoadImpedanceAt(c1, w0c) : complexl(c1.loadOhms, 0.0L);
  // With 50 ohms at the source and 150 at the load, a voltage source gives 0.75 and a current
  // source 0.25. A zero or non-finite gain becomes 1 on the next line, since the gain is divided
  // by later.
  long double g = Abs((c1.sourceKind == 'V' ? zl : zs) / (zs + zl));
  if (g == 0.0L || !std::isfinite(g)) g = 1.0L;
  const bool b = includeBias && zs != 0.0L;

  // The order matters: the transfer route is tried for circuits that pass the screening, and its
  // refusal leads into the same branch as a failed screening.
  if (PassiveNeedsFrequencyDomain(c1) || !TransferRoute(record, c1, end, g, b, inputs, work)) {
    circuit* const copies = work.tables().normalised;
    copies[0] = NormalizeCircuit(c1);
    copies[1] = NormalizeCircuit(c2);
    copies[2] = NormalizeCircuit(c3);
    CircuitTimeSetup setup;
    setup.design = &d;
    setup.channel = c1.filterNumber;
    setup.gain = g;
    setup.bias = b;
    setup.complexSource = tables && c1.source.last >= 0;
    setup.end = end;
    setup.time = inputs;
    // The curves are doubles: the samples may come from the double sweep.
    setup.normalisedSweep = [copies](std::span<const long double> w, std::span<complexl> out) {
      CircuitResponseSweepDouble(copies[0], copies[1], copies[2], w, out);
    };
    FrequencyDomainTimeResponse(
        record, setup, [copies](long double w) { return CircuitResponseAt(copies[0], copies[1], copies[2], w); },
        [&](long double w) { return CircuitResponseAt(c1, c2, c3, w); }, work);
  }

  FinishCircuitTimeRecord(record, d, "Passive Circuit Time Response", Suffix(c1), inputs, c1.annotation1,
                          c1.annotation2, c1.filterNumber);
}

TimeRecordRange TimeRecordRangeOf(const CircuitTimeInputs& inputs) {
  return {.minTime = inputs.minTime,
          .maxTime = inputs.maxTime,
          .userDataLast = inputs.userDataLast,
          .userDataInterval = inputs.userDataInterval,
          .userData = inputs.userData,
          .limitsHeld = inputs.limitsHeld};
}

bool SetCircuitTimeSpan(data& record, const CircuitTimeInputs& inputs, long double limit, long double& end) {
  // The shortest limit wins: a maximum time of 1, a limit of 0.5 and 100 user intervals of 0.002
  // give an end of 0.2.
  end = std::min(static_cast<long double>(inputs.maxTime), limit);
  if (inputs.withUserData())
    end = std::min(end, inputs.userDataLast * static_cast<long double>(inputs.userDataInterval));
  // A minimum equal to the end is refused too, as the graph would span no time. The notice names
  // the end found here, which may be well below the user's maximum time.
  if (inputs.minTime >= end) {
    morvane::ShowNotice("ERROR!", "Minimum Time is Too Large",
                        "Set Minimum Time to Below " + FormatEngValueDouble(static_cast<double>(end), 3, false, "Sec"));
    record.valid = 0;
    return false;
  }
  record.curveCount = 3;
  record.xStart = inputs.minTime;
  record.xStop = static_cast<double>(end);
  record.logX = 0;
  record.lnXStart = record.lnXStop = 0.0;
  record.sampledCurve = 0;
  return true;
}

void FinishCircuitTimeRecord(data& record, const param& design, const char* circuitTitle, const std::string& suffix,
                             const CircuitTimeInputs& inputs, const char* annotation1, const char* annotation2,
                             int channel) {
  const bool withUserData = inputs.withUserData();
  SetText(record.title[0], graphTitleCapacity, "Time (Sec)");
  SetText(record.title[1], graphTitleCapacity, ((withUserData ? "Filtered Data" : "Step Response") + suffix).c_str());
  SetText(record.title[2], graphTitleCapacity, withUserData ? "Input Data" : ("Ramp Response" + suffix).c_str());
  SetText(record.title[3], graphTitleCapacity, ("Impulse Response" + suffix).c_str());
  if (circuitTitle) SetText(record.title[7], graphTitleCapacity, circuitTitle);
  SetAnnotation(record.annotation1, annotation1);
  SetAnnotation(record.annotation2, annotation2);
  record.userDataInput = withUserData ? 1 : 0;
  const unsigned char held = inputs.limitsHeld;
  for (int k = 0; k < 3; ++k) record.minFixed[k] = record.maxFixed[k] = held;
  record.divsFixed[0] = record.divsFixed[1] = held;
  record.snapshot = design;
  record.graphKind = graphTime;
  record.isTimeGraph = 1;
  record.isFreqGraph = 0;
  record.isPoleZeroGraph = 0;
  record.hasRoots = 0;
  // A negative channel leaves the record's own channel as it was, just as a null circuit title
  // above leaves its title.
  if (channel >= 0) record.channel = channel;
  record.isBaseCopy = 0;
  // Set last, once the curves, titles and snapshot are in place, because a valid record is not
  // computed again.
  record.valid = 1;
}
