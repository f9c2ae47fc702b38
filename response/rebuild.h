#pragma once
// The design's functions rebuilt for a response or pole-zero record. These rebuilds are not
// for the transfer-function window's copies, so its refresh request is cleared first. Each
// returns false, with `record` marked invalid, when the build fails.

#include "records/data.h"

// The working function and its cascade, rebuilt from the controls the command read (null:
// a stale function is not rebuilt and the build counts as failed), with the hand-on given
// (null: the one HandOnFor gives, synthesis/recompute.h).
struct DesignControlState;
class WorkingFunctionHandOn;
bool RebuildWorkingFunctionFor(data& record, const DesignControlState* controls, WorkingFunctionHandOn* handOn = nullptr);
// The reflection function and its cascade, for the controls the command read.
struct NetworkControls;
bool RebuildNetworkFunctionsFor(data& record, const NetworkControls& controls);

// The share of the source voltage that a response with the source bias shows at the load:
// R_L / (R_S + R_L) of the passive or transmission-line terminations while
// includeSourceBias is set and the source divides (R_S not 0, the share positive); 1
// otherwise (active and digital designs, no source resistance, a zero load).
long double SourceBiasRatio();
