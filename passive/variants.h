#pragma once
// Circuit variants: the forms of a synthesised ladder that are derived from it rather than
// synthesised again. Each starts from a whole copy of its source (the valid mark travels
// with it) and changes only what its rule names.
//
//   BuildBalancedCircuit   the "Balance" form: series arms split into two legs, the
//                          source resistance shared between them
//   BuildBalance2Circuit   the "Balance 1" form: the outer elements of coupled and bridged
//                          sections split, from the plain circuit and its balanced form
//   ReverseCircuit         the same ladder seen from its other end
//   ScaleCircuitImpedance  the same ladder at another load resistance
//   MergeCircuits          a ladder's tail appended to the coupled-resonator records
//   TuneCircuitElements    the element-tune step: does nothing
//
// The second leg's arrays are circuit::twin; "both legs" in a comment means the main-leg
// array and the twin's of the same name.

#include "records/circuit.h"

void BuildBalancedCircuit(const circuit& in, circuit& out);
void BuildBalance2Circuit(const circuit& plain, const circuit& balanced, circuit& out);
void ReverseCircuit(const circuit& in, circuit& out);
// A record with no load resistance has no scale and is left as it is.
void ScaleCircuitImpedance(circuit& c, long double load);
void MergeCircuits(const circuit& source, circuit* records[8], int first);
void TuneCircuitElements(circuit& c, circuit& reference);
