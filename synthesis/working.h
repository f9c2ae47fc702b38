#pragma once
// The working continuous transfer function: the normalised prototype (protoFunction)
// turned into workingFunction, its cascade workingCascade and its parallel form
// workingParallel, in rad/s, for the design's class, band values and terminations.
//
// On the way the build lowers the source resistance of an even-order Chebyshev I or
// elliptic design to the termination ratio its ladder needs (in the terminations it is
// built for: a permanent change when they are the design's), applies the companion's gain
// factor, runs the class form (synthesis/classforms.h), fills the per-section pole data
// and, for a design with a high-side order, brings the pass-band peak to 1. Success is
// workingFunction's valid mark; a zero load resistance is the one failure (an error box,
// the mark cleared, no section set touched).
//
// workingParallel's repeatedPoles byte set means that no parallel form exists; then no
// other field of it is kept up to date.
//
// Reads the design values (the terminations aside, when they are given) and, of the
// controls the continuous build read as it began, the ZigZag, EvenPass and HiLoApprox
// boxes, CusDef, CusType and the s-plane window's Proto box. Not re-entrant: it works on
// the process-wide objects. The cascade's roots are found, and the parallel form split, with
// the keeps the caller hands it (none: both computed).
#include "poly/resultkeeps.h"

struct DesignControlState;

// The terminations a working function is built for: the pair the even-order rule reads and
// lowers, and the load whose zero is refused. The line pair keeps the source the rule leaves
// in extended reals; the generator's keeps it rounded to a double, as its design value does.
struct WorkingTerminations {
  long double source = 0.0L;
  long double load = 1.0L;
  bool line = false;  // the line pair of a transmission-line command
};

// The design's terminations in force (the line pair while a line command works), and the
// source a build left written back to the pair they came from.
WorkingTerminations DesignWorkingTerminations();
void KeepWorkingSource(const WorkingTerminations& terminations);

// For the terminations given, which take the rule's lowered source: the rule and the
// zero-load refusal read no design termination (the snapshot a termination search stamps
// still captures the design's load).
void BuildWorkingFunction(const DesignControlState& controls, WorkingTerminations& terminations,
                          const ResultKeeps& keeps = {});
// For the design's terminations, read as the build begins; the lowered source stays with the
// design.
void BuildWorkingFunction(const DesignControlState& controls, const ResultKeeps& keeps = {});
