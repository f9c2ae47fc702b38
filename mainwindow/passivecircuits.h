#pragma once
// The passive "Circuits" command's synthesis run from the main window: the controls of the
// circuit panels and the termination grids gathered into the plain input record of the
// ladder synthesis, and the build of the circuit slots from them.

#include "mainwindow/main.h"
#include "passive/build.h"

// The inputs as the window holds them: the line panel's complex box and grids while
// `lineRequest` is set, the passive panel's otherwise.
LadderInputs ReadLadderInputs(TMain& m);

// The working function, then the circuit slots of the design (none for the diplexer
// classes). A refused synthesis has shown its notice; the success mark is re-armed for the
// next run.
void RunPassiveSynthesis(TMain& m);
