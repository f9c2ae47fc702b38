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
// Line elements: a lossless line is "T... Z0= F= NL=0.25 ABS=" (F the quarter-wave
// frequency of the line's electrical length c / (4 n l) with n its velocity ratio, ABS a
// thousandth of F: see below);
// a lossy one without shunt conductance an "O..." element of an LTRA model; a lossy one
// with shunt conductance a subcircuit of N symmetric lumped cells (N from the electrical
// length at the top of the sweep). Lengths are written in the design's line unit (metres,
// feet, inches) and per-length values per that unit.
//
// The transient of lossless lines: a simulator's lossless line sets a time point at the far
// end, one delay later, for every turn of the wave at its near end whose slope changes by
// more than ABS volts per second (1 by default). Between lines of different delays the
// ever smaller ripples of a lossless filter then set points faster than the analysis moves,
// and the transient never ends. ABS = F/1000 keeps the turns that matter (a thousandth of
// a 1 V wave's slope at the line's own frequency) and lets the run end in a time that grows
// only with its span.
//
// A stub of zero length writes no line element (the simulator's transient cannot step its
// vanishing delay): an open one a comment line, a shorted one a 0 V source "V<name>" across
// its port.
//
// The current source drives its current into the line ("I1 0 <node>"); its comment line
// keeps the "I1 <node> 0" order.
//
// Dummy resistors: none where the node is ground (the lower rail of an unbalanced line,
// whose dummy would run from node 0 to node 0; the number is taken all the same, so that
// the other dummies keep their names); besides those of every line end and segment node, the node after a
// lossy series stub gets one (ngspice finds no operating point there otherwise).
//
// A line of more than 60 positions does not fit the node tables: the deck is not written,
// and the sink holds two comment lines that say so.

#include "circuitresponse/timeresponse.h"
#include "lines/transline.h"
#include "netlist/deck.h"
#include "netlist/passive.h"

// The deck of `t` over the caller's graph ranges, which the two responses of the plot
// ranges take too, with the axis and time inputs. `useRecordDigits` writes the record's digit
// count (1..20), otherwise 20 digits. The user's "Incl Source Bias" is neither read nor
// changed: the responses get the option as a parameter. The time response's tables (the
// grid's transform and its twiddles among them) are `timeWork`'s, kept by a caller that
// writes decks again (the line window passes the workspace of its time record); the form
// without it takes a workspace for the call.
void WriteLineNetlist(transline& t, NetlistSink& out, bool useRecordDigits, const NetlistInputs& inputs);
void WriteLineNetlist(transline& t, NetlistSink& out, bool useRecordDigits, const NetlistInputs& inputs,
                      CircuitTimeWorkspace& timeWork);
