#pragma once
// The bilinear transformation s = K (z - 1)/(z + 1) of sections and section sets, with
// optional prewarping, and its inverse for one section.
//
// K is 2/T; prewarped, K = wp / tan(wp T/2) with wp the section's own pass-band
// frequency, so that the analog wp lands on the digital wp. A set is prewarped that way
// only for low and high passes; a band design is instead rebuilt for the prewarped band
// edges (PrewarpBandEdges) and then mapped with K = 2/T.

#include "poly/poly2l.h"
#include "poly/polyml.h"

// The discrete section (powers of z) of a continuous section at sample period t.
polys2l DiscretizeSectionBilinearAtPeriod(const polys2l& section, double t, bool prewarp);
// destination = the bilinear image of source. Every source section takes the set's design
// snapshot. With prewarp, a band-pass or band-stop source is rebuilt first for the
// prewarped band edges from `controls`, the snapshot of the main window's controls the
// discrete build was given, with its hand-on (null: HandOnFor's, synthesis/recompute.h): the
// source must then be workingCascade itself, and without the controls such a set is not
// mapped (destination marked not valid).
struct DesignControlState;
class WorkingFunctionHandOn;
void DiscretizeBilinearInto(polyml& source, polyml& destination, double t, bool prewarp,
                            const DesignControlState* controls = nullptr, WorkingFunctionHandOn* handOn = nullptr);
// Rebuilds the continuous function (workingCascade and its companions) from `controls`, with
// `handOn`, for the band edges of the set's snapshot mapped by w -> (2/T) tan(w T/2). The
// user's band values are put back afterwards and workingFunction is left stale, so that its
// next consumer builds it again for the user's own edges.
void PrewarpBandEdges(const polyml& set, const DesignControlState& controls, WorkingFunctionHandOn* handOn = nullptr);

// The continuous section (powers of s) that the bilinear transformation maps onto the
// discrete section; T and the prewarp frequency come from the section's snapshot.
polys2l AnalogSectionBilinear(const polys2l& section, bool prewarp);
