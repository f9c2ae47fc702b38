#pragma once
// The gain book of a built cascade: every stage realises its section at the gain the build
// gave it, except where a stage's network fixes its own level (levelFactor, see actcir.h).
// What such stages miss is made up by the circuit's final gain stage, so that the circuit
// realises the whole design at the gain the build distributed. So is the peak of a cascade
// whose stages all have fixed gains, which the gain scaling has no stage to set.

#include "active/actcir.h"
#include "active/buildoptions.h"
#include "active/stagevalues.h"
#include "poly/polyml.h"

// After the stage values of an active cascade: when the stages' level factors do not
// multiply to 1, or a cascade of two sections or more does not peak at |Gain| over the gain
// scaling's points, the final gain stage (a constant section of type 3 or 4 at the end)
// takes the difference, its sign included, and is computed again; a cascade without one
// gets one, whether or not "Final Gain Stage" was checked, since the difference has no
// other place. `sections` is the cascade's section set (its count follows the circuit's).
StageOutcome CloseStageLevels(Actcir& circuit, polyml& sections, const ActiveBuildOptions& options);
