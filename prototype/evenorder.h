#pragma once
// The even-order modification of a characteristic function K = N/D: frequency mappings
// that give an even-order response no loss at DC (its lowest reflection zero moved to the
// origin) or a fall to zero at infinity (its highest transmission zero moved there).
//
// Pass band: s^2 -> (s^2 + a^2)/(1 - a^2), a the lowest reflection zero; on the axis
// W^2 = (w^2 - a^2)/(1 - a^2), so a goes to DC and the edge w = 1 stays. N and D are
// rebuilt monic from their mapped roots (D only when it is not a constant); r receives
// the mapped transmission zeros. The shift becomes a^2 and the map constant its image.
//
// Stop band: s^2 -> (B - 1) s^2 / (B + s^2), B = b^2 with b the highest transmission zero,
// which goes to infinity while DC and w = 1 stay. With the band-pass flag a second
// mapping s^2 -> (s^2 + c^2)/(1 - c^2) moves the lowest remaining transmission zero to DC
// and the band is re-centred geometrically on 1 (the frequency scale of k's param
// follows); r returns the pre-distortion factor of a stop-band ratio, or with the flag
// the new relative bandwidth.
//
// A mapping whose divisor would vanish (inputs outside what the builders guarantee)
// leaves the function as it was.
//
// The mappings carry their state in an EvenOrderMapping; the forms without one work on
// evenOrderMapConstant and evenOrderShift, and take the band edges from the design values.

#include <optional>

#include "poly/poly2l.h"
#include "poly/rootl.h"

struct EvenOrderMapping {
  long double mapConstant = 0.0L;    // s^2 at the stop-band edge, through the mappings
  std::optional<long double> shift;  // a^2, once the pass-band mapping has moved a to DC
};

// lo and hi: the band edges relative to the centre (read only with bandPass).
void evenOrderPassBandTransform(poly2l& k, rootl& r, EvenOrderMapping& m);
void evenOrderTransformRoots(poly2l& k, rootl& zeros, rootl& poles, long double& r, bool bandPass, long double lo,
                             long double hi, EvenOrderMapping& m);
void evenOrderTransform(poly2l& k, long double& r, bool bandPass, long double lo, long double hi, EvenOrderMapping& m);

void evenOrderPassBandTransform(poly2l& k, rootl& r);
void evenOrderTransformRoots(poly2l& k, rootl& zeros, rootl& poles, long double& r, bool bandPass);
void evenOrderTransform(poly2l& k, long double& r, bool bandPass);
