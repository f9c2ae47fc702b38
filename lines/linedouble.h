#pragma once
// The response of a transmission-line realisation in double precision, for the graph
// curves of a frequency record: LineCircuitResponseAt's walk and product at many
// frequencies, each point in double arithmetic, for the lines whose walk is plain.
//
// Plain: no diplexer, no termination tables, no merged pairs, coupled, equaliser or
// bridging marks, no capacitor across a segment, and every position's branch made of
// stubs 1 and 2 that are lines (lossless or lossy; no lumped stub, no stubs 3 to 8). Any
// other record is refused whole; the caller evaluates it in extended precision.
//
// A point is computed again by LineCircuitResponseAt where the double arithmetic cannot
// vouch for it: zero frequency, a zero divisor, a sum that cancels to below a thousandth
// of its terms (next to a resonance or a transmission zero), or a value that is not
// finite. Elsewhere the value agrees with the extended one to about 1e-13 of its size.

#include <span>

#include "lines/transline.h"
#include "numeric/complexl.h"

// Whether t's walk is plain.
bool LineWalkIsPlain(const transline& t);

// out[i] = the response of t at w[i] (rad/s); false, and nothing written, when the walk is
// not plain. The number of points computed again in extended precision goes to `redone`
// when it is given.
bool LineCircuitResponsesDouble(const transline& t, std::span<const long double> w, std::span<complexl> out,
                                int* redone = nullptr);
