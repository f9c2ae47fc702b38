#pragma once
// Reflection zeros: from the even polynomial F(s) F(-s) of a doubly terminated network,
// the numerator F(s) of its reflection coefficient. The roots of the polynomial in
// w = s^2 are found, one square root of each taken (one zero of every mirror pair), and
// the zeros placed by the rules of the response type and the terminations: all at the
// origin for maximally flat equal terminations, conjugate pairs on the axis for the
// equal-ripple types, else in the left half plane.
//
// Also the reflection coefficient of a transfer function edited in the s-plane window,
// which the edited road of the continuous build runs once it has a working function.

#include <optional>

#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyml.h"
#include "poly/rootl.h"

// p even in s (its odd coefficients are not read), degree 2n for n zeros. classicalEqual:
// a classical type with equal terminations and no pole-zero editing. zigZagOdd: the
// zig-zag option at an odd order. poleZeroEditing: pole-zero editing in force
// (PoleZeroEditing below). zeroFrequency: 0, or the frequency scale of an
// asymmetric classical prototype with equal terminations (1 counts as not shifted).
// Fills `roots` and reflectionZeros with the chosen zeros (displaced for asymmetric
// narrow bands) and returns their monic polynomial. An all-zero p comes back with degree
// 0, and neither list is touched.
polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, bool poleZeroEditing,
                            long double zeroFrequency, rootl& roots);
polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, bool poleZeroEditing,
                            long double zeroFrequency);

// The same, with p also given in multi-precision arithmetic (exact, of p's degree; null:
// p itself): the roots found in extended reals are refined on it, and found again
// without the root finder's conditioning pass where that pass would drop a term of the
// exact p above its rounding (a small constant term that places the lowest zeros). A p formed from
// products in extended reals can lose far more than a root finder's rounding (the
// equal-ripple functions' products cancel by many orders near the axis), so the callers
// that form p from factors pass those products carried out exactly.
// equalTerminations: whether the terminations the network is built for are equal (a
// classical design's zeros then come as its characteristic function places them); unset,
// the design's terminations in force are compared (the line pair while a line command
// works).
struct polyp;
polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, bool poleZeroEditing,
                            long double zeroFrequency, rootl& roots, const polyp* exact,
                            std::optional<bool> equalTerminations = std::nullopt);
// c(s) c(-s) of an extended polynomial, exact in multi-precision arithmetic.
polyp MirrorProductPrecise(const polyl& c);

// Pole-zero editing in force: the s-plane window exists with an edit mark set on the
// record its Proto box selects (checked: the prototype's, else the continuous function's).
bool PoleZeroEditing(bool sPlaneWindowExists, bool sPlanePrototype);

// The reflection coefficient of an edited design, rebuilt by the edited road of the
// continuous build once it has factored the edited roots at the unit frequency scale f:
// with the working function's numerator n times `gain` (RL/(Rs + RL)) and its denominator
// d, both at that scale, the zeros of d(s) d(-s) - 4 rho n(s) n(-s) are chosen and paired
// with the working cascade's poles into reflectionCascade, scaled back to rad/s;
// reflectionFunction's valid mark is cleared, as the network functions complete the set.
// The road checks its conditions (a source resistance, no diplexer, no zig-zag) and says
// whether pole-zero editing is in force (PoleZeroEditing of the road's controls).
void RebuildEditedReflection(long double f, long double rho, long double gain, bool poleZeroEditing);
