#pragma once
// Pairing and ordering of section sets. A set arrives from the factorisations with its
// zeros and poles grouped into sections; before it is shown, discretised or built as
// active stages, pairSections pairs numerators with denominators and orders the sections:
// proper sections first, ascending Q among second-order sections and ascending frequency
// among first-order ones, each zero pair beside the pole pair nearest to it in log
// frequency, first-order all-pass pairs completed inside one section, all-pass sections
// last and attenuating equal-degree sections just before them.
//
// Section 0 (the overall constant) is never touched. Every move carries the per-section
// array entries of what it moves: a numerator its zero frequency, a denominator its pole
// Q, pole frequency and the three further entries.

#include "poly/polyml.h"

// The two numerators (and zero frequencies) of positions a and b exchanged.
void SwapNumerators(polyml& m, int a, int b);
// The two denominators (with pole Q, pole frequency and entries 4 to 6) exchanged.
void SwapDenominators(polyml& m, int a, int b);
// Both of the above: the pole-zero content moves, the rest of each section record
// (name, design snapshot, date, display fields) stays in place.
void SwapSections(polyml& m, int a, int b);
// The whole section record a, with all six array entries, goes to position b; the
// sections between shift one place toward a.
void MoveSection(polyml& m, int a, int b);

// Pairs and orders the sections of m in place. rule selects the ordering of the kinds:
// true puts first-order sections before second-order ones (the discrete set), false puts
// proper sections first.
void pairSections(polyml& m, bool rule);

// rule false: pairs workingCascade and moves each workingParallel section to the position
// of the cascade section with the same denominator. rule true: pairs discreteCascade and
// moves each of its sections to the position of the discreteParallel section with the
// same denominator.
void PairGlobalSections(bool rule);

// Turns pairs of band-pass sections (second-order poles over a numerator in s) into a
// low-pass and a high-pass section: each section below the reference frequency R (the
// frequency scale of m.factored's design, the centre for the working cascade) is matched
// with the first one above R; of the two, the one at the lower position loses its factor
// s and the other gains it. Each section changes at most once.
void splitBandPassZeros(polyml& m);
