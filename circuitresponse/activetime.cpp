/*
 * Fills the time record of an active circuit by one of three routes. A switched circuit runs its
 * section set in z. Another circuit simulates its section set at normalised frequency, or goes
 * through the frequency domain when it is a ladder, has modelled op-amps with no slew or clip
 * value, or has no complete set. The entry point checks the time range and leaves a valid record's
 * curves alone before it picks a route. Scaling is applied to copies, so the caller's circuit
 * stays as it was.
 */
#include "circuitresponse/activetime.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "active/responseat.h"
#include "active/transferpolys.h"
#include "app/engnumbers.h"
#include "app/notice.h"
#include "circuitresponse/timeresponse.h"
#include "os/host.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "response/recordtext.h"
#include "response/timeresp.h"
#include "response/userinput.h"

namespace {

struct Title {
  int code;
  const char* text;
};
constexpr Title timeTitles[] = {
    {0, "Thomas 1 Circuit Time Response"},
    {1, "Thomas 2 Circuit Time Response"},
    {2, "Positive SAB Circuit Time Response"},
    {3, "Negative SAB Circuit Time Response"},
    {4, "Parallel Circuit Time Response"},
    {5, "GIC Circuit Time Response"},
    {6, "Akerberg-Mossberg Circuit Time Response"},
    {7, "Leap Frog Circuit Time Response"},
    {10, "Cascade Switch Cap Circuit Time Response"},
    {11, "Parallel Switch Cap Circuit Time Response"},
    {12, "Ladder Switch Cap Circuit Time Response"},
};

// The order of the tests matters: a ladder goes through the frequency domain even with ideal
// op-amps, and the stages are looked at only for modelled ones. A single nonzero slew or clip in
// any slot, not just the first c.count, gives false.
bool NeedsFrequencyDomain(const Actcir& c) {
  if (c.ladderLowPass || c.ladderBandPass) return true;
  if (!c.realOpAmps) return false;
  for (int k = 0; k < Actcir::stageSlots; ++k)
    if (c.stage[k].slew != 0.0L || c.stage[k].clip != 0.0L) return false;
  return true;
}

// The circuit's own set at normalised frequency; false when it cannot be formed.
bool SectionSetRoute(data& record, const Actcir& c, long double tEnd, const CircuitTimeInputs& inputs,
                     CircuitTimeWorkspace& work) {
  bool complete = false;
  // each some 300 kB: kept off the stack
  const auto cascade = std::make_unique<polyml>(ActiveTransferPolys(c, &complete));
  // The record has not been touched yet, so the caller can still fall back to the frequency domain
  // with it.
  if (!complete) return false;
  polyml& a = *cascade;
  const long double w0a = c.freqScale();
  // Must come before the parallel form is derived below, so that both sets are at the normalised
  // frequency the step h assumes.
  a.scaleFrequency(w0a);
  const int n = std::clamp(inputs.pointCount, 1, graphPointCapacity);
  // The step in normalised time: 1 ms over 100 points with w0a = 10000 gives 0.00001 * 10000 =
  // 0.1. The clamp above keeps the divisor at least 1.
  const long double h = tEnd / n * w0a;
  long long v = 1;
  const double firstTime = inputs.minTime;
  if (firstTime != 0.0) v = std::max(1LL, v / std::max(1LL, std::llround(tEnd / (tEnd - firstTime))));
  const auto parallel = std::make_unique<polyml>(a.parallel ? a : ToParallelForm(a));
  const polyml& p = *parallel;
  bool poleAtZero = false;
  // A zero constant term in a denominator means a root at s = 0. The comparison is exact, so a
  // merely tiny term does not count.
  for (int i = 1; i <= p.count; ++i) poleAtZero = poleAtZero || p.section[i].denominator.c[0] == 0.0L;
  SimulateNormalisedSet(record, a, p, poleAtZero, h, v, w0a, 1.0L, false, inputs, work);
  return true;
}

// A switched-capacitor circuit runs its own section set in z at its sample period: the
// design's discrete objects are not borrowed, so a later discrete window sees them as they
// were. A set that cannot be formed leaves the record invalid.
void SwitchedRoute(data& record, const Actcir& c, const CircuitTimeInputs& inputs) {
  bool complete = false;
  const auto own = std::make_unique<polyml>(ActiveTransferPolys(c, &complete));  // some 300 kB: off the stack
  const polyml& set = *own;
  if (!complete) {
    record.valid = 0;
    return;
  }
  // Unlike the section-set route, nothing is scaled here: the set and the design go in at the
  // circuit's own frequencies.
  ComputeDiscreteTimeResponseOfSet(record, set, c.design, inputs.interpolation, TimeRecordRangeOf(inputs));
}

}  // namespace

