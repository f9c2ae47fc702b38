#pragma once
// The active and switched-capacitor "Circuits" command: the circuit options of the panel in
// use gathered into the build's plain record, the build into the window of the selected
// implementation, and the window shown, refreshed or, after a failed build, destroyed.

#include <optional>
#include <string>

#include "active/buildoptions.h"
#include "active/realisation.h"
#include "active/stagevalues.h"
#include "mainwindow/main.h"

// The options of the active or switched-capacitor panel as the window holds them (every
// box combined as "checked and shown").
ActiveBuildOptions ReadActiveBuildOptions(TMain& m);

// A build's outcome in the numbering of the failure box's causes: 1 built, 3 a section
// shape the GIC biquad refused, 6 a third-order section it refused (one the user can keep
// apart by not absorbing first-order sections), 0 any other failure.
int ActiveBuildResultCode(const StageOutcome& outcome);

// The third line of the failure box for a build that ended with `result`; none when no
// known cause applies. `code` is the implementation code.
std::optional<std::string> ActiveFailureHint(TMain& m, int code, int result);

// The failure box's last line for a shown circuit that misses its design: what the
// comparison found (a stage that misses its section, the whole output inverted or at another
// level, a response that is not finite, a negative or an infinite element).
std::string RealisationMissLine(const RealisationCheck& check);

// The command behind every Circuits button of the two panels.
void RunActiveCircuits(TMain& m);
