#pragma once
// The Chebyshev II (inverse Chebyshev) characteristic function into classicalProto:
// K(s) = s^n / (s^n C_n(rho/s)), so |K(jw)| = 1/|T_n(rho/w)|: flat in the pass band,
// equiripple in the stop band from rho = stopBandRatio on, the transmission zeros at the
// images rho/w_i of the zeros of T_n. The user's stop-band zero list is not used.
//
// Options: the stop band given by its attenuation (rho solved in closed form and handed
// back as the ratio in use), the even-order modification (two passes with a ratio given,
// the second with the pre-distorted ratio, so that the modified edge lands near the asked
// one), the zig-zag spreading and numerator of odd orders, and asymmetric band passes
// (built from the asymmetric Chebyshev I numerator and fitted to half power at both
// edges). The map constant ends as the stop-band edge of the final function.
//
// The function refuses nothing of its own and is always valid; an asymmetric design
// hands on the refusals of its Chebyshev I start (a ripple of 0 among them) and goes on.

#include "prototype/classical.h"

ClassicalResult ChebyshevIIPrototypeFunction(const ClassicalInputs& in);
// The function of the design values into classicalProto.
void BuildChebyshevIIPrototype(const DesignControlState& controls);
