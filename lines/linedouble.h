#pragma once
// The response of a transmission-line realisation in double precision, for the graph
// curves of a frequency record: LineCircuitResponseAt's walk and product at many
// frequencies, several frequencies to a vector register (lines/linekernel.h), for the lines
// whose walk is plain.
//
// Plain: no diplexer, no termination tables, no merged pairs, coupled or equaliser marks.
// Segments may be lossless or lossy, with capacitors across them or without; a position's
// branch is stubs 1, 2, 5 and 6 as the extended walk takes them (lines, open or shorted,
// lossless or lossy, line sections, lumped capacitors and inductors). Refused whole, for
// the caller to evaluate in extended precision: a lumped element of value 0, a shorted stub
// of zero length, constants whose roots the extended evaluators take by another branch
// (negative R or G per metre; a lossless bridged segment without positive L and C per
// metre), and values that are not finite.
//
// A point is computed again by LineCircuitResponseAt where the double arithmetic cannot
// vouch for it: zero frequency, a zero divisor, a sum that cancels to below a thousandth
// of its terms (next to a resonance or a transmission zero), a response beyond 1e+-250 or
// a value that is not finite. Elsewhere the value agrees with the extended one to about
// 1e-13 of its size.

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

// The double values alone at n frequencies w (rad/s): H into re, im and a sure mark each (0
// where the caller has to take the point in extended precision); false, with nothing
// written, when the walk is not plain.
bool LineResponsesInDouble(const transline& t, const double* w, int n, double* re, double* im, unsigned char* sure);
