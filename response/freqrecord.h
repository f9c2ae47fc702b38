#pragma once
// What every frequency response shares: the range check, the layout of a frequency record
// (five curves: dB, degrees, group delay, linear magnitude, radians), the sweep of its
// points, the running curve bounds and the finite-difference group delay of the responses
// that have no analytic delay (reflection, discrete, circuits).
//
// Frequencies are rad/s throughout; a record on a linear axis with Hz units keeps its x
// range in Hz, a logarithmic one always in rad/s. Curve indices:

#include <functional>
#include <span>

#include "numeric/complexl.h"
#include "records/data.h"

enum : int {
  curveMagnitudeDb = 0,
  curvePhaseDeg = 1,
  curveGroupDelay = 2,
  curveMagnitude = 3,
  curvePhaseRad = 4,
};

// The design's point count (x intervals) clamped into 1..graphPointCapacity, so that
// points 0..N always fit the record's curves whatever the settings held.
int FrequencyIntervals();

// The axis a frequency record is swept over: the design values for the designed functions'
// records; a circuit's record takes its caller's.
struct FrequencyRecordAxis {
  double minFrequency = 0.0;  // rad/s
  double maxFrequency = 0.0;  // rad/s
  int pointCount = 500;       // x intervals, taken within 1..graphPointCapacity
  bool logAxis = false;       // a logarithmic axis, else a linear one
  bool hertzUnits = false;    // Hz, else rad/s
  unsigned char limitsHeld = 0;  // the "Freeze Limits" mark of the record's graph kind
};
// The design values' axis, with the held-limit mark of `graphKind`.
FrequencyRecordAxis FrequencyRecordAxisOfDesignValues(unsigned char graphKind);

// True when minFrequency..maxFrequency cannot be swept on the chosen axis: the error box
// has been shown and the record's valid mark cleared. False for a usable range (a negative
// start on a linear axis is usable). The form without the axis checks the design values'.
bool CheckFrequencyRange(data& record, const FrequencyRecordAxis& axis);
bool CheckFrequencyRange(data& record);

// The opening of every frequency response: the range check, then the date stamp. True
// when the caller stops here: the range failed, or the record is still current.
bool FrequencyResponseUpToDate(data& record, const FrequencyRecordAxis& axis);
bool FrequencyResponseUpToDate(data& record);

// Fills the fields that do not depend on the curves: point count, curve count, x range
// and its logarithms, axis kind, record kind flags, bound start values, held limits of
// the axis (the form without it: of `graphKind`'s "Freeze Limits"), label styles and
// titles (graph title `graphTitle`).
void SetUpFrequencyRecord(data& record, const FrequencyRecordAxis& axis, unsigned char graphKind,
                          const char* graphTitle);
void SetUpFrequencyRecord(data& record, unsigned char graphKind, const char* graphTitle);

// Angular frequency of point i of a set-up record; `hertzUnits` says whether a linear
// record's x range is kept in Hz (the form without it takes the design value).
long double SweepFrequency(const data& record, int i, bool hertzUnits);
long double SweepFrequency(const data& record, int i);
// The angular frequencies of points 0..N of a set-up record into w (N + 1 values):
// SweepFrequency's, on a log axis to within a few extended roundings (every eighth point
// takes its own exponential, the points between it times a step's power from a table), so
// that a sweep pays for an exponential at an eighth of its points.
void SweepFrequencies(const data& record, long double* w);

// Writes the five curves of point i from the response h and the delay, then widens the
// bounds. dbOffset is added to curve 0 and magnitudeScale multiplies curve 3.
void StoreFrequencyPoint(data& record, int i, complexl h, long double delay,
                         long double dbOffset = 0.0L, long double magnitudeScale = 1.0L);

// The curves of points 0..N written whole (by a sweep kernel): dbOffset is added to curve
// 0 and magnitudeScale multiplies curve 3, then the bounds widen as StoreFrequencyPoint
// widens them.
void FinishFrequencyCurves(data& record, double dbOffset = 0.0, double magnitudeScale = 1.0);

// 20 log10 max(|h|, 1e-300): a zero of the response shows as -6000 dB.
long double MagnitudeDb(long double magnitude);

// A phase step folded as the difference delay folds it: a whole turn taken off beyond
// 1.5 pi, a half turn beyond pi / 2, so a pole or zero crossed between two points does not
// read as a spike of delay.
long double FoldedPhaseStep(long double d);

// The finite-difference delay of a sweep: the response is taken at w1 = w and w2 = f w
// (at w = 0, w1 is 1e-4 of the sweep's last frequency in rad/s, whatever unit the
// record's x range is kept in); the phase step is unwrapped by half and whole turns, and
// a value far off the previous point's reference is replaced by it.
class DifferenceDelay {
 public:
  // For the sweep of a set-up record (with the units of SweepFrequency).
  DifferenceDelay(long double stepFactor, const data& record, bool hertzUnits);
  DifferenceDelay(long double stepFactor, const data& record);
  // The two frequencies at which the caller takes the response for the point at w.
  long double first(long double w) const { return w == 0.0L ? low_ : w; }
  long double second(long double w) const { return factor_ * first(w); }
  // The delay from the two responses' arguments (radians); call once per point in order.
  long double next(long double w, long double arg1, long double arg2);
  // The same for a point whose delay the caller formed in double (the pair's turn over the
  // step between its own two frequencies): the spike filter alone, in double. A sweep may
  // take its points through either, in order.
  double nextDouble(double w, double tau);

 private:
  long double factor_;
  long double step_;  // factor_ - 1
  long double low_;  // the stand-in frequency for w = 0
  long double reference_ = 0.0L;
  // The reference as the double steps left it: a run of them keeps it in double (no
  // extended round trip a point); the extended steps take it up when one follows.
  double referenceDouble_ = 0.0;
  bool referenceInDouble_ = false;
  bool started_ = false;
};

// ---- sweep with the finite-difference delay (reflection, discrete) ----
// The response at a batch of angular frequencies: out[i] = H at w[i], for every i of w.
using ResponseBatch = std::function<void(std::span<const long double> w, std::span<complexl> out)>;

// Fills points 0..N of a set-up record: the response is taken in one batch at the two
// frequencies of DifferenceDelay(stepFactor) for every point, curves 0, 1, 3 and 4 from
// the first, curve 2 the difference delay with its spike filter. Not re-entrant (the
// batch lives in static scratch).
void SweepWithDifferenceDelay(data& record, long double stepFactor, const ResponseBatch& values);
