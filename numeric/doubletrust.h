#pragma once
// Where the double-precision kernels of the responses trust their own results, and where
// they hand a point (or a whole set) to the extended-precision path, which stays the
// reference. Every kernel that computes in double and falls back reads its limits from
// here, so that each limit is stated once, with its reason. Where two kernels hold
// different things (the factors of a section product, the impedances of a ladder walk)
// their ranges differ, and each has its own name.
//
// The limits compared in extended precision are long doubles written as such: a double
// limit widened would compare against another number.

namespace doubletrust {

// --- Cancellation -------------------------------------------------------------------

// A sum may cancel down to 1/1024 of the sum of its terms' sizes: the double rounding (a
// few units of 2^-53 of the terms) then stays near 1e-13 of the sum. The axis sweeps take
// it for each term of a section's polynomial at the point, the ladder walk for each sum of
// impedances and admittances.
inline constexpr double cancellationLimit = 1024.0;

// On the unit circle the point itself is rounded (the angle to double, its cosine and
// sine to a few units in the last place), which moves a factor next to its root by more:
// half the axis's limit.
inline constexpr double circleCancellationLimit = 512.0;

// --- Ranges -------------------------------------------------------------------------

// A section's numerator and denominator at a point in the cascade sweeps: four sections
// multiply between two rescales without leaving the normal doubles, and the delay's
// products of two sizes stay finite.
inline constexpr double sectionPartCeiling = 1e75, sectionPartFloor = 1e-75;

// A root of a section packed for the circle sweep, by its real and imaginary parts: its
// factor z - r at any point then lies within the sections' part range.
inline constexpr long double rootPartCeiling = 1e75L;

// A coefficient of a section or an element value packed for a double kernel (0 aside):
// rounded to double it stays a normal number with room for the products the kernels form
// of it with the point.
inline constexpr long double packedValueCeiling = 1e290L, packedValueFloor = 1e-290L;

// Every impedance, admittance and sum of the ladder walk, and every value of a circuit's
// pair in the frame's double curves: their squares and the products of two stay normal.
inline constexpr double networkPartCeiling = 1e140, networkPartFloor = 1e-140;

// The ladder walk's response itself, a product of the stages' ratios.
inline constexpr double ladderResponseCeiling = 1e280, ladderResponseFloor = 1e-280;

// The highest angular frequency the ladder walk takes (it forms the inverse of the point).
inline constexpr double ladderFrequencyCeiling = 1e300;

// A divisor of the line walk: its square, which the complex division forms, stays a normal
// double.
inline constexpr double lineDivisorSquareCeiling = 1e290, lineDivisorSquareFloor = 1e-290;

// The line walk's response itself, the product of the sections' ratios and the divider of
// the source.
inline constexpr double lineResponseCeiling = 1e250, lineResponseFloor = 1e-250;

// An active cascade's response in the nodal and closed-form sweeps: its square, which the
// magnitude and the delay's products form, stays a normal double.
inline constexpr double stageResponseCeiling = 1e140, stageResponseFloor = 1e-140;

// --- Angles and turns ----------------------------------------------------------------

// An angle whose imaginary part lies within 1e-11 of its real part's size on the negative
// real axis may fall on the other side of the cut at +-pi in extended precision.
inline constexpr double cutMargin = 1e-11;

// The largest angle the circle sweeps hand the vector sine and cosine, whose argument
// reduction keeps its digits up to there.
inline constexpr double vectorSineRange = 3.0e4;

// A root within this of the unit circle (|r|^2 - 1) turns by exactly half the step of a
// point pair: its turn is then taken in closed form.
inline constexpr long double onCircleTolerance = 4e-16L;

// The largest phase of a line's term the line walk hands the vector sine and cosine: within
// their range (vectorSineRange), and a phase of 1e4 rad rounded to double is off by some
// 2e-12 rad, which the walk's 1e-12 of the response still holds.
inline constexpr double linePhaseRange = 1e4;

// The turn of a point pair in the circle pair sweep, the sum of the zeros' and the poles'
// turns (and the circle's half steps): kept where it is at least a thousandth of the sizes
// it is summed from, so that its rounding stays near 1e-13 of itself.
inline constexpr double keptTurnShare = 1e-3;

// The least turn between a pair's two values that the difference delay takes from double
// values (the turn is divided by the pair's small step): the turn's rounding, some 1e-16
// of the values' size, then stays near 1e-11 of the turn. The extended-precision check of
// the ladder's pairs states the same limit in its own precision.
inline constexpr double pairTurnLimit = 1e-5;
inline constexpr long double pairTurnLimitExtended = 1e-5L;

// The largest turn of a pair from which an active record takes its largest delay, the
// scale its slowly turning pairs are held to: past it the record folds the turn.
inline constexpr double pairFoldLimit = 0.25;

// A partner value of a circuit's pair below this size says little of the pair's turn: a
// family with the near-zero retry then takes the delay from a partner farther off, in
// extended precision. The double sweep compares the square of the partner's size.
inline constexpr long double nearZeroPartner = 1e-10L;
inline constexpr double nearZeroPartnerSquare = 1e-20;

// --- Time runs ---------------------------------------------------------------------

// A coefficient, the overall constant and the largest state of the double run of a
// cascade in time: the extended-precision run's own bound on its states, so that the
// double run declines where that run would.
inline constexpr double timeRunCeiling = 1e300;
inline constexpr long double timeRunCeilingExtended = 1e300L;

// A pole of a section run in double keeps this far from z = 1 and from the unit circle:
// the direct form's rounding grows with the inverse of that distance, and the step and
// ramp sum it.
inline constexpr long double poleDistanceFromOne = 0.02L;
inline constexpr long double poleDistanceFromCircle = 1e-6L;

// A tap or an input of the block convolution: the transforms' sums of products of the
// two then stay finite.
inline constexpr double blockInputCeiling = 1e150;
inline constexpr long double blockInputCeilingExtended = 1e150L;

// The share of the output's largest value the block convolution's rounding bound may
// reach (16 eps log2 L times the largest input times the taps' root-sum-square).
inline constexpr double blockOutputShare = 1e-12;

}  // namespace doubletrust
