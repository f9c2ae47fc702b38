#pragma once
// The elements and the three-position sections of a passive circuit as rational functions
// of s, for the circuit's transfer function.
//
// ElementRationalPair is an LC pair as the numeric analysis evaluates it: on a series arm
// (arm 1) a tank, its coil, capacitor and resistor in parallel; on a shunt arm (arm 0) a
// branch of the three in series. A part of value 0 is absent; the resistor counts only
// while losses count (the low byte of `lossless` is 0), and so do the coil's series and the
// capacitor's parallel loss resistances. A tank with no part is open (1/(0 s)), a branch
// with none 0.
//
// ElementRationalImpedance is position i of a record with its stored values: the element,
// plus its second-leg twin on a series arm; the load resistance at elementCount + 1; 0 for
// an unknown kind or position.
//
// ReduceCoupledSection reduces the lattice or bridged T over positions a, a+1, a+2 loaded
// by `load`: it returns the input impedance and writes the voltage ratio into `transfer`.
// `load` has its common roots removed in place first. A function whose degree exceeds 30
// comes back with its valid mark clear.

#include "poly/poly2l.h"
#include "records/circuit.h"

poly2l ElementRationalPair(long double inductance, long double inductorLoss, long double capacitance,
                           long double capacitorLoss, long double resistance, int lossless,
                           unsigned char arm);
poly2l ElementRationalImpedance(const circuit& c, int position);
poly2l ReduceCoupledSection(const circuit& c, int first, poly2l& load, poly2l& transfer);

// The largest degree a symbolic result may reach.
inline constexpr int maxRationalDegree = 30;
