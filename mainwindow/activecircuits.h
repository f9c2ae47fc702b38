#pragma once
// The active and switched-capacitor "Circuits" command: the circuit options of the panel in
// use gathered into the build's plain record, the window of the selected implementation
// made or refilled for the build (circuitcommands/activecommand.h), and the failure boxes.

#include <optional>
#include <string>

#include "active/buildoptions.h"
#include "active/realisation.h"
#include "active/stagevalues.h"
#include "circuitcommands/activecommand.h"
#include "mainwindow/main.h"

// The options of the active or switched-capacitor panel as the window holds them (every
// box combined as "checked and shown").
ActiveBuildOptions ReadActiveBuildOptions(TMain& m);

// The third line of the failure box for a build that ended with `result`; none when no
// known cause applies. `code` is the implementation code.
std::optional<std::string> ActiveFailureHint(TMain& m, int code, int result);

// The command behind every Circuits button of the two panels.
void RunActiveCircuits(TMain& m);
