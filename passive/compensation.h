#pragma once
// Termination compensation: a short LC ladder between the filter and a tabled termination,
// fitted so that the termination seen through it comes as close as it can to the plain
// resistance over the table's span.
//
// During the fit a network element j (1 next to the filter) holds in `value` its reactance
// v at the design's pass-band frequency w0: v > 0 an inductor (v w/w0 at w), v <= 0 a
// capacitor (v w0/w); `q` is the inductor or capacitor Q of the design by the sign of v
// (0 lossless); `position` alternates on from the filter's end element.
//
// The fit: Newton steps on the error with a forward-difference slope, then towards its
// minimum with central differences, then a damped least-squares refinement of the best
// network found. The network is applied only when it does better than no network at all.

#include "records/circuit.h"

// The impedance seen from the filter into the network of `c` (elements 1..elementCount)
// with the side's termination behind it.
complexl CompensatedImpedanceAt(const circuit& c, bool load, long double w);
// The mean of |Z - R|^2 over 101 frequencies spaced logarithmically over the table's rows
// with a frequency above 0 (R the side's plain resistance); 0 for a table without two.
long double TerminationFitError(const circuit& c, bool load, int last);
// Adds the fitted network of `order` elements at the side: before element 1 for the
// source, after the last element for the load. A negative order changes nothing; one that
// would take the circuit past 60 elements is refused with a notice.
void CompensateTermination(circuit& c, bool load, int order);
