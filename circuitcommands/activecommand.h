#pragma once
// The active and switched-capacitor "Circuits" command's build into its window: the build
// of the selected implementation with the options its reader gathered, the comparison with
// the design, and the window filled and shown or, after a failed build, destroyed; the
// failure box's outcome codes and the line of a circuit that misses its design.

#include <optional>
#include <string>

#include "active/buildoptions.h"
#include "active/realisation.h"
#include "active/stagevalues.h"
#include "circuitwindows/activewindow.h"

// A build's outcome in the numbering of the failure box's causes: 1 built, 3 a section
// shape the GIC biquad refused, 6 a third-order section it refused (one the user can keep
// apart by not absorbing first-order sections), 0 any other failure.
int ActiveBuildResultCode(const StageOutcome& outcome);

// The failure box's last line for a shown circuit that misses its design: what the
// comparison found (a stage that misses its section, the whole output inverted or at another
// level, a response that is not finite, a negative or an infinite element).
std::string RealisationMissLine(const RealisationCheck& check);

// What the build into a window ended with: `result` in ActiveBuildResultCode's numbering
// (a circuit that misses its design counts as 0) and, for such a circuit, what the
// comparison found.
struct ActiveWindowBuild {
  int result = 0;
  std::optional<RealisationCheck> missed;
};

// The circuit of implementation `code` built into `w` (made and captioned by the caller)
// at the element `scale` and `gain` with the panel's `options`, compared with the design's
// section sets as the build starts from them (not after a smallest-spread search), and the
// window filled, painted and brought forward, or shown when it was hidden; a failed or
// missing circuit releases the window unless it is permanent (`w` then null). The painting
// and focus flags are left cleared.
ActiveWindowBuild BuildIntoActiveWindow(TCirAct*& w, int code, long double scale, long double gain,
                                        const ActiveBuildOptions& options);
