#pragma once
// The SPICE deck of a synthesised active (op-amp) or switched-capacitor circuit, inside the
// frame of netlist/deck.h: the sources, one group of element lines per stage with node
// numbers of its own, the amplifier lines, the analysis lines whose plot ranges come from
// the circuit's own responses, and after ".END" the subcircuits the lines call.
//
// Nodes: 0 is ground; a continuous circuit's input is node 1, a switched-capacitor one's
// node 3 (1 and 2 carry the two clocks). Every stage numbers its new nodes from a running
// counter B as it stood when the stage began and hands its output node to the next stage
// (a cascade) or to the summer (the parallel form, where every stage is fed from the
// input). The nodes are those the analysis gives each element, so that the simulator's
// answer is the program's: ActiveResponseAt of the same record.
//
// Element numbers: 100 x the stage index + the element's position in its stage (stage 3's
// R1 is R301; the summing element of stage j is R<100 j>), so that no name repeats.
//
// Op-amps: ideal ones are one model, the difference of the inputs (a unity voltage-
// controlled source) amplified 1e10 times (netlist/active.cpp's WriteOpAmpModels says why in
// two sources); modelled ones are a unity difference stage into a one-ohm, 1/(2 pi B) farad
// pole at B hertz, a DC gain A/B and the output resistance (the stage's R Out, or the
// analysis's Rc / 1e10 when it has none), with R In and C In across the inputs. Each
// amplifier line passes its stage's A (gain-bandwidth product) and B (open-loop bandwidth);
// stages whose R In, C In or R Out differ get a model each ("OPAMP", "OPAMP2", ...).
//
// Switched capacitors: a switched-capacitor realisation of a resistor slot is a subcircuit
// of four switches and the capacitor, driven by two non-overlapping clocks (VCN on in the
// first half of each period, VCP in the second, both off at t = 0 and at the edges), so
// that the charge transfers of the deck follow the circuit's own z-domain equations. A
// positive one transfers while VCP is on; a negative one charges on VCN and transfers on
// VCP with the opposite sign.
//
// A value that is not finite writes its line as a comment ("*R101 1 2 NAN non-finite
// value") so that the deck still loads and shows why the element is missing.

#include <functional>

#include "active/actcir.h"
#include "netlist/deck.h"
#include "netlist/passive.h"
#include "records/data.h"

// How the stages of a simulated ladder are coupled to their neighbours: in a low-pass
// ladder a stage's R2 is fed from the next stage's first amplifier (`next`); in a band-pass
// ladder the previous stage's R11 and R12 are fed from this stage's output (`previous`).
struct LadderCoupling {
  bool next = false;
  bool previous = false;
};
LadderCoupling LadderCouplingOf(const Actcir& c);

// The op-amp subcircuits and, for a switched-capacitor circuit, the switched-capacitor
// subcircuits and their switch model, after two empty lines.
void WriteOpAmpModels(const Actcir& c, NetlistSink& out, int digits);

// The netlist of the active circuit window: the deck of `c` over the caller's graph ranges, its plot ranges from the ideal-amplifier responses of the circuit (a copy with
// the modelled op-amps switched off; the record is only read). Without analyses: 20
// digits, the sweep and the models, no plots, no transient and no ".END".
void WriteActiveNetlist(const Actcir& c, NetlistSink& out, bool withAnalyses, const NetlistInputs& inputs);

// The whole deck of `c`, with the given responses filling the records the plot ranges are
// scaled from (null: the record stays empty).
void WriteActiveDeck(const Actcir& c, NetlistSink& out, bool withAnalyses, const GraphRanges& ranges,
                     const std::function<void(data&)>& timeResponse,
                     const std::function<void(data&)>& frequencyResponse);
