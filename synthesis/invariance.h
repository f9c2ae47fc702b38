#pragma once
// Impulse and step invariance of sections and section sets. The impulse-invariant image
// makes the discrete impulse response T times the samples of the continuous one,
// H(z) = sum over the poles of T r z/(z - e^(p T)) (no gain correction); the step-invariant
// image makes the discrete step response equal the samples of the continuous one,
// H(z) = ((z - 1)/z) G(z) with G the impulse-invariant image of H(s)/s.
//
// The set forms work on a parallel set in practice (distinct poles across sections are
// the caller's concern); exactly coincident poles inside one section are pulled apart to
// 1.0001 p and 0.9999 p.

#include "poly/poly2l.h"
#include "poly/polycl.h"
#include "poly/polyml.h"

// The impulse-invariant image x r z/(z - e^(p x)) of one section at period x; the poles
// come from `keep` where it holds them (rootl(polyl, RootListKeep*)).
polys2l DiscretizeSectionInvariant(const polys2l& section, double x, RootListKeep* keep = nullptr);
void DiscretizeImpulseInvariantInto(const polyml& source, polyml& destination, double t);
// A section of second order or more with a pole at s = 0 has no step-invariant image
// here: the destination is left with no sections (count 0). Each section's image takes the
// poles of H(s)/s, of one degree more, from `keep` where it holds them.
void DiscretizeStepInvariantInto(const polyml& source, polyml& destination, double t, RootListKeep* keep = nullptr);
// The same, returned by value.
polyml DiscretizeImpulseInvariant(const polyml& source, double t);
polyml DiscretizeStepInvariant(const polyml& source, double t);

// The real parts of a complex polynomial as a section polynomial (conjugate terms have
// cancelled the imaginary parts); a degree above 5 is cut to 5 and reported.
polysl RealParts(const polycl& p);
