#pragma once
// The steps the result-window commands share (mainwindow/commands*.cpp): band edges in
// order, the read-out markers re-evaluated on new curves, bringing a refilled window forward,
// and the command log.

#include <string>

#include "gui/gui.h"
#include "records/data.h"

namespace commandsteps {

// Exchanges the band edges when the lower one is above the upper one.
void OrderBandEdges();

// Each stored read-out marker's texts taken again at its point, on the record's new curves
// (drawn into the main window's hidden images, so nothing reaches the screen).
void ReevaluateMarkers(data& record);

// A window on the screen takes the focus and is restored from minimised only while
// focusResultWindows is set, and is repainted when `repaint` is; a window not on the screen
// is shown. The cursor is the default one afterwards.
void BringForward(TForm* w, bool repaint);

// The two edited marks of a live pole-zero record.
inline bool HasEdits(const data& g) { return g.polesEdited || g.zerosEdited; }

// Records which command ran for which window, in the mode flags in force now.
void LogRun(const char* command, const std::string& window);

}  // namespace commandsteps
