#pragma once
// Complex terminations as tables of impedance against frequency, and the impedance such a
// table gives at any frequency.
//
// A table holds up to 51 rows of a frequency (rad/s) with the real and imaginary parts of
// the impedance there (ohms), and the index of its last row; -1 marks an empty table, for
// which the plain resistance of the termination applies. A table read from one of the main
// window's grids holds at most its 49 data rows. The circuit and transmission-line records
// embed two tables each, source and load.

#include "numeric/complexl.h"

struct terminationtable {
  static constexpr int capacity = 51;
  long double frequency[capacity] = {};
  long double realPart[capacity] = {};
  long double imaginaryPart[capacity] = {};
  int last = -1;  // index of the last row; -1: empty
};

// The items of the "Z Definition" and "JX Def" groups.
inline constexpr int zDefinitionPolar = 0;
inline constexpr int zDefinitionCartesian = 1;
inline constexpr int zDefinitionParallel = 2;
inline constexpr int zDefinitionReal = 3;
inline constexpr int jxDefinitionReactance = 0;
inline constexpr int jxDefinitionInductance = 1;
inline constexpr int jxDefinitionCapacitance = 2;

// The impedance of one row at w rad/s from its two entered values: magnitude and angle in
// degrees ("Polar"), or a resistance and a second value that the JX definition makes a
// reactance (a reactance as entered, an inductance in henries, a capacitance in farads),
// taken in series ("Cartesian", "Real") or in parallel ("Parallel").
complexl TerminationRowImpedance(int zDefinition, int jxDefinition, long double w,
                                 long double first, long double second);

// Appends a row when the table has room; false (the table unchanged) when it is full.
bool AddTerminationRow(terminationtable& table, long double w, complexl z);

// Rows 0..last in ascending frequency; rows of equal frequency keep their entry order.
void SortTerminationTable(terminationtable& table);

// The impedance at w: the first row below the first frequency, the last row at and above
// the last one (and for a w that compares with nothing), the row itself on a row's
// frequency (the first of equal ones), and between two rows the linear interpolation of the
// real and imaginary parts in w. The table must not be empty.
complexl TerminationImpedanceAt(const terminationtable& table, long double w);
