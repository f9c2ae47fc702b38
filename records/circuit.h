#pragma once
// A synthesised passive circuit: a doubly terminated LC ladder (or the lumped prototype of
// a transmission-line filter) with its source and load, optional complex terminations,
// element values and losses, coupling and equaliser bookkeeping, the design it realises,
// its date and the view settings its window keeps with it.
//
// A plain value record: no heap parts, copied whole by assignment; every variant of a
// filter lives in a fixed slot of the circuit slots. About 40 KB.
//
// Element arrays have 62 slots; slots 1..elementCount hold elements 1..n in ladder order,
// element 1 next to the source, element n next to the load (at most 60 elements). Slot 0
// and the slots above n hold no element. Resistances are in ohms, inductances in henries,
// capacitances in farads, frequencies in rad/s.
//
// Glossary (the names other parts of the program use for these fields):
//   position            1 series arm, 0 shunt arm (4 in an empty slot)
//   group               the "parallel link" of two adjacent elements forming one LC pair
//   coupling            the coupling mark of a magnetically coupled pair
//   equalizerMember     the "bridged" mark of an all-pass equaliser section
//   sectionPart         the bridge kind: 0 capacitor bridge, 1 inductor bridge,
//                       2 resistor, 24 none
//   pairValueA..D       the bridge's value, loss, Q and frequency
//   extraValue          the second leg's arm resistance (the lower or twin resonator R;
//                       the second leg has no resonator-resistance array of its own)
//   balancedAux         the second leg takes part in the coupled or bridged section that
//                       starts at k ("Balance 1")
//   balancedPresent     the twin mark
//   responseCheckFailed the error mark
//   resistiveAnalysis   the lossless-terminations mark of the analysis
//   sourceKind          'V' voltage source, 'I' current source
//
// The coupling coefficient of a coupled pair (elements k and k + 2) is written at both
// coils by every writer (only clear() writes it here: 1.0), so a reversed record, whose
// slots have moved to their mirrors, still holds it at both; CouplingCoefficientAt reads
// it at the pair's first coil.

#include "numeric/extended.h"
#include "records/data.h"
#include "records/param.h"
#include "records/plot.h"
#include "records/termination.h"

// The host-simulator settings of a circuit's discrete parts; carried for the export only.
struct tsy_discretes {
  int code = 0;
  unsigned char switches[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0};
  int countA = 2;
  int countB = 2;
  unsigned char countC = 2;
  char name[200] = {};

  constexpr tsy_discretes() = default;
};

// The extra branch a diplexer adds at the ladder's input (elements -1 and -2 of the
// analysis).
struct diplexerbranch {
  long double inductance = 0.0L;
  long double inductanceAux = 0.0L;
  long double inductorQ = 0.0L;
  long double capacitance = 0.0L;
  long double capacitanceAux = 0.0L;
  long double capacitorQ = 0.0L;
  long double resistance = 0.0L;
  long double qFrequency = 1.0L;
  // The first branch uses flags[0]; the second all three, flags[1] its tunable mark.
  unsigned char flags[3] = {};
};

// One amplitude-equaliser stage: stage value m is value[m - 1]. When the circuit is
// normalised value[0] is an inductance, value[2] a capacitance and value[14] a resistance.
struct equalizerstage {
  static constexpr int values = 15;
  long double value[values] = {};
  unsigned char flags[7] = {};
  int counts[10] = {};
  unsigned char lastFlag = 0;
};

struct circuit {
  static constexpr int slotCount = 62;     // element array slots
  static constexpr int maxElements = 60;   // the most elements a ladder may have
  static constexpr int stageCount = 6;
  static constexpr int dateLength = 40;
  static constexpr int annotationLength = 150;

