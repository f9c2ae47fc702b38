#pragma once
// The realisation of a lumped ladder as a transmission-line filter by Richards'
// transformation: each capacitor an open stub and each inductor a short-circuited stub, all
// a quarter wave long at the alias frequency, with the impedances that make each stub equal
// to its element at the design's reference frequency wr (the electrical length there is
// theta = pi wr / (2 wa)). Options make a resonator one quarter-wave stub ("Combine
// Stubs"), put series elements into line segments ("Use Segments") and carry the second leg
// of a balanced circuit. Nothing is checked and nothing is reported: a circuit that is not
// valid leaves a record whose valid mark is clear.

#include "lines/transline.h"
#include "records/circuit.h"

// Every number the realisation reads: the line window's command fills it once from the main
// window (circuitwindows/linecontrols.h); the realisation reads no control and no design value.
struct LineRealisation {
  long double segmentZ0 = 1.0L;           // the main window's line load resistance
  long double velocity = speedOfLight;    // c / sqrt(Er)
  long double velocityPercent = 100.0L;   // 100 / sqrt(Er)
  long double rPerMetre = 0.0L;
  long double gPerMetre = 0.0L;
  long double aliasFrequency = 1.0L;      // rad/s
  long double defaultSegmentLength = 0.0L;  // metres
  bool combineStubs = false;
  bool segmentsBox = false;               // "Use Segments" checked and shown
  substrate medium;
};

// The reference frequency of the realisation, from the circuit's design snapshot.
long double LineReferenceFrequency(const param& d);

// Fills t from c; the medium pass and the pair resonances included.
void RealiseTransline(transline& t, const circuit& c, const LineRealisation& options);
