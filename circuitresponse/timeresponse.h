#pragma once
// Time records of synthesised circuits: the step, ramp and impulse responses (or the
// response to the user's data) in curves 0, 1 and 2.
//
// FrequencyDomainTimeResponse is the method every circuit family can take: the circuit's
// response, sampled over frequency on a copy normalised to its pass-band frequency,
// becomes a step spectrum, resampled onto a uniform grid of 16384 points (a complex
// spline), transformed to time and levelled. A family supplies the normalised response
// and the response of the circuits as passed in (at rad/s); the hourglass shows while it
// runs.
//
// ComputePassiveTimeResponse simulates a well-behaved passive circuit through its own
// transfer function (exact at the samples for the step); a circuit with losses,
// equalisers, tables, loose couplings, a diplexer, a narrow or high-order band, or whose
// function is not usable goes through the frequency domain.
//
// Every record is a function of its circuit and the inputs its caller passes: the graph's
// time range and point count, and how the user's samples are joined (CircuitTimeInputs).

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "circuitresponse/freqresponse.h"
#include "numeric/complexl.h"
#include "records/circuit.h"
#include "records/data.h"
#include "records/param.h"
#include "response/timeresp.h"

// The main window's "Interp" item, which joins the user's samples in the circuits' time
// responses: 0 "Cubic", 1 "Linear" (its start state). The window or deck asking for a
// response passes it.
inline constexpr int linearUserDataInterpolation = 1;

// The time axis of a circuit's time record and the user's samples it is driven with, as
// the window or command that asks for the record reads them.
struct CircuitTimeInputs {
  double minTime = 0.0;           // s: the graph's first time
  double maxTime = 0.0;           // s: its last, unless the circuit or the samples end first
  int pointCount = 500;           // the graph's intervals, taken within 1..2500
  int userDataLast = -1;          // the user's samples run from index 0 to this; -1: none
  double userDataInterval = 0.0;  // s between the user's samples
  // The samples themselves (at least userDataLast + 1 of them; those beyond what the span
  // holds are left out), viewed, not owned: the caller keeps them for the call.
  std::span<const long double> userData;
  int interpolation = linearUserDataInterpolation;  // how the samples are joined
  unsigned char limitsHeld = 0;   // the time graphs' held limits: the record's marks

  bool withUserData() const { return userDataLast >= 0; }
};

// The time axis, the user's samples and the held limits of `inputs` as the time responses
// of response/ take them.
TimeRecordRange TimeRecordRangeOf(const CircuitTimeInputs& inputs);

// The working tables of the circuits' time records, some 3 MB: the frequency-domain
// method's table, grid and samples, the transfer route's section sets and their discrete
// images, and the passive circuit's normalised copies, taken (zeroed) when a record first
// needs them. A record writes each table before it reads it, so nothing of one record
// reaches the next: a caller that asks for records often keeps one and passes it; the
// forms without it take one of their own for the run.
class CircuitTimeWorkspace {
 public:
  CircuitTimeWorkspace();
  ~CircuitTimeWorkspace();
  CircuitTimeWorkspace(const CircuitTimeWorkspace&) = delete;
  CircuitTimeWorkspace& operator=(const CircuitTimeWorkspace&) = delete;

  struct Tables;  // circuitresponse/timeresponse.cpp
  Tables& tables();

 private:
  std::unique_ptr<Tables> tables_;
};

// What the frequency-domain method reads of the circuit and its run.
struct CircuitTimeSetup {
  const param* design = nullptr;   // the circuit's snapshot (class, order, band, delay)
  int channel = 0;                 // 1 Lo, 2 Hi, 3 Mid of a diplexer
  long double gain = 1.0L;         // the divider gain g of the terminations
  bool bias = false;               // b: the response is not divided by g
  bool complexSource = false;      // a tabulated source termination
  long double end = 0.0L;          // tEnd, seconds
  // A transmission-line circuit: its response alone (the line as all three circuits), which
  // levels a low-pass line's step by the line rule; empty for the other families.
  std::function<complexl(long double w)> lineAlone;
  // When set, the normalised response at a batch of frequencies (the same values as
  // `normalised`, or the double sweep's where the family has one): the samples of the
  // frequency table and of the grid's first points are then taken in one batch.
  ResponseBatch normalisedSweep;
  CircuitTimeInputs time;  // the record's time axis and the user's samples
  // The record feeds no graph, only a deck's plot ranges (the extremes of its curves, which
  // the deck rounds to its axis steps): the grid's transform is taken in double precision,
  // its curves held within 1e-12 of their peak to those of the extended transform.
  bool transformInDouble = false;
};

// Fills curves 0..2 and the point count of `record` (the frame around it is the
// caller's). `normalised` is R at normalised rad/s, `original` at rad/s.
void FrequencyDomainTimeResponse(data& record, const CircuitTimeSetup& setup,
                                 const FrequencyResponse& normalised,
                                 const FrequencyResponse& original);
void FrequencyDomainTimeResponse(data& record, const CircuitTimeSetup& setup,
                                 const FrequencyResponse& normalised,
                                 const FrequencyResponse& original, CircuitTimeWorkspace& work);

// The transfer-function route every family can take: a section set at normalised
// frequency (w0c rad/s taken as 1), its cascade (or the set itself) and its parallel form,
// simulated at the normalised step h with v steps to a point: the step through the
// step-invariant image (the bilinear one with `stepFromBilinear`), the ramp through the
// bilinear one, the impulse through the impulse-invariant one; curves 0..2 and the point
// count. Responses are divided by g unless b is set.
struct polyml;
void SimulateNormalisedSet(data& record, const polyml& cascade, const polyml& parallel,
                           bool stepFromBilinear, long double h, long long v, long double w0c,
                           long double g, bool b, const CircuitTimeInputs& inputs,
                           CircuitTimeWorkspace& work);

// The time span of a circuit time record: from the user's minimum time to the smallest of
// the maximum time, `limit` and the end of the user's data. Shows the box and marks the
// record invalid when the minimum is not below that end; otherwise sets the record's
// three curves over the span and gives its end.
bool SetCircuitTimeSpan(data& record, const CircuitTimeInputs& inputs, long double limit, long double& end);

// The texts, held limits and marks every circuit time record ends with: the axis and
// curve titles (each curve title followed by suffix; those of the user's data with it),
// the circuit's own title in slot 7 (null leaves the slot as it is), the annotations, the
// held limits of the inputs, the design and the diplexer channel (below 0 leaves the
// record's channel).
void FinishCircuitTimeRecord(data& record, const param& design, const char* circuitTitle, const std::string& suffix,
                             const CircuitTimeInputs& inputs, const char* annotation1, const char* annotation2,
                             int channel);

// The passive choice of method: true when the circuit goes through the frequency domain
// whatever its transfer function.
bool PassiveNeedsFrequencyDomain(const circuit& c);

void ComputePassiveTimeResponse(const circuit& c1, const circuit& c2, const circuit& c3,
                                data& record, bool includeBias, const CircuitTimeInputs& inputs);
void ComputePassiveTimeResponse(const circuit& c1, const circuit& c2, const circuit& c3,
                                data& record, bool includeBias, const CircuitTimeInputs& inputs,
                                CircuitTimeWorkspace& work);
