#pragma once
// The "Raised Cos" prototype: data-transmission filters whose magnitude follows the
// raised-cosine spectrum (or its square root, for a transmitter and receiver pair), taken
// from two constant tables of poles and delay-equaliser zeros by roll-off and order.
//
// Time scale: the Nyquist frequency (half the symbol rate) is 1 rad/s, so the symbol
// period is pi seconds.
//
// An entry holds the poles and zeros one per real root and one per conjugate pair (the
// member with the positive imaginary part). The poles shape the magnitude; each zero z
// becomes the all-pass factor (s - z)/(s + conj z), which flattens the group delay and
// leaves the magnitude alone.
//
// The pieces are functions of (table, roll-off item, order, mode) that read nothing
// process-wide: the lookup, the assembly and the mode rule. BuildRaisedCosinePrototype is
// the thin wrapper that reads the design values once and writes the prototype objects;
// the pole optimiser of the data-transmission modes runs above this folder
// (synthesis/raisedcosineopt.h), from the prototype assembly.

#include "poly/polyl.h"
#include "poly/rootl.h"

struct DesignControlState;

struct RaisedCosineValue {
  double re;
  double im;  // 0 for a real root; > 0 for the upper member of a pair
};

struct RaisedCosineEntry {
  int poleCount;
  RaisedCosineValue poles[12];
  int zeroCount;
  RaisedCosineValue zeros[5];
};

// [0 raised cosine, 1 root raised cosine][roll-off 15, 20, 25, 30, 35, 40, 45, 50, 75,
// 100 %][order - 1] (prototype/raisedcosinetables.cpp).
extern const RaisedCosineEntry raisedCosineTables[2][10][20];

// The "Alpha(%)" item (0..9) in its column order "15", "40", "20", "45", ... "100" to
// the roll-off in per cent, 0 for any other item.
int RaisedCosineRolloffPercent(int alphaItem);
// The table's roll-off index (15 % = 0 ... 100 % = 9) of an item, -1 for none.
int RaisedCosineRolloffIndex(int alphaItem);

// The pole and zero lists of one entry. `found` is false without an entry (no roll-off
// item, an order outside 1..20); the lists are then empty.
struct RaisedCosineLists {
  bool found = false;
  rootl poles;
  rootl zeros;
};
RaisedCosineLists LookUpRaisedCosine(bool rootTable, int alphaItem, int order);

// The data-transmission mode of the three boxes: 0 none, else the last one checked of
// "Data Transmission Filter 1" (1), "Data Transmission Filter" (2) and
// "Data Transmission Filter 3" (3).
int DataTransmissionMode(bool box1, bool box2, bool box3);

// The assembled prototype, as numerators and denominators:
//   companion  D(0)/D(s) of the table poles (conjugates added), gain 1 at s = 0
//   function   the companion times the all-pass factors of the zeros, gain 1 at s = 0
//   equalizer  the zero list as stored (empty in a data-transmission mode, where the
//              function is the companion)
struct RaisedCosineAssembly {
  polyl companionNumerator, companionDenominator;
  polyl functionNumerator, functionDenominator;
  rootl equalizer;
};
RaisedCosineAssembly AssembleRaisedCosine(const RaisedCosineLists& lists, int mode);

// Reads "Root Raised Cosine", "Alpha(%)", the order and the data-transmission boxes,
// and writes protoCompanion (with its valid mark), equalizerZeros and protoFunction's
// numerator and denominator; true then. Without an entry it refuses with the "Error" box,
// leaves protoFunction invalid and gives false.
bool BuildRaisedCosinePrototype(const DesignControlState& controls);
