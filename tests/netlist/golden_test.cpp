// Passive decks line by line: the source forms, every element form with its loss and dummy
// resistors, couplings, the balanced second leg, the termination block, the equalisers and
// the frame's sweep, transient and pulse lines; and every one of these decks runs in
// ngspice without an error.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "netlist/deck.h"
#include "netlist/passive.h"
#include "netlist/termination.h"
#include "tests/netlist/netlist_fixture.h"

using namespace netlisttest;

namespace {

// This block is expected between the source lines and the first element. A capacitor given without
// a Q gets a 5E+16 ohm resistor in parallel, so that a node reached through capacitors alone still
// has a DC path, which SPICE needs for its operating point. Capacitors with a Q of 100 carry their
// own loss resistor and bring no notice.
const std::vector<std::string> dummyNotice = {"*", "* Dummy Resistors Required For Spice",
                                              "* Have Been Added to Net List.", "*"};

// Concatenates the parts in argument order. Order matters because the test compares the whole list
// of lines, so a correct line in the wrong place fails too.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Title, a voltage source with its pulse, and R0 when given.
std::vector<std::string> Head(const std::string& r0 = "") {
  // SPICE takes the first line of a deck as its title, so no element may stand there. The line
  // starting with "*" is a comment to the simulator and is compared only as text. Without r0 the
  // ladder is expected to start at node 1 instead of node 2.
  std::vector<std::string> h = {"MULTIPLE ANALYSES", "*", "V1 1 0 PULSE 0 1 0 0 0 AC 1", "*V1 1 0 PULSE 0 1 0 0 0"};
  if (!r0.empty()) h.push_back(r0);
  return h;
}

// The standard sweep at 4 digits and the transient over 0..10 ms.
std::vector<std::string> Tail(const std::string& sweep = ".AC DEC 200 1 1E+04") {
  // The two blanks after .TRAN are part of the text compared. The step 5E-05 is the 10 ms span
  // divided by 200. The sweep is a parameter because its upper limit changes form with the number
  // of digits, while the transient's numbers are short enough to stay the same.
  return {"*", sweep, ".TRAN  5E-05 0.01 0", ".END"};
}

// The two reactance lines of a table named `name` whose reactance text is `x`, from the node
// after its resistance to `b`.
std::string Inductive(const std::string& name, const std::string& b, const std::string& x) {
  // The inductor and the capacitor lie in parallel between the same two nodes, and the sign of the
  // reactance picks the one that acts. For x = 10 at 1000 rad/s, L is 0.01 H and C is 0, an open
  // circuit. For x = -5 at 2000 rad/s, L is 1e+30, in effect open, and C is 1/(2000*5) = 1e-4 F.
  // The max with 1e-30 keeps the division finite at 0 Hz.
  return "L" + name + " " + name + "b " + b + " L={" + x + " >= 0 ? " + x + "/(6.283185307179586*max(hertz, 1e-30)) : 1e+30}";
}
std::string Capacitive(const std::string& name, const std::string& b, const std::string& x) {
  return "C" + name + " " + name + "b " + b + " C={" + x + " < 0 ? -1/((6.283185307179586*max(hertz, 1e-30))*" + x +
         ") : 0}";
}
// The min and max clamp the angular frequency to the table's ends, so the first and last rows hold
// outside it: 10 below 1000 rad/s and -5 above 2000. Between the rows pwl interpolates, which
// gives 2.5 at 1500 rad/s, and the sign changes within the table, so both reactance lines come
// into use.
const std::string twoRowReactance = "(pwl(min(max(6.283185307179586*hertz, 1000), 2000), 1000, 10, 2000, -5))";

// One deck to check. The name is a bare pointer, so it has to be a string literal or something
// else that outlives the list. The circuit is built when the test calls make, not when the list is
// filled, and want leaves out the plot lines.
struct Case {
  const char* name;
  std::function<std::unique_ptr<circuit>()> make;
  std::vector<std::string> want;
};

// The expected lines show how to read a Ladder row: the first number is the element (0 capacitor,
// 1 inductor, 2 resistor, 3 tank), the second its place (1 series, 0 shunt), then come value and
// Q. After the rows stand source resistance, load resistance and written digits. The load resistor
// takes the number after the last element, so a one-element ladder ends in R2.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"lossless series capacitor with its dummy",
                   [] { return Ladder({{0, 1, 1e-9L}}, 50, 50, 4); },
                   Join({Head("R0 1 2 50"), dummyNotice, {"C1 2 3 1E-09", "R1 2 3 5E+16", "R2 3 0 50"}, Tail()})});
  cases.push_back({"series inductor with Q in Hz",
                   [] {
                     // The last argument switches the loss formula to hertz. The series resistance
                     // is 2*pi*L/Q per hertz: 6.2832*1e-3/50 = 1.2566e-4, written 0.0001257 at 4
                     // digits. At 0 Hz, as in the transient, that product would vanish, so the
                     // expression falls back to lossResistance, 0.1.
                     auto c = Ladder({{1, 1, 1e-3L, 50}}, 50, 50, 4, true);
                     c->lossResistance[1] = 0.1L;
                     return c;
                   },
                   Join({Head("R0 1 2 50"),
                         {"L1 2 3 0.001", "R1 3 4 R={hertz > 0 ? 0.0001257*hertz : 0.1}", "R2 4 0 50"},
                         Tail()})});
  cases.push_back({"series inductor with Q in rad/s",
                   [] {
                     // Same element as in the hertz case, but the factor stays L/Q = 1e-3/50 =
                     // 2E-05 and the conversion 2*pi is written out in the expression, so the
                     // rounding to 4 digits touches only L/Q.
                     auto c = Ladder({{1, 1, 1e-3L, 50}}, 50, 50, 4);
                     c->lossResistance[1] = 0.1L;
                     return c;
                   },
                   Join({Head("R0 1 2 50"),
                         {"L1 2 3 0.001", "R1 3 4 R={hertz > 0 ? 2E-05*6.283185307179586*hertz : 0.1}", "R2 4 0 50"},
                         Tail()})});
  cases.push_back({"fixed loss resistances",
                   [] {
                     auto c = Ladder({{1, 1, 1e-3L, 50}, {0, 0, 1e-6L, 200}}, 50, 50, 4);
                     c->lossResistance[1] = 0.1L;
                     c->lossResistance[2] = 3e4L;
                     // With this flag the stored lossResistance values are written as plain
                     // numbers and Q no longer appears: 0.1 in series with the inductor, 3E+04 in
                     // parallel with the capacitor.
                     c->lossAsResistor = 1;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), {"L1 2 3 0.001", "R1 3 4 0.1", "C2 4 0 1E-06", "R2 4 0 3E+04", "R3 4 0 50"},
                         Tail()})});
  cases.push_back({"coupled inductors write K at the second coil",
                   [] {
                     auto c = Ladder({{0, 0, 1e-6L}, {1, 1, 1e-3L}, {0, 0, 1e-6L}, {1, 1, 1e-3L}, {1, 1, 2e-3L}}, 50,
                                     50, 4);
                     // The couplings are offsets to the partner: element 3 points to 3 + 2 = 5 and
                     // element 5 back to 5 - 2 = 3. One K line is expected for the pair, after L5,
                     // when both coils have been written. Element 3 starts as a shunt capacitor in
                     // the row list and is turned into a series inductor here, so kind, position
                     // and value all have to be set.
                     c->coupling[3] = 2;
                     c->coupling[5] = -2;
                     c->kind[3] = 1;
                     c->position[3] = 1;
                     c->value[3] = 1e-3L;
                     c->couplingCoefficient[3] = c->couplingCoefficient[5] = 0.1;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), dummyNotice,
                         {"C1 2 0 1E-06", "R1 2 0 5E+16", "L2 2 3 0.001", "L3 3 4 0.001", "L4 4 5 0.001",
                          "L5 5 6 0.002", "K5 L5 L3 0.1", "R6 6 0 50"},
                         Tail()})});
  // The source current is chosen for 1 V across the load at DC, where the inductor is a short:
  // 0.04 A into 50 ohms parallel to 50 ohms. Without a source resistance, in the next case, 0.02 A
  // into 50 ohms gives the same volt. The source resistor goes from node 1 to ground, so the
  // ladder begins at node 1.
  cases.push_back({"current source with a source resistance",
                   [] {
                     auto c = Ladder({{1, 1, 1e-3L}}, 50, 50, 4);
                     c->sourceKind = 'I';
                     return c;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "I1 0 1 PULSE 0 0.04 0 0 0 AC 0.04", "*I1 1 0 PULSE 0 0.04 0 0 0",
                          "R0 1 0 50", "L1 1 2 0.001", "R2 2 0 50"},
                         Tail()})});
  cases.push_back({"current source without a source resistance",
                   [] {
                     auto c = Ladder({{1, 1, 1e-3L}}, 0, 50, 4);
                     c->sourceKind = 'I';
                     return c;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "I1 0 1 PULSE 0 0.02 0 0 0 AC 0.02", "*I1 1 0 PULSE 0 0.02 0 0 0",
                          "L1 1 2 0.001", "R2 2 0 50"},
                         Tail()})});
  cases.push_back({"voltage source without a source resistance starts at node 1",
                   [] { return Ladder({{1, 1, 1e-3L}, {0, 0, 1e-6L, 100}}, 0, 50, 4); },
                   Join({Head(), {"L1 1 2 0.001", "C2 2 0 1E-06", "R2 2 0 R={hertz > 0 ? 1E+08/(6.283185307179586*hertz) : 1E+08}",
                                  "R3 2 0 50"},
                         Tail()})});
  cases.push_back({"balanced three elements",
                   [] {
                     auto c = Ladder({{1, 1, 1e-3L}, {0, 0, 1e-6L}, {1, 1, 1e-3L}}, 25, 50, 4);
                     // Both legs are numbered together: the source ends at nodes 2 and 3, and a
                     // series pair moves the upper leg to 4 and the lower one to 5, then to 6 and
                     // 7. The shunt capacitor and the load therefore connect the two legs and do
                     // not go to ground.
                     c->balanced = 1;
                     c->balancedSourceResistance = 25;
                     for (int i : {1, 3}) {
                       c->balancedPresent[i] = 1;
                       c->twin.value[i] = 1e-3L;
                     }
                     return c;
                   },
                   Join({Head("R0 1 2 25"), {"Rb0 0 3 25"}, dummyNotice,
                         {"L1 2 4 0.001", "Lb1 3 5 0.001", "C2 4 5 1E-06", "R2 4 5 5E+16", "L3 4 6 0.001",
                          "Lb3 5 7 0.001", "R4 6 7 50"},
                         Tail()})});
  // The shunt inductor uses up a node number although no line mentions it, so the next series
  // element runs from 2 to 4 and node 3 does not occur. The notice is expected as well, even
  // though this deck holds no 5E+16 resistor.
  cases.push_back({"lossless shunt inductor skips a node",
                   [] { return Ladder({{1, 0, 1e-3L}, {0, 1, 1e-6L, 100}}, 50, 50, 4); },
                   Join({Head("R0 1 2 50"), dummyNotice,
                         {"L1 2 0 0.001", "C2 2 4 1E-06", "R2 2 4 R={hertz > 0 ? 1E+08/(6.283185307179586*hertz) : 1E+08}",
                          "R3 4 0 50"},
                         Tail()})});
  cases.push_back({"absorbed first element",
                   [] {
                     auto c = Ladder({{1, 1, 1e-3L}, {1, 1, 2e-3L}}, 50, 50, 4);
                     // The absorbed inductor writes no line and takes no node, but keeps its
                     // number: the second element is still L2, now starting at node 2, and the
                     // load is still R3.
                     c->firstElementAbsorbed = 1;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), {"L2 2 3 0.002", "R3 3 0 50"}, Tail()})});
  cases.push_back({"an element of no kind still opens and closes a bridge",
                   [] {
                     auto c = Ladder({{9, 1}, {1, 1, 1e-3L}, {1, 1, 2e-3L}}, 50, 50, 4);
                     // Element 1 writes nothing itself and takes no node, yet it marks where the
                     // bridge starts, node 2, and supplies its value through pairValueA. The
                     // bridging capacitor is written after L3, at node 4, and is named after that
                     // closing element, C3p, with its dummy R3p.
                     c->equalizerMember[1] = 1;
                     c->group[1] = 0;
                     c->sectionPart[1] = 0;
                     c->pairValueA[1] = 1e-6L;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), dummyNotice,
                         {"L2 2 3 0.001", "L3 3 4 0.002", "C3p 2 4 1E-06", "R3p 2 4 5E+16", "R4 4 0 50"}, Tail()})});
  // At 4 digits 10000 needs an exponent and becomes 1E+04; at 6 digits it fits and is written in
  // full.
  cases.push_back({"sweep at 6 digits",
                   [] { return Ladder({{2, 1, 10}}, 50, 50, 6); },
                   Join({Head("R0 1 2 50"), {"R1 2 3 10", "R2 3 0 50"}, Tail(".AC DEC 200 1 10000")})});
  // The limit is inclusive: a reference frequency of 10000 rad/s already gives the pulse a rise
  // time of 1E-07, and 9999 in the next case still gives 0. Together the two cases pin the
  // comparison to that one value.
  cases.push_back({"rise time at exactly 10000 rad/s",
                   [] {
                     auto c = Ladder({{2, 1, 10}}, 50, 50, 4);
                     c->design.referenceFrequency = 10000.0;
                     return c;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "V1 1 0 PULSE 0 1 0 1E-07 0 AC 1", "*V1 1 0 PULSE 0 1 0 1E-07 0",
                          "R0 1 2 50", "R1 2 3 10", "R2 3 0 50"},
                         Tail()})});
  cases.push_back({"rise time 0 at 9999 rad/s",
                   [] {
                     auto c = Ladder({{2, 1, 10}}, 50, 50, 4);
                     c->design.referenceFrequency = 9999.0;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), {"R1 2 3 10", "R2 3 0 50"}, Tail()})});
  cases.push_back({"diplexer channel ends after the sweep",
                   [] {
                     auto c = Ladder({{2, 1, 10}}, 50, 50, 4);
                     c->design.diplexer1 = true;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), {"R1 2 3 10", "R2 3 0 50", "*", ".AC DEC 200 1 1E+04", ".END"}})});
  cases.push_back({"one-row load table",
                   [] {
                     auto c = Ladder({{2, 1, 10}}, 50, 50, 4, true);
                     c->load.last = 0;
                     // Table frequencies are held in rad/s even when the circuit's Q is in hertz.
                     // With one row there is nothing to interpolate, so the expected resistance
                     // and reactance are plain constants. The 0 V source VR2 is there to measure
                     // the load current that BR2 multiplies by 50.
                     c->load.frequency[0] = twoPiL * 1000;
                     c->load.realPart[0] = 50;
                     c->load.imaginaryPart[0] = 10;
                     return c;
                   },
                   Join({Head("R0 1 2 50"),
                         {"R1 2 3 10", "VR2 3 R2a 0", "BR2 R2a R2b V={i(VR2)*(50)}",
                          Inductive("R2", "0", "(10)"), Capacitive("R2", "0", "(10)")},
                         Tail()})});
  cases.push_back({"two-row load table in rad/s",
                   [] {
                     auto c = Ladder({{2, 1, 10}}, 50, 50, 4);
                     c->load.last = 1;
                     c->load.frequency[0] = 1000;
                     c->load.realPart[0] = 50;
                     c->load.imaginaryPart[0] = 10;
                     c->load.frequency[1] = 2000;
                     c->load.realPart[1] = 60;
                     c->load.imaginaryPart[1] = -5;
                     return c;
                   },
                   Join({Head("R0 1 2 50"),
                         {"R1 2 3 10", "VR2 3 R2a 0",
                          "BR2 R2a R2b V={i(VR2)*(pwl(min(max(6.283185307179586*hertz, 1000), 2000), 1000, 50, 2000, "
                          "60))}",
                          Inductive("R2", "0", twoRowReactance), Capacitive("R2", "0", twoRowReactance)},
                         Tail()})});
  cases.push_back({"balanced source table halved, load table whole",
                   [] {
                     auto c = Ladder({{2, 1, 10}}, 50, 50, 4, true);
                     c->balanced = 1;
                     c->balancedSourceResistance = 25;
                     c->balancedPresent[1] = 1;
                     c->twin.value[1] = 10;
                     // Source and load get the same row, 50 + j10, to show the difference: the
                     // source is split over the two legs as 25 + j5 each, from node 1 to 2 and
                     // from ground to 3, while the load stands once, undivided, between nodes 4
                     // and 5.
                     for (terminationtable* t : {&c->source, &c->load}) {
                       t->last = 0;
                       t->frequency[0] = twoPiL * 1000;
                       t->realPart[0] = 50;
                       t->imaginaryPart[0] = 10;
                     }
                     return c;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "V1 1 0 PULSE 0 1 0 0 0 AC 1", "*V1 1 0 PULSE 0 1 0 0 0",
                          "VR0 1 R0a 0", "BR0 R0a R0b V={i(VR0)*(25)}", Inductive("R0", "2", "(5)"),
                          Capacitive("R0", "2", "(5)"), "VRb0 0 Rb0a 0", "BRb0 Rb0a Rb0b V={i(VRb0)*(25)}",
                          Inductive("Rb0", "3", "(5)"), Capacitive("Rb0", "3", "(5)"), "R1 2 4 10", "Rb1 3 5 10",
                          "VR2 4 R2a 0", "BR2 R2a R2b V={i(VR2)*(50)}", Inductive("R2", "5", "(10)"),
                          Capacitive("R2", "5", "(10)")},
                         Tail()})});
  // The equalisers after an unbalanced ladder of three elements ending at node 4.
  const auto stage = [](circuit& c, int s, long double r) {
    // Sets the flag that makes the equaliser count and fills one section: value[0] is the
    // inductor, value[2] the capacitor and value[14] the resistor. Because it turns equalizerShown
    // on, a case that wants it off has to clear it after this call.
    c.equalizerShown = 1;
    c.equalizerStages[s].value[0] = 1e-3L;
    c.equalizerStages[s].value[2] = 1e-6L;
    c.equalizerStages[s].value[14] = r;
  };
  // With node 4 as the ladder's end: the three-element ladder from a source resistor.
  const auto threeR = [] { return Ladder({{1, 1, 1e-3L}, {0, 0, 1e-6L, 100}, {1, 1, 1e-3L}}, 50, 50, 4); };
  const std::vector<std::string> threeRHead =
      Join({Head("R0 1 2 50"), {"L1 2 3 0.001", "C2 3 0 1E-06",
                                "R2 3 0 R={hertz > 0 ? 1E+08/(6.283185307179586*hertz) : 1E+08}", "L3 3 4 0.001"}});
  // The lambdas copy threeR and stage, since they are called after Cases has returned and its
  // locals are gone. In this form the resistor lies parallel to a series branch of capacitor and
  // inductor through node 6, and the load moves on to node 5.
  cases.push_back({"series equaliser",
                   [threeR, stage] {
                     auto c = threeR();
                     c->ampEquSeries = 1;
                     stage(*c, 1, 20);
                     return c;
                   },
                   Join({threeRHead, {"R4a1 4 5 20", "C4a1 4 6 1E-06", "L4a1 6 5 0.001", "R4 5 0 50"}, Tail()})});
  cases.push_back({"shunt equaliser",
                   [threeR, stage] {
                     auto c = threeR();
                     c->ampEquShunt = 1;
                     // A shunt equaliser reads section 0, where the series one reads section 1.
                     // Its capacitor and inductor lie in parallel from node 4 to 5, with the
                     // resistor from there to ground, so the load stays on node 4.
                     stage(*c, 0, 20);
                     return c;
                   },
                   Join({threeRHead, {"R4a1p 5 0 20", "C4a1 4 5 1E-06", "L4a1 4 5 0.001", "R4 4 0 50"}, Tail()})});
  cases.push_back({"bridged T equaliser",
                   [threeR, stage] {
                     auto c = threeR();
                     c->ampEquSeries = c->ampEquShunt = 1;
                     // The bridged T takes its arms from other sections: 4 for the bridge from
                     // node 4 to 5 and 3 for the leg from node 7 through 8 to ground. The two side
                     // resistances, 40 and 45, meet at node 7.
                     stage(*c, 4, 20);
                     stage(*c, 3, 30);
                     c->sourceSideResistance = 40;
                     c->loadSideResistance = 45;
                     return c;
                   },
                   Join({threeRHead,
                         {"R4a1 4 5 20", "C4a1 4 6 1E-06", "L4a1 6 5 0.001", "R4a01 4 7 40", "R4a02 7 5 45",
                          "R4a1p 8 0 30", "C4a1p 7 8 1E-06", "L4a1p 7 8 0.001", "R4 5 0 50"},
                         Tail()})});
  // The return leg's second section of a series equaliser stays out of an unbalanced deck.
  cases.push_back({"unbalanced series equaliser with a filled return leg",
                   [threeR, stage] {
                     auto c = threeR();
                     c->ampEquSeries = 1;
                     stage(*c, 1, 20);
                     stage(*c, 2, 25);
                     c->equalizerStages[2].value[1] = 2e-3L;
                     c->equalizerStages[2].value[3] = 2e-6L;
                     c->equalizerStages[2].value[13] = 1;
                     return c;
                   },
                   Join({threeRHead, {"R4a1 4 5 20", "C4a1 4 6 1E-06", "L4a1 6 5 0.001", "R4 5 0 50"}, Tail()})});
  // Equalisers the analysis does not count write no line: not shown, or ticked with none
  // designed (the options alone, as a user ticks them before anything fills the sections).
  for (const auto& [label, series, shunt, shown] :
       std::vector<std::tuple<const char*, int, int, bool>>{{"series equaliser not shown", 1, 0, false},
                                                            {"ticked series equaliser, none designed", 1, 0, true},
                                                            {"ticked shunt equaliser, none designed", 0, 1, true},
                                                            {"ticked bridged T, none designed", 1, 1, true}}) {
    // The init captures copy the loop's values under their own names, because a lambda cannot
    // capture structured bindings before C++20, and the copies must outlast the loop. The label
    // may be kept as a pointer because it refers to a string literal.
    cases.push_back({label,
                     [threeR, stage, series = series, shunt = shunt, shown = shown] {
                       auto c = threeR();
                       c->ampEquSeries = static_cast<unsigned char>(series);
                       c->ampEquShunt = static_cast<unsigned char>(shunt);
                       if (!shown) stage(*c, 1, 20);
                       c->equalizerShown = 1;
                       if (!shown) c->equalizerShown = 0;
                       return c;
                     },
                     Join({threeRHead, {"R4 4 0 50"}, Tail()})});
  }
  cases.push_back({"lossy equaliser inductor in rad/s",
                   [threeR, stage] {
                     auto c = threeR();
                     c->ampEquSeries = 1;
                     stage(*c, 1, 20);
                     // In the inductor's section value[8] acts as its Q and value[4] as its loss
                     // at 0 Hz: 1e-3/50 = 2E-05 per rad/s, else 0.02. The loss resistor is put
                     // between capacitor and inductor and needs a node of its own, 7.
                     c->equalizerStages[1].value[8] = 50;
                     c->equalizerStages[1].value[4] = 0.02L;
                     return c;
                   },
                   Join({threeRHead,
                         {"R4a1 4 5 20", "C4a1 4 6 1E-06", "R4la1 6 7 R={hertz > 0 ? 2E-05*6.283185307179586*hertz : 0.02}",
                          "L4a1 7 5 0.001", "R4 5 0 50"},
                         Tail()})});
  // A tank with neither inductor nor capacitor shrinks to one resistor: its resonatorR of 75 if
  // given, otherwise 5E+16, which keeps the path from node 3 to 4 in the deck. No dummy notice is
  // expected for that second line.
  cases.push_back({"series tank with neither part",
                   [] {
                     auto c = Ladder({{3, 1}, {3, 1}}, 50, 50, 4);
                     c->resonatorR[1] = 75;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), {"R1 2 3 75", "R2 3 4 5E+16", "R3 4 0 50"}, Tail()})});
  cases.push_back({"shunt tank with neither part",
                   [] {
                     auto c = Ladder({{3, 0}, {1, 1, 1e-3L}}, 50, 50, 4);
                     c->resonatorR[1] = 75;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), dummyNotice, {"R1 2 0 75", "L2 2 4 0.001", "R3 4 0 50"}, Tail()})});
  // Nodes the element rules leave open.
  cases.push_back({"second capacitor of a coupled pair without a first is a plain shunt capacitor",
                   [] {
                     auto c = Ladder({{1, 1, 1e-3L}, {0, 0, 1e-6L}}, 50, 50, 4);
                     c->balancedPresent[1] = 1;
                     c->twin.value[1] = 1e-3L;
                     // An offset of -2 from element 2 points to element 0, before the first one,
                     // so there is no partner. The capacitor is then written between the ends of
                     // both legs, nodes 3 and 4. The circuit is not marked balanced, hence no Rb0,
                     // and the return leg starts at ground.
                     c->coupling[2] = -2;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), dummyNotice,
                         {"L1 2 3 0.001", "Lb1 0 4 0.001", "C2 3 4 1E-06", "R2 3 4 5E+16", "R3 3 4 50"}, Tail()})});
  cases.push_back({"capacitor after a series tank hangs on the return, not on the source node",
                   [] {
                     auto c = Ladder({{3, 1}, {0, 0, 1e-6L}}, 50, 50, 4);
                     c->resonatorL[1] = 1e-3L;
                     c->resonatorC[1] = 1e-6L;
                     c->group[2] = -1;
                     return c;
                   },
                   Join({Head("R0 1 2 50"), dummyNotice,
                         {"L1 2 3 0.001", "C1 2 3 1E-06", "C2 3 0 1E-06", "R2 3 0 5E+16", "R3 3 0 50"}, Tail()})});
  cases.push_back({"balanced ladder from a current source returns to ground",
                   [] {
                     auto c = Ladder({{1, 1, 1e-3L}, {0, 0, 1e-6L}}, 50, 50, 4);
                     c->sourceKind = 'I';
                     c->balanced = 1;
                     // This resistance does not show up in the expected deck: with a current
                     // source there is no Rb0 line, and the return leg starts at node 0. The upper
                     // leg starts at node 1, so the first pair ends at nodes 2 and 3.
                     c->balancedSourceResistance = 25;
                     c->balancedPresent[1] = 1;
                     c->twin.value[1] = 1e-3L;
                     return c;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "I1 0 1 PULSE 0 0.04 0 0 0 AC 0.04", "*I1 1 0 PULSE 0 0.04 0 0 0",
                          "R0 1 0 50"},
                         dummyNotice, {"L1 1 2 0.001", "Lb1 0 3 0.001", "C2 2 3 1E-06", "R2 2 3 5E+16", "R3 2 3 50"},
                         Tail()})});
  return cases;
}

