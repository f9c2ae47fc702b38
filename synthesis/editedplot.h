#pragma once
// The continuous function from an edited s-plane plot: while sPlaneGraph carries edit
// marks and the s-plane window's Proto box is not checked, the continuous build takes
// this road instead of the prototype.
//
// The road reads the edited roots through a hook that the pole-zero window installs: it
// fills the zeros and the poles of the plot (conjugates included, as the root finder
// lists them) and leaves workingFunction valid with those roots and its constant. Without
// a hook the road tells the user once per edit that it is not available and ends with no
// function. With roots, it factors them into the working sets at a unit frequency scale,
// scales the sets back, runs the working-function step and rebuilds the reflection
// coefficient (RebuildEditedReflection, synthesis/reflection.h) for a passive or line
// design with a source resistance, no diplexer and no zig-zag.

#include <functional>

#include "poly/rootl.h"

// zeros, poles: empty on entry. A hook, not a parameter: the roots are the s-plane window's
// edit, read by that window's code (graphs/, above this folder), which installs the hook
// when the window is first made; the road runs inside the continuous build that every
// consumer of the design calls, and none of them holds the window.
using EditedRootsHook = std::function<void(rootl& zeros, rootl& poles)>;
void SetEditedRootsHook(EditedRootsHook hook);

// Unchecks the z-plane window's RTU box; installed by that window's owner.
//
// A hook, not a fact handed back in the build's result nor a step the window takes before
// the call: taking the box off runs its click handler, a design change (DesignChanged) that
// clears every result and re-reads the band edits. Here it comes before the edited roots are
// read and the function is built, so the function the road builds is the one that stands.
// Taken off after the computation returned, the box's design change would clear that function
// and what the caller drew from it; taken off by the caller beforehand, it would also clear
// designs this road never rebuilds: only the build knows, after its cache check and its
// validation, that it takes this road.
void SetZPlaneRealTimeUncheck(std::function<void()> uncheck);

// The road itself (called by the continuous build, which finalises what it leaves valid),
// reading the z-plane window, the active type and the zig-zag box from the build's snapshot.
// A passive or Leap Frog design's function is matched to the generator pair given (null: the
// design's), whose load its snapshot captures and for which it builds the working function,
// the lowered source kept in it as the design's double field would hold it; a line design's
// function is matched to the line pair.
struct DesignControlState;
struct WorkingTerminations;
void BuildFromEditedPlot(const DesignControlState& controls, WorkingTerminations* designPair = nullptr);

// Forgets which edit was already reported (a fresh design state, tests).
void ResetEditedPlotReports();
