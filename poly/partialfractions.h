#pragma once
// Partial fractions and the parallel form.
//
// ExtractPartialFraction splits H = N/D into the partial fraction over given roots of D
// and the rest: H = N1/D1 + N2/D2 (+ the polynomial part of H, which stays with the
// rest). The numerators come from one linear system N = N1 D2 + N2 D1. When the given
// roots and the rest of D share a root the system is singular and the split is lost
// (both numerators come back as 0); the repeated-poles mark of a cascade lets callers
// refuse such functions first.

#include "poly/poly2l.h"
#include "poly/polyml.h"
#include "poly/rootl.h"

class ParallelFormKeep;  // poly/resultkeeps.h

// Returns N1/D1 (D1 monic, the product of the roots' factors); h becomes the rest.
poly2l ExtractPartialFraction(poly2l& h, rootl roots);
// The same on a section; both parts are sections again (degree 5 at most).
polys2l ExtractPartialFraction(polys2l& s, rootl roots);

// The parallel set of h whose section k holds the poles of cascade section k of c, its
// denominator made monic. The terms come from h's residues at the cascade's poles, taken
// in multi-precision on the cascade's own factors (c must hold h's zeros and poles, as a
// cascade factored from h or multiplied into it does; h gives the level): no term carries
// the rounding of the terms split off before it, nor the cancellation of an expanded
// polynomial near clustered roots. A function whose degrees are not the cascade's is split
// term by term with ExtractPartialFraction. With a keep, the terms it holds for these
// inputs are handed out again and new ones put in it; without one (null), or with result
// keeping off, they are found.
polyml MakeParallelForm(const polyml& c, const poly2l& h, ParallelFormKeep* keep = nullptr);
// The same into l, which may be c itself (a set of 250 KB not built twice).
void MakeParallelFormInto(const polyml& c, const poly2l& h, polyml& l, ParallelFormKeep* keep = nullptr);
// The parallel set of the function a cascade represents.
polyml ToParallelForm(const polyml& c);
