#pragma once
// The Hourglass characteristic function into classicalProto: an elliptic response of
// selectivity rho^2 centred on 1 with power-complementary ripples, |K(jw)| |K(j/w)| = 1,
// every pole of H on the unit circle and odd orders 3 dB down at 1 rad/s. A fixed-point
// iteration reaches it: the reflection zeros w_i give transmission zeros at rho/w_i, the
// generalised Chebyshev numerator of those zeros is inverted about rho to give D, and the
// mirror image of D is averaged into N until N and D settle (D is then the mirror image
// s^deg N(1/s) of N).
//
// A ratio of 1 or below is worked with as 1.2 (handed back as the ratio in use only by an
// asymmetric design). Options as the elliptic type: the even-order modification, the
// zig-zag spreading and completion of odd orders, and asymmetric band passes. The function
// refuses nothing of its own and is always valid; an asymmetric design hands on the
// refusals of its Chebyshev I start (a ripple of 0 among them) and goes on.

#include "prototype/classical.h"

ClassicalResult HourglassPrototypeFunction(const ClassicalInputs& in);
// The function of the design values into classicalProto.
void BuildHourglassPrototype(const DesignControlState& controls);
