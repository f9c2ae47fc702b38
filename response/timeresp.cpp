#include "response/timeresp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/capacity.h"
#include "os/host.h"
#include "poly/polyml.h"
#include "records/viewstates.h"
#include "response/cascaderun.h"
#include "response/interpolation.h"
#include "response/rebuild.h"
#include "response/recordtext.h"
#include "response/tapfilter.h"
#include "response/userinput.h"
#include "synthesis/bilinear.h"
#include "synthesis/customdefinition.h"
#include "synthesis/discrete.h"
#include "synthesis/invariance.h"

namespace {

enum : int { stepChannel = 0, rampChannel = 1, impulseChannel = 2 };
constexpr int timeCurves = 3;

// The most samples a discrete response runs: the points a record holds (the decimation
// keeps them at or below graphPointCapacity + 1), each the last of at most 32 samples
// (a second at 48 kHz fits; a run this long takes some tens of milliseconds).
constexpr long long longestDiscreteRun = (graphPointCapacity + 1) * 32LL;

bool UserDataPresent(const TimeRecordRange& range) { return range.userDataLast >= 0; }

// The end of the response: maxTime, at most 500 time constants of the pass band, and with
// user data no later than their last sample.
long double EndOfRange(const TimeRecordRange& range, long double w0) {
  long double end = range.maxTime;
  if (w0 > 0.0L) end = std::min(end, 500.0L / w0);
  if (UserDataPresent(range))
    end = std::min(end, range.userDataLast * static_cast<long double>(range.userDataInterval));
  return end;
}

// True (after the box) when nothing of the range is left after minTime.
bool MinimumTimeTooLarge(data& record, double firstTime, long double end) {
  if (firstTime < end) return false;
  morvane::ShowNotice("ERROR!", "Minimum Time is Too Large",
               "Set Minimum Time to Below " + FormatEngValueDouble(static_cast<double>(end), 3, false, "Sec"));
  record.valid = 0;
  return true;
}

void StartBounds(data& record) {
  for (int c = 0; c < timeCurves; ++c) {
    record.curveMin[c] = 1e300;
    record.curveMax[c] = -1e300;
    record.curveEngLabels[c] = 0;
  }
}

void Store(data& record, int i, const long double (&y)[timeCurves]) {
  if (!morvane::withinCapacity(i, graphMaxPointIndex, "time response point")) return;
  for (int c = 0; c < timeCurves; ++c) record.curve[c][i] = static_cast<double>(y[c]);
}

void Store(data& record, int i, const double (&y)[timeCurves]) {
  if (!morvane::withinCapacity(i, graphMaxPointIndex, "time response point")) return;
  for (int c = 0; c < timeCurves; ++c) record.curve[c][i] = y[c];
}

void Widen(data& record, int i) {
  if (i > graphMaxPointIndex) return;
  for (int c = 0; c < timeCurves; ++c) {
    record.curveMin[c] = std::min(record.curveMin[c], record.curve[c][i]);
    record.curveMax[c] = std::max(record.curveMax[c], record.curve[c][i]);
  }
}

// The fields both responses share once their curves are in place; returns setBoxes (the
// window is to label its boxes for the record).
bool FinishTimeRecord(data& record, bool discrete, bool withUserData, bool setBoxes, unsigned char held) {
  record.curveCount = timeCurves;
  record.logX = 0;
  record.lnXStart = record.lnXStop = 0.0;
  record.sampledCurve = discrete ? 1 : 0;
  SetText(record.title[0], graphTitleCapacity, "Time (Sec)");
  SetText(record.title[1], graphTitleCapacity, withUserData ? "Filtered Data" : "Step Response");
  SetText(record.title[2], graphTitleCapacity, withUserData ? "Input Data" : "Ramp Response");
  SetText(record.title[3], graphTitleCapacity, "Impulse Response");
  SetText(record.title[7], graphTitleCapacity, discrete ? "Discrete Time Response" : "Continuous Time Response");
  if (setBoxes && withUserData) record.showImpulse = 0;
  record.userDataInput = withUserData ? 1 : 0;
  for (int c = 0; c < timeCurves; ++c) record.minFixed[c] = record.maxFixed[c] = held;
  record.divsFixed[0] = record.divsFixed[1] = held;
  // A record that carries its own design keeps it.
  if (!record.useRecordParam) {
    record.snapshot.discrete = discrete;
    CaptureDesignParam(record.snapshot);
  }
  record.graphKind = graphTime;
  record.isTimeGraph = 1;
  record.isFreqGraph = 0;
  record.isPoleZeroGraph = 0;
  record.hasRoots = 0;
  record.isBaseCopy = 0;
  record.valid = 1;
  return setBoxes;
}

// The range check and the date stamp; true when the caller stops (bad range or still valid).
bool TimeResponseUpToDate(data& record, const TimeRecordRange& range) {
  if (CheckTimeRange(record, range.minTime, range.maxTime)) return true;
  SetText(record.dateText, graphDateCapacity, morvane::os::dateStampNow().c_str());
  return record.valid != 0;
}

bool HasPoleAtOrigin(const polyml& set) {
  for (int k = 1; k <= set.count; ++k)
    if (set.section[k].denominator.c[0] == 0.0L) return true;
  return false;
}

// The filter a discrete response runs, chosen once from the discrete function's snapshot.
enum class DiscreteRoad { taps, wholeFunction, cascade, parallel };

DiscreteRoad ChooseRoad(bool ownParam, int customLayout) {
  const param& d = discreteFunction.design;
  if (d.fir && !ownParam) return DiscreteRoad::taps;
  if (d.filterType == filterTypeCode(FilterType::Custom) && !ownParam && customLayout == static_cast<int>(CustomLayout::Poly))
    return DiscreteRoad::wholeFunction;
  if (d.bilinear || d.matchedZ || d.impulseModified || d.stepModified || d.filterType == filterTypeCode(FilterType::Custom))
    return DiscreteRoad::cascade;
  return DiscreteRoad::parallel;
}

// The filter of one run: the taps or the whole function of the design, or a section set
// (the design's own cascade or parallel set, or one that the caller passes).
struct DiscreteRun {
  DiscreteRoad road;
  const polyml* set;
};

long double RunDiscrete(const DiscreteRun& run, long double x, int channel, bool reset) {
  switch (run.road) {
    case DiscreteRoad::taps:
      return firTaps.processSample(x, channel, reset);
    case DiscreteRoad::wholeFunction:
      return discreteFunction.processSample(x, channel, channel, reset);
    case DiscreteRoad::cascade:
    case DiscreteRoad::parallel:
      return run.set->processSample(x, channel, reset);
  }
  return 0.0L;
}

// User data through the taps, four samples at a time: each tap is loaded once for four
// outputs, and the long x87 sums of the four run side by side. The inputs of a block are
// taken ahead in time order (the interpolation's cached position only moves forward). The
// last n + 4 inputs live in a doubled ring (each written at head and head + size), so that
// they lie side by side, oldest first, at head + 1 .. head + size; a sample sums only from
// the first input received since the reset (the ring is cleared then), so the start costs
// half.
class TapRun {
 public:
  void reset(int length) {
    length_ = length;
    size_ = length + block - 1;
    head_ = 0;
    received_ = 0;
    start_ = -block;
    line_.assign(2 * static_cast<std::size_t>(size_), 0.0L);
  }
  // The output at sample k (k = 0, 1, 2 ... in turn) and its input x.
  template <class Input>
  long double next(const polyL& taps, long long k, Input&& inputAt, long double& x) {
    if (k >= start_ + block) fill(taps, k, inputAt);
    x = inputs_[k - start_];
    return outputs_[k - start_];
  }