std::unique_ptr<Actcir> ScaleActiveCircuit(const Actcir& c) {
  auto copy = std::make_unique<Actcir>(c);
  const long double w0a = c.freqScale();
  for (actstage& st : copy->stage) {
    // Multiplying C by w0a while frequencies are divided by it leaves w C, and so the balance with
    // the unscaled resistors, unchanged.
    if (!c.switched)
      for (int k = 0; k < actstage::slots; ++k)
        if (st.hasC[k]) st.C[k] *= w0a;
    st.gbw /= w0a;
    st.bw /= w0a;
  }
  param& d = copy->design;
  d.bandWidth /= static_cast<double>(w0a);
  d.secondLowerEdge /= static_cast<double>(w0a);
  d.lowerEdge /= static_cast<double>(w0a);
  // Here the period carries the scaling, so that w T is kept: w = 2000 and T = 0.0001 give 0.2, as
  // do 2 and 0.1 after scaling by 1000.
  if (c.switched) d.samplePeriod *= static_cast<double>(w0a);
  d.referenceFrequency = 1.0;
  return copy;
}

const char* ActiveTimeTitle(int topology) {
  for (const Title& t : timeTitles)
    if (t.code == topology) return t.text;
  return nullptr;
}

void ComputeActiveTimeResponse(const Actcir& c, data& record, const CircuitTimeInputs& inputs) {
  CircuitTimeWorkspace work;
  ComputeActiveTimeResponse(c, record, inputs, work);
}

void ComputeActiveTimeResponse(const Actcir& c, data& record, const CircuitTimeInputs& inputs,
                               CircuitTimeWorkspace& work) {
  if (CheckTimeRange(record, inputs.minTime, inputs.maxTime)) return;
  SetText(record.dateText, graphDateCapacity, morvane::os::dateStampNow().c_str());
  // Only the date text is renewed for a record that is still valid; its valid flag must be clear
  // by this point for new curves.
  if (record.valid) return;
  if (c.switched) {
    SwitchedRoute(record, c, inputs);
    // The switched route reports failure only through the valid flag, so an invalid record is not
    // finished.
    if (record.valid)
      FinishCircuitTimeRecord(record, c.design, ActiveTimeTitle(c.topology), "", inputs,
                              c.annotation1.c_str(), c.annotation2.c_str(), -1);
    return;
  }
  const long double w0a = c.freqScale();
  long double end = 0.0L;
  if (!SetCircuitTimeSpan(record, inputs, 500.0L / w0a, end)) return;
  // The section set is tried only when the circuit does not need the frequency domain, and its
  // failure leads into the same branch.
  if (NeedsFrequencyDomain(c) || !SectionSetRoute(record, c, end, inputs, work)) {
    const morvane::BusyCursor hourglass(true);
    const std::unique_ptr<Actcir> copy = ScaleActiveCircuit(c);
    CircuitTimeSetup setup;
    // The setup keeps the original design and the end in real time, while the scaled copy serves
    // only the first of the two response callbacks.
    setup.design = &c.design;
    setup.gain = 1.0L;
    setup.bias = false;
    setup.end = end;
    setup.time = inputs;
    const Actcir& normalised = *copy;
    // the run's points, one at a time through both circuits: an ideal ladder's systems
    ActiveResponseWorkspace points;
    FrequencyDomainTimeResponse(
        record, setup, [&normalised, &points](long double w) { return ActiveResponseAt(normalised, w, false, points); },
        [&c, &points](long double w) { return ActiveResponseAt(c, w, false, points); }, work);
  }
  FinishCircuitTimeRecord(record, c.design, ActiveTimeTitle(c.topology), "", inputs, c.annotation1.c_str(),
                          c.annotation2.c_str(), -1);
}
