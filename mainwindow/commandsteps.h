#pragma once
// The steps the result-window commands share (mainwindow/commands*.cpp): band edges in
// order, the read-out markers re-evaluated on new curves, bringing a refilled window forward
// (circuitcommands/windowfront.h, which the circuit windows' fill uses too), and the command
// log.

#include <string>

#include "circuitcommands/windowfront.h"
#include "gui/gui.h"
#include "records/data.h"

namespace commandsteps {

// Exchanges the band edges when the lower one is above the upper one.
void OrderBandEdges();

// Each stored read-out marker's texts taken again at its point, on the record's new curves
// (drawn into the main window's hidden images, so nothing reaches the screen).
void ReevaluateMarkers(data& record);

// The two edited marks of a live pole-zero record.
inline bool HasEdits(const data& g) { return g.polesEdited || g.zerosEdited; }

// Records which command ran for which window, in the mode flags in force now.
void LogRun(const char* command, const std::string& window);

}  // namespace commandsteps
