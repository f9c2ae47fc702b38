#pragma once
// A complex, frequency-dependent termination as netlist text. A termination table (rows of
// frequency, resistance and reactance, records/termination.h) takes the place of one
// resistor "<name> a b" as three elements in series:
//
//   V<name> a <name>a 0                        a zero-volt source that senses the current
//   B<name> <name>a <name>b V={i(V<name>)*(P)}  the resistance: a voltage of i times R(f)
//   C<name> <name>b b C={-1/(6.283185307179586*hertz*(X))}   the reactance jX(f)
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

// The three lines of a table between nodes a and b; `halve` writes every resistance and
// reactance at half its value (the two generator resistors of a balanced circuit share the
// source impedance). The table must have at least one row.
std::vector<std::string> TerminationTableLines(const std::string& name, const std::string& a, const std::string& b,
                                               const terminationtable& table, bool halve, int digits,
                                               bool hertzUnits);

// The same for a passive circuit's source (selector 0, halved in a balanced circuit) or
// load (selector 1) table, at the record's digits and units.
std::vector<std::string> FormatTerminationTable(const circuit& c, int selector, const std::string& name,
                                                const std::string& a, const std::string& b);
