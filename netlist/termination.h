#pragma once
// A complex, frequency-dependent termination as netlist text. A termination table (rows of
// frequency, resistance and reactance, records/termination.h) takes the place of one
// resistor "<name> a b" as a sensing source, the resistance and the reactance in series,
// the reactance an inductor and a capacitor side by side:
//
//   V<name> a <name>a 0                        a zero-volt source that senses the current
//   B<name> <name>a <name>b V={i(V<name>)*(P)}  the resistance: a voltage of i times R(f)
//   L<name> <name>b b L={X >= 0 ? X/w : 1e+30}  an inductive reactance (w = 2 pi hertz)
//   C<name> <name>b b C={X < 0 ? -1/(w*X) : 0}  a capacitive one
//
// Of the two, the one the reactance's sign does not ask for is absent in effect (no
// capacitance; an inductance whose reactance is 1e30 times any other). The simulator holds
// `hertz` at the last frequency of the sweep through the transient, so the transient sees
// the termination as it is there: a positive inductance or capacitance, never the negative
// capacitance of an inductive reactance (an element that no transient can follow), and the
// inductor gives the operating point its DC path.
//
// P and X interpolate the rows linearly in frequency, clamped to the end rows beyond the
// table, as the program's own look-up does: pwl(min(max(v, f0), fL), f0, R0, ..., fL, RL)
// with v the simulator's frequency in the unit the design shows (hertz in Hz; 2 pi hertz
// in rad/s, the rows' own unit). A table of one row writes its two numbers plainly. The
// simulator's points must ascend, so of the rows written at one frequency the first stands
// there (the look-up takes it on that frequency) and the last, when it differs, one unit of
// the last written digit above (the look-up takes it above that frequency); a row written
// below the one before it is left out. Every number has the record's own digit count.

#include <string>
#include <vector>

#include "records/circuit.h"
#include "records/termination.h"

// The four lines of a table between nodes a and b; `halve` writes every resistance and
// reactance at half its value (the two generator resistors of a balanced circuit share the
// source impedance). The table must have at least one row.
std::vector<std::string> TerminationTableLines(const std::string& name, const std::string& a, const std::string& b,
                                               const terminationtable& table, bool halve, int digits,
                                               bool hertzUnits);

// The same for a passive circuit's source (selector 0, halved in a balanced circuit) or
// load (selector 1) table, at the record's digits and units.
std::vector<std::string> FormatTerminationTable(const circuit& c, int selector, const std::string& name,
                                                const std::string& a, const std::string& b);
