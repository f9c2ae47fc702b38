#pragma once
// Frequency records of synthesised circuits: the circuit is used as it is, and its response
// at each frequency comes from the analysis of its family.
//
// Every family shares one frame (ComputeCircuitFreqResponse): the overlay byte first, the
// range check with its boxes, the date stamp (a record still valid stops there), the record
// layout, the sweep with the finite-difference delay (step factor 1.0001), the titles, the
// circuit's annotations and snapshot, the diplexer channel, the held limits and the valid
// mark. A family supplies the response at a batch of frequencies and what its record shows.
//
// The source-bias correction of the passive (and line) records: with the bias left out,
// the curves show the response relative to the plain divider of the source and load
// resistances, R_L/(R_T + R_L) for a voltage source and R_T/(R_T + R_L) for a current
// source (R_T the source resistance with a balanced circuit's second-leg source). No
// correction when R_T is 0 or the ratio is 0 (a zero load with a voltage source).

#include <functional>

#include "numeric/complexl.h"
#include "records/circuit.h"
#include "records/data.h"
#include "records/param.h"
#include "response/freqrecord.h"

using FrequencyResponse = std::function<complexl(long double w)>;
// A family's values in double at n frequencies w: H into re, im and a sure mark each (0 where
// the value does not hold to a double's precision). False, with nothing written, when the
// family has no double form of its circuit.
using DoubleResponseBatch =
    std::function<bool(const double* w, int n, double* re, double* im, unsigned char* sure)>;

// The frequency axis of the main window a record is drawn on: its range and point count,
// its units and its scale (these two copied into the record's snapshot), and the held-limit
// marks of the frequency and impedance graphs.
struct CircuitFrequencyAxis {
  bool hertzUnits = false;        // Hz, else rad/s
  bool logFrequencyAxis = false;  // a logarithmic axis, else a linear one
  double minFrequency = 0.0;      // rad/s: the sweep's first frequency
  double maxFrequency = 0.0;      // rad/s: its last
  int pointCount = 500;           // the sweep's intervals, taken within 1..2500
  unsigned char frequencyLimitsHeld = 0;  // the frequency graphs' held limits
  unsigned char impedanceLimitsHeld = 0;  // the input-impedance graphs' held limits
};

// The axis as a record of `graphKind` (graphFrequency or graphInputImpedance) is swept over.
FrequencyRecordAxis RecordAxisOf(const CircuitFrequencyAxis& axis, unsigned char graphKind);
// The axis as the design values hold it (the main window's range, units and scale, and its
// held limits). A circuit window reads it once for each record it asks for and passes it on,
// so that the records themselves read no design value.
CircuitFrequencyAxis CircuitFrequencyAxisOfDesignValues();

// What a family's record shows besides the curves.
struct CircuitFrequencyView {
  unsigned char overlayMode = 0;
  const param* design = nullptr;  // copied into the record's snapshot
  const char* annotation1 = "";        // read up to the record's 149 characters
  const char* annotation2 = "";
  int channel = 0;                     // written to the record
  const char* channelWord = nullptr;   // "Lo", "Hi", "Mid" into the curve titles; or none
  unsigned char graphKind = graphFrequency;
  const char* graphTitle = "";
  CircuitFrequencyAxis axis;           // into the record's snapshot
  long double dbOffset = 0.0L;         // added to curve 0 at every point
  long double magnitudeScale = 1.0L;   // multiplies curve 3 at every point
  bool busy = false;                   // show the hourglass for the sweep
  // When set, the curves of a point whose two values a double holds are taken in double
  // (circuitresponse/framekernel.h), within a few units in the last place of the curves'
  // doubles, and the sweep's frequencies from the vector exponential; any other point
  // through the long-double frame as before. For a family whose values are doubles anyway.
  bool curvesInDouble = false;
  // With curvesInDouble: the family's values in double. A point whose two values are sure
  // and whose curves a double holds then never leaves double precision (its delay is the
  // pair's turn over the step between the pair's own two frequencies); every other point
  // takes both its values from the long-double supplier, which sees those points alone.
  DoubleResponseBatch doubleValues;
  // When set: a point whose second response is below 1e-10 in magnitude takes its delay
  // from the response at 1.005 times the first frequency instead (divisor 0.005 w), since
  // the phase of a near-zero value says little. The curves keep the first response.
  FrequencyResponse nearZeroRetry;
};

// Fills `record` from the responses `supplier` gives; failure leaves it invalid.
void ComputeCircuitFreqResponse(data& record, const CircuitFrequencyView& view,
                                const ResponseBatch& supplier);

// The source-bias correction of a passive circuit: offset (dB) and scale of curves 0 and 3.
// With `includeBias` set, or nothing to correct, 0 and 1.
void PassiveSourceBias(const circuit& c, bool includeBias, long double& dbOffset,
                       long double& magnitudeScale);

// The passive circuit's record: CircuitResponseAt(c, companion1, companion2, w) at every
// point, the passive titles, the circuit's diplexer channel (its filter number). The
// caller passes the source-bias option: a window the user's "Incl Source Bias", the deck
// writer its own choice.
void ComputePassiveFreqResponse(const circuit& c, const circuit& companion1,
                                const circuit& companion2, data& record, bool includeBias,
                                const CircuitFrequencyAxis& axis);
