#pragma once
// The elliptic (Cauer) characteristic function into classicalProto, equiripple in both
// bands, reached by a fixed-point iteration instead of elliptic functions: the
// transmission zeros are the stop-band ratio divided by the reflection zeros, so each pass
// takes the transmission zeros as the reciprocal images of the current reflection zeros
// and recomputes the equiripple numerator for them, from C_n until the numerator settles.
// Asymmetric band passes run the same scheme with two band edges.
//
// With the stop band given by its attenuation the ratio comes first from the classical
// order relation n = log(16 e_s/e_p) / log(1/q), q = q0 + 2 q0^5 + 15 q0^9 + 150 q0^13,
// q0 = (1 - sqrt k')/(2 (1 + sqrt k')), solved for the selectivity k = 1/ratio (the series
// is the nome of k truncated, so the ratio is an approximation by design). An even order
// is designed for A + |ripple|, since its pass band peaks at +ripple over H(0) = 1.
//
// A ratio of 1 or below is worked with as 1.2, and handed back. A ripple of exactly 0 is
// refused; every other path ends valid, with the design record `design` (the design as
// captured) on the function.

#include "app/generatorpair.h"
#include "poly/poly2l.h"
#include "poly/polyp.h"
#include "prototype/classical.h"
#include "records/param.h"

ClassicalResult EllipticPrototypeFunction(const ClassicalInputs& in, const param& design);
// The function of the design values into classicalProto, its refusal shown; its design
// record captures the load of `pair` (the form without one: the design's load).
void BuildEllipticPrototype(const DesignControlState& controls, const GeneratorPair& pair);
void BuildEllipticPrototype(const DesignControlState& controls);

// The closed-form stop-band ratio for order n, pass-band ripple rp and attenuation a (dB,
// magnitudes). Newton's method on the series from 1 first; when it fails (forceRoots
// makes it fail), the first real root of the series polynomial in (0, 1). Returns false
// when neither gives a solution (ratio unchanged).
bool EllipticRatioFromAttenuation(int n, long double rp, long double a, long double& ratio, bool forceRoots = false);

// A rational function in multi-precision form: both polynomials converted exactly, the
// valid mark, name, digits, design record, plot record and texts copied.
poly2p ConvertPoly2lToPoly2p(poly2l h);
