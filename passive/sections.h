#pragma once
// The parts of a passive ladder that do not reduce position by position: the lattice
// (series arms on both legs, cross arms between them), the bridged T (two series arms, a
// shunt arm, a bridge across both series arms) and its balanced form over positions a, a+1,
// a+2; and, for a = elementCount, the bridged-T load compensation used when both
// compensation types are present.
//
// SectionResponseAt returns the input impedance of the section terminated by `load` and
// writes the voltage ratio from its input to its output into `ratio`. Zero impedances and
// singular systems give large finite values (a zero divisor is taken as 1e-300), never
// infinities. At w = 0 a section is evaluated at 1e-100 rad/s, so that series capacitors
// stay open there.

#include "numeric/complexl.h"
#include "records/circuit.h"

complexl SectionResponseAt(const circuit& c, int first, long double w, complexl load,
                           complexl& ratio);

// The closed forms and the 4 x 4 solves behind it, on admittances (y) and impedances (z);
// each returns the input impedance and writes the voltage ratio.
// Bridged T: series ya (input side) and yc (output side), shunt yb, bridge p, load g.
complexl BridgedTResponse(const complexl& ya, const complexl& yb, const complexl& yc,
                          const complexl& p, const complexl& g, complexl& ratio);
// Lattice: series arms ya (upper) and yb (lower); cross arm y1 from the lower input to the
// upper output, y3 from the upper input to the lower output; load g across the outputs.
complexl LatticeResponse(const complexl& ya, const complexl& yb, const complexl& y1,
                         const complexl& y3, const complexl& g, complexl& ratio);
// Balanced bridged T: upper arms ya, yc, lower arms yla, ylc, ys between the middle nodes,
// bridges pu (upper) and pl (lower), load g; by a nodal solve.
complexl BalancedBridgedTResponse(const complexl& ya, const complexl& yc, const complexl& yla,
                                  const complexl& ylc, const complexl& ys, const complexl& pu,
                                  const complexl& pl, const complexl& g, complexl& ratio);
// Balanced compensation: arms ra, rb (upper, input and output side), rc, rd (lower), z4
// between the arms' middle nodes, bridges z5 (upper) and z6 (lower), load zl; by a mesh
// solve. A singular system gives ratio 0 and the largest input impedance.
complexl BalancedCompensationResponse(long double ra, long double rb, long double rc,
                                      long double rd, const complexl& z4, const complexl& z5,
                                      const complexl& z6, const complexl& zl, complexl& ratio);

// 1/z, with z = 0 read as 1e-300.
complexl GuardedInverse(const complexl& z);
// a/b, with b = 0 read as 1e-300.
complexl GuardedDivide(const complexl& a, const complexl& b);