 private:
  static constexpr int block = 4;

  template <class Input>
  void fill(const polyL& taps, long long k, Input&& inputAt) {
    start_ = k;
    for (int q = 0; q < block; ++q) {
      inputs_[q] = inputAt(k + q);
      head_ = head_ + 1 == size_ ? 0 : head_ + 1;
      line_[head_] = line_[head_ + size_] = inputs_[q];
      if (received_ < size_) ++received_;
    }
    // Output k + q is the sum of t_r w[q + r] over the window w, oldest first.
    const long double* w = line_.data() + head_ + 1;
    const long double* t = taps.c;
    long double s0 = 0.0L, s1 = 0.0L, s2 = 0.0L, s3 = 0.0L;
    for (int r = std::max(0, size_ - received_ - (block - 1)); r < length_; ++r) {
      const long double tap = t[r];
      s0 += tap * w[r];
      s1 += tap * w[r + 1];
      s2 += tap * w[r + 2];
      s3 += tap * w[r + 3];
    }
    outputs_[0] = s0;
    outputs_[1] = s1;
    outputs_[2] = s2;
    outputs_[3] = s3;
  }

  std::vector<long double> line_;
  int length_ = 1;
  int size_ = block;
  int head_ = 0;
  int received_ = 0;
  long long start_ = -block;
  long double inputs_[block] = {};
  long double outputs_[block] = {};
};

}  // namespace

