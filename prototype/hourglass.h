#pragma once
// The Hourglass characteristic function into classicalProto: an elliptic response of
// selectivity rho^2 centred on 1 with power-complementary ripples, |K(jw)| |K(j/w)| = 1,
// every pole of H on the unit circle and odd orders 3 dB down at 1 rad/s. A fixed-point
// iteration reaches it: the reflection zeros w_i give transmission zeros at rho/w_i, the
// generalised Chebyshev numerator of those zeros is inverted about rho to give D, and the
// mirror image of D is averaged into N until N and D settle (D is then the mirror image
// s^deg N(1/s) of N).
//
// A ratio of 1 or below is worked with as 1.2 (written into stopBandRatio only in an
// asymmetric design). Options as the elliptic type: the even-order modification, the
// zig-zag spreading and completion of odd orders, and asymmetric band passes. The builder
// shows no message and always leaves classicalProto valid.

void BuildHourglassPrototype();