  // The second leg of a balanced circuit: the twins' arrays, same meanings as the main
  // leg's.
  struct leg {
    long double value[slotCount];
    long double lossResistance[slotCount];
    long double q[slotCount];
    long double resonatorL[slotCount];
    long double resonatorLLoss[slotCount];
    long double resonatorLQ[slotCount];
    long double resonatorC[slotCount];
    long double resonatorCLoss[slotCount];
    long double resonatorCQ[slotCount];
    long double pairValueA[slotCount];
    long double pairValueB[slotCount];
    long double pairValueC[slotCount];
    long double pairValueD[slotCount];
  };

  // ---- header ----
  int elementCount;
  unsigned char valid;               // set when the synthesis completed the ladder
  unsigned char referenceCopy;       // the record is the reference copy of its filter number
  unsigned char auxFlag;
  unsigned char resistiveAnalysis;   // analyses use the plain resistances even with tables
  long double loadOhms;
  long double sourceOhms;

  // ---- diplexer branches ----
  diplexerbranch branch1;
  diplexerbranch branch2;
  unsigned char junctionResonators;  // the branches sit at the channels' common junction

  // ---- complex terminations ----
  terminationtable source;
  terminationtable load;
  int loadZDefinition;
  int sourceZDefinition;
  int loadJXDefinition;
  int sourceJXDefinition;
  unsigned char loadCompensated;     // compensated once already
  unsigned char sourceCompensated;
  unsigned char equalizerShown;      // the painter draws the amplitude-equaliser stages

  // ---- amplitude equaliser ----
  // In order: the shunt equaliser, the series equaliser, its second-leg twin, the shunt
  // arm of the bridged-T form, the series arm of the bridged-T form and its twin.
  equalizerstage equalizerStages[stageCount];
  unsigned char ampEquShunt;
  unsigned char ampEquSeries;

  // ---- side resistances ----
  long double sourceSideResistance;
  long double loadSideResistance;
  long double balancedSourceSideResistance;
  long double balancedLoadSideResistance;
  int sideValues[8];
  unsigned char sourceSideFlag;
  unsigned char loadSideFlag;
  unsigned char balancedSourceSideFlag;
  unsigned char balancedLoadSideFlag;

  // ---- prototype snapshot ----
  double prototypeValue[slotCount];      // normalised low-pass L or C, -1 for other kinds
  int prototypeCount;
  unsigned char prototypeFlag;

  int group[slotCount];                  // 1 first, -1 second of an LC pair taken together

  // ---- analysis and view settings ----
  unsigned char finiteQ;             // a default inductor or capacitor Q was given
  unsigned char finiteQCopy;
  unsigned char lineFlag;            // a re-run asks for this filter number's window
  int viewValue1;
  int viewValue2;
  int filterNumber;                  // slot index; a diplexer's channel (1 low, 2 high, 3 mid)
  int viewValue4;
  unsigned char fitToWindow;         // the window's "Fit" box
  int viewOffsetX;
  int viewOffsetY;
  unsigned char viewFlag1;
  unsigned char viewFlag2;
  unsigned char overlayMode;         // its response windows draw over their last curves

  // ---- main leg ----
  long double qFrequency[slotCount];     // where q and the loss resistances are stated
  unsigned char stepFlag[slotCount];
  unsigned char drawFlag1;
  unsigned char drawFlag2;
  int drawScale;
  int transmissionZeroCount;
  char sourceKind;
  unsigned char sourceElementIncluded;  // the netlist begins at element 1 all the same
  unsigned char sourceFlag2;
  unsigned char sourceFlag3;
  unsigned char sourceFlag4;
  plot mousePoint;
  copy selection;
  param design;                      // the design the circuit realises
  char date[dateLength];             // "Www Mmm dd hh:mm:ss yyyy"
  // The two values of each resonator branch the zero extraction hands to the ladder.
  long double pairValue1;
  long double pairValue2;
  long double pairValue3;
  long double pairValue4;
  long double value[slotCount];          // C (kind 0), L (kind 1), R (kind 2)
  long double lossResistance[slotCount]; // series for an inductor, parallel for a capacitor
  long double q[slotCount];              // 0 infinite
  long double resonatorL[slotCount];     // the LC arm of a kind-3 element
  long double resonatorLLoss[slotCount];
  long double resonatorLQ[slotCount];
  long double resonatorC[slotCount];
  long double resonatorCLoss[slotCount];
  long double resonatorCQ[slotCount];
  long double resonatorR[slotCount];
  // The bridge of an equaliser section spanning k..k+2, at slot k.
  long double pairValueA[slotCount];
  long double pairValueB[slotCount];
  long double pairValueC[slotCount];
  long double pairValueD[slotCount];     // 1.0 after clear
  long double extraValue[slotCount];
  unsigned char balancedPresent[slotCount];
  unsigned char balancedAux[slotCount];