TimeRecordRange TimeRecordRangeOfDesignValues() {
  return {.minTime = minTime,
          .maxTime = maxTime,
          .userDataLast = userDataLast,
          .userDataInterval = userDataInterval,
          .userData = std::span<const long double>(userData),
          .limitsHeld = holdLimits[graphTime]};
}

bool CheckTimeRange(data& record) { return CheckTimeRange(record, minTime, maxTime); }

bool CheckTimeRange(data& record, double firstTime, double lastTime) {
  if (firstTime < 0.0) {
    morvane::ShowNotice("ERROR!", "Initial Time Is Less Than 0.");
  } else if (firstTime > lastTime) {
    morvane::ShowNotice("ERROR!", "Initial Time Is Greater Than Final Time");
  } else if (firstTime == lastTime) {
    morvane::ShowNotice("ERROR!", "Initial Time Is The Same As Final Time");
  } else {
    return false;
  }
  record.valid = 0;
  return true;
}

bool ComputeContinuousTimeResponse(data& record, const TimeResponseInputs& inputs) {
  const auto work = std::make_unique_for_overwrite<ContinuousTimeWorkspace>();
  return ComputeContinuousTimeResponse(record, inputs, *work);
}

bool ComputeContinuousTimeResponse(data& record, const TimeResponseInputs& inputs, ContinuousTimeWorkspace& s) {
  const TimeRecordRange range = TimeRecordRangeOfDesignValues();
  if (TimeResponseUpToDate(record, range)) return false;
  if (!RebuildWorkingFunctionFor(record, inputs.designControls.get())) return false;
  const int n = std::clamp(timePointCount, 1, graphPointCapacity);
  const long double w0 = passBandFrequency;
  // The run's time scale: a design always has a positive pass-band frequency.
  if (!(w0 > 0.0L)) {
    record.valid = 0;
    return false;
  }
  const long double end = EndOfRange(range, w0);
  if (MinimumTimeTooLarge(record, range.minTime, end)) return false;
  record.xStart = range.minTime;
  record.xStop = static_cast<double>(end);

  // The run is in normalised time w0 t, at the step h.
  const long double h = end * w0 / n;
  const bool withUserData = UserDataPresent(range);
  // Coincident poles leave the parallel form unmaintained: no invariant image then.
  const bool coincident = workingParallel.repeatedPoles != 0;
  s.cascade = workingCascade;
  s.cascade.scaleFrequency(w0);
  DiscretizeBilinearInto(s.cascade, s.bilinear, static_cast<double>(h), false);
  const polyml* impulse = &s.bilinear;
  const polyml* step = &s.bilinear;
  if (!coincident) {
    s.parallel = workingParallel;
    s.parallel.scaleFrequency(w0);
    DiscretizeImpulseInvariantInto(s.parallel, s.impulse, static_cast<double>(h));
    impulse = &s.impulse;
    if (!withUserData && !HasPoleAtOrigin(s.parallel)) {
      DiscretizeStepInvariantInto(s.parallel, s.step, static_cast<double>(h), &s.roots);
      step = &s.step;
    }
  }

  StartBounds(record);
  const long double bias = SourceBiasRatio();
  const long double start = w0 * range.minTime;
  UserInput input(inputs.interpolation, range.userData, range.userDataLast, range.userDataInterval);
  // The inputs of the three runs first, then each run over the whole block (the block run
  // gives what sample-by-sample runs give, bit for bit, at a fraction of the cost).
  long double* const u = s.input[stepChannel];
  long double* const ramp = s.input[rampChannel];
  long double* const delta = s.input[impulseChannel];
  for (int k = 0; k <= n; ++k) {
    const long double tau = k * h;
    u[k] = (withUserData ? input.at(tau / w0) : 1.0L) * bias;
    ramp[k] = tau / w0 * bias;
    delta[k] = (k == 0 ? w0 / h : 0.0L) * bias;
  }
  const auto samples = static_cast<std::size_t>(n + 1);
  const auto run = [&](const polyml& set, int channel) {
    set.processSamples(std::span<const long double>(s.input[channel], samples),
                       std::span<long double>(s.output[channel], samples), channel, true);
  };
  run(*step, stepChannel);
  if (!withUserData) {
    run(s.bilinear, rampChannel);
    run(*impulse, impulseChannel);
  }
  int first = 0, kept = 0;
  for (int k = 0; k <= n; ++k) {
    const long double tau = k * h;
    if (start > tau) first = k;
    const int i = k - first;
    const long double y[timeCurves] = {s.output[stepChannel][k], withUserData ? u[k] : s.output[rampChannel][k],
                                       withUserData ? 0.0L : s.output[impulseChannel][k]};
    Store(record, i, y);
    if (tau >= start) {
      if (k != 0) ++kept;
      Widen(record, i);
    }
  }
  record.pointCount = kept;
  return FinishTimeRecord(record, false, withUserData, true, range.limitsHeld);
}

