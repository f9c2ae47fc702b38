#pragma once
// The SPICE deck of a transmission-line filter, in the frame of netlist/deck.h: the source
// with its generator resistors, every main-line segment as a line element, the stubs of
// every position (as line elements, or as the capacitor, inductor or resistor a lumped stub
// stands for, with its loss resistors), the load, dummy resistors that give every floating
// node a path to ground, and the analysis lines whose plot ranges come from the line's own
// responses with the source bias included.
//
// Nodes: two rails, the upper carrying the signal, the lower node 0 unless the line is
// balanced or has crossed positions, return conductors or lower-rail stubs. The writer
// leaves the nodes it gave every stub in the stub's record (`tstub::nodes`).
//
// Line elements: a lossless line is "T... Z0= F= NL=0.25" (F the quarter-wave frequency);
// a lossy one without shunt conductance an "O..." element of an LTRA model; a lossy one
// with shunt conductance a subcircuit of N symmetric lumped cells (N from the electrical
// length at the top of the sweep). Lengths are written in the design's line unit (metres,
// feet, inches) and per-length values per that unit.
//
// A line of more than 60 positions does not fit the node tables: the deck is not written,
// and the sink holds two comment lines that say so.

#include "lines/transline.h"
#include "netlist/deck.h"
#include "netlist/passive.h"

// The deck of `t` over the main window's graph ranges. `useRecordDigits` writes the
// record's digit count (1..20), otherwise 20 digits. The user's "Incl Source Bias" is
// neither read nor changed: the responses get the option as a parameter.
void WriteLineNetlist(transline& t, NetlistSink& out, bool useRecordDigits);

// The same over given ranges (tests, and the window's own ranges).
void WriteLineNetlistOver(transline& t, NetlistSink& out, bool useRecordDigits, const GraphRanges& ranges);
