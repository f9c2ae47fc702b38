#pragma once
// The SPICE deck of a passive LC ladder: the source, every ladder element with its loss
// and dummy resistors, the second leg of a balanced circuit, magnetic couplings, bridging
// elements, the amplitude equalisers and the load, inside the frame of netlist/deck.h.
//
// The deck runs in a SPICE simulator unedited: every capacitor without a loss gets a
// "dummy" resistor of RL x 1e15 across it (netlist/deck.h says why) so that every node has a DC path, and a loss given
// as a Q is a behavioural resistor of the simulator's frequency variable, which takes the
// element's fixed loss resistance at DC (where the Q form has no value):
//   capacitor, across it:   R={hertz > 0 ? x/hertz : r}            Hz, x = Q/(2 pi C)
//                           R={hertz > 0 ? x/(6.283185307179586*hertz) : r}  rad/s, x = Q/C
//   inductor, in series:    R={hertz > 0 ? x*hertz : r}            Hz, x = 2 pi L/Q
//                           R={hertz > 0 ? x*6.283185307179586*hertz : r}    rad/s, x = L/Q
// so the resistor is Q/(wC) or wL/Q at every frequency of the sweep. With the circuit's
// loss-as-resistor display the fixed loss resistances are written instead.
//
// Nodes: 0 is ground, 1 the source node; the writer counts the others as it goes. The
// source is a voltage source V1 1 0 (through R0 1 2 when the source has a resistance) or a
// current source I1 into node 1 with R0 across it; both carry a pulse for the transient
// (rise time by netlist/deck.h's PulseRiseText of the design frequency) next to the AC
// amplitude. Element names keep the record's index: C3, L3 and R3 belong to element 3, Cb3
// to its second-leg twin, the load is R<n+1> and the equalisers' elements carry n + 1 with
// a suffix.

#include <functional>
#include <string>

#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/deck.h"
#include "records/circuit.h"
#include "records/data.h"

// The node counters the source lines hand to the element lines: N the node the next
// element starts from, M the highest signal-side node, P the highest return-side node and
// B the current return node (0, or the second leg's node in a balanced circuit).
struct PassiveNodes {
  int N = 1;
  int M = 1;
  int P = 0;
  int B = 0;
};

// The source lines (after the title); sets the counters for the elements.
void WritePassiveSources(const circuit& c, NetlistSink& out, int digits, PassiveNodes& nodes);

// The dummy-resistor notice, the element lines, the equalisers and the load; leaves N and
// B at the load's two nodes. Element e is written with the number e + offset.
void WritePassiveElements(const circuit& c, NetlistSink& out, int digits, PassiveNodes& nodes, int offset = 0);

// The node the plots name: "N" for a ladder on ground, "N,B" (the load's two nodes) for a
// balanced one.
std::string PassivePlotNode(const circuit& c, const PassiveNodes& nodes);

// The graph ranges a deck is swept and plotted over (the main window's limits).
struct GraphRanges {
  double minFrequency = 0.0, maxFrequency = 0.0;  // rad/s
  double minTime = 0.0, maxTime = 0.0;            // s
};

// What a circuit window's deck takes of the main window: the axis and time inputs of the
// circuit's responses, which give its plot ranges (their time range is the transient's,
// unless the time record finds another); the deck is swept over the axis's frequency range.
struct NetlistInputs {
  CircuitFrequencyAxis axis;
  CircuitTimeInputs time;

  GraphRanges ranges() const { return {axis.minFrequency, axis.maxFrequency, time.minTime, time.maxTime}; }
};

// The netlist of a passive circuit window: the deck of `c` over the caller's graph ranges,
// its plot ranges from the circuit's own responses with the source bias included (passed
// to the responses as their option; the user's "Incl Source Bias" is neither read nor
// changed, so a handler that runs while a response's box is up sees the user's value).
// A response that refuses the graph's range shows its box; the deck is still completed.
void WritePassiveNetlist(const circuit& c, NetlistSink& out, bool withAnalyses, const NetlistInputs& inputs);

// The whole deck of `c`, with the given responses filling the records the plot ranges are
// scaled from (the circuit's time and frequency responses, source bias included).
void WritePassiveDeck(const circuit& c, NetlistSink& out, bool withAnalyses, const GraphRanges& ranges,
                      const std::function<void(data&)>& timeResponse,
                      const std::function<void(data&)>& frequencyResponse);