namespace {

// What the sample loop makes of each sample in turn: the point it falls in (v samples to a
// point, counted from the last point at the range's start), the point's values (its last
// sample's), the curves' bounds over the samples inside the range, and the times of the
// first and last of them.
struct SampleWalk {
  data& record;
  long long v;
  long double firstEdge, startEdge, endEdge;
  long long first = 0, previousPoint = 0;
  int kept = 0;
  bool started = false;
  long long point = 0, sampleInPoint = 0;  // k / v and k % v of the sample k taken next

  // The next sample, at `time`, with its three values.
  void take(long double time, const double (&y)[timeCurves]) {
    if (sampleInPoint == v) {
      sampleInPoint = 0;
      ++point;
    }
    if (time <= firstEdge) first = point;
    const int i = static_cast<int>(std::max(0LL, point - first));
    const bool beforeEnd = time < endEdge;
    if (beforeEnd) Store(record, i, y);
    if (time >= startEdge && beforeEnd) {
      if (!started) {
        started = true;
        record.firstSampleTime = static_cast<double>(time);
        if (i > 0)
          for (int c = 0; c < timeCurves; ++c) record.curveMin[c] = std::min(record.curveMin[c], record.curve[c][i - 1]);
      } else if (v == 1 || point != previousPoint) {
        ++kept;
      }
      Widen(record, i);
      record.lastSampleTime = static_cast<double>(time);
    }
    previousPoint = point;
    ++sampleInPoint;
  }

