#pragma once
// The symbolic transfer functions of the stage networks whose element values are found by
// a search: a numerator and a denominator over numbered elements, every element entering
// as its admittance (a resistor as a conductance, a capacitor as a capacitance; the powers
// of s are separated afterwards with istring::keepTermsOfOrder over the capacitors).
//
// Network A is the positive single-amplifier stage (elements 1..10 and 23; the extended
// form adds its second feedback path), network B the negative single-amplifier third-order
// stage (elements 1..5, 9, 10, 13, 23). Element k of both is the stage's slot k. The two
// index maps translate the element numbers of the positive stage's band-pass network and
// of the negative stage's earlier numbering into slots.

#include "active/symbolic.h"

// N and D of network A; the elements of `removed` (a list of element numbers, count 0 or
// below removes nothing) are set to 0 at the end. The degree is not read.
void BuildSymbolicNetworkA(istring& N, istring& D, int degree, const iterm& removed, bool extended);
// N and D of network B, with the same removal.
void BuildSymbolicNetworkB(istring& N, istring& D, int degree, const iterm& removed);

// The stage slot of an element number; numbers outside the tables are returned unchanged.
int MapElementIndexA(int element);
int MapElementIndexB(int element);

// The network of the GIC biquad with its input divider (elements 1..21: position p is the
// parallel pair of elements p and p + 10, position 21 element 21), solved from the circuit's
// node equations with ideal op-amps (active/generated_networks.inc); the elements of the
// two removed sets are then set to 0. The degree is not read.
void SymbolicNoOpA(istring& N, istring& D, int degree, const iterm& removed, const iterm& removedToo);
