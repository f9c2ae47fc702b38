#pragma once
// The transfer function of a synthesised active or switched-capacitor circuit as a section
// set, built from the circuit's own element values: one section per stage (the ideal
// op-amp closed form of its network, with the element admittances Yk = Ck s + 1/Rk as
// polynomials; in z for a switched-capacitor circuit, where a capacitor is C z - C and an
// R slot by its switch sign R z, -R or z/R), combined as a cascade or as the parallel form
// with its summing network. Evaluated at s = j w (z = e^(j w T)) the set equals the ideal
// ActiveResponseAt.
//
// A stage whose section cannot be formed (a degree past the section polynomial's capacity,
// a division by a zero polynomial, a single-amplifier network without a determinant)
// leaves its section 1/1 and makes the set incomplete:
// `complete` is then cleared, and a caller that simulates the set must take another route.

#include "active/actcir.h"
#include "poly/poly2l.h"
#include "poly/polyml.h"

class StageNetworkWorkspace;

// The section of stage k from the admittance polynomials of its slots (entries 1..25); a
// single-amplifier stage's network takes its scratch from work (ActiveTransferPolys holds
// one for all its stages). The form without it takes one of its own for the call.
polys2l StageTransferPolys(const Actcir& c, const polysl (&elements)[actstage::slots], int k,
                           StageNetworkWorkspace& work, bool* complete = nullptr);
polys2l StageTransferPolys(const Actcir& c, const polysl (&elements)[actstage::slots], int k,
                           bool* complete = nullptr);

polyml ActiveTransferPolys(const Actcir& c, bool* complete = nullptr);
