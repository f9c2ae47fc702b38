#pragma once
// A copy of a passive circuit scaled to a load resistance of 1 and to its design's
// reference frequency: capacitances times R w, inductances times w/R, resistances over R,
// frequencies over w (R the load resistance, w the snapshot's reference frequency).
//
// Element Q values, loss resistances, per-element frequencies, coupling coefficients,
// kinds, arms and flags are copied unchanged. The second branch of each equaliser network
// is scaled when that network's own branch mark is set. A record whose load resistance or
// reference frequency is 0 (or not finite) is copied unscaled.

#include "records/circuit.h"

circuit NormalizeCircuit(const circuit& c);
