#pragma once
// Bringing a refilled result window forward, the step every command that fills a window
// ends with (the main window's result-window commands and the circuit commands alike).

#include "gui/gui.h"

namespace commandsteps {

// A window on the screen takes the focus and is restored from minimised only while
// focusResultWindows is set, and is repainted when `repaint` is; a window not on the screen
// is shown. The cursor is the default one afterwards.
void BringForward(TForm* w, bool repaint);

}  // namespace commandsteps
