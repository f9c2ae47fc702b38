#pragma once
// The links of the filter entry handlers (type, class, unit, band and stop band) to the rest
// of the program: what a design change re-applies of the main window, the re-run of the open
// windows after a change, the re-storing of stop-band zeros entered as frequencies, and a
// trace of the handlers that ran (tests count them).

#include <functional>
#include <string>
#include <string_view>

#include "app/designvalues.h"

class TCheckBox;
class TMain;
class TRadioGroup;

// Installs the main window's part of a design change (its band edits, its diplexer band
// edits and its mode and layout refresh, each only while `Main` exists). The main window
// does this when it is built.
void InstallFilterHandlerHooks();

// Every open result and circuit window runs its command again. The window commands install
// the dispatcher; while none is installed there is nothing to re-run.
void RefreshOpenWindows(bool fromDigitalRefresh);
void SetOpenWindowsRerun(std::function<void(bool fromDigitalRefresh)> rerun);

// Re-stores the stop-band zeros entered as frequencies as ratios of the new pass band; the
// stop-band zeros dialog installs it while it exists.
void SetStopBandZerosRestore(std::function<void()> restore);

// Told the name of each of these handlers as it is entered (before its guard), and
// "RefreshMainForm" for each call of the refresh that these handlers or a design change
// make. Empty to remove.
void SetFilterHandlerTrace(std::function<void(std::string_view)> trace);
// Tells the trace that a handler (or a command a handler runs itself) is entered.
void TraceHandler(std::string_view name);

// The mode and layout refresh as the handlers call it: traced, then run.
void RefreshLayout(TMain& form);

// ---- shared with the other handlers of the design controls (the rest is in handlerkit.h) ----

// Matched and delay FIR designs sample at the order times the pass-band frequency in Hz; the
// new rate goes into the rate edit of the mode.
void FollowMatchedFirRate(TMain& form, int order);
