#pragma once
// The working continuous transfer function: the normalised prototype (protoFunction)
// turned into workingFunction, its cascade workingCascade and its parallel form
// workingParallel, in rad/s, for the design's class, band values and terminations.
//
// On the way the build lowers the source resistance of an even-order Chebyshev I or
// elliptic design to the termination ratio its ladder needs (a permanent change), applies
// the companion's gain factor, runs the class form (synthesis/classforms.h), fills the
// per-section pole data and, for a design with a high-side order, brings the pass-band
// peak to 1. Success is workingFunction's valid mark; a zero load resistance is the one
// failure (an error box, the mark cleared, no section set touched).
//
// workingParallel's repeatedPoles byte set means that no parallel form exists; then no
// other field of it is kept up to date.
//
// Reads the design values and, of the controls the continuous build read as it began, the
// ZigZag, EvenPass and HiLoApprox boxes, CusDef, CusType and the s-plane window's Proto
// box. Not re-entrant: it works on the process-wide objects.
struct DesignControlState;
void BuildWorkingFunction(const DesignControlState& controls);
