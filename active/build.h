#pragma once
// The one entry through which the active Circuits command builds an active or
// switched-capacitor circuit into a window's record, and the capacitor-spread comparison
// that keeps the better of two circuits.
//
// With "Min Cap Spread" the circuit is built once for every item of "Digital
// Transformation", each selected through the options' selection, which gives the
// transformation it puts in force, and the build with the smallest capacitor spread is
// kept; the item kept is selected last. Without a selection the circuit is built once. A build works
// on a copy: the caller's record changes only when a build succeeds, so a failed build
// leaves the circuit the window shows as it was. A stage that cannot be realised and that
// has not told the user why gets one box at the end.

#include <vector>

#include "active/actcir.h"
#include "active/buildoptions.h"
#include "active/stagevalues.h"

// resistiveConstant: "R Constant" (active) or "Mini Cap Val" (switched capacitor); gain:
// the panel's "Gain"; code: the implementation (ImplementationCode).
StageOutcome BuildActiveCircuit(Actcir& circuit, long double resistiveConstant, long double gain, int code,
                                const ActiveBuildOptions& options);

// 1 when A has the smaller capacitor spread, 2 when B has, 0 when equal; stage < 0
// compares every stage and the whole circuits (each over its own stages), stage > 0 that
// stage only. Only capacitors and switched-capacitor elements count; a stage with none has
// spread -1. results[0] gets the overall result, results[k] that of stage k.
int CompareComponentSpread(const Actcir& a, const Actcir& b, int stage, std::vector<int>& results);