TEST(PassiveDeck, LinesAsWrittenAndEveryDeckRunsInNgspice) {
  morvane::test::TempFolder scratch("netlist-golden");
  for (const Case& c : Cases()) {
    // A mismatch or a failed run is reported with the case's name and the loop goes on, so one bad
    // deck does not hide the others. The comparison drops the plot lines, but ngspice receives the
    // full text with them.
    const auto record = c.make();
    const NetlistLines deck = DeckOf(*record);
    EXPECT_EQ(WithoutPlots(deck), c.want) << c.name << "\n" << deck.text();
    const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
    EXPECT_TRUE(run.clean()) << c.name << ": " << run.summary() << "\n" << deck.text();
  }
}

// The frame's forms that depend on the graph's ranges and on the analysis flag.
TEST(PassiveDeck, SweepFormsAndTheDeckWithoutAnalyses) {
  const auto c = Ladder({{2, 1, 10}}, 50, 50, 4);
  // A linear axis may start at 0, which a decade sweep cannot.
  GraphRanges fromZero = StandardRanges();
  fromZero.minFrequency = 0.0;
  const NetlistLines linear = DeckOf(*c, fromZero);
  EXPECT_NE(std::find(linear.lines.begin(), linear.lines.end(), ".AC LIN 200 0 1E+04"), linear.lines.end())
      << linear.text();
  morvane::test::TempFolder scratch("netlist-sweep");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(linear.text(), scratch.path());
  EXPECT_TRUE(run.clean()) << run.summary();
  // This has to be an ASSERT because the next line dereferences the pointer. The count tells the
  // sweeps apart: LIN 200 means 200 points in total, while DEC 200 would give 200 in each decade.
  ASSERT_NE(run.plot("AC"), nullptr);
  EXPECT_EQ(run.plot("AC")->points.size(), 200u);
  // A balanced ladder plots the voltage across the load's two nodes, on one node.
  auto balanced = Ladder({{1, 1, 1e-3L}, {0, 0, 1e-6L}, {1, 1, 1e-3L}}, 25, 50, 4);
  balanced->balanced = 1;
  balanced->balancedSourceResistance = 25;
  for (int i : {1, 3}) {
    balanced->balancedPresent[i] = 1;
    balanced->twin.value[i] = 1e-3L;
  }
  const NetlistLines balancedDeck = DeckOf(*balanced);
  std::vector<std::string> plots;
  for (const std::string& line : balancedDeck.lines)
    if (line.rfind(".PLOT", 0) == 0 || line.rfind(".SAVE", 0) == 0 || line.rfind(".PRINT", 0) == 0 ||
        line.rfind("Eout", 0) == 0)
      plots.push_back(line);
  // Eout is a voltage-controlled source with gain 1 that copies V(6) - V(7), the voltage between
  // the load's two nodes, to the node out, so the plot lines can name a single node.
  EXPECT_EQ(plots, (std::vector<std::string>{"Eout out 0 6 7 1", ".SAVE V(out) V(ref)",
                                             ".PRINT AC VDB(out) VP(out) VG(out)", ".PLOT AC VDB(out) VDB(ref)",
                                             ".PLOT AC VP(out) VP(ref)", ".PLOT AC VG(out) VG(ref)",
                                             ".PRINT TRAN V(out)", ".PLOT TRAN V(out) V(ref)"}))
      << balancedDeck.text();
  // Without analyses: 20 digits and ".END" right after the sweep.
  auto r = Ladder({{2, 1, 1.0L / 3.0L}}, 50, 50, 4);
  const NetlistLines bare = DeckOf(*r, StandardRanges(), false);
  const std::vector<std::string> tail(bare.lines.end() - 3, bare.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"*", ".AC DEC 200 1 10000", ".END"}));
  // The 20 digits override the ladder's own 4, and they show the value in double precision: 1/3 as
  // a long double would not turn to 1483 after the sixteenth 3.
  EXPECT_NE(std::find(bare.lines.begin(), bare.lines.end(), "R1 2 3 0.33333333333333331483"), bare.lines.end())
      << bare.text();
  // One update bracket per deck, the previous text cleared.
  NetlistLines reused;
  reused.add("old line");
  WritePassiveDeck(*c, reused, true, StandardRanges(), nullptr, nullptr);
  WritePassiveDeck(*c, reused, true, StandardRanges(), nullptr, nullptr);
  // Two writes into the same object must give two brackets and still a single title line, which
  // shows that the second deck replaced the first and was not appended to it.
  EXPECT_EQ(reused.brackets, 2);
  EXPECT_EQ(reused.lines.front(), "MULTIPLE ANALYSES");
  EXPECT_EQ(reused.lines.back(), ".END");
  EXPECT_EQ(std::count(reused.lines.begin(), reused.lines.end(), "MULTIPLE ANALYSES"), 1);
}

