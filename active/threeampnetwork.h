#pragma once
// The network of a three-amplifier stage (Thomas 1 and 2, types 1 and 2; Akerberg-Mossberg,
// type 10) as one element list: which slot lies between which two nodes, the number the
// deck gives its element, and the three op-amps with the slots of their model. The
// modelled nodal solve of the analysis, the modelled Leap Frog ladder's system
// (active/laddernodal.cpp) and the deck's element lines are all made from it, so that they
// describe one circuit; the closed forms of the analysis (ideal and
// modelled, extended and double) are held against its solve by the tests.
//
// Nodes are numbered as the deck numbers a stage's new nodes after its running counter.
// With element 22 present node 1 is the entry node behind it and the loop follows from 2;
// without it the loop takes nodes 1 to 6. In the loop (counted from its first node): op-amp
// 1's output, op-amp 2's input and output, op-amp 3's input and output, op-amp 1's inverting
// input; then the divider nodes of a Thomas stage's non-inverting inputs. `input` is the
// stage's input (the unit source of the analysis, the previous stage's output in the deck),
// 0 ground.

#include "active/actcir.h"
#include "numeric/complexl.h"

struct ThreeAmpNetwork {
  static constexpr int input = -1;
  static constexpr int ground = 0;
  static constexpr int maxElements = 11;  // slots 1 to 9, 22 and 23

  // A slot's resistor and capacitor (either, both, or neither: an open position), between
  // nodes a and b. The deck names them R<100 k + position> and C<100 k + position> in stage k.
  struct Element {
    int slot = 0, position = 0, a = ground, b = ground;
  };
  // An op-amp: its nodes, the deck's position of its line, and the slots of its model in the
  // analysis (the input admittance between its inputs, the output admittance from its
  // internal source to its output). A Thomas stage's non-inverting input may sit on a
  // divider: the resistor `groundSlot` from ground (when of a non-zero value) and
  // `feedbackSlot` from the op-amp's output. The analysis has no divider slots: it solves
  // the divider node as ground, and the deck writes the resistors the record holds.
  struct Amplifier {
    int plus = ground, minus = ground, output = ground;
    int position = 0;
    int inputSlot = 0, outputSlot = 0;
    int groundSlot = 0, feedbackSlot = 0;  // 0: no divider slots
  };

  // Every position, in slot order 1 to 9, 22 (with the entry node), 23: the order in which
  // the analysis has always summed each node's admittances.
  Element element[maxElements] = {};
  int elements = 0;
  Amplifier amplifier[3] = {};
  int loop = 0;    // the loop's first node less one: 1 with the entry node, 0 without
  int nodes = 0;   // every node the deck numbers, the divider nodes included
  int output = 0;  // the stage's output node
  bool full = false;  // element 22 present: the entry node behind it

  // The nodes the analysis solves: the entry node and the loop; a divider node is ground.
  int analysed(int node) const { return node > loop + 6 ? ground : node; }
};

// The network of a stage of type 1, 2 or 10; another type gives an empty network (no
// output node).
ThreeAmpNetwork ThreeAmpNetworkOf(const actstage& st);

struct ThreeAmpSolution {
  complexl output;           // the output node's voltage for a unit input
  complexl inputAdmittance;  // the current drawn from the unit input
};

// The modelled op-amps of the analysis: Y holds the admittances by slot (the model's slots
// 16 to 21 filled), G the gain-bandwidth product and P the pole of each op-amp (an internal
// node E whose row is G (v+ - v-) + P E = 0), `load` the admittance across the output.
// Elimination of the nodal system with partial pivoting; a singular system gives zeros, one
// holding a value that is not finite NaNs.
ThreeAmpSolution SolveThreeAmpModelled(const ThreeAmpNetwork& net, const complexl* Y, long double G,
                                       const complexl& P, const complexl& load);

// Ideal op-amps (equal input voltages, no input current, the outputs sources), the model's
// slots left out.
ThreeAmpSolution SolveThreeAmpIdeal(const ThreeAmpNetwork& net, const complexl* Y);
