#pragma once
// The impedance that one position of a passive ladder contributes at one angular frequency.
//
// Positions 1..elementCount are the ladder's elements from the source end: the element
// itself, its second-leg twin on a series arm of a balanced circuit, the mutual terms of
// coupled coils (the T equivalent: +M in both coils' arms, -M in the shunt arm between
// them) and the two-position groups (a shunt LC arm paralleled by the next element, a
// series C and L bridged by a resistor). Position elementCount + 1 is the resistive load,
// -1 and -2 the two junction resonators of a diplexer channel. Any other position, and an
// element of unknown kind, contributes 0. Element models get the record's
// `resistiveAnalysis` byte as their lossless flag and no extra resistances.

#include "numeric/complexl.h"
#include "records/circuit.h"

complexl PositionImpedanceAt(const circuit& c, int position, long double w);
