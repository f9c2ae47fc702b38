#pragma once
// A transmission-line filter: the lumped ladder of a passive circuit realised element by
// element as shorted or open stubs (`tstub`) standing at numbered positions along a main
// line, with line segments (`tseg`) between the positions, on a dielectric `substrate`,
// with the ladder's source and load, their optional complex termination tables, a snapshot
// of the design and the window's annotations.
//
// Plain value records with fixed arrays and no heap parts, copied whole by assignment. A
// `transline` is large (about 600 kB): pass it by const reference, and keep working copies
// on the heap or in their owner, never as locals of a deep call chain.
//
// Units: lengths in metres, impedances in ohms, frequencies in rad/s. A position array has
// 62 slots indexed by position number; positions 1..positionCount are in use, slot 0 is the
// source end. Stub arrays are indexed variant first, position second.
//
// Glossary (the names other parts of the program use for these fields):
//   inUse -> present; arm, series -> position (1 series, 0 shunt); shortedEnd -> shorted
//   phaseFactor -> velocityRatio; characteristicImpedance, impedance -> z0;
//   waveSpeed -> velocity; velocityFactor -> velocityPercent
//   resistancePerLength, inductancePerLength, conductancePerLength, capacitancePerLength
//     (also resistance, inductance, ...) -> rPerMetre, lPerMetre, gPerMetre, cPerMetre
//   stubFrequency -> quarterWaveFrequency; resonanceFrequency, bridgeFrequency -> qFrequency
//   lumpedValue, lumpedQ, lumpedSeriesR, lumpedParallelR -> value, q, seriesLoss,
//     parallelLoss; lumpedValue2, lumpedValue3 -> capacitanceValue, inductanceValue
//   segment bridgeC1, bridgeQ1, bridgeRs1, bridgeRp1 (bridgeCapacitance) -> value, q,
//     seriesLoss, parallelLoss; bridgeC2, ... (returnBridgeCapacitance) -> value2, q2,
//     seriesLoss2, parallelLoss2
//   segment bridgePair -> seriesElement (set exactly where a segment carries a series
//     element, the only place a bridging capacitor exists)
//   parallelLink -> group; couplingMark -> coupling; bridged -> equalizerMember;
//   bridgeSection -> pairMerged; hasLowerTwin -> balancedPresent
//   sourceResistance, generatorResistance -> sourceOhms; lowerSourceResistance,
//     balancedGeneratorResistance -> balancedSourceOhms; loadResistance -> loadOhms
//   sourceTableLast, loadTableLast, sourceLastRow, loadLastRow -> source.last, load.last
//   designParam -> design; dateText -> date; dielectricHeight, conductorThickness ->
//     height, thickness
//   pointsUp, leansLeft, offsetBase (painter) -> drawMark1, drawMark2, positionsDiffer
//   qAsResistance, lossAsResistance -> qDisplayOption
//   lowerSegments -> balancedSegments; diplexer1, diplexer2 -> design.diplexer1, .diplexer2

#include "numeric/extended.h"
#include "records/circuit.h"
#include "records/data.h"
#include "records/linekind.h"
#include "records/param.h"
#include "records/plot.h"
#include "records/termination.h"

inline constexpr long double speedOfLight = 299792458.0L;

// One stub, or a lumped element standing in a stub's place.
struct tstub {
  int nodes[4] = {};                  // kept for the netlist writer
  unsigned char present = 0;          // exists: drawn, analysed and written
  unsigned char wholeResonator = 0;   // one quarter-wave stub stands for a whole LC resonator
  unsigned char position = 1;         // 1 series arm, 0 shunt arm
  unsigned char shorted = 0;          // far end short-circuited (lumped: an inductor)
  unsigned char merged = 0;           // the position was formed by merging a coupled pair
  long double length = 1.0L;
  long double idealLength = 0.0L;     // the length before the medium; clear() keeps it
  long double velocityRatio = 1.0L;   // c over the wave velocity on the medium
  long double rPerMetre = 0.0L;
  long double lPerMetre = 1.0L;
  long double gPerMetre = 0.0L;
  long double cPerMetre = 1.0L;
  long double z0 = 1.0L;
  long double velocity = speedOfLight;  // of the ideal line, m/s
  long double velocityPercent = 100.0L;
  long double quarterWaveFrequency = 1.0L;
  long double qFrequency = 1.0L;      // where q and the losses are stated
  // Flag bytes kept for the painter and the netlist writer.
  unsigned char lineSection = 0;      // variant 2: a line in cascade loaded by variant 1
  unsigned char crossed = 0;
  unsigned char flags1[3] = {};
  int drawX = 0;                      // written by the painter
  int drawY = 0;
  int positionIndex = 0;              // written by the realisation
  int variantIndex = 0;
  unsigned char drawMark1 = 0;
  unsigned char drawMark2 = 0;
  unsigned char positionsDiffer = 0;  // the two stubs of a two-stub resonator sit on different arms
  unsigned char flags2[3] = {};
  unsigned char lumped = 0;           // a lumped capacitor or inductor of `value`, not a line
  unsigned char flag3 = 0;
  long double value = 0.0L;           // F for an open stub, H for a shorted one
  long double capacitanceValue = 0.0L;  // of the resonator a wholeResonator stub stands for
  long double inductanceValue = 0.0L;
  long double q = 0.0L;
  long double seriesLoss = 0.0L;
  long double parallelLoss = 0.0L;
  long double capacitorQ = 0.0L;
  long double inductorQ = 0.0L;
  long double capacitorSeriesLoss = 0.0L;
  long double inductorSeriesLoss = 0.0L;
  long double capacitorParallelLoss = 0.0L;
  long double inductorParallelLoss = 0.0L;
  long double spareValue = 0.0L;
  int dashCount = 0;                  // written by the painter
  unsigned char sineImpedance = 0;    // z0 by the sine form (a shunt resonator's inductor)
  long double width = 0.0L;           // strip width, metres; -1 none found
  int lineKind = 0;                   // the medium the width belongs to