// Table rows that the simulator's interpolation cannot take as they stand.
TEST(TerminationText, RowsAtOneWrittenFrequencyAndLongTables) {
  terminationtable t;
  // The field holds the index of the last row, not the number of rows, so 2 means three rows and 0
  // means one.
  t.last = 2;
  const long double f[] = {1000, 1000, 1000.04L};
  for (int k = 0; k < 3; ++k) {
    t.frequency[k] = f[k];
    t.realPart[k] = 10 + k;
    t.imaginaryPart[k] = k;
  }
  // At 4 digits all three rows are written 1000: the first stands there, the last one unit
  // of the last digit above it (the look-up takes it above 1000).
  const auto lines = TerminationTableLines("R3", "4", "0", t, false, 4, false);
  EXPECT_EQ(lines[1], "BR3 R3a R3b V={i(VR3)*(pwl(min(max(6.283185307179586*hertz, 1000), 1001), 1000, 10, 1001, 12))}");
  const std::string x = "(pwl(min(max(6.283185307179586*hertz, 1000), 1001), 1000, 0, 1001, 2))";
  const std::string w = "(6.283185307179586*max(hertz, 1e-30))";
  EXPECT_EQ(lines[2], "LR3 R3b 0 L={" + x + " >= 0 ? " + x + "/" + w + " : 1e+30}");
  EXPECT_EQ(lines[3], "CR3 R3b 0 C={" + x + " < 0 ? -1/(" + w + "*" + x + ") : 0}");
  // At 8 digits the third row is apart; the second follows the first closely.
  const auto finer = TerminationTableLines("R3", "4", "0", t, false, 8, false);
  EXPECT_EQ(finer[1], "BR3 R3a R3b V={i(VR3)*(pwl(min(max(6.283185307179586*hertz, 1000), 1000.04), 1000, 10, "
                      "1000.0001, 11, 1000.04, 12))}");
  // Equal rows at one frequency write one point; one written below its predecessor is left out.
  terminationtable same;
  same.last = 2;
  const long double sf[] = {500, 500, 400}, sr[] = {7, 7, 9};
  for (int k = 0; k < 3; ++k) {
    same.frequency[k] = sf[k];
    same.realPart[k] = sr[k];
  }
  // The second row repeats the first and the third steps back from 500 to 400, so a single point
  // remains, and the expression is the constant 7 without pwl or clamp, just as for a one-row
  // table.
  EXPECT_EQ(TerminationTableLines("R3", "4", "0", same, false, 6, false)[1], "BR3 R3a R3b V={i(VR3)*(7)}");
  // 51 rows at 20 digits are written whole.
  terminationtable big;
  big.last = terminationtable::capacity - 1;
  for (int k = 0; k <= big.last; ++k) {
    // The steps of 1/3 rad/s keep the frequencies distinct at 20 digits, so no rows are merged and
    // the count below can expect all of them.
    big.frequency[k] = 1000.0L + k / 3.0L;
    big.realPart[k] = 50.0L / 3.0L + k;
    big.imaginaryPart[k] = -k / 7.0L;
  }
  const auto whole = TerminationTableLines("R1", "2", "0", big, false, 20, false);
  size_t commas = 0;
  for (char ch : whole[1]) commas += ch == ',';
  // The terms are the commas inside max and min (2), those between 51 pairs of numbers (2*51 - 1)
  // and the one that separates the clamp from the first pair (1), 104 in all. A shortened table
  // would give fewer.
  EXPECT_EQ(commas, 2u + 2u * 51u - 1u + 1u);
  EXPECT_GT(whole[1].size(), 2000u);
}

}  // namespace
