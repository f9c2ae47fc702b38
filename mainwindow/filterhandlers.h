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

// The mode and layout refresh as the handlers call it: traced, then run.
void RefreshLayout(TMain& form);

// ---- shared with the other handlers of the design controls ----

// Live updates off for a handler's run; back on (as found) before it re-runs the windows.
class LiveUpdatesOff {
 public:
  LiveUpdatesOff() : saved_(realTimeUpdates) { realTimeUpdates = 0; }
  ~LiveUpdatesOff() { restore(); }
  LiveUpdatesOff(const LiveUpdatesOff&) = delete;
  LiveUpdatesOff& operator=(const LiveUpdatesOff&) = delete;
  // Restores and tells whether the windows are to be re-run.
  bool restore() {
    realTimeUpdates = saved_;
    return saved_ != 0;
  }

 private:
  designflag saved_;
};

// The trace above, for the handlers of the other panels.
void TraceHandler(std::string_view name);
// 2 pi while frequencies are typed in Hz, else 1.
long double FrequencyUnitScale();
// Four digits and the prefix letter, no unit and no trailing blank.
std::string ShownEngValue(long double v);
// The text of the selected item ("" when none is).
std::string SelectedItemText(TRadioGroup* group);
// An option counts as on only while its box is checked and shown.
bool CheckedAndShown(const TCheckBox* box);
// Matched and delay FIR designs sample at the order times the pass-band frequency in Hz; the
// new rate goes into the rate edit of the mode.
void FollowMatchedFirRate(TMain& form, int order);
// F3 rewritten in the form of the stop-band entry (attenuation, frequency in the shown unit,
// or the ratio at four digits); its handler then stores the value as shown.
void ShowStopBandEntry(TMain& form);
