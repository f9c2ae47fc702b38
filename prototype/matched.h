#pragma once
// The matched prototype and the delay prototype optimised for its time response.
//
// The matched prototype approximates the rectangular pulse of unit area and width 2 pi,
// whose transform (1 - e^(-2 pi s))/(2 pi s) vanishes at s = +-jk: its zeros lie near
// +-j1, +-j2, ... (a fixed table, one row per order 1 to 20), H(0) = 1. The delay
// prototype rests on the same approximation: 1 - 2 pi s H(s) approximates e^(-2 pi s).

#include "poly/poly2l.h"

// N/D of the row of order n (1..20), D monic, H(0) = 1, frequency scale 1.
poly2l MatchedPrototypeFunction(int n);
// (D(s) - 2 pi s N(s))/D(s) of the matched N/D.
poly2l DelayTimeResponseFunction(int n);

// The builders as the driver runs them: filterOrder in, protoFunction out.
void BuildMatchedPrototype();
void BuildDelayTimeResponse();
