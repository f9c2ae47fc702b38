#pragma once
// The network of a single-amplifier stage (types 8 and 9), a first-order stage (types 3 to
// 6) or the GIC stage (type 7), written as a node table: which element position lies between which two nodes, and
// the op-amp's non-inverting input, inverting input and output. The presence flags of the
// stage choose the variant. A single-amplifier stage's table serves the ideal and the
// modelled evaluation at a frequency and the transfer polynomials, so the three always
// describe one circuit, and, renumbered, the deck's element lines; a first-order or GIC
// stage's table gives the deck its element lines, and its solve is what the tests hold the
// analysis's closed forms and small systems against.
//
// Node numbers run from 1; 0 is ground and `input` the stage input (a unit source). A
// follower has its inverting input on the output node.

#include <memory>

#include "active/actcir.h"
#include "numeric/complexl.h"
#include "poly/polyl.h"

struct StageNetwork {
  static constexpr int input = -1;
  static constexpr int ground = 0;
  static constexpr int maxNodes = 9;
  static constexpr int maxElements = 20;

  // The deck's fields: the element's number in stage k is 100 k + position (0: its slot),
  // a switched-capacitor circuit writes a switchable resistor as a switched capacitor, and
  // a resistor marked nonZeroOnly writes no line for a zero value (a short the nodes
  // already join).
  struct Element {
    int slot, a, b;
    int position = 0;
    bool switchable = false;
    bool nonZeroOnly = false;
  };
  Element element[maxElements] = {};
  int elements = 0;
  int nodes = 0;
  int plus = 0, minus = 0, output = 0;
  bool amplified = true;  // false: no op-amp (the passive divider); plus and minus unused
  // The GIC stage's second op-amp, whose output is no stage output (its model's slots are
  // 13 between its inputs and 14 at its output); output 0: none.
  struct Amplifier {
    int plus = 0, minus = 0, output = 0;
  };
  Amplifier second;
};

// The network of a stage of type 8 (positive single-amplifier biquad) or 9 (negative
// single-amplifier biquad); any other type gives an empty network (no output node).
StageNetwork SingleAmplifierNetwork(const actstage& st);

// The same network as the deck writes it: its nodes numbered in the deck's order, a zero
// resistor (a short) left out with the two nodes it joins under one number (the input's or
// ground's where it reaches one), the elements in the deck's order with their deck positions.
// Only the numbering differs from SingleAmplifierNetwork, whose order the analysis keeps.
StageNetwork SingleAmplifierDeckNetwork(const actstage& st);

// The network of a first-order stage (types 3 to 6), its nodes numbered as the deck numbers
// the stage's new nodes after its counter; another type gives an empty network. The
// summing stage of the parallel form (`summing`) has no element 1: the branches' summing
// elements take its place. A zero resistor 1 of a non-inverting stage without a capacitor
// is a short: the input drives the non-inverting input, and node 1 keeps only element 2.
StageNetwork FirstOrderNetwork(const actstage& st, bool summing);

// The network of the GIC stage (type 7), numbered as the deck numbers it: with the input
// attenuator (9 in series, 10 to ground) its node is node 1 and the others follow; the return
// 21 joins that node, or without the attenuator the input, to the output. Another type gives
// an empty network.
StageNetwork GicNetwork(const actstage& st);

struct StageSolution {
  complexl output;          // the output node's voltage for a unit input
  complexl inputAdmittance; // the current drawn from the unit input
};

// Y holds the element admittances by slot. Ideal op-amps: equal input voltages, no input
// current, the outputs sources. A singular network gives non-finite values.
StageSolution SolveStageIdeal(const StageNetwork& net, const complexl* Y);

// The single-pole op-amp: Y[11] between its inputs, an internal source node whose row is
// g V(+) - g V(-) + pole V(E) = 0, Y[12] from that node to the output (a second op-amp
// likewise with Y[13] and Y[14]); `load` from the stage's output to ground.
StageSolution SolveStageModelled(const StageNetwork& net, const complexl* Y, long double g,
                                 const complexl& pole, const complexl& load);

// The scratch of StageNetworkPolys: the minors of its determinants' expansion, one for each
// subset of the network's columns (up to 2^8 of some 190 bytes each), made when a network
// first needs them and kept for the networks that follow. One workspace serves one call at
// a time.
class StageNetworkWorkspace {
 public:
  StageNetworkWorkspace();
  ~StageNetworkWorkspace();
  StageNetworkWorkspace(const StageNetworkWorkspace&) = delete;
  StageNetworkWorkspace& operator=(const StageNetworkWorkspace&) = delete;

  struct Minors;
  std::unique_ptr<Minors> minors;
};

// N / D of the ideal network from the element admittance polynomials (by slot). False when
// the network has no output or a second op-amp, when its determinant is the zero polynomial or when a result
// goes past the section polynomial's degree.
bool StageNetworkPolys(const StageNetwork& net, const polysl* Y, polysl& N, polysl& D, StageNetworkWorkspace& work);
