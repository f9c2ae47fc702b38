#pragma once
// The small steps the main window's input handlers share: frequency units, the four-digit
// display of a value, reading a selection or a box the way the design counts it, and the
// suspension of live updates while a handler runs others.

#include <string>

#include "app/designvalues.h"
#include "gui/gui.h"

class TMain;

namespace morvane::handlers {

// Frequencies are typed in Hz while the unit says so and kept in rad/s.
long double unitScale();
long double frequencyIn(const TEdit* e);

// Four digits and the prefix letter; no unit, so no blank after the number either.
std::string shownValue(long double v);
std::string shownFrequency(long double v);

// F3 rewritten in its current meaning (an attenuation or a frequency at four digits, a ratio
// "%.4g"); its handler stores the shown value, also when the text stays the same.
void RewriteStopBandEntry(TMain& m);

// The text of the selected item; empty with none.
std::string selectedText(TRadioGroup* g);

// Whether a control is shown: its own visibility flag, whatever its parents show (a box on
// a panel behind another, or on a window not yet on the screen, is shown all the same).
// The layout rules, the handlers and the control reader all read "shown" through this.
bool Shown(const TControl* c);
// An option counts as on only when its box is checked and shown.
bool checkedAndShown(const TCheckBox* b);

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

}  // namespace morvane::handlers