  // The next n samples where take() would find each of them inside the range and after
  // its first sample, and every one's point within the record (the times rising, the
  // first and the last sample, the last at lastTime, answer for those between): each
  // sample as take() takes it, without its times, and the bounds carried in registers.
  // False, with nothing taken, where that does not hold.
  bool takeInside(long long n, long double firstTime, long double lastTime, const double* step, const double* ramp,
                  const double* impulse) {
    if (!started || !(firstTime > firstEdge) || !(firstTime >= startEdge) || !(lastTime < endEdge)) return false;
    const long long lastPoint = point + (sampleInPoint + n - 1) / v;
    if (lastPoint - first > graphMaxPointIndex) return false;
    double low[timeCurves], high[timeCurves];
    for (int c = 0; c < timeCurves; ++c) {
      low[c] = record.curveMin[c];
      high[c] = record.curveMax[c];
    }
    for (long long j = 0; j < n; ++j) {
      if (sampleInPoint == v) {
        sampleInPoint = 0;
        ++point;
      }
      const auto i = static_cast<int>(point - first);
      const double y[timeCurves] = {step[j], ramp[j], impulse[j]};
      for (int c = 0; c < timeCurves; ++c) {
        record.curve[c][i] = y[c];
        low[c] = std::min(low[c], y[c]);
        high[c] = std::max(high[c], y[c]);
      }
      if (v == 1 || point != previousPoint) ++kept;
      previousPoint = point;
      ++sampleInPoint;
    }
    for (int c = 0; c < timeCurves; ++c) {
      record.curveMin[c] = low[c];
      record.curveMax[c] = high[c];
    }
    record.lastSampleTime = static_cast<double>(lastTime);
    return true;
  }
};

// A cascade's three responses in double over samples 0..last (the curves are doubles), a
// block at a time into the walk; false where the double run declines the set or stops on
// the way (the walk is then of no use).
bool WalkCascadeInDouble(const polyml& set, long double t, long long last, SampleWalk& walk) {
  CascadeTimeRun run;
  if (!run.start(set, t)) return false;
  constexpr long long block = 512;
  double step[block], ramp[block], impulse[block];
  for (long long k0 = 0; k0 <= last; k0 += block) {
    const long long n = std::min(block, last + 1 - k0);
    if (!run.next(n, step, ramp, impulse)) return false;
    if (walk.takeInside(n, k0 * t, (k0 + n - 1) * t, step, ramp, impulse)) continue;
    for (long long j = 0; j < n; ++j) {
      const double y[timeCurves] = {step[j], ramp[j], impulse[j]};
      walk.take((k0 + j) * t, y);
    }
  }
  return true;
}

// The record's closing fields once the walk has taken every sample.
bool FinishDiscreteWalk(data& record, const SampleWalk& walk, bool setBoxes, bool withUserData, unsigned char held) {
  record.pointCount = walk.kept;
  record.samplesPerPoint = static_cast<int>(walk.v);
  return FinishTimeRecord(record, true, withUserData, setBoxes, held);
}

// The run itself, from the end of the range on: the record's curves, bounds and closing
// fields for the filter of `run` at sample period t, w0 setting the range's end; returns
// FinishTimeRecord's answer, false where the run stops first.
bool RunDiscreteResponse(data& record, const DiscreteRun& run, long double w0, long double t, bool setBoxes,
                         int interpolation, const TimeRecordRange& range, TapFilterWorkspace& tapWork) {
  long double end = EndOfRange(range, w0);
  if (MinimumTimeTooLarge(record, range.minTime, end)) return false;
  long long samples = static_cast<long long>(std::min(floorl(end / t + 1e-5L), 1e18L));
  if (samples > longestDiscreteRun) {
    // Every sample must be run, since each one's state feeds the next: a range that
    // needs more than the record can show, at its most samples per point, ends early.
    samples = longestDiscreteRun;
    end = samples * t;
    morvane::ShowNotice("Warning!", "Time Range Limited to " + std::to_string(longestDiscreteRun) + " Samples",
                        "Response Ends at " + FormatEngValueDouble(static_cast<double>(end), 4, false, "Sec"));
    if (MinimumTimeTooLarge(record, range.minTime, end)) return false;
  }
  record.xStart = range.minTime;
  record.xStop = static_cast<double>(end);
  long long v = 1;
  while (samples > 2501) {
    samples /= 2;
    v *= 2;
  }

  const DiscreteRoad road = run.road;
  const bool withUserData = UserDataPresent(range);
  UserInput input(interpolation, range.userData, range.userDataLast, range.userDataInterval);
  // The taps' step, ramp and impulse responses are their running sum, running double sum
  // times T and the taps over T: no delay line is needed for them.
  const bool tapSums = road == DiscreteRoad::taps && !withUserData;
  const int tapDegree = std::clamp(firTaps.degree, 0, polyL::capacity);
  TapRun tapRun;
  if (road == DiscreteRoad::taps && withUserData) tapRun.reset(tapDegree + 1);
  const long double inverseT = 1.0L / t;
  long double stepSum = 0.0L, doubleSum = 0.0L;

  // Samples within a billionth of a period of an end count as on it.
  const long double slack = 1e-9L * t;
  const long double low = range.minTime, high = range.maxTime + t;
  const long long last = samples * v + 1;
  const auto freshWalk = [&] {
    StartBounds(record);
    return SampleWalk{.record = record, .v = v, .firstEdge = low + slack, .startEdge = low - slack,
                      .endEdge = high - slack};
  };
  // A cascade's three responses in double over the whole run; the extended-precision run
  // per sample, from the start, where the double run declines the set.
  if (road == DiscreteRoad::cascade && !withUserData && last + 1 <= longestDiscreteRun + 2) {
    SampleWalk inDouble = freshWalk();
    if (WalkCascadeInDouble(*run.set, t, last, inDouble))
      return FinishDiscreteWalk(record, inDouble, setBoxes, withUserData, range.limitsHeld);
  }
  SampleWalk walk = freshWalk();
  // User data through the taps: the inputs taken first, in time order (as the direct form
  // takes them, up to the last block it fills); then, from a tap count where it wins, the
  // block convolution over the whole run in double (the filtered curve is a double), the
  // direct form where it is shorter or where the block run declines the data.
  std::vector<double> runStep, runRamp;
  std::vector<long double> tapInput;
  const bool tapsWithData = road == DiscreteRoad::taps && withUserData && last + 4 <= longestDiscreteRun + 8;
  bool blockRun = false;
  if (tapsWithData) {
    tapInput.resize(static_cast<std::size_t>(last + 4));
    for (long long k = 0; k < last + 4; ++k) tapInput[k] = input.at(k * t);
    if (tapDegree + 1 >= blockConvolutionTaps) {
      runRamp.resize(static_cast<std::size_t>(last + 1));
      runStep.resize(static_cast<std::size_t>(last + 1));
      for (long long k = 0; k <= last; ++k) runRamp[k] = static_cast<double>(tapInput[k]);
      blockRun = BlockTapFilterDouble(firTaps.c, tapDegree, runRamp.data(), last + 1, runStep.data(), tapWork);
    }
  }
  for (long long k = 0; k <= last; ++k) {
    const long double time = k * t;
    const bool reset = k == 0;
    // the curves are doubles: each value is rounded as it is made
    double y[timeCurves];
    if (tapSums) {
      const long double tap = k <= tapDegree ? firTaps.c[tapDegree - k] : 0.0L;
      doubleSum += stepSum;
      stepSum += tap;
      y[0] = static_cast<double>(stepSum);
      y[1] = static_cast<double>(doubleSum * t);
      y[2] = static_cast<double>(tap * inverseT);
    } else if (withUserData) {
      long double u = 0.0L;
      if (road == DiscreteRoad::taps && blockRun) {
        u = tapInput[k];
        y[0] = runStep[k];
      } else if (tapsWithData) {
        y[0] = static_cast<double>(tapRun.next(firTaps, k, [&](long long j) { return tapInput[j]; }, u));
      } else if (road == DiscreteRoad::taps) {
        y[0] = static_cast<double>(tapRun.next(firTaps, k, [&](long long j) { return input.at(j * t); }, u));
      } else {
        u = input.at(time);
        y[0] = static_cast<double>(RunDiscrete(run, u, stepChannel, reset));
      }
      y[1] = static_cast<double>(u);
      y[2] = 0.0;
    } else {
      y[0] = static_cast<double>(RunDiscrete(run, 1.0L, stepChannel, reset));
      y[1] = static_cast<double>(RunDiscrete(run, time, rampChannel, reset));
      y[2] = static_cast<double>(RunDiscrete(run, reset ? inverseT : 0.0L, impulseChannel, reset));
    }
    walk.take(time, y);
  }
  return FinishDiscreteWalk(record, walk, setBoxes, withUserData, range.limitsHeld);
}

}  // namespace