  void clear();
};

// One segment of the main line.
struct tseg {
  long double rPerMetre = 0.0L;
  long double length = 0.0L;
  long double lPerMetre = 1.0L;
  long double gPerMetre = 0.0L;
  long double cPerMetre = 1.0L;
  long double z0 = 1.0L;
  long double velocity = speedOfLight;
  long double velocityPercent = 100.0L;
  long double qFrequency = 0.0L;
  long double spareOne = 1.0L;
  long double idealLength = 0.0L;
  long double velocityRatio = 1.0L;
  long double seriesValue = 0.0L;     // inductance of the series element the segment realises
  long double value = 0.0L;           // capacitance across the segment (a lumped capacitor)
  long double q = 0.0L;
  long double parallelLoss = 0.0L;
  long double seriesLoss = 0.0L;
  long double value2 = 0.0L;          // the second leg's capacitance, in series with value
  long double q2 = 0.0L;
  long double parallelLoss2 = 0.0L;
  long double seriesLoss2 = 0.0L;
  long double spareValues[2] = {};
  // Bytes and values kept for the painter.
  unsigned char bridgeLossless = 0;   // the capacitors across the segment are ideal
  unsigned char segmentReturn = 0;
  unsigned char flags[6] = {};
  int painterValues[6] = {};
  unsigned char painterByte = 4;
  unsigned char seriesElement = 0;    // realises a series element ("Use Segments")
  unsigned char flag2 = 0;
  unsigned char fromResonator = 0;    // the series element was a one-stub resonator
  long double width = 0.0L;
  int lineKind = 0;

  void clear();
};

struct substrate {
  double relPermittivity = 9.8;
  double height = 0.00127;      // dielectric height; for stripline the ground-plane spacing
  double thickness = 2.54e-6;   // conductor thickness
  int lineKind = lineKindRglc;
};

struct transline {
  static constexpr int slotCount = 62;
  static constexpr int variantCount = 9;
  static constexpr int maxPositions = 60;
  static constexpr int dateLength = 40;
  static constexpr int annotationLength = 150;

  int positionCount;
  int gridUnit;                        // written by the painter (its unit sizes)
  int labelFontSize;
  int coupling[slotCount];             // + on the first inductor of a coupled pair, - on the second
  int equalizerMember[slotCount];      // 1: the element belongs to an all-pass equaliser section
  int group[slotCount];
  int spareInts[2];                    // -1, 0
  char sourceKind;                     // 'V' or 'I'
  double sourceOhms;
  double balancedSourceOhms;
  double loadOhms;
  tstub stubs[variantCount][slotCount];
  tstub junctionStubs[3][3];
  tseg segments[slotCount];            // segment k follows position k toward the load
  tseg junctionSegments[3];
  tseg balancedSegments[slotCount];    // kept for the second leg; nothing writes values
  unsigned char firstPosition;
  double lengthScale;
  unsigned char balanced;
  unsigned char balancedPresent[slotCount];  // stubs 5 and 6 in use
  unsigned char pairMerged[slotCount];       // the position holds a merged coupled pair
  // Written by the painter.
  int upperRailY;
  int lowerRailY;
  int positionX[slotCount];
  int painterValues[5];
  int filterNumber;                    // 1 low, 2 high, 3 middle branch of a diplexer
  int transmissionZeroCount;
  int windowValues[2];                 // -1 each
  plot mousePoint;
  copy selection;
  param design;
  char date[dateLength];
  char annotation1[annotationLength];
  char annotation2[annotationLength];
  unsigned char valid;
  unsigned char lineFlag;              // realisation 1 of a window: its refresh mark
  unsigned char compensateOption;
  double referenceFrequency;
  unsigned char qDisplayOption;
  unsigned char firstElementAbsorbed;
  // Kept for the painter and the netlist writer.
  unsigned char otherInfo;
  unsigned char errorMark;
  unsigned char junctionIncluded;
  unsigned char skipFirstPosition;
  terminationtable source;
  terminationtable load;
  int loadZDefinition;
  int sourceZDefinition;
  int loadJXDefinition;
  int sourceJXDefinition;
  tsy_discretes discretes;
  substrate medium;

  transline();
  void clear();
};

// The source and load impedances at w from the record's tables (one rule for every table:
// TerminationImpedanceAt); the caller tests that the table has rows.
complexl LineSourceImpedanceAt(const transline& t, long double w);
complexl LineLoadImpedanceAt(const transline& t, long double w);