  // ---- balanced leg ----
  unsigned char balanced;
  unsigned char balancedAuxFlag;     // a "Balance 1" variant
  long double balancedSourceResistance;
  long double balancedExtra;
  leg twin;
  long double balancedQFrequency[slotCount];  // 1.0 after clear

  // ---- marks and kinds ----
  unsigned char marks1[slotCount];
  unsigned char tunableL[slotCount];
  unsigned char tunableC[slotCount];
  unsigned char equalizerFlag;
  unsigned char marks2[slotCount];
  unsigned char markFlags[4];
  int equalizerCount;
  unsigned char equalizerMember[slotCount];  // pair-indexed
  unsigned char equalizerRole[slotCount];    // pair-indexed
  int sectionCount;
  unsigned char sectionPart[slotCount];      // pair-indexed; 24 none
  unsigned char position[slotCount];         // 1 series, 0 shunt; 4 empty
  unsigned char firstPosition;
  unsigned char kind[slotCount];             // 0 C, 1 L, 2 R, 3 LC arm; 24 empty
  unsigned char untunable[slotCount];
  unsigned char lossAsResistor;
  unsigned char lossFormFlag;
  int coupling[slotCount];                   // +partner on the first coil, - on the second
  // Where the schematic drew each element (its slot's x and y); an index outside the slots
  // lands in the entry after each array, which no drawing reads back.
  int elementX[slotCount];
  int elementXOutside;
  int elementY[slotCount];
  int elementYOutside;
  unsigned char marks3[slotCount];
  unsigned char pairMarkA[slotCount];        // pair-indexed
  unsigned char pairMarkB[slotCount];        // pair-indexed
  unsigned char balancedTunableL[slotCount];
  unsigned char balancedTunableC[slotCount];

  // ---- tail ----
  unsigned char tailFlags[5];            // [2], [3]: tunable marks of branch 1
  char annotation1[annotationLength];
  char annotation2[annotationLength];
  int labelFontSize;                     // the schematic's element-label font size
  int bottomTextY;                       // where the painter put the bottom texts (y)
  double tailReal;
  unsigned char bandSplit;
  unsigned char responseCheckFailed;     // failed the command's check: drawn "ERROR"
  unsigned char tailByte;
  int tailValue3;
  unsigned char endFlag1;
  unsigned char endFlag2;
  unsigned char firstElementAbsorbed;    // element 1 is part of the source
  unsigned char reversed;                // seen from its other end
  unsigned char zigZagResonators;        // "ZigRes" was checked and enabled
  double couplingCoefficient[slotCount];     // of the pair at k, at both coils
  double balancedCouplingCoefficient[slotCount];
  tsy_discretes discretes;

  // Every field at its reset value (the embedded records constructed first).
  circuit();
  // Back to the reset values; gives the re-initialised design snapshot.
  param clear();
};

// The source and load impedances at w rad/s from the record's termination tables (the
// table rule of records/termination.h); the caller tests that the table has rows.
complexl SourceImpedanceAt(const circuit& c, long double w);
complexl LoadImpedanceAt(const circuit& c, long double w);

// The coupling coefficient of the coupled pair that element k belongs to, read at the
// pair's first coil (k itself when its mark is positive, k - 2 when negative); 1.0 for an
// element that is not coupled or a k outside the array.
double CouplingCoefficientAt(const circuit& c, int k);
