#pragma once
// The doubly terminated LC ladder of the design: SynthesizeLadder realises a ladder
// function Z(s) = N(s)/D(s) (a network function of synthesis/network.h) as a ladder by
// continued fraction, zero shifting and partial fractions, transforms it to the design's
// class and frequency, scales it to its resistances and writes two ladders: A, the one
// extracted, and B, its dual.
//
// Orientation: element 1 is next to the source. The extraction starts at element n, next
// to the load, so A's far end realises RL Z(0) and B's RL/Z(0); the one whose far end is
// not its source is turned end for end and rescaled, so that each record realises the
// terminations it states (sourceOhms, loadOhms).
//
// Everything the synthesis reads comes with its LadderSpec; it reads and writes no design
// value. A refusal has shown its notice and gives `ok` false. Not re-entrant: the working
// zero list and the best copy of A are process-wide.

#include "poly/poly2l.h"
#include "records/circuit.h"
#include "records/param.h"
#include "records/termination.h"
#include "synthesis/network.h"

class AllPoleLadderKeep;

// The controls the synthesis reads, as the passive command gathers them once from the
// main window (the other callers fill what they need; the defaults are the start states).
struct LadderInputs {
  bool zigZagResonators = false;     // "ZigRes" checked and enabled
  bool zigZagShown = false;          // "ZigZag" checked and shown: the zeros keep their first order
  bool evenPassModification = false; // "EvenPass" checked and shown (the even-order Elliptic)
  bool lineSegments = false;         // "ETsegs" checked and shown: the line's band is not warped
  // The s-plane window exists with "Display Prototype Poles and Zeros" checked: an edited
  // diplexer's band classes are built from its prototype.
  bool sPlanePrototypeShown = false;
  bool typedActualFunction = false;  // "CusDef" reads "Act S"
  // The default element Q values the elements' losses are stated with (0: "Inf").
  double capacitorQ = 0.0;
  double inductorQ = 0.0;
  bool complexTerminations = false;  // "ComplexCir" (lines: "ComplexTrn") checked and enabled
  terminationtable sourceTable;      // the grids as ReadTerminationGrid left them
  terminationtable loadTable;
  int sourceZDefinition = 0, loadZDefinition = 0;
  int sourceJXDefinition = 0, loadJXDefinition = 0;
  bool sourceCompensation = false;   // "SourceCmp"
  bool combineStubs = false;         // "ETcomb"
  bool transmissionLine = false;     // the implementation list reads "Tx Line"
  // The source resistance is taken as 0 whatever the design's: the second synthesis of the
  // circuit build realises the singly terminated function.
  bool withoutSource = false;
  // What the network functions are built for, when the synthesis builds them.
  NetworkControls network;
  // Where the all-pole ladder's multi-precision values are kept between syntheses (the
  // main window's, for its circuit commands); null: computed for each synthesis.
  AllPoleLadderKeep* allPoleLadders = nullptr;
};

struct DesignControlState;

// The panel's options of a ladder as a control snapshot holds them, and the design's element
// Q values, into the inputs: the passive command and the tests that stand for it fill them
// alike.
struct DesignValues;
void SetLadderPanelOptions(LadderInputs& inputs, const DesignControlState& controls, const DesignValues& values);

// The ten records: the two ladders, then the coupled-resonator records (capacitive pair,
// inductive pair, the end-coupled pairs of both).
struct LadderRecords {
  circuit* a = nullptr;
  circuit* b = nullptr;
  circuit* resonators[8] = {};
};

// The design values the synthesis works with, as the command reads them once the working
// function and the network functions are built (LadderDesignOf).
struct LadderDesign {
  int filterType = 0;
  int filterOrder = 0;
  int filterOrderHi = 0;      // the high-side order of an asymmetric design, else 0
  // The class in force (the source search forces the low or high pass of an asymmetric
  // design around its builds).
  bool lowPass = true, highPass = false, bandPass = false, bandStop = false;
  bool diplexer1 = false, diplexer2 = false;
  double passBandFrequency = 1.0;  // rad/s
  double passBandWidth = 0.0;
  int stopBandZeroCount = 0;
  bool diplexerLegFlags[3] = {};
  bool evenOrderModification = false;
  bool voltageSourceFilters = false, currentSourceFilters = false;
  // An even-order equal-ripple design whose network holds the source below the load
  // (HoldsTerminationBelowDcLoss of synthesis/network.h with the panel's "EvenPass").
  bool sourceBelowDcLoss = false;
  // The design's snapshot every record carries, and whether its class follows the class in
  // force (the class choice is shown) or the working function's shape.
  param snapshot;
  bool classChoiceShown = true;
};

// The design values and snapshot into a LadderDesign; reads only its arguments.
LadderDesign LadderDesignOf(const DesignValues& values, const param& snapshot, bool classChoiceShown);

// One synthesis: the ladder function, the records it writes, the panel's options, the
// terminations the network functions were built for and the design.
struct LadderSpec {
  const poly2l* function = nullptr;
  LadderRecords records;
  LadderInputs inputs;
  NetworkTerminations terminations;
  LadderDesign design;
};

// What the run's search over the zero orders did: the extraction passes over all its
// windows, and the windows (1 without a restart).
struct LadderSearchCounts {
  int passes = 0;
  int windows = 0;
};

// ok: the records hold the ladders (else the refusal's notice was shown). ordersExchanged:
// a band pass whose high-pass order is the larger ran as a high pass; the function's
// snapshot is to take its two orders exchanged.
struct LadderResult {
  bool ok = false;
  bool ordersExchanged = false;
  LadderSearchCounts searchCounts;
};

// The network functions must be built for request.terminations (a synthesis without them is
// refused, as their build has said why).
LadderResult SynthesizeLadder(const LadderSpec& request);

// The step of the synthesis that turns every shunt arm of negative coil (kind 3, resonatorL
// below 0) between two series coils larger than its magnitude into a tee of coupled coils
// (k 1): the arm's coil becomes two coupled series coils of its magnitude around a shunt
// capacitor holding the arm's capacitance, and each neighbour gives up twice the magnitude,
// so that the ladder's response stays as it was. A tee that would take the ladder past 60
// elements is refused ("Is Too Large to Synthesize"): false, the record as the tees before
// it left it.
bool FormCoupledCoilTees(circuit& ladder);
