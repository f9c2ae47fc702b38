#pragma once
// The passive and line commands' steps after the synthesis: the check of each ladder, which
// filters are kept, and each kept filter's termination compensation and variants (the
// balanced forms and the variant families) in the circuit slots. The panel's boxes come in
// plain records the main window's readers fill.

#include "circuitcommands/passiverealises.h"
#include "circuitcommands/passiveverify.h"

// Each ladder against the designed function at the check points, and over the whole band
// against the working function, so that no ladder built for another source, or a few per
// cent off, or with a negative element, is shown. Marks the variants of a failing filter;
// gives what the last ladder dropped by the comparison alone missed. `controls`: as the
// command read them.
LadderMiss CheckLadders(const CircuitCheckPoints& points, int checked, bool* pass, const DesignControlState& controls);

struct KeptFilterChoices {
  bool shuntFirst = false, seriesFirst = false;  // the first-element boxes ticked
  bool minInductors = false;                     // "Min Inductors" ticked and shown
};

// The filters shown: those that pass and suit the source and first-element boxes (and the
// source side of an asymmetric design), or those a re-run marked; with "Min Inductors" only
// those with the fewest inductors.
void KeptFilters(const KeptFilterChoices& choices, bool line, const bool* pass, const bool* refresh, bool anyRefresh,
                 bool* show);

// The compensation boxes of the panel in use: each side's box ticked and its order edit
// (0 for none or below 0), and "Element Tune" ticked.
struct CompensationChoices {
  bool source = false, load = false;
  int sourceOrder = 0, loadOrder = 0;
  bool tune = false;
};

// Filter n's compensated record and, from it, its plain one; the balanced forms of both;
// each variant family's base compensated like it and its forms derived. Element tuning is
// not offered: the first filter with a termination table while "Element Tune" is ticked
// says so, once a run (`tuneRefused`).
void CompensateKeptFilter(int n, const CompensationChoices& choices, bool& tuneRefused);
