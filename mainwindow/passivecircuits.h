#pragma once
// The passive "Circuits" command from the main window: the controls of the circuit panels
// and the termination grids gathered into the plain input record of the ladder synthesis,
// the synthesis into the circuit slots, the check of every ladder against the designed
// function at three frequencies, the compensation and variants of the filters kept, and
// one passive circuit window per kept filter.

#include <optional>
#include <string>

#include "app/designvalues.h"
#include "circuitcommands/passiveshow.h"
#include "circuitcommands/passiveverify.h"
#include "mainwindow/main.h"
#include "passive/build.h"

// The inputs as the window holds them: the line panel's complex box and grids while
// `lineRequest` is set, the passive panel's otherwise, with the options `controls` (as the
// command read them) give.
LadderInputs ReadLadderInputs(TMain& m, const DesignControlState& controls);

// The window's keep of all-pole ladders, which its passive, line and active commands' syntheses
// share: made at the first.
AllPoleLadderKeep* AllPoleLaddersOf(TMain& m);

// The working function, then the circuit slots of the design (none for the diplexer
// classes), from `controls` as the command read them. False when the synthesis refused (it
// has shown its notice); the success mark is re-armed for the next run.
bool RunPassiveSynthesis(TMain& m, const DesignControlState& controls);

// The whole command: checks, synthesis, verification, variants and windows.
void RunPassiveCircuitCommand(TMain& m);

CircuitCheckPoints PassiveCheckPoints(TMain& m);

// The line "Circuits" command: its three tests, then the passive command in line mode, with
// the passive windows' circuits put back afterwards.
void RunLineCircuitCommand(TMain& m);
