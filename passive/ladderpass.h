#pragma once
// One extraction pass of the ladder synthesis and the helpers of its search over the orders
// of the transmission zeros (passive/ladder.cpp runs the search). A pass realises the
// ladder function from element n (next to the load) down to 1 by continued fraction, zero
// shifting (passive/zeroextraction.h) and partial fractions, taking the zeros in the order
// of the working zero list `ladderRoots`. Not re-entrant: the zero list is process-wide.

#include "poly/poly2l.h"
#include "poly/rootl.h"
#include "records/circuit.h"

namespace ladderpass {

// Element kinds and positions of the records (records/circuit.h).
inline constexpr unsigned char kindC = 0, kindL = 1, kindArm = 3;
inline constexpr unsigned char series = 1, shunt = 0;

// The window of normalised values the search keeps its ladders in.
struct Window {
  double low = 0.2;
  double high = 1.0 / 0.2;
};

// What a pass takes from the design: whether it runs as a high pass (a diplexer's even
// high-pass leg starts with its dual element), and the load the asymmetric designs' source
// is found against.
struct PassDesign {
  bool highPass = false;
  long double load = 0.0L;
};

// One pass on a fresh copy of the ladder function into A. False after a refusal (shown).
// `exact`, when given, holds the all-pole values of the multi-precision path: they replace
// the quotients' leading coefficients, whose extended digits the expansion has lost.
// `probe`: the search goes on to another order whenever this pass leaves the window, so
// the pass stops at its first value outside it (A then holds only the elements down to
// there; the search writes every element again).
bool ExtractPass(circuit& A, const poly2l& function, int n, const PassDesign& design, const Window& window,
                 bool& outOfWindow, const long double* exact, bool probe);

// The log spread of the reactances (1e9 when one is negative) and whether one lies
// outside [low, high).
long double SpreadOf(const circuit& A, const Window& w, bool& outside);

// The working zero list as element k of the order enumeration: the zeros rotated by
// `rotation`, slots a and b exchanged.
void PlaceOrder(const rootl& base, int rotation, int a, int b);

// The orders of up to this many zeros are tried whole (6! = 720 passes at most).
inline constexpr int kWholeOrderZeros = 6;

// Every order of the zeros of `base` as a whole pass; A becomes the ladder of the smallest
// spread (a negative element counts as the widest). False after a refusal.
bool TakeBestWholeOrder(circuit& A, const poly2l& function, int n, const PassDesign& design, const Window& window,
                        const rootl& base);

}  // namespace ladderpass
