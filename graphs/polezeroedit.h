#pragma once
// Editing a pole-zero plot: the comparison of a record with its base record, the move of a
// root under the pointer with its conjugate and all-pass partners, and the continuous function
// built from the edited roots of sPlaneGraph (the continuous build's edited-plot road asks for
// it through its hook).

#include "poly/rootl.h"
#include "records/data.h"

// L's setsChanged and rootsMoved: the base holds more roots in a set than L, or an untagged
// root of L differs exactly from its base position.
void PoleZeroSetsDiffer(data& L, const data& B);

// Moves root `index` of set `set` to (re, im): a real root (no conjugate partner) stays on
// the real axis and takes (re, 0); a complex root keeps to its side of the real axis, at
// least minImag away from it, and its partner takes the mirror value. The all-pass partners
// in the other set follow, mirrored across the imaginary axis. The axis marks of the moved
// roots and the set's coincident-poles mark are set again. False when the index is not a root.
bool MovePoleZeroRoot(data& rec, int set, int index, double re, double im, double minImag);

// Puts the base record's roots (counts, parts, axis marks, partners, tags) back into rec.
void RestorePoleZeroRoots(data& rec, const data& base);

// The gain the function of an s-plane record had: the leading numerator coefficient over the
// leading denominator coefficient of workingFunction when the record was filled.
long double KeptPoleZeroGain(const data& rec);

// The edited-plot hook: the zeros and poles of sPlaneGraph (every conjugate listed, times 2 pi
// when the record shows Hz) and workingFunction = gain x prod(s - z) / prod(s - p), valid.
void EditedPlotRoots(rootl& zeros, rootl& poles);
// Installs EditedPlotRoots as the continuous build's hook.
void InstallEditedPlotRoots();
