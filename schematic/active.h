#pragma once
// The schematic of an active (op-amp) or switched-capacitor circuit: the stages from left to
// right on one base row, each drawn by its stage drawer (schematic/activestages.h), joined
// output to input in a cascade, or hanging between an input bus below and an output bus
// above in the summing forms; "Vin", "Vout", the design caption above and the date, the
// annotations, the analysis-output line and the negative-element warning below. One routine
// draws on the active circuit window, on a landscape printer page and into the clipboard
// picture.
//
// The painter writes every drawn element's placement into the record and recomputes it each
// time. Stage counts outside 0..103 draw nothing.

#include "active/actcir.h"

class TForm;
class TScrollBar;

// The painter's figures of a drawing, for the window and its tests.
struct activelayout {
  int totalUnits = 0;  // the stages' widths, in units
  int unit = 0;        // the unit c the stages were drawn with
  int startX = 0;      // x of the first stage
  int yBase = 0;       // the base row
  int drawingWidth = 0;
  bool negative = false;
  bool drawn = false;
};

// The negative-element check: any present element of stages 1..count below 0, stages of
// code 12 excepted (their switched capacitances carry the switch polarity in their sign).
bool HasNegativeElements(const Actcir& a);

// The width of the circuit in units (the measuring pass of every stage drawer).
int MeasureActiveCircuit(Actcir& a);

// At most one of the two flags is set; with toPrinter the caller has begun the print job.
activelayout DrawActiveCircuit(Actcir& a, TForm* window, TScrollBar* scrollBar, bool toPrinter,
                               bool toClipboard);