bool ComputeDiscreteTimeResponse(data& record, const TimeResponseInputs& inputs, const DesignControlState& controls) {
  DiscreteTimeWorkspace work;
  return ComputeDiscreteTimeResponse(record, inputs, controls, work);
}

bool ComputeDiscreteTimeResponse(data& record, const TimeResponseInputs& inputs, const DesignControlState& controls,
                                 DiscreteTimeWorkspace& work) {
  const TimeRecordRange range = TimeRecordRangeOfDesignValues();
  if (TimeResponseUpToDate(record, range)) return false;
  const bool ownParam = record.useRecordParam != 0;
  if (!ownParam) BuildDiscreteTransferFunction(controls);
  if (!discreteFunction.valid) {
    record.valid = 0;
    return false;
  }
  const long double w0 = ownParam ? record.snapshot.referenceFrequency : passBandFrequency;
  const long double t = ownParam ? record.snapshot.samplePeriod : samplePeriod;
  if (!(t > 0.0L)) {
    record.valid = 0;
    return false;
  }
  const DiscreteRoad road = ChooseRoad(ownParam, inputs.customLayout);
  return RunDiscreteResponse(record, {road, road == DiscreteRoad::parallel ? &discreteParallel : &discreteCascade}, w0, t,
                      !ownParam, inputs.interpolation, range, work.taps);
}

void ComputeDiscreteTimeResponseOfSet(data& record, const polyml& set, const param& snapshot, int interpolation,
                                      const TimeRecordRange& range) {
  if (TimeResponseUpToDate(record, range)) return;
  record.snapshot = snapshot;
  record.useRecordParam = 1;
  const long double t = snapshot.samplePeriod;
  if (!(t > 0.0L)) {
    record.valid = 0;
    return;
  }
  // a section set never takes the taps' road: the workspace stays unused
  TapFilterWorkspace unused;
  (void)RunDiscreteResponse(record, {set.parallel ? DiscreteRoad::parallel : DiscreteRoad::cascade, &set},
                      snapshot.referenceFrequency, t, false, interpolation, range, unused);
}
