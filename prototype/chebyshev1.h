#pragma once
// The Chebyshev I characteristic function into classicalProto: equal ripple in the pass
// band, with the user's stop-band zeros (a generalised Chebyshev function whose pass band
// keeps its ripple), a cut-off attenuation other than the ripple, the even-order
// modification, and asymmetric band passes with unequal orders.
//
// With stop-band zeros only the first n div 2 of the sorted list enter, as parameters of
// the numerator and as factors of D alike. The even-order modification moves the zeros;
// their entered places are met by pre-distorting them, at most
// chebyshevEvenOrderPassLimit times (the last result is kept).

#include "prototype/classical.h"

inline constexpr int chebyshevEvenOrderPassLimit = 100;

// K of the inputs; refused where the ripple is 0 or the order below 1, and where an
// asymmetric design of this type has more zeros on one side of the centre than half its
// other order. Leaves the map constant at -ratio^2 (or as the even-order modification
// maps it), and with a cut-off other than the ripple the ripple factor and cut-off scale.
ClassicalResult ChebyshevIPrototypeFunction(const ClassicalInputs& in);
// The function of the design values into classicalProto, its refusals shown.
void BuildChebyshevIPrototype();
